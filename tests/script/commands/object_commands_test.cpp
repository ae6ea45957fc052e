// tests/script/commands/object_commands_test.cpp: create, delete, cut, copy, paste
// and clear, through card-editing hooks that record what they are asked,
// in the card world.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/selectors.h"
#include "script/commands/command_procedures.h"
#include "script/script.h"
#include "tests/script/card_world_fixture.h"

namespace {

// The hooks below are lambdas without captures and the method handlers are free functions, so
// neither can reach the fixture. They record through this pointer, which is valid from SetUp to
// TearDown.
std::vector<std::string>* gAsked = nullptr;
// The part last handed to the addPart hook. Which names it "new part", and TearDown disposes of it
// if it is still live.
Handle gAdded = nullptr;
// While this is null the clipboard hooks report no part. Once a test sets it, the same handle is
// what a paste receives.
Handle gClipboardPart = nullptr;

// Turns a handle into a stable name, so that expected lists can be written as text. Indexes count
// from 0 and names from 1, as scripts do: Card(2) reads "card 3".
std::string Which(Handle object) {
    if (object == CardWorld::Button(0)) return "button 1";
    if (object == CardWorld::Button(1)) return "button 2";
    if (object == CardWorld::Sound()) return "sound 1";
    for (int i = 0; i < 3; ++i) {
        if (object == CardWorld::Card(i)) return "card " + std::to_string(i + 1);
    }
    // The null test matters because gAdded starts as null. Without it a null object would be
    // recorded as "new part".
    return object == gAdded && object != nullptr ? "new part" : "other";
}

void Ask(const std::string& what) { gAsked->push_back(what); }

QRV_METHOD(RecordCut) {
    Ask("text cut");
    return 1;
}
QRV_METHOD(RecordCopy) {
    Ask("text copy");
    return 1;
}
QRV_METHOD(RecordPaste) {
    Ask("text paste");
    return 1;
}
QRV_METHOD(RecordClear) {
    // A nonzero first argument is recorded as a clear of chunks, zero as a clear of the whole
    // selection. The tests tell the two forms of the command apart by this word.
    Ask(std::string("clear ") + (a1 != 0 ? "chunks" : "whole"));
    return 1;
}
QRV_METHOD(ReferenceText) {
    // A fixed text written as a Pascal string into the caller's buffer. A test that finds it in
    // the variable it knows that create asked the new part for its reference.
    CToPascal("card button id 7 of card id 1001", reinterpret_cast<uint8_t*>(a2));
    return 1;
}

class ObjectCommands : public CardWorld {
protected:
    void SetUp() override {
        CardWorld::SetUp();
        gAsked = &asked_;
        gAdded = nullptr;
        gClipboardPart = nullptr;
        // The flag and the handlers go on the class record, not on one button, so a button made by
        // create during a test has them too.
        ClassRecord* button = HeaderOf(Button(0))->classRecord;
        PartClassDataOf(button)->createdOnCard = 1;
        // The sound stands for a class made on the background.
        PartClassDataOf(HeaderOf(Sound())->classRecord)->createdOnCard = 0;
        const struct {
            Selector selector;
            MethodHandler handler;
        } methods[] = {{msgCut, RecordCut},     {msgCopy, RecordCopy},
                       {msgPaste, RecordPaste}, {msgClear, RecordClear},
                       {msgGetReferenceText, ReferenceText}};
        // The sound's class is given none of these handlers. The tests use a selected sound as an
        // object that takes no cut, copy or clear.
        for (const auto& method : methods) AddMethod(button, method.selector, method.handler);
        // The hooks record the request and answer success without touching the card. A part that
        // was "removed" therefore still exists, and later rows of a table can name it again.
        InstallCardEditingHooks(CardEditingHooks{
            .newCard = [] { Ask("new card"); return true; },
            .newBackground = [] { Ask("new background"); return true; },
            .deleteCard = [](bool noPrompt) { Ask(noPrompt ? "delete card without asking" : "delete card"); },
            .addPart =
                [](Handle card, Handle object, int16_t mode, int32_t number) {
                    // Must come before the call to Which, which recognises the new part by
                    // comparing it with gAdded.
                    gAdded = object;
                    Ask("add " + Which(object) + " to " + Which(card) + " mode " + std::to_string(mode) +
                        " number " + std::to_string(number));
                    return true;
                },
            .removePart =
                [](Handle card, Handle object) {
                    Ask("remove " + Which(object) + " from " + Which(card));
                    return true;
                },
            .undoOwner = [](Handle card, bool removal) {
                Ask(std::string("undo ") + (removal ? "removal" : "addition") + " on " + Which(card));
            },
            .copyObjectToClipboard =
                [](Handle object) {
                    Ask("clipboard " + Which(object));
                    return true;
                },
            .clipboardHoldsPart = [] { return gClipboardPart != nullptr; },
            .pasteObjectFromClipboard = [] { return gClipboardPart; },
            .copyCardToClipboard =
                [](Handle card) {
                    Ask("clipboard " + Which(card));
                    return true;
                },
            .pasteCardFromClipboard = [] { Ask("paste card"); },
            .setUpEditMenu = [] { Ask("edit menu"); },
        });
    }
    void TearDown() override {
        // A test may have disposed of the part already, hence the liveness check. The disposal is
        // sent while the card world still stands, so it comes before the base TearDown.
        if (gAdded != nullptr && IsLiveObject(gAdded)) Send(gAdded, msgDispose);
        gAdded = nullptr;
        // asked_ goes away with the fixture, so the pointer to it must not outlive the test.
        gAsked = nullptr;
        CardWorld::TearDown();
    }

