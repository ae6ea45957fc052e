// tests/plugins/button_drawing_test.cpp: the shipped button library drawing
// its looks through the real host into white bits: faces, frames, glyphs,
// hilite marks, the washed-out name of a disabled button, the default
// style's outer frame, and one picture of them all on plain and 3-D cards.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/libraries/plugins.h"
#include "graphics/colors/color.h"
#include "graphics/graphics.h"
#include "platform/gdi/window_dc.h"
#include "drawing_host_fixture.h"
#include "plugins/cardobjects/qrvbtn_p/button_object.h"
#include "shell/views/views.h"
#include "tests/dc_picture.h"
#include "tests/fake_backend.h"
#include "tests/golden_image.h"

namespace {

using qrvbtn::ButtonFields;
using qrvbtn::ButtonRect;

constexpr uint32_t kButton = FourCharCode("+BUT");
constexpr uint32_t kOwnerClass = FourCharCode("TOWN");
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kLightGrey = RGB(0xC0, 0xC0, 0xC0);

// The owner answers msgGetStyle as a card answers its background's style.
intptr_t gOwnerStyle = 0;
QRV_METHOD(OwnerGetStyle) { return gOwnerStyle; }

class ButtonDrawing : public DrawingHost {
protected:
    ButtonDrawing() : DrawingHost(640, 480, false) {}
    void SetUp() override {
        DrawingHost::SetUp();
        PluginHost::InstallShipped({"QRVBTN_P"});
        ASSERT_NE(LookUpClass(kButton), nullptr);
        ASSERT_NO_FATAL_FAILURE(MakeStyleOwner(kOwnerClass, OwnerGetStyle));
        gOwnerStyle = 0;
        OpenPort(kArea);
        PaintWhite();
    }
    void TearDown() override {
        for (ObjectHandle object : made_) {
            EventHandlerOf(object)->owner = nullptr;
            ::Send(object, msgDispose);
        }
        made_.clear();
        DrawingHost::TearDown();
    }
    void PaintWhite() { EraseArea(kArea); }
    void PaintBlack() {
        CoordRect all = kArea;
        RectPaint(&all);
    }

    ObjectHandle NewButton(int8_t style, ButtonRect bounds, const char* name, uint8_t stateFlags = 0) {
        auto button = reinterpret_cast<ObjectHandle>(SendToClassId(kButton, msgNew));
        EXPECT_NE(button, nullptr);
        if (button == nullptr) return nullptr;
        made_.push_back(button);
        ::Send(button, msgSetRect, &bounds);
        uint8_t pascal[64] = {0};
        pascal[0] = static_cast<uint8_t>(std::strlen(name));
        std::memcpy(pascal + 1, name, pascal[0]);
        ::Send(button, msgSetName, pascal);
        EventHandlerOf(button)->owner = owner_;
        ButtonFields& f = *qrvbtn::FieldsOf(reinterpret_cast<intptr_t>(button));
        f.style = style;
        f.stateFlags = stateFlags;
        f.textSize = 12;
        return button;
    }
    static void Draw(ObjectHandle button) { ::Send(button, msgDraw, 0); }
    COLORREF Pixel(int x, int y) const { return GetPixel(port_.dc, x, y) & 0xFFFFFF; }
    int CountPixels(const ButtonRect& r, COLORREF color) const {
        int count = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) count += Pixel(x, y) == color ? 1 : 0;
        }
        return count;
    }
    backend::RgbImage Capture() const {
        return DcImage(port_.dc, kArea.right, kArea.bottom);
    }

    static constexpr CoordRect kArea{0, 0, 200, 840};
    static constexpr ButtonRect kBounds{10, 10, 32, 110};
    std::vector<ObjectHandle> made_;
};

