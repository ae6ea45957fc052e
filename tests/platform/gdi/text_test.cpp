// Text through GDI: font objects, the engine's metrics in logical units,
// alignment, backgrounds, clipping, and the engine's pictures on surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/gdi/font/font_engine.h"
#include "tests/platform/gdi/gdi_fixture.h"

using namespace gdi_test;

namespace {

// "ＭＳ ゴシック" and "ＭＳ Ｐ明朝" as Shift-JIS bytes.
const char kGothic[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
const char kPMincho[] = "\x82\x6c\x82\x72\x20\x82\x6f\x96\xbe\x92\xa9";
// "あ" (one double-byte character) and "ｱ" (one half-width byte).
const char kHiraganaA[] = "\x82\xa0";
const char kHalfWidthA[] = "\xb1";

// The record starts zeroed and at most LF_FACESIZE - 1 bytes are copied, so a longer name is cut
// and still terminated. The character set stays 0, which is ANSI_CHARSET, unless the caller
// changes it. Height and weight must fit in 16 bits.
LOGFONT MakeLogFont(const char* face, int height, int weight = FW_NORMAL) {
    LOGFONT font{};
    font.lfHeight = static_cast<int16_t>(height);
    font.lfWeight = static_cast<int16_t>(weight);
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

// The caller owns the font and must select it out of any DC before deleting it.
HFONT MakeFont(const char* face, int height, int weight = FW_NORMAL) {
    LOGFONT font = MakeLogFont(face, height, weight);
    return CreateFontIndirect(&font);
}

// The strings are copies, so the entries stay valid after the enumeration has ended.
struct Family {
    std::string face;
    BYTE charSet;
    int type;
    std::string style;
    int height;
};

// `data` carries the address of the caller's vector, which must have exactly this element type.
// The return value 1 asks for the next font.
int CollectFamilies(const LOGFONT* font, const TEXTMETRIC* metrics, int type, LPARAM data) {
    auto* families = reinterpret_cast<std::vector<Family>*>(data);
    EXPECT_GT(metrics->tmHeight, 0);
    // The records handed over are the first members of the larger ones.
    const auto* full = reinterpret_cast<const ENUMLOGFONT*>(font);
    // `elfStyle` lies beyond the plain LOGFONT, so reading it relies on the enumeration passing an
    // ENUMLOGFONT.
    families->push_back(Family{font->lfFaceName, font->lfCharSet, type, full->elfStyle, font->lfHeight});
    return 1;
}

// Returning 0 ends the enumeration, so the counter shows whether a single call was enough.
int StopAtOnce(const LOGFONT*, const TEXTMETRIC*, int, LPARAM data) {
    ++*reinterpret_cast<int*>(data);
    return 0;
}

// The box of the black pixels of the DC's first width x height pixels
// (logical units); empty (all zero) when there are none.
RECT BlackBox(HDC dc, int width, int height) {
    // The box starts inside out, so the first black pixel sets all four sides. Right and bottom
    // are exclusive: a lone pixel at (3, 4) gives 3,4,4,5.
    RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // GetPixel goes through the DC's mapping, so a caller that wants device pixels must
            // have MM_TEXT set first.
            if (GetPixel(dc, x, y) == RGB(0, 0, 0)) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
        }
    }
    // `left` still at INT_MAX means that no black pixel was found.
    return box.left == INT_MAX ? RECT{0, 0, 0, 0} : box;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Gives SameRect checks a readable failure message, since a bare false does not show the box that
// was found.
std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

}  // namespace

TEST(Text, EnumFontFamiliesListsEachFamilyWithItsTypeInShiftJis) {
    UseScreen(64, 48, 8);
    std::vector<Family> families;
    // Without a family name the callback runs once for each family. The result is the callback's
    // last return value, hence 1 here and 0 with StopAtOnce.
    EXPECT_EQ(EnumFontFamilies(nullptr, nullptr, CollectFamilies, reinterpret_cast<LPARAM>(&families)), 1);
    std::set<std::string> names;
    // The set drops duplicates, so equal sizes prove that no face name came twice.
    for (const Family& f : families) names.insert(f.face);
    EXPECT_EQ(names.size(), families.size());  // one call a family
    EXPECT_FALSE(names.count("Helv"));         // understood, not listed
    // Type 0 means neither the TrueType nor the raster flag is set, which is how a vector font
    // such as Roman is reported.
    struct Row { const char* face; BYTE charSet; int type; };
    const Row rows[] = {
        {kGothic, SHIFTJIS_CHARSET, TRUETYPE_FONTTYPE}, {kPMincho, SHIFTJIS_CHARSET, TRUETYPE_FONTTYPE},
        {"Arial", ANSI_CHARSET, TRUETYPE_FONTTYPE},     {"Times New Roman", ANSI_CHARSET, TRUETYPE_FONTTYPE},
        {"System", SHIFTJIS_CHARSET, RASTER_FONTTYPE},  {"MS Sans Serif", ANSI_CHARSET, RASTER_FONTTYPE},
        {"Roman", OEM_CHARSET, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.face);
        auto found = std::find_if(families.begin(), families.end(), [&](const Family& f) { return f.face == row.face; });
        // This has to be an ASSERT, because the lines below dereference `found`.
        ASSERT_NE(found, families.end());
        EXPECT_EQ(found->charSet, row.charSet);
        EXPECT_EQ(found->type, row.type);
    }
    int calls = 0;
    EXPECT_EQ(EnumFontFamilies(nullptr, nullptr, StopAtOnce, reinterpret_cast<LPARAM>(&calls)), 0);
    EXPECT_EQ(calls, 1);
    // A TrueType family named: its four styles.
    std::vector<Family> styles;
    // With a family named, the callback gets its styles instead; their order counts too, with
    // Regular first and Bold Italic last.
    EnumFontFamilies(nullptr, "Courier New", CollectFamilies, reinterpret_cast<LPARAM>(&styles));
    ASSERT_EQ(styles.size(), 4u);
    EXPECT_EQ(styles[0].style, "Regular");
    EXPECT_EQ(styles[3].style, "Bold Italic");
    calls = 0;
    // With no match the callback is never called, and the answer is still 1.
    EXPECT_EQ(EnumFontFamilies(nullptr, "No Such Face", StopAtOnce, reinterpret_cast<LPARAM>(&calls)), 1);
    EXPECT_EQ(calls, 0);
}

TEST(Text, TheSystemFontIsTheJapaneseSystemFaceWithASixteenPixelCell) {
    UseScreen(64, 48, 8);
    // A new DC starts with the system font selected, so nothing needs to be selected before
    // measuring.
    HDC dc = CreateCompatibleDC(nullptr);
    TEXTMETRIC m{};
    ASSERT_TRUE(GetTextMetrics(dc, &m));
    EXPECT_EQ(m.tmHeight, 16);
    EXPECT_EQ(m.tmHeight, m.tmAscent + m.tmDescent);
    EXPECT_EQ(m.tmAveCharWidth, 8);
    EXPECT_EQ(m.tmCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(m.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);  // fixed pitch: the bit is clear
    char face[LF_FACESIZE] = {};
    // The answer counts the bytes of the name without its terminator: 6 for "System".
    EXPECT_EQ(GetTextFace(dc, sizeof face, face), 6);
    EXPECT_STREQ(face, "System");
    // Double-byte characters are twice as wide as single-byte ones.
    EXPECT_EQ(LOWORD(GetTextExtent(dc, "A", 1)), 8);
    EXPECT_EQ(LOWORD(GetTextExtent(dc, kHalfWidthA, 1)), 8);
    // The count is in bytes, so this one character takes 2 and measures 16.
    EXPECT_EQ(LOWORD(GetTextExtent(dc, kHiraganaA, 2)), 16);
    EXPECT_EQ(HIWORD(GetTextExtent(dc, "A", 1)), m.tmHeight);
    SetTextCharacterExtra(dc, 3);
    // The extra is added after each character, the last one included: 2 * 8 + 2 * 3 = 22.
    EXPECT_EQ(LOWORD(GetTextExtent(dc, "AB", 2)), 22);
    DeleteDC(dc);
}

TEST(Text, StockFontsAndFontObjectsHandOutTheirFiftyByteRecords) {
    UseScreen(64, 48, 8);
    struct Row { int stock; const char* face; int height; BYTE charSet; };
    const Row rows[] = {
        {OEM_FIXED_FONT, "Terminal", 16, OEM_CHARSET},       {ANSI_FIXED_FONT, "Courier", 13, ANSI_CHARSET},
        {ANSI_VAR_FONT, "MS Sans Serif", 13, ANSI_CHARSET},  {SYSTEM_FONT, "System", 16, SHIFTJIS_CHARSET},
        {DEVICE_DEFAULT_FONT, "System", 16, SHIFTJIS_CHARSET}, {SYSTEM_FIXED_FONT, "System", 16, SHIFTJIS_CHARSET},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stock);
        HGDIOBJ font = GetStockObject(row.stock);
        // With no buffer GetObject answers the size needed: five 16-bit fields, eight single bytes
        // and a 32-byte face name make 50.
        EXPECT_EQ(GetObject(font, 0, nullptr), 50);
        LOGFONT record{};
        // The record is read right after this, so a failed call must end the test.
        ASSERT_EQ(GetObject(font, sizeof record, &record), 50);
        EXPECT_STREQ(record.lfFaceName, row.face);
        EXPECT_EQ(record.lfHeight, row.height);
        EXPECT_EQ(record.lfCharSet, row.charSet);
        EXPECT_TRUE(DeleteObject(font));  // answers TRUE, and the stock font stays
        EXPECT_EQ(GetObject(font, sizeof record, &record), 50);
    }
    // A short buffer gets the record's first bytes; CreateFont keeps its
    // arguments in 16 bits, the largest magnitude for sizes beyond them.
    HFONT made = CreateFont(-40000, 7, 0, 0, FW_BOLD, 1, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
    int16_t firstFields[2] = {};
    // Four bytes hold just the first two 16-bit fields, height and width. The height of -40000
    // does not fit in 16 bits and is held at -32768 rather than wrapping to a positive number.
    EXPECT_EQ(GetObject(made, 4, firstFields), 4);
    EXPECT_EQ(firstFields[0], -32768);
    EXPECT_EQ(firstFields[1], 7);
    LOGFONT record{};
    GetObject(made, sizeof record, &record);
    EXPECT_EQ(record.lfWeight, FW_BOLD);
    EXPECT_EQ(record.lfItalic, 1);
    EXPECT_STREQ(record.lfFaceName, "Arial");
    EXPECT_TRUE(DeleteObject(made));
}

TEST(Text, GetTextFaceNamesTheFaceThatDraws) {
    UseScreen(64, 48, 8);
    HDC dc = CreateCompatibleDC(nullptr);
    // For an unknown face the character set decides the replacement: the Gothic face for
    // Shift-JIS, Arial for ANSI.
    struct Row { const char* asked; BYTE charSet; const char* drawn; };
    const Row rows[] = {
        {"Arial", ANSI_CHARSET, "Arial"},
        {"helv", ANSI_CHARSET, "MS Sans Serif"},  // a substitute, in any case
        {"No Such Face", SHIFTJIS_CHARSET, kGothic},
        {"No Such Face", ANSI_CHARSET, "Arial"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.asked);
        LOGFONT logFont = MakeLogFont(row.asked, 16);
        logFont.lfCharSet = row.charSet;
        HFONT font = CreateFontIndirect(&logFont);
        HFONT old = SelectObject(dc, font);
        char face[LF_FACESIZE] = {};
        EXPECT_EQ(GetTextFace(dc, sizeof face, face), static_cast<int>(std::strlen(row.drawn)));
        EXPECT_STREQ(face, row.drawn);
        // The old font goes back in first, because a font must not be deleted while a DC has it
        // selected.
        SelectObject(dc, old);
        DeleteObject(font);
    }
    // A short buffer is cut between characters, never inside one.
    HFONT gothic = MakeFont(kGothic, 16);
    HFONT old = SelectObject(dc, gothic);
    char face[8];
    // The filler makes a missing terminator visible: without one, the comparison would run on into
    // the x characters.
    std::memset(face, 'x', sizeof face);
    // Of the 4 bytes one is for the terminator. The 3 left hold one double-byte character and half
    // of the next, so only 2 bytes are copied.
    EXPECT_EQ(GetTextFace(dc, 4, face), 2);
    EXPECT_STREQ(face, "\x82\x6c");
    SelectObject(dc, old);
    DeleteObject(gothic);
    DeleteDC(dc);
}

TEST(Text, HeightsSelectTheCharacterOrTheCellSize) {
    UseScreen(64, 48, 8);
    HDC dc = CreateCompatibleDC(nullptr);
    struct Row { const char* face; int height; };
    for (Row row : {Row{"Arial", -20}, Row{"Arial", 20}, Row{kGothic, -12}, Row{"Times New Roman", 30}}) {
        SCOPED_TRACE(testing::Message() << row.face << " " << row.height);
        HFONT font = MakeFont(row.face, row.height);
        HFONT old = SelectObject(dc, font);
        TEXTMETRIC m{};
        GetTextMetrics(dc, &m);
        // A negative height asks for the character height, which is the cell without its internal
        // leading: -20 means tmHeight - tmInternalLeading = 20. A positive height asks for the
        // whole cell.
        if (row.height < 0) {
            EXPECT_EQ(m.tmHeight - m.tmInternalLeading, -row.height);
        } else {
            EXPECT_EQ(m.tmHeight, row.height);
        }
        SelectObject(dc, old);
        DeleteObject(font);
    }
    DeleteDC(dc);
}

TEST(Text, FontSizesAreLogicalUnitsOfTheMappingMode) {
    UseScreen(64, 48, 8);
    MemoryCanvas canvas(80, 60, 1);
    // Two device pixels a logical unit.
    SetMapMode(canvas.dc, MM_ANISOTROPIC);
    // The extents come after SetMapMode because MM_TEXT ignores them. The ratio of 2 to 1 makes a
    // logical height of 12 cover 24 device pixels.
    SetWindowExt(canvas.dc, 1, 1);
    SetViewportExt(canvas.dc, 2, 2);
    // The same font in device units, as it should be realised there.
    HDC plain = CreateCompatibleDC(nullptr);
    HFONT twice = MakeFont("Arial", 24);
    HFONT plainOld = SelectObject(plain, twice);
    TEXTMETRIC device{};
    GetTextMetrics(plain, &device);
    // The plain font is the yardstick for everything below, so its height must be right before the
    // test goes on.
    ASSERT_EQ(device.tmHeight, 24);
    const int deviceWidth = LOWORD(GetTextExtent(plain, "Hm", 2));
    HFONT font = MakeFont("Arial", 12);
    HFONT old = SelectObject(canvas.dc, font);
    TEXTMETRIC logical{};
    ASSERT_TRUE(GetTextMetrics(canvas.dc, &logical));
    EXPECT_EQ(logical.tmHeight, 12);
    // Converting back to logical units rounds halves up: a device ascent of 21 would give 11, one
    // of 22 also 11.
    EXPECT_EQ(logical.tmAscent, (device.tmAscent + 1) / 2);
    DWORD extent = GetTextExtent(canvas.dc, "Hm", 2);
    EXPECT_EQ(HIWORD(extent), 12);
    // The logical width is rounded to a whole unit, so twice its value may miss the device width
    // by one pixel.
    EXPECT_NEAR(2 * LOWORD(extent), deviceWidth, 1);
    // Enumeration through the DC answers logical sizes too.
    std::vector<Family> families;
    EnumFontFamilies(canvas.dc, "Arial", CollectFamilies, reinterpret_cast<LPARAM>(&families));
    ASSERT_FALSE(families.empty());
    EXPECT_EQ(families[0].height, gdi::font::kDefaultCellHeight / 2);
    // Drawn at 24 device pixels: the opaque cell shows it.
    SetBkColor(canvas.dc, RGB(0, 0, 0));
    TextOut(canvas.dc, 1, 1, "Hm", 2);
    // Back in MM_TEXT, BlackBox reads one device pixel per step. The text is already drawn, so the
    // switch does not move it.
    SetMapMode(canvas.dc, MM_TEXT);
    RECT cell = BlackBox(canvas.dc, 80, 60);
    // Logical (1, 1) is device (2, 2), and the black text on its black background shows the whole
    // cell as one solid box, 24 pixels high.
    EXPECT_TRUE(SameRect(cell, RECT{2, 2, 2 + deviceWidth, 2 + 24})) << Describe(cell);
    SelectObject(plain, plainOld);
    DeleteObject(twice);
    DeleteDC(plain);
    SelectObject(canvas.dc, old);
    DeleteObject(font);
}

TEST(Text, GlyphsAreDrawnInOneBitWithoutGreys) {
    UseScreen(64, 48, 24);
    // With 24 bits a pixel the surface could hold grey edges, so their absence comes from the
    // glyphs and not from the surface.
    MemoryCanvas canvas(80, 24, 24);
    HFONT font = MakeFont("Times New Roman", -18);
    HFONT old = SelectObject(canvas.dc, font);
    SetTextColor(canvas.dc, RGB(0, 0, 0));
    SetBkMode(canvas.dc, TRANSPARENT);
    TextOut(canvas.dc, 2, 2, "Ag&W", 4);
    std::string picture = Picture(canvas.dc, 80, 24);
    // Picture shows grey as 'o', so none may appear; the check for '#' after it rules out an empty
    // canvas.
    EXPECT_EQ(picture.find('o'), std::string::npos);
    EXPECT_NE(picture.find('#'), std::string::npos);
    SelectObject(canvas.dc, old);
    DeleteObject(font);
}

// The engine's own mask serves as the reference: the text is rasterised once directly, then drawn
// through TextOut under several raster operations, and each pixel is compared.
TEST(Text, TextOutCopiesTheEnginesPictureInTheTextColorWhateverTheRop2) {
    UseScreen(64, 48, 24);
    // Japanese and Western characters, underlined, in a made bold.
    LOGFONT logFont = MakeLogFont(kPMincho, -15, FW_BOLD);
    logFont.lfUnderline = 1;
    const char text[] = "Qu\x93\xfa\x96\x7b\x81\x41 g";  // Qu日本、 g
    const int count = static_cast<int>(std::strlen(text));
    gdi::font::FontRef font = gdi::font::RealizeFont(logFont);
    ASSERT_NE(font, nullptr);
    gdi::font::MonoMask mask;
    gdi::font::RasterizeText(*font, text, 0, {}, nullptr, mask);
    // The mask is placed relative to the baseline, whereas TextOut is given the top of the cell,
    // so the ascent has to be taken off when the two are matched.
    const int ascent = gdi::font::FontTextMetrics(*font).tmAscent;
    const COLORREF ink = RGB(200, 30, 60);
    // Were the operation applied to text, R2_NOP would leave the canvas white and R2_BLACK would
    // turn the ink black, so these modes show that it is ignored.
    for (int rop2 : {R2_COPYPEN, R2_XORPEN, R2_NOP, R2_BLACK}) {
        SCOPED_TRACE(rop2);
        MemoryCanvas canvas(120, 30, 24);
        HFONT handle = CreateFontIndirect(&logFont);
        HFONT old = SelectObject(canvas.dc, handle);
        SetROP2(canvas.dc, rop2);
        SetBkMode(canvas.dc, TRANSPARENT);
        SetTextColor(canvas.dc, ink);
        TextOut(canvas.dc, 3, 2, text, count);
        // The mismatches are counted, so a shifted glyph gives one failure with a number instead
        // of up to 3600 messages.
        int wrong = 0;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 120; ++x) {
                // 3 and 2 are the point passed to TextOut; taking them and the mask's offsets off
                // turns a canvas pixel into a mask position.
                int mx = x - 3 - mask.offsetX;
                int my = y - 2 - ascent - mask.offsetY;
                // The range checks come before IsSet, so it is asked only about positions inside
                // the mask.
                bool isInk = mx >= 0 && my >= 0 && mx < mask.width && my < mask.height && mask.IsSet(mx, my);
                wrong += GetPixel(canvas.dc, x, y) != (isInk ? ink : RGB(255, 255, 255));
            }
        }
        EXPECT_EQ(wrong, 0);
        SelectObject(canvas.dc, old);
        DeleteObject(handle);
    }
}

