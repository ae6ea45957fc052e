// tests/script/commands/popup_commands_test.cpp: popup and dismiss, with the dialog
// card's loop stood in for by a body the test gives; tell lists and the
// tell command; the forms of save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/objects/object.h"
#include "core/resources/resources.h"
#include "core/services/stack_services.h"
#include "script/commands/command_procedures.h"
#include "script/script.h"
#include "stack/navigation.h"
#include "tests/script/card_world_fixture.h"

namespace {

using PopupCommands = CardWorld;

constexpr Selector kRingSelector = 0x5A5A1234;
constexpr Selector kHushSelector = 0x5A5A1238;
// Points at a list local to the tell test and is null otherwise. Ring and Hush use it unchecked,
// so they may run only while that test has it set.
std::vector<std::string>* gTold = nullptr;

QRV_METHOD(Ring) {
    gTold->push_back("ring");
    return 1;
}
QRV_METHOD(Hush) {
    gTold->push_back("hush");
    return 1;
}

std::string Pascal(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

// The dialog card's handler: what a script on it does while it is shown.
void DialogCardRuns(const std::string& body) {
    // Index 2 is card 3, the card that the popups in these tests open.
    CardWorld::SetCardScript(2, "on opencard\r" + body + "\rend opencard\r");
    SendMessageTo(CardWorld::Card(2), reinterpret_cast<const uint8_t*>("\x08opencard"), nullptr, kMessageSystem);
}

}  // namespace

// The handler on the dialog card goes on after dismiss and copies the answer into a global. "yes
// yes" thus shows the value in the caller's it and in the dialog handler's it. The dialog is
// reached by a single go in dialog mode, to the card with id 1003.
TEST_F(PopupCommands, APopupShowsTheCardAsADialogAndDismissLeavesItsAnswerInBothHandlers) {
    int16_t styleShown = -1;
    std::string titleShown;
    SetDialogBody([&] {
        styleShown = static_cast<int16_t>(CardWindowStyle());
        titleShown = Pascal(PopupTitle());
        DialogCardRuns("dismiss with \"yes\"\rglobal inner\rput it into inner");
    });
    EXPECT_EQ(Run("popup card 3 with \"start\" as \"dialog\" titled \"Pick one\"\rglobal inner\rreturn it && inner"),
              "yes yes");
    EXPECT_EQ(styleShown, 1);
    EXPECT_EQ(titleShown, "Pick one");
    ASSERT_EQ(Gos().size(), 1u);
    EXPECT_EQ(Gos()[0].cardId, 1003);
    EXPECT_EQ(Gos()[0].mode, kGoModeDialog);
}

// A dismiss without a value falls back to the popup's "with" value. Where there is none either, it
// becomes empty rather than keeping "before". A popup that names no style uses 5.
TEST_F(PopupCommands, WithoutAnAnswerThePopupsOwnValueBecomesIt) {
    SetDialogBody([] { DialogCardRuns("dismiss"); });
    EXPECT_EQ(Run("popup card 3 with \"start\"\rreturn it"), "start");
    EXPECT_EQ(PopupWindowStyle(), 5);
    EXPECT_EQ(Run("put \"before\" into it\rpopup card 3\rreturn it & \"/\""), "/");
}

// The clauses may come in either order. A style of -1 in a row means that the dialog body did not
// run: an unknown style, a repeated clause or a stray word is refused before the card is shown.
TEST_F(PopupCommands, StylesAreNamedInAnyCaseAndEachClauseComesOnce) {
    const struct {
        const char* body;
        const char* answer;
        int16_t style;
    } rows[] = {
        {"popup card 3 as \"MoveableDialog\"", "", 5}, {"popup card 3 as \"zoom\" at 10,10", "", 8},
        {"popup card 3 at 5,5 as \"PLAIN\"", "", 2},   {"popup card 3 as \"fancy\"", "error 74", -1},
        {"popup card 3 with 1 with 2", "error 12", -1}, {"popup card 3 at 1,2 at 3,4", "error 12", -1},
        {"popup card 3 sideways", "error 12", -1},
    };
    int16_t styleShown = -1;
    SetDialogBody([&] { styleShown = static_cast<int16_t>(CardWindowStyle()); });
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        // Reset for each row, or a refused popup would still show the style of the row before.
        styleShown = -1;
        EXPECT_EQ(Run(row.body), row.answer);
        EXPECT_EQ(styleShown, row.style);
    }
}

// The missing card is answered with a text instead of an error number, and no go is made.
TEST_F(PopupCommands, APopupOfNoCardOnlySaysSo) {
    SetDialogBody([] { ADD_FAILURE() << "no dialog is shown"; });
    EXPECT_EQ(Run("popup card 9 as \"dialog\""), "No such card");
    EXPECT_TRUE(Gos().empty());
}

TEST_F(PopupCommands, AGoAfterTheDismissWaitsUntilThePopupHasReturned) {
    size_t gosInside = 0;
    SetDialogBody([&] {
        // The loop has been told to end; the handler goes on.
        SetDialogCounts(1, 0);
        DialogCardRuns("dismiss with \"done\"\rgo to card 2");
        // Read while the dialog handler is still running. The one go so far is the popup's own;
        // the script's go to card 2 is held back and appears as the second entry after the popup
        // returns.
        gosInside = Gos().size();
        SetDialogCounts(0, 0);
    });
    EXPECT_EQ(Run("popup card 3\rreturn it"), "done");
    EXPECT_EQ(gosInside, 1u);
    ASSERT_EQ(Gos().size(), 2u);
    EXPECT_EQ(Gos()[1].cardId, 1002);
    EXPECT_EQ(Gos()[1].mode, kGoModeCommand);
    EXPECT_EQ(Run("dismiss with \"x\" now"), "error 12");
}

