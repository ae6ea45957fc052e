// tests/graphics/ports/device_mapping_test.cpp: logical units onto device units,
// the mode tables, colours at the DC and the DC-level shape verbs.
#include <gtest/gtest.h>

#include "graphics/graphics_internal.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "tests/graphics/graphics_fixture.h"

using graphics_test::GraphicsLayer;
using graphics_test::PortOnBits;
using graphics_test::Rows;

namespace {

// The printer of WIN.INI: 300 dots per inch.
HDC OpenPrinterIC() {
    // The profile entry lists device, driver and port, while CreateIC takes the driver first, so
    // the two names swap places between these lines. The caller owns the returned information
    // context.
    WriteProfileString("windows", "device", "Quorvel Printer,QRVPRN,FILE:");
    return CreateIC("QRVPRN", "Quorvel Printer", "FILE:", nullptr);
}

class Scaling : public PortOnBits {
protected:
    // Deletes the context a test left in port.device and clears the field before the base teardown
    // runs, so that the base never meets a dead handle. A test that opened no printer leaves the
    // field null and skips the deletion.
    void TearDown() override {
        if (port.device) DeleteDC(port.device);
        port.device = nullptr;
        PortOnBits::TearDown();
    }
};

class ScreenResolutionScaling : public Scaling {
protected:
    // With the key at "0" the logical resolution is expected to be the screen's own LOGPIXELSX,
    // where a missing key gives 72.
    void PrepareProfile() override {
        WritePrivateProfileString(kGraphicsProfileSection, kPortableFontsKey, "0", kGraphicsProfileFile);
    }
};

}  // namespace

TEST_F(Scaling, APrinterPortScalesByItsResolutionOverSeventyTwo) {
    EXPECT_EQ(LogicalX(), 72);  // "PortableFonts" missing from the profile
    EXPECT_EQ(LogicalY(), 72);
    port.device = OpenPrinterIC();
    ASSERT_NE(port.device, nullptr);
    // Each coordinate is multiplied by device over logical resolution: 72 * 300 / 72 = 300 and 144
    // * 300 / 72 = 600. ScaleToLogical must undo this exactly.
    POINT point{72, 144};
    ScaleToDevice(port.dc, &point);
    EXPECT_EQ(point.x, 300);
    EXPECT_EQ(point.y, 600);
    ScaleToLogical(port.dc, &point);
    EXPECT_EQ(point.x, 72);
    EXPECT_EQ(point.y, 144);
    RECT rect{};
    // Both field order and scale change here: left 36 becomes 150, bottom 72 becomes 300 and right
    // 144 becomes 600.
    RectToDeviceRect(CoordRect{0, 36, 72, 144}, &rect);  // {top, left, bottom, right}
    EXPECT_EQ(rect.left, 150);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 600);
    EXPECT_EQ(rect.bottom, 300);
    CoordRect back{};
    DeviceRectToRect(rect, &back);
    EXPECT_TRUE(RectsEqual(back, CoordRect{0, 36, 72, 144}));
    POINT packed{};
    // The sign has to survive packing into one value: h -72 gives -300, and v 36 gives 150.
    PackedPointToDevice(PackPoint(-72, 36), &packed);
    EXPECT_EQ(packed.x, -300);
    EXPECT_EQ(packed.y, 150);
    int16_t lx, ly, dx, dy;
    GetResolutions(&lx, &ly, &dx, &dy);
    EXPECT_EQ(lx, 72);
    EXPECT_EQ(dx, 300);
    EXPECT_EQ(dy, 300);
    POINT untouched{72, 72};
    ScaleToDevice(nullptr, &untouched);  // no DC: no scaling
    EXPECT_EQ(untouched.x, 72);
}

TEST_F(ScreenResolutionScaling, AScreenPortNeverScalesWhateverTheLogicalResolution) {
    HDC screen = GetDC(nullptr);
    int screenX = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(LogicalX(), screenX);
    POINT point{72, 144};
    ScaleToDevice(port.dc, &point);
    EXPECT_EQ(point.x, 72);
    EXPECT_EQ(point.y, 144);
    int16_t lx, ly, dx, dy;
    GetResolutions(&lx, &ly, &dx, &dy);
    EXPECT_EQ(dx, lx);
    EXPECT_EQ(dy, ly);
    // The first scaling left point at {72, 144}, so this one starts from 72 again. With a device
    // set, the ratio is 300 over the screen's resolution; at 96 dots per inch x would become 225.
    port.device = OpenPrinterIC();
    ScaleToDevice(port.dc, &point);
    EXPECT_EQ(point.x, MulDiv(72, 300, screenX));
}

