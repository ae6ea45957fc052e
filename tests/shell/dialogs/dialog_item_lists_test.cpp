// tests/shell/dialogs/dialog_item_lists_test.cpp: 'DITL' resources read into native
// item lists, damaged ones refused with their fault, and items appended.
#include <string>

#include "tests/shell/dialogs/dialogs_fixture.h"

namespace dialogs_test {
namespace {

// Loads stored item lists by resource id and compares their counts, headers, offsets and data with
// expected values, then builds one list from nothing by appending. Load keeps each list it gets,
// and the appending test adds its own to the same vector, so TearDown frees them before the base
// fixture goes down. A refused list comes back null and is not kept; its cause has to be read from
// LastDialogTemplateError before another list is loaded.
class ItemLists : public ShellTest {
protected:
    void TearDown() override {
        for (Handle list : lists) FreeHandle(list);
        ShellTest::TearDown();
    }
    Handle Load(int16_t id) {
        Handle list = DialogItemList(id);
        if (list != nullptr) lists.push_back(list);
        return list;
    }
    static std::string DataText(Handle list, int16_t item) {
        DialogItem header{};
        // A missing item gives "(none)", so it cannot be mistaken for an item with no data, such
        // as item 8 of list 200, which gives "".
        if (!ReadDialogItem(list, item, &header)) return "(none)";
        // The item's offset points at its header, so the data begins one header size further on.
        // The length comes from the header, which leaves out any padding byte.
        const auto* bytes = static_cast<const char*>(HandleData(list)) + DialogItemOffset(list, item);
        return std::string(bytes + kDialogItemHeaderSize, header.dataLength);
    }
    std::vector<Handle> lists;
};

TEST_F(ItemLists, ReadsEveryItemOfAStoredListInOrderAndInNativeOrder) {
    Handle list = Load(200);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(LastDialogTemplateError(), kNoError);
    ASSERT_EQ(CountDialogItems(list), 10);
    struct Row {
        int16_t item;
        uint8_t type;
        CoordRect rect;
        std::string data;
    };
    // Rectangles are written top, left, bottom, right: OK runs from 150 to 170 down and from 210
    // to 280 across. Items 7 and 10 are left out because their data is a word, not text.
    const Row rows[] = {
        {1, kItemPushButton, {150, 210, 170, 280}, "OK"},
        {2, kItemPushButton, {150, 120, 170, 190}, "\xB7\xAC\xDD\xBE\xD9"},
        {3, kItemCheckBox, {60, 20, 76, 140}, "Check"},
        {4, kItemRadioButton, {80, 20, 96, 140}, "Radio"},
        {5, kItemStaticText, {10, 60, 42, 280}, "Name:\t^0   "},
        {6, kItemEditText, {110, 23, 126, 140}, "Hello"},
        {8, kItemUser, {100, 170, 140, 280}, ""},
        {9, kItemDisabled | kItemCheckBox, {60, 150, 76, 280}, "Off"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        DialogItem header{};
        ASSERT_TRUE(ReadDialogItem(list, row.item, &header));
        // A list that has only been loaded has no handles in its items yet; opening a dialog puts
        // them there.
        EXPECT_EQ(header.handle, 0);
        EXPECT_EQ(header.type, row.type);
        CoordRect rect = header.rect;
        EXPECT_TRUE(RectsEqual(rect, row.rect));
        EXPECT_EQ(DataText(list, row.item), row.data);
    }
    // Icons and pictures carry a resource id, turned to native order.
    EXPECT_EQ(DialogItemDataWord(list, 7), 1);
    EXPECT_EQ(DialogItemDataWord(list, 10), 5);
}

TEST_F(ItemLists, ADamagedListIsRefusedWithItsFault) {
    struct Row {
        int16_t id;
        const char* fault;
        ErrorCode code;
    };
    const Row rows[] = {
        {201, "no count word", kTemplateTooShort},
        {202, "a count word below -1", kTemplateBadItemCount},
        {203, "an item's header cut short", kTemplateItemTruncated},
        {204, "an item's text past the end", kTemplateItemTruncated},
        {205, "an icon without its id", kTemplateNoDataWord},
        {206, "fewer items than counted", kTemplateItemTruncated},
        {299, "no such list", kResourceNotFound},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        EXPECT_EQ(Load(row.id), nullptr);
        // Checked after Load in the same pass, since the next row's Load sets the error again.
        EXPECT_EQ(LastDialogTemplateError(), row.code);
    }
}

TEST_F(ItemLists, ACountWordOfMinusOneIsAListWithoutItems) {
    Handle list = Load(207);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(CountDialogItems(list), 0);
    DialogItem header{};
    EXPECT_FALSE(ReadDialogItem(list, 1, &header));
    // Items are numbered from 1. The offset 0 given for item 0 is no item's place, as the first
    // item starts after the list header.
    EXPECT_EQ(DialogItemOffset(list, 0), 0);
}

// A user item's data is passed by its length, so the next item keeps its place.
TEST_F(ItemLists, AUserItemWithDataDoesNotMoveTheItemsAfterIt) {
    Handle list = Load(208);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(CountDialogItems(list), 2);
    DialogItem second{};
    ASSERT_TRUE(ReadDialogItem(list, 2, &second));
    EXPECT_EQ(second.type, kItemStaticText);
    EXPECT_EQ(second.rect.top, 0x20);
    EXPECT_EQ(DataText(list, 2), "Z");
}

TEST_F(ItemLists, AppendedItemsFollowTheOthersPaddedToAnEvenLength) {
    Handle list = NewEmptyItemList();
    // Kept before the first check, so that TearDown frees the list even when an ASSERT leaves the
    // test early.
    lists.push_back(list);
    EXPECT_EQ(CountDialogItems(list), 0);
    AppendDialogItem(list, 1, 2, 3, 4, kItemStaticText, 3, "abc");
    int16_t icon = 2;
    AppendDialogItem(list, 10, 20, 42, 52, kItemDisabled | kItemIcon, 2, &icon);
    ASSERT_EQ(CountDialogItems(list), 2);
    EXPECT_EQ(DialogItemOffset(list, 1), kItemListHeaderSize);
    // The three bytes of "abc" take four in the list, so the second header starts one item header
    // and 4 bytes after the first.
    EXPECT_EQ(DialogItemOffset(list, 2), kItemListHeaderSize + kDialogItemHeaderSize + 4);
    // The icon's data is 2 bytes, already even, so nothing is added after it: the data of both
    // items takes 4 + 2 bytes.
    EXPECT_EQ(HandleSize(list), kItemListHeaderSize + 2 * kDialogItemHeaderSize + 4 + 2);
    // The padding does not show in the stored length, which is still 3.
    EXPECT_EQ(DataText(list, 1), "abc");
    EXPECT_EQ(DialogItemDataWord(list, 2), 2);
    DialogItem header{};
    ASSERT_TRUE(ReadDialogItem(list, 2, &header));
    EXPECT_EQ(header.type, kItemDisabled | kItemIcon);
    EXPECT_EQ(header.rect.right, 52);
    EXPECT_FALSE(ReadDialogItem(list, 3, &header));
    EXPECT_FALSE(ReadDialogItem(list, -1, &header));
}

}  // namespace
}  // namespace dialogs_test
