// plugins/timed/qrvsnd_p/sound_stored_data.h: what a sound object keeps in
// the stack: its settings (SoundObjectData, after the card object's data)
// and, for a sound kept in the stack, the file image (SoundDataStream, the
// content stream).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "plugins/timed/qrvsnd_p/sound_readers.h"

namespace qrvsnd {

// High word 0x0100, low word the revision, 6 as written.
constexpr uint32_t kSoundDataVersion = 0x01000006;
constexpr uint32_t kSoundStreamVersion = 0x01000000;
// Stored playNumber of older revisions that meant "repeat without end".
constexpr int32_t kSoundPlayNumberForever = 0x0FFFFFFF;

constexpr size_t kSoundMessageEntrySize = 278;
constexpr size_t kSoundEffectEntrySize = 26;

struct SoundMessageEntry {
    uint32_t reserved0;
    uint16_t reserved1;
    int32_t timeMs;       // from the beginning of the sound
    uint8_t name[256];    // a Pascal string
    int32_t state;        // 0 in the list; when playing 1 armed, 2 sent
    int32_t reserved2;
    int32_t reserved3;
};

enum : int16_t { kSoundFadeIn = 1, kSoundFadeOut = 2 };
struct SoundEffectEntry {
    uint32_t reserved0;
    int16_t kind;
    int32_t position;     // sample frames from the start of the played range
    int32_t length;       // sample frames
    int32_t reserved1;
    int32_t reserved2;
    int32_t reserved3;
};

// The stored fields of a sound object, in host order.
struct SoundSettings {
    uint32_t dataVersion = kSoundDataVersion;
    int16_t units = 2;
    int32_t playStart = 0;    // sample frames
    int32_t playDuration = 0; // sample frames
    int32_t playNumber = 1;
    char soundFilePath[256] = {};
    int32_t playVolume = 100;
    uint8_t playMuted = 0;
    uint8_t blocking = 0;
    uint8_t soundInStack = 0;
    uint8_t reservedByte = 0;
    std::vector<SoundMessageEntry> messages;
    std::vector<SoundEffectEntry> effects;
    int32_t bufferSize = 0;   // milliseconds from revision 6, samples before
    uint8_t playForever = 0;
    int32_t messageDropTime = 0;
    uint8_t dropMessages = 0;
};

// SoundObjectData. Its length with n messages and m effects.
size_t SoundObjectDataLength(size_t messageCount, size_t effectCount);
// Writes revision 6 at out, SoundObjectDataLength bytes.
void WriteSoundObjectData(const SoundSettings& settings, uint8_t* out);
// Reads the settings of any revision 0 to 6 from the available bytes at
// data, with the upgrades of older revisions. A version it does not know, or
// settings whose lists run past the available bytes, are skipped: the answer
// is false and settings are left as they were.
bool ReadSoundObjectData(const uint8_t* data, size_t available, SoundSettings& settings);

// SoundDataStream: the version word, then the sound file's image as the
// file holds it. The image of a stream of size bytes at data, or null when
// it is not one (too short for its version, or another version).
const uint8_t* SoundStreamImage(const uint8_t* data, size_t size, size_t* imageSize);
// The stream of a loaded image (record describes it, playable in memory)
// written at out, imageSize + 4 bytes: the samples of an AIFF image go back
// to the file's form.
void WriteSoundDataStream(const uint8_t* image, size_t imageSize, const SoundRecord& record, uint8_t* out);

}  // namespace qrvsnd

namespace qrvsnd {

// The upgrades that need the loaded sound's rate (22050 for none): before
// revision 3 message times counted from playStart; before revision 6
// bufferSize and messageDropTime were samples. Leaves revision 6.
void UpgradeSoundSettings(SoundSettings& settings, int32_t sampleRate);

}  // namespace qrvsnd
