// core/bytes/byte_ranges.cpp: raw range edits that keep padded blocks and
// right-justified fields.
#include <algorithm>
#include <cstring>

#include "core/bytes/pascal_string.h"

bool CopyIfDifferent(const uint8_t* source, uint8_t* destination, int32_t count)
{
    if (count <= 0) {
        return false;
    }
    // An odd block is padded to an even length with a zero byte.
    if ((count & 1) != 0 && destination[count] != 0) {
        destination[count] = 0;
        std::memmove(destination, source, count);
        return true;
    }
    if (source == destination || std::memcmp(source, destination, count) == 0) {
        return false;
    }
    std::memmove(destination, source, count);
    return true;
}

void ShiftRightAndFill(uint8_t* address, int32_t count, int32_t shift, uint8_t fill)
{
    if (shift <= 0) {
        return;
    }
    if (count > 0) {
        std::memmove(address + shift, address, count);
    }
    std::memset(address, fill, shift);
}

void SwapBytes(uint8_t* a, uint8_t* b, int32_t count)
{
    const int32_t even = (count + 1) & ~1;
    std::swap_ranges(a, a + std::max(even, 0), b);
}
