// tests/fuzz/cell_table_fuzz.cpp: any bytes read as a cell table's stored
// form (or, without its signature, as delimited text). A refused read must
// leave the table as it was; a table read must answer for every cell, write
// itself, and read back from that image to the same image.
#include <vector>

#include "host/cell_table.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

constexpr size_t kMaxInput = 1 << 20;

std::vector<uint8_t> Image(CellTable* table) {
    int32_t size = 0;
    FuzzCheck(CellStoredSize(table, &size) == kCellNoError);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    FuzzCheck(CellWriteTable(table, bytes.data(), size) == kCellNoError);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) return 0;
    CellTable* table = CellNewTable(0);
    FuzzCheck(table != nullptr);
    Handle text = HandleFromBytes("kept", 4);
    FuzzCheck(CellSetCellText(table, 2, 3, text) == kCellNoError);
    std::vector<uint8_t> before = Image(table);
    intptr_t code = CellReadTable(table, data, static_cast<intptr_t>(size));
    if (code != kCellNoError && code != kCellTruncated) {
        FuzzCheck(Image(table) == before);
    } else {
        Handle cell = AllocateHandle(0);
        int64_t cells = 0;
        for (int32_t row = 1; row <= table->rowCount && cells < 100000; ++row) {
            for (int32_t column = 1; column <= table->columnCount && cells < 100000; ++column, ++cells) {
                int32_t length = -1;
                FuzzCheck(CellGetCellSize(table, row, column, &length) == kCellNoError);
                FuzzCheck(CellGetCellText(table, row, column, cell) == kCellNoError);
                FuzzCheck(HandleSize(cell) == length);
            }
        }
        std::vector<uint8_t> image = Image(table);
        CellTable* copy = CellNewTable(0);
        FuzzCheck(CellReadTable(copy, image.data(), static_cast<intptr_t>(image.size())) == kCellNoError);
        FuzzCheck(Image(copy) == image);
        // Edits on what was read keep the chains sound.
        if (table->rowCount > 0 && table->columnCount > 0) {
            FuzzCheck(CellSetCellText(table, 1, 1, text) == kCellNoError);
            FuzzCheck(CellSortRows(table, 1, 1, nullptr) == kCellNoError);
            FuzzCheck(CellClearCell(table, 1, 1) == kCellNoError);
            std::vector<uint8_t> edited = Image(table);
            FuzzCheck(CellReadTable(copy, edited.data(), static_cast<intptr_t>(edited.size())) == kCellNoError);
        }
        CellDisposeTable(copy);
        FreeHandle(cell);
    }
    FreeHandle(text);
    CellDisposeTable(table);
    return 0;
}
