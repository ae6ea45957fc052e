// script/script.h: the script engine. Scripts are read token by token from
// their text by one global scanner; every value they compute is a
// ScriptValue (core/services/script_value.h), and the evaluator keeps its working
// values in the Accumulator, a second operand and the evaluator stack.
// "The result" is one text handle that commands set to report an outcome.
// One script runs at a time: these are single global instances, and every
// nested reading of script text saves and restores them.
#pragma once
#include <cstdint>
#include <cstring>

#include "core/coords.h"
#include "core/memory/memory.h"
#include "core/bytes/pascal_string.h"
#include "core/services/script_services.h"
#include "core/services/script_value.h"
// Chunks and the text container; the execution context and variables.
#include "script/chunks/chunks.h"
#include "script/context/context.h"
// The command and function tables, containers and the script services.
#include "script/commands/commands.h"
// Expressions and their entry points; properties and their adapters.
#include "script/expressions/expressions.h"
#include "script/handlers/handlers.h"
#include "script/properties/properties.h"

struct ClassRecord;

// Start-up. InstallScriptEngine hands the engine's routines to the core
// (core/services/script_services.h), whose application start-up then runs
// InitScriptTables and RegisterBuiltins; it must run before that start-up.
void InstallScriptEngine();

// Value lifetime. Every setter takes a dispose-first flag: when set, what
// the value owned is freed before the new content is stored.
void InitValue(ScriptValue* value);
// Frees what the value owns; the type code is left as it was.
void DisposeValue(ScriptValue* value);
// A deep copy: text gets clones of both handles, a slice of positive length
// becomes owned text, a list is copied item by item.
void CopyValue(const ScriptValue* source, ScriptValue* destination, bool disposeFirst);
// Type 5 is not empty; an empty text or slice is.
bool ValueIsEmpty(const ScriptValue* value);
// An empty slice: type 4, length 0.
void SetValueEmpty(ScriptValue* value, bool disposeFirst);
void SetValueInteger(int32_t integer, ScriptValue* value, bool disposeFirst);
void SetValueUnsigned(uint32_t number, ScriptValue* value, bool disposeFirst);
void SetValueReal(double real, ScriptValue* value, bool disposeFirst);
void SetValueBoolean(uint8_t boolean, ScriptValue* value, bool disposeFirst);
void SetValuePoint(const CoordPoint* point, ScriptValue* value, bool disposeFirst);
void SetValueRect(const CoordRect* rect, ScriptValue* value, bool disposeFirst);
// The text setters stamp the value with the running handler's container;
// SetValueTextHandles takes over both handles (container null: the running
// handler's), SetValueList takes over the list.
void SetValuePascalText(const uint8_t* text, ScriptValue* value, bool disposeFirst);
void SetValueTextCopy(Handle text, ScriptValue* value, bool disposeFirst);
void SetValueTextHandles(Handle text, Handle companion, ObjectHandle container, ScriptValue* value,
                         bool disposeFirst);
void SetValueList(Handle list, ScriptValue* value, bool disposeFirst);

// Reading a value: each converts it in place with CoerceValue and answers
// false when that fails. What the text and list readers hand back is still
// owned by the value.
bool GetValueInteger(ScriptValue* value, int32_t* out);
bool GetValueUnsigned(ScriptValue* value, uint32_t* out);
bool GetValueReal(ScriptValue* value, double* out);
bool GetValueBoolean(ScriptValue* value, uint8_t* out);
bool GetValuePoint(ScriptValue* value, CoordPoint* out);
bool GetValueRect(ScriptValue* value, CoordRect* out);
bool GetValueList(ScriptValue* value, Handle* out);
// The text copied into the handle, resized to fit.
bool GetValueTextInto(ScriptValue* value, Handle out);
// At most 255 characters.
bool GetValuePascalText(ScriptValue* value, uint8_t* out);
bool GetValueTextHandles(ScriptValue* value, Handle* text, Handle* companion, ObjectHandle* container);

