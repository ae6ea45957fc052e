// core/services/script_services.h: what the core asks of the script engine. The engine
// installs its routines with InstallScriptServices at start-up; until it does,
// the core sees an engine with no scripts: no handler takes a script message,
// no external command is drawing and no user abort is pending. The value converters, the accumulator,
// the script objects and the property adapters have no stand-in: only the
// engine calls the code that uses them, after installing them.
#pragma once
#include <cstdint>

#include "core/coords.h"
#include "core/memory/memory.h"
#include "core/selectors.h"

using ObjectHandle = Handle;
// The script engine's typed value; the core passes it on without looking in.
struct ScriptValue;

// A property adapter turns a script value into the value of a setter
// selector and sends it, or sends the getter and leaves the answer in the
// engine's accumulator.
struct ScriptPropertyAdapter {
    void (*set)(ObjectHandle object, Selector setter, const ScriptValue* value) = nullptr;
    void (*get)(ObjectHandle object, Selector getter) = nullptr;
};

struct ScriptServices {
    // True while an external command has begun drawing into the card window
    // and not suspended it (the two counts of external drawing differ).
    bool (*isExternalDrawing)() = nullptr;
    // Send a script message (a PascalString, with a parameter text or null)
    // along the message path; true when a handler took it.
    bool (*sendMessageToObject)(ObjectHandle object, const uint8_t* message, const uint8_t* parameter) = nullptr;
    bool (*sendMessageToCard)(const uint8_t* message, const uint8_t* parameter) = nullptr;
    // An open or close message of navigation, to the current card: no
    // built-in hears it, and one nothing takes is dropped.
    bool (*sendNavigationMessage)(const uint8_t* message) = nullptr;
    // The atom of a property name (a PascalString) in the object property
    // table, and of a modifier word ("short", "long" ...) in the engine's
    // atom list. Until the engine installs them a name has no atom (-1) and
    // modifier words share the property name table.
    int16_t (*internPropertyName)(const uint8_t* name) = nullptr;
    // The atom of a modifier word (long, short, ...) as the property parser
    // hands it to msgGetProperty; -1 for a word that is no modifier.
    int16_t (*modifierAtom)(const uint8_t* word) = nullptr;
    int16_t (*internModifierAtom)(const uint8_t* word) = nullptr;
    // Converters raise script errors 9, 10, 66 and 67 for a value that is not one.
    int32_t (*valueToInteger)(const ScriptValue* value) = nullptr;
    bool (*valueToBoolean)(const ScriptValue* value) = nullptr;
    CoordPoint (*valueToPoint)(const ScriptValue* value) = nullptr;
    CoordRect (*valueToRect)(const ScriptValue* value) = nullptr;
    void (*setAccumulatorInteger)(int32_t value) = nullptr;
    void (*setAccumulatorBoolean)(bool value) = nullptr;
    void (*setAccumulatorPoint)(CoordPoint value) = nullptr;
    void (*setAccumulatorRect)(const CoordRect& value) = nullptr;
    // Text of a value: at most maximum characters into a PascalString
    // (answers the length), or the whole text into a handle. The Accumulator
    // takes a PascalString or a copy of a handle's text.
    int16_t (*valueToPascal)(const ScriptValue* value, uint8_t* out, int16_t maximum) = nullptr;
    void (*valueToTextHandle)(const ScriptValue* value, Handle out) = nullptr;
    void (*setAccumulatorPascal)(const uint8_t* text) = nullptr;
    void (*setAccumulatorText)(Handle text) = nullptr;
    // A new 'SCRP' script object of the owner (a stack part), which keeps
    // the text (msgSetScriptText, msgGetScriptText) and a modified flag.
    ObjectHandle (*newScriptObject)(ObjectHandle owner) = nullptr;
    ScriptPropertyAdapter colorProperty{};
    ScriptPropertyAdapter fontProperty{};
    ScriptPropertyAdapter textAlignProperty{};
    ScriptPropertyAdapter textStyleProperty{};
    // The engine's user-abort flag.
    bool (*abortRequested)() = nullptr;
    // The count of messages in progress; the end-of-message reset runs when
    // the outermost ends. Until the engine installs them the count is 0.
    int32_t (*messageNestingCount)() = nullptr;
    void (*setMessageNestingCount)(int32_t count) = nullptr;
    // At idle time: the application saves the changed parts once its
    // autosave interval has passed, never while a handler runs.
    void (*autosaveWhenDue)() = nullptr;
    // Appends a line (a PascalString) to the script global of that name
    // unless it holds an equal line already; no stand-in, as the context
    // that keeps globals is the engine's.
    void (*addLineToGlobal)(const uint8_t* globalName, const uint8_t* line) = nullptr;
    // The text of the script global of that name into out; false, with out
    // untouched, while no engine keeps globals.
    bool (*getGlobalLines)(const uint8_t* globalName, Handle out) = nullptr;
    // The application object's busy cursor: the name base (a PascalString of
    // up to 255 characters) and the frame number, 1 to 8. No stand-in: only
    // a player with an application object steps it, and the engine makes it.
    void (*getBusyCursor)(uint8_t* nameBase, int16_t* frame) = nullptr;
    void (*setBusyCursorFrame)(int16_t frame) = nullptr;
    // The command line being run, for the commands that read the rest of
    // it themselves. acceptWord consumes the current token when it is that
    // word (a PascalString, lower case); the evaluators take the next
    // expression as text, at most 255 characters into a PascalString or any
    // length into a handle, raising the script error of a bad expression. No
    // stand-in: only the engine's command handlers call the code that reads.
    bool (*acceptWord)(const uint8_t* word) = nullptr;
    void (*evaluateString)(uint8_t* text) = nullptr;
    void (*evaluateToText)(Handle text) = nullptr;
    // The line height of a font in logical units: ascent + descent +
    // leading, measured in the current port, whose text settings are put
    // back. faceAndSize holds the face in the low and the size in the high
    // half. Until the engine installs it a line is as tall as the size.
    int16_t (*fontLineHeight)(int16_t fontNumber, int32_t faceAndSize) = nullptr;
    // Start-up, in the application's order: the interpreter's tables of
    // commands, functions and reserved words; the external-command request
    // table; the built-in commands and functions; the local value "it".
    // And the interpreter's shutdown step. Until the engine installs them
    // there is nothing to set up or stop.
    void (*initScriptTables)() = nullptr;
    void (*registerExternalRequests)() = nullptr;
    void (*registerBuiltins)() = nullptr;
    void (*initItValue)() = nullptr;
    void (*stopInterpreter)() = nullptr;
    // "The result" set to the text (a PascalString; null empties it). Until
    // the engine installs it there is no result to set.
    void (*setResultText)(const uint8_t* text) = nullptr;
    // The engine's text container: the object whose msgPutContents and
    // msgGetContents take a chunk of a text (given as ScriptTextContent).
    // Null until the engine installs it.
    ObjectHandle (*textContainer)() = nullptr;
    // The property handler a plug-in registered for the atom and the
    // object's class: its setter with the value, or its getter when value is
    // null, given the modifier and the element's chunks; false when the
    // class registered none.
    bool (*callPluginPropertyHandler)(ObjectHandle object, int16_t atom, const ScriptValue* value, int16_t modifier,
                                      Handle chunks) = nullptr;
};

