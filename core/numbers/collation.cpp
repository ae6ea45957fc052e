// core/numbers/collation.cpp: the international sort table. Letters weigh as their
// capitals and the accented letters of the OEM code page as their plain
// capitals; every other byte is its own weight.
#include <algorithm>
#include <array>

#include "core/numbers/dates.h"

namespace {

constexpr std::array<uint8_t, 256> MakeSortTable()
{
    std::array<uint8_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        table[byte] = static_cast<uint8_t>(byte);
    }
    for (int letter = 'a'; letter <= 'z'; ++letter) {
        table[letter] = static_cast<uint8_t>(letter - 'a' + 'A');
    }
    // Weights from 0x80 to 0xA7.
    constexpr char kAccented[] = "CUEAAAACEEEIIIAAEAAOOOUUYOU" "?????" "AIOUNNAO";
    for (int i = 0; i < 40; ++i) {
        if (kAccented[i] != '?') {
            table[0x80 + i] = static_cast<uint8_t>(kAccented[i]);
        }
    }
    return table;
}

constexpr std::array<uint8_t, 256> kSortTable = MakeSortTable();

} // namespace

const uint8_t* CollationTable()
{
    return kSortTable.data();
}

int16_t CollateCompare(const uint8_t* a, const uint8_t* b, int32_t lengthA, int32_t lengthB)
{
    const int32_t shorter = std::min(lengthA, lengthB);
    for (int32_t i = 0; i < shorter; ++i) {
        const uint8_t weightA = kSortTable[a[i]];
        const uint8_t weightB = kSortTable[b[i]];
        if (weightA != weightB) {
            return weightA > weightB ? 1 : -1;
        }
    }
    if (lengthA == lengthB) {
        return 0;
    }
    return lengthA > lengthB ? 1 : -1;
}

int16_t CollateOrder(const uint8_t* a, const uint8_t* b, int32_t lengthA, int32_t lengthB)
{
    return CollateCompare(a, b, lengthA, lengthB);
}

bool CollateDiffers(const uint8_t* a, const uint8_t* b, int32_t lengthA, int32_t lengthB)
{
    return CollateCompare(a, b, lengthA, lengthB) != 0;
}
