// shell/events/cursors_internal.h: what the cursor files share among themselves.
#pragma once

// The busy cursor's step counter back to its value at load.
void ResetBusyCursorSteps();
