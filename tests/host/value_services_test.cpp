// tests/host/value_services_test.cpp: the value, list, variable, number,
// chunk-list, typed-value, property-adapter, tail-data and whole-file
// services as a plug-in calls them, through the host interface table.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/bytes/byte_stream.h"
#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/files/files.h"
#include "core/libraries/host_services.h"
#include "core/lists/record_list.h"
#include "host/host_services.h"
#include "tests/script/script_fixture.h"

namespace {

using Unit = intptr_t;
using Call1 = Unit (*)(Unit);
using Call2 = Unit (*)(Unit, Unit);
using Call3 = Unit (*)(Unit, Unit, Unit);
using Call4 = Unit (*)(Unit, Unit, Unit, Unit);
using Call5 = Unit (*)(Unit, Unit, Unit, Unit, Unit);
using Call8 = Unit (*)(Unit, Unit, Unit, Unit, Unit, Unit, Unit, Unit);

// Works on real pointers only: a template argument is deduced without conversions, which is why a
// Pascal temporary has to be cast to its byte pointer first.
template <typename P>
Unit U(P* pointer) {
    return reinterpret_cast<Unit>(pointer);
}

class HostValueServices : public ScriptContext {
protected:
    void SetUp() override {
        ScriptContext::SetUp();
        InstallHostLayerServices();
        BuildHostInterface();
    }
    // The cast is unchecked, so the caller's signature must have the argument count of the service
    // behind the slot.
    template <typename F>
    static F Slot(int offset) {
        return reinterpret_cast<F>(GetHostInterface()->slots[HostSlotIndex(offset)]);
    }
    // Reaches a service inside a suite, by the suite's slot and then the entry's offset within it.
    template <typename F>
    static F Entry(int suiteSlot, int offset) {
        return SuiteService<F>(HostSuite(GetHostInterface(), suiteSlot), offset);
    }
    // The code a call raised, 0 when it returned.
    template <typename Body>
    static int16_t Raised(Body&& body) {
        // The protected call takes a plain function and one context pointer, so the body travels
        // by its address and is cast back inside. Pass the lambda as a temporary: for a named one
        // Body would deduce to a reference, and a pointer to that does not compile.
        FailureFrame frame;
        return RunProtected(
            frame, [](void* context) { (*static_cast<Body*>(context))(); }, &body);
    }
};

// The last argument of the setters is 0 for a value just initialized and 1 for one that already
// holds something.
TEST_F(HostValueServices, ValuesAreSetReadAndConvertedThroughTheirSlots) {
    ScriptValue value;
    InitValue(&value);
    Slot<Call3>(kHostSetValueInteger)(-42, U(&value), 0);
    EXPECT_EQ(Slot<Call1>(kHostGetValueType)(U(&value)), static_cast<Unit>(kValueInteger));
    PascalString text{};
    EXPECT_EQ(Slot<Call2>(kHostGetValuePascalText)(U(&value), U(text)), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "-42");

    Slot<Call3>(kHostSetValuePascalText)(U(static_cast<const uint8_t*>(Pascal("12abc"))), U(&value), 1);
    // A start value no conversion here would give, so a failed read that wrote to the output would
    // show.
    int32_t integer = 7;
    EXPECT_EQ(Slot<Call2>(kHostGetValueInteger)(U(&value), U(&integer)), 0) << "not a number";
    EXPECT_EQ(integer, 7) << "the output is left";
    // Blanks around the digits are accepted, while letters after them make the whole text no
    // number.
    Slot<Call3>(kHostSetValuePascalText)(U(static_cast<const uint8_t*>(Pascal(" 12 "))), U(&value), 1);
    EXPECT_EQ(Slot<Call2>(kHostGetValueInteger)(U(&value), U(&integer)), 1);
    EXPECT_EQ(integer, 12);

    Slot<Call2>(kHostSetValueEmpty)(U(&value), 1);
    EXPECT_EQ(Slot<Call1>(kHostValueIsEmpty)(U(&value)), 1);
    Slot<Call1>(kHostDisposeValue)(U(&value));
}

// With no chunks to narrow it, the value stays the whole text, and the call still answers 1. A
// null list counts as an empty one.
TEST_F(HostValueServices, AnEmptyOrNullChunkListLeavesTheValue) {
    ScriptValue value = TextValue("one,two");
    Handle chunks = NewChunkList();
    ASSERT_NE(chunks, nullptr);
    EXPECT_EQ(Slot<Call2>(kHostGetValueChunk)(U(&value), U(chunks)), 1);
    EXPECT_EQ(DisplayText(value), "one,two");
    EXPECT_EQ(Slot<Call2>(kHostGetValueChunk)(U(&value), 0), 1);
    EXPECT_EQ(DisplayText(value), "one,two");
    EXPECT_EQ(Slot<Call1>(kHostChunkListIsEmpty)(U(chunks)), 1);
    EXPECT_EQ(Slot<Call1>(kHostChunkListIsEmpty)(0), 1);
    Slot<Call1>(kHostDisposeChunkList)(U(chunks));
    DisposeValue(&value);
}

// Indexes count from 0, so index 1 is the second descriptor: name 5, kind 2, and 6 and 7 as its
// last two fields. With two chunks, 2 is the first index past the end; it and -1 answer 0.
TEST_F(HostValueServices, ChunkListsAreCountedAndReadByIndex) {
    Handle chunks = NewChunkList();
    AppendChunk(chunks, ChunkDescriptor{3, 1, 2, 4, 0, 0});
    AppendChunk(chunks, ChunkDescriptor{5, 2, 1, 1, 6, 7});
    EXPECT_EQ(Slot<Call1>(kHostCountChunks)(U(chunks)), 2);
    EXPECT_EQ(Slot<Call1>(kHostChunkListIsEmpty)(U(chunks)), 0);
    int16_t name = 0;
    int16_t kind = 0;
    int32_t fields[4] = {};
    auto get = Slot<Call8>(kHostGetChunk);
    EXPECT_EQ(get(U(chunks), 1, U(&name), U(&kind), U(&fields[0]), U(&fields[1]), U(&fields[2]), U(&fields[3])), 1);
    EXPECT_EQ(name, 5);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(fields[2], 6);
    EXPECT_EQ(fields[3], 7);
    for (Unit index : {Unit{2}, Unit{-1}}) {
        EXPECT_EQ(get(U(chunks), index, U(&name), U(&kind), U(&fields[0]), U(&fields[1]), U(&fields[2]), U(&fields[3])),
                  0)
            << index;
    }
    Slot<Call1>(kHostDisposeChunkList)(U(chunks));
}

// The answer 2 marks a variable that was never set, and its name stands in as the value; a
// variable that was set answers 1.
TEST_F(HostValueServices, AnUndefinedLocalAnswersTwoWithItsNameAsValue) {
    ScriptValue value;
    InitValue(&value);
    EXPECT_EQ(Slot<Call3>(kHostGetLocalVariable)(U(static_cast<const uint8_t*>(Pascal("nosuch"))), 0, U(&value)), 2);
    EXPECT_EQ(DisplayText(value), "nosuch");
    ScriptValue put = TextValue("kept");
    EXPECT_EQ(Slot<Call4>(kHostSetLocalVariable)(U(static_cast<const uint8_t*>(Pascal("x"))), 0, 0, U(&put)), 1);
    // The value holds the text "nosuch", which is released before the value is used again.
    DisposeValue(&value);
    InitValue(&value);
    EXPECT_EQ(Slot<Call3>(kHostGetLocalVariable)(U(static_cast<const uint8_t*>(Pascal("x"))), 0, U(&value)), 1);
    EXPECT_EQ(DisplayText(value), "kept");
    DisposeValue(&put);
    DisposeValue(&value);
}

// The third argument of an insert is 1 for after and 0 for before the slot in the fourth. A slot
// of -1 with after appends, so 10 and 20 go in as written and 30 lands in front of 10.
TEST_F(HostValueServices, RecordListsKeepTheirOrderThroughTheSlots) {
    EXPECT_EQ(Slot<Call1>(kHostNewList)(0), 0) << "a size of 0 makes no list";
    Unit list = Slot<Call1>(kHostNewList)(4);
    ASSERT_NE(list, 0);
    auto insert = Slot<Call4>(kHostInsertListItem);
    int32_t a = 10;
    int32_t b = 20;
    int32_t c = 30;
    // The slot is kept as the anchor for a later insert, so it must go on naming this record when
    // others are added.
    const Unit slotA = insert(list, U(&a), 1, -1);
    insert(list, U(&b), 1, -1);
    insert(list, U(&c), 0, slotA);  // before a: at the front
    EXPECT_EQ(Slot<Call1>(kHostCountListItems)(list), 3);
    EXPECT_EQ(Slot<Call1>(kHostCountListItems)(0), 0);
    std::string order;
    // Slots are compared in their low 16 bits, where -1 marks the end of the list.
    for (Unit slot = Slot<Call1>(kHostFirstListItem)(list); static_cast<int16_t>(slot) != -1;
         slot = Slot<Call2>(kHostNextListItem)(list, slot)) {
        int32_t record = 0;
        EXPECT_EQ(Slot<Call3>(kHostGetListItem)(list, slot, U(&record)), 1);
        order += std::to_string(record) + " ";
    }
    EXPECT_EQ(order, "30 10 20 ");
    int32_t record = 0;
    // Places count from 1, unlike chunk indexes: the third item is 20, and a fourth gives -1.
    EXPECT_EQ(Slot<Call3>(kHostGetListItem)(list, Slot<Call2>(kHostNthListItem)(list, 3), U(&record)), 1);
    EXPECT_EQ(record, 20);
    EXPECT_EQ(static_cast<int16_t>(Slot<Call2>(kHostNthListItem)(list, 4)), -1);
    // The end marker is refused when used as a slot, so a walk that runs one step too far reads
    // nothing.
    EXPECT_EQ(Slot<Call3>(kHostGetListItem)(list, -1, U(&record)), 0);
    Slot<Call1>(kHostDisposeList)(list);
}

// The length is passed apart from the text, so no terminator is needed. All 6 characters of the
// first text are read: blanks and the return around the number are skipped.
TEST_F(HostValueServices, NumberTextsReadAndWrite) {
    const char* digits = " -17 \r";
    int32_t integer = 0;
    EXPECT_EQ(Slot<Call3>(kHostTextToInteger)(U(digits), 6, U(&integer)), 1);
    EXPECT_EQ(integer, -17);
    EXPECT_EQ(Slot<Call3>(kHostTextToInteger)(U("1x"), 2, U(&integer)), 0);
    // One more than the largest 32-bit integer, 2147483647.
    EXPECT_EQ(Slot<Call3>(kHostTextToInteger)(U("2147483648"), 10, U(&integer)), 0) << "overflow";
    PascalString text{};
    // The lowest integer is written as a difference because 2147483648 does not fit an int before
    // the minus applies. It has no positive counterpart, so a writer that only flips the sign
    // would fail on it.
    for (int32_t number : {0, 905, -2147483647 - 1}) {
        Slot<Call2>(kHostIntegerToText)(number, U(text));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), std::to_string(number));
    }
}

