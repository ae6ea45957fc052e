// tests/plugins/bitmap_drawing_test.cpp: the shipped bitmap library drawing
// through the real host into white bits: the picture inside its area, the
// name under it, the frames of the four styles on plain and 3-D cards, and
// one picture of them all.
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
#include "graphics/worlds/offscreen_world.h"
#include "paint/paint.h"
#include "platform/gdi/window_dc.h"
#include "drawing_host_fixture.h"
#include "plugins/cardobjects/qrvbmp_p/bitmap_object.h"
#include "shell/views/labels.h"
#include "shell/views/views.h"
#include "tests/dc_picture.h"
#include "tests/fake_backend.h"
#include "tests/golden_image.h"

namespace {

using qrvbmp::BitmapFields;
using qrvbmp::BitmapRect;

constexpr uint32_t kBitmap = FourCharCode("+BiO");
constexpr uint32_t kOwnerClass = FourCharCode("TOWN");
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// Index in the host's colour table of the colour that fills the test pictures. The first test
// asserts that it differs from white, because a white picture could not be told from the blank
// area around it.
constexpr int16_t kPictureIndex = 35;

// The owner answers msgGetStyle as a card answers its background's style.
intptr_t gOwnerStyle = 0;
QRV_METHOD(OwnerGetStyle) { return gOwnerStyle; }

// Fixture that draws bitmaps into the port of DrawingHost and reads the pixels back. A test makes
// its bitmaps with NewBitmap, calls Draw, then checks with Pixel, CountPixels or Capture. Host
// rectangles are written top, left, bottom, right.
class BitmapDrawing : public DrawingHost {
protected:
    BitmapDrawing() : DrawingHost(640, 480, false) {}
    void SetUp() override {
        DrawingHost::SetUp();
        // A bitmap owns a paint layer, and a label once its name shows, so both classes must exist
        // before the first bitmap is made.
        ASSERT_NE(RegisterLabelClasses(), nullptr);
        ASSERT_NE(RegisterPaintLayerClass(), nullptr);
        PluginHost::InstallShipped({"QRVBMP_P"});
        ASSERT_NE(LookUpClass(kBitmap), nullptr);
        ASSERT_NO_FATAL_FAILURE(MakeStyleOwner(kOwnerClass, OwnerGetStyle));
        // The style is a global that outlives a test, so the 3-D setting of an earlier test is
        // cleared here.
        gOwnerStyle = 0;
        OpenPort(kArea);
        PaintWhite();
        ColorRgb colour{};
        ColorTableRgb(kPictureIndex, &colour);
        // The table holds 16 bits a component and RGB takes 8, so the high byte is kept: 0xFFFF
        // becomes 255.
        pictureColour_ = RGB(colour.red >> 8, colour.green >> 8, colour.blue >> 8);
    }
    void TearDown() override {
        for (ObjectHandle object : made_) {
            // The link to the fixture's owner is cut first, so a bitmap has no owner to turn to
            // while it is disposed of.
            EventHandlerOf(object)->owner = nullptr;
            ::Send(object, msgDispose);
        }
        made_.clear();
        DrawingHost::TearDown();
    }
    void PaintWhite() { EraseArea(kArea); }

