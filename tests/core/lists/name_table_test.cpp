/*
 * Checks a table of fixed-size records found by a length-prefixed key, in which an insertion gives
 * out an id that holds while the record's position may shift. One helper builds records with the
 * key in front, and another reads the value back out of an entry pointer. Each test makes its own
 * table in fresh memory, fills it, and then compares lookups by key, by id and by position.
 */
#include "core/lists/name_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/memory/memory.h"
#include "tests/core/memory/memory_fixture.h"
#include "tests/core/bytes/text_fixture.h"

namespace {

using NameTables = FreshMemory;

// A record of a 16-byte key field and a 32-bit value.
struct Keyword {
    uint8_t key[16];
    int32_t value;
};

// The first key byte holds the length and the text follows it, so "beep" becomes 4, b, e, e, p. A
// name may have at most 15 bytes, since the copy has no check of its own; the bytes behind it stay
// zero.
Keyword MakeKeyword(std::string_view name, int32_t value)
{
    Keyword keyword{};
    keyword.key[0] = static_cast<uint8_t>(name.size());
    std::memcpy(keyword.key + 1, name.data(), name.size());
    keyword.value = value;
    return keyword;
}

// Copies the bytes instead of casting the pointer, so the entry needs no particular alignment.
// Offset 16 is where the key field ends.
int32_t ValueAt(const uint8_t* entry)
{
    int32_t value;
    std::memcpy(&value, entry + 16, 4);
    return value;
}

} // namespace

TEST_F(NameTables, IdsStayWhilePositionsMove)
{
    Handle table = NewNameTable(sizeof(Keyword));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(HandleSize(table), 120);
    int16_t position = -1;
    const Keyword b1 = MakeKeyword("beep", 10);
    const Keyword a = MakeKeyword("answer", 20);
    const Keyword b2 = MakeKeyword("button", 30);
    EXPECT_EQ(NameTableAdd(table, &b1, &position), 0);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(NameTableAdd(table, &a, &position), 1);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(NameTableAdd(table, &b2, &position), 2);
    EXPECT_EQ(position, 1);
    // Each entry adds 24 bytes: the 20-byte record and 4 more, which makes 120 + 72 = 192 for
    // three.
    EXPECT_EQ(HandleSize(table), 120 + 3 * 24);

    struct Row { const char* key; int16_t id; int16_t position; int32_t value; };
    // "button" went in at position 1 next to "beep", which pushed "answer" from 1 to 2, while the
    // ids still follow the order of adding.
    const Row rows[] = {{"beep", 0, 0, 10}, {"button", 2, 1, 30}, {"answer", 1, 2, 20}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        int16_t found = -1;
        EXPECT_EQ(NameTableFind(table, MakePascal(row.key), &found), row.id);
        EXPECT_EQ(found, row.position);
        const uint8_t* entry = NameTableEntry(table, row.id);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(ValueAt(entry), row.value);
        // Compares addresses, not contents: the id and the position must lead to the same stored
        // entry.
        EXPECT_EQ(NameTableEntryAt(table, found), entry);
    }
    EXPECT_EQ(NameTableEntry(table, 3), nullptr);
    EXPECT_EQ(NameTableEntryAt(table, 3), nullptr);
    EXPECT_EQ(NameTableEntryAt(table, -1), nullptr);
}

TEST_F(NameTables, KeysCompareExactlyInTheirBucket)
{
    Handle table = NewNameTable(sizeof(Keyword));
    int16_t position = -1;
    const Keyword upper = MakeKeyword("Card", 1);
    const Keyword digit = MakeKeyword("3d", 2);
    const Keyword empty = MakeKeyword("", 3);
    const Keyword sjis = MakeKeyword("\x82\xA0", 4);
    NameTableAdd(table, &upper, &position);
    NameTableAdd(table, &digit, &position);
    NameTableAdd(table, &empty, &position);
    NameTableAdd(table, &sjis, &position);
    // The 77 shows that a failed search leaves the caller's position alone.
    int16_t found = 77;
    EXPECT_EQ(NameTableFind(table, MakePascal("card"), &found), -1);
    EXPECT_EQ(found, 77);
    EXPECT_EQ(NameTableFind(table, MakePascal("Card"), &found), 0);
    EXPECT_EQ(NameTableFind(table, MakePascal("3d"), &found), 1);
    EXPECT_EQ(NameTableFind(table, MakePascal(""), &found), 2);
    EXPECT_EQ(NameTableFind(table, MakePascal("\x82\xA0"), &found), 3);
    // A key that is only the beginning of a stored one, here of "Card", doesn't match.
    EXPECT_EQ(NameTableFind(table, MakePascal("Car"), &found), -1);
}

TEST_F(NameTables, FindOrAddAddsOnce)
{
    Handle table = NewNameTable(sizeof(Keyword));
    int16_t position = -1;
    const Keyword first = MakeKeyword("go", 1);
    const Keyword again = MakeKeyword("go", 2);
    EXPECT_EQ(NameTableFindOrAdd(table, &first, &position), 0);
    EXPECT_EQ(NameTableFindOrAdd(table, &again, &position), 0);
    EXPECT_EQ(HandleSize(table), 120 + 24);
    // The value is still 1, so finding an existing key neither adds a record nor overwrites the
    // old one with the new value.
    EXPECT_EQ(ValueAt(NameTableEntry(table, 0)), 1);
}

TEST_F(NameTables, ManyKeysKeepEveryBucketTogether)
{
    Handle table = NewNameTable(sizeof(Keyword));
    // Names that share an initial are scattered on purpose, so later additions can land between
    // earlier entries; the ids must still come out as 0 to 9.
    const char* names[] = {"zeta", "alpha", "mu", "Beta", "zed", "azure", "my", "Bravo", "zoom", "a"};
    for (int32_t i = 0; i < 10; ++i) {
        int16_t position;
        const Keyword keyword = MakeKeyword(names[i], i);
        EXPECT_EQ(NameTableAdd(table, &keyword, &position), i);
    }
    for (int32_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(names[i]);
        int16_t position = -1;
        EXPECT_EQ(NameTableFind(table, MakePascal(names[i]), &position), i);
        EXPECT_EQ(ValueAt(NameTableEntry(table, static_cast<int16_t>(i))), i);
    }
}
