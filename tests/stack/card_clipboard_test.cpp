// Card objects and whole cards through the clipboard, stickcard, and the
// Edit menu's enabling.
#include <gtest/gtest.h>

#include <cstring>

#include "core/system/clipboard.h"
#include "core/objects/highlight_owner.h"
#include "shell/menus/menus.h"
#include "tests/stack/card_editing_fixture.h"

namespace {

// "TWO.STA": background 10 "plain" with cards 11 and 12, background 20
// with card 21 alone; "OTHER.STA": background 40 "plain" with card 41 and
// a button, so its background differs from background 10.
const char kTwoStack[] = R"(stack
background 10
  name "plain"
background 20
card 11 background 10
  name "eleven"
card 12 background 10
card 21 background 20
)";
const char kOtherStack[] = R"(stack
background 40
  name "plain"
  object +BUT 1
  end
card 41 background 40
)";

// Answers 0 to the question whether a part accepts the Edit commands, which is a refusal. It is
// installed as a class method further down.
QRV_METHOD(RefuseEditCommands) { return 0; }

// Keeps two stacks open side by side, so that a card copied in one can be pasted into the other
// without reopening anything.
class CardClipboardTest : public CardEditingTest {
protected:
    void SetUp() override {
        CardEditingTest::SetUp();
        two_ = Stack("TWO.STA", kTwoStack);
        other_ = Stack("OTHER.STA", kOtherStack);
    }
    // Going to a card sends messages of its own. The log is cleared afterwards, so that later
    // comparisons see what the test itself causes.
    void GoTo(ObjectHandle stack, int32_t id) {
        ASSERT_EQ(GoToCardWithMessages(CardOfStack(stack, id), kGoModeCommand), 0);
        Sent().clear();
    }
    static uint32_t Items(ObjectHandle card) { return EditMenuItemsToEnable(card); }
    // Menu item n is bit n of the mask that EditMenuItemsToEnable answers, so an item number has
    // to be below 32.
    static uint32_t Bit(int16_t item) { return 1u << item; }
    // Looks in the stack's record store and not among the open backgrounds, so it tells whether a
    // background was written. The buffer is released before the reference, which that release
    // still needs.
    static bool HasStoredBackground(ObjectHandle stack, int32_t id) {
        RecordDescriptor descriptor;
        InitRecordDescriptor(&descriptor);
        descriptor.kind = kFindById;
        descriptor.type = kBackgroundClassCode;
        descriptor.id = static_cast<uint32_t>(id);
        RecordRefHandle ref = nullptr;
        Handle buffer = nullptr;
        const bool found = RecordFind(StackOf(stack)->store, descriptor, &ref, &buffer) == kNoError;
        if (buffer != nullptr) RecordRelease(ref, buffer);
        if (ref != nullptr) RecordRefDispose(ref);
        return found;
    }
    ObjectHandle two_ = nullptr;
    ObjectHandle other_ = nullptr;
};

