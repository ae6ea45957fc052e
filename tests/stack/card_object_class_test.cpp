/*
 * Checks how card objects turn themselves into records of tagged chunks and back, and how they
 * handle contents, sharing, visibility, file import and class-wide data. The fixture registers two
 * classes, one with plain text contents and one whose contents pass through the handlers below.
 * Those handlers work on shared globals: a test fills gStream before asking for a record and looks
 * at it again after reading one. Expected records are put together by hand and compared byte for
 * byte with what the object wrote.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "tests/stack/document_fixture.h"

namespace {

constexpr uint32_t kTextClass = FourCharCode("+TST");
constexpr uint32_t kStreamClass = FourCharCode("+STR");

// What the stream class got and gives: its stream bytes, and the last
// import it was handed.
std::vector<uint8_t> gStream;
std::vector<uint8_t> gImported;
// Counts reads only; StreamWrite leaves it alone.
int32_t gStreamCalls = 0;

// Answers the size of the stream, and when a1 is 0 also copies it into block a2 at offset a3. A
// caller can thus ask for the size first without a block being touched. An empty stream answers 0
// and writes nothing.
QRV_METHOD(StreamWrite) {
    if (gStream.empty()) return 0;
    if (a1 == 0) {
        auto block = reinterpret_cast<Handle>(a2);
        // The block grows only if it is too short: 3 stream bytes at offset 20 need 23. A longer
        // block keeps its size and whatever follows.
        if (HandleSize(block) < a3 + static_cast<intptr_t>(gStream.size())) {
            ResizeHandle(block, static_cast<int32_t>(a3 + gStream.size()));
        }
        std::memcpy(static_cast<uint8_t*>(HandleData(block)) + a3, gStream.data(), gStream.size());
    }
    return static_cast<intptr_t>(gStream.size());
}
QRV_METHOD(StreamRead) {
    ++gStreamCalls;
    const auto* at = static_cast<const uint8_t*>(HandleData(reinterpret_cast<Handle>(a1))) + a2;
    // Copies the a3 bytes found at offset a2, so they remain after the caller frees the block.
    gStream.assign(at, at + a3);
    return 0;
}
QRV_METHOD(TakeImport) {
    auto data = reinterpret_cast<Handle>(a3);
    const auto* bytes = static_cast<const uint8_t*>(HandleData(data));
    gImported.assign(bytes, bytes + a5);
    // An arbitrary answer that the import test looks for, to show that the handler's result comes
    // back to the sender.
    return 7;
}

class CardObjectClass : public DocumentTest {
protected:
    // The base set-up comes first because the class creation below reads the record size of the
    // card object class.
    void SetUp() override {
        DocumentTest::SetUp();
        ClassRecord* text = CreateClass(kTextClass, kCardObjectClassCode, LookUpClass(kCardObjectClassCode)->recordSize,
                                        4, sizeof(CardObject));
        ASSERT_NE(text, nullptr);
        // The flag is a negative one: 0 gives the class text contents. The stream flag further
        // down works the same way.
        PartClassDataOf(text)->noTextContents = 0;
        ClassRecord* stream = CreateClass(kStreamClass, kCardObjectClassCode,
                                          LookUpClass(kCardObjectClassCode)->recordSize, 4, sizeof(CardObject));
        ASSERT_NE(stream, nullptr);
        PartClassDataOf(stream)->noStreamContents = 0;
        AddMethod(stream, msgWriteObjectStream, StreamWrite);
        AddMethod(stream, msgReadStreamContents, StreamRead);
        AddMethod(stream, msgImportFile, TakeImport);
        // Globals outlive a test, so what an earlier one left has to go.
        gStream.clear();
        gImported.clear();
        gStreamCalls = 0;
    }
    // Lays out the settings by hand: flags in byte 1, then top, left, bottom and right as
    // big-endian 16-bit numbers from byte 2 on, and zeros elsewhere. A right edge of 120 puts 00
    // 78 in bytes 8 and 9.
    static std::vector<uint8_t> Settings(uint8_t flags, CoordRect rect) {
        std::vector<uint8_t> info(kCardObjectSettingsBytes, 0);
        info[1] = flags;
        WriteBe16(info.data() + 2, static_cast<uint16_t>(rect.top));
        WriteBe16(info.data() + 4, static_cast<uint16_t>(rect.left));
        WriteBe16(info.data() + 6, static_cast<uint16_t>(rect.bottom));
        WriteBe16(info.data() + 8, static_cast<uint16_t>(rect.right));
        return info;
    }
    static std::vector<uint8_t> SubChunk(const char (&tag)[5], const std::vector<uint8_t>& content,
                                         uint32_t length = 0xFFFFFFFF) {
        std::vector<uint8_t> bytes;
        AddChunk(bytes, tag, content);
        // Overwrites the length that follows the four tag bytes, so a test can make a header that
        // lies about its content. The default value means keep the true length.
        if (length != 0xFFFFFFFF) WriteBe32(bytes.data() + 4, length);
        return bytes;
    }
    static intptr_t Read(ObjectHandle object, const std::vector<uint8_t>& record) {
        Handle block = HandleOf(record);
        intptr_t read = Send(object, msgSetRecord, block, 0);
        // The block is freed at once, so whatever the object keeps must have been copied out of
        // it.
        FreeHandle(block);
        return read;
    }
    static std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
};

TEST_F(CardObjectClass, SettingsAndChunksRoundTrip) {
    ObjectHandle button = NewCardObject(kCardObjectClassCode, 5);
    // The fields are set away from what a new object has where that matters: a fresh one is
    // visible and shares its data, as other tests here show, so these values can't turn up in the
    // copy by chance.
    RectViewOf(button)->bounds = CoordRect{10, 20, 40, 120};
    CardObjectOf(button)->visible = 0;
    CardObjectOf(button)->dontPrint = 1;
    PartOf(button)->cantModify = 1;
    CardObjectOf(button)->sharedData = 0;
    SetPartName(button, Pascal("OK").data());

    std::vector<uint8_t> expected;
    // The visible bit is missing because the object was hidden above.
    AddChunk(expected, "INFO", Settings(kObjectDontPrintBit | kObjectCantModifyBit, {10, 20, 40, 120}));
    AddChunk(expected, "NAME", Pascal("OK"));
    // Written because the number 5 is positive and so makes this a background object; its 0 is the
    // sharing switched off above.
    AddChunk(expected, "EXTI", {0});
    std::vector<uint8_t> record = RecordIn(button, kRecordModeDefinition | kRecordModeCardData);
    EXPECT_EQ(record, Closed(expected));

    ObjectHandle copy = NewCardObject(kCardObjectClassCode, 5);
    EXPECT_EQ(Read(copy, record), static_cast<intptr_t>(record.size()) - 12);
    EXPECT_EQ(CardObjectOf(copy)->visible, 0);
    EXPECT_EQ(CardObjectOf(copy)->dontPrint, 1);
    EXPECT_EQ(PartOf(copy)->cantModify, 1);
    EXPECT_EQ(CardObjectOf(copy)->sharedData, 0);
    EXPECT_EQ(RectViewOf(copy)->bounds.right, 120);
    // Writing the copy out again also compares what the single checks leave out, such as the name
    // and the other three edges.
    EXPECT_EQ(RecordIn(copy, kRecordModeDefinition | kRecordModeCardData), record);
}

// Shared data of a background object belongs to the definition (mode 1) and unshared data to the
// card (mode 2), so a shared object has nothing to give in mode 2. A card's object has no extra
// chunk. The list names the chunks that may be written: an object without a script still lists the
// script tag, though its record leaves the chunk out.
TEST_F(CardObjectClass, TheRecordModesChooseTheChunks) {
    const struct {
        const char* what;
        int16_t number;
        uint8_t shared;
        intptr_t mode;
        std::vector<uint32_t> tags;
    } rows[] = {
        {"card object", -3, 1, 3, {kTagInfo, kTagScript, kTagProperties, kTagObjectData}},
        {"background object, shared", 3, 1, 1, {kTagInfo, kTagScript, kTagProperties, kTagObjectExtra, kTagObjectData}},
        {"background object, its card's data", 3, 0, 2, {kTagObjectData}},
        {"background object, shared, its card's data", 3, 1, 2, {}},
        {"background object, not shared, definition", 3, 0, 1,
         {kTagInfo, kTagScript, kTagProperties, kTagObjectExtra}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ObjectHandle object = NewCardObject(kTextClass, row.number);
        CardObjectOf(object)->sharedData = row.shared;
        uint32_t tags[kChunkTagListSize] = {};
        intptr_t count = Send(object, msgGetChunkTags, tags, 0, row.mode);
        // Only the first count entries were filled in, so the rest of the array is left out of the
        // comparison.
        EXPECT_EQ(std::vector<uint32_t>(tags, tags + count), row.tags);
    }
}

// The number is negative, so there is no extra chunk, and without a name or contents the settings
// alone remain.
TEST_F(CardObjectClass, AClassWithoutContentsWritesNoData) {
    ObjectHandle button = NewCardObject(kCardObjectClassCode, -1);
    std::vector<uint8_t> record = RecordIn(button, 3);
    std::vector<uint8_t> expected;
    AddChunk(expected, "INFO", Settings(kObjectVisibleBit, {}));
    EXPECT_EQ(record, Closed(expected));
    EXPECT_EQ(Send(button, msgIsEmpty), 1);
}

TEST_F(CardObjectClass, TextAndStreamContentsGoThroughTheDataChunk) {
    ObjectHandle text = NewCardObject(kTextClass, -1);
    std::vector<uint8_t> hello = Pascal("Hello");
    // The second argument says where the text goes: 0 sets it, 1 adds at the end, 2 adds at the
    // front. The three calls give "Hello", "Hello world" and ">Hello world".
    EXPECT_EQ(Send(text, msgPutContents, 0, nullptr, Value(hello)), 1);
    std::vector<uint8_t> after = Pascal(" world");
    Send(text, msgPutContents, 1, nullptr, Value(after));
    std::vector<uint8_t> before = Pascal(">");
    Send(text, msgPutContents, 2, nullptr, Value(before));
    EXPECT_EQ(Send(text, msgGetDataChanged), 1);
    std::vector<uint8_t> record = RecordIn(text, 3);
    std::vector<uint8_t> expected;
    AddChunk(expected, "INFO", Settings(kObjectVisibleBit, {}));
    // The text is stored without the length byte it was passed in with, since the sub-chunk has
    // its own length.
    AddChunk(expected, "data", SubChunk("PURE", Bytes(">Hello world")));
    EXPECT_EQ(record, Closed(expected));

    // Has to be filled before the record is asked for, because StreamWrite takes its bytes from
    // here.
    gStream = {1, 2, 3};
    ObjectHandle chart = NewCardObject(kStreamClass, -2);
    std::vector<uint8_t> streamed = RecordIn(chart, 3);
    std::vector<uint8_t> expectedStream;
    AddChunk(expectedStream, "INFO", Settings(kObjectVisibleBit, {}));
    AddChunk(expectedStream, "data", SubChunk("ADDD", {1, 2, 3}));
    EXPECT_EQ(streamed, Closed(expectedStream));
    // Emptied so that the bytes found afterwards can only have come from reading the record.
    gStream.clear();
    ObjectHandle copy = NewCardObject(kStreamClass, -2);
    Read(copy, streamed);
    EXPECT_EQ(gStreamCalls, 1);
    EXPECT_EQ(gStream, (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(CardObjectClass, ABadSubChunkStopsTheRecord) {
    // Each row spoils the data chunk in a different way. The length 4 claims one byte more than
    // "abc" has. The huge length would wrap in a 32-bit sum, as 0xFFFFFFF0 plus 16 gives 0, and so
    // could slip past a careless bounds check. The last row has six of the eight header bytes.
    const struct {
        const char* what;
        std::vector<uint8_t> data;
    } rows[] = {
        {"an unknown tag", SubChunk("XXXX", {1, 2})},
        {"a length past the chunk", SubChunk("PURE", Bytes("abc"), 4)},
        {"a huge length", SubChunk("PURE", Bytes("abc"), 0xFFFFFFF0u)},
        {"a header cut short", {'P', 'U', 'R', 'E', 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<uint8_t> record;
        AddChunk(record, "INFO", Settings(kObjectVisibleBit, {}));
        // Noted before the data chunk is added, since this is the offset the read must answer when
        // it stops there.
        size_t dataAt = record.size();
        AddChunk(record, "data", row.data);
        // A valid chunk behind the bad one: if reading went on, the object would get this name.
        AddChunk(record, "NAME", Pascal("after"));
        ObjectHandle object = NewCardObject(kTextClass, -1);
        EXPECT_EQ(Read(object, Closed(record)), static_cast<intptr_t>(dataAt));
        uint8_t name[256];
        GetPartName(object, name);
        EXPECT_EQ(name[0], 0) << "read past the data chunk";
        Handle contents = CardObjectOf(object)->contents;
        // No contents at all and contents of length 0 both count as nothing taken in.
        EXPECT_TRUE(contents == nullptr || HandleSize(contents) == 0);
    }
}

TEST_F(CardObjectClass, OnlyABackgroundObjectSharesItsData) {
    ObjectHandle cardButton = NewCardObject(kCardObjectClassCode, -4);
    ObjectHandle backgroundButton = NewCardObject(kCardObjectClassCode, 4);
    // The field is set on a card's object too, but the message answers 0 for it, so callers have
    // to ask by message and not read the field.
    EXPECT_EQ(CardObjectOf(cardButton)->sharedData, 1);
    EXPECT_EQ(Send(cardButton, msgGetSharedData), 0);
    EXPECT_EQ(Send(backgroundButton, msgGetSharedData), 1);
    // The id is the object number without its sign, -4 giving 4.
    EXPECT_EQ(Send(cardButton, msgGetID), 4);
    EXPECT_EQ(Send(backgroundButton, msgIsBackgroundPart), 1);
    EXPECT_EQ(Get(backgroundButton, "shareddata"), "true");

    EXPECT_EQ(Set(backgroundButton, "shareddata", "false"), 0);
    EXPECT_EQ(Send(backgroundButton, msgGetSharedData), 0);
    // Below the script level the property is the part base's, which does
    // not know it: nothing changes.
    SetUserLevel(4);
    // Sharing was just switched off, so a change that got through would show as 1 below.
    Set(backgroundButton, "shareddata", "true");
    EXPECT_EQ(Send(backgroundButton, msgGetSharedData), 0);
}

// The same point is asked about twice and only the visibility changes in between, so the second
// answer can't come from the bounds. Hiding the object also marks it as modified.
TEST_F(CardObjectClass, AnInvisibleObjectContainsNoPoint) {
    ObjectHandle button = NewCardObject(kCardObjectClassCode, -1);
    RectViewOf(button)->bounds = CoordRect{0, 0, 50, 50};
    CoordPoint inside{10, 10};
    EXPECT_NE(Send(button, msgContainsPoint, &inside), 0);
    Send(button, msgSetVisible, 0);
    EXPECT_EQ(Send(button, msgContainsPoint, &inside), 0);
    EXPECT_EQ(Send(button, msgGetModified), 1);
}

TEST_F(CardObjectClass, ImportingAFileReadsItWithoutAskingToWrite) {
    WriteFile("PICTURE.BIN", {5, 6, 7, 8});
    // Made read-only so that opening it for writing as well would be refused and the import would
    // fail.
    ASSERT_EQ(chmod(Linux("PICTURE.BIN").c_str(), 0444), 0);
    ObjectHandle chart = NewCardObject(kStreamClass, -1);
    std::vector<uint8_t> path = Pascal(Dos("PICTURE.BIN"));
    EXPECT_EQ(Send(chart, msgImportFromPath, path.data()), 7);
    EXPECT_EQ(gImported, (std::vector<uint8_t>{5, 6, 7, 8}));
    std::vector<uint8_t> missing = Pascal(Dos("NONE.BIN"));
    EXPECT_EQ(Send(chart, msgImportFromPath, missing.data()), kFileNotFound);
    // The file exists and is readable, so the 0 comes from the class having no import handler of
    // its own.
    ObjectHandle button = NewCardObject(kCardObjectClassCode, -1);
    EXPECT_EQ(Send(button, msgImportFromPath, path.data()), 0) << "a class without imports";
}

TEST_F(CardObjectClass, TheClassKeepsItsNumberAndResourceInformation) {
    ClassRecord* record = LookUpClass(kTextClass);
    // Calls a method with the class record itself as receiver, where Send would address an object.
    // Arguments that aren't given are passed as 0.
    auto toClass = [&](Selector selector, intptr_t a1 = 0, intptr_t a2 = 0) {
        return LookUpMethod(record, selector)(record, selector, a1, a2, 0, 0, 0, 0, 0, 0);
    };
    int16_t id = 0;
    int16_t count = 0;
    // Answers 0 while nothing has been set. After the set below, the same call answers 1 and fills
    // in both numbers through the pointers.
    EXPECT_EQ(toClass(msgGetResourceInfo, reinterpret_cast<intptr_t>(&id), reinterpret_cast<intptr_t>(&count)), 0);
    toClass(msgSetResourceInfo, 300, 2);
    EXPECT_EQ(toClass(msgGetResourceInfo, reinterpret_cast<intptr_t>(&id), reinterpret_cast<intptr_t>(&count)), 1);
    EXPECT_EQ(id, 300);
    EXPECT_EQ(count, 2);
    toClass(msgSetClassNumber, 2502);
    EXPECT_EQ(toClass(msgGetClassNumber), 2502);
    // The number belongs to one class record: setting 2502 on the subclass must not reach the
    // class it was made from.
    EXPECT_EQ(SendToClassId(kCardObjectClassCode, msgGetClassNumber), 0) << "the superclass keeps its own";
}

}  // namespace
