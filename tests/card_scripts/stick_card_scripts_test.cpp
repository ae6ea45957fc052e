// tests/card_scripts/stick_card_scripts_test.cpp: the stickcard command
// moves a card of a real stack to another background, and leaves it where it
// is when the phrases name no card or no background.
#include <gtest/gtest.h>

#include <string>

#include "stack/stack_internal.h"
#include "tests/card_scripts/card_scripts_fixture.h"

namespace {

int32_t BackgroundIdOf(ObjectHandle card) {
    ObjectHandle background = CardOf(card)->background;
    return background != nullptr ? HeaderOf(background)->id : 0;
}

// Two backgrounds: 1001 with cards 2001 and 2002, 1002 with card 2003.
class StickCardScripts : public CardScripts {
protected:
    const char* Description() const override {
        return "stack\nbackground 1001\nbackground 1002\ncard 2001 background 1001\n"
               "  object +BUT 1\n    name \"A\"\n  end\n"
               "card 2002 background 1001\ncard 2003 background 1002\n";
    }
};

TEST_F(StickCardScripts, StickCardMovesTheCardToTheNamedBackground) {
    ObjectHandle first = Card();
    const int32_t newBackground = 1002;
    ASSERT_EQ(BackgroundIdOf(first), 1001);

    EXPECT_EQ(Run("stickcard card id 2001 to background id " + std::to_string(newBackground) +
                  "\rreturn \"moved:\" & the result"),
              "moved:");
    EXPECT_EQ(BackgroundIdOf(first), newBackground);
    EXPECT_EQ(CardOf(first)->backgroundID, static_cast<uint32_t>(newBackground));

    // And back again, to the background it came from.
    EXPECT_EQ(Run("stickcard card id 2001 to background id 1001\rreturn \"back:\" & the result"), "back:");
    EXPECT_EQ(BackgroundIdOf(first), 1001);
}

TEST_F(StickCardScripts, StickCardWithoutACardOrABackgroundChangesNothing) {
    ObjectHandle first = Card();
    struct Row {
        const char* body;
        const char* printed;
    };
    const Row rows[] = {
        // A second reference that is no background: nothing happens.
        {"put \"kept\" into x\rstickcard card id 2001 to card id 2002\rreturn x & \":\" & the result", "kept:"},
        // A first reference that is no card.
        {"stickcard button \"A\" to background id 1002\rreturn the result", "No such card"},
        {"stickcard card id 9999 to background id 1002\rreturn the result", "No such card"},
        {"stickcard card id 2001 background id 1002", "error 15"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(Run(row.body), row.printed);
        EXPECT_EQ(BackgroundIdOf(first), 1001);
    }
}

}  // namespace
