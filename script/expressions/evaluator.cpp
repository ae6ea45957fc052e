// script/expressions/evaluator.cpp: expressions by operator precedence, read straight
// from the tokens. Operands are evaluated as soon as they are read; a
// pending operation whose left operand must wait for a tighter one goes on
// the evaluator stack.
#include "core/lists/dyn_array.h"
#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "script/expressions/expressions.h"
#include "script/script_internal.h"

namespace {

struct Strengths {
    int16_t left;
    int16_t right;
};

// Each left strength is one above its right strength, so operators of one
// level group from the left: 2 ^ 3 ^ 2 is 64.
constexpr Strengths kStrengths[24] = {
    {501, 500}, {501, 500},                                      // + -
    {601, 600}, {601, 600}, {601, 600}, {601, 600},              // * / div mod
    {701, 700},                                                  // ^
    {301, 300}, {301, 300}, {301, 300}, {301, 300},              // < <= > >=
    {201, 200}, {201, 200},                                      // = <>
    {401, 400}, {401, 400},                                      // & &&
    {1, 1},                                                      // not
    {101, 100}, {91, 90},                                        // and or
    {151, 150}, {151, 150}, {151, 150}, {151, 150}, {151, 150},  // in, not in, contains, within, not within
    {0, 0},                                                      // end of expression
};

int32_t gNesting = 0;
// Readings of operands since the outermost one of a line began: trial
// readings of nested object phrases can read the same text again at every
// level, which no depth limit bounds.
int32_t gOperandReadings = 0;

// Counts one level of evaluator recursion for as long as it lives.
class NestingLevel {
public:
    NestingLevel() {
        if (gNesting >= kExpressionNestingLimit) RaiseFailure(kScriptErrorTooDeep);
        ++gNesting;
    }
    ~NestingLevel() { --gNesting; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
};

void DropDownTo(int32_t depth) {
    const int32_t extra = EvaluatorStackDepth() - depth;
    if (extra > 0) DropStackEntries(extra);
}

// The Accumulator becomes the left operand of the next operation without
// being copied or freed.
void MoveAccumulatorToSecondOperand() {
    ScriptValue* second = GetSecondOperand();
    EmptySlot(second);
    ScriptValue* accumulator = GetAccumulatorValue();
    *second = *accumulator;
    InitValue(accumulator);
}

int16_t NextOperator() {
    const int16_t type = GetTokenType();
    if (type < kTokenPlus || type > kTokenIsNotWithin) return kNoOperator;
    NextToken();
    return static_cast<int16_t>(type - kTokenPlus);
}

bool ExpressionSteps(Handle& chunkList, int32_t depth) {
    EmptySlot(GetSecondOperand());
    SetPendingOperator(kNoOperator);
    if (GetTokenType() == kTokenLineEnd) return false;
    while (true) {
        if (!ParseOperandInto(chunkList)) {
            DropDownTo(depth);
            EmptySlot(GetSecondOperand());
            SetPendingOperator(kNoOperator);
            return false;
        }
        const int16_t next = NextOperator();
        if (next == kNoOperator) {
            ApplyBinaryOperator(PendingOperator());
            while (EvaluatorStackDepth() > depth) {
                PopSecondOperand();
                ApplyBinaryOperator(PendingOperator());
            }
            SetPendingOperator(kNoOperator);
            return true;
        }
        while (PendingOperator() != kNoOperator && kStrengths[PendingOperator()].left >= kStrengths[next].right) {
            ApplyBinaryOperator(PendingOperator());
            if (EvaluatorStackDepth() > depth) {
                PopSecondOperand();
            } else {
                SetPendingOperator(kNoOperator);
            }
        }
        if (PendingOperator() != kNoOperator) PushSecondOperand();
        MoveAccumulatorToSecondOperand();
        SetPendingOperator(next);
        if (DynArrayCount(chunkList) > 0) DynArrayClear(chunkList);
    }
}

// The steps in a frame of their own; the list, when given up, is disposed
// before a failure goes on.
bool ProtectedSteps(Handle& chunkList, bool isListGivenUp) {
    const int32_t depth = EvaluatorStackDepth();
    bool answer = false;
    const int16_t code = RunProtected([&] { answer = ExpressionSteps(chunkList, depth); });
    if (isListGivenUp) DisposeChunkList(chunkList);
    if (code != 0) {
        DropDownTo(depth);
        ReraiseFailure();
    }
    return answer;
}

}  // namespace

bool ParseExpressionInto(Handle& chunkList) { return ProtectedSteps(chunkList, false); }

void RequireWholeExpression() {
    // One frame for the steps and the list: an expression is evaluated at
    // every statement.
    Handle chunkList = nullptr;
    if (!ProtectedSteps(chunkList, true)) RaiseFailure(kScriptErrorNoOperand);
}

void ResetOperandReadings() { gOperandReadings = 0; }

void PassOnTooDeep(int16_t code) {
    if (code == kScriptErrorTooDeep) RaiseFailure(code);
}

void RequireExpression(Handle& chunkList) {
    if (!ParseExpressionInto(chunkList)) RaiseFailure(kScriptErrorNoOperand);
}

bool ParseOperandInto(Handle& chunkList) {
    // Every nested reading within a line (parentheses, chunk numbers, texts
    // read as points or references, deref) comes back through here.
    if (gNesting == 0) gOperandReadings = 0;
    if (++gOperandReadings > kOperandReadingLimit) RaiseFailure(kScriptErrorTooDeep);
    NestingLevel level;
    int16_t prefix = kPrefixNone;
    const int16_t type = GetTokenType();
    if (type == kTokenMinus || type == kTokenNot || type == kTokenPlus) {
        if (type == kTokenMinus) prefix = kPrefixNegate;
        if (type == kTokenNot) prefix = kPrefixNot;
        NextToken();
    }
    chunkList = ParseChunkList(chunkList, false, true);
    if (!ParseFactorInto(chunkList)) return false;
    ApplyUnaryOperator(prefix);
    return true;
}

void RequireOperand(Handle& chunkList) {
    if (!ParseOperandInto(chunkList)) RaiseFailure(kScriptErrorNoOperand);
}

void ParseListInto(Handle& chunkList) {
    RequireExpression(chunkList);
    const int32_t depth = EvaluatorStackDepth();
    PushAccumulator();
    ScannerState afterFirst;
    SaveScanner(&afterFirst);
    int32_t count = 1;
    bool complete = true;
    while (GetTokenType() == kTokenComma) {
        NextToken();
        Handle itemChunks = nullptr;
        const int16_t code = RunProtected([&] { complete = ParseExpressionInto(itemChunks); });
        if (itemChunks != nullptr) FreeHandle(itemChunks);
        if (code != 0) {
            DropDownTo(depth);
            ReraiseFailure();
        }
        if (!complete) break;
        PushAccumulator();
        ++count;
    }
    if (complete && count >= 2) {
        StackEntriesToList(count);
        return;
    }
    KeepFirstOfStackEntries(count);
    if (count == 1 && complete) return;
    RestoreScanner(afterFirst);
}

void ApplyUnaryOperator(int16_t prefix) {
    ScriptValue* value = GetAccumulatorValue();
    if (prefix == kPrefixNegate) {
        if (!SlotIsNumeric(value)) RaiseFailure(kScriptErrorNotInteger);
        if (value->type == kValueInteger) {
            // -2147483648 has no integer negation.
            if (value->integer == INT32_MIN) {
                SetValueReal(2147483648.0, value, true);
            } else {
                value->integer = -value->integer;
            }
        } else {
            value->real = -value->real;
        }
    } else if (prefix == kPrefixNot) {
        uint8_t boolean = 0;
        if (!GetValueBoolean(value, &boolean)) RaiseFailure(kScriptErrorNotBoolean);
        SetValueBoolean(boolean != 0 ? 0 : 1, value, true);
    }
}
