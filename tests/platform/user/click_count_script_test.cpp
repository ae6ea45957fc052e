// tests/platform/user/click_count_script_test.cpp: the headless input
// script's "click X Y COUNT", which USER's double clicks are tested with.
#include <gtest/gtest.h>

#include "platform/backend/headless/input_script.h"

namespace {

using backend::InputKind;

// Parses one script line per row and counts the mouse events it yields. A valid line must give as
// many presses as releases, each press at the line's own coordinates, with one click when the
// count is left out. Counts 0 and 10 are the nearest refused values on either side of the range.
TEST(ClickCount, ClicksCountTimesAtOnePlaceAndRefusesCountsOutsideOneToNine) {
    struct Row {
        const char* line;
        bool isValid;
        int presses;
    };
    const Row rows[] = {
        {"click 10 20", true, 1},
        {"click 10 20 3", true, 3},
        {"click 10 20 2 right shift", true, 2},
        {"click 10 20 0", false, 0},
        {"click 10 20 10", false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        std::vector<backend::ScriptStep> steps;
        std::string error;
        // A wrong verdict ends the whole test, so the rows after it are not tried.
        ASSERT_EQ(backend::ParseInputScript(row.line, 640, 480, steps, error), row.isValid) << error;
        if (!row.isValid) {
            continue;
        }
        int presses = 0;
        int releases = 0;
        // A repeated click stays within one step, so the first step must hold all its presses and
        // releases.
        for (const backend::InputEvent& event : steps.at(0).events) {
            presses += event.kind == InputKind::MouseDown;
            releases += event.kind == InputKind::MouseUp;
            if (event.kind == InputKind::MouseDown) {
                EXPECT_EQ(event.x, 10);
                EXPECT_EQ(event.y, 20);
            }
        }
        EXPECT_EQ(presses, row.presses);
        EXPECT_EQ(releases, row.presses);
    }
}

}  // namespace
