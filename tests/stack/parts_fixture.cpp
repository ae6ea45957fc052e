#include "tests/stack/parts_fixture.h"

#include <cstring>

#include "graphics/graphics.h"

namespace {

constexpr uint32_t kScriptDoubleCode = FourCharCode("SCRP");

// The root header has to come first, because inherited root methods and HeaderOf work on the start
// of the instance. SetUp passes this struct's size when it creates the class.
struct ScriptDouble {
    RootHeader root;
    Handle text;
};

QRV_METHOD(DoubleInit) {
    MethodOfClassId(0, kRootClassCode, msgInit)(receiver, msgInit, 0, 0, 0, 0, 0, 0, 0, 0);
    // Allocated before the instance data is looked up, so no pointer into the instance is held
    // during an allocation.
    Handle text = AllocateHandle(0);
    static_cast<ScriptDouble*>(HandleData(static_cast<Handle>(receiver)))->text = text;
    return 0;
}
// The text handle is stored inside the instance, so it is freed before the root method disposes of
// that instance.
QRV_METHOD(DoubleDispose) {
    FreeHandle(static_cast<ScriptDouble*>(HandleData(static_cast<Handle>(receiver)))->text);
    return MethodOfClassId(0, kRootClassCode, msgDispose)(receiver, msgDispose, 0, 0, 0, 0, 0, 0, 0, 0);
}
// Copies into the handle the object owns, so the sender keeps its own and may free it. Marking the
// object modified is what the tests on reading and setting scripts look at.
QRV_METHOD(DoubleSetText) {
    CopyHandleInto(reinterpret_cast<Handle>(a1), static_cast<ScriptDouble*>(HandleData(static_cast<Handle>(receiver)))->text);
    HeaderOf(static_cast<Handle>(receiver))->modified = 1;
    return 1;
}
QRV_METHOD(DoubleGetText) {
    CopyHandleInto(static_cast<ScriptDouble*>(HandleData(static_cast<Handle>(receiver)))->text, reinterpret_cast<Handle>(a1));
    return 0;
}

ObjectHandle NewScriptDouble(ObjectHandle) { return NewObject(kScriptDoubleCode); }
// Cuts the text to maximum characters: a text of 40 with a maximum of 31 gives a length byte of 31
// and 31 characters. The output therefore needs room for maximum + 1 bytes.
int16_t PascalValue(const ScriptValue* value, uint8_t* out, int16_t maximum) {
    const auto* text = reinterpret_cast<const uint8_t*>(value);
    int16_t length = text[0] < maximum ? text[0] : maximum;
    // As the engine does: a PascalString into out.
    out[0] = static_cast<uint8_t>(length);
    std::memcpy(out + 1, text + 1, static_cast<size_t>(length));
    return length;
}
void AccumulatePascal(const uint8_t* text) {
    PartTest::Accumulator().assign(reinterpret_cast<const char*>(text + 1), text[0]);
}
void RecordSaveReport(const uint8_t* text) {
    PartTest::SaveReports().emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
}

std::vector<std::string>& InternedNames() {
    static std::vector<std::string> names;
    return names;
}
// An atom is the name's index in the list, compared with case. Names are never removed, so a name
// keeps its atom across tests in the same run.
int16_t InternName(const uint8_t* name) {
    std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
    auto& names = InternedNames();
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text) return static_cast<int16_t>(i);
    }
    names.push_back(text);
    return static_cast<int16_t>(names.size() - 1);
}
void PascalValueText(const ScriptValue* value, Handle out) {
    const auto* text = reinterpret_cast<const uint8_t*>(value);
    SetHandleBytes(text + 1, out, text[0]);
}
// Only the exact lower-case words count; any other text, such as "maybe", raises
// kScriptErrorNotBoolean.
bool PascalValueBoolean(const ScriptValue* value) {
    const auto* text = reinterpret_cast<const uint8_t*>(value);
    std::string word(reinterpret_cast<const char*>(text + 1), text[0]);
    if (word != "true" && word != "false") RaiseFailure(kScriptErrorNotBoolean);
    return word == "true";
}
void AccumulateText(Handle text) { PartTest::Accumulator() = PartTest::TextOf(text); }
void AccumulateInteger(int32_t value) { PartTest::Accumulator() = std::to_string(value); }
void AccumulateBoolean(bool value) { PartTest::Accumulator() = value ? "true" : "false"; }

constexpr uint32_t kLevelApplicationCode = FourCharCode("TAPL");
// The application double answers this for msgGetUserLevel, so a test changes the level without
// making another object.
int32_t gUserLevel = 5;
QRV_METHOD(AnswerUserLevel) { return gUserLevel; }

}  // namespace

void PartTest::SetUserLevel(int32_t level) { gUserLevel = level; }

// Goes through the same InternName that is installed as a service, so a test and the code it calls
// get equal atoms for equal names.
int16_t PartTest::Atom(const char* name) {
    uint8_t pascal[64];
    CToPascalLimited(name, pascal, sizeof pascal);
    return InternName(pascal);
}

std::string& PartTest::Accumulator() {
    static std::string accumulator;
    return accumulator;
}

std::vector<std::string>& PartTest::SaveReports() {
    static std::vector<std::string> reports;
    return reports;
}

