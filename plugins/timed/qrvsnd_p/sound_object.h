// plugins/timed/qrvsnd_p/sound_object.h: the sound object 'SOND' as the
// library sees it: its class-wide data and instance fields after the host's
// parts, the selectors only it answers, and its handlers.
#pragma once
#include <array>
#include <cstdint>

#include "plugins/common/card_object_support.h"
#include "plugins/common/host_handles.h"
#include "plugins/common/install_support.h"
#include "plugins/common/plugin_support.h"
#include "plugins/timed/qrvsnd_p/sound_player.h"
#include "plugins/timed/qrvsnd_p/sound_readers.h"
#include "plugins/timed/qrvsnd_p/sound_stored_data.h"

namespace qrvsnd {

constexpr uint32_t kSoundClassCode = 0x534F4E44;  // 'SOND'
// The library's STR# list, also the class number.
constexpr int16_t kSoundStringList = 2508;
// Every sound object is this wide and high.
constexpr int16_t kSoundObjectSide = 80;

// Only this class answers these two; the third is the player's stop request,
// which a deactivated card sound sends itself.
constexpr Selector msgSetSoundFile = 0x5947065B;
constexpr Selector msgEndPlay = 0x121395FF;
constexpr Selector msgStop = 0x03554EBE;
constexpr Selector msgPlay = 0x0397AC5C;
constexpr Selector msgPause = 0x76B24916;
constexpr Selector msgSeek = 0x032EB8A8;
// The tell messages play, pause, stop, endplay and seek.
constexpr Selector msgCmdPlay = 0x1C6C5CC6;
constexpr Selector msgCmdPause = 0x4116AAC0;
constexpr Selector msgCmdStop = 0x1E2CB568;
constexpr Selector msgCmdEndPlay = 0x4B564DC9;
constexpr Selector msgCmdSeek = 0x6ED29E92;

// The content-data flag's setter and test, as the card-object base names
// them.
constexpr Selector msgSetContentDataFlag = msgSetSharedData;
constexpr Selector msgTestContentDataFlag = msgGetSharedData;
constexpr Selector msgSetEventFlag = msgSetHandlerByte;

struct SoundClassData {
    int16_t waveDeviceCount;
    int16_t preferredDevice;  // -1 until known
    int16_t propertyAtoms[21];
};

// A rectangle as the host passes it: top, left, bottom, right.
struct SoundRect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// Handles are the host's: a unit whose first field is the block's address.
using HostHandle = intptr_t;

enum : int32_t { kSoundStopped = 0, kSoundPlaying = 1, kSoundPaused = 3 };

struct SoundObjectFields {
    uint32_t dataVersion;
    int16_t units;
    int32_t playStart;  // sample frames
    int32_t playDuration;  // sample frames
    int32_t playNumber;
    char soundFilePath[256];  // zero-ended; empty when the sound is kept in the stack
    int32_t playVolume;
    uint8_t playMuted;
    uint8_t blocking;
    uint8_t soundInStack;
    uint8_t reservedByte;
    HostHandle messageList;  // SoundMessageEntry records
    int32_t messageCount;
    HostHandle effectList;  // SoundEffectEntry records
    int32_t effectCount;
    int32_t bufferSize;  // milliseconds
    uint8_t playForever;
    int32_t messageDropTime;  // milliseconds
    uint8_t dropMessages;
    HostHandle soundData;  // the image kept in the stack, playable, locked
    SoundPlayer* player;
    SoundRecord* soundRecord;
    SoundSourceInfo soundInfo;
    int32_t sampleRate;  // 11025, 22050 or 44100; 0 without a sound
    int32_t totalFrames;
    int32_t activeStart;
    int32_t activeDuration;
    int32_t activeMessageCount;
    HostHandle activeMessages;
    SoundEffectEntry endPlayEffect;
    int32_t endPlayTime;
    int32_t endPlayDeadline;
    uint8_t busy;
    int32_t playState;
    uint8_t restorePending;
};

constexpr uint32_t kSoundClassRecordSize = kHostCardObjectClassPartSize + sizeof(SoundClassData);
constexpr uint32_t kSoundInstanceSize = kHostCardObjectInstancePartSize + sizeof(SoundObjectFields);

// The object's own fields and the class's own data, found again after every
// call that may move blocks.
inline SoundObjectFields* FieldsOf(intptr_t object) { return OwnInstanceFields<SoundObjectFields>(object); }
inline SoundClassData* SoundClassDataOf(intptr_t classRecord) {
    return classRecord == 0 ? nullptr : OwnClassData<SoundClassData>(classRecord);
}
// The class record made at install; 0 before.
intptr_t SoundClassRecord();

// Host calls made on behalf of an object.
using card_objects::Send;
using card_objects::SendToCardObject;
using host_handles::HandleBytes;
using host_handles::HandleSize;
using host_handles::NewHandle;
using host_handles::ReserveBlock;
// Unlocks before it frees: the sound's blocks may be locked.
void FreeHandle(intptr_t object, HostHandle handle);
void MarkChanged(intptr_t object);

// Loading and releasing the object's sound (image or path, one of them).
bool SoundLoadSource(intptr_t object, uint8_t* image, size_t imageSize, const char* path);
void ReleaseSound(intptr_t object);
// Drops a sound kept in the stack, as an empty content stream does.
void DropStackSound(intptr_t object);

// "the result": an item of the library's list, or the item reporting an
// engine code; empty.
void SetResultItem(intptr_t object, int16_t item);
int16_t EngineErrorItem(int32_t code);
void SetResultForEngineError(intptr_t object, int32_t code);
void EmptyResult(intptr_t object);
// Raises an item of the library's list as a script failure.
void RaiseSoundError(intptr_t object, int16_t item);
// Raises an error of the player's own list.
void RaiseScriptError(intptr_t object, int16_t error);
// Evaluates the expression at the current token; false (script error 9
// raised) when it gives no number.
bool EvaluateNumber(intptr_t object, int32_t& number);
// Sends a script message along the object's message path, busy meanwhile.
void SendSoundMessage(intptr_t object, const uint8_t* name);

// The commands pause, stop, seek and endplay.
intptr_t SoundPauseCommand(intptr_t object);
intptr_t SoundStopCommand(intptr_t object);
intptr_t SoundSeekCommand(intptr_t object);
intptr_t SoundEndPlayCommand(intptr_t object);

// The property procedures the host calls with the property's atom.
// The host's procedures, a pair for each property in the order of the names.
// The names, in registration order; the class keeps the atoms.
constexpr int kSoundPropertyCount = 21;
extern const uint8_t* const kSoundPropertyNames[kSoundPropertyCount];
extern const std::array<PropertyProcedures, kSoundPropertyCount> kSoundPropertyProcedures;

// The handlers.
QRV_PLUGIN_HANDLER(SoundGetClassNumber);
QRV_PLUGIN_HANDLER(SoundInit);
QRV_PLUGIN_HANDLER(SoundDispose);
QRV_PLUGIN_HANDLER(SoundContainsPoint);
QRV_PLUGIN_HANDLER(SoundActivate);
QRV_PLUGIN_HANDLER(SoundSetRect);
QRV_PLUGIN_HANDLER(SoundIsEmpty);
QRV_PLUGIN_HANDLER(SoundWriteObjectData);
QRV_PLUGIN_HANDLER(SoundReadObjectData);
QRV_PLUGIN_HANDLER(SoundWriteObjectStream);
QRV_PLUGIN_HANDLER(SoundReadObjectStream);
QRV_PLUGIN_HANDLER(SoundGetContents);
QRV_PLUGIN_HANDLER(SoundPutContents);
QRV_PLUGIN_HANDLER(SoundImportFile);
QRV_PLUGIN_HANDLER(SoundExportFile);
QRV_PLUGIN_HANDLER(SoundSetSoundFile);
QRV_PLUGIN_HANDLER(SoundPlay);
QRV_PLUGIN_HANDLER(SoundPause);
QRV_PLUGIN_HANDLER(SoundStop);
QRV_PLUGIN_HANDLER(SoundSeek);
QRV_PLUGIN_HANDLER(SoundEndPlay);
QRV_PLUGIN_HANDLER(SoundPlayTick);
QRV_PLUGIN_HANDLER(SoundIdle);
QRV_PLUGIN_HANDLER(SoundIdleObjectDropped);
QRV_PLUGIN_HANDLER(SoundCmdPlay);
QRV_PLUGIN_HANDLER(SoundCmdPause);
QRV_PLUGIN_HANDLER(SoundCmdStop);
QRV_PLUGIN_HANDLER(SoundCmdEndPlay);
QRV_PLUGIN_HANDLER(SoundCmdSeek);

}  // namespace qrvsnd
