// tests/host/tell_message_services_test.cpp: a plug-in class's tell
// messages, entered through the host table, are the words the script's tell
// command delivers to its objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/objects/class_registration.h"
#include "core/host_interface.h"
#include "core/objects/object.h"
#include "host/host_services.h"
#include "script/commands/command_procedures.h"
#include "script/script.h"
#include "stack/parts.h"
#include "tests/script/script_fixture.h"
#include "tools/qrvscript/script_harness.h"

namespace {

using Slot3 = intptr_t (*)(intptr_t, intptr_t, intptr_t);

constexpr uint32_t kSpinnerClass = FourCharCode("+SPN");
constexpr Selector kSpinSelector = 0x7A01;
constexpr Selector kHaltSelector = 0x7A02;

// The methods below are plain functions that can't reach the fixture, so they write through this
// pointer. It is set only while a test runs.
std::vector<std::string>* gHeard = nullptr;

QRV_METHOD(HeardSpin) {
    gHeard->push_back("spin");
    return 1;
}
QRV_METHOD(HeardHalt) {
    gHeard->push_back("halt");
    return 1;
}

class TellMessageServices : public ::testing::Test {
protected:
    // The class is made after the harness restart and takes the record and instance sizes of the
    // part class, so its objects are parts with no fields added and can hold a script.
    void SetUp() override {
        InstallHostLayerServices();
        qrvscript::RestartHarness();
        gHeard = &heard_;
        spinner_ = CreateClass(kSpinnerClass, kPartClassCode, LookUpClass(kPartClassCode)->recordSize, 2,
                               LookUpClass(kPartClassCode)->instanceSize);
        ASSERT_NE(spinner_, nullptr);
        ASSERT_TRUE(AddMethod(spinner_, kSpinSelector, HeardSpin));
        ASSERT_TRUE(AddMethod(spinner_, kHaltSelector, HeardHalt));
    }
    void TearDown() override {
        gHeard = nullptr;
        DisposeExecutionContext();
    }
    // The name is a temporary that lives until the call returns. The answer is 1 when the word was
    // entered and 0 when it was not.
    static intptr_t AddTell(ClassRecord* record, const char* name, Selector selector) {
        auto add = HostService<Slot3>(GetHostInterface(), kHostAddTellMessage);
        return add(reinterpret_cast<intptr_t>(record), reinterpret_cast<intptr_t>(Pascal(name).bytes), selector);
    }
    // Runs the handler body in an object of the plug-in class.
    std::string RunInSpinner(const std::string& body) {
        // Each run makes a fresh object, gives it the body wrapped in a "test" handler, sends it
        // that message and disposes it, so no script or state passes from one row to the next.
        ObjectHandle part = NewObject(kSpinnerClass);
        EXPECT_NE(part, nullptr);
        const std::string script = "on test\r" + body + "\rend test\r";
        Handle text = HandleFromBytes(script.data(), static_cast<int32_t>(script.size()));
        EXPECT_NE(Send(part, msgSetScript, text), 0);
        FreeHandle(text);
        qrvscript::Outcome outcome;
        EXPECT_TRUE(qrvscript::SendToPart(part, "test", "", &outcome));
        Send(part, msgDispose);
        // An error is returned as text with its number, so a failed comparison shows which error
        // the script met.
        return outcome.error != 0 ? "error " + std::to_string(outcome.error) : "ok";
    }

    ClassRecord* spinner_ = nullptr;
    std::vector<std::string> heard_;
};

using Strings = std::vector<std::string>;

// The word goes in as "Spin" and is found as "spin". A lookup that finds nothing answers 0, both
// for a word not entered and for the parent class, which does not share the words of a class
// derived from it.
TEST_F(TellMessageServices, TheTableEntersTheNameWithItsSelectorForTheClassAlone) {
    EXPECT_EQ(AddTell(spinner_, "Spin", kSpinSelector), 1);
    EXPECT_EQ(FindTellMessage(spinner_, Pascal("spin").bytes), kSpinSelector) << "found case-folded";
    EXPECT_EQ(FindTellMessage(spinner_, Pascal("halt").bytes), 0u);
    EXPECT_EQ(FindTellMessage(LookUpClass(kPartClassCode), Pascal("spin").bytes), 0u) << "no other class has it";
    EXPECT_EQ(AddTell(nullptr, "spin", kSpinSelector), 0) << "no class record, nothing entered";
}

// Each word reaches the method of its own selector, in the order of the script's lines and
// whatever its case. The unknown word "wobble" calls neither method, and the script still ends
// without an error.
TEST_F(TellMessageServices, TheTellCommandDeliversThePluginsWordsAsTheirSelectors) {
    ASSERT_EQ(AddTell(spinner_, "spin", kSpinSelector), 1);
    ASSERT_EQ(AddTell(spinner_, "halt", kHaltSelector), 1);
    const struct {
        const char* body;
        Strings heard;
    } rows[] = {
        {"tell me to \"spin\"", {"spin"}},
        {"tell me \"HALT\"", {"halt"}},
        {"tell me to \"spin\"\rtell me to \"halt\"", {"spin", "halt"}},
        {"tell me to \"wobble\"", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        // The global points at this same vector, so it is emptied in place for each row.
        heard_.clear();
        EXPECT_EQ(RunInSpinner(row.body), "ok");
        EXPECT_EQ(heard_, row.heard);
    }
}

}  // namespace
