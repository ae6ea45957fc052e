// Card objects joining and leaving a card: per-layer IDs, default names,
// the new and delete messages, undo of a cut, and the layer order.
#include <gtest/gtest.h>

#include <cstring>

#include "core/objects/highlight_owner.h"
#include "shell/menus/menus.h"
#include "tests/stack/card_editing_fixture.h"

namespace {

constexpr uint32_t kOneBitClass = FourCharCode("+ONE");
constexpr uint32_t kDeepClass = FourCharCode("+DEP");
// One class of picture-like objects is one bit deep, the other is not.
QRV_METHOD(AnswerDepth) {
    // Both test classes share this method, so the answer is taken from the receiver's own class: 1
    // for kOneBitClass, 0 for the other.
    return HeaderOf(static_cast<ObjectHandle>(receiver))->classRecord->classCode == kOneBitClass ? 1 : 0;
}

// Each test starts on card 3001, whose own layer is empty, with the log cleared so that the
// messages of going there are not counted.
class PartMembershipTest : public CardEditingTest {
protected:
    void SetUp() override {
        CardEditingTest::SetUp();
        Go(3001);
        card_ = CurrentCardPart();
        ASSERT_NE(card_, nullptr);
        Sent().clear();
    }
    // The handle sent back is the caller's to free, so its bytes are copied out first.
    std::vector<uint8_t> StoredFormOf(ObjectHandle object) {
        auto form = reinterpret_cast<Handle>(Send(object, msgWriteStoredForm));
        EXPECT_NE(form, nullptr);
        std::vector<uint8_t> bytes = BytesOf(form);
        FreeHandle(form);
        return bytes;
    }
    static uint32_t Be32(const std::vector<uint8_t>& bytes, size_t at) {
        // The top byte is widened to unsigned before the shift, since as an int a byte of 0x80 or
        // more would not fit after moving up 24 bits. The caller must make sure that four bytes
        // are there.
        return static_cast<uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
    }
    std::vector<ObjectHandle> Layer() {
        std::vector<ObjectHandle> objects;
        // Objects count from 1 in their layer, so the loop takes in objectCount itself.
        for (int32_t i = 1; i <= CardOf(card_)->objectCount; ++i) objects.push_back(CardLayers(card_)[i]);
        return objects;
    }
    ObjectHandle card_ = nullptr;
};

TEST_F(PartMembershipTest, NewButtonsOnAnEmptyCardLayerCountFromOne) {
    ASSERT_EQ(CardOf(card_)->objectCount, 0);
    for (int16_t id = 1; id <= 2; ++id) {
        SCOPED_TRACE(id);
        ObjectHandle button = Add(card_, kButton, kAddPartNew);
        ASSERT_NE(button, nullptr);
        // Objects of the card's layer bear negative numbers: ID 2 is number -2. The header's id is
        // that of the card.
        EXPECT_EQ(HeaderOf(button)->objectNumber, -id);
        EXPECT_EQ(HeaderOf(button)->id, 3001);
        EXPECT_EQ(NameOf(button), "button id " + std::to_string(id));
        EXPECT_EQ(CardOf(card_)->objectCount, id);
        EXPECT_EQ(CardLayers(card_)[id], button);
        EXPECT_EQ(CardOf(card_)->selectedPart, -id);
        EXPECT_EQ(CardOf(card_)->editMode, 1);
        std::vector<uint8_t> form = StoredFormOf(button);
        ASSERT_GE(form.size(), 16u);
        EXPECT_EQ(Be32(form, 0), kButton);
        // The second word is the length of the whole form, itself a multiple of 16; the fourth is
        // the ID without its sign.
        EXPECT_EQ(Be32(form, 4), form.size());
        EXPECT_EQ(Be32(form, 4) % 16, 0u);
        EXPECT_EQ(Be32(form, 8), 0x01000000u);
        EXPECT_EQ(Be32(form, 12), static_cast<uint32_t>(id));
    }
    EXPECT_EQ(Sent(),
              (MessageLog{"newbutton object -1", "newobject object -1", "newbutton object -2", "newobject object -2"}));
    EXPECT_NE(Send(card_, msgGetModified), 0);
}

TEST_F(PartMembershipTest, AddedObjectsAndTheLastIdAreStoredWithTheCard) {
    ASSERT_NE(Add(card_, kButton, kAddPartNew), nullptr);
    ObjectHandle second = Add(card_, kButton, kAddPartNew);
    ASSERT_NE(second, nullptr);
    // Removing the first button sets the count apart from the last ID: one object is left, but the
    // last ID must come back as 2.
    ASSERT_NE(Send(card_, msgRemovePart, CardLayers(card_)[1]), 0);
    ASSERT_EQ(Send(card_, msgSaveToStack), 0);
    ObjectHandle again = Reload(one_, 3001);
    LoadPartObjects(again);
    ASSERT_EQ(CardOf(again)->objectCount, 1);
    ObjectHandle stored = CardLayers(again)[1];
    EXPECT_TRUE(IsKindOf(stored, kButton));
    EXPECT_EQ(HeaderOf(stored)->objectNumber, -2);
    EXPECT_EQ(NameOf(stored), "button id 2");
    EXPECT_EQ(CardOf(again)->lastObjectID, 2);
}

TEST_F(PartMembershipTest, IdsWrapAfterTheLastAndSkipTakenOnes) {
    // IDs run from 1 to 32700. A last ID of 32699 gives 32700 and then wraps to 1, and a value
    // outside the range, such as -5 or 32767, starts over at 1.
    const struct {
        const char* what;
        int16_t last;
        std::vector<int16_t> expected;
    } cases[] = {
        {"after 32699", 32699, {32700, 1, 2}},
        {"after 32700", 32700, {1, 2, 3}},
        {"after a damaged last ID", -5, {1, 2, 3}},
        {"after one past the range", 32767, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        while (CardOf(card_)->objectCount > 0) ASSERT_NE(Send(card_, msgRemovePart, CardLayers(card_)[1]), 0);
        CardOf(card_)->lastObjectID = c.last;
        for (int16_t want : c.expected) {
            ObjectHandle button = Add(card_, kButton, kAddPartNew);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(HeaderOf(button)->objectNumber, -want);
        }
    }
    // The layer's IDs 1 to 3 are taken: after 32700 the next free one is 4.
    CardOf(card_)->lastObjectID = 32700;
    // The search wraps to 1 and passes over 1, 2 and 3. Asking for an ID also uses it up, as the
    // last ID moves to 4 though nothing was added.
    EXPECT_EQ(NextFreePartID(card_, false), 4);
    EXPECT_EQ(CardOf(card_)->lastObjectID, 4);
}

TEST_F(PartMembershipTest, TheBackgroundLayerHasIdsOfItsOwn) {
    ASSERT_NE(Add(card_, kButton, kAddPartNew), nullptr);
    EditBackground() = 1;
    ObjectHandle onBackground = Add(card_, kButton, kAddPartNew);
    ASSERT_NE(onBackground, nullptr);
    // Positive numbers belong to the background's layer, which counts from 1 whatever IDs the
    // card's layer has used.
    EXPECT_EQ(HeaderOf(onBackground)->objectNumber, 1);
    EXPECT_EQ(BackgroundOf(CurrentBackgroundPart())->objectCount, 1);
    EXPECT_EQ(CardOf(card_)->objectCount, 1);
    // Created objects go where their number says and are not selected.
    ObjectHandle selectedBefore = reinterpret_cast<ObjectHandle>(Send(card_, msgGetSelectedPart));
    // Editing the background is still on, yet the 0 puts this object on the card's layer, as -2
    // after the first button.
    ObjectHandle created = Add(card_, kButton, kAddPartCreated, 0);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(HeaderOf(created)->objectNumber, -2);
    EXPECT_EQ(reinterpret_cast<ObjectHandle>(Send(card_, msgGetSelectedPart)), selectedBefore);
}

TEST_F(PartMembershipTest, APastedDefaultNameTakesTheNewIdAndAnyOtherNameStays) {
    // Only the first name has the form of a default one and is rewritten, with ID 3 for 7. A name
    // without a number, or with a capital B, is left alone.
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"button id 7", "button id 3"},
        {"OK", "OK"},
        {"button id", "button id"},
        {"Button id 7", "Button id 7"},
    };
    ASSERT_NE(Add(card_, kButton, kAddPartNew), nullptr);
    ASSERT_NE(Add(card_, kButton, kAddPartNew), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectHandle button = NewObject(kButton);
        ASSERT_NE(button, nullptr);
        HeaderOf(button)->objectNumber = -7;
        Send(button, msgSetName, Pascal(c.name).data());
        CoordRect rect{10, 10, 30, 50};
        Send(button, msgSetRect, &rect);
        EmptyTheClipboard();
        ASSERT_TRUE(CopyObjectToClipboard(button));
        Send(button, msgDispose);
        EXPECT_TRUE(ClipboardHasData(kPictureScrap));
        ASSERT_TRUE(PasteCardObject(card_));
        ObjectHandle pasted = CardLayers(card_)[CardOf(card_)->objectCount];
        EXPECT_EQ(HeaderOf(pasted)->objectNumber, -3);
        EXPECT_EQ(NameOf(pasted), c.expected);
        ASSERT_NE(Send(card_, msgRemovePart, pasted), 0);
        // Pasting moved the last ID on to 3; setting it back to 2 gives the next row the same free
        // ID.
        CardOf(card_)->lastObjectID = 2;
    }
}

