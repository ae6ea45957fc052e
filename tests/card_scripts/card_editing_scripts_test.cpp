// tests/card_scripts/card_editing_scripts_test.cpp: the create, delete, cut,
// paste and send commands change the parts of a real stack through the card
// editor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/objects/highlight_owner.h"
#include "core/selectors.h"
#include "stack/card_editing.h"
#include "stack/stack_internal.h"
#include "tests/card_scripts/card_scripts_fixture.h"

namespace {

using Strings = std::vector<std::string>;

std::vector<int16_t> gAlerts;
// Answers every alert with kAlertOk at once, so a command that raises one runs on without waiting
// for a person. The IDs stay in gAlerts in the order raised, and a test can compare the whole
// list.
int16_t RecordAlert(int16_t alertId) {
    gAlerts.push_back(alertId);
    return kAlertOk;
}

// The length byte is set to 0 before the send, so a part that writes nothing reads back as an
// empty string instead of stray bytes. The characters start at text + 1, after that length byte.
std::string ReferenceOf(ObjectHandle part) {
    PascalString text;
    text[0] = 0;
    Send(part, msgGetReferenceText, 1, text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

class CardEditingScripts : public CardScripts {
protected:
    void SetUp() override {
        CardScripts::SetUp();
        // Cleared after the base SetUp, so alerts met while the player starts or left by an
        // earlier test don't count.
        gAlerts.clear();
        SetCardAlertRunner(RecordAlert);
    }
    void TearDown() override {
        // The recorder is taken out before the application stops, so no alert raised during the
        // shutdown reaches it.
        SetCardAlertRunner(nullptr);
        CardScripts::TearDown();
    }
};

TEST_F(CardEditingScripts, CreateAddsAHiddenButtonWithANewIdAndPutsItsReferenceIntoIt) {
    ObjectHandle card = Card();
    ASSERT_EQ(CardObjectNames(card), (Strings{"A", "B"}));
    // The create command leaves its reference in "it", and returning that is how the test gets
    // hold of the text.
    const std::string reference = Run("create card button\rreturn it");
    ASSERT_EQ(CardObjectNames(card), (Strings{"A", "B", "button id 3"}));
    // GetCardPart takes a place counted from 1, not an ID. The new button is third in place and
    // also has ID 3, because IDs 1 and 2 were taken.
    ObjectHandle made = GetCardPart(card, 3);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(ClassIdOf(made), kButtonClass);
    EXPECT_EQ(HeaderOf(made)->objectNumber, -3) << "the card layer's ID 3";
    EXPECT_EQ(Send(made, msgGetVisible), 0);
    EXPECT_FALSE(reference.empty());
    EXPECT_EQ(reference, ReferenceOf(made));
    EXPECT_EQ(Send(card, msgGetEditMode), 0) << "created parts leave edit mode alone";
    // The new button is a part like the others: scripts count it and find it.
    EXPECT_EQ(Run("return the number of card buttons"), "3");
    EXPECT_EQ(Run("return exists(card button id 3)"), "true");
}

TEST_F(CardEditingScripts, DeleteCardNoPromptRemovesTheCardAndTheOnlyCardStays) {
    ASSERT_EQ(StackCardCount(), 2);
    // Card 2001 is showing and is the one removed, so the player must end up on 2002, the card
    // that is left.
    EXPECT_EQ(Run("delete card noprompt"), "");
    EXPECT_EQ(StackCardCount(), 1);
    EXPECT_EQ(CardId(), 2002);
    EXPECT_TRUE(gAlerts.empty());
    // The only card of its stack is refused with its alert.
    EXPECT_EQ(Run("delete card noprompt"), "");
    EXPECT_EQ(StackCardCount(), 1);
    EXPECT_EQ(CardId(), 2002);
    EXPECT_EQ(gAlerts, std::vector<int16_t>{kOnlyCardAlertId});
}

TEST_F(CardEditingScripts, CutTakesTheSelectedPartToTheClipboardAndPasteBringsItBack) {
    ObjectHandle card = Card();
    Send(card, msgSetEditMode, 1);
    // Cut names no part in its script; it works on the part selected here, with edit mode switched
    // on first.
    Send(card, msgSetSelectedPart, GetCardPart(card, 1));
    EXPECT_EQ(Run("cut"), "");
    EXPECT_EQ(CardObjectNames(card), Strings{"B"});
    EXPECT_TRUE(ClipboardHasCardObject());
    EXPECT_TRUE(IsHighlightOwner(card)) << "the removal can be undone";
    EXPECT_EQ(Run("paste"), "");
    ASSERT_EQ(CardObjectNames(card), (Strings{"B", "A"}));
    ObjectHandle pasted = GetCardPart(card, 2);
    EXPECT_EQ(ClassIdOf(pasted), kButtonClass);
    // The cut freed ID 1, yet the pasted button gets 3, stored as -3 because card-layer parts
    // carry negative object numbers. It also lands on top of "B" and not in its old place.
    EXPECT_EQ(HeaderOf(pasted)->objectNumber, -3) << "pasted with a new ID";
    EXPECT_TRUE(IsHighlightOwner(card));
    // Pasting again makes another copy.
    EXPECT_EQ(Run("paste"), "");
    EXPECT_EQ(CardObjectNames(card), (Strings{"B", "A", "A"}));
}

TEST_F(CardEditingScripts, SendAndBringMoveAButtonThroughItsLayer) {
    ObjectHandle card = Card();
    // The rows run one after another on the same card, so each starts from the order the last one
    // left. From A,B, button 2 to back gives B,A; B is then already at the bottom, so "farther"
    // changes nothing; B to front gives A,B; and moving A one step closer gives B,A again.
    const struct {
        const char* body;
        Strings names;
    } rows[] = {
        {"send card button 2 to back", {"B", "A"}},
        {"send card button 1 farther", {"B", "A"}},
        {"bring card button 1 to front", {"A", "B"}},
        {"bring card button 1 closer", {"B", "A"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(Run(row.body), "");
        EXPECT_EQ(CardObjectNames(card), row.names);
    }
}

TEST_F(CardEditingScripts, DeleteRemovesTheButtonItNames) {
    ObjectHandle card = Card();
    EXPECT_EQ(Run("delete card button \"A\""), "");
    EXPECT_EQ(CardObjectNames(card), Strings{"B"});
    // No button is called "A" any more, so the same command stops with a script error, and "B"
    // must not be deleted in its place.
    EXPECT_EQ(Run("delete card button \"A\""), "error 35");
    EXPECT_EQ(CardObjectNames(card), Strings{"B"});
}

}  // namespace