// Conversions, in place. None raises: a failed one answers false and leaves
// the value as far as it got (a real too large for an integer stays a real).
bool CoerceValue(ScriptValue* value, uint32_t type);
// Text that reads as a signed integer becomes type 2, else as a real type 1.
bool MakeValueNumeric(ScriptValue* value);
// For display and comparison: reals by the number format; text, slices and
// empty values stay.
void ValueToText(ScriptValue* value);
// Always leaves owned text: reals with 13 decimals, slices copied, empty
// values and invalid types as empty text.
void ValueToTextHandle(ScriptValue* value);
// ValueToText, then at most maximum characters into out; answers the length.
int16_t ValueToPascalLimited(ScriptValue* value, uint8_t* out, int16_t maximum);

// The number format reals are shown with (the numberformat property):
// minimum integer digits, decimals, and whether trailing zeros stay.
struct NumberFormat {
    int16_t minimumDigits = 1;
    int16_t decimals = 6;
    bool keepTrailingZeros = false;
};
const NumberFormat& CurrentNumberFormat();
void SetNumberFormat(const NumberFormat& format);

// Chunks of a value, through its text container's contents handlers. A
// chunk list is a DynArray of chunk descriptors; null or empty means the
// whole value.
bool GetValueChunk(Handle chunkList, const ScriptValue* source, ScriptValue* destination);
// putMode: kPutInto, kPutAfter, kPutBefore.
constexpr int16_t kPutInto = 0;
constexpr int16_t kPutAfter = 1;
constexpr int16_t kPutBefore = 2;
bool PutValueChunk(Handle chunkList, int16_t putMode, ScriptValue* source, ScriptValue* destination);
bool NarrowValueToChunk(ScriptValue* value, Handle chunkList);

// Value lists: a DynArray of values it owns. Appending and reading copy
// deeply; disposing the list disposes every item.
Handle NewValueList();
Handle CopyValueList(Handle list);
void DisposeValueList(Handle list);
void AppendValueListItem(const ScriptValue* value, Handle list);
// Index from 0. The item is copied into out, which is overwritten without
// being disposed; false for a null list or an index past the end.
bool GetValueListItem(Handle list, int32_t index, ScriptValue* out);
int32_t CountValueListItems(Handle list);
// Items joined by "," without spaces, a nested list in "(" and ")".
void ValueListToText(Handle list, Handle out);

// "The result".
void SetResult(const uint8_t* text);               // null empties it
void SetResultFromHandle(Handle text);             // a copy; null empties it
// The value's text as a user reads it (numbers by the number format); the
// value is left as that text.
void SetResultFromValue(ScriptValue* value);
bool ResultIsEmpty();
Handle GetResultHandle();                          // never freed by the caller

// The Accumulator: every expression, factor, function and property getter
// answers into it. Each setter first empties it. SetAccumulatorInteger,
// SetAccumulatorBoolean, SetAccumulatorPoint and SetAccumulatorRect are the
// core's (core/services/script_services.h), installed by InstallScriptEngine.
void SetAccumulatorTextHandle(Handle text);        // takes the handle over
void SetAccumulatorTextClone(Handle text);
void SetAccumulatorPascal(const uint8_t* text);
void SetAccumulatorBytes(const uint8_t* bytes, int32_t count);
void SetAccumulatorUnsigned(uint32_t number);
void SetAccumulatorList(Handle list);              // a deep copy; the caller keeps its own
void SetAccumulatorReal(double real);
void SetAccumulatorEmpty();
void SetAccumulatorValue(const ScriptValue* value);  // a deep copy
ScriptValue* GetAccumulatorValue();
// A non-text Accumulator becomes owned text; a text one loses its
// companion and takes the running handler's container.
void MakeAccumulatorPlainText();

// Values the evaluator holds ("slots").
// Raises kScriptErrorNoData for a text without its handle.
void SlotToPascal(ScriptValue* value, uint8_t* out, int16_t maximum);
bool SlotIsNumeric(ScriptValue* value);
// Reals are cut to -2147483647..2147483647; raises kScriptErrorIntegerTooLarge
// outside minimum..maximum.
int32_t SlotToIntegerInRange(ScriptValue* value, int32_t minimum, int32_t maximum);
void EmptySlot(ScriptValue* value);