TEST(Text, AlignmentPlacesTheCellAroundTheReferencePoint) {
    UseScreen(64, 48, 8);
    MemoryCanvas canvas(80, 60, 1);
    // Black text on an opaque black background paints the cell solid, so BlackBox finds the cell
    // itself and not the outline of the glyphs.
    SetBkMode(canvas.dc, OPAQUE);
    SetBkColor(canvas.dc, RGB(0, 0, 0));
    TEXTMETRIC m{};
    GetTextMetrics(canvas.dc, &m);
    const int width = LOWORD(GetTextExtent(canvas.dc, "AB", 2));
    // The even width of 16 lets the centred rows use width / 2 = 8 with no rounding.
    ASSERT_EQ(width, 16);
    // The reference point is always (40, 30). With a width of 16, right alignment starts the cell
    // at 24 and centring at 32; bottom alignment puts its top one cell height above 30, and
    // baseline alignment one ascent above.
    struct Row { UINT align; int left; int top; };
    const Row rows[] = {
        {TA_LEFT | TA_TOP, 40, 30},
        {TA_RIGHT | TA_TOP, 40 - width, 30},
        {TA_CENTER | TA_TOP, 40 - width / 2, 30},
        {TA_LEFT | TA_BOTTOM, 40, 30 - m.tmHeight},
        {TA_RIGHT | TA_BASELINE, 40 - width, 30 - m.tmAscent},
        {TA_CENTER | TA_BASELINE, 40 - width / 2, 30 - m.tmAscent},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.align);
        // The cell of the row before has to go, or BlackBox would span both.
        PatBlt(canvas.dc, 0, 0, 80, 60, WHITENESS);
        SetTextAlign(canvas.dc, row.align);
        TextOut(canvas.dc, 40, 30, "AB", 2);
        RECT cell = BlackBox(canvas.dc, 80, 60);
        EXPECT_TRUE(SameRect(cell, RECT{row.left, row.top, row.left + width, row.top + m.tmHeight})) << Describe(cell);
    }
}

