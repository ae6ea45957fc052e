// tests/paint/effect_table_test.cpp: the effects by name, the names text of
// "effects", the direction words, and the dither patterns of the program.
#include <cstring>
#include <string>

#include "script/script.h"
#include "tests/paint/effects_fixture.h"

namespace effects_test {
namespace {

// Puts the length in the first byte, the form the name functions read; one byte holds at most 255,
// far above the names used here.
std::string Pascal(const std::string& text) { return std::string(1, static_cast<char>(text.size())) + text; }
// Points into the string's own buffer. For a temporary, as in Bytes(Pascal("wipe")), the pointer
// is good until the end of the full expression, so a callee must copy a name it wants to keep.
const uint8_t* Bytes(const std::string& pascal) { return reinterpret_cast<const uint8_t*>(pascal.data()); }

// Starts from an empty handle, which the call has to grow, and reads the text by the handle's
// size, so no closing zero is needed. The copy is made before the handle is freed.
std::string NamesText() {
    Handle text = AllocateHandle(0);
    EXPECT_TRUE(EffectNamesText(text));
    std::string names(static_cast<const char*>(HandleData(text)), static_cast<size_t>(HandleSize(text)));
    FreeHandle(text);
    return names;
}

// The word travels in the parameter slot as a pointer, with the other arguments zero; the named
// string keeps its bytes alive during the call.
intptr_t Parse(EffectHandler handler, const std::string& word) {
    const std::string pascal = Pascal(word);
    return handler(0, 0, 0, 0, reinterpret_cast<intptr_t>(pascal.data()), kEffectParseDirection, 0);
}

// A handler that differs from the built-in ones, used for its address to tell which handler a
// lookup gave back.
intptr_t OtherEffect(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }

using EffectTable = EffectsTest;

// The id is the position in the list, counted from 0, and the names are parted by returns with
// none at the end. Two names may share a handler: "dissolve" and "pixeldissolve" do, yet have ids
// 2 and 6.
TEST_F(EffectTable, NamesTheSevenBuiltInEffectsInOrderOfRegistration) {
    EXPECT_EQ(NamesText(), "iris\rwipe\rdissolve\rblinds\rzip\rscroll\rpixeldissolve");
    struct Row { const char* name; EffectHandler handler; int32_t id; };
    const Row rows[] = {{"iris", IrisEffect, 0},         {"wipe", WipeEffect, 1},     {"dissolve", DissolveEffect, 2},
                        {"blinds", BlindsEffect, 3},     {"zip", ZipEffect, 4},       {"scroll", ScrollEffect, 5},
                        {"pixeldissolve", DissolveEffect, 6}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EffectHandler found = nullptr;
        EXPECT_EQ(FindEffectId(Bytes(Pascal(row.name)), &found), row.id);
        EXPECT_EQ(found, row.handler);
    }
}

// The misses cover a different case, a shortened name, a lengthened one, an empty one and an
// unknown one.
TEST_F(EffectTable, LooksNamesUpExactlyAndLeavesTheHandlerOfAMissOutAlone) {
    for (const char* name : {"Iris", "iri", "irises", "", "visual"}) {
        SCOPED_TRACE(name);
        // Set beforehand to a known handler, so that a lookup writing to it on a miss would be
        // noticed.
        EffectHandler found = OtherEffect;
        // A miss is negative because 0 is a real id, that of "iris".
        EXPECT_LT(FindEffectId(Bytes(Pascal(name)), &found), 0);
        EXPECT_FALSE(FindEffect(Bytes(Pascal(name)), &found));
        EXPECT_EQ(found, OtherEffect);
    }
}

// Adding "wipe" again swaps its handler but keeps id 1 and its place in the text; the new name
// takes the next id, 7.
TEST_F(EffectTable, ANameAddedAgainTakesTheNewHandlerAndIsListedOnce) {
    AddEffect(Bytes(Pascal("wipe")), OtherEffect);
    AddEffect(Bytes(Pascal("sparkle")), OtherEffect);
    EffectHandler found = nullptr;
    EXPECT_EQ(FindEffectId(Bytes(Pascal("wipe")), &found), 1);
    EXPECT_EQ(found, OtherEffect);
    EXPECT_EQ(FindEffectId(Bytes(Pascal("sparkle")), &found), 7);
    EXPECT_EQ(NamesText(), "iris\rwipe\rdissolve\rblinds\rzip\rscroll\rpixeldissolve\rsparkle");
}

TEST_F(EffectTable, AnEffectNamedByAnAliasOfAnEarlierNameIsListedOnce) {
    // The alias comes first and the name it stands for second.
    ASSERT_GE(AddNameAlias(Bytes(Pascal("shutter")), Bytes(Pascal("blinds"))), 0);
    ASSERT_GE(AddNameAlias(Bytes(Pascal("sparkle")), Bytes(Pascal("glitter"))), 0);
    // Either way round: the alias after its name, and a name after its alias.
    AddEffect(Bytes(Pascal("shutter")), OtherEffect);
    AddEffect(Bytes(Pascal("sparkle")), OtherEffect);
    AddEffect(Bytes(Pascal("glitter")), OtherEffect);
    // A name with no alias, added last to show that the listing goes on after names it has left
    // out.
    AddEffect(Bytes(Pascal("fade")), OtherEffect);
    // "shutter" is left out because "blinds" came earlier, and "glitter" because its alias
    // "sparkle" did: of each pair, the one added first is listed.
    EXPECT_EQ(NamesText(), "iris\rwipe\rdissolve\rblinds\rzip\rscroll\rpixeldissolve\rsparkle\rfade");
    // Each is still found by its own name.
    EffectHandler found = nullptr;
    EXPECT_TRUE(FindEffect(Bytes(Pascal("shutter")), &found));
    EXPECT_EQ(found, OtherEffect);
    // Only the listing treats the pair as one; adding "shutter" has not replaced the handler of
    // "blinds".
    EXPECT_TRUE(FindEffect(Bytes(Pascal("blinds")), &found));
    EXPECT_EQ(found, BlindsEffect);
}

TEST_F(EffectTable, ANameLongerThanSeventeenCharactersIsCutToThem) {
    // The name has 23 characters and is stored as its first 17, "averyveryverylong". A lookup does
    // not cut its argument, so the full name misses.
    AddEffect(Bytes(Pascal("averyveryverylongeffect")), OtherEffect);
    EffectHandler found = nullptr;
    EXPECT_TRUE(FindEffect(Bytes(Pascal("averyveryverylong")), &found));
    EXPECT_EQ(found, OtherEffect);
    EXPECT_FALSE(FindEffect(Bytes(Pascal("averyveryverylongeffect")), &found));
    EXPECT_EQ(NamesText().substr(NamesText().rfind('\r') + 1), "averyveryverylong");
}

TEST_F(EffectTable, TheNamesTextNeedsAHandle) { EXPECT_FALSE(EffectNamesText(nullptr)); }

// The word may be shorter than the keyword but not longer, and case counts: "lef" matches "left",
// while "lefts" and "Left" do not. An empty word matches as the shortest beginning.
TEST(MatchDirectionWord, MatchesTheKeywordAndEveryBeginningOfIt) {
    struct Row { const char* word; const char* keyword; bool isMatch; };
    const Row rows[] = {
        {"lef", "left", true},   {"left", "left", true},  {"lefts", "left", false}, {"l", "left", true},
        {"", "left", true},      {"on", "open", false},   {"op", "open", true},     {"open", "open", true},
        {"down", "left", false}, {"Left", "left", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word);
        const std::string pascal = Pascal(row.word);
        EXPECT_EQ(MatchDirectionWord(Bytes(pascal), row.keyword), row.isMatch);
    }
}

// A code has meaning only for its effect: 1 is "open" to the iris and "down" to the wipe.
// Shortened words work here too, as "clo" for 2, and 0 means that the effect does not know the
// word; the dissolve knows neither of those tried.
TEST(DirectionWords, EachEffectAnswersTheCodesOfItsOwnWords) {
    struct Row { EffectHandler handler; const char* word; intptr_t code; };
    const Row rows[] = {
        {IrisEffect, "open", 1},      {IrisEffect, "close", 2},    {IrisEffect, "clo", 2},     {IrisEffect, "left", 0},
        {IrisEffect, "on", 0},        {WipeEffect, "down", 1},     {WipeEffect, "left", 2},    {WipeEffect, "right", 3},
        {WipeEffect, "up", 4},        {WipeEffect, "r", 3},        {WipeEffect, "open", 0},    {ZipEffect, "up", 4},
        {ScrollEffect, "left", 2},    {BlindsEffect, "right", 3},  {BlindsEffect, "upward", 0}, {DissolveEffect, "down", 0},
        {DissolveEffect, "open", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word);
        EXPECT_EQ(Parse(row.handler, row.word), row.code);
    }
}

// The operation is compared in full: a handler looking at the low 16 bits alone would take these
// values for a set-up and a parse, allocate state, or answer 2 for "left" in the wipe.
TEST(EffectHandlers, AnOperationWithAHighWordDoesNothing) {
    const std::string word = Pascal("left");
    for (EffectHandler handler : {IrisEffect, WipeEffect, DissolveEffect, BlindsEffect, ZipEffect, ScrollEffect}) {
        Handle state = nullptr;
        CoordRect area{0, 0, 10, 10};
        EXPECT_EQ(handler(0, 0, reinterpret_cast<intptr_t>(&area), reinterpret_cast<intptr_t>(&state), 0,
                          0x10000 | kEffectSetUp, 1500),
                  0);
        EXPECT_EQ(state, nullptr);
        EXPECT_EQ(handler(0, 0, 0, 0, reinterpret_cast<intptr_t>(word.data()), 0x10000 | kEffectParseDirection, 0), 0);
    }
}

TEST_F(EffectTable, TheProgramHoldsTheSeventeenDitherPatterns) {
    const uint8_t expected[17][8] = {
        {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x88, 0x00, 0x00, 0x00, 0x88, 0x00, 0x00, 0x00},
        {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}, {0x88, 0x00, 0xAA, 0x00, 0x88, 0x00, 0xAA, 0x00},
        {0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00}, {0xAA, 0x44, 0xAA, 0x00, 0xAA, 0x44, 0xAA, 0x00},
        {0xAA, 0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA, 0x11}, {0xAA, 0x44, 0xAA, 0x55, 0xAA, 0x44, 0xAA, 0x55},
        {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, {0xEE, 0x55, 0xAA, 0x55, 0xEE, 0x55, 0xAA, 0x55},
        {0xEE, 0x55, 0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55}, {0xEE, 0x55, 0xFF, 0x55, 0xEE, 0x55, 0xFF, 0x55},
        {0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55}, {0xFF, 0xDD, 0xFF, 0x55, 0xFF, 0xDD, 0xFF, 0x55},
        {0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF, 0x77}, {0xFF, 0xDD, 0xFF, 0xFF, 0xFF, 0xDD, 0xFF, 0xFF},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    };
    // Items count from 1, so item 1 is compared with expected[0] and item 17 with expected[16].
    for (int16_t item = 1; item <= 17; ++item) {
        SCOPED_TRACE(item);
        uint8_t pattern[8];
        // The filler value occurs in none of the expected rows, so a byte left unwritten fails the
        // comparison, even for the all-zero pattern.
        std::memset(pattern, 0x5A, sizeof pattern);
        PatternFromList(pattern, kDitherPatternListId, item);
        EXPECT_EQ(std::memcmp(pattern, expected[item - 1], 8), 0);
    }
    PascalString name;
    // The pattern list must be found by its name as well as by the id used above.
    EXPECT_NE(LookUpNamedResource(kPatternListType, CToPascal("DitherPatterns", name)), nullptr);
}

}  // namespace
}  // namespace effects_test
