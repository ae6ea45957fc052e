// script/commands/commands.h: the command and function tables, containers, the
// assignment and arithmetic commands, and the script services other
// subsystems and plug-ins call. A command word is looked up in one table of
// keywords, a function name in another; each entry holds a routine that
// reads its own operands from the scanner. A container is a variable, an
// object's text, the selection or a property, parsed once into a record,
// read or written with a put mode, then released.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"
#include "core/bytes/pascal_string.h"

struct ScriptValue;
using ObjectHandle = Handle;

// Command table: a name table of 22-byte records: the name (a PascalString
// of at most kCommandNameMaximum characters in 16 bytes), a 16-bit present
// flag and a 32-bit handler number. Handlers take the root object's handle;
// what they answer is ignored.
using CommandHandler = intptr_t (*)(intptr_t rootObject);
constexpr int16_t kCommandNameMaximum = 15;
constexpr int16_t kCommandRecordSize = 22;
void RegisterCommands();
// Replaces the handler of a name already there. A name longer than
// kCommandNameMaximum is refused (false): its entry could never be found.
bool RegisterCommand(const uint8_t* name, CommandHandler handler);
// A word of 4 to 8 characters beginning "exec" goes to the "exec" entry when
// there is one. Names compare exactly.
bool FindCommand(const uint8_t* word, CommandHandler* handler);
bool IsCommandName(const uint8_t* word);
// Runs the command of the current token's word; false when there is none.
bool CallCommand(const uint8_t* word);
// The line end, or "else".
bool IsStatementEnd();

// Function table: a DynArray of 20-byte entries, the name (cut to 15
// characters) in 16 bytes and a 32-bit handler number, in registration
// order. The modifier is the atom of the word written before the name, -1
// for none; parenthesized is 1 for name(...), 0 for the "the" and "of"
// forms. The function's value is the Accumulator's when it returns.
using FunctionHandler = intptr_t (*)(intptr_t rootObject, intptr_t modifier, intptr_t parenthesized);
constexpr int16_t kFunctionNameMaximum = 15;
void RegisterFunctions();
// Answers the handler the name had before, or null.
FunctionHandler RegisterFunction(const uint8_t* name, FunctionHandler handler);
// The entry's index, or -1; exact comparison.
int32_t FindFunction(const uint8_t* name, FunctionHandler* handler);
// At the current token: an optional modifier word of the atom list, then a
// function name, consumed; the scanner is put back when there is none.
bool LookUpFunctionCall(FunctionHandler* handler, int16_t* modifier);
// Calls the handler with the root object, the evaluator's pending
// operation kept around it.
void CallFunctionHandler(FunctionHandler handler, int16_t modifier, bool parenthesized);
// The modifier words in the order they are interned.
enum FunctionModifier : int16_t {
    kModifierLong, kModifierShort, kModifierAbbreviated, kModifierAbbrev, kModifierAbbr, kModifierGlobal,
    kModifierLocal, kModifierCount
};
int16_t FunctionModifierAtom(FunctionModifier which);
// Argument helpers: parenthesized reads a whole expression (it stops before
// "," or ")"), else one operand. The numeric ones raise kScriptErrorNotNumber.
void EvaluateFunctionArgument(bool parenthesized);
int32_t FunctionArgumentInteger(bool parenthesized);
double FunctionArgumentReal(bool parenthesized);
void FunctionArgumentText(bool parenthesized, uint8_t* out);

// Containers.
constexpr int16_t kDestinationObject = 0;       // an object that holds text
constexpr int16_t kDestinationVariable = 1;
constexpr int16_t kDestinationSelection = 2;
constexpr int16_t kDestinationMessageBox = 3;
constexpr int16_t kDestinationTheTarget = 4;
constexpr int16_t kDestinationTarget = 5;       // "target" without "the"
constexpr int16_t kDestinationNone = 6;
constexpr int16_t kDestinationNoText = 7;       // an object that holds no text
constexpr int16_t kVariableNameMaximum = 63;
struct Destination {
    int16_t kind;
    ObjectHandle object;          // kinds 0 and 7, in use while the record lives
    PascalString variableName;    // kind 1, lower case
};
constexpr int16_t kContainerProperty = 0;
constexpr int16_t kContainerUserProperty = 1;
constexpr int16_t kContainerDestination = 2;
constexpr int16_t kContainerNothing = 3;
struct NamedContainer {
    int16_t kind;
    ObjectHandle object;          // kinds 0 and 1, in use while the record lives
    int16_t propertyAtom;
    int16_t modifier;
    PascalString userPropertyName;
    Destination destination;
    Handle chunks;                // ChunkList, or null
};
// Undefined rules of GetFromDestination.
constexpr int16_t kUndefinedIsName = 0;
constexpr int16_t kUndefinedIsZero = 1;
constexpr int16_t kUndefinedRaises = 2;
// Content kinds.
constexpr int16_t kContentsText = 1;
constexpr int16_t kContentsOther = 3;

