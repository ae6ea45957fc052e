// tests/script/handlers/script_object_test.cpp: a part's script object keeps
// its text, also when start-up has already given 'SCRP' its place in the
// class order.
#include "program/builtin_classes.h"
#include "script/handlers/handlers.h"
#include "tests/script/script_fixture.h"

namespace {

// The handle travels through the message as an integer and starts empty, so the script object has
// to size it and fill it. The text is copied into a string before the handle is freed.
std::string ScriptTextOf(ObjectHandle script) {
    Handle out = AllocateHandle(0);
    Send(script, msgGetScriptText, reinterpret_cast<intptr_t>(out));
    std::string text = HandleText(out);
    FreeHandle(out);
    return text;
}

void SetScriptTextOf(ObjectHandle script, const std::string& text) {
    // The handle is freed as soon as the send returns, so a text read back later can only come
    // from the object's own storage.
    Handle source = HandleFromBytes(text.data(), static_cast<int32_t>(text.size()));
    EXPECT_EQ(Send(script, msgSetScriptText, reinterpret_cast<intptr_t>(source)), 1);
    FreeHandle(source);
}

// A new script object is unmodified; setting its text keeps a copy and
// marks it modified.
void ExpectTextKept() {
    ObjectHandle script = NewScriptObject(nullptr);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(ClassIdOf(script), FourCharCode("SCRP"));
    EXPECT_EQ(HeaderOf(script)->modified, 0);
    SetScriptTextOf(script, "on mouseUp\rbeep\rend mouseUp");
    // The text went in without a final return and comes back with one added.
    EXPECT_EQ(ScriptTextOf(script), "on mouseUp\rbeep\rend mouseUp\r");
    EXPECT_EQ(HeaderOf(script)->modified, 1);
    Send(script, msgDispose);
}

}  // namespace

using ScriptObjects = ScriptEngine;

TEST_F(ScriptObjects, KeepTheirTextInAClassOfTheirOwn) {
    // Nothing is registered beforehand, so creating the first script object has to bring the class
    // into being.
    ASSERT_EQ(LookUpClass(FourCharCode("SCRP")), nullptr);
    ExpectTextKept();
}

TEST_F(ScriptObjects, KeepTheirTextWhenTheClassOrderHeldTheirPlaceFirst) {
    ASSERT_NE(RegisterPlaceholderClass(FourCharCode("SCRP")), nullptr);
    ExpectTextKept();
    // The second run meets the class as the first run left it, no longer a bare placeholder.
    ExpectTextKept();
}

TEST_F(ScriptObjects, TakeTextsUpToTheLimitWithTheirFinalReturn) {
    ASSERT_NE(RegisterScriptClass(), nullptr);
    // The final return counts towards the limit. One character below the limit fits with or
    // without its return, since a missing one is added. A text of exactly the limit without a
    // return would need one more and is refused. The empty text becomes a lone return, so back()
    // below has a character to read.
    const struct {
        std::string text;
        intptr_t taken;
    } rows[] = {
        {std::string(kScriptTextLimit - 1, 'x') + "\r", 1},
        {std::string(kScriptTextLimit, 'x'), 0},
        {std::string(kScriptTextLimit - 1, 'x'), 1},
        {"", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text.size());
        ObjectHandle script = NewScriptObject(nullptr);
        Handle source = HandleFromBytes(row.text.data(), static_cast<int32_t>(row.text.size()));
        EXPECT_EQ(Send(script, msgSetScriptText, reinterpret_cast<intptr_t>(source)), row.taken);
        FreeHandle(source);
        if (row.taken != 0) {
            EXPECT_EQ(ScriptTextOf(script).back(), '\r');
        }
        Send(script, msgDispose);
    }
}

TEST_F(ScriptObjects, FindTheFirstHandlerOfANameAndKind) {
    ASSERT_NE(RegisterScriptClass(), nullptr);
    ObjectHandle script = NewScriptObject(nullptr);
    SetScriptTextOf(script, "on a\rend a\rfunction a\rend a\ron a\rend a\r");
    // The name is a Pascal string whose literal is split, because "\x01a" would be read as one hex
    // escape. The answer is the offset just past the name: 4 for the first "on a", not 32 for the
    // second. With 0 as the last argument the function is found, at 21.
    EXPECT_EQ(Send(script, msgFind, reinterpret_cast<intptr_t>("\x01" "a"), 1), 4);
    EXPECT_EQ(Send(script, msgFind, reinterpret_cast<intptr_t>("\x01" "a"), 0), 21);
    EXPECT_EQ(Send(script, msgFind, reinterpret_cast<intptr_t>("\x01" "b"), 1), -1);
    Send(script, msgDispose);
}
