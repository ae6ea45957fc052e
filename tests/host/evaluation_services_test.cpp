// tests/host/evaluation_services_test.cpp: evaluation, chunk-list parsing,
// style words and LANG's evaluation entries as a plug-in calls them,
// through the host interface table.
#include <cstring>
#include <string>

#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/libraries/host_services.h"
#include "host/host_services.h"
#include "tests/script/script_fixture.h"

namespace {

using Unit = intptr_t;
using Call0 = Unit (*)();
using Call1 = Unit (*)(Unit);
using Call2 = Unit (*)(Unit, Unit);
using Call4 = Unit (*)(Unit, Unit, Unit, Unit);
using Call7 = Unit (*)(Unit, Unit, Unit, Unit, Unit, Unit, Unit);

// Carries an object's address in the integer unit that the table entries take for each argument. A
// literal null has no pointee type to deduce, so the tests pass a plain 0 for null.
template <typename P>
Unit U(P* pointer) {
    return reinterpret_cast<Unit>(pointer);
}

class HostEvaluationServices : public ScriptContext {
protected:
    // The base context is set up first, and the host services are installed before the table is
    // built. Slot and Entry read that table, so they have no use until this has run.
    void SetUp() override {
        ScriptContext::SetUp();
        InstallHostLayerServices();
        BuildHostInterface();
    }
    // The code a call raised, 0 when it returned.
    template <typename Body>
    static int16_t Raised(Body&& body) {
        // RunProtected takes a plain function pointer with one context pointer, so the captureless
        // lambda casts the context back to the body and calls it. The body has to be a temporary:
        // an lvalue would deduce Body as a reference, and Body* would not compile.
        FailureFrame frame;
        return RunProtected(
            frame, [](void* context) { (*static_cast<Body*>(context))(); }, &body);
    }
    template <typename F>
    static F Slot(int offset) {
        // An entry is named by its offset, which HostSlotIndex turns into an index into the slots.
        // The cast trusts the caller, so F must have the argument count and order of that entry.
        return reinterpret_cast<F>(GetHostInterface()->slots[HostSlotIndex(offset)]);
    }
    template <typename F>
    static F Entry(int suiteSlot, int offset) {
        // Takes two steps: the suite's slot in the host table gives the suite, and the offset then
        // picks the entry inside it.
        return SuiteService<F>(HostSuite(GetHostInterface(), suiteSlot), offset);
    }
};

TEST_F(HostEvaluationServices, AnExpressionsValueIsLeftInTheAccumulator) {
    Scan("3 * (2 + 4)");
    // The return value is only an error code, 0 for success. The result, 3 * 6 = 18, has to be
    // fetched from the accumulator afterwards.
    EXPECT_EQ(Slot<Call1>(kHostEvaluateExpression)(0), 0);
    int32_t integer = 0;
    ASSERT_TRUE(GetValueInteger(GetAccumulatorValue(), &integer));
    EXPECT_EQ(integer, 18);

    Scan("10, 20");
    CoordPoint point{};
    // The point is filled horizontal first, so "10, 20" gives h 10 and v 20, and the rectangle
    // below takes its four numbers as left, top, right, bottom.
    EXPECT_EQ(Slot<Call2>(kHostEvaluatePoint)(0, U(&point)), 0);
    EXPECT_EQ(point.h, 10);
    EXPECT_EQ(point.v, 20);

    Scan("1, 2, 30, 40");
    CoordRect rect{};
    EXPECT_EQ(Slot<Call2>(kHostEvaluateRect)(0, U(&rect)), 0);
    EXPECT_EQ(rect.left, 1);
    EXPECT_EQ(rect.top, 2);
    EXPECT_EQ(rect.right, 30);
    EXPECT_EQ(rect.bottom, 40);

    Scan("6 + 1");
    int32_t out = 0;
    // LANG's integer entry hands the value back through the pointer, so the accumulator is not
    // consulted here.
    EXPECT_EQ(Entry<Call2>(kHostLangSuite, kLangEvaluateInteger)(0, U(&out)), 0);
    EXPECT_EQ(out, 7);
}

TEST_F(HostEvaluationServices, AnErrorIsAnsweredAsItsNumberWithTheEvaluatorStackAsFound) {
    // Taken before any failure. Each later comparison with it shows that a failed evaluation left
    // nothing behind on the stack, even when it broke off inside a parenthesis.
    const int32_t depth = EvaluatorStackDepth();
    struct Row {
        const char* source;
        int offset;
        Unit code;
    };
    // A code of 0 in a row means that any non-zero answer will do; the unclosed parenthesis must
    // fail, but its number is not fixed here.
    const Row rows[] = {{"", kHostEvaluateExpression, kScriptErrorNoOperand},
                        {"2 * (3 +", kHostEvaluateExpression, 0},
                        {"", kHostEvaluateOperand, kScriptErrorNoOperand}};
    for (const Row& row : rows) {
        Scan(row.source);
        const Unit code = Slot<Call1>(row.offset)(0);
        if (row.code != 0) {
            EXPECT_EQ(code, row.code) << row.source;
        } else {
            EXPECT_NE(code, 0) << row.source;
        }
        EXPECT_EQ(EvaluatorStackDepth(), depth) << row.source;
    }

    Scan("\"abc\"");
    // The text evaluates but is not an integer. The 5 is there to show that the output is written
    // only on success.
    int32_t out = 5;
    EXPECT_EQ(Entry<Call2>(kHostLangSuite, kLangEvaluateInteger)(0, U(&out)), kScriptErrorNotInteger);
    EXPECT_EQ(out, 5) << "the output is left";
    EXPECT_EQ(EvaluatorStackDepth(), depth);
}

TEST_F(HostEvaluationServices, AChunkListIsParsedAtTheCurrentToken) {
    Scan("item 2 to 3 of line 1");
    Handle chunks = reinterpret_cast<Handle>(U(this));  // stale: the slot clears it
    ASSERT_EQ(Slot<Call1>(kHostParseChunkList)(U(&chunks)), 0);
    ASSERT_NE(chunks, nullptr);
    // The range "2 to 3" belongs to a single item chunk, so item and line make two chunks, not
    // three.
    EXPECT_EQ(Slot<Call1>(kHostCountChunks)(U(chunks)), 2);
    // The parsed list belongs to the caller, who gives it back through the host's own dispose
    // entry.
    Slot<Call1>(kHostDisposeChunkList)(U(chunks));

    Scan("line 4");
    chunks = nullptr;
    // This form takes the flag first and the address of the list second.
    ASSERT_EQ(Slot<Call2>(kHostParseChunkListWithFlag)(0, U(&chunks)), 0);
    EXPECT_EQ(Slot<Call1>(kHostCountChunks)(U(chunks)), 1);
    Slot<Call1>(kHostDisposeChunkList)(U(chunks));

    Scan("item \"x\"");
    // The pointer is stale again so that the null found after the failure must have been written
    // by the entry.
    chunks = reinterpret_cast<Handle>(U(this));
    EXPECT_EQ(Slot<Call1>(kHostParseChunkList)(U(&chunks)), kScriptErrorNotInteger);
    EXPECT_EQ(chunks, nullptr) << "a failed parse answers no list";
}

TEST_F(HostEvaluationServices, TheCStringEvaluationWritesAtMost255CharactersAndTheZero) {
    Scan("put 1");
    // Remembers where the outer script's scan stands. The entry scans a text of its own, and the
    // script must be able to go on from this token afterwards.
    const uint8_t* start = GetTokenStart();

    // Each literal holds 150 characters and so stays under the limit by itself; only the joined
    // value, 300 long, passes it. The cut leaves 255 characters at indexes 0 to 254 and the zero
    // at 255, so index 256 must still hold the 0x7F fill.
    const std::string half(150, 'x');
    const std::string expression = "\"" + half + "\" & \"" + half + "\"";
    char buffer[400];
    std::memset(buffer, 0x7F, sizeof buffer);
    // Success is 1 and failure 0 here, the reverse of the entries that answer an error code.
    EXPECT_EQ(Entry<Call2>(kHostLangSuite, kLangEvaluateCString)(U(expression.c_str()), U(buffer)), 1);
    EXPECT_EQ(std::strlen(buffer), 255u);
    EXPECT_EQ(buffer[256], 0x7F) << "nothing past the zero byte";
    EXPECT_EQ(GetTokenStart(), start) << "the scanner is put back";

    EXPECT_EQ(Entry<Call2>(kHostLangSuite, kLangEvaluateCString)(U("2 + 3"), U(buffer)), 1);
    EXPECT_STREQ(buffer, "5");
    EXPECT_EQ(Entry<Call2>(kHostLangSuite, kLangEvaluateCString)(U("2 +"), U(buffer)), 0);
    EXPECT_STREQ(buffer, "");
    // The failure before this already left an empty string, so the buffer is refilled to prove
    // that a null expression clears it too.
    std::strcpy(buffer, "old");
    EXPECT_EQ(Entry<Call2>(kHostLangSuite, kLangEvaluateCString)(0, U(buffer)), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(GetTokenStart(), start);
}

TEST_F(HostEvaluationServices, StyleWordsAreReadIntoBitsAndUnknownWordsRefused) {
    struct Row {
        const char* words;
        Unit read;
        int16_t bits;
    };
    // Each word adds one bit: bold 1 and shadow 16 make 17, italic 2 and underline 4 make 6, and
    // plain adds none. A space after the comma is accepted. One unknown word refuses the whole
    // list, and the output keeps its -1 although bold was known.
    const Row rows[] = {{"bold,shadow", 1, 17}, {"plain", 1, 0}, {"italic, underline", 1, 6}, {"bold,loud", 0, -1}};
    for (const Row& row : rows) {
        ScriptValue value = TextValue(row.words);
        int16_t bits = -1;
        EXPECT_EQ(Slot<Call2>(kHostParseTextStyle)(U(&value), U(&bits)), row.read) << row.words;
        EXPECT_EQ(bits, row.bits) << row.words;
        DisposeValue(&value);
    }
    PascalString text{};
    // The way back writes the words with a bare comma, so 17 gives exactly the first row's text.
    Slot<Call2>(kHostTextStyleToText)(17, U(text));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "bold,shadow");
}

TEST_F(HostEvaluationServices, TheResultIsSetAndReadBack) {
    // The setter takes a counted string, or 0 for no result. The getter answers 1 with the text,
    // or 0 with the length byte cleared, so "done" must not survive the second read.
    auto set = Entry<Call1>(kHostLangSuite, kLangSetResult);
    auto get = Entry<Call1>(kHostLangSuite, kLangGetResultText);
    PascalString text{};
    set(U(static_cast<const uint8_t*>(Pascal("done"))));
    EXPECT_EQ(get(U(text)), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "done");
    set(0);
    EXPECT_EQ(get(U(text)), 0);
    EXPECT_EQ(text[0], 0);
}

// A setter that keeps the code it was passed.
Unit gSetterCode = 0;
// Serves as the property setter of the test classes. It shows which code an adapter worked out
// and, by leaving the 99 the tests put in first, whether it was called at all.
QRV_METHOD(KeepSetterCode) {
    gSetterCode = a1;
    return 0;
}
// The same selector is used to add the method and to call the adapter; that match is what leads
// the adapter to KeepSetterCode.
constexpr Selector kKindSetter = 0x5A11A1F4;

TEST_F(HostEvaluationServices, TheEnumAdapterReadsAPluginsNameTable) {
    ClassRecord* record = MakeClass("KIND", "OBJC");
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(AddMethod(record, kKindSetter, KeepSetterCode));
    ObjectHandle object = NewObject(FourCharCode("KIND"));
    ASSERT_NE(object, nullptr);
    // The layout a plug-in builds: a name pointer and a 16-bit code, ended by a null name.
    struct PluginName {
        const char* name;
        int16_t code;
    };
    static const PluginName kNames[] = {{"macintosh", 0}, {"windows", 1}, {nullptr, 0}};
    auto set = Entry<Call7>(kHostLangSuite, kLangSetEnumProperty);
    struct Row {
        const char* text;
        Unit numbers;
        Unit index;
        int16_t raised;
        Unit code;
    };
    // Names match without regard to case, so "Windows" gives 1. A number passes as itself only
    // when numbers is 1: "7" gives 7, but with 0 it raises 18, the error passed as the last
    // argument. "beos" is neither a listed name nor a number and raises 18 too. An index other
    // than -1 raises 11 even for a known name. In the raising rows 99 remains, as the setter did
    // not run.
    const Row rows[] = {{"Windows", 0, -1, 0, 1}, {"macintosh", 0, -1, 0, 0}, {"7", 1, -1, 0, 7},
                        {"7", 0, -1, 18, 99},     {"beos", 1, -1, 18, 99},    {"windows", 0, 0, 11, 99}};
    for (const Row& row : rows) {
        ScriptValue value = TextValue(row.text);
        gSetterCode = 99;
        EXPECT_EQ(Raised([&] { set(U(object), kKindSetter, U(&value), row.index, U(kNames), row.numbers, 18); }),
                  row.raised)
            << row.text;
        EXPECT_EQ(gSetterCode, row.code) << row.text;
        // Raised returns normally even when the adapter raised, so the value is released in each
        // row.
        DisposeValue(&value);
    }
}

TEST_F(HostEvaluationServices, AnUnknownFontLeavesThePropertyAndAnswersFalse) {
    ClassRecord* record = MakeClass("FONT", "OBJC");
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(AddMethod(record, kKindSetter, KeepSetterCode));
    ObjectHandle object = NewObject(FourCharCode("FONT"));
    ASSERT_NE(object, nullptr);
    ScriptValue value = TextValue("no such font at all");
    gSetterCode = 99;
    // Starts at 1 so that the 0 checked below must come from the entry. Unlike the enum adapter,
    // this one refuses by its answer and raises nothing.
    Unit answer = 1;
    EXPECT_EQ(Raised([&] {
                  answer = Entry<Call4>(kHostLangSuite, kLangSetFontProperty)(U(object), kKindSetter, U(&value), -1);
              }),
              0);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(gSetterCode, 99) << "the setter is not called";
    DisposeValue(&value);
}

}  // namespace