TEST_F(CardClipboardTest, ACopiedObjectPastesAsAnEqualObjectWithANewIdOnAnotherCard) {
    GoTo(two_, 11);
    ObjectHandle card = CurrentCardPart();
    // Tool 3 is an object tool. Copy works on the selected part while the card is in edit mode; a
    // browsing card leaves the command to others.
    ToolMode() = 3;
    ObjectHandle button = Add(card, kButton, kAddPartNew);
    ASSERT_NE(button, nullptr);
    Send(button, msgSetName, Pascal("OK").data());
    CoordRect rect{20, 30, 60, 130};
    Send(button, msgSetRect, &rect);
    // One Copy leaves three forms on the clipboard: the object itself, a picture and a rectangle.
    ASSERT_TRUE(CardMenuCommand(card, kEditMenuId, kEditCopyItem));
    EXPECT_TRUE(ClipboardHasData(kCardObjectScrap));
    EXPECT_TRUE(ClipboardHasData(kPictureScrap));
    EXPECT_TRUE(ClipboardHasData(kRectScrap));
    // Copying leaves the card's edit mode as it was.
    EXPECT_EQ(CardOf(card)->editMode, 1);
    GoTo(two_, 12);
    ObjectHandle target = CurrentCardPart();
    // Fixes the number the pasted object will get. Objects on a card are numbered downwards from
    // zero, so a last id of 4 makes the next one -5.
    CardOf(target)->lastObjectID = 4;
    Send(target, msgSetEditMode, 1);
    ASSERT_TRUE(CardMenuCommand(target, kEditMenuId, kEditPasteItem));
    ASSERT_EQ(CardOf(target)->objectCount, 1);
    // Layer 0 is the card's picture, so the first object is at index 1.
    ObjectHandle pasted = CardLayers(target)[1];
    EXPECT_TRUE(IsKindOf(pasted, kButton));
    EXPECT_EQ(HeaderOf(pasted)->objectNumber, -5);
    // An object's header carries the id of its card, here 12, while its own number is in
    // objectNumber.
    EXPECT_EQ(HeaderOf(pasted)->id, 12);
    EXPECT_EQ(NameOf(pasted), "OK");
    EXPECT_EQ(std::memcmp(&RectViewOf(pasted)->bounds, &rect, sizeof rect), 0);
    // The class's own message comes before the general one for any new object.
    EXPECT_EQ(Sent(), (MessageLog{"newbutton object -5", "newobject object -5"}));
    // Undo of the paste takes the object away, and a second Undo brings it back.
    ASSERT_TRUE(UndoLastPartChange(target));
    EXPECT_EQ(CardOf(target)->objectCount, 0);
    ASSERT_TRUE(UndoLastPartChange(target));
    ASSERT_EQ(CardOf(target)->objectCount, 1);
    EXPECT_EQ(HeaderOf(CardLayers(target)[1])->objectNumber, -5);
    EXPECT_EQ(NameOf(CardLayers(target)[1]), "OK");
}

TEST_F(CardClipboardTest, TextOrADamagedObjectOnTheClipboardPastesNothing) {
    GoTo(two_, 11);
    ObjectHandle card = CurrentCardPart();
    ResetClipboard();
    // The length is the 5 letters of the text, without the closing zero byte.
    ASSERT_EQ(WriteClipboardData(5, kTextScrap, "hello"), kNoError);
    EXPECT_FALSE(CardMenuCommand(card, kEditMenuId, kEditPasteItem));
    EXPECT_EQ(PasteObjectFromClipboard(), nullptr);
    EXPECT_EQ(Items(card) & Bit(kEditPasteItem), 0u);
    // A scrap starts with a class tag and a big-endian length that covers the whole. The first
    // claims 64 bytes but has 16, and the second claims 4, less than the 8 of tag and length
    // alone. The third has a correct length of 16, so its tag alone is the reason to refuse it.
    const std::vector<std::vector<uint8_t>> damaged = {
        {'+', 'B', 'U', 'T', 0, 0, 0, 0x40, 1, 0, 0, 0, 0, 0, 0, 1},  // longer than it is
        {'+', 'B', 'U', 'T', 0, 0, 0, 4},  // shorter than a header
        {'C', 'R', 'D', 'H', 0, 0, 0, 16, 1, 0, 0, 0, 0, 0, 0, 1},  // not a card object
    };
    for (const auto& bytes : damaged) {
        ResetClipboard();
        ASSERT_EQ(WriteClipboardData(static_cast<int32_t>(bytes.size()), kCardObjectScrap, bytes.data()), kNoError);
        // Counting live objects before and after shows that a refused paste leaves no half-built
        // object behind.
        const int32_t live = LiveObjectCount();
        EXPECT_EQ(PasteObjectFromClipboard(), nullptr);
        // The answer is true although nothing was pasted, so a caller cannot use it to learn
        // whether an object arrived; the object count tells that.
        EXPECT_TRUE(PasteCardObject(card));
        EXPECT_EQ(CardOf(card)->objectCount, 0);
        EXPECT_EQ(LiveObjectCount(), live);
    }
}

