// shell/event_target.cpp: the object that takes keys and menu commands.
#include "shell/dispatch_internal.h"

// FIXME: GetEventTarget of the document model takes this place once it
// exists; it also brings the selection holder up to date.
ObjectHandle CurrentEventTarget() {
    ObjectHandle application = ApplicationObject();
    if (!IsLiveObject(application)) return nullptr;
    return reinterpret_cast<ObjectHandle>(Send(application, msgGetTarget));
}
