// platform/user/timers.cpp: SetTimer and KillTimer. A timer is due when its
// period has passed since it was set or last taken; taking its WM_TIMER
// from the queue restarts the period, so a program that is late gets one
// WM_TIMER, not a burst. Times are the backend's milliseconds, compared by
// signed difference so that the 32-bit clock may wrap.
#include <algorithm>

#include "platform/user/user_internal.h"

namespace user {
namespace {

// Ids the layer gives timers of no window; kept clear of the small ids
// programs choose.
constexpr UINT kFirstOwnTimerId = 0x7F00;

struct Timer {
    HWND window = nullptr;
    UINT id = 0;
    UINT periodMs = 0;
    TIMERPROC proc = nullptr;
    uint32_t dueMs = 0;
};

struct TimerTable {
    std::vector<Timer> timers;
    UINT nextOwnId = kFirstOwnTimerId;
};

TimerTable& Timers() {
    static TimerTable table;
    return table;
}

int32_t MsFrom(uint32_t nowMs, uint32_t dueMs) {
    return static_cast<int32_t>(dueMs - nowMs);
}

bool TimerMatches(HWND filter, const Timer& timer) {
    return filter == nullptr || timer.window == filter || IsChild(filter, timer.window);
}

}  // namespace

void ForgetTimers() {
    Timers() = TimerTable{};
}

int64_t MsUntilNextTimer(uint32_t nowMs, HWND filter) {
    int64_t best = -1;
    for (const Timer& timer : Timers().timers) {
        if (!TimerMatches(filter, timer)) {
            continue;
        }
        int64_t wait = std::max<int32_t>(MsFrom(nowMs, timer.dueMs), 0);
        if (best < 0 || wait < best) {
            best = wait;
        }
    }
    return best;
}

bool TakeDueTimer(HWND filter, bool remove, uint32_t nowMs, MSG& message) {
    // The timer overdue longest goes first.
    Timer* chosen = nullptr;
    for (Timer& timer : Timers().timers) {
        if (TimerMatches(filter, timer) && MsFrom(nowMs, timer.dueMs) <= 0 &&
            (chosen == nullptr || MsFrom(timer.dueMs, chosen->dueMs) > 0)) {
            chosen = &timer;
        }
    }
    if (chosen == nullptr) {
        return false;
    }
    message = {chosen->window, WM_TIMER, chosen->id, reinterpret_cast<LPARAM>(chosen->proc), nowMs, {0, 0}};
    if (remove) {
        chosen->dueMs = nowMs + chosen->periodMs;
    }
    return true;
}

void KillWindowTimers(HWND window) {
    auto& timers = Timers().timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [window](const Timer& t) { return t.window == window; }),
                 timers.end());
}

}  // namespace user

UINT SetTimer(HWND window, UINT id, UINT elapseMs, TIMERPROC proc) {
    if (window != nullptr && user::FindWindowRecord(window) == nullptr) {
        return 0;
    }
    auto& table = user::Timers();
    if (window == nullptr) {
        id = table.nextOwnId++;
        if (table.nextOwnId == 0) {
            table.nextOwnId = user::kFirstOwnTimerId;
        }
    }
    uint32_t dueMs = user::NowMs() + elapseMs;
    for (user::Timer& timer : table.timers) {
        if (timer.window == window && timer.id == id) {
            timer.periodMs = elapseMs;
            timer.proc = proc;
            timer.dueMs = dueMs;
            return window == nullptr ? id : TRUE;
        }
    }
    table.timers.push_back({window, id, elapseMs, proc, dueMs});
    return window == nullptr ? id : TRUE;
}

BOOL KillTimer(HWND window, UINT id) {
    auto& timers = user::Timers().timers;
    auto it = std::find_if(timers.begin(), timers.end(),
                           [window, id](const user::Timer& t) { return t.window == window && t.id == id; });
    if (it == timers.end()) {
        return FALSE;
    }
    timers.erase(it);
    return TRUE;
}
