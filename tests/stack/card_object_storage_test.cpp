/*
 * Checks how a card's objects travel between memory and the card's stored record. The helpers
 * build big-endian records by hand, so a test can feed the loader bytes that the program's own
 * writer would not make, then compare what is loaded and what a save puts back. Object data stays
 * as a raw block until a part is asked for, and much here depends on whether that has happened
 * yet. Later tests cover background objects, whose data follows the card they are bound to, the
 * ways to look up a part, and single records written and read without a card.
 */
#include <gtest/gtest.h>

#include "tests/stack/card_fixture.h"

namespace {

// Card objects carry negative object numbers and background objects positive ones, while a record
// stores the plain positive ID. A part with ID 3 on the card is therefore number -3, which is why
// the expectations below negate n.
class CardObjectStorage : public CardTest {
protected:
    ObjectHandle Background(ObjectHandle stack) { return FindBackground(HeaderOf(stack)->stackNumber, 2030); }
    // A record of an object header and the chunks, padded to 16.
    static std::vector<uint8_t> ObjectRecord(uint32_t classCode, uint32_t id, const std::vector<uint8_t>& chunks,
                                             uint32_t statedLength = 0) {
        // The header is four big-endian words: class code, length, version and ID. The length
        // counts the header and the padding, so 7 bytes of chunks give 16 + 7 = 23, rounded up to
        // 32. A nonzero statedLength replaces the true one; 0 means "use the real size", so a
        // length of 0 can't be asked for here and has to be written in afterwards.
        std::vector<uint8_t> record(16, 0);
        record.insert(record.end(), chunks.begin(), chunks.end());
        record.resize((record.size() + 15) & ~size_t{15}, 0);
        WriteBe32(record.data(), classCode);
        WriteBe32(record.data() + 4, statedLength != 0 ? statedLength : static_cast<uint32_t>(record.size()));
        WriteBe32(record.data() + 8, kObjectRecordVersion);
        WriteBe32(record.data() + 12, id);
        return record;
    }
    // The array reference of five chars admits only a tag of exactly four characters and its
    // terminator; a tag of another length does not compile.
    static std::vector<uint8_t> Chunk(const char (&tag)[5], const std::vector<uint8_t>& content) {
        std::vector<uint8_t> bytes;
        AddChunk(bytes, tag, content);
        return bytes;
    }
    // The words at 0 and 4 are the card's ID and the ID of its background, 2030, the one that
    // Background() finds. Bytes not set here stay 0, among them the dontprint byte at 22, which a
    // later test relies on.
    static std::vector<uint8_t> CardInfo(uint32_t id) {
        std::vector<uint8_t> info(kCardInfoBytes, 0);
        WriteBe32(info.data(), id);
        WriteBe32(info.data() + 4, 2030);
        WriteBe16(info.data() + 12, 342);  // the background's size
        WriteBe16(info.data() + 14, 512);
        info[20] = 1;
        return info;
    }
    // A card record with the object block, stored and loaded.
    ObjectHandle StoredCard(ObjectHandle stack, int32_t id, const std::vector<uint8_t>& block) {
        // INFO goes in first, so its content starts right after one chunk header, and tests can
        // reach a card setting at kChunkHeaderSize plus its offset. The record is stored under the
        // same ID that INFO holds, then loaded through Reload, so the object block takes the
        // loader's normal path.
        std::vector<uint8_t> record;
        AddChunk(record, "INFO", CardInfo(static_cast<uint32_t>(id)));
        AddChunk(record, "card", block);
        record = Closed(record);
        AddRecord(StackOf(stack)->store, kCardClassCode, static_cast<uint32_t>(id), "", record);
        return Reload(stack, id);
    }
    // A block is a 4-byte big-endian count followed by the records with nothing between them. The
    // count comes from the vector here; tests that need a false count overwrite the first word.
    static std::vector<uint8_t> Block(const std::vector<std::vector<uint8_t>>& records) {
        std::vector<uint8_t> block(4, 0);
        WriteBe32(block.data(), static_cast<uint32_t>(records.size()));
        for (const auto& record : records) block.insert(block.end(), record.begin(), record.end());
        return block;
    }
    static std::string NameOf(ObjectHandle part) {
        // The name is a Pascal string: byte 0 is the length and the text follows without a
        // terminator. 256 bytes hold the longest possible name of 255 characters.
        uint8_t name[256];
        GetPartName(part, name);
        return std::string(reinterpret_cast<char*>(name + 1), name[0]);
    }
};

TEST_F(CardObjectStorage, ThreeObjectsRoundTripInOrderNumberedByTheirIds) {
    ObjectHandle stack = NewStackWithCards({2031});
    ObjectHandle card = NewCardOf(stack, 2031, Background(stack));
    AddObject(card, kButtonClass, 1, "One");
    AddObject(card, kTextFieldClass, 2, "Two", "some text");
    AddObject(card, kButtonClass, 3, "Three");
    ASSERT_EQ(Send(card, msgSaveToStack), 0);
    // These bytes are the reference for the end of the test, taken before the card is disposed of
    // and loaded again.
    std::vector<uint8_t> first = StoredRecord(StackOf(stack)->store, kCardClassCode, 2031);
    Send(card, msgDispose);

    ObjectHandle again = Reload(stack, 2031);
    EXPECT_EQ(CardOf(again)->objectCount, 3);
    EXPECT_NE(CardOf(again)->rawObjectData, nullptr) << "kept unread until asked for";
    const char* names[] = {"One", "Two", "Three"};
    const uint32_t classes[] = {kButtonClass, kTextFieldClass, kButtonClass};
    for (int32_t n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        // The first request for a part turns the raw block into objects. The check of
        // rawObjectData after the loop shows that the block is given up once that is done.
        ObjectHandle object = GetCardPart(again, n);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(HeaderOf(object)->objectNumber, -n);
        EXPECT_EQ(ClassIdOf(object), classes[n - 1]);
        EXPECT_EQ(NameOf(object), names[n - 1]);
        EXPECT_EQ(EventHandlerOf(object)->owner, again);
        EXPECT_EQ(HeaderOf(object)->id, 2031) << "the owner ID";
        // Reading an object out of the block must not count as a change to it.
        EXPECT_EQ(Send(object, msgGetModified), 0);
    }
    EXPECT_EQ(CardOf(again)->rawObjectData, nullptr);
    EXPECT_EQ(TextOf(GetCardPart(again, 2)), "some text");
    // With the raw block gone, this save has to build the record from the objects. Equality with
    // the first record therefore shows that reading and writing mirror each other, and not merely
    // that old bytes were copied.
    Send(again, msgMarkModified);
    ASSERT_EQ(Send(again, msgSaveToStack), 0);
    EXPECT_EQ(StoredRecord(StackOf(stack)->store, kCardClassCode, 2031), first) << "written again the same";
}

TEST_F(CardObjectStorage, AnUntouchedBlockIsWrittenBackAsItWasRead) {
    ObjectHandle stack = NewStackWithCards({2031});
    Background(stack);
    // Bytes no writer of ours would make, which must come back unchanged.
    std::vector<uint8_t> odd = ObjectRecord(kButtonClass, 1, {0xDE, 0xAD, 0xBE, 0xEF, 1, 2, 3});
    std::vector<uint8_t> block = Block({odd, ObjectRecord(kButtonClass, 2, {9, 9, 9, 9})});
    ObjectHandle card = StoredCard(stack, 2031, block);
    std::vector<uint8_t> before = StoredRecord(StackOf(stack)->store, kCardClassCode, 2031);
    // Changing a setting of the card gives the save something to store without asking for a part.
    // Calling GetCardPart here would parse the block and defeat the test.
    ASSERT_EQ(Send(card, msgSetDontPrint, 1), 0);
    ASSERT_EQ(Send(card, msgSaveToStack), 0);
    std::vector<uint8_t> after = StoredRecord(StackOf(stack)->store, kCardClassCode, 2031);
    ASSERT_EQ(after.size(), before.size());
    // INFO is the first chunk, so offset 22 of its content lies at kChunkHeaderSize + 22 in the
    // record. Setting the byte back to 0, the value CardInfo left there, lets one comparison cover
    // the rest of the record.
    EXPECT_EQ(after[kChunkHeaderSize + 22], 1);
    after[kChunkHeaderSize + 22] = 0;
    EXPECT_EQ(after, before) << "only the dontprint byte differs";
    // Saving must not force the block to be parsed either.
    EXPECT_NE(CardOf(card)->rawObjectData, nullptr);
}

// No class is installed for "+DIA", so the loader makes a placeholder object that remembers the
// class code and the chunks. Saving must write the original code back, not the placeholder's own,
// or the object would be lost to a run where its class is installed.
TEST_F(CardObjectStorage, AnObjectOfAnUninstalledClassSurvivesALoadAndSaveByteForByte) {
    ObjectHandle stack = NewStackWithCards({2031});
    Background(stack);
    std::vector<uint8_t> chunks;
    std::vector<uint8_t> settings(14, 0);
    settings[1] = kObjectVisibleBit;
    WriteBe16(settings.data() + 6, 20);
    WriteBe16(settings.data() + 8, 60);
    settings[12] = 0xAB;  // the plug-in's own settings
    AddChunk(chunks, "INFO", settings);
    AddChunk(chunks, "NAME", Pascal("Dial"));
    // A chunk with content and one with none: the empty one must also come back, in its place
    // after the others.
    AddChunk(chunks, "XTRA", {1, 2, 3, 4, 5, 6, 7, 8});
    AddChunk(chunks, "TAIL", {});
    std::vector<uint8_t> unknown = ObjectRecord(FourCharCode("+DIA"), 1, chunks);
    ObjectHandle card = StoredCard(stack, 2031, Block({unknown}));
    ObjectHandle object = GetCardPart(card, 1);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(ClassIdOf(object), kPlaceholderObjectClassCode);
    EXPECT_EQ(PlaceholderOf(object)->keptClassCode, FourCharCode("+DIA"));
    EXPECT_EQ(HeaderOf(object)->objectNumber, -1);
    // The part has been asked for by now, so the save writes the placeholder as an object instead
    // of copying the raw block as in the test above.
    Send(card, msgMarkModified);
    ASSERT_EQ(Send(card, msgSaveToStack), 0);
    std::vector<uint8_t> stored = StoredRecord(StackOf(stack)->store, kCardClassCode, 2031);
    std::vector<uint8_t> expected;
    AddChunk(expected, "INFO", CardInfo(2031));
    std::vector<uint8_t> written = Block({unknown});
    AddChunk(expected, "card", written);
    // The size check guards the iterator range in the next line. Only the front of the record is
    // compared, because expected holds just the two chunks without what Closed adds after them.
    ASSERT_GE(stored.size(), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.begin() + static_cast<long>(expected.size())), expected);
}

