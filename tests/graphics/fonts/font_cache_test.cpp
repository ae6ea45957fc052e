// tests/graphics/fonts/font_cache_test.cpp: realised fonts: hits, the LOGFONT a
// face makes, reuse from 12 slots on, the limit of 24, and fonts dropped
// when the current map names their number otherwise.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/graphics/fonts/font_fixture.h"

using namespace font_test;

namespace {

// Checks how requests for a font number, face and size map to slots of the font cache, and when a
// slot's font is kept, replaced or dropped. Tests ask FindOrCreateCachedFont for a slot and then
// read the cache record directly. Use counts, changed through UpdateFontUseCounts as ports would
// change them, decide which slots may be reused. The cache and the current font map are shared
// state, so the expected slot numbers depend on the exact order of requests and holds within a
// test.
class FontCacheTest : public FontTest {
protected:
    const FontCacheRecord& Cache() { return *FontCache(); }
    // Building the string stops at the name's terminating zero, so bytes after it are not
    // compared.
    std::string FaceOf(int16_t slot) { return Cache().logFont[slot].lfFaceName; }
    // Distinct requests: font 3 at sizes from 10 up.
    int16_t Request(int index) { return FindOrCreateCachedFont(3, 0, static_cast<int16_t>(10 + index)); }
    // As a port holding the slot's font would count it.
    void Hold(int16_t slot) { UpdateFontUseCounts(nullptr, Cache().font[slot]); }
};

}  // namespace

TEST_F(FontCacheTest, AnswersTheSameSlotForTheSameRequestAndANewOneForAnyOtherFace)
{
    // Cache() dereferences this pointer, so the test must stop here if there is no cache.
    ASSERT_NE(FontCache(), nullptr);
    EXPECT_EQ(Cache().count, 0);
    const int16_t slot = FindOrCreateCachedFont(21, kFaceBold, 14);
    ASSERT_EQ(slot, 0);
    const HFONT font = Cache().font[slot];
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(FindOrCreateCachedFont(21, kFaceBold, 14), slot);
    EXPECT_EQ(Cache().font[slot], font);
    EXPECT_EQ(Cache().count, 1);
    // Outline changes no Windows font but is part of the key.
    const int16_t outlined = FindOrCreateCachedFont(21, kFaceBold | kFaceOutline, 14);
    EXPECT_EQ(outlined, 1);
    EXPECT_NE(Cache().font[outlined], font);
    // The two slots hold different font handles made from byte-for-byte equal LOGFONTs.
    EXPECT_EQ(std::memcmp(&Cache().logFont[outlined], &Cache().logFont[slot], sizeof(LOGFONT)), 0);
    EXPECT_EQ(FindOrCreateCachedFont(20, kFaceBold, 14), 2);
    EXPECT_EQ(FindOrCreateCachedFont(21, kFaceBold, 15), 3);
    // Five requests filled four slots; the repeated one was a hit and added nothing.
    EXPECT_EQ(Cache().count, 4);
}

