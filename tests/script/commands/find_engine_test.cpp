// tests/script/commands/find_engine_test.cpp: the find matcher on one object's text:
// the four kinds, case, chunk delimiters, resuming after a match, Japanese
// texts, and the found strings a match records.
#include <gtest/gtest.h>

#include <string>

#include "core/objects/object.h"
#include "core/bytes/pascal_string.h"
#include "core/selectors.h"
#include "script/commands/find_engine.h"
#include "tests/core/objects/object_fixture.h"
#include "tests/script/script_fixture.h"

namespace {

// The position describes a match only when found is true, so tests assert found before reading it.
struct Search {
    bool found;
    FindPosition position;
};

// The position goes in as the resume point and comes out as the match. Working on a copy leaves
// the caller's resume point unchanged. Text and delimiters travel with explicit lengths, and the
// delimiters are listed from the outermost level inwards.
Search Find(const std::string& search, int16_t kind, const std::string& text, bool matchCase = false,
            const std::string& delimiters = "", FindPosition resume = {}) {
    Search result{false, resume};
    result.found = FindInText(Pascal(search), kind, reinterpret_cast<const uint8_t*>(text.data()),
                              static_cast<int32_t>(text.size()), reinterpret_cast<const uint8_t*>(delimiters.data()),
                              static_cast<int16_t>(delimiters.size()), matchCase, &result.position);
    return result;
}

// Found strings are Pascal strings: byte 0 holds the length and the characters start at byte 1.
std::string FoundBytes(const FindPosition& position) {
    return std::string(reinterpret_cast<const char*>(position.found + 1), position.found[0]);
}

// Plain search wants each search word at the start of some word, in any order, so "world hello"
// matches "hello world" and reports 6, where its own first word lies. String search takes the
// spaces literally: "o w" matches at 4, but fails as plain because no word starts with "o".
// Trailing spaces are ignored, and a search of nothing but spaces, or an empty one, finds nothing.
TEST(FindInText, EachKindMatchesWhereItShould) {
    const struct {
        const char* search;
        int16_t kind;
        const char* text;
        bool found;
        int32_t start;  // byte offset of the first word's match
    } rows[] = {
        {"hel", kFindPlain, "Hello world", true, 0},
        {"llo", kFindChars, "Hello world", true, 2},
        {"llo", kFindPlain, "Hello world", false, 0},
        {"hel", kFindWord, "Hello world", false, 0},
        {"hello", kFindWord, "Hello world", true, 0},
        {"world hello", kFindPlain, "hello world", true, 6},
        {"world hellx", kFindPlain, "hello world", false, 0},
        {"o w", kFindString, "hello world", true, 4},
        {"o w", kFindPlain, "hello world", false, 0},
        {"wor  ", kFindPlain, "hello world", true, 6},
        {"   ", kFindString, "a   b", false, 0},
        {"", kFindChars, "abc", false, 0},
        {"abc", kFindChars, "", false, 0},
        {"orl", kFindWord, "hello world", false, 0},
        {"world", kFindWord, "hello world", true, 6},
        {"world", kFindWord, "hello worlds", false, 0},
        {"ab", kFindChars, "aab", true, 1},  // a failed start moves on one character
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.search) + " in " + row.text + " kind " + std::to_string(row.kind));
        const Search search = Find(row.search, row.kind, row.text);
        EXPECT_EQ(search.found, row.found);
        // Rows that expect no match carry a start of 0 as filler, so offsets are compared only
        // when both sides report a match.
        if (search.found && row.found) {
            EXPECT_EQ(search.position.startOffset, row.start);
        }
    }
}

TEST(FindInText, CaseMattersOnlyWhenAsked) {
    EXPECT_TRUE(Find("hello", kFindPlain, "Hello world").found);
    EXPECT_FALSE(Find("hello", kFindPlain, "Hello world", true).found);
    EXPECT_TRUE(Find("Hello", kFindPlain, "Hello world", true).found);
    const Search search = Find("HELLO", kFindWord, "say hello");
    ASSERT_TRUE(search.found);
    EXPECT_EQ(FoundBytes(search.position), "HELLO") << "as the search text spells it";
}

TEST(FindInText, ChunkDelimitersCountLinesAndBreakMatches) {
    const Search second = Find("beta", kFindPlain, "alpha\rgamma beta\rbeta", false, "\r");
    ASSERT_TRUE(second.found);
    // Counters start at zero, so 1 is the second line. The "beta" on the third line is not
    // reached.
    EXPECT_EQ(second.position.counters[0], 1);
    // Offsets run from the start of the line, not of the text: "gamma " takes 6 bytes, although
    // the match lies 12 bytes into the whole. The end, 10, is the position just past the match.
    EXPECT_EQ(second.position.startOffset, 6);
    EXPECT_EQ(second.position.endOffset, 10);
    EXPECT_EQ(second.position.startCharacter, 6);
    EXPECT_EQ(second.position.endCharacter, 10);
    EXPECT_FALSE(Find("a,b", kFindChars, "xa,by", false, ",").found) << "no match spans a delimiter";
    // With no delimiters given, the comma is an ordinary character and can be part of a match.
    EXPECT_TRUE(Find("a,b", kFindChars, "xa,by", false, "").found);
    // A delimiter of the outer level starts the inner counter again.
    const Search nested = Find("z", kFindChars, "a,b;c,z", false, ";,");
    ASSERT_TRUE(nested.found);
    EXPECT_EQ(nested.position.counters[0], 1);
    // The comma before the semicolon raises the inner counter to 1, the semicolon returns it to 0,
    // and the comma after "c" makes it 1 again. Without the restart it would be 2.
    EXPECT_EQ(nested.position.counters[1], 1);
    EXPECT_EQ(nested.position.startOffset, 0);
}

