// plugins/timed/qrvsnd_p/sound_stored_data.cpp: the stored forms.
// SoundObjectData (big-endian), revision 6 as written:
//   OFFSET          SIZE  FIELD
//      0              4   dataVersion, 0x0100 and the revision
//      4              2   units
//      6              4   playStart, sample frames
//     10              4   playDuration, sample frames
//     14              4   playNumber
//     18            256   soundFilePath, zero-ended, the whole field
//    274              4   playVolume
//    278              1   playMuted
//    279              1   blocking
//    280              1   soundInStack
//    281              1   reservedByte
//    282              4   N
//    286          278 N   messages: reserved 4, reserved 2, time ms 4,
//                         name 256 (Pascal), state 4, reserved 4, reserved 4
//    286+278N         4   M
//    290+278N       26M   effects: reserved 4, kind 2, position 4, length 4,
//                         reserved 4, reserved 4, reserved 4
//    290+278N+26M     4   bufferSize, ms (revision 1 on; samples before 6)
//    294+278N+26M     1   playForever (revision 4 on)
//    295+278N+26M     4   messageDropTime, ms (revision 5 on)
//    299+278N+26M     1   dropMessages (revision 5 on)
// SoundDataStream: version 0x01000000 (4), then the file image.
#include "plugins/timed/qrvsnd_p/sound_stored_data.h"

#include <cstring>

#include "plugins/timed/qrvsnd_p/sound_units.h"

