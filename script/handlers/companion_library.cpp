// script/handlers/companion_library.cpp: finding a stack's companion library for a
// lookup. The stack's activation opens it (the stack class); this opens the
// library of a stack that is not active, just for the lookup.
#include "script/handlers/companion_library.h"

#include "core/files/files.h"
#include "core/resources/resources.h"
#include "stack/parts.h"

HINSTANCE BeginCompanionLookup(ObjectHandle stack, bool* openedHere) {
    *openedHere = false;
    if (stack == nullptr || !IsKindOf(stack, kStackClassCode)) return nullptr;
    StackObject* record = StackOf(stack);
    if (record->libraryOpen != 0) return record->libraryHandle;
    HINSTANCE module = nullptr;
    const FileReference reference = record->fileReference;
    OpenReferencedLibrary(reference, &module);
    if (module == nullptr) {
        // Opening may have moved memory: the record is fetched again.
        record = StackOf(stack);
        record->libraryOpen = 1;
        record->libraryModule = 0;
        record->libraryHandle = nullptr;
        return nullptr;
    }
    *openedHere = true;
    return module;
}

void EndCompanionLookup(HINSTANCE module, bool openedHere) {
    if (openedHere && module != nullptr) CloseResourceFile(module);
}
