// tests/graphics/fonts/font_names_test.cpp: the face-name table, the name hash and
// the known-font list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/graphics/fonts/font_fixture.h"

using namespace font_test;

namespace {

// Walks the known-font list by slot and copies each record out, so tests compare plain values in
// list order. The order matters: the name-order and neighbour checks below read it directly from
// the vector.
std::vector<InstalledFontEntry> KnownEntries()
{
    std::vector<InstalledFontEntry> entries;
    Handle list = KnownFontList();
    InstalledFontEntry entry;
    // Slot -1 ends the walk. An empty list gives it at once and the result is an empty vector.
    for (int16_t slot = RecordListFirst(list); slot != -1; slot = RecordListNext(list, slot)) {
        RecordListGet(list, slot, &entry);
        entries.push_back(entry);
    }
    return entries;
}

// Each name compares no greater than the next.
void ExpectNameOrder(const std::vector<InstalledFontEntry>& entries)
{
    // Starting at 1 lets an empty or one-entry list pass. Equal neighbours are accepted because
    // OSAKA stands in the list twice.
    for (size_t i = 1; i < entries.size(); ++i) {
        SCOPED_TRACE(Text(entries[i].name));
        EXPECT_LE(ComparePascalFolded(entries[i - 1].name, entries[i].name), 0);
    }
}

// Gives the position of the first match, or entries.size() when the name is missing, so a caller
// has to compare the result with the size before indexing.
size_t IndexOf(const std::vector<InstalledFontEntry>& entries, const std::string& name)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        if (Text(entries[i].name) == name) {
            return i;
        }
    }
    return entries.size();
}

// The pointer aims into the caller's vector and lasts as long as that vector is left unchanged.
// With a repeated name it is the first entry, and a missing name gives nullptr.
const InstalledFontEntry* KnownByName(const std::vector<InstalledFontEntry>& entries, const std::string& name)
{
    for (const InstalledFontEntry& entry : entries) {
        if (Text(entry.name) == name) {
            return &entry;
        }
    }
    return nullptr;
}

// Builds the list afresh for each test and disposes of it afterwards, so families added by one
// test cannot change the counts or order seen by another.
class KnownFonts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here leaves SetUp before names are added, and the test body is then
        // skipped.
        ASSERT_EQ(InitMemoryServices(), kNoError);
        AddBuiltInFontNames();
    }
    void TearDown() override { DisposeKnownFontList(); }
};

}  // namespace

TEST(FontNumberForFaceName, AnswersTheBuiltInNumberOfEachListedFaceAndVariant)
{
    struct Row {
        std::string upperName;
        int16_t variant;
        int16_t number;
    };
    // The variant picks among several numbers of one face. A variant without a number of its own
    // falls back to that of variant 0: MS Gothic answers 16701 for 0, 5 and -7 alike. A name that
    // is not listed answers -1.
    const Row rows[] = {
        {kMsGothic, 0, 16701},
        {kMsGothic, 1, 0},
        {kMsGothic, 2, 1},
        {kMsGothic, 3, 16436},
        {kMsGothic, 4, 16640},
        {kMsGothic, 5, 16701},
        {kMsGothic, -7, 16701},
        {"\x95\x57\x8f\x80\x83\x53\x83\x56\x83\x62\x83\x4e", 3, 16433},  // 標準ゴシック
        {"\x95\x57\x8f\x80\x96\xbe\x92\xa9", 0, 16435},                  // 標準明朝
        {kMsMincho, 1, 16641},
        {kMsMincho, 0, 16700},
        {kMsMincho, 2, 16700},
        {"MS SANS SERIF", 0, 3},
        {"ARIAL", 4, 21},
        {"ROMAN", 0, 2},
        {"TERMINAL", 0, 4},
        {"SCRIPT", 0, 18},
        {"TIMES NEW ROMAN", 0, 20},
        {"COURIER NEW", 1, 22},
        {"SYMBOL", 0, 23},
        // Compared exactly: the caller upper-cases first.
        {"Arial", 0, -1},
        {"COURIER", 0, -1},
        {kMsPGothic, 0, -1},
        {"", 0, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.upperName + " variant " + std::to_string(row.variant));
        EXPECT_EQ(FontNumberForFaceName(P(row.upperName).data(), row.variant), row.number);
    }
}

