// tests/graphics/drawing/paint_helpers_test.cpp: selection handles, dimming, frames,
// mask painting with the paint colours, the pattern palette, text snapshots,
// pen shortcuts and the paint settings' defaults, pixel for pixel where they
// draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core.h"
#include "graphics/graphics.h"
#include "tests/graphics/images/image_fixture.h"

using graphics_test::ImageWorlds;
using graphics_test::OneBitRows;
using graphics_test::Rows;

namespace {

// Checks painting helpers against worlds whose pixels are written and read as letters. World
// paints a picture and leaves the world current, the test calls the helper, and Drawn ends the
// drawing and returns the result; anything asked of the current port is therefore checked before
// Drawn. SetUp installs an application object whose methods record the settings sent to them in a
// shared list and answer the paint colours from two variables. Tests may also replace the stack
// services, which TearDown sets back to an empty answer.
struct SentSetting {
    Selector selector;
    intptr_t value;
};
// The list is built on first use and outlives each test, which is why SetUp empties it.
std::vector<SentSetting>& SentSettings() {
    static std::vector<SentSetting> sent;
    return sent;
}
// Starts at -1 so that the zeros expected later can only come from a message.
CoordPoint sentGridPoint{-1, -1};

QRV_METHOD(RecordSetting) {
    SentSettings().push_back(SentSetting{selector, a1});
    // For this selector the argument is the address of a point, not a value. The point is copied
    // now because the address may mean nothing once the send is over.
    if (selector == msgSetGridPoint) sentGridPoint = *reinterpret_cast<const CoordPoint*>(a1);
    return 0;
}

// What the application object answers for the paint colours; the mask tests set both before they
// paint.
int16_t paintBack = 0;
int16_t paintFore = 255;
QRV_METHOD(AnswerPaintBack) { return paintBack; }
QRV_METHOD(AnswerPaintFore) { return paintFore; }

// The service is a plain function without captures, so the patterns it returns have to come from a
// variable outside it.
const uint8_t* stackPatterns = nullptr;
const uint8_t* StackPatternsOfTest() { return stackPatterns; }

class PaintHelpers : public ImageWorlds {
protected:
    void SetUp() override {
        ImageWorlds::SetUp();
        SentSettings().clear();
        ClassRecord* record = CreateClass(FourCharCode("Tapp"), kRootClassCode, sizeof(ClassRecord), 20,
                                          sizeof(RootHeader));
        ASSERT_NE(record, nullptr);
        // All these selectors share one method; it tells them apart by the selector it receives.
        for (Selector selector : {msgSetBrush, msgSetCentered, msgSetHiliteColor, msgSetSnapToGrid, msgSetAppLineSize,
                                  msgSetAppPattern, msgSetPolySides, msgSetAppTextAlign, msgSetTextFont,
                                  msgSetAppTextStyle, msgSetTextSize, msgSetAppTextHeight, msgSetGridPoint}) {
            AddMethod(record, selector, RecordSetting);
        }
        AddMethod(record, msgGetAppBackColor, AnswerPaintBack);
        AddMethod(record, msgGetAppForeColor, AnswerPaintFore);
        application = NewObject(FourCharCode("Tapp"));
        ASSERT_NE(application, nullptr);
        SetApplicationObject(application);
    }
    void TearDown() override {
        StackServices none{};
        // The pattern test points the service at an array of its own, which is gone when that test
        // ends. An answer of null keeps later tests from reading it.
        none.currentStackPatterns = [] { return static_cast<const uint8_t*>(nullptr); };
        InstallStackServices(none);
        ImageWorlds::TearDown();
    }
    // A world of the picture's size painted with it, current until the test ends.
    Handle World(const std::string& picture, int width, int height) {
        Handle world = DrawingWorld(CoordRect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)});
        // The drawing that DrawingWorld began is ended so that the world can be painted with the
        // picture, then begun again for the test.
        EndDrawing();
        Paint(world, picture);
        BeginWorldDrawing(world);
        // Set by hand because this drawing was begun directly; EndDrawing is still to end it when
        // Drawn is called.
        isDrawing = true;
        return world;
    }
    std::string Drawn(Handle world) {
        EndDrawing();
        return Picture(world);
    }

    ObjectHandle application = nullptr;
};

