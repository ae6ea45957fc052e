// tests/graphics/transfer/bit_images_test.cpp: small one-bit images and cursor shapes
// drawn into ports, and the cursor stamp into a paint layer's mask.
#include <gtest/gtest.h>

#include <string>

#include "graphics/graphics.h"
#include "tests/graphics/worlds/world_fixture.h"

using graphics_test::Rows;
using graphics_test::Worlds;

namespace {

// Rows of 8 pixels, one byte a row, 1 black.
const uint8_t kSteps[2] = {0xF0, 0x0F};
// One byte to a row: 0xF0 sets the left four pixels of the first row, 0x0F the right four of the
// second.
const BitImage kStepsImage{kSteps, 1, {0, 0, 2, 8}};
const CoordRect kTwoRows{0, 0, 2, 8};

// The shape of cursor image 1300: a 16 by 16 outline with a 2 by 2 dot at rows and columns 7 and
// 8.
const std::string kFrame = Rows({
    "################", "#..............#", "#..............#", "#..............#",
    "#..............#", "#..............#", "#..............#", "#......##......#",
    "#......##......#", "#..............#", "#..............#", "#..............#",
    "#..............#", "#..............#", "#..............#", "################",
});

class BitImages : public Worlds {
protected:
    void SetUp() override {
        Worlds::SetUp();
        // Comes after the worlds' own setup and is undone before their teardown. A fatal failure
        // here skips the test body, but TearDown still runs.
        ASSERT_EQ(InitResourceManager(), kNoError);
    }
    void TearDown() override {
        CloseAllResourceFiles();
        Worlds::TearDown();
    }
};

// The paint layer of the stamp tests: one object whose mask is a world.
ObjectHandle gLayer = nullptr;
// These two are globals because the hook below is a plain function and cannot reach a test's
// locals.
Handle gLayerMask = nullptr;
// True means a drawing level was begun on the mask, and the caller then owes the matching end. A
// null or foreign layer fails before the begin, so no level is left open.
bool BeginTestLayerMask(ObjectHandle layer) {
    return layer != nullptr && layer == gLayer && BeginWorldDrawing(gLayerMask) != nullptr;
}

}  // namespace

TEST_F(BitImages, DrawTheirSetBitsInTheModesRasterOperation) {
    Handle world = MakeWorld(kTwoRows, kDepthMillions);
    Paint(world, Rows({"rrrrrrrr", "rrrrrrrr"}));
    BeginWorldDrawing(world);
    // Set bits turn black and clear bits keep the red below them.
    DrawBitImage(kStepsImage, kTwoRows, kModeOr);
    EndWorldDrawing();
    EXPECT_EQ(Picture(world), Rows({"####rrrr", "rrrr####"}));
}

TEST_F(BitImages, WithAWhiteForeColorDrawTheirSetBitsWhiteAndLeaveTheBackBlack) {
    Handle world = MakeWorld(kTwoRows, kDepthMillions);
    // One black row and one red row, to tell clear bits that leave the pixels alone from clear
    // bits painted in the back colour. The second row keeps its red on the left, so they are left
    // alone, even in copy mode.
    Paint(world, Rows({"########", "rrrrrrrr"}));
    BeginWorldDrawing(world);
    SetForeColor(kPortWhite);
    DrawBitImage(kStepsImage, kTwoRows, kModeCopy);
    EXPECT_EQ(CurrentPort()->backColor, ColorIndexPortColor(255));
    EndWorldDrawing();
    EXPECT_EQ(Picture(world), Rows({"....####", "rrrr...."}));
}

TEST_F(BitImages, DrawNothingOutsideTheClip) {
    Handle world = MakeWorld(kTwoRows, kDepthMillions);
    BeginWorldDrawing(world);
    const CoordRect left{0, 0, 2, 4};
    SetClipToRect(left);
    // Starts at column 4, exactly where the clip ends, and runs past the world's 8 columns, so no
    // pixel of it may be drawn.
    const CoordRect right{0, 4, 2, 12};
    DrawOneBitImage(kSteps, 0, kStepsImage.bounds, right, kModeCopy);
    EndWorldDrawing();
    EXPECT_EQ(Picture(world), Rows({"........", "........"}));
}

TEST_F(BitImages, LoadACursorImageByIdAndDrawItsShape) {
    EXPECT_FALSE(LoadCursorImage(1299));
    ASSERT_TRUE(LoadCursorImage(1300));
    Handle world = MakeWorld({0, 0, 16, 16}, kDepthBlackWhite);
    BeginWorldDrawing(world);
    DrawCursorImage(CurrentCursorImage(), {0, 0, 16, 16}, false, kModeCopy);
    EndWorldDrawing();
    EXPECT_EQ(Picture(world), kFrame);
    // Tried again once an image is loaded: the failure must not clear or overwrite the current
    // one, whose first byte is the left half of the solid top row.
    EXPECT_FALSE(LoadCursorImage(1299));
    EXPECT_EQ(CurrentCursorImage()[0], 0xFF) << "a missing image leaves the current one";
}

TEST_F(BitImages, StampTheCursorIntoTheLayersMaskBlackOrWhitening) {
    PaintServices services;
    services.beginLayerMaskDrawing = BeginTestLayerMask;
    // Has to happen before the first stamp, which reaches the mask through this hook.
    InstallPaintServices(services);
    ASSERT_TRUE(LoadCursorImage(1300));
    const CoordRect rect{0, 0, 16, 16};
    // Serves as an identity alone: the hook compares the handle and does not look at its contents.
    gLayer = AllocateHandle(4);
    gLayerMask = MakeWorld(rect, kDepthBlackWhite);
    StampCursorShape(gLayer, rect, false, false, StandardPatterns().black);
    EXPECT_EQ(Picture(gLayerMask), kFrame);
    // The stamp has ended the level that the hook began for it.
    EXPECT_EQ(GraphicsPortStack().level, 0);
    // Erasing whitens under the shape; solid wins over erasing.
    Paint(gLayerMask, std::string(16, '#') + "\n" + std::string(16, '#'));
    StampCursorShape(gLayer, rect, true, false, StandardPatterns().black);
    // The frame's top row is solid, so row 0 is whitened throughout, while in row 1 just the two
    // end pixels are.
    EXPECT_EQ(Picture(gLayerMask, {0, 0, 2, 16}), Rows({"................", ".##############."}));
    StampCursorShape(gLayer, rect, true, true, StandardPatterns().black);
    EXPECT_EQ(Picture(gLayerMask, {0, 0, 1, 16}), "################");
    // Without a mask world nothing is stamped.
    StampCursorShape(nullptr, rect, false, false, StandardPatterns().black);
    EXPECT_EQ(GraphicsPortStack().level, 0);
    FreeHandle(gLayer);
    // The hook is not removed here. With no layer set it answers false for any handle, so it
    // cannot match the freed one.
    gLayer = nullptr;
    gLayerMask = nullptr;
}