    std::vector<std::string> asked_;
};

using Strings = std::vector<std::string>;

}  // namespace

// The number at the end of the request is the layer: 0 for the card and 1 for the background, as
// the next test shows. The one message sent is "visible 0", and the edit mode stays off.
TEST_F(ObjectCommands, CreateMakesAHiddenUnselectedPartAndPutsItsReferenceIntoIt) {
    EXPECT_EQ(Run("create button\rreturn it"), "card button id 7 of card id 1001");
    EXPECT_EQ(asked_, Strings{"add new part to card 1 mode 3 number 0"});
    EXPECT_EQ(Sent(), Strings{"visible 0"});
    EXPECT_FALSE(EditMode());
    ASSERT_NE(gAdded, nullptr);
    EXPECT_EQ(ClassIdOf(gAdded), ClassIdOf(Button(0)));
}

// A layer word in the command wins over the class. A sound has createdOnCard 0 and goes to number
// 1, yet "create cd sound" gives number 0; a button has 1, yet "create background button" gives
// number 1.
TEST_F(ObjectCommands, CreatePlacesThePartOnTheLayerItNamesOrItsClassChooses) {
    const struct {
        const char* body;
        const char* asked;
    } rows[] = {
        {"create background button", "add new part to card 1 mode 3 number 1"},
        {"create card button of card 3", "add new part to card 3 mode 3 number 0"},
        {"create sound", "add new part to card 1 mode 3 number 1"},
        {"create cd sound of card \"two\"", "add new part to card 2 mode 3 number 0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        asked_.clear();
        // The hook overwrites gAdded on each row and TearDown sees the last part alone, so the
        // part of the row before is disposed of here.
        if (gAdded != nullptr) Send(gAdded, msgDispose);
        gAdded = nullptr;
        EXPECT_EQ(Run(row.body), "");
        EXPECT_EQ(asked_, Strings{row.asked});
    }
}

// Creating a part puts its reference into it, but a new card or background leaves the variable as
// it was, so "kept" survives both commands.
TEST_F(ObjectCommands, CreateCardAndBackgroundMakeNewOnesAndLeaveItAlone) {
    EXPECT_EQ(Run("put \"kept\" into it\rcreate card\rcreate bkgnd\rreturn it"), "kept");
    EXPECT_EQ(asked_, (Strings{"new card", "new background"}));
}

// An unknown kind gives error 96, and an owner that is not an existing card gives error 45. Both
// are found before a hook is called, so nothing is half created.
TEST_F(ObjectCommands, CreateWantsAKindAndACard) {
    EXPECT_EQ(Run("create foo"), "error 96");
    EXPECT_EQ(Run("create card foo"), "error 96");
    EXPECT_EQ(Run("create button of stack 1"), "error 45");
    EXPECT_EQ(Run("create button of card 9"), "error 45");
    EXPECT_TRUE(asked_.empty());
}

// A named part goes to removePart together with its card, while the current card goes to
// deleteCard, with noprompt passed on as its flag. A word after noprompt makes the whole command
// fail with error 35 instead of deleting the card.
TEST_F(ObjectCommands, DeleteRemovesAnObjectOrTheCurrentCard) {
    const struct {
        const char* body;
        const char* answer;
        Strings asked;
    } rows[] = {
        {"delete button 2", "", {"remove button 2 from card 1"}},
        {"delete card", "", {"delete card"}},
        {"delete cd noprompt", "", {"delete card without asking"}},
        {"delete card noprompt x", "error 35", {}},
        {"delete button 9", "error 35", {}},
        {"delete frobnicator", "error 35", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        asked_.clear();
        EXPECT_EQ(Run(row.body), row.answer);
        EXPECT_EQ(asked_, row.asked);
    }
}

// One delimiter goes with the chunk: "a,b,c" without item 2 is "a,c", not "a,,c". An item past the
// end changes nothing, and no hook is asked, since only text is involved.
TEST_F(ObjectCommands, DeleteOfAChunkTakesItOutOfTheContainer) {
    EXPECT_EQ(Run("put \"a,b,c\" into x\rdelete item 2 of x\rreturn x"), "a,c");
    EXPECT_EQ(Run("put \"one\" & return & \"two\" & return & \"three\" into x\rdelete line 2 of x\rreturn x"),
              "one\rthree");
    EXPECT_EQ(Run("put \"a,b\" into x\rdelete item 5 of x\rreturn x"), "a,b");
    EXPECT_TRUE(asked_.empty());
}

// With the edit mode off the selected part gets a text message; with it on, the part itself is
// cut, copied or cleared. A cut prepares the undo and fills the clipboard before the removal,
// while the part is still on its card. The row that clears a named chunk has no "edit menu" entry
// because it does not go by the selection.
TEST_F(ObjectCommands, CutCopyAndClearActOnTheSelectedPartByTheEditMode) {
    const struct {
        const char* body;
        bool editMode;
        Strings asked;
    } rows[] = {
        {"cut", false, {"edit menu", "text cut"}},
        {"cut", true, {"edit menu", "undo removal on card 1", "clipboard button 1", "remove button 1 from card 1"}},
        {"copy", false, {"edit menu", "text copy"}},
        {"copy", true, {"edit menu", "clipboard button 1"}},
        {"copy card", false, {"edit menu", "clipboard card 1"}},
        {"clear", false, {"edit menu", "clear whole"}},
        {"clear", true, {"edit menu", "undo removal on card 1", "remove button 1 from card 1"}},
        {"clear line 2 of button 1", false, {"clear chunks"}},
        {"paste card", false, {"edit menu", "paste card"}},
        {"paste", false, {"edit menu", "text paste"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.body) + (row.editMode ? " in edit mode" : ""));
        asked_.clear();
        // Set anew for each row, so that no row depends on what the command before it did to the
        // selection or the edit mode.
        SetSelection(Button(0), row.editMode);
        EXPECT_EQ(Run(row.body), "");
        EXPECT_EQ(asked_, row.asked);
        // The card's edit mode is put back.
        EXPECT_EQ(EditMode(), row.editMode);
    }
}

// The chunks are read again as the rest of the statement, which a clear of
// the selection does not take.
TEST_F(ObjectCommands, AChunkOfAnObjectThatTakesNoClearIsLeftUnread) {
    SetSelection(nullptr, false);
    // Error 12 ends the script, so "return 5" is not reached.
    EXPECT_EQ(Run("clear line 2 of button 9\rreturn 5"), "error 12");
    EXPECT_EQ(Run("clear line 2 of sound 1\rreturn 5"), "error 12");
    // One "edit menu" for each run shows that both commands took the form that works on the
    // selection, although each named an object.
    EXPECT_EQ(asked_, (Strings{"edit menu", "edit menu"}));
}

// Both cases end quietly with an empty answer: no selection in edit mode, and a selected sound
// whose class has no handler for the text message. Setting up the edit menu comes first and
// happens either way.
TEST_F(ObjectCommands, WithNoSelectionOrNoHandlerNothingIsTouched) {
    for (const char* body : {"cut", "copy", "clear"}) {
        SCOPED_TRACE(body);
        asked_.clear();
        SetSelection(nullptr, true);
        EXPECT_EQ(Run(body), "");
        EXPECT_EQ(asked_, Strings{"edit menu"});
        asked_.clear();
        SetSelection(Sound(), false);
        EXPECT_EQ(Run(body), "");
        EXPECT_EQ(asked_, Strings{"edit menu"});
    }
}

// The text paste and the clipboard part do not exclude each other. The edit mode is switched on
// for the addition and then off again, as the two sent messages show. The undo is noted after the
// part is added, whereas a removal notes it beforehand. Paste asks with mode 0 where create asks
// with mode 3.
TEST_F(ObjectCommands, PasteLetsTheSelectionPasteAndAlsoAddsAClipboardPart) {
    // The paste passes this handle to the addPart hook, which stores it in gAdded, so TearDown
    // disposes of it.
    gClipboardPart = NewObject(ClassIdOf(Button(0)));
    SetSelection(Button(0), false);
    EXPECT_EQ(Run("paste"), "");
    EXPECT_EQ(asked_, (Strings{"edit menu", "text paste", "add new part to card 1 mode 0 number 0",
                               "undo addition on card 1"}));
    EXPECT_FALSE(EditMode());
    EXPECT_EQ(Sent(), (Strings{"edit mode 1", "edit mode 0"}));
}

TEST_F(ObjectCommands, CreateStackMakesTheFileAndEmptiesIt) {
    // A file left by an earlier run would make the check below pass without create having made
    // anything.
    std::remove("made_by_create.sta");
    // The slash makes an emptied variable visible: had it kept its "x", the answer would be "x/".
    EXPECT_EQ(Run("put \"x\" into it\rcreate stack \"made_by_create.sta\"\rreturn it & \"/\""), "/");
    std::FILE* made = std::fopen("made_by_create.sta", "rb");
    EXPECT_NE(made, nullptr);
    if (made != nullptr) std::fclose(made);
    std::remove("made_by_create.sta");
    EXPECT_EQ(Run("put \"x\" into it\rcreate menu Tools\rreturn it & \"/\""), "/");
}
