/*
 * Tests stack objects against the record they leave in a stack file, in both directions: fields
 * set in memory are saved and the bytes examined, and bytes built by hand are loaded and the
 * fields examined. Objects are driven by messages, in the order open or load, change, mark
 * modified, save, close. The fixture's helpers read a file back as one run of chunks and find a
 * chunk by its tag, while a derived fixture writes such runs itself. Where two objects share a
 * file, the first is closed before the second opens it. Other tests inject disk faults, nest
 * activations, or check numbering, protection flags and class registration.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "tests/stack/parts_fixture.h"

namespace {

class StackClass : public PartTest {
protected:
    // A stack file whose stack record was never written, and a 'STAK' on it.
    ObjectHandle NewStackFile(const std::string& name = "HOME.STA") {
        // Creating the store without a record buffer leaves its root record never written. The
        // store is closed again at once, so the stack object can open the file itself.
        RecordStoreHandle store = nullptr;
        EXPECT_EQ(StoreCreate(Dos(name).c_str(), &store, nullptr), kNoError);
        EXPECT_EQ(StoreClose(store), kNoError);
        return Stack(name);
    }
    ObjectHandle Stack(const std::string& name = "HOME.STA") {
        // A second call with the same name gives a separate object on the same file, which is how
        // the tests load back what another object saved. The checks here are EXPECT and not ASSERT
        // because ASSERT can only be used in functions that return void.
        ObjectHandle stack = NewStackObject(Dos(name).c_str(), false);
        EXPECT_NE(stack, nullptr);
        owned_.push_back(stack);
        return stack;
    }
    // The stack record's content as the file holds it, up to the end of TAIL.
    std::vector<uint8_t> StoredRecord(const std::string& name = "HOME.STA") {
        // StoreOpen hands back the root record in buffer along with the store. kStoreNeverWritten
        // is accepted as well as success, since a file without a record is a valid subject here;
        // buffer then stays null and the result is an empty vector.
        RecordStoreHandle store = nullptr;
        Handle buffer = nullptr;
        ErrorCode opened = StoreOpen(Dos(name).c_str(), kFileRecordRead, &store, &buffer);
        EXPECT_TRUE(opened == kNoError || opened == kStoreNeverWritten) << opened;
        std::vector<uint8_t> bytes;
        if (buffer != nullptr) {
            const auto* data = static_cast<const uint8_t*>(HandleData(buffer)) + kRecordContentStart;
            int32_t size = HandleSize(buffer) - kRecordContentStart;
            int32_t at = 0;
            // Each chunk is a 12-byte head of tag, content length and version, all big-endian,
            // followed by the content, so a 24-byte INFO moves at by 36. The step is taken before
            // the TAIL test, so TAIL itself is kept and whatever follows it in the buffer is left
            // out.
            while (at + 12 <= size) {
                uint32_t tag = ReadBe32(data + at);
                at += 12 + static_cast<int32_t>(ReadBe32(data + at + 4));
                if (tag == kTagTail) break;
            }
            bytes.assign(data, data + at);
            // RecordRelease takes a handle to a RecordRef, so one is made from the RecordRef at
            // the start of the store's data. The bytes are copied out before this point, because
            // data points into the buffer being released.
            Handle ref = AllocateHandle(sizeof(RecordRef));
            *static_cast<RecordRef*>(HandleData(ref)) = *static_cast<RecordRef*>(HandleData(store));
            RecordRelease(ref, buffer);
            RecordRefDispose(ref);
        }
        StoreClose(store);
        return bytes;
    }
    // Finds the first chunk with this tag and returns a pointer to its content, or nullptr. The
    // pointer leads into record, so it is good only while that vector lives unchanged. length and
    // version are written only on a match; after a miss they keep their old values. The parameter
    // type takes exactly four characters and the closing zero, so a literal of another length does
    // not compile.
    static const uint8_t* ChunkContent(const std::vector<uint8_t>& record, const char (&tag)[5], uint32_t* length,
                                       uint32_t* version = nullptr) {
        size_t at = 0;
        while (at + 12 <= record.size()) {
            uint32_t size = ReadBe32(record.data() + at + 4);
            if (ReadBe32(record.data() + at) == FourCharCode(tag)) {
                *length = size;
                if (version != nullptr) *version = ReadBe32(record.data() + at + 8);
                return record.data() + at + 12;
            }
            at += 12 + size;
        }
        return nullptr;
    }
    static void Save(ObjectHandle stack) {
        // An unmodified stack saves nothing and still returns 0, so without this mark the check
        // below would pass with no record written.
        Send(stack, msgMarkModified);
        EXPECT_EQ(Send(stack, msgSaveToStack), 0);
    }
};

TEST_F(StackClass, ANewStackRecordHoldsItsDefaultsAndRoundTrips) {
    ObjectHandle stack = NewStackFile();
    ASSERT_EQ(Send(stack, msgOpen), 0);
    // The value turns up twice in the record: as 0x07D0 in the last four bytes of INFO, and after
    // OBJC in IDKB.
    StackOf(stack)->nextObjectID = 2000;
    Save(stack);
    EXPECT_EQ(Send(stack, msgGetModified), 0);
    EXPECT_EQ(Send(stack, msgClose), 0);
    std::vector<uint8_t> record = StoredRecord();
    ASSERT_FALSE(record.empty());

    uint32_t length = 0;
    uint32_t version = 0;
    const uint8_t* info = ChunkContent(record, "INFO", &length, &version);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(length, 24u);
    EXPECT_EQ(version, 0x01000000u);
    // Byte 5 is the user level ceiling, which the load below finds again as 5. Byte 7 is 1 by
    // default and becomes 0 when the next test sets colorPlatform to 0.
    const uint8_t expectedInfo[24] = {0, 0, 0, 0, 0, 5, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x07, 0xD0};
    EXPECT_EQ(std::memcmp(info, expectedInfo, 24), 0);
    const uint8_t* patterns = ChunkContent(record, "PAT ", &length);
    ASSERT_NE(patterns, nullptr);
    EXPECT_EQ(length, 320u);
    EXPECT_EQ(std::memcmp(patterns, kDefaultStackPatterns, 320), 0);
    // Patterns are eight bytes each, 40 of them in 320 bytes, so the last one starts at 8 * 39 =
    // 312.
    EXPECT_EQ(patterns[8 * 39], 0xfa) << "pattern 40";
    const uint8_t* ids = ChunkContent(record, "IDKB", &length);
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(length, 8u);
    EXPECT_EQ(ReadBe32(ids), FourCharCode("OBJC"));
    EXPECT_EQ(ReadBe32(ids + 4), 2000u);
    // The ID lists of a new stack are empty, and an empty list is left out rather than written
    // with a count of 0.
    EXPECT_EQ(ChunkContent(record, "IDBK", &length), nullptr);
    EXPECT_EQ(ChunkContent(record, "IDCD", &length), nullptr);
    EXPECT_EQ(ChunkContent(record, "NAME", &length), nullptr) << "a stack's name is its file name";

    ObjectHandle again = Stack();
    ASSERT_EQ(Send(again, msgLoad), 0);
    EXPECT_EQ(StackOf(again)->nextObjectID, 2000);
    EXPECT_EQ(StackOf(again)->userLevelCeiling, 5);
    // Saving what was just loaded must give the same bytes, so a value that is lost on the way in
    // or written differently on the way out shows up in the comparison with record.
    Save(again);
    EXPECT_EQ(Send(again, msgClose), 0);
    EXPECT_EQ(StoredRecord(), record);
}

TEST_F(StackClass, SettingsAndIdListsRoundTrip) {
    ObjectHandle stack = NewStackFile();
    ASSERT_EQ(Send(stack, msgOpen), 0);
    StackObject* fields = StackOf(stack);
    fields->backgroundsInCards = 1;
    fields->cantDelete = 1;
    fields->fullScreen = 1;
    fields->hideMenuBar = 1;
    fields->colorPlatform = 0;
    fields->protectionValue = 0x12345678;
    fields->userLevelCeiling = 2;
    const int32_t cards[] = {2031, 2040, 3000};
    // The handle and cardCount describe one list and must change together: three IDs take 12
    // bytes. In memory the IDs are native integers, while the file holds them big-endian, as
    // ReadBe32 shows below.
    ResizeHandle(StackOf(stack)->cardIDs, sizeof cards);
    std::memcpy(HandleData(StackOf(stack)->cardIDs), cards, sizeof cards);
    StackOf(stack)->cardCount = 3;
    Save(stack);
    EXPECT_EQ(Send(stack, msgClose), 0);
    std::vector<uint8_t> record = StoredRecord();
    uint32_t length = 0;
    uint32_t version = 0;
    const uint8_t* info = ChunkContent(record, "INFO", &length, &version);
    ASSERT_NE(info, nullptr);
    // Only the lowest bit differs from 0x01000000, the version a default stack writes. Loading
    // accepts both values.
    EXPECT_EQ(version, 0x01000001u);
    EXPECT_EQ(info[1], 1);
    EXPECT_EQ(info[4], 1);
    EXPECT_EQ(info[6], 3);
    EXPECT_EQ(info[7], 0);
    const uint8_t* ids = ChunkContent(record, "IDCD", &length);
    ASSERT_NE(ids, nullptr);
    // An ID list is a class code, a count and four bytes for each ID: 4 + 4 + 3 * 4 = 20. The
    // third ID therefore starts at 8 + 2 * 4 = 16.
    EXPECT_EQ(length, 8u + 12u);
    EXPECT_EQ(ReadBe32(ids), FourCharCode("card"));
    EXPECT_EQ(ReadBe32(ids + 16), 3000u);

    ObjectHandle again = Stack();
    ASSERT_EQ(Send(again, msgLoad), 0);
    EXPECT_EQ(Send(again, msgGetCardCount), 3);
    // Counts are asked for by class code. An empty list gives 0, while a class the stack keeps no
    // list for gives -1, so callers must tell the two apart.
    EXPECT_EQ(Send(again, msgCountByClass, FourCharCode("CRDH")), 3);
    EXPECT_EQ(Send(again, msgCountByClass, FourCharCode("BKGD")), 0);
    EXPECT_EQ(Send(again, msgCountByClass, FourCharCode("STAK")), -1);
    EXPECT_EQ(StackOf(again)->protectionValue, 0x12345678);
    EXPECT_EQ(Send(again, msgGetHideMenuBar), 1);
    EXPECT_EQ(Send(again, msgGetFullScreen), 1);
    EXPECT_EQ(StackOf(again)->userLevelCeiling, 2);
    EXPECT_EQ(static_cast<const int32_t*>(HandleData(StackOf(again)->cardIDs))[1], 2040);
}

// Writes a stack record by hand over a fresh file.
class HandMadeStack : public StackClass {
protected:
    // Places the chunks behind the buffer's own head, at kRecordContentStart, and stores them as
    // the root record of HOME.STA. It can be called repeatedly, each call making the file anew. A
    // failed ASSERT ends only this function and not the test that called it.
    void Write(const std::vector<uint8_t>& record) {
        Handle buffer = nullptr;
        ASSERT_EQ(NewRecordBuffer(kStackClassCode, static_cast<uint32_t>(record.size()), 0, &buffer), kNoError);
        std::memcpy(static_cast<uint8_t*>(HandleData(buffer)) + kRecordContentStart, record.data(), record.size());
        RecordStoreHandle store = nullptr;
        ASSERT_EQ(StoreCreate(Dos("HOME.STA").c_str(), &store, buffer), kNoError);
        ASSERT_EQ(StoreClose(store), kNoError);
    }
    // INFO content of any length, zero except for a user level ceiling of 5 in byte 5. The size
    // check keeps a very short content from being written past its end.
    static std::vector<uint8_t> Info(size_t size = 24) {
        std::vector<uint8_t> info(size, 0);
        if (size > 5) info[5] = 5;
        return info;
    }
};

// Chunks longer than their fields are accepted: 30 bytes for an INFO of 24, and 330 for 320 bytes
// of patterns. A count larger than the content is cut to the IDs present, here (16 - 8) / 4 = 2
// instead of 100.
TEST_F(HandMadeStack, CountsAndLengthsTheContentCannotHoldAreNotTrusted) {
    std::vector<uint8_t> record;
    AddChunk(record, "INFO", Info(30));
    std::vector<uint8_t> patterns(330, 0x55);
    AddChunk(record, "PAT ", patterns);
    std::vector<uint8_t> ids(8 + 8, 0);
    WriteBe32(ids.data(), FourCharCode("card"));
    WriteBe32(ids.data() + 4, 100);  // two IDs follow
    WriteBe32(ids.data() + 8, 7);
    WriteBe32(ids.data() + 12, 9);
    AddChunk(record, "IDCD", ids);
    AddChunk(record, "TAIL", {});
    Write(record);
    ObjectHandle stack = Stack();
    ASSERT_EQ(Send(stack, msgLoad), 0);
    EXPECT_EQ(StackOf(stack)->cardCount, 2);
    EXPECT_EQ(static_cast<const int32_t*>(HandleData(StackOf(stack)->cardIDs))[1], 9);
    EXPECT_EQ(StackOf(stack)->patterns[319], 0x55);
}

TEST_F(HandMadeStack, ContentShorterThanItsFieldsRefusesTheRecord) {
    const struct {
        const char* label;
        const char tag[5];
        std::vector<uint8_t> content;
    } rows[] = {
        {"INFO of 23 bytes", "INFO", Info(23)},
        {"PAT of 319 bytes", "PAT ", std::vector<uint8_t>(319, 0)},
        {"IDKB of 4 bytes", "IDKB", {'O', 'B', 'J', 'C'}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        std::vector<uint8_t> record;
        AddChunk(record, row.tag, row.content);
        AddChunk(record, "TAIL", {});
        Write(record);
        ObjectHandle stack = Stack();
        EXPECT_EQ(Send(stack, msgLoad), kStackUnsupportedVersion);
        EXPECT_EQ(StackOf(stack)->fileOpen, 0);
    }
}

// The version differs from 0x01000000 in its second-highest byte. A difference in the lowest bit
// alone is loaded, as SettingsAndIdListsRoundTrip shows, so not every larger number is refused.
TEST_F(HandMadeStack, ANewerRecordVersionIsRefused) {
    std::vector<uint8_t> record;
    AddChunk(record, "INFO", Info(), 0x01010000);
    AddChunk(record, "TAIL", {});
    Write(record);
    ObjectHandle stack = Stack();
    EXPECT_EQ(Send(stack, msgLoad), kStackUnsupportedVersion);
    EXPECT_EQ(StackOf(stack)->fileOpen, 0);
}

// A closed stack object keeps its fields in memory, so reopening it is right only while the file
// still matches them. The other object stores a different nextObjectID in between; were the first
// then opened, its next save could put old fields over the newer record.
TEST_F(StackClass, AFileAnotherWriterChangedIsNotReopened) {
    ObjectHandle stack = NewStackFile();
    ASSERT_EQ(Send(stack, msgOpen), 0);
    Save(stack);
    ASSERT_EQ(Send(stack, msgClose), 0);

    ObjectHandle other = Stack();
    ASSERT_EQ(Send(other, msgLoad), 0);
    StackOf(other)->nextObjectID = 77;
    Save(other);
    ASSERT_EQ(Send(other, msgClose), 0);

    EXPECT_EQ(Send(stack, msgOpen), kStackFileChanged);
    EXPECT_EQ(StackOf(stack)->fileOpen, 0);
    EXPECT_EQ(Send(other, msgOpen), 0) << "the writer's own copy matches";
}

TEST_F(StackClass, AMissingFileIsNoRecord) {
    ObjectHandle stack = NewStackFile("NONE.STA");
    // The object is made while the file exists, and the file is then removed under it. Dos and
    // Linux give two spellings of the same path, one for the store calls and one for the C
    // library.
    std::remove(Linux("NONE.STA").c_str());
    EXPECT_EQ(Send(stack, msgOpen), kStackNoRecord);
    EXPECT_EQ(Send(stack, msgLoad), kStackNoRecord);
}

TEST_F(StackClass, AFailedSaveIsToldAndKeepsTheStackModifiedAndOpen) {
    ObjectHandle stack = NewStackFile();
    ASSERT_EQ(Send(stack, msgOpen), 0);
    Send(stack, msgMarkModified);
    // A fault names the kind of call, the first call to fail, how many calls fail and the error
    // they return. Here every write fails from the first one on, so the save that the close
    // attempts fails as well.
    SetFileRecordFault({kFaultWrite, 1, kFaultEveryLaterCall, kDiskFull});
    intptr_t code = Send(stack, msgSaveToStack);
    EXPECT_LT(code, 0);
    ASSERT_EQ(SaveReports().size(), 1u);
    EXPECT_NE(SaveReports()[0].find("\"HOME.STA\"\r\xC3\xDE\xA8\xBD\xB8"), std::string::npos) << "the disk error text";
    EXPECT_EQ(Send(stack, msgGetModified), 1);
    EXPECT_NE(Send(stack, msgClose), 0) << "the close is refused";
    EXPECT_EQ(StackOf(stack)->fileOpen, 1);

    ClearFileRecordFaults();
    // No further save is sent. The stack is still marked modified, so the close itself writes it
    // and clears the mark.
    EXPECT_EQ(Send(stack, msgClose), 0);
    EXPECT_EQ(StackOf(stack)->fileOpen, 0);
    EXPECT_EQ(Send(stack, msgGetModified), 0);
}

TEST_F(StackClass, SaveFailureTextsFollowTheCode) {
    ObjectHandle stack = NewStackFile();
    const struct {
        intptr_t code;
        const char* reason;
    } rows[] = {{-34, "\xC3\xDE\xA8\xBD\xB8"}, {10, "\xD2\xD3\xD8\xB0"}, {17, "\x93\xE0\x95\x94"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        // The text is a Pascal string: its length is in text[0] and at most 255 characters follow,
        // hence the 256 bytes. rfind with position 0 can match only at the start, which makes the
        // first check a test for a prefix.
        uint8_t text[256];
        ComposeSaveFailureText(stack, row.code, text);
        std::string shown(reinterpret_cast<char*>(text + 1), text[0]);
        EXPECT_EQ(shown.rfind("\xBD\xC0\xAF\xB8\x82\xAA", 0), 0u);
        EXPECT_NE(shown.find(std::string("\"HOME.STA\"\r") + row.reason), std::string::npos);
    }
}

TEST_F(StackClass, StackNumbersAreNeverReused) {
    ObjectHandle first = NewStackFile("A.STA");
    ObjectHandle second = NewStackFile("B.STA");
    EXPECT_EQ(Send(second, msgGetID), Send(first, msgGetID) + 1);
    // The number is read before the dispose, because the object's header is gone afterwards.
    int16_t number = HeaderOf(second)->stackNumber;
    Send(second, msgDispose);
    EXPECT_EQ(OpenStackByNumber(number), nullptr);
    ObjectHandle third = NewStackFile("C.STA");
    // The new stack takes the number after the disposed one, so an old reference to that number
    // finds nothing instead of a different stack.
    EXPECT_EQ(Send(third, msgGetID), number + 1);
    EXPECT_EQ(OpenStackByNumber(number + 1), third);
}

TEST_F(StackClass, NamesAndProtectionSettings) {
    ObjectHandle stack = NewStackFile();
    uint8_t name[256];
    Send(stack, msgGetName, name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "HOME.STA");
    Send(stack, msgSetName, Pascal("Other").data());
    Send(stack, msgGetName, name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "HOME.STA") << "the name is the file's";

    Send(stack, msgSetCantModify, 1, 0);
    Send(stack, msgSetCantDelete, 1);
    EXPECT_EQ(Send(stack, msgGetCantDelete), 0) << "cantdelete waits while cantmodify is set";
    Send(stack, msgSetCantModify, 0, 0);
    Send(stack, msgSetCantDelete, 1);
    EXPECT_EQ(Send(stack, msgGetCantDelete), 1);
    // The cantdelete setting alone does not make a stack read-only, but the mark on its file
    // reference does.
    EXPECT_FALSE(IsStackReadOnly(stack));
    StackOf(stack)->fileReference.readOnly = 1;
    EXPECT_TRUE(IsStackReadOnly(stack));
}

TEST_F(StackClass, AReadOnlyOrUnmodifiedStackSavesNothing) {
    ObjectHandle stack = NewStackFile();
    ASSERT_EQ(Send(stack, msgOpen), 0);
    // A stack with nothing to save and a read-only one both answer 0, so the result does not tell
    // whether a record was written. For the read-only stack the modified mark does, as it stays 1.
    EXPECT_EQ(Send(stack, msgSaveToStack), 0);
    StackOf(stack)->fileReference.readOnly = 1;
    Send(stack, msgMarkModified);
    EXPECT_EQ(Send(stack, msgSaveToStack), 0);
    EXPECT_EQ(Send(stack, msgGetModified), 1);
    StackOf(stack)->fileReference.readOnly = 0;
    // The mark is cleared because a close saves a modified stack, and the file would then hold a
    // record.
    Send(stack, msgSetModified, 0);
    EXPECT_EQ(Send(stack, msgClose), 0);
    EXPECT_TRUE(StoredRecord().empty());
}

}  // namespace

namespace {

// Activations are counted, and no msgOpen is needed before the first. After the sequence 1, 1, 0
// the stack is still active, and only the second 0 ends it.
TEST_F(StackClass, ActivationsNestAndOpenTheFile) {
    ObjectHandle stack = NewStackFile();
    EXPECT_EQ(Send(stack, msgIsActive), 0);
    EXPECT_EQ(Send(stack, msgActivate, 1), 0);
    EXPECT_EQ(StackOf(stack)->fileOpen, 1);
    EXPECT_EQ(Send(stack, msgIsActive), 1);
    EXPECT_EQ(StackOf(stack)->libraryModule, 0) << "no companion library beside the stack";
    Send(stack, msgActivate, 1);
    Send(stack, msgActivate, 0);
    EXPECT_EQ(Send(stack, msgIsActive), 1);
    Send(stack, msgActivate, 0);
    EXPECT_EQ(Send(stack, msgIsActive), 0);
    EXPECT_EQ(StackOf(stack)->libraryOpen, 0);
    EXPECT_EQ(StackOf(stack)->fileOpen, 1) << "the file stays open until the stack is closed";
}

TEST_F(StackClass, AStackHasNoPositionForOtherParts) {
    ObjectHandle stack = NewStackFile();
    EXPECT_EQ(Send(stack, msgGetNumberOf, nullptr), -1);
    EXPECT_EQ(Send(stack, msgGetNumberOf, stack), -1);
    EXPECT_EQ(Send(stack, msgIsEditLocked), 0);
}

}  // namespace

// Registering the stack, background and card classes names the built-in
// kinds, in that order, so that scripts can count cards and backgrounds.
TEST_F(StackClass, TheDocumentClassesNameTheBuiltInKindsInTheirOrder) {
    // The stack class is looked up and not registered, so it must already be registered when the
    // test body starts. The other two are registered here, in the order that gives them IDs 1 and
    // 2.
    ClassRecord* stack = LookUpClass(kStackClassCode);
    ClassRecord* background = RegisterBackgroundClass();
    ClassRecord* card = RegisterCardClass();
    ASSERT_NE(background, nullptr);
    ASSERT_NE(card, nullptr);
    // The names are Pascal strings that start with a length byte. Two literals are split after
    // that byte because a hex escape takes in every hex digit that follows: the b, a and c of
    // background would become part of the number.
    const struct {
        const char* name;
        ClassRecord* record;
        int16_t id;
    } rows[] = {{"\x05stack", stack, 0}, {"\x0a" "background", background, 1}, {"\x04" "card", card, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name + 1);
        ClassRecord* found = nullptr;
        EXPECT_EQ(KindTableFind(BuiltinKindTable(), reinterpret_cast<const uint8_t*>(row.name), &found), row.id);
        EXPECT_EQ(found, row.record);
        // The ID is held in two places, the kind table and the class's own data, and both must
        // agree.
        EXPECT_EQ(PartClassDataOf(row.record)->builtinKindId, row.id);
    }
}
