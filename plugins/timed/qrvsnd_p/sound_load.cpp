// plugins/timed/qrvsnd_p/sound_load.cpp: loading a sound from an image kept
// in memory or from a linked file, and the memory form of the readers.
#include <cstring>

#include "plugins/timed/qrvsnd_p/sound_bytes.h"

namespace qrvsnd {
namespace {

// Turns a sound source into a filled SoundRecord by trying the AIFF reader first and the WAVE
// reader when that one refuses. SoundLoadRecord picks memory or linked file from source.kind, and
// the memory readers see the image through a bounded view of bytes they do not own. The caller's
// source is updated only on success, so a failed load leaves it as it was.
class MemoryBytes final : public SoundBytes {
public:
    MemoryBytes(const uint8_t* data, size_t size) : data_(data), size_(data == nullptr ? 0 : size) {}
    bool Read(uint64_t offset, void* out, uint32_t count) override {
        // Testing the offset first keeps the subtraction from wrapping: with 100 bytes, offset 90
        // and count 20, 20 > 10 refuses the read.
        if (offset > size_ || count > size_ - offset) return false;
        std::memcpy(out, data_ + offset, count);
        return true;
    }
    uint64_t Length() const override { return size_; }
    bool BoundedByForm() const override { return true; }

private:
    const uint8_t* data_;
    uint64_t size_;
};

// Offsets are 32-bit: an image is read no further than that.
size_t ReadableSize(size_t imageSize) { return imageSize > UINT32_MAX ? UINT32_MAX : imageSize; }

}  // namespace

int32_t ReadAiffFromMemory(SoundRecord& record, size_t imageSize) {
    MemoryBytes bytes(record.source.data, ReadableSize(imageSize));
    return ReadAiff(bytes, record);
}

int32_t ReadWaveFromMemory(SoundRecord& record, size_t imageSize) {
    MemoryBytes bytes(record.source.data, ReadableSize(imageSize));
    return ReadWave(bytes, record);
}

bool SoundLoadRecord(SoundSourceInfo& source, size_t imageSize, SoundRecord& record) {
    record = SoundRecord {};
    record.source = source;
    bool isAiff = false;
    if (source.kind & kSoundSourceMemory) {
        if (ReadAiffFromMemory(record, imageSize) == 0) {
            isAiff = true;
            // This works on the caller's own image, not on a copy, so the image must be writable.
            ConvertAiffSamples(record.source.data + record.dataOffset, size_t {record.frames} * record.frameBytes,
                               record.source.formatCode);
        } else if (ReadWaveFromMemory(record, imageSize) != 0) {
            return false;
        }
    } else if (source.kind & kSoundSourceFile) {
        if (ReadAiffFromFile(record) == 0) isAiff = true;
        else if (ReadWaveFromFile(record) != 0) return false;
    } else {
        return false;
    }
    // Four bytes take in the literal's closing zero.
    std::memcpy(record.kind, isAiff ? "AIF" : "WAV", 4);
    source = record.source;
    return true;
}

}  // namespace qrvsnd
