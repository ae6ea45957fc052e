// tests/card_scripts/find_scripts_test.cpp: the find command searches the
// fields of a real stack, goes to the card of the match, records the found
// strings and steps on from the highlighted match when repeated.
#include <gtest/gtest.h>

#include <string>

#include "core/selectors.h"
#include "script/commands/find_engine.h"
#include "tests/card_scripts/card_scripts_fixture.h"

namespace {

// Runs find commands on a stack of three cards and boils each outcome down to one string, such as
// "2001:hel@0-3", so that a row checks the card, the found text and the highlighted range
// together. The highlight is what ties one find to the next, because a search goes on from the
// match it marks. Tests that want independent searches clear it first, and the one about repeating
// leaves it in place. The found text is a length-prefixed string, which the helper here turns into
// an ordinary one.
std::string Text(const uint8_t* pascal) { return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]); }

// Card 2001: field 1 "Hello world", field 2 "say hello again"; card 2002:
// field 1 "hello there"; card 2003: field 1 in Japanese.
class FindScripts : public CardScripts {
protected:
    // "hello" occurs three times, in F1, F2 and G1, and in different letter cases, which the
    // repeating and case tests rely on. Card 2003's text is written in UTF-8 here, while the
    // search for it is typed in two-byte characters.
    const char* Description() const override {
        return "stack\nbackground 1001\n"
               "card 2001 background 1001\n"
               "  object +TXT 1\n    name \"F1\"\n    text \"Hello world\"\n  end\n"
               "  object +TXT 2\n    name \"F2\"\n    text \"say hello again\"\n  end\n"
               "card 2002 background 1001\n"
               "  object +TXT 1\n    name \"G1\"\n    text \"hello there\"\n  end\n"
               "card 2003 background 1001\n"
               "  object +TXT 1\n    name \"J1\"\n    text \"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe6\x96\x87\"\n  end\n";
    }
    std::vector<std::string> MoreLibraries() const override { return {"QRVFLD_P.KBX"}; }
    // The card gone to, the found text and the highlighted range's start in
    // its field, or the result when not found.
    static std::string Find(const std::string& command) {
        // An empty result means a match; otherwise the text, such as "not found" or an error, is
        // the answer itself.
        const std::string result = Run(command + "\rreturn the result");
        if (!result.empty()) return result;
        // Both start at -1, so a find that left no highlight shows as -1 and not as a believable
        // range. The end lies just past the match: "hel" is 0-3.
        int32_t start = -1;
        int32_t end = -1;
        Send(Card(), msgGetHilitedChunk, 0, 0, reinterpret_cast<intptr_t>(&start), reinterpret_cast<intptr_t>(&end));
        return std::to_string(CardId()) + ":" + Text(FoundText()) + "@" + std::to_string(start) + "-" +
               std::to_string(end);
    }
    // The same message without places for the range, used for its return value: the object that
    // holds the highlight. It tells two matches on one card apart.
    static ObjectHandle Holder() {
        return reinterpret_cast<ObjectHandle>(Send(Card(), msgGetHilitedChunk, 0, 0, 0, 0));
    }
    void SetUp() override {
        CardScripts::SetUp();
        Run("put the short name of me into x");  // settles the card
    }
};