TEST(ModeTables, AnUnknownTransferModeActsAsCodeZero) {
    struct Row { int16_t code; int rop2; int backMode; };
    // Codes 16, -1 and 32 fall back to the result of code 0, a copying pen on an opaque
    // background. 3210 lies outside the low range too but is a known code: it copies like 0, yet
    // with a transparent background.
    const Row rows[] = {{0, R2_COPYPEN, OPAQUE},        {1, R2_MERGEPEN, TRANSPARENT},   {3, R2_MASKPEN, OPAQUE},
                        {6, R2_XORPEN, TRANSPARENT},    {8, R2_COPYPEN, OPAQUE},         {11, R2_MERGEPEN, OPAQUE},
                        {15, R2_MERGENOTPEN, TRANSPARENT}, {3210, R2_COPYPEN, TRANSPARENT}, {16, R2_COPYPEN, OPAQUE},
                        {-1, R2_COPYPEN, OPAQUE},       {32, R2_COPYPEN, OPAQUE}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        // For these rows the second argument must make no difference to the raster operation.
        EXPECT_EQ(PenModeRop2(row.code, false), row.rop2);
        EXPECT_EQ(PenModeRop2(row.code, true), row.rop2);
        EXPECT_EQ(TextModeBackMode(row.code), row.backMode);
    }
}

TEST_F(PortOnBits, PaletteIndexZeroAndTwoFiftyFiveReachTheDCAsWhiteAndBlackBeyondMonochrome) {
    struct Row { int16_t depth; PortColor given; COLORREF atDC; };
    // A high byte of 1 marks a palette index and 2 a palette-relative RGB. Index 0 becomes plain
    // white and index 255 plain black; index 5 and the palette-relative colour pass unchanged, as
    // does everything at black-and-white depth.
    const Row rows[] = {
        {kDepthMillions, 0x01000000, 0x00FFFFFF}, {kDepthMillions, 0x010000FF, 0x00000000},
        {kDepthMillions, 0x01000005, 0x01000005}, {kDepthMillions, 0x02123456, 0x02123456},
        {kDepthColor256, 0x010000FF, 0x00000000}, {kDepthColor16, 0x01000000, 0x00FFFFFF},
        {kDepthBlackWhite, 0x01000000, 0x01000000}, {kDepthBlackWhite, 0x010000FF, 0x010000FF},
    };
    // The depth code is shared state, so the detected value is kept and put back after the loop. A
    // failed EXPECT does not leave the test, so the restoring line is still reached.
    int16_t detected = Colors().depthCode;
    for (const Row& row : rows) {
        // The given colours are all below 0x10000000, so the sum keeps depth and colour apart in
        // one traced number.
        SCOPED_TRACE(row.depth * 0x10000000LL + row.given);
        Colors().depthCode = row.depth;
        SetDCTextColor(port.dc, row.given);
        EXPECT_EQ(GetTextColor(port.dc), row.atDC);
        SetDCBackColor(port.dc, row.given);
        EXPECT_EQ(GetBkColor(port.dc), row.atDC);
    }
    Colors().depthCode = detected;
}