    // A bitmap whose picture is filled with the picture colour; the name
    // shows when one is given.
    ObjectHandle NewBitmap(int8_t style, BitmapRect bounds, const char* name = nullptr) {
        auto bitmap = reinterpret_cast<ObjectHandle>(SendToClassId(kBitmap, msgNew));
        EXPECT_NE(bitmap, nullptr);
        if (bitmap == nullptr) return nullptr;
        made_.push_back(bitmap);
        // The owner is set before the style and the commit, so the bitmap can already ask it for
        // the card's style.
        EventHandlerOf(bitmap)->owner = owner_;
        ::Send(bitmap, msgSetRect, &bounds);
        ::Send(bitmap, msgSetStyle, style);
        if (name != nullptr) {
            uint8_t pascal[64] = {0};
            // Pascal form: the length byte, then the characters. "Name" becomes 4, N, a, m, e; the
            // buffer has room for 63 characters.
            pascal[0] = static_cast<uint8_t>(std::strlen(name));
            std::memcpy(pascal + 1, name, pascal[0]);
            ::Send(bitmap, msgSetName, pascal);
            ::Send(bitmap, msgSetShowName, 1);
        }
        ::Send(bitmap, msgCommitChanges, 0);
        Handle world = nullptr;
        ::Send(Layer(bitmap), msgGetPictureHandle, &world);
        EXPECT_NE(world, nullptr);
        if (world == nullptr) return bitmap;
        // The picture is as large as the whole bounds, even when a name takes the bottom line, so
        // a test can see that drawing cuts it off there. kBounds gives 60 rows of 100 pixels.
        CoordRect picture{0, 0, static_cast<int16_t>(bounds.bottom - bounds.top),
                          static_cast<int16_t>(bounds.right - bounds.left)};
        SetOffscreenWorldBounds(world, &picture, qrvbmp::kDepthColor256);
        // Between these two calls CurrentPort() is the picture's world, so the brush fills the
        // picture and not the test's port.
        BeginWorldDrawing(world);
        HBRUSH brush = CreateSolidBrush(pictureColour_);
        RECT whole{0, 0, picture.right, picture.bottom};
        FillRect(CurrentPort()->dc, &whole, brush);
        DeleteObject(brush);
        EndWorldDrawing();
        return bitmap;
    }
    static ObjectHandle Layer(ObjectHandle bitmap) {
        return reinterpret_cast<ObjectHandle>(qrvbmp::FieldsOf(reinterpret_cast<intptr_t>(bitmap))->paintLayer);
    }
    static BitmapRect Child(ObjectHandle bitmap, int32_t part) {
        BitmapRect rect{};
        ::Send(bitmap, msgGetChildRect, part, &rect);
        return rect;
    }
    static void Draw(ObjectHandle bitmap) { ::Send(bitmap, msgDraw, 0); }
    COLORREF Pixel(int x, int y) const { return GetPixel(port_.dc, x, y) & 0xFFFFFF; }
    // Right and bottom are exclusive, so kBounds covers 60 rows of 100 pixels, 6000 in all.
    int CountPixels(const BitmapRect& r, COLORREF color) const {
        int count = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) count += Pixel(x, y) == color ? 1 : 0;
        }
        return count;
    }
    backend::RgbImage Capture() const {
        return DcImage(port_.dc, kArea.right, kArea.bottom);
    }

    // Height 220 and width 460, enough for the grid of styles: its last bitmap ends at column 10 +
    // 3 * 110 + 100 = 440 and row 110 + 80 = 190.
    static constexpr CoordRect kArea{0, 0, 220, 460};
    static constexpr BitmapRect kBounds{20, 20, 80, 120};
    std::vector<ObjectHandle> made_;
    COLORREF pictureColour_ = 0;
};

TEST_F(BitmapDrawing, ThePictureFillsItsAreaAndNothingOutsideTheBounds) {
    ObjectHandle bitmap = NewBitmap(qrvbmp::kOpaque, kBounds);
    ASSERT_NE(pictureColour_, kWhite);
    Draw(bitmap);
    EXPECT_EQ(CountPixels(kBounds, pictureColour_), 100 * 60);
    // The 20 rows above the bitmap, 220 columns wide, must still be white.
    EXPECT_EQ(CountPixels(BitmapRect{0, 0, 20, 220}, kWhite), 220 * 20);
    EXPECT_EQ(Pixel(20, 20), pictureColour_) << "an opaque bitmap has no frame";
    ::Send(bitmap, msgSetVisible, 0);
    // The picture of the first Draw is wiped, or its pixels would hide that the second Draw adds
    // nothing.
    PaintWhite();
    Draw(bitmap);
    EXPECT_EQ(CountPixels(kBounds, kWhite), 100 * 60) << "a hidden bitmap draws nothing";
}

