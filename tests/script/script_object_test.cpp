// tests/script/script_object_test.cpp: a part's script object keeps
// its text, also when start-up has already given 'SCRP' its place in the
// class order.
#include "program/builtin_classes.h"
#include "tests/script/script_fixture.h"

namespace {

std::string ScriptTextOf(ObjectHandle script) {
    Handle out = AllocateHandle(0);
    Send(script, msgGetScriptText, reinterpret_cast<intptr_t>(out));
    std::string text = HandleText(out);
    FreeHandle(out);
    return text;
}

void SetScriptTextOf(ObjectHandle script, const std::string& text) {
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
    EXPECT_EQ(ScriptTextOf(script), "on mouseUp\rbeep\rend mouseUp\r");
    EXPECT_EQ(HeaderOf(script)->modified, 1);
    Send(script, msgDispose);
}

}  // namespace

using ScriptObjects = ScriptEngine;

TEST_F(ScriptObjects, KeepTheirTextInAClassOfTheirOwn) {
    ASSERT_EQ(LookUpClass(FourCharCode("SCRP")), nullptr);
    ExpectTextKept();
}

TEST_F(ScriptObjects, KeepTheirTextWhenTheClassOrderHeldTheirPlaceFirst) {
    ASSERT_NE(RegisterPlaceholderClass(FourCharCode("SCRP")), nullptr);
    ExpectTextKept();
    ExpectTextKept();
}
