// platform/user/message_queue.cpp: the program's one queue. Retrieval
// answers, in this order: posted messages (TranslateMessage's characters
// among them), the quit request, input (each backend event made a message
// only as it is reached, see QueuedInput), a
// WM_PAINT for a window with an update region, a due WM_TIMER. SendMessage
// calls the window procedure at once. GetMessage with nothing to answer
// lets the backend wait until the next timer is due or input arrives.
//
// A program that polls (a look at every message, as its idle loop makes)
// is paced by the tick, 1/60 s: the first look of a tick that finds nothing
// answers at once, a later one waits in the backend until the next tick,
// timer, wake-up or input. So a polling program makes its null events once
// a tick and sleeps between them. The virtual clock, which moves only while
// the program waits, leaps instead to the next timer or wake-up (or the
// input script's next line), so that a run costs what happens in it.
#include <algorithm>

#include "platform/backend/backend.h"
#include "platform/backend/clock.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

// Far above what a program posts between two retrievals; a runaway poster
// gets FALSE rather than all the memory.
constexpr size_t kMaxPostedMessages = 65536;
// Longest single wait when no timer is due; the wait is repeated.
constexpr uint32_t kIdleWaitMs = 1000;

// Ticks as the tick clock counts them: milliseconds x 3, kept to 32 bits, / 50.
uint32_t TickOf(uint32_t ms) { return ms * 3u / 50u; }
uint32_t MsUntilNextTick(uint32_t ms) { return (50u - ms * 3u % 50u + 2u) / 3u; }

struct Queue {
    std::deque<MSG> posted;
    std::deque<QueuedInput> input;
    bool isQuitPosted = false;
    int quitCode = 0;
    DWORD lastTime = 0;
    POINT lastPoint{0, 0};
    bool hasLookedIdle = false;
    uint32_t idleLookTick = 0;  // the tick of the last look that found nothing
    bool hasWakeUp = false;
    uint32_t wakeUpMs = 0;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

bool WindowMatches(HWND filter, HWND window) {
    return filter == nullptr || window == filter || IsChild(filter, window);
}

bool MessageMatches(UINT first, UINT last, UINT message) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool TakePosted(MSG& message, HWND filter, UINT first, UINT last, bool remove) {
    auto& posted = TheQueue().posted;
    for (auto it = posted.begin(); it != posted.end(); ++it) {
        if (WindowMatches(filter, it->hwnd) && MessageMatches(first, last, it->message)) {
            message = *it;
            if (remove) {
                posted.erase(it);
            }
            return true;
        }
    }
    return false;
}

bool RangesOverlap(UINT first, UINT last, UINT low, UINT high) {
    return (first == 0 && last == 0) || (first <= high && last >= low);
}

// Whether a raw event could make a message in the range, so that a
// filtered retrieval leaves the others raw.
bool RawInputCanMatch(const QueuedInput& raw, UINT first, UINT last) {
    if (IsRawKeyboardInput(raw)) {
        return RangesOverlap(first, last, WM_KEYFIRST, WM_KEYLAST);
    }
    return RangesOverlap(first, last, WM_MOUSEFIRST, WM_MOUSELAST) ||
           RangesOverlap(first, last, WM_NCMOUSEMOVE, WM_NCMBUTTONDBLCLK);
}

// Raw input becomes its messages where it stands. A keyboard event only
// looked at (not removed) is made afresh each time, so a later focus change
// still steers it; a mouse event's window is fixed once it was asked
// WM_NCHITTEST and WM_SETCURSOR.
bool TakeInput(MSG& message, HWND filter, UINT first, UINT last, bool remove) {
    auto& input = TheQueue().input;
    size_t index = 0;
    while (index < input.size()) {
        if (input[index].isRaw) {
            if (!RawInputCanMatch(input[index], first, last)) {
                ++index;
                continue;
            }
            if (!remove && IsRawKeyboardInput(input[index])) {
                for (const QueuedInput& made : MessagesFromRawInput(input[index])) {
                    if (WindowMatches(filter, made.msg.hwnd) && MessageMatches(first, last, made.msg.message)) {
                        message = made.msg;
                        return true;
                    }
                }
                ++index;
                continue;
            }
            // Out of the queue while it is made: the messages sent on the way
            // may post, pump or retrieve.
            QueuedInput raw = std::move(input[index]);
            input.erase(input.begin() + static_cast<std::ptrdiff_t>(index));
            std::vector<QueuedInput> made = MessagesFromRawInput(raw);
            index = std::min(index, input.size());
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(index), made.begin(), made.end());
            continue;
        }
        QueuedInput& queued = input[index];
        if (WindowMatches(filter, queued.msg.hwnd) && MessageMatches(first, last, queued.msg.message)) {
            message = queued.msg;
            if (remove) {
                Keys().sync = queued.keyStates;
                RememberTypedText(queued);
                NoteInputTaken(queued);
                input.erase(input.begin() + static_cast<std::ptrdiff_t>(index));
            }
            return true;
        }
        ++index;
    }
    return false;
}