TEST_F(BitmapDrawing, TheNameLineEndsThePictureAndTheRectangleFramesTheWholeBounds) {
    ObjectHandle bitmap = NewBitmap(qrvbmp::kRectangle, kBounds, "Name");
    const BitmapRect name = Child(bitmap, qrvbmp::kNamePart);
    ASSERT_GT(name.bottom - name.top, 0);
    Draw(bitmap);
    // The frame is one pixel wide and lies inside the bounds: rows 20 and 79, columns 20 and 119.
    // It also runs around the name line.
    for (int x = kBounds.left; x < kBounds.right; ++x) {
        EXPECT_EQ(Pixel(x, kBounds.top), kBlack) << x;
        EXPECT_EQ(Pixel(x, kBounds.bottom - 1), kBlack) << x;
    }
    for (int y = kBounds.top; y < kBounds.bottom; ++y) {
        EXPECT_EQ(Pixel(kBounds.left, y), kBlack) << y;
        EXPECT_EQ(Pixel(kBounds.right - 1, y), kBlack) << y;
    }
    // The outermost rows and columns of the name area are left out, so the frame does not enter
    // the count.
    EXPECT_EQ(
        CountPixels(BitmapRect{static_cast<int16_t>(name.top + 1), 21, static_cast<int16_t>(name.bottom - 1), 119},
                    pictureColour_),
        0)
        << "the picture stops above the name";
    EXPECT_EQ(Pixel(60, name.top - 1), pictureColour_);
}

// A drop shadow on a plain card, a sunken frame on a 3-D one, around the
// picture area only: the name line stays outside.
TEST_F(BitmapDrawing, TheShadowStyleFramesThePictureAreaOnly) {
    // Background 0 is the plain card and 1 the 3-D one. The owner's style changes before the
    // bitmap is made, and the area is wiped so the second round does not read pixels of the first.
    for (int background = 0; background < 2; ++background) {
        PaintWhite();
        gOwnerStyle = background;
        ObjectHandle bitmap = NewBitmap(qrvbmp::kShadow, kBounds, "Name");
        const BitmapRect name = Child(bitmap, qrvbmp::kNamePart);
        const BitmapRect picture = Child(bitmap, qrvbmp::kPicturePart);
        if (background == 1) {
            // A sunken frame takes two pixels at the top and left, the plain frame one. At the
            // right and bottom both leave two, so the picture ends at column 118 exclusive.
            EXPECT_EQ(picture.top, kBounds.top + 2);
            EXPECT_EQ(picture.left, kBounds.left + 2);
        } else {
            EXPECT_EQ(picture.top, kBounds.top + 1);
            EXPECT_EQ(picture.left, kBounds.left + 1);
        }
        EXPECT_EQ(picture.bottom, name.top - 2);
        EXPECT_EQ(picture.right, kBounds.right - 2);
        Draw(bitmap);
        // The frame's exact colour is left open; it must differ from both the paper and the
        // picture.
        EXPECT_NE(Pixel(60, kBounds.top), kWhite) << background;
        EXPECT_NE(Pixel(60, kBounds.top), pictureColour_) << background;
        EXPECT_NE(Pixel(kBounds.left, 40), kWhite) << background;
        if (background == 0) {
            EXPECT_EQ(Pixel(kBounds.right - 1, 40), kBlack) << "the drop shadow at the right";
            EXPECT_EQ(Pixel(60, name.top - 1), kBlack) << "the drop shadow at the bottom of the picture";
        }
        EXPECT_EQ(Pixel(kBounds.left, name.bottom - 1), kWhite) << "no frame beside the name " << background;
    }
}

TEST_F(BitmapDrawing, TheFourStylesWithNamesOnPlainAnd3DCards) {
    const int8_t styles[] = {qrvbmp::kTransparent, qrvbmp::kOpaque, qrvbmp::kRectangle, qrvbmp::kShadow};
    PaintWhite();
    for (int background = 0; background < 2; ++background) {
        gOwnerStyle = background;
        for (int k = 0; k < 4; ++k) {
            // Rows start at 10 and 110, columns at 10, 120, 230 and 340. Bitmaps of 100 by 80
            // leave gaps of 10 columns and 20 rows.
            const auto top = static_cast<int16_t>(10 + background * 100);
            const auto left = static_cast<int16_t>(10 + k * 110);
            Draw(NewBitmap(styles[k],
                           BitmapRect{top, left, static_cast<int16_t>(top + 80), static_cast<int16_t>(left + 100)},
                           "Picture"));
        }
    }
    ExpectGoldenImage("tests/plugins/golden", "BitmapStyles", Capture());
}

}  // namespace