// Replaces the routines; a null entry keeps the one in place.
void InstallScriptServices(const ScriptServices& services);

bool IsExternalCommandDrawing();
bool SendMessageToObject(ObjectHandle object, const uint8_t* message, const uint8_t* parameter);
bool SendMessageToCard(const uint8_t* message, const uint8_t* parameter);
bool SendNavigationMessage(const uint8_t* message);
int16_t InternPropertyName(const uint8_t* name);
int16_t ModifierAtom(const uint8_t* word);
int16_t InternModifierAtom(const uint8_t* word);
ObjectHandle ScriptTextContainer();
int32_t ValueToInteger(const ScriptValue* value);
bool ValueToBoolean(const ScriptValue* value);
CoordPoint ValueToPoint(const ScriptValue* value);
CoordRect ValueToRect(const ScriptValue* value);
void SetAccumulatorInteger(int32_t value);
void SetAccumulatorBoolean(bool value);
void SetAccumulatorPoint(CoordPoint value);
void SetAccumulatorRect(const CoordRect& value);
int16_t ValueToPascalText(const ScriptValue* value, uint8_t* out, int16_t maximum);
void ValueTextInto(const ScriptValue* value, Handle out);
void SetAccumulatorToPascal(const uint8_t* text);
void SetAccumulatorToText(Handle text);
ObjectHandle NewScriptObject(ObjectHandle owner);
const ScriptPropertyAdapter& ColorPropertyAdapter();
const ScriptPropertyAdapter& FontPropertyAdapter();
const ScriptPropertyAdapter& TextAlignPropertyAdapter();
const ScriptPropertyAdapter& TextStylePropertyAdapter();
bool AbortRequested();
void AutosaveWhenDue();
int32_t GetMessageNestingCount();
void PutMessageNestingCount(int32_t count);
void AddLineToGlobal(const uint8_t* globalName, const uint8_t* line);
bool GetGlobalLines(const uint8_t* globalName, Handle out);
// nameBase holds 256 bytes.
void GetBusyCursor(uint8_t* nameBase, int16_t* frame);
void SetBusyCursorFrame(int16_t frame);
bool AcceptWord(const uint8_t* word);
// text holds 256 bytes.
void EvaluateString(uint8_t* text);
void EvaluateToText(Handle text);
int16_t FontLineHeight(int16_t fontNumber, int32_t faceAndSize);
void InitScriptTables();
void RegisterExternalRequests();
void RegisterBuiltins();
void InitItValue();
void StopInterpreter();
void SetResultText(const uint8_t* text);
bool CallPluginPropertyHandler(ObjectHandle object, int16_t atom, const ScriptValue* value, int16_t modifier,
                               Handle chunks);

// The script-running flag: set when a handler starts running, cleared when
// the run has ended. The engine sets it.
bool IsScriptActive();
void SetScriptRunningFlag(uint8_t running);
