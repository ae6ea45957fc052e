// script/functions/math_functions.cpp: the numeric functions. Reals are doubles; an
// integer answer is a 32-bit integer value. ln, ln1, log2 and sqrt answer
// the text "NAN" outside their domains instead of raising.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/numbers/numbers.h"
#include "core/numbers/random.h"
#include "script/functions/builtin_functions.h"
#include "script/handlers/handlers.h"
#include "script/script_internal.h"

namespace {

constexpr double kLargestInteger = 2147483647.0;
const uint8_t kNotANumber[] = {3, 'N', 'A', 'N'};

double AccumulatorReal() {
    ScriptValue* value = GetAccumulatorValue();
    if (!MakeValueNumeric(value)) RaiseFailure(kScriptErrorNotInteger);
    return value->type == kValueInteger ? static_cast<double>(value->integer) : value->real;
}

// Truncated toward zero through 64 bits, the low 32 bits kept.
int32_t LowBitsOfTruncation(double x) {
    if (!std::isfinite(x) || std::fabs(x) >= 9.2e18) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(x))));
}

// One real argument, a real answer.
intptr_t RealFunction(intptr_t modifier, intptr_t parenthesized, double (*function)(double)) {
    RejectModifier(modifier);
    const double x = FunctionArgumentReal(parenthesized != 0);
    SetAccumulatorReal(function(x));
    return 0;
}

// The same where below the domain's edge the answer is "NAN".
intptr_t RealFunctionAbove(intptr_t modifier, intptr_t parenthesized, double edge, bool edgeAllowed,
                           double (*function)(double)) {
    RejectModifier(modifier);
    const double x = FunctionArgumentReal(parenthesized != 0);
    if (x < edge || (x == edge && !edgeAllowed)) {
        SetAccumulatorPascal(kNotANumber);
    } else {
        SetAccumulatorReal(function(x));
    }
    return 0;
}

// rate, periods: two whole expressions in every form.
void ReadRateAndPeriods(double* rate, double* periods) {
    EvaluateExpression();
    *rate = AccumulatorReal();
    if (GetTokenType() != kTokenComma) RaiseFailure(kScriptErrorExpectedComma);
    NextToken();
    EvaluateExpression();
    *periods = AccumulatorReal();
}

using Combine = double (*)(double running, double next);

// max, min and average: the first argument, then "," and a whole
// expression until ")"; in the other forms a line end is error 7.
intptr_t ReduceArguments(intptr_t modifier, intptr_t parenthesized, Combine combine, bool isAverage) {
    RejectModifier(modifier);
    double running = FunctionArgumentReal(parenthesized != 0);
    int32_t count = 1;
    while (GetTokenType() != kTokenCloseParen) {
        running = combine(running, NextRealArgument(kScriptErrorExpectedCloseParen));
        ++count;
    }
    SetAccumulatorReal(isAverage ? running / count : running);
    return 0;
}

}  // namespace

double NextRealArgument(int16_t error) {
    if (GetTokenType() != kTokenComma) {
        RaiseFailure(error);
        return 0;
    }
    NextToken();
    EvaluateExpression();
    return AccumulatorReal();
}

intptr_t MaxFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    return ReduceArguments(
        modifier, parenthesized, [](double running, double next) { return next > running ? next : running; }, false);
}

intptr_t MinFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    // The first of equal values stays.
    return ReduceArguments(
        modifier, parenthesized, [](double running, double next) { return running > next ? next : running; }, false);
}

intptr_t AverageFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    return ReduceArguments(
        modifier, parenthesized, [](double running, double next) { return running + next; }, true);
}

intptr_t AbsFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    RejectModifier(modifier);
    EvaluateFunctionArgument(parenthesized != 0);
    ScriptValue* value = GetAccumulatorValue();
    if (!MakeValueNumeric(value)) {
        RaiseFailure(kScriptErrorNotInteger);
        return 0;
    }
    if (value->type == kValueInteger) {
        // Two's complement: -2147483648 stays as it is.
        if (value->integer < 0) SetAccumulatorInteger(static_cast<int32_t>(0u - static_cast<uint32_t>(value->integer)));
    } else if (value->real < 0) {
        SetAccumulatorReal(-value->real);
    }
    return 0;
}