TEST_F(PartMembershipTest, CutThenUndoPutsTheObjectBackWithItsNumberOrANewOne) {
    ObjectHandle first = Add(card_, kButton, kAddPartNew);
    ObjectHandle second = Add(card_, kButton, kAddPartNew);
    ASSERT_NE(second, nullptr);
    Send(second, msgSetName, Pascal("keep").data());
    ToolMode() = 3;
    // A new part is selected as it is added, so the cut takes the second button.
    ASSERT_EQ(CardOf(card_)->selectedPart, -2);
    Sent().clear();
    ASSERT_TRUE(CardMenuCommand(card_, kEditMenuId, kEditCutItem));
    EXPECT_EQ(CardOf(card_)->objectCount, 1);
    EXPECT_EQ(Sent(), (MessageLog{"deletebutton object -2", "deleteobject object -2"}));
    EXPECT_TRUE(ClipboardHasCardObject());
    // Number -2 is still free, so the object gets it back together with its name.
    ASSERT_TRUE(CardMenuCommand(card_, kEditMenuId, kEditUndoItem));
    ASSERT_EQ(CardOf(card_)->objectCount, 2);
    ObjectHandle back = CardLayers(card_)[2];
    EXPECT_EQ(HeaderOf(back)->objectNumber, -2);
    EXPECT_EQ(NameOf(back), "keep");
    // A second Undo takes it away again.
    ASSERT_TRUE(CardMenuCommand(card_, kEditMenuId, kEditUndoItem));
    EXPECT_EQ(CardOf(card_)->objectCount, 1);
    EXPECT_EQ(CardLayers(card_)[1], first);
}

