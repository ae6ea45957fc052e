// tests/script/externals/external_calls_test.cpp: external routines of a library
// opened as the program opens its external-command libraries, called from
// handler bodies through the script harness.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/bytes/pascal_string.h"
#include "core/resources/resources.h"
#include "core/services/script_services.h"
#include "script/externals/external_calls.h"
#include "tools/qrvscript/script_harness.h"

namespace {

class ExternalCalls : public ::testing::Test {
protected:
    void SetUp() override {
        qrvscript::RestartHarness();
        RegisterExternalRequests();
        std::string path = QRV_BINARY_DIR "/tests/externals/XFNLIB.XCM";
        for (char& c : path) c = c == '/' ? '\\' : c;
        PascalString pascalPath;
        CToPascal(path.c_str(), pascalPath);
        module_ = OpenResourceLibrary(pascalPath, ".XCM");
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override {
        if (module_ != nullptr) CloseResourceFile(module_);
    }
    static std::string Run(const std::string& body) {
        qrvscript::Options options;
        options.text = body;
        return qrvscript::RunScript(options).lines.back();
    }
    HINSTANCE module_ = nullptr;
};

struct Row {
    const char* body;
    const char* answer;
};

TEST_F(ExternalCalls, StringTableNamesTheRoutinesOfEachKind) {
    const Row rows[] = {
        {"return myfunc()", ""},                      // "xfcn" in lower case serves myfunc
        {"return MYFUNC(7)", "7|"},
        {"return hidden()", "error 65"},              // listed after a missing string
        {"return q()", "error 65"},                   // a command is no function
        {"q\rreturn the result", "q ran"},            // a one-letter command
        {"argcount", "error 13 argcount"},            // a function is no command
        {"return nothing()", ""},
        {"put \"x\" into v\rput nothing() into v\rreturn \"[\" & v & \"]\"", "[]"},
        {"return zeroinside()", "abc"},
    };
    for (const Row& row : rows) EXPECT_EQ(Run(row.body), row.answer) << row.body;
}

TEST_F(ExternalCalls, ArgumentsArriveAsZeroEndedTexts) {
    EXPECT_EQ(Run("return myfunc(1, \"a\", 2+3)"), "1|a|5|");
    EXPECT_EQ(Run("put \"b c\" into v\rreturn myfunc(v & v, (4))"), "b cb c|4|");
}

TEST_F(ExternalCalls, SixteenArgumentsAreTheMostAndAFailingOneStopsTheCall) {
    EXPECT_EQ(Run("return argcount(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16)"), "16 0");
    EXPECT_EQ(Run("return argcount(1, 2)"), "2 14");
    const std::string calls = Run("return calls()");
    EXPECT_EQ(Run("return argcount(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17)"), "error 71");
    EXPECT_EQ(Run("return argcount(1, 2+)").rfind("error ", 0), 0u);
    EXPECT_EQ(Run("return calls()"), calls);
}

TEST_F(ExternalCalls, ARefusalLetsTheMessageGoOnAndKeepsTheResult) {
    EXPECT_EQ(Run("return refuse()"), "error 65");
    EXPECT_EQ(Run("load card 1\rmouseUp\rreturn the result"), "Error, unable to load card");
}

TEST_F(ExternalCalls, AFailureInsideASendReachesTheCallerAfterTheCall) {
    const std::string error = Run("sendbad\rreturn \"went on\"");
    EXPECT_EQ(error.rfind("error ", 0), 0u) << error;
    EXPECT_EQ(Run("return sendresult()"), "1");
    EXPECT_EQ(Run("put 1 into"), error);
}

TEST_F(ExternalCalls, RequestsConvertAndAnswerTheirResults) {
    const std::string answers = Run("return requests()");
    std::vector<std::string> items;
    std::stringstream stream(answers);
    for (std::string item; std::getline(stream, item, '|');) items.push_back(item);
    const std::vector<std::string> expected = {
        "-1 1",          // "12x" is no integer
        "-42 0",         // spaces and returns around it
        "5 0",           // the magnitude of -5
        "1 0",           // TRUE between spaces
        "- 1",           // "yes" is no boolean
        "4294967295 0",  // all 32 bits, unsigned
        "-7 0",
        "2345 0",        // the lowest four digits
        "0000AB 0",      // leading zeros included
        "255000AB 0",    // held to the buffer's 255 digits
        "false 0",       // only the low byte counts
        "255 0",         // a 300-character line
        "5 0",
        "1 0",           // equal without case
        "4 0",           // found where it starts
        "13 0",          // stopped at the return
        "5 0",           // 2+3 evaluated
        "0 1",           // a failing expression answers no block
        "- 2",           // 111 has no handler
        "- 2",           // nor has an unknown code
    };
    EXPECT_EQ(items, expected) << answers;
}

TEST_F(ExternalCalls, RealsAreReadFromTextAndWrittenWithThirteenDecimalsAtMost) {
    const Row rows[] = {
        {"return texttoreal(\" -2.5\" & return)", "-2.5 0"},  // spaces and returns around it
        {"return texttoreal(\"+12\")", "12 0"},
        {"return texttoreal(\"3.\")", "3 0"},
        {"return texttoreal(\".25\")", "0.25 0"},
        {"return texttoreal(\"1.5x\")", "-99 1"},             // the double is left alone
        {"return texttoreal(\"-\")", "-99 1"},
        {"return texttoreal(\"1e5\")", "-99 1"},
        {"return texttoreal(\"\")", "-99 1"},
        {"return realtotext(\"0.125\")", "0.125"},
        {"return realtotext(\"2\")", "2"},
        {"return realtotext(\"-0.5\")", "-0.5"},
        {"return realtotext(\"0.33333333333333333\")", "0.3333333333333"},
    };
    for (const Row& row : rows) EXPECT_EQ(Run(row.body), row.answer) << row.body;
}

TEST_F(ExternalCalls, GlobalsAreFetchedAndStoredAsZeroEndedTexts) {
    const Row rows[] = {
        {"return fetchglobal(\"nevermade\")", "[]"},            // just the zero byte
        {"global g1\rput \"hello\" into g1\rreturn fetchglobal(\"G1\")", "[hello]"},
        {"global g2\rput 7 * 3 into g2\rreturn fetchglobal(\"g2\")", "[21]"},
        {"storeglobal \"Made\", \"from outside\"\rput the result into r\rglobal made\rreturn made & \"/\" & r",
         "from outside/0"},
        {"global g3\rput \"old\" into g3\rstoreglobal \"g3\", \"\"\rreturn \"[\" & g3 & \"]\"", "[]"},
    };
    for (const Row& row : rows) EXPECT_EQ(Run(row.body), row.answer) << row.body;
}

TEST_F(ExternalCalls, NoRoutineIsRunningOutsideACall) {
    EXPECT_FALSE(IsExternalCommandDrawing());
    EXPECT_EQ(Run("return myfunc(1)"), "1|");
    EXPECT_FALSE(IsExternalCommandDrawing());
}

}  // namespace
