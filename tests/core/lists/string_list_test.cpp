/*
 * Checks a list of length-prefixed strings packed into one handle behind a two-byte count, with
 * items numbered from 1. The fixture reads a whole list back as standard strings, so the tests can
 * compare complete contents after each change. A last test skips the handles and gives raw bytes
 * to the offset lookup, to cover blocks whose count or lengths don't fit their size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory/memory.h"
#include "core/lists/string_list.h"
#include "tests/core/memory/memory_fixture.h"
#include "tests/core/bytes/text_fixture.h"

namespace {

class StringLists : public FreshMemory {
protected:
    // Relies on items being numbered from 1 to the count. The limit of 255 is the longest a length
    // byte can state, so nothing is cut off.
    std::vector<std::string> Items(Handle list) {
        std::vector<std::string> items;
        for (int16_t index = 1; index <= StringListCount(list); ++index) {
            TestPascal item;
            StringListItem(item, list, index, 255);
            items.push_back(PascalText(item));
        }
        return items;
    }
};

}  // namespace

TEST_F(StringLists, SettingAnItemPastTheEndAddsEmptyItemsBeforeIt) {
    Handle list = NewStringList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(HandleSize(list), 2);
    EXPECT_EQ(StringListCount(list), 0);
    SetStringListItem(MakePascal("third"), list, 3);
    EXPECT_EQ(Items(list), (std::vector<std::string> {"", "", "third"}));
    SetStringListItem(MakePascal("first"), list, 1);
    SetStringListItem(MakePascal("3"), list, 3);
    EXPECT_EQ(Items(list), (std::vector<std::string> {"first", "", "3"}));
    // Two bytes of count, then a length byte and text for each item: 6 for "first", 1 for the
    // empty item and 2 for "3". Replacing "third" by "3" therefore also shrank the block.
    EXPECT_EQ(HandleSize(list), 2 + 6 + 1 + 2);

    EXPECT_EQ(FirstEmptyStringListItem(list), 2);
    SetStringListItem(MakePascal("second"), list, 2);
    // With no empty item left the answer is one past the count, the index at which setting an item
    // would append.
    EXPECT_EQ(FirstEmptyStringListItem(list), 4);

    ClearStringList(list);
    EXPECT_EQ(StringListCount(list), 0);
    EXPECT_EQ(HandleSize(list), 2);
    FreeHandle(list);
}

TEST_F(StringLists, FindsAnItemExactlyFromAGivenIndex) {
    Handle list = NewStringList();
    SetStringListItem(MakePascal("a"), list, 1);
    SetStringListItem(MakePascal("B"), list, 2);
    SetStringListItem(MakePascal("a"), list, 3);
    EXPECT_EQ(FindStringListItem(MakePascal("a"), list, 1), 1);
    // The search includes the starting index and goes forward only, so from 2 it passes "B" and
    // finds the second "a". A result of 0 means not found, which can't be mistaken for an item.
    EXPECT_EQ(FindStringListItem(MakePascal("a"), list, 2), 3);
    EXPECT_EQ(FindStringListItem(MakePascal("b"), list, 1), 0) << "exact, not folded";
    EXPECT_EQ(FindStringListItem(MakePascal("a"), list, 4), 0);
    TestPascal item = MakePascal("junk");
    // The last argument limits the length, so 0 gives an empty string even though item 2 exists.
    // The old "junk" shows that the result is really written.
    StringListItem(item, list, 2, 0);
    EXPECT_EQ(PascalText(item), "");
    StringListItem(item, list, 4, 255);
    EXPECT_EQ(PascalText(item), "");
    FreeHandle(list);
}

TEST(StringListBytes, AnItemThatRunsPastTheBlockIsMissing) {
    struct Row { const char* name; std::vector<uint8_t> bytes; int16_t index; int32_t offset; };
    // The count is stored high byte first. Item 2 starts at 4, after the count and the two bytes
    // of item 1. With a length of 9 it would end at 14 in a block of 7, so it counts as missing.
    const Row rows[] = {
        {"the first item", {0, 2, 1, 'a', 2, 'b', 'c'}, 1, 2},
        {"the second item", {0, 2, 1, 'a', 2, 'b', 'c'}, 2, 4},
        {"an index past the count", {0, 2, 1, 'a', 2, 'b', 'c'}, 3, -1},
        {"index 0", {0, 2, 1, 'a', 2, 'b', 'c'}, 0, -1},
        {"an item longer than the block", {0, 2, 1, 'a', 9, 'b', 'c'}, 2, -1},
        {"a count larger than the items", {0, 9, 1, 'a'}, 3, -1},
        {"a block too short for its count", {0}, 1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(StringListItemOffset(row.bytes.data(), static_cast<int32_t>(row.bytes.size()), row.index), row.offset);
    }
}
