// tests/script/properties/element_property_test.cpp: a property a plug-in registered
// for its class reaches its handlers when a chunk of the object is named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lists/dyn_array.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "script/chunks/chunks.h"
#include "script/properties/properties.h"
#include "script/script.h"
#include "stack/parts.h"
#include "tests/script/script_fixture.h"
#include "tools/qrvscript/script_harness.h"

namespace {

// Sends scripts to an object of a test class and checks that its registered property handlers run
// with the right chunk. SetUp restarts the harness, builds the class and registers DialGetter and
// DialSetter under "reading". RunIn then gives a new object the script and sends it "test". The
// handlers log each call through gCalls, which points at the fixture's calls_ only between SetUp
// and TearDown, so a test compares both the script's result and the log.
constexpr uint32_t kDialClass = FourCharCode("+DIA");
std::vector<std::string>* gCalls = nullptr;

// The element the chunk list names, as "line 2" is.
std::string ChunkText(intptr_t chunks) {
    auto list = reinterpret_cast<Handle>(chunks);
    // The null test comes first because a reading of the whole object may bring no list at all;
    // that and an empty list both add nothing to the log.
    const int32_t count = list != nullptr ? static_cast<const DynArrayHeader*>(HandleData(list))->count : 0;
    if (count == 0) return "";
    ChunkDescriptor chunk{};
    // Only a list of exactly one chunk is spelled out. A longer list, or a failed fetch, logs its
    // count in brackets, so it can't match an expected string.
    if (count != 1 || !DynArrayGet(list, 0, &chunk)) return " (" + std::to_string(count) + ")";
    return " " + std::to_string(chunk.chunkName) + ":" + std::to_string(chunk.start) + "-" + std::to_string(chunk.end);
}

// The getter answers through the accumulator, not a return value; the 42 put there is what the
// script's return hands back.
void DialGetter(ObjectHandle, intptr_t modifier, intptr_t chunks) {
    gCalls->push_back("get " + std::to_string(modifier) + ChunkText(chunks));
    SetAccumulatorInteger(42);
}
void DialSetter(ObjectHandle, const ScriptValue* value, intptr_t, intptr_t chunks) {
    // The value is const and conversion works in place, so the integer is taken from a copy, which
    // is disposed once the number is out.
    ScriptValue copy;
    InitValue(&copy);
    CopyValue(value, &copy, false);
    int32_t number = 0;
    GetValueInteger(&copy, &number);
    DisposeValue(&copy);
    gCalls->push_back("set " + std::to_string(number) + ChunkText(chunks));
}

class ElementProperty : public ::testing::Test {
protected:
    void SetUp() override {
        qrvscript::RestartHarness();
        gCalls = &calls_;
        ClassRecord* part = LookUpClass(kPartClassCode);
        ASSERT_NE(part, nullptr);
        // Record and instance sizes are taken from the part class, so the new class adds no
        // storage of its own.
        dial_ = CreateClass(kDialClass, kPartClassCode, part->recordSize, 2, part->instanceSize);
        ASSERT_NE(dial_, nullptr);
        RegisterObjectPropertyHandler(Pascal("reading").bytes, dial_, DialGetter, DialSetter);
    }
    void TearDown() override {
        gCalls = nullptr;
        DisposeExecutionContext();
    }
    // Runs the body as a handler of a new object of the class.
    static std::string RunIn(uint32_t classCode, const std::string& body) {
        ObjectHandle object = NewObject(classCode);
        EXPECT_NE(object, nullptr);
        const std::string script = "on test\r" + body + "\rend test\r";
        Handle text = HandleFromBytes(script.data(), static_cast<int32_t>(script.size()));
        Send(object, msgSetScript, text);
        FreeHandle(text);
        qrvscript::Outcome outcome;
        qrvscript::SendToPart(object, "test", "", &outcome);
        Send(object, msgDispose);
        // The outcome is a local, so the error is still readable after the object is disposed. An
        // error hides any result, and a missing or empty result reads as "".
        if (outcome.error != 0) return "error " + std::to_string(outcome.error);
        Handle result = GetResultHandle();
        if (result == nullptr || HandleSize(result) == 0) return "";
        return std::string(static_cast<const char*>(HandleData(result)), static_cast<size_t>(HandleSize(result)));
    }
    ClassRecord* dial_ = nullptr;
    std::vector<std::string> calls_;
};

using Strings = std::vector<std::string>;

TEST_F(ElementProperty, AChunkOfThePluginsObjectTakesAndGivesItsPropertyThroughTheHandlers) {
    // The handlers get the element's chunks.
    const std::string line = std::to_string(FindChunkName(Pascal("line").bytes));
    const std::string item = std::to_string(FindChunkName(Pascal("item").bytes));
    EXPECT_EQ(RunIn(kDialClass, "set the reading of line 2 of me to 7"), "");
    EXPECT_EQ(calls_, Strings{"set 7 " + line + ":2-2"});
    calls_.clear();
    EXPECT_EQ(RunIn(kDialClass, "return the reading of item 3 to 4 of me"), "42");
    // The -1 is the modifier a handler gets when the script uses none.
    EXPECT_EQ(calls_, Strings{"get -1 " + item + ":3-4"});
    calls_.clear();
    // The object itself: no chunks.
    EXPECT_EQ(RunIn(kDialClass, "return the reading of me"), "42");
    EXPECT_EQ(calls_, Strings{"get -1"});
}

TEST_F(ElementProperty, AnotherClassHasNoSuchProperty) {
    EXPECT_NE(RunIn(kPartClassCode, "set the reading of line 2 of me to 7"), "");
    // Reading may fail or answer something else; it only must not be 42. The empty log then proves
    // neither handler ran.
    EXPECT_NE(RunIn(kPartClassCode, "return the reading of line 2 of me"), "42");
    EXPECT_TRUE(calls_.empty());
}

}  // namespace
