// tests/paint/paint_layer_test.cpp: the paint layer 'BMAP': its stored form
// byte for byte, its worlds as it is made, sized and cut, its colour depth,
// and its drawing and hit test through the mask, plain and stretched.
#include <gtest/gtest.h>

#include "tests/paint/paint_layer_fixture.h"

namespace paint_layer_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds one stored image block with big-endian numbers: depth byte, zero byte, four 16-bit edges,
// 32-bit length, then the pixels. The header is thus 2 + 8 + 4 = 14 bytes, and the length stands
// at bytes 10 to 13, which the truncation test patches by index.
Bytes Block(uint8_t depth, CoordRect rect, const Bytes& pixels) {
    Bytes out{depth, 0};
    for (int16_t edge : {rect.top, rect.left, rect.bottom, rect.right}) {
        // The cast to uint16_t comes before the shift, so a negative edge gives its two's
        // complement bytes: -1 becomes FF FF.
        out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(edge) >> 8));
        out.push_back(static_cast<uint8_t>(edge));
    }
    auto length = static_cast<uint32_t>(pixels.size());
    for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<uint8_t>(length >> shift));
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// Joins the parts of a stored form. A form begins with two bytes, the first 1 when no mask follows
// and 0 when a mask block comes after the picture block.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

class PaintLayer : public PaintLayerTest {
protected:
    // The layer reads the bytes as its chunk; answers what the read answered.
    intptr_t Read(ObjectHandle layer, const Bytes& bytes) {
        // The handle is freed as soon as the read has answered, so whatever the layer writes back
        // later must come from its own copy of the bytes.
        Handle block = HandleOf(bytes);
        intptr_t answer = Send(layer, msgReadObjectStream, block, 0, static_cast<intptr_t>(bytes.size()));
        FreeHandle(block);
        return answer;
    }
    static Handle Picture(ObjectHandle layer) { return PaintLayerOf(layer)->picture; }
    static Handle Mask(ObjectHandle layer) { return PaintLayerOf(layer)->mask; }
    static CoordRect Bounds(Handle world) {
        CoordRect rect;
        GetOffscreenWorldBounds(world, &rect);
        return rect;
    }
    bool Hits(ObjectHandle layer, int16_t h, int16_t v) {
        // CoordPoint holds v first, while this helper takes h first, as a column and then a row.
        CoordPoint point{v, h};
        return Send(layer, msgContainsPoint, &point) != 0;
    }
    // The layer drawn over a red world of the owner's size.
    std::string Drawn(ObjectHandle layer) {
        // Bottom and right serve as height and width below, which holds only for a paint rectangle
        // that starts at (0,0).
        const CoordRect area = Owner().paintRect;
        // The ground is red so that three results can be told apart: black ink, white that was
        // really painted, and red where the layer left the target alone.
        Handle target = MakeWorld(area, effects_test::Solid('r'));
        EXPECT_EQ(BeginWorldDrawing(target), target);
        CoordRect update = area;
        Send(layer, msgDraw, &update);
        EndWorldDrawing();
        return Rows(target, area.bottom, area.right);
    }
};

TEST_F(PaintLayer, ANewLayerIs100By70WithAnEmptyPictureAndAnEmptyMask) {
    ObjectHandle layer = NewObject(kPaintLayerClassCode);
    // Made without NewLayer, so the bounds are the layer's own and not the owner's; it has to join
    // the list by hand to be disposed at the end.
    layers.push_back(layer);
    const CoordRect bounds = RectViewOf(layer)->bounds;
    EXPECT_EQ(bounds.right - bounds.left, 100);
    EXPECT_EQ(bounds.bottom - bounds.top, 70);
    ASSERT_NE(Picture(layer), nullptr);
    ASSERT_NE(Mask(layer), nullptr);
    EXPECT_EQ(Send(layer, msgGetColorDepth), kDepthColor256);  // the screen is of 8 bits
    EXPECT_EQ(OffscreenWorldDepth(Mask(layer)), kDepthBlackWhite);
    EXPECT_EQ(Send(layer, msgIsEmpty), 1);
    EXPECT_EQ(Send(layer, msgGetClassNumber), 1210);
    EXPECT_EQ(PaintLayerOf(layer)->inkLevel, 255);
}

// The 16 bytes are the two leading bytes and one 14-byte block header. An empty picture stores a
// zero rectangle, not the layer's 4 by 8.
TEST_F(PaintLayer, AnEmptyLayerWithoutMaskMeasures16AndWritesItsHeaderWithAZeroLength) {
    ObjectHandle layer = NewLayer();
    Send(layer, msgDropPaintMask);
    int32_t measured = 0;
    Bytes bytes = Written(layer, &measured);
    EXPECT_EQ(measured, 16);
    EXPECT_EQ(bytes, Concat({{1, 0}, Block(kDepthColor256, {0, 0, 0, 0}, {})}));
}