// value: the argument's text, at most 255 bytes, evaluated as an
// expression. A failure in it is not passed on: the answer is empty.
intptr_t ValueFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    RejectModifier(modifier);
    EvaluateFunctionArgument(parenthesized != 0);
    ScannerState saved;
    SaveScanner(&saved);
    PascalString text;
    ValueToPascalLimited(GetAccumulatorValue(), text, kPascalMaximum);
    uint8_t line[kPascalMaximum + 1];
    CopyLineWithReturn(text + 1, text[0], line, sizeof line);
    const int16_t code = RunProtected([&] {
        ScanTextFrom(line, text[0] + 1);
        EvaluateExpression();
    });
    RestoreScanner(saved);
    if (code != 0) {
        // The failure is not reported: no place of it stays for a later
        // error to be shown at.
        ClearScriptErrorOffset();
        SetAccumulatorEmpty();
    }
    return 0;
}

intptr_t RandomFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    RejectModifier(modifier);
    const int32_t n = FunctionArgumentInteger(parenthesized != 0);
    const uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    if (magnitude == 0) {
        SetAccumulatorInteger(0);
    } else {
        // -2147483648 has no positive twin: its range is the largest there is.
        SetAccumulatorInteger(RandomInRange(static_cast<int32_t>(magnitude > 2147483647u ? 2147483647u : magnitude)));
    }
    return 0;
}

intptr_t SinFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    return RealFunction(modifier, parenthesized, [](double x) { return std::sin(x); });
}

intptr_t CosFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    return RealFunction(modifier, parenthesized, [](double x) { return std::cos(x); });
}

intptr_t TanFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    return RealFunction(modifier, parenthesized, [](double x) { return std::sin(x) / std::cos(x); });
}

intptr_t AtanFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    return RealFunction(modifier, parenthesized, [](double x) { return std::atan(x); });
}

intptr_t ExpFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    return RealFunction(modifier, parenthesized, [](double x) { return std::exp(x); });
}

// One is added, not taken away.
intptr_t Exp1Function(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    return RealFunction(modifier, parenthesized, [](double x) { return std::exp(x) + 1; });
}

intptr_t Exp2Function(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    return RealFunction(modifier, parenthesized, [](double x) { return *Exp2(x); });
}

intptr_t LnFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    return RealFunctionAbove(modifier, parenthesized, 0, false, [](double x) { return std::log(x); });
}

intptr_t Ln1Function(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    return RealFunctionAbove(modifier, parenthesized, -1, false, [](double x) { return *LogOfIncremented(x); });
}

intptr_t Log2Function(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    return RealFunctionAbove(modifier, parenthesized, 0, false, [](double x) { return *Log2(x); });
}

intptr_t SqrtFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    return RealFunctionAbove(modifier, parenthesized, 0, true, [](double x) { return std::sqrt(x); });
}

intptr_t AnnuityFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    double rate = 0;
    double periods = 0;
    ReadRateAndPeriods(&rate, &periods);
    SetAccumulatorReal(*Annuity(rate, periods));
    return 0;
}

intptr_t CompoundFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    double rate = 0;
    double periods = 0;
    ReadRateAndPeriods(&rate, &periods);
    SetAccumulatorReal(*Compound(rate, periods));
    return 0;
}

// The integer part of the value written with 13 decimals, so that a value
// within half of 10^-13 below an integer gives that integer.
intptr_t TruncFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    RejectModifier(modifier);
    double x = FunctionArgumentReal(parenthesized != 0);
    if (std::isnan(x)) x = 0;
    if (x > kLargestInteger) x = kLargestInteger;
    if (x < -kLargestInteger) x = -kLargestInteger;
    char text[256];
    RealToCString(x, text);
    SetAccumulatorInteger(static_cast<int32_t>(std::strtol(text, nullptr, 10)));
    return 0;
}

intptr_t RoundFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    RejectModifier(modifier);
    const double x = FunctionArgumentReal(parenthesized != 0);
    SetAccumulatorInteger(LowBitsOfTruncation(x > 0 ? x + 0.5 : x - 0.5));
    return 0;
}
