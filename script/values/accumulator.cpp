// script/values/accumulator.cpp: the Accumulator, the pending binary operation and
// the evaluator stack. Values move between them by ownership, never by copy:
// a push leaves its source empty without freeing it.
#include <cmath>
#include <cstring>

#include "core/lists/dyn_array.h"
#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "core/memory/verify.h"
#include "script/script_internal.h"

namespace {

// One entry of the evaluator stack: a value it owns and an operator code
// (the pending operator of a second-operand push, the current operator of
// an Accumulator push).
struct EvaluatorStackEntry {
    ScriptValue value;
    int16_t operatorCode;
};
// The stack's array is created with its element size in 2-byte words (kEntryWords), so an odd
// entry size would lose its last byte in the division.
static_assert(sizeof(EvaluatorStackEntry) % 2 == 0);
constexpr int16_t kEntryWords = sizeof(EvaluatorStackEntry) / 2;
constexpr int16_t kStackGrowth = 4;
constexpr double kLargestInteger = 2147483647.0;

ScriptValue gAccumulator{kValueEmpty, {}};
ScriptValue gSecondOperand{kValueEmpty, {}};
// Each operator travels with one slot: this one is pushed and popped with gSecondOperand,
// gCurrentOperator with gAccumulator.
int16_t gPendingOperator = kNoOperator;
int16_t gCurrentOperator = kNoOperator;
Handle gEvaluatorStack = nullptr;
// Work buffers for building a chunk. TakeChunkIntoAccumulator hands them to the Accumulator and
// puts other handles in their place, so a handle got from ChunkWorkText must not be kept across
// that call.
Handle gChunkText = nullptr;
Handle gChunkCompanion = nullptr;
ObjectHandle gSavedContainer = nullptr;

// Leaves the value type 5 without freeing what it held: its owner moved.
void Vacate(ScriptValue* value) { InitValue(value); }

// The entry is a plain byte copy, so for a moment slot and stack refer to the same storage. The
// slot is vacated only after the append succeeds; when memory runs out it still owns its value.
void Push(ScriptValue* value, int16_t operatorCode) {
    QRV_VERIFY(gEvaluatorStack != nullptr);
    EvaluatorStackEntry entry;
    std::memset(&entry, 0, sizeof entry);
    entry.value = *value;
    entry.operatorCode = operatorCode;
    if (DynArrayAppend(gEvaluatorStack, &entry) < 0) {
        RaiseFailure(kMemNotEnough);
        return;
    }
    Vacate(value);
}

// The caller owns the value in the returned entry and must store it in a slot or dispose it.
EvaluatorStackEntry Pop() {
    EvaluatorStackEntry entry;
    const bool popped = DynArrayPop(gEvaluatorStack, &entry);
    QRV_VERIFY(popped);
    return entry;
}

bool HoldsData(Handle handle) { return handle != nullptr && handle->data != nullptr; }

}  // namespace

void StoreAccumulatorInteger(int32_t integer) { SetValueInteger(integer, &gAccumulator, true); }
void StoreAccumulatorBoolean(bool boolean) { SetValueBoolean(boolean ? 1 : 0, &gAccumulator, true); }
void StoreAccumulatorPoint(CoordPoint point) { SetValuePoint(&point, &gAccumulator, true); }
void StoreAccumulatorRect(const CoordRect& rect) { SetValueRect(&rect, &gAccumulator, true); }

void SetAccumulatorTextHandle(Handle text) { SetValueTextHandles(text, nullptr, nullptr, &gAccumulator, true); }

void SetAccumulatorTextClone(Handle text) { SetValueTextCopy(text, &gAccumulator, true); }

void SetAccumulatorPascal(const uint8_t* text) { SetValuePascalText(text, &gAccumulator, true); }

// A negative count is taken as 0. The new handle is not freed here, as it passes to the
// Accumulator.
void SetAccumulatorBytes(const uint8_t* bytes, int32_t count) {
    SetAccumulatorTextHandle(HandleFromBytes(bytes, count < 0 ? 0 : count));
}

void SetAccumulatorUnsigned(uint32_t number) { SetValueUnsigned(number, &gAccumulator, true); }

// The list is copied first, so the caller's list stays the caller's own.
void SetAccumulatorList(Handle list) { SetValueList(CopyValueList(list), &gAccumulator, true); }

void SetAccumulatorReal(double real) { SetValueReal(real, &gAccumulator, true); }

