// tests/graphics/fonts/font_chunk_test.cpp: a stack's "FONT" chunk read into a map
// and written back, and damaged chunks, each with how its reading ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/graphics/fonts/font_fixture.h"

using namespace font_test;

namespace {

// Reads stored font chunks into maps and writes maps back, comparing bytes, names and the status
// that tells how the reading ended. Chunks are built by hand from a header and entries, turned
// into a map through NewFontMap, and written again with WriteFontTable, which first measures and
// then writes. Most tests start memory alone, so a map holds just the stored entries in their
// stored order. The status describes the latest read and is therefore checked before another map
// is built. Maps and handles are released by each test.
class FontChunk : public FreshFontMemory {};
// Starts the fonts as well, for the test that needs the default map and the installed families.
class StartedFontChunk : public FontTest {};

}  // namespace

TEST_F(FontChunk, WritesEachEntryBigEndianWithItsNamePaddedToAWholeWord)
{
    // An entry has twelve fixed bytes, then the length byte and name rounded up to a multiple of
    // four. "TIMES" needs 1 + 5 bytes and takes 8; "ABC" needs exactly 4 and gets no padding.
    const std::vector<uint8_t> expected = {
        0x00, 0x01, 0x00, 0x00,
        // 300, carried 0xA1B2C3D4, "ABC": 3 bytes of name fill the word.
        0x00, 0x00, 0x01, 0x2C, 0xA1, 0xB2, 0xC3, 0xD4, 0x00, 0x00, 0x00, 0x00,
        0x03, 'A', 'B', 'C',
        // 20, "TIMES": two zero bytes fill the second word.
        0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x05, 'T', 'I', 'M', 'E', 'S', 0x00, 0x00,
        // 32767, an empty name: the length byte and three zeros.
        0x00, 0x00, 0x7F, 0xFF, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00,
        // 16436, "WXYZ": a second word for the name's last byte.
        0x00, 0x00, 0x40, 0x34, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x04, 'W', 'X', 'Y', 'Z', 0x00, 0x00, 0x00,
    };
    std::vector<uint8_t> chunk = ChunkHeader();
    AppendStoredEntry(chunk, 300, 0xA1B2C3D4, "ABC");
    AppendStoredEntry(chunk, 20, 0, "TIMES");
    AppendStoredEntry(chunk, 32767, 1, "");
    AppendStoredEntry(chunk, 16436, 0x80000000, "WXYZ");
    // The reserved words are ignored on reading and written as zero.
    chunk[4 + 8] = 0xEE;
    // The byte changed is at offset 12, the start of the first entry's reserved word: four bytes
    // of header and eight of number and carried value come before it.
    FontMap map = MapFromChunk(chunk);
    EXPECT_EQ(LastFontChunkStatus(), kFontChunkWhole);
    // With no known fonts to merge with, the map keeps the stored order.
    EXPECT_EQ(NamesOf(map), (std::vector<std::string>{"ABC", "TIMES", "", "WXYZ"}));
    EXPECT_EQ(StoredFormOf(map), expected);
    DisposeFontMap(map);
}

TEST_F(FontChunk, ReadsAndWritesBackAStoredTableByteForByte)
{
    std::vector<uint8_t> chunk = ChunkHeader();
    AppendStoredEntry(chunk, 2, 0, "AVANT");
    // The name holds double-byte characters, which have to pass through unchanged.
    AppendStoredEntry(chunk, 16700, 0x01020304, "B\x95\xbd\x90\xac");
    AppendStoredEntry(chunk, 4000, 0xFFFFFFFF, "COURIER NEW");
    // 31 bytes is the longest name kept whole; longer ones are cut on reading.
    AppendStoredEntry(chunk, 9, 7, std::string(31, 'D'));
    AppendStoredEntry(chunk, 12345, 0, "Mixed Case");
    FontMap map = MapFromChunk(chunk);
    EXPECT_EQ(LastFontChunkStatus(), kFontChunkWhole);
    EXPECT_EQ(StoredFormOf(map), chunk);
    DisposeFontMap(map);
}

TEST_F(FontChunk, LeavesOutNumbersZeroAndOneSoThatAMapOfOnlyThoseWritesTheHeaderAlone)
{
    std::vector<uint8_t> chunk = ChunkHeader();
    AppendStoredEntry(chunk, 0, 5, "OSAKA");
    AppendStoredEntry(chunk, 1, 6, "OSAKA");
    FontMap map = MapFromChunk(chunk);
    // Both entries are in the map, even with the same name, so they are left out on writing and
    // not on reading.
    EXPECT_EQ(NamesOf(map).size(), 2u);
    EXPECT_EQ(StoredFormOf(map), ChunkHeader());
    DisposeFontMap(map);
}