// Names match whatever their case, and 256 gives code 1 both as text and as an integer. The text
// "8" is a number but no known depth, so it raises like an unknown word.
TEST_F(HostValueServices, ColorDepthsAreReadFromNamesAndTheTwoIntegers) {
    auto depth = Entry<Call1>(kHostTvalSuite, kTvalGetColorDepth);
    struct Row {
        std::string text;
        Unit code;
    };
    const Row rows[] = {{"256", 1}, {"16", 3}, {"blackwhite", 0}, {"Millions", 5}, {"mpeg", 8}};
    for (const Row& row : rows) {
        ScriptValue value = TextValue(row.text);
        // No row has the code -1, so a call that left the answer unset can't pass.
        Unit answer = -1;
        EXPECT_EQ(Raised([&] { answer = depth(U(&value)); }), 0) << row.text;
        EXPECT_EQ(answer, row.code) << row.text;
        DisposeValue(&value);
    }
    ScriptValue number;
    InitValue(&number);
    SetValueInteger(256, &number, false);
    EXPECT_EQ(depth(U(&number)), 1) << "an integer value";
    for (const char* word : {"sepia", "8", ""}) {
        ScriptValue value = TextValue(word);
        EXPECT_EQ(Raised([&] { depth(U(&value)); }), kScriptErrorBadColorDepth) << word;
        DisposeValue(&value);
    }
}