TEST_F(PortOnBits, ColorRgbAndPortColorConvertThroughHighBytesAndTheColorTable) {
    struct Row { ColorRgb rgb; PortColor color; };
    // The high byte of each channel is kept and stored with blue highest: 0x1234, 0x5678, 0x9ABC
    // give 12, 56, 9A and so 0x029A5612. Low bytes are lost, which is why 0x00FF counts as 0.
    const Row rows[] = {{{0xFFFF, 0x8000, 0x00FF}, 0x020080FF}, {{0x1234, 0x5678, 0x9ABC}, 0x029A5612},
                        {{0, 0, 0}, 0x02000000}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.color);
        EXPECT_EQ(ColorRgbToPortColor(port.dc, row.rgb), row.color);
    }
    ColorRgb out{};
    // The way back puts each byte into the high half and leaves the low half zero, so red 0x56
    // becomes 0x5600.
    PortColorToColorRgb(port.dc, 0x00123456, &out);
    EXPECT_EQ(out.red, 0x5600);
    EXPECT_EQ(out.green, 0x3400);
    EXPECT_EQ(out.blue, 0x1200);
    PortColorToColorRgb(port.dc, 0x01000001, &out);  // entry 1 of the Windows table
    EXPECT_EQ(out.red, 0x8000);
    EXPECT_EQ(out.green, 0);
    EXPECT_EQ(out.blue, 0);
    PortColorToColorRgb(port.dc, 0x010000FF, &out);
    EXPECT_EQ(out.red | out.green | out.blue, 0);
}

TEST_F(PortOnBits, APenWidthOfZeroMakesEveryShapeVerbDrawNothing) {
    UseBlackPattern();
    // One zero dimension is enough to suppress drawing, even though the other is 1.
    port.penSize = CoordPoint{1, 0};
    const std::string white = Picture(12, 8);
    // The loop covers filling verbs as well as framing ones; the black pattern would make any
    // painted pixel differ from the white picture taken before.
    for (int16_t verb = 0; verb <= 10; ++verb) {
        SCOPED_TRACE(verb);
        DrawDCShape(port.dc, RECT{1, 1, 6, 5}, kOvalCorner, verb);
        EXPECT_EQ(Picture(12, 8), white);
    }
}

TEST_F(PortOnBits, ShapeVerbsPaintFrameInvertAndFillTheirDeviceRectangles) {
    UseBlackPattern();
    // Right and bottom edges are excluded, so this paints columns 1 to 4 and rows 1 to 3. Each
    // later step draws over the result of the one before.
    DrawDCShape(port.dc, RECT{1, 1, 5, 4}, 0, kShapePaintRect);
    EXPECT_EQ(Picture(7, 5), Rows({".......", ".####..", ".####..", ".####..", "......."}));
    DrawDCShape(port.dc, RECT{0, 0, 7, 5}, 0, kShapeInvertRect);
    EXPECT_EQ(Picture(7, 5), Rows({"#######", "#....##", "#....##", "#....##", "#######"}));
    DrawDCShape(port.dc, RECT{0, 0, 7, 5}, 0, kShapeFillRect);
    EXPECT_EQ(Picture(7, 5), Rows({"#######", "#######", "#######", "#######", "#######"}));
    // Inverting the all-black area makes it white again, which gives the frame an empty
    // background.
    DrawDCShape(port.dc, RECT{0, 0, 7, 5}, 0, kShapeInvertRect);
    DrawDCShape(port.dc, RECT{1, 0, 6, 4}, 0, kShapeFrameRect);
    EXPECT_EQ(Picture(7, 5), Rows({".#####.", ".#...#.", ".#...#.", ".#####.", "......."}));
    // The borrowed brush went back: the port's pattern brush can be replaced.
    HBRUSH brush = port.patternBrush;
    UseBlackPattern();
    // GDI may reuse a handle value for the new brush, so a live old handle counts as a leak unless
    // it equals the current one. A brush still selected into the DC could not have been deleted.
    EXPECT_FALSE(IsGDIObject(reinterpret_cast<HGDIOBJ>(brush)) && brush != port.patternBrush);
}

TEST_F(PortOnBits, PatternsStayAlignedToTheLocalOrigin) {
    FillPattern8(&port.penPattern, 0xAA, 0x55);  // 1-bits at even columns of even rows
    MakePatternBrush(port.penPattern);
    SetPortOrigin(1, 0);  // local h 1 is device x 0
    SetClipToRect(port.portRect);
    // Device column 0 shows local column 1, where 0xAA has a 0-bit and 0x55 a 1-bit. Row 0
    // therefore starts white and row 1 black; a pattern aligned to the device would start the
    // other way round.
    RECT rect{1, 0, 7, 2};
    DrawDCShape(port.dc, rect, 0, kShapeFillRect);
    EXPECT_EQ(Picture(6, 2), Rows({".#.#.#", "#.#.#."}));
}

