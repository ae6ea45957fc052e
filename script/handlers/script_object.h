// script/handlers/script_object.h: the fields of the script object 'SCRP', shared by
// the files that index and run its text.
#pragma once
#include <cstdint>

#include "core/objects/object.h"
#include "core/services/stack_services.h"

struct ScriptObject {
    RootHeader root;
    Handle scriptText;          // ends with a carriage return; null without a script
    Handle functionIndex;       // HandlerIndexEntry DynArrays, built on first use
    Handle messageIndex;
    Handle structureIndex;      // StructureEntry DynArray
    int32_t useCount;           // runs in progress
    uint8_t disposePending;
    ObjectRef ownerReference;
    ObjectHandle owner;
};

ScriptObject* ScriptFields(ObjectHandle script);
// The entry of that name in a handler index; -1 when none.
int32_t FindHandlerEntry(Handle index, const uint8_t* name);
void BuildStructureIndex(ObjectHandle script);
