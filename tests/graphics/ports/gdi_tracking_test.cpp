// tests/graphics/ports/gdi_tracking_test.cpp: graphics start-up and shutdown, and
// the tracking of the GDI objects the layer makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/gdi/window_dc.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "tests/graphics/graphics_fixture.h"

using graphics_test::GraphicsLayer;

namespace {

class Tracking : public GraphicsLayer {};

// PrepareProfile writes 5 under the portable fonts key, so tests on this class meet a profile
// value that the Tracking tests do not write.
class OddPortableFonts : public GraphicsLayer {
protected:
    void PrepareProfile() override {
        WritePrivateProfileString(kGraphicsProfileSection, kPortableFontsKey, "5", kGraphicsProfileFile);
    }
};

bool IsLive(HGDIOBJ object) { return IsGDIObject(object) != FALSE; }
// Handle kinds are distinct pointer types, so this template casts to HGDIOBJ. For an argument that
// already is an HGDIOBJ the plain overload wins over the template, so the inner call ends there
// and does not recurse.
template <typename H> bool IsLive(H object) { return IsLive(reinterpret_cast<HGDIOBJ>(object)); }

}  // namespace

TEST_F(Tracking, TrackingSetsAndClearsOneBitPerHandle) {
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 1, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_FALSE(IsTrackedBitmap(bitmap));
    TrackBitmap(bitmap);
    TrackBrush(brush);
    EXPECT_TRUE(IsTrackedBitmap(bitmap));
    EXPECT_FALSE(IsTrackedBrush(reinterpret_cast<HGDIOBJ>(bitmap)));  // each kind has its own set
    EXPECT_TRUE(IsTrackedBrush(brush));
    uintptr_t value = HandleIndex(bitmap);
    // Each handle has one bit: its index divided by 8 picks the byte and the remainder picks the
    // bit. Index 19, for example, is byte 2, mask 1 << 3 = 8.
    EXPECT_NE(GdiTracking()->trackedBitmaps[value / 8] & (1 << (value % 8)), 0);
    UntrackBitmap(bitmap);
    UntrackBrush(brush);
    EXPECT_FALSE(IsTrackedBitmap(bitmap));
    EXPECT_FALSE(IsTrackedBrush(brush));
    // A null handle is ignored, so no bit gets set for it.
    TrackBitmap(nullptr);
    EXPECT_FALSE(IsTrackedBitmap(nullptr));
    // Untracking only clears the bit; the objects still exist and the test has to delete them
    // itself.
    DeleteObject(bitmap);
    DeleteObject(brush);
}

TEST_F(Tracking, ShutdownDeletesTrackedObjectsAndSparesABitmapHandedAway) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP selected = CreateBitmap(4, 4, 1, 1, nullptr);
    HBITMAP handedAway = CreateBitmap(4, 4, 1, 1, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    SelectObject(dc, selected);  // still selected when shutdown comes
    TrackDC(dc);
    TrackBitmap(selected);
    TrackBitmap(handedAway);
    TrackBrush(brush);
    UntrackBitmap(handedAway);  // given to the clipboard
    GraphicsObjectsShutdown();
    GraphicsShutdown();
    // The tracking record goes away with the layer, so no IsTracked question can be put here; the
    // checks below ask GDI itself whether each object lives.
    EXPECT_EQ(GdiTracking(), nullptr);
    EXPECT_FALSE(IsLive(dc));
    EXPECT_FALSE(IsLive(selected));
    EXPECT_FALSE(IsLive(brush));
    EXPECT_TRUE(IsLive(handedAway));
    DeleteObject(handedAway);
    // Starting up runs in the opposite order to shutting down: the layer first, then the objects
    // built on it. The test hands the fixture a running layer, as it got one.
    GraphicsStartup();
    GraphicsObjectsStartup();
}

namespace {
// The deletion callback receives nothing but the object, so the list it appends to has to live
// outside the test. A test must empty it before it starts watching.
std::vector<HGDIOBJ> deletedObjects;
void NoteDeletion(HGDIOBJ object) { deletedObjects.push_back(object); }
template <typename H> HGDIOBJ Object(H handle) { return reinterpret_cast<HGDIOBJ>(handle); }
}  // namespace