// The rectangle's fields run top, left, bottom, right, so 30 comes back as the bottom and 40 as
// the right.
TEST_F(HostValueServices, TypedValuesHoldRectanglesPointsAndUnsignedIntegers) {
    ScriptValue value;
    InitValue(&value);
    const CoordRect rect{1, 2, 30, 40};
    Entry<Call3>(kHostTvalSuite, kTvalSetRect)(U(&rect), U(&value), 0);
    EXPECT_EQ(value.type, kValueRect);
    CoordRect back{};
    EXPECT_EQ(Entry<Call2>(kHostTvalSuite, kTvalGetRect)(U(&value), U(&back)), 1);
    EXPECT_EQ(back.bottom, 30);
    EXPECT_EQ(back.right, 40);
    // 3000000000 is above the signed 32-bit limit, so the test needs a 64-bit Unit to pass it and
    // an unsigned output to read it back.
    Entry<Call3>(kHostTvalSuite, kTvalSetNonNegativeInteger)(Unit{3000000000}, U(&value), 1);
    uint32_t unsignedValue = 0;
    EXPECT_EQ(Entry<Call2>(kHostTvalSuite, kTvalGetNonNegativeInteger)(U(&value), U(&unsignedValue)), 1);
    EXPECT_EQ(unsignedValue, 3000000000u);
    // An empty owned text, whose handle holds no bytes, is no date: refused
    // without its bytes being read.
    SetValueTextHandles(AllocateHandle(0), nullptr, nullptr, &value, true);
    // Marks the output, so the refusal below is seen to leave it alone.
    unsignedValue = 7;
    EXPECT_EQ(Entry<Call2>(kHostTvalSuite, kTvalGetNonNegativeInteger)(U(&value), U(&unsignedValue)), 0);
    EXPECT_EQ(unsignedValue, 7u);
    DisposeValue(&value);
    Entry<Call1>(kHostTvalSuite, kTvalInitValue)(U(&value));
    EXPECT_EQ(value.type, kValueEmpty);
}