// The pending binary operation. kNoOperator: none pending.
constexpr int16_t kNoOperator = 23;
ScriptValue* GetSecondOperand();
int16_t PendingOperator();
void SetPendingOperator(int16_t operatorCode);
int16_t CurrentOperator();
void SetCurrentOperator(int16_t operatorCode);

// The evaluator stack. Pushes move ownership onto the stack without copying;
// pops move it back.
void PushAccumulator();
void PopAccumulator();
void PushSecondOperand();
void PopSecondOperand();
// Pops the second operand pushed when the stack was depth deep, dropping
// what a nested evaluation left above it. False when nothing is left: an
// error report inside that evaluation reset the evaluator, so the failure
// must go on rather than be caught.
bool PopSecondOperandPushedAt(int32_t depth);
int32_t EvaluatorStackDepth();
void DropStackEntries(int32_t count);
// The earliest of the last count entries becomes the Accumulator.
void KeepFirstOfStackEntries(int32_t count);
// The Accumulator becomes a list of the last count entries, in push order.
void StackEntriesToList(int32_t count);

// Chunk extraction: a container writes the chunk into the two work handles,
// which are then moved into the Accumulator and stamped with the saved
// container.
Handle ChunkWorkText();
Handle ChunkWorkCompanion();
void SetSavedContainer(ObjectHandle container);
void TakeChunkIntoAccumulator();

void InitEvaluatorStorage();
void InitAccumulator();
// After a script error: the stack emptied, the work handles sized to 0, the
// Accumulator and the second operand emptied.
void ResetEvaluatorStorage();

// Token codes. Codes 22 to 44 are the binary operators (operator = code - 22).
constexpr int16_t kTokenWord = 0;
constexpr int16_t kTokenString = 1;
constexpr int16_t kTokenInteger = 2;
constexpr int16_t kTokenReal = 3;       // also "pi"
constexpr int16_t kTokenInto = 4;
constexpr int16_t kTokenAfter = 5;
constexpr int16_t kTokenBefore = 6;
constexpr int16_t kTokenExit = 7;
constexpr int16_t kTokenEnd = 8;
constexpr int16_t kTokenIf = 9;
constexpr int16_t kTokenThen = 10;
constexpr int16_t kTokenElse = 11;
constexpr int16_t kTokenRepeat = 12;
constexpr int16_t kTokenNextRepeat = 13;
constexpr int16_t kTokenEndIf = 14;
constexpr int16_t kTokenPass = 15;
constexpr int16_t kTokenEndRepeat = 16;
constexpr int16_t kTokenExitRepeat = 17;
constexpr int16_t kTokenLineEnd = 18;   // a carriage return, or a comment with its line
constexpr int16_t kTokenComma = 19;
constexpr int16_t kTokenOpenParen = 20;
constexpr int16_t kTokenCloseParen = 21;
constexpr int16_t kTokenPlus = 22;
constexpr int16_t kTokenMinus = 23;
constexpr int16_t kTokenTimes = 24;
constexpr int16_t kTokenDivide = 25;
constexpr int16_t kTokenDiv = 26;
constexpr int16_t kTokenMod = 27;
constexpr int16_t kTokenPower = 28;
constexpr int16_t kTokenLess = 29;
constexpr int16_t kTokenLessOrEqual = 30;
constexpr int16_t kTokenGreater = 31;
constexpr int16_t kTokenGreaterOrEqual = 32;
constexpr int16_t kTokenEqual = 33;      // "=", "is"
constexpr int16_t kTokenNotEqual = 34;   // "<>", "><", "is not"
constexpr int16_t kTokenConcat = 35;
constexpr int16_t kTokenConcatSpace = 36;
constexpr int16_t kTokenNot = 37;
constexpr int16_t kTokenAnd = 38;
constexpr int16_t kTokenOr = 39;
constexpr int16_t kTokenIsIn = 40;
constexpr int16_t kTokenIsNotIn = 41;
constexpr int16_t kTokenContains = 42;
constexpr int16_t kTokenIsWithin = 43;
constexpr int16_t kTokenIsNotWithin = 44;
constexpr int16_t kTokenPrevious = -1;
constexpr int16_t kTokenNext = -2;
constexpr int16_t kTokenThis = -3;
constexpr int16_t kTokenTenth = -4;      // -4 "tenth" to -13 "first"; value 10 down to 1
constexpr int16_t kTokenFirst = -13;
constexpr int16_t kTokenLast = -14;
constexpr int16_t kTokenMiddle = -15;
constexpr int16_t kTokenAny = -16;
constexpr int16_t kTokenTen = -17;       // -17 "ten" to -27 "zero"; value 10 down to 0
constexpr int16_t kTokenZero = -27;
constexpr int16_t kTokenLinefeed = -28;  // -28 to -36: value is a PascalString
constexpr int16_t kTokenFormfeed = -29;
constexpr int16_t kTokenReturn = -30;
constexpr int16_t kTokenTab = -31;
constexpr int16_t kTokenSpace = -32;
constexpr int16_t kTokenQuote = -33;
constexpr int16_t kTokenEmpty = -34;
constexpr int16_t kTokenDown = -35;
constexpr int16_t kTokenUp = -36;
constexpr int16_t kTokenFalse = -37;
constexpr int16_t kTokenTrue = -38;
constexpr int16_t kTokenOther = -39;     // any other character
// The type of the current token before anything was read.
constexpr int16_t kTokenNone = 46;

