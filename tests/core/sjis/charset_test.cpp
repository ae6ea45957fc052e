/*
 * Checks the conversions between the document's text and the platform's: characters, line ends,
 * file names, paths and result messages, and also the fitting of text to a width. Several of them
 * must keep Shift-JIS characters whole, so the rows put second bytes where they could pass for a
 * letter or a backslash. The line end tests work on handles and need the memory fixture; the
 * others use plain buffers. The fitting tests depend on a measurer that is set for the whole
 * program, so each sets its own first.
 */
#include "core/sjis/charset.h"

#include <gtest/gtest.h>

#include <string>

#include "core/memory/memory.h"
#include "tests/core/memory/memory_fixture.h"
#include "tests/core/bytes/text_fixture.h"

namespace {

using LineEnds = FreshMemory;

} // namespace

TEST(Charset, TheTablesAreTheIdentityButForEnter)
{
    // Enter differs just when the second argument is true, so this loop passes false and expects
    // all 256 bytes back unchanged, the carriage return included.
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        EXPECT_EQ(DocumentToWindowsChar(static_cast<uint8_t>(byte)), byte);
        EXPECT_EQ(WindowsToDocumentKey(static_cast<uint8_t>(byte), false), byte);
    }
    EXPECT_EQ(WindowsToDocumentKey('\r', true), kDocumentEnter);
    EXPECT_EQ(WindowsToDocumentKey('a', true), 'a');
    // The literal is split because a hex escape takes in every hex digit after it, and "abc" would
    // become part of \x4A. Source and target are the same buffer, which has to work.
    char text[] = "\x83\x4A" "abc";
    DocumentToWindowsCString(text, text);
    EXPECT_STREQ(text, "\x83\x4A" "abc");
    uint8_t out[3];
    WindowsToDocumentChars(Bytes("\x82\xA0z"), out, 3);
    // The output has no closing zero, so the length is given.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "\x82\xA0z");
}

