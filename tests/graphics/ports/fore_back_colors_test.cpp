// tests/graphics/ports/fore_back_colors_test.cpp: the fore and back colours of the
// current port at its DC; the pen carries the fore colour.
#include <gtest/gtest.h>

#include "graphics/graphics_internal.h"
#include "tests/graphics/drawing/drawing_fixture.h"

using namespace graphics_test;

using PortColors = DrawingPort;

TEST_F(PortColors, TheForeColorGoesToTheDCAndIntoThePen) {
    SetForeColor(RGB(255, 0, 0));
    EXPECT_EQ(port.foreColor, RGB(255, 0, 0));
    EXPECT_EQ(GetTextColor(port.dc), RGB(255, 0, 0));
    EXPECT_EQ(port.penDirty, 1);
    MovePenTo(PackPoint(0, 0));
    DrawLineTo(4, 0);
    // The line paints columns 0 to 3 of row 0, leaving out its end, and this rectangle paints the
    // same columns of row 1. One colour call thus reaches both the pen and the pattern fill.
    CoordRect rect{1, 0, 2, 4};
    RectPaint(&rect);
    EXPECT_EQ(ColorPicture(port.dc, 5, 2), Rows({"rrrr.", "rrrr."}));
}

TEST_F(PortColors, AnUnchangedColorTouchesNeitherTheDCNorThePen) {
    SetForeColor(RGB(255, 0, 0));
    SetBackColor(kNavy);
    // Setting the fore colour marked the pen dirty; realizing it clears the flag, so a later 1
    // could come only from the repeated setters.
    RealizePortPen();
    // The DC is changed behind the port's back. The setters compare with the colours stored in the
    // port, so equal values return early and these marker colours survive.
    SetTextColor(port.dc, RGB(1, 2, 3));
    SetBkColor(port.dc, RGB(4, 5, 6));
    SetForeColor(RGB(255, 0, 0));
    SetBackColor(kNavy);
    EXPECT_EQ(GetTextColor(port.dc), RGB(1, 2, 3));
    EXPECT_EQ(GetBkColor(port.dc), RGB(4, 5, 6));
    EXPECT_EQ(port.penDirty, 0);
}

TEST_F(PortColors, TheBackColorFillsThePatternsZeroBitsAndLeavesThePenAlone) {
    RealizePortPen();
    SetBackColor(kNavy);
    EXPECT_EQ(GetBkColor(port.dc), kNavy);
    EXPECT_EQ(port.penDirty, 0);
    CoordRect rect{0, 0, 2, 4};
    // The pattern's 1-bits take the black fore colour and its 0-bits the navy back colour,
    // alternating from row to row.
    RectFill(&rect, kGreyPattern);
    EXPECT_EQ(ColorPicture(port.dc, 5, 2), Rows({"#b#b.", "b#b#."}));
}

TEST_F(PortColors, RgbColorsBecomePaletteRelative) {
    // Only high bytes count: C0, 80 and 00 are stored blue first behind the flag byte 2, giving
    // 0x020080C0.
    ApplyForeColorRgb(ColorRgb{0xC0FF, 0x8012, 0x0000});
    EXPECT_EQ(port.foreColor, 0x020080C0u);
    ApplyBackColorRgb(ColorRgb{0xFFFF, 0xFFFF, 0x0100});
    EXPECT_EQ(port.backColor, 0x0201FFFFu);
}