void SetAccumulatorEmpty() { SetValueEmpty(&gAccumulator, true); }

void SetAccumulatorValue(const ScriptValue* value) { CopyValue(value, &gAccumulator, true); }

// This is the live slot, not a copy: a conversion done through the pointer changes the Accumulator
// itself.
ScriptValue* GetAccumulatorValue() { return &gAccumulator; }

// A value of another type is converted. A text keeps its bytes but loses its companion, and is
// stamped with the running handler's container in place of the one it came with.
void MakeAccumulatorPlainText() {
    if (gAccumulator.type != kValueText) {
        ValueToTextHandle(&gAccumulator);
        return;
    }
    if (gAccumulator.text.companion != nullptr) FreeHandle(gAccumulator.text.companion);
    gAccumulator.text.companion = nullptr;
    gAccumulator.text.container = RunningTextContainer();
}

// The conversion happens in the slot, so a number given here is no longer stored as a number
// afterwards.
void SlotToPascal(ScriptValue* value, uint8_t* out, int16_t maximum) {
    if (value->type != kValueText && value->type != kValueSlice && value->type != kValueEmpty) ValueToText(value);
    if (value->type == kValueText && !HoldsData(value->text.text)) RaiseFailure(kScriptErrorNoData);
    ValueToPascalLimited(value, out, maximum);
}

// May change the slot: a value that is not yet a number is converted in place when it can be.
bool SlotIsNumeric(ScriptValue* value) {
    return value->type == kValueInteger || value->type == kValueReal || MakeValueNumeric(value);
}

// Reals are cut toward zero, 3.9 to 3 and -3.9 to -3. Those beyond the integer range are clamped
// before the cast, which would otherwise be undefined; NaN fails both comparisons and ends as
// -INT32_MAX.
int32_t SlotToIntegerInRange(ScriptValue* value, int32_t minimum, int32_t maximum) {
    // Callers test SlotIsNumeric first; anything else is no number.
    if (!SlotIsNumeric(value)) RaiseFailure(kScriptErrorNotInteger);
    int32_t integer;
    if (value->type == kValueInteger) {
        integer = value->integer;
    } else if (value->real >= kLargestInteger) {
        integer = INT32_MAX;
    } else if (value->real > -kLargestInteger) {
        integer = static_cast<int32_t>(std::trunc(value->real));
    } else {
        integer = -INT32_MAX;
    }
    // Tested after the clamp: 3e9 becomes 2147483647, which passes when maximum is INT32_MAX and
    // raises when it is 100.
    if (integer < minimum || integer > maximum) RaiseFailure(kScriptErrorIntegerTooLarge);
    return integer;
}

// The InitValue keeps a later dispose of the same slot from freeing the old storage again.
void EmptySlot(ScriptValue* value) {
    DisposeValue(value);
    InitValue(value);
}

ScriptValue* GetSecondOperand() { return &gSecondOperand; }
int16_t PendingOperator() { return gPendingOperator; }
void SetPendingOperator(int16_t operatorCode) { gPendingOperator = operatorCode; }
int16_t CurrentOperator() { return gCurrentOperator; }
void SetCurrentOperator(int16_t operatorCode) { gCurrentOperator = operatorCode; }

void PushAccumulator() { Push(&gAccumulator, gCurrentOperator); }

// Entries do not record which slot they came from, so pops must mirror the pushes. The old
// Accumulator value is disposed before the popped one moves in, and the current operator is
// replaced too.
void PopAccumulator() {
    const EvaluatorStackEntry entry = Pop();
    EmptySlot(&gAccumulator);
    gAccumulator = entry.value;
    gCurrentOperator = entry.operatorCode;
}

void PushSecondOperand() { Push(&gSecondOperand, gPendingOperator); }

void PopSecondOperand() {
    const EvaluatorStackEntry entry = Pop();
    EmptySlot(&gSecondOperand);
    gSecondOperand = entry.value;
    gPendingOperator = entry.operatorCode;
}

// depth is the stack's depth just before the push. With depth 2 and 5 entries now, extra is 2: the
// two entries above are dropped and the one at index 2 is popped. False, with nothing changed,
// when that entry is already gone.
bool PopSecondOperandPushedAt(int32_t depth) {
    const int32_t extra = EvaluatorStackDepth() - depth - 1;
    if (extra < 0) return false;
    if (extra > 0) DropStackEntries(extra);
    PopSecondOperand();
    return true;
}

int32_t EvaluatorStackDepth() { return DynArrayCount(gEvaluatorStack); }

