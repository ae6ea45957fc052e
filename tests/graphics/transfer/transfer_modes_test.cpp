// tests/graphics/transfer/transfer_modes_test.cpp: transfer-mode codes as raster
// operations, and the pixels each code gives from a known source,
// destination and pen pattern.
#include <gtest/gtest.h>

#include "graphics/graphics.h"
#include "tests/graphics/worlds/world_fixture.h"

using graphics_test::Rows;
using graphics_test::Worlds;

TEST(TransferModeRop3, AnswersEachCodesRasterOperationForOneBitAndColorPorts) {
    struct Row {
        int16_t mode;
        int32_t mono;
        int32_t color;
    };
    const Row rows[] = {
        {0, 0xCC0020, 0xCC0020},  {1, 0x8800C6, 0x8800C6},   {2, 0x990066, 0x660046},  {3, 0xBB0226, 0xBB0226},
        {4, 0x330008, 0x330008},  {5, 0x220326, 0x220326},   {6, 0x660046, 0x990066},  {7, 0xEE0086, 0xEE0086},
        {8, 0xCC0020, 0xCC0020},  {9, 0x8800C6, 0x8800C6},   {10, 0x990066, 0x660046}, {11, 0xAF0229, 0xAF0229},
        {12, 0x330008, 0x330008}, {13, 0x220326, 0x220326},  {14, 0x660046, 0x990066}, {15, 0xEE0086, 0xEE0086},
        {3210, 0xAC0744, 0xAC0744},
        // Any other code copies.
        {16, 0xCC0020, 0xCC0020}, {100, 0xCC0020, 0xCC0020}, {-1, 0xCC0020, 0xCC0020}, {32, 0xCC0020, 0xCC0020},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        EXPECT_EQ(TransferModeRop3(row.mode, true), row.mono);
        EXPECT_EQ(TransferModeRop3(row.mode, false), row.color);
    }
}

namespace {

// Source and destination pixels give every pair of black and white twice;
// the pen pattern is set in the left four columns.
const char* const kSource = "##..##..";
const char* const kDestination = "#.#.#.#.";
const Pattern8 kLeftHalf{{0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}};

struct ModeRow {
    int16_t mode;
    const char* color;  // on a colour world
    const char* mono;    // on a one-bit world
};

// S AND D keeps black; (NOT S) OR D whitens under black; on one-bit ports
// code 2 inverts under black source pixels, on colour ports under white ones.
const ModeRow kModeRows[] = {
    {0, "##..##..", "##..##.."},    {1, "###.###.", "###.###."},    {2, "#..##..#", ".##..##."},
    {3, "..#...#.", "..#...#."},    {4, "..##..##", "..##..##"},    {5, "#.###.##", "#.###.##"},
    {6, ".##..##.", "#..##..#"},    {7, "#...#...", "#...#..."},    {8, "##..##..", "##..##.."},
    {9, "###.###.", "###.###."},    {10, "#..##..#", ".##..##."},   {11, "....#.#.", "....#.#."},
    {12, "..##..##", "..##..##"},   {13, "#.###.##", "#.###.##"},   {14, ".##..##.", "#..##..#"},
    {15, "#...#...", "#...#..."},   {3210, "##..#.#.", "##..#.#."},
    {16, "##..##..", "##..##.."},   {100, "##..##..", "##..##.."},  {-7, "##..##..", "##..##.."},
    {3211, "##..##..", "##..##.."},
};

class TransferModePixels : public Worlds {
protected:
    std::string Transfer(int16_t depthCode, int16_t mode) {
        const CoordRect rect{0, 0, 1, 8};
        Handle source = MakeWorld(rect, depthCode);
        Handle destination = MakeWorld(rect, depthCode);
        Paint(source, kSource);
        Paint(destination, kDestination);
        BeginWorldDrawing(destination);
        SetPenPattern(kLeftHalf);
        DrawOffscreenWorld(source, &rect, &rect, mode);
        EndWorldDrawing();
        EXPECT_EQ(DcSlotsInUse(), 0);
        return Picture(destination);
    }
};

}  // namespace

TEST_F(TransferModePixels, EachCodeCombinesSourceDestinationAndPatternOnAColorWorld) {
    for (const ModeRow& row : kModeRows) {
        SCOPED_TRACE(row.mode);
        EXPECT_EQ(Transfer(kDepthMillions, row.mode), row.color);
    }
}

TEST_F(TransferModePixels, EachCodeCombinesSourceDestinationAndPatternOnAOneBitWorld) {
    for (const ModeRow& row : kModeRows) {
        SCOPED_TRACE(row.mode);
        EXPECT_EQ(Transfer(kDepthBlackWhite, row.mode), row.mono);
    }
}