// The pace of a polling program (see the top of the file).
void WaitForIdleLook(uint32_t now) {
    Queue& queue = TheQueue();
    int64_t untilDue = MsUntilNextTimer(now, nullptr);
    if (queue.hasWakeUp) {
        const auto untilWakeUp = static_cast<int32_t>(queue.wakeUpMs - now);
        if (untilWakeUp <= 0) {
            // Due now: the program is to look again before anything waits.
            queue.hasWakeUp = false;
            return;
        }
        if (untilDue < 0 || untilWakeUp < untilDue) {
            untilDue = untilWakeUp;
        }
    }
    if (!ClockIsVirtual()) {
        const uint32_t tick = TickOf(now);
        if (!queue.hasLookedIdle || tick != queue.idleLookTick) {
            queue.hasLookedIdle = true;
            queue.idleLookTick = tick;
            return;
        }
        const int64_t untilTick = MsUntilNextTick(now);
        untilDue = untilDue < 0 ? untilTick : std::min(untilDue, untilTick);
    }
    if (untilDue != 0) backend::CurrentBackend().NothingDue(untilDue);
}

}  // namespace

uint32_t NowMs() {
    return ClockNowMs();
}

void PostInputMessage(const QueuedInput& input) {
    TheQueue().input.push_back(input);
}

QueuedInput* LastQueuedInput() {
    auto& queue = TheQueue().input;
    return queue.empty() ? nullptr : &queue.back();
}

void ForgetWindowInQueue(HWND window) {
    auto& posted = TheQueue().posted;
    posted.erase(std::remove_if(posted.begin(), posted.end(), [window](const MSG& m) { return m.hwnd == window; }),
                 posted.end());
    auto& input = TheQueue().input;
    input.erase(std::remove_if(input.begin(), input.end(),
                               [window](const QueuedInput& m) { return !m.isRaw && m.msg.hwnd == window; }),
                input.end());
}

void ForgetQueue() {
    TheQueue() = Queue{};
}

void NoteMessageTaken(const MSG& message) {
    TheQueue().lastTime = message.time;
    TheQueue().lastPoint = message.pt;
}

bool PeekQueue(MSG& message, HWND filter, UINT first, UINT last, UINT flags) {
    PumpBackendInput();
    bool remove = (flags & PM_REMOVE) != 0;
    Queue& queue = TheQueue();
    uint32_t now = NowMs();
    if (TakePosted(message, filter, first, last, remove)) {
        return true;
    }
    if (queue.isQuitPosted && MessageMatches(first, last, WM_QUIT)) {
        message = {nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, now, PointerOnScreen()};
        if (remove) {
            queue.isQuitPosted = false;
        }
        return true;
    }
    if (TakeInput(message, filter, first, last, remove)) {
        return true;
    }
    if (MessageMatches(first, last, WM_PAINT)) {
        Window* toPaint = FindWindowToPaint(filter);
        if (toPaint != nullptr) {
            message = {toPaint->handle, WM_PAINT, 0, 0, now, PointerOnScreen()};
            return true;
        }
    }
    if (MessageMatches(first, last, WM_TIMER) && TakeDueTimer(filter, remove, now, message)) {
        message.pt = PointerOnScreen();
        return true;
    }
    // Only a look at every message that finds none shows the program idle.
    if (filter == nullptr && first == 0 && last == 0) {
        WaitForIdleLook(now);
    }
    return false;
}

void WaitForWork(HWND filter, UINT first, UINT last) {
    int64_t untilTimer = MessageMatches(first, last, WM_TIMER) ? MsUntilNextTimer(NowMs(), filter) : -1;
    uint32_t waitMs = untilTimer < 0 ? kIdleWaitMs : static_cast<uint32_t>(std::max<int64_t>(untilTimer, 1));
    backend::CurrentBackend().WaitForInput(std::min(waitMs, kIdleWaitMs));
}

bool HasQueuedInput() {
    return !TheQueue().input.empty();
}

}  // namespace user

using user::FindWindowRecord;

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    user::Window* record = FindWindowRecord(window);
    if (record == nullptr) {
        return 0;
    }
    return user::SendTo(*record, message, wParam, lParam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != nullptr && FindWindowRecord(window) == nullptr) {
        return FALSE;
    }
    auto& posted = user::TheQueue().posted;
    if (posted.size() >= user::kMaxPostedMessages) {
        return FALSE;
    }
    posted.push_back({window, message, wParam, lParam, user::NowMs(), user::PointerOnScreen()});
    return TRUE;
}