// A setter that keeps what it was passed.
Unit gSetterCode = 0;
// The method is a plain function, so its arguments are kept in globals for the test to read.
Unit gSetterIndex = 0;
QRV_METHOD(KeepSetterArguments) {
    gSetterCode = a1;
    gSetterIndex = a2;
    return 0;
}
constexpr Selector kAlignSetter = 0x5A11A1F0;

// The adapter turns a word into a code and passes it to the setter of the given selector, with the
// index 3 handed on as it came. "justify" and "aligned" both give 2, but "justified" is not a word
// it knows.
TEST_F(HostValueServices, TheAlignAdapterTakesItsWordsAndRefusesOthers) {
    ClassRecord* record = MakeClass("ALGN", "OBJC");
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(AddMethod(record, kAlignSetter, KeepSetterArguments));
    ObjectHandle object = NewObject(FourCharCode("ALGN"));
    ASSERT_NE(object, nullptr);
    auto set = Entry<Call4>(kHostLangSuite, kLangSetTextAlignProperty);
    struct Row {
        const char* word;
        Unit code;
    };
    const Row rows[] = {{"justify", 2}, {"aligned", 2}, {"Center", 1}, {"left", 0}, {"right", -1}};
    for (const Row& row : rows) {
        ScriptValue value = TextValue(row.word);
        // No word has the code 99, so finding it afterwards means the setter was not called.
        gSetterCode = 99;
        EXPECT_EQ(Raised([&] { set(U(object), kAlignSetter, U(&value), 3); }), 0) << row.word;
        EXPECT_EQ(gSetterCode, row.code) << row.word;
        EXPECT_EQ(gSetterIndex, 3);
        DisposeValue(&value);
    }
    for (const char* word : {"middle", "justified", ""}) {
        ScriptValue value = TextValue(word);
        gSetterCode = 99;
        // The word is checked first: error 19 is raised before the setter can change the object.
        EXPECT_EQ(Raised([&] { set(U(object), kAlignSetter, U(&value), 3); }), 19) << word;
        EXPECT_EQ(gSetterCode, 99) << "the setter is not called";
        DisposeValue(&value);
    }
}