// The third argument chooses the direction, true for the document form. Each CR LF pair loses its
// LF and a Ctrl+Z behind the first byte is dropped, so the first row shrinks from 7 bytes to 4.
TEST_F(LineEnds, ToTheDocumentForm)
{
    struct Row { const char* name; std::string windows; std::string document; };
    const Row rows[] = {
        {"pairs and a closing Ctrl+Z", "A\r\nB\r\n\x1A", "A\rB\r"},
        // The Ctrl+Z inside goes, not the last real byte.
        {"a Ctrl+Z inside the text", "AB\x1A" "CD", "ABCD"},
        {"a leading Ctrl+Z stays", "\x1A" "A", "\x1A" "A"},
        {"a lone LF stays", "A\nB", "A\nB"},
        {"LF CR is no pair", "A\n\rB", "A\n\rB"},
        {"empty", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Handle text = TextHandle(row.windows);
        // A value no conversion is expected to give, so a 0 afterwards was really written.
        int16_t error = -99;
        EXPECT_EQ(ConvertTextLineEnds(false, text, true, &error), text);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(HandleText(text), row.document);
    }
}

// Each CR gains an LF, so the text grows: two CRs become four bytes.
TEST_F(LineEnds, ToTheWindowsForm)
{
    struct Row { std::string document; std::string windows; };
    const Row rows[] = {{"A\rB", "A\r\nB"}, {"\r\r", "\r\n\r\n"}, {"AB", "AB"}, {"", ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.windows);
        Handle text = TextHandle(row.document);
        int16_t error = -99;
        ConvertTextLineEnds(false, text, false, &error);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(HandleText(text), row.windows);
    }
}

TEST_F(LineEnds, RefusedOrOutOfMemoryChangesNothing)
{
    // The first argument, true here, refuses the conversion; the text would otherwise have lost
    // its LF.
    Handle text = TextHandle("A\r\nB");
    int16_t error = 0;
    ConvertTextLineEnds(true, text, true, &error);
    EXPECT_EQ(error, kLineEndsRefused);
    EXPECT_EQ(HandleText(text), "A\r\nB");

    // 5000 CRs would grow to 10000 bytes. The handle is made before the heap is limited, since it
    // needs memory itself, and the fatal mode is put back before the checks run.
    Handle large = TextHandle(std::string(5000, '\r'));
    const uint8_t previous = SetMemoryFatalMode(0);
    LimitPlatformHeapTo(0);
    ConvertTextLineEnds(false, large, false, &error);
    SetMemoryFatalMode(previous);
    EXPECT_EQ(error, kMemNotEnough);
    EXPECT_EQ(HandleSize(large), 5000);
}

// A name with an extension, or a short one, stays as it is, spaces included. Otherwise the spaces
// go, the rest is cut to 11 bytes and the last three become the extension: "A very long stack
// name" gives "Averylongst" and then "Averylon.gst". A dot in a directory name is no extension.
TEST(ShortenFileNameTo83, ShortensNamesWithoutAnExtension)
{
    struct Row { std::string path; std::string shortened; };
    const Row rows[] = {
        {"C:\\STACKS\\My Stack File", "C:\\STACKS\\MyStackF.ile"},
        {"C:\\STACKS\\Tour", "C:\\STACKS\\Tour"},
        {"C:\\STACKS\\Long Name.sta", "C:\\STACKS\\Long Name.sta"},
        {"D:ABCDEFGHI", "D:ABCDEF.GHI"},
        {"A very long stack name", "Averylon.gst"},
        {"C:\\DIR.X\\Plain", "C:\\DIR.X\\Plain"},
        // 表 ends in 0x5C, which is no separator: the name starts with 表.
        {"C:\\\x95\x5C" "ABCDEFGHIJ", "C:\\\x95\x5C" "ABCDEF.GHI"},
        // スタックの表, 12 bytes: the 11-byte cut leaves 表 out, and the "."
        // goes before の, since the last three bytes start inside ク.
        {"C:\\\x83\x58\x83\x5E\x83\x62\x83\x4E\x82\xCC\x95\x5C",
         "C:\\\x83\x58\x83\x5E\x83\x62\x83\x4E.\x82\xCC"},
        // ABCDスタック: ク passes the cut; ッ becomes the extension.
        {"ABCD\x83\x58\x83\x5E\x83\x62\x83\x4E", "ABCD\x83\x58\x83\x5E.\x83\x62"},
        // Half-width katakana are single bytes, cut as letters are.
        {"\xBD\xC0\xAF\xB8\xC9\xCB\xAE\xB3\xBC\xDE", "\xBD\xC0\xAF\xB8\xC9\xCB\xAE.\xB3\xBC\xDE"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // Larger than the longest row, since the added dot can lengthen the path by a byte. The
        // zero fill ends the string, because std::string::copy writes no zero.
        char path[64] = {};
        row.path.copy(path, row.path.size());
        ShortenFileNameTo83(path);
        EXPECT_EQ(std::string(path), row.shortened);
    }
}

namespace {

// A port whose characters are 7 units wide, and 14 for a double-byte one.
int32_t FakeWidth(const uint8_t* text, int16_t length)
{
    int32_t width = 0;
    for (int16_t i = 0; i < length; ++i) {
        // A lead byte with nothing behind it still counts 14, and the index steps over a second
        // byte just when there is one.
        width += text[i] >= 0x81 && text[i] <= 0x9F ? 14 : 7;
        if (text[i] >= 0x81 && text[i] <= 0x9F && i + 1 < length) {
            ++i;
        }
    }
    return width;
}

int16_t FakeSize()
{
    return 12;
}

// Lets a test limit how often the text is measured, beside checking the result.
int measureCalls = 0;
int32_t CountingWidth(const uint8_t* text, int16_t length)
{
    ++measureCalls;
    return FakeWidth(text, length);
}

} // namespace

// The count is of characters that fit whole; the return value tells whether the width ends in the
// second half of the next one. With 7 units each, 73 leaves 3 after ten characters and gives
// false, while 74 leaves 4, more than 3.5, and gives true. Past the end of the text it is false.
TEST(FitTextToWidth, FindsTheCharactersThatFit)
{
    SetTextMeasurer({FakeWidth, FakeSize});
    const std::string text = "abcdefghijklmnopqrstuvwxyz";
    struct Row { int16_t width; int16_t count; bool secondHalf; };
    const Row rows[] = {
        {200, 26, false}, {182, 26, false}, {181, 25, true}, {70, 10, false}, {73, 10, false},
        {74, 10, true}, {6, 0, true}, {3, 0, false}, {7, 1, false}, {0, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        int16_t count = -1;
        EXPECT_EQ(FitTextToWidth(Bytes(text), static_cast<int16_t>(text.size()), row.width, &count), row.secondHalf);
        EXPECT_EQ(count, row.count);
    }
    int16_t count = -1;
    EXPECT_FALSE(FitTextToWidth(Bytes(text), 0, 100, &count));
    EXPECT_EQ(count, 0);
}

// The text is 1785 units wide and 700 holds exactly 100 characters. Halving the range step by step
// would take about 8 measurements, so a limit of 6 asks for a better first guess.
TEST(FitTextToWidth, MeasuresFewTimesOnLongText)
{
    SetTextMeasurer({CountingWidth, FakeSize});
    const std::string text(255, 'm');
    measureCalls = 0;
    int16_t count = -1;
    FitTextToWidth(Bytes(text), 255, 700, &count);
    EXPECT_EQ(count, 100);
    EXPECT_LE(measureCalls, 6);
}

TEST(LocalizeResultMessage, ReplacesTheEnglishResults)
{
    EXPECT_EQ(PascalText(LocalizeResultMessage(MakePascal("not found"))),
              "\x82\xDD\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B");
    EXPECT_EQ(PascalText(LocalizeResultMessage(MakePascal("Cancel"))), "\xB7\xAC\xDD\xBE\xD9");
    EXPECT_EQ(PascalText(LocalizeResultMessage(MakePascal("Unable to save stack info of stack \""))),
              "\xBD\xC0\xAF\xB8\x82\xAA\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81" "B; "
              "\xBD\xC0\xAF\xB8\x96\xBC\"");
    // The match is exact, so other capitals make it an unknown message. The very pointer passed in
    // comes back, which is why the string is kept in a variable that outlives the call.
    const TestPascal other = MakePascal("Not Found");
    EXPECT_EQ(LocalizeResultMessage(other), other.data());
}

// A Japanese path keeps every byte, the 0x5C second byte of 表 among them,
// going to DOS and back, in place or into another buffer.
TEST(PathToOem, KeepsEveryByteOfAJapanesePathBothWays)
{
    const char path[] = "C:\\\x95\x5C\\\x83\x4A\x81\x5B\x83\x68.STA";
    // The same size as the path with its closing zero is enough, because the conversion keeps the
    // byte count.
    char oem[sizeof path] = {};
    PathToOem(path, oem);
    EXPECT_STREQ(oem, path);
    char back[sizeof path] = {};
    PathFromOem(oem, back);
    EXPECT_STREQ(back, path);
    PathToOem(back, back);
    EXPECT_STREQ(back, path);
}
