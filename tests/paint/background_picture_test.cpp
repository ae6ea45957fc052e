// tests/paint/background_picture_test.cpp: a background's picture chunk
// read into and written from a real paint layer, byte for byte.
#include <gtest/gtest.h>

#include "stack/stack.h"
#include "tests/paint/paint_layer_fixture.h"

namespace paint_layer_test {
namespace {

// Fixture with one live background, made only after the part and background classes are
// registered, to which the tests send chunk messages directly.
class BackgroundPicture : public PaintLayerTest {
protected:
    void SetUp() override {
        PaintLayerTest::SetUp();
        ASSERT_NE(RegisterPartClass(), nullptr);
        ASSERT_NE(RegisterBackgroundClass(), nullptr);
        background = NewBackgroundObject(nullptr, 2030);
        ASSERT_NE(background, nullptr);
        const CoordRect card{0, 0, 4, 8};
        RectViewOf(background)->bounds = card;
    }
    void TearDown() override {
        // gtest runs TearDown even when an assertion in SetUp has failed, so background may still
        // be null here. It is disposed of before the base fixture is taken down.
        if (IsLiveObject(background)) Send(background, msgDispose);
        PaintLayerTest::TearDown();
    }
    ObjectHandle background = nullptr;
};

TEST_F(BackgroundPicture, APictureChunkReadsIntoAPaintLayerAndWritesBackUnchanged) {
    // A painted layer's stored form, as a stack file would hold it.
    ObjectHandle painted = NewLayer();
    PaintRows(PaintLayerOf(painted)->picture, {"#..#", ".##."});
    // The mask also covers the picture's white pixels, which the point check below relies on.
    PaintRows(PaintLayerOf(painted)->mask, {"####", "####"});
    const std::vector<uint8_t> chunk = Written(painted);
    Handle block = HandleOf(chunk);
    uint32_t version = 0;
    // Success is answered with the number of bytes read, here the whole chunk.
    EXPECT_EQ(Send(background, msgSetChunk, kPaintLayerClassCode, block, 0, HandleSize(block), version),
              static_cast<intptr_t>(chunk.size()));
    // The test owns the block and frees it before looking at the layer, so the layer must hold its
    // own pixels.
    FreeHandle(block);
    ObjectHandle layer = BackgroundLayers(background)[0];
    ASSERT_TRUE(IsLiveObject(layer));
    EXPECT_EQ(ClassIdOf(layer), kPaintLayerClassCode);
    EXPECT_EQ(Rows(PaintLayerOf(layer)->picture, 2, 4), Join({"#..#", ".##."}));
    // Row 1, column 3 is white in the picture but set in the mask, so a hit shows that the mask
    // came back too.
    CoordPoint opaque{1, 3};
    EXPECT_EQ(Send(layer, msgContainsPoint, &opaque), 1);
    // Starts empty; writing the chunk has to grow it.
    Handle out = AllocateHandle(0);
    auto size = Send(background, msgGetChunk, kPaintLayerClassCode, 0, out, 0, &version);
    ASSERT_EQ(size, static_cast<intptr_t>(chunk.size()));
    EXPECT_EQ(BytesOf(out), chunk);
    FreeHandle(out);
}

TEST_F(BackgroundPicture, ADamagedPictureChunkIsRefused) {
    const std::vector<uint8_t> chunk = {1, 0, 1, 0, 0, 0, 0, 0, 0, 2, 0, 8, 0, 0, 1, 0};
    Handle block = HandleOf(chunk);
    uint32_t version = 0;
    // Refusal is a negative answer, but a live layer still stands at index 0 afterwards, and it
    // must be empty rather than half filled.
    EXPECT_LT(Send(background, msgSetChunk, kPaintLayerClassCode, block, 0, HandleSize(block), version), 0);
    FreeHandle(block);
    ObjectHandle layer = BackgroundLayers(background)[0];
    ASSERT_TRUE(IsLiveObject(layer));
    EXPECT_EQ(Send(layer, msgIsEmpty), 1);
}

}  // namespace
}  // namespace paint_layer_test