TEST_F(PartMembershipTest, UndoOfACutWhoseNumberWasTakenGivesANewId) {
    ASSERT_NE(Add(card_, kButton, kAddPartNew), nullptr);
    ObjectHandle second = Add(card_, kButton, kAddPartNew);
    ASSERT_NE(second, nullptr);
    Send(second, msgSetName, Pascal("keep").data());
    ToolMode() = 3;
    ASSERT_TRUE(CutSelectedPart(card_));
    ASSERT_EQ(CardOf(card_)->objectCount, 1);
    // The card stays the owner of the cut while the number is taken by hand.
    ObjectHandle taker = NewObject(kButton);
    // The card gives the newcomer -3, the next after 2, and the test then renumbers it to -2 to
    // occupy the number of the cut button.
    ASSERT_NE(Send(card_, msgAddPart, taker, kAddPartCreated, 0), 0);
    ASSERT_EQ(HeaderOf(taker)->objectNumber, -3);
    HeaderOf(taker)->objectNumber = -2;
    ASSERT_TRUE(UndoLastPartChange(card_));
    ASSERT_EQ(CardOf(card_)->objectCount, 3);
    ObjectHandle back = CardLayers(card_)[3];
    // Number -2 is taken and the last ID is 3, so the returning button gets ID 4 but keeps the
    // name it was given.
    EXPECT_EQ(HeaderOf(back)->objectNumber, -4);
    EXPECT_EQ(NameOf(back), "keep");
}

TEST_F(PartMembershipTest, RemovalIsRefusedForAnotherCardsObjectAndALockedOneWhileEditing) {
    ObjectHandle button = Add(card_, kButton, kAddPartNew);
    ASSERT_NE(button, nullptr);
    ObjectHandle other = CardOfStack(one_, 3002);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(Send(other, msgRemovePart, button), 0);
    Send(button, msgSetCantModify, 1);
    // The lock counts while an editing tool is chosen; with tool 1 the same call goes through.
    ToolMode() = 3;
    EXPECT_EQ(Send(card_, msgRemovePart, button), 0);
    EXPECT_EQ(CardOf(card_)->objectCount, 1);
    // Browsing, a script may remove it all the same.
    ToolMode() = 1;
    EXPECT_EQ(Send(card_, msgRemovePart, button), 1);
    EXPECT_EQ(CardOf(card_)->objectCount, 0);
    // Removal also disposes the object, so the handle must not be used after it.
    EXPECT_FALSE(IsLiveObject(button));
}

