// tests/host/script_message_services_test.cpp: command lines and script
// messages that plug-ins send through the host interface table, taken by the
// scripts of a small path of parts whose parents and current card the test
// names.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/libraries/host_services.h"
#include "core/objects/object.h"
#include "core/services/stack_services.h"
#include "host/host_services.h"
#include "script/script.h"
#include "stack/parts.h"
#include "tools/qrvscript/script_harness.h"

namespace {

using Unit = intptr_t;
using Call1 = Unit (*)(Unit);
using Call3 = Unit (*)(Unit, Unit, Unit);

// Maps a part to its parent. A part with no entry here, or with a null one, ends the message path.
std::map<ObjectHandle, ObjectHandle> gParents;
ObjectHandle gCurrentCard = nullptr;

// Slots take and answer integers only, so pointers pass through this cast on their way in.
template <typename P>
Unit U(P* pointer) {
    return reinterpret_cast<Unit>(pointer);
}

class HostScriptMessages : public ::testing::Test {
protected:
    // The two stack lambdas capture nothing and read the globals instead, so a test may name the
    // parents and the card at any time after this.
    void SetUp() override {
        qrvscript::RestartHarness();
        gParents.clear();
        gCurrentCard = nullptr;
        InstallStackServices(StackServices{.getParentPart = [](ObjectHandle part) -> ObjectHandle {
                                               auto found = gParents.find(part);
                                               return found != gParents.end() ? found->second : nullptr;
                                           },
                                           .currentCard = []() -> ObjectHandle { return gCurrentCard; }});
        InstallHostLayerServices();
        BuildHostInterface();
        SetResult(nullptr);
    }
    // The path is emptied before the parts are disposed, so a lookup made while one is being
    // disposed finds neither a parent nor a card that is already gone.
    void TearDown() override {
        gParents.clear();
        gCurrentCard = nullptr;
        for (ObjectHandle part : parts_) Send(part, msgDispose);
        DisposeExecutionContext();
    }

    // The parts get the kind of a card, even those that play a stack or a button: only the parent
    // given here sets their place on the path. Ids run from 1 in the order of making, so no two
    // parts of one test share one.
    ObjectHandle Part(const std::string& script, ObjectHandle parent = nullptr) {
        ObjectHandle part = qrvscript::NewScriptedPart(script);
        EXPECT_NE(part, nullptr) << script;
        gParents[part] = parent;
        HeaderOf(part)->kind = kPartKindCard;
        HeaderOf(part)->id = static_cast<int32_t>(parts_.size() + 1);
        parts_.push_back(part);
        return part;
    }

    // The slot is an untyped entry, so the cast must match the service's argument count.
    static Unit DoCommandLine(const char* line) {
        return reinterpret_cast<Call1>(GetHostInterface()->slots[HostSlotIndex(kHostDoCommandLine)])(U(line));
    }
    static Unit SendScriptMessage(ObjectHandle target, const uint8_t* name, const char* parameter) {
        return reinterpret_cast<Call3>(GetHostInterface()->slots[HostSlotIndex(kHostSendScriptMessage)])(
            U(target), U(name), U(parameter));
    }
    // A null handle and an empty one both read as the empty string, so a test can't tell them
    // apart by this.
    static std::string Result() {
        Handle result = GetResultHandle();
        const int32_t size = result != nullptr ? HandleSize(result) : 0;
        return size > 0 ? std::string(static_cast<const char*>(HandleData(result)), static_cast<size_t>(size))
                        : std::string();
    }