// The tail is whatever an object's block holds beyond the size it was made with. The helpers set
// and read it directly, so the two services can be checked apart from each other.
class HostTailData : public HostValueServices {
protected:
    void SetUp() override {
        HostValueServices::SetUp();
        ASSERT_NE(MakeClass("TAIL", "OBJC"), nullptr);
        object = NewObject(FourCharCode("TAIL"));
        ASSERT_NE(object, nullptr);
        // Must be read before a tail is added, since the tail is measured from here.
        fixed = HandleSize(object);
    }
    std::string Tail() const {
        return std::string(static_cast<const char*>(HandleData(object)) + fixed,
                           static_cast<size_t>(HandleSize(object) - fixed));
    }
    void SetTail(const std::string& bytes) {
        // The data pointer is fetched only after the resize, because the block may have moved. An
        // empty string cuts the tail off.
        ASSERT_EQ(ResizeHandle(object, fixed + static_cast<int32_t>(bytes.size())), kNoError);
        std::memcpy(static_cast<char*>(HandleData(object)) + fixed, bytes.data(), bytes.size());
    }
    static Handle Block(const std::string& bytes) {
        return HandleFromBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    // Answers the number of bytes the stored tail takes; with the size-only flag set it answers
    // the same and writes nothing.
    Unit Write(Unit sizeOnly, Handle block, Unit base, Unit position) {
        return Entry<Call5>(kHostObutSuite, kObutWriteTailData)(U(object), sizeOnly, U(block), base, position);
    }
    Unit Read(Handle block, Unit base, Unit position) {
        return Entry<Call4>(kHostObutSuite, kObutReadTailData)(U(object), U(block), base, position);
    }
    ObjectHandle object = nullptr;
    int32_t fixed = 0;
};

// The stored form is a 4-byte length, high byte first, then the bytes. Here 4 + 5 = 9 is stored,
// and a padding byte that the length does not count makes 10. With a base of 2 this fills bytes 2
// to 11, the end of the 12-byte block.
TEST_F(HostTailData, AFiveByteTailRoundTripsPaddedToEven) {
    SetTail("ABCDE");
    Handle block = Block(std::string(12, '\xEE'));
    EXPECT_EQ(Write(1, block, 2, 0), 10) << "size only";
    EXPECT_EQ(std::string(static_cast<const char*>(HandleData(block)), 12), std::string(12, '\xEE'));
    EXPECT_EQ(Write(0, block, 2, 0), 10);
    // The literal is split because a hex escape runs on through every hex digit: joined,
    // "\x09ABCDE" would be one escape. The explicit size keeps the zero bytes.
    EXPECT_EQ(std::string(static_cast<const char*>(HandleData(block)) + 2, 10), std::string("\0\0\0\x09"
                                                                                            "ABCDE\0",
                                                                                            10));
    // The tail is removed first, so the five bytes found after the read can only have come from
    // the block.
    SetTail("");
    EXPECT_EQ(Read(block, 2, 0), 10);
    EXPECT_EQ(Tail(), "ABCDE");
    FreeHandle(block);
}

// The length counts its own four bytes, so 2 is too small; 11 runs past a block of 8; and four FF
// bytes would be negative if taken as signed. Each has to be refused before the object is resized,
// or the old tail would be lost.
TEST_F(HostTailData, ADamagedStoredLengthRaisesAndKeepsTheTail) {
    SetTail("keep");
    struct Row {
        const char* what;
        std::string bytes;
    };
    // Sizes are given because the bytes begin with zeros, which would end a plain C string at
    // once.
    const Row rows[] = {{"below its own four bytes", std::string("\0\0\0\x02zz", 6)},
                        {"past the block", std::string("\0\0\0\x0Bzzzz", 8)},
                        {"a huge length", std::string("\xFF\xFF\xFF\xFFzz", 6)}};
    for (const Row& row : rows) {
        Handle block = Block(row.bytes);
        EXPECT_EQ(Raised([&] { Read(block, 0, 0); }), kEndOfFile) << row.what;
        EXPECT_EQ(Tail(), "keep") << row.what;
        FreeHandle(block);
    }
}

// Each test works in its own directory, named by process and test, so runs side by side do not
// meet in one file.
class HostWholeFiles : public HostValueServices {
protected:
    void SetUp() override {
        HostValueServices::SetUp();
        directory =
            std::filesystem::temp_directory_path() / ("qrv_smf_" + std::to_string(getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory);
        record = AllocateClearedHandle(sizeof(OpenFileRecord));
        ASSERT_NE(record, nullptr);
        std::string dos = "C:";
        // The record wants a drive path, so /tmp/a/DATA.BIN becomes C:\tmp\a\DATA.BIN.
        for (char c : (directory / "DATA.BIN").string()) dos += c == '/' ? '\\' : c;
        std::memcpy(static_cast<OpenFileRecord*>(HandleData(record))->path, dos.c_str(), dos.size() + 1);
    }
    void TearDown() override {
        // A test that stops early may leave the file open. It is closed while the record still
        // exists and before its directory is removed.
        if (FileRecordIsOpen(record)) FileRecordClose(record);
        FreeHandle(record);
        std::filesystem::remove_all(directory);
        HostValueServices::TearDown();
    }
    template <typename F>
    static F Smf(int offset) {
        return Entry<F>(kHostSmfSuite, offset);
    }
    std::filesystem::path directory;
    Handle record = nullptr;
};

// Creating a file leaves its record open, so the delete is refused until the close. Reads and
// writes take the count, then the position: 5 bytes from 3 would end at 8 in a file of 5 and give
// -36. A failed open leaves the record closed, so the next open can succeed.
TEST_F(HostWholeFiles, CodesOfTheFileLayerComeBackThroughTheSuite) {
    ASSERT_EQ(Smf<Call1>(kSmfFileCreate)(U(record)), 0);
    EXPECT_EQ(Smf<Call1>(kSmfFileDelete)(U(record)), -49) << "an open record";
    Handle bytes = HandleFromBytes("HELLO", 5);
    EXPECT_EQ(Smf<Call4>(kSmfFileWriteAt)(U(record), 5, 0, U(bytes)), 0);
    int32_t length = 0;
    EXPECT_EQ(Smf<Call2>(kSmfFileSize)(U(record), U(&length)), 0);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(Smf<Call4>(kSmfFileReadAt)(U(record), 5, 3, U(bytes)), -36) << "a read past the end";
    EXPECT_EQ(Smf<Call1>(kSmfFileClose)(U(record)), 0);
    EXPECT_EQ(Smf<Call2>(kSmfFileOpen)(U(record), 3), 28) << "no such mode";
    EXPECT_EQ(Smf<Call2>(kSmfFileOpen)(U(record), 1), 0);
    EXPECT_EQ(Smf<Call4>(kSmfFileReadAt)(U(record), 5, 0, U(bytes)), 0);
    EXPECT_EQ(std::string(static_cast<const char*>(HandleData(bytes)), 5), "HELLO");
    EXPECT_EQ(Smf<Call1>(kSmfFileClose)(U(record)), 0);
    EXPECT_EQ(Smf<Call1>(kSmfFileDelete)(U(record)), 0);
    // Asks the file system itself, so a delete that only answered 0 would not pass.
    EXPECT_FALSE(std::filesystem::exists(directory / "DATA.BIN"));
    FreeHandle(bytes);
}

}  // namespace

namespace {

Unit gCommittedFlags = 0;
// Counts the commits, because the flags alone can't show whether changes came once, twice or not
// at all.
int gCommits = 0;
QRV_METHOD(KeepCommittedFlags) {
    gCommittedFlags = a1;
    ++gCommits;
    return 0;
}
QRV_METHOD(AnswerOptionalRequest) { return 55; }

// Changes posted under the lock are held and sent as one commit when it ends: 4 becomes 5 with bit
// 1 added. The redraw is posted with no lock held, so it is committed at once, as 2 with the same
// bit, giving 3.
TEST_F(HostValueServices, ChangesPostedUnderAnUpdateLockWaitForItsEnd) {
    ClassRecord* record = MakeClass("CHNG", "OBJC");
    ASSERT_TRUE(AddMethod(record, msgCommitChanges, KeepCommittedFlags));
    ObjectHandle object = NewObject(FourCharCode("CHNG"));
    gCommits = 0;
    Slot<Call1>(kHostBeginUpdate)(U(object));
    Slot<Call2>(kHostPostChanges)(U(object), 4);
    EXPECT_EQ(gCommits, 0);
    Slot<Call1>(kHostEndUpdate)(U(object));
    EXPECT_EQ(gCommits, 1);
    EXPECT_EQ(gCommittedFlags, 5) << "the changed bit is always added";
    Slot<Call1>(kHostPostRedraw)(U(object));
    EXPECT_EQ(gCommits, 2);
    EXPECT_EQ(gCommittedFlags, 3);
}

// -1 means the class has no method for the request, which sets it apart from an answer a method
// gives. A null object may not be modified, by the slot or by the suite's entry.
TEST_F(HostValueServices, TheOptionalRequestAnswersMinusOneWithoutAHandlerOfItsOwn) {
    ClassRecord* plain = MakeClass("PLN ", "OBJC");
    ClassRecord* answering = MakeClass("ANS ", "OBJC");
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(AddMethod(answering, 0x1607AB67, AnswerOptionalRequest));
    auto request = Slot<Call1>(kHostSendOptionalRequest);
    EXPECT_EQ(request(U(NewObject(FourCharCode("PLN ")))), -1);
    EXPECT_EQ(request(U(NewObject(FourCharCode("ANS ")))), 55);
    EXPECT_EQ(Slot<Call1>(kHostMayModify)(0), 0);
    EXPECT_EQ(Entry<Call1>(kHostObutSuite, kObutMayModify)(0), 0);
}

// The limit counts characters: 4 of the 6 are copied and the answer is the new length. Of the two
// comparisons, the Pascal one minds case and the folded one does not; "HeLL" and "help" differ at
// the fourth letter.
TEST_F(HostValueServices, PascalTextsCompareAndCopyLowerCased) {
    PascalString out{};
    for (auto copy : {Slot<Call3>(kHostCopyLowerPascal), Entry<Call3>(kHostMiscSuite, kMiscCopyLowerPascal)}) {
        EXPECT_EQ(copy(U(static_cast<const uint8_t*>(Pascal("ABCdef"))), U(out), 4), 4);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "abcd");
    }
    EXPECT_EQ(Slot<Call2>(kHostEqualPascal)(U(static_cast<const uint8_t*>(Pascal("ab"))),
                                            U(static_cast<const uint8_t*>(Pascal("ab")))),
              1);
    EXPECT_EQ(Slot<Call2>(kHostEqualPascal)(U(static_cast<const uint8_t*>(Pascal("ab"))),
                                            U(static_cast<const uint8_t*>(Pascal("aB")))),
              0);
    EXPECT_EQ(Slot<Call3>(kHostEqualTextFolded)(U("HeLLo"), U("hello"), 5), 1);
    EXPECT_EQ(Slot<Call3>(kHostEqualTextFolded)(U("HeLLo"), U("help!"), 4), 0);
}

}  // namespace

