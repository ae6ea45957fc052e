/*
 * Checks the functions that edit a handle's bytes in place, copy or convert them, and write
 * numbers into them. Handles are made with TextHandle and compared through HandleText, which goes
 * by the handle's size, so zero bytes inside a text count too. Offsets and lengths are in bytes,
 * and the handle's size follows its text.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/memory/memory.h"
#include "core/numbers/numbers.h"
#include "core/bytes/pascal_string.h"
#include "tests/core/memory/memory_fixture.h"
#include "tests/core/bytes/text_fixture.h"

namespace {

using TextHandles = FreshMemory;

} // namespace

TEST_F(TextHandles, InsertsDeletesAndReplacesInPlace)
{
    Handle text = TextHandle("hello world");
    InsertIntoHandle(text, 5, 1, ",");
    EXPECT_EQ(HandleText(text), "hello, world");
    // With no source bytes the gap is filled with zeros.
    InsertIntoHandle(text, 0, 2, nullptr);
    EXPECT_EQ(HandleText(text), std::string("\0\0hello, world", 14));
    DeleteFromHandle(text, 0, 2);
    EXPECT_EQ(HandleText(text), "hello, world");
    DeleteFromHandle(text, 5, 0);
    // Offset 10 plus 50 passes the end of the 12 bytes, so only the last two are removed.
    DeleteFromHandle(text, 10, 50);
    EXPECT_EQ(HandleText(text), "hello, wor");

    struct Row { const char* name; int32_t offset; int32_t oldLength; std::string replacement; std::string result; };
    // An empty replacement deletes, and an old length of 0 at offset 10, the text's size, appends.
    const Row rows[] = {
        {"same length", 0, 5, "HELLO", "HELLO, wor"},
        {"longer", 7, 3, "there!", "hello, there!"},
        {"shorter", 0, 7, "", "wor"},
        {"at the end", 10, 0, "ld", "hello, world"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Handle edited = TextHandle("hello, wor");
        ReplaceInHandle(edited, row.offset, row.oldLength, static_cast<int32_t>(row.replacement.size()),
                        row.replacement.data());
        EXPECT_EQ(HandleText(edited), row.result);
    }
}

TEST_F(TextHandles, CopiesQuotesAndZeroEnds)
{
    Handle source = TextHandle("abc");
    Handle destination = TextHandle("a longer text");
    // The longer destination shrinks to the source's size.
    CopyHandleContents(source, destination);
    EXPECT_EQ(HandleText(destination), "abc");
    CopyHandleData(TextHandle("xy"), destination);
    EXPECT_EQ(HandleText(destination), "xy");
    QuoteHandle(source);
    EXPECT_EQ(HandleText(source), "\"abc\"");

    Handle c = TextHandle("12");
    // The text goes in after the first two bytes, and the answer is the whole size: 2 + 3 + 1 for
    // the ending zero.
    EXPECT_EQ(HandleToCString(TextHandle("hey"), c, 2), 6);
    EXPECT_EQ(HandleText(c), std::string("12hey\0", 6));
    // A null source counts as empty text, so only the zero is written.
    EXPECT_EQ(HandleToCString(nullptr, c, 0), 1);
    EXPECT_EQ(HandleText(c)[0], '\0');
}

TEST_F(TextHandles, HandleToPascalTakesAtMost255Bytes)
{
    TestPascal out;
    HandleToPascal(TextHandle(std::string(300, 'q')), out);
    EXPECT_EQ(out[0], 255);
    HandleToPascal(TextHandle("short"), out);
    EXPECT_EQ(PascalText(out), "short");
    HandleToPascal(nullptr, out);
    EXPECT_EQ(out[0], 0);
}

TEST_F(TextHandles, AnEditThatCannotGrowChangesNothing)
{
    Handle text = TextHandle(std::string(5000, 'x'));
    const uint8_t previous = SetMemoryFatalMode(0);
    // The text must be allocated before the limit is set. Both edits below then need to grow it,
    // by 100 and by 49 bytes.
    LimitPlatformHeapTo(0);
    InsertIntoHandle(text, 10, 100, nullptr);
    ReplaceInHandle(text, 0, 1, 50, std::string(50, 'y').data());
    // The old mode goes back before the check, so a failed comparison cannot leave it changed.
    SetMemoryFatalMode(previous);
    EXPECT_EQ(HandleText(text), std::string(5000, 'x'));
}

TEST_F(TextHandles, NumbersIntoHandles)
{
    Handle text = TextHandle("old");
    IntegerToHandle(-42, text);
    EXPECT_EQ(HandleText(text), "-42");
    // Appending adds no separator: "-42", "7" and "4000000000" run together. The last is too large
    // for a signed 32-bit integer.
    AppendIntegerToHandle(7, text);
    AppendUnsignedToHandle(4000000000u, text);
    EXPECT_EQ(HandleText(text), "-4274000000000");
    RealToHandle(0.5, text);
    EXPECT_EQ(HandleText(text), "0.5000000000000");
}
