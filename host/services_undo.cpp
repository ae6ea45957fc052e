// host/services_undo.cpp: LANG's step of the Edit menu's Undo. The current
// undoable step is the one the undo protocol keeps (core/objects/highlight_owner.h):
// its handler hears undo and redo in turn.
#include "core/objects/highlight_owner.h"
#include "host/host_services_internal.h"

namespace {

// The new undone state; 0 without a step.
HostUnit LangUndoStep() { return BlinkHighlight(); }

}  // namespace

void FillLangUndoEntry(ServiceSuite* suite) { SetSuiteEntry(suite, kLangUndoStep, LangUndoStep); }