TEST(Text, UpdateCpDrawsAtTheCurrentPositionAndMovesItPastTheText) {
    UseScreen(64, 48, 8);
    MemoryCanvas canvas(64, 32, 1);
    const int width = LOWORD(GetTextExtent(canvas.dc, "AB", 2));
    // With a width of 16, left alignment draws at 30 and moves to 46, right alignment draws at 14
    // and moves to 14, and centring draws at 22 and leaves the position at 30.
    struct Row { UINT align; int drawnLeft; int movedTo; };
    const Row rows[] = {
        {TA_UPDATECP | TA_LEFT, 30, 30 + width},
        {TA_UPDATECP | TA_RIGHT, 30 - width, 30 - width},
        {TA_UPDATECP | TA_CENTER, 30 - width / 2, 30},
    };
    SetBkColor(canvas.dc, RGB(0, 0, 0));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.align);
        PatBlt(canvas.dc, 0, 0, 64, 32, WHITENESS);
        SetTextAlign(canvas.dc, row.align);
        MoveTo(canvas.dc, 30, 4);
        // With TA_UPDATECP the coordinates passed are ignored; 99, 99 is off the canvas, so using
        // them would draw nothing.
        TextOut(canvas.dc, 99, 99, "AB", 2);
        EXPECT_EQ(GetCurrentPosition(canvas.dc), MAKELONG(static_cast<WORD>(row.movedTo), 4));
        EXPECT_EQ(BlackBox(canvas.dc, 64, 32).left, row.drawnLeft);
    }
    // The next run of text follows on.
    SetTextAlign(canvas.dc, TA_UPDATECP);
    MoveTo(canvas.dc, 0, 0);
    TextOut(canvas.dc, 0, 0, "A", 1);
    TextOut(canvas.dc, 0, 0, kHiraganaA, 2);
    // "A" moves the position by 8 and the double-byte character by 16, which makes 24; y does not
    // change.
    EXPECT_EQ(GetCurrentPosition(canvas.dc), MAKELONG(24, 0));
}

