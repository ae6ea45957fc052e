// tests/script/chunks/chunks_test.cpp: the ranges chunk lists select in texts, the
// text container's puts, gets and deletes, and the numbers from scripts
// that lie outside every text.
#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/lists/dyn_array.h"
#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/selectors.h"
#include "tests/script/script_fixture.h"

namespace {

// The helpers turn a plain string into a handle, run one chunk operation on it and return copies
// of the results, so a test compares strings and holds no text handle. Find calls FindChunkRange
// directly, while Put and Delete send messages to the shared text container. The chunk list stays
// the caller's: the helpers do not free it.
class Chunks : public ScriptContext {
protected:
    // Holds copies of the bytes, so it stays valid after Find has freed the handle. The selected
    // range is filled in even when isFound is false.
    struct Found {
        bool isFound;
        std::string text;      // the whole text afterwards
        std::string selected;  // the bytes of the range
    };

    // With extend the find may add delimiters to the text, so a test has to look at the text
    // afterwards as well as at the range. The bounds are checked whether or not the find succeeds:
    // a refused list must still leave start and end inside the text.
    Found Find(const std::string& text, Handle chunkList, bool extend = false, bool deleting = false) {
        Handle handle = HandleFromBytes(text.data(), static_cast<int32_t>(text.size()));
        // -1 is no valid offset, so a find that returns without writing its bounds fails the
        // checks below.
        int32_t start = -1;
        int32_t end = -1;
        const bool isFound = FindChunkRange(nullptr, handle, chunkList, extend, &start, &end, deleting, nullptr);
        // The text is copied after the find, because extend can lengthen it, and before the handle
        // is freed.
        const std::string after = HandleText(handle);
        FreeHandle(handle);
        EXPECT_LE(0, start);
        EXPECT_LE(start, end);
        EXPECT_LE(end, static_cast<int32_t>(after.size()));
        // The expectations above record a failure but do not stop the function. Without this
        // return a start past the end would make substr throw, and an end below the start would
        // turn into a huge unsigned length.
        if (start < 0 || end < start || end > static_cast<int32_t>(after.size())) return {isFound, after, "(outside)"};
        return {isFound, after, after.substr(static_cast<size_t>(start), static_cast<size_t>(end - start))};
    }

    // A put through the text container: the text afterwards, or "(refused)".
    std::string Put(const std::string& text, Handle chunkList, int16_t putMode, const std::string& source) {
        // The size is passed beside the pointer, so an empty string gives a text of length 0.
        ScriptTextContent destination{HandleFromBytes(text.data(), static_cast<int32_t>(text.size())), nullptr,
                                      nullptr};
        ScriptTextContent from{HandleFromBytes(source.data(), static_cast<int32_t>(source.size())), nullptr, nullptr};
        const intptr_t answer = Send(SharedTextContainer(), msgPutContents, &destination, chunkList, putMode, &from);
        // The result is read through destination.text, the field the container was handed, rather
        // than through a handle saved before the put. An answer of 0 is reported as a marker that
        // no row uses as a text.
        const std::string after = answer != 0 ? HandleText(destination.text) : "(refused)";
        FreeHandle(destination.text);
        FreeHandle(from.text);
        return after;
    }

