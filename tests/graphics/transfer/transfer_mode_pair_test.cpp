// tests/graphics/transfer/transfer_mode_pair_test.cpp: transfer-mode codes to entries
// of two parallel tables.
#include <gtest/gtest.h>

#include "graphics/graphics.h"

// Fills two tables so that each value tells its index, then checks which entries TransferModePair
// answers from them for known and unknown codes.
TEST(TransferModePair, AnswersTheEntriesAtTheCodesPlaceAndEntryZeroForUnknownCodes)
{
    int32_t tableA[kTransferModeCount];
    int32_t tableB[kTransferModeCount];
    for (int i = 0; i < kTransferModeCount; ++i) {
        tableA[i] = 100 + i;
        tableB[i] = -100 - i;
    }
    struct Row {
        int16_t mode;
        int32_t a;
        int32_t b;
    };
    // Codes 0, 1, 8 and 15 answer their own index and 3210 answers index 16; 16, -1, 32 and 3211
    // fall back to index 0.
    const Row rows[] = {
        {0, 100, -100}, {1, 101, -101}, {8, 108, -108}, {15, 115, -115}, {3210, 116, -116},
        {16, 100, -100}, {-1, 100, -100}, {32, 100, -100}, {3211, 100, -100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        int32_t a = 0;
        int32_t b = 0;
        TransferModePair(tableA, tableB, row.mode, &a, &b);
        EXPECT_EQ(a, row.a);
        EXPECT_EQ(b, row.b);
    }
}
