// tests/script/chunks/chunk_words_test.cpp: the chunk-name and counter tables, the
// built-in counting rules, and chunk expressions read from script text.
#include <cstdint>
#include <string>

#include "core/lists/dyn_array.h"
#include "core/memory/failure.h"
#include "script/script_internal.h"
#include "tests/script/script_fixture.h"

namespace {

// Chunk names such as "item" and counters such as "items" live in separate tables, and the tests
// look into both. Counting works on the accumulator, so a text or number is stored there before a
// counter runs. Parsing works on the scanner, so Scan sets the source first, and the token left
// afterwards shows how far the parser read.
class ChunkWords : public ScriptContext {
protected:
    // The count of a text by the counter of that plural word.
    int32_t Count(const char* plural, const std::string& text) {
        // Registering a known plural without a routine changes nothing and returns its index,
        // which makes this a lookup; an unknown one gives -1.
        const int16_t index = RegisterChunkCounter(Pascal(plural), nullptr);
        EXPECT_GE(index, 0);
        SetAccumulatorBytes(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
        return CountBuiltInChunks(index);
    }
};

int32_t CountingNothing(int16_t) { return -7; }

TEST_F(ChunkWords, StartUpMakesTheChunkNamesInOrderWithTheirDimensions) {
    const char* const names[] = {"item", "char", "character", "word", "line", "column", "col", "row", "label"};
    for (int16_t index = 0; index < 9; ++index) {
        SCOPED_TRACE(names[index]);
        EXPECT_EQ(FindChunkName(Pascal(names[index])), index);
        // Index 8, "label", is the one name with dimension 0.
        EXPECT_EQ(ChunkNameDimension(index), index == 8 ? 0 : 1);
    }
    // The plural belongs to the counters and is no chunk name.
    EXPECT_EQ(FindChunkName(Pascal("items")), -1);
    // Found again, with the new dimension; a long name is cut to 15.
    EXPECT_EQ(RegisterChunkName(Pascal("row"), 2), 7);
    EXPECT_EQ(ChunkNameDimension(7), 2);
    // The dimension 6 asked for reads back as 2.
    const int16_t cell = RegisterChunkName(Pascal("averyveryverylongname"), 6);
    EXPECT_EQ(FindChunkName(Pascal("averyveryverylo")), cell);
    EXPECT_EQ(ChunkNameDimension(cell), 2);
}

// Empty items between commas count, so "a,,b" has 3, but a last comma followed by nothing or
// blanks adds none, so "a," has 1. A closing return ends a line without starting another, while it
// does start a new row: "a\r" is 1 line and 2 rows.
TEST_F(ChunkWords, CountsByTheRuleOfEachCounter) {
    struct Row {
        const char* plural;
        std::string text;
        int32_t count;
    };
    // A quoted run is one word, even inside other letters, so a"b"c has 3. The byte pair 81 40
    // parts words as a space does. A lead byte cut off at the end of the text still counts as one
    // character. In the columns text, the "d" after the return adds nothing to the 3 columns
    // before it.
    const Row rows[] = {
        {"items", "a,,b", 3},
        {"items", "a,", 1},
        {"items", "   ", 0},
        {"items", "", 0},
        {"items", "a, \r", 1},
        {"items", " a , b", 2},
        {"lines", "a\rb", 2},
        {"rows", "a\rb", 2},
        {"lines", "a\r", 1},
        {"rows", "a\r", 2},
        {"lines", "", 0},
        {"rows", "", 0},
        {"lines", "\r\r", 2},
        {"words", "\"two words\" plain", 2},
        {"words", "abc\x8a\xbf\x8e\x9a", 2},
        {"words", "  a\tb\rc\x81\x40" "d  ", 4},
        {"words", "", 0},
        {"words", "a\"b\"c", 3},
        {"chars", "\x82\xa0\xb6\xdex", 3},
        {"characters", "abc", 3},
        {"chars", "ab\x82", 3},
        {"columns", "a\tb\tc\rd", 3},
        {"columns", "a", 1},
        {"columns", "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.plural) + " of " + row.text);
        EXPECT_EQ(Count(row.plural, row.text), row.count);
    }
}

TEST_F(ChunkWords, CountsANumberByItsText) {
    // The number is counted as its digits, "1234", which gives 4.
    SetAccumulatorInteger(1234);
    EXPECT_EQ(CountBuiltInChunks(RegisterChunkCounter(Pascal("chars"), nullptr)), 4);
    SetAccumulatorEmpty();
    EXPECT_EQ(CountBuiltInChunks(RegisterChunkCounter(Pascal("words"), nullptr)), 0);
    EXPECT_EQ(CountBuiltInChunks(99), 0);
}

TEST_F(ChunkWords, ACounterRegisteredAgainKeepsItsFirstRoutine) {
    const int16_t words = RegisterChunkCounter(Pascal("words"), nullptr);
    EXPECT_EQ(words, 0);
    EXPECT_EQ(RegisterChunkCounter(Pascal("words"), CountingNothing), words);
    // FindChunkCounter looks at the current token, so the word has to be scanned first.
    Scan("words");
    int16_t index = -1;
    ChunkCounter counter = nullptr;
    ASSERT_TRUE(FindChunkCounter(&index, &counter));
    EXPECT_EQ(index, words);
    EXPECT_EQ(counter, &CountBuiltInChunks);
    // A new name takes its routine; a missing one without a routine is none.
    const int16_t cells = RegisterChunkCounter(Pascal("cells"), CountingNothing);
    EXPECT_GT(cells, words);
    EXPECT_EQ(RegisterChunkCounter(Pascal("bricks"), nullptr), -1);
}

TEST_F(ChunkWords, AnAliasFindsItsCounter) {
    Scan("cols");
    int16_t index = -1;
    ChunkCounter counter = nullptr;
    ASSERT_TRUE(FindChunkCounter(&index, &counter));
    // "cols" yields the index of "columns", so both words share one counter.
    EXPECT_EQ(index, RegisterChunkCounter(Pascal("columns"), nullptr));
    Scan("bricks");
    EXPECT_FALSE(FindChunkCounter(&index, &counter));
    // In quotes the same word is a string and names no counter.
    Scan("\"words\"");
    EXPECT_FALSE(FindChunkCounter(&index, &counter));
}

TEST_F(ChunkWords, CountsReturnsAndReturnLineFeeds) {
    // Three returns, of which the first alone is followed by a line feed; the line feed at the end
    // has no return before it and counts for neither.
    Handle text = HandleFromBytes("a\r\nb\r\rc\n", 8);
    EXPECT_EQ(CountReturns(text), 3);
    EXPECT_EQ(CountReturnLineFeeds(text), 1);
    EXPECT_EQ(CountReturns(nullptr), 0);
}

TEST_F(ChunkWords, ReadsChunkExpressions) {
    struct Row {
        const char* source;
        int16_t answer;
        const char* word;
        int32_t start;
        int32_t end;
        const char* next;  // the word read next
    };
    // A single number fills both start and end, and last, middle and any put their marker in both.
    // Without "of" or "in" the answer is kChunkAlone and the following word stays unread. A number
    // too large for 32 bits stops at INT32_MAX.
    const Row rows[] = {
        {"item 2 of x", kChunkThenOf, "item", 2, 2, "x"},
        {"the char 3 to 5 in x", kChunkThenOf, "char", 3, 5, "x"},
        {"line 4 put", kChunkAlone, "line", 4, 4, "put"},
        {"the last word of x", kChunkThenOf, "word", kChunkLast, kChunkLast, "x"},
        {"middle item of x", kChunkThenOf, "item", kChunkMiddle, kChunkMiddle, "x"},
        {"any char of x", kChunkThenOf, "char", kChunkAny, kChunkAny, "x"},
        {"third line of x", kChunkThenOf, "line", 3, 3, "x"},
        {"word two of x", kChunkThenOf, "word", 2, 2, "x"},
        {"char 0 of x", kChunkThenOf, "char", 0, 0, "x"},
        {"char 99999999999 of x", kChunkThenOf, "char", INT32_MAX, INT32_MAX, "x"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        Scan(row.source);
        ChunkDescriptor chunk{};
        EXPECT_EQ(ParseChunk(&chunk, false), row.answer);
        EXPECT_EQ(chunk.chunkName, FindChunkName(Pascal(row.word)));
        EXPECT_EQ(chunk.dimension, 1);
        EXPECT_EQ(chunk.start, row.start);
        EXPECT_EQ(chunk.end, row.end);
        EXPECT_EQ(TokenText(), row.next);
    }
}

TEST_F(ChunkWords, NoChunkPutsTheScannerBack) {
    for (const char* source : {"the foo 2", "first foo", "foo of x", "the", "\"item\" 2"}) {
        SCOPED_TRACE(source);
        Scan(source);
        // The position is compared as a pointer into the source, so words such as "the" or "first"
        // must be given back too, not just the one that failed.
        const uint8_t* start = GetTokenStart();
        ChunkDescriptor chunk{};
        EXPECT_EQ(ParseChunk(&chunk, false), kNoChunk);
        EXPECT_EQ(GetTokenStart(), start);
    }
}

TEST_F(ChunkWords, ReadsAChunkListInnermostFirst) {
    // The list keeps the order of the source: char at 0, word at 1, line at 2. Code that applies
    // it to a text therefore has to start from the last entry.
    Scan("char 2 of word 3 of line 1 of x");
    Handle list = ParseChunkList(nullptr, false, false);
    ASSERT_EQ(DynArrayCount(list), 3);
    ChunkDescriptor chunks[3];
    for (int index = 0; index < 3; ++index) DynArrayGet(list, index, &chunks[index]);
    EXPECT_EQ(chunks[0].chunkName, FindChunkName(Pascal("char")));
    EXPECT_EQ(chunks[1].chunkName, FindChunkName(Pascal("word")));
    EXPECT_EQ(chunks[1].start, 3);
    EXPECT_EQ(chunks[2].chunkName, FindChunkName(Pascal("line")));
    EXPECT_EQ(TokenText(), "x");
    Scan("x");
    // With no chunk to read the answer is null, not an empty list.
    EXPECT_EQ(ParseChunkList(nullptr, false, false), nullptr);
}

TEST_F(ChunkWords, ChunkExpressionErrors) {
    // Must be registered before the scans below, since "cell" would otherwise not be read as a
    // chunk.
    const int16_t cell = RegisterChunkName(Pascal("cell"), 2);
    struct Row {
        const char* source;
        bool ofRequired;
        int16_t error;
    };
    const Row rows[] = {
        {"item 2 of line 3", true, kScriptErrorExpectedIn},
        {"first cell of x", false, kScriptErrorChunkDimension},
        {"item x of y", false, kScriptErrorNotInteger},
        {"char 2 to of y", false, kScriptErrorNotInteger},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        Scan(row.source);
        // The parser reports these errors by failing out of the call, and RunProtected turns that
        // into the code compared here.
        EXPECT_EQ(RunProtected([&] { ParseChunkList(nullptr, row.ofRequired, false); }), row.error);
    }
    // A chunk of points reads two numbers at each end.
    Scan("cell 1,2 to 3,4 of x");
    // The pairs fill start and start2 with 1 and 2, then end and end2 with 3 and 4.
    ChunkDescriptor chunk{};
    EXPECT_EQ(ParseChunk(&chunk, false), kChunkThenOf);
    EXPECT_EQ(chunk.chunkName, cell);
    EXPECT_EQ(chunk.dimension, 2);
    EXPECT_EQ(chunk.start, 1);
    EXPECT_EQ(chunk.start2, 2);
    EXPECT_EQ(chunk.end, 3);
    EXPECT_EQ(chunk.end2, 4);
}

}  // namespace