TEST_F(Tracking, ShutdownDeletesBrushesThenBitmapsThenDCsAndLastWhatTheyHeld) {
    HDC firstDC = CreateCompatibleDC(nullptr);
    HDC secondDC = CreateCompatibleDC(nullptr);
    HBITMAP held = CreateBitmap(4, 4, 1, 1, nullptr);
    HBITMAP loose = CreateBitmap(4, 4, 1, 1, nullptr);
    HBITMAP cell = CreateBitmap(8, 8, 1, 1, nullptr);
    // The brush is made from cell, but cell is not selected into a DC, so it is expected among the
    // loose bitmaps.
    HBRUSH patterned = CreatePatternBrush(cell);
    HBRUSH solid = CreateSolidBrush(RGB(9, 9, 9));
    HBRUSH heldBrush = CreateSolidBrush(RGB(1, 1, 1));
    // One object is held by each DC, a brush by the first and a bitmap by the second. GDI will not
    // delete a bitmap that is selected into a DC, so these two have to wait for their DCs.
    SelectObject(secondDC, held);
    SelectObject(firstDC, heldBrush);
    for (HDC dc : {firstDC, secondDC}) TrackDC(dc);
    for (HBITMAP bitmap : {held, loose, cell}) TrackBitmap(bitmap);
    for (HBRUSH brush : {patterned, solid, heldBrush}) TrackBrush(brush);
    // The scratch ports are closed before watching begins, so their deletions stay out of the
    // recorded order.
    GraphicsObjectsShutdown();
    deletedObjects.clear();
    GdiWatchDeletions(NoteDeletion);
    GraphicsShutdown();
    GdiWatchDeletions(nullptr);
    std::vector<HGDIOBJ> ours;
    const std::vector<HGDIOBJ> mine = {Object(firstDC), Object(secondDC), Object(held),  Object(loose),
                                       Object(cell),    Object(patterned), Object(solid), Object(heldBrush)};
    // Shutdown may also delete objects of the layer's own. Keeping only those this test made, in
    // the order they were seen, leaves a sequence that can be compared exactly.
    for (HGDIOBJ object : deletedObjects) {
        if (std::find(mine.begin(), mine.end(), object) != mine.end()) ours.push_back(object);
    }
    // Each set goes from its lowest handle up; what a DC still holds goes
    // once that DC is gone.
    auto lowFirst = [](std::vector<HGDIOBJ> objects) {
        // Handle values differ from run to run, so the expected order is worked out from
        // HandleIndex, the same number that picks an object's bit in its tracking set.
        std::sort(objects.begin(), objects.end(), [](HGDIOBJ a, HGDIOBJ b) { return HandleIndex(a) < HandleIndex(b); });
        return objects;
    };
    // heldBrush is left out here and held from the bitmaps below, because both are still selected.
    // The full order is two brushes, two bitmaps, two DCs, then the two held objects.
    std::vector<HGDIOBJ> expected = lowFirst({Object(patterned), Object(solid)});
    for (HGDIOBJ bitmap : lowFirst({Object(loose), Object(cell)})) expected.push_back(bitmap);
    for (HGDIOBJ dc : lowFirst({Object(firstDC), Object(secondDC)})) expected.push_back(dc);
    // Among the leftovers the brush still comes before the bitmap, whichever has the lower handle.
    expected.push_back(Object(heldBrush));
    expected.push_back(Object(held));
    EXPECT_EQ(ours, expected);
    for (HGDIOBJ object : mine) EXPECT_FALSE(IsLive(object));
    GraphicsStartup();
    GraphicsObjectsStartup();
}

TEST_F(Tracking, StartUpMakesPatternsTheScreenTemplateAndTheScratchPorts) {
    const StandardPatternSet& patterns = StandardPatterns();
    struct Row { const char* name; const Pattern8& pattern; uint8_t even, odd; };
    const Row rows[] = {{"white", patterns.white, 0x00, 0x00},   {"black", patterns.black, 0xFF, 0xFF},
                        {"grey", patterns.grey, 0xAA, 0x55},     {"light grey", patterns.lightGrey, 0x88, 0x22},
                        {"dark grey", patterns.darkGrey, 0x77, 0xDD}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Rows 0 and 7 are enough to see both bytes, as one is an even row and the other an odd
        // one.
        EXPECT_EQ(row.pattern.rows[0], row.even);
        EXPECT_EQ(row.pattern.rows[7], row.odd);
    }
    const PixelBits& screen = ScreenPixelBitsTemplate();
    EXPECT_TRUE(RectsEqual(screen.bounds, CoordRect{0, 0, 48, 64}));
    EXPECT_EQ(screen.rowWidth, 1);
    EXPECT_EQ(screen.bitmap, nullptr);
    const PortStack& stack = GraphicsPortStack();
    EXPECT_EQ(stack.level, 0);
    // The DC handles are copied out because the ports can no longer be reached through the stack
    // after shutdown. Three levels with two ports each make six.
    HDC scratchDCs[6];
    for (int level = 0; level < kPortStackLevels; ++level) {
        SCOPED_TRACE(level);
        // These are assertions because the lines below read through both pointers.
        ASSERT_NE(stack.monoScratch[level], nullptr);
        ASSERT_NE(stack.colourScratch[level], nullptr);
        EXPECT_TRUE(IsTrackedDC(stack.monoScratch[level]->dc));
        EXPECT_TRUE(IsTrackedDC(stack.colourScratch[level]->dc));
        // Mono DCs take the even places and colour DCs the odd ones, so level 1 fills places 2 and
        // 3.
        scratchDCs[level * 2] = stack.monoScratch[level]->dc;
        scratchDCs[level * 2 + 1] = stack.colourScratch[level]->dc;
    }
    EXPECT_EQ(CurrentPort(), stack.colourScratch[2]);  // the last one made
    GraphicsObjectsShutdown();
    for (HDC dc : scratchDCs) EXPECT_FALSE(IsLive(dc));
    EXPECT_EQ(stack.monoScratch[0], nullptr);
    EXPECT_EQ(CurrentPort(), nullptr);
    GraphicsObjectsStartup();
}

