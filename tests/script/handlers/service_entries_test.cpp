// tests/script/handlers/service_entries_test.cpp: the script services: command
// lines, expressions into a caller's buffer, named containers, called both
// outside any handler and from a command while a handler runs; and the
// line height measured in a port.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/objects/object.h"
#include "core/services/script_services.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "graphics/ports/device_mapping.h"
#include "graphics/fonts/fonts.h"
#include "graphics/graphics.h"
#include "graphics/ports/port.h"
#include "script/script.h"
#include "tests/script/script_fixture.h"
#include "tools/qrvscript/script_harness.h"

namespace {

// A command's return value goes to the script engine, so the commands leave what the tests check
// in these globals.
int16_t gLineAnswer = -1;
const uint8_t* gTokenStartBefore = nullptr;
const uint8_t* gTokenStartAfter = nullptr;

// probe: runs a command line while its own line is being read, then reads
// the rest of its line as an expression into "it".
intptr_t ProbeCommand(intptr_t) {
    NextToken();
    gTokenStartBefore = GetTokenStart();
    // The nested line runs while the outer line is half read. It sets y in the running handler,
    // and the token start must be the same before and after it.
    gLineAnswer = SendCommandLine(reinterpret_cast<const uint8_t*>("put 7 into y\r"));
    gTokenStartAfter = GetTokenStart();
    // This reads "3 + 4" only if the nested line left the scanner in place.
    EvaluateExpression();
    SetLocalVariable(Pascal("it").bytes, nullptr, kPutInto, GetAccumulatorValue());
    return 0;
}

// rename: puts "B" into the second word of the running handler's x.
intptr_t RenameCommand(intptr_t) {
    NextToken();
    ScriptValue value;
    InitValue(&value);
    SetValuePascalText(Pascal("B").bytes, &value, false);
    // The container's name is itself script text, and x in it is the local variable of the handler
    // that called rename.
    gLineAnswer = PutIntoContainerNamed(Pascal("word 2 of x").bytes, &value, kPutInto);
    DisposeValue(&value);
    return 0;
}

class ServiceEntries : public ::testing::Test {
protected:
    void SetUp() override {
        qrvscript::RestartHarness();
        // No test expects -1, so a command that never ran cannot pass for one that answered 0.
        gLineAnswer = -1;
        RegisterCommand(Pascal("probe").bytes, ProbeCommand);
        RegisterCommand(Pascal("rename").bytes, RenameCommand);
    }
    void TearDown() override { DisposeExecutionContext(); }

    static std::string Run(const std::string& body) {
        qrvscript::Options options;
        options.text = body;
        // The value a body returns is the last line of output; back() needs at least one line.
        return qrvscript::RunScript(options).lines.back();
    }
    static int16_t Line(const char* text) { return SendCommandLine(reinterpret_cast<const uint8_t*>(text)); }
};

}  // namespace

TEST_F(ServiceEntries, SendCommandLinesAndAnswerTheirErrorNumbers) {
    // Expressions such as "3 + 4" and a bare return are no commands and get the same answer as an
    // unknown word. A known command with something left over after its arguments gives a syntax
    // error instead. Each line ends with a return.
    const struct {
        const char* line;
        int16_t answer;
    } rows[] = {
        {"put 1 into x\r", 0},
        {"3 + 4\r", kScriptErrorCantUnderstand},
        {"\"text\"\r", kScriptErrorCantUnderstand},
        {"frobnicate\r", kScriptErrorCantUnderstand},
        {"get 1 2\r", kScriptErrorSyntax},
        {"put 1 into x 5\r", kScriptErrorSyntax},
        {"divide x by 0\r", kScriptErrorDivideByZero},
        {"\r", kScriptErrorCantUnderstand},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(Line(row.line), row.answer);
    }
}

TEST_F(ServiceEntries, LeaveARunningHandlersScannerWhereItWas) {
    // The nested line puts 7 into y and the rest of the probe line puts 3 + 4 into it, so the sum
    // is 14.
    EXPECT_EQ(Run("probe 3 + 4\rreturn y + it"), "14");
    EXPECT_EQ(gLineAnswer, 0);
    EXPECT_NE(gTokenStartBefore, nullptr);
    EXPECT_EQ(gTokenStartAfter, gTokenStartBefore);
    EXPECT_EQ(Run("put \"a b c\" into x\rrename\rreturn x"), "a B c");
    EXPECT_EQ(gLineAnswer, 0);
}

