// tests/timed/path_playback_model_test.cpp: the arithmetic of a playing
// path: easing profiles, anchor offsets and where a time falls on the legs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plugins/timed/qrvpat_p/path_model.h"

namespace qrvpat {
namespace {

TEST(PathEasing, ProfilesFollowTheirCurves) {
    struct Row {
        int acceleration;
        int deceleration;
        // Lambdas without captures convert to this plain function pointer, so an expected curve
        // cannot use the row's percentages and has to spell out its numbers.
        double (*expected)(double);
    };
    // The percentages are the shares of the time spent speeding up and slowing down. The top speed
    // k makes the whole distance come to 1: k = 1 / (1 - (0.2 + 0.2) / 2) = 1.25 for the last row.
    // Its pieces meet at t = 0.2, where both give 0.125.
    const Row rows[] = {
        {0, 0, [](double t) { return t; }},
        {100, 0, [](double t) { return t * t; }},
        {0, 100, [](double t) { return 1 - (1 - t) * (1 - t); }},
        {50, 50, [](double t) { return t <= 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }},
        // 20 % each way: k = 1.25, a straight run at 1.25 (t - 0.1) between.
        {20, 20, [](double t) {
             if (t < 0.2) return 1.25 * t * t / 0.4;
             if (t <= 0.8) return 1.25 * (t - 0.1);
             return 1 - 1.25 * (1 - t) * (1 - t) / 0.4;
         }},
    };
    for (const Row& row : rows) {
        for (int step = 0; step <= 20; ++step) {
            // Steps of 0.05 land on the joins at 0.2, 0.5 and 0.8, where a wrong branch would
            // show.
            const double t = step / 20.0;
            EXPECT_NEAR(EaseFraction(t, row.acceleration, row.deceleration), row.expected(t), 1e-12)
                << row.acceleration << "," << row.deceleration << " at " << t;
        }
        EXPECT_NEAR(EaseFraction(1, row.acceleration, row.deceleration), 1, 1e-12);
    }
}

TEST(PathEasing, AnchorOffsetsAreWholeAndLargeObjectsStayOnTheRoute) {
    struct Row {
        int percent;
        int size;
        int32_t expected;
    };
    const Row rows[] = {
        {0, 400, 0},
        {50, 40, 20},
        {50, 41, 20},  // truncated
        {100, 400, 400},  // 40000 would not fit 16 bits
        {100, 1000, 1000},
        {33, -10, -3},  // toward zero
    };
    for (const Row& row : rows) EXPECT_EQ(AnchorOffset(row.percent, row.size), row.expected) << row.percent;
}

// Only length and duration are filled in, since seeking is tested on these and not on where the
// legs lie.
std::vector<PathLeg> Legs(std::initializer_list<std::pair<int32_t, int32_t>> lengthsAndDurations) {
    std::vector<PathLeg> legs;
    for (const auto& [length, duration] : lengthsAndDurations) {
        PathLeg leg;
        leg.legLength = length;
        leg.legDuration = duration;
        legs.push_back(leg);
    }
    return legs;
}

TEST(PathSeeking, LegTimingCountsDurations) {
    const std::vector<PathLeg> legs = Legs({{100, 30}, {50, 20}, {10, 10}});
    struct Row {
        int32_t t;
        int leg;
        int32_t distance;
        int32_t inLeg;
    };
    // The legs begin at 0, 30 and 50. A time on a boundary belongs to the leg that begins there,
    // and distance is the length of the legs before it: at 55, 100 + 50 = 150, with 5 ticks spent
    // in the leg.
    const Row rows[] = {
        {0, 0, 0, 0}, {29, 0, 0, 29}, {30, 1, 100, 0}, {45, 1, 100, 15}, {55, 2, 150, 5},
        {60, 2, 150, 10},  // the very end: the last leg, wholly spent
    };
    for (const Row& row : rows) {
        const std::optional<SeekPlace> place = FindSeekPlace(legs, true, 0, 160, row.t);
        // The place is empty when the time lies past the legs, so it must be checked before it is
        // read.
        ASSERT_TRUE(place) << row.t;
        EXPECT_EQ(place->leg, row.leg) << row.t;
        EXPECT_EQ(place->distance, row.distance) << row.t;
        EXPECT_EQ(place->inLeg, row.inLeg) << row.t;
    }
    EXPECT_FALSE(FindSeekPlace(legs, true, 0, 160, 61)) << "past the legs";
}

TEST(PathSeeking, PathTimingSpreadsTheDurationByLength) {
    // 300 long, 60 ticks: the first leg's 100 units take 20 ticks.
    const std::vector<PathLeg> legs = Legs({{100, 0}, {200, 0}});
    struct Row {
        int32_t t;
        int leg;
        int32_t distance;
        int32_t inLeg;
    };
    // Here a boundary stays with the leg that ends there, unlike leg timing: 20 is still leg 0,
    // wholly spent, and 21 is one tick into leg 1.
    const Row rows[] = {{0, 0, 0, 0}, {10, 0, 0, 10}, {20, 0, 0, 20}, {21, 1, 100, 1}, {50, 1, 100, 30}, {60, 1, 100, 40}};
    for (const Row& row : rows) {
        const std::optional<SeekPlace> place = FindSeekPlace(legs, false, 60, 300, row.t);
        ASSERT_TRUE(place) << row.t;
        EXPECT_EQ(place->leg, row.leg) << row.t;
        EXPECT_EQ(place->distance, row.distance) << row.t;
        EXPECT_EQ(place->inLeg, row.inLeg) << row.t;
    }
    // No length: the duration shared by the legs; no duration: the start.
    EXPECT_EQ(FindSeekPlace(legs, false, 60, 0, 30)->inLeg, 30);
    const std::optional<SeekPlace> still = FindSeekPlace(legs, false, 0, 300, 30);
    EXPECT_EQ(still->leg, 0);
    EXPECT_EQ(still->inLeg, 0);
}

}  // namespace
}  // namespace qrvpat