void ParseDestination(Destination* record, bool objectsWithoutTextAllowed);
int16_t IsSpecialDestinationWord();
bool GetFromDestination(Destination* record, Handle chunkList, ScriptValue* out, int16_t undefinedRule);
bool PutIntoDestination(Destination* record, Handle chunkList, ScriptValue* value, int16_t putMode, bool format);
bool GetDestinationKind(Destination* record, Handle chunkList, int16_t* kind, int32_t* value);
// The message box as a container: false while the player has none. A put
// raises kScriptErrorBadChunk without one.
bool HasMessageBox();
void ReadMessageBoxText(Handle out);
void PutIntoMessageBox(ScriptValue* value, Handle chunkList, int16_t putMode);
// Modes of ParseNamedContainer.
constexpr int16_t kParsePropertyOnly = 0;
constexpr int16_t kParseDestinationOnly = 1;
constexpr int16_t kParseEither = 2;
void InitNamedContainer(NamedContainer* record);
void ParseNamedContainer(NamedContainer* record, int16_t mode);
bool PutIntoNamedContainer(NamedContainer* record, ScriptValue* value, int16_t putMode);
bool GetFromNamedContainer(NamedContainer* record, ScriptValue* out);
bool GetNamedContainerKind(NamedContainer* record, int16_t* kind, int32_t* value);
// Frees the chunks and ends the object's use; the record is then empty.
void FreeNamedContainer(NamedContainer* record);

// The assignment and arithmetic commands.
intptr_t PutCommand(intptr_t rootObject);
// Who sees the text a put with no container shows in the message box (a
// harness that prints it); null for none.
using MessageBoxPutWatcher = void (*)(Handle text);
void SetMessageBoxPutWatcher(MessageBoxPutWatcher watcher);
intptr_t PlaceCommand(intptr_t rootObject);
intptr_t GetCommand(intptr_t rootObject);
intptr_t AddCommand(intptr_t rootObject);
intptr_t SubtractCommand(intptr_t rootObject);
intptr_t MultiplyCommand(intptr_t rootObject);
intptr_t DivideCommand(intptr_t rootObject);
intptr_t SetCommand(intptr_t rootObject);
intptr_t RemoveCommand(intptr_t rootObject);
intptr_t GlobalCommand(intptr_t rootObject);
// The arithmetic steps: target = target op operand. Both must be numbers
// (types 1 or 2). Sums, differences and products stay integers within
// -2147483647..2147483647; a quotient is always a real.
void AddValues(const ScriptValue* operand, ScriptValue* target);
void SubtractValues(const ScriptValue* operand, ScriptValue* target);
void MultiplyValues(const ScriptValue* operand, ScriptValue* target);
void DivideValues(const ScriptValue* operand, ScriptValue* target);   // kScriptErrorDivideByZero

// Script services. Each that parses text saves the scanner and puts it
// back, and answers a failure as its error number (0 for none).
int16_t SendCommandLine(const uint8_t* line);     // ends with a CR
// The message box's line procedure: the line runs as SendCommandLine's, and
// a failure no handler reported is shown in the error alert.
void RunMessageBoxLine(intptr_t lineData, Handle line, uint8_t character);
bool SendArrowKey(int16_t keyCode);
// The value's text, cut to bufferSize - 1 bytes and always zero-ended.
bool EvaluateCString(const char* expression, char* buffer, int32_t bufferSize);
int16_t PutIntoContainerNamed(const uint8_t* container, ScriptValue* value, int16_t putMode);
int16_t GetContainerValueNamed(const uint8_t* container, ScriptValue* out);
int16_t GetContainerKindNamed(const uint8_t* container, int16_t* kind, int32_t* value);
// Raises the code with its text from the STR# list given (a plug-in's own
// texts); the report after it goes back to the script error list.
[[noreturn]] void RaiseErrorFromList(int16_t listId, int16_t code);
// Measured in the current port, whose text settings are put back; each out
// may be null. faceAndSize: the style in the low and the size in the high
// half.
void GetFontMetrics(int16_t fontNumber, int16_t style, int16_t size, int16_t* lineHeight, int16_t* ascent,
                    int16_t* descent);
int16_t FontLineHeightOf(int16_t fontNumber, int32_t faceAndSize);
