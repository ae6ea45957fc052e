// plugins/common/element_range.cpp: element ranges folded from the inside
// out, big-endian access and the string conversions.
#include <algorithm>
#include <cstring>

#include "plugins/common/plugin_support.h"

namespace {

// One axis: false when the inner span does not fit the outer one.
bool CombineLast(int16_t innerFirst, int16_t innerLast, int16_t outerFirst, int16_t outerLast, int16_t* out) {
    // A last of 0 is an open end, so two open ends stay open. An inner open end takes the outer
    // last; an outer open end leaves the inner last, only shifted. Inner 2 to 3 in outer 5 to 9
    // ends at 3 + 5 - 1 = 7.
    if (innerLast == 0 && outerLast == 0) {
        *out = 0;
    } else if (innerLast == 0) {
        *out = outerLast;
    } else if (outerLast == 0) {
        *out = static_cast<int16_t>(innerLast + outerFirst - 1);
    } else {
        // The span test alone is not enough: inner 4 to 5 passes it against outer 5 to 7, yet ends
        // at 9 and is refused by the test on the sum below.
        if (innerLast - innerFirst > outerLast - outerFirst) return false;
        *out = static_cast<int16_t>(innerLast + outerFirst - 1);
        if (*out > outerLast) return false;
    }
    return true;
}

}  // namespace

bool CombineElementRange(ElementRange* out, const ElementRange& inner, const ElementRange& outer) {
    // Copies first: out may be inner or outer.
    const ElementRange in = inner;
    const ElementRange on = outer;
    // Both firsts count from 1, hence the minus 1: column 2 inside a range starting at column 5 is
    // column 6.
    out->firstColumn = static_cast<int16_t>(in.firstColumn + on.firstColumn - 1);
    out->firstRow = static_cast<int16_t>(in.firstRow + on.firstRow - 1);
    // Columns are folded first, and a misfit there skips the rows, leaving out's last row as it
    // was.
    const bool fits = CombineLast(in.firstColumn, in.lastColumn, on.firstColumn, on.lastColumn, &out->lastColumn) &&
                      CombineLast(in.firstRow, in.lastRow, on.firstRow, on.lastRow, &out->lastRow);
    // This has to come after the first row was computed above, since it replaces that value with
    // the no-range mark.
    if (!fits) out->firstRow = -1;
    return fits;
}

uint16_t PluginReadBe16(const void* address) {
    const auto* bytes = static_cast<const uint8_t*>(address);
    return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

uint32_t PluginReadBe32(const void* address) {
    const auto* bytes = static_cast<const uint8_t*>(address);
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would run
    // into the sign bit.
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | bytes[3];
}

void PluginWriteBe16(void* address, uint16_t value) {
    auto* bytes = static_cast<uint8_t*>(address);
    bytes[0] = static_cast<uint8_t>(value >> 8);
    bytes[1] = static_cast<uint8_t>(value);
}

void PluginWriteBe32(void* address, uint32_t value) {
    auto* bytes = static_cast<uint8_t*>(address);
    bytes[0] = static_cast<uint8_t>(value >> 24);
    bytes[1] = static_cast<uint8_t>(value >> 16);
    bytes[2] = static_cast<uint8_t>(value >> 8);
    bytes[3] = static_cast<uint8_t>(value);
}

uint16_t PluginSwapBe16(void* address) {
    const uint16_t value = PluginReadBe16(address);
    // The copy works at any alignment. Swap a field once only: on a little-endian machine a second
    // call turns it back.
    std::memcpy(address, &value, sizeof value);
    return value;
}

uint32_t PluginSwapBe32(void* address) {
    const uint32_t value = PluginReadBe32(address);
    std::memcpy(address, &value, sizeof value);
    return value;
}

void PluginSwapBePoint(void* address) {
    auto* bytes = static_cast<uint8_t*>(address);
    // The halves are swapped one by one, because a single 32-bit swap would also make them change
    // places.
    PluginSwapBe16(bytes + 2);
    PluginSwapBe16(bytes);
}

void PluginSwapBeRect(void* address) {
    auto* bytes = static_cast<uint8_t*>(address);
    PluginSwapBePoint(bytes);
    PluginSwapBePoint(bytes + 4);
}

uint8_t* CToPascalString(void* buffer) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    const size_t length = std::strlen(reinterpret_cast<const char*>(bytes));
    // The areas overlap, so this must be memmove. The last character lands on the old 0 byte, so
    // the buffer needs no extra room.
    std::memmove(bytes + 1, bytes, length);
    bytes[0] = static_cast<uint8_t>(length);
    return bytes;
}

CountedName::CountedName(const char* text) {
    // Longer text is cut at 255, the most a length byte can hold.
    const size_t length = std::min<size_t>(std::strlen(text), 255);
    bytes[0] = static_cast<uint8_t>(length);
    std::memcpy(bytes + 1, text, length);
}

char* PascalToCString(void* buffer) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    // The length is read before the move, which overwrites it; the 0 then goes where the last
    // character stood.
    const size_t length = bytes[0];
    std::memmove(bytes, bytes + 1, length);
    bytes[length] = 0;
    return reinterpret_cast<char*>(bytes);
}
