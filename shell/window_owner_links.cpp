// shell/window_owner_links.cpp: from window records to the objects that own
// them and back, as the dispatcher needs them, and the current target.
#include "shell/dispatch_internal.h"

// FIXME: ObjectOfWindow, IsLiveWindowObject and UseWindowObjectPort of the
// window object classes take these four routines' places once they exist;
// until then the owner field and msgGetWindowRecord are read directly.
ObjectHandle OwnerObjectOf(WindowPortRecord* window) {
    if (window == nullptr || window->kind <= kLastPlainWindowKind) return nullptr;
    return window->owner;
}

WindowPortRecord* WindowRecordOfObject(ObjectHandle object) {
    if (!IsLiveObject(object)) return nullptr;
    return reinterpret_cast<WindowPortRecord*>(Send(object, msgGetWindowRecord));
}

bool IsLiveWindowOwner(ObjectHandle object) {
    if (!IsLiveObject(object) || !IsKindOf(object, kWindowOwnerClassCode)) return false;
    HWND window = WindowHandleOf(WindowRecordOfObject(object));
    return window != nullptr && IsWindow(window);
}

void UseWindowOwnerPort(ObjectHandle object) {
    WindowPortRecord* record = WindowRecordOfObject(object);
    if (record != nullptr) SetCurrentPort(&record->port);
}

// FIXME: GetEventTarget of the document model takes this place once it
// exists; it also brings the selection holder up to date.
ObjectHandle CurrentEventTarget() {
    ObjectHandle application = ApplicationObject();
    if (!IsLiveObject(application)) return nullptr;
    return reinterpret_cast<ObjectHandle>(Send(application, msgGetTarget));
}