std::string Filled(char c, int width, int height) {
    std::string out;
    for (int y = 0; y < height; ++y) out += (y ? "\n" : "") + std::string(static_cast<size_t>(width), c);
    return out;
}

// The picture of 6 x 6 handles (black frame, white inside) at the given
// top-left corners on green.
std::string HandlesAt(int width, int height, std::initializer_list<CoordPoint> corners) {
    std::vector<std::string> rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), 'g'));
    for (CoordPoint corner : corners) {
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 6; ++x) {
                // The outermost pixels of the 6 x 6 square form the frame. Nothing checks bounds
                // here, so a corner must lie at least 6 pixels from the right and bottom of the
                // picture.
                bool isEdge = x == 0 || y == 0 || x == 5 || y == 5;
                rows[static_cast<size_t>(corner.v + y)][static_cast<size_t>(corner.h + x)] = isEdge ? '#' : '.';
            }
        }
    }
    std::string out;
    for (size_t y = 0; y < rows.size(); ++y) out += (y ? "\n" : "") + rows[y];
    return out;
}

}  // namespace

TEST_F(PaintHelpers, SelectionHandlesOfASmallRectangleAreOnlyTheFourCorners) {
    Handle world = World(Filled('g', 20, 20), 20, 20);
    DrawSelectionHandles(CoordRect{0, 0, 20, 20});
    // 20 - 6 = 14 is where the far handles start. At this size neither direction gets a middle
    // handle.
    EXPECT_EQ(Drawn(world), HandlesAt(20, 20, {{0, 0}, {0, 14}, {14, 0}, {14, 14}}));
}

TEST_F(PaintHelpers, AWideRectangleAlsoGetsHandlesAtTheMiddleOfItsTopAndBottom) {
    Handle world = World(Filled('g', 100, 20), 100, 20);
    DrawSelectionHandles(CoordRect{0, 0, 20, 100});
    // (100 - 6) / 2 = 47 from the right edge, less the handle.
    EXPECT_EQ(Drawn(world), HandlesAt(100, 20, {{0, 0}, {0, 94}, {14, 0}, {14, 94}, {0, 47}, {14, 47}}));
}

TEST_F(PaintHelpers, ATallRectangleAlsoGetsHandlesAtTheMiddleOfItsSidesAndTheColorsAreReset) {
    Handle world = World(Filled('g', 20, 31), 20, 31);
    // Red would show in the handles if they used the port's colour, and it makes the reset
    // visible.
    SetForeColor(RGB(255, 0, 0));
    DrawSelectionHandles(CoordRect{0, 0, 31, 20});
    // (31 - 6) / 2 = 12 from the bottom edge, less the handle: row 13.
    EXPECT_EQ(CurrentPort()->foreColor, ColorIndexPortColor(255));
    EXPECT_EQ(CurrentPort()->backColor, ColorIndexPortColor(0));
    // The middle is measured from the bottom: 31 - 12 - 6 = 13. Measured from the top, the rounded
    // half would give row 12.
    EXPECT_EQ(Drawn(world), HandlesAt(20, 31, {{0, 0}, {0, 14}, {25, 0}, {25, 14}, {13, 0}, {13, 14}}));
}

TEST_F(PaintHelpers, DimmingWhitensACheckerOfPixelsAndLeavesThePenAsItWas) {
    Handle world = World(Filled('#', 6, 4), 6, 4);
    // A mode other than the default, so that one left behind by the dimming would be noticed.
    SetPenMode(kModeXor);
    // Covers columns 1 to 4. Pixels whose column and row add up to an odd number turn white, such
    // as (1, 0) and (2, 1); columns 0 and 5 lie outside and stay black.
    RectDim(CoordRect{0, 1, 4, 5});
    EXPECT_EQ(CurrentPort()->penMode, kModeXor);
    EXPECT_EQ(CurrentPort()->penPattern.rows[0], 0xFF);
    EXPECT_EQ(Drawn(world), Rows({"#.#.##", "##.#.#", "#.#.##", "##.#.#"}));
}

