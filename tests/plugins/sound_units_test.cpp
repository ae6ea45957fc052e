// The sound object's unit conversions, with their rounding: truncation
// first where the stored values always truncated, then rounding half up.
#include <gtest/gtest.h>

#include "plugins/timed/qrvsnd_p/sound_units.h"

namespace qrvsnd {
namespace {

// The value is streamed as a plain number when a case fails, so "direction 2" in the output means
// kToSamples.
enum Direction { kToMs, kFromMs, kToSamples, kFromSamples };

// The table fills these fields by position, so their order has to match the columns of the rows.
// The value is in the unit converted from, and expected is in the unit converted to.
struct UnitsCase {
    Direction direction;
    int16_t units;
    int32_t rate;
    int32_t value;
    int32_t expected;
};

// The default branch serves kFromSamples, which gives every path a return value.
int32_t Convert(const UnitsCase& c) {
    switch (c.direction) {
    case kToMs: return SoundUnitsToMilliseconds(c.units, c.rate, c.value);
    case kFromMs: return SoundMillisecondsToUnits(c.units, c.rate, c.value);
    case kToSamples: return SoundUnitsToSamples(c.units, c.rate, c.value);
    default: return SoundSamplesToUnits(c.units, c.rate, c.value);
    }
}

TEST(SoundUnits, ConvertWithTheirRounding) {
    // One tick is 16.67 ms and gives 17. 25 ms are 1.5 ticks and give 2, while 8 ms are 0.48 ticks
    // and give 0. Stored seconds truncate instead: 1999 ms give 1. Going from frames, 66150 at
    // 44100 Hz are 1.5 seconds and give 2.
    const UnitsCase cases[] = {
        // 60 ticks at 22050 Hz are one second, 22050 frames, and back.
        {kToSamples, kSoundUnitsTicks, 22050, 60, 22050},
        {kFromSamples, kSoundUnitsTicks, 22050, 22050, 60},
        {kToMs, kSoundUnitsTicks, 22050, 60, 1000},
        {kFromMs, kSoundUnitsTicks, 22050, 1000, 60},
        {kToMs, kSoundUnitsTicks, 22050, 1, 17},
        {kFromMs, kSoundUnitsTicks, 0, 25, 2},
        {kFromMs, kSoundUnitsTicks, 0, 8, 0},
        {kToMs, kSoundUnitsSeconds, 0, 2, 2000},
        {kFromMs, kSoundUnitsSeconds, 0, 1999, 1},
        {kToMs, kSoundUnitsSamples, 22050, 22050, 1000},
        {kToMs, kSoundUnitsSamples, 44100, 11025, 250},
        // Thirds of a millisecond are truncated before the rounding.
        {kToMs, kSoundUnitsSamples, 11025, 4, 0},
        {kToMs, kSoundUnitsSamples, 11025, 8, 1},
        {kFromMs, kSoundUnitsSamples, 22050, 1000, 22050},
        {kFromMs, kSoundUnitsSamples, 11025, 1, 11},
        {kToSamples, kSoundUnitsMilliseconds, 22050, 1000, 22050},
        {kToSamples, kSoundUnitsMilliseconds, 11025, 1, 11},
        {kToSamples, kSoundUnitsSeconds, 44100, 2, 88200},
        {kToSamples, kSoundUnitsSamples, 22050, 7, 7},
        {kFromSamples, kSoundUnitsMilliseconds, 22050, 22050, 1000},
        {kFromSamples, kSoundUnitsMilliseconds, 11025, 5, 0},
        {kFromSamples, kSoundUnitsTicks, 11025, 100, 1},
        {kFromSamples, kSoundUnitsSeconds, 44100, 66150, 2},
        {kFromSamples, kSoundUnitsSeconds, 22050, 11024, 1},
        // Rate 0, no sound: samples pass through unchanged.
        {kToMs, kSoundUnitsSamples, 0, 1234, 1234},
        {kFromMs, kSoundUnitsSamples, 0, 5, 5},
        {kToSamples, kSoundUnitsTicks, 0, 60, 60},
        {kFromSamples, kSoundUnitsMilliseconds, 0, 77, 77},
    };
    // The rows have no names, so the message repeats the inputs to identify the one that failed.
    for (const UnitsCase& c : cases) {
        EXPECT_EQ(Convert(c), c.expected) << "direction " << c.direction << " units " << c.units << " rate " << c.rate
                                          << " value " << c.value;
    }
}

TEST(SoundUnits, ARealOutsideThirtyTwoBitsBecomesTheLowestValue) {
    // INT32_MAX ticks are about 35.8 billion milliseconds, too many for 32 bits. The expected
    // answer is INT32_MIN although the input is positive.
    EXPECT_EQ(SoundUnitsToMilliseconds(kSoundUnitsTicks, 22050, INT32_MAX), INT32_MIN);
    // 700000000 ms at 44.1 frames each are about 30.9 billion frames, which overflow in the same
    // way.
    EXPECT_EQ(SoundMillisecondsToUnits(kSoundUnitsSamples, 44100, 700000000), INT32_MIN);
}

}  // namespace
}  // namespace qrvsnd
