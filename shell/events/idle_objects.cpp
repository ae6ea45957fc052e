// shell/events/idle_objects.cpp: the objects that get a time step on every idle
// pass (paths, sounds, movies, timers), and the idle processing of a null
// event.
#include "core/core.h"
#include "shell/events/cursors.h"
#include "shell/events/events.h"
#include "shell/events/events_internal.h"
#include "shell/views/views.h"

namespace {
// Slots below idleObjectCount are used, oldest registration first.
ObjectHandle idleObjects[kIdleObjectSlots] = {};
int16_t idleObjectCount = 0;
// Set when the watch goes up, cleared when the cursor is chosen again.
bool isCursorAdjustRequested = false;

// With idle objects registered, the idle time of the target's chain comes
// only on ticks that are multiples of this.
constexpr uint32_t kChainIdleTickSpacing = 7;

void RunIdleSteps() {
    // The count is read again for every slot: a step may register or
    // unregister objects, its own included.
    for (int16_t slot = 0; slot < idleObjectCount; ++slot) {
        ObjectHandle object = idleObjects[slot];
        if (object == nullptr || !RespondsTo(object, msgPlayTick)) continue;
        Send(object, msgPlayTick);
        if (!IsScriptActive() && idleObjects[slot] == object && HandleSize(object) > 0) {
            Send(object, msgIdle);
        }
    }
}
}  // namespace

void ForgetIdleObjects() {
    isCursorAdjustRequested = false;
    for (ObjectHandle& slot : idleObjects) slot = nullptr;
    idleObjectCount = 0;
}

void AddIdleObject(ObjectHandle object) {
    if (IsIdleObject(object)) return;
    if (idleObjectCount < kIdleObjectSlots) {
        idleObjects[idleObjectCount++] = object;
        return;
    }
    ObjectHandle dropped = idleObjects[0];
    for (int16_t slot = 1; slot < kIdleObjectSlots; ++slot) idleObjects[slot - 1] = idleObjects[slot];
    idleObjects[kIdleObjectSlots - 1] = object;
    // Told once it is out, so that an object whose work is not done can
    // find its time steps another way.
    if (dropped != nullptr && RespondsTo(dropped, msgIdleObjectDropped)) Send(dropped, msgIdleObjectDropped);
}

void RemoveIdleObject(ObjectHandle object) {
    int16_t slot = 0;
    while (slot < idleObjectCount) {
        if (idleObjects[slot] != object) {
            ++slot;
            continue;
        }
        for (int16_t later = slot + 1; later < idleObjectCount; ++later) idleObjects[later - 1] = idleObjects[later];
        idleObjects[--idleObjectCount] = nullptr;
    }
}

bool HasIdleObjects() { return idleObjectCount > 0; }

bool IsIdleObject(ObjectHandle object) {
    for (int16_t slot = 0; slot < idleObjectCount; ++slot) {
        if (idleObjects[slot] == object) return true;
    }
    return false;
}

void RunIdleObjects() {
    if (idleObjectCount == 0) return;
    if (RunProtected([] { RunIdleSteps(); }) != 0) ReraiseFailure();
}

void DispatchIdle() {
    AutosaveWhenDue();
    if (HasIdleObjects()) {
        RunIdleObjects();
        if (CurrentTicks() % kChainIdleTickSpacing != 0) return;
    }
    // The walk trusts a link only past an object that asked for idle time;
    // there the next one must still be a live event handler.
    ObjectHandle handler = GetEventTarget();
    while (handler != nullptr) {
        const EventHandlerObject* fields = EventHandlerOf(handler);
        ObjectHandle next = fields->nextHandler;
        if (fields->wantsIdle > 0) {
            Send(handler, msgIdle);
            if (next == nullptr || HandleData(next) == nullptr || !IsKindOf(next, kEventHandlerClassCode)) break;
        }
        handler = next;
    }
}

void AdjustCursorFor(ObjectHandle object, const CoordPoint& localPoint) {
    isCursorAdjustRequested = false;
    if (object != nullptr) {
        Send(object, msgAdjustCursor, &localPoint);
        return;
    }
    UseArrowCursor();
}

void ShowWatchCursor() {
    UseCursor(&WatchCursorImage());
    isCursorAdjustRequested = true;
}

bool IsCursorAdjustRequested() { return isCursorAdjustRequested; }