void DropStackEntries(int32_t count) {
    QRV_VERIFY(count >= 0 && count <= EvaluatorStackDepth());
    for (int32_t i = 0; i < count; ++i) {
        EvaluatorStackEntry entry = Pop();
        DisposeValue(&entry.value);
    }
    DynArrayCompact(gEvaluatorStack);
}

// The first is the deepest of the count entries: for 3, the top two are disposed and the third
// moves into the Accumulator together with its operator.
void KeepFirstOfStackEntries(int32_t count) {
    QRV_VERIFY(count >= 1 && count <= EvaluatorStackDepth());
    for (int32_t i = 1; i < count; ++i) {
        EvaluatorStackEntry entry = Pop();
        DisposeValue(&entry.value);
    }
    PopAccumulator();
}

// Walks upward from the deepest entry so that the list keeps the order of pushing: with depth 5
// and count 2 it reads indexes 3 and 4. The entries own their values until DropStackEntries
// disposes them at the end. A count of 0 gives an empty list.
void StackEntriesToList(int32_t count) {
    const int32_t depth = EvaluatorStackDepth();
    QRV_VERIFY(count >= 0 && count <= depth);
    Handle list = NewValueList();
    for (int32_t i = depth - count; i < depth; ++i) {
        EvaluatorStackEntry entry;
        if (DynArrayGet(gEvaluatorStack, i, &entry)) AppendValueListItem(&entry.value, list);
    }
    SetValueList(list, &gAccumulator, true);
    DropStackEntries(count);
}

Handle ChunkWorkText() { return gChunkText; }
Handle ChunkWorkCompanion() { return gChunkCompanion; }
void SetSavedContainer(ObjectHandle container) { gSavedContainer = container; }

// Swaps handles instead of copying bytes: the Accumulator's old text becomes the next work buffer.
// It is not emptied here, so its old bytes are still in it.
void TakeChunkIntoAccumulator() {
    Handle reusedText = nullptr;
    Handle reusedCompanion = nullptr;
    if (gAccumulator.type == kValueText) {
        reusedText = gAccumulator.text.text;
        reusedCompanion = gAccumulator.text.companion;
    } else {
        // Only an Accumulator that owns nothing reaches here otherwise.
        InitValue(&gAccumulator);
        gAccumulator.type = kValueText;
    }
    gAccumulator.text.container = gSavedContainer;
    gAccumulator.text.text = gChunkText;
    gChunkText = reusedText != nullptr ? reusedText : AllocateHandle(0);
    // A companion is handed over only when it has bytes. Otherwise the work companion stays where
    // it is, and the Accumulator's old one, which nobody takes over, is freed.
    if (gChunkCompanion != nullptr && HandleSize(gChunkCompanion) > 0) {
        gAccumulator.text.companion = gChunkCompanion;
        gChunkCompanion = reusedCompanion != nullptr ? reusedCompanion : AllocateHandle(0);
    } else {
        gAccumulator.text.companion = nullptr;
        if (reusedCompanion != nullptr) FreeHandle(reusedCompanion);
    }
}

// Start-up only: it overwrites the handles and the second operand without freeing what they held.
// ResetEvaluatorStorage is the form for storage already in use.
void InitEvaluatorStorage() {
    gEvaluatorStack = NewDynArray(kEntryWords, kStackGrowth);
    gChunkText = AllocateHandle(0);
    gChunkCompanion = AllocateHandle(0);
    gSavedContainer = nullptr;
    InitValue(&gSecondOperand);
    gPendingOperator = kNoOperator;
    gCurrentOperator = kNoOperator;
    RegisterBuiltInChunkCounters();
}

void InitAccumulator() { InitValue(&gAccumulator); }

// Values are disposed one by one before the array is cleared, since each entry owns its storage.
// The work buffers are cut to size 0 but kept, so they remain usable without a new
// InitEvaluatorStorage.
void ResetEvaluatorStorage() {
    while (EvaluatorStackDepth() > 0) {
        EvaluatorStackEntry entry = Pop();
        DisposeValue(&entry.value);
    }
    DynArrayClear(gEvaluatorStack);
    if (gChunkText != nullptr) ResizeHandle(gChunkText, 0);
    if (gChunkCompanion != nullptr) ResizeHandle(gChunkCompanion, 0);
    EmptySlot(&gAccumulator);
    EmptySlot(&gSecondOperand);
    gPendingOperator = kNoOperator;
}
