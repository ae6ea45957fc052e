// shell/events/event_queue.cpp: the event queue and the few items of event state
// that the window procedures and the fetcher share.
#include "shell/events/events.h"

#include "shell/events/events_internal.h"
#include "shell/menus/menus.h"
#include "shell/windows/windows.h"

namespace {
Handle eventQueue = nullptr;
WindowPortRecord* clickWindow = nullptr;
uint8_t isMouseCaptured = 0;

// The events that stand for a state rather than a happening: only the
// newest of each type is worth keeping.
bool IsReplacedByNewer(int16_t type) {
    return type == kNullEvent || type == kPointerMovedEvent || type == kMouseStillDownEvent;
}

void RemoveFirstOfType(int16_t type) {
    for (int16_t slot = RecordListFirst(eventQueue); slot != -1; slot = RecordListNext(eventQueue, slot)) {
        QueuedEvent queued;
        RecordListGet(eventQueue, slot, &queued);
        if (queued.type == type) {
            RecordListRemove(eventQueue, slot);
            return;
        }
    }
}
}  // namespace

bool InitEventQueue() {
    eventQueue = NewRecordList(static_cast<int16_t>(sizeof(QueuedEvent)));
    clickWindow = nullptr;
    isMouseCaptured = 0;
    ForgetIdleObjects();
    return eventQueue != nullptr;
}

void DisposeEventQueue() {
    if (eventQueue != nullptr) DisposeRecordList(eventQueue);
    eventQueue = nullptr;
}

Handle EventQueue() { return eventQueue; }

void EnqueueEvent(const QueuedEvent& event) {
    // Window procedures may run before start-up has made the queue or after
    // shutdown has ended it; there is nobody to post to then.
    if (eventQueue == nullptr) return;
    if (IsReplacedByNewer(event.type)) RemoveFirstOfType(event.type);
    if (RecordListCount(eventQueue) >= kEventQueueLimit) return;
    RecordListInsert(eventQueue, &event, 1, -1);
}

bool TakeFirstEvent(QueuedEvent& event) {
    if (eventQueue == nullptr) return false;
    int16_t slot = RecordListFirst(eventQueue);
    if (slot == -1) return false;
    RecordListGet(eventQueue, slot, &event);
    RecordListRemove(eventQueue, slot);
    return true;
}

bool MakeMenuCommandEvent(QueuedEvent& event, int16_t item, int16_t menuId) {
    if (menuId == 0 || !IsMenuCommandEnabled(menuId, item)) return false;
    event.type = kMenuCommandEvent;
    event.menu.menuId = menuId;
    event.menu.item = item;
    return true;
}

bool IsNonTextKey(uint8_t character) { return character == 5 || character == 27; }

WindowPortRecord* ClickWindow() { return clickWindow; }
void SetClickWindow(WindowPortRecord* window) { clickWindow = window; }
void ForgetClickWindow(ObjectHandle object) {
    if (clickWindow != nullptr && clickWindow->owner == object) clickWindow = nullptr;
}
bool IsMouseCaptured() { return isMouseCaptured != 0; }
void SetMouseCaptured(uint8_t isCaptured) { isMouseCaptured = isCaptured; }
