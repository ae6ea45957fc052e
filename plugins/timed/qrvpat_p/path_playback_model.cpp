// plugins/timed/qrvpat_p/path_playback_model.cpp: the arithmetic of playing
// that needs no host: easing, anchoring and finding a time on the legs.
#include <algorithm>
#include <cmath>

#include "plugins/timed/qrvpat_p/path_model.h"

namespace qrvpat {

double EaseFraction(double t, int acceleration, int deceleration) {
    if (acceleration == 0 && deceleration == 0) return t;
    const double a = acceleration * 0.01;
    const double d = deceleration * 0.01;
    const double k = 1.0 / (1.0 - (a + d) * 0.5);
    if (t < a) return k * t * t / (2.0 * a);
    if (t <= 1.0 - d) return k * (t - a / 2.0);
    return 1.0 - k * (1.0 - t) * (1.0 - t) / (2.0 * d);
}

int32_t AnchorOffset(int percent, int size) { return static_cast<int32_t>(int64_t{percent} * size / 100); }

std::optional<SeekPlace> FindSeekPlace(std::span<const PathLeg> legs, bool useLegTiming, int32_t duration,
                                       int32_t pathLength, int32_t t) {
    SeekPlace place;
    if (legs.empty()) return place;
    const int count = static_cast<int>(legs.size());
    if (useLegTiming) {
        int64_t rest = t;
        int64_t distance = 0;
        int leg = 0;
        while (leg < count && rest >= legs[leg].legDuration) {
            rest -= legs[leg].legDuration;
            distance += legs[leg].legLength;
            ++leg;
        }
        if (leg == count) {
            if (rest > 0) return std::nullopt;
            leg = count - 1;
            distance -= legs[leg].legLength;
            rest = legs[leg].legDuration;
        }
        place.leg = leg;
        place.distance = static_cast<int32_t>(distance);
        place.inLeg = static_cast<int32_t>(rest);
        return place;
    }
    if (pathLength == 0) {
        place.inLeg = duration / count;
        return place;
    }
    if (duration == 0) return place;
    const double x = static_cast<double>(t) / duration;
    int64_t before = 0;
    int leg = 0;
    for (; leg < count; ++leg) {
        if (static_cast<double>(before + legs[leg].legLength) / pathLength >= x) break;
        before += legs[leg].legLength;
    }
    // A time at the very end may pass every leg by rounding: it is the end
    // of the last one.
    if (leg == count) {
        leg = count - 1;
        before -= legs[leg].legLength;
    }
    place.leg = leg;
    place.distance = static_cast<int32_t>(before);
    // The path's ticks that lie before this leg, taken from t.
    const auto ticksBefore = static_cast<int64_t>(std::floor(static_cast<double>(duration) * before / pathLength));
    place.inLeg = static_cast<int32_t>(std::max<int64_t>(0, t - ticksBefore));
    return place;
}

}  // namespace qrvpat
