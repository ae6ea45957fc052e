// script/expressions/expressions.h: evaluating expressions. The evaluator reads an
// expression straight from the scanner's tokens and leaves its value in the
// Accumulator; there is no parse tree. The left operand of a pending
// operation waits in the second operand and earlier pending operations on
// the evaluator stack. Commands and plug-ins call the entry points, which
// convert the value to the type they need and raise that type's error.
#pragma once
#include <cstdint>

#include "core/coords.h"
#include "core/memory/memory.h"
#include "core/services/stack_services.h"

struct ScriptValue;
using ObjectHandle = Handle;

// Nesting within one line (parentheses, texts evaluated as points, deref)
// recurses through the evaluator; deeper than this raises kScriptErrorTooDeep
// instead of running out of machine stack.
constexpr int32_t kExpressionNestingLimit = 200;
// Operand readings one line may make, counted from its outermost operand
// or its statement's start; more raise error 85 as too deep a nesting does.
constexpr int32_t kOperandReadingLimit = 200000;
void ResetOperandReadings();

// The evaluator. Each takes the operand's chunk list by reference and makes
// it when a chunk is read; the caller frees it.
bool ParseExpressionInto(Handle& chunkList);
void RequireExpression(Handle& chunkList);   // kScriptErrorNoOperand
// The same with a chunk list of its own, freed on every exit.
void RequireWholeExpression();
bool ParseOperandInto(Handle& chunkList);
void RequireOperand(Handle& chunkList);
void ParseListInto(Handle& chunkList);
// Combines the second operand (left) and the Accumulator (right) into the
// Accumulator. Codes are token codes less 22.
void ApplyBinaryOperator(int16_t operatorCode);
// 0 none, 1 negate, 2 "not".
constexpr int16_t kPrefixNone = 0;
constexpr int16_t kPrefixNegate = 1;
constexpr int16_t kPrefixNot = 2;
void ApplyUnaryOperator(int16_t prefix);

// Factors and object references.
bool ParseFactorInto(Handle chunkList);
// A literal reference, or an operand whose text is one; null, with the
// scanner put back, when there is none.
ObjectHandle ParseObjectReference();
// kScriptErrorNoSuchObject when neither form gives an object.
ObjectHandle ParseRequiredObject(int16_t mode);
ObjectHandle ResolveObjectReference(bool cardOnly, int16_t resolveMode, bool operandMode);
ObjectHandle ParseStackReference();
ObjectHandle ParseBackgroundReference();
ObjectHandle ParseCardReference();
// A card object's description: where to look (a go destination, which the
// go itself resolves) and which object of that card. Kept beside the go
// destination rather than in its reserved fields, which other code may use.
struct PartDescription {
    int16_t objectKind;     // kSelect*; 0 no object described
    uint32_t classCode;     // 0: any class of card object
    uint8_t cardLayer;      // 1 card, 0 background
    int32_t objectValue;    // number, ID, or the ordinal code of a position word
    uint8_t objectName[64];
};
struct ObjectDescription {
    GoDestination go;
    PartDescription part;
};
void ClearObjectDescription(ObjectDescription& description);
// Answers of ParsePartDescription.
constexpr int16_t kDescriptionRead = 0;
constexpr int16_t kDescriptionNone = 1;
constexpr int16_t kDescriptionOther = 2;
int16_t ParsePartDescription(ObjectDescription& description);
// 0 none, 1 card, 2 background, 3 stack phrase: the highest read.
int16_t ParseCardBackgroundPhrases(GoDestination& destination, bool cardFirst, bool operandMode, bool stackMode);
bool ParseSelectorValue(bool expressionMode, int16_t* kind, int32_t* value, uint8_t* name);
ObjectHandle ResolvePartDescription(ObjectDescription& description);
// The record of a non-text object's value: commands that take the contents
// of a picture or a sound open it before they evaluate.
void OpenObjectValueRecord();
bool TakeObjectValueRecord(uint8_t* classFlag, uint32_t* classCode);
// Raising entry points, each at the current token.
void EvaluateOperand();
void EvaluateExpression();
void EvaluateList();
uint8_t EvaluateBoolean();
uint8_t EvaluateBooleanPlain();
int32_t EvaluateInteger();
void EvaluateReal(double* out);
void EvaluatePoint(CoordPoint* out);
void EvaluateRect(CoordRect* out);
// At most 255 characters into a PascalString.
void EvaluateStringInto(uint8_t* out);
void EvaluateToTextInto(Handle text);
void EvaluateNameOrRawLine(uint8_t* out);
// True while a boolean context is being evaluated.
bool InBooleanContext();

// Conversions of a value already computed. ValueToInteger, ValueToBoolean,
// ValueToPoint and ValueToRect are the core's (core/services/script_services.h).
void ValueToReal(const ScriptValue* value, double* out);
void ValueToPascalString(const ScriptValue* value, uint8_t* out);
void ValueToTextInto(const ScriptValue* value, Handle out);
int16_t ValueToColorDepth(const ScriptValue* value);  // kScriptErrorBadColorDepth

// Catching entry points for plug-ins: 0 or the error raised. The object, when
// given, is where "me" and the message path start meanwhile.
int16_t EvaluateExpressionInObject(ObjectHandle object);
int16_t EvaluateOperandInObject(ObjectHandle object);
int16_t EvaluatePointInObject(ObjectHandle object, CoordPoint* out);
int16_t EvaluateRectInObject(ObjectHandle object, CoordRect* out);
int16_t EvaluateIntegerInObject(ObjectHandle object, int32_t* out);
int16_t EvaluateStringInObject(ObjectHandle object, uint8_t* out);
int16_t TryParseChunkList(Handle& chunkList);
ObjectHandle EnterObjectScript(ObjectHandle object);

// Number helpers.
int32_t RealToIntegerRounded(double x);
void FormatNumberForOutput(ScriptValue* value);

// Text styles: "plain" 0, "bold" 1, "italic" 2, "underline" 4, "outline" 8,
// "shadow" 16, "condense" 32, "extend" 64, "password" 128.
bool ParseTextStyle(const ScriptValue* value, int16_t* bits);
// 0, kScriptErrorBadTextStyle or kScriptErrorConflictingStyles.
int16_t ParseTextStyleStrict(const ScriptValue* value, int16_t* bits);
void TextStyleToText(int16_t bits, uint8_t* out);