TEST_F(FindScripts, TheKindsOfFindMatchWordStartsAnywhereOrWholeWords) {
    struct Row {
        const char* command;
        const char* found;
    };
    // A plain find needs each word to start with the text, so "hel" matches "Hello", while find
    // word wants the whole word. "world hello" matches although the field has the words the other
    // way round, and reports the first word asked for. Find string may cross a space: "o w" covers
    // 4 to 7 of "Hello world".
    const Row rows[] = {
        {"find \"hel\"", "2001:hel@0-3"},
        {"find chars \"llo\"", "2001:llo@2-5"},
        {"find word \"hel\"", "not found"},
        {"find word \"hello\"", "2001:hello@0-5"},
        {"find \"world hello\"", "2001:world@6-11"},
        {"find string \"o w\"", "2001:o w@4-7"},
        {"find \"xyz\"", "not found"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        Run("go card id 2001");
        // Without this a row would step on from the previous row's match, and its answer would
        // depend on the order of the table.
        Send(Card(), msgSetHilitedChunk, 0, 0, 0, 0, 0);
        EXPECT_EQ(Find(row.command), row.found);
    }
}

TEST_F(FindScripts, UsingCaseMissesTheOtherCase) {
    EXPECT_EQ(Find("find \"Hello\" using case"), "2001:Hello@0-5");
    Send(Card(), msgSetHilitedChunk, 0, 0, 0, 0, 0);
    EXPECT_EQ(Find("find word \"world\" using case"), "2001:world@6-11");
    Send(Card(), msgSetHilitedChunk, 0, 0, 0, 0, 0);
    // The word is in F1 only as "world", so the search goes round the whole stack and finds
    // nothing.
    EXPECT_EQ(Find("find word \"WORLD\" using case"), "not found");
}

TEST_F(FindScripts, RepeatingAFindWalksOnThroughFieldsAndCardsAndWraps) {
    // "hello" is in F1 and F2 on 2001 and G1 on 2002.
    EXPECT_EQ(Find("find \"hello\""), "2001:hello@0-5");
    // Kept so that the last step can show that the walk came back to this very field, not just to
    // the same card and range.
    ObjectHandle first = Holder();
    EXPECT_EQ(Find("find \"hello\""), "2001:hello@4-9");
    EXPECT_NE(Holder(), first) << "the next field";
    EXPECT_EQ(Find("find \"hello\""), "2002:hello@0-5");
    // After G1 comes card 2003, which has no match, so the search goes on from the first card.
    EXPECT_EQ(Find("find \"hello\""), "2001:hello@0-5") << "round the stack";
    EXPECT_EQ(Holder(), first);
}

TEST_F(FindScripts, AJapaneseSearchTextMatchesInsideWords) {
    // "本語" in the middle of the field's text.
    EXPECT_EQ(Find("find \"\x96\x7b\x8c\xea\""), "2003:\x96\x7b\x8c\xea@2-6");
}

TEST_F(FindScripts, TheScopeAndTheCardRestrictionNarrowTheSearch) {
    // F1 also has the word, at 0-5, so the range 4-9 shows that the search kept to "say hello
    // again".
    EXPECT_EQ(Find("find \"hello\" in field \"F2\""), "2001:hello@4-9");
    EXPECT_EQ(Find("find \"hello\" on card id 2002"), "2002:hello@0-5");
    struct Row {
        const char* command;
        const char* found;
    };
    // A scope narrows the fields but not the cards: "G1" is found although the search starts on
    // 2001. The background row fails because the texts all belong to card objects, and the last
    // row because "there" is only on 2002.
    const Row rows[] = {
        {"find \"hello\" in the second field", "2001:hello@4-9"},
        {"find \"hello\" in all fields", "2001:hello@0-5"},
        {"find \"hello\" in all card objects", "2001:hello@0-5"},
        {"find \"hello\" in all background objects", "not found"},
        {"find \"hello\" in field \"G1\"", "2002:hello@0-5"},
        {"find \"there\" on card id 2001", "not found"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        Run("go card id 2001");
        Send(Card(), msgSetHilitedChunk, 0, 0, 0, 0, 0);
        EXPECT_EQ(Find(row.command), row.found);
    }
    // A scope that cannot be searched is an error with its own number, not a "not found".
    EXPECT_EQ(Run("find \"hello\" in all buttons"), "error 125");
    EXPECT_EQ(Run("find \"hello\" on field 1"), "error 124");
    EXPECT_EQ(Run("find \"hello\" in all"), "error 40");
}

}  // namespace