namespace {

std::string PascalText(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

// The limits count the whole buffer, not the characters: 4 for a C string leaves room for 3 and
// the terminator, "hel", and 3 for a Pascal string leaves 2 after the count byte, "he".
TEST_F(HostValueServices, MiscStringEntriesKeepTheirLimits) {
    auto misc = [](int offset) { return Entry<Call3>(kHostMiscSuite, offset); };
    EXPECT_EQ(PascalText(reinterpret_cast<const uint8_t*>(Entry<Call1>(kHostMiscSuite, kMiscDepthCodeName)(3))),
              "color16");
    // A code without a name gives an empty text, not a null pointer.
    EXPECT_EQ(PascalText(reinterpret_cast<const uint8_t*>(Entry<Call1>(kHostMiscSuite, kMiscDepthCodeName)(2))), "");
    EXPECT_EQ(Entry<Call1>(kHostMiscSuite, kMiscToUpperChar)('q'), 'Q');
    EXPECT_EQ(Entry<Call1>(kHostMiscSuite, kMiscToLowerChar)('Q'), 'q');
    EXPECT_EQ(Entry<Call1>(kHostMiscSuite, kMiscCStringLength)(U("seven!!")), 7);
    // Filled with letters, so the comparison passes only if the copy writes its own terminator.
    char buffer[8] = "xxxxxxx";
    misc(kMiscPascalToCLimited)(U(static_cast<const uint8_t*>(Pascal("hello"))), U(buffer), 4);
    EXPECT_STREQ(buffer, "hel");
    PascalString out{};
    misc(kMiscCToPascalLimited)(U("hello"), U(out), 3);
    EXPECT_EQ(PascalText(out), "he");
    PascalString full{};
    std::memset(full + 1, 'a', 250);
    full[0] = 250;
    // Appending 10 characters to 250 would make 260, more than a count byte can hold. Only the
    // first 5 fit, so the last one is '4'.
    Entry<Call2>(kHostMiscSuite, kMiscAppendPascal)(U(static_cast<const uint8_t*>(Pascal("0123456789"))), U(full));
    EXPECT_EQ(full[0], 255);
    EXPECT_EQ(full[255], '4');
    Entry<Call2>(kHostMiscSuite, kMiscAppendChar)('z', U(full));
    EXPECT_EQ(full[0], 255) << "no room for one more";
    // The order is in the sign of the low 16 bits, so the answer is narrowed before it is
    // compared.
    EXPECT_LT(static_cast<int16_t>(Entry<Call2>(kHostMiscSuite, kMiscComparePascal)(
                  U(static_cast<const uint8_t*>(Pascal("abc"))), U(static_cast<const uint8_t*>(Pascal("abd"))))),
              0);
    EXPECT_EQ(misc(kMiscEqualBytes)(U("abcX"), U("abcY"), 3), 1);
    EXPECT_EQ(misc(kMiscEqualBytes)(U("abcX"), U("abcY"), 4), 0);
}

}  // namespace

namespace {

// The items are year, month, day, hour, minute and second; the seventh does not change the result.
// Days past the month's end carry on: midnight of 1 April is 2879539200, and 39 days of 86400
// seconds more give the second row's 2882908800. A single number is taken as seconds, while a date
// of only two items gives 0.
TEST_F(HostValueServices, MiscParseDateTimeReadsDateTextsIntoSeconds) {
    const struct {
        const char* text;
        uint32_t seconds;
    } rows[] = {
        {"1995,4,1,13,5,0,7", 2879586300u},
        {"1995,4,40,0,0,0,1", 2882908800u},  // day 40 of April is 10 May
        {"13", 13u},
        {"1995,4", 0u},
        {"0", 0u},
        {"", 0u},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // Starts at a value no row expects, so the rows of 0 show that the output was written.
        uint32_t seconds = 99;
        Entry<Call2>(kHostMiscSuite, kMiscParseDateTime)(U(static_cast<const uint8_t*>(Pascal(row.text))), U(&seconds));
        EXPECT_EQ(seconds, row.seconds);
    }
}

}  // namespace