// Records are found by stepping from one to the next by their lengths, so a bad length hides all
// that follows it, even a good record. The card still keeps the count from the block and fills the
// unreachable places with placeholders, so numbering does not shift.
TEST_F(CardObjectStorage, RecordsOfBadLengthsEndTheWalkAndLeaveEmptyPlaceholders) {
    ObjectHandle stack = NewStackWithCards({2031});
    Background(stack);
    std::vector<uint8_t> good = ObjectRecord(kButtonClass, 1, Chunk("NAME", Pascal("A")));
    // 0x10000000 is a marker and not a length to test: the loop writes 0 in its place.
    const struct {
        const char* what;
        uint32_t stated;
    } rows[] = {{"a length of 0", 0x10000000u}, {"a length below 16", 8}, {"a length not a multiple of 16", 40},
                {"a length past the block", 4096}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<uint8_t> bad = ObjectRecord(kButtonClass, 2, Chunk("NAME", Pascal("B")));
        // The length is overwritten after the record is built, because ObjectRecord takes 0 to
        // mean the true size.
        WriteBe32(bad.data() + 4, row.stated == 0x10000000u ? 0 : row.stated);
        std::vector<uint8_t> block = Block({good, bad, good});
        // The 4-byte count is cut off, so the first record starts at offset 0. The expected answer
        // 16 for ID 1 is thus the place just after that record's header, not its start.
        Handle handle = HandleOf(std::vector<uint8_t>(block.begin() + 4, block.end()));
        EXPECT_EQ(FindObjectRecord(handle, 0, 1), 16);
        EXPECT_EQ(FindObjectRecord(handle, 0, 2), -1) << "the walk ends at the bad record";
        EXPECT_EQ(FindObjectRecord(handle, 0, 7), -1);
        FreeHandle(handle);
        ObjectHandle card = StoredCard(stack, 2031, block);
        ASSERT_EQ(CardOf(card)->objectCount, 3);
        EXPECT_EQ(NameOf(GetCardPart(card, 1)), "A");
        // The third record is sound and holds ID 1, but it stands behind the bad one. Its
        // placeholder is numbered -3 from its place in the block, not from the ID in the record.
        for (int32_t n : {2, 3}) {
            ObjectHandle object = GetCardPart(card, n);
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(ClassIdOf(object), kPlaceholderObjectClassCode);
            EXPECT_EQ(HeaderOf(object)->objectNumber, -n);
        }
        // Each row stores a new record under ID 2031, so the card and its record must be gone
        // before the next one. The buffer is released before the delete, but the reference is
        // disposed of last because RecordDelete still needs it.
        Send(card, msgSetModified, 0);
        Send(card, msgDispose);
        RecordDescriptor descriptor;
        InitRecordDescriptor(&descriptor);
        descriptor.kind = kFindById;
        descriptor.type = kCardClassCode;
        descriptor.id = 2031;
        RecordRefHandle ref = nullptr;
        Handle buffer = nullptr;
        ASSERT_EQ(RecordFind(StackOf(stack)->store, descriptor, &ref, &buffer), kNoError);
        RecordRelease(ref, buffer);
        ASSERT_EQ(RecordDelete(StackOf(stack)->store, ref), kNoError);
        RecordRefDispose(ref);
    }
}