TEST(FindInText, AResumePointSkipsEarlierMatchesOfTheFirstWord) {
    const std::string text = "cat dog\rcat cat";
    FindPosition resume;
    Search search = Find("cat", kFindPlain, text, false, "\r", resume);
    ASSERT_TRUE(search.found);
    EXPECT_EQ(search.position.counters[0], 0);
    EXPECT_EQ(search.position.startOffset, 0);
    resume = search.position;
    // A match may begin exactly at the resume point, as the first search shows at offset 0, so the
    // start must move on by one to get past the match just found.
    resume.startOffset += 1;
    search = Find("cat", kFindPlain, text, false, "\r", resume);
    ASSERT_TRUE(search.found);
    EXPECT_EQ(search.position.counters[0], 1);
    // The resume offset of 1 applies only to the line it names, so a match at offset 0 of the next
    // line still counts.
    EXPECT_EQ(search.position.startOffset, 0);
    resume = search.position;
    resume.startOffset += 1;
    search = Find("cat", kFindPlain, text, false, "\r", resume);
    ASSERT_TRUE(search.found);
    EXPECT_EQ(search.position.startOffset, 4);
    resume = search.position;
    resume.startOffset += 1;
    // The search does not wrap round to the top: past the last match there is nothing more to
    // find.
    EXPECT_FALSE(Find("cat", kFindPlain, text, false, "\r", resume).found);
    // Later words are looked for in the whole text.
    FindPosition late;
    late.counters[0] = 1;
    EXPECT_TRUE(Find("cat dog", kFindPlain, text, false, "\r", late).found);
}

TEST(FindInText, JapaneseTextsMatchByWholeCharactersAndScripts) {
    // "日本語テキスト" and "漢字abc".
    const std::string japanese = "\x93\xFA\x96\x7B\x8C\xEA\x83\x65\x83\x4C\x83\x58\x83\x67";
    const Search inside = Find("\x96\x7B\x8C\xEA", kFindString, japanese);
    ASSERT_TRUE(inside.found);
    // Each character here takes two bytes, so the second one starts at byte 2 but is character 1.
    // The end, character 3, again lies just past the match.
    EXPECT_EQ(inside.position.startOffset, 2);
    EXPECT_EQ(inside.position.startCharacter, 1);
    EXPECT_EQ(inside.position.endCharacter, 3);
    // A trail byte never starts a match: 0x7B 0x8C is no character here.
    EXPECT_FALSE(Find("\x7B", kFindChars, japanese).found);
    // The literal is split because a, b and c are hex digits and would otherwise be read as part
    // of the last escape.
    const std::string mixed = "\x8A\xBF\x8E\x9A" "abc";
    EXPECT_TRUE(Find("\x8A\xBF\x8E\x9A", kFindWord, mixed).found) << "the script change ends the word";
    EXPECT_TRUE(Find("abc", kFindWord, mixed).found) << "and starts the next";
    // The letter before "abc" belongs to the same script, so no word starts there, unlike after
    // the two Japanese characters.
    EXPECT_FALSE(Find("abc", kFindWord, "xabc").found);
}

// Adds nothing to the object runtime. It only gives the suite its own name.
class FoundState : public ObjectRuntime {};

// Stands in for a field's own description and spells out its arguments, so the test can see what
// was passed: the level count, the counters, and the first and last character. A text longer than
// the limit in a5 returns 0 and leaves the output buffer untouched.
QRV_METHOD(DescribeChunk) {
    const auto* counters = reinterpret_cast<const int32_t*>(a2);
    std::string text = "char " + std::to_string(a3) + " to " + std::to_string(a4) + " of line " +
                       std::to_string(counters[0]) + " levels " + std::to_string(a1);
    if (static_cast<int32_t>(text.size()) > a5) return 0;
    CToPascal(text.c_str(), reinterpret_cast<uint8_t*>(a6));
    return 1;
}

QRV_METHOD(OwnerText) {
    CToPascal("card field 1", reinterpret_cast<uint8_t*>(a2));
    return 1;
}

TEST_F(FoundState, AMatchIsDescribedByItsObjectAndNoObjectEmptiesTheStrings) {
    ClassRecord* fieldClass =
        CreateClass(FourCharCode("FNDF"), kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
    ASSERT_NE(fieldClass, nullptr);
    // Both methods must be in the class before the found state is set, since the expected strings
    // are built by them.
    AddMethod(fieldClass, msgGetChunkDescription, DescribeChunk);
    AddMethod(fieldClass, msgGetChunkOwnerText, OwnerText);
    ObjectHandle field = NewObject(FourCharCode("FNDF"));
    const Search search = Find("gamma", kFindPlain, "alpha\rbeta gamma", false, "\r");
    ASSERT_TRUE(search.found);
    SetFoundState(field, 1, search.position);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(FoundText() + 1), FoundText()[0]), "gamma");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(FoundChunk() + 1), FoundChunk()[0]),
              "char 6 to 10 of line 2 levels 1");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(FoundObject() + 1), FoundObject()[0]), "card field 1");
    // The position is still that of a real match, so it is the null object alone that empties all
    // three strings.
    SetFoundState(nullptr, 0, search.position);
    EXPECT_EQ(FoundText()[0], 0);
    EXPECT_EQ(FoundChunk()[0], 0);
    EXPECT_EQ(FoundObject()[0], 0);
    // The field is disposed of only after the found state has been cleared.
    Send(field, msgDispose);
}

}  // namespace
