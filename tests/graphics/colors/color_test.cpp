// tests/graphics/colors/color_test.cpp: colour tables, the logical palette and its
// static colours, the inverse table, nearest colours and colour platforms.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/graphics_internal.h"
#include "platform/user/user.h"
#include "tests/graphics/graphics_fixture.h"

using graphics_test::GraphicsLayer;

namespace {

// An 8-bit palette display.
class PaletteDisplay : public GraphicsLayer {
protected:
    int ScreenDepth() const override { return 8; }
};

// A 24-bit display.
class TrueColorDisplay : public GraphicsLayer {};

// Builds a length byte followed by the text without its terminator. The length is cut to 8 bits,
// so the text must not exceed 255 characters.
std::vector<uint8_t> Pascal(const char* text) {
    std::vector<uint8_t> out{static_cast<uint8_t>(std::strlen(text))};
    out.insert(out.end(), text, text + std::strlen(text));
    return out;
}

bool EntryIs(const ColorTableEntry& entry, int red, int green, int blue) {
    return entry.red == red && entry.green == green && entry.blue == blue;
}

// Measures distance as the largest of the three component differences after cutting each component
// to 4 bits, not as a sum. Entry (240, 32, 0) becomes (15, 2, 0), which is 2 away from (15, 0, 0).
int Distance4(const ColorTableEntry& entry, int r4, int g4, int b4) {
    return std::max({std::abs((entry.red >> 4) - r4), std::abs((entry.green >> 4) - g4),
                     std::abs((entry.blue >> 4) - b4)});
}

}  // namespace

TEST(ColorPlatformNames, MatchWholeNamesWithoutCase) {
    struct Row { const char* name; int16_t platform; };
    // The whole name has to match: a trailing blank, a missing last letter and a short form are
    // each refused with -1.
    const Row rows[] = {{"WINDOWS", 1}, {"windows", 1}, {"MacIntosh", 0}, {"macintosh", 0}, {"MAC", -1},
                        {"WINDOWS ", -1}, {"", -1}, {"WINDOW", -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ColorPlatformFromName(Pascal(row.name).data()), row.platform);
    }
    // The buffer starts with a valid length of 3, so that an unknown platform can be seen to leave
    // it alone.
    uint8_t out[256] = {3, 'x', 'y', 'z'};
    ColorPlatformName(out, 7);
    EXPECT_EQ(out[0], 3);  // unknown platform: unchanged
    ColorPlatformName(out, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "MACINTOSH");
    ColorPlatformName(out, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "WINDOWS");
}

TEST_F(PaletteDisplay, StartUpLoadsTheWindowsTableKeepingItsStaticColorsApart) {
    EXPECT_EQ(DisplayDepthCode(), kDepthColor256);
    EXPECT_EQ(StaticColorCount(), 20);
    ASSERT_TRUE(HasLogicalPalette());
    EXPECT_EQ(GetColorPlatform(), kColorPlatformWindows);
    const ColorTableEntry* table = CurrentColorTable();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(EntryIs(table[0], 255, 255, 255));
    EXPECT_TRUE(EntryIs(table[1], 128, 0, 0));
    // The static colours carry no flag. The others carry PC_NOCOLLAPSE, which stops Windows from
    // merging them into an equal colour already in the system palette.
    EXPECT_EQ(table[1].flags, 0);
    EXPECT_TRUE(EntryIs(table[10], 42, 63, 170));
    EXPECT_EQ(table[10].flags, PC_NOCOLLAPSE);
    EXPECT_TRUE(EntryIs(table[212], 204, 204, 255));
    EXPECT_TRUE(EntryIs(table[218], 0, 127, 0));  // the grid's start without red 0 below green 127
    EXPECT_TRUE(EntryIs(table[249], 255, 0, 0));
    EXPECT_TRUE(EntryIs(table[255], 0, 0, 0));
    // Asked for no entries and given no buffer, GetPaletteEntries returns the size of the palette.
    EXPECT_EQ(GetPaletteEntries(LogicalPalette(), 0, 0, nullptr), 256u);
    ColorRgb rgb{};
    ColorTableRgb(10, &rgb);
    // A table byte becomes the high byte of the 16-bit component, with the low byte zero.
    EXPECT_EQ(rgb.red, 42 << 8);
    EXPECT_EQ(rgb.blue, 170 << 8);
    EXPECT_TRUE(EntryIs(SixteenColorTable()[8], 128, 128, 128));
    // The templates of the tracking block carry the tables.
    const GdiTrackingBlock* tracking = GdiTracking();
    ASSERT_NE(tracking, nullptr);
    EXPECT_EQ(tracking->oneBit[0].header.biBitCount, 1);
    EXPECT_EQ(tracking->oneBit[0].colors[1].rgbRed, 255);
    EXPECT_EQ(tracking->fourBit[1].colors[9].rgbRed, 255);
    // The same entry 10 was (42, 63, 170) in the colour table above, so the bitmap template must
    // agree with it.
    EXPECT_EQ(tracking->eightBit[0].colors[10].rgbBlue, 170);
    EXPECT_EQ(tracking->twentyFourBit[0].header.biSize, 40u);
}

