// tests/timed/path_time_test.cpp: the path's conversion between time units.
#include <gtest/gtest.h>

#include "plugins/timed/qrvpat_p/path_model.h"

namespace qrvpat {
namespace {

struct TimeRow {
    int32_t value;
    int from;
    int to;
    int32_t expected;
};

TEST(PathTime, ConvertTimeRows) {
    const TimeRow rows[] = {
        {1, kUnitsMilliseconds, kUnitsTicks, 0},  // 0.06 + 0.5 truncated
        {9, kUnitsMilliseconds, kUnitsTicks, 1},
        {1, kUnitsSeconds, kUnitsTicks, 60},
        {1, kUnitsTicks, kUnitsMilliseconds, 17},
        {-1, kUnitsTicks, kUnitsMilliseconds, -16},  // the half goes up, then toward zero
        {60, kUnitsTicks, kUnitsMilliseconds, 1000},
        {1499, kUnitsMilliseconds, kUnitsSeconds, 1},
        {7, 9, 3, 7},  // unknown codes count as ticks
        {12345, kUnitsSeconds, kUnitsSeconds, 12345},
        {2147483647, kUnitsSeconds, kUnitsMilliseconds, 2147483647},
        {-2147483647 - 1, kUnitsSeconds, kUnitsTicks, -2147483647},
    };
    for (const TimeRow& row : rows) {
        EXPECT_EQ(ConvertTime(row.value, row.from, row.to), row.expected)
            << row.value << " from " << row.from << " to " << row.to;
    }
}

TEST(PathTime, MillisecondsRoundToTheUnitsBeforeTicks) {
    // 1400 ms is 1 s in seconds, so 60 ticks rather than 84.
    EXPECT_EQ(MsToTicksInUnits(1400, kUnitsSeconds), 60);
    EXPECT_EQ(MsToTicksInUnits(1400, kUnitsMilliseconds), 84);
    EXPECT_EQ(MsToTicksInUnits(1400, kUnitsTicks), 84);
    EXPECT_EQ(MsToTicksInUnits(8, kUnitsTicks), 0);
}

}  // namespace
}  // namespace qrvpat