TEST_F(PortColors, TheRgbSettersGiveTheDCsColorOrTheNearestPaletteEntryAndDrawWithIt) {
    SetForeColorRgb(ColorRgb{0xFF00, 0x0000, 0x0000});
    EXPECT_EQ(port.foreColor, 0x020000FFu);
    SetBackColorRgb(ColorRgb{0x0000, 0x0000, 0x80FF});
    EXPECT_EQ(port.backColor, 0x02800000u);
    CoordRect rect{0, 0, 2, 4};
    RectFill(&rect, kGreyPattern);
    EXPECT_EQ(ColorPicture(port.dc, 5, 2), Rows({"rbrb.", "brbr."}));
    // The given value carries flag byte 1, which would mean a palette index; it must be stored
    // with 2 instead.
    SetForeColorPaletteRgb(RGB(192, 192, 192) | 0x01000000);  // the flag byte is replaced
    EXPECT_EQ(port.foreColor, 0x02C0C0C0u);
    SetBackColorPaletteRgb(RGB(0, 0, 0));
    EXPECT_EQ(port.backColor, 0x02000000u);
    RectFill(&rect, kGreyPattern);
    EXPECT_EQ(ColorPicture(port.dc, 5, 2), Rows({"l#l#.", "#l#l."}));
    ColorRgb fore{};
    GetForeColorRgb(&fore);
    EXPECT_EQ(fore.green, 0xC000);
    // Without a port nothing happens.
    ClearCurrentPort();
    // Both setters must return without touching the DC or the fixture's port, which is made
    // current again before its fields are compared.
    SetForeColorRgb(ColorRgb{0, 0, 0});
    SetBackColorPaletteRgb(RGB(255, 0, 0));
    SetCurrentPort(&port);
    EXPECT_EQ(port.foreColor, 0x02C0C0C0u);
    EXPECT_EQ(port.backColor, 0x02000000u);
}

TEST_F(PortColors, ColorIndexesOfPlugInsComePackedBackFirst) {
    // The first half, 0, is the back index and gives white; the second, 255, is the fore index and
    // gives black.
    SetColorIndexesForHost(0, PackPoint(0, 255));
    ColorRgb fore{}, back{};
    GetForeColorRgb(&fore);
    GetBackColorRgb(&back);
    EXPECT_EQ(fore.red, 0);
    EXPECT_EQ(back.red, 0xFF00);
    SetForeColor(RGB(255, 0, 0));
    // The fore colour was just made red, so a red channel of 0 shows that the reset brings back
    // black.
    ResetColorsForHost(0);
    GetForeColorRgb(&fore);
    EXPECT_EQ(fore.red, 0);
}

namespace {

// A port that stands for an output device, on a palette display.
class DevicePortColors : public DrawingPort {
protected:
    // A depth of 8 bits is what makes the display report kDepthColor256, which the test asserts
    // before relying on it.
    int ScreenDepth() const override { return 8; }
    void SetUp() override {
        DrawingPort::SetUp();
        device = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
        port.device = device;
    }
    void TearDown() override {
        // The port lets go of the context before it is deleted and before the base teardown; the
        // fixture's own handle keeps it reachable for DeleteDC.
        port.device = nullptr;
        DeleteDC(device);
        DrawingPort::TearDown();
    }
    HDC device = nullptr;
};

}  // namespace

TEST_F(DevicePortColors, ADevicePortOnAPaletteDisplayGetsThePlainRgbOfThePaletteEntry) {
    ASSERT_EQ(DisplayDepthCode(), kDepthColor256);
    ColorRgb entry{};
    ColorTableRgb(249, &entry);
    // The port keeps the palette index as given, while the DC receives the entry's RGB, each
    // 16-bit channel shifted down to its high byte.
    SetForeColor(kPaletteIndexFlag | 249);
    EXPECT_EQ(port.foreColor, kPaletteIndexFlag | 249);
    EXPECT_EQ(GetTextColor(port.dc), RGB(entry.red >> 8, entry.green >> 8, entry.blue >> 8));
    // Any other colour through its nearest entry.
    SetBackColor(PaletteRgb(RGB(250, 2, 3)));
    ColorTableRgb(NearestPaletteIndex(PaletteRgb(RGB(250, 2, 3))), &entry);
    EXPECT_EQ(GetBkColor(port.dc), RGB(entry.red >> 8, entry.green >> 8, entry.blue >> 8));
    // A zero high byte means a plain RGB, neither a palette index nor a palette-relative colour.
    EXPECT_EQ(GetBkColor(port.dc) >> 24, 0u);
}
