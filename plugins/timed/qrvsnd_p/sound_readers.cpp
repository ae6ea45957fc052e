// plugins/timed/qrvsnd_p/sound_readers.cpp: the AIFF and WAVE chunk walks.
//   AIFF, AIFF-C (big-endian)          RIFF WAVE (little-endian)
//     0  "FORM", size, "AIFF"/"AIFC"     0  "RIFF", size, "WAVE"
//    12  chunks: id, size, content,     12  "fmt ", size, then wFormatTag,
//        a pad byte after odd sizes          nChannels, nSamplesPerSec,
//   COMM: channels 2, frames 4,              nAvgBytesPerSec, nBlockAlign,
//         sample bits 2, rate 10             wBitsPerSample (2 4 4 2 2)
//         (extended), AIFF-C type 4     then chunks with no pad byte up to
//   SSND: offset 4, blockSize 4, data       "data", whose content is samples
//   FVER: timestamp 4 (AIFF-C only)
#include <algorithm>
#include <cstring>

#include "plugins/timed/qrvsnd_p/sound_bytes.h"

namespace qrvsnd {
namespace {

// Walks the chunks of an AIFF, AIFF-C or WAVE image to find its samples and reduces what it learns
// to a format code, a rate code, a frame count and a byte offset. ReadAiff gathers facts chunk by
// chunk until it has those the file type needs, while ReadWave takes the format from a fixed place
// and then looks for the data chunk. Both fill the record only on acceptance, so a refused sound
// leaves it untouched. ConvertAiffSamples is a separate step on sample bytes already in memory.
constexpr uint32_t kAiffCVersion1 = 0xA2805140;

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t Be32(const uint8_t* p) {
    // Each byte is widened before its shift, because a byte of 0x80 or more shifted left by 24 as
    // a plain int would reach the sign bit.
    return uint32_t {p[0]} << 24 | uint32_t {p[1]} << 16 | uint32_t {p[2]} << 8 | p[3];
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[1] << 8 | p[0]); }
uint32_t Le32(const uint8_t* p) {
    return uint32_t {p[3]} << 24 | uint32_t {p[2]} << 16 | uint32_t {p[1]} << 8 | p[0];
}
bool IsId(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

uint32_t FormatCode(uint16_t channels, uint16_t bits) {
    if (bits == 8) return channels == 1 ? 1 : 2;
    return channels == 1 ? 4 : 8;
}

void Describe(SoundRecord& record, uint32_t formatCode, uint32_t rateCode, uint32_t frames, uint64_t dataOffset) {
    record.frameBytes = SoundFrameBytes(formatCode);
    record.frames = frames;
    record.dataOffset = static_cast<uint32_t>(dataOffset);
    record.source.frameCount = frames;
    record.source.rateCode = rateCode;
    record.source.formatCode = formatCode;
}

// Where a walk of a FORM or RIFF chunk of formSize ends.
uint64_t WalkEnd(const SoundBytes& bytes, uint32_t formSize) {
    uint64_t end = bytes.Length();
    // The size field counts neither the id nor itself, hence the 8. The sum is made in 64 bits so
    // that a size near 0xFFFFFFFF cannot wrap to a small end.
    if (bytes.BoundedByForm()) end = std::min<uint64_t>(end, uint64_t {formSize} + 8);
    return end;
}

enum : unsigned { kSeenFver = 1, kSeenComm = 2, kSeenSsnd = 4 };

}  // namespace

uint32_t SoundFrameBytes(uint32_t formatCode) {
    switch (formatCode) {
    case 1: return 1;
    case 2: case 4: return 2;
    case 8: return 4;
    default: return 0;
    }
}

uint32_t AiffRateCode(uint16_t exponent, uint16_t mantissaTop) {
    if (mantissaTop == 0xAC44) {
        if (exponent == 0x400E) return 4;
        if (exponent == 0x400D) return 2;
        if (exponent == 0x400C) return 1;
    }
    // These bounds keep the shift below between 0 and 15. They also turn away rates under 1 Hz,
    // rates of 65536 Hz or more, and negative ones, whose sign bit puts the field at 0x8000 or
    // above.
    if (exponent < 0x3FFF || exponent > 0x400E) return 0;
    // At exponent 0x400E the top 16 bits are the whole rate in Hz. With 0x400D and 0xADDD the
    // shift is 1 and gives 22254, which is 204 away from 22050 and gets code 2.
    int32_t rate = mantissaTop >> (0x400E - exponent);
    const int32_t standard[] = {11025, 22050, 44100};
    const uint32_t codes[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        int32_t off = rate > standard[i] ? rate - standard[i] : standard[i] - rate;
        if (off * 100 / standard[i] <= 5) return codes[i];
    }
    return 0;
}

int32_t ReadAiff(SoundBytes& bytes, SoundRecord& record) {
    uint8_t head[12];
    if (!bytes.Read(0, head, 12) || !IsId(head, "FORM")) return -1;
    bool isAiffC = IsId(head + 8, "AIFC");
    if (!isAiffC && !IsId(head + 8, "AIFF")) return -1;
    uint64_t end = WalkEnd(bytes, Be32(head + 4));
    // SSND joins this set once COMM reports frames, so a sound of no frames is accepted without
    // one.
    unsigned needed = isAiffC ? kSeenFver | kSeenComm : kSeenComm;
    unsigned seen = 0;
    uint32_t formatCode = 0, rateCode = 0, frames = 0;
    uint64_t dataOffset = 0, dataBytes = 0;
    for (uint64_t at = 12; at < end;) {
        uint8_t chunk[8];
        // A chunk header cut by the end is damage, not a last chunk.
        if (at + 8 > end || !bytes.Read(at, chunk, 8)) return -1;
        uint32_t size = Be32(chunk + 4);
        uint64_t content = at + 8;
        if (IsId(chunk, "FVER")) {
            uint8_t stamp[4];
            if (seen & kSeenFver || !bytes.Read(content, stamp, 4) || Be32(stamp) != kAiffCVersion1) return -1;
            seen |= kSeenFver;
        } else if (IsId(chunk, "COMM")) {
            uint8_t comm[22];
            if (seen & kSeenComm || !bytes.Read(content, comm, isAiffC ? 22 : 18)) return -1;
            uint16_t channels = Be16(comm);
            uint16_t bits = Be16(comm + 6);
            if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16)) return -1;
            frames = Be32(comm + 2);
            if (frames != 0) needed |= kSeenSsnd;
            formatCode = FormatCode(channels, bits);
            rateCode = AiffRateCode(Be16(comm + 8), Be16(comm + 10));
            if (rateCode == 0) return -1;
            if (isAiffC && !IsId(comm + 18, "NONE")) return -1;
            seen |= kSeenComm;
        } else if (IsId(chunk, "SSND")) {
            uint8_t ssnd[8];
            if (seen & kSeenSsnd || !bytes.Read(content, ssnd, 8)) return -1;
            // The offset field skips padding before the first sample, and
            // the samples end with the chunk or with the data, whichever
            // comes first.
            dataOffset = content + 8 + Be32(ssnd);
            uint64_t dataEnd = std::min(content + size, bytes.Length());
            dataBytes = dataEnd > dataOffset ? dataEnd - dataOffset : 0;
            // With no samples the offset is pulled back to the end of the data, as a large offset
            // field could otherwise exceed the record's 32 bits.
            if (dataBytes == 0) dataOffset = std::min(dataOffset, dataEnd);
            seen |= kSeenSsnd;
        }
        // COMM is in both needed sets, so formatCode is known by now and the division below has no
        // zero divisor, even when SSND came first.
        if (seen == needed) {
            // A cut file gets only the whole frames it holds: 1000 frames of 16-bit stereo with
            // 3000 bytes present become 750.
            if (seen & kSeenSsnd) frames = static_cast<uint32_t>(std::min<uint64_t>(frames, dataBytes / SoundFrameBytes(formatCode)));
            Describe(record, formatCode, rateCode, frames, dataOffset);
            return 0;
        }
        at = content + size + (size & 1);
    }
    return -1;
}

