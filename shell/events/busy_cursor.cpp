// shell/events/busy_cursor.cpp: the animated busy cursor. The application object
// keeps its name base and frame number; the 'CURS' resource named by the
// two together ("busy3") is shown.
#include "shell/events/cursors.h"
#include "shell/events/cursors_internal.h"

namespace {
int16_t gBusySteps = kBusyStepsPerFrame;
}  // namespace

void ResetBusyCursorSteps() { gBusySteps = kBusyStepsPerFrame; }

// The name is built before the step, so a frame's name is asked three times
// and the advance shows from the fourth call.
void AdvanceBusyCursor() {
    ObjectHandle application = ApplicationObject();
    if (application == nullptr) return;
    PascalString base;
    int16_t frame = 1;
    GetBusyCursor(base, &frame);
    PascalString name;
    CopyPascal(base, name, kPascalMaximum);
    AppendIntegerToPascal(frame, name, kPascalMaximum);
    if (--gBusySteps == 0) {
        gBusySteps = kBusyStepsPerFrame;
        SetBusyCursorFrame(frame >= kBusyFrameCount ? 1 : static_cast<int16_t>(frame + 1));
    }
    int16_t id = 0;
    if (FindNamedResourceId(kCursorType, name, &id)) Send(application, msgSetCursor, static_cast<int32_t>(id));
}