TEST_F(PartMembershipTest, AnObjectThatIsNotOneBitDeepStaysOutOfTheLayer) {
    const struct {
        uint32_t code;
        bool added;
    } cases[] = {{kOneBitClass, true}, {kDeepClass, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.added);
        const uint32_t code = c.code;
        // Each class descends from the button and adds the depth method alone, so its answer
        // decides whether the object is let in.
        ClassRecord* record = CreateClass(code, kButton, LookUpClass(kButton)->recordSize, 4, sizeof(CardObject));
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(AddMethod(record, msgIsOneBitDeep, AnswerDepth));
        const int16_t before = CardOf(card_)->objectCount;
        ObjectHandle object = Add(card_, code, kAddPartNew);
        EXPECT_EQ(object != nullptr, c.added);
        EXPECT_EQ(CardOf(card_)->objectCount, before + (c.added ? 1 : 0));
    }
}

TEST_F(PartMembershipTest, APartIsDeletedByTheCardItRecords) {
    ObjectHandle onCard = Add(card_, kButton, kAddPartNew);
    EditBackground() = 1;
    ObjectHandle onBackground = Add(card_, kField, kAddPartNew);
    ASSERT_NE(onCard, nullptr);
    ASSERT_NE(onBackground, nullptr);
    Sent().clear();
    EXPECT_TRUE(DeletePart(onBackground));
    EXPECT_EQ(BackgroundOf(CurrentBackgroundPart())->objectCount, 0);
    // Editing the background is still on, but the part's own record decides which layer it leaves.
    EXPECT_TRUE(DeletePart(onCard));
    EXPECT_EQ(CardOf(card_)->objectCount, 0);
    EXPECT_EQ(Sent(), (MessageLog{"deletefield object 1", "deleteobject object 1", "deletebutton object -1",
                                  "deleteobject object -1"}));
    EXPECT_FALSE(DeletePart(nullptr));
    EXPECT_FALSE(DeletePart(card_));
}

TEST_F(PartMembershipTest, ObjectsMoveInTheirLayerOrder) {
    ObjectHandle a = Add(card_, kButton, kAddPartNew);
    ObjectHandle b = Add(card_, kButton, kAddPartNew);
    ObjectHandle c = Add(card_, kButton, kAddPartNew);
    using Order = std::vector<ObjectHandle>;
    // Here a is at the bottom already and c, tried next, at the top, so both moves change nothing
    // and answer false.
    EXPECT_FALSE(MoveObjectLayer(card_, a, kLayerTowardsBottom, 1));
    EXPECT_EQ(Layer(), (Order{a, b, c}));
    EXPECT_FALSE(MoveObjectLayer(card_, c, kLayerTowardsTop, 0));
    // A last argument of 0 moves all the way and 1 moves one place: a goes from first to last,
    // then back by one.
    EXPECT_TRUE(MoveObjectLayer(card_, a, kLayerTowardsTop, 0));
    EXPECT_EQ(Layer(), (Order{b, c, a}));
    EXPECT_TRUE(MoveObjectLayer(card_, a, kLayerTowardsBottom, 1));
    EXPECT_EQ(Layer(), (Order{b, a, c}));
    Send(card_, msgSetSelectedPart, c);
    // Item 7 of menu 5 sends the selected part to the bottom: c goes from last to first.
    ASSERT_TRUE(CardMenuCommand(card_, 5, 7));
    EXPECT_EQ(Layer(), (Order{c, b, a}));
}

TEST_F(PartMembershipTest, MakingAPartOfAKindSelectsItCentredOnTheCard) {
    ObjectHandle made = CreatePartOnCard(card_, LookUpClass(kField));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(IsKindOf(made, kField));
    EXPECT_EQ(NameOf(made), "field id 1");
    EXPECT_EQ(CardOf(card_)->selectedPart, -1);
    CoordRect rect = RectViewOf(made)->bounds;
    CoordRect cardRect = RectViewOf(card_)->bounds;
    // Equal sums of opposite edges mean equal centres, without the rounding that halving would
    // bring: edges at 206 and 306 sum to 512, like those of a card from 0 to 512.
    EXPECT_EQ(rect.left + rect.right, cardRect.left + cardRect.right);
    EXPECT_EQ(rect.top + rect.bottom, cardRect.top + cardRect.bottom);
    // Below the authoring level nothing is made.
    SetUserLevel(3);
    Alerts().clear();
    EXPECT_EQ(CreatePartOfKind(card_, LookUpClass(kField)), nullptr);
    EXPECT_EQ(CardOf(card_)->objectCount, 1);
    EXPECT_EQ(Alerts().size(), 1u);
}

}  // namespace

