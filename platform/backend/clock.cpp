// platform/backend/clock.cpp: the virtual clock is an atomic counter, since
// the audio thread reads the time while the program's thread advances it.
#include "platform/backend/clock.h"

#include "platform/backend/audio.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

struct ClockState {
    bool isVirtual = false;
    std::chrono::steady_clock::time_point start;
    std::atomic<uint32_t> virtualMs{0};
};

// Never destroyed: the audio thread may still ask the time while the process exits.
ClockState& State() {
    static ClockState* state = [] {
        auto* made = new ClockState;
        const char* mode = std::getenv("QRV_CLOCK");
        made->isVirtual = mode != nullptr && std::strcmp(mode, "virtual") == 0;
        made->start = std::chrono::steady_clock::now();
        return made;
    }();
    return *state;
}

}  // namespace

uint32_t ClockNowMs() {
    ClockState& state = State();
    if (state.isVirtual) return state.virtualMs.load(std::memory_order_relaxed);
    auto elapsed = std::chrono::steady_clock::now() - state.start;
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

bool ClockIsVirtual() { return State().isVirtual; }

void AdvanceVirtualClock(uint32_t ms) {
    ClockState& state = State();
    if (!state.isVirtual) return;
    state.virtualMs.fetch_add(ms, std::memory_order_relaxed);
    // Sound due in the time that passed plays now, as it would have meanwhile.
    backend::CatchUpAudioToClock();
}