namespace qrvsnd {
namespace {

// Turns a sound object's settings into a packed big-endian block and back, and wraps or unwraps
// the sound file image kept beside them. Writer and Reader only move a pointer, so the sizes must
// be settled first: the caller provides the output room, and ReadSoundObjectData measures the
// whole block before it changes any setting. Settings read from an older revision keep that
// revision in dataVersion until UpgradeSoundSettings, which needs the sample rate, converts their
// times. That step belongs before the next write, since the writer always labels its output with
// the current version.
constexpr size_t kFixedHead = 286;  // up to and with N

class Writer {
public:
    explicit Writer(uint8_t* out) : at_(out) {}
    void U8(uint8_t v) { *at_++ = v; }
    void U16(uint16_t v) { U8(static_cast<uint8_t>(v >> 8)); U8(static_cast<uint8_t>(v)); }
    void U32(uint32_t v) { U16(static_cast<uint16_t>(v >> 16)); U16(static_cast<uint16_t>(v)); }
    void Bytes(const void* p, size_t n) { std::memcpy(at_, p, n); at_ += n; }

private:
    uint8_t* at_;
};

// Every read is inside the bytes counted before reading starts.
class Reader {
public:
    explicit Reader(const uint8_t* in) : at_(in) {}
    uint8_t U8() { return *at_++; }
    // The high half is read in its own statement, because the operands of | have no set order and
    // one expression could take the bytes the wrong way round. U32 does the same.
    uint16_t U16() { uint16_t high = U8(); return static_cast<uint16_t>(high << 8 | U8()); }
    uint32_t U32() { uint32_t high = U16(); return high << 16 | U16(); }
    void Bytes(void* p, size_t n) { std::memcpy(p, at_, n); at_ += n; }
    void Skip(size_t n) { at_ += n; }

private:
    const uint8_t* at_;
};

// Bytes after the effects list: 4 for bufferSize, 1 for playForever, then 5 for messageDropTime
// and dropMessages. The sums must match the reads at the end of ReadSoundObjectData, whose bounds
// rest on them.
size_t TailLength(uint16_t revision) {
    if (revision >= 5) return 10;
    if (revision >= 4) return 5;
    if (revision >= 1) return 4;
    return 0;
}

}  // namespace

size_t SoundObjectDataLength(size_t messageCount, size_t effectCount) {
    // The 300 is the head of 286, the effect count of 4 and the tail of 10. One message and two
    // effects give 300 + 278 + 52 = 630.
    return 300 + kSoundMessageEntrySize * messageCount + kSoundEffectEntrySize * effectCount;
}

void WriteSoundObjectData(const SoundSettings& s, uint8_t* out) {
    Writer w(out);
    w.U32(kSoundDataVersion);
    w.U16(static_cast<uint16_t>(s.units));
    w.U32(static_cast<uint32_t>(s.playStart));
    w.U32(static_cast<uint32_t>(s.playDuration));
    w.U32(static_cast<uint32_t>(s.playNumber));
    w.Bytes(s.soundFilePath, sizeof s.soundFilePath);
    w.U32(static_cast<uint32_t>(s.playVolume));
    w.U8(s.playMuted);
    w.U8(s.blocking);
    w.U8(s.soundInStack);
    w.U8(s.reservedByte);
    w.U32(static_cast<uint32_t>(s.messages.size()));
    // Entries go out field by field, as the structs in memory may hold padding that the 278 and 26
    // byte entries do not have.
    for (const SoundMessageEntry& e : s.messages) {
        w.U32(e.reserved0);
        w.U16(e.reserved1);
        w.U32(static_cast<uint32_t>(e.timeMs));
        w.Bytes(e.name, sizeof e.name);
        w.U32(static_cast<uint32_t>(e.state));
        w.U32(static_cast<uint32_t>(e.reserved2));
        w.U32(static_cast<uint32_t>(e.reserved3));
    }
    w.U32(static_cast<uint32_t>(s.effects.size()));
    for (const SoundEffectEntry& e : s.effects) {
        w.U32(e.reserved0);
        w.U16(static_cast<uint16_t>(e.kind));
        w.U32(static_cast<uint32_t>(e.position));
        w.U32(static_cast<uint32_t>(e.length));
        w.U32(static_cast<uint32_t>(e.reserved1));
        w.U32(static_cast<uint32_t>(e.reserved2));
        w.U32(static_cast<uint32_t>(e.reserved3));
    }
    w.U32(static_cast<uint32_t>(s.bufferSize));
    w.U8(s.playForever);
    w.U32(static_cast<uint32_t>(s.messageDropTime));
    w.U8(s.dropMessages);
}

bool ReadSoundObjectData(const uint8_t* data, size_t available, SoundSettings& settings) {
    // This makes the message count at 282 readable; nothing before the lists needs another check.
    if (data == nullptr || available < kFixedHead) return false;
    Reader peek(data);
    uint32_t version = peek.U32();
    uint16_t revision = static_cast<uint16_t>(version);
    if (version >> 16 != 0x0100 || revision > 6) return false;
    // Counts are checked against the block before anything is taken, so that
    // damaged settings are skipped whole.
    peek.Skip(kFixedHead - 8);
    uint64_t messageCount = peek.U32();
    // The sums are in 64 bits, so a huge count cannot wrap and pass the checks. Two messages put
    // the effect count at 286 + 556 = 842.
    uint64_t effectCountAt = kFixedHead + kSoundMessageEntrySize * messageCount;
    if (effectCountAt + 4 > available) return false;
    Reader counted(data + effectCountAt);
    uint64_t effectCount = counted.U32();
    // With both lists empty this is 290 for revision 0 and 300 for revision 6. Bytes beyond the
    // length are allowed and ignored.
    uint64_t length = effectCountAt + 4 + kSoundEffectEntrySize * effectCount + TailLength(revision);
    if (length > available) return false;

    SoundSettings& s = settings;
    Reader r(data);
    s.dataVersion = r.U32();
    s.units = static_cast<int16_t>(r.U16());
    s.playStart = static_cast<int32_t>(r.U32());
    s.playDuration = static_cast<int32_t>(r.U32());
    s.playNumber = static_cast<int32_t>(r.U32());
    r.Bytes(s.soundFilePath, sizeof s.soundFilePath);
    s.playVolume = static_cast<int32_t>(r.U32());
    // The stored mute byte is still consumed, to keep the fields after it in place.
    r.U8();
    s.playMuted = 0;  // an object always starts unmuted
    s.blocking = r.U8();
    s.soundInStack = r.U8();
    s.reservedByte = r.U8();
    r.U32();
    // The count was checked above, and assign replaces entries left from an earlier read.
    s.messages.assign(messageCount, SoundMessageEntry {});
    for (SoundMessageEntry& e : s.messages) {
        e.reserved0 = r.U32();
        e.reserved1 = r.U16();
        e.timeMs = static_cast<int32_t>(r.U32());
        r.Bytes(e.name, sizeof e.name);
        e.state = static_cast<int32_t>(r.U32());
        e.reserved2 = static_cast<int32_t>(r.U32());
        e.reserved3 = static_cast<int32_t>(r.U32());
    }
    r.U32();
    s.effects.assign(effectCount, SoundEffectEntry {});
    for (SoundEffectEntry& e : s.effects) {
        e.reserved0 = r.U32();
        e.kind = static_cast<int16_t>(r.U16());
        e.position = static_cast<int32_t>(r.U32());
        e.length = static_cast<int32_t>(r.U32());
        e.reserved1 = static_cast<int32_t>(r.U32());
        e.reserved2 = static_cast<int32_t>(r.U32());
        e.reserved3 = static_cast<int32_t>(r.U32());
    }
    // Fields that a revision lacks keep what the caller passed in, so a fresh SoundSettings
    // supplies their defaults.
    if (revision >= 1) s.bufferSize = static_cast<int32_t>(r.U32());
    if (revision >= 4) {
        s.playForever = r.U8();
    } else if (s.playNumber == kSoundPlayNumberForever) {
        // The old endless marker is split into a plain count of 1 and the flag that later
        // revisions store.
        s.playNumber = 1;
        s.playForever = 1;
    }
    if (revision >= 5) {
        s.messageDropTime = static_cast<int32_t>(r.U32());
        s.dropMessages = r.U8();
    }
    return true;
}

void UpgradeSoundSettings(SoundSettings& s, int32_t sampleRate) {
    // A rate of 0 would divide by zero below, and SoundUnitsToMilliseconds would hand sample
    // counts back unconverted.
    int32_t rate = sampleRate == 0 ? 22050 : sampleRate;
    if (s.dataVersion < 0x01000003) {
        // The product needs 64 bits: at 22050 Hz a playStart past about 97 seconds would overflow
        // 32. A playStart of 22050 frames at that rate shifts a message from 500 to 1500 ms.
        int64_t shiftMs = int64_t {s.playStart} * 1000 / rate;
        for (SoundMessageEntry& e : s.messages) e.timeMs = static_cast<int32_t>(e.timeMs + shiftMs);
        s.dataVersion = 0x01000003;
    }
    // Settings older than revision 3 pass through both steps, in this order. At 22050 Hz a
    // bufferSize of 11025 samples becomes 500 ms. Raising dataVersion afterwards keeps a second
    // call from converting again.
    if (s.dataVersion < kSoundDataVersion) {
        s.bufferSize = SoundUnitsToMilliseconds(kSoundUnitsSamples, rate, s.bufferSize);
        s.messageDropTime = SoundUnitsToMilliseconds(kSoundUnitsSamples, rate, s.messageDropTime);
        s.dataVersion = kSoundDataVersion;
    }
}

// The answer points into data, so it lasts only as long as that block does. imageSize is set only
// on success, and a stream of just the version word gives a non-null image of length 0.
const uint8_t* SoundStreamImage(const uint8_t* data, size_t size, size_t* imageSize) {
    // A stream shorter than its version word holds nothing.
    if (data == nullptr || size < 4) return nullptr;
    Reader r(data);
    if (r.U32() != kSoundStreamVersion) return nullptr;
    *imageSize = size - 4;
    return data + 4;
}

void WriteSoundDataStream(const uint8_t* image, size_t imageSize, const SoundRecord& record, uint8_t* out) {
    Writer w(out);
    w.U32(kSoundStreamVersion);
    w.Bytes(image, imageSize);
    // Four bytes are compared, so the ending zero of the kind counts too.
    if (std::memcmp(record.kind, "AIF", 4) == 0) {
        size_t bytes = size_t {record.frames} * record.frameBytes;
        // The offset is tested first so that the subtraction cannot wrap. If the described samples
        // do not fit the image, they stay as copied.
        if (record.dataOffset <= imageSize && bytes <= imageSize - record.dataOffset) {
            // The conversion works on the copy, leaving the image in memory playable. The 4 skips
            // the version word, as dataOffset counts from the start of the image.
            ConvertAiffSamples(out + 4 + record.dataOffset, bytes, record.source.formatCode);
        }
    }
}

}  // namespace qrvsnd