TEST_F(PaletteDisplay, AnEntryEqualToAStaticColorHasItsRedRaised) {
    // The test works on a copy, so the live colour table and palette stay as start-up left them.
    std::vector<ColorTableEntry> entries(CurrentColorTable(), CurrentColorTable() + 256);
    entries[100] = ColorTableEntry{128, 0, 0, 0};    // static colour 1
    entries[101] = ColorTableEntry{255, 251, 240, 0};  // static colour 10: red cannot go up
    entries[0] = ColorTableEntry{1, 2, 3, 0};
    AdjustForStaticColors(entries.data());
    // One step of red is enough to make the entry differ from the static colour, which lets it
    // keep a palette place of its own: 128 becomes 129.
    EXPECT_TRUE(EntryIs(entries[100], 129, 0, 0));
    EXPECT_EQ(entries[100].flags, PC_NOCOLLAPSE);
    // Red is already 255 here, so it steps down to 254 instead of wrapping to 0.
    EXPECT_TRUE(EntryIs(entries[101], 254, 251, 240));
    // Index 0 is a static colour's own place: whatever the caller put there is replaced by white.
    EXPECT_TRUE(EntryIs(entries[0], 255, 255, 255));

    // With this switch on, entries are no longer moved away from static colours, and index 1 keeps
    // the caller's colour. The flag now reaches static places such as 1 and 254, while the last
    // entry stays without it.
    Colors().noStatic = true;
    entries[100] = ColorTableEntry{128, 0, 0, 0};
    entries[1] = ColorTableEntry{9, 9, 9, 0};
    AdjustForStaticColors(entries.data());
    // The switch is shared state, so it is put back before the results are checked.
    Colors().noStatic = false;
    EXPECT_TRUE(EntryIs(entries[100], 128, 0, 0));
    EXPECT_TRUE(EntryIs(entries[1], 9, 9, 9));
    EXPECT_EQ(entries[1].flags, PC_NOCOLLAPSE);
    EXPECT_EQ(entries[254].flags, PC_NOCOLLAPSE);
    EXPECT_EQ(entries[255].flags, 0);
}

TEST_F(TrueColorDisplay, StartUpDetectsTheDepthCodeOfEveryScreenDepth) {
    struct Row { int bitsPerPixel; int16_t depthCode; };
    const Row rows[] = {{1, kDepthBlackWhite}, {4, kDepthColor16},   {8, kDepthColor256},
                        {16, kDepthThousands}, {24, kDepthMillions}, {32, kDepthMillions}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bitsPerPixel);
        // The depth code is worked out at start-up, so each screen needs a full restart: the
        // graphics objects go down first and come up last, with the new screen put in place
        // between.
        GraphicsObjectsShutdown();
        GraphicsShutdown();
        graphics_test::UseScreen(64, 48, row.bitsPerPixel);
        GraphicsStartup();
        GraphicsObjectsStartup();
        HDC screen = GetDC(nullptr);
        // Proves that the screen really took the new depth; without that, the depth code below
        // would say nothing.
        ASSERT_EQ(GetDeviceCaps(screen, BITSPIXEL), row.bitsPerPixel);
        ReleaseDC(nullptr, screen);
        EXPECT_EQ(DisplayDepthCode(), row.depthCode);
        EXPECT_TRUE(HasLogicalPalette()) << "every depth gets the palette of its table";
    }
}

