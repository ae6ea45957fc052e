// plugins/timed/qrvsnd_p/sound_object_storage.cpp: how a sound gets into the
// object and into the stack: the settings after the card object's data, the
// file image as the content stream, contents, import, export and linking.
// Every length and offset the host hands in is checked against its block.
#include <cstring>
#include <memory>

#include "plugins/timed/qrvsnd_p/sound_object.h"
#include "plugins/timed/qrvsnd_p/sound_units.h"

namespace qrvsnd {
namespace {

// Moves sounds and their settings between the host's blocks, linked files and the object's fields.
// Stream, import and linking all go through SoundLoadSource, which builds a new record before it
// gives up the old one. For a sound in the stack the caller makes a locked copy, loads from it,
// and hands it to soundData once the load has succeeded. Settings travel as a SoundSettings value,
// gathered by SettingsOf and put back by StoreSettings. A load resets the play range, so restoring
// an object saves those values first. Field pointers are fetched again after calls that may move
// blocks.
intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

template <typename Entry>
void ListInto(intptr_t object, HostHandle list, int32_t count, std::vector<Entry>& out) {
    out.clear();
    const uint8_t* bytes = HandleBytes(list);
    if (bytes == nullptr || count <= 0) return;
    const auto held = static_cast<size_t>(HandleSize(object, list)) / sizeof(Entry);
    // The smaller of the recorded count and what the block holds wins: a count of 5 over a block
    // with room for 3 entries gives 3.
    out.resize(static_cast<size_t>(count) < held ? static_cast<size_t>(count) : held);
    std::memcpy(out.data(), bytes, out.size() * sizeof(Entry));
}

// A new list handle of the entries, or 0 for none (or no memory).
template <typename Entry>
HostHandle NewList(intptr_t object, const std::vector<Entry>& entries, int32_t* count) {
    *count = 0;
    if (entries.empty()) return 0;
    const size_t bytes = entries.size() * sizeof(Entry);
    // NewHandle takes a signed 32-bit size. A list too long for it gives no handle, and the count
    // stays 0 to match.
    if (bytes > INT32_MAX) return 0;
    HostHandle list = NewHandle(object, static_cast<int32_t>(bytes));
    if (list == 0) return 0;
    std::memcpy(HandleBytes(list), entries.data(), bytes);
    *count = static_cast<int32_t>(entries.size());
    return list;
}

// The lists are copied into vectors, so the result stays good when the object's handles are later
// replaced or freed.
SoundSettings SettingsOf(intptr_t object) {
    const SoundObjectFields* f = FieldsOf(object);
    SoundSettings s;
    s.dataVersion = f->dataVersion;
    s.units = f->units;
    s.playStart = f->playStart;
    s.playDuration = f->playDuration;
    s.playNumber = f->playNumber;
    std::memcpy(s.soundFilePath, f->soundFilePath, sizeof s.soundFilePath);
    s.playVolume = f->playVolume;
    s.playMuted = f->playMuted;
    s.blocking = f->blocking;
    s.soundInStack = f->soundInStack;
    s.reservedByte = f->reservedByte;
    ListInto(object, f->messageList, f->messageCount, s.messages);
    ListInto(object, f->effectList, f->effectCount, s.effects);
    s.bufferSize = f->bufferSize;
    s.playForever = f->playForever;
    s.messageDropTime = f->messageDropTime;
    s.dropMessages = f->dropMessages;
    return s;
}

void StoreSettings(intptr_t object, const SoundSettings& s) {
    int32_t messageCount = 0;
    int32_t effectCount = 0;
    // Both new lists are made before the fields are looked up, since making a handle may move the
    // object's block.
    const HostHandle messages = NewList(object, s.messages, &messageCount);
    const HostHandle effects = NewList(object, s.effects, &effectCount);
    SoundObjectFields* f = FieldsOf(object);
    const HostHandle oldMessages = f->messageList;
    const HostHandle oldEffects = f->effectList;
    f->dataVersion = s.dataVersion;
    f->units = s.units;
    f->playStart = s.playStart;
    f->playDuration = s.playDuration;
    f->playNumber = s.playNumber;
    std::memcpy(f->soundFilePath, s.soundFilePath, sizeof f->soundFilePath);
    f->playVolume = s.playVolume;
    f->playMuted = s.playMuted;
    f->blocking = s.blocking;
    f->soundInStack = s.soundInStack;
    f->reservedByte = s.reservedByte;
    f->messageList = messages;
    f->messageCount = messageCount;
    f->effectList = effects;
    f->effectCount = effectCount;
    f->bufferSize = s.bufferSize;
    f->playForever = s.playForever;
    f->messageDropTime = s.messageDropTime;
    f->dropMessages = s.dropMessages;
    // Freed last, when the fields already name the new lists.
    FreeHandle(object, oldMessages);
    FreeHandle(object, oldEffects);
}

// Codes other than 1 and 2 give 44100, so a loaded sound never gets rate 0, the mark of an object
// without one.
int32_t RateOfCode(uint32_t rateCode) {
    if (rateCode == 1) return 11025;
    if (rateCode == 2) return 22050;
    return 44100;
}

// A block's bytes from at on, count of them, when they lie inside it.
const uint8_t* BytesInBlock(intptr_t object, HostHandle block, intptr_t at, intptr_t count) {
    if (block == 0 || at < 0 || count < 0) return nullptr;
    const int64_t size = HandleSize(object, block);
    // Comparing with the remainder avoids a sum that could overflow. In a block of 100 bytes,
    // position 90 allows a count of 10 but not 11, and position 100 with count 0 still passes.
    if (static_cast<int64_t>(at) > size || static_cast<int64_t>(count) > size - at) return nullptr;
    return HandleBytes(block) + at;
}

// A locked copy of count bytes, or 0.
HostHandle LockedCopy(intptr_t object, const uint8_t* bytes, int32_t count) {
    HostHandle copy = NewHandle(object, count);
    if (copy == 0) return 0;
    // Locked before its address is taken, because a sound loaded from the copy keeps pointing into
    // it. The lock stays on until FreeHandle.
    PluginCall(object, kHostLockHandle, copy);
    std::memcpy(HandleBytes(copy), bytes, static_cast<size_t>(count));
    return copy;
}

// The record that points into the old image must be gone before this is called; SoundLoadSource
// and ReleaseSound see to that. Passing 0 just drops the image.
void ReplaceSoundData(intptr_t object, HostHandle data) {
    const HostHandle old = FieldsOf(object)->soundData;
    FieldsOf(object)->soundData = data;
    FreeHandle(object, old);
}

// Copies at most 255 characters into a cleared field, so the last byte stays zero: a path of 300
// characters keeps its first 255. A null path empties the field.
void SetPath(char (&field)[256], const char* path) {
    std::memset(field, 0, sizeof field);
    if (path != nullptr) std::memcpy(field, path, strnlen(path, sizeof field - 1));
}

}  // namespace

// Stops playback before the record is deleted, then looks the fields up again because the message
// may have moved them. The image in soundData is left alone; callers that want it gone replace it
// afterwards.
void ReleaseSound(intptr_t object) {
    if (FieldsOf(object)->playState != kSoundStopped) Send(object, msgStop);
    SoundObjectFields* f = FieldsOf(object);
    delete f->soundRecord;
    f->soundRecord = nullptr;
}

// An image takes precedence over a path. The image stays the caller's: it must be locked and must
// outlive the record, which keeps its address, and the caller frees it when this answers false.
bool SoundLoadSource(intptr_t object, uint8_t* image, size_t imageSize, const char* path) {
    if (image == nullptr && path == nullptr) return false;
    SoundSourceInfo info{};
    if (image != nullptr) {
        info.kind = kSoundSourceMemory;
        info.data = image;
    } else {
        info.kind = kSoundSourceFile;
        std::strncpy(info.path, path, sizeof info.path - 1);
    }
    auto record = std::make_unique<SoundRecord>();
    // The new record is filled aside, so a source that cannot be read leaves the present sound in
    // place.
    if (!SoundLoadRecord(info, image != nullptr ? imageSize : 0, *record)) return false;

    // Must be asked before ReleaseSound, which sets soundRecord to null.
    const bool hadNoSound = FieldsOf(object)->soundRecord == nullptr;
    ReleaseSound(object);
    SoundObjectFields* f = FieldsOf(object);
    f->soundRecord = record.release();
    f->soundInfo = info;
    if (image != nullptr) {
        f->soundInStack = 1;
        SetPath(f->soundFilePath, nullptr);
    } else {
        f->soundInStack = 0;
        SetPath(f->soundFilePath, info.path);
    }
    f->sampleRate = RateOfCode(info.rateCode);
    f->totalFrames = static_cast<int32_t>(info.frameCount);
    // Settings of an older version wait until here because the upgrade needs the sound's sample
    // rate.
    if (f->dataVersion < kSoundDataVersion) {
        SoundSettings settings = SettingsOf(object);
        UpgradeSoundSettings(settings, f->sampleRate);
        StoreSettings(object, settings);
        f = FieldsOf(object);
    }
    // A new sound plays in full; callers restoring a saved range put it back after this.
    f->playStart = 0;
    f->playDuration = f->totalFrames;
    // Half a second of frames, such as 22050 at rate 44100, turned into milliseconds. An object
    // that already had a sound keeps its buffer size.
    if (hadNoSound) f->bufferSize = SoundUnitsToMilliseconds(kSoundUnitsSamples, f->sampleRate, f->sampleRate / 2);
    f->playState = kSoundStopped;
    return true;
}

// A linked sound is left untouched. The record goes before the image, since it points into it.
void DropStackSound(intptr_t object) {
    if (FieldsOf(object)->soundInStack == 0) return;
    ReleaseSound(object);
    ReplaceSoundData(object, 0);
    SoundObjectFields* f = FieldsOf(object);
    f->totalFrames = 0;
    f->playDuration = 0;
    MarkChanged(object);
}

// (measure-only flag, block, position).
QRV_PLUGIN_HANDLER(SoundWriteObjectData) {
    const intptr_t object = Self(receiver);
    const intptr_t base = SendToCardObject(object, msgWriteObjectData, a1, a2, a3);
    const SoundObjectFields* f = FieldsOf(object);
    const size_t length =
        SoundObjectDataLength(static_cast<size_t>(f->messageCount), static_cast<size_t>(f->effectCount));
    if (a1 == 0) {
        // Set before SettingsOf gathers the fields, so that the data written carries the current
        // version.
        FieldsOf(object)->dataVersion = kSoundDataVersion;
        // Our settings follow the base's data: with position 20 and a base length of 100 they
        // start at 120.
        const int64_t at = static_cast<int64_t>(a3) + base;
        // When the block cannot be made large enough, the answer covers the base's part alone.
        if (!ReserveBlock(object, a2, at + static_cast<int64_t>(length))) return base;
        WriteSoundObjectData(SettingsOf(object), HandleBytes(a2) + at);
    }
    return base + static_cast<intptr_t>(length);
}

// (block, position).
QRV_PLUGIN_HANDLER(SoundReadObjectData) {
    const intptr_t object = Self(receiver);
    const intptr_t base = SendToCardObject(object, msgReadObjectData, a1, a2);
    const intptr_t at = a2 + base;
    const int32_t size = HandleSize(object, a1);
    // Without the base's block there is nothing of ours after it either.
    if (const uint8_t* bytes = BytesInBlock(object, a1, at, 0); bytes != nullptr && base > 0) {
        SoundSettings settings = SettingsOf(object);
        // The fields are touched only when the whole read succeeds; otherwise the settings
        // gathered above are thrown away.
        if (ReadSoundObjectData(bytes, static_cast<size_t>(size - at), settings)) StoreSettings(object, settings);
    }

    SoundObjectFields* f = FieldsOf(object);
    if (f->soundFilePath[0] != 0) {
        // Loading the linked file resets the range to the whole sound, so the values just read are
        // kept aside and put back below.
        const int32_t playStart = f->playStart;
        const int32_t playDuration = f->playDuration;
        const int32_t bufferSize = f->bufferSize;
        // A local copy is needed because the handler for this message rewrites soundFilePath while
        // it loads.
        char path[256];
        std::memcpy(path, f->soundFilePath, sizeof path);
        path[sizeof path - 1] = 0;
        Send(object, msgSetSoundFile, Unit(path));
        f = FieldsOf(object);
        if (f->sampleRate != 0) {
            f->playStart = playStart;
            f->playDuration = playDuration;
            f->bufferSize = bufferSize;
        } else {
            // Without a sample rate there is no sound for the saved range to refer to.
            f->playStart = 0;
            f->playDuration = 0;
        }
    } else {
        // No linked file: the sound comes with the content stream, and this flag tells
        // SoundReadObjectStream to keep the range read here.
        f->restorePending = 1;
    }
    // The player holds its own copy of the volume, which must follow the field.
    f->player->volume = f->playVolume;

    SoundRect rect{};
    Send(object, msgGetRect, Unit(&rect));
    // Keeps the top left corner and forces the fixed size, since SoundSetRect ignores other sizes:
    // a stored rectangle at left 10, top 20 ends at right 90, bottom 100.
    PluginSuiteCall(object, kHostPlgrSuite, kPlgrRectSet, Unit(&rect), rect.left, rect.top,
                    rect.left + kSoundObjectSide, rect.top + kSoundObjectSide);
    Send(object, msgSetRect, Unit(&rect));

    f = FieldsOf(object);
    return base + static_cast<intptr_t>(
                      SoundObjectDataLength(static_cast<size_t>(f->messageCount), static_cast<size_t>(f->effectCount)));
}

// (measure-only flag, block, position).
QRV_PLUGIN_HANDLER(SoundWriteObjectStream) {
    const intptr_t object = Self(receiver);
    const SoundObjectFields* f = FieldsOf(object);
    if (f->soundInStack == 0 || f->soundData == 0) return 0;
    const int32_t size = HandleSize(object, f->soundData);
    // The four extra bytes are the version in front of the image: an image of 1000 bytes makes a
    // stream of 1004.
    const int64_t length = static_cast<int64_t>(size) + 4;
    if (a1 == 0) {
        if (!ReserveBlock(object, a2, static_cast<int64_t>(a3) + length)) return 0;
        f = FieldsOf(object);
        // Stands in for the record when the object holds an image but no loaded sound.
        const SoundRecord none{};
        WriteSoundDataStream(HandleBytes(f->soundData), static_cast<size_t>(size),
                             f->soundRecord != nullptr ? *f->soundRecord : none, HandleBytes(a2) + a3);
    }
    return static_cast<intptr_t>(length);
}

// (block, contents position, contents length, stream position, stream
// length): a sound has no text contents; its stream is the file image.
QRV_PLUGIN_HANDLER(SoundReadObjectStream) {
    const intptr_t object = Self(receiver);
    const HostHandle block = a1;
    const intptr_t at = a4;
    const intptr_t size = a5;
    if (block == 0 || size == 0) {
        DropStackSound(object);
        return 0;
    }
    // A stream reaching past its block, or holding less than its version, is
    // damage: it is skipped, as another version is.
    const uint8_t* stream = BytesInBlock(object, block, at, size);
    size_t imageSize = 0;
    const uint8_t* image =
        stream != nullptr ? SoundStreamImage(stream, static_cast<size_t>(size), &imageSize) : nullptr;
    if (image == nullptr) return 0;
    // The image pointer leads into this block, so it must not move while the copy is being
    // allocated.
    PluginCall(object, kHostLockHandle, block);
    const HostHandle data = LockedCopy(object, image, static_cast<int32_t>(imageSize));
    PluginCall(object, kHostUnlockHandle, block);
    if (data == 0) return 0;

    SoundObjectFields* f = FieldsOf(object);
    // Saved because a successful load overwrites them with the range of the whole sound.
    const int32_t playStart = f->playStart;
    const int32_t playDuration = f->playDuration;
    const int32_t bufferSize = f->bufferSize;
    if (SoundLoadSource(object, HandleBytes(data), imageSize, nullptr)) {
        f = FieldsOf(object);
        // Puts the range back once, for the first stream after SoundReadObjectData; later contents
        // start with their full length.
        if (f->restorePending != 0) {
            f->playStart = playStart;
            f->playDuration = playDuration;
            f->bufferSize = bufferSize;
            f->restorePending = 0;
        }
        MarkChanged(object);
        // The old image can go now, as the load has already deleted the record that pointed into
        // it.
        ReplaceSoundData(object, data);
        return 0;
    }
    // The object never took this copy, so it is freed here, and the play range is cleared.
    FreeHandle(object, data);
    f = FieldsOf(object);
    f->playStart = 0;
    f->playDuration = 0;
    if (f->dataVersion < kSoundDataVersion && f->sampleRate != 0) {
        f->bufferSize = SoundUnitsToMilliseconds(kSoundUnitsSamples, f->sampleRate, f->bufferSize);
    }
    MarkChanged(object);
    return 0;
}

// (chunk description, out value).
QRV_PLUGIN_HANDLER(SoundGetContents) {
    const intptr_t object = Self(receiver);
    const intptr_t value = a2;
    const SoundObjectFields* f = FieldsOf(object);
    if (f->soundInStack != 0 && f->soundData != 0) {
        // Measured first to size the handle, then written by the same message. A different length
        // the second time means the write failed, and the value is set empty instead.
        const intptr_t length = Send(object, msgWriteObjectStream, 1, 0, 0);
        const HostHandle text = NewHandle(object, static_cast<int32_t>(length));
        if (text != 0 && Send(object, msgWriteObjectStream, 0, text, 0) == length) {
            PluginCall(object, kHostSetValueTextHandle, text, 0, 0, value, 0);
            return 1;
        }
        FreeHandle(object, text);
    }
    PluginCall(object, kHostSetValueEmpty, value, 0);
    return 1;
}

// (mode, chunk description, value): the value's text is read as the content
// stream, so an empty one drops a sound kept in the stack.
QRV_PLUGIN_HANDLER(SoundPutContents) {
    const intptr_t object = Self(receiver);
    const intptr_t value = a3;
    const SoundObjectFields* f = FieldsOf(object);
    const bool holdsStackSound = f->soundInStack != 0 && f->soundData != 0;
    // Putting an empty value where there is no stack sound changes nothing, so a linked sound
    // stays linked.
    if (PluginCall(object, kHostValueIsEmpty, value) != 0 && !holdsStackSound) return 1;
    HostHandle text = 0;
    HostHandle companion = 0;
    intptr_t container = 0;
    if (PluginCall(object, kHostGetValueTextHandle, value, Unit(&text), Unit(&companion), Unit(&container)) == 0) {
        text = 0;
    }
    // With no text the handle is 0, which the stream handler takes as an empty stream.
    Send(object, msgReadObjectStream, text, 0, 0, 0, HandleSize(object, text));
    Send(object, msgSetDataChanged, 1);
    return 1;
}

// (path, file type, data block, offset, size).
QRV_PLUGIN_HANDLER(SoundImportFile) {
    const intptr_t object = Self(receiver);
    const HostHandle block = a3;
    if (block == 0 || a5 == 0) {
        DropStackSound(object);
        return 1;
    }
    const uint8_t* bytes = BytesInBlock(object, block, a4, a5);
    if (bytes == nullptr) return 0;
    // An imported file is a bare image without the version bytes of a content stream, so it is
    // copied from its first byte.
    const HostHandle data = LockedCopy(object, bytes, static_cast<int32_t>(a5));
    if (data == 0) return 0;
    const bool loaded = SoundLoadSource(object, HandleBytes(data), static_cast<size_t>(a5), nullptr);
    MarkChanged(object);
    if (!loaded) {
        FreeHandle(object, data);
        return 0;
    }
    // Only after a successful load does the object take over the copy; on failure it was freed
    // above.
    ReplaceSoundData(object, data);
    return 1;
}

// (path, file type, measure-only flag, block): the file image alone.
QRV_PLUGIN_HANDLER(SoundExportFile) {
    const intptr_t object = Self(receiver);
    const intptr_t length = Send(object, msgWriteObjectStream, a3, a4, 0);
    if (a3 != 0) return length;
    // Cuts the version off the front of the stream, leaving the plain file image. A length below 4
    // means nothing was written.
    if (length >= 4) PluginCall(object, kHostDeleteFromHandle, a4, 0, 4);
    return 0;
}

// (zero-ended path).
QRV_PLUGIN_HANDLER(SoundSetSoundFile) {
    const intptr_t object = Self(receiver);
    char path[256] = {};
    // At most 255 characters go into a zeroed buffer, so the path is always closed.
    if (a1 != 0) std::strncpy(path, reinterpret_cast<const char*>(a1), sizeof path - 1);
    if (path[0] != 0) {
        const bool loaded = SoundLoadSource(object, nullptr, 0, path);
        MarkChanged(object);
        if (!loaded) return 0;
        // The sound now lives in the file, so an image kept in the stack before is dropped.
        ReplaceSoundData(object, 0);
        return 1;
    }
    // An empty path removes a link but leaves a sound kept in the stack alone.
    if (FieldsOf(object)->soundInStack != 0) return 1;
    ReleaseSound(object);
    SoundObjectFields* f = FieldsOf(object);
    SetPath(f->soundFilePath, nullptr);
    f->totalFrames = 0;
    f->playDuration = 0;
    MarkChanged(object);
    return 1;
}

}  // namespace qrvsnd
