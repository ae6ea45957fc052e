// tests/plugins/field_drawing_test.cpp: the shipped field library drawing
// through the real host into bits: its frames, the shadow look, the name
// label strip and where the text starts below it, the disabled label, and
// the part of it that hides what lies below.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/dc_picture.h"
#include "tests/golden_image.h"
#include "tests/plugins/field_fixture.h"

namespace {

using namespace field_test;
using qrvfld::FieldRect;
using qrvfld::FieldSettings;

// Checks real field objects by the pixels they leave in the host's port and by the rectangles and
// answers they return. SetUp makes an owner that answers msgGetStyle from gOwnerStyle and then
// installs the library. A drawing test lays a ground with Paint, builds a field with NewField,
// sends msgDraw through Draw and reads the result with Pixel, CountPixels or Pixels. Fields live
// until TearDown, so two drawings at the same place need a fresh ground between them.
constexpr uint32_t kOwnerClass = FourCharCode("TFOW");
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The owner answers msgGetStyle as a card answers its background's style.
intptr_t gOwnerStyle = 0;
QRV_METHOD(OwnerGetStyle) { return gOwnerStyle; }

// owner_ goes through Keep, so the base disposes it only after the fields that point to it.
class FieldDrawing : public FieldHost {
protected:
    void SetUp() override {
        FieldHost::SetUp();
        ClassRecord* owner = CreateClass(kOwnerClass, kRootClassCode, sizeof(ClassRecord), 2, sizeof(RootHeader));
        ASSERT_NE(owner, nullptr);
        AddMethod(owner, msgGetStyle, OwnerGetStyle);
        owner_ = Keep(NewObject(kOwnerClass));
        ASSERT_NE(owner_, nullptr);
        // Tests on a 3-D card leave this at 1, and a global outlives the fixture, so it is put
        // back here.
        gOwnerStyle = 0;
        InstallField();
        Paint(false);
    }
    void Paint(bool black) {
        CoordRect all = kArea;
        if (black) {
            RectPaint(&all);
        } else {
            RectErase(&all);
        }
    }

    // Answers null when no field could be made. The name may have at most 63 characters, as pascal
    // holds a length byte and the text in 64 bytes: "Name" becomes 4, N, a, m, e.
    ObjectHandle NewField(uint8_t style, FieldRect bounds, const char* name = "", uint8_t options = 0) {
        ObjectHandle field = MakeField(owner_);
        if (field == nullptr) return nullptr;
        uint8_t pascal[64] = {0};
        pascal[0] = static_cast<uint8_t>(std::strlen(name));
        std::memcpy(pascal + 1, name, pascal[0]);
        ::Send(field, msgSetName, pascal);
        // Style and options go straight into the settings and the rectangle is sent last, so
        // whatever the field lays out for it already finds them in place.
        FieldSettings& s = Settings(field);
        s.style = style;
        s.optionFlags = static_cast<uint8_t>(s.optionFlags | options);
        ::Send(field, msgSetRect, &bounds);
        return field;
    }
    static void Draw(ObjectHandle field) { ::Send(field, msgDraw, 0); }
    // x comes first here, while FieldRect lists top before left. The mask leaves a value that
    // compares with the RGB constants, but it also turns GetPixel's CLR_INVALID into white, so a
    // probe must lie inside the port.
    COLORREF Pixel(int x, int y) const { return GetPixel(port_.dc, x, y) & 0xFFFFFF; }
    int CountPixels(const FieldRect& r, COLORREF color) const {
        int count = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) count += Pixel(x, y) == color ? 1 : 0;
        }
        return count;
    }
    std::vector<COLORREF> Pixels(const FieldRect& r) const {
        std::vector<COLORREF> out;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) out.push_back(Pixel(x, y));
        }
        return out;
    }

    // Top, left, bottom, right, the last two exclusive: the last row inside is 49 and the last
    // column 109, 4000 pixels in all.
    static constexpr FieldRect kBounds{10, 10, 50, 110};
    ObjectHandle owner_ = nullptr;
};

// On black, white at (30, 30) means the field erased its bounds. A black edge proves a frame only
// beside a white inside, which is what sets the rectangle row apart from the opaque one.
TEST_F(FieldDrawing, TransparentOpaqueAndRectangleFieldsOnABlackGround) {
    const struct {
        uint8_t style;
        COLORREF inside;  // (30, 30)
        COLORREF edge;  // on the top edge, (60, 10)
        COLORREF outside;  // one pixel above, (60, 9)
    } rows[] = {
        {qrvfld::kTransparent, kBlack, kBlack, kBlack},
        {qrvfld::kOpaque, kWhite, kWhite, kBlack},
        {qrvfld::kRectangle, kWhite, kBlack, kBlack},
        {qrvfld::kScrollingName, kBlack, kBlack, kBlack},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(int{row.style});
        // All rows share the same bounds, so without this the white of the rectangle row would
        // still be there for the last row, which expects black.
        Paint(true);
        Draw(NewField(row.style, kBounds));
        EXPECT_EQ(Pixel(30, 30), row.inside);
        EXPECT_EQ(Pixel(60, 10), row.edge);
        EXPECT_EQ(Pixel(60, 9), row.outside);
    }
}

