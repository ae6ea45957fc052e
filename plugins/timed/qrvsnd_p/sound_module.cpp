// plugins/timed/qrvsnd_p/sound_module.cpp: the library's install entry,
// which makes the class 'SOND' ("sound", synonym "snd") and adds its
// handlers, and the host calls the handlers share.
#include "platform/mmsystem/mmsystem.h"
#include "plugins/timed/qrvsnd_p/sound_object.h"

namespace qrvsnd {
namespace {

constexpr uint8_t kScriptName[] = "\x05sound";
constexpr uint8_t kDisplayName[] = "\x05Sound";
constexpr uint8_t kShortName[] = "\x03snd";
constexpr uint32_t kMethodCountHint = 6;

intptr_t gSoundClass = 0;

struct HandlerEntry {
    Selector selector;
    intptr_t (*handler)(void*, Selector, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                        intptr_t);
};

// The handlers of this library; play, pause, stop, seek, end of play, the
// idle steps and the tell messages belong to the wave-output engine.
constexpr HandlerEntry kHandlers[] = {
    {msgGetClassNumber, SoundGetClassNumber},
    {msgInit, SoundInit},
    {msgDispose, SoundDispose},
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
};

}  // namespace

intptr_t SoundClassRecord() { return gSoundClass; }

intptr_t Send(intptr_t object, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5) {
    return PluginCall(object, kHostSendMessage, object, selector, a1, a2, a3, a4, a5, 0, 0, 0);
}

intptr_t SendToCardObject(intptr_t object, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                          intptr_t a5) {
    return PluginCall(object, kHostSendToClass, object, kCardObjectClassCode, selector, a1, a2, a3, a4, a5, 0, 0, 0);
}

uint8_t* HandleBytes(HostHandle handle) { return handle == 0 ? nullptr : *reinterpret_cast<uint8_t**>(handle); }

int32_t HandleSize(intptr_t object, HostHandle handle) {
    if (handle == 0) return 0;
    return static_cast<int32_t>(PluginCall(object, kHostHandleSize, handle));
}

HostHandle NewHandle(intptr_t object, int32_t size) {
    if (size < 0) return 0;
    return PluginCall(object, kHostAllocateHandle, size);
}

void FreeHandle(intptr_t object, HostHandle handle) {
    if (handle == 0) return;
    PluginCall(object, kHostUnlockHandle, handle);
    PluginCall(object, kHostFreeHandle, handle);
}

bool ReserveBlock(intptr_t object, HostHandle block, int64_t end) {
    if (block == 0 || end < 0 || end > INT32_MAX) return false;
    if (HandleSize(object, block) >= end) return true;
    return PluginCall(object, kHostResizeHandle, block, static_cast<int32_t>(end)) == 0;
}

void MarkChanged(intptr_t object) {
    Send(object, msgSetDataChanged, 1);
    Send(object, msgSetPartChanged, 1);
}

}  // namespace qrvsnd

using namespace qrvsnd;

QRV_EXPORT int32_t KLVPINSTALL(intptr_t rootObject) {
    if (!PluginHostAccepted(rootObject)) return kInstallRefused;
    PluginClassDescriptor descriptor{kPluginDescriptorSize,
                                     kSoundClassCode,
                                     kSoundClassRecordSize,
                                     kMethodCountHint,
                                     kSoundInstanceSize,
                                     kScriptName,
                                     kDisplayName,
                                     1,
                                     1,
                                     0,
                                     1,
                                     1,
                                     1};
    const intptr_t sound = PluginCall(rootObject, kHostCreateObjectClassFromDescriptor, Unit(&descriptor));
    if (sound == 0) return kInstallRefused;
    gSoundClass = sound;
    PluginCall(rootObject, kHostAddClassSynonym, Unit(kShortName), Unit(kScriptName));
    for (const HandlerEntry& entry : kHandlers) {
        PluginCall(rootObject, kHostAddHandler, sound, entry.selector, reinterpret_cast<intptr_t>(entry.handler));
    }
    SoundClassData* data = SoundClassDataOf(sound);
    data->preferredDevice = -1;
    data->waveDeviceCount = static_cast<int16_t>(waveOutGetNumDevs());
    FinishInstall(rootObject);
    return kInstallDone;
}
