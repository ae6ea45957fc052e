// platform/mmsystem/time_get_time.cpp: the multimedia clock, the platform's
// millisecond clock. Asking the time lets the headless device play up to it,
// so that callbacks due by now have come.
#include "platform/backend/audio.h"
#include "platform/backend/clock.h"
#include "platform/mmsystem/mmsystem.h"

DWORD timeGetTime() {
    backend::CatchUpAudioToClock();
    return ClockNowMs();
}
