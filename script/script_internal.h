// script/script_internal.h: what the engine's own files share.
#pragma once
#include <cstdint>

#include "script/script.h"

// The text container of the running handler, stamped on every text value
// the engine makes; null while no handler runs.
ObjectHandle RunningTextContainer();
void SetRunningTextContainer(ObjectHandle container);
// A handle of size bytes for a value's text, whose bytes the caller writes
// all of: the last disposed value's when it is that long, else a new one.
Handle NewValueText(int32_t size);

// The engine's own forms of the routines the core forwards
// (core/services/script_services.h), installed by InstallScriptEngine.
void StoreAccumulatorInteger(int32_t integer);
void StoreAccumulatorBoolean(bool boolean);
void StoreAccumulatorPoint(CoordPoint point);
void StoreAccumulatorRect(const CoordRect& rect);
bool ScannerAcceptWord(const uint8_t* word);
int16_t ServiceValueToPascal(const ScriptValue* value, uint8_t* out, int16_t maximum);
void ServiceValueTextInto(const ScriptValue* value, Handle out);
int32_t ServiceValueToInteger(const ScriptValue* value);
bool ServiceValueToBoolean(const ScriptValue* value);
void ServiceSetAccumulatorText(Handle text);
CoordPoint ServiceValueToPoint(const ScriptValue* value);
CoordRect ServiceValueToRect(const ScriptValue* value);

// Start-up steps.
void InitResult();
// The engine's forms of the core's AddLineToGlobal and InitItValue.
void AddGlobalLine(const uint8_t* name, const uint8_t* line);
void PrepareItValue();

// The largest text a chunk operation may make: the memory manager's
// largest request.
constexpr int64_t kLargestTextSize = 0x7FFFFF00;
// Whether a text may be made of the size: within the largest request and,
// for a large one, with room left in the heap for it and for the copy that
// reading it takes. A text past that is refused before it is built; made,
// its first reading would end the player for want of memory.
bool TextSizeFits(int64_t size);

// Text walks for words and characters, never past length: the bytes of a
// word blank at at (0 when none), of the character at at, and the end of
// the word that starts at at.
int32_t WordBlankLength(const uint8_t* text, int32_t at, int32_t length);
int32_t CharacterLengthAt(const uint8_t* text, int32_t at, int32_t length);
int32_t WordEndAt(const uint8_t* text, int32_t at, int32_t length);

// A reserved word of 1 to 8 characters (lower case): its code and value.
bool LookUpReservedWord(const uint8_t* word, int16_t* code, intptr_t* value);

// Non-consuming forms of CardOrBackgroundWord with ParseKindWord, and of
// ParseModifier: whether the current token would be read as a layer or
// kind word, or as a property's modifier.
bool TokenIsLayerOrKindWord();
bool TokenIsModifierWord();

// Elements in a DynArray; 0 for null.
int32_t DynArrayCount(Handle array);

// Object references and the boolean context (factors.cpp,
// object_references.cpp).
ObjectHandle ParseLiteralObjectReference();
// The running frame's target; null when there is none.
ObjectHandle CurrentScriptTarget();
// Answers the previous setting.
bool SetBooleanContext(bool on);

// Trial readings give up on a failure, except on nesting too deep for the
// evaluator, which is passed on once the trial has cleaned up.
void PassOnTooDeep(int16_t code);

// add's forms other than the arithmetic one, after "add": false, with
// nothing consumed, for the arithmetic one.
bool AddOtherForm();