    // Two results come back: the container's answer, which decides between text and marker, and
    // the changed byte it writes. They differ for a chunk that does not exist: the delete is
    // accepted, yet changed is 0.
    std::string Delete(const std::string& text, Handle chunkList, uint8_t* changed) {
        Handle handle = HandleFromBytes(text.data(), static_cast<int32_t>(text.size()));
        const intptr_t answer = Send(SharedTextContainer(), msgDeleteContents, handle, chunkList, changed);
        const std::string after = answer != 0 ? HandleText(handle) : "(refused)";
        FreeHandle(handle);
        return after;
    }
};

// Four bytes long. Being a std::string, it can be joined to literals with + in the tables below.
const std::string kKanji = "\x8a\xbf\x8e\x9a";  // two double-byte characters

TEST_F(Chunks, FindsTheRangeEachChunkListSelects) {
    struct Row {
        const char* name;
        std::string text;
        std::vector<ChunkDescriptor> chunks;  // innermost first
        std::string selected;
    };
    const Row rows[] = {
        {"item", "a,b,c", {Chunk("item", 2)}, "b"},
        {"items 2 to 3", "a,b,c,d", {Chunk("item", 2, 3)}, "b,c"},
        {"item past the end", "a,b", {Chunk("item", 3)}, ""},
        {"word", "one  two three", {Chunk("word", 2)}, "two"},
        {"words keep the blanks between", "one  two three", {Chunk("word", 2, 3)}, "two three"},
        {"a quoted word runs to its quote", "say \"hello there\" now", {Chunk("word", 2)}, "\"hello there\""},
        {"the word after the quoted one", "say \"hello there\" now", {Chunk("word", 3)}, "now"},
        {"an unclosed quote runs to the end", "say \"hello there", {Chunk("word", 2)}, "\"hello there"},
        {"ASCII then kanji is two words", "abc" + kKanji, {Chunk("word", 2)}, kKanji},
        {"the ASCII word alone", "abc" + kKanji, {Chunk("word", 1)}, "abc"},
        {"a full-width blank separates", "a\x81\x40" "b", {Chunk("word", 2)}, "b"},
        {"char of a double-byte text", "\x82\xa0\x82\xa2z", {Chunk("char", 2)}, "\x82\xa2"},
        {"a katakana and its voiced mark are one", "\xb6\xdex", {Chunk("character", 2)}, "x"},
        {"chars past the end are cut", "abc", {Chunk("char", 2, 9)}, "bc"},
        {"line", "a\rb\rc", {Chunk("line", 2)}, "b"},
        {"lines keep the CRs between", "a\rb\rc", {Chunk("line", 2, 3)}, "b\rc"},
        {"an empty last line", "a\rb\r", {Chunk("line", 3)}, ""},
        {"nested chunks", "one two\rthree four", {Chunk("word", 2), Chunk("line", 2)}, "four"},
        {"char of a word of an item", "x,ab cd,y", {Chunk("char", 2), Chunk("word", 2), Chunk("item", 2)}, "d"},
        {"middle of 4 items", "a,b,c,d", {Chunk("item", kChunkMiddle)}, "c"},
        {"middle of 5 items", "a,b,c,d,e", {Chunk("item", kChunkMiddle)}, "c"},
        {"last item", "a,b,c", {Chunk("item", kChunkLast)}, "c"},
        {"last of the outer range", "x y z\rq", {Chunk("word", kChunkLast), Chunk("line", 1)}, "z"},
        {"middle of the outer range", "a,b,c\rd", {Chunk("item", kChunkMiddle), Chunk("line", 1)}, "b"},
        {"any of one", "q,r,s\rw", {Chunk("char", kChunkAny), Chunk("item", 2)}, "r"},
        {"an end below the start", "abcd", {Chunk("char", 3, 1)}, "c"},
        {"char 0 is char 1", "abc", {Chunk("char", 0)}, "a"},
        {"a negative number is 1", "abc", {Chunk("char", -5)}, "a"},
        {"line 0 is empty at the start", "ab\rc", {Chunk("line", 0)}, ""},
        {"the largest char", "abc", {Chunk("char", INT_MAX)}, ""},
        {"the largest word", "a b", {Chunk("word", INT_MAX)}, ""},
        {"words up to the largest", "a b c", {Chunk("word", 2, INT_MAX)}, "b c"},
        {"the largest item", "a,b", {Chunk("item", INT_MAX)}, ""},
        {"items up to the largest", "a,b,c", {Chunk("item", 2, INT_MAX)}, "b,c"},
        {"the largest line", "a\rb", {Chunk("line", INT_MAX)}, ""},
        {"lines from the smallest", "a\rb", {Chunk("line", INT_MIN + 1, INT_MAX)}, "a\rb"},
        {"a lead byte at the end is one byte", "ab\x82", {Chunk("char", 3)}, "\x82"},
        {"any chunk of an empty text", "", {Chunk("word", kChunkAny)}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Handle list = NewChunkList();
        // Appending keeps the row's order, which leaves the innermost chunk at index 0.
        for (const ChunkDescriptor& chunk : row.chunks) AppendChunk(list, chunk);
        const Found found = Find(row.text, list);
        // A chunk past the end is still found, as an empty range. A false answer is for lists that
        // cannot select text and for chunks that cannot be made.
        EXPECT_TRUE(found.isFound);
        EXPECT_EQ(found.selected, row.selected);
        // Without extend a find must leave the text as it was, even for numbers far past its end.
        EXPECT_EQ(found.text, row.text);
        FreeHandle(list);
    }
}

TEST_F(Chunks, AnOrdinalIsResolvedIntoItsDescriptor) {
    Handle list = ListOf({Chunk("item", kChunkLast), Chunk("line", 2)});
    EXPECT_EQ(Find("a\rb,c,d\re", list).selected, "d");
    ChunkDescriptor item;
    // An assertion and not an expectation, since item has no values to compare if the read fails.
    ASSERT_TRUE(DynArrayGet(list, 0, &item));
    EXPECT_EQ(item.start, 3);
    EXPECT_EQ(item.end, 3);
}

// A null list and a list without descriptors are both accepted and give offsets 0 to 3 here.
TEST_F(Chunks, NoChunkListSelectsTheWholeText) {
    EXPECT_EQ(Find("a,b", nullptr).selected, "a,b");
    EXPECT_EQ(Find("a,b", ListOf({})).selected, "a,b");
}

TEST_F(Chunks, AChunkOfPointsOrOfColumnsIsNoTextRange) {
    // The registered number goes into the descriptor below, which is filled in by hand because
    // this chunk needs more than the start and end that Chunk takes.
    const int16_t cell = RegisterChunkName(Pascal("cell"), 2);
    const ChunkDescriptor cellChunk{cell, 2, 1, 1, 1, 1};
    EXPECT_FALSE(Find("a,b", ListOf({cellChunk})).isFound);
    // One descriptor of the wrong kind refuses the whole list, even when the innermost chunk is an
    // ordinary item.
    EXPECT_FALSE(Find("a,b", ListOf({Chunk("item", 1), cellChunk})).isFound);
    // The text does contain a tab, and the next one a CR, so the refusal comes from the chunk word
    // and not from a lack of separators.
    EXPECT_FALSE(Find("a\tb", ListOf({Chunk("column", 1)})).isFound);
    EXPECT_FALSE(Find("a\rb", ListOf({Chunk("row", 1)})).isFound);
}

TEST_F(Chunks, ExtendMakesTheMissingItemsAndLines) {
    // "a,b" has two items, so one comma is enough to make the third. It is empty and lies at the
    // very end, from 4 to 4.
    Found found = Find("a,b", ListOf({Chunk("item", 3)}), true);
    EXPECT_TRUE(found.isFound);
    EXPECT_EQ(found.text, "a,b,");
    EXPECT_EQ(found.selected, "");
    // Without it nothing changes.
    found = Find("a,b", ListOf({Chunk("item", 3)}));
    EXPECT_EQ(found.text, "a,b");
    EXPECT_EQ(found.selected, "");

    // A put into a chunk that does not exist makes it first. Item n needs n - 1 commas and line n
    // needs n - 1 CRs, less those already there.
    EXPECT_EQ(Put("a,b", ListOf({Chunk("item", 3)}), kPutInto, "x"), "a,b,x");
    EXPECT_EQ(Put("a", ListOf({Chunk("line", 3)}), kPutInto, "x"), "a\r\rx");
    EXPECT_EQ(Put("a", ListOf({Chunk("item", 2), Chunk("line", 2)}), kPutInto, "x"), "a\r,x");
    // An empty text counts as one empty item, so item 3 needs two commas.
    EXPECT_EQ(Put("", ListOf({Chunk("item", 3)}), kPutInto, "x"), ",,x");
    // An item that exists is not made again.
    EXPECT_EQ(Put("a,", ListOf({Chunk("item", 2)}), kPutInto, "x"), "a,x");
}

TEST_F(Chunks, AChunkTooFarToMakeChangesNothing) {
    // Item INT_MAX would need about two thousand million commas. The request must be turned down,
    // not wrapped round to a small or negative size.
    EXPECT_EQ(Put("a,b", ListOf({Chunk("item", INT_MAX)}), kPutInto, "x"), "(refused)");
    EXPECT_EQ(Put("a", ListOf({Chunk("line", INT_MAX - 1)}), kPutInto, "x"), "(refused)");
    // The same chunk through the find itself: it reports failure, and no delimiter may have been
    // added before it gave up.
    const Found found = Find("a,b", ListOf({Chunk("item", INT_MAX)}), true);
    EXPECT_FALSE(found.isFound);
    EXPECT_EQ(found.text, "a,b");
    // Beyond the memory there is.
    SetPlatformHeapLimit(LiveGlobalBytes() + (4 << 20));
    EXPECT_EQ(Put("a,b", ListOf({Chunk("item", 64 << 20)}), kPutInto, "x"), "(refused)");
    SetPlatformHeapLimit(0);
}

TEST_F(Chunks, PutsIntoBeforeAndAfterAChunk) {
    struct Row {
        const char* name;
        int16_t putMode;
        std::vector<ChunkDescriptor> chunks;
        std::string after;
    };
    // Item 2 of "a,b,c" runs from 2 to 3. Into replaces that range, before inserts at 2 and after
    // inserts at 3, so the commas on both sides stay. With no chunks the range is the whole text.
    // A mode outside the three known ones is refused before it can act as one of them.
    const Row rows[] = {
        {"into everything", kPutInto, {}, "x"},
        {"after everything", kPutAfter, {}, "a,b,cx"},
        {"before everything", kPutBefore, {}, "xa,b,c"},
        {"into an item", kPutInto, {Chunk("item", 2)}, "a,x,c"},
        {"after an item", kPutAfter, {Chunk("item", 2)}, "a,bx,c"},
        {"before an item", kPutBefore, {Chunk("item", 2)}, "a,xb,c"},
        {"into a char", kPutInto, {Chunk("char", 1)}, "x,b,c"},
        {"no such mode", 3, {}, "(refused)"},
        {"a negative mode", -1, {}, "(refused)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Handle list = NewChunkList();
        for (const ChunkDescriptor& chunk : row.chunks) AppendChunk(list, chunk);
        EXPECT_EQ(Put("a,b,c", list, row.putMode, "x"), row.after);
        FreeHandle(list);
    }
}

TEST_F(Chunks, APutDropsTheCompanionAndTakesItsOwnText) {
    Handle text = HandleFromBytes("ab", 2);
    // Destination and source share one handle, so the put must not lose the source bytes while it
    // lengthens the destination. The companion is there just to show that a put clears it.
    ScriptTextContent destination{text, AllocateHandle(4), nullptr};
    ScriptTextContent source{text, nullptr, nullptr};
    ASSERT_EQ(Send(SharedTextContainer(), msgPutContents, &destination, nullptr, kPutAfter, &source), 1);
    // "ab" put after itself gives "abab": the source counts with the length it had before the put.
    EXPECT_EQ(HandleText(destination.text), "abab");
    EXPECT_EQ(destination.companion, nullptr);
}

TEST_F(Chunks, DeletesAChunkWithItsDelimiter) {
    struct Row {
        const char* name;
        std::string text;
        ChunkDescriptor chunk;
        std::string after;
        uint8_t changed;
    };
    // Items give up one comma whichever end they are at: item 2 of "a,b,c" removes "b," and item 3
    // removes ",c". Lines and words take only the delimiter that follows, so deleting the last one
    // leaves the CR or blank before it. A chunk past the end removes nothing, not even a
    // neighbouring comma.
    const Row rows[] = {
        {"a middle item takes the comma after it", "a,b,c", Chunk("item", 2), "a,c", 1},
        {"the last item takes the comma before it", "a,b,c", Chunk("item", 3), "a,b", 1},
        {"the first item", "a,b,c", Chunk("item", 1), "b,c", 1},
        {"the only item", "a", Chunk("item", 1), "", 1},
        {"an item past the end", "a,b", Chunk("item", 5), "a,b", 0},
        {"the last line keeps the CR before it", "a\rb", Chunk("line", 2), "a\r", 1},
        {"a first line takes its CR", "a\rb", Chunk("line", 1), "b", 1},
        {"a word takes the blank after it", "one two three", Chunk("word", 2), "one three", 1},
        {"the last word", "one two", Chunk("word", 2), "one ", 1},
        {"a char", "abc", Chunk("char", 2), "ac", 1},
        {"the largest char", "abc", Chunk("char", INT_MAX), "abc", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Handle list = NewChunkList();
        AppendChunk(list, row.chunk);
        // 9 is neither of the two expected values, so the delete has to write the byte in both
        // cases.
        uint8_t changed = 9;
        EXPECT_EQ(Delete(row.text, list, &changed), row.after);
        EXPECT_EQ(changed, row.changed);
        FreeHandle(list);
    }
}

TEST_F(Chunks, TheDeleteFlagTakesOnlyTheInnermostChunksDelimiter) {
    uint8_t changed = 0;
    EXPECT_EQ(Delete("a,b\rc,d", ListOf({Chunk("item", 1), Chunk("line", 1)}), &changed), "b\rc,d");
}

TEST_F(Chunks, GetsAChunkIntoAnotherHandle) {
    ObjectHandle container = SharedTextContainer();
    ScriptTextContent source{HandleFromBytes("a,bc,d", 6), nullptr, container};
    // The output starts with a companion of its own, to show that a get clears it instead of
    // leaving it beside the new text.
    ScriptTextContent out{nullptr, AllocateHandle(2), nullptr};
    ASSERT_EQ(Send(container, msgGetContents, &source, ListOf({Chunk("item", 2)}), &out), 1);
    EXPECT_EQ(HandleText(out.text), "bc");
    EXPECT_EQ(out.companion, nullptr);
    // The receiver and the source's container are the same object here, and the output must be
    // tied to it.
    EXPECT_EQ(out.container, container);
    // A chunk word that names no text chunk is refused.
    EXPECT_EQ(Send(container, msgGetContents, &source, ListOf({Chunk("row", 1)}), &out), 0);
}

TEST_F(Chunks, FindsAndCountsThroughTheTextContainer) {
    Handle text = HandleFromBytes("a,b,c", 5);
    int32_t start = -1;
    int32_t end = -1;
    // The 1 before the closing null asks for the range to delete: "b" alone would be 2 to 3, and
    // with its comma it is 2 to 4.
    ASSERT_EQ(Send(SharedTextContainer(), msgFindChunk, text, ListOf({Chunk("item", 2)}), &start, &end, 0, 1,
                   nullptr),
              1);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 4);
    // No chunk list: the handler frame's scratch list.
    AppendChunk(FrameChunkList(), Chunk("item", 3));
    // The count message also reports the range. Both offsets still hold 2 and 4 from the find, so
    // 4 and 5 show that they were written again from the frame's list.
    ASSERT_EQ(Send(SharedTextContainer(), msgCountChunks, text, nullptr, &start, &end, 0, nullptr), 1);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 5);
}

// Reading a value's chunks one after another resumes where the last one
// began; each step must select what a find from the start selects, also
// going back, inside an outer chunk, and after the text is rewritten in
// place to the same length.
TEST_F(Chunks, AWalkThroughAValueSelectsWhatAFindFromTheStartSelects) {
    // The texts include empty items and lines, runs of blanks, a quoted word, double-byte
    // characters and no bytes at all, since these are the places where resuming from a remembered
    // offset could drift from a fresh count.
    const std::string texts[] = {"a,b,,c,",
                                 ",,",
                                 "",
                                 "one  two\r\rthree \"four five\" six\r",
                                 kKanji + ",x" + kKanji + "\r\x81\x40" "y,\t z",
                                 "a\rb\r",
                                 "\r"};
    const char* words[] = {"item", "line", "word", "char"};
    // Same-length bytes that move every kind of boundary.
    const std::string rewrite = ", \r,";
    for (const std::string& text : texts) {
        for (const char* word : words) {
            for (const bool inner : {false, true}) {
                SCOPED_TRACE(std::string(word) + (inner ? " of line 1 of " : " of ") + "\"" + text + "\"");
                // One value serves the whole walk. A new handle for each step would leave no
                // earlier position to resume from.
                ScriptTextContent source{HandleFromBytes(text.data(), static_cast<int32_t>(text.size())), nullptr,
                                         nullptr};
                // A failed assertion returns from this lambda alone, so the walk goes on with the
                // next number.
                auto step = [&](int32_t number) {
                    SCOPED_TRACE(number);
                    Handle list = inner ? ListOf({Chunk(word, number), Chunk("line", 1)}) : ListOf({Chunk(word, number)});
                    ScriptTextContent out{nullptr, nullptr, nullptr};
                    // The get works on the value and may use what it remembers. The find below is
                    // given the bare text handle and supplies the expected range.
                    ASSERT_EQ(Send(SharedTextContainer(), msgGetContents, &source, list, &out), 1);
                    int32_t start = -1;
                    int32_t end = -1;
                    ASSERT_TRUE(FindChunkRange(nullptr, source.text, list, false, &start, &end, false, nullptr));
                    const std::string whole = HandleText(source.text);
                    EXPECT_EQ(HandleText(out.text), whole.substr(static_cast<size_t>(start),
                                                                 static_cast<size_t>(end - start)));
                    FreeHandle(out.text);
                    FreeHandle(list);
                };
                // Forward steps first, then back to 2: a position remembered for chunk 4 lies too
                // far on to serve it.
                for (int32_t number = 1; number <= 4; ++number) step(number);
                step(2);
                step(3);
                if (!text.empty()) {
                    // The first bytes become delimiters, in place.
                    const size_t length = std::min(rewrite.size(), text.size());
                    std::memcpy(HandleData(source.text), rewrite.data(), length);
                    // Writing through the pointer leaves both handle and size as they were, so
                    // this call is what reports that remembered positions are out of date.
                    MarkHandleChanged(source.text);
                }
                // The first number after the rewrite is above the last one before it, 3. That is
                // the case in which a stale position would be resumed. The numbers then run on
                // past the end of the text.
                for (int32_t number = 4; number <= 12; ++number) step(number);
                step(1);
                FreeHandle(source.text);
            }
        }
    }
}

// A put into a value's text that keeps its length still forgets where the
// last chunk was found.
TEST_F(Chunks, APutOfTheSameLengthForgetsTheRememberedChunk) {
    ScriptTextContent value{HandleFromBytes("a,b,c,d", 7), nullptr, nullptr};
    ScriptTextContent out{nullptr, nullptr, nullptr};
    ASSERT_EQ(Send(SharedTextContainer(), msgGetContents, &value, ListOf({Chunk("item", 3)}), &out), 1);
    EXPECT_EQ(HandleText(out.text), "c");
    ScriptTextContent comma{HandleFromBytes(",", 1), nullptr, nullptr};
    // The comma replaces "a", giving ",,b,c,d", still 7 bytes. Item 3 was remembered at offset 4,
    // but "c" at that offset is now item 4. Counting on from the old position would give "d".
    ASSERT_EQ(Send(SharedTextContainer(), msgPutContents, &value, ListOf({Chunk("char", 1)}), kPutInto, &comma), 1);
    ASSERT_EQ(HandleText(value.text), ",,b,c,d");
    ASSERT_EQ(Send(SharedTextContainer(), msgGetContents, &value, ListOf({Chunk("item", 4)}), &out), 1);
    EXPECT_EQ(HandleText(out.text), "c");
    FreeHandle(out.text);
    FreeHandle(comma.text);
    FreeHandle(value.text);
}

// Texts of the bytes chunks care about, and chunk lists of every kind of
// number a script can give: whatever the numbers, the range lies in the
// text, and only a made chunk changes it.
TEST_F(Chunks, EveryRangeLiesInsideItsText) {
    // A fixed seed, with the engine's output reduced by % and no library distribution, gives the
    // same cases on each run and platform.
    std::mt19937 random(2911);
    // The bytes are drawn one by one, so halves of double-byte characters also turn up alone, at
    // the end or before a delimiter.
    const uint8_t bytes[] = {'a', 'b', ' ', ',', '\r', '\t', '"', 0x81, 0x40, 0x82, 0xa0, 0xb6, 0xde, 0xdf, 0x8e};
    const int32_t numbers[] = {INT_MIN + 1, kChunkAny, kChunkMiddle, kChunkLast, -1, 0, 1, 2, 3, 5, 40, INT_MAX};
    const char* const words[] = {"char", "character", "word", "item", "line"};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const size_t length = random() % 24;
        for (size_t index = 0; index < length; ++index) text.push_back(static_cast<char>(bytes[random() % sizeof bytes]));
        Handle list = NewChunkList();
        const int depth = 1 + static_cast<int>(random() % 3);
        std::string trace;
        for (int level = 0; level < depth; ++level) {
            const char* word = words[random() % 5];
            const int32_t start = numbers[random() % std::size(numbers)];
            // Half of the chunks are single ones. The others draw their end independently, so it
            // may lie below the start or be a special number.
            const int32_t end = random() % 2 == 0 ? start : numbers[random() % std::size(numbers)];
            AppendChunk(list, Chunk(word, start, end));
            trace += std::string(word) + " " + std::to_string(start) + " to " + std::to_string(end) + "; ";
        }
        SCOPED_TRACE(trace);
        // The delete flag may widen the range but must not alter the text. The bounds themselves
        // are checked inside Find.
        const Found found = Find(text, list, false, random() % 2 == 0);
        EXPECT_TRUE(found.isFound);
        EXPECT_EQ(found.text, text);
        // Making chunks only adds delimiters.
        auto withoutDelimiters = [](std::string from) {
            std::erase_if(from, [](char byte) { return byte == ',' || byte == '\r'; });
            return from;
        };
        // The list comes as the first find left it, so a "last" may already be a number. Whether
        // this find succeeds is not checked, because INT_MAX cannot be made, but text that was
        // there must survive either way.
        const Found made = Find(text, list, true);
        EXPECT_GE(made.text.size(), text.size());
        EXPECT_EQ(withoutDelimiters(made.text), withoutDelimiters(text));
        FreeHandle(list);
        // The list is freed before leaving. One bad round is enough, and its trace names the
        // chunks that caused it.
        if (HasFailure()) break;
    }
}

TEST_F(Chunks, LinesOfOffsetsAndStartsOfLines) {
    // The CRs are at 2, 5 and 6, so the lines start at 0, 3, 6 and 7, the third line is empty, and
    // the text is 9 bytes long.
    const std::string text = "ab\rcd\r\ref";
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t lineStart = -1;
    EXPECT_EQ(LineOfOffset(bytes, 0, &lineStart), 1);
    EXPECT_EQ(lineStart, 0);
    EXPECT_EQ(LineOfOffset(bytes, 4, &lineStart), 2);
    EXPECT_EQ(lineStart, 3);
    EXPECT_EQ(LineOfOffset(bytes, 7, &lineStart), 4);
    EXPECT_EQ(lineStart, 7);
    Handle handle = HandleFromBytes(text.data(), static_cast<int32_t>(text.size()));
    EXPECT_EQ(LineStartOffset(handle, 0), 0);
    EXPECT_EQ(LineStartOffset(handle, 1), 0);
    EXPECT_EQ(LineStartOffset(handle, 2), 3);
    EXPECT_EQ(LineStartOffset(handle, 4), 7);
    EXPECT_EQ(LineStartOffset(handle, 5), 9);
    EXPECT_EQ(LineStartOffset(handle, INT_MAX), 9);
}

}  // namespace
