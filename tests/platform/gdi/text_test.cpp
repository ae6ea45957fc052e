// Text: faces, metrics, extents, alignment and one-bit glyphs.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/platform/gdi/gdi_fixture.h"

using namespace gdi_test;

namespace {

// "ＭＳ ゴシック" and "ＭＳ Ｐ明朝" as Shift-JIS bytes.
const char kGothic[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
const char kPMincho[] = "\x82\x6c\x82\x72\x20\x82\x6f\x96\xbe\x92\xa9";
// "あ" (one double-byte character) and "ｱ" (one half-width byte).
const char kHiraganaA[] = "\x82\xa0";
const char kHalfWidthA[] = "\xb1";

HFONT MakeFont(const char* face, int height, int weight = FW_NORMAL) {
    LOGFONT font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&font);
}

struct Family {
    std::string face;
    BYTE charSet;
};

int CollectFamilies(const LOGFONT* font, const TEXTMETRIC* metrics, int type, LPARAM data) {
    auto* families = reinterpret_cast<std::vector<Family>*>(data);
    EXPECT_EQ(type, TRUETYPE_FONTTYPE);
    EXPECT_GT(metrics->tmHeight, 0);
    families->push_back(Family{font->lfFaceName, font->lfCharSet});
    return 1;
}

int StopAtOnce(const LOGFONT*, const TEXTMETRIC*, int, LPARAM data) {
    ++*reinterpret_cast<int*>(data);
    return 0;
}

}  // namespace

TEST(Text, EnumFontFamiliesListsJapaneseFacesInShiftJis) {
    UseScreen(64, 48, 8);
    std::vector<Family> families;
    EXPECT_EQ(EnumFontFamilies(nullptr, nullptr, CollectFamilies, reinterpret_cast<LPARAM>(&families)), 1);
    std::set<std::string> names;
    for (const Family& f : families) names.insert(f.face);
    EXPECT_TRUE(names.count(kGothic));
    EXPECT_TRUE(names.count(kPMincho));
    EXPECT_TRUE(names.count("Arial"));
    EXPECT_TRUE(names.count("Times New Roman"));
    EXPECT_FALSE(names.count("Helv"));  // understood, not listed
    for (const Family& f : families) {
        if (f.face == kGothic) {
            EXPECT_EQ(f.charSet, SHIFTJIS_CHARSET);
        }
        if (f.face == "Arial") {
            EXPECT_EQ(f.charSet, ANSI_CHARSET);
        }
    }
    int calls = 0;
    EXPECT_EQ(EnumFontFamilies(nullptr, nullptr, StopAtOnce, reinterpret_cast<LPARAM>(&calls)), 0);
    EXPECT_EQ(calls, 1);
    calls = 0;
    EnumFontFamilies(nullptr, "Courier New", StopAtOnce, reinterpret_cast<LPARAM>(&calls));
    EXPECT_EQ(calls, 1);
    calls = 0;
    EnumFontFamilies(nullptr, "No Such Face", StopAtOnce, reinterpret_cast<LPARAM>(&calls));
    EXPECT_EQ(calls, 0);
}

TEST(Text, TheSystemFontIsTheGothicFaceAtSixteenPixels) {
    UseScreen(64, 48, 8);
    HDC dc = CreateCompatibleDC(nullptr);
    TEXTMETRIC m{};
    ASSERT_TRUE(GetTextMetrics(dc, &m));
    EXPECT_EQ(m.tmHeight, m.tmAscent + m.tmDescent);
    EXPECT_EQ(m.tmHeight - m.tmInternalLeading, 16);
    EXPECT_EQ(m.tmCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(m.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);  // fixed pitch: the bit is clear
    char face[LF_FACESIZE] = {};
    EXPECT_EQ(GetTextFace(dc, sizeof face, face), static_cast<int>(std::strlen(kGothic)));
    EXPECT_STREQ(face, kGothic);
    // Double-byte characters are twice as wide as single-byte ones.
    EXPECT_EQ(LOWORD(GetTextExtent(dc, "A", 1)), 8);
    EXPECT_EQ(LOWORD(GetTextExtent(dc, kHalfWidthA, 1)), 8);
    EXPECT_EQ(LOWORD(GetTextExtent(dc, kHiraganaA, 2)), 16);
    EXPECT_EQ(HIWORD(GetTextExtent(dc, "A", 1)), m.tmHeight);
    SetTextCharacterExtra(dc, 3);
    EXPECT_EQ(LOWORD(GetTextExtent(dc, "AB", 2)), 22);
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
        if (row.height < 0) {
            EXPECT_EQ(m.tmHeight - m.tmInternalLeading, -row.height);
        } else {
            EXPECT_NEAR(m.tmHeight, row.height, 1);
        }
        SelectObject(dc, old);
        DeleteObject(font);
    }
    DeleteDC(dc);
}