TEST_F(PaintHelpers, AShadowedFrameHasItsShadowBelowAndRightUnlessItEnclosesTheClip) {
    // The frame of {1, 1, 6, 8}; the shadow from (3, 8) down to (6, 8) and
    // left towards (6, 3), lines leaving out their end points.
    Handle world = World(Filled('g', 10, 8), 10, 8);
    // The rectangle spans rows 1 to 6 and columns 1 to 8; the frame gives up the last row and
    // column to make room for the shadow.
    RectFrameShadowed(CoordRect{1, 1, 7, 9});
    EXPECT_EQ(Drawn(world), Rows({"gggggggggg", "g#######gg", "g#ggggg#gg", "g#ggggg##g", "g#ggggg##g",
                                  "g########g", "gggg#####g", "gggggggggg"}));
    Handle enclosing = World(Filled('g', 10, 8), 10, 8);
    // The clip lies wholly inside both rectangles below, the case in which neither call may draw.
    SetClipToRect(CoordRect{2, 2, 5, 6});
    RectFrameShadowed(CoordRect{0, 0, 8, 10});
    RectFrameUnlessEnclosing(CoordRect{1, 1, 7, 9});
    EXPECT_EQ(Drawn(enclosing), Filled('g', 10, 8));
}

TEST_F(PaintHelpers, ARightEdgeIsDrawnInTheColorOfItsIndexAndTheColorsAreReset) {
    Handle world = World(Filled('.', 4, 4), 4, 4);
    // The edge is drawn in column 2, the rectangle's right coordinate and so just past its own
    // pixels. Row 2 stays white, as the line leaves out its end.
    DrawRightEdgeInColor(CoordRect{0, 0, 3, 2}, 249);
    EXPECT_EQ(CurrentPort()->foreColor, ColorIndexPortColor(255));
    EXPECT_EQ(Drawn(world), Rows({"..r.", "..r.", "....", "...."}));
}

TEST_F(PaintHelpers, APatternIndexGivesTheStacksPatternsTheGreysWhiteOrBlack) {
    uint8_t patterns[kStackPatternCount * kPatternBytes];
    // Each byte holds its own offset, cut to 8 bits, so the first byte of a pattern tells which
    // one it is: index 2 starts at 8, and index 40 at 39 * 8 = 312, which is stored as 56.
    for (int i = 0; i < kStackPatternCount * kPatternBytes; ++i) patterns[i] = static_cast<uint8_t>(i);
    struct Row {
        int16_t index;
        uint8_t withoutStack;
        uint8_t withStack;  // the first byte
    };
    // 1 to 40 are the stack's own patterns, or black without a stack. 41 is black, 42 white and 43
    // to 45 are greys, with or without a stack. Any index outside 1 to 45, such as 0, -1 or 46,
    // gives black.
    const Row rows[] = {{1, 0xFF, 0},      {2, 0xFF, 8},       {40, 0xFF, static_cast<uint8_t>(39 * 8)}, {41, 0xFF, 0xFF},
                        {42, 0x00, 0x00},  {43, 0xAA, 0xAA},   {44, 0x88, 0x88},   {45, 0x77, 0x77},
                        {0, 0xFF, 0xFF},   {-1, 0xFF, 0xFF},   {46, 0xFF, 0xFF},   {1000, 0xFF, 0xFF}};
    for (int withStack = 0; withStack < 2; ++withStack) {
        StackServices services{};
        // A null pointer stands for having no stack.
        stackPatterns = withStack ? patterns : nullptr;
        services.currentStackPatterns = StackPatternsOfTest;
        InstallStackServices(services);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::to_string(row.index) + (withStack ? " with a stack" : " without a stack"));
            Pattern8 pattern{};
            ASSERT_TRUE(GetPatternByIndex(row.index, &pattern));
            EXPECT_EQ(pattern.rows[0], withStack ? row.withStack : row.withoutStack);
        }
    }
    Pattern8 second{};
    ASSERT_TRUE(GetPatternByIndex(2, &second));
    // The last pass left the patterns installed. Byte 7 of the second one is 8 + 7 = 15, so all
    // eight bytes come from the same place.
    EXPECT_EQ(second.rows[7], 15);
    EXPECT_FALSE(GetPatternByIndex(42, nullptr));
}