// The whole name has to match: "dialo" is too short and "dialogs" too long. A miss leaves the
// caller's style untouched, which is why it starts at -1.
TEST_F(PopupCommands, WindowStyleNamesAreLookedUpFoldedAndWhole) {
    const struct {
        const char* name;
        bool found;
        int16_t style;
    } rows[] = {{"standard", true, 0}, {"Dialog", true, 1},     {"nosize", true, 4},       {"ZOOMNOSIZE", true, 12},
                {"rounded", true, 16}, {"shadowed", true, 3},   {"dialo", false, -1},      {"dialogs", false, -1},
                {"", false, -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PascalString name;
        CToPascal(row.name, name);
        int16_t style = -1;
        EXPECT_EQ(WindowStyleNamed(name, &style), row.found);
        EXPECT_EQ(style, row.style);
    }
}

// A tell takes two lookups: the class's list turns the name into a selector, and the selector
// finds the method. Case does not matter and "to" may be left out. A name that is not listed, such
// as "chime", is passed over without an error.
TEST_F(PopupCommands, TellDeliversTheSelectorTheClassListsForTheName) {
    std::vector<std::string> told;
    gTold = &told;
    ClassRecord* sound = HeaderOf(Sound())->classRecord;
    AddMethod(sound, kRingSelector, Ring);
    AddMethod(sound, kHushSelector, Hush);
    ASSERT_TRUE(AddTellMessage(sound, reinterpret_cast<const uint8_t*>("\x04ring"), kRingSelector));
    ASSERT_TRUE(AddTellMessage(sound, reinterpret_cast<const uint8_t*>("\x04Hush"), kHushSelector));
    EXPECT_EQ(FindTellMessage(sound, reinterpret_cast<const uint8_t*>("\x04HUSH")), kHushSelector);
    EXPECT_EQ(FindTellMessage(sound, reinterpret_cast<const uint8_t*>("\x03rin")), 0u);
    // The list belongs to the class that was given it, so the button's class answers 0 for the
    // same name.
    EXPECT_EQ(FindTellMessage(HeaderOf(Button(0))->classRecord, reinterpret_cast<const uint8_t*>("\x04ring")), 0u);
    EXPECT_EQ(Run("tell sound 1 to \"RING\"\rtell sound 1 hush\rtell sound 1 to \"chime\""), "");
    EXPECT_EQ(told, (std::vector<std::string>{"ring", "hush"}));
    // The newest entry of a name is found first.
    ASSERT_TRUE(AddTellMessage(sound, reinterpret_cast<const uint8_t*>("\x04ring"), kHushSelector));
    EXPECT_EQ(FindTellMessage(sound, reinterpret_cast<const uint8_t*>("\x04ring")), kHushSelector);
    told.clear();
    EXPECT_EQ(Run("tell button 1 to \"ring\""), "");
    EXPECT_TRUE(told.empty());
    // The list it points to is local and ends with this test.
    gTold = nullptr;
}

TEST_F(PopupCommands, ACopyThatCannotBeSavedSaysSoFromTheStackTexts) {
    PascalString checkDisk;
    checkDisk[0] = 0;
    ResourceString(checkDisk, 2, 39, kPascalMaximum);
    // Should the text not load, the comparison below would be made against an empty string, so the
    // test stops here instead.
    ASSERT_GT(checkDisk[0], 0);
    // Both spellings of the command have to end in the same message, which is read from the
    // resources so that the test does not repeat its wording.
    for (const char* body : {"save a copy as \"copy.sta\"", "save copy \"copy.sta\" overwrite"}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(Run(body), Pascal(checkDisk));
    }
}

// Error 13 carries the word that was not understood. After "save a" the line ends, so that word is
// empty and the answer ends in a space.
TEST_F(PopupCommands, SaveWantsACopyWhenAnythingFollowsIt) {
    EXPECT_EQ(Run("save"), "");
    EXPECT_EQ(Run("save the stack"), "error 13 the");
    EXPECT_EQ(Run("save a"), "error 13 ");
}

// The error raised inside the dialog becomes the result of the popup's caller. The second popup
// then shows that nothing is left over: it is empty and not "lost", the style is the default 5 and
// not that of "plain", and the dialog depth is 0.
TEST_F(PopupCommands, AFailureInsideTheDialogPassesOnAndLeavesThePopupStateAsItWas) {
    SetDialogBody([] { DialogCardRuns("frobnicate"); });
    EXPECT_EQ(Run("popup card 3 with \"lost\" as \"plain\""), "error 13 frobnicate");
    SetDialogBody([] { DialogCardRuns("dismiss"); });
    EXPECT_EQ(Run("popup card 3\rreturn it & \"/\""), "/");
    EXPECT_EQ(PopupWindowStyle(), 5);
    EXPECT_EQ(DialogDepth(), 0);
}

// The position can be asked for while the dialog is up and is gone once the popup returns. The
// second popup has no "at" clause, so even inside its dialog there is no position.
TEST_F(PopupCommands, ThePopupsPointPlacesTheDialogCardWhileItIsShown) {
    bool placed = false;
    CoordPoint position{};
    SetDialogBody([&] { placed = DialogCardPosition(&position); });
    EXPECT_EQ(Run("popup card 3 at 30,40"), "");
    EXPECT_TRUE(placed);
    EXPECT_EQ(position.h, 30);
    EXPECT_EQ(position.v, 40);
    EXPECT_FALSE(DialogCardPosition(&position));
    EXPECT_EQ(Run("popup card 3"), "");
    EXPECT_FALSE(placed);
}