// Bytes that were read are written back as they came, without a trip through the pixels. A total
// of odd length gets one zero byte at the end, and the measure counts it.
TEST_F(PaintLayer, StoredPixelsOfOddLengthMeasureEvenAndWriteBackUnchanged) {
    ObjectHandle layer = NewLayer();
    const Bytes withoutMask = Concat({{1, 0}, Block(kDepthColor256, {0, 0, 2, 8}, {7, 8, 9})});
    // The read answers the 19 bytes of the form itself; the pad byte only appears when the layer
    // writes.
    ASSERT_EQ(Read(layer, withoutMask), static_cast<intptr_t>(withoutMask.size()));
    int32_t measured = 0;
    Bytes padded = withoutMask;
    padded.push_back(0);
    EXPECT_EQ(Written(layer, &measured), padded);
    EXPECT_EQ(measured, 16 + 3 + 1);
    // With a mask the total is 2 + 14 + 5 + 14 + 3 = 38. Both pixel runs are odd but their sum is
    // even, so no pad byte is added: padding belongs to the whole form, not to each block. The
    // depth byte 0x81 must also survive as it is.
    const Bytes withMask = Concat({{0, 0}, Block(0x81, {1, 2, 3, 4}, {1, 2, 3, 4, 5}),
                                   Block(kDepthBlackWhite, {0, 0, 2, 32}, {6, 6, 6})});
    ASSERT_EQ(Read(layer, withMask), static_cast<intptr_t>(withMask.size()));
    EXPECT_EQ(Written(layer, &measured), withMask);
    EXPECT_EQ(measured, 2 + 14 + 5 + 14 + 3);
}

TEST_F(PaintLayer, PictureAndMaskComeBackPixelForPixel) {
    ObjectHandle layer = NewLayer();
    PaintRows(Picture(layer), {"#.#.r..#", "........", "rrrr####", "#......#"});
    PaintRows(Mask(layer), {"########", "#......#", "........", "##....##"});
    Bytes bytes = Written(layer);
    ObjectHandle again = NewLayer();
    ASSERT_EQ(Read(again, bytes), static_cast<intptr_t>(bytes.size()));
    EXPECT_EQ(Rows(Picture(again), 4, 8), Join({"#.#.r..#", "........", "rrrr####", "#......#"}));
    EXPECT_EQ(Rows(Mask(again), 4, 8), Join({"########", "#......#", "........", "##....##"}));
    // Writing the second layer must give the same bytes, so a picture that is stored again and
    // again does not drift.
    EXPECT_EQ(Written(again), bytes);
    EXPECT_TRUE(Hits(again, 0, 0));
    // The hit follows the mask: row 1 is "#......#", so column 1 is clear there, while column 7 of
    // row 3 is set.
    EXPECT_FALSE(Hits(again, 1, 1));
    EXPECT_TRUE(Hits(again, 7, 3));
}

TEST_F(PaintLayer, AFormWithoutMaskDropsTheLayersMaskAndNothingHitsItThen) {
    ObjectHandle layer = NewLayer();
    PaintRows(Mask(layer), {"########", "########", "########", "########"});
    EXPECT_TRUE(Hits(layer, 2, 2));
    // The first byte is 1, so the read removes the mask the layer already had instead of leaving
    // the old one beside the new picture.
    ASSERT_GT(Read(layer, Concat({{1, 0}, Block(kDepthColor256, {0, 0, 0, 0}, {})})), 0);
    EXPECT_EQ(Mask(layer), nullptr);
    EXPECT_FALSE(Hits(layer, 2, 2));
    // A stored mask brings one back.
    ObjectHandle painted = NewLayer();
    // Only the pixel at (0,0) is set, so the two hits below show that the stored mask itself came
    // back and not a full one.
    PaintRows(Mask(painted), {"#"});
    ASSERT_GT(Read(layer, Written(painted)), 0);
    ASSERT_NE(Mask(layer), nullptr);
    EXPECT_TRUE(Hits(layer, 0, 0));
    EXPECT_FALSE(Hits(layer, 1, 0));
}