TEST_F(PaintHelpers, ATextSnapshotPutsBackFontSizeAndFace) {
    DrawingWorld(CoordRect{0, 0, 4, 4});
    SetPortFontNumber(0, 1);
    SetPortFontSize(0, 18);
    SetPortFontFace(0, 5);
    TextSnapshot snapshot{};
    SaveTextState(&snapshot);
    EXPECT_EQ(snapshot.textSize, 18);
    EXPECT_EQ(snapshot.textFace, 5);
    // All three settings are changed, so that one the restore forgets keeps the wrong value.
    SetPortFontNumber(0, 0);
    SetPortFontSize(0, 9);
    SetPortFontFace(0, 2);
    RestoreTextState(&snapshot);
    EXPECT_EQ(GetPortTextFont(), 1);
    EXPECT_EQ(CurrentPort()->textSize, 18);
    EXPECT_EQ(CurrentPort()->textFace, 5);
    // Null is accepted by both calls and changes nothing.
    SaveTextState(nullptr);
    RestoreTextState(nullptr);
    EXPECT_EQ(CurrentPort()->textSize, 18);
}

TEST_F(PaintHelpers, PenShortcutsMoveAndDrawAlongOneAxis) {
    Handle world = World(Filled('.', 8, 6), 8, 6);
    struct Row {
        const char* name;
        void (*step)(int16_t);
        int16_t argument;
        int16_t h;
        int16_t v;
    };
    // The rows build on each other from a pen at (0, 0), with h and v the position after the step.
    // DrawLineH 4 is relative and goes from 1 to 5, while DrawLineToH 3 is absolute. The last step
    // ends where it starts, at (3, 5), and so draws a single pixel.
    const Row rows[] = {{"MovePenToH", MovePenToH, 1, 1, 0}, {"MovePenToV", MovePenToV, 1, 1, 1},
                        {"DrawLineH", DrawLineH, 4, 5, 1},   {"DrawLineV", DrawLineV, 3, 5, 4},
                        {"MovePenH", MovePenH, -4, 1, 4},    {"MovePenV", MovePenV, 1, 1, 5},
                        {"DrawLineToH", DrawLineToH, 3, 3, 5}, {"DrawLineToV", DrawLineToV, 5, 3, 5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.step(row.argument);
        CoordPoint pen{};
        GetPenLocation(&pen);
        EXPECT_EQ(pen.h, row.h);
        EXPECT_EQ(pen.v, row.v);
    }
    // Lines leave out their end points.
    EXPECT_EQ(Drawn(world), Rows({"........", ".#####..", ".....#..", ".....#..", "........", ".###...."}));
}

TEST_F(PaintHelpers, MaskPaintingUsesTheForeColorForBlackAndTheBackColorForWhite) {
    PixelBits mask{};
    ResourceImage image;
    image.rowBytes = 2;
    image.bounds = CoordRect{0, 0, 2, 6};
    // The mask is set in the first four columns of both rows; the two green columns on the right
    // must survive each case.
    image.rows = OneBitRows({"####..", "####.."}, 2);
    MakePixelBitsFromImage(image, &mask);
    ASSERT_NE(mask.bitmap, nullptr);
    const CoordRect rect{0, 0, 2, 6};
    struct Row {
        const char* name;
        Pattern8 pattern;
        int16_t back;
        int16_t fore;
        const char* picture;
    };
    // A set pattern bit takes the fore colour and a clear one the back colour. For grey, row 0 is
    // 0xAA, so columns 0 and 2 turn red and 1 and 3 blue; row 1 is 0x55 and the other way round.
    const Row rows[] = {
        {"black: the fore colour", {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}, 252, 249, "rrrrgg\nrrrrgg"},
        {"white: the back colour", {{0, 0, 0, 0, 0, 0, 0, 0}}, 252, 249, "bbbbgg\nbbbbgg"},
        {"white with back colour 0: white", {{0, 0, 0, 0, 0, 0, 0, 0}}, 0, 249, "....gg\n....gg"},
        {"grey: both", {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}}, 252, 249, "rbrbgg\nbrbrgg"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        paintBack = row.back;
        paintFore = row.fore;
        Handle target = MakeWorld(rect, kDepthMillions);
        Paint(target, "gggggg\ngggggg");
        PaintMaskWithPattern(target, &mask, rect, row.pattern);
        EXPECT_EQ(Picture(target), row.picture);
        // Into the current port without a target world.
        Handle current = World("gggggg\ngggggg", 6, 2);
        PaintMaskWithPattern(nullptr, &mask, rect, row.pattern);
        EXPECT_EQ(Drawn(current), row.picture);
    }
    DisposePixelBits(&mask);
}

TEST_F(PaintHelpers, MaskPaintingWithTheStackFullPaintsNothingAndLeavesEveryLevel) {
    PixelBits mask{};
    ResourceImage image;
    image.rowBytes = 2;
    image.bounds = CoordRect{0, 0, 2, 6};
    image.rows = OneBitRows({"####..", "####.."}, 2);
    MakePixelBitsFromImage(image, &mask);
    ASSERT_NE(mask.bitmap, nullptr);
    const CoordRect rect{0, 0, 2, 6};
    paintBack = 252;
    paintFore = 249;
    const Pattern8 black{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
    const Pattern8 grey{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
    // A solid and a mixed pattern, since the mixed one needs both colours and must give up just as
    // completely.
    for (const Pattern8& pattern : {black, grey}) {
        SCOPED_TRACE(static_cast<int>(pattern.rows[1]));
        Handle target = MakeWorld(rect, kDepthMillions);
        Paint(target, "gggggg\ngggggg");
        Handle levels[3];
        for (Handle& level : levels) {
            level = MakeWorld(rect, kDepthMillions);
            Paint(level, "gggggg\ngggggg");
        }
        // Three worlds fill the stack of ports, so painting into the target, which would need a
        // fourth level, can't begin.
        for (Handle level : levels) ASSERT_EQ(BeginWorldDrawing(level), level);
        PaintMaskWithPattern(target, &mask, rect, pattern);
        // A failed begin must not be matched by an end, or the level would drop to 2 and the
        // worlds below would come off in the wrong order.
        EXPECT_EQ(GraphicsPortStack().level, 3);
        EXPECT_EQ(EndWorldDrawing(), levels[2]);
        EXPECT_EQ(EndWorldDrawing(), levels[1]);
        EXPECT_EQ(EndWorldDrawing(), levels[0]);
        // The topmost world is the current port, so this catches paint that went there instead of
        // into the target.
        EXPECT_EQ(Picture(levels[2]), "gggggg\ngggggg");
        EXPECT_EQ(Picture(target), "gggggg\ngggggg");
    }
    DisposePixelBits(&mask);
}

TEST_F(PaintHelpers, ResettingThePaintSettingsSendsEachDefaultInOrder) {
    ResetPaintSettings();
    // Order counts as well as value. The grid point is left out because its recorded value is an
    // address; it is checked separately as the last message.
    const std::vector<std::pair<Selector, intptr_t>> expected = {
        {msgSetBrush, 8},        {msgSetCentered, 0},     {msgSetHiliteColor, 0},  {msgSetSnapToGrid, 0},
        {msgSetAppLineSize, 1},  {msgSetAppPattern, 12},  {msgSetPolySides, 4},    {msgSetAppTextAlign, 0},
        {msgSetTextFont, ApplicationFontNumber(0)},       {msgSetAppTextStyle, 0}, {msgSetTextSize, 12},
        {msgSetAppTextHeight, 16}};
    ASSERT_EQ(SentSettings().size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(SentSettings()[i].selector, expected[i].first);
        EXPECT_EQ(SentSettings()[i].value, expected[i].second);
    }
    EXPECT_EQ(SentSettings().back().selector, msgSetGridPoint);
    EXPECT_EQ(sentGridPoint.h, 0);
    EXPECT_EQ(sentGridPoint.v, 0);
    // Without an application object there is nobody to send to, and the call must simply do
    // nothing.
    SetApplicationObject(nullptr);
    SentSettings().clear();
    ResetPaintSettings();
    EXPECT_TRUE(SentSettings().empty());
}
