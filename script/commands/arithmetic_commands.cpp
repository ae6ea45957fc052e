// script/commands/arithmetic_commands.cpp: add, subtract, multiply and divide, which
// read a container, combine its number with an operand and store the
// result back with put mode into. Integers stay integers while the exact
// result lies in -2147483647..2147483647; -2147483648 is never kept as one.
#include <cstdint>

#include "core/lists/dyn_array.h"
#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "script/commands/commands.h"
#include "script/script_internal.h"

namespace {

// Command procedures pass a step, such as AddValues, to a driver that parses the statement:
// AddToContainer reads the operand before the container, ScaleContainer after it. A step takes two
// values already made numeric and writes its answer over the target. The drivers parse, read and
// store the container under RunProtected, so the values they hold and the container record are
// released before a failure is raised again.
constexpr int64_t kLargestInteger = 2147483647;

const uint8_t kTo[] = {2, 't', 'o'};
const uint8_t kFrom[] = {4, 'f', 'r', 'o', 'm'};
const uint8_t kBy[] = {2, 'b', 'y'};

using ArithmeticStep = void (*)(const ScriptValue* operand, ScriptValue* target);

// The value must already be numeric: a type other than the two integer ones is read as a real
// without a check.
double AsReal(const ScriptValue* value) {
    switch (value->type) {
        case kValueInteger: return value->integer;
        case kValueUnsigned: return value->unsignedValue;
        default: return value->real;
    }
}

bool IsInteger(const ScriptValue* value) { return value->type == kValueInteger; }

// 2147483647 + 1 arrives as 2147483648 and is stored as a real; so is -2147483648, since the lower
// bound mirrors the upper one.
void StoreExact(int64_t exact, ScriptValue* target) {
    if (exact >= -kLargestInteger && exact <= kLargestInteger) {
        SetValueInteger(static_cast<int32_t>(exact), target, true);
    } else {
        SetValueReal(static_cast<double>(exact), target, true);
    }
}

void RequireNumber(ScriptValue* value) {
    if (!MakeValueNumeric(value)) RaiseFailure(kScriptErrorNotInteger);
}

void ClearFrameChunks() {
    Handle chunks = FrameChunkList();
    if (DynArrayCount(chunks) > 0) DynArrayClear(chunks);
}

// A whole variable that holds a number takes the step where it lies: what
// a get and a put would leave, without copying it out and back. Anything
// else goes the general way.
bool StepNumberVariable(const NamedContainer& record, ArithmeticStep step, const ScriptValue* operand) {
    // With chunks in the record only a part of the variable is meant, so its whole value must not
    // be stepped.
    if (record.kind != kContainerDestination || record.destination.kind != kDestinationVariable ||
        DynArrayCount(record.chunks) > 0) {
        return false;
    }
    VariableSlot slot;
    ScriptValue value;
    if (!FindLocalVariableSlot(record.destination.variableName, &slot) ||
        !ReadVariableSlot(slot, &value)) {
        return false;
    }
    // A variable holding text is left to the general way, where RequireNumber converts it or
    // raises the failure.
    if (value.type != kValueInteger && value.type != kValueReal) return false;
    step(operand, &value);
    WriteVariableSlot(slot, value);
    return true;
}

// keyword expression word container: "add 3 to x", "subtract y from field 2",
// from the expression's first token.
void AddToContainer(ArithmeticStep step, const uint8_t* word, int16_t error) {
    EvaluateExpression();
    RequireNumber(GetAccumulatorValue());
    // The operand takes over the accumulator's contents, and the accumulator is reset so that
    // parsing the container can use it without touching them.
    ScriptValue operand = *GetAccumulatorValue();
    InitValue(GetAccumulatorValue());
    GetAccumulatorValue()->type = kValueEmpty;
    NamedContainer record;
    InitNamedContainer(&record);
    ScriptValue target;
    InitValue(&target);
    const int16_t code = RunProtected([&] {
        ExpectWord(word, error);
        ClearFrameChunks();
        ParseNamedContainer(&record, kParseDestinationOnly);
        // This return leaves only the protected block; the clean-up below still runs.
        if (StepNumberVariable(record, step, &operand)) return;
        GetFromNamedContainer(&record, &target);
        RequireNumber(&target);
        step(&operand, &target);
        PutIntoNamedContainer(&record, &target, kPutInto);
    });
    EmptySlot(&operand);
    EmptySlot(&target);
    FreeNamedContainer(&record);
    if (code != 0) ReraiseFailure();
    SetResult(nullptr);
}

// keyword container "by" expression: "multiply x by 2".
void ScaleContainer(ArithmeticStep step) {
    NextToken();
    ClearFrameChunks();
    NamedContainer record;
    InitNamedContainer(&record);
    ScriptValue target;
    InitValue(&target);
    const int16_t code = RunProtected([&] {
        ParseNamedContainer(&record, kParseDestinationOnly);
        // The container is read before the expression after "by" is evaluated, so the step works
        // on the number it held at that moment.
        GetFromNamedContainer(&record, &target);
        RequireNumber(&target);
        ExpectWord(kBy, kScriptErrorExpectedBy);
        EvaluateExpression();
        RequireNumber(GetAccumulatorValue());
        step(GetAccumulatorValue(), &target);
        PutIntoNamedContainer(&record, &target, kPutInto);
    });
    EmptySlot(&target);
    FreeNamedContainer(&record);
    if (code != 0) ReraiseFailure();
    SetResult(nullptr);
}

}  // namespace