// Points well away from the name ("x" at the right end of the button).
TEST_F(ButtonDrawing, FacesAndFramesOfThePlainStylesOnABlackGround) {
    const struct {
        int8_t style;
        COLORREF inside;  // just inside the top-left corner, (12, 12)
        COLORREF edge;  // on the top edge, (60, 10)
        COLORREF outside;  // one pixel above, (60, 9)
    } rows[] = {
        {qrvbtn::kTransparent, kBlack, kBlack, kBlack}, {qrvbtn::kOpaque, kWhite, kWhite, kBlack},
        {qrvbtn::kRectangle, kWhite, kBlack, kBlack},   {qrvbtn::kOldStyle3, kBlack, kBlack, kBlack},
        {qrvbtn::kNative, kLightGrey, kBlack, kBlack},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(int{row.style});
        PaintBlack();
        ObjectHandle button = NewButton(row.style, kBounds, "x");
        // White text on a black ground stays visible but away from the points.
        qrvbtn::FieldsOf(reinterpret_cast<intptr_t>(button))->textAlign = -1;
        Draw(button);
        EXPECT_EQ(Pixel(12, 12), row.inside);
        EXPECT_EQ(Pixel(60, 10), row.edge);
        EXPECT_EQ(Pixel(60, 9), row.outside);
    }
}

TEST_F(ButtonDrawing, TheHiliteInvertsTheContentOfThePlainStylesOnly) {
    const struct {
        int8_t style;
        COLORREF plain, hilited;  // at (13, 13)
    } rows[] = {
        {qrvbtn::kTransparent, kWhite, kBlack},
        {qrvbtn::kOpaque, kWhite, kBlack},
        {qrvbtn::kRectangle, kWhite, kBlack},
        {qrvbtn::kOldStyle4, kWhite, kWhite},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(int{row.style});
        for (uint8_t hilite : {0, 1}) {
            PaintWhite();
            Draw(NewButton(row.style, kBounds, "", hilite));
            EXPECT_EQ(Pixel(13, 13), hilite != 0 ? row.hilited : row.plain) << int{hilite};
        }
    }
}

// The glyph box: 12 by 12, centred in the 20-pixel column at the left of
// the bounds: {15, 14, 27, 26} for bounds {10, 10, 32, 110}.
TEST_F(ButtonDrawing, CheckBoxesAndRadioButtonsDrawTheirGlyphAndMark) {
    const struct {
        int8_t style;
        uint8_t hilite;
        COLORREF frame;  // (14, 21): the left edge of the box
        COLORREF centre;  // (20, 21)
    } rows[] = {
        {qrvbtn::kCheckBox, 0, kBlack, kWhite},
        {qrvbtn::kCheckBox, 1, kBlack, kBlack},
        {qrvbtn::kRadioButton, 0, kBlack, kWhite},
        {qrvbtn::kRadioButton, 1, kBlack, kBlack},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(int{row.style} * 10 + row.hilite);
        PaintWhite();
        Draw(NewButton(row.style, kBounds, "", row.hilite));
        EXPECT_EQ(Pixel(14, 21), row.frame);
        EXPECT_EQ(Pixel(20, 21), row.centre);
        EXPECT_EQ(Pixel(13, 21), kWhite);
        EXPECT_EQ(Pixel(27, 21), kWhite);
    }
    // The check box's cross runs corner to corner of its box.
    PaintWhite();
    Draw(NewButton(qrvbtn::kCheckBox, kBounds, "", 1));
    EXPECT_EQ(Pixel(15, 16), kBlack);
    EXPECT_EQ(Pixel(24, 25), kBlack);
    EXPECT_EQ(Pixel(24, 16), kBlack);
    EXPECT_EQ(Pixel(20, 16), kWhite);
}

