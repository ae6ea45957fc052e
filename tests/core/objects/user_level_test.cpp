// tests/core/objects/user_level_test.cpp: refusals by user level with the string
// list 2 items they show, object info, and the requests to the application.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services/script_services.h"
#include "core/services/shell_services.h"
#include "core/services/stack_services.h"
#include "core/objects/user_level.h"
#include "object_fixture.h"

namespace {

using Alert = std::vector<int16_t>;
std::vector<Alert> gAlerts;
void RecordAlert(int16_t a, int16_t b, int16_t c, int16_t d) { gAlerts.push_back({a, b, c, d}); }

// SetUp does not reset this, so a test that depends on the level must set it first.
intptr_t gUserLevel = 1;
QRV_METHOD(AnswerUserLevel) { return gUserLevel; }

std::vector<std::string> gScriptMessages;
bool gScriptTakes = false;
// The message is a Pascal string: message[0] is the length and the text starts at message + 1. The
// suffix makes a parameter visible, so an expected plain "quit" also proves that none was passed.
// The return value says whether the script took the message.
bool RecordScriptMessage(ObjectHandle, const uint8_t* message, const uint8_t* parameter) {
    gScriptMessages.push_back(std::string(reinterpret_cast<const char*>(message + 1), message[0]) +
                              (parameter == nullptr ? "" : " with parameter"));
    return gScriptTakes;
}
bool RecordCardMessage(const uint8_t* message, const uint8_t* parameter) {
    return RecordScriptMessage(nullptr, message, parameter);
}

// An object whose cantmodify flips when it gets the object-info selector.
intptr_t gCantModify = 0;
QRV_METHOD(AnswerCantModify) { return gCantModify; }
// Flips the answer before logging, so whoever compares cantmodify before and after this selector
// sees a change: 0 becomes 1.
QRV_METHOD(FlipCantModify) {
    gCantModify = !gCantModify;
    return LogMessage(receiver, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

ObjectHandle gFrameWindowObject = nullptr;

class UserLevels : public ObjectRuntime {
protected:
    void SetUp() override {
        ObjectRuntime::SetUp();
        gAlerts.clear();
        gScriptMessages.clear();
        gScriptTakes = false;
        gCantModify = 0;
        // The flag is global and outlives the fixture, so it is cleared here and again in
        // TearDown. Tests that need a running script set it themselves.
        SetScriptRunningFlag(0);
        ClassRecord* application = MakeClass("Appl", "OBJC");
        AddMethod(application, msgGetUserLevel, AnswerUserLevel);
        AddMethod(application, msgSetToolMode, LogMessage);
        // The user level is asked of the application object, so it must be in place before any
        // check.
        SetApplicationObject(NewObject(FourCharCode("Appl")));
        ClassRecord* part = MakeClass("PART", "OBJC");
        AddMethod(part, msgGetCantModify, AnswerCantModify);
        AddMethod(part, msgEditObjectInfo, FlipCantModify);
        MakeClass("FRAM", "OBJC");
        AddMethod(LookUpClass(FourCharCode("FRAM")), msgChangeNotice, LogMessage);
        gFrameWindowObject = NewObject(FourCharCode("FRAM"));
        InstallShellServices(ShellServices{.showErrorAlertStrings = RecordAlert,
                                           .frameWindowObject = [] { return gFrameWindowObject; }});
        InstallScriptServices(
            ScriptServices{.sendMessageToObject = RecordScriptMessage, .sendMessageToCard = RecordCardMessage});
        // Comes last, so the log holds only what the test itself causes.
        MessageLog().clear();
    }
    void TearDown() override {
        SetScriptRunningFlag(0);
        ObjectRuntime::TearDown();
    }
};

}  // namespace

TEST_F(UserLevels, RefusalsAndTheItemsTheyShow) {
    struct Row {
        bool scriptRunning;
        intptr_t userLevel;
        int32_t required;
        bool refused;
        Alert alert;  // empty: no alert
    };
    // Without a script, level 5 is refused even where 3 is required, while level 2 passes for 2.
    // With a script only the comparison counts: 4 passes for 3 and 4 and fails for 5. The second
    // number of a level refusal names the current level, not the required one: level 4 gives 6,
    // level 1 gives 3, and level 0 falls back to 8.
    const Row rows[] = {
        {false, 5, 3, true, {kRuntimeRefusalItem, 0, 0, 0}},  // run-time refusal whatever the level
        {false, 5, 5, true, {27, 0, 0, 0}},
        {true, 4, 3, false, {}},
        {true, 4, 4, false, {}},
        {true, 4, 5, true, {kRefusedAtLevelItem, 6, 0, 0}},
        {false, 2, 2, false, {}},
        {false, 1, 2, true, {2, 3, 0, 0}},
        {true, 3, 4, true, {2, 5, 0, 0}},
        {true, 5, 9, true, {2, 7, 0, 0}},
        {true, 0, 1, true, {2, kCurrentLevelNameItem, 0, 0}},
        {false, 0, 2, true, {2, 8, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("script " + std::to_string(row.scriptRunning) + " level " + std::to_string(row.userLevel) +
                     " required " + std::to_string(row.required));
        SetScriptRunningFlag(row.scriptRunning ? 1 : 0);
        gUserLevel = row.userLevel;
        gAlerts.clear();
        EXPECT_EQ(CheckUserLevel(row.required, true), row.refused);
        if (row.alert.empty()) {
            EXPECT_TRUE(gAlerts.empty());
        } else {
            EXPECT_EQ(gAlerts, (std::vector<Alert>{row.alert}));
        }
        // Emptied so that the second call, which must give the same answer without an alert, can
        // be checked alone.
        gAlerts.clear();
        EXPECT_EQ(CheckUserLevel(row.required, false), row.refused);
        EXPECT_TRUE(gAlerts.empty());
    }
}

TEST_F(UserLevels, LevelsOutsideOneToFiveAreNamedTheCurrentLevel) {
    const int32_t levels[] = {0, 1, 2, 3, 4, 5, 6, 9, -1};
    // Levels 1 to 5 give the level plus 2, so 3 gives 5. All others give 8. Level 6 would give 8
    // by either rule, so 9, 0 and -1 are the ones that prove the fallback.
    const int16_t items[] = {8, 3, 4, 5, 6, 7, 8, 8, 8};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(levels[i]);
        EXPECT_EQ(UserLevelNameItem(levels[i]), items[i]);
    }
}

TEST_F(UserLevels, ObjectInfoIsRefusedToTheUserAndReportsNothingElse) {
    ObjectHandle part = NewObject(FourCharCode("PART"));
    // Level 5 with no script running is the refused case. EditObjectInfo must stop after the
    // alert, before the script message and before the selector.
    gUserLevel = 5;
    EditObjectInfo(part);
    EXPECT_EQ(gAlerts, (std::vector<Alert>{{27, 0, 0, 0}}));
    EXPECT_TRUE(gScriptMessages.empty());
    EXPECT_TRUE(MessageLog().empty());
}

TEST_F(UserLevels, ObjectInfoOffersTheScriptMessageThenTheSelector) {
    ObjectHandle part = NewObject(FourCharCode("PART"));
    SetScriptRunningFlag(1);
    // With a script running, level 4 passes the check, so the request reaches the script. Because
    // the script takes it, the part never gets the selector and cantmodify stays 0.
    gUserLevel = 4;
    gScriptTakes = true;
    EditObjectInfo(part);
    EXPECT_EQ(gScriptMessages, (std::vector<std::string>{"editobjectinfo"}));
    EXPECT_TRUE(MessageLog().empty());

    // Now the script declines and the selector goes to the part, which turns cantmodify from 0 to
    // 1. The notice to the frame window's object follows it, so the order of the two entries
    // matters.
    gScriptTakes = false;
    EditObjectInfo(part);
    // The selector changed cantmodify: the frame window's object hears of it.
    EXPECT_EQ(MessageLog(), (std::vector<LoggedMessage>{{part, msgEditObjectInfo, 0, 0, 0},
                                                        {gFrameWindowObject, msgChangeNotice, 0, 0, 0}}));
}

TEST_F(UserLevels, QuitGoesToTheCardAndToolModesToTheApplication) {
    gScriptTakes = true;
    // The result is the card's own answer, here true because gScriptTakes is set.
    EXPECT_TRUE(SendQuitToCard());
    EXPECT_EQ(gScriptMessages, (std::vector<std::string>{"quit"}));
    SetToolMode(2);
    EXPECT_EQ(MessageLog(), (std::vector<LoggedMessage>{{ApplicationObject(), msgSetToolMode, 2, 0, 0}}));
}

TEST_F(UserLevels, StackPatternsComeFromTheCurrentStackOrAreBlack) {
    // Static, so that the lambda below can use it without a capture and it stays valid for as long
    // as the service may be asked.
    static uint8_t patterns[kStackPatternCount * kPatternBytes];
    // Each byte holds its own index modulo 256, so a copied pattern shows where it came from.
    for (int i = 0; i < kStackPatternCount * kPatternBytes; ++i) patterns[i] = static_cast<uint8_t>(i);
    uint8_t pattern[kPatternBytes];
    StackPattern(pattern, 1);
    EXPECT_EQ(std::vector<uint8_t>(pattern, pattern + 8), std::vector<uint8_t>(8, 0xFF));
    InstallStackServices(StackServices{.currentStackPatterns = [] { return static_cast<const uint8_t*>(patterns); }});
    // Patterns count from 1, so number n starts at (n - 1) * 8: pattern 2 is bytes 8 to 15, and
    // pattern 40 ends at byte 319, stored as 63.
    StackPattern(pattern, 2);
    EXPECT_EQ(std::vector<uint8_t>(pattern, pattern + 8), (std::vector<uint8_t>{8, 9, 10, 11, 12, 13, 14, 15}));
    StackPattern(pattern, 40);
    EXPECT_EQ(pattern[7], 319 & 0xFF);
    // The numbers just outside 1 to 40 give solid black instead of reading beyond the table.
    for (int32_t n : {0, 41}) {
        SCOPED_TRACE(n);
        StackPattern(pattern, n);
        EXPECT_EQ(std::vector<uint8_t>(pattern, pattern + 8), std::vector<uint8_t>(8, 0xFF));
    }
    // Takes the table away again, so that later tests find no current stack patterns.
    InstallStackServices(StackServices{.currentStackPatterns = [] { return static_cast<const uint8_t*>(nullptr); }});
}