TEST_F(PortOnBits, TheGDIPenFollowsPenSizeVisibilityAndForeColor) {
    port.penSize = CoordPoint{3, 2};  // the larger, 3, is the width
    port.penDirty = 1;
    DrawDCShape(port.dc, RECT{0, 0, 8, 7}, 0, kShapeFrameRect);
    // The width of 3 applies to all four sides: 3 + 2 + 3 columns and 3 + 1 + 3 rows, leaving a
    // gap of two pixels in the middle row.
    EXPECT_EQ(Picture(8, 7), Rows({"########", "########", "########", "###..###", "########", "########",
                                   "########"}));
    PatBlt(port.dc, 0, 0, 12, 8, WHITENESS);
    port.penVisible = -1;
    port.penDirty = 1;
    DrawDCShape(port.dc, RECT{0, 0, 8, 7}, 0, kShapeFrameRect);
    EXPECT_EQ(Picture(12, 8).find('#'), std::string::npos);
    EXPECT_EQ(port.penIsStock, 1);
    // The pen is rebuilt only when marked dirty.
    port.penVisible = 0;
    // After the drawing above, 3, the larger side of penSize, leaves penDirty at 0, whereas 1
    // differs from it and sets the flag.
    NotePenSizeChange(3);
    EXPECT_EQ(port.penDirty, 0);
    NotePenSizeChange(1);
    EXPECT_EQ(port.penDirty, 1);
}

