// host/services_object_events.cpp: object events, values a plug-in posts
// into the event queue for the application object, and the hooks that
// receive them back in order.
#include <vector>

#include "core/object.h"
#include "host/host_services.h"
#include "host/host_services_internal.h"
#include "shell/events.h"

namespace {

struct ObjectEventHook {
    ObjectEventHookProc procedure;
    intptr_t data;
};
// Lives to the end of the run; nothing removes a single hook.
std::vector<ObjectEventHook> gHooks;

// The index of the new hook, at the back.
HostUnit AddObjectEventHookSlot(HostUnit procedure, HostUnit data) {
    if (procedure == 0) return -1;
    gHooks.push_back(ObjectEventHook{reinterpret_cast<ObjectEventHookProc>(procedure), data});
    return static_cast<HostUnit>(gHooks.size() - 1);
}

// A full queue drops the event.
HostUnit PostObjectEventSlot(HostUnit first, HostUnit second) {
    QueuedEvent event{};
    event.type = kObjectMessageEvent;
    event.objectMessage.object = ApplicationObject();
    event.objectMessage.valueA = Unit16(first);
    event.objectMessage.valueB = static_cast<int32_t>(second);
    EnqueueEvent(event);
    return 0;
}

}  // namespace

bool RunObjectEventHooks(intptr_t applicationObject, int16_t first, intptr_t second) {
    for (const ObjectEventHook& hook : gHooks) {
        if ((hook.procedure(applicationObject, hook.data, first, second) & 0xFF) != 0) return true;
    }
    return false;
}

// A table built again (the tests do) starts without hooks.
void FillObjectEventSlots(HostInterfaceTable* table) {
    gHooks.clear();
    FillSlot(table, kHostAddObjectEventHook, AddObjectEventHookSlot);
    FillSlot(table, kHostPostObjectEvent, PostObjectEventSlot);
}
