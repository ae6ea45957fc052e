// shell/window_owner_links.cpp: from window objects to their window records,
// as the dispatcher needs them, and the current target.
#include "shell/dispatch_internal.h"

WindowPortRecord* WindowRecordOfObject(ObjectHandle object) {
    if (!IsLiveObject(object)) return nullptr;
    return reinterpret_cast<WindowPortRecord*>(Send(object, msgGetWindowRecord));
}

// FIXME: GetEventTarget of the document model takes this place once it
// exists; it also brings the selection holder up to date.
ObjectHandle CurrentEventTarget() {
    ObjectHandle application = ApplicationObject();
    if (!IsLiveObject(application)) return nullptr;
    return reinterpret_cast<ObjectHandle>(Send(application, msgGetTarget));
}