// A record takes at least its 16-byte header. The block holds one such record, so even a count of
// 2 would need 32 bytes where 16 are present. 0x80000001 is negative when read as a signed number,
// which a check for too large a count alone would let through.
TEST_F(CardObjectStorage, AnObjectCountTheBlockCannotHoldRefusesTheRecord) {
    ObjectHandle stack = NewStackWithCards({2031});
    Background(stack);
    std::vector<uint8_t> block = Block({ObjectRecord(kButtonClass, 1, {})});
    for (uint32_t count : {2u, 32701u, 0x80000001u}) {
        SCOPED_TRACE(count);
        WriteBe32(block.data(), count);
        std::vector<uint8_t> record;
        AddChunk(record, "INFO", CardInfo(2031));
        AddChunk(record, "card", block);
        // The card is made bare and given the record directly, so that the error code of
        // msgSetRecord can be seen. After a refusal it must hold no objects, not a part of them.
        ObjectHandle card = NewCard(stack, 0);
        owned_.push_back(card);
        Handle handle = HandleOf(Closed(record));
        EXPECT_LT(Send(card, msgSetRecord, handle, 0), 0);
        FreeHandle(handle);
        EXPECT_EQ(CardOf(card)->objectCount, 0);
    }
}

// A background has one set of objects for all its cards. With sharedData 0 an object's content
// belongs to the card, so it must be swapped each time the background is bound to another card; a
// shared object keeps its content throughout.
TEST_F(CardObjectStorage, BackgroundObjectsHoldTheDataOfTheCardTheyAreBoundTo) {
    ObjectHandle stack = NewStackWithCards({2031, 2040});
    ObjectHandle background = Background(stack);
    ObjectHandle own = AddObject(background, kTextFieldClass, 1, "Own");
    CardObjectOf(own)->sharedData = 0;
    ObjectHandle shared = AddObject(background, kTextFieldClass, 2, "Shared", "the same everywhere");
    ObjectHandle a = NewCardOf(stack, 2031, background);
    ObjectHandle b = NewCardOf(stack, 2040, background);
    // Asking for a background part through a card binds the background to that card. From then on
    // a change to the object's text counts as a change to the card, as the modified check shows.
    ASSERT_EQ(GetBackgroundPart(a, 1), own);
    SetText(own, "text of A");
    EXPECT_EQ(HeaderOf(own)->id, 2031);
    EXPECT_EQ(Send(a, msgGetModified), 1);

    // Binding to B first puts the text of A away in A's backgroundObjectData, then empties the
    // field, since B has nothing stored. The object itself is the same handle; only its owner, its
    // owner ID and its data change.
    ASSERT_EQ(GetBackgroundPart(b, 1), own);
    EXPECT_EQ(BackgroundOf(background)->boundCardID, 2040);
    EXPECT_EQ(HeaderOf(own)->id, 2040);
    EXPECT_EQ(EventHandlerOf(own)->owner, b);
    EXPECT_EQ(TextOf(own), "") << "B has no data of its own yet";
    EXPECT_EQ(TextOf(shared), "the same everywhere");
    Handle kept = CardOf(a)->backgroundObjectData;
    ASSERT_NE(kept, nullptr) << "A's text is kept with A";
    EXPECT_EQ(FindObjectRecord(kept, 0, 2), -1) << "no record for a shared object";
    ASSERT_GE(FindObjectRecord(kept, 0, 1), 0);
    SetText(own, "text of B");

    // Saving both and going back shows each card its own text.
    ASSERT_EQ(Send(background, msgSaveToStack), 0);
    ASSERT_EQ(Send(b, msgSaveToStack), 0);
    ASSERT_EQ(Send(a, msgSaveToStack), 0);
    ASSERT_EQ(GetBackgroundPart(a, 1), own);
    EXPECT_EQ(TextOf(own), "text of A");
    ASSERT_EQ(GetBackgroundPart(b, 1), own);
    EXPECT_EQ(TextOf(own), "text of B");
    // The raw bytes are searched to show which record a text ends up in. The shared text must be
    // missing from the card's record, or each card would carry a copy of its own.
    std::vector<uint8_t> record = StoredRecord(StackOf(stack)->store, kCardClassCode, 2040);
    std::string bytes(record.begin(), record.end());
    EXPECT_NE(bytes.find("text of B"), std::string::npos);
    EXPECT_EQ(bytes.find("the same everywhere"), std::string::npos) << "shared contents stay with the background";

    // Found again from the file, in a fresh run of the stack.
    Send(a, msgDispose);
    Send(b, msgDispose);
    Send(background, msgDispose);
    // If the old background were still alive, the reload could find it in memory and prove nothing
    // about the file.
    ASSERT_FALSE(IsLiveObject(background));
    ObjectHandle b2 = Reload(stack, 2040);
    owned_.push_back(CardOf(b2)->background);
    // The lookup gives "own" for a field called "Own", so names match without regard to case. The
    // text must already be B's when the part is handed out.
    ObjectHandle field = FindPart(b2, false, 0, kFindPartByName, 0, Pascal("own").data());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(TextOf(field), "text of B");
    ObjectHandle other = FindPart(b2, false, kTextFieldClass, kFindPartById, 2, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(TextOf(other), "the same everywhere");
}

// Layer 1 is the card and layer 2 its background, and class 0 stands for any class. Numbers count
// from 1 within the layer and class asked for, so the field is number 6 of all the card's parts
// but number 1 of the fields.
TEST_F(CardObjectStorage, PartsAreFoundByNumberIdNameAndPosition) {
    ObjectHandle stack = NewStackWithCards({2031});
    ObjectHandle background = Background(stack);
    ObjectHandle card = NewCardOf(stack, 2031, background);
    ObjectHandle buttons[5];
    for (int16_t i = 0; i < 5; ++i) buttons[i] = AddObject(card, kButtonClass, static_cast<int16_t>(i + 1));
    ObjectHandle field = AddObject(card, kTextFieldClass, 9, "Notes");
    ObjectHandle backgroundField = AddObject(background, kTextFieldClass, 4, "Title");
    // Both picture slots must start out empty, or the lookups further down would not show that a
    // missing picture gets made.
    ASSERT_EQ(BackgroundLayers(background)[0], nullptr);
    ASSERT_EQ(CardLayers(card)[0], nullptr);

    auto byNumber = [&](intptr_t layer, uint32_t cls, intptr_t n) {
        return reinterpret_cast<ObjectHandle>(Send(card, msgGetPartByNumber, layer, cls, n));
    };
    EXPECT_EQ(byNumber(1, kButtonClass, 2), buttons[1]);
    EXPECT_EQ(byNumber(1, kButtonClass, -1), buttons[4]) << "last";
    // Zero and the negative numbers are special requests: -1 is the last, -2 the middle, -3 a
    // random one, and 0 or any lower number, such as -9, falls back to the first. The middle of 5
    // is the third button, buttons[2].
    EXPECT_EQ(byNumber(1, kButtonClass, -2), buttons[2]) << "middle of 5";
    EXPECT_EQ(byNumber(1, kButtonClass, 0), buttons[0]) << "first";
    EXPECT_EQ(byNumber(1, kButtonClass, -9), buttons[0]);
    EXPECT_EQ(byNumber(1, kButtonClass, 6), nullptr);
    EXPECT_EQ(byNumber(1, 0, 6), field);
    EXPECT_EQ(byNumber(2, 0, 1), backgroundField);
    // The choice is random, so the test can only check that each of 20 answers is one of the five
    // buttons.
    for (int i = 0; i < 20; ++i) {
        ObjectHandle any = byNumber(1, kButtonClass, -3);
        EXPECT_TRUE(any == buttons[0] || any == buttons[1] || any == buttons[2] || any == buttons[3] || any == buttons[4]);
    }
    // The sign picks the layer: -3 is the object with ID 3 on the card, 4 the one with ID 4 on the
    // background. 0 belongs to neither and finds nothing.
    EXPECT_EQ(Send(card, msgGetPartByID, 0, -3), reinterpret_cast<intptr_t>(buttons[2]));
    EXPECT_EQ(Send(card, msgGetPartByID, 0, 4), reinterpret_cast<intptr_t>(backgroundField));
    EXPECT_EQ(Send(card, msgGetPartByID, kButtonClass, -9), 0) << "another class";
    EXPECT_EQ(Send(card, msgGetPartByID, 0, 0), 0);
    auto picture = reinterpret_cast<ObjectHandle>(Send(card, msgGetPartByID, 0, kPictureLayerNumber));
    ASSERT_NE(picture, nullptr) << "32767 on the background layer is its picture, made when missing";
    EXPECT_EQ(picture, BackgroundLayers(background)[0]);
    EXPECT_EQ(HeaderOf(picture)->objectNumber, kPictureLayerNumber);
    auto cardPicture = reinterpret_cast<ObjectHandle>(Send(card, msgGetPartByID, 0, kCardPictureNumber));
    ASSERT_NE(cardPicture, nullptr);
    EXPECT_EQ(cardPicture, CardLayers(card)[0]);
    EXPECT_EQ(HeaderOf(cardPicture)->objectNumber, kCardPictureNumber);
    EXPECT_EQ(Send(card, msgGetPartByName, 1, 0, Pascal("NOTES").data()), reinterpret_cast<intptr_t>(field));
    EXPECT_EQ(Send(card, msgGetPartByName, 2, 0, Pascal("notes").data()), 0);
    EXPECT_EQ(Send(card, msgCountByClass, kButtonClass, 1), 5);
    // Both pictures exist by now, yet the card still counts 6 parts and the background 1: pictures
    // are not counted as parts.
    EXPECT_EQ(Send(card, msgCountByClass, 0, 1), 6);
    EXPECT_EQ(Send(card, msgCountByClass, 0, 2), 1);
    EXPECT_EQ(Send(card, msgGetNumberOf, field, 0), 6);
    EXPECT_EQ(Send(card, msgGetNumberOf, field, 1), 1);
    EXPECT_EQ(Send(card, msgGetNumberOf, buttons[3], 1), 4);
    EXPECT_EQ(Send(card, msgGetNumberOf, backgroundField, 0), 1);
}

TEST_F(CardObjectStorage, AWrittenRecordIsPaddedTo16AndNamesTheKeptClass) {
    ObjectHandle object = NewCardObject(kPlaceholderObjectClassCode, -5);
    PlaceholderOf(object)->keptClassCode = FourCharCode("+DIA");
    ASSERT_EQ(Send(object, msgSetName, Pascal("Dial").data()), 0);
    Handle block = AllocateHandle(0);
    // With true as its second argument the writer only measures and leaves the block at size 0.
    // The measured length must equal what the real write then returns.
    int32_t measured = WriteObjectRecord(object, true, block, 0, kRecordModeFull);
    EXPECT_EQ(HandleSize(block), 0);
    int32_t written = WriteObjectRecord(object, false, block, 0, kRecordModeFull);
    EXPECT_EQ(measured, written);
    EXPECT_EQ(written % 16, 0);
    std::vector<uint8_t> bytes = BytesOf(block);
    EXPECT_EQ(ReadBe32(bytes.data()), FourCharCode("+DIA"));
    EXPECT_EQ(ReadBe32(bytes.data() + 4), static_cast<uint32_t>(written));
    EXPECT_EQ(ReadBe32(bytes.data() + 8), kObjectRecordVersion);
    // The object is number -5, but its record holds 5. The sign is not stored, so an object read
    // back without an owner has the positive number, as checked below.
    EXPECT_EQ(ReadBe32(bytes.data() + 12), 5u);
    ObjectHandle back = ObjectFromRecordHandle(block);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(PlaceholderOf(back)->keptClassCode, FourCharCode("+DIA"));
    EXPECT_EQ(HeaderOf(back)->objectNumber, 5);
    Send(back, msgDispose);
    FreeHandle(block);
    EXPECT_EQ(WriteObjectRecord(nullptr, false, nullptr, 0, kRecordModeFull), 0);
    // The handle starts as a non-null dummy, so the check for null shows that a refused read
    // clears it. Left alone, a caller could take the stale value for an object.
    ObjectHandle none = reinterpret_cast<ObjectHandle>(1);
    Handle stackRecord = HandleOf(ObjectRecord(kStackClassCode, 1, {}));
    EXPECT_EQ(ReadObjectRecord(stackRecord, 0, &none), 1) << "a class that is not a card object's";
    EXPECT_EQ(none, nullptr);
    FreeHandle(stackRecord);
}

}  // namespace

