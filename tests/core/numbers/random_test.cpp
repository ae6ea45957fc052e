/*
 * Checks the sequence, the range and the reseeding of the random generator, whose seed is shared
 * state that each test sets before drawing. Random answers the low 16 bits of the new state;
 * Random32 steps a generator of its own.
 */
#include "core/numbers/random.h"

#include <gtest/gtest.h>

#include <set>

TEST(Random, ParkMillerStepsFromSeedOne)
{
    SetRandomSeed(1);
    EXPECT_EQ(Random(), 16807);
    // 282,475,249 = 0x10D63AF1: the low 16 bits 0x3AF1.
    EXPECT_EQ(Random(), 0x3AF1);
    // Ten thousand steps from 1 reach 1,043,618,065 = 0x3E345911.
    SetRandomSeed(1);
    // These 9,999 draws are thrown away so that the next one is the ten thousandth.
    for (int i = 0; i < 9999; ++i) {
        Random();
    }
    EXPECT_EQ(Random(), 0x5911);
    // A new state of 0x18000 has low 16 bits 0x8000, which answer 0.
    SetRandomSeed(728562614);
    EXPECT_EQ(Random(), 0);
}

TEST(Random, RangesStayWithinOneToN)
{
    SetRandomSeed(12345);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(RandomInRange(1), 1);
    }
    std::set<int32_t> seen;
    // The seed is fixed, so whether all six values turn up does not vary between runs.
    for (int i = 0; i < 600; ++i) {
        const int32_t value = RandomInRange(6);
        ASSERT_GE(value, 1);
        ASSERT_LE(value, 6);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST(Random, ASeedOfZeroReseedsAndNeverStallsAtZero)
{
    SetRandomSeed(0);
    std::set<int16_t> seen;
    for (int i = 0; i < 20; ++i) {
        seen.insert(Random());
    }
    // A state stuck at zero would leave only one value in the set.
    EXPECT_GT(seen.size(), 15u);
}

TEST(Random, TheSecondGeneratorIsSeparate)
{
    SetRandomSeed(1);
    const int32_t first = Random32();
    EXPECT_EQ(Random(), 16807);
    EXPECT_NE(Random32(), first);
}
