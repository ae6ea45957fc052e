// tests/card_scripts/part_reference_scripts_test.cpp: scripts name the
// stack, its backgrounds and cards (by their words and short forms) and the
// objects of both layers, and ask them for their properties, on a real stack.
#include <gtest/gtest.h>

#include <string>

#include "stack/parts.h"
#include "tests/card_scripts/card_scripts_fixture.h"

namespace {

// Card 2001 "first": button "A" (ID 1), field "F" (ID 2); its background
// 1001 "back": field "BF" (ID 5). Card 2002 "second".
class PartReferenceScripts : public CardScripts {
protected:
    // IDs and numbers differ on purpose: field F has ID 2 but is card field 1, and BF has ID 5 but
    // is background field 1, so mixing up the two would give wrong answers. The commas in the
    // texts make two items in each field.
    const char* Description() const override {
        return "stack\n"
               "background 1001\n"
               "  name \"back\"\n"
               "  object +TXT 5\n    name \"BF\"\n    text \"bg one,bg two\"\n  end\n"
               "card 2001 background 1001\n"
               "  name \"first\"\n"
               "  object +BUT 1\n    name \"A\"\n  end\n"
               "  object +TXT 2\n    name \"F\"\n    text \"one,two\"\n  end\n"
               "card 2002 background 1001\n"
               "  name \"second\"\n";
    }
    // Without it the stack's +TXT fields would have no class to make them.
    std::vector<std::string> MoreLibraries() const override { return {"QRVFLD_P.KBX"}; }
};

// The body is a whole script, and the answer is what it returns or the error it ends with.
struct Row {
    const char* body;
    const char* answer;
};

// The short forms cd, bg and bkgnd must lead to the same objects as the full words. An object is
// named by number, by ID or by "this", and the adjective picks the form of the answer: the ID of
// the card is "card id 2001", its short ID "2001".
TEST_F(PartReferenceScripts, TheStackBackgroundAndCardAnswerTheirPropertiesByEveryName) {
    const Row rows[] = {
        {"return the id of this card", "card id 2001"},
        {"return the short id of this cd", "2001"},
        {"return the short name of cd 2", "second"},
        {"return the name of this stack", "stack \"EDIT.STA\""},
        {"return the short name of this stack", "EDIT.STA"},
        {"return the name of this background", "background \"back\""},
        {"return the name of bg 1", "background \"back\""},
        {"return the short name of bkgnd id 1001", "back"},
        {"return the id of this bg", "1001"},
        {"return the showpict of this bkgnd", "true"},
        {"return the fullscreen of this stack", "false"},
        {"return the hidemenubar of this stack", "false"},
        {"return the systempalette of this stack", "WINDOWS"},
        {"return the freesize of this stack >= 0", "true"},
        {"return the size of this stack > 0", "true"},
        {"return the long size of this stack", "error 11"},
        {"return the number of cards of this stack", "2"},
        {"return the number of cards in bg 1", "2"},
    };
    // The sizes are compared inside the script, since their exact values depend on the stack's
    // file. "long" does not apply to the size, which gives error 11 and not a number.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(Run(row.body), row.answer);
    }
    const std::string longName = Run("return the long name of this cd");
    // rfind at position 0 tests only the beginning; the stack's name after the quote is left open.
    EXPECT_EQ(longName.rfind("card \"first\" of bkgnd id 1001 of stack \"", 0), 0u) << longName;
    // "next cd" is a card phrase as "next card" is.
    EXPECT_EQ(Run("go next cd\rreturn the short name of this card"), "second");
    // The name alone could come from a wrong lookup; the player's own card ID shows that the go
    // really moved.
    EXPECT_EQ(CardId(), 2002);
}

// A name without a layer word is not looked up on the other layer either: field "BF" exists in the
// background, yet gives error 35. The count of fields follows the same rule and is 1, not 2.
TEST_F(PartReferenceScripts, AnObjectWithoutALayerWordIsOnItsClasssDefaultLayer) {
    // The shipped field class is made on the card: "field 1" is the card's.
    const Row rows[] = {
        {"return field 1", "one,two"},
        {"return the name of field 1", "card field \"F\""},
        {"return card field \"F\"", "one,two"},
        {"return bg field 1", "bg one,bg two"},
        {"return the short name of bkgnd field id 5", "BF"},
        {"return field \"BF\"", "error 35"},
        {"return the number of fields", "1"},
        {"return the number of bg fields", "1"},
        {"return the short name of object 1", "A"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(Run(row.body), row.answer);
    }
}

TEST_F(PartReferenceScripts, PuttingIntoAFieldOrAChunkOfItChangesThatPartOfItsText) {
    // Each row starts from the field's text "one,two"; missing items and
    // lines are made by the field itself.
    const Row rows[] = {
        {"put \"Z\" into field 1", "Z"},
        {"put \"Z\" after field 1", "one,twoZ"},
        {"put \"Z\" before field 1", "Zone,two"},
        {"put \"Z\" into item 2 of field 1", "one,Z"},
        {"put \"Z\" before item 2 of field 1", "one,Ztwo"},
        {"put \"Z\" after word 1 of field 1", "one,twoZ"},
        {"put \"Z\" into char 2 of field 1", "oZe,two"},
        {"put \"Z\" into item 5 of field 1", "one,two,,,Z"},
        {"put \"Z\" after item 4 of field 1", "one,two,,Z"},
        {"put \"Z\" into line 3 of field 1", "one,two\r\rZ"},
        {"put \"Z\" into item 2 of line 2 of field 1", "one,two\r,Z"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        // Every put changes the field for good, so the text is restored first; if that fails, the
        // remaining rows mean nothing and the test stops.
        ASSERT_EQ(Run("put \"one,two\" into field 1"), "");
        EXPECT_EQ(Run(std::string(row.body) + "\rreturn field 1"), row.answer);
    }
    // The background's field pads in the same way: it has two items, so one comma is added before
    // the third.
    EXPECT_EQ(Run("put \"Z\" into item 3 of bg field 1\rreturn bg field 1"), "bg one,bg two,Z");
}

TEST_F(PartReferenceScripts, TheApplicationsCardCachePropertiesAreTheCachesOwn) {
    // The properties are named without an object. The script reads the count back, and the getters
    // below must agree with it, which shows that no second copy of the value is kept for scripts.
    EXPECT_EQ(Run("set the cardcaching to true\rset the cardcachecount to 3\rreturn the cardcachecount"), "3");
    EXPECT_TRUE(IsCardCaching());
    EXPECT_EQ(CardCacheCapacity(), 3);
    // Turning caching off has to be visible from both sides too, in the script's answer and in the
    // cache's own state.
    EXPECT_EQ(Run("set the cardcaching to false\rreturn the cardcaching"), "false");
    EXPECT_FALSE(IsCardCaching());
}

}  // namespace
