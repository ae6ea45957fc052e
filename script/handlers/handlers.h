// script/handlers/handlers.h: scripts, handlers, statements and the message path.
// A part's script object 'SCRP' keeps the text, an index of its handlers
// and a jump table of its if, else and repeat structures, both built on
// first use. A handler runs statement by statement; a message travels from
// the first script on its target's path upwards until a handler takes it.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"

using ObjectHandle = Handle;
struct ClassRecord;

// The class code is kScriptClassCode (stack/parts.h).
// The largest script text, its final carriage return included.
constexpr int32_t kScriptTextLimit = 32767;
// Handlers nested deeper than this raise kScriptErrorTooDeep.
constexpr int32_t kHandlerNestingLimit = 64;

ClassRecord* RegisterScriptClass();
// 'Appl', the application object's class (script/properties/application_object.h).
ClassRecord* RegisterApplicationClass();
ObjectHandle NewPartScriptObject(ObjectHandle owner);

// One handler of a script, in the order of the text.
struct HandlerIndexEntry {
    Handle name;           // PascalString, lower case
    int32_t bodyOffset;    // just after the name on the "on"/"function" line
    int16_t errorCode;     // found while indexing; raised when the handler runs
    int32_t errorOffset;
};
// The jump of one structure: keyOffset is just after its "if", "else" or
// "repeat"; target is where execution goes on when it is left.
struct StructureEntry {
    int32_t keyOffset;
    int32_t target;
};

// The script object's text (null without one) and its indexes, built when
// missing. A failure while indexing a handler stays in its entry.
Handle ScriptText(ObjectHandle script);
Handle ScriptHandlerIndex(ObjectHandle script, bool functions);
Handle ScriptStructureIndex(ObjectHandle script);
// The target of the structure whose keyword ends at keyOffset; 0 when none.
int32_t StructureTarget(Handle structureIndex, int32_t keyOffset);

// Runs the handler; true when it took the message. The argument text is
// read by the tokenizer up to its line end (or a ")").
bool RunScriptHandler(ObjectHandle script, bool function, const uint8_t* name, const uint8_t* argumentText);
// Records the position (unless one is) and raises the error.
void RaiseScriptErrorAt(int16_t error, int32_t offset);
int32_t HandlerNestingDepth();

// Statement results.
constexpr int16_t kStatementAtElse = 0;
constexpr int16_t kStatementDone = 1;
constexpr int16_t kStatementReturn = 2;
constexpr int16_t kStatementPass = 3;
constexpr int16_t kStatementExit = 4;
int16_t ExecuteStatement(Handle structureIndex, const uint8_t* textStart);
// Called once per statement; a test tool may end a run from it.
void SetStatementHook(void (*hook)());
// Called after each turn of a wait with the ticks it let pass (at least 1),
// so that a test tool bounds waits as it bounds statements.
void SetWaitHook(void (*hook)(int64_t ticks));
void CountWaitTicks(int64_t ticks);
void ClearAbortRequest();
// The user's stop keys (Control with "." or Break) and a quit of the
// player set the request, looked for between statements and in waits; the
// running handlers then end with the silent cancel. Tests may set it.
void RaiseIfStopRequested();
void SetAbortRequestForTesting();
bool ScriptAbortRequested();

// Message kinds.
constexpr int16_t kMessageCommand = 0;
constexpr int16_t kMessageFunction = 1;
constexpr int16_t kMessageSystem = 2;
constexpr int16_t kMessageNavigation = 3;
bool SendMessageTo(ObjectHandle target, const uint8_t* name, const uint8_t* argumentText, int16_t kind);
bool SendMessageToObjectKind2(ObjectHandle object, const uint8_t* name, const uint8_t* argumentText);
bool SendMessageToCurrentCard(const uint8_t* name, const uint8_t* argumentText);
// Hands the core sendMessageToObject, sendMessageToCard and abortRequested.
void InstallMessageServices();
bool SearchMessagePath(int16_t kind, const uint8_t* name, const uint8_t* argumentText);
bool IsSystemMessageName(const uint8_t* name);
void SetMessagePathOrder(uint8_t builtinsFirst);
uint8_t GetMessagePathOrder();
int32_t MessageNestingCount();
void SetMessageNestingCount(int32_t count);
// The word nothing took, for error 13.
const uint8_t* OffendingWord();
void SetOffendingWord(const uint8_t* word);
// The end-of-message reset: the application object's msgEndOfScript, or,
// without one, the script lock's release and the abort request's clearing.
// ReleaseScriptLock is the reset's first step.
void RunEndOfMessageReset();
void ReleaseScriptLock();
// How many times the end-of-message reset has run (a count for tests).
int32_t EndOfMessageResets();
// The update lock of the main window object that the first handler takes
// and the end-of-message reset releases.
bool ScriptLockHeld();
void BeginScriptLock();

// Script errors.
constexpr int16_t kErrorFormattedFrom = 125;   // no text of their own below 130
void FormatScriptError(uint8_t* out, const uint8_t* offendingWord);
void SetErrorReported(bool reported);
bool ErrorWasReported();
int32_t ScriptErrorOffset();
void SetScriptErrorOffset(int32_t offset);
void ClearScriptErrorOffset();
void ReportScriptFailure();
void ShowScriptErrorOutsideHandler();
void ResetAfterScriptError();
// Shows the report's text instead of an alert (a test tool's hook); null
// puts the alerts back. recursion is set for error 85's own dialog.
void SetScriptErrorDisplay(void (*display)(const uint8_t* text, bool recursion, bool insideHandler));