TEST_F(Tracking, PaletteRealizationReachesEveryTrackedDC) {
    int visited = 0;
    // The callback captures nothing, so the counter travels through the void pointer argument.
    ForEachTrackedDC([](HDC, void* count) { ++*static_cast<int*>(count); }, &visited);
    // Six of the nine belong to the scratch ports, two on each of three levels, which leaves three
    // for the bit transfer.
    EXPECT_EQ(visited, 9);  // the scratch ports' own DCs and the bit transfer's work DCs
    HDC extra = CreateCompatibleDC(nullptr);
    TrackDC(extra);
    visited = 0;
    ForEachTrackedDC([](HDC, void* count) { ++*static_cast<int*>(count); }, &visited);
    EXPECT_EQ(visited, 10);
    // The bit is cleared before the DC is deleted, so the tracking set never names a dead handle.
    UntrackDC(extra);
    DeleteDC(extra);
}

TEST_F(Tracking, TheWorldListReusesItsFirstFreeSlot) {
    Handle first = AllocateHandle(4), second = AllocateHandle(4), third = AllocateHandle(4);
    AddWorldToList(first);
    AddWorldToList(second);
    ASSERT_EQ(HandleSize(WorldList()), 2 * static_cast<int32_t>(sizeof(Handle)));
    // Removal leaves a hole and does not shrink the list. The next world added fills slot 0, the
    // size stays at two handles, and second does not move.
    RemoveWorldFromList(first);
    AddWorldToList(third);
    EXPECT_EQ(HandleSize(WorldList()), 2 * static_cast<int32_t>(sizeof(Handle)));
    const Handle* slots = static_cast<const Handle*>(HandleData(WorldList()));
    EXPECT_EQ(slots[0], third);
    EXPECT_EQ(slots[1], second);
    FreeHandle(first);
    FreeHandle(second);
    FreeHandle(third);
}

TEST_F(OddPortableFonts, AnUnknownPortableFontsValueKeepsTheLogicalResolution) {
    // Two unequal values that are not 72 make it visible if start-up writes either resolution or
    // swaps them.
    SetLogicalResolution(50, 60);
    StartGraphicsTracking();
    EXPECT_EQ(LogicalX(), 50);
    EXPECT_EQ(LogicalY(), 60);
    // The resolution is set to 72 by 72 so that 50 by 60 does not carry over into later tests.
    SetLogicalResolution(72, 72);
}

TEST_F(Tracking, NewPaletteColorsGiveTheFourBitTemplatesTheSixteenStandardColors) {
    // All 256 entries hold the same colour, 10, 20, 30, so none of the standard colours checked
    // below can have come from the palette passed in.
    std::vector<ColorTableEntry> entries(256, ColorTableEntry{10, 20, 30, 0});
    SetPaletteColors(entries.data(), 256);
    struct Row { int index; uint8_t red, green, blue; };
    // White first, black last, purple's blue 0x80.
    const Row rows[] = {{0, 255, 255, 255}, {5, 128, 0, 128}, {7, 192, 192, 192}, {15, 0, 0, 0}};
    for (int i = 0; i < 2; ++i) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.index);
            const RGBQUAD& quad = GdiTracking()->fourBit[i].colors[row.index];
            EXPECT_EQ(quad.rgbRed, row.red);
            EXPECT_EQ(quad.rgbGreen, row.green);
            EXPECT_EQ(quad.rgbBlue, row.blue);
        }
        // The 8-bit templates, unlike the 4-bit ones, do take the caller's colours: entry 5 has
        // the red value 10 given above.
        EXPECT_EQ(GdiTracking()->eightBit[i].colors[5].rgbRed, 10);
    }
}
