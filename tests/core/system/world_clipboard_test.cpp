// tests/core/system/world_clipboard_test.cpp: pictures of worlds and objects on the
// clipboard as a bitmap, a packed DIB and a rectangle, compressed worlds
// under private types and their checks, and the bitmap, DIB and palette
// copies, on a small 24-bit screen of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/system/clipboard.h"
#include "graphics/graphics.h"
#include "tests/core/objects/object_fixture.h"
#include "platform/backend/backend.h"
#include "platform/gdi/window_dc.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "tests/fake_backend.h"

namespace {

// Pictures as text, a row a line: '#' black, '.' white, 'r', 'g', 'b' red,
// green, blue, 'o' any other colour.
COLORREF PictureColor(char c) {
    // '.' has no case of its own and is white through the default, as is any letter not listed.
    // Painting an 'o' therefore gives white.
    switch (c) {
    case '#': return RGB(0, 0, 0);
    case 'r': return RGB(255, 0, 0);
    case 'g': return RGB(0, 255, 0);
    case 'b': return RGB(0, 0, 255);
    default: return RGB(255, 255, 255);
    }
}
char PictureChar(COLORREF color) {
    // Looks the colour up by trying PictureColor on the known letters. The match is exact, so a
    // colour even slightly off reads as 'o' and fails the comparison.
    for (char c : {'#', '.', 'r', 'g', 'b'}) {
        if (PictureColor(c) == color) return c;
    }
    return 'o';
}
std::vector<std::string> Lines(const std::string& picture) {
    // Starts with one line, so text without a newline is a picture of one row. A newline at the
    // end would add an empty row, which is why the pictures have none.
    std::vector<std::string> lines(1);
    for (char c : picture) {
        if (c == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

// Both pictures are 6 wide and 4 high, with a white bottom row and rows that differ, so a flipped
// or shifted copy does not compare equal.
const std::string kCheckers = "#.#.#.\n.#.#.#\n##..##\n......";
const std::string kColors = "#rgb..\n.#rgb.\n..#rgb\n......";
constexpr int16_t kAllDepths[] = {kDepthBlackWhite, kDepthColor256, kDepthColor16, kDepthThousands, kDepthMillions};
// One bit a pixel cannot hold the coloured picture, so the black and white depth gets its own.
const std::string& PictureFor(int16_t depthCode) { return depthCode == kDepthBlackWhite ? kCheckers : kColors; }

// Masking makes negative values come out in two's complement: -1 becomes FF FF, which the damaged
// depth codes use.
std::string Le16(int value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}
std::string Le32(uint32_t value) {
    return Le16(static_cast<int>(value & 0xFFFF)) + Le16(static_cast<int>(value >> 16));
}
// The same order as a CoordRect's initialiser: top, left, bottom, right. {2, 3, 6, 9} is thus 4
// rows high and 6 columns wide.
std::string RectBytes(const CoordRect& rect) {
    return Le16(rect.top) + Le16(rect.left) + Le16(rect.bottom) + Le16(rect.right);
}

bool SameRect(const CoordRect& a, const CoordRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// A drawing that records its rectangle and blackens its top-left 2 x 2
// pixels, or raises when told to.
bool drawingRaises = false;
CoordRect drawnRect{};
QRV_METHOD(DrawCorner) {
    // Raises before touching drawnRect or the port, so a failed drawing leaves no pixels of its
    // own.
    if (drawingRaises) RaiseFailure(7);
    // Copied, not kept as a pointer, so the test can compare the rectangle after the call has
    // returned.
    drawnRect = *reinterpret_cast<const CoordRect*>(a1);
    // Draws at the rectangle's own coordinates. The pixels land in the picture's top-left corner
    // only if the port is set up so that the rectangle's corner is the picture's corner.
    PatBlt(CurrentPort()->dc, drawnRect.left, drawnRect.top, 2, 2, BLACKNESS);
    return 0;
}

// Gives each test a directory and a 64 x 48 screen of its own, two windows and an empty clipboard.
// The static helpers paint and read worlds as text and look at the clipboard through the plain
// Windows calls, so results are not checked with the functions under test. Worlds made through
// MakeWorld belong to the fixture.
class WorldClipboard : public ObjectRuntime {
protected:
    void SetUp() override {
        ObjectRuntime::SetUp();
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::filesystem::path windows = std::filesystem::path(QRV_BINARY_DIR) / "tests" / "core_windir" /
                                              (std::string(test->test_suite_name()) + "." + test->name());
        // The directory is named after the suite and the test, and files left by an earlier run
        // are removed before it is made again.
        std::filesystem::remove_all(windows);
        std::filesystem::create_directories(windows);
        setenv("QRV_WINDIR", windows.c_str(), 1);
        // Kept for the process: DCs of earlier tests may still point at them.
        static std::vector<std::unique_ptr<test_backend::FakeBackend>> screens;
        // The vector may move its pointers as it grows, but a screen keeps its address, which
        // GdiUseBackend receives by reference.
        screens.push_back(std::make_unique<test_backend::FakeBackend>(64, 48, 24));
        GdiUseBackend(*screens.back());
        // TearDown shuts these two down in the opposite order, after the worlds and windows are
        // gone.
        GraphicsStartup();
        GraphicsObjectsStartup();
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = DefWindowProc;
        windowClass.lpszClassName = "WorldClipboardTest";
        RegisterClass(&windowClass);
        focused = CreateWindow("WorldClipboardTest", "focused", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                               nullptr, nullptr, nullptr);
        other = CreateWindow("WorldClipboardTest", "other", WS_POPUP, 20, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr);
        ASSERT_NE(focused, nullptr);
        SetFocus(focused);
        ASSERT_EQ(ResetClipboard(), kNoError);
    }
    void TearDown() override {
        // Emptied so that one test's data does not reach the next. If the clipboard cannot be
        // opened, the rest of the clean-up still runs.
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
        for (Handle world : worlds) DisposeOffscreenWorld(world);
        DestroyWindow(other);
        DestroyWindow(focused);
        GraphicsObjectsShutdown();
        GraphicsShutdown();
        ObjectRuntime::TearDown();
    }

    // Records the world for TearDown to dispose of, so a test must not dispose of it as well.
    Handle MakeWorld(const CoordRect& bounds, int16_t depthCode) {
        Handle world = NewOffscreenWorld();
        SetOffscreenWorldBounds(world, &bounds, depthCode);
        worlds.push_back(world);
        return world;
    }
    // Sets the pixels of the picture from the bounds' top-left.
    static void Paint(Handle world, const std::string& picture) {
        CoordRect bounds;
        GetOffscreenWorldBounds(world, &bounds);
        // ASSERT returns from Paint alone; the calling test carries on and fails later on its
        // pixels.
        ASSERT_EQ(BeginWorldDrawing(world), world);
        const std::vector<std::string> lines = Lines(picture);
        for (size_t y = 0; y < lines.size(); ++y) {
            for (size_t x = 0; x < lines[y].size(); ++x) {
                // Worlds are drawn in their own coordinates, so the picture's first character goes
                // to the bounds' top-left corner and not to 0, 0.
                SetPixel(CurrentPort()->dc, bounds.left + static_cast<int>(x), bounds.top + static_cast<int>(y),
                         PictureColor(lines[y][x]));
            }
        }
        EndWorldDrawing();
    }
    static std::string Picture(Handle world) {
        CoordRect bounds;
        GetOffscreenWorldBounds(world, &bounds);
        // EXPECT, since ASSERT needs a function that returns nothing.
        EXPECT_EQ(BeginWorldDrawing(world), world);
        std::string out;
        for (int y = bounds.top; y < bounds.bottom; ++y) {
            // The newline goes between rows, not after the last, to match the picture constants.
            if (y > bounds.top) out += '\n';
            for (int x = bounds.left; x < bounds.right; ++x) out += PictureChar(GetPixel(CurrentPort()->dc, x, y));
        }
        EndWorldDrawing();
        return out;
    }
    static std::string BitmapPicture(HBITMAP bitmap) {
        BITMAP info{};
        EXPECT_EQ(GetObject(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP previous = SelectObject(dc, bitmap);
        std::string out;
        for (int y = 0; y < info.bmHeight; ++y) {
            if (y > 0) out += '\n';
            for (int x = 0; x < info.bmWidth; ++x) out += PictureChar(GetPixel(dc, x, y));
        }
        // A bitmap still selected into a DC cannot be selected into another or deleted, so the old
        // one goes back before the DC is deleted.
        SelectObject(dc, previous);
        DeleteDC(dc);
        return out;
    }

    // What the clipboard holds, read as another program would.
    static HBITMAP ClipboardBitmap() {
        // The handle stays the clipboard's: callers may read it after the close, but must not
        // delete it, and it is good only until the clipboard is emptied.
        EXPECT_TRUE(OpenClipboard(nullptr));
        auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
        CloseClipboard();
        return bitmap;
    }
    // Copies the block whole, zero bytes included, and answers an empty string when the format is
    // absent.
    static std::string RawBlock(UINT format) {
        EXPECT_TRUE(OpenClipboard(nullptr));
        auto block = static_cast<HGLOBAL>(GetClipboardData(format));
        std::string bytes;
        if (block != nullptr) {
            bytes.assign(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
            GlobalUnlock(block);
        }
        CloseClipboard();
        return bytes;
    }
    // Adds or replaces the one format without emptying the clipboard. After SetClipboardData the
    // system owns the block, so it is not freed here.
    static void PutRawBlock(UINT format, const std::string& bytes) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes.size()));
        if (!bytes.empty()) std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
        ASSERT_TRUE(OpenClipboard(nullptr));
        EXPECT_EQ(SetClipboardData(format, block), block);
        CloseClipboard();
    }
    // Private blocks start with a 4-byte length, which is dropped here.
    static std::string PrivateData(uint32_t scrapType) {
        const std::string block = RawBlock(ClipboardFormatOf(scrapType));
        EXPECT_GE(block.size(), 4u);
        // substr(4) would throw on a shorter block, so that case is reported above and answered
        // with an empty string.
        return block.size() >= 4 ? block.substr(4) : std::string();
    }
    static CoordRect BoundsOf(Handle world) {
        CoordRect bounds;
        GetOffscreenWorldBounds(world, &bounds);
        return bounds;
    }

    std::vector<Handle> worlds;
    // Two windows, so that a test can open the clipboard in the name of `other`, as a second
    // program would, while `focused` has the focus.
    HWND focused = nullptr;
    HWND other = nullptr;
};

// A packed DIB's 40-byte header, as GDI lays it out.
std::string DibHeader(int width, int height, int depth, uint32_t imageBytes) {
    // A positive height means rows stored bottom-up. After one plane, the depth, no compression
    // and the image size come four fields of 4 bytes, all 0, which brings 24 bytes to 40.
    return Le32(40) + Le32(static_cast<uint32_t>(width)) + Le32(static_cast<uint32_t>(height)) + Le16(1) +
           Le16(depth) + Le32(0) + Le32(imageBytes) + std::string(16, '\0');
}

}  // namespace

TEST_F(WorldClipboard, AColorWorldGoesOnAsABitmapADibAndItsRectangle) {
    const CoordRect bounds{2, 3, 6, 9};
    Handle world = MakeWorld(bounds, kDepthMillions);
    Paint(world, kColors);
    ASSERT_EQ(PutWorldImageOnClipboard(world, nullptr), kNoError);

    HBITMAP bitmap = ClipboardBitmap();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(BitmapPicture(bitmap), kColors);

    // Rows bottom-up, blue green red, padded to 4 bytes.
    std::string bits;
    const std::vector<std::string> lines = Lines(kColors);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        for (char c : *line) {
            const COLORREF color = PictureColor(c);
            bits += std::string{static_cast<char>(GetBValue(color)), static_cast<char>(GetGValue(color)),
                                static_cast<char>(GetRValue(color))};
        }
        // Six pixels of 3 bytes make 18, so 2 bytes of padding bring a row to 20 and the four rows
        // to the 80 in the header.
        bits += std::string(2, '\0');
    }
    EXPECT_EQ(RawBlock(CF_DIB), DibHeader(6, 4, 24, 80) + bits);
    // Private data carries its length in front, here the 8 bytes of four 16-bit coordinates.
    EXPECT_EQ(RawBlock(ClipboardFormatOf(kRectScrap)), Le32(8) + RectBytes(bounds));
}

TEST_F(WorldClipboard, AOneBitWorldGoesOnAsAOneBitBitmapAndDibOfTheRectanglesSize) {
    Handle world = MakeWorld({2, 3, 6, 9}, kDepthBlackWhite);
    Paint(world, kCheckers);
    // A rectangle elsewhere, smaller than the world: the world's pixels from
    // its top-left corner, the rectangle's size.
    const CoordRect rect{20, 30, 23, 34};
    ASSERT_EQ(PutWorldImageOnClipboard(world, &rect), kNoError);

    HBITMAP bitmap = ClipboardBitmap();
    BITMAP info{};
    ASSERT_EQ(GetObject(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmPlanes * info.bmBitsPixel, 1);
    // The 4 x 3 corner of kCheckers, although the rectangle lies wholly outside the world's
    // bounds: it gives the size, not the place, of what is copied.
    EXPECT_EQ(BitmapPicture(bitmap), "#.#.\n.#.#\n##..");
    // Black, then white, in the colour table; a 1 bit is white.
    const std::string colors("\0\0\0\0\xFF\xFF\xFF\0", 8);
    // Bottom row first: "##.." is 0011, so 0x30; ".#.#" is 1010, so 0xA0; "#.#." is 0101, so 0x50.
    // Three rows of 4 bytes make the 12 in the header.
    const std::string bits = std::string("\x30\0\0\0", 4) + std::string("\xA0\0\0\0", 4) + std::string("\x50\0\0\0", 4);
    EXPECT_EQ(RawBlock(CF_DIB), DibHeader(4, 3, 1, 12) + colors + bits);
    EXPECT_EQ(RawBlock(ClipboardFormatOf(kRectScrap)), Le32(8) + RectBytes(rect));
}

TEST_F(WorldClipboard, APictureComesBackIntoAWorldPixelForPixel) {
    const CoordRect bounds{2, 3, 6, 9};
    Handle world = MakeWorld(bounds, kDepthMillions);
    Paint(world, kColors);
    ASSERT_EQ(PutWorldImageOnClipboard(world, nullptr), kNoError);

    // The target starts as one red pixel with other bounds, so size, place and pixels all have to
    // come from the clipboard.
    Handle pasted = MakeWorld({0, 0, 1, 1}, kDepthMillions);
    Paint(pasted, "r");
    EXPECT_TRUE(WorldHasStoredPixels(pasted)) << "an old copy that must not come back";
    CoordRect out{};
    ASSERT_TRUE(PasteWorldImage(pasted, &out));
    // A bitmap carries no position; the top-left of 2, 3 can only come back through the rectangle
    // put on beside it.
    EXPECT_TRUE(SameRect(out, bounds));
    EXPECT_TRUE(SameRect(BoundsOf(pasted), bounds));
    EXPECT_EQ(Picture(pasted), kColors);
}

TEST_F(WorldClipboard, AnotherProgramsBitmapIsPastedAtItsOwnSizeWithoutARectangle) {
    // Device bitmaps hold 1 for white; rows padded to 16 bits.
    const uint8_t bits[4] = {0x0F, 0x00, 0xAA, 0x00};
    // 0x0F is 00001111, four black pixels and four white; 0xAA is 10101010, white and black in
    // turn. The second byte of each row is padding.
    HBITMAP bitmap = CreateBitmap(8, 2, 1, 1, bits);
    ASSERT_TRUE(OpenClipboard(other));
    EmptyClipboard();
    // The clipboard owns the bitmap from here, so the test does not delete it.
    SetClipboardData(CF_BITMAP, bitmap);
    CloseClipboard();

    Handle world = MakeWorld({5, 5, 6, 6}, kDepthBlackWhite);
    CoordRect out{};
    ASSERT_TRUE(PasteWorldImage(world, &out));
    // With no rectangle on the clipboard the bounds start at 0, 0 and not at the world's former
    // corner of 5, 5.
    EXPECT_TRUE(SameRect(out, CoordRect{0, 0, 2, 8}));
    EXPECT_EQ(Picture(world), "####....\n.#.#.#.#");
}

TEST_F(WorldClipboard, PastingWithoutAPictureAnswersFalseAndChangesNothing) {
    const CoordRect bounds{1, 1, 5, 7};
    Handle world = MakeWorld(bounds, kDepthBlackWhite);
    Paint(world, kCheckers);
    // A rectangle of the right length but no bitmap: the rectangle alone must not count as a
    // picture.
    ASSERT_EQ(WriteClipboardData(8, kRectScrap, "12345678"), kNoError);
    // Values that match neither the world nor the clipboard, so a write to the result of a failed
    // paste shows.
    CoordRect out{9, 9, 9, 9};
    EXPECT_FALSE(PasteWorldImage(world, &out));
    EXPECT_TRUE(SameRect(out, CoordRect{9, 9, 9, 9}));
    EXPECT_TRUE(SameRect(BoundsOf(world), bounds));
    EXPECT_EQ(Picture(world), kCheckers);
}

TEST_F(WorldClipboard, ACompressedWorldComesBackAsItWasAtEachDepth) {
    const CoordRect bounds{3, 5, 7, 11};
    for (int16_t depth : kAllDepths) {
        SCOPED_TRACE(depth);
        // Emptied for each depth, so a block from the previous round cannot stand in for one that
        // was not written.
        ASSERT_EQ(ResetClipboard(), kNoError);
        Handle world = MakeWorld(bounds, depth);
        Paint(world, PictureFor(depth));
        ASSERT_EQ(PutWorldOnClipboardCompressed(world, kPaintSelectionScrap, &bounds), kNoError);
        EXPECT_EQ(Picture(world), PictureFor(depth)) << "the world itself is left as it was";

        const std::string data = PrivateData(kPaintSelectionScrap);
        // The header takes 18 bytes: 8 of bounds, 2 of depth code and 8 of content rectangle.
        // Anything beyond it is the compressed stream, which a painted world must have.
        ASSERT_GT(data.size(), 18u);
        // Compared with the depth the world reports as used, not with the one asked for, as the
        // two may differ.
        EXPECT_EQ(data.substr(0, 10), RectBytes(bounds) + Le16(WorldUsedDepth(world)));

        // Back where it was, and at a place of other alignment units.
        const CoordRect places[] = {bounds, {10, 12, 14, 18}, {0, 0, 4, 6}};
        for (const CoordRect& place : places) {
            SCOPED_TRACE(place.left);
            // Begins small, black and at one bit, so the paste has to replace bounds, depth and
            // pixels alike.
            Handle pasted = MakeWorld({0, 0, 2, 2}, kDepthBlackWhite);
            Paint(pasted, "##\n##");
            ASSERT_TRUE(PasteCompressedWorld(pasted, kPaintSelectionScrap, &place));
            EXPECT_TRUE(SameRect(BoundsOf(pasted), place));
            EXPECT_EQ(OffscreenWorldDepth(pasted), WorldUsedDepth(world));
            EXPECT_EQ(Picture(pasted), PictureFor(depth));
        }
    }
}

TEST_F(WorldClipboard, ABlankWorldGoesOnAsAHeaderAndComesBackWhite) {
    const CoordRect bounds{0, 0, 4, 6};
    Handle world = MakeWorld(bounds, kDepthBlackWhite);
    ASSERT_EQ(PutWorldOnClipboardCompressed(world, kLassoScrap, &bounds), kNoError);
    // With nothing painted the content rectangle is empty and no stream follows, so the data is
    // exactly 18 bytes.
    EXPECT_EQ(PrivateData(kLassoScrap), RectBytes(bounds) + Le16(kDepthBlackWhite) + RectBytes(CoordRect{}));

    Handle pasted = MakeWorld({0, 0, 4, 6}, kDepthBlackWhite);
    // Painted first, so a white result shows that the paste cleared the old pixels.
    Paint(pasted, kCheckers);
    const CoordRect place{2, 2, 6, 8};
    ASSERT_TRUE(PasteCompressedWorld(pasted, kLassoScrap, &place));
    EXPECT_TRUE(SameRect(BoundsOf(pasted), place));
    EXPECT_EQ(Picture(pasted), "......\n......\n......\n......");
}

TEST_F(WorldClipboard, ADamagedOrShortBlockIsRefusedAndTheWorldKeepsItsPixels) {
    const CoordRect bounds{3, 5, 7, 11};
    Handle source = MakeWorld(bounds, kDepthColor256);
    Paint(source, kColors);
    ASSERT_EQ(PutWorldOnClipboardCompressed(source, kPaintSelectionScrap, &bounds), kNoError);
    const std::string good = PrivateData(kPaintSelectionScrap);
    // More than 4 bytes of stream, so the row that cuts off 4 still has some stream left after the
    // header.
    ASSERT_GT(good.size(), 22u);
    const std::string header = good.substr(0, 18);
    const std::string stream = good.substr(18);
    const std::string content = good.substr(10, 8);

    // The depth code is the 2 bytes at offset 8 and the content rectangle the 8 at offset 10;
    // these two swap one field and keep the rest of the good block.
    auto withDepth = [&](int depth) { return good.substr(0, 8) + Le16(depth) + good.substr(10); };
    auto withContent = [&](const CoordRect& rect) { return good.substr(0, 10) + RectBytes(rect) + stream; };
    // Takes just the low byte of each coordinate, which is right for values from -128 to 127. The
    // comparison with `content` below catches any others.
    const CoordRect decoded{static_cast<int16_t>(good[10]), static_cast<int16_t>(good[12]),
                            static_cast<int16_t>(good[14]), static_cast<int16_t>(good[16])};
    std::string badRecord = good;
    // Offset 18 is the first byte of the stream, so decoding meets the bad record at once.
    badRecord[18] = '\x03';
    struct Row {
        const char* name;
        std::string data;
    };
    // Each row breaks one thing. Shifted content rectangles keep their height and width, so it is
    // their position that must be refused; the empty bounds have a top and a bottom of 3.
    const Row rows[] = {
        {"an empty block", ""},
        {"shorter than the header", good.substr(0, 10)},
        {"a header and no stream for its content", header},
        {"a stream cut short", good.substr(0, good.size() - 4)},
        {"a record kind the stream has not", badRecord},
        {"a depth code no world has", withDepth(2)},
        {"a negative depth code", withDepth(-1)},
        {"empty bounds", RectBytes(CoordRect{3, 5, 3, 11}) + good.substr(8)},
        {"content below the bounds", withContent({static_cast<int16_t>(decoded.top + 2), decoded.left,
                                                  static_cast<int16_t>(decoded.bottom + 2), decoded.right})},
        {"content units left of the bounds", withContent({decoded.top, static_cast<int16_t>(decoded.left - 64),
                                                          decoded.bottom, static_cast<int16_t>(decoded.right - 64)})},
        {"a blank world with bytes after its header", good.substr(0, 10) + RectBytes(CoordRect{}) + stream},
    };
    ASSERT_EQ(content, RectBytes(decoded));
    const CoordRect worldBounds{1, 1, 5, 7};
    Handle world = MakeWorld(worldBounds, kDepthBlackWhite);
    Paint(world, kCheckers);
    // One world goes through all the rows, so a refusal that altered it would fail its own checks
    // at once.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The length in front agrees with the damaged data, so the refusal has to come from the
        // contents and not from a wrong length.
        PutRawBlock(ClipboardFormatOf(kPaintSelectionScrap), Le32(static_cast<uint32_t>(row.data.size())) + row.data);
        const CoordRect place{20, 20, 24, 26};
        // The place has the good block's size of 4 x 6, so it gives no reason of its own for a
        // refusal.
        EXPECT_FALSE(PasteCompressedWorld(world, kPaintSelectionScrap, &place));
        EXPECT_TRUE(SameRect(BoundsOf(world), worldBounds));
        EXPECT_EQ(OffscreenWorldDepth(world), kDepthBlackWhite);
        EXPECT_EQ(Picture(world), kCheckers);
    }
    // The same world takes the undamaged block.
    PutRawBlock(ClipboardFormatOf(kPaintSelectionScrap), Le32(static_cast<uint32_t>(good.size())) + good);
    // The control for the rows above: the same world, type and way of putting the block on, with
    // good data, must succeed.
    EXPECT_TRUE(PasteCompressedWorld(world, kPaintSelectionScrap, &bounds));
    EXPECT_EQ(Picture(world), kColors);
}

TEST_F(WorldClipboard, AnAbsentTypeIsNoPaste) {
    Handle world = MakeWorld({0, 0, 4, 6}, kDepthBlackWhite);
    Paint(world, kCheckers);
    const CoordRect place{0, 0, 2, 2};
    // The place differs from the world's bounds, and the picture must still be whole after the
    // refusal.
    EXPECT_FALSE(PasteCompressedWorld(world, kLassoScrap, &place));
    EXPECT_EQ(Picture(world), kCheckers);
}

TEST_F(WorldClipboard, DibDepthsFollowTheBitmapsPlanesTimesBits) {
    struct Row {
        UINT planes;
        UINT bits;
        int depth;
        int colors;
    };
    // Planes times bits gives the depth, so 4 x 1 and 1 x 4 both become 4, while anything above 8
    // becomes 24. The colour table has 2 to the power of the depth entries up to 8 bits and none
    // at 24.
    const Row rows[] = {{1, 1, 1, 2}, {4, 1, 4, 16}, {1, 4, 4, 16}, {1, 8, 8, 256},
                        {1, 16, 24, 0}, {1, 24, 24, 0}, {1, 32, 24, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.planes << " x " << row.bits);
        HBITMAP bitmap = CreateBitmap(5, 3, row.planes, row.bits, nullptr);
        ASSERT_NE(bitmap, nullptr);
        HGLOBAL dib = DibFromBitmap(bitmap);
        ASSERT_NE(dib, nullptr);
        // Rounds a row up to whole 32-bit units: at 8 bits (40 + 31) / 32 is 2 units, so 8 bytes;
        // at 24 bits (120 + 31) / 32 is 4 units, so 16 bytes.
        const uint32_t rowBytes = (5 * row.depth + 31) / 32 * 4;
        // Header, 4 bytes a colour, then three rows: 40 + 8 + 12 = 60 at one bit, 40 + 0 + 48 = 88
        // at 24 bits.
        EXPECT_EQ(GlobalSize(dib), 40 + 4 * static_cast<uint32_t>(row.colors) + 3 * rowBytes);
        const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
        EXPECT_EQ(header->biSize, 40u);
        EXPECT_EQ(header->biWidth, 5);
        EXPECT_EQ(header->biHeight, 3);
        EXPECT_EQ(header->biPlanes, 1);
        EXPECT_EQ(header->biBitCount, row.depth);
        EXPECT_EQ(header->biCompression, BI_RGB);
        EXPECT_EQ(header->biSizeImage, 3 * rowBytes);
        GlobalUnlock(dib);
        GlobalFree(dib);
        DeleteObject(bitmap);
    }
    EXPECT_EQ(DibFromBitmap(nullptr), nullptr);
}

TEST_F(WorldClipboard, CopyPaletteCopiesTheEntriesAndRefusesAMissingPalette) {
    // Not null to begin with, so the check below shows that a refusal clears the result.
    HPALETTE copy = reinterpret_cast<HPALETTE>(1);
    EXPECT_FALSE(CopyPalette(nullptr, &copy));
    EXPECT_EQ(copy, nullptr);

    // LOGPALETTE already has room for one entry, so two more make the three.
    std::vector<uint8_t> record(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(record.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 3;
    logical->palPalEntry[0] = {10, 20, 30, 0};
    logical->palPalEntry[1] = {255, 0, 0, 0};
    logical->palPalEntry[2] = {1, 2, 3, 0};
    HPALETTE palette = CreatePalette(logical);
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(CopyPalette(palette, &copy));
    ASSERT_NE(copy, nullptr);
    // The copy must be an object of its own; both handles are deleted at the end.
    EXPECT_NE(copy, palette);
    PALETTEENTRY entries[3]{};
    ASSERT_EQ(GetPaletteEntries(copy, 0, 3, entries), 3u);
    // Asked for no entries, GetPaletteEntries answers how many the palette has, so this shows the
    // copy holds three and no more.
    EXPECT_EQ(GetPaletteEntries(copy, 0, 0, nullptr), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].peRed, logical->palPalEntry[i].peRed);
        EXPECT_EQ(entries[i].peGreen, logical->palPalEntry[i].peGreen);
        EXPECT_EQ(entries[i].peBlue, logical->palPalEntry[i].peBlue);
    }
    DeleteObject(copy);
    DeleteObject(palette);
}

TEST_F(WorldClipboard, AnObjectDrawsItselfIntoThePicture) {
    ClassRecord* drawing = MakeClass("TDRW", "OBJC");
    ASSERT_NE(drawing, nullptr);
    // Ties DrawCorner to the draw message, so the copy below reaches it through the object's
    // class.
    ASSERT_TRUE(AddMethod(drawing, msgDraw, DrawCorner));
    ObjectHandle object = NewObject(FourCharCode("TDRW"));
    ASSERT_NE(object, nullptr);
    drawingRaises = false;
    const CoordRect rect{4, 6, 7, 11};
    ASSERT_EQ(CopyObjectImageToClipboard(object, &rect), kNoError);
    EXPECT_TRUE(SameRect(drawnRect, rect));
    // The rectangle is 3 high and 5 wide, and the black 2 x 2 corner shows that its top-left of 4,
    // 6 became the picture's origin. The rest must be white.
    EXPECT_EQ(BitmapPicture(ClipboardBitmap()), "##...\n##...\n.....");
    EXPECT_EQ(RawBlock(ClipboardFormatOf(kRectScrap)), Le32(8) + RectBytes(rect));
    EXPECT_TRUE(ClipboardHasData(kDibScrap));
    // Level 0 means that the ports opened for the drawing have been closed again.
    EXPECT_EQ(GraphicsPortStack().level, 0);

    // A drawing that raises leaves no level open and puts nothing on.
    ASSERT_EQ(ResetClipboard(), kNoError);
    drawingRaises = true;
    // RunProtected answers the code of the failure raised inside it, here the 7 from DrawCorner.
    EXPECT_EQ(RunProtected([&] { CopyObjectImageToClipboard(object, &rect); }), 7);
    drawingRaises = false;
    EXPECT_EQ(GraphicsPortStack().level, 0);
    EXPECT_FALSE(ClipboardHasData(kPictureScrap));
    EXPECT_FALSE(ClipboardHasData(kRectScrap));
}

TEST_F(WorldClipboard, APaintSelectionsWorldsGoOnSideBySide) {
    const CoordRect bounds{3, 5, 7, 11};
    Handle picture = MakeWorld(bounds, kDepthMillions);
    Paint(picture, kColors);
    Handle mask = MakeWorld(bounds, kDepthBlackWhite);
    Paint(mask, kCheckers);
    Handle lasso = MakeWorld(bounds, kDepthBlackWhite);
    // Differs from the mask, so the two worlds ending up under each other's types would show.
    Paint(lasso, "######\n######\n......\n......");

    // A rectangle of the picture's size elsewhere is where all three go.
    const CoordRect rect{20, 30, 24, 36};
    // The rectangle has the worlds' size of 4 x 6, so it replaces the bounds of 3, 5, 7, 11 in the
    // rectangle and in both private blocks.
    ASSERT_EQ(PutWorldsOnClipboard(0, picture, mask, lasso, &rect), kNoError);
    EXPECT_EQ(BitmapPicture(ClipboardBitmap()), kColors);
    EXPECT_TRUE(ClipboardHasData(kDibScrap));
    EXPECT_EQ(RawBlock(ClipboardFormatOf(kRectScrap)), Le32(8) + RectBytes(rect));
    EXPECT_EQ(PrivateData(kPaintSelectionScrap).substr(0, 8), RectBytes(rect));
    EXPECT_EQ(PrivateData(kLassoScrap).substr(0, 8), RectBytes(rect));
    Handle pasted = MakeWorld({0, 0, 1, 1}, kDepthBlackWhite);
    ASSERT_TRUE(PasteCompressedWorld(pasted, kPaintSelectionScrap, &rect));
    EXPECT_EQ(Picture(pasted), kCheckers);
    // Pasted into the same world again, so the lasso has to replace the mask's pixels completely.
    ASSERT_TRUE(PasteCompressedWorld(pasted, kLassoScrap, &rect));
    EXPECT_EQ(Picture(pasted), "######\n######\n......\n......");

    // A rectangle of another size gives way to the picture's bounds; absent
    // worlds put nothing.
    ASSERT_EQ(ResetClipboard(), kNoError);
    // Hides the fixture's window of the same name within this test. At 2 x 2 it does not fit the 4
    // x 6 picture.
    const CoordRect other{0, 0, 2, 2};
    ASSERT_EQ(PutWorldsOnClipboard(0, picture, nullptr, nullptr, &other), kNoError);
    EXPECT_EQ(RawBlock(ClipboardFormatOf(kRectScrap)), Le32(8) + RectBytes(bounds));
    EXPECT_EQ(BitmapPicture(ClipboardBitmap()), kColors);
    EXPECT_FALSE(ClipboardHasData(kPaintSelectionScrap));
    EXPECT_FALSE(ClipboardHasData(kLassoScrap));
}

TEST_F(WorldClipboard, AClipboardHeldElsewhereAnswersNotOpen) {
    const CoordRect bounds{0, 0, 4, 6};
    Handle world = MakeWorld(bounds, kDepthBlackWhite);
    Paint(world, kCheckers);
    // The clipboard is held open for the other window, so the two calls below cannot open it
    // themselves.
    ASSERT_TRUE(OpenClipboard(other));
    EXPECT_EQ(PutWorldImageOnClipboard(world, nullptr), kClipboardNotOpen);
    EXPECT_EQ(PutWorldOnClipboardCompressed(world, kPaintSelectionScrap, &bounds), kClipboardNotOpen);
    // Closed before the checks, which then show that neither failed call left anything behind.
    ASSERT_TRUE(CloseClipboard());
    EXPECT_FALSE(ClipboardHasData(kPictureScrap));
    EXPECT_FALSE(ClipboardHasData(kPaintSelectionScrap));
}