// The bounds end at column 109 and row 49. The shadow takes those last lines, which leaves column
// 108 and row 48 for the right and bottom lines of the frame.
TEST_F(FieldDrawing, TheShadowFrameIsOnePixelSmallerWithItsShadowTwoPixelsInFromTheCorners) {
    Paint(false);
    Draw(NewField(qrvfld::kShadow, kBounds));
    // The frame: left 10 .. right 108, top 10 .. bottom 48.
    EXPECT_EQ(Pixel(10, 30), kBlack);
    EXPECT_EQ(Pixel(108, 30), kBlack);
    EXPECT_EQ(Pixel(60, 48), kBlack);
    EXPECT_EQ(Pixel(60, 30), kWhite);
    // The shadow along the right edge, from two pixels below the top.
    EXPECT_EQ(Pixel(109, 11), kWhite);
    EXPECT_EQ(Pixel(109, 13), kBlack);
    EXPECT_EQ(Pixel(109, 30), kBlack);
    // ... and along the bottom, to two pixels in from the left.
    EXPECT_EQ(Pixel(11, 49), kWhite);
    EXPECT_EQ(Pixel(13, 49), kBlack);
    EXPECT_EQ(Pixel(60, 49), kBlack);
    EXPECT_EQ(Pixel(110, 30), kWhite);
    EXPECT_EQ(Pixel(60, 50), kWhite);
}

// The first drawing only has to leave some mark. The next two compare owner style 0 with style 1
// on equal grounds, where one differing pixel is enough; the golden image in the last test covers
// the look itself.
TEST_F(FieldDrawing, OnA3DCardTheShadowFieldIsSunkenInsteadOfShadowed) {
    gOwnerStyle = 1;
    Paint(false);
    Draw(NewField(qrvfld::kShadow, kBounds));
    // No shadow line one pixel outside the plain frame's bottom right.
    EXPECT_NE(Pixels(FieldRect{10, 10, 50, 110}), std::vector<COLORREF>(40 * 100, kWhite));
    gOwnerStyle = 0;
    Paint(false);
    Draw(NewField(qrvfld::kShadow, kBounds));
    const std::vector<COLORREF> shadowed = Pixels(FieldRect{10, 10, 50, 110});
    gOwnerStyle = 1;
    Paint(false);
    Draw(NewField(qrvfld::kShadow, kBounds));
    EXPECT_NE(Pixels(FieldRect{10, 10, 50, 110}), shadowed);
}

TEST_F(FieldDrawing, TheNameStripSitsAtTheTopInItsBackColourAndTheTextStartsBelowIt) {
    for (uint8_t style : {qrvfld::kOpaque, qrvfld::kRectangle}) {
        SCOPED_TRACE(int{style});
        Paint(false);
        ObjectHandle field = NewField(style, kBounds, "Name", qrvfld::kOptionShowName);
        // The height comes from the field, so the expected rows are derived from it. A height of
        // 14 would put the strip on rows 10 to 23, the text's top at 24 and the white probe at 25.
        const int height = Settings(field).labelLineHeight;
        ASSERT_GT(height, 4);
        ASSERT_LT(height, 40);
        Settings(field).labelAlign = -1;  // the name at the right, away from the probe
        Draw(field);
        // labelBackColor 255 over the strip, the field's white below it.
        EXPECT_EQ(Pixel(14, 12), kBlack);
        EXPECT_EQ(Pixel(14, 10 + height - 1), kBlack);
        EXPECT_EQ(Pixel(14, 10 + height + 1), kWhite);
        // The name drawn in labelColor 0 somewhere in the strip.
        EXPECT_GT(CountPixels(FieldRect{11, 60, static_cast<int16_t>(10 + height), 109}, kWhite), 0);
        FieldRect text{0, 0, 0, 0};
        ::Send(TextObject(field), msgGetRect, &text);
        EXPECT_EQ(text.top, 10 + height);
        EXPECT_EQ(text.bottom, 50);
        // The rectangle is changed in place: the full bounds go in, and the top comes back moved
        // below the strip.
        FieldRect asked = kBounds;
        EXPECT_EQ(::Send(field, msgGetPaintRect, &asked), 0);
        EXPECT_EQ(asked.top, 10 + height);
    }
}

