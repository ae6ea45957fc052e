// shell/events/message_pump.cpp: how one platform message is taken, translated with
// the accelerator tables and dispatched; the paint-and-idle service that a
// running script calls; whether the player is the active application.
#include "platform/kernel/clock.h"
#include "shell/dialogs/dialogs.h"
#include "shell/events/dispatch_internal.h"
#include "shell/events/events.h"
#include "shell/windows/frame_window.h"
#include "shell/events/program_entry.h"
#include "shell/window_objects/window_objects.h"
#include "shell/windows/windows_internal.h"

namespace {
HACCEL mainAccelerators = nullptr;
HACCEL scriptAccelerators = nullptr;

// Statements since the paint-and-idle service last ran.
int16_t serviceCounter = 0;
constexpr int16_t kServicePeriod = 10;
// A wait with more ticks than this left is served at once.
constexpr int32_t kServiceThreshold = 7;
// Whether the wake-up the platform holds, while it holds one, is due no
// later than any a one-tick span asks for: the clock only moves on, so
// asking again changes nothing and costs a clock reading per statement.
bool isOneTickWakeUpHeld = false;
}  // namespace

void SetMainAcceleratorTable(HACCEL table) { mainAccelerators = table; }
void SetScriptAcceleratorTable(HACCEL table) { scriptAccelerators = table; }

bool IsMessageWaiting() {
    MSG waiting;
    // A look at every message that finds none tells the platform the
    // program is idle: it waits there for the next tick, timer or input, and
    // a virtual clock leaps to the next thing due. Idle objects have a step
    // every tick (which lets time pass itself): then the look covers the
    // same range without saying so.
    const UINT last = HasIdleObjects() ? 0xFFFFFFFFu : 0;
    return PeekMessage(&waiting, nullptr, 0, last, PM_NOREMOVE) != FALSE;
}

bool PumpOneMessage() {
    MSG message;
    if (!GetMessage(&message, nullptr, 0, 0)) return false;
    ForwardMessage(message);
    return true;
}

// The platform's translation takes nothing with a missing table.
void ForwardMessage(const MSG& message) {
    HWND frame = FrameWindowHandle();
    if (TranslateAccelerator(frame, mainAccelerators, &message)) return;
    if (TranslateAccelerator(frame, scriptAccelerators, &message)) return;
    TranslateMessage(&message);
    DispatchMessage(&message);
}

bool TakeCharacterMessage(MSG& message, uint8_t remove) {
    if (PeekMessage(&message, nullptr, WM_CHAR, WM_CHAR, remove != 0 ? PM_REMOVE : PM_NOREMOVE)) return true;
    if (remove == 0) return PeekMessage(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) != FALSE;
    // The character comes from translating its key-down; key-ups left over
    // from earlier keys go their way first.
    for (;;) {
        MSG key;
        if (!PeekMessage(&key, nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE)) return false;
        ForwardMessage(key);
        if (key.message != WM_KEYUP) break;
    }
    return PeekMessage(&message, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE) != FALSE;
}

// Dispatching a paint message always ends the window's update, so the
// frame window's messages cannot come back here without a new change.
bool NextPaintWindow(HWND& window) {
    MSG paint;
    while (PeekMessage(&paint, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE | PM_NOYIELD)) {
        if (paint.hwnd != FrameWindowHandle()) {
            window = paint.hwnd;
            return true;
        }
        ForwardMessage(paint);
    }
    window = nullptr;
    return false;
}

// Only a window object that is still alive can take the update: any other
// window is validated, or its paint message would be found again at once.
bool NextUpdateEvent(QueuedEvent& event) {
    HWND window = nullptr;
    if (!NextPaintWindow(window)) return false;
    ObjectHandle object = ObjectOfWindow(WindowFromHandle(window));
    if (IsLiveWindowObject(object)) {
        event = QueuedEvent{};
        event.type = kUpdateEvent;
        event.window.window = object;
        return true;
    }
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    return false;
}

void ServicePaintAndIdle() {
    QueuedEvent update{};
    while (NextUpdateEvent(update)) DispatchEvent(update);
    if (!IsMainLoopStopped() && IsScriptActive()) RunIdleObjects();
}

void MaybeServicePaintAndIdle(int32_t span) {
    // A wait's end is due, at the first millisecond of its last tick: a
    // look for work while it waits stops there.
    const bool isHeld = span > 0 && IsWakeUpPending();
    if (span > 0 && !(span == 1 && isHeld && isOneTickWakeUpHeld)) {
        const uint64_t now = GetTickCount();
        const uint64_t endTick = now * 3 / 50 + static_cast<uint64_t>(span);
        WakeUpAfter(static_cast<UINT>((endTick * 50 + 2) / 3 - now));
        isOneTickWakeUpHeld = span == 1 || (isHeld && isOneTickWakeUpHeld);
    }
    const int16_t statementsBefore = serviceCounter++;
    if (statementsBefore >= kServicePeriod || span > kServiceThreshold || span == 0) {
        serviceCounter = 0;
        ServicePaintAndIdle();
    }
}

void ForcePaintAndIdleService() { serviceCounter = kServicePeriod; }

bool IsPlayerActive() {
    HWND active = GetActiveWindow();
    HWND frame = FrameWindowHandle();
    if (active == nullptr || frame == nullptr) return false;
    if (active == frame) return true;
    if (IsPluginMode() && IsChild(active, frame)) return true;
    if (ModalDialogActive() != 0) return true;
    // A dialog card is a window of its own.
    WindowPortRecord* cardWindow = CardWindowRecord();
    if (cardWindow != nullptr && active == cardWindow->clientWindow) return true;
    return false;
}
