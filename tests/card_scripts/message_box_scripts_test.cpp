// tests/card_scripts/message_box_scripts_test.cpp: the message box in the
// started player, as scripts name it: its words are a container read and
// written like any other, a put with no destination fills it, and none of
// this shows its window, which only show and hide do.
#include <gtest/gtest.h>

#include <string>

#include "core/objects/object.h"
#include "core/selectors.h"
#include "shell/window_objects/message_windows.h"
#include "tests/card_scripts/card_scripts_fixture.h"

namespace {

using MessageBoxScripts = CardScripts;

bool IsMessageWindowVisible() {
    ObjectHandle window = MessageWindowObjectHandle();
    return IsLiveObject(window) && Send(window, msgGetVisible) != 0;
}

}  // namespace

TEST_F(MessageBoxScripts, ItsWordsNameOneContainerThatKeepsWhatIsPutIntoIt) {
    struct Row {
        const char* script;
        const char* answer;
    };
    const Row rows[] = {
        {"put \"hi\" into msg\rreturn msg", "hi"},
        {"put \"hi\" into the message box\rreturn the msg", "hi"},
        {"put \"hi\" into message window\rreturn message", "hi"},
        {"put \"one two\" into msg\rput \"2\" into word 2 of msg\rreturn msg box", "one 2"},
        {"put \"b\" into msg\rput \"a\" before msg\rput \"c\" after msg\rreturn msg", "abc"},
        {"put \"one two\" into msg\rreturn word 2 of msg", "two"},
        {"put \"hi\" into msg\rget msg\rreturn it", "hi"},
        // With no destination the value goes into the box, a number as
        // the number format shows it.
        {"put 6 * 7\rreturn msg", "42"},
        {"put 1 / 4\rreturn msg", "0.25"},
        {"put \"x\" into msg\rput empty\rreturn the length of msg", "0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        Run("put empty into msg");
        EXPECT_EQ(Run(row.script), row.answer);
    }
    // Nothing above showed the window.
    EXPECT_FALSE(IsMessageWindowVisible());
}

TEST_F(MessageBoxScripts, ShowAndHideShowAndHideTheMessageWindow) {
    EXPECT_FALSE(IsMessageWindowVisible());
    Run("show message box");
    EXPECT_TRUE(IsMessageWindowVisible());
    // A change the window hears of leaves it shown.
    Run("set the userlevel to 5");
    EXPECT_TRUE(IsMessageWindowVisible());
    Run("hide msg");
    EXPECT_FALSE(IsMessageWindowVisible());
    Run("show the msg window");
    EXPECT_TRUE(IsMessageWindowVisible());
    Run("hide message");
    EXPECT_FALSE(IsMessageWindowVisible());
}

// A variable that happens to be called "message" is the message box now;
// "messages" and the like stay variables.
TEST_F(MessageBoxScripts, OnlyItsOwnWordsNameTheBox) {
    Run("put empty into msg");
    EXPECT_EQ(Run("put \"v\" into messages\rreturn messages & \"/\" & msg"), "v/");
    EXPECT_EQ(Run("put \"w\" into msgs\rreturn msgs & \"/\" & msg"), "w/");
}