// A saved scanner position. The scan limit travels with it, so a nested
// reading of another text puts the first text's end back too.
struct ScannerState {
    const uint8_t* scanPointer;
    const uint8_t* tokenStart;
    int16_t tokenType;
    int16_t tokenLength;
    uint8_t isReserved;
    intptr_t tokenValue;
    const uint8_t* scanLimit;
    const uint8_t* scanBase;
    const uint8_t* outerBase;
    const uint8_t* outerLimit;
    PascalString tokenText;   // kept only for a word
};

// Scanner position. The scan limit is where the text ends; null means the
// text ends at its first zero byte. The scanner never reads at or past the
// end: there it answers a line end that does not move.
void SetScanLimit(const uint8_t* end);
const uint8_t* GetScanLimit();
// The text from begin to end becomes the one being read (the scan pointer is
// not moved).
void SetScanText(const uint8_t* begin, const uint8_t* end);
// For a place handed in from outside the engine, before the scanner moves
// there: a place in the text being read keeps that text's end; any other
// place is a text of the caller's own, read to its zero byte, and the text it
// stands in for comes back with its end when the caller returns to a place
// in it.
void SetScanPlace(const uint8_t* place);
// Sets the scan pointer and reads the first token; a null text does nothing.
void ScanFrom(const uint8_t* text);
// Scans the count bytes at text: the limit and the first token.
void ScanTextFrom(const uint8_t* text, int32_t count);
void SetScanPointer(const uint8_t* text);
const uint8_t* GetScanPointer();
const uint8_t* GetTokenStart();
// Forgets the token start, after a script error.
void ForgetTokenStart();
void SaveScanner(ScannerState* state);
// Start-up: the current token becomes kTokenNone.
void SetTokenType(int16_t type);
void RestoreScanner(const ScannerState& state);

// Reading.
void NextToken();
// While a memo is active, a token read from a place in its text (begin up
// to limit, the scan limit it is read with) is kept and read again from the
// memo: for a running text, which does not change while it runs. Begin
// answers the memo that was active, for End to bring back.
struct TokenMemoState {
    uint32_t stamp;  // 0: none
    const uint8_t* begin;
    const uint8_t* limit;
};
TokenMemoState BeginTokenMemo(const uint8_t* begin, const uint8_t* limit);
void EndTokenMemo(const TokenMemoState& outer);
// Moves the scan pointer over blanks and continuations and answers it.
const uint8_t* SkipBlanks();
// Moves the scan pointer past the end of the logical line.
void SkipToLineEnd();
// Each backslash or 0xFD before a carriage return becomes two spaces.
void BlankContinuations(Handle text);