TEST_F(FontChunk, MeasuresWithoutWritingAndWritesAtTheOffsetWithinTheDestination)
{
    std::vector<uint8_t> chunk = ChunkHeader();
    AppendStoredEntry(chunk, 300, 9, "ABC");
    FontMap map = MapFromChunk(chunk);
    Handle destination = Bytes(std::vector<uint8_t>(30, 0x55));
    // The length is 4 for the header plus 16 for the entry; the offset 2 is not counted.
    EXPECT_EQ(WriteFontTable(map, true, destination, 2), 20);
    EXPECT_EQ(BytesOf(destination), std::vector<uint8_t>(30, 0x55));
    EXPECT_EQ(WriteFontTable(map, false, destination, 2), 20);
    std::vector<uint8_t> expected(30, 0x55);
    // Bytes 2 to 21 are replaced; the two before and the eight after keep 0x55.
    std::copy(chunk.begin(), chunk.end(), expected.begin() + 2);
    EXPECT_EQ(BytesOf(destination), expected);
    // A destination too small is refused whole.
    Handle small = Bytes(std::vector<uint8_t>(10, 0x55));
    // The write needs 20 bytes and finds 10. It raises an error, which RunProtected returns as a
    // code, and the next check shows that not even the header was written.
    EXPECT_EQ(RunProtected([&] { WriteFontTable(map, false, small, 0); }), kEndOfFile);
    EXPECT_EQ(BytesOf(small), std::vector<uint8_t>(10, 0x55));
    FreeHandle(small);
    FreeHandle(destination);
    DisposeFontMap(map);
}

