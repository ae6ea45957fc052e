// tests/timed/movie_helpers_test.cpp: the movie libraries' byte copy and
// their rectangle and point exchanges between the card's order and the
// platform's.
#include <gtest/gtest.h>

#include <cstring>

#include "plugins/common/movie_helpers.h"

namespace {

TEST(MovieHelpers, ACardRectangleBecomesThePlatformsOrderAndBack) {
    int16_t rect[4] = {10, 20, 110, 220};  // top, left, bottom, right
    EXPECT_EQ(MacRectToWinRect(rect), rect);
    EXPECT_EQ(rect[0], 20);
    EXPECT_EQ(rect[1], 10);
    EXPECT_EQ(rect[2], 220);
    EXPECT_EQ(rect[3], 110);
    EXPECT_EQ(WinRectToMacRect(rect), rect);
    const int16_t back[4] = {10, 20, 110, 220};
    EXPECT_EQ(std::memcmp(rect, back, sizeof back), 0);
}

TEST(MovieHelpers, APointsHalvesAreExchanged) {
    int16_t point[2] = {-5, 300};
    EXPECT_EQ(SwapPointHalves(point), point);
    EXPECT_EQ(point[0], 300);
    EXPECT_EQ(point[1], -5);
}

TEST(MovieHelpers, TheByteCopyCopiesForwardAndNothingForNoCount) {
    const char source[] = "abcdef";
    struct Row {
        int32_t count;
        const char* expected;
    };
    const Row rows[] = {{0, "xxxxxx"}, {-3, "xxxxxx"}, {1, "axxxxx"}, {6, "abcdef"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        char destination[7] = "xxxxxx";
        CopyFarBytes(source, destination, row.count);
        EXPECT_STREQ(destination, row.expected);
    }
    // Down onto itself: a forward copy keeps each byte until it is read.
    char buffer[7] = "abcdef";
    CopyFarBytes(buffer + 2, buffer, 4);
    EXPECT_STREQ(buffer, "cdefef");
}

}  // namespace
