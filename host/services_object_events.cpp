// host/services_object_events.cpp: object events, values a plug-in posts
// into the event queue for the application object, and the hooks that
// receive them back in order.
#include <cstdio>
#include <vector>

#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "host/host_services.h"
#include "host/host_services_internal.h"
#include "shell/events/events.h"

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

// Plug-in code expects a raise not to return into it: each hook runs under
// a frame of its own, and one that raises has consumed nothing.
bool RunObjectEventHooks(intptr_t applicationObject, int16_t first, intptr_t second) {
    for (size_t k = 0; k < gHooks.size(); ++k) {
        const ObjectEventHook hook = gHooks[k];
        bool consumed = false;
        const int16_t code = RunProtected(
            [&] { consumed = (hook.procedure(applicationObject, hook.data, first, second) & 0xFF) != 0; });
        if (code != kNoError) std::fprintf(stderr, "QRVPLAY: a plug-in object-event hook failed (%d)\n", code);
        if (consumed) return true;
    }
    return false;
}

bool OfferObjectEventToHooks(ObjectHandle object, int16_t first, int32_t second) {
    return RunObjectEventHooks(reinterpret_cast<intptr_t>(object), first, second);
}

// A table built again (the tests do) starts without hooks.
void FillObjectEventSlots(HostInterfaceTable* table) {
    gHooks.clear();
    FillSlot(table, kHostAddObjectEventHook, AddObjectEventHookSlot);
    FillSlot(table, kHostPostObjectEvent, PostObjectEventSlot);
}
