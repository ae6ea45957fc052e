// graphics/transfer/transfer_mode_pair.cpp: the lookup that pen, text and bit
// transfer share to turn a transfer-mode code into entries of their tables.
#include "graphics/ports/device_mapping.h"
#include "graphics/fonts/fonts.h"

void TransferModePair(const int32_t* tableA, const int32_t* tableB, int16_t mode, int32_t* outA, int32_t* outB)
{
    int index = 0;
    for (int i = 0; i < kTransferModeCount; ++i) {
        if (kTransferModeCodes[i] == mode) {
            index = i;
            break;
        }
    }
    *outA = tableA[index];
    *outB = tableB[index];
}
