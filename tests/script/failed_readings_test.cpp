// tests/script/failed_readings_test.cpp: a run whose lines fail inside a
// parenthesis, a reading aside or a nested phrase leaves the engine idle:
// nothing on the evaluator stack, no handler or message running, no lock
// held. The script_run fuzz target asks the same of every input.
#include <gtest/gtest.h>

#include <string>

#include "script/handlers/handlers.h"
#include "script/script.h"
#include "tools/qrvscript/script_harness.h"

namespace {

class FailedReadings : public ::testing::Test {
protected:
    void SetUp() override { qrvscript::RestartHarness(); }
    static std::string Run(const std::string& body) {
        qrvscript::Options options;
        options.text = body;
        return qrvscript::RunScript(options).lines.back();
    }
};

TEST_F(FailedReadings, LeaveTheEngineIdle) {
    const struct {
        const char* body;
        const char* last;
    } rows[] = {
        {"do \"lock(\"\rreturn 1", "1"},
        {"do \"go(\"\rreturn 2", "2"},
        {"lock(\rreturn 3", "3"},
        {"repeat 50\rdo \"lock(\"\rend repeat\rreturn 4", "4"},
        {"put 10 into x\rlock (x\rreturn x - 4", "6"},
        {"return 1 + (2 *", "error 6"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(Run(row.body), row.last);
        EXPECT_EQ(EvaluatorStackDepth(), 0);
        EXPECT_EQ(HandlerNestingDepth(), 0);
        EXPECT_EQ(MessageNestingCount(), 0);
        EXPECT_FALSE(ScriptLockHeld());
    }
}

// Each level once read its operand twice (as a reference, then as card
// phrases), so twenty levels met the line's reading limit (error 85)
// before their answer.
TEST_F(FailedReadings, NestedNumberPhrasesReadEachOperandOnce) {
    std::string phrases;
    for (int i = 0; i < 20; ++i) phrases += "the number of ";
    EXPECT_EQ(Run("return " + phrases + "cards"), "error 35");
    EXPECT_EQ(Run("return " + phrases + "xyzzy"), "error 35");
    EXPECT_EQ(EvaluatorStackDepth(), 0);
}

}  // namespace