TEST_F(FontCacheTest, MakesTheLogFontFromTheFamilyWithTheFacesWeightItalicAndUnderline)
{
    struct Row {
        int16_t face;
        int16_t weight;
        BYTE italic;
        BYTE underline;
    };
    // Italic and underline come out as 2 and 4 rather than 1; GDI takes a nonzero value as set.
    // The outline, shadow, condense and extend bits leave the LOGFONT plain, and 0x7F shows that
    // they do not disturb the other three.
    const Row rows[] = {
        {0, FW_NORMAL, 0, 0},
        {kFaceBold, FW_BOLD, 0, 0},
        {kFaceItalic, FW_NORMAL, 2, 0},
        {kFaceUnderline, FW_NORMAL, 0, 4},
        {kFaceBold | kFaceItalic | kFaceUnderline, FW_BOLD, 2, 4},
        {kFaceOutline | kFaceShadow | kFaceCondense | kFaceExtend, FW_NORMAL, 0, 0},
        {0x7F, FW_BOLD, 2, 4},
    };
    const LOGFONT* family = InstalledFamily(CacheFamilyForFont(16700));
    ASSERT_NE(family, nullptr);
    ASSERT_STREQ(family->lfFaceName, kMsMincho);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.face);
        // The seven rows stay below twelve slots, so no row takes over the slot of an earlier one.
        const int16_t slot = FindOrCreateCachedFont(16700, row.face, 18);
        ASSERT_GE(slot, 0);
        const LOGFONT& made = Cache().logFont[slot];
        // A negative height asks GDI for that character height, not for a cell height.
        EXPECT_EQ(made.lfHeight, -18);
        EXPECT_EQ(made.lfWeight, row.weight);
        EXPECT_EQ(made.lfItalic, row.italic);
        EXPECT_EQ(made.lfUnderline, row.underline);
        EXPECT_EQ(made.lfWidth, 0);
        EXPECT_EQ(made.lfEscapement, 0);
        EXPECT_EQ(made.lfOrientation, 0);
        EXPECT_EQ(made.lfStrikeOut, 0);
        EXPECT_EQ(made.lfOutPrecision, 0);
        EXPECT_EQ(made.lfClipPrecision, 0);
        EXPECT_EQ(made.lfQuality, 0);
        EXPECT_EQ(made.lfCharSet, family->lfCharSet);
        EXPECT_EQ(made.lfPitchAndFamily, family->lfPitchAndFamily);
        // The whole array is compared, including the bytes after the terminator.
        EXPECT_EQ(std::memcmp(made.lfFaceName, family->lfFaceName, LF_FACESIZE), 0);
        EXPECT_EQ(Cache().number[slot], 16700);
        // The face is kept as requested, including bits the LOGFONT does not show, because later
        // lookups compare it.
        EXPECT_EQ(Cache().face[slot], row.face);
        EXPECT_EQ(Cache().deviceSize[slot], 18);
        // The font really is that LOGFONT.
        LOGFONT back{};
        ASSERT_EQ(GetObject(Cache().font[slot], sizeof back, &back), static_cast<int>(sizeof back));
        EXPECT_EQ(std::memcmp(&back, &made, sizeof back), 0);
    }
}

TEST_F(FontCacheTest, FromTwelveSlotsOnReusesIdleFontsRoundRobinAndSkipsHeldOnes)
{
    // Sizes 10 to 21 fill slots 0 to 11. All of these fonts are idle, yet none is reused while
    // there are fewer than twelve slots.
    for (int i = 0; i < 12; ++i) {
        ASSERT_EQ(Request(i), i);
    }
    // Held before the scan gets there, so that a later request has a slot to skip.
    Hold(1);
    // Slot 0 is idle: reused for the new request.
    EXPECT_EQ(Request(12), 0);
    EXPECT_EQ(Cache().count, 12);
    EXPECT_EQ(Cache().deviceSize[0], 22);
    EXPECT_EQ(Cache().logFont[0].lfHeight, -22);
    // The index stays on the slot taken: slot 0 is idle again and taken again.
    EXPECT_EQ(Request(13), 0);
    Hold(0);
    // Slot 1 is held: the index moves past it to slot 2.
    EXPECT_EQ(Request(14), 2);
    EXPECT_EQ(Cache().roundRobin, 2);
    // A hit never moves the index.
    EXPECT_EQ(Request(14), 2);
    // With slots 0, 1 and 2 held, the next idle slot from the index on is 3.
    Hold(2);
    EXPECT_EQ(Request(15), 3);
}

TEST_F(FontCacheTest, GrowsPastTwelveOnlyWhileEverySlotIsHeldAndDrawsTheTwentyFifthWithSlotZero)
{
    for (int i = 0; i < 24; ++i) {
        const int16_t slot = Request(i);
        ASSERT_EQ(slot, i);
        // Each font is held before the next request; otherwise the thirteenth request would reuse
        // an idle slot instead of adding one.
        Hold(slot);
    }
    EXPECT_EQ(Cache().count, kFontCacheLimit);
    const HFONT slotZero = Cache().font[0];
    // With all 24 slots held, the request for size 34 gets slot 0 as it stands: the same font,
    // still recorded as size 10. A caller can thus draw in another size than it asked for.
    EXPECT_EQ(Request(24), 0);
    EXPECT_EQ(Cache().font[0], slotZero);
    EXPECT_EQ(Cache().deviceSize[0], 10);
    // A font let go is reused first.
    UpdateFontUseCounts(Cache().font[7], nullptr);
    EXPECT_EQ(Request(25), 7);
    // The slot now carries the new request's size, 10 + 25.
    EXPECT_EQ(Cache().deviceSize[7], 35);
}

