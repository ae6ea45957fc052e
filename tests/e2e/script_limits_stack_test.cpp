// tests/e2e/script_limits_stack_test.cpp: the bounds of a run, by qrvscript
// --stack in the whole player on a stack built here: a text the heap cannot
// hold is refused with the error, and the step limit ends waits as it ends
// statements.
#include <string>
#include <vector>

#include "tests/e2e/stack_harness_fixture.h"

namespace {

class ScriptLimits : public StackHarness {
protected:
    void SetUp() override {
        StackHarness::SetUp();
        stack_ = BuildStack("stack\nbackground 1001\ncard 2001 background 1001\n  name \"First\"\n");
    }
    std::filesystem::path stack_;
};

TEST_F(ScriptLimits, ATextTheHeapCannotHoldIsRefusedBeforeItIsBuilt) {
    // A 100 MB heap: a text of 60 MB, or one doubled past 32 MB, would leave
    // no room to read it. The handler meets the error; the player goes on.
    const std::vector<std::string> smallHeap{"QRV_GLOBAL_LIMIT=100000000"};
    struct Row {
        const char* text;
        const char* lastLine;
    };
    const Row rows[] = {
        {"put \"x\" into line 60000000 of v\rreturn the length of v", "error 8"},
        {"put \"x\" into item 60000000 of v\rreturn the length of v", "error 8"},
        {"put \"x\" into v\rrepeat 30 times\r  put v after v\rend repeat\rreturn the length of v", "error 8"},
        {"put \"x\" into v\rrepeat 30 times\r  put v & v into v\rend repeat\rreturn the length of v", "error -2"},
        // Within the room, texts are made as before.
        {"put \"x\" into line 100000 of v\rreturn the length of v", "100000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const std::string output = Run(stack_, row.text, {}, smallHeap);
        const size_t last = output.rfind('\n', output.size() - 2);
        EXPECT_EQ(output.substr(last == std::string::npos ? 0 : last + 1), std::string(row.lastLine) + "\n") << output;
    }
}

TEST_F(ScriptLimits, TheStepLimitEndsWaitsAsItEndsStatements) {
    // Each tick of a wait is a step.
    for (const char* text : {"wait until false", "wait while true", "wait 2147483647", "wait 100 seconds"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Run(stack_, text, {"--steps", "50"}), "stopped after 50 statements\n");
    }
    // A wait shorter than the limit ends as it should.
    EXPECT_EQ(Run(stack_, "wait 20\rreturn \"waited\"", {"--steps", "50"}), "waited\n");
}

}  // namespace