TEST(Text, ExtTextOutFillsAndClipsToItsRectangle) {
    UseScreen(64, 48, 8);
    MemoryCanvas canvas(40, 20, 1);
    SetBkMode(canvas.dc, TRANSPARENT);
    SetBkColor(canvas.dc, RGB(0, 0, 0));
    RECT box{2, 2, 10, 6};
    // ETO_OPAQUE fills the rectangle with the background colour even though the mode is
    // TRANSPARENT, and ETO_CLIPPED keeps the wider text inside it, so exactly 8 by 4 pixels are
    // black.
    ExtTextOut(canvas.dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &box, "WWWW", 4, nullptr);
    EXPECT_EQ(Picture(canvas.dc, 12, 8), Rows({"............", "............", "..########..", "..########..",
                                               "..########..", "..########..", "............", "............"}));
    // Advances given per character.
    SetBkMode(canvas.dc, OPAQUE);
    PatBlt(canvas.dc, 0, 0, 40, 20, WHITENESS);
    const int dx[2] = {20, 20};
    ExtTextOut(canvas.dc, 0, 0, 0, nullptr, "AB", 2, dx);
    // The cell is as wide as the advances together, 20 + 20 = 40. "B" starts at 20 and is 8 wide
    // by itself, so column 39 is black only if the background covers its full advance.
    EXPECT_EQ(GetPixel(canvas.dc, 39, 1), RGB(0, 0, 0));
    // Nothing to draw still fills the rectangle.
    PatBlt(canvas.dc, 0, 0, 40, 20, WHITENESS);
    RECT all{0, 0, 40, 20};
    ExtTextOut(canvas.dc, 0, 0, ETO_OPAQUE, &all, "", 0, nullptr);
    EXPECT_TRUE(SameRect(BlackBox(canvas.dc, 40, 20), all));
}

