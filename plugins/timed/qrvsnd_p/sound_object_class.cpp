// plugins/timed/qrvsnd_p/sound_object_class.cpp: the sound object's life and
// geometry. It is invisible at run time, hit only in edit mode, and always
// 80 by 80.
#include <cstring>

#include "plugins/timed/qrvsnd_p/sound_object.h"

namespace qrvsnd {
namespace {

// Creates, disposes of and places the sound object, passing each of these steps on to the
// card-object base as well. SoundInit sets the fixed rectangle, clears the fields and gives the
// object its player; SoundDispose undoes this in the opposite direction, with the base last.
// Messages sent to the object itself come back through its own handlers, so the rectangle set at
// init also passes the size test in SoundSetRect.
constexpr intptr_t kGeometryChanged = 4;

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

// Takes left before top, while SoundRect stores top before left.
void SetRect(intptr_t object, SoundRect* rect, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    PluginSuiteCall(object, kHostPlgrSuite, kPlgrRectSet, Unit(rect), left, top, right, bottom);
}

}  // namespace

QRV_PLUGIN_HANDLER(SoundGetClassNumber) { return kSoundStringList; }

QRV_PLUGIN_HANDLER(SoundInit) {
    const intptr_t object = Self(receiver);
    SendToCardObject(object, msgInit);
    Send(object, msgSetEventFlag, 1);
    Send(object, msgSetContentDataFlag, 1);
    SoundRect rect{};
    SetRect(object, &rect, 0, 0, kSoundObjectSide, kSoundObjectSide);
    Send(object, msgSetRect, Unit(&rect));
    SoundObjectFields* fields = FieldsOf(object);
    // Clearing must come before the player is stored, or its pointer would be lost. Zero also
    // means no handles, an empty path and the stopped state.
    std::memset(fields, 0, sizeof *fields);
    fields->player = SoundPlayerNew();
    // The current version keeps a first load from running the settings upgrade.
    fields->dataVersion = kSoundDataVersion;
    fields->units = 2;
    fields->playNumber = 1;
    fields->playVolume = 100;
    fields->player->volume = fields->playVolume;
    return 0;
}

QRV_PLUGIN_HANDLER(SoundDispose) {
    const intptr_t object = Self(receiver);
    SoundObjectFields* fields = FieldsOf(object);
    if (fields->player != nullptr) {
        // Goes before the player is freed, because releasing a sound that is not stopped sends
        // msgStop.
        ReleaseSound(object);
        fields = FieldsOf(object);
        SoundPlayerFree(fields->player);
        fields->player = nullptr;
    }
    // The handles are copied out and the fields cleared first, so no field names a freed block
    // during the host calls.
    const HostHandle owned[] = {fields->soundData, fields->messageList, fields->effectList, fields->activeMessages};
    fields->soundData = fields->messageList = fields->effectList = fields->activeMessages = 0;
    for (HostHandle handle : owned) FreeHandle(object, handle);
    return SendToCardObject(object, msgDispose);
}

QRV_PLUGIN_HANDLER(SoundContainsPoint) {
    const intptr_t object = Self(receiver);
    if (Send(object, msgGetEditMode) == 0 || Send(object, msgGetVisible) == 0) return 0;
    return SendToCardObject(object, msgContainsPoint, a1, a2) != 0 ? 1 : 0;
}

// Leaving the card stops a card sound; a background sound whose data is
// shared plays on.
QRV_PLUGIN_HANDLER(SoundActivate) {
    const intptr_t object = Self(receiver);
    const intptr_t answer = SendToCardObject(object, msgActivate, a1);
    if (a1 == 0 && !(Send(object, msgIsBackgroundPart) != 0 && Send(object, msgTestContentDataFlag) != 0)) {
        Send(object, msgStop);
    }
    return answer;
}

QRV_PLUGIN_HANDLER(SoundSetRect) {
    const intptr_t object = Self(receiver);
    const auto* rect = reinterpret_cast<const SoundRect*>(a1);
    if (rect == nullptr) return 0;
    // The object can be moved but not resized: top 10, left 20, bottom 90, right 100 passes, while
    // bottom 91 is ignored.
    if (rect->right - rect->left != kSoundObjectSide || rect->bottom - rect->top != kSoundObjectSide) return 0;
    SoundRect now{};
    Send(object, msgGetRect, Unit(&now));
    if (std::memcmp(&now, rect, sizeof now) == 0) return 0;
    const intptr_t answer = SendToCardObject(object, msgSetRect, a1);
    PluginCall(object, kHostPostChanges, object, kGeometryChanged);
    return answer;
}

// Empty when there is no sound in the stack to get as contents.
QRV_PLUGIN_HANDLER(SoundIsEmpty) {
    // A linked sound counts as empty too, because its bytes stay in the file.
    const SoundObjectFields* fields = FieldsOf(Self(receiver));
    return fields->soundInStack != 0 && fields->soundData != 0 ? 0 : 1;
}

}  // namespace qrvsnd
