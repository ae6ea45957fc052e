// tests/graphics/drawing/drawing_golden_test.cpp: a small scene of the drawing
// primitives, arcs and bevels compared with its golden picture.
#include <gtest/gtest.h>

#include "platform/backend/png_image.h"
#include "tests/golden_image.h"
#include "tests/graphics/drawing/drawing_fixture.h"

using namespace graphics_test;

namespace {

// Draws one scene of bevels, labels, ovals, wedges and lines and compares the captured pixels with
// a stored picture. The 8-bit variant reuses the scene on a taller port and adds a strip of
// colours below. The scene repaints the whole port first, so anything extra has to be drawn after
// it and before the capture.
class DrawingScene : public DrawingPort {
protected:
    DrawingScene() { bitsRect = CoordRect{0, 0, 64, 136}; }
    backend::RgbImage Capture() {
        backend::RgbImage image;
        image.width = Width();
        image.height = Height();
        for (int y = 0; y < Height(); ++y) {
            for (int x = 0; x < Width(); ++x) {
                // Pixels are stored row by row from the top, three bytes each in the order red,
                // green, blue.
                COLORREF c = GetPixel(port.dc, x, y);
                image.rgb.push_back(GetRValue(c));
                image.rgb.push_back(GetGValue(c));
                image.rgb.push_back(GetBValue(c));
            }
        }
        return image;
    }
    // The text is a Pascal string: its first byte holds the length.
    void Label(int16_t h, int16_t v, const uint8_t* text) {
        MovePenTo(PackPoint(h, v));
        DrawPascalText(text);
    }
    void DrawScene();
};

// The same scene on a palette display, with a strip of colours below it that
// are not among the static ones: each shows as its nearest palette entry.
class DrawingSceneOn8Bits : public DrawingScene {
protected:
    // 72 rows instead of 64; the 8 extra ones hold the colour strip.
    DrawingSceneOn8Bits() { bitsRect = CoordRect{0, 0, 72, 136}; }
    int ScreenDepth() const override { return 8; }
    void DrawColorStrip() {
        const COLORREF colors[] = {RGB(255, 128, 0), RGB(100, 60, 200), RGB(30, 200, 120), RGB(250, 200, 210),
                                    RGB(90, 90, 90),  RGB(140, 20, 60),  RGB(20, 40, 60),   RGB(200, 255, 140)};
        int16_t left = 0;
        for (COLORREF color : colors) {
            SetForeColorPaletteRgb(color);
            // Eight cells of 17 pixels fill the width exactly: 8 * 17 = 136.
            CoordRect cell{64, left, 72, static_cast<int16_t>(left + 17)};
            RectPaint(&cell);
            left = static_cast<int16_t>(left + 17);
        }
        ResetColors();
    }
};

}  // namespace

void DrawingScene::DrawScene() {
    PaintColumns(0, Width(), RGB(192, 192, 192));
    SetPortTextMode(1);

    DrawBevelBox(CoordRect{4, 4, 22, 44}, 0, 2);
    Label(12, 17, reinterpret_cast<const uint8_t*>("\x02OK"));
    DrawBevelBox(CoordRect{4, 50, 22, 90}, kBevelPressed | kBevelRounded, 2);
    Label(60, 18, reinterpret_cast<const uint8_t*>("\x02No"));

    CoordRect field{26, 4, 44, 70};
    SetBackColor(RGB(255, 255, 255));
    // Two pixels smaller on every side than the field, which is the thickness of the bevel frame
    // drawn around it.
    CoordRect inside{28, 6, 42, 68};
    RectErase(&inside);
    DrawBevelFrame(field);
    // The literal is split because F is a hex digit: in one piece the escape would read as \x05F.
    Label(8, 39, reinterpret_cast<const uint8_t*>("\x05" "Field"));
    DrawSunkenOval(CoordRect{26, 76, 42, 92});

    const CoordRect pie{4, 96, 40, 132};
    SetForeColor(RGB(255, 0, 0));
    // The three sweeps, 120 + 90 + 150, make up 360, and each wedge starts where the one before
    // ended, so together they cover the oval.
    DrawPie(pie, PackPoint(0, 120), kArcVerbFilled);
    SetForeColor(RGB(0, 0, 128));
    DrawPie(pie, PackPoint(120, 90), kArcVerbFilled);
    SetForeColor(RGB(0, 128, 0));
    DrawPie(pie, PackPoint(210, 150), kArcVerbFilled);
    ResetColors();
    DrawArc(pie, PackPoint(0, 360), kArcVerbOutline);

    SetPenSize(3, 3);
    MovePenTo(PackPoint(4, 48));
    DrawLineTo(60, 58);
    SetPenSize(2, 2);
    CoordRect roundRect{46, 104, 62, 132};
    // The corner size is packed, 8 in the high and 8 in the low half.
    RoundRectFrame(&roundRect, 8 << 16 | 8);
    // The oval below would otherwise be framed with the 2-pixel pen.
    ResetPen();
    CoordRect oval{46, 70, 62, 100};
    OvalFill(&oval, kGreyPattern);
    // Framed after the fill so that the outline stays on top of the pattern.
    OvalFrame(&oval);
}

TEST_F(DrawingScene, ButtonsFieldsOvalsWedgesAndLines) {
    DrawScene();
    ExpectGoldenImage("tests/graphics/golden", "ButtonsFieldsOvalsWedgesAndLines", Capture());
}

TEST_F(DrawingSceneOn8Bits, ButtonsFieldsOvalsWedgesAndLinesOn8Bits) {
    DrawScene();
    DrawColorStrip();
    ExpectGoldenImage("tests/graphics/golden", "ButtonsFieldsOvalsWedgesAndLinesOn8Bits", Capture());
}
