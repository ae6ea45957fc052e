// graphics/transfer_mode_pair.cpp: the lookup that pen, text and bit
// transfer share to turn a transfer-mode code into entries of their tables.
#include "graphics/fonts.h"

namespace {

// The position of a code here indexes every table of kTransferModeCount values.
constexpr int16_t kTransferModes[kTransferModeCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 3210};

}  // namespace

void TransferModePair(const int32_t* tableA, const int32_t* tableB, int16_t mode, int32_t* outA, int32_t* outB)
{
    int index = 0;
    for (int i = 0; i < kTransferModeCount; ++i) {
        if (kTransferModes[i] == mode) {
            index = i;
            break;
        }
    }
    *outA = tableA[index];
    *outB = tableB[index];
}