TEST(FontNameHash, ReducesEachByteLessSixtyFiveModuloTheHashPrime)
{
    struct Row {
        std::string name;
        int16_t hash;
    };
    // Position counts as well as value. "ABC" gives 0, then 0 * 64 + 1 = 1, then 1 * 64 + 2 = 66,
    // and "AB C" gives the same because the space is passed over. "0" is 48, so its term is 48 -
    // 65 = -17.
    const Row rows[] = {
        {"", 0},
        {"A", 0},
        {"B", 1},
        {"SYSTEM", 26057},
        {"MODERN", 27469},
        // Spaces do not count.
        {"MS SERIF", 5623},
        {"AB C", 66},
        {"ABC", 66},
        // A byte below 'A' makes a negative sum, taken as unsigned.
        {"0", 1427},
        {kMsPGothic, 28506},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FontNameHash(P(row.name).data()), row.hash);
    }
    // Only the first 31 characters count.
    const std::string base(31, 'Q');
    // 34 characters against 31: the last three must not change the hash.
    EXPECT_EQ(FontNameHash(P(base + "XYZ").data()), FontNameHash(P(base).data()));
    // 30 times Q and an X, so the 31st character still has to count; a limit of 30 would make both
    // hashes equal.
    EXPECT_NE(FontNameHash(P(base.substr(1) + "X").data()), FontNameHash(P(base).data()));
}

TEST_F(KnownFonts, HoldsTheThirtyOneBuiltInNamesUpperCasedInNameOrder)
{
    const std::vector<InstalledFontEntry> entries = KnownEntries();
    ASSERT_EQ(entries.size(), 31u);
    ExpectNameOrder(entries);
    for (const InstalledFontEntry& entry : entries) {
        EXPECT_EQ(entry.family, kNoFontFamily);
    }
    // The two numbers of one name keep their order.
    const size_t osaka = IndexOf(entries, "OSAKA");
    // Covers both reads below: a missing OSAKA gives entries.size(), and one in last place has no
    // follower.
    ASSERT_LT(osaka + 1, entries.size());
    EXPECT_EQ(entries[osaka].number, 0);
    EXPECT_EQ(Text(entries[osaka + 1].name), "OSAKA");
    EXPECT_EQ(entries[osaka + 1].number, 1);
    ASSERT_NE(KnownByName(entries, "NEW CENTURY SCHLBK"), nullptr);
    EXPECT_EQ(KnownByName(entries, "NEW CENTURY SCHLBK")->number, 34);
    // Double-byte characters are left as they are.
    ASSERT_NE(KnownByName(entries, "OSAKA\x81\x7c\x93\x99\x95\x9d"), nullptr);
    EXPECT_EQ(KnownByName(entries, "OSAKA\x81\x7c\x93\x99\x95\x9d")->number, 16436);
}

// Four families go in and each takes one of three ways. Number is tried before name: Arial has
// number 21 in the face table, so it lands on HELVETICA, which carries 21, and no ARIAL entry
// appears.
TEST_F(KnownFonts, AnInstalledFamilyLendsItselfToItsNumberOrItsNameOrComesInAsUnnumbered)
{
    // Listed: the numbered entry takes the family, whatever its name.
    AddInstalledFamily(P("Arial").data(), 4, 0);
    // Not listed, but named as a built-in font.
    AddInstalledFamily(P("Courier").data(), 5, 0);
    // Neither: a new entry in name order, and one past every name.
    AddInstalledFamily(P("Fixedsys").data(), 6, 0);
    // Sorts after every built-in name, which exercises insertion at the very end of the list.
    AddInstalledFamily(P("Zz Serif").data(), 7, 0);
    const std::vector<InstalledFontEntry> entries = KnownEntries();
    // 31 built-in entries plus the two new ones; Arial and Courier fill entries that were already
    // there.
    ASSERT_EQ(entries.size(), 33u);
    EXPECT_EQ(KnownByName(entries, "HELVETICA")->family, 4);
    EXPECT_EQ(KnownByName(entries, "HELVETICA")->number, 21);
    EXPECT_EQ(KnownByName(entries, "ARIAL"), nullptr);
    EXPECT_EQ(KnownByName(entries, "COURIER")->family, 5);
    const InstalledFontEntry* fixedsys = KnownByName(entries, "FIXEDSYS");
    ASSERT_NE(fixedsys, nullptr);
    EXPECT_EQ(fixedsys->number, kNoFontNumber);
    EXPECT_EQ(fixedsys->family, 6);
    ExpectNameOrder(entries);
    // FIXEDSYS has to sit directly before GENEVA, which pins insertion in the middle of the list.
    EXPECT_EQ(IndexOf(entries, "FIXEDSYS") + 1, IndexOf(entries, "GENEVA"));
    EXPECT_EQ(Text(entries.back().name), "ZZ SERIF");
    EXPECT_EQ(entries.back().family, 7);
}
