// core/system/beep.cpp: alert beeps and waits on the tick clock.
#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/services/script_services.h"
#include "core/system/sound_services.h"
#include "core/numbers/ticks.h"
#include "platform/user/user.h"

namespace {

// One look at the queue that takes nothing, as a waiting Windows program
// yields; time passes that way on the virtual clock too.
void YieldOnce() {
    MSG message;
    PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE);
}

void WaitUntilTicksSince(uint32_t startTicks, uint32_t ticks) {
    while (CurrentTicks() - startTicks < ticks) {
        YieldOnce();
    }
}

}  // namespace

void BeepTimes(int32_t count) {
    for (int32_t beep = 0; beep < count; ++beep) {
        const uint32_t beganAt = CurrentTicks();
        MessageBeep(0);
        if (AbortRequested()) {
            RaiseFailure(kScriptErrorSilentCancel);
            return;
        }
        if (beep + 1 < count) {
            WaitUntilTicksSince(beganAt, kBeepSpacingTicks);
        }
    }
}

int16_t AlertBeep(int16_t) {
    MessageBeep(0);
    return 0;
}

uint32_t WaitTicks(int32_t ticks, uint32_t* tickCount) {
    const uint32_t startTicks = CurrentTicks();
    if (ticks > 0) {
        WaitUntilTicksSince(startTicks, static_cast<uint32_t>(ticks));
    }
    const uint32_t now = CurrentTicks();
    if (tickCount != nullptr) {
        *tickCount = now;
    }
    return now;
}
