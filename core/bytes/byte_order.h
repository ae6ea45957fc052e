// core/bytes/byte_order.h: big-endian numbers at a raw address. Stack files, part
// records, resource forks and the stored data of every object class keep
// their numbers most significant byte first; the processor does not. The
// clipboard's Windows forms and a few words of part records are
// little-endian. Callers check the address against their buffer's end
// first, or read through a BoundedReader, which does.
#pragma once
#include <cstddef>
#include <cstdint>

// Reads and writes.
uint16_t ReadBe16(const uint8_t* address);
uint32_t ReadBe32(const uint8_t* address);
// Little-endian words.
uint16_t ReadLe16(const uint8_t* address);
uint32_t ReadLe32(const uint8_t* address);
void WriteLe16(uint8_t* address, uint16_t value);
void WriteBe16(uint8_t* address, uint16_t value);
void WriteBe32(uint8_t* address, uint32_t value);
// Stores a little-endian 32-bit value given as its two halves.
void WriteLe32Halves(uint8_t* address, uint16_t lowHalf, uint16_t highHalf);

// Read, add, write back; each answers the sum.
uint32_t AddToBe32(uint8_t* address, uint32_t delta);
uint16_t AddToBe16(uint8_t* address, uint16_t delta);
// Four big-endian 16-bit values at address, +2, +4, +6 into out; answers the last.
uint16_t ReadBeRect(const uint8_t* address, uint16_t out[4]);

// In-place conversion of stored values to native order; each answers the
// (first) native value.
uint16_t SwapBe16InPlace(uint8_t* address);
uint32_t SwapBe32InPlace(uint8_t* address);
// A point is two 16-bit fields; the second is swapped first.
uint16_t SwapBePointInPlace(uint8_t* address);
// A rectangle is two points.
uint16_t SwapBeRectInPlace(uint8_t* address);

// Bytes from outside, read in order. A read that would pass the end reads
// nothing, answers 0 (or null) and marks the reader damaged, so that a
// caller may read a whole record and check IsDamaged once.
class BoundedReader {
public:
    BoundedReader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
    uint8_t Byte();
    uint16_t Be16();
    uint32_t Be32();
    uint16_t Le16();
    uint32_t Le32();
    // The next count bytes, in place.
    const uint8_t* Bytes(size_t count);
    void Skip(size_t count) { (void)Bytes(count); }
    // Moves to an offset from the start; past the end is damage.
    void Seek(size_t offset);
    size_t Offset() const { return offset_; }
    size_t Left() const { return size_ - offset_; }
    bool IsDamaged() const { return isDamaged_; }

private:
    template <typename Value, size_t kSize>
    Value Read(Value (*read)(const uint8_t*))
    {
        const uint8_t* at = Bytes(kSize);
        return at != nullptr ? read(at) : 0;
    }

    const uint8_t* bytes_;
    size_t size_;
    size_t offset_ = 0;
    bool isDamaged_ = false;
};
