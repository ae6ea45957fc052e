// plugins/timed/qrvsnd_p/sound_units.cpp: unit conversions. Rounding adds 0.5
// and truncates toward zero; every other real-to-whole step truncates. The
// sample forms go through three times the milliseconds, so that 1/3 ms steps
// round as stored values always have.
#include "plugins/timed/qrvsnd_p/sound_units.h"

#include <cstdint>

namespace qrvsnd {
namespace {

// A real outside 32 bits becomes 0x80000000, as the processor's own
// conversion gives, rather than undefined behaviour.
int32_t Truncate(double value) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(value);
}
int32_t Round(double value) { return Truncate(value + 0.5); }

}  // namespace

int32_t SoundUnitsToMilliseconds(int16_t units, int32_t rate, int32_t value) {
    switch (units) {
    case kSoundUnitsMilliseconds: return value;
    case kSoundUnitsSeconds: return static_cast<int32_t>(static_cast<uint32_t>(value) * 1000u);
    case kSoundUnitsTicks: return Round(value * 16.666666666666668);
    case kSoundUnitsSamples: {
        if (rate == 0) return value;
        int32_t thirds = Truncate(static_cast<double>(value) / rate * 3000.0);
        return Round(thirds * 0.3333333333333333);
    }
    default: return value;
    }
}

int32_t SoundMillisecondsToUnits(int16_t units, int32_t rate, int32_t milliseconds) {
    switch (units) {
    case kSoundUnitsMilliseconds: return milliseconds;
    case kSoundUnitsSeconds: return milliseconds / 1000;
    case kSoundUnitsTicks: return Round(milliseconds * 0.06);
    case kSoundUnitsSamples: {
        if (rate == 0) return milliseconds;
        int32_t thirds = static_cast<int32_t>(static_cast<uint32_t>(milliseconds) * 3u);
        return Round(static_cast<double>(thirds) * rate / 3000.0);
    }
    default: return milliseconds;
    }
}

int32_t SoundUnitsToSamples(int16_t units, int32_t rate, int32_t value) {
    if (rate == 0 || units == kSoundUnitsSamples) return value;
    double perThird = 3000.0 / rate;
    uint32_t factor = 3;
    if (units == kSoundUnitsTicks) factor = 50;
    else if (units == kSoundUnitsSeconds) factor = 3000;
    int32_t thirds = static_cast<int32_t>(static_cast<uint32_t>(value) * factor);
    return Round(thirds / perThird);
}

int32_t SoundSamplesToUnits(int16_t units, int32_t rate, int32_t samples) {
    if (rate == 0 || units == kSoundUnitsSamples) return samples;
    int32_t thirds = Round(static_cast<double>(samples) / rate * 3000.0);
    switch (units) {
    case kSoundUnitsTicks: return Round(thirds * 0.02);
    case kSoundUnitsSeconds: return Round(thirds * 0.0003333333333333333);
    default: return Round(thirds * 0.3333333333333333);
    }
}

}  // namespace qrvsnd