// The name is set but the option is not, so this shows that the option alone makes room for the
// strip.
TEST_F(FieldDrawing, WithoutShowNameTheTextFillsTheFieldAndNoStripIsDrawn) {
    ObjectHandle field = NewField(qrvfld::kRectangle, kBounds, "Name");
    Draw(field);
    FieldRect text{0, 0, 0, 0};
    ::Send(TextObject(field), msgGetRect, &text);
    EXPECT_EQ(text.top, 10);
    EXPECT_EQ(CountPixels(FieldRect{11, 11, 49, 109}, kBlack), 0);
}

TEST_F(FieldDrawing, ADisabledFieldDimsItsNameStrip) {
    Paint(false);
    ObjectHandle enabled = NewField(qrvfld::kRectangle, kBounds, "Name", qrvfld::kOptionShowName);
    Draw(enabled);
    const int height = Settings(enabled).labelLineHeight;
    // Leaves out the frame lines, which look the same on both fields, so a difference must come
    // from the strip.
    const FieldRect strip{11, 11, static_cast<int16_t>(10 + height), 109};
    const std::vector<COLORREF> plain = Pixels(strip);
    Paint(false);
    Draw(NewField(qrvfld::kRectangle, kBounds, "Name", qrvfld::kOptionShowName | qrvfld::kOptionDisabled));
    EXPECT_NE(Pixels(strip), plain);
    // The frame and the text area below the strip are the field's own.
    EXPECT_EQ(Pixel(60, 10), kBlack);
    EXPECT_EQ(Pixel(60, 40), kWhite);
}

TEST_F(FieldDrawing, AHiddenFieldDrawsNothingAndContainsNoPoint) {
    Paint(false);
    ObjectHandle field = NewField(qrvfld::kRectangle, kBounds, "Name", qrvfld::kOptionShowName);
    const int16_t inside[2] = {30, 30};  // v, h
    EXPECT_NE(::Send(field, msgContainsPoint, inside), 0);
    ::Send(field, msgSetVisible, 0);
    // The text object is an object of its own, so hiding the field has to reach it too.
    EXPECT_EQ(::Send(TextObject(field), msgGetVisible) & 0xFF, 0);
    Draw(field);
    EXPECT_EQ(CountPixels(FieldRect{0, 0, 60, 120}, kBlack), 0);
    EXPECT_EQ(::Send(field, msgContainsPoint, inside), 0);
}

TEST_F(FieldDrawing, OnlyLooksThatEraseTheirBoundsHideWhatLiesBelow) {
    // Ends inside the field, so the answer must be cut to it: bounds of 10, 10, 50, 110 become 10,
    // 10, 40, 60. A field that hides nothing answers an empty rectangle.
    const FieldRect area{0, 0, 40, 60};
    const struct {
        uint8_t style;
        FieldRect opaque;
    } rows[] = {
        {qrvfld::kTransparent, {0, 0, 0, 0}},
        {qrvfld::kOpaque, {10, 10, 40, 60}},
        {qrvfld::kRectangle, {10, 10, 40, 60}},
        {static_cast<uint8_t>(qrvfld::kRectangle | qrvfld::kStyleScrollBar), {10, 10, 40, 60}},
        {qrvfld::kShadow, {10, 10, 40, 60}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(int{row.style});
        ObjectHandle field = NewField(row.style, kBounds);
        // Filled with -1 so that a message that writes nothing fails even in the row expecting
        // zeros.
        FieldRect copy{-1, -1, -1, -1};
        FieldRect opaque{-1, -1, -1, -1};
        EXPECT_EQ(::Send(field, msgGetOpaqueArea, &area, &copy, &opaque), 0);
        EXPECT_EQ(std::memcmp(&copy, &area, sizeof area), 0);
        EXPECT_EQ(opaque.top, row.opaque.top);
        EXPECT_EQ(opaque.left, row.opaque.left);
        EXPECT_EQ(opaque.bottom, row.opaque.bottom);
        EXPECT_EQ(opaque.right, row.opaque.right);
    }
    // The shadow's own corners are left out at the bottom and right.
    ObjectHandle shadow = NewField(qrvfld::kShadow, kBounds);
    // Holds the whole field, so clipping cannot mask the field's own edge. The shadow leaves
    // ground showing at (109, 11) and (11, 49), so its last row and column do not count as hidden,
    // and 50 and 110 become 49 and 109.
    const FieldRect all{0, 0, 100, 200};
    FieldRect copy{};
    FieldRect opaque{};
    ::Send(shadow, msgGetOpaqueArea, &all, &copy, &opaque);
    EXPECT_EQ(opaque.bottom, 49);
    EXPECT_EQ(opaque.right, 109);
    ObjectHandle rectangle = NewField(qrvfld::kRectangle, kBounds);
    ::Send(rectangle, msgGetOpaqueArea, &all, &copy, &opaque);
    EXPECT_EQ(opaque.bottom, 50);
    EXPECT_EQ(opaque.right, 110);
}

}  // namespace

