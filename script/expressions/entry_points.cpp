// script/expressions/entry_points.cpp: what commands, property setters and plug-ins
// call to evaluate at the current token. The raising forms pass a failure
// on to the caller's frame; the catching forms answer its error number and
// leave the evaluator stack as they found it.
#include <cstring>

#include "core/lists/dyn_array.h"
#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "script/expressions/expressions.h"
#include "stack/parts.h"
#include "script/script_internal.h"

namespace {

const uint8_t kElse[] = {4, 'e', 'l', 's', 'e'};

// Runs the evaluation with a chunk list of its own, freed on every exit.
template <typename Parse>
void WithChunkList(Parse&& parse) {
    Handle chunkList = nullptr;
    const int16_t code = RunProtected([&] { parse(chunkList); });
    DisposeChunkList(chunkList);
    if (code != 0) ReraiseFailure();
}

void AnswerTextOfAccumulator(uint8_t* out) {
    out[0] = 0;
    ValueToPascalLimited(GetAccumulatorValue(), out, 255);
}

// The catching frame: the object's script for the time of the evaluation,
// the pending left operand kept, and a slice made owned text so that it
// outlives the source.
template <typename Body>
int16_t TryEvaluate(ObjectHandle object, Body&& body) {
    // The script in use before, put back afterwards: an object that has no
    // script of its own (the root object) enters none.
    Handle entered = CurrentHandlerFrame();
    ObjectHandle previous = entered != nullptr ? static_cast<HandlerFrame*>(entered->data)->currentScript : nullptr;
    if (object != nullptr) EnterObjectScript(object);
    const int32_t depth = EvaluatorStackDepth();
    PushSecondOperand();
    const int16_t code = RunProtected([&] {
        body();
        if (GetAccumulatorValue()->type == kValueSlice) MakeAccumulatorPlainText();
    });
    // After a handler's error report nothing is left to restore; the caller
    // gets the code.
    PopSecondOperandPushedAt(depth);
    if (object != nullptr) {
        Handle frame = CurrentHandlerFrame();
        if (frame != nullptr) static_cast<HandlerFrame*>(frame->data)->currentScript = previous;
    }
    return code;
}

}  // namespace

void EvaluateOperand() {
    WithChunkList([](Handle& chunkList) { RequireOperand(chunkList); });
}

void EvaluateExpression() {
    if (GetTokenType() == kTokenLineEnd) RaiseFailure(kScriptErrorNoOperand);
    RequireWholeExpression();
}

void EvaluateList() {
    if (GetTokenType() == kTokenLineEnd) RaiseFailure(kScriptErrorNoOperand);
    WithChunkList([](Handle& chunkList) { ParseListInto(chunkList); });
}

uint8_t EvaluateBoolean() {
    const bool was = SetBooleanContext(true);
    OpenObjectValueRecord();
    const int16_t code = RunProtected([] { EvaluateExpression(); });
    SetBooleanContext(was);
    TakeObjectValueRecord(nullptr, nullptr);
    if (code != 0) ReraiseFailure();
    return ValueToBoolean(GetAccumulatorValue()) ? 1 : 0;
}

uint8_t EvaluateBooleanPlain() {
    EvaluateExpression();
    return ValueToBoolean(GetAccumulatorValue()) ? 1 : 0;
}

int32_t EvaluateInteger() {
    EvaluateExpression();
    return ValueToInteger(GetAccumulatorValue());
}

void EvaluateReal(double* out) {
    EvaluateExpression();
    ValueToReal(GetAccumulatorValue(), out);
}

void EvaluatePoint(CoordPoint* out) {
    EvaluateList();
    *out = ValueToPoint(GetAccumulatorValue());
}

void EvaluateRect(CoordRect* out) {
    EvaluateList();
    *out = ValueToRect(GetAccumulatorValue());
}

void EvaluateStringInto(uint8_t* out) {
    EvaluateExpression();
    AnswerTextOfAccumulator(out);
}

void EvaluateToTextInto(Handle text) {
    const int32_t depth = EvaluatorStackDepth();
    PushSecondOperand();
    const int16_t code = RunProtected([] { EvaluateExpression(); });
    PopSecondOperandPushedAt(depth);
    if (code != 0) ReraiseFailure();
    ValueToTextInto(GetAccumulatorValue(), text);
}

void EvaluateNameOrRawLine(uint8_t* out) {
    ScannerState start;
    SaveScanner(&start);
    const int16_t code = RunProtected([] { EvaluateExpression(); });
    PassOnTooDeep(code);
    if (code == 0 && (GetTokenType() == kTokenLineEnd || TokenIsWord(kElse))) {
        AnswerTextOfAccumulator(out);
        return;
    }
    RestoreScanner(start);
    const uint8_t* begin = start.tokenStart;
    while (begin < GetScanLimit() && (*begin == ' ' || *begin == '\t')) ++begin;
    const uint8_t* end = begin;
    while (end < GetScanLimit() && *end != '\r') ++end;
    const uint8_t* stop = end;
    while (stop > begin && stop[-1] == ' ') --stop;
    const auto length = static_cast<int32_t>(stop - begin > 255 ? 255 : stop - begin);
    std::memcpy(out + 1, begin, static_cast<size_t>(length));
    out[0] = static_cast<uint8_t>(length);
    SetScanPointer(end);
    NextToken();
}

int16_t EvaluateExpressionInObject(ObjectHandle object) {
    return TryEvaluate(object, [] { EvaluateExpression(); });
}

int16_t EvaluateOperandInObject(ObjectHandle object) {
    return TryEvaluate(object, [] { EvaluateOperand(); });
}

int16_t EvaluatePointInObject(ObjectHandle object, CoordPoint* out) {
    return TryEvaluate(object, [out] { EvaluatePoint(out); });
}

int16_t EvaluateRectInObject(ObjectHandle object, CoordRect* out) {
    return TryEvaluate(object, [out] { EvaluateRect(out); });
}

int16_t EvaluateIntegerInObject(ObjectHandle object, int32_t* out) {
    const int16_t code = TryEvaluate(object, [] { EvaluateExpression(); });
    if (code != 0) return code;
    int32_t integer = 0;
    if (!GetValueInteger(GetAccumulatorValue(), &integer)) return kScriptErrorNotInteger;
    *out = integer;
    return 0;
}

int16_t EvaluateStringInObject(ObjectHandle object, uint8_t* out) {
    const int16_t code = TryEvaluate(object, [] { EvaluateExpression(); });
    if (code == 0) AnswerTextOfAccumulator(out);
    return code;
}

int16_t TryParseChunkList(Handle& chunkList) {
    if (chunkList != nullptr) DynArrayClear(chunkList);
    Handle list = chunkList;
    const int16_t code = RunProtected([&] { list = ParseChunkList(list, false, true); });
    chunkList = list;
    return code;
}

ObjectHandle EnterObjectScript(ObjectHandle object) {
    Handle frame = CurrentHandlerFrame();
    if (frame == nullptr || object == nullptr) return nullptr;
    if (!IsKindOf(object, kPartClassCode)) return nullptr;
    ObjectHandle script = PartOf(object)->script;
    if (script == nullptr) {
        script = NewScriptObject(object);
        PartOf(object)->script = script;
    }
    auto* fields = static_cast<HandlerFrame*>(frame->data);
    ObjectHandle previous = fields->currentScript;
    fields->currentScript = script;
    return previous;
}