int32_t ReadWave(SoundBytes& bytes, SoundRecord& record) {
    uint8_t head[36];
    if (!bytes.Read(0, head, 12) || !IsId(head, "RIFF") || !IsId(head + 8, "WAVE")) return -1;
    uint64_t end = WalkEnd(bytes, Le32(head + 4));
    // The format chunk must come first; its header lands at head + 12 and its first 16 bytes at
    // head + 20.
    if (!bytes.Read(12, head + 12, 24) || !IsId(head + 12, "fmt ")) return -1;
    uint32_t fmtSize = Le32(head + 16);
    const uint8_t* fmt = head + 20;
    uint16_t channels = Le16(fmt + 2);
    uint32_t rate = Le32(fmt + 4);
    uint16_t bits = Le16(fmt + 14);
    if (Le16(fmt) != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16)) return -1;
    uint32_t rateCode = rate == 11025 ? 1 : rate == 22050 ? 2 : 4;
    uint32_t formatCode = FormatCode(channels, bits);
    // A format size under 16 still steps past the 16 bytes already read; a size of 18 puts the
    // next chunk at 38.
    for (uint64_t at = 20 + uint64_t {std::max<uint32_t>(fmtSize, 16)}; at < end;) {
        uint8_t chunk[8];
        if (at + 8 > end || !bytes.Read(at, chunk, 8)) return -1;
        uint32_t size = Le32(chunk + 4);
        uint64_t content = at + 8;
        if (IsId(chunk, "data")) {
            // A cut file plays the samples it holds.
            uint64_t present = bytes.Length() > content ? bytes.Length() - content : 0;
            uint64_t dataBytes = std::min<uint64_t>(size, present);
            Describe(record, formatCode, rateCode, static_cast<uint32_t>(dataBytes / SoundFrameBytes(formatCode)), content);
            return 0;
        }
        at = content + size;
    }
    return -1;
}

void ConvertAiffSamples(uint8_t* samples, size_t bytes, uint32_t formatCode) {
    if (formatCode == 1 || formatCode == 2) {
        // Flipping the top bit moves between signed samples, as AIFF stores them, and unsigned
        // ones with silence at 0x80.
        for (size_t i = 0; i < bytes; ++i) samples[i] ^= 0x80;
    } else if (formatCode == 4 || formatCode == 8) {
        // Testing i + 1 leaves an odd last byte alone and holds when bytes is 0. The block must
        // start on a sample boundary, or bytes of neighbouring samples would be exchanged.
        for (size_t i = 0; i + 1 < bytes; i += 2) std::swap(samples[i], samples[i + 1]);
    }
}

}  // namespace qrvsnd