TEST_F(CardClipboardTest, APastedCardInItsStackFollowsTheCurrentCardOnItsBackground) {
    GoTo(two_, 11);
    ObjectHandle card = CurrentCardPart();
    ObjectHandle field = Add(card, kField, kAddPartNew);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(CopyCardToClipboard(card));
    EXPECT_TRUE(CardClipboardHasCard());
    EXPECT_TRUE(ClipboardHasData(kBackgroundScrap));
    EXPECT_TRUE(ClipboardHasData(kPictureScrap));
    // Read before the paste, which takes the stack's next object id for the new card.
    const int32_t nextId = StackOf(two_)->nextObjectID + 1;
    GoTo(two_, 11);
    ASSERT_TRUE(PasteCardFromClipboard());
    ObjectHandle pasted = CurrentCardPart();
    EXPECT_EQ(HeaderOf(pasted)->id, nextId);
    // The copy is placed directly after card 11, where the paste was made, and not at the end of
    // the stack or background.
    EXPECT_EQ(CardIds(two_), (std::vector<int32_t>{11, nextId, 12, 21}));
    EXPECT_EQ(CardOf(pasted)->backgroundID, 10u);
    EXPECT_EQ(CardIds(CurrentBackgroundPart()), (std::vector<int32_t>{11, nextId, 12}));
    // The background in the scrap equals background 10, so that one is used again and the stack
    // gets no third.
    EXPECT_EQ(BackgroundIds(two_), (std::vector<int32_t>{10, 20}));
    // The copy keeps its objects; its name is another card's, so it has none.
    EXPECT_EQ(CardOf(pasted)->objectCount, 1);
    EXPECT_TRUE(IsKindOf(GetCardPart(pasted, 1), kField));
    EXPECT_EQ(NameOf(pasted), "");
    // Stored under its new ID, with its object.
    ASSERT_EQ(Send(pasted, msgSaveToStack), 0);
    ObjectHandle stored = Reload(two_, nextId);
    LoadPartObjects(stored);
    EXPECT_EQ(CardOf(stored)->objectCount, 1);
    EXPECT_EQ(CardOf(stored)->backgroundID, 10u);
}

TEST_F(CardClipboardTest, APastedCardBringsItsBackgroundIntoAStackWithoutIt) {
    GoTo(two_, 21);
    ASSERT_TRUE(CopyCardToClipboard(CurrentCardPart()));
    GoTo(other_, 41);
    ASSERT_TRUE(PasteCardFromClipboard());
    ObjectHandle background = CurrentBackgroundPart();
    // Background 40 is unlike the copied one, so the card brings its own, which becomes the second
    // here and holds the pasted card alone.
    EXPECT_EQ(BackgroundIds(other_).size(), 2u);
    EXPECT_NE(HeaderOf(background)->id, 40);
    EXPECT_EQ(CardIds(background), std::vector<int32_t>{HeaderOf(CurrentCardPart())->id});
    EXPECT_EQ(NameOf(background), "");
    // Comparing the scrap with the stack's backgrounds stores nothing.
    EXPECT_FALSE(HasStoredBackground(other_, 20));
    // Background 10 is named like "OTHER.STA"'s own: the name does not come.
    GoTo(two_, 12);
    ASSERT_TRUE(CopyCardToClipboard(CurrentCardPart()));
    GoTo(other_, 41);
    ASSERT_TRUE(PasteCardFromClipboard());
    // A shared name is not enough for a match: the contents differ, so a further background is
    // made, and it goes without the name that is already taken.
    EXPECT_EQ(BackgroundIds(other_).size(), 3u);
    EXPECT_EQ(NameOf(CurrentBackgroundPart()), "");
    // A name no background there has comes with it.
    GoTo(two_, 12);
    // The copy takes the background as it is now, so it has to be renamed before the card is
    // copied.
    ASSERT_EQ(Send(CurrentBackgroundPart(), msgSetName, Pascal("fresh").data()), 0);
    ASSERT_EQ(NameOf(CurrentBackgroundPart()), "fresh");
    ASSERT_TRUE(CopyCardToClipboard(CurrentCardPart()));
    GoTo(other_, 41);
    ASSERT_TRUE(PasteCardFromClipboard());
    EXPECT_EQ(BackgroundIds(other_).size(), 4u);
    EXPECT_EQ(NameOf(CurrentBackgroundPart()), "fresh");
    // Card 41 and the three pasted ones; each paste brought one background as well.
    EXPECT_EQ(CardIds(other_).size(), 4u);
}

