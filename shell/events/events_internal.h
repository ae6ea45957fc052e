// shell/events/events_internal.h: what the event files share and nobody above sees.
#pragma once

// Toolbox start-up: no idle object is registered.
void ForgetIdleObjects();
