// tests/graphics/transfer/arithmetic_modes_test.cpp: transfer modes 32 to 39 on
// chosen pixel values, at 24 bits a pixel and through the colour table at 8.
#include <gtest/gtest.h>

#include "graphics/graphics.h"
#include "tests/graphics/worlds/world_fixture.h"

using graphics_test::Worlds;

namespace {

// Entries of the test program's 256-colour table.
constexpr int16_t kWhite = 0;
// Half of 256 in each channel, which makes it an even weight for a blend and a visible limit for
// the pinned modes.
constexpr int16_t kGrey = 248;  // 128, 128, 128
constexpr int16_t kRed = 249;
constexpr int16_t kGreen = 250;
constexpr int16_t kYellow = 251;
constexpr int16_t kBlue = 252;
constexpr int16_t kMagenta = 253;
constexpr int16_t kCyan = 254;
constexpr int16_t kBlack = 255;

// Used as both source and destination rectangle. Same size and same place is the condition for the
// arithmetic modes to combine at all.
const CoordRect kPixel{0, 0, 1, 1};

struct ArithmeticRow {
    const char* name;
    int16_t mode;
    // An index into the colour table whose meaning depends on the mode: the weight of the source
    // in a blend, the ceiling of an add, the floor of a subtract, and the colour left out by
    // transparent.
    int16_t operationColor;
    COLORREF source;
    COLORREF destination;
    COLORREF expected;
};

class ArithmeticModes : public Worlds {
protected:
    // One pixel of source combined into one pixel of destination.
    COLORREF Combine(int16_t depthCode, const ArithmeticRow& row) {
        Handle source = MakeWorld(kPixel, depthCode);
        Handle destination = MakeWorld(kPixel, depthCode);
        SetOne(source, row.source);
        SetOne(destination, row.destination);
        // The draw call takes the operation colour from this global and not from an argument, so
        // it is set before drawing and put back to 0 afterwards to keep one row from affecting the
        // next.
        ArithmeticColorIndex = row.operationColor;
        BeginWorldDrawing(destination);
        DrawOffscreenWorld(source, &kPixel, &kPixel, row.mode);
        // Read before the level ends, while the current port's DC still has the destination's
        // pixels.
        COLORREF result = GetPixel(CurrentPort()->dc, 0, 0);
        EndWorldDrawing();
        ArithmeticColorIndex = 0;
        return result;
    }
    void SetOne(Handle world, COLORREF color) {
        BeginWorldDrawing(world);
        SetPixel(CurrentPort()->dc, 0, 0, color);
        EndWorldDrawing();
    }
};

}  // namespace

TEST_F(ArithmeticModes, CombineEachChannelOfDirectPixels) {
    // Grey blend: (128 x 255 + 128 x 0) >> 8 is 127. Add at grey: 100 + 50 is cut to 128, 20 + 10
    // stays 30. Subtract takes the destination from the source: 200 - 50 is 150, 100 - 150 ends at
    // the floor, 0 or 128. Transparent compares exactly, so 254, 0, 0 is not red.
    const ArithmeticRow rows[] = {
        // (op x s + (256 - op) x d) >> 8: white keeps all but 1/256 of the destination out.
        {"blend, white over black", kModeBlend, kWhite, RGB(255, 255, 255), RGB(0, 0, 0), RGB(254, 254, 254)},
        {"blend, black keeps the destination", kModeBlend, kBlack, RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 0, 255)},
        {"blend, grey mixes", kModeBlend, kGrey, RGB(255, 0, 0), RGB(0, 0, 255), RGB(127, 0, 127)},
        {"add, cut at grey", kModeAddPin, kGrey, RGB(100, 20, 200), RGB(50, 10, 100), RGB(128, 30, 128)},
        {"add, cut at white", kModeAddPin, kWhite, RGB(100, 20, 200), RGB(50, 10, 100), RGB(150, 30, 255)},
        {"subtract, floored at black", kModeSubPin, kBlack, RGB(200, 100, 50), RGB(50, 150, 50), RGB(150, 0, 0)},
        {"subtract, a brighter destination gives grey", kModeSubPin, kGrey, RGB(200, 100, 50), RGB(50, 150, 50),
         RGB(150, 128, 128)},
        {"transparent where the source is red", kModeTransparent, kRed, RGB(255, 0, 0), RGB(0, 0, 255),
         RGB(0, 0, 255)},
        {"transparent copies a red that only rounds to it", kModeTransparent, kRed, RGB(254, 0, 0), RGB(0, 0, 255),
         RGB(254, 0, 0)},
        {"maximum", kModeAdMax, kWhite, RGB(200, 10, 100), RGB(50, 150, 100), RGB(200, 150, 100)},
        {"minimum", kModeAdMin, kWhite, RGB(200, 10, 100), RGB(50, 150, 100), RGB(50, 10, 100)},
        {"34 has no operation", 34, kWhite, RGB(200, 10, 100), RGB(50, 150, 100), RGB(0, 0, 0)},
        {"38 has no operation", 38, kWhite, RGB(200, 10, 100), RGB(50, 150, 100), RGB(0, 0, 0)},
    };
    for (const ArithmeticRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Combine(kDepthMillions, row), row.expected);
    }
}

