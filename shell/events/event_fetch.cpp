// shell/events/event_fetch.cpp: fetching the next event without waiting, the
// front-window tracking that makes activate events, and the pointer poll that
// makes null, pointer-moved, still-down and up events.
#include "shell/events/cursors.h"
#include "shell/dialogs/dialogs.h"
#include "shell/events/dispatch_internal.h"
#include "shell/events/program_entry.h"
#include "shell/windows/windows_internal.h"

namespace {

// The front window at the last fetch; its changes make activate events.
WindowPortRecord* rememberedFront = nullptr;
uint32_t lastPassTicks = 0;
// The type of the last polled event: null and pointer-moved alternate,
// still-down while the button is held after a press, up once at its release.
int16_t pollPhase = kNullEvent;

void PostTyped(int16_t type) {
    QueuedEvent event{};
    event.type = type;
    EnqueueEvent(event);
}

void AnswerType(QueuedEvent& event, int16_t type) {
    event = QueuedEvent{};
    event.type = type;
}

// A still-down or up event for the window of the last press.
void PostButtonPoll(int16_t type) {
    WindowPortRecord* window = ClickWindow();
    // A closed record has left the list; its storage may be gone.
    if (!IsWindowInList(window)) return;
    ObjectHandle object = ObjectOfWindow(window);
    if (object == nullptr) return;
    QueuedEvent event{};
    event.type = type;
    event.mouse.window = object;
    GraphicsPort* previous = SwapCurrentPort(&window->port);
    ReadPointerLocation(&event.mouse.localPoint);
    event.mouse.globalPoint = event.mouse.localPoint;
    PortPointToGlobal(&event.mouse.globalPoint);
    SetCurrentPort(previous);
    event.mouse.modifiers = CurrentModifiers();
    EnqueueEvent(event);
}

bool IsProgramWindow(HWND window) {
    return GetWindowWord(window, GWW_HINSTANCE) == static_cast<WORD>(HandleIndex(ProgramInstance()));
}

// Whether a pointer over this window is the player's. A dialog card keeps
// the pointer to itself: over the rest of the player it is the arrow.
bool IsPointerWindowTaken(HWND window) {
    HWND frame = FrameWindowHandle();
    bool isFrameChild = frame != nullptr && IsChild(frame, window);
    if (isFrameChild && !IsIconic(window)) return true;
    bool isPlayers = (IsPluginMode() && window == frame) || IsProgramWindow(window);
    if (!isPlayers) return false;
    ObjectHandle cardWindow = CurrentCardWindow();
    if (cardWindow != nullptr && IsKindOf(cardWindow, kDialogCardClassCode) &&
        WindowHandleOf(CardWindowRecord()) != window) {
        if (window == frame || isFrameChild) UseArrowCursor();
        return false;
    }
    return true;
}

// A pointer-moved event for the window under the pointer, when it is the
// player's and the pointer is inside its client area.
void PostPointerPoll() {
    POINT screen;
    GetCursorPos(&screen);
    HWND window = WindowFromPoint(screen);
    if (window == nullptr || !IsPointerWindowTaken(window)) return;
    WindowPortRecord* record = WindowFromHandle(window);
    if (record == nullptr) return;
    POINT client = screen;
    ScreenToClient(window, &client);
    RECT area;
    GetClientRect(window, &area);
    // The right and bottom edges count as inside.
    if (client.x < 0 || client.y < 0 || client.x > area.right || client.y > area.bottom) return;
    CoordPoint localPoint;
    CoordPoint globalPoint;
    ClientPointToPort(record, &localPoint, &globalPoint, static_cast<int16_t>(client.x),
                      static_cast<int16_t>(client.y));
    PostPointerMoved(record, localPoint);
}

}  // namespace

void InitEventDispatch() {
    rememberedFront = nullptr;
    lastPassTicks = 0;
    pollPhase = kNullEvent;
    Clicks() = ClickState{};
}

void TrackFrontWindow() {
    WindowPortRecord* front = FrontWindow();
    if (front != rememberedFront) {
        PostActivateEvent(rememberedFront, 0);
        rememberedFront = front;
        PostActivateEvent(front, 1);
    }
    SetHiliteWindow(front);
}

void FetchNextEvent(QueuedEvent& event) {
    TrackFrontWindow();
    int32_t passes = 0;
    for (;;) {
        if (TakeFirstEvent(event)) return;
        uint32_t now = CurrentTicks();
        // One idle step a tick; the dispatcher runs the idle objects.
        if (HasIdleObjects() && now == lastPassTicks) {
            // Each idle step of a tick lets a millisecond pass, on either
            // clock: the tick ends without the steps spinning through it.
            IdleFor(1);
            AnswerType(event, kIdleStepEvent);
            return;
        }
        lastPassTicks = now;
        if (IsMessageWaiting()) {
            if (!PumpOneMessage()) {
                AnswerType(event, kNullEvent);
                StopMainLoop();
                return;
            }
            continue;
        }
        ++passes;
        if (IsPlayerActive() || passes % kInactivePollPasses == 0) {
            passes = 0;
            PollPointer();
        }
    }
}

int16_t FirstNonCloseEvent() {
    Handle queue = EventQueue();
    if (queue == nullptr) return -1;
    for (int16_t slot = RecordListFirst(queue); slot != -1; slot = RecordListNext(queue, slot)) {
        QueuedEvent queued;
        RecordListGet(queue, slot, &queued);
        if (queued.type != kCloseEvent) return slot;
    }
    return -1;
}

bool FetchModalEvent(QueuedEvent& event) {
    TrackFrontWindow();
    for (;;) {
        int16_t slot = FirstNonCloseEvent();
        if (slot != -1) {
            RecordListGet(EventQueue(), slot, &event);
            RecordListRemove(EventQueue(), slot);
            return true;
        }
        if (IsMessageWaiting()) {
            if (!PumpOneMessage()) {
                AnswerType(event, kNullEvent);
                StopMainLoop();
                return false;
            }
            continue;
        }
        // An inactive player waits here for a message, polling nothing.
        if (IsPlayerActive()) PollPointer();
    }
}

void PollPointer() {
    if (ModalDialogActive() != 0) {
        PostTyped(kNullEvent);
        return;
    }
    int16_t phase = kNullEvent;
    if (IsMouseCaptured()) {
        phase = kMouseStillDownEvent;
    } else if (IsButtonDownSeen()) {
        phase = PointerButtonHeld() ? kMouseStillDownEvent : kMouseUpEvent;
        if (phase == kMouseUpEvent) SetButtonDownSeen(false);
    } else {
        phase = pollPhase == kNullEvent ? kPointerMovedEvent : kNullEvent;
    }
    pollPhase = phase;
    switch (phase) {
        case kNullEvent:
            PostTyped(kNullEvent);
            break;
        case kMouseStillDownEvent:
        case kMouseUpEvent:
            PostButtonPoll(phase);
            break;
        default:
            PostPointerPoll();
            break;
    }
}
