// tests/e2e/dialog_button_clauses_test.cpp: answer and pick read their
// button names from the script text, "with" and then "or" for each more
// button; the clicked button reaches the script in "it". Run by
// qrvscript --stack with an input script that clicks the dialog.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/stack_harness_fixture.h"

namespace {

// The answer dialog (360 x 76) is centred across and a third down the
// 640 x 480 screen; its buttons lie right to left from item 1, the last
// named, at 44 - 64 down.
constexpr int kAnswerLeft = (640 - 360) / 2;
constexpr int kAnswerTop = (480 - 76) / 3;
constexpr int kAnswerButtonY = kAnswerTop + (44 + 64) / 2;
constexpr int kAnswerRightX = kAnswerLeft + (288 + 348) / 2;
constexpr int kAnswerMiddleX = kAnswerLeft + (216 + 276) / 2;
constexpr int kAnswerLeftX = kAnswerLeft + (144 + 204) / 2;
// The pick dialog (410 x 281): item 1 (OK, or the last named) and item 2
// to its left, at 249 - 269 down.
constexpr int kPickLeft = (640 - 410) / 2;
constexpr int kPickTop = (480 - 281) / 3;
constexpr int kPickButtonY = kPickTop + (249 + 269) / 2;
constexpr int kPickRightX = kPickLeft + (338 + 398) / 2;
constexpr int kPickMiddleX = kPickLeft + (266 + 326) / 2;

std::string Click(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y); }

using DialogButtonClauses = StackHarness;

TEST_F(DialogButtonClauses, AnswerWithOrClausesGivesTheClickedButtonsText) {
    const std::filesystem::path stack = Build("ANSWER", "stack\nbackground 1001\ncard 2001 background 1001\n");
    struct Row {
        const char* text;
        std::string input;  // what the user does once the dialog is up
        const char* last;
    };
    const Row rows[] = {
        {"answer \"Go on?\" with \"Yes\" or \"No\"\rreturn it", "key RETURN", "No"},
        {"answer \"Go on?\" with \"Yes\" or \"No\"\rreturn it", Click(kAnswerMiddleX, kAnswerButtonY), "Yes"},
        {"answer \"Go on?\" with \"Yes\" or \"No\"\rreturn it", Click(kAnswerRightX, kAnswerButtonY), "No"},
        {"answer \"Pick\" with \"A\" or \"B\" or \"C\"\rreturn it", Click(kAnswerLeftX, kAnswerButtonY), "A"},
        {"answer \"Pick\" with \"A\" or \"B\" or \"C\"\rreturn it", Click(kAnswerMiddleX, kAnswerButtonY), "B"},
        {"answer \"Pick\" with \"A\" or \"B\" or \"C\"\rreturn it", "key RETURN", "C"},
        {"answer \"Pick\" with \"A\" or (\"B\" & \"b\")\rreturn it", Click(kAnswerRightX, kAnswerButtonY), "Bb"},
        {"answer \"Alone\" with \"Only\"\rreturn it", "key RETURN", "Only"},
        // No room for a fourth.
        {"answer \"Pick\" with \"A\" or \"B\" or \"C\" or \"D\"\rreturn it", "key RETURN", "error 53"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text + (" / " + row.input));
        const HarnessAnswer answer = Ask(stack, row.text, {"wait 500", row.input, "wait 500", "quit"});
        EXPECT_EQ(answer.status, 0) << answer.output;
        EXPECT_EQ(answer.LastLine(), row.last) << answer.output;
    }
}

TEST_F(DialogButtonClauses, PickWithOrClausesNamesItsButtons) {
    const std::filesystem::path stack = Build("PICK", "stack\nbackground 1001\ncard 2001 background 1001\n");
    // The last named takes the place of OK (the chosen line), the one
    // before it that of Cancel.
    struct Row {
        int x;
        const char* last;
    };
    const Row rows[] = {{kPickRightX, "1"}, {kPickMiddleX, "0"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x);
        const HarnessAnswer answer =
            Ask(stack, "pick \"Which?\" from \"red\" & return & \"blue\" with \"Go\" or \"Stay\"\rreturn it",
                {"wait 500", Click(row.x, kPickButtonY), "wait 500", "quit"});
        EXPECT_EQ(answer.status, 0) << answer.output;
        EXPECT_EQ(answer.LastLine(), row.last) << answer.output;
    }
}

}  // namespace