// Each form breaks off at a different step of the read. Whatever was read before the break must
// not stay: the answer is kImageTruncated and both worlds are blank at the layer's own size.
TEST_F(PaintLayer, AFormThatRunsPastItsChunkLeavesBothWorldsEmpty) {
    const Bytes picture = Block(kDepthColor256, {0, 0, 2, 8}, {1, 2, 3, 4});
    Bytes longer = picture;
    // Byte 13 is the low byte of the length, so the block claims 200 pixel bytes where 4 follow.
    longer[13] = 200;  // a length past the end
    const struct {
        const char* name;
        Bytes form;
    } rows[] = {
        {"one byte", {0}},
        {"a short picture header", {1, 0, 1, 0, 0, 0, 0}},
        {"picture pixels past the end", Concat({{1, 0}, longer})},
        {"a missing mask block", Concat({{0, 0}, picture})},
        {"mask pixels past the end", Concat({{0, 0}, picture, longer})},
        {"a length with its top bit set", Concat({{1, 0}, Bytes(picture.begin(), picture.begin() + 10),
                                                   {0x80, 0, 0, 4}, {1, 2, 3, 4}})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ObjectHandle layer = NewLayer();
        // Both worlds are painted first; otherwise a read that left them untouched would pass for
        // one that emptied them.
        PaintRows(Picture(layer), {"####"});
        PaintRows(Mask(layer), {"####"});
        EXPECT_EQ(Read(layer, row.form), kImageTruncated);
        EXPECT_EQ(Send(layer, msgIsEmpty), 1);
        EXPECT_FALSE(Hits(layer, 0, 0));
        // The picture has the layer's 4 rows, not the 2 rows named in the broken form's header.
        EXPECT_TRUE(RectsEqual(Bounds(Picture(layer)), CoordRect{0, 0, 4, 8}));
    }
}

// A null handle with length 0 is no error: the answer is 0, and the old pixels go while depth and
// size stay.
TEST_F(PaintLayer, ReadingWithoutDataEmptiesBothWorldsAtTheLayersSize) {
    ObjectHandle layer = NewLayer();
    PaintRows(Picture(layer), {"####"});
    PaintRows(Mask(layer), {"####"});
    EXPECT_EQ(Send(layer, msgReadObjectStream, nullptr, 0, 0), 0);
    EXPECT_EQ(Send(layer, msgIsEmpty), 1);
    EXPECT_EQ(Send(layer, msgGetColorDepth), kDepthColor256);
    EXPECT_TRUE(RectsEqual(Bounds(Mask(layer)), CoordRect{0, 0, 4, 8}));
}

// Growing takes effect on the worlds at once, but shrinking is put off, so a layer made small and
// then large again during editing need not lose its pixels. Only the end of edit mode cuts, and it
// keeps the top left part.
TEST_F(PaintLayer, ASmallerRectangleKeepsTheBitmapsUntilEditModeEndsThenCutsThem) {
    ObjectHandle layer = NewLayer();
    PaintRows(Picture(layer), {"#......#", "........", "........", "#......#"});
    const CoordRect larger{0, 0, 6, 10};
    Send(layer, msgSetRect, &larger);
    EXPECT_TRUE(RectsEqual(Bounds(Picture(layer)), larger));
    EXPECT_TRUE(RectsEqual(Bounds(Mask(layer)), larger));
    const CoordRect smaller{0, 0, 2, 3};
    Send(layer, msgSetRect, &smaller);
    EXPECT_TRUE(RectsEqual(Bounds(Picture(layer)), larger));
    // Entering edit mode cuts nothing; only the message with 0 does.
    Send(layer, msgEditModeChanged, 1);
    EXPECT_TRUE(RectsEqual(Bounds(Picture(layer)), larger));
    Send(layer, msgEditModeChanged, 0);
    EXPECT_TRUE(RectsEqual(Bounds(Picture(layer)), smaller));
    EXPECT_TRUE(RectsEqual(Bounds(Mask(layer)), smaller));
    EXPECT_EQ(Rows(Picture(layer), 2, 3), Join({"#..", "..."}));
}

TEST_F(PaintLayer, ADepthChangeFromOneBitKeepsThePaintColours) {
    ObjectHandle layer = NewLayer();
    Send(layer, msgSetColorDepth, kDepthBlackWhite);
    EXPECT_EQ(Send(layer, msgGetColorDepth), kDepthBlackWhite);
    // From 8 bits to 1 bit the colours go back to black on white.
    EXPECT_EQ(ApplicationLog(), (std::vector<std::string>{"fore 255", "back 0"}));
    ApplicationLog().clear();
    // The layer is already at 1 bit here. Neither this repeat nor the step up to 16 colours may
    // touch the application's fore and back colours, so the cleared log stays empty.
    Send(layer, msgSetColorDepth, kDepthBlackWhite);
    Send(layer, msgSetColorDepth, kDepthColor16);
    EXPECT_EQ(Send(layer, msgGetColorDepth), kDepthColor16);
    EXPECT_TRUE(ApplicationLog().empty());
}

// Opaque drawing copies the whole rectangle, white included. Transparent drawing first lays white
// through the mask and then adds the ink, so row 0 is two black, two white and four untouched red
// pixels. When printing, the white pass falls away and only the ink is left.
TEST_F(PaintLayer, ATransparentPictureIsItsMaskThenItsPictureAndPrintsWithoutTheMaskPass) {
    ObjectHandle layer = NewLayer();
    PaintRows(Picture(layer), {"##......", "##......", "........", "........"});
    PaintRows(Mask(layer), {"####....", "####....", "####....", "........"});
    EXPECT_EQ(Drawn(layer), Join({"##......", "##......", "........", "........"}));
    Owner().isTransparent = true;
    EXPECT_EQ(Drawn(layer), Join({"##..rrrr", "##..rrrr", "....rrrr", "rrrrrrrr"}));
    SetPrintingCard(true);
    EXPECT_EQ(Drawn(layer), Join({"##rrrrrr", "##rrrrrr", "rrrrrrrr", "rrrrrrrr"}));
}

TEST_F(PaintLayer, TheOwnersPaintRectangleIsWhereTheLayerDrawsAndIsHit) {
    // The rectangle is 2 high and 4 wide with its top left at row 1, column 2, so the layer's
    // pixel (0,0) lands there.
    Owner().paintRect = {1, 2, 3, 6};
    ObjectHandle layer = NewLayer();
    PaintRows(Picture(layer), {"#.#.", "...."});
    PaintRows(Mask(layer), {"#...", "...#"});
    Owner().paintRect = {0, 0, 4, 8};
    Owner().paintRect = {1, 2, 3, 6};
    // A target larger than the paint rectangle shows that nothing outside it is painted.
    Handle target = MakeWorld({0, 0, 4, 8}, effects_test::Solid('r'));
    ASSERT_EQ(BeginWorldDrawing(target), target);
    CoordRect update{0, 0, 4, 8};
    Send(layer, msgDraw, &update);
    EndWorldDrawing();
    EXPECT_EQ(Rows(target, 4, 8), Join({"rrrrrrrr", "rr#.#.rr", "rr....rr", "rrrrrrrr"}));
    EXPECT_TRUE(Hits(layer, 2, 1));
    EXPECT_FALSE(Hits(layer, 0, 0));
    // Point (5,2) less the corner gives column 3, row 1, which is set in the mask. Column 6 is the
    // right edge and already outside.
    EXPECT_TRUE(Hits(layer, 5, 2));
    EXPECT_FALSE(Hits(layer, 6, 2));
}

TEST_F(PaintLayer, AStretchedLayerDrawsAndIsHitScaled) {
    ObjectHandle layer = NewLayer();
    const CoordRect small{0, 0, 2, 4};
    Send(layer, msgSetRect, &small);
    // Ending edit mode cuts the worlds to 2 by 4, so the later rectangle of 4 by 8 is exactly
    // twice the bitmap both ways.
    Send(layer, msgEditModeChanged, 0);
    PaintRows(Picture(layer), {"#...", "..##"});
    PaintRows(Mask(layer), {"#...", "...#"});
    // The option must be set before the larger rectangle; without it the worlds would grow with
    // the layer and nothing would be stretched.
    Send(layer, msgSetPaintLayerOptions, kLayerStretched);
    const CoordRect whole{0, 0, 4, 8};
    Send(layer, msgSetRect, &whole);
    ASSERT_EQ(PaintLayerOf(layer)->stretchedNow, 1);
    EXPECT_EQ(Drawn(layer), Join({"##......", "##......", "....####", "....####"}));
    // Hits are scaled back to the bitmap by halving: (1,1) falls on mask pixel (0,0), which is
    // set, and (2,1) on column 1, which is clear.
    EXPECT_TRUE(Hits(layer, 1, 1));
    EXPECT_FALSE(Hits(layer, 2, 1));
    EXPECT_TRUE(Hits(layer, 7, 3));
    // Column 5, row 3 falls on bitmap column 2, row 1: black in the picture but clear in the mask,
    // so it is no hit.
    EXPECT_FALSE(Hits(layer, 5, 3));
    // Resampling turns the stretched view into real pixels: the picture takes the layer's 4 by 8
    // size, looks the same, and is no longer stretched.
    Send(layer, msgResamplePicture);
    EXPECT_EQ(PaintLayerOf(layer)->stretchedNow, 0);
    EXPECT_TRUE(RectsEqual(Bounds(Picture(layer)), whole));
    EXPECT_EQ(Rows(Picture(layer), 4, 8), Join({"##......", "##......", "....####", "....####"}));
}

}  // namespace
}  // namespace paint_layer_test
