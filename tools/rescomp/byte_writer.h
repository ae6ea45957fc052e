// tools/rescomp/byte_writer.h: a growing byte buffer with the two byte orders
// resources use: little-endian for the Windows forms, big-endian for the
// Macintosh forms.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

class ByteWriter {
public:
    void Byte(uint32_t value) { bytes_.push_back(static_cast<uint8_t>(value)); }
    void Le16(uint32_t value) { Byte(value); Byte(value >> 8); }
    void Le32(uint32_t value) { Le16(value); Le16(value >> 16); }
    void Be16(uint32_t value) { Byte(value >> 8); Byte(value); }
    void Be24(uint32_t value) { Byte(value >> 16); Be16(value); }
    void Be32(uint32_t value) { Be16(value >> 16); Be16(value); }
    void Append(const Bytes& more) { bytes_.insert(bytes_.end(), more.begin(), more.end()); }
    void Append(const std::string& more) { bytes_.insert(bytes_.end(), more.begin(), more.end()); }
    void Zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    void PadToEven() { if (bytes_.size() % 2 != 0) Byte(0); }
    void PadTo(size_t multiple) { while (bytes_.size() % multiple != 0) Byte(0); }
    // Overwrites a big-endian 32-bit value written earlier.
    void PatchBe32(size_t offset, uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
    size_t Size() const { return bytes_.size(); }
    const Bytes& Data() const { return bytes_; }
    Bytes Take() { return std::move(bytes_); }

private:
    Bytes bytes_;
};