TEST_F(FontChunk, ADamagedChunkKeepsTheEntriesBeforeTheDamageAndSaysWhatEndedIt)
{
    std::vector<uint8_t> entryA;
    AppendStoredEntry(entryA, 300, 0, "ABC");
    std::vector<uint8_t> entryB;
    AppendStoredEntry(entryB, 301, 0, "BCD");
    // Strings byte blocks together, so that a row can end its chunk at any point, even in the
    // middle of an entry.
    auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> bytes;
        for (const auto& part : parts) {
            bytes.insert(bytes.end(), part.begin(), part.end());
        }
        return bytes;
    };
    const std::vector<uint8_t> header = ChunkHeader();
    // The twelve fixed bytes of an entry numbered 302, without the length byte that should follow.
    const std::vector<uint8_t> fixedPart = {0, 0, 1, 0x2E, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> unpadded = join({header, entryA});
    // Entry 303 with a five-byte name. Its area should be 8 bytes, but the chunk ends after 6,
    // without the two zeros.
    unpadded.insert(unpadded.end(), {0, 0, 1, 0x2F, 0, 0, 0, 0, 0, 0, 0, 0, 5, 'C', 'D', 'E', 'F', 'G'});
    std::vector<uint8_t> longName = header;
    AppendStoredEntry(longName, 302, 0, std::string(40, 'L'));
    // Thirty bytes, then a double-byte character across the 31st and 32nd.
    const std::string kanjiAcross = std::string(30, 'K') + "\x93\xfa\x96\x7b";
    // Byte 31 would be the lead byte 0x93, so the cut moves back to 30 and drops the character
    // whole.
    std::vector<uint8_t> longKanji = header;
    AppendStoredEntry(longKanji, 303, 0, kanjiAcross);
    const std::string kanjiInside = std::string(29, 'K') + "\x93\xfa\x96\x7b";
    std::vector<uint8_t> fittingKanji = header;
    // 29 bytes and the first character make exactly 31, so that character stays and only the
    // second is dropped.
    AppendStoredEntry(fittingKanji, 304, 0, kanjiInside);

    struct Row {
        const char* what;
        std::vector<uint8_t> bytes;
        int16_t status;
        std::vector<std::string> kept;
    };
    // An empty chunk counts as whole, since a stack may have no table, whereas two bytes are a
    // header cut short. Missing padding after the last name is no damage, and a name that is cut
    // does not change the status either.
    const Row rows[] = {
        {"no table at all", {}, kFontChunkWhole, {}},
        {"a header cut short", {0x00, 0x01}, kFontChunkShortHeader, {}},
        {"a header and nothing else", header, kFontChunkWhole, {}},
        {"an entry of twelve bytes", join({header, fixedPart}), kFontChunkShortEntry, {}},
        {"an entry of five bytes after a whole one", join({header, entryA, {0, 0, 1, 0x2D, 0}}),
         kFontChunkShortEntry, {"ABC"}},
        {"a name of ten with five there", join({header, fixedPart, {10, 'N', 'N', 'N', 'N', 'N'}}),
         kFontChunkNameOverrun, {}},
        {"a name of 255 after two whole entries", join({header, entryA, entryB, fixedPart, {255, 'X'}}),
         kFontChunkNameOverrun, {"ABC", "BCD"}},
        {"a last name without its padding", unpadded, kFontChunkWhole, {"ABC", "CDEFG"}},
        {"a name of forty, cut to 31", longName, kFontChunkWhole, {std::string(31, 'L')}},
        {"a double-byte character across the cut goes whole", longKanji, kFontChunkWhole,
         {std::string(30, 'K')}},
        {"a double-byte character ending at byte 31 stays", fittingKanji, kFontChunkWhole,
         {std::string(29, 'K') + "\x93\xfa"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FontMap map = MapFromChunk(row.bytes);
        // Even a damaged chunk gives a map, holding whatever was read before the damage.
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(LastFontChunkStatus(), row.status);
        EXPECT_EQ(NamesOf(map), row.kept);
        DisposeFontMap(map);
    }
}

TEST_F(FontChunk, AnOffsetOrLengthOutsideTheDataReadsOnlyWhatLiesInside)
{
    std::vector<uint8_t> bytes = {0xAA, 0xAA};
    const std::vector<uint8_t> header = ChunkHeader();
    bytes.insert(bytes.end(), header.begin(), header.end());
    AppendStoredEntry(bytes, 300, 0, "ABC");
    AppendStoredEntry(bytes, 301, 0, "BCD");
    Handle data = Bytes(bytes);
    // The block is 38 bytes: 2 of filler, 4 of header and two entries of 16.
    const int32_t size = static_cast<int32_t>(bytes.size());
    struct Row {
        const char* what;
        int32_t offset;
        int32_t length;
        int16_t status;
        std::vector<std::string> kept;
    };
    // A length that is too long is cut to the block, so both entries are read but the status still
    // reports it. With INT32_MAX, adding the offset 2 would overflow an int32_t, so the range
    // cannot be checked by a plain 32-bit sum.
    const Row rows[] = {
        {"inside", 2, size - 2, kFontChunkWhole, {"ABC", "BCD"}},
        {"a length past the end", 2, size + 100, kFontChunkPastBlock, {"ABC", "BCD"}},
        {"an offset past the end", size + 1, 4, kFontChunkPastBlock, {}},
        {"an offset at the end", size, 4, kFontChunkPastBlock, {}},
        {"a negative offset", -2, 10, kFontChunkPastBlock, {}},
        {"a negative length", 2, -1, kFontChunkPastBlock, {}},
        {"the largest length", 2, INT32_MAX, kFontChunkPastBlock, {"ABC", "BCD"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FontMap map = NewFontMap(data, row.offset, row.length);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(LastFontChunkStatus(), row.status);
        EXPECT_EQ(NamesOf(map), row.kept);
        DisposeFontMap(map);
    }
    // Cut inside the second entry: the first is kept.
    FontMap map = NewFontMap(data, 2, size - 2 - 3);
    // 33 bytes are left: the header, the first entry, and 13 bytes of the second. Those 13 end
    // with the length byte 3, with none of its name behind it.
    EXPECT_EQ(LastFontChunkStatus(), kFontChunkNameOverrun);
    EXPECT_EQ(NamesOf(map), (std::vector<std::string>{"ABC"}));
    DisposeFontMap(map);
    // The same handle served every map above, so it is freed only after the last one is built.
    FreeHandle(data);
}

TEST_F(FontChunk, StopsReadingPastTheEntriesAMapCanHold)
{
    std::vector<uint8_t> chunk = ChunkHeader();
    // The bound is inclusive: 16385 entries are stored, one more than a map holds, so F16384 is
    // the one left out.
    for (int i = 0; i <= 16384; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "F%05d", i);
        AppendStoredEntry(chunk, 1000 + i, 0, name);
    }
    FontMap map = MapFromChunk(chunk);
    EXPECT_EQ(LastFontChunkStatus(), kFontChunkTooManyEntries);
    const std::vector<std::string> names = NamesOf(map);
    // Stops the test if the count is wrong, since back() needs a list that is not empty.
    ASSERT_EQ(names.size(), 16384u);
    EXPECT_EQ(names.back(), "F16383");
    DisposeFontMap(map);
}

TEST_F(StartedFontChunk, TheDefaultMapReadBackWritesTheSameBytes)
{
    // A null map stands for the default map here.
    const std::vector<uint8_t> written = StoredFormOf(nullptr);
    ASSERT_GT(written.size(), 4u);
    // Built-in names and installed families, less numbers 0 and 1.
    std::vector<int32_t> numbers;
    // The length byte is at offset 12 of an entry, so 13 bytes must remain before it can be read.
    for (size_t at = 4; at + 13 <= written.size();) {
        const int32_t number = static_cast<int32_t>(written[at] << 24 | written[at + 1] << 16 |
                                                    written[at + 2] << 8 | written[at + 3]);
        numbers.push_back(number);
        // Steps over the fixed part and the padded name: a length of 3 gives 16, lengths 4 and 5
        // give 20.
        at += 16 + 4 * (written[at + 12] / 4);
    }
    EXPECT_EQ(numbers.size(), EntriesOf(DefaultFontMap()).size() - 2);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 0), 0);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 1), 0);
    // An installed family that also has a listed number must not be written twice.
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 16701), 1);

    // The fonts are running, so the reread map is merged with the known ones; equal bytes show
    // that the merge adds, drops and renumbers nothing.
    FontMap reread = MapFromChunk(written);
    EXPECT_EQ(LastFontChunkStatus(), kFontChunkWhole);
    EXPECT_EQ(StoredFormOf(reread), written);
    DisposeFontMap(reread);
}