// The current token, owned by the scanner. The questions below read it in
// place: every trial reading asks them, several times a word.
struct ScriptToken {
    int16_t type;
    const uint8_t* start;     // the token's first character in the source
    const uint8_t* scan;      // the first character after it
    PascalString text;        // a word lower-cased; empty for other tokens
    int16_t length;
    intptr_t value;           // of a reserved word; kept by other tokens
    uint8_t isReserved;
};
extern ScriptToken gScannerToken;
inline ScriptToken& CurrentToken() { return gScannerToken; }

// The current token; none of the questions consumes it.
inline int16_t GetTokenType() { return gScannerToken.type; }
// Words, numbers and literals: their characters (words capped at 255).
inline int16_t GetTokenLength() { return gScannerToken.length; }
// Of a reserved word: its value (a number, or the address of a constant's
// PascalString or of pi's double).
inline intptr_t GetTokenValue() { return gScannerToken.value; }
inline bool TokenIsPlainWord() { return gScannerToken.type == kTokenWord; }
inline bool TokenIsReservedWord() { return gScannerToken.isReserved != 0; }
bool TokenIsNumber();
bool TokenIsSymbol();
inline bool TokenIsWord(const uint8_t* word) {
    const uint8_t* text = gScannerToken.text;
    return gScannerToken.type == kTokenWord && text[0] == word[0] && std::memcmp(text + 1, word + 1, word[0]) == 0;
}
// The lower-cased word, a PascalString; empty for other tokens.
inline uint8_t* GetTokenText() { return gScannerToken.text; }
uint8_t GetTokenFirstChar();
// The source from the token start to the scan pointer, lower-cased, in a
// shared buffer.
const uint8_t* GetTokenSourceLower();

// Consuming. AcceptWord is the core's (core/services/script_services.h), installed
// by InstallScriptEngine: a plain word equal to the given one is consumed.
void ExpectWord(const uint8_t* word, int16_t error);
bool AcceptToken(int16_t code);
void ExpectToken(int16_t code, int16_t error);
// Raise kScriptErrorSyntax unless the token ends the line (or is "else").
void ExpectLineEnd();
void ExpectLineEndOrElse();

// Kind words. Each consumes what it matched and nothing when it fails.
bool AcceptKindWord(const uint8_t* word);
bool AcceptCardWord();
bool AcceptBackgroundWord();
// 1 for "card", 2 for "background", else 0.
int16_t CardOrBackgroundWord();
bool AcceptCardsWord();
bool TokenMayBePlural();
bool AcceptMessageBoxWords();
bool AcceptWindowWords();

// Words for kinds of objects (core/objects/object_kinds.h). ParseKindWord answers a
// kind index: the creatable-kind ID when 0 or more, the plug-in class ID
// negated when negative. The plural forms try the word less its final "s".
bool ParseKindWord(int16_t* kindIndex, ClassRecord** classRecord);
bool ParseKindWordPlural(int16_t* kindIndex, ClassRecord** classRecord);
bool ParseBuiltinKindWord(int16_t* kindId, ClassRecord** classRecord);
bool ParseBuiltinKindWordPlural(int16_t* kindId, ClassRecord** classRecord);

// Name aliases: short names such as "bkgnd" for "background", both cut to
// kAliasMaximum characters. An existing alias keeps its entry.
constexpr int16_t kAliasMaximum = 15;
void InitNameAliases();
int16_t AddNameAlias(const uint8_t* alias, const uint8_t* name);
bool ResolveNameAlias(const uint8_t* name, uint8_t* out);
// a equals b, or a is an alias of b.
bool NameMatchesAlias(const uint8_t* a, const uint8_t* b);
