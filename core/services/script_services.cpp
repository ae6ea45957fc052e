// core/services/script_services.cpp: the script engine's routines as the core calls them.
#include "core/services/script_services.h"

#include "core/memory/verify.h"

namespace {

// Passes the core's calls to the script engine through one table of routines, gScript, which
// InstallScriptServices fills entry by entry. Some entries start with a default that answers as an
// idle engine would, so their calls work before installation. Entries without a default are
// checked by Installed or InstalledAdapter before use, or their wrapper supplies an answer of its
// own. The running flag, gScriptRunning, sits beside the table and is not changed by installing.
bool NoExternalDrawing() { return false; }
// Like the two defaults after it, answers false for every message, so callers proceed as they do
// when no handler takes one.
bool NoHandlerTakes(ObjectHandle, const uint8_t*, const uint8_t*) { return false; }
bool NoCardHandlerTakes(const uint8_t*, const uint8_t*) { return false; }
bool NoNavigationHandlerTakes(const uint8_t*) { return false; }
bool NoAbort() { return false; }
int32_t NoMessages() { return 0; }
// Discards the count. Under the defaults, putting 3 and then reading the count still gives 0 from
// NoMessages.
void KeepNoCount(int32_t) {}
// Ignores the font and takes the upper 16 bits of faceAndSize as the height: 0x000C0001 shifted
// right by 16 is 0x000C, so the line is 12 high. The lower half has no effect.
int16_t LineAsTallAsSize(int16_t, int32_t faceAndSize) {
    return static_cast<int16_t>(static_cast<uint32_t>(faceAndSize) >> 16);
}

// Fills every entry that takes and returns nothing: autosave, the start-up steps and
// stopInterpreter.
void NothingToStart() {}
void NoResult(const uint8_t*) {}
// Gives -1 for every name, so until a routine is installed different names cannot be told apart by
// their atoms.
int16_t NoAtom(const uint8_t*) { return -1; }
bool NoPluginProperty(ObjectHandle, int16_t, const ScriptValue*, int16_t, Handle) { return false; }

// Entries are named here, and designated initializers must follow the order in which
// ScriptServices declares its members. An entry left out takes its member's own default, so its
// wrapper has to check it before calling.
ScriptServices gScript{.isExternalDrawing = NoExternalDrawing,
                       .sendMessageToObject = NoHandlerTakes,
                       .sendMessageToCard = NoCardHandlerTakes,
                       .sendNavigationMessage = NoNavigationHandlerTakes,
                       .internPropertyName = NoAtom,
                       .abortRequested = NoAbort,
                       .messageNestingCount = NoMessages,
                       .setMessageNestingCount = KeepNoCount,
                       .autosaveWhenDue = NothingToStart,
                       .fontLineHeight = LineAsTallAsSize,
                       .initScriptTables = NothingToStart,
                       .registerExternalRequests = NothingToStart,
                       .registerBuiltins = NothingToStart,
                       .initItValue = NothingToStart,
                       .stopInterpreter = NothingToStart,
                       .setResultText = NoResult,
                       .callPluginPropertyHandler = NoPluginProperty};
// Written only by SetScriptRunningFlag and read only by IsScriptActive.
uint8_t gScriptRunning = 0;

// T is deduced from both arguments, so pairing entries of different signatures does not compile.
// Two entries of the same signature, such as isExternalDrawing and abortRequested, could still be
// crossed unnoticed.
template <typename T>
void Keep(T& installed, T offered) {
    if (offered != nullptr) installed = offered;
}

// Hands the routine back so that a wrapper can check and call it in one expression; the check runs
// before the call is made.
template <typename T>
T Installed(T routine) {
    QRV_VERIFY(routine != nullptr);
    return routine;
}

// Requires both halves of the adapter, whereas InstallScriptServices looks at set alone when
// deciding whether to take one.
const ScriptPropertyAdapter& InstalledAdapter(const ScriptPropertyAdapter& adapter) {
    QRV_VERIFY(adapter.set != nullptr && adapter.get != nullptr);
    return adapter;
}

}  // namespace