namespace {

class CardsOfABackground : public CardTest {};

TEST_F(CardsOfABackground, TheOpenCardsTakeTheBackgroundsSizeAndKeepItInUse) {
    ObjectHandle stack = NewStackWithCards({2031, 2040});
    ObjectHandle background = FindBackground(HeaderOf(stack)->stackNumber, 2030);
    EXPECT_EQ(Send(background, msgIsInUse), 0);
    ObjectHandle a = NewCardOf(stack, 2031, background);
    ObjectHandle b = NewCardOf(stack, 2040, background);
    // The same background answered 0 before the two cards were opened, so being in use depends on
    // open cards and not on the background itself being loaded.
    EXPECT_EQ(Send(background, msgIsInUse), 1) << "an open card of it";
    CoordRect rect{0, 0, 200, 300};
    Send(background, msgSetRect, &rect);
    for (ObjectHandle card : {a, b}) {
        EXPECT_EQ(RectViewOf(card)->bounds.bottom, 200);
        EXPECT_EQ(RectViewOf(card)->bounds.right, 300);
    }
}

TEST_F(CardsOfABackground, AnObjectsStoredFormIsItsFullRecordAndReadsBack) {
    ObjectHandle stack = NewStackWithCards({2031});
    ObjectHandle card = NewCardOf(stack, 2031, FindBackground(HeaderOf(stack)->stackNumber, 2030));
    ObjectHandle field = AddObject(card, kTextFieldClass, 7, "Notes", "hello");
    auto form = reinterpret_cast<Handle>(Send(field, msgWriteStoredForm));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(ReadBe32(static_cast<const uint8_t*>(HandleData(form))), kTextFieldClass);
    EXPECT_EQ(static_cast<int32_t>(ReadBe32(static_cast<const uint8_t*>(HandleData(form)) + 4)), HandleSize(form));
    // The form is freed before the copy is looked at, so the copy must own its name and text and
    // not point into the form.
    ObjectHandle copy = ObjectFromRecordHandle(form);
    FreeHandle(form);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(HeaderOf(copy)->objectNumber, 7);
    EXPECT_EQ(TextOf(copy), "hello");
    Send(copy, msgDispose);

    int32_t path[3] = {1, 0, 0};
    Send(card, msgSetHilitedChunk, field, 1, path, 2, 4);
    EXPECT_EQ(Send(card, msgGetHilitedChunk, nullptr, nullptr, nullptr, nullptr), reinterpret_cast<intptr_t>(field));
    Send(field, msgDispose);
    EXPECT_EQ(CardOf(card)->hiliteHolder, nullptr) << "a disposed holder gives up the highlight";
    // The field was disposed of directly, not through the card, so the card's slot still holds its
    // dead handle. Slot 1 is the first part, as slot 0 belongs to the picture. The slot and the
    // count are cleared by hand to keep the card from touching it later.
    CardLayers(card)[1] = nullptr;
    CardOf(card)->objectCount = 0;
}

}  // namespace
