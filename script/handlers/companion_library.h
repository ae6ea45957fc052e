// script/handlers/companion_library.h: a stack's companion library, the library named
// like the stack file with the extension ".KBX", which hears the messages
// that reach the stack on the message path. An active stack keeps it open;
// for any other stack it is opened for one lookup and closed after. A stack
// whose library cannot be opened (none there, or its folder not trusted)
// remembers that it has none until it is next deactivated.
#pragma once
#include <cstdint>

#include "core/objects/object.h"
#include "platform/win_types.h"

// The module to search for one lookup, null when the stack has none;
// openedHere says whether EndCompanionLookup must close it again.
HINSTANCE BeginCompanionLookup(ObjectHandle stack, bool* openedHere);
void EndCompanionLookup(HINSTANCE module, bool openedHere);