// Can be called more than once, each call adding or replacing the routines it offers. An installed
// routine can be replaced but not removed, since null is skipped. A member added to ScriptServices
// needs a line here, or what the engine offers for it never reaches the table.
void InstallScriptServices(const ScriptServices& services) {
    Keep(gScript.isExternalDrawing, services.isExternalDrawing);
    Keep(gScript.sendMessageToObject, services.sendMessageToObject);
    Keep(gScript.sendMessageToCard, services.sendMessageToCard);
    Keep(gScript.sendNavigationMessage, services.sendNavigationMessage);
    Keep(gScript.internPropertyName, services.internPropertyName);
    Keep(gScript.autosaveWhenDue, services.autosaveWhenDue);
    Keep(gScript.modifierAtom, services.modifierAtom);
    Keep(gScript.internModifierAtom, services.internModifierAtom);
    Keep(gScript.valueToInteger, services.valueToInteger);
    Keep(gScript.valueToBoolean, services.valueToBoolean);
    Keep(gScript.valueToPoint, services.valueToPoint);
    Keep(gScript.valueToRect, services.valueToRect);
    Keep(gScript.setAccumulatorInteger, services.setAccumulatorInteger);
    Keep(gScript.setAccumulatorBoolean, services.setAccumulatorBoolean);
    Keep(gScript.setAccumulatorPoint, services.setAccumulatorPoint);
    Keep(gScript.setAccumulatorRect, services.setAccumulatorRect);
    Keep(gScript.valueToPascal, services.valueToPascal);
    Keep(gScript.valueToTextHandle, services.valueToTextHandle);
    Keep(gScript.setAccumulatorPascal, services.setAccumulatorPascal);
    Keep(gScript.setAccumulatorText, services.setAccumulatorText);
    Keep(gScript.newScriptObject, services.newScriptObject);
    // An adapter is a pair of routines, not a pointer, so Keep does not fit. A non-null set marks
    // it as offered, and the whole adapter is then copied, get included.
    if (services.colorProperty.set != nullptr) gScript.colorProperty = services.colorProperty;
    if (services.fontProperty.set != nullptr) gScript.fontProperty = services.fontProperty;
    if (services.textAlignProperty.set != nullptr) gScript.textAlignProperty = services.textAlignProperty;
    if (services.textStyleProperty.set != nullptr) gScript.textStyleProperty = services.textStyleProperty;
    Keep(gScript.abortRequested, services.abortRequested);
    Keep(gScript.messageNestingCount, services.messageNestingCount);
    Keep(gScript.setMessageNestingCount, services.setMessageNestingCount);
    Keep(gScript.addLineToGlobal, services.addLineToGlobal);
    Keep(gScript.getGlobalLines, services.getGlobalLines);
    Keep(gScript.getBusyCursor, services.getBusyCursor);
    Keep(gScript.setBusyCursorFrame, services.setBusyCursorFrame);
    Keep(gScript.acceptWord, services.acceptWord);
    Keep(gScript.evaluateString, services.evaluateString);
    Keep(gScript.evaluateToText, services.evaluateToText);
    Keep(gScript.fontLineHeight, services.fontLineHeight);
    Keep(gScript.initScriptTables, services.initScriptTables);
    Keep(gScript.registerExternalRequests, services.registerExternalRequests);
    Keep(gScript.registerBuiltins, services.registerBuiltins);
    Keep(gScript.initItValue, services.initItValue);
    Keep(gScript.stopInterpreter, services.stopInterpreter);
    Keep(gScript.setResultText, services.setResultText);
    Keep(gScript.textContainer, services.textContainer);
    Keep(gScript.callPluginPropertyHandler, services.callPluginPropertyHandler);
}

bool IsExternalCommandDrawing() { return gScript.isExternalDrawing(); }

bool SendMessageToObject(ObjectHandle object, const uint8_t* message, const uint8_t* parameter) {
    return gScript.sendMessageToObject(object, message, parameter);
}

bool SendMessageToCard(const uint8_t* message, const uint8_t* parameter) {
    return gScript.sendMessageToCard(message, parameter);
}

bool SendNavigationMessage(const uint8_t* message) { return gScript.sendNavigationMessage(message); }

