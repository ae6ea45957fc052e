/*
 * Checks the search and comparison routines that take their text from memory handles. FindInHandle
 * walks the text by characters and answers a byte offset or -1; the equality routines fold case
 * and either trim blanks or demand the same length.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/memory/memory.h"
#include "core/sjis/sjis_text.h"
#include "tests/core/memory/memory_fixture.h"
#include "tests/core/bytes/text_fixture.h"

namespace {

using SjisHandles = FreshMemory;

} // namespace

TEST_F(SjisHandles, FindInHandleStepsOverDoubleByteCharacters)
{
    // The expected place is counted from the beginning of the text and not from the start offset:
    // a search from 5 finds "two" at 8.
    struct Row { const char* name; std::string text; int32_t start; std::string pattern; bool exact; int32_t at; };
    const Row rows[] = {
        {"folded", "one Two two", 0, "TWO", false, 4},
        {"exact", "one Two two", 0, "two", true, 8},
        {"from an offset", "one Two two", 5, "two", false, 8},
        {"no word boundaries", "xabcx", 0, "ABC", false, 1},
        {"never at a second byte", "\x82\x82\xA0", 0, "\x82\xA0", false, -1},
        {"after a double-byte character", "\x82\x82\x82\xA0", 0, "\x82\xA0", false, 2},
        {"mixed pattern", "\x82\xA0" "aB", 0, "\x82\xA0" "Ab", false, 0},
        {"negative start", "abc", -1, "a", false, -1},
        {"does not fit behind the start", "abc", 2, "bc", false, -1},
        // Found by tests/fuzz/sjis_text_fuzz: the start plus the pattern's size overflowed.
        {"the largest start", "abc", 2147483647, "a", false, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FindInHandle(TextHandle(row.text), row.start, TextHandle(row.pattern), row.exact), row.at);
    }
    // A null handle on either side means not found and is no error.
    EXPECT_EQ(FindInHandle(nullptr, 0, TextHandle("a"), false), -1);
    EXPECT_EQ(FindInHandle(TextHandle("a"), 0, nullptr, false), -1);
}

TEST_F(SjisHandles, FoldedEqualityOfAHandle)
{
    // Spaces and the carriage return around the word are ignored, but a longer word is no match.
    EXPECT_TRUE(HandleTrimmedEquals(TextHandle("  Visual \r"), "visual"));
    EXPECT_FALSE(HandleTrimmedEquals(TextHandle("visuals"), "visual"));
    EXPECT_TRUE(HandleEqualsTextFolded(TextHandle("ABC"), Bytes("abc"), 3));
    // The lengths are compared too: the first three bytes agree, yet the handle holds four.
    EXPECT_FALSE(HandleEqualsTextFolded(TextHandle("ABCD"), Bytes("abc"), 3));
}