// On a 3-D card the glyphs are sunken: dark grey above, white below; on a
// plain card their frames are black. The radio button's ring is one pixel
// larger at its top-left.
TEST_F(ButtonDrawing, OnA3DCardTheGlyphsAreSunken) {
    constexpr COLORREF kDarkGrey = RGB(0x80, 0x80, 0x80);
    const struct {
        int8_t style;
        int background;
        int topY;  // the frame's top row at x = 20
        COLORREF top, bottom;  // there, and at (20, 26)
    } rows[] = {
        {qrvbtn::kCheckBox, 0, 15, kBlack, kBlack},
        {qrvbtn::kCheckBox, 1, 15, kDarkGrey, kWhite},
        {qrvbtn::kRadioButton, 0, 15, kBlack, kBlack},
        {qrvbtn::kRadioButton, 1, 14, kDarkGrey, kWhite},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(int{row.style} * 10 + row.background);
        gOwnerStyle = row.background;
        PaintBlack();
        Draw(NewButton(row.style, kBounds, ""));
        // The glyph's inside is erased white on either card.
        EXPECT_EQ(Pixel(20, 20), kWhite);
        PaintWhite();
        Draw(NewButton(row.style, kBounds, ""));
        EXPECT_EQ(Pixel(20, row.topY), row.top);
        EXPECT_EQ(Pixel(20, row.topY - 1), kWhite);
        EXPECT_EQ(Pixel(20, 26), row.bottom);
    }
}

TEST_F(ButtonDrawing, OnlyTheDefaultStyleDrawsAnOuterFrameOnePixelOutside) {
    for (int8_t style : {qrvbtn::kGray, qrvbtn::kNative, qrvbtn::kDefault}) {
        SCOPED_TRACE(int{style});
        PaintWhite();
        Draw(NewButton(style, kBounds, ""));
        EXPECT_EQ(Pixel(60, 9), style == qrvbtn::kDefault ? kBlack : kWhite);
        EXPECT_EQ(Pixel(60, 32), style == qrvbtn::kDefault ? kBlack : kWhite);
        EXPECT_EQ(Pixel(60, 15), kLightGrey);
    }
}

TEST_F(ButtonDrawing, ADisabledButtonWashesOutItsName) {
    const ButtonRect content{10, 10, 32, 110};
    int black[2] = {0, 0};
    for (uint8_t flags : {0, 2}) {
        PaintWhite();
        Draw(NewButton(qrvbtn::kTransparent, kBounds, "WWWWW", flags));
        black[flags / 2] = CountPixels(content, kBlack);
    }
    EXPECT_GT(black[0], 20);
    EXPECT_GT(black[1], 0);
    EXPECT_LT(black[1], black[0] * 3 / 4);
}

TEST_F(ButtonDrawing, AHiddenButtonDrawsNothing) {
    ObjectHandle button = NewButton(qrvbtn::kOpaque, kBounds, "Hidden");
    PaintBlack();
    ::Send(button, msgSetVisible, 0);
    Draw(button);
    EXPECT_EQ(CountPixels(kBounds, kBlack), 100 * 22);
}

TEST_F(ButtonDrawing, TheEightStylesPlainHilitedAndDisabledOnPlainAnd3DCards) {
    const int8_t styles[] = {qrvbtn::kTransparent, qrvbtn::kOpaque, qrvbtn::kRectangle, qrvbtn::kCheckBox,
                             qrvbtn::kRadioButton, qrvbtn::kGray,   qrvbtn::kNative,    qrvbtn::kDefault};
    const uint8_t states[] = {0, qrvbtn::kHiliteBit, qrvbtn::kDisabledBit};
    PaintWhite();
    for (int background = 0; background < 2; ++background) {
        gOwnerStyle = background;
        for (int s = 0; s < 3; ++s) {
            for (int k = 0; k < 8; ++k) {
                const auto top = static_cast<int16_t>(6 + (background * 3 + s) * 32);
                const auto left = static_cast<int16_t>(6 + k * 104);
                Draw(NewButton(styles[k],
                               ButtonRect{top, left, static_cast<int16_t>(top + 24), static_cast<int16_t>(left + 96)},
                               "Button", states[s]));
            }
        }
    }
    ExpectGoldenImage("tests/plugins/golden", "ButtonStyles", Capture());
}

}  // namespace
