// plugins/timed/qrvsnd_p/sound_units.h: the sound object's time units. Times
// are kept in milliseconds or in sample frames; a units code says how a
// script sees them. r is the sound's rate in Hz; 0 means no sound, and then
// a value passes through unchanged.
#pragma once
#include <cstdint>

namespace qrvsnd {

enum SoundUnits : int16_t {
    kSoundUnitsMilliseconds = 0,
    kSoundUnitsSeconds = 1,
    kSoundUnitsTicks = 2,
    kSoundUnitsSamples = 3,
};

int32_t SoundUnitsToMilliseconds(int16_t units, int32_t rate, int32_t value);
int32_t SoundMillisecondsToUnits(int16_t units, int32_t rate, int32_t milliseconds);
int32_t SoundUnitsToSamples(int16_t units, int32_t rate, int32_t value);
int32_t SoundSamplesToUnits(int16_t units, int32_t rate, int32_t samples);

}  // namespace qrvsnd