// The check passes even before installation because NoAtom fills the entry; the answer is then -1.
int16_t InternPropertyName(const uint8_t* name) { return Installed(gScript.internPropertyName)(name); }
int16_t ModifierAtom(const uint8_t* word) { return Installed(gScript.modifierAtom)(word); }
// Without a routine of its own, the word is interned as a property name and gets that routine's
// number. Under the defaults the chain ends in NoAtom and gives -1. ModifierAtom has no such
// fallback and fails its check instead.
int16_t InternModifierAtom(const uint8_t* word) {
    return gScript.internModifierAtom != nullptr ? gScript.internModifierAtom(word) : InternPropertyName(word);
}
// The value conversions and accumulator setters have no default, so calling one too early fails
// the check in Installed rather than producing an invented value.
int32_t ValueToInteger(const ScriptValue* value) { return Installed(gScript.valueToInteger)(value); }
bool ValueToBoolean(const ScriptValue* value) { return Installed(gScript.valueToBoolean)(value); }
CoordPoint ValueToPoint(const ScriptValue* value) { return Installed(gScript.valueToPoint)(value); }
CoordRect ValueToRect(const ScriptValue* value) { return Installed(gScript.valueToRect)(value); }
int16_t ValueToPascalText(const ScriptValue* value, uint8_t* out, int16_t maximum) {
    return Installed(gScript.valueToPascal)(value, out, maximum);
}
void ValueTextInto(const ScriptValue* value, Handle out) { Installed(gScript.valueToTextHandle)(value, out); }
void SetAccumulatorToPascal(const uint8_t* text) { Installed(gScript.setAccumulatorPascal)(text); }
void SetAccumulatorToText(Handle text) { Installed(gScript.setAccumulatorText)(text); }
ObjectHandle NewScriptObject(ObjectHandle owner) { return Installed(gScript.newScriptObject)(owner); }
void SetAccumulatorInteger(int32_t value) { Installed(gScript.setAccumulatorInteger)(value); }
void SetAccumulatorBoolean(bool value) { Installed(gScript.setAccumulatorBoolean)(value); }
void SetAccumulatorPoint(CoordPoint value) { Installed(gScript.setAccumulatorPoint)(value); }
void SetAccumulatorRect(const CoordRect& value) { Installed(gScript.setAccumulatorRect)(value); }
// The adapters are returned as references into gScript, so a reference that a caller keeps shows
// whatever is installed later.
const ScriptPropertyAdapter& ColorPropertyAdapter() { return InstalledAdapter(gScript.colorProperty); }
const ScriptPropertyAdapter& FontPropertyAdapter() { return InstalledAdapter(gScript.fontProperty); }
const ScriptPropertyAdapter& TextAlignPropertyAdapter() { return InstalledAdapter(gScript.textAlignProperty); }
const ScriptPropertyAdapter& TextStylePropertyAdapter() { return InstalledAdapter(gScript.textStyleProperty); }
bool AbortRequested() { return gScript.abortRequested(); }
void AddLineToGlobal(const uint8_t* globalName, const uint8_t* line) {
    Installed(gScript.addLineToGlobal)(globalName, line);
}
// A missing routine reads as false, and out is then left untouched.
bool GetGlobalLines(const uint8_t* globalName, Handle out) {
    return gScript.getGlobalLines != nullptr && gScript.getGlobalLines(globalName, out);
}
void GetBusyCursor(uint8_t* nameBase, int16_t* frame) { Installed(gScript.getBusyCursor)(nameBase, frame); }
void SetBusyCursorFrame(int16_t frame) { Installed(gScript.setBusyCursorFrame)(frame); }
bool AcceptWord(const uint8_t* word) { return Installed(gScript.acceptWord)(word); }
void EvaluateString(uint8_t* text) { Installed(gScript.evaluateString)(text); }
void EvaluateToText(Handle text) { Installed(gScript.evaluateToText)(text); }

// NothingToStart satisfies the check, so before installation this simply does nothing.
void AutosaveWhenDue() { Installed(gScript.autosaveWhenDue)(); }

// Any nonzero value counts as running.
bool IsScriptActive() { return gScriptRunning != 0; }
// Stores a value and does not count: setting 1 twice and then 0 once leaves no script active. Code
// that can run inside another script has to put back the earlier state rather than clear the flag.
void SetScriptRunningFlag(uint8_t running) { gScriptRunning = running; }

int16_t FontLineHeight(int16_t fontNumber, int32_t faceAndSize) {
    return gScript.fontLineHeight(fontNumber, faceAndSize);
}

// This and the four calls below do nothing under the defaults, and a call made then is not
// repeated after installation. The engine's routines must therefore be installed before start-up
// reaches these steps.
void InitScriptTables() { gScript.initScriptTables(); }
void RegisterExternalRequests() { gScript.registerExternalRequests(); }
void RegisterBuiltins() { gScript.registerBuiltins(); }
void InitItValue() { gScript.initItValue(); }
void StopInterpreter() { gScript.stopInterpreter(); }
void SetResultText(const uint8_t* text) { gScript.setResultText(text); }
// Null can mean that no routine is installed or that the routine itself answered null; the caller
// cannot tell which.
ObjectHandle ScriptTextContainer() { return gScript.textContainer != nullptr ? gScript.textContainer() : nullptr; }
bool CallPluginPropertyHandler(ObjectHandle object, int16_t atom, const ScriptValue* value, int16_t modifier,
                               Handle chunks) {
    return gScript.callPluginPropertyHandler(object, atom, value, modifier, chunks);
}

// Reading and writing the count are separate entries, so they must be installed as a pair. With
// only one replaced, a count that is put would not be the one read back.
int32_t GetMessageNestingCount() { return gScript.messageNestingCount(); }
void PutMessageNestingCount(int32_t count) { gScript.setMessageNestingCount(count); }
