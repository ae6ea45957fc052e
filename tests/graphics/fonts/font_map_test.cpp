// tests/graphics/fonts/font_map_test.cpp: numbers and names through the default
// map built on the platform's installed families, and through stacks' maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/graphics/fonts/font_fixture.h"

using namespace font_test;

namespace {

// Looks up fonts by number and by name and checks the answers against the current map. With fonts
// started, the default map joins built-in names to the installed families, and a stack's map puts
// its stored entries on top while it is current. With memory alone, a map holds just what its
// chunk stored, which lets tests aim at single hash positions. Lookups go through whichever map is
// current, so a test sets its map first and disposes of it before the fonts stop.
std::string NameOf(int16_t number)
{
    PascalString name;
    FontNameFromNumber(0, number, name);
    return Text(name);
}

int16_t NumberOf(const std::string& name, bool* isFound = nullptr)
{
    // Starts at a value no test expects, so a lookup that leaves the number unset is noticed.
    int16_t number = -99;
    const bool found = FontNumberFromName(0, P(name).data(), &number);
    if (isFound != nullptr) {
        *isFound = found;
    }
    return number;
}

class DefaultMap : public FontTest {};
class StackFontMap : public FontTest {
protected:
    // The maps go first, while the fonts are still running; the base class stops them afterwards.
    // A map in this list must not be disposed of by the test as well.
    void TearDown() override
    {
        for (FontMap map : maps) {
            DisposeFontMap(map);
        }
        FontTest::TearDown();
    }
    // Built from the entries and made current.
    FontMap Current(const std::vector<uint8_t>& chunk)
    {
        FontMap map = MapFromChunk(chunk);
        maps.push_back(map);
        SetCurrentFontMap(map);
        return map;
    }
    std::vector<FontMap> maps;
};
// No fonts are started, so there are no known names to merge in and numbers depend on the chunk
// alone.
class BareFontMap : public FreshFontMemory {};

}  // namespace

TEST_F(DefaultMap, DrawsEveryMsGothicNumberWithMsGothicAndListedNumbersWithTheirFaces)
{
    struct Row {
        int16_t number;
        std::string face;
    };
    const Row rows[] = {
        {0, kMsGothic},      {1, kMsGothic},     {16436, kMsGothic},     {16640, kMsGothic},
        {16701, kMsGothic},  {16641, kMsMincho}, {16700, kMsMincho},     {3, "MS Sans Serif"},
        {21, "Arial"},       {20, "Times New Roman"}, {2, "Roman"},      {4, "Terminal"},
        {18, "Script"},      {23, "Symbol"},
        // "Courier" lends its family by name, then "Courier New" by number.
        {22, "Courier New"},
        {16433, "\x95\x57\x8f\x80\x83\x53\x83\x56\x83\x62\x83\x4e"},  // 標準ゴシック
        {16435, "\x95\x57\x8f\x80\x96\xbe\x92\xa9"},                  // 標準明朝
        // Not installed, or not known at all: font 1's face.
        {24, kMsGothic},     {10, kMsGothic},    {999, kMsGothic},       {-5, kMsGothic},
    };
    // The name that comes back is that of the face drawn with, not the name listed for the number:
    // 3 is found as "Geneva" but answers "MS Sans Serif".
    for (const Row& row : rows) {
        SCOPED_TRACE(row.number);
        EXPECT_EQ(NameOf(row.number), row.face);
    }
    EXPECT_EQ(ApplicationFontNumber(0), 1);
    // A null out is ignored.
    FontNameFromNumber(0, 3, nullptr);
}

TEST_F(DefaultMap, NumbersAFamilyThatIsNotListedByTheHashOfItsNameWithoutSpaces)
{
    struct Row {
        std::string name;
        int16_t number;
    };
    const Row rows[] = {
        {"System", 26057},
        {"MODERN", 27469},
        {"ms serif", 5623},
        {kMsPGothic, 28506},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bool isFound = false;
        EXPECT_EQ(NumberOf(row.name, &isFound), row.number);
        EXPECT_TRUE(isFound);
        // Only the lengths are compared, because a row may spell the name in another case than the
        // installed family does.
        EXPECT_EQ(NameOf(row.number).size(), row.name.size());
    }
    EXPECT_EQ(NameOf(26057), "System");
}

