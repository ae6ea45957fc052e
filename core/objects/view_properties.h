// core/objects/view_properties.h: the properties that scripts get and set alike on
// any on-screen object: its rectangle and sides, its corners and location,
// the flags, colours and text settings. Each answers true when it handled the
// property and false when the property is not one of these or the object has
// no handler of its own for the selector it would use.
#pragma once
#include <cstdint>

#include "core/objects/object.h"

struct ScriptValue;

// The modifier is the script's property modifier, negative when none; a
// modifier of 0 or above raises script error kScriptErrorBadModifier. A
// rectangle left with right < left or bottom < top raises
// kScriptErrorNegativeSize and changes nothing.
bool SetViewProperty(ObjectHandle object, int16_t propertyAtom, const ScriptValue* value, int16_t modifier);
// Leaves the answer in the script engine's accumulator.
bool GetViewProperty(ObjectHandle object, int16_t propertyAtom, int16_t modifier);
