/*
 * Drives card objects through messages and checks what they leave in the card, its background, its
 * stack and the stack's record store. Most tests make a stack with the given card ids, find its
 * background 2030 and open cards on it; records built by hand or written by a card are then read
 * back. Card numbers and counts are spread over card, background and stack, so a deletion is
 * checked in all three. Where a card must really be gone, it is saved or marked unmodified before
 * its disposal, because a modified card can survive that.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/stack/card_fixture.h"

namespace {

class CardClass : public CardTest {
protected:
    // Builds the body of a card's INFO chunk, big-endian and zeroed first, so fields not set here
    // read as zero. The id is at offset 0, the background id at 4 and the last object id, 3, at
    // 16. The two 100s belong to a stored rectangle, which the reading test expects the card to
    // ignore.
    static std::vector<uint8_t> Info(uint32_t id, uint32_t backgroundId) {
        std::vector<uint8_t> info(kCardInfoBytes, 0);
        WriteBe32(info.data(), id);
        WriteBe32(info.data() + 4, backgroundId);
        WriteBe16(info.data() + 12, 100);
        WriteBe16(info.data() + 14, 100);
        WriteBe32(info.data() + 16, 3);
        info[20] = 1;
        info[22] = 7;
        return info;
    }
    ObjectHandle Background(ObjectHandle stack) { return FindBackground(HeaderOf(stack)->stackNumber, 2030); }
};

TEST_F(CardClass, ANewCardIsEmptyDeletableAndInNoStack) {
    ObjectHandle card = NewCardOf(nullptr, 0, nullptr);
    EXPECT_EQ(HeaderOf(card)->kind, kPartKindCard);
    EXPECT_EQ(HeaderOf(card)->stackNumber, kNoStackNumber);
    EXPECT_EQ(CardOf(card)->canDelete, 1);
    EXPECT_EQ(CardOf(card)->number, 0);
    // The layer array starts with room for one handle, the picture's, and that handle is null
    // until a picture is needed.
    EXPECT_EQ(HandleSize(CardOf(card)->layers), static_cast<int32_t>(sizeof(ObjectHandle)));
    EXPECT_EQ(CardLayers(card)[0], nullptr);
    EXPECT_EQ(Send(card, msgIsInUse), 1) << "a card without a background";
    EXPECT_EQ(Send(card, msgWriteStoredForm), 0);
    // Searches the open card slots for the new card. If it is in none, the loop ends at the slot
    // count and the assertion below fails before the slot is used.
    int32_t slot = 0;
    while (slot < OpenCardSlotCount() && OpenCardBySlot(slot) != card) ++slot;
    ASSERT_LT(slot, OpenCardSlotCount());
    Send(card, msgDispose);
    EXPECT_EQ(OpenCardBySlot(slot), nullptr) << "the slot is emptied";
    ObjectHandle next = NewCardOf(nullptr, 0, nullptr);
    EXPECT_EQ(OpenCardBySlot(slot), next) << "and taken by the next card";
}

TEST_F(CardClass, ARecordReadTakesTheBackgroundsSizeAndAnEmptyPicture) {
    ObjectHandle stack = NewStackWithCards({2031});
    ObjectHandle background = Background(stack);
    // Opened with id 0 and no background, so both values checked below can only come from the
    // record.
    ObjectHandle card = NewCardOf(stack, 0, nullptr);
    std::vector<uint8_t> record;
    AddChunk(record, "INFO", Info(2031, 2030));
    Handle block = HandleOf(Closed(record));
    EXPECT_GT(Send(card, msgSetRecord, block, 0), 0);
    // The block still belongs to the caller after the read, so the card may keep no pointer into
    // it.
    FreeHandle(block);
    EXPECT_EQ(HeaderOf(card)->id, 2031);
    EXPECT_EQ(CardOf(card)->background, background);
    EXPECT_EQ(RectViewOf(card)->bounds.bottom, RectViewOf(background)->bounds.bottom) << "the stored rectangle is not used";
    EXPECT_EQ(CardOf(card)->lastObjectID, 3);
    EXPECT_EQ(CardOf(card)->dontPrint, 1) << "any non-zero byte";
    // Info writes neither of these numbers; the card gets them from its place in the stack and in
    // the background.
    EXPECT_EQ(CardOf(card)->number, 1);
    EXPECT_EQ(CardOf(card)->numberInBackground, 1);
    ObjectHandle layer = CardLayers(card)[0];
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(ClassIdOf(layer), kBitmapClassCode);
    EXPECT_EQ(HeaderOf(layer)->objectNumber, kCardPictureNumber);
    EXPECT_EQ(EventHandlerOf(layer)->owner, card);
}

TEST_F(CardClass, TheRectangleIsHeldAndSharedWithThePictureAndTheBackground) {
    ObjectHandle stack = NewStackWithCards({2031});
    ObjectHandle background = Background(stack);
    ObjectHandle card = NewCardOf(stack, 2031, background);
    // Asking for the colour depth makes the picture layer if there is none. Without this line the
    // first layer would still be null and there would be no picture to compare.
    ASSERT_NE(Send(card, msgGetProperty, Atom("colordepth"), -1, -1), 0);
    ObjectHandle layer = CardLayers(card)[0];
    ASSERT_NE(layer, nullptr);
    // The asked rectangle is reduced to a size at the origin, with limits. A 10 by 10 request is
    // raised to 32 by 32. The second is 305 - 5 = 300 high and 20000 + 20000 = 40000 wide, cut to
    // 32000; that difference does not fit in 16 bits, where it would wrap to a negative width. The
    // third is within the limits and stays.
    const struct {
        CoordRect asked;
        int16_t height, width;
    } rows[] = {{{0, 0, 10, 10}, 32, 32}, {{5, -20000, 305, 20000}, 300, 32000}, {{0, 0, 200, 300}, 200, 300}};
    for (const auto& row : rows) {
        Send(card, msgSetRect, &row.asked);
        for (ObjectHandle part : {card, layer, background}) {
            const CoordRect& rect = RectViewOf(part)->bounds;
            EXPECT_EQ(rect.top, 0);
            EXPECT_EQ(rect.left, 0);
            EXPECT_EQ(rect.bottom, row.height);
            EXPECT_EQ(rect.right, row.width);
        }
    }
}

TEST_F(CardClass, TheIdReadsInItsThreeForms) {
    ObjectHandle stack = NewStackWithCards({2345});
    ObjectHandle card = NewCardOf(stack, 2345, Background(stack));
    EXPECT_EQ(Get(card, "id"), "card id 2345");
    EXPECT_EQ(Get(card, "id", "short"), "2345");
    EXPECT_EQ(Get(card, "id", "long"), "card id 2345 of stack \"HOME.STA\"");
    // The word "abbr" is no form of the id, and the colour depth refuses even "long", which the id
    // accepts.
    EXPECT_EQ(Get(card, "id", "abbr"), "error 11");
    EXPECT_EQ(Get(card, "colordepth", "long"), "error 11");
    // The value is checked before the layer is looked for: a bad depth is an error even without a
    // picture, while a good one answers 0 and has no effect.
    EXPECT_EQ(Set(card, "colordepth", "dyuv"), kScriptErrorBadColorDepth);
    EXPECT_EQ(Set(card, "colordepth", "millions"), 0);
    EXPECT_EQ(CardLayers(card)[0], nullptr) << "without a picture layer nothing happens";
    // This read makes the picture layer with its default depth, so the set that did nothing two
    // steps earlier now takes effect.
    EXPECT_EQ(Get(card, "colordepth"), "color256");
    EXPECT_EQ(Set(card, "colordepth", "millions"), 0);
    EXPECT_EQ(Get(card, "colordepth"), "millions");
    EXPECT_EQ(Set(card, "showpict", "false"), 0);
    EXPECT_EQ(Get(card, "showpict"), "false");
    EXPECT_EQ(Set(card, "style", "gray"), 0) << "the background's";
    EXPECT_EQ(Get(card, "style"), "gray");
    EXPECT_EQ(BackgroundOf(CardOf(card)->background)->style, kBackgroundStyleGray);
}

TEST_F(CardClass, ACardButtonNamesItselfThroughItsCardBackgroundAndStack) {
    ObjectHandle stack = NewStackWithCards({2031});
    ObjectHandle card = NewCardOf(stack, 2031, Background(stack));
    ObjectHandle button = AddObject(card, kButtonClass, 1, "OK");
    // Names are Pascal strings: the length is in the first byte and the characters follow, so 256
    // bytes hold the longest possible name of 255.
    uint8_t text[256] = {};
    Send(button, msgGetLongName, 1, 1, text);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]),
              "card button \"OK\" of card id 2031 of bkgnd id 2030 of stack \"HOME.STA\"");
}

TEST_F(CardClass, ANameAnotherCardHasIsRefusedAndTheSameNameInAnotherCaseDoesNothing) {
    ObjectHandle stack = NewStackWithCards({2031, 2040, 2050});
    ObjectHandle background = Background(stack);
    ObjectHandle first = NewCardOf(stack, 2031, background);
    ASSERT_EQ(Send(first, msgSetName, Pascal("Intro").data()), 0);
    // The flag is cleared so that the next rename shows whether it touches the card. "INTRO"
    // matches the present name when case is ignored, so the flag has to stay 0.
    Send(first, msgSetModified, 0);
    EXPECT_EQ(Send(first, msgSetName, Pascal("INTRO").data()), 0);
    EXPECT_EQ(Send(first, msgGetModified), 0);
    ObjectHandle second = NewCardOf(stack, 2040, background);
    EXPECT_EQ(Send(second, msgSetName, Pascal("intro").data()), kCardNameInUse) << "an open card has it";
    EXPECT_EQ(Set(second, "name", "intro"), kScriptErrorCardNameTaken);
    uint8_t name[256];
    GetPartName(second, name);
    EXPECT_EQ(name[0], 0) << "the old name stays";
    // Once the first card is saved and disposed, its name exists only in the stack's records. The
    // refusal after this must therefore come from a search of the store, where the earlier one
    // came from the open cards.
    Send(first, msgMarkModified);
    ASSERT_EQ(Send(first, msgSaveToStack), 0);
    Send(first, msgDispose);
    ASSERT_FALSE(IsLiveObject(first));
    EXPECT_EQ(Send(second, msgSetName, Pascal("INTRO").data()), kCardNameInUse) << "a stored card has it";
    EXPECT_EQ(Send(second, msgSetName, Pascal("Other").data()), 0);
}

TEST_F(CardClass, ACardSavesAsANewRecordAndLoadsAgain) {
    ObjectHandle stack = NewStackWithCards({2031});
    ObjectHandle background = Background(stack);
    ObjectHandle card = NewCardOf(stack, 2031, background);
    ASSERT_EQ(Send(card, msgSetName, Pascal("Intro").data()), 0);
    Send(card, msgSetCantDelete, 1);
    Send(card, msgSetDontPrint, 1);
    // Set directly to a value a fresh card would not have, so that finding 9 after the reload
    // proves it was stored.
    CardOf(card)->lastObjectID = 9;
    ASSERT_EQ(Send(card, msgSaveToStack), 0);
    EXPECT_EQ(Send(card, msgGetModified), 0);
    std::vector<uint8_t> stored = StoredRecord(StackOf(stack)->store, kCardClassCode, 2031);
    ASSERT_GE(stored.size(), static_cast<size_t>(kChunkHeaderSize + kCardInfoBytes));
    EXPECT_EQ(ReadBe32(stored.data()), kTagInfo);
    EXPECT_EQ(ReadBe32(stored.data() + 4), static_cast<uint32_t>(kCardInfoBytes));
    // The INFO body starts at byte 12 of the record, after the chunk header, and the background id
    // is 4 bytes into it.
    EXPECT_EQ(ReadBe32(stored.data() + 12 + 4), 2030u);
    // The card is disposed so that the reload has to build a new object from the stored record.
    Send(card, msgDispose);

    ObjectHandle again = Reload(stack, 2031);
    EXPECT_EQ(CardOf(again)->background, background);
    EXPECT_EQ(Send(again, msgGetCantDelete), 1);
    EXPECT_EQ(Send(again, msgGetDontPrint), 1);
    EXPECT_EQ(CardOf(again)->lastObjectID, 9);
    uint8_t name[256];
    GetPartName(again, name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Intro");
    EXPECT_EQ(Send(again, msgGetModified), 0);
}

TEST_F(CardClass, ARecordOfAnotherTypeOrANewerVersionIsRefused) {
    ObjectHandle stack = NewStackWithCards({2031, 2040});
    Background(stack);
    std::vector<uint8_t> record;
    // The contents are those of a readable record and the background is open, so the chunk version
    // 0x02000000 is the one reason for the refusal.
    AddChunk(record, "INFO", Info(2031, 2030), 0x02000000);
    AddRecord(StackOf(stack)->store, kCardClassCode, 2031, "", Closed(record));
    ObjectHandle card = NewCard(stack, 2031);
    owned_.push_back(card);
    // The load is sent by hand because its answer is what counts here. A refused card must also be
    // left without a reference to the record.
    EXPECT_EQ(Send(card, msgLoad, StackOf(stack)->store, nullptr), kStackUnsupportedVersion);
    EXPECT_EQ(PartOf(card)->recordRef, nullptr);
    std::vector<uint8_t> orphan;
    AddChunk(orphan, "INFO", Info(2040, 7777));
    AddRecord(StackOf(stack)->store, kCardClassCode, 2040, "", Closed(orphan));
    ObjectHandle lost = NewCard(stack, 2040);
    owned_.push_back(lost);
    EXPECT_EQ(Send(lost, msgLoad, StackOf(stack)->store, nullptr), kStackNoRecord) << "no such background";
}

// A failed save answers its code, is told, and keeps the card modified and
// in use; its disposal keeps it too, so that nothing of it is lost.
TEST_F(CardClass, ASaveWhoseStackFileCannotBeOpenedIsAFailureThatKeepsTheCard) {
    ObjectHandle stack = NewStackWithCards({2031});
    // The stack is closed before its file is removed, so the save has to open the file again and
    // fails at that point.
    ASSERT_EQ(Send(stack, msgClose), 0);
    ASSERT_EQ(std::remove(Linux("HOME.STA").c_str()), 0);
    ObjectHandle card = NewCardOf(stack, 2031, NewBackground(stack, 2030));
    intptr_t saved = Send(card, msgSaveToStack);
    EXPECT_NE(saved, 0);
    EXPECT_EQ(Send(card, msgGetModified), 1);
    EXPECT_EQ(Send(card, msgIsInUse), 1);
    ASSERT_EQ(SaveReports().size(), 1u);
    EXPECT_NE(SaveReports()[0].find(" ID:2031"), std::string::npos) << SaveReports()[0];
    Send(card, msgDispose);
    EXPECT_TRUE(IsLiveObject(card)) << "a modified card whose save failed stays";
    // Disposing the stack's open cards overrides the protection that kept the modified card alive
    // a moment ago.
    DisposeOpenCardsOf(stack);
    EXPECT_FALSE(IsLiveObject(card)) << "unless its stack closes for good";
}

TEST_F(CardClass, ASaveInAStackThatKeepsBackgroundsInCardsDoesNothing) {
    ObjectHandle stack = NewStackWithCards({2031});
    ObjectHandle card = NewCardOf(stack, 2031, Background(stack));
    // With this flag set, a card's save answers 0 although nothing is written: the card stays
    // modified and gets no record reference. An answer of 0 is therefore no proof that a record
    // exists.
    StackOf(stack)->backgroundsInCards = 1;
    EXPECT_EQ(Send(card, msgSaveToStack), 0);
    EXPECT_EQ(Send(card, msgGetModified), 1);
    EXPECT_EQ(PartOf(card)->recordRef, nullptr);
}

TEST_F(CardClass, DeletingCardsRenumbersTheRestAndTheLastOneTakesItsBackground) {
    ObjectHandle stack = NewStackWithCards({2031, 2040, 2050});
    ObjectHandle background = Background(stack);
    // The background is stored first, so that not finding its record at the end shows that it was
    // deleted and not that it was never written.
    ASSERT_EQ(Send(background, msgSaveToStack), 0);
    ObjectHandle cards[3];
    const int32_t ids[3] = {2031, 2040, 2050};
    for (int i = 0; i < 3; ++i) {
        cards[i] = NewCardOf(stack, ids[i], background);
        ASSERT_EQ(Send(cards[i], msgSaveToStack), 0);
    }
    ASSERT_EQ(Send(cards[0], msgDeleteRecord, StackOf(stack)->store), 0);
    EXPECT_FALSE(IsLiveObject(cards[0]));
    EXPECT_EQ(StackOf(stack)->cardCount, 2);
    EXPECT_EQ(BackgroundOf(background)->cardCount, 2);
    EXPECT_EQ(CardOf(cards[1])->number, 1);
    EXPECT_EQ(CardOf(cards[2])->number, 2);
    EXPECT_EQ(CardOf(cards[2])->numberInBackground, 2);
    // A null store is accepted as well as the stack's own. One card is left after this, so the
    // background has to stay.
    ASSERT_EQ(Send(cards[1], msgDeleteRecord, nullptr), 0);
    EXPECT_TRUE(IsLiveObject(background));
    ASSERT_EQ(Send(cards[2], msgDeleteRecord, StackOf(stack)->store), 0);
    EXPECT_FALSE(IsLiveObject(background)) << "a background left without cards deletes itself";
    EXPECT_EQ(StackOf(stack)->backgroundCount, 0);
    RecordDescriptor descriptor;
    InitRecordDescriptor(&descriptor);
    descriptor.kind = kFindById;
    descriptor.type = kBackgroundClassCode;
    descriptor.id = 2030;
    RecordRefHandle ref = nullptr;
    Handle buffer = nullptr;
    EXPECT_EQ(RecordFind(StackOf(stack)->store, descriptor, &ref, &buffer), kStoreNotFound) << "and its record";
    // The buffer is released before the reference is disposed, because releasing it still uses the
    // reference.
    if (buffer != nullptr) RecordRelease(ref, buffer);
    if (ref != nullptr) RecordRefDispose(ref);
}

TEST_F(CardClass, BackgroundsInsideCardRecordsAreWrittenFirstAndReadBack) {
    ObjectHandle stack = NewStackWithCards({2031});
    ObjectHandle background = Background(stack);
    ASSERT_EQ(Send(background, msgSetName, Pascal("Main").data()), 0);
    ObjectHandle card = NewCardOf(stack, 2031, background);
    StackOf(stack)->backgroundsInCards = 1;
    std::vector<uint8_t> record = RecordIn(card, 0);
    std::vector<uint8_t> own = RecordIn(background, 0);
    // What a card's record should begin with: the background's own record, closed by an empty BKGD
    // chunk. The card's own record follows directly.
    std::vector<uint8_t> whole(own);
    AddChunk(whole, "BKGD", {});
    Handle block = AllocateHandle(0);
    // The answer is the number of bytes written, and the handle's contents are cut to it before
    // comparing, so that spare room in the block does not count.
    auto size = static_cast<int32_t>(Send(card, msgGetRecord, 0, block, 0, 0));
    std::vector<uint8_t> written = BytesOf(block);
    written.resize(static_cast<size_t>(size));
    FreeHandle(block);
    ASSERT_GT(written.size(), whole.size());
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.begin() + static_cast<long>(whole.size())), whole);
    EXPECT_EQ(std::vector<uint8_t>(written.begin() + static_cast<long>(whole.size()), written.end()), record);

    // Read into a stack where the background is not open: the card makes
    // it from the embedded record.
    Send(card, msgSetModified, 0);
    Send(card, msgDispose);
    Send(background, msgSetModified, 0);
    Send(background, msgDispose);
    ASSERT_FALSE(IsLiveObject(background));
    ObjectHandle again = NewCard(stack, 0);
    owned_.push_back(again);
    Handle bytes = HandleOf(written);
    // An answer greater than the embedded part shows that reading went on past the BKGD chunk into
    // the card's own chunks.
    EXPECT_GT(Send(again, msgSetRecord, bytes, 0), static_cast<intptr_t>(whole.size()));
    FreeHandle(bytes);
    ObjectHandle made = CardOf(again)->background;
    ASSERT_TRUE(IsLiveObject(made));
    owned_.push_back(made);
    EXPECT_EQ(HeaderOf(made)->id, 2030);
    uint8_t name[256];
    GetPartName(made, name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Main");
    EXPECT_EQ(HeaderOf(again)->id, 2031);
}

}  // namespace

namespace {

// Adds nothing to the fixture; it gives the test of a save without an open file a suite name of
// its own.
class CardOfAClosedStack : public CardClass {};

// The file opened for the save is closed again, and the card finds its
// record anew when saved once more.
TEST_F(CardOfAClosedStack, ASaveOpensTheFileAndClosesItAgain) {
    ObjectHandle stack = NewStackWithCards({2031});
    ObjectHandle card = NewCardOf(stack, 2031, FindBackground(HeaderOf(stack)->stackNumber, 2030));
    ASSERT_EQ(Send(card, msgSaveToStack), 0);
    Send(CardOf(card)->background, msgSetModified, 0);
    ASSERT_EQ(Send(stack, msgSaveToStack), 0);
    // Puts the stack by hand into the state of one whose file is closed, while its card stays
    // open. The store is closed before its pointer is cleared, since the close needs it.
    StackOf(stack)->fileOpen = 0;
    ASSERT_EQ(StoreClose(StackOf(stack)->store), kNoError);
    StackOf(stack)->store = nullptr;
    Send(card, msgClose);
    Send(card, msgSetDontPrint, 1);
    ASSERT_EQ(Send(card, msgSaveToStack), 0);
    EXPECT_EQ(StackOf(stack)->fileOpen, 0);
    EXPECT_EQ(PartOf(card)->recordRef, nullptr);
    // The save before this stored 1. Changing the value back means that the 0 read at the end can
    // only come from this second save, so a save that wrote nothing would show.
    Send(card, msgSetDontPrint, 0);
    ASSERT_EQ(Send(card, msgSaveToStack), 0);
    ASSERT_EQ(Send(stack, msgOpen), 0);
    ObjectHandle again = Reload(stack, 2031);
    EXPECT_EQ(CardOf(again)->dontPrint, 0);
}

}  // namespace