    std::vector<ObjectHandle> parts_;
};

// Holds a length-prefixed copy of a C string. The pointer it converts to lives as long as the
// object, which for a temporary is the end of the full call.
struct Name {
    explicit Name(const char* text) { CToPascal(text, bytes); }
    operator const uint8_t*() const { return bytes; }
    PascalString bytes;
};

// The words after the message name are evaluated before the handler sees them: "greet 1 * 2"
// passes 2 and the handler returns 3. An empty line answers 0 and leaves no result.
TEST_F(HostScriptMessages, ACommandLineGoesToTheCurrentCardAndAnswersItsErrorNumber) {
    const struct {
        const char* cardScript;
        const char* line;
        Unit answer;
        const char* result;
    } rows[] = {
        {"on greet x\rreturn x + 1\rend greet\r", "greet 41", 0, "42"},
        {"on greet x\rreturn x + 1\rend greet\r", "greet 1 * 2\r", 0, "3"},
        {"on greet x\rreturn x + 1\rend greet\r", "frobnicate 1", 13, ""},
        {"on greet x\rreturn x + 1\rend greet\r", "", 0, ""},
        {"on greet x\rreturn x + 1\rend greet\r", "3 + 4", 50, ""},
        // An error of the handler that took the line comes back as its number.
        {"on greet\rfrobnicate\rend greet\r", "greet", 13, ""},
        {"on greet\rreturn 1 / 0\rend greet\r", "greet", 43, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        ObjectHandle stack = Part("");
        gCurrentCard = Part(row.cardScript, stack);
        // Drops the result of the row before, which would otherwise answer for the empty line,
        // whose row expects none.
        SetResult(nullptr);
        EXPECT_EQ(DoCommandLine(row.line), row.answer);
        // Only rows that answer 0 have their result compared; the empty texts in the error rows
        // are placeholders.
        if (row.answer == 0) {
            EXPECT_EQ(Result(), row.result);
        }
        // The nesting count must be back at 0 after errors too, or a failed line would count
        // against the next.
        EXPECT_EQ(MessageNestingCount(), 0);
    }
}

TEST_F(HostScriptMessages, ACommandLineLeavesTheScannerWhereThePluginFoundIt) {
    gCurrentCard = Part("on greet x\rreturn x\rend greet\r");
    const char text[] = "first second third";
    ScanFrom(reinterpret_cast<const uint8_t*>(text));
    // The first token is already read when scanning starts, so one step more makes "second" the
    // current one.
    NextToken();
    const uint8_t* pointer = GetScanPointer();
    EXPECT_EQ(DoCommandLine("greet 5"), 0);
    EXPECT_EQ(Result(), "5");
    EXPECT_EQ(GetScanPointer(), pointer);
    // The token text is a count byte followed by its characters.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(GetTokenText() + 1), GetTokenText()[0]), "second");
}

// The plug-in's line lies in one block with the script being read, before
// the script's end or after it: either way the line is read to its zero
// byte, and the script's end is the same after.
TEST_F(HostScriptMessages, ACommandLineIsReadToItsZeroByteWhileAScriptIsRead) {
    gCurrentCard = Part("on greet x\rreturn x\rend greet\r");
    const char kScript[] = "plum pear";
    // The zero byte splits the line: read to it, the handler gets 5; read on through " * 3", it
    // would get 15.
    const char kLine[] = "greet 5\0 * 3";
    const struct {
        size_t scriptAt;
        size_t lineAt;
    } rows[] = {{64, 0}, {0, 64}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lineAt);
        // The filler holds no zero byte, so nothing but the line's own terminator can end it.
        std::vector<uint8_t> block(128, 'x');
        // Copied without its terminator, so the script's end is known by the scan limit alone.
        std::memcpy(block.data() + row.scriptAt, kScript, sizeof kScript - 1);
        std::memcpy(block.data() + row.lineAt, kLine, sizeof kLine);
        const uint8_t* script = block.data() + row.scriptAt;
        ScanTextFrom(script, sizeof kScript - 1);
        SetResult(nullptr);
        EXPECT_EQ(DoCommandLine(reinterpret_cast<const char*>(block.data() + row.lineAt)), 0);
        EXPECT_EQ(Result(), "5");
        EXPECT_EQ(GetScanLimit(), script + sizeof kScript - 1);
        EXPECT_EQ(GetTokenStart(), script);
    }
    // The blocks are gone by now, so the limit must not be left pointing into one.
    SetScanLimit(nullptr);
}

// The path runs from button to card to stack, and the first part with a handler takes the message.
// "twice" sent to the button is answered by the card with 21 * 2 = 42. A null target starts at the
// current card, and the answer is 1 when a handler took the message, 0 when none did.
TEST_F(HostScriptMessages, AMessageGoesToItsTargetOrTheCurrentCardAlongThePath) {
    ObjectHandle stack = Part("on stackonly\rreturn \"stack\"\rend stackonly\r");
    ObjectHandle card = Part("on mouseup\rreturn \"card\"\rend mouseup\ron twice x\rreturn x * 2\rend twice\r", stack);
    ObjectHandle button = Part("on mouseup\rreturn \"button\"\rend mouseup\r", card);
    gCurrentCard = card;
    const struct {
        ObjectHandle target;
        const char* name;
        const char* parameter;
        Unit answer;
        const char* result;
    } rows[] = {
        {button, "mouseup", nullptr, 1, "button"}, {nullptr, "mouseup", nullptr, 1, "card"},
        {button, "twice", "21", 1, "42"},          {button, "stackonly", nullptr, 1, "stack"},
        {button, "nothing", nullptr, 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetResult(nullptr);
        EXPECT_EQ(SendScriptMessage(row.target, Name(row.name), row.parameter), row.answer);
        EXPECT_EQ(Result(), row.result);
    }
}

}  // namespace