TEST_F(CardClipboardTest, ACardPasteNeedsBothScrapsAndAReadableRecord) {
    GoTo(two_, 11);
    const std::vector<int32_t> before = CardIds(two_);
    // Starts with the tag of a real card chunk, so the refusal in the last case has to come from
    // reading beyond the tag.
    const uint8_t junk[] = {'I', 'N', 'F', 'O', 0x7F, 0, 0, 0, 1, 0, 0, 0};
    const struct {
        const char* what;
        bool card;
        bool background;
    } cases[] = {{"only a card", true, false}, {"only a background", false, true}, {"both damaged", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetClipboard();
        if (c.card) {
            ASSERT_EQ(WriteClipboardData(sizeof junk, kCardScrap, junk), kNoError);
        }
        if (c.background) {
            ASSERT_EQ(WriteClipboardData(sizeof junk, kBackgroundScrap, junk), kNoError);
        }
        EXPECT_FALSE(PasteCardFromClipboard());
        // A failed paste must be complete in its retreat: the card order, the backgrounds and the
        // current card are all as they were.
        EXPECT_EQ(CardIds(two_), before);
        EXPECT_EQ(BackgroundIds(two_), (std::vector<int32_t>{10, 20}));
        EXPECT_EQ(Current(), "11");
    }
}

TEST_F(CardClipboardTest, StickingABackgroundsOnlyCardElsewhereDeletesThatBackground) {
    ObjectHandle card = CardOfStack(two_, 21);
    ObjectHandle target = FindBackground(HeaderOf(two_)->stackNumber, 10);
    // With -1 as its last argument StickCard puts the card at the end of the background's cards,
    // which gives 11, 12, 21. Background 20 has no card left and goes, both from the stack's list
    // and from the open parts.
    ASSERT_TRUE(StickCard(card, target, -1));
    EXPECT_EQ(CardOf(card)->background, target);
    EXPECT_EQ(CardOf(card)->backgroundID, 10u);
    EXPECT_EQ(CardIds(target), (std::vector<int32_t>{11, 12, 21}));
    EXPECT_EQ(BackgroundIds(two_), std::vector<int32_t>{10});
    EXPECT_EQ(FindBackground(HeaderOf(two_)->stackNumber, 20), nullptr);
    // With one background left there is nowhere else to go.
    ObjectHandle moving = CardOfStack(two_, 11);
    // Sticking a card to the background it already has counts as success and moves it to the end.
    // A background of another stack is refused.
    EXPECT_TRUE(StickCard(moving, target, -1));
    EXPECT_EQ(CardIds(target), (std::vector<int32_t>{12, 21, 11}));
    EXPECT_FALSE(StickCard(moving, FindBackground(HeaderOf(other_)->stackNumber, 40), -1));
}

TEST_F(CardClipboardTest, TheCurrentCardStuckElsewhereTakesTheCurrentBackgroundWithIt) {
    GoTo(two_, 21);
    ObjectHandle card = CurrentCardPart();
    ObjectHandle target = FindBackground(HeaderOf(two_)->stackNumber, 10);
    // A size chosen to be recognised later: the card must come out 250 wide, the width of the
    // background it is stuck to.
    CoordRect size{0, 0, 150, 250};
    Send(target, msgSetRect, &size);
    ASSERT_TRUE(StickCard(card, target, -1));
    // The card stays current as the same object, but the background that was current is deleted by
    // the move. The current background has to be switched to the new one, or it would refer to a
    // deleted object.
    EXPECT_EQ(CurrentCardPart(), card);
    EXPECT_EQ(CurrentBackgroundPart(), target);
    EXPECT_EQ(RectViewOf(card)->bounds.right - RectViewOf(card)->bounds.left, 250);
    EXPECT_EQ(BackgroundIds(two_), std::vector<int32_t>{10});
    // Its own background again: it moves to the end of the cards.
    ASSERT_TRUE(StickCard(CardOfStack(two_, 11), target, -1));
    EXPECT_EQ(CardIds(target), (std::vector<int32_t>{12, 21, 11}));
}

TEST_F(CardClipboardTest, AStuckCardLeavesABackgroundThatKeepsOtherCards) {
    ObjectHandle card = CardOfStack(two_, 11);
    ObjectHandle target = FindBackground(HeaderOf(two_)->stackNumber, 20);
    ASSERT_TRUE(StickCard(card, target, -1));
    EXPECT_EQ(CardIds(target), (std::vector<int32_t>{21, 11}));
    ObjectHandle left = FindBackground(HeaderOf(two_)->stackNumber, 10);
    ASSERT_NE(left, nullptr);
    // Card 12 still uses background 10, so the background survives and simply loses card 11 from
    // its list.
    EXPECT_EQ(CardIds(left), std::vector<int32_t>{12});
    EXPECT_EQ(BackgroundIds(two_), (std::vector<int32_t>{10, 20}));
}

TEST_F(CardClipboardTest, TheEditMenuFollowsTheSelectionTheLockAndTheClipboard) {
    GoTo(two_, 11);
    ObjectHandle card = CurrentCardPart();
    EXPECT_EQ(Items(card), 0u);
    ToolMode() = 3;
    ObjectHandle button = Add(card, kButton, kAddPartNew);
    ASSERT_NE(button, nullptr);
    const uint32_t partItems = Bit(kEditCutItem) | Bit(kEditCopyItem) | Bit(kEditClearItem);
    EXPECT_EQ(Items(card), partItems);
    // A locked part may still be copied, as that does not change it, but Cut and Clear are
    // disabled.
    Send(button, msgSetCantModify, 1);
    EXPECT_EQ(Items(card), Bit(kEditCopyItem));
    ASSERT_TRUE(CardMenuCommand(card, kEditMenuId, kEditCopyItem));
    EXPECT_EQ(Items(card), Bit(kEditCopyItem) | Bit(kEditPasteItem));
    // Cut and Clear of the locked part change nothing.
    EXPECT_TRUE(CardMenuCommand(card, kEditMenuId, kEditCutItem));
    EXPECT_TRUE(CardMenuCommand(card, kEditMenuId, kEditClearItem));
    EXPECT_EQ(CardOf(card)->objectCount, 1);
    Send(button, msgSetCantModify, 0);
    ASSERT_TRUE(CardMenuCommand(card, kEditMenuId, kEditClearItem));
    EXPECT_EQ(CardOf(card)->objectCount, 0);
    // Clearing removed the selected part, so Cut, Copy and Clear are off. Undo is on because of
    // the removal, and Paste because the earlier copy is still on the clipboard.
    EXPECT_EQ(Items(card), Bit(kEditUndoItem) | Bit(kEditPasteItem));
    // Browsing, the part commands are not the card's.
    Send(card, msgSetEditMode, 0);
    EXPECT_FALSE(CardMenuCommand(card, kEditMenuId, kEditCutItem));
    EXPECT_FALSE(CardMenuCommand(card, kEditMenuId, kEditCopyItem));
}

TEST_F(CardClipboardTest, ASelectedPartWithItsOwnAnswerMayRefuseTheEditCommands) {
    constexpr uint32_t kVetoing = FourCharCode("+VET");
    // A subclass of the button with the same record size. It gives the refusing method a class of
    // its own, so the plain button is unaffected.
    ClassRecord* vetoing = CreateClass(kVetoing, kButton, LookUpClass(kButton)->recordSize, 4, sizeof(CardObject));
    ASSERT_NE(vetoing, nullptr);
    ASSERT_TRUE(AddMethod(vetoing, msgAcceptsEditCommands, RefuseEditCommands));
    // A field's own answer does not count.
    ASSERT_TRUE(AddMethod(LookUpClass(kField), msgAcceptsEditCommands, RefuseEditCommands));
    GoTo(two_, 11);
    ObjectHandle card = CurrentCardPart();
    ToolMode() = 3;
    const uint32_t partItems = Bit(kEditCutItem) | Bit(kEditCopyItem) | Bit(kEditClearItem);
    // The field has the same refusing method as the new class and still gets the usual items. The
    // plain button, with no such method added, serves for comparison.
    const struct {
        uint32_t code;
        uint32_t items;
    } cases[] = {{kVetoing, kEditMenuRefused}, {kField, partItems}, {kButton, partItems}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ObjectHandle part = Add(card, c.code, kAddPartNew);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(Items(card), c.items);
        // The part is taken off again, so that the next case starts with an empty card and its own
        // part is the one selected.
        ASSERT_NE(Send(card, msgRemovePart, part), 0);
    }
}

TEST_F(CardClipboardTest, TheViewAndInfoMenusActOnTheApplicationAndTheChosenPart) {
    GoTo(two_, 11);
    ObjectHandle card = CurrentCardPart();
    // Item 10 of menu 4 is a toggle: the first command turns full screen on and the second turns
    // it off.
    ASSERT_TRUE(CardMenuCommand(card, 4, 10));
    EXPECT_EQ(FullScreen(), 1);
    ASSERT_TRUE(CardMenuCommand(card, 4, 10));
    EXPECT_EQ(FullScreen(), 0);
    EXPECT_FALSE(CardMenuCommand(card, 4, 9));
    // No part selected: no part to show.
    Sent().clear();
    // The command counts as handled even with no part selected; the empty log shows that nothing
    // was asked to show its information.
    ASSERT_TRUE(CardMenuCommand(card, 8, 4));
    EXPECT_EQ(Sent(), MessageLog{});
    ToolMode() = 3;
    ObjectHandle button = Add(card, kButton, kAddPartNew);
    ASSERT_NE(button, nullptr);
    // The item picks whose information is edited: 1 is the current card 11, 2 its background 10
    // and 4 the selected part, here the first object, -1.
    const struct {
        int16_t item;
        const char* sent;
    } cases[] = {{1, "editobjectinfo 11"}, {2, "editobjectinfo 10"}, {4, "editobjectinfo object -1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        Sent().clear();
        ASSERT_TRUE(CardMenuCommand(card, 8, c.item));
        EXPECT_EQ(Sent(), MessageLog{c.sent});
    }
    // Menus the card does not know go to its superclass.
    EXPECT_FALSE(CardMenuCommand(card, 2, 1));
    EXPECT_FALSE(CardMenuCommand(card, 11, 1));
}

TEST_F(CardClipboardTest, ToolsFollowThePartKindAndComeBackAroundANewCard) {
    GoTo(two_, 11);
    ObjectHandle button = NewObject(kButton);
    ASSERT_NE(button, nullptr);
    // Starts from a tool other than 3, so that finding 3 afterwards shows that ChooseToolForPart
    // set it.
    ToolMode() = 9;
    // Not a creatable kind: the first object tool.
    ChooseToolForPart(button);
    EXPECT_EQ(ToolMode(), 3);
    Send(button, msgDispose);
    // Tool 2 is a paint tool. Making a new card must bring back both the tool and the background
    // editing, and must leave the screen unlocked.
    ToolMode() = 2;
    EditBackground() = 1;
    ASSERT_TRUE(CardMenuCommand(CurrentCardPart(), 6, 1));
    EXPECT_EQ(ToolMode(), 2);
    EXPECT_EQ(EditBackground(), 1);
    EXPECT_EQ(LockScreen(), 0);
    // Fetched after the command, because the card it made is now the current one.
    ObjectHandle card = CurrentCardPart();
    EXPECT_EQ(CardOf(card)->paintingPicture, 1);
    EXPECT_FALSE(HasSelectedPart(card));
    // Out of paint mode the picture is not being painted.
    ToolMode() = 3;
    ASSERT_TRUE(CardMenuCommand(card, 6, 1));
    EXPECT_EQ(CardOf(CurrentCardPart())->paintingPicture, 0);
    EXPECT_EQ(ToolMode(), 3);
}

}  // namespace
