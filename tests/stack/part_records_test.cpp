/*
 * Checks how a part is stored and read back: as a record of tagged chunks, as an item of trailing
 * data, as entries of a font table, and as a record in a store that a part attaches to. Expected
 * bytes are built by hand with AddChunk and compared with what Record writes, or handed to
 * ReadPartRecord to see how far it gets. A chunk is a 12-byte header followed by its content, so
 * many expected numbers are sums of 12 and a content length. Damaged and unknown input is tried
 * beside the good cases.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/stack/parts_fixture.h"

namespace {

using PartRecords = PartTest;

// The handle stays the caller's: the script object copies the text out of it, so it can be freed
// right after the message.
void SetScript(ObjectHandle part, const std::string& text) {
    Handle handle = HandleFromBytes(text.data(), static_cast<int32_t>(text.size()));
    Send(part, msgSetScript, handle);
    FreeHandle(handle);
}

// Answers empty text for a part that has no script, since the handle starts out empty.
std::string ScriptOf(ObjectHandle part) {
    Handle out = AllocateHandle(0);
    Send(part, msgGetScript, out);
    std::string text = PartTest::TextOf(out);
    FreeHandle(out);
    return text;
}

// The closing chunk is a bare 12-byte header with no content.
std::vector<uint8_t> Tail() {
    std::vector<uint8_t> tail;
    PartTest::AddChunk(tail, "TAIL", {});
    return tail;
}

TEST_F(PartRecords, AnEmptyPartWritesNothingAndOnlyChunksWithContentAreWritten) {
    ObjectHandle part = NewPart();
    EXPECT_TRUE(Record(part).empty()) << "no chunk, so no TAIL either";

    SetScript(part, "on x");
    std::vector<uint8_t> expected;
    // This chunk takes 12 + 4 bytes, and with the closing header the record comes to 28.
    AddChunk(expected, "SCRP", {'o', 'n', ' ', 'x'});
    std::vector<uint8_t> tail = Tail();
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(Record(part), expected) << "no NAME for an unnamed part, no empty INFO or PROP";
}

TEST_F(PartRecords, ANamedPartWithScriptAndPropertiesRoundTrips) {
    ObjectHandle part = NewPart();
    std::vector<uint8_t> name = Pascal("Home");
    Send(part, msgSetName, name.data());
    SetScript(part, "on mouseUp\rbeep\rend mouseUp");
    // Added without a value and never given one, so b is stored with a value length of 0.
    Send(part, msgAddUserProperty, Pascal("b").data(), nullptr);
    Send(part, msgAddUserProperty, Pascal("a").data(), nullptr);
    std::vector<uint8_t> value = Pascal("42");
    EXPECT_EQ(Send(part, msgSetUserProperty, Pascal("a").data(), -1, Value(value)), 1);

    std::vector<uint8_t> record = Record(part);
    std::vector<uint8_t> expected;
    AddChunk(expected, "NAME", name);
    // The NAME chunk takes 12 + 5 = 17 bytes and the SCRP header 12 more, so the script starts at
    // 29; its three lines with two returns are 27 bytes. The content is taken from the record
    // itself, so this checks place and length only, and the text is compared at the end through
    // ScriptOf.
    AddChunk(expected, "SCRP", std::vector<uint8_t>(record.begin() + 29, record.begin() + 29 + 27));
    // Each property is a length byte and name, then a length byte and value, in name order
    // although b was added first.
    AddChunk(expected, "PROP", {1, 'a', 2, '4', '2', 1, 'b', 0});
    std::vector<uint8_t> tail = Tail();
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(record, expected);

    // The record is 17 + 39 + 20 + 12 = 88 bytes, so reading it answers 76.
    ObjectHandle copy = NewPart();
    Handle block = HandleOf(record);
    // A TAIL header that ends the block is not read.
    EXPECT_EQ(ReadPartRecord(copy, block, 0), static_cast<intptr_t>(record.size()) - 12);
    FreeHandle(block);
    // Writing the copy must give the same bytes, so nothing was lost or reordered in reading.
    EXPECT_EQ(Record(copy), record);
    EXPECT_EQ(ScriptOf(copy), "on mouseUp\rbeep\rend mouseUp");
}

// The upper 16 bits of the version decide: 0x0101 is refused, while 0x0100 is read whatever the
// lower 16 bits hold. The version under test sits on the second chunk, so a good NAME before it
// does not save the record. The accepted rows answer 32, both chunks without the TAIL header.
TEST_F(PartRecords, AVersionAboveTheFormatIsRefusedAndItsLastMinorIsRead) {
    const struct {
        uint32_t version;
        intptr_t answer;
    } rows[] = {{0x01010000, kPartRecordTooNew}, {0x0100FFFF, 12 + 5 + 12 + 3}, {0x01000000, 12 + 5 + 12 + 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.version);
        std::vector<uint8_t> record;
        AddChunk(record, "NAME", Pascal("Card"));
        AddChunk(record, "SCRP", {'a', 'b', 'c'}, row.version);
        AddChunk(record, "TAIL", {});
        ObjectHandle part = NewPart();
        Handle block = HandleOf(record);
        EXPECT_EQ(ReadPartRecord(part, block, 0), row.answer);
        FreeHandle(block);
    }
}

// An unknown tag is not an error: the answer is the 17 bytes of the NAME chunk, and the name read
// so far stays in the part. A caller can tell from the count that the rest was not taken.
TEST_F(PartRecords, ReadingStopsBeforeAnUnknownTagWithTheBytesSoFar) {
    std::vector<uint8_t> record;
    AddChunk(record, "NAME", Pascal("Card"));
    AddChunk(record, "WHAT", {1, 2, 3, 4});
    AddChunk(record, "SCRP", {'a'});
    AddChunk(record, "TAIL", {});
    ObjectHandle part = NewPart();
    Handle block = HandleOf(record);
    EXPECT_EQ(ReadPartRecord(part, block, 0), 12 + 5);
    FreeHandle(block);
    EXPECT_EQ(ScriptOf(part), "") << "nothing after the unknown chunk is read";
    uint8_t name[256];
    Send(part, msgGetName, name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Card");
}

TEST_F(PartRecords, ChunkContentThatDoesNotHoldItsFieldsRefusesTheRecord) {
    // The first row claims 9 characters and has 2, the second claims a value of 5 bytes and has 1,
    // and the third ends where the value's length byte should be.
    const struct {
        const char* label;
        const char tag[5];
        std::vector<uint8_t> content;
    } rows[] = {
        {"NAME length past the content", "NAME", {9, 'a', 'b'}},
        {"PROP value past the content", "PROP", {1, 'a', 5, 'x'}},
        {"PROP name without value", "PROP", {1, 'a'}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        std::vector<uint8_t> record;
        AddChunk(record, row.tag, row.content);
        AddChunk(record, "TAIL", {});
        ObjectHandle part = NewPart();
        Handle block = HandleOf(record);
        EXPECT_EQ(ReadPartRecord(part, block, 0), kPartRecordDamaged);
        FreeHandle(block);
        // The refused record must not leave a property behind, even where its name could be read.
        EXPECT_EQ(PartOf(part)->userPropertyCount, 0);
    }
}

TEST_F(PartRecords, AReadScriptIsNotModifiedAndASetOneIs) {
    std::vector<uint8_t> record;
    AddChunk(record, "SCRP", {'o', 'n'});
    AddChunk(record, "TAIL", {});
    ObjectHandle part = NewPart();
    Handle block = HandleOf(record);
    ReadPartRecord(part, block, 0);
    FreeHandle(block);
    ASSERT_NE(PartOf(part)->script, nullptr);
    // The script double marks itself modified whenever it is given text, so a 0 here means the
    // flag was lowered after the text was read in.
    EXPECT_EQ(Send(PartOf(part)->script, msgGetModified), 0);

    SetScript(part, "on x");
    EXPECT_EQ(Send(PartOf(part)->script, msgGetModified), 1);
    SetScript(part, "");
    EXPECT_EQ(PartOf(part)->script, nullptr) << "an empty script disposes the script object";
}

TEST_F(PartRecords, UserPropertiesStayInNameOrderAndListJoinedByCommas) {
    ObjectHandle part = NewPart();
    // A name that is the start of another sorts before it, so the order becomes a, ab, b.
    for (const char* name : {"b", "a", "ab"}) EXPECT_EQ(Send(part, msgAddUserProperty, Pascal(name).data(), nullptr), 1);
    EXPECT_EQ(Send(part, msgAddUserProperty, Pascal("a").data(), nullptr), 0) << "a name already there";
    Handle list = AllocateHandle(0);
    EXPECT_EQ(Send(part, msgListUserProperties, 0, list), 3);
    EXPECT_EQ(TextOf(list), "a,ab,b");

    std::vector<uint8_t> value = Pascal("red");
    EXPECT_EQ(Send(part, msgSetUserProperty, Pascal("ab").data(), -1, Value(value)), 1);
    // Setting does not add: an unknown name answers 0 and the list keeps its three names.
    EXPECT_EQ(Send(part, msgSetUserProperty, Pascal("zz").data(), -1, Value(value)), 0);
    EXPECT_EQ(Send(part, msgGetUserProperty, Pascal("ab").data(), -1), 1);
    EXPECT_EQ(Accumulator(), "red");
    // With an index the name is an output: the message writes the Pascal name found there. Indexes
    // start at 0, so 2 is b and 3 is already past the end. 256 bytes hold the longest Pascal
    // string with its length byte.
    uint8_t name[256] = {};
    EXPECT_EQ(Send(part, msgGetUserProperty, name, 2), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "b");
    EXPECT_EQ(Send(part, msgGetUserProperty, name, 3), 0) << "index past the count";

    EXPECT_EQ(Send(part, msgDeleteUserProperty, Pascal("a").data(), -1), 1);
    // Emptied first, so the text compared next comes from the second listing alone.
    ResizeHandle(list, 0);
    EXPECT_EQ(Send(part, msgListUserProperties, 0, list), 2);
    EXPECT_EQ(TextOf(list), "ab,b");
    FreeHandle(list);
    EXPECT_EQ(Send(part, msgGetModified), 1);
}

// A stored item is a 4-byte size that counts itself, then the data without its Pascal length byte:
// 4 + 3 = 7 for "xyz". The size field keeps 7, while the space taken is rounded up to 8, which is
// what writing and reading answer.
TEST_F(PartRecords, TrailingDataItemsArePaddedToEvenAndCheckedOnReading) {
    ObjectHandle part = NewPart();
    uint8_t bytes[] = {3, 'x', 'y', 'z'};
    Send(part, msgSetTrailingData, bytes);
    Handle block = AllocateHandle(0);
    EXPECT_EQ(WriteTrailingDataItem(part, true, block, 0), 8);
    EXPECT_EQ(WriteTrailingDataItem(part, false, block, 0), 8);
    ASSERT_GE(HandleSize(block), 7);
    EXPECT_EQ(ReadBe32(static_cast<uint8_t*>(HandleData(block))), 7u);

    ObjectHandle copy = NewPart();
    // Gives the block its pad byte too, so it is exactly the 8 bytes the item takes up.
    ResizeHandle(block, 8);
    EXPECT_EQ(ReadTrailingDataItem(copy, block, 0), 8);
    uint8_t out[256] = {};
    Send(copy, msgGetTrailingData, out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "xyz");

    // 0 and 3 are smaller than the size field itself, 9 is more than the 8 bytes in the block, and
    // the last one is -1 when taken as signed.
    for (uint32_t damaged : {0u, 3u, 9u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(damaged);
        WriteBe32(static_cast<uint8_t*>(HandleData(block)), damaged);
        EXPECT_EQ(ReadTrailingDataItem(copy, block, 0), -1);
        Send(copy, msgGetTrailingData, out);
        EXPECT_EQ(out[0], 3) << "the trailing data stays as it was";
    }
    FreeHandle(block);
}

// The name shrinks from 8 characters to 2 while trailing data is present. Both must come back
// intact, so a change in the name's length may not shift or cut the other.
TEST_F(PartRecords, TheNameKeepsItsPlaceAfterTheTrailingData) {
    ObjectHandle part = NewPart();
    Send(part, msgSetName, Pascal("Button 1").data());
    uint8_t bytes[] = {5, 1, 2, 3, 4, 5};
    Send(part, msgSetTrailingData, bytes);
    Send(part, msgSetName, Pascal("OK").data());
    uint8_t name[256];
    Send(part, msgGetName, name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "OK");
    uint8_t out[256];
    Send(part, msgGetTrailingData, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), std::vector<uint8_t>(bytes, bytes + 6));
    EXPECT_TRUE(IsObjectNamed(part, Pascal("ok").data()));
    // A longer name that merely starts with the part's name does not match.
    EXPECT_FALSE(IsObjectNamed(part, Pascal("OK1").data()));
}

// Without a name the part lists three tags. Naming it adds NAME as the fourth and last, although a
// written record starts with it. With no list to fill the answer is 0.
TEST_F(PartRecords, ChunkTagsListTheNameOnlyForANamedPart) {
    ObjectHandle part = NewPart();
    uint32_t tags[kChunkTagListSize] = {};
    EXPECT_EQ(Send(part, msgGetChunkTags, tags, 0, 0), 3);
    EXPECT_EQ(tags[0], kTagInfo);
    EXPECT_EQ(tags[1], kTagScript);
    Send(part, msgSetName, Pascal("x").data());
    EXPECT_EQ(Send(part, msgGetChunkTags, tags, 2, 0), 4);
    EXPECT_EQ(tags[3], kTagName);
    EXPECT_EQ(Send(part, msgGetChunkTags, nullptr, 0, 0), 0);
}

using StoredFontTables = PartTest;

// The entry starts zeroed, so the bytes after the name are 0. The name has to fit the entry's
// field, as its length is not checked here.
StoredFontTableEntry Entry(uint32_t number, const std::string& name) {
    StoredFontTableEntry entry{};
    entry.number = number;
    entry.name[0] = static_cast<uint8_t>(name.size());
    std::memcpy(entry.name + 1, name.data(), name.size());
    return entry;
}

// An entry is 12 bytes, a length byte and the name, rounded up to a multiple of 4. "Geneva" gives
// 19 and "Times" 18, so both take 20, and with the 4 bytes of the version the table is 44 long.
// The second entry therefore starts at 24.
TEST_F(StoredFontTables, EntriesArePaddedToFourAndReadBack) {
    Handle table = AllocateHandle(0);
    int32_t offset = WriteFontTableVersion(table);
    EXPECT_EQ(offset, 4);
    EXPECT_TRUE(AppendFontTableEntry(table, &offset, Entry(3, "Geneva")));
    EXPECT_TRUE(AppendFontTableEntry(table, &offset, Entry(20, "Times")));
    EXPECT_EQ(HandleSize(table), 44);
    EXPECT_EQ(offset, 44);
    // The table ends at 44 by now, so an append at 4 would overwrite the first entry and is
    // refused.
    int32_t wrong = 4;
    EXPECT_FALSE(AppendFontTableEntry(table, &wrong, Entry(1, "X"))) << "the offset must be the end";
    EXPECT_EQ(FontTableEntrySize(3), 16);
    EXPECT_EQ(FontTableEntrySize(4), 20);
    const auto* bytes = static_cast<const uint8_t*>(HandleData(table));
    EXPECT_EQ(ReadBe16(bytes), 1);
    EXPECT_EQ(ReadBe32(bytes + 24), 20u);

    int32_t at = ReadFontTableVersion(table);
    StoredFontTableEntry entry{};
    ASSERT_TRUE(ReadFontTableEntry(table, &at, &entry));
    EXPECT_EQ(entry.number, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(entry.name + 1), entry.name[0]), "Geneva");
    ASSERT_TRUE(ReadFontTableEntry(table, &at, &entry));
    EXPECT_EQ(entry.number, 20u);
    // At the end of the table reading fails and leaves the offset where it was, so a loop can stop
    // on the false answer.
    EXPECT_FALSE(ReadFontTableEntry(table, &at, &entry));
    EXPECT_EQ(at, 44);

    // The last entry's name occupies bytes 37 to 41, so a table cut to 40 no longer holds it.
    ResizeHandle(table, 40);  // the last name runs past the end
    at = 24;
    EXPECT_FALSE(ReadFontTableEntry(table, &at, &entry));
    EXPECT_EQ(at, 24);
    // Too short for the 4 bytes of the version, so the answer is 0 instead of 4.
    ResizeHandle(table, 3);
    EXPECT_EQ(ReadFontTableVersion(table), 0);
    FreeHandle(table);
}

// The reader keeps only what fits in the entry but steps on by the stored length of 40, otherwise
// the next entry would be read from the wrong place. The offset becomes 4 + 56 = 60 although the
// table has 57 bytes: missing padding after the last entry is accepted.
TEST_F(StoredFontTables, ANameLongerThanTheFieldIsCut) {
    std::vector<uint8_t> bytes(4, 0);
    bytes.resize(4 + 12 + 1 + 40, 'n');
    bytes[4 + 12] = 40;
    Handle table = HandleOf(bytes);
    int32_t at = 4;
    StoredFontTableEntry entry{};
    ASSERT_TRUE(ReadFontTableEntry(table, &at, &entry));
    EXPECT_EQ(entry.name[0], kStoredFontNameMaximum);
    EXPECT_EQ(at, 4 + FontTableEntrySize(40));
    FreeHandle(table);
}

}  // namespace

namespace {

class PartAttaching : public PartTest {
protected:
    void TearDown() override {
        // The store is closed before the fixture disposes of the parts. It is still null when a
        // test stopped before creating it.
        if (store_ != nullptr) StoreClose(store_);
        PartTest::TearDown();
    }
    // Appends a record with the given type and id. The reference that RecordAdd returns is
    // released at once, so only the part under test holds one later.
    void AddRecord(uint32_t type, uint32_t id) {
        Handle buffer = nullptr;
        ASSERT_EQ(NewRecordBuffer(type, 16, 0, &buffer), kNoError);
        RecordKey key{};
        key.type = type;
        key.id = id;
        key.position = kAppendPosition;
        RecordRefHandle ref = nullptr;
        ASSERT_EQ(RecordAdd(store_, key, &ref, buffer), kNoError);
        RecordRefDispose(ref);
    }
    // The descriptor is initialised before its fields are set, so those not named here hold their
    // defaults.
    static RecordDescriptor ById(uint32_t type, uint32_t id) {
        RecordDescriptor descriptor;
        InitRecordDescriptor(&descriptor);
        descriptor.kind = kFindById;
        descriptor.type = type;
        descriptor.id = id;
        return descriptor;
    }
    RecordStoreHandle store_ = nullptr;
};

// A part attaches only to a record whose type is its own class code; without a store, or with a
// CRDH record, the answer is kPartNotAttached and recordRef stays null. Opening again while
// attached answers 0. Deleting removes the record from the store and clears recordRef, so a second
// delete finds nothing to do and also answers 0.
TEST_F(PartAttaching, APartAttachesToItsRecordAndDeletesIt) {
    ASSERT_EQ(StoreCreate(Dos("PARTS.STA").c_str(), &store_, nullptr), kNoError);
    AddRecord(kPartClassCode, 7);
    AddRecord(FourCharCode("CRDH"), 8);
    ObjectHandle part = NewPart();
    EXPECT_EQ(Send(part, msgOpen, nullptr, nullptr), kPartNotAttached);
    RecordDescriptor other = ById(FourCharCode("CRDH"), 8);
    EXPECT_EQ(Send(part, msgOpen, store_, &other), kPartNotAttached) << "a record of another class";
    EXPECT_EQ(PartOf(part)->recordRef, nullptr);
    RecordDescriptor own = ById(kPartClassCode, 7);
    EXPECT_EQ(Send(part, msgOpen, store_, &own), 0);
    EXPECT_NE(PartOf(part)->recordRef, nullptr);
    EXPECT_EQ(Send(part, msgOpen, store_, &own), 0) << "already attached";

    EXPECT_EQ(Send(part, msgDeleteRecord, store_), 0);
    EXPECT_EQ(PartOf(part)->recordRef, nullptr);
    RecordRefHandle ref = nullptr;
    Handle buffer = nullptr;
    EXPECT_EQ(RecordFind(store_, own, &ref, &buffer), kStoreNotFound);
    // The lookup is expected to fail, but a reference handed out anyway still has to be released.
    if (ref != nullptr) RecordRefDispose(ref);
    EXPECT_EQ(Send(part, msgDeleteRecord, store_), 0) << "no record: nothing to delete";
}

}  // namespace