TEST(Text, GlyphsAreDrawnInOneBitWithoutGreys) {
    UseScreen(64, 48, 24);
    MemoryCanvas canvas(80, 24, 24);
    HFONT font = MakeFont("Times New Roman", -18);
    HFONT old = SelectObject(canvas.dc, font);
    SetTextColor(canvas.dc, RGB(0, 0, 0));
    SetBkMode(canvas.dc, TRANSPARENT);
    TextOut(canvas.dc, 2, 2, "Ag&W", 4);
    std::string picture = Picture(canvas.dc, 80, 24);
    EXPECT_EQ(picture.find('o'), std::string::npos);
    EXPECT_NE(picture.find('#'), std::string::npos);
    SelectObject(canvas.dc, old);
    DeleteObject(font);
}

TEST(Text, AlignmentAndTheCurrentPosition) {
    UseScreen(64, 48, 8);
    MemoryCanvas canvas(64, 32, 1);
    int width = LOWORD(GetTextExtent(canvas.dc, "AB", 2));
    SetTextAlign(canvas.dc, TA_UPDATECP);
    MoveTo(canvas.dc, 5, 0);
    TextOut(canvas.dc, 99, 99, "AB", 2);
    EXPECT_EQ(GetCurrentPosition(canvas.dc), MAKELONG(static_cast<WORD>(5 + width), 0));
    // Right-aligned text ends at the reference point.
    PatBlt(canvas.dc, 0, 0, 64, 32, WHITENESS);
    SetTextAlign(canvas.dc, TA_RIGHT | TA_TOP);
    SetBkMode(canvas.dc, OPAQUE);
    SetBkColor(canvas.dc, RGB(0, 0, 0));
    TextOut(canvas.dc, 40, 0, "AB", 2);
    EXPECT_EQ(GetPixel(canvas.dc, 40, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 40 - width, 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 40 - width - 1, 1), RGB(255, 255, 255));
    // On the baseline, the cell's ascent lies above the reference point.
    TEXTMETRIC m{};
    GetTextMetrics(canvas.dc, &m);
    PatBlt(canvas.dc, 0, 0, 64, 32, WHITENESS);
    SetTextAlign(canvas.dc, TA_LEFT | TA_BASELINE);
    TextOut(canvas.dc, 0, 20, "A", 1);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 20 - m.tmAscent), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 0, 20 - m.tmAscent - 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 0, 20 + m.tmDescent - 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 0, 20 + m.tmDescent), RGB(255, 255, 255));
}

TEST(Text, ExtTextOutFillsAndClipsToItsRectangle) {
    UseScreen(64, 48, 8);
    MemoryCanvas canvas(40, 20, 1);
    SetBkMode(canvas.dc, TRANSPARENT);
    SetBkColor(canvas.dc, RGB(0, 0, 0));
    RECT box{2, 2, 10, 6};
    ExtTextOut(canvas.dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &box, "WWWW", 4, nullptr);
    EXPECT_EQ(Picture(canvas.dc, 12, 8), Rows({"............", "............", "..########..", "..########..",
                                               "..########..", "..########..", "............", "............"}));
    // Advances given per character.
    SetBkMode(canvas.dc, OPAQUE);
    PatBlt(canvas.dc, 0, 0, 40, 20, WHITENESS);
    const int dx[2] = {20, 20};
    ExtTextOut(canvas.dc, 0, 0, 0, nullptr, "AB", 2, dx);
    EXPECT_EQ(GetPixel(canvas.dc, 39, 1), RGB(0, 0, 0));
}