TEST_F(TrueColorDisplay, StaticColorsAreOnlyKeptApartOnPaletteDisplays) {
    EXPECT_EQ(DisplayDepthCode(), kDepthMillions);
    // The whole table repeats static colour 1, which a palette display would change; here both
    // colour and flags must come back untouched.
    std::vector<ColorTableEntry> entries(256, ColorTableEntry{128, 0, 0, 0});
    AdjustForStaticColors(entries.data());
    EXPECT_TRUE(EntryIs(entries[100], 128, 0, 0));
    EXPECT_EQ(entries[100].flags, 0);
}

TEST(InverseTable, EachCellHoldsTheNearestEntryAndTheHigherIndexOnTies) {
    const ColorTableEntry entries[] = {
        {0, 0, 0, 0},      // 0: (0, 0, 0)
        {240, 32, 0, 0},   // 1: (15, 2, 0)
        {208, 0, 0, 0},    // 2: (13, 0, 0)
        {0, 0, 240, 0},    // 3: (0, 0, 15)
        {0, 0, 255, 0},    // 4: (0, 0, 15), the same cell as 3
    };
    // The fill value 0xEE is no index of a five-entry table, so a cell that was never written
    // shows up.
    std::vector<uint8_t> table(kInverseTableSize, 0xEE);
    BuildInverseTable(entries, 5, table.data());
    // A cell number is red << 8 | green << 4 | blue, with 4 bits each. Cell (15, 0, 0) is 2 from
    // entry 1 through green and 2 from entry 2 through red, and the tie goes to 2.
    EXPECT_EQ(table[15 << 8], 2);        // pure red: 1 and 2 both at distance 2, 2 is higher
    EXPECT_EQ(table[14 << 8 | 2 << 4], 1);  // nearer to 1
    EXPECT_EQ(table[0x00F], 4);           // 4 claims the cell before 3
    EXPECT_EQ(table[0], 0);
    // Cell (12, 1, 1) is 1 away from entry 2, at (13, 0, 0), and 3 away from entry 1, at (15, 2,
    // 0).
    EXPECT_EQ(table[0xC11], 2);           // distance 1 beats 3 and more
    EXPECT_EQ(table[0x888], 4);           // every entry at distance 8: the highest index
}

TEST_F(PaletteDisplay, TheInverseTableOfTheWindowsTableHoldsANearestEntryInEveryCell) {
    const uint8_t* inverse = InverseColorTable();
    ASSERT_NE(inverse, nullptr);
    const ColorTableEntry* table = CurrentColorTable();
    for (int cell = 0; cell < kInverseTableSize; ++cell) {
        int r4 = cell >> 8, g4 = (cell >> 4) & 15, b4 = cell & 15;
        // Any start above 15 will do, as 4-bit components cannot differ by more.
        int best = 99;
        for (int i = 0; i < 256; ++i) best = std::min(best, Distance4(table[i], r4, g4, b4));
        // Distances are compared and not indexes, so a tie may go to either entry. The assertion
        // stops at the first bad cell, which keeps one fault from filling the log.
        ASSERT_EQ(Distance4(table[inverse[cell]], r4, g4, b4), best) << "cell " << cell;
    }
}

TEST_F(PaletteDisplay, NearestColorsComeFromThePaletteOrTheSixteenColors) {
    EXPECT_EQ(NearestColorIndex(ColorRgb{0xFFFF, 0, 0}), 249);
    EXPECT_EQ(NearestColorIndex(ColorRgb{0xFFFF, 0xFFFF, 0xFFFF}), 0);
    EXPECT_EQ(NearestPaletteIndex(RGB(0, 0, 0)), 255);
    // The first argument packs red in its low byte and green in its high byte; blue is passed
    // alone. The answers number the 16 standard colours, where black is 15 and not 0.
    EXPECT_EQ(NearestOf16(0x00FF, 0), 9);         // red in the low byte
    EXPECT_EQ(NearestOf16(0xFF00, 0), 10);        // green in the high byte
    EXPECT_EQ(NearestOf16(0x8080, 128), 8);
    EXPECT_EQ(NearestOf16(0x0000, 0), 15);
}