// The order matters: the runtime and the root class come before the classes built on them, and a
// class has its methods before an object of it is made.
void PartTest::SetUp() {
    StackFileTest::SetUp();
    InitObjectRuntime();
    InitKindTables();
    BuildHostInterface();
    ASSERT_NE(CreateRootClass(), nullptr);
    GraphicsStartup();
    ASSERT_NE(RegisterEventHandlerClass(), nullptr);
    ASSERT_NE(RegisterRectViewClass(), nullptr);
    ASSERT_NE(RegisterPartClass(), nullptr);
    ASSERT_NE(RegisterStackClass(), nullptr);
    ClassRecord* script = CreateClass(kScriptDoubleCode, kRootClassCode, sizeof(ClassRecord), 8, sizeof(ScriptDouble));
    ASSERT_NE(script, nullptr);
    AddMethod(script, msgInit, DoubleInit);
    AddMethod(script, msgDispose, DoubleDispose);
    AddMethod(script, msgSetScriptText, DoubleSetText);
    AddMethod(script, msgGetScriptText, DoubleGetText);
    // Property names and modifiers share one interning function, so both draw their atoms from a
    // single list.
    InstallScriptServices(ScriptServices{.internPropertyName = InternName,
                                         .modifierAtom = InternName,
                                         .valueToBoolean = PascalValueBoolean,
                                         .setAccumulatorInteger = AccumulateInteger,
                                         .setAccumulatorBoolean = AccumulateBoolean,
                                         .valueToPascal = PascalValue,
                                         .valueToTextHandle = PascalValueText,
                                         .setAccumulatorPascal = AccumulatePascal,
                                         .setAccumulatorText = AccumulateText,
                                         .newScriptObject = NewScriptDouble});
    ClassRecord* application =
        CreateClass(kLevelApplicationCode, kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
    ASSERT_NE(application, nullptr);
    AddMethod(application, msgGetUserLevel, AnswerUserLevel);
    SetApplicationObject(NewObject(kLevelApplicationCode));
    // An earlier test may have left another level in the static.
    gUserLevel = 5;
    SetScriptRunningFlag(1);
    ResetOpenStacks();
    InstallStackClassServices();
    SetSaveFailureReporter(RecordSaveReport);
    // Both are statics, so leftovers from the test before would otherwise be seen here.
    Accumulator().clear();
    SaveReports().clear();
}

// Parts are disposed while the classes, services and application object are still in place. A test
// may have disposed of one itself, so only live ones get the message.
void PartTest::TearDown() {
    for (ObjectHandle part : owned_) {
        if (IsLiveObject(part)) Send(part, msgDispose);
    }
    owned_.clear();
    ObjectHandle application = ApplicationObject();
    // Detached before it is disposed, so ApplicationObject does not answer a dead object in
    // between.
    SetApplicationObject(nullptr);
    if (application != nullptr) Send(application, msgDispose);
    SetScriptRunningFlag(0);
    ResetOpenStacks();
    SetSaveFailureReporter(nullptr);
    GraphicsShutdown();
    StackFileTest::TearDown();
}

ObjectHandle PartTest::NewPart() {
    ObjectHandle part = NewObject(kPartClassCode);
    EXPECT_NE(part, nullptr);
    owned_.push_back(part);
    return part;
}

// Writes the part twice, first only measuring. The measuring pass must leave the block empty and
// must answer the same length as the real one. The bytes are then set to that length, so any spare
// room in the block is not compared.
std::vector<uint8_t> PartTest::Record(ObjectHandle part) {
    Handle block = AllocateHandle(0);
    intptr_t measured = WritePartRecord(part, true, block, 0, 0);
    EXPECT_EQ(HandleSize(block), 0) << "measuring wrote";
    intptr_t written = WritePartRecord(part, false, block, 0, 0);
    EXPECT_EQ(measured, written);
    std::vector<uint8_t> bytes = BytesOf(block);
    bytes.resize(static_cast<size_t>(written));
    FreeHandle(block);
    return bytes;
}

Handle PartTest::HandleOf(const std::vector<uint8_t>& bytes) {
    return HandleFromBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// Answers a copy, which stays valid after the handle is freed.
std::vector<uint8_t> PartTest::BytesOf(Handle handle) {
    const auto* data = static_cast<const uint8_t*>(HandleData(handle));
    return {data, data + HandleSize(handle)};
}

std::string PartTest::TextOf(Handle handle) {
    return {static_cast<const char*>(HandleData(handle)), static_cast<size_t>(HandleSize(handle))};
}

// Appends a header of three big-endian fields, the tag, the content's size and the version, and
// then the content without padding. The size leaves out the header: NAME with "Card" stores 5 and
// takes 17 bytes. The tag's array type admits four letters and their closing null.
void PartTest::AddChunk(std::vector<uint8_t>& record, const char (&tag)[5], const std::vector<uint8_t>& content,
                        uint32_t version) {
    uint8_t header[12];
    WriteBe32(header, FourCharCode(tag));
    WriteBe32(header + 4, static_cast<uint32_t>(content.size()));
    WriteBe32(header + 8, version);
    record.insert(record.end(), header, header + 12);
    record.insert(record.end(), content.begin(), content.end());
}

// The length goes into a single byte, so the text may have at most 255 characters. Empty text
// gives one byte of 0.
std::vector<uint8_t> PartTest::Pascal(const std::string& text) {
    std::vector<uint8_t> bytes(text.size() + 1);
    bytes[0] = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), bytes.begin() + 1);
    return bytes;
}