namespace {

// Gives the two kinds their names and numbers and builds the table of kinds, on which the tool and
// menu tests below depend.
class PartKindsTest : public PartMembershipTest {
protected:
    void SetUp() override {
        PartMembershipTest::SetUp();
        // The field is listed first though its number is higher, so the order in the menu has to
        // come from the class numbers and not from registration.
        const struct {
            uint32_t code;
            int32_t number;
        } kinds[] = {{kField, 20}, {kButton, 10}};
        for (const auto& kind : kinds) {
            ClassRecord* record = LookUpClass(kind.code);
            ASSERT_NE(record, nullptr);
            PartClassDataOf(record)->displayName = PartClassDataOf(record)->scriptName;
            CardObjectClassDataOf(record)->classNumber = kind.number;
            ASSERT_GE(AddPluginClassName(PartClassDataOf(record)->scriptName, record), 0);
        }
        // The table has to be built after the loop, which names and numbers the kinds that go into
        // it.
        BuildLayerKindTable();
        ASSERT_EQ(LayerKindCount(), 3);
    }
};

TEST_F(PartKindsTest, TheToolOfAPartIsItsKindsPlaceInTheMenu) {
    const struct {
        uint32_t code;
        int32_t tool;
    } cases[] = {{kButton, 3}, {kField, 4}};
    for (const auto& c : cases) {
        ObjectHandle part = NewObject(c.code);
        ASSERT_NE(part, nullptr);
        ToolMode() = 1;
        ChooseToolForPart(part);
        EXPECT_EQ(ToolMode(), c.tool);
        Send(part, msgDispose);
    }
}

TEST_F(PartKindsTest, TheNewMenuMakesAPartOfTheKindOfItsItem) {
    // The items lie two above the tools: the button has tool 3 and item 5, the field tool 4 and
    // item 6.
    ASSERT_TRUE(CardMenuCommand(card_, 6, 5));
    ASSERT_EQ(CardOf(card_)->objectCount, 1);
    EXPECT_TRUE(IsKindOf(CardLayers(card_)[1], kButton));
    ASSERT_TRUE(CardMenuCommand(card_, 6, 6));
    ASSERT_EQ(CardOf(card_)->objectCount, 2);
    EXPECT_TRUE(IsKindOf(CardLayers(card_)[2], kField));
    // The kinds in a layer share one run of IDs, so the first field is 2 after button 1.
    EXPECT_EQ(NameOf(CardLayers(card_)[2]), "field id 2");
    // Item 3 is not the card's.
    EXPECT_FALSE(CardMenuCommand(card_, 6, 3));
}

TEST_F(PartKindsTest, TheCreateCommandsPartIsHiddenOnTheLayerItNames) {
    // The last argument picks the layer, false for the card and true for the background, without
    // the editing switch being set.
    ObjectHandle onCard = CreateHiddenPart(card_, LookUpClass(kButton), false);
    ASSERT_NE(onCard, nullptr);
    EXPECT_EQ(HeaderOf(onCard)->objectNumber, -1);
    EXPECT_EQ(Send(onCard, msgGetVisible), 0);
    EXPECT_EQ(NameOf(onCard), "button id 1");
    ObjectHandle onBackground = CreateHiddenPart(card_, LookUpClass(kField), true);
    ASSERT_NE(onBackground, nullptr);
    EXPECT_EQ(HeaderOf(onBackground)->objectNumber, 1);
    EXPECT_EQ(BackgroundLayers(CurrentBackgroundPart())[1], onBackground);
    // Unlike a part added as new, a hidden one is not selected and does not turn the edit mode on,
    // though it sends the same messages.
    EXPECT_EQ(CardOf(card_)->selectedPart, 0);
    EXPECT_EQ(CardOf(card_)->editMode, 0);
    EXPECT_EQ(Sent(),
              (MessageLog{"newbutton object -1", "newobject object -1", "newfield object 1", "newobject object 1"}));
}

}  // namespace
