// tests/timed/movie_time_test.cpp: the movie's time units, through steps of
// 1/3000 s, with the movie's time scale for ascomposed.
#include <gtest/gtest.h>

#include "plugins/timed/qrvmov_p/movie_model.h"

namespace qrvmovie {
namespace {

TEST(MovieTime, ConvertsBetweenUnitsThroughThreeThousandthsOfASecond) {
    struct Row {
        int32_t value;
        uint8_t from;
        uint8_t to;
        int32_t scale;
        int32_t expected;
    };
    const Row rows[] = {
        {1500, kUnitsMilliseconds, kUnitsTicks, 0, 90},
        {90, kUnitsTicks, kUnitsAsComposed, 600, 900},
        {1000, kUnitsMilliseconds, kUnitsTicks, 0, 60},
        {60, kUnitsTicks, kUnitsAsComposed, 600, 600},
        {1400, kUnitsMilliseconds, kUnitsSeconds, 0, 1},
        {1600, kUnitsMilliseconds, kUnitsSeconds, 0, 2},
        {1, kUnitsMilliseconds, kUnitsTicks, 0, 0},  // 0.56 truncated
        {2, kUnitsSeconds, kUnitsMilliseconds, 0, 2000},
        {600, kUnitsAsComposed, kUnitsMilliseconds, 600, 1000},
        {25, kUnitsAsComposed, kUnitsMilliseconds, 25, 1000},
        {7, kUnitsAsComposed, kUnitsTicks, 0, 7},  // no time scale: ticks
        {123, kUnitsTicks, kUnitsTicks, 600, 123},
        {0, kUnitsSeconds, kUnitsAsComposed, 600, 0},
        {-1500, kUnitsMilliseconds, kUnitsTicks, 0, -89},  // truncated toward zero after the half
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.value << " from " << int{row.from} << " to " << int{row.to});
        EXPECT_EQ(ConvertMovieTime(row.value, row.from, row.to, row.scale), row.expected);
    }
}

}  // namespace
}  // namespace qrvmovie