void AddValues(const ScriptValue* operand, ScriptValue* target) {
    if (IsInteger(operand) && IsInteger(target)) {
        // Widening comes before the addition: 2147483647 + 2147483647 is 4294967294, which 32 bits
        // could not hold.
        StoreExact(static_cast<int64_t>(target->integer) + operand->integer, target);
    } else {
        SetValueReal(AsReal(target) + AsReal(operand), target, true);
    }
}

void SubtractValues(const ScriptValue* operand, ScriptValue* target) {
    if (IsInteger(operand) && IsInteger(target)) {
        // The operand is taken from the target: "subtract 3 from x" with 10 in x leaves 7.
        StoreExact(static_cast<int64_t>(target->integer) - operand->integer, target);
    } else {
        SetValueReal(AsReal(target) - AsReal(operand), target, true);
    }
}

void MultiplyValues(const ScriptValue* operand, ScriptValue* target) {
    if (!IsInteger(operand) || !IsInteger(target)) {
        SetValueReal(AsReal(target) * AsReal(operand), target, true);
        return;
    }
    int64_t left = target->integer;
    int64_t right = operand->integer;
    // Moving the sign to the right factor keeps the product and leaves a left factor that the
    // limit can be divided by: -6 * 4 becomes 6 * -4.
    if (left < 0) {
        left = -left;
        right = -right;
    }
    const int64_t magnitude = right < 0 ? -right : right;
    // The range is tested by division before multiplying. For 50000 * 50000 the limit is
    // 2147483647 / 50000 = 42949, so the product is stored as the real 2500000000. The test for 0
    // keeps the division from having a zero divisor.
    if (left != 0 && magnitude > kLargestInteger / left) {
        SetValueReal(static_cast<double>(left) * static_cast<double>(right), target, true);
    } else {
        StoreExact(left * right, target);
    }
}

// Two integers are divided as reals too, so 7 by 2 gives 3.5 and no remainder is lost.
void DivideValues(const ScriptValue* operand, ScriptValue* target) {
    const double dividend = AsReal(target);
    const double divisor = AsReal(operand);
    // 0 divided by anything, 0 included, stays 0.
    if (dividend == 0.0) {
        SetValueReal(0.0, target, true);
        return;
    }
    // The failure leaves the driver before its put, so the container keeps its number.
    if (divisor == 0.0) RaiseFailure(kScriptErrorDivideByZero);
    SetValueReal(dividend / divisor, target, true);
}

intptr_t AddCommand(intptr_t) {
    NextToken();
    // The other forms' words are taken only when they are there.
    if (AddOtherForm()) return 0;
    // AddOtherForm has answered false, so the scanner still stands on the expression's first
    // token, where AddToContainer has to start.
    AddToContainer(AddValues, kTo, kScriptErrorExpectedTo);
    return 0;
}

intptr_t SubtractCommand(intptr_t) {
    NextToken();
    AddToContainer(SubtractValues, kFrom, kScriptErrorExpectedFrom);
    return 0;
}

intptr_t MultiplyCommand(intptr_t) {
    ScaleContainer(MultiplyValues);
    return 0;
}

intptr_t DivideCommand(intptr_t) {
    ScaleContainer(DivideValues);
    return 0;
}