TEST_F(ServiceEntries, CutAnEvaluatedValueToTheCallersBuffer) {
    char buffer[8];
    // The filler shows whether anything is written past the size passed in.
    std::memset(buffer, '#', sizeof buffer);
    // The size counts the closing zero, so 4 leaves room for three of the six characters, and the
    // byte at index 4 must stay untouched.
    EXPECT_TRUE(EvaluateCString("\"abc\" & \"def\"", buffer, 4));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], '#');
    EXPECT_TRUE(EvaluateCString("2 + 3", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "5");
    EXPECT_TRUE(EvaluateCString("\"abcdefgh\"", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "abcdefg");
    // A size of 1 has room for the closing zero alone; that still counts as success.
    EXPECT_TRUE(EvaluateCString("\"ab\"", buffer, 1));
    EXPECT_STREQ(buffer, "");
    // A failed expression leaves an empty text, not the value from an earlier call.
    EXPECT_FALSE(EvaluateCString("2 +", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(EvaluateCString(nullptr, buffer, sizeof buffer));
    // With size 0 not even the closing zero fits, so the call fails.
    EXPECT_FALSE(EvaluateCString("1", buffer, 0));
}

TEST_F(ServiceEntries, ReadAndWriteContainersNamedInScriptSyntax) {
    ScriptValue value;
    InitValue(&value);
    SetValuePascalText(Pascal("one two").bytes, &value, false);
    EXPECT_EQ(PutIntoContainerNamed(Pascal("v").bytes, &value, kPutInto), 0);
    SetValuePascalText(Pascal("!").bytes, &value, true);
    // Putting after a chunk changes the variable around it: "one two" becomes "one! two".
    EXPECT_EQ(PutIntoContainerNamed(Pascal("word 1 of v").bytes, &value, kPutAfter), 0);
    DisposeValue(&value);
    ScriptValue out;
    InitValue(&out);
    EXPECT_EQ(GetContainerValueNamed(Pascal("v").bytes, &out), 0);
    PascalString text;
    ValueToPascalLimited(&out, text, 255);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "one! two");
    DisposeValue(&out);
    int16_t kind = 0;
    // Starting at -1 proves that the call wrote the 0 expected below.
    int32_t kindValue = -1;
    EXPECT_EQ(GetContainerKindNamed(Pascal("v").bytes, &kind, &kindValue), 0);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(kindValue, 0);
    // A literal is a value but no place to store one.
    EXPECT_EQ(GetContainerKindNamed(Pascal("3").bytes, &kind, &kindValue), kScriptErrorExpectedContainer);
    InitValue(&value);
    SetValueInteger(1, &value, false);
    // "item of v" lacks the item's number, which is reported as a missing integer, not as a syntax
    // error.
    EXPECT_EQ(PutIntoContainerNamed(Pascal("item of v").bytes, &value, kPutInto), kScriptErrorNotInteger);
    DisposeValue(&value);
}

namespace {
// Kept at file scope so that the lambda given to the stack services can reach it without a
// capture.
ObjectHandle gArrowCard = nullptr;
}  // namespace

TEST_F(ServiceEntries, SendArrowKeysToTheCurrentCardByName) {
    // This test has installed no current card yet, so the key finds no taker.
    EXPECT_FALSE(SendArrowKey(28));
    // The handler copies its parameter into a global, the only trace of the key that the test can
    // read after the send.
    gArrowCard = qrvscript::NewScriptedPart("on arrowkey k\rglobal pressed\rput k into pressed\rend arrowkey\r");
    ASSERT_NE(gArrowCard, nullptr);
    InstallStackServices(StackServices{.currentCard = [] { return gArrowCard; }});
    const struct {
        int16_t code;
        const char* name;
    } rows[] = {{28, "left"}, {29, "right"}, {30, "up"}, {31, "down"}, {0, "down"}};
    // Code 0 is no arrow code of the other rows, yet it is expected to arrive as "down". Every row
    // overwrites the same global.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_TRUE(SendArrowKey(row.code));
        ScriptValue value;
        InitValue(&value);
        ASSERT_EQ(GetGlobalVariable(Pascal("pressed").bytes, nullptr, &value), kVariableFound);
        PascalString text;
        ValueToPascalLimited(&value, text, 255);
        DisposeValue(&value);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), row.name);
    }
    // The service stops handing out the card before the card is disposed, so no later call can
    // reach a dead object.
    InstallStackServices(StackServices{.currentCard = []() -> ObjectHandle { return nullptr; }});
    Send(gArrowCard, msgDispose);
    gArrowCard = nullptr;
}

TEST_F(ServiceEntries, MeasureALineInThePortAndPutItsTextSettingsBack) {
    GraphicsStartup();
    GraphicsObjectsStartup();
    FontStartup();
    auto port = std::make_unique<GraphicsPort>();
    InitGraphicsPort(port.get());
    SetPortFontSize(0, 9);
    PortFontMetrics small{};
    GetPortFontMetrics(&small);
    SetPortFontSize(0, 24);
    PortFontMetrics large{};
    GetPortFontMetrics(&large);
    // The port goes back to 9 after both sizes are measured, so a FontLineHeight call that left
    // its own 24 behind would show in the checks below.
    SetPortFontSize(0, 9);
    const int16_t font = port->textFont;
    // The size is fixed point with the whole points in the upper 16 bits: 24 << 16 is 1572864.
    // GetFontMetrics further down takes plain 24.
    EXPECT_EQ(FontLineHeight(font, 24 << 16), large.ascent + large.descent + large.leading);
    EXPECT_EQ(FontLineHeight(font, 9 << 16), small.ascent + small.descent + small.leading);
    EXPECT_GT(FontLineHeight(font, 24 << 16), FontLineHeight(font, 9 << 16));
    EXPECT_EQ(port->textSize, 9);
    EXPECT_EQ(port->textFont, font);
    int16_t ascent = 0;
    int16_t descent = 0;
    GetFontMetrics(font, 0, 24, nullptr, &ascent, &descent);
    EXPECT_EQ(ascent, large.ascent);
    EXPECT_EQ(descent, large.descent);
    FontShutdown();
    // The port is closed while the graphics objects and graphics are still up; those two then shut
    // down in the reverse of their start order.
    CloseGraphicsPort(port.get(), true);
    GraphicsObjectsShutdown();
    GraphicsShutdown();
}

TEST_F(ServiceEntries, RaiseAnErrorWithAPlugInsListAndGoBackToTheScriptList) {
    // RunProtected hands back the number of the error raised inside it, here 7.
    EXPECT_EQ(RunProtected([] { RaiseErrorFromList(2503, 7); }), 7);
    // The list number outlives the protected call, so the message can still be looked up in the
    // right list. Formatting the message uses it up and sets the list back to 99.
    EXPECT_EQ(FailureTextList(), 2503);
    PascalString text;
    FormatScriptError(text, nullptr);
    EXPECT_EQ(FailureTextList(), 99);
}
