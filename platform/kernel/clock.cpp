// platform/kernel/clock.cpp: the real clock counts from the first use in the
// process; the virtual one is a plain counter.
#include "platform/kernel/clock.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

struct ClockState {
    bool isVirtual = false;
    uint32_t virtualMs = 0;
    std::chrono::steady_clock::time_point start;
};

ClockState& State() {
    static ClockState state = [] {
        ClockState s;
        const char* mode = std::getenv("QRV_CLOCK");
        s.isVirtual = mode != nullptr && std::strcmp(mode, "virtual") == 0;
        s.start = std::chrono::steady_clock::now();
        return s;
    }();
    return state;
}

}  // namespace

uint32_t ClockNowMs() {
    ClockState& state = State();
    if (state.isVirtual) {
        return state.virtualMs;
    }
    auto elapsed = std::chrono::steady_clock::now() - state.start;
    // Wraps after about 49 days, as GetTickCount does.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

bool ClockIsVirtual() {
    return State().isVirtual;
}

void AdvanceVirtualClock(uint32_t ms) {
    ClockState& state = State();
    if (state.isVirtual) {
        state.virtualMs += ms;
    }
}
