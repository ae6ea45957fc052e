// shell/events/event_target.cpp: the object that takes keys and menu commands.
#include "shell/events/dispatch_internal.h"

// Asked anew for every event: the document model's answer, which also
// brings the selection holder up to date.
ObjectHandle CurrentEventTarget() { return GetEventTarget(); }
