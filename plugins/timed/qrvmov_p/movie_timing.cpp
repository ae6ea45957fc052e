// plugins/timed/qrvmov_p/movie_timing.cpp: the movie's time scale and
// duration as its player knows them (or as the movie remembers them while
// the player holds no movie), the play range in the movie's time units,
// seeking inside it, and the play duration that follows each newly loaded
// movie.
#include "plugins/timed/qrvmov_p/movie_object.h"

namespace qrvmovie {
namespace {

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

constexpr int16_t kSeekNegativeError = 72;
constexpr int16_t kSeekPastRangeError = 5;

}  // namespace

int32_t GetMovieTimeScale(intptr_t movie) {
    if (FieldsOf(movie)->player == 0) return 0;
    return static_cast<int32_t>(SendToPlayer(movie, msgGetScale, static_cast<int32_t>(FieldsOf(movie)->settings.timeScale)));
}

int32_t ConvertMovieTimeOf(intptr_t movie, int32_t value, uint8_t from, uint8_t to, int32_t scale) {
    if (value == 0) return 0;
    if (scale == 0 && (from == kUnitsAsComposed || to == kUnitsAsComposed)) scale = GetMovieTimeScale(movie);
    return ConvertMovieTime(value, from, to, scale);
}

int32_t QueryMovieDuration(intptr_t movie) {
    if (FieldsOf(movie)->player == 0) return 0;
    const MovieSettings& s = FieldsOf(movie)->settings;
    const int32_t remembered =
        s.durationMs == 0 ? 0
                          : ConvertMovieTimeOf(movie, static_cast<int32_t>(s.durationMs), kUnitsMilliseconds,
                                               kUnitsAsComposed, static_cast<int32_t>(s.timeScale));
    return static_cast<int32_t>(SendToPlayer(movie, msgGetMovieDuration, remembered));
}

PlayRange CalculatePlayRange(intptr_t movie) {
    PlayRange range{};
    range.total = QueryMovieDuration(movie);
    const int32_t scale = GetMovieTimeScale(movie);
    FieldsOf(movie)->settings.timeScale = static_cast<uint32_t>(scale);
    const MovieSettings& s = FieldsOf(movie)->settings;
    // Through the movie's units, so the range is in whole units of them.
    auto fromMs = [&](uint32_t ms) {
        const int32_t inUnits = ConvertMovieTimeOf(movie, static_cast<int32_t>(ms), kUnitsMilliseconds, s.units, scale);
        return ConvertMovieTimeOf(movie, inUnits, s.units, kUnitsAsComposed, scale);
    };
    range.start = fromMs(s.playStart);
    range.length = fromMs(s.playDuration);
    if (range.start < 0) range.start = 0;
    if (range.start > range.total) range.start = range.total;
    if (range.length == 0 || FieldsOf(movie)->automaticDuration != 0) range.length = range.total;
    if (int64_t{range.start} + range.length > range.total) range.length = range.total - range.start;
    return range;
}

// (out start, out length, out total, units): units other than 0 stand in
// for the movie's for the call.
QRV_PLUGIN_HANDLER(MovieGetPlayRange) {
    const intptr_t movie = Self(receiver);
    const uint8_t units = FieldsOf(movie)->settings.units;
    if (static_cast<uint8_t>(a4) != 0) FieldsOf(movie)->settings.units = static_cast<uint8_t>(a4);
    const PlayRange range = CalculatePlayRange(movie);
    FieldsOf(movie)->settings.units = units;
    if (a1 != 0) *reinterpret_cast<int32_t*>(a1) = range.start;
    if (a2 != 0) *reinterpret_cast<int32_t*>(a2) = range.length;
    if (a3 != 0) *reinterpret_cast<int32_t*>(a3) = range.total;
    return 0;
}

// (time in the movie's units from the start of the play range).
QRV_PLUGIN_HANDLER(MovieSeek) {
    const intptr_t movie = Self(receiver);
    const auto value = static_cast<int32_t>(a1);
    if (value < 0) PluginCall(movie, kHostRaiseFailure, kSeekNegativeError);
    const PlayRange range = CalculatePlayRange(movie);
    const int32_t target = ConvertMovieTimeOf(movie, value, FieldsOf(movie)->settings.units, kUnitsAsComposed,
                                              static_cast<int32_t>(FieldsOf(movie)->settings.timeScale));
    if (target > range.length) PluginCall(movie, kHostRaiseFailure, kSeekPastRangeError);
    SendToPlayer(movie, msgSeek, range.start + target);
    // Timed messages continue from the new position.
    FindNextTimedMessage(movie);
    return 0;
}

QRV_PLUGIN_HANDLER(MovieMovieLoaded) {
    const intptr_t movie = Self(receiver);
    if (FieldsOf(movie)->automaticDuration == 0) return 0;
    const int32_t duration = QueryMovieDuration(movie);
    const int32_t ms = ConvertMovieTimeOf(movie, duration, kUnitsAsComposed, kUnitsMilliseconds,
                                          static_cast<int32_t>(FieldsOf(movie)->settings.timeScale));
    FieldsOf(movie)->settings.playDuration = static_cast<uint32_t>(ms);
    return 0;
}

}  // namespace qrvmovie
