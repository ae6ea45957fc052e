// core/bytes/byte_order.cpp: big-endian accessors on a raw address. Every byte is
// addressed on its own, so a value may lie at any alignment.
#include "core/bytes/byte_order.h"

#include <cstring>

// Converts between stored byte order and native integers by shifting single bytes, so the results
// do not depend on the processor's own order. The add and swap helpers are built on the plain
// reads and writes, which check no bounds. BoundedReader hands the same read functions to its Read
// template, and its reads all pass through Bytes, which checks the end. Its offset_ never exceeds
// size_, and isDamaged_ stays set once a read or seek has failed.
uint16_t ReadBe16(const uint8_t* address)
{
    return static_cast<uint16_t>((address[0] << 8) | address[1]);
}

uint32_t ReadBe32(const uint8_t* address)
{
    // Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return (static_cast<uint32_t>(address[0]) << 24) | (static_cast<uint32_t>(address[1]) << 16) |
           (static_cast<uint32_t>(address[2]) << 8) | address[3];
}

uint16_t ReadLe16(const uint8_t* address)
{
    return static_cast<uint16_t>(address[0] | (address[1] << 8));
}

uint32_t ReadLe32(const uint8_t* address)
{
    return (static_cast<uint32_t>(address[3]) << 24) | (static_cast<uint32_t>(address[2]) << 16) |
           (static_cast<uint32_t>(address[1]) << 8) | address[0];
}

void WriteLe16(uint8_t* address, uint16_t value)
{
    address[0] = static_cast<uint8_t>(value);
    address[1] = static_cast<uint8_t>(value >> 8);
}

void WriteBe16(uint8_t* address, uint16_t value)
{
    address[0] = static_cast<uint8_t>(value >> 8);
    address[1] = static_cast<uint8_t>(value);
}

void WriteBe32(uint8_t* address, uint32_t value)
{
    address[0] = static_cast<uint8_t>(value >> 24);
    address[1] = static_cast<uint8_t>(value >> 16);
    address[2] = static_cast<uint8_t>(value >> 8);
    address[3] = static_cast<uint8_t>(value);
}

void WriteLe32Halves(uint8_t* address, uint16_t lowHalf, uint16_t highHalf)
{
    // Halves 0x5678 and 0x1234 are stored as 78 56 34 12.
    address[0] = static_cast<uint8_t>(lowHalf);
    address[1] = static_cast<uint8_t>(lowHalf >> 8);
    address[2] = static_cast<uint8_t>(highHalf);
    address[3] = static_cast<uint8_t>(highHalf >> 8);
}

uint32_t AddToBe32(uint8_t* address, uint32_t delta)
{
    // Unsigned arithmetic wraps, so a delta of 0xFFFFFFFF subtracts 1.
    const uint32_t sum = ReadBe32(address) + delta;
    WriteBe32(address, sum);
    return sum;
}

uint16_t AddToBe16(uint8_t* address, uint16_t delta)
{
    const uint16_t sum = static_cast<uint16_t>(ReadBe16(address) + delta);
    WriteBe16(address, sum);
    return sum;
}

uint16_t ReadBeRect(const uint8_t* address, uint16_t out[4])
{
    for (int field = 0; field < 4; ++field) {
        out[field] = ReadBe16(address + 2 * field);
    }
    return out[3];
}

uint16_t SwapBe16InPlace(uint8_t* address)
{
    const uint16_t value = ReadBe16(address);
    // The copy leaves native order at any alignment. On a little-endian processor a second call
    // would swap the value back, so each stored value is converted once.
    std::memcpy(address, &value, sizeof value);
    return value;
}

uint32_t SwapBe32InPlace(uint8_t* address)
{
    const uint32_t value = ReadBe32(address);
    std::memcpy(address, &value, sizeof value);
    return value;
}

uint16_t SwapBePointInPlace(uint8_t* address)
{
    SwapBe16InPlace(address + 2);
    return SwapBe16InPlace(address);
}

uint16_t SwapBeRectInPlace(uint8_t* address)
{
    const uint16_t first = SwapBePointInPlace(address);
    SwapBePointInPlace(address + 4);
    return first;
}

const uint8_t* BoundedReader::Bytes(size_t count)
{
    // Subtracting is exact because offset_ is at most size_; offset_ + count could wrap for a huge
    // count and pass the test.
    if (isDamaged_ || count > size_ - offset_) {
        isDamaged_ = true;
        return nullptr;
    }
    const uint8_t* at = bytes_ + offset_;
    offset_ += count;
    return at;
}

void BoundedReader::Seek(size_t offset)
{
    // An offset equal to size_ is accepted and leaves nothing to read. A refused seek keeps the
    // old offset, and a good one does not clear earlier damage.
    if (offset > size_) {
        isDamaged_ = true;
        return;
    }
    offset_ = offset;
}

uint8_t BoundedReader::Byte()
{
    return Read<uint8_t, 1>([](const uint8_t* at) { return at[0]; });
}

uint16_t BoundedReader::Be16() { return Read<uint16_t, 2>(ReadBe16); }
uint32_t BoundedReader::Be32() { return Read<uint32_t, 4>(ReadBe32); }
uint16_t BoundedReader::Le16() { return Read<uint16_t, 2>(ReadLe16); }
uint32_t BoundedReader::Le32() { return Read<uint32_t, 4>(ReadLe32); }