namespace {

TEST_F(FieldDrawing, TheTextObjectDrawsTheTextInsideTheFrameAndBelowTheLabel) {
    for (uint8_t options : {uint8_t{0}, qrvfld::kOptionShowName}) {
        SCOPED_TRACE(int{options});
        Paint(false);
        ObjectHandle field = NewField(qrvfld::kRectangle, kBounds, "N", options);
        const std::string text = "Hello";
        ::Send(field, msgSetText, text.data(), static_cast<intptr_t>(text.size()));
        const int top = options != 0 ? 10 + Settings(field).labelLineHeight : 10;
        // One pixel in from the frame and, with a name, below the strip, so neither frame nor
        // label pixels count as text.
        const FieldRect inside{static_cast<int16_t>(top + 1), 11, 49, 109};
        const int before = CountPixels(inside, kBlack);
        Draw(field);
        EXPECT_GT(CountPixels(inside, kBlack), before);
    }
}

}  // namespace

namespace {

// The card object's 'data' chunk holds the text the field's text object
// keeps, and a field reads it back from there.
TEST_F(FieldDrawing, TheStoredDataChunkCarriesTheTextObjectsTextBothWays) {
    ObjectHandle from = NewField(qrvfld::kRectangle, kBounds);
    const std::string text = "Hello there";
    ::Send(from, msgSetText, text.data(), static_cast<intptr_t>(text.size()));
    Handle block = AllocateHandle(0);
    int32_t version = 0;
    const intptr_t length = ::Send(from, msgGetChunk, FourCharCode("data"), 0, block, 0, &version);
    // Twelve bytes precede the text, the first four reading PURE, so these 11 characters need at
    // least 23. The test must stop if there are fewer, because the checks below read that far.
    ASSERT_GE(length, static_cast<intptr_t>(12 + text.size()));
    const auto* bytes = static_cast<const uint8_t*>(HandleData(block));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 4), "PURE");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 12), text.size()), text);
    ObjectHandle to = NewField(qrvfld::kRectangle, kBounds);
    EXPECT_EQ(::Send(to, msgSetChunk, FourCharCode("data"), block, 0, length, 0), length);
    auto read = reinterpret_cast<Handle>(::Send(TextObject(to), msgGetText));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(HandleData(read)), static_cast<size_t>(HandleSize(read))), text);
    // Only the block allocated here is freed; the handle from msgGetText is left alone, as in the
    // fixture's FieldText.
    FreeHandle(block);
}

TEST_F(FieldDrawing, TheFrameStylesWithNamesDisabledAndOnA3DCard) {
    const uint8_t styles[] = {qrvfld::kTransparent, qrvfld::kOpaque, qrvfld::kRectangle, qrvfld::kShadow};
    Paint(false);
    // A black band behind every row shows which looks hide what lies below.
    for (int row = 0; row < 3; ++row) {
        // Starts 22 pixels below the top of its row's fields and is painted before them, so they
        // can cover it.
        CoordRect band{static_cast<int16_t>(30 + row * 64), 0, static_cast<int16_t>(38 + row * 64), 320};
        RectPaint(&band);
    }
    for (int row = 0; row < 3; ++row) {
        // Plain, disabled, and on a 3-D card.
        gOwnerStyle = row == 2 ? 1 : 0;
        const uint8_t options = row == 1 ? qrvfld::kOptionShowName | qrvfld::kOptionDisabled : qrvfld::kOptionShowName;
        for (int k = 0; k < 4; ++k) {
            // Fields of 72 by 54 stand on a grid of 78 by 64. The last starts at top 136, left 240
            // and ends at 190 and 312, inside the 320x200 port.
            const auto top = static_cast<int16_t>(8 + row * 64);
            const auto left = static_cast<int16_t>(6 + k * 78);
            ObjectHandle field = NewField(styles[k], FieldRect{top, left, static_cast<int16_t>(top + 54),
                                                                static_cast<int16_t>(left + 72)},
                                          "Name", options);
            const std::string text = "Field text";
            ::Send(field, msgSetText, text.data(), static_cast<intptr_t>(text.size()));
            Draw(field);
        }
    }
    ExpectGoldenImage("tests/plugins/golden", "FieldStyles", DcImage(port_.dc, kArea.right, kArea.bottom));
}

}  // namespace
