// tests/host/cell_fixture.h: cell tables made, filled and read back as
// strings and byte vectors, for the cell-table tests.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory/memory.h"
#include "host/cell_table.h"

// Gives each test a fresh table and the helpers to fill it, read it and turn it into bytes.
// Handles made by Text or Empty, and tables made by NewTable, are recorded here and released in
// TearDown, so a test must not release them itself. Row and column arguments count from 1.
class CellTableTest : public ::testing::Test {
protected:
    // The memory services must be up before the first table is made. A failed ASSERT here skips
    // the test body but TearDown still runs, possibly with a null table, which CellDisposeTable
    // answers with kCellNullTable.
    void SetUp() override {
        ASSERT_EQ(InitMemoryServices(), kNoError);
        table = CellNewTable(0x1234);
        ASSERT_NE(table, nullptr);
    }
    void TearDown() override {
        for (Handle handle : handles) FreeHandle(handle);
        for (CellTable* other : others) CellDisposeTable(other);
        CellDisposeTable(table);
    }

    // A handle holding the bytes, freed with the test.
    Handle Text(const std::string& bytes) {
        // Length comes from the string, not from a terminator, so a name such as "first\0" passes
        // with all 6 bytes. An empty string becomes a handle of size 0, not a null handle.
        Handle handle = bytes.empty() ? AllocateHandle(0)
                                      : HandleFromBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
        handles.push_back(handle);
        return handle;
    }
    Handle Empty(int32_t size = 0) {
        Handle handle = AllocateHandle(size);
        handles.push_back(handle);
        return handle;
    }
    static std::string Bytes(Handle handle) {
        return std::string(static_cast<const char*>(HandleData(handle)), static_cast<size_t>(HandleSize(handle)));
    }
    CellTable* NewTable() {
        CellTable* other = CellNewTable(0);
        others.push_back(other);
        return other;
    }

    intptr_t Set(CellTable* on, int32_t row, int32_t column, const std::string& text) {
        return CellSetCellText(on, row, column, Text(text));
    }
    intptr_t Set(int32_t row, int32_t column, const std::string& text) { return Set(table, row, column, text); }
    // The check is an EXPECT because ASSERT cannot be used in a function that returns a value; a
    // failed read is reported with its position and the test goes on.
    std::string Get(CellTable* on, int32_t row, int32_t column) {
        Handle out = Empty();
        EXPECT_EQ(CellGetCellText(on, row, column, out), kCellNoError) << row << "," << column;
        return Bytes(out);
    }
    std::string Get(int32_t row, int32_t column) { return Get(table, row, column); }
    // The table's cells, rows split by '/', cells by '|'.
    std::string Grid(CellTable* on) {
        std::string grid;
        // A table of two rows and two columns with "x" in its last cell gives "|/|x"; a table
        // without rows gives an empty string.
        for (int32_t row = 1; row <= on->rowCount; ++row) {
            if (row > 1) grid += '/';
            for (int32_t column = 1; column <= on->columnCount; ++column) {
                if (column > 1) grid += '|';
                grid += Get(on, row, column);
            }
        }
        return grid;
    }
    std::string Grid() { return Grid(table); }
    intptr_t Import(const std::string& text) {
        return CellImportText(table, reinterpret_cast<const uint8_t*>(text.data()),
                              static_cast<intptr_t>(text.size()), 0, 0, 0, 0, 0);
    }
    std::vector<uint8_t> Stored(CellTable* on) {
        int32_t size = 0;
        EXPECT_EQ(CellStoredSize(on, &size), kCellNoError);
        // Filling with 0xEE makes a byte the writer skips differ from an expected zero.
        std::vector<uint8_t> bytes(static_cast<size_t>(size), 0xEE);
        EXPECT_EQ(CellWriteTable(on, bytes.data(), size), kCellNoError);
        return bytes;
    }
    std::vector<uint8_t> Stored() { return Stored(table); }
    intptr_t Read(CellTable* on, const std::vector<uint8_t>& bytes) {
        return CellReadTable(on, bytes.data(), static_cast<intptr_t>(bytes.size()));
    }
    // A cell's chain as "L0 S3" (pool letter and slot number per slot).
    std::string Chain(int32_t row, int32_t column) {
        const int32_t* rowIndex = static_cast<const int32_t*>(HandleData(table->rowIndex));
        const CellEntry* cells = static_cast<const CellEntry*>(HandleData(table->cells));
        std::string chain;
        // The row index turns the visible row into a physical one: with {1, 0} and two columns,
        // (1,2) is cells[1 * 2 + 1]. The position must lie inside the table.
        for (int32_t slot = cells[rowIndex[row - 1] * table->columnCount + column - 1].firstSlot; slot != kNoSlot;) {
            bool isSmall = (static_cast<uint32_t>(slot) & kSmallSlotFlag) != 0;
            const SlotPool& pool = isSmall ? table->smallPool : table->largePool;
            int32_t number = static_cast<int32_t>(slot & kSlotIndexMask);
            if (!chain.empty()) chain += ' ';
            chain += (isSmall ? "S" : "L") + std::to_string(number);
            const uint8_t* header = static_cast<const uint8_t*>(HandleData(pool.slots)) + number * pool.slotSize;
            // The next link sits 4 bytes into the slot's header and goes straight into the loop
            // variable, so the loop needs no step of its own.
            std::memcpy(&slot, header + 4, 4);
        }
        return chain;
    }

    CellTable* table = nullptr;
    std::vector<Handle> handles;
    std::vector<CellTable*> others;
};

// Stored-form numbers, for building and checking images.
inline uint32_t Be32At(const std::vector<uint8_t>& bytes, size_t offset) {
    // The bytes are widened before shifting, so a first byte of 0x80 or more cannot overflow a
    // signed int. 00 00 01 8C gives 396.
    return (uint32_t{bytes[offset]} << 24) | (uint32_t{bytes[offset + 1]} << 16) | (uint32_t{bytes[offset + 2]} << 8) |
           bytes[offset + 3];
}
inline void PutBe32At(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    bytes[offset] = static_cast<uint8_t>(value >> 24);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 16);
    bytes[offset + 2] = static_cast<uint8_t>(value >> 8);
    bytes[offset + 3] = static_cast<uint8_t>(value);
}