TEST_F(PaletteDisplay, ThePortColorOfAnIndexIsAPaletteIndexOnPaletteDisplays) {
    // The high byte tells GDI how to read a colour: 1 means a palette index, and 2 means red,
    // green and blue matched through the palette. In the second form red is the lowest byte, so
    // (128, 0, 0) ends in 0x80.
    EXPECT_EQ(ColorIndexPortColor(5), 0x01000005u);
    Colors().depthCode = kDepthBlackWhite;
    EXPECT_EQ(ColorIndexPortColor(1), 0x02000080u);  // (128, 0, 0), palette-relative
    // The depth code was changed by hand, so it is set back to the one that fits the 8-bit screen.
    Colors().depthCode = kDepthColor256;
}

TEST_F(PaletteDisplay, SupportedDepthCodesFollowTheDisplay) {
    struct Row { int16_t display, asked, answer; };
    // A depth the display can show is kept, and a deeper one falls back to the display's own. The
    // codes are not in order of depth: 3 is 16 colours and 1 is 256, so a 256-colour display keeps
    // 3 but turns 4 into 1, and comparing the codes as numbers would go wrong.
    const Row rows[] = {{1, 0, 0}, {1, 3, 3}, {1, 4, 1}, {1, 5, 1}, {4, 3, 3}, {5, 1, 1},
                        {5, 4, 4}, {3, 1, 3}, {0, 1, 0}, {3, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.display * 10 + row.asked);
        Colors().depthCode = row.display;
        EXPECT_EQ(SupportedDepthCode(row.asked), row.answer);
    }
    Colors().depthCode = kDepthColor256;
}

TEST_F(PaletteDisplay, TheMacintoshPlatformTakesAllEntriesAndGivesBackTheSystemColors) {
    // These are read before the switch, as the Macintosh platform replaces them and the end of the
    // test needs the originals.
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const COLORREF caption = GetSysColor(COLOR_ACTIVECAPTION);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    SetColorPlatform(kColorPlatformMacintosh);
    EXPECT_EQ(GetColorPlatform(), kColorPlatformMacintosh);
    const ColorTableEntry* table = CurrentColorTable();
    // Index 1 holds a static colour under the Windows platform; here it takes the Macintosh
    // table's own colour, with the flag set.
    EXPECT_TRUE(EntryIs(table[1], 255, 255, 204));
    EXPECT_EQ(table[1].flags, PC_NOCOLLAPSE);
    EXPECT_TRUE(EntryIs(table[215], 238, 0, 0));
    EXPECT_TRUE(EntryIs(table[254], 17, 17, 17));
    EXPECT_EQ(GdiTracking()->eightBit[0].colors[1].rgbBlue, 204);
    EXPECT_EQ(GdiTracking()->oneBit[0].colors[0].rgbRed, 255);  // entry 0, white
    EXPECT_EQ(GdiTracking()->oneBit[0].colors[1].rgbRed, 0);    // entry 255, black
    HDC screen = GetDC(nullptr);
    // Under SYSPAL_NOSTATIC the system palette keeps just black and white fixed, which is why the
    // system colours checked below have turned into those two.
    EXPECT_EQ(GetSystemPaletteUse(screen), SYSPAL_NOSTATIC);
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), RGB(0, 0, 0));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(255, 255, 255));

    SetColorPlatform(kColorPlatformWindows);
    EXPECT_TRUE(EntryIs(CurrentColorTable()[1], 128, 0, 0));
    EXPECT_EQ(GetSystemPaletteUse(screen), SYSPAL_STATIC);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), window);
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), caption);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), face);
    ReleaseDC(nullptr, screen);
}

TEST_F(PaletteDisplay, OnASixteenColorDisplayThePlatformNeverChanges) {
    Colors().depthCode = kDepthColor16;
    SetColorPlatform(kColorPlatformMacintosh);
    // The request is dropped as a whole: neither the platform nor the colour table moves.
    EXPECT_EQ(GetColorPlatform(), kColorPlatformWindows);
    EXPECT_TRUE(EntryIs(CurrentColorTable()[1], 128, 0, 0));
    // The 256-colour depth has to be back before the next call; otherwise the depth, and not the
    // bad platform number, could be the reason for the refusal.
    Colors().depthCode = kDepthColor256;
    SetColorPlatform(5);  // not a platform
    EXPECT_EQ(GetColorPlatform(), kColorPlatformWindows);
}