UINT RegisterWindowMessage(LPCSTR name) {
    return RegisterClipboardFormat(name);
}

void PostQuitMessage(int exitCode) {
    user::TheQueue().isQuitPosted = true;
    user::TheQueue().quitCode = exitCode;
}

BOOL PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT flags) {
    MSG found{};
    if (!user::PeekQueue(found, window, first, last, flags)) {
        return FALSE;
    }
    if ((flags & PM_REMOVE) != 0) {
        user::NoteMessageTaken(found);
    }
    if (message != nullptr) {
        *message = found;
    }
    return TRUE;
}

BOOL GetMessage(MSG* message, HWND window, UINT first, UINT last) {
    MSG found{};
    while (!user::PeekQueue(found, window, first, last, PM_REMOVE)) {
        user::WaitForWork(window, first, last);
    }
    user::NoteMessageTaken(found);
    if (message != nullptr) {
        *message = found;
    }
    return found.message == WM_QUIT ? FALSE : TRUE;
}

BOOL WaitMessage() {
    MSG found{};
    // Raw input is enough to end the wait; making its message here would
    // fix its window before the messages ahead of it ran.
    for (;;) {
        user::PumpBackendInput();
        if (user::HasQueuedInput() || user::PeekQueue(found, nullptr, 0, 0, PM_NOREMOVE)) {
            return TRUE;
        }
        user::WaitForWork(nullptr, 0, 0);
    }
}

void WakeUpAfter(UINT ms) {
    user::Queue& queue = user::TheQueue();
    const uint32_t when = user::NowMs() + ms;
    if (!queue.hasWakeUp || static_cast<int32_t>(when - queue.wakeUpMs) < 0) {
        queue.hasWakeUp = true;
        queue.wakeUpMs = when;
    }
}

bool IsWakeUpPending() { return user::TheQueue().hasWakeUp; }

void IdleFor(UINT ms) {
    if (ClockIsVirtual()) {
        AdvanceVirtualClock(ms);
        return;
    }
    user::PumpBackendInput();
    if (user::HasQueuedInput() || !user::TheQueue().posted.empty()) return;
    backend::CurrentBackend().WaitForInput(ms);
}

void SleepUntil(DWORD dueMs) {
    for (;;) {
        user::PumpBackendInput();
        const auto leftMs = static_cast<int32_t>(dueMs - user::NowMs());
        if (leftMs <= 0) return;
        // Input that arrives ends the wait early, to be taken on the next pass.
        if (!ClockIsVirtual()) backend::CurrentBackend().WaitForInput(static_cast<uint32_t>(leftMs));
    }
}

BOOL GetInputState() {
    user::PumpBackendInput();
    return user::HasQueuedInput() ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG* message) {
    if (message == nullptr) {
        return 0;
    }
    if (message->message == WM_TIMER && message->lParam != 0) {
        auto proc = reinterpret_cast<TIMERPROC>(message->lParam);
        proc(message->hwnd, WM_TIMER, static_cast<UINT>(message->wParam), user::NowMs());
        return 0;
    }
    user::Window* record = FindWindowRecord(message->hwnd);
    if (record == nullptr) {
        return 0;
    }
    LRESULT result = user::SendTo(*record, message->message, message->wParam, message->lParam);
    if (message->message == WM_PAINT) {
        user::ValidateAfterPaintMessage(message->hwnd);
    }
    return result;
}

LONG GetMessageTime() {
    return static_cast<LONG>(user::TheQueue().lastTime);
}

DWORD GetMessagePos() {
    POINT point = user::TheQueue().lastPoint;
    return MAKELONG(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
}

BOOL IsQuitPosted() {
    return user::TheQueue().isQuitPosted ? TRUE : FALSE;
}

BOOL TakeControlKeyDown(int virtualKey) {
    auto& input = user::TheQueue().input;
    const auto isTheKey = [virtualKey](const user::QueuedInput& queued) {
        const bool isDown = queued.isRaw ? queued.event.kind == backend::InputKind::KeyDown
                                         : queued.msg.message == WM_KEYDOWN || queued.msg.message == WM_SYSKEYDOWN;
        const int key = queued.isRaw ? queued.event.virtualKey & 0xFF : static_cast<int>(queued.msg.wParam);
        return isDown && key == virtualKey && (queued.keyStates[VK_CONTROL] & 0x80) != 0;
    };
    const auto found = std::find_if(input.begin(), input.end(), isTheKey);
    if (found == input.end()) {
        return FALSE;
    }
    input.erase(found);
    return TRUE;
}