TEST_F(PortOnBits, HighlightTurnsBackgroundPixelsIntoTheHighlightColor) {
    // Pixels white, red, black, white; the highlight colour is palette-relative black.
    const RECT all{0, 0, 4, 1};
    // This has the same visible colour as RGB(0, 0, 0) but another COLORREF value. The first row
    // relies on that: its explicit black text does not count as the highlight.
    constexpr COLORREF kHighlight = 0x02000000;
    struct Row { const char* name; COLORREF text; COLORREF back; const char* want; };
    const Row rows[] = {
        // Neither colour is the highlight: background pixels become it, others stay.
        {"neither: explicit black text on white", RGB(0, 0, 0), RGB(255, 255, 255), "#o##"},
        // The text colour is the highlight: background pixels become it, others the background.
        {"the text colour is the highlight", kHighlight, RGB(255, 255, 255), "#..#"},
        // The background is the highlight: its pixels take the text colour, others the highlight.
        {"the background is the highlight", RGB(255, 0, 0), kHighlight, "##o#"},
        // Both are: the highlight becomes white, so background pixels turn white and others stay.
        {"both are the highlight", kHighlight, kHighlight, ".o.."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The verb changes the pixels, so every row needs them set up afresh.
        PatBlt(port.dc, 0, 0, 12, 8, WHITENESS);
        SetPixel(port.dc, 1, 0, RGB(255, 0, 0));
        SetPixel(port.dc, 2, 0, RGB(0, 0, 0));
        SetTextColor(port.dc, row.text);
        SetBkColor(port.dc, row.back);
        DrawDCShape(port.dc, all, 0, kShapeHighlightRect);
        EXPECT_EQ(Picture(4, 1), row.want);
        // The DC's colours must come back exactly, flag byte included, whatever the verb needed in
        // between.
        EXPECT_EQ(GetTextColor(port.dc), row.text);
        EXPECT_EQ(GetBkColor(port.dc), row.back);
    }
}

TEST_F(PortOnBits, ThinLinesLeaveOutTheirEndButAZeroLengthLineIsOnePixel) {
    port.penDirty = 1;
    MoveDCTo(port.dc, POINT{1, 1});
    DrawThinLineTo(port.dc, POINT{5, 1});
    // The first line covers columns 1 to 4 and stops short of 5. This one starts and ends at 5 and
    // adds that pixel, making five in all.
    DrawThinLineTo(port.dc, POINT{5, 1});
    POINT position{};
    GetDCPenPosition(port.dc, &position);
    EXPECT_EQ(position.x, 5);
    EXPECT_EQ(position.y, 1);
    EXPECT_EQ(Picture(7, 2), Rows({".......", ".#####."}));
}

TEST_F(PortOnBits, PolygonsFillWithThePatternBrushAndNoOutline) {
    UseBlackPattern();
    const POINT square[] = {{1, 1}, {6, 1}, {6, 4}, {1, 4}, {1, 1}};
    // The fifth point repeats the first to close the square. Without an outline the right and
    // bottom edges stay unpainted, leaving columns 1 to 5 and rows 1 to 3.
    FillDCPolygon(port.dc, square, 5);
    EXPECT_EQ(Picture(7, 5), Rows({".......", ".#####.", ".#####.", ".#####.", "......."}));
}

TEST_F(PortOnBits, TheDCClipRectangleIsGivenInTheDCsLogicalSpace) {
    UseBlackPattern();
    SetWindowOrg(port.dc, 10, 20);
    // With the window origin at (10, 20), logical 11 to 13 by 21 to 22 is device columns 1 and 2
    // of row 1. The fill is far larger, so the clip alone bounds the result.
    SetDCClipRect(port.dc, RECT{11, 21, 13, 22});
    RECT everything{0, 0, 100, 100};
    FillRect(port.dc, &everything, port.patternBrush);
    EXPECT_EQ(Picture(4, 3), Rows({"....", ".##.", "...."}));
}

TEST_F(PortOnBits, PatternBrushesAreTrackedUntilTheyAreReplacedOrReleased) {
    UseBlackPattern();
    HBITMAP firstBitmap = port.patternBitmap;
    HBRUSH firstBrush = port.patternBrush;
    EXPECT_TRUE(IsTrackedBitmap(firstBitmap));
    EXPECT_TRUE(IsTrackedBrush(firstBrush));
    UseBlackPattern();
    EXPECT_FALSE(IsTrackedBitmap(firstBitmap) && firstBitmap != port.patternBitmap);
    EXPECT_TRUE(IsTrackedBrush(port.patternBrush));
    // The handle is copied first because releasing the port's objects sets the field to null.
    HBRUSH second = port.patternBrush;
    ReleasePortObjects(&port);
    EXPECT_EQ(port.patternBrush, nullptr);
    EXPECT_FALSE(IsTrackedBrush(second));
    EXPECT_FALSE(IsGDIObject(reinterpret_cast<HGDIOBJ>(second)));
}

TEST_F(PortOnBits, DeletingAnObjectFieldZeroesItAndIgnoresZero) {
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    DeleteGdiObjectField(&brush);
    EXPECT_EQ(brush, nullptr);
    // The field is null by now, so this second call must do nothing; the next one passes a null
    // field address.
    DeleteGdiObjectField(&brush);
    DeleteGdiObjectField(static_cast<HGDIOBJ*>(nullptr));
    EXPECT_EQ(Difference(3, 10), 7);
}

TEST_F(PortOnBits, PixelsAndPortColorsReadBackAsColorIndexesAndColorRgbs) {
    SetPixel(port.dc, 2, 1, RGB(255, 0, 0));
    EXPECT_EQ(GetPixelColorIndex(PackPoint(2, 1)), 249);  // the table's pure red
    EXPECT_EQ(GetPixelColorIndex(PackPoint(3, 1)), 0);    // white
    port.foreColor = 0x01000001;
    ColorRgb rgb{};
    GetForeColorRgb(&rgb);
    EXPECT_EQ(rgb.red, 0x8000);
    GetBackColorRgb(&rgb);
    EXPECT_EQ(rgb.red & rgb.green & rgb.blue, 0xFF00);
    // The background index comes first and the text index second: 0 is white and 255 black.
    SetDCColorIndexes(port.dc, 0, 255);  // a true-colour display: palette-relative table colours
    EXPECT_EQ(GetBkColor(port.dc), 0x02FFFFFFu);
    EXPECT_EQ(GetTextColor(port.dc), 0x02000000u);
    SetDCColorIndexes(port.dc, -1, 1);  // a negative index leaves its colour
    EXPECT_EQ(GetBkColor(port.dc), 0x02FFFFFFu);
    EXPECT_EQ(GetTextColor(port.dc), 0x02000080u);
}