TEST(Text, ADoubleByteCharacterMovesByTheSumOfItsTwoAdvances) {
    UseScreen(64, 48, 8);
    MemoryCanvas spaced(48, 20, 1);
    MemoryCanvas placed(48, 20, 1);
    SetBkMode(spaced.dc, TRANSPARENT);
    SetBkMode(placed.dc, TRANSPARENT);
    // The literal is split because a hex escape takes every hex digit that follows, and "A" is
    // one.
    const char text[] = "\x82\xa0" "A";  // あA
    // There is one advance per byte: 5 + 6 = 11 puts "A" at x = 11, as the separate TextOut does.
    // The 30 comes after the last character and shifts no glyph.
    const int dx[3] = {5, 6, 30};
    ExtTextOut(spaced.dc, 0, 0, 0, nullptr, text, 3, dx);
    TextOut(placed.dc, 0, 0, kHiraganaA, 2);
    TextOut(placed.dc, 11, 0, "A", 1);
    EXPECT_EQ(Picture(spaced.dc, 48, 20), Picture(placed.dc, 48, 20));
    // Two empty canvases would compare equal too, so this makes sure that something was drawn.
    EXPECT_NE(Picture(spaced.dc, 48, 20).find('#'), std::string::npos);
}

TEST(Text, CharacterExtraFollowsEachCharacter) {
    UseScreen(64, 48, 8);
    MemoryCanvas spaced(64, 20, 1);
    MemoryCanvas placed(64, 20, 1);
    SetBkMode(spaced.dc, TRANSPARENT);
    SetBkMode(placed.dc, TRANSPARENT);
    SetTextCharacterExtra(spaced.dc, 5);
    // The four bytes are three characters, and the extra of 5 comes once after each: 8 + 5 = 13
    // for the second and 13 + 16 + 5 = 34 for the third, the positions used on the other canvas.
    TextOut(spaced.dc, 0, 0, "A\x82\xa0" "B", 4);
    TextOut(placed.dc, 0, 0, "A", 1);
    TextOut(placed.dc, 13, 0, kHiraganaA, 2);
    TextOut(placed.dc, 34, 0, "B", 1);
    EXPECT_EQ(Picture(spaced.dc, 64, 20), Picture(placed.dc, 64, 20));
}