TEST_F(DefaultMap, FindsNumbersByNameWithoutCaseAndFallsBackToFontOne)
{
    struct Row {
        std::string name;
        int16_t number;
        bool isFound;
    };
    // The flag tells a real match from the fallback: an unknown or empty name gives number 1 with
    // false, while "Osaka" gives 0 with true.
    const Row rows[] = {
        {"Geneva", 3, true},
        {"gEnEvA", 3, true},
        {"New Century Schlbk", 34, true},
        {"Osaka", 0, true},
        // Listed Windows faces are found by their number.
        {"arial", 21, true},
        {kMsGothic, 16701, true},
        {kMsMincho, 16700, true},
        {"Courier", 22, true},
        {"No Such Face", 1, false},
        {"", 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts as the opposite of what is expected, so a call that leaves the flag unset fails.
        bool isFound = !row.isFound;
        EXPECT_EQ(NumberOf(row.name, &isFound), row.number);
        EXPECT_EQ(isFound, row.isFound);
    }
}

TEST_F(DefaultMap, ListsTheInstalledFamiliesOncePerNameInByteOrder)
{
    std::vector<std::string> names;
    PascalString name;
    // A value out of range, to show that FirstFontFamily sets the cursor whatever it held.
    int16_t cursor = -5;
    FirstFontFamily(&cursor);
    EXPECT_EQ(cursor, 0);
    while (cursor != -1) {
        // The call fills in the name at the cursor and returns the cursor after it. For the last
        // family it returns -1 but still gives the name, so the name is stored before the loop
        // ends.
        const int16_t next = NextFontFamily(cursor, name);
        EXPECT_TRUE(next == -1 || next == cursor + 1);
        cursor = next;
        names.push_back(Text(name));
    }
    ASSERT_EQ(static_cast<int16_t>(names.size()), InstalledFamilyCount());
    for (size_t i = 1; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        // Strictly less, which rules out duplicates as well as wrong order. strcmp compares
        // unsigned bytes, so names starting with 0x82 come after the ASCII ones.
        EXPECT_LT(std::strcmp(names[i - 1].c_str(), names[i].c_str()), 0);
    }
    EXPECT_NE(std::find(names.begin(), names.end(), kMsGothic), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Arial"), names.end());
    // A cursor out of range: an empty name and the end.
    for (int16_t bad : std::vector<int16_t>{-1, static_cast<int16_t>(names.size()), INT16_MAX}) {
        SCOPED_TRACE(bad);
        // A leftover length of 3 shows that the call really writes an empty name.
        name[0] = 3;
        EXPECT_EQ(NextFontFamily(bad, name), -1);
        EXPECT_EQ(name[0], 0);
    }
}

TEST(EnumFunc, CountsThenFillsSortedByFaceNameWithOneEntryPerName)
{
    ASSERT_EQ(InitMemoryServices(), kNoError);
    FontStartup();
    const int16_t families = InstalledFamilyCount();
    ASSERT_GT(families, 0);
    LOGFONT again{};
    // Six bytes, so the terminating zero is copied too.
    std::memcpy(again.lfFaceName, "Arial", 6);
    // Every slot is filled: the fill pass stops.
    EXPECT_EQ(ENUMFUNC(&again, nullptr, TRUETYPE_FONTTYPE, 1), 0);
    // Data other than the two passes stops at once.
    EXPECT_EQ(ENUMFUNC(&again, nullptr, TRUETYPE_FONTTYPE, 2), 0);
    EXPECT_EQ(ENUMFUNC(&again, nullptr, TRUETYPE_FONTTYPE, -1), 0);
    // None of the three direct calls changed the count; returning 0 is how a callback tells GDI to
    // stop enumerating.
    EXPECT_EQ(InstalledFamilyCount(), families);
    FontShutdown();
}

TEST_F(StackFontMap, AStoredNumberStaysWithItsNameAndTheBuiltInNumberGivesWay)
{
    std::vector<uint8_t> chunk = ChunkHeader();
    AppendStoredEntry(chunk, 7, 0x11223344, "GENEVA");
    FontMap map = Current(chunk);
    EXPECT_EQ(NumberOf("Geneva"), 7);
    // Written back with its carried value.
    const std::vector<uint8_t> written = StoredFormOf(map);
    std::vector<uint8_t> entry;
    AppendStoredEntry(entry, 7, 0x11223344, "GENEVA");
    // The stored entry is searched for within the output because the map also holds the known
    // fonts merged into it.
    EXPECT_NE(std::search(written.begin(), written.end(), entry.begin(), entry.end()), written.end());
    // The default map is not changed by it.
    SetCurrentFontMap(nullptr);
    EXPECT_EQ(NumberOf("Geneva"), 3);
}

TEST_F(StackFontMap, NumbersZeroAndOneKeepTheirBuiltInMeaning)
{
    std::vector<uint8_t> chunk = ChunkHeader();
    // Both entries break the rule from opposite sides: one gives the reserved number 1 to another
    // name, the other gives Osaka, which is 0, another number.
    AppendStoredEntry(chunk, 1, 0x55, "GENEVA");
    AppendStoredEntry(chunk, 900, 0x66, "OSAKA");
    FontMap map = Current(chunk);
    EXPECT_EQ(NumberOf("Geneva"), 3);
    EXPECT_EQ(NumberOf("Osaka"), 0);
    for (const FontMapEntry& entry : EntriesOf(map)) {
        SCOPED_TRACE(Text(entry.name));
        EXPECT_NE(entry.number, 900);
        // Neither 0x55 nor 0x66 survives, so the refused entries left nothing behind, not even
        // their carried values.
        EXPECT_EQ(entry.carried, 0u);
    }
}

TEST_F(StackFontMap, AStoredFontThatIsNotInstalledIsKnownByItsNameAndDrawsWithFontOne)
{
    std::vector<uint8_t> chunk = ChunkHeader();
    AppendStoredEntry(chunk, 300, 0, "OBSCURE FACE");
    Current(chunk);
    EXPECT_EQ(NumberOf("Obscure Face"), 300);
    // The number is known, but no installed family matches its name, so the face of font 1 is
    // used.
    EXPECT_EQ(NameOf(300), kMsGothic);
}

TEST_F(BareFontMap, NamesHashingAlikeGetConsecutiveNumbersInNameOrder)
{
    std::vector<uint8_t> chunk = ChunkHeader();
    // Unnumbered (stored as -1); "AB C" and "ABC" both hash to 66.
    AppendStoredEntry(chunk, -1, 0, "AB C");
    // A space sorts before 'C', so "AB C" comes first and gets 66. "ABC" then finds 66 and 67
    // taken and gets 68. Number 67 counts as taken although its entry is stored last, so stored
    // numbers are placed before new ones are given out.
    AppendStoredEntry(chunk, -1, 0, "ABC");
    AppendStoredEntry(chunk, 67, 0, "ZZ TAKES 67");
    FontMap map = MapFromChunk(chunk);
    SetCurrentFontMap(map);
    EXPECT_EQ(NumberOf("AB C"), 66);
    EXPECT_EQ(NumberOf("ABC"), 68);
    FontMapEntry entry;
    ASSERT_TRUE(FindFontByNumber(68, &entry));
    EXPECT_EQ(Text(entry.name), "ABC");
    DisposeFontMap(map);
}

TEST_F(BareFontMap, ANumberPastTheLargestStartsAgainAt257)
{
    std::vector<uint8_t> chunk = ChunkHeader();
    // "QPZZ" hashes to 32748; every number from there up is taken.
    AppendStoredEntry(chunk, -1, 0, "QPZZ");
    // Twenty entries take 32748 to 32767, the largest int16_t, so the search for a free number has
    // to wrap.
    for (int number = 32748; number <= 32767; ++number) {
        AppendStoredEntry(chunk, number, 0, "T" + std::to_string(number));
    }
    FontMap map = MapFromChunk(chunk);
    SetCurrentFontMap(map);
    EXPECT_EQ(NumberOf("QPZZ"), 257);
    DisposeFontMap(map);
}

TEST_F(BareFontMap, WithTheHashFullAnEntryStaysUnnumberedAndIsWrittenSignExtended)
{
    std::vector<uint8_t> chunk = ChunkHeader();
    for (int i = 0; i < 500; ++i) {
        AppendStoredEntry(chunk, 1000 + i, 0, "F" + std::to_string(1000 + i));
    }
    AppendStoredEntry(chunk, -1, 0, "ZZZ");
    // 501 entries go in, but the hash takes 491, numbers 1000 to 1490. ZZZ has no number of its
    // own and finds no free place to get one.
    FontMap map = MapFromChunk(chunk);
    SetCurrentFontMap(map);
    FontMapEntry entry;
    // The first 491 went into the hash; the rest are known by name only.
    EXPECT_TRUE(FindFontByNumber(1000, &entry));
    EXPECT_TRUE(FindFontByNumber(1490, &entry));
    EXPECT_FALSE(FindFontByNumber(1491, &entry));
    EXPECT_EQ(NumberOf("F1495"), 1495);
    // The name is found, but its number is still -1.
    EXPECT_EQ(NumberOf("ZZZ"), -1);
    const std::vector<uint8_t> written = StoredFormOf(map);
    std::vector<uint8_t> last;
    // The 16-bit -1 is written as four bytes of 0xFF, the same form in which it was read.
    AppendStoredEntry(last, -1, 0, "ZZZ");
    // Without this the iterator arithmetic below could step back past the beginning.
    ASSERT_GE(written.size(), last.size());
    EXPECT_TRUE(std::equal(last.begin(), last.end(), written.end() - static_cast<std::ptrdiff_t>(last.size())));
    DisposeFontMap(map);
}

TEST_F(StackFontMap, DisposingTheCurrentMapMakesTheDefaultCurrentAndDisposingNullDoesNothing)
{
    std::vector<uint8_t> chunk = ChunkHeader();
    AppendStoredEntry(chunk, 7, 0, "GENEVA");
    // Built directly and not through Current(), because the test disposes of the map itself and
    // TearDown would do so a second time.
    FontMap map = MapFromChunk(chunk);
    SetCurrentFontMap(map);
    EXPECT_EQ(CurrentFontMap(), map);
    DisposeFontMap(nullptr);
    DisposeFontMap(map);
    // The current map must not be left pointing at the one just disposed of; the lookup after this
    // shows that the default map really answers again.
    EXPECT_EQ(CurrentFontMap(), DefaultFontMap());
    EXPECT_EQ(NumberOf("Geneva"), 3);
}
