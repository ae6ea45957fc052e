// core/bytes/byte_compare.cpp: exact comparison and search of PascalStrings and
// byte ranges.
#include <algorithm>
#include <cstring>

#include "core/bytes/pascal_string.h"

// Compares and searches PascalStrings, whose byte 0 holds the length and whose text starts at
// index 1, and raw ranges given as an address and a count. Equality goes through memcmp, while
// ordering and searching walk byte by byte. String searches answer a 1-based position, with 0 for
// no match; range searches answer a 0-based index, with -1 for no match. Ranges with a count of
// zero or less are equal and yield no match.
bool EqualPascal(const uint8_t* a, const uint8_t* b)
{
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

bool EqualPascalText(const uint8_t* a, const uint8_t* b)
{
    return EqualPascal(a, b);
}

bool EqualPascalBlock(const uint8_t* a, const uint8_t* b)
{
    // The length byte and the text compared as one run.
    return std::memcmp(a, b, a[0] + 1) == 0;
}

int16_t ComparePascal(const uint8_t* a, const uint8_t* b)
{
    // Bytes differ as unsigned values, and a shared prefix leaves the lengths to decide: "AB"
    // against "ABC" gives 2 - 3 = -1. The answer is a difference, not just -1, 0 or 1.
    const int shorter = std::min(a[0], b[0]);
    for (int i = 1; i <= shorter; ++i) {
        if (a[i] != b[i]) {
            return static_cast<int16_t>(a[i] - b[i]);
        }
    }
    return static_cast<int16_t>(a[0] - b[0]);
}

bool EqualBytes(const void* a, const void* b, int32_t count)
{
    return count <= 0 || std::memcmp(a, b, count) == 0;
}

bool EqualWords(const void* a, const void* b, int32_t count)
{
    // The count is in bytes and an odd last byte is ignored: 5 compares 4 bytes, 1 compares none.
    return count <= 1 || std::memcmp(a, b, count & ~1) == 0;
}

bool EqualLongs(const void* a, const void* b, int16_t count)
{
    // Here the count is in four-byte units.
    return count <= 0 || std::memcmp(a, b, static_cast<size_t>(count) * 4) == 0;
}

int16_t CompareBytes(const void* a, const void* b, int32_t count)
{
    // Bytes compare as signed, unlike in ComparePascal: 0x80 is -128 and sorts before 0x7F.
    const auto* left = static_cast<const int8_t*>(a);
    const auto* right = static_cast<const int8_t*>(b);
    for (int32_t i = 0; i < count; ++i) {
        if (left[i] != right[i]) {
            return left[i] < right[i] ? -1 : 1;
        }
    }
    return 0;
}

int16_t FindCharInPascal(uint8_t character, const uint8_t* text, int16_t start)
{
    // The search begins after start, so passing the last hit finds the next one; a negative start
    // counts as 0.
    for (int position = std::max<int16_t>(start, 0) + 1; position <= text[0]; ++position) {
        if (text[position] == character) {
            return static_cast<int16_t>(position);
        }
    }
    return 0;
}

int16_t FindLastCharInPascal(uint8_t character, const uint8_t* text)
{
    for (int position = text[0]; position >= 1; --position) {
        if (text[position] == character) {
            return static_cast<int16_t>(position);
        }
    }
    return 0;
}

int32_t FindByte(const uint8_t* address, uint8_t byte, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        if (address[i] == byte) {
            return i;
        }
    }
    return -1;
}

int32_t FindBytePair(const uint8_t* address, uint8_t first, uint8_t second, int32_t count)
{
    // The answer is the index of the pair's second byte: A, B in "xAB" gives 2.
    for (int32_t i = 1; i < count; ++i) {
        if (address[i - 1] == first && address[i] == second) {
            return i;
        }
    }
    return -1;
}

int32_t FindByteAtMost(const uint8_t* address, uint8_t byte, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        if (address[i] <= byte) {
            return i;
        }
    }
    return -1;
}

int32_t CommonPrefixLength(const uint8_t* a, const uint8_t* b, int32_t count)
{
    int32_t equal = 0;
    while (equal < count && a[equal] == b[equal]) {
        ++equal;
    }
    return equal;
}

int32_t CountLeadingBytes(const uint8_t* address, uint8_t byte, int32_t count)
{
    int32_t equal = 0;
    while (equal < count && address[equal] == byte) {
        ++equal;
    }
    return equal;
}
