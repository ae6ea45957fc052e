// script/context/context.h: the execution context and variables. One 'CTXT' object
// lives from start-up to shutdown: the global variables, the name of the
// handler being run, and a stack of handler frames. A frame is one thread of
// script execution (a visit to another stack pushes a fresh one): the local
// variables of the innermost handler with the saved scopes of those it
// interrupted, "me", the target, the parameter lists, open files, pushed
// cards, recent cards and a scratch chunk list. Outside every handler of the
// first frame, local and global variables are the same table.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"
#include "core/bytes/pascal_string.h"
#include "core/services/stack_services.h"

struct ClassRecord;
struct ScriptValue;
using ObjectHandle = Handle;

constexpr uint32_t kVariableTableClassCode = 0x56415220;    // 'VAR '
constexpr uint32_t kExecutionContextClassCode = 0x43545854;  // 'CTXT'

// Class registration, in this order: 'TXTC' (script/chunks/chunks.h), 'VAR ',
// 'CTXT'. 'CTXT' makes the one text container object all frames share.
ClassRecord* RegisterVariableTableClass();
ClassRecord* RegisterExecutionContextClass();
// The one text container object, kept by the class 'CTXT'; null before
// that class is registered.
ObjectHandle SharedTextContainer();

// The execution context object; null before start-up made it.
ObjectHandle ExecutionContext();
// Start-up: a 'CTXT' becomes the execution context, the international
// records are copied for the engine, the scanner is set to no token and the
// Accumulator made empty.
void StartExecutionContext();
// Shutdown: msgDispose to the context (every scope ended, every frame
// popped), which is then forgotten.
void DisposeExecutionContext();
// The engine's copies of the international records; null before start-up.
Handle ScriptIntlFormat();
Handle ScriptIntlNames();

// A handler frame, a relocatable block.
struct SavedScope {
    ObjectHandle variables;
    PascalString name;
};
struct PushedCard {
    int32_t cardId;
    int16_t stackNumber;
};
struct OpenScriptFile {
    PascalString fileName;
    int16_t dosHandle;
};
struct HandlerFrame {
    PascalString name;               // the innermost running handler's; empty at the base
    ObjectHandle localVariables;     // a 'VAR ' table
    uint8_t ownsLocalVariables;      // 1 when the frame made its base table (and disposes it)
    Handle savedScopes;              // DynArray of SavedScopes of interrupted handlers
    ObjectHandle currentScript;      // where message searches start; "me" is its owner
    Handle parameterStack;           // DynArray of ParameterList handles, innermost last
    Handle chunkList;                // scratch chunk list of the commands
    ObjectHandle textContainer;      // the shared 'TXTC' object
    Handle openFiles;                // RecordList of OpenScriptFiles
    Handle pushedCards;              // DynArray of PushedCards
    ObjectRef target;                // "the target" of the current message
};

// Frames. A null table makes the frame create (and later dispose) its own.
Handle NewHandlerFrame(ObjectHandle variables);
// Ends every scope, closes the frame's text files, disposes its own base
// table and frees the lists.
void DisposeHandlerFrame(Handle frame);
// Closes every text file the frame's scripts opened and forgets them.
void CloseFrameFiles(Handle frame);
// Begins a scope: the current name and table are saved, the frame gets a
// new empty table and an empty name.
bool PushScope(Handle frame);
// Ends a scope: false when none was begun. The restored name goes to
// restoredName when given.
bool PopScope(Handle frame, uint8_t* restoredName);
// The context's current frame and what the commands take from it; null or
// empty without a context.
Handle CurrentHandlerFrame();
Handle FrameChunkList();
ObjectHandle FrameTextContainer();
// The 'VAR ' table of the global variables; null without a context.
ObjectHandle GlobalVariableTable();
// The context's name of the handler being entered or resumed.
const uint8_t* ContextMessageName();
void SetContextMessageName(const uint8_t* name);

// Variables, through the context (names lower-cased, at most 255
// characters). The setters answer 1 put, 0 refused, 2 a plug-in's class
// name; the getters 0 failed, 1 found, 2 not defined (the value is then the
// name's text). Out values are overwritten without being disposed.
constexpr int16_t kVariableRefused = 0;
constexpr int16_t kVariablePut = 1;
constexpr int16_t kVariableClassName = 2;
constexpr int16_t kVariableFailed = 0;
constexpr int16_t kVariableFound = 1;
constexpr int16_t kVariableUndefined = 2;
int16_t SetLocalVariable(const uint8_t* name, Handle chunkList, int16_t putMode, ScriptValue* value);
int16_t SetGlobalVariable(const uint8_t* name, Handle chunkList, int16_t putMode, ScriptValue* value);
int16_t GetLocalVariable(const uint8_t* name, Handle chunkList, ScriptValue* out);
int16_t GetGlobalVariable(const uint8_t* name, Handle chunkList, ScriptValue* out);
// Where a variable's value lies in its table's value array, for a reading
// or a change made at once: no message to the context, no chunk. Indexes
// stay while the table lives; the value is copied in and out.
struct VariableSlot {
    Handle valueArray;
    int32_t valueIndex;
};
// False when the name is no variable of the table (yet).
bool FindVariableSlot(ObjectHandle table, const uint8_t* name, VariableSlot* out);
// The same in the current handler's local table; false without a context.
bool FindLocalVariableSlot(const uint8_t* name, VariableSlot* out);
// The slot's value as it lies (nothing cloned), and back: false, and
// nothing written, when the slot is outside its array.
bool ReadVariableSlot(const VariableSlot& slot, ScriptValue* out);
void WriteVariableSlot(const VariableSlot& slot, const ScriptValue& value);
// "global": the global (made when missing) becomes visible in the current
// handler; 0 when the name is already a different local.
int16_t DeclareGlobal(const uint8_t* name);
// The global's value as text; false, with nothing in out, when undefined.
bool GetGlobalText(const uint8_t* name, ScriptValue* out);
// The global's whole text into out; false without an execution context.
bool GlobalLinesInto(const uint8_t* name, Handle out);
// Line n (from 1) of the global's text without its CR, at most 255
// characters; false when empty or missing.
bool GetGlobalLine(const uint8_t* name, int32_t n, uint8_t* out);
// AddLineToGlobal and InitItValue are the core's (core/services/script_services.h),
// installed by InstallScriptEngine.

// The staging value of "it" that commands fill: an empty text from
// InitItValue on.
ScriptValue* ItStagingValue();