class ArithmeticModesOn8BitScreen : public ArithmeticModes {
protected:
    // At 8 bits a pixel holds a colour table index, so a mode has to look up both colours, combine
    // them and find an index for the result.
    int ScreenDepth() const override { return 8; }
};

TEST_F(ArithmeticModesOn8BitScreen, CombineTheTableColorsOfIndexesAndAnswerTheNearestIndex) {
    // Builds the COLORREF of a table entry from the high bytes of its 16-bit channels, so the rows
    // below name entries instead of repeating their values.
    auto color = [](int16_t index) {
        ColorRgb rgb;
        ColorTableRgb(index, &rgb);
        return RGB(rgb.red >> 8, rgb.green >> 8, rgb.blue >> 8);
    };
    // The sums are done on colours, not on index numbers: red 249 plus green 250 gives yellow 251.
    // Mode 34 leaves a zero pixel at both depths, but zero means black in direct pixels and index
    // 0, white, here.
    const ArithmeticRow rows[] = {
        {"blend, black keeps the destination", kModeBlend, kBlack, color(kRed), color(kBlue), color(kBlue)},
        {"add, cut at white", kModeAddPin, kWhite, color(kRed), color(kGreen), color(kYellow)},
        {"subtract, floored at black", kModeSubPin, kBlack, color(kYellow), color(kGreen), color(kRed)},
        {"transparent where the source is the index", kModeTransparent, kRed, color(kRed), color(kBlue),
         color(kBlue)},
        {"transparent copies another index", kModeTransparent, kRed, color(kGreen), color(kBlue), color(kGreen)},
        {"maximum", kModeAdMax, kWhite, color(kRed), color(kBlue), color(kMagenta)},
        {"minimum", kModeAdMin, kWhite, color(kYellow), color(kCyan), color(kGreen)},
        {"34 gives index 0", 34, kWhite, color(kRed), color(kBlue), color(kWhite)},
    };
    for (const ArithmeticRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Combine(kDepthColor256, row), row.expected);
    }
}

TEST_F(ArithmeticModes, CombineOnlyWhereTheSourceMeetsTheDestinationInPlace) {
    // Different sizes stretch and different places copy: neither combines.
    Handle source = MakeWorld({0, 0, 2, 4}, kDepthMillions);
    Handle destination = MakeWorld({0, 0, 2, 4}, kDepthMillions);
    Paint(source, "rrrr\nrrrr");
    Paint(destination, "bbbb\nbbbb");
    BeginWorldDrawing(destination);
    const CoordRect from{0, 0, 1, 1};
    // The same size as the source rectangle but one row down and one column right, so this is a
    // plain copy although the mode asks for a maximum.
    const CoordRect elsewhere{1, 1, 2, 2};
    DrawOffscreenWorld(source, &from, &elsewhere, kModeAdMax);
    EndWorldDrawing();
    // A maximum of red and blue would have been magenta; the red pixel at row 1, column 1 shows
    // the source was copied over.
    EXPECT_EQ(Picture(destination), "bbbb\nbrbb");
}