TEST_F(PaletteDisplay, ShutdownGivesBackTheSystemColorsAStackTookAway) {
    // This caption colour must survive three give-ups in a row: two through the palette and one
    // asked for directly.
    const COLORREF caption = GetSysColor(COLOR_ACTIVECAPTION);
    Handle table = LoadColorTableResource(kMacintoshColorTableId);
    ASSERT_NE(table, nullptr);
    SetPaletteFromColorTable(256, table, 0, kPaletteModeNoStatic);
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), RGB(0, 0, 0));
    // A second give-up must not save the replacements as the originals.
    SetPaletteFromColorTable(256, table, 0, kPaletteModeNoStatic);
    ChangeSystemColors(true);
    // The table handle still belongs to the test after SetPaletteFromColorTable, so it is freed
    // here.
    FreeHandle(table);
    GraphicsObjectsShutdown();
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), caption);
    // The objects are started again, so the test ends with the layer running as it began.
    GraphicsObjectsStartup();
}

TEST_F(PaletteDisplay, ATableShorterThanItsCountIsReadOnlyAsFarAsItGoes) {
    // The block holds two colours while the call below claims 256, so reading must stop at the
    // size of the handle.
    Handle table = AllocateClearedHandle(2 * sizeof(ColorRgb));
    static_cast<ColorRgb*>(HandleData(table))[1] = ColorRgb{0x1100, 0x2200, 0x3300};
    SetPaletteFromColorTable(256, table, 0, 1);
    EXPECT_TRUE(EntryIs(CurrentColorTable()[0], 255, 255, 255));  // entry 0 stays white
    EXPECT_TRUE(EntryIs(CurrentColorTable()[1], 128, 0, 0));      // a static colour's place
    EXPECT_TRUE(EntryIs(CurrentColorTable()[10], 42, 63, 170));   // beyond the table: unchanged
    FreeHandle(table);
}

TEST_F(PaletteDisplay, ColorTablesLoadAsColorRgbsAndAMissingOneAsNothing) {
    Handle table = LoadColorTableResource(kMacintoshColorTableId);
    ASSERT_NE(table, nullptr);
    // Each colour is three 16-bit components, 6 bytes in all, so the handle needs no header.
    ASSERT_EQ(HandleSize(table), 256 * 6);
    const ColorRgb* rgb = static_cast<const ColorRgb*>(HandleData(table));
    EXPECT_EQ(rgb[1].blue, 204 << 8);
    EXPECT_EQ(rgb[255].red, 0);
    FreeHandle(table);
    EXPECT_EQ(LoadColorTableResource(999), nullptr);
}

namespace {

// Shared with the window procedure, which counts deliveries to both windows because they use the
// same class.
int paletteMessages = 0;

// The count goes up before the message is handled, since handling one palette message can send
// others back into this procedure.
LRESULT PaletteWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PALETTECHANGED || message == WM_QUERYNEWPALETTE) {
        ++paletteMessages;
        return HandlePaletteMessage(window, message, wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

TEST_F(PaletteDisplay, PaletteMessagesSetTheBackgroundStateAndReachChildrenAndTheFrameOnce) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = PaletteWindowProc;
    windowClass.lpszClassName = "PaletteTest";
    RegisterClass(&windowClass);
    HWND frame = CreateWindow("PaletteTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, nullptr, nullptr,
                              nullptr);
    // The child has to exist before the message is sent, as it accounts for one of the three
    // deliveries.
    CreateWindow("PaletteTest", "", WS_CHILD | WS_VISIBLE, 1, 1, 10, 10, frame, nullptr, nullptr, nullptr);
    SetGraphicsWindowContext(frame, false);
    EXPECT_TRUE(IsPaletteForeground());
    // Creating and showing the windows may have sent palette messages already, so counting starts
    // here.
    paletteMessages = 0;
    SendMessage(frame, WM_PALETTECHANGED, 0, 0);
    EXPECT_FALSE(IsPaletteForeground());
    EXPECT_EQ(paletteMessages, 3);  // the frame, its child, the frame again (answered at once)
    SendMessage(frame, WM_QUERYNEWPALETTE, 0, 0);
    EXPECT_TRUE(IsPaletteForeground());
    // The context lets go of the frame before the window is destroyed, so it is not left holding a
    // dead handle.
    SetGraphicsWindowContext(nullptr, false);
    DestroyWindow(frame);
}