TEST(Text, TextAndItsCellStayInsideTheClipRegion) {
    UseScreen(64, 48, 8);
    MemoryCanvas canvas(64, 24, 1);
    SetBkColor(canvas.dc, RGB(0, 0, 0));
    IntersectClipRect(canvas.dc, 0, 0, 10, 24);
    // Columns 0 to 9 without 2 and 3 remain, so each row of the cell reads two black, two white
    // and six black pixels, although the text is 32 wide.
    ExcludeClipRect(canvas.dc, 2, 0, 4, 24);
    TextOut(canvas.dc, 0, 0, "WWWW", 4);
    std::string picture = Picture(canvas.dc, 64, 24);
    for (int y = 0; y < 16; ++y) {
        SCOPED_TRACE(y);
        // A picture row is 64 characters plus a separator, so row y starts at y * 65.
        EXPECT_EQ(picture.substr(static_cast<size_t>(y) * 65, 12), "##..######..");
    }
    // The text is drawn from the top, so the black ends at 16, the height of the system font's
    // cell.
    EXPECT_EQ(BlackBox(canvas.dc, 64, 24).bottom, 16);
}

TEST(Text, AnInformationContextMeasuresAndMovesButDrawsNothing) {
    UseScreen(64, 48, 8);
    HDC info = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(info, nullptr);
    TEXTMETRIC m{};
    EXPECT_TRUE(GetTextMetrics(info, &m));
    EXPECT_EQ(m.tmHeight, 16);
    SetTextAlign(info, TA_UPDATECP);
    // The call must still succeed on an information context and move the position by the text
    // width, 2 * 8 = 16.
    EXPECT_TRUE(TextOut(info, 0, 0, "AB", 2));
    EXPECT_EQ(GetCurrentPosition(info), MAKELONG(16, 0));
    DeleteDC(info);
}
