// plugins/timed/qrvsnd_p/sound_module.cpp: the library's install entry,
// which makes the class 'SOND' ("sound", synonym "snd") and adds its
// handlers, and the host calls the handlers share.
#include "platform/mmsystem/mmsystem.h"
#include "plugins/common/pascal_literal.h"
#include "plugins/timed/qrvsnd_p/sound_object.h"

namespace qrvsnd {
namespace {

// Installs the sound class in the host and supplies the tables that route messages, tell words and
// command words to its handlers. KLVPINSTALL first checks the host, then creates the class, and
// hangs the synonym, handlers, tell messages, properties and commands on it before it finishes the
// install. The class record it gets is kept in gSoundClass, which the rest of the library reads
// through SoundClassRecord.
constexpr const auto& kScriptName = "sound"_pascal;
constexpr const auto& kDisplayName = "Sound"_pascal;
constexpr const auto& kShortName = "snd"_pascal;
constexpr uint32_t kMethodCountHint = 6;

// Stays 0 until the class has been made; SoundClassDataOf answers a null pointer for 0.
intptr_t gSoundClass = 0;

constexpr HandlerEntry kHandlers[] = {
    {msgGetClassNumber, SoundGetClassNumber},
    {msgInit, SoundInit},
    {msgDispose, SoundDispose},
    {msgIdle, SoundIdle},
    {msgPlayTick, SoundPlayTick},
    {msgCommitChanges, PassCommitToCardObject},
    {msgContainsPoint, SoundContainsPoint},
    {msgActivate, SoundActivate},
    {msgSetRect, SoundSetRect},
    {msgWriteObjectStream, SoundWriteObjectStream},
    {msgReadObjectStream, SoundReadObjectStream},
    {msgGetContents, SoundGetContents},
    {msgPutContents, SoundPutContents},
    {msgIsEmpty, SoundIsEmpty},
    {msgWriteObjectData, SoundWriteObjectData},
    {msgReadObjectData, SoundReadObjectData},
    {msgImportFile, SoundImportFile},
    {msgExportFile, SoundExportFile},
    {msgSetSoundFile, SoundSetSoundFile},
    {msgPlay, SoundPlay},
    {msgPause, SoundPause},
    {msgStop, SoundStop},
    {msgEndPlay, SoundEndPlay},
    {msgSeek, SoundSeek},
    {msgCmdPlay, SoundCmdPlay},
    {msgCmdPause, SoundCmdPause},
    {msgCmdStop, SoundCmdStop},
    {msgCmdEndPlay, SoundCmdEndPlay},
    {msgCmdSeek, SoundCmdSeek},
    // Beyond the class's own table: a sound dropped from the full idle-object
    // list must give up its device.
    {msgIdleObjectDropped, SoundIdleObjectDropped},
};
// Adding or dropping a handler stops the build until this count is changed with it.
static_assert(sizeof(kHandlers) / sizeof(kHandlers[0]) == 30);

constexpr const auto& kPlayWord = "play"_pascal;
constexpr const auto& kPauseWord = "pause"_pascal;
constexpr const auto& kStopWord = "stop"_pascal;
constexpr const auto& kEndPlayWord = "endplay"_pascal;
constexpr const auto& kSeekWord = "seek"_pascal;
// These words lead to the msgCmd selectors, not to msgPlay, msgPause and the others the object
// answers directly.
constexpr TellEntry kTellMessages[] = {
    {kPlayWord, msgCmdPlay},       {kPauseWord, msgCmdPause}, {kStopWord, msgCmdStop},
    {kEndPlayWord, msgCmdEndPlay}, {kSeekWord, msgCmdSeek},
};

// The word play is missing here: it has a tell message above but no command procedure in this
// table.
constexpr CommandEntry kCommands[] = {
    {kPauseWord, SoundPauseCommand},
    {kStopWord, SoundStopCommand},
    {kSeekWord, SoundSeekCommand},
    {kEndPlayWord, SoundEndPlayCommand},
};

}  // namespace

intptr_t SoundClassRecord() { return gSoundClass; }

// A zero handle is accepted, so callers can pass a field that may hold no block without testing it
// first.
void FreeHandle(intptr_t object, HostHandle handle) {
    if (handle == 0) return;
    PluginCall(object, kHostUnlockHandle, handle);
    PluginCall(object, kHostFreeHandle, handle);
}

void MarkChanged(intptr_t object) {
    Send(object, msgSetDataChanged, 1);
    Send(object, msgSetPartChanged, 1);
}

}  // namespace qrvsnd

using namespace qrvsnd;

QRV_EXPORT int32_t KLVPINSTALL(intptr_t rootObject) {
    // Refusing here, before the class is created, leaves nothing to undo.
    if (!PluginHostAccepted(rootObject)) return kInstallRefused;
    const intptr_t sound = CreateClassFromDescription(rootObject, {.classCode = kSoundClassCode,
                                                                   .classRecordSize = kSoundClassRecordSize,
                                                                   .methodCountHint = kMethodCountHint,
                                                                   .instanceSize = kSoundInstanceSize,
                                                                   .scriptName = kScriptName,
                                                                   .displayName = kDisplayName,
                                                                   .openCloseMessages = 1,
                                                                   .holdsContentData = 1});
    if (sound == 0) return kInstallRefused;
    // Stored before the registrations below, so SoundClassRecord already answers the new class
    // while they run.
    gSoundClass = sound;
    AddClassSynonym(rootObject, kShortName, kScriptName);
    AddHandlers(rootObject, sound, kHandlers);
    AddTellMessages(rootObject, sound, kTellMessages);
    RegisterPropertyProcedures(rootObject, kSoundPropertyNames, kSoundPropertyProcedures,
                               SoundClassDataOf(sound)->propertyAtoms);
    RegisterCommandWords(rootObject, kCommands);
    // Looked up after the registrations, since host calls may move the class block and leave an
    // earlier pointer stale.
    SoundClassData* data = SoundClassDataOf(sound);
    data->preferredDevice = -1;
    // The devices are counted once, at install; the count in the class data is not renewed here
    // later.
    data->waveDeviceCount = static_cast<int16_t>(waveOutGetNumDevs());
    FinishInstall(rootObject);
    return kInstallDone;
}
