// shell/dialogs/dialog_card_loop.cpp: the nested event loop of a card shown as a
// modal dialog, and the filter that keeps the other windows out of it.
#include "core/services/script_services.h"
#include "shell/events/dispatch.h"
#include "shell/dialogs/modal_loops.h"
#include "shell/windows/windows.h"

namespace {

uint8_t dialogCardActive = 0;

// The window object a pointer or activate event belongs to.
ObjectHandle EventWindow(const QueuedEvent& event) {
    return event.type == kActivateEvent ? event.window.window : event.mouse.window;
}

void ServeUntilEnded() {
    while (!IsMainLoopStopped() && dialogCardActive != 0) {
        QueuedEvent event{};
        // On the platform's quit message the event is a null one and the
        // main loop is already stopped, so this pass is the last.
        FetchNextEvent(event);
        if (DialogCardEventFilter(event)) DispatchEvent(event);
    }
}

}  // namespace

uint8_t IsDialogCardActive() { return dialogCardActive; }

void SetDialogCardActive(uint8_t flag) { dialogCardActive = flag; }

void EndDialogCardLoop() { dialogCardActive = 0; }

bool DialogCardLoop() {
    const uint8_t keptActive = dialogCardActive;
    // Held at 1 while the loop runs, so that the end-of-message reset of the
    // messages the loop serves waits for the loop.
    const int32_t keptNesting = GetMessageNestingCount();
    PutMessageNestingCount(1);
    dialogCardActive = 1;
    const int16_t code = RunProtected([] { ServeUntilEnded(); });
    dialogCardActive = keptActive;
    PutMessageNestingCount(keptNesting);
    if (code != 0) ReraiseFailure();
    return true;
}

bool DialogCardEventFilter(const QueuedEvent& event) {
    ObjectHandle cardWindow = CurrentCardWindow();
    if (cardWindow == nullptr || !IsKindOf(cardWindow, kDialogCardClassCode)) return true;
    switch (event.type) {
    case kMouseDownEvent:
        if (event.mouse.window == cardWindow) return true;
        AlertBeep(1);
        return false;
    case kMouseStillDownEvent:
    case kMouseUpEvent:
    case kActivateEvent:
        return EventWindow(event) == cardWindow;
    case kControlCharEvent:
        if (event.key.character != kEscapeCharacter) return true;
        EndDialogCardLoop();
        return false;
    default:
        return true;
    }
}