TEST_F(FontCacheTest, UseCountsFollowTheFontsPortsLetGoAndTakeAndNeverGoNegative)
{
    ASSERT_EQ(Request(0), 0);
    ASSERT_EQ(Request(1), 1);
    const HFONT a = Cache().font[0];
    const HFONT b = Cache().font[1];
    UpdateFontUseCounts(nullptr, a);
    UpdateFontUseCounts(nullptr, a);
    EXPECT_EQ(Cache().useCount[0], 2);
    // The first argument is the font let go and the second the one taken: a drops from 2 to 1
    // while b rises from 0 to 1.
    UpdateFontUseCounts(a, b);
    EXPECT_EQ(Cache().useCount[0], 1);
    EXPECT_EQ(Cache().useCount[1], 1);
    UpdateFontUseCounts(b, nullptr);
    // The second release finds the count at 0 and leaves it there.
    UpdateFontUseCounts(b, nullptr);
    EXPECT_EQ(Cache().useCount[1], 0);
}

TEST_F(FontCacheTest, AChangeOfMapDropsTheFontsWhoseNumberNowNamesAnotherFace)
{
    const int16_t arial = FindOrCreateCachedFont(21, 0, 12);
    const int16_t sansSerif = FindOrCreateCachedFont(3, 0, 12);
    ASSERT_EQ(FaceOf(arial), "Arial");
    ASSERT_EQ(FaceOf(sansSerif), "MS Sans Serif");
    // The use count does not protect the font: the change of map drops it and sets its count back
    // to 0.
    Hold(arial);
    // This stack numbers Courier 21; 3 is still MS Sans Serif.
    std::vector<uint8_t> chunk = ChunkHeader();
    AppendStoredEntry(chunk, 21, 0, "COURIER");
    FontMap map = MapFromChunk(chunk);
    // The cached fonts are checked at this call, not when the map is built.
    SetCurrentFontMap(map);
    EXPECT_EQ(Cache().font[arial], nullptr);
    EXPECT_EQ(Cache().useCount[arial], 0);
    EXPECT_NE(Cache().font[sansSerif], nullptr);
    const int16_t courier = FindOrCreateCachedFont(21, 0, 12);
    EXPECT_EQ(FaceOf(courier), "Courier New");
    // Setting the map already current drops nothing.
    SetCurrentFontMap(map);
    EXPECT_NE(Cache().font[courier], nullptr);
    // Disposed while the fonts are still running; TearDown stops them afterwards.
    DisposeFontMap(map);
}

TEST(FontCacheWithoutFamilies, AnswersNoSlotWhenNoFamilyCanDrawTheFont)
{
    // No fixture is used, because FontStartup would read the installed families. The steps are
    // done by hand instead: memory first, then the cache and the built-in names, then a map made
    // from no stored data.
    ASSERT_EQ(InitMemoryServices(), kNoError);
    ResetFontCache();
    AddBuiltInFontNames();
    FontMap map = NewFontMap(nullptr, 0, 0);
    SetDefaultFontMap(map);
    SetCurrentFontMap(map);
    EXPECT_EQ(FindOrCreateCachedFont(3, 0, 12), -1);
    // Font 1 is the fallback for numbers that cannot be drawn, so when it fails too there is
    // nothing left to try.
    EXPECT_EQ(FindOrCreateCachedFont(1, 0, 12), -1);
    EXPECT_EQ(FontCache()->count, 0);
    PascalString name;
    FontNameFromNumber(0, 1, name);
    EXPECT_EQ(name[0], 0);
    // No fixture stops the fonts here, so the test does it itself; the cache pointer is null from
    // then on.
    FontShutdown();
    EXPECT_EQ(FontCache(), nullptr);
}
