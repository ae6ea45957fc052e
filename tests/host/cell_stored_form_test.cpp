/*
 * Checks the byte image a table is stored as, in both directions: written images against expected
 * bytes, and images read into other tables and written again. An image is a 96-byte fixed part of
 * an 8-byte signature and big-endian words, followed by names, row index, cells, large slots,
 * large free list, small slots and small free list. The offsets in the fixed part count from its
 * end, which is why the tests add 96 to them. Refused reads are checked by storing the target
 * before and after.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/host/cell_fixture.h"

using CellStoredForm = CellTableTest;

namespace {

// Spreads each word into four bytes, high byte first: 0x18C becomes 00 00 01 8C.
std::vector<uint8_t> Hex(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> bytes;
    for (uint32_t word : words) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(word >> shift));
    }
    return bytes;
}

void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

}  // namespace

TEST_F(CellStoredForm, TheOneCellTableStoresAsTheWorkedExample) {
    ASSERT_EQ(Set(1, 1, "abc"), kCellNoError);
    std::vector<uint8_t> expected = {'K', 'B', 'C', 'E', 'L', 'L', '1', '0'};
    // The 22 words and the signature make 0x60 bytes, and 0x18C is the total of 396. After the
    // counts, delimiters and slot sizes come offset and length pairs: names at 0 for 0x100 bytes,
    // row index at 0x100 for 4, cells at 0x104 for 8, and so on. The small slots end at 0x12C, and
    // 96 + 300 = 396.
    Append(expected, Hex({0x60, 0x18C, 1, 1, 13, 9, 0x100, 0x20, 0, 0x100, 0x100, 4, 0x104, 8, 0x10C, 0, 0x10C, 0,
                          0x10C, 0x20, 0x12C, 0}));
    expected.resize(expected.size() + 256, 0);
    // Row index 0, then the cell entry with its first slot (0x40000000, small slot 0) and length
    // 3, then the slot's 8-byte header, whose second word 0xFFFFFFFF ends the chain.
    Append(expected, Hex({0, 0x40000000, 3, 0x80000000, 0xFFFFFFFF}));
    expected.push_back('a');
    expected.push_back('b');
    expected.push_back('c');
    // A small slot is 32 bytes: 8 of header and 24 for text, so 21 zero bytes follow the three
    // letters.
    expected.resize(expected.size() + 21, 0);
    ASSERT_EQ(expected.size(), 396u);
    EXPECT_EQ(Stored(), expected);
}

TEST_F(CellStoredForm, AnEmptyTableStoresAsTheFixedPartAndReadsBackEmpty) {
    std::vector<uint8_t> bytes = Stored();
    ASSERT_EQ(bytes.size(), 96u);
    EXPECT_EQ(Be32At(bytes, 12), 96u);
    // From byte 40 on come the section offsets and lengths, which are all zero without rows and
    // columns.
    for (size_t offset = 40; offset < 96; offset += 4) EXPECT_EQ(Be32At(bytes, offset), 0u) << offset;
    CellTable* other = NewTable();
    // The old text gives the read something to replace; a read that merged would keep two rows.
    ASSERT_EQ(Set(other, 2, 2, "old"), kCellNoError);
    ASSERT_EQ(Read(other, bytes), kCellNoError);
    EXPECT_EQ(other->rowCount, 0);
    EXPECT_EQ(other->columnCount, 0);
    EXPECT_EQ(Stored(other), bytes);
}

TEST_F(CellStoredForm, ABufferOneByteShortIsRefusedAndLeftUntouched) {
    ASSERT_EQ(Set(1, 1, "abc"), kCellNoError);
    int32_t size = 0;
    ASSERT_EQ(CellStoredSize(table, &size), kCellNoError);
    std::vector<uint8_t> buffer(static_cast<size_t>(size), 0xEE);
    EXPECT_EQ(CellWriteTable(table, buffer.data(), size - 1), kCellNullArgument);
    // The untouched 0xEE bytes show that the size is checked before anything is written.
    EXPECT_EQ(buffer, std::vector<uint8_t>(static_cast<size_t>(size), 0xEE));
    EXPECT_EQ(CellWriteTable(table, nullptr, size), kCellNullArgument);
    EXPECT_EQ(CellStoredSize(table, nullptr), kCellNullArgument);

    // Read from one byte short: the total length lies past the buffer.
    std::vector<uint8_t> bytes = Stored();
    CellTable* other = NewTable();
    ASSERT_EQ(Set(other, 1, 2, "kept"), kCellNoError);
    std::vector<uint8_t> before = Stored(other);
    EXPECT_EQ(CellReadTable(other, bytes.data(), static_cast<intptr_t>(bytes.size()) - 1), kCellNullArgument);
    EXPECT_EQ(Stored(other), before);
    EXPECT_EQ(Grid(other), "|kept");
}

TEST_F(CellStoredForm, WriteReadWriteGivesTheSameBytesFreeSlotsAndStaleBytesIncluded) {
    ASSERT_EQ(Set(1, 1, std::string(600, 'a')), kCellNoError);
    ASSERT_EQ(Set(1, 2, "small"), kCellNoError);
    ASSERT_EQ(Set(2, 1, std::string(300, 'b')), kCellNoError);
    ASSERT_EQ(Set(2, 2, "tiny"), kCellNoError);
    ASSERT_EQ(CellSetColumnName(table, 2, Text(std::string("second\0junk", 11))), kCellNoError);
    // Shortened early cells leave free slots below used ones, with their old bytes.
    ASSERT_EQ(Set(1, 1, "x"), kCellNoError);
    // With the shortening above, this frees slots in both pools: 600 bytes needed several large
    // slots, "small" a small one.
    ASSERT_EQ(CellClearCell(table, 1, 2), kCellNoError);
    // The "b" text sorts before "x", so the row index no longer follows the physical order and the
    // round trip has to carry that too.
    ASSERT_EQ(CellSortRows(table, 1, 1, nullptr), kCellNoError);
    std::vector<uint8_t> first = Stored();
    ASSERT_GT(Be32At(first, 76), 0u);  // large free list
    ASSERT_GT(Be32At(first, 92), 0u);  // small free list
    CellTable* other = NewTable();
    ASSERT_EQ(Read(other, first), kCellNoError);
    EXPECT_EQ(Stored(other), first);
    EXPECT_EQ(Grid(other), Grid());
    // The next texts written take the lowest free slots.
    const std::vector<uint8_t> freeList(first.begin() + 96 + Be32At(first, 72), first.begin() + 96 + Be32At(first, 72) + 4);
    ASSERT_EQ(Set(other, 3, 1, std::string(100, 'n')), kCellNoError);
    // These pointers are fetched after the Set, which added row 3 to both blocks.
    const int32_t* rowIndex = static_cast<const int32_t*>(HandleData(other->rowIndex));
    const CellEntry* cells = static_cast<const CellEntry*>(HandleData(other->cells));
    // The free list is stored with its highest slot number first, so the lowest is the last word,
    // 4 bytes before the list's end.
    int32_t lowestFree = static_cast<int32_t>(Be32At(first, 96 + Be32At(first, 72) + Be32At(first, 76) - 4));
    EXPECT_EQ(cells[rowIndex[2] * other->columnCount].firstSlot, lowestFree);
}

TEST_F(CellStoredForm, ARowSortKeepsThePhysicalOrderAndStoresTheNewOrderInTheRowIndex) {
    ASSERT_EQ(Set(1, 1, "b"), kCellNoError);
    ASSERT_EQ(Set(2, 1, "a"), kCellNoError);
    ASSERT_EQ(CellSortRows(table, 1, 1, nullptr), kCellNoError);
    std::vector<uint8_t> bytes = Stored();
    size_t rowIndex = 96 + Be32At(bytes, 48);
    // Visible row 1 is now physical row 1, and visible row 2 physical row 0. The 8-byte cell
    // entries below still stand as written: "b" in small slot 0, then "a" in small slot 1.
    EXPECT_EQ(Be32At(bytes, rowIndex), 1u);
    EXPECT_EQ(Be32At(bytes, rowIndex + 4), 0u);
    size_t cells = 96 + Be32At(bytes, 56);
    EXPECT_EQ(Be32At(bytes, cells), 0x40000000u);
    EXPECT_EQ(Be32At(bytes, cells + 8), 0x40000001u);
}

TEST_F(CellStoredForm, ABufferWithoutTheSignatureReadsAsDelimitedText) {
    const std::string text = "alpha\tbeta\rgamma";
    ASSERT_EQ(text.size(), 16u);
    ASSERT_EQ(Set(5, 5, "old"), kCellNoError);
    // These 16 bytes are shorter than the fixed part of an image, yet they are accepted as text
    // split at tabs and carriage returns. The old 5 by 5 table is replaced, and the short second
    // row gets an empty cell.
    EXPECT_EQ(CellReadTable(table, reinterpret_cast<const uint8_t*>(text.data()), 16), kCellNoError);
    EXPECT_EQ(table->rowCount, 2);
    EXPECT_EQ(table->columnCount, 2);
    EXPECT_EQ(Grid(), "alpha|beta/gamma|");
    // Empty text is refused and changes nothing.
    EXPECT_EQ(CellReadTable(table, reinterpret_cast<const uint8_t*>(text.data()), 0), kCellNullArgument);
    EXPECT_EQ(Grid(), "alpha|beta/gamma|");
    EXPECT_EQ(CellReadTable(table, nullptr, 16), kCellNullArgument);
}

TEST_F(CellStoredForm, DamagedImagesAreRefusedWithTheirCodeAndChangeNothing) {
    // (1,1) "abc" in small slot 0, (2,1) "keep" in small slot 2, (2,2) 300
    // bytes in large slots 0 and 1; small slots 3 and 1 free.
    CellTable* source = NewTable();
    ASSERT_EQ(Set(source, 1, 1, "abc"), kCellNoError);
    ASSERT_EQ(Set(source, 2, 2, std::string(300, 'z')), kCellNoError);
    ASSERT_EQ(Set(source, 1, 2, "gone"), kCellNoError);
    ASSERT_EQ(Set(source, 2, 1, "keep"), kCellNoError);
    ASSERT_EQ(CellClearCell(source, 1, 2), kCellNoError);
    const std::vector<uint8_t> sound = Stored(source);
    const size_t base = 96;
    const size_t index = base + Be32At(sound, 48);
    const size_t cells = base + Be32At(sound, 56);
    const size_t largeSlots = base + Be32At(sound, 64);
    const size_t smallFree = base + Be32At(sound, 88);
    // These checks pin the layout the patches below rely on: two large slots of 256 bytes, four
    // small ones of 32, and a free list of two words, 3 and then 1. If slot allocation changes,
    // they fail here rather than in a misleading row.
    ASSERT_EQ(Be32At(sound, 68), 512u);
    ASSERT_EQ(Be32At(sound, 84), 128u);
    ASSERT_EQ(Be32At(sound, 92), 8u);
    ASSERT_EQ(Be32At(sound, smallFree), 3u);

    // One patch to the sound image: the word at offset becomes value, and reading must then answer
    // code. A cut of 0 leaves the length alone.
    struct Row {
        const char* what;
        size_t offset;
        uint32_t value;
        int32_t code;
        size_t cut = 0;         // the buffer cut to this many bytes
        int32_t shiftLater = 0;  // added to the offsets of the slot sections
    };
    // Cell entries are 8 bytes, first slot then length, so cells + 16 is the first slot of (2,1)
    // and cells + 28 the length of (2,2). Its two large slots hold 248 bytes each: 200 would need
    // one slot and 600 three, so both disagree with the chain. In the row that shortens the cells
    // from 32 to 24 bytes, the shift of -8 keeps the later sections adjoining, which leaves the
    // count as what is wrong.
    const Row rows[] = {
        {"total past the buffer", 12, static_cast<uint32_t>(sound.size() + 1), kCellNullArgument},
        {"fixed part past the total", 8, static_cast<uint32_t>(sound.size() + 1), kCellNullArgument},
        {"fixed part shorter than its fields", 8, 40, kCellNullArgument},
        {"buffer shorter than the fixed part", 16, 1, kCellNullArgument, 60},
        {"names not at the start", 40, 4, kCellNullArgument},
        {"row index not after the names", 48, 0, kCellNullArgument},
        {"small free list past the total", 92, 12, kCellNullArgument},
        {"large slot size of 8", 32, 8, kCellRefused},
        {"small slot size of 0", 36, 0, kCellRefused},
        {"names not matching the columns", 20, 3, kCellRefused},
        {"row index not matching the rows", 16, 3, kCellRefused},
        {"cells not matching the counts", 60, 24, kCellRefused, 0, -8},
        {"row index not a permutation", index + 4, 0, kCellRefused},
        {"row index past the rows", index, 2, kCellRefused},
        {"slot section not whole slots", 32, 200, kCellRefused},
        {"free list not whole numbers", 92, 6, kCellRefused},
        {"first slot past its pool", cells, 0x40000004, kCellRefused},
        {"first slot past the large pool", cells, 0x00000002, kCellRefused},
        {"first slot with the reference bit", cells, 0x80000000, kCellRefused},
        {"empty cell with a length", cells + 12, 5, kCellRefused},
        {"cell with a slot and no length", cells + 4, 0, kCellRefused},
        {"chain longer than its cell", cells + 28, 200, kCellRefused},
        {"chain shorter than its cell", cells + 28, 600, kCellRefused},
        {"next link past the pool", largeSlots + 4, 0x00000005, kCellRefused},
        {"chain looping onto itself", largeSlots + 4, 0x00000000, kCellRefused},
        {"two chains sharing a slot", cells + 16, 0x40000000, kCellRefused},
        {"chain through a free slot", cells, 0x40000001, kCellRefused},
        {"free slot past the pool", smallFree, 7, kCellRefused},
        {"free slot on a chain", smallFree, 0, kCellRefused},
        {"free slot listed twice", smallFree + 4, 3, kCellRefused},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new copy per row keeps one row's damage out of the next.
        std::vector<uint8_t> bytes = sound;
        PutBe32At(bytes, row.offset, row.value);
        for (size_t offset : {64, 72, 80, 88}) {
            // The cast of -8 wraps around, and the unsigned addition then takes 8 off; a shift of
            // 0 writes the same offset back.
            PutBe32At(bytes, offset, Be32At(bytes, offset) + static_cast<uint32_t>(row.shiftLater));
        }
        // Cutting comes last because the patches above reach byte 91, past the end of a buffer cut
        // to 60.
        if (row.cut != 0) bytes.resize(row.cut);
        CellTable* target = NewTable();
        // The target holds a text and an unusual delimiter, so a read that stored part of the
        // image before refusing it would show in the comparison.
        ASSERT_EQ(Set(target, 1, 3, "before"), kCellNoError);
        CellSetRowDelimiter(target, 'x');
        const std::vector<uint8_t> before = Stored(target);
        EXPECT_EQ(Read(target, bytes), row.code);
        EXPECT_EQ(Stored(target), before);
        EXPECT_EQ(CellGetRowDelimiter(target), 'x');
    }
    // The sound image itself reads.
    CellTable* target = NewTable();
    // Reading the unpatched image proves that the refusals above come from the patches.
    ASSERT_EQ(Read(target, sound), kCellNoError);
    EXPECT_EQ(Grid(target), "abc|/keep|" + std::string(300, 'z'));
    EXPECT_EQ(Stored(target), sound);
}

TEST_F(CellStoredForm, TheFuzzSeedsReadAndWriteBackTheirOwnBytes) {
    for (const char* name : {"one_cell", "empty", "free_slot"}) {
        SCOPED_TRACE(name);
        std::ifstream stream(std::string(QRV_SOURCE_DIR) + "/tests/fuzz/corpus/cell_table/" + name, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration. A file that
        // cannot be opened gives no bytes and stops the test at the next line.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty());
        CellTable* other = NewTable();
        ASSERT_EQ(Read(other, bytes), kCellNoError);
        EXPECT_EQ(Stored(other), bytes);
    }
}
