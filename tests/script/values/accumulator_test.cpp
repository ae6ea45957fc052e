// tests/script/values/accumulator_test.cpp: the Accumulator, the evaluator stack,
// the evaluator's slots and "the result".
#include "core/memory/failure.h"
#include "tests/script/script_fixture.h"

namespace {

using Accumulator = ScriptEngine;

// Runs the body under RunProtected and hands back the error code it raised. A body that finishes
// normally gives 0. The parameter is a plain function pointer, so a lambda passed here can capture
// nothing and has to build its values inside itself.
int16_t RaisedBy(void (*body)()) {
    return RunProtected([&] { body(); });
}

TEST_F(Accumulator, StartsEmptyAndTakesTheCoresSettersOnceInstalled) {
    EXPECT_EQ(GetAccumulatorValue()->type, kValueEmpty);
    SetAccumulatorInteger(-5);  // the core's forwarder
    EXPECT_EQ(GetAccumulatorValue()->type, kValueInteger);
    EXPECT_EQ(GetAccumulatorValue()->integer, -5);
    SetAccumulatorBoolean(true);
    EXPECT_EQ(GetAccumulatorValue()->type, kValueBoolean);
    EXPECT_EQ(GetAccumulatorValue()->boolean, 1);
    // The text form puts the horizontal coordinate first although v precedes h in the initializer:
    // v = 3 and h = 4 read as "4,3".
    SetAccumulatorPoint(CoordPoint{.v = 3, .h = 4});
    EXPECT_EQ(DisplayText(*GetAccumulatorValue()), "4,3");
    // Rectangles read as left, top, right, bottom, so top 1, left 2, bottom 3, right 4 becomes
    // "2,1,4,3".
    SetAccumulatorRect(CoordRect{.top = 1, .left = 2, .bottom = 3, .right = 4});
    EXPECT_EQ(DisplayText(*GetAccumulatorValue()), "2,1,4,3");
    SetAccumulatorEmpty();
    EXPECT_TRUE(ValueIsEmpty(GetAccumulatorValue()));
}

TEST_F(Accumulator, TextSettersOwnWhatTheyStore) {
    Handle text = HandleFromBytes("abc", 3);
    // The accumulator adopts this handle itself, not a copy, so the test must not free it.
    SetAccumulatorTextHandle(text);
    EXPECT_EQ(GetAccumulatorValue()->text.text, text);
    // The source here is the text the accumulator already holds, so the setter has to make the
    // clone before it releases the old handle.
    SetAccumulatorTextClone(text);
    EXPECT_NE(GetAccumulatorValue()->text.text, text);  // the first handle was freed with it
    EXPECT_EQ(HandleText(GetAccumulatorValue()->text.text), "abc");
    SetAccumulatorBytes(reinterpret_cast<const uint8_t*>("xy"), 2);
    EXPECT_EQ(HandleText(GetAccumulatorValue()->text.text), "xy");
    SetAccumulatorPascal(Pascal("pq"));
    EXPECT_EQ(HandleText(GetAccumulatorValue()->text.text), "pq");

    Handle list = NewValueList();
    ScriptValue item;
    SetValueInteger(9, &item, false);
    AppendValueListItem(&item, list);
    SetAccumulatorList(list);
    // Lists are copied, unlike a text handle that is set directly. The caller still owns its list
    // and disposes it, and the accumulator's list has to read "9" after that.
    EXPECT_NE(GetAccumulatorValue()->list, list);
    DisposeValueList(list);
    EXPECT_EQ(DisplayText(*GetAccumulatorValue()), "9");
}

TEST_F(Accumulator, APlainTextAccumulatorLosesItsCompanion) {
    // A real turned into plain text is written with thirteen decimals, not in the shorter display
    // form.
    SetAccumulatorReal(0.25);
    MakeAccumulatorPlainText();
    EXPECT_EQ(HandleText(GetAccumulatorValue()->text.text), "0.2500000000000");
    ScriptValue styled;
    // The value takes over both handles. It is disposed right after the accumulator receives it,
    // so the accumulator must hold copies for the later checks to read "a".
    SetValueTextHandles(HandleFromBytes("a", 1), HandleFromBytes("s", 1), nullptr, &styled, false);
    SetAccumulatorValue(&styled);
    DisposeValue(&styled);
    ASSERT_NE(GetAccumulatorValue()->text.companion, nullptr);
    MakeAccumulatorPlainText();
    EXPECT_EQ(GetAccumulatorValue()->text.companion, nullptr);
    EXPECT_EQ(HandleText(GetAccumulatorValue()->text.text), "a");
}

// Pushing transfers the handle to the stack entry and leaves the accumulator empty, and popping
// brings back the same handle. The current operator travels with the entry.
TEST_F(Accumulator, PushAndPopMoveTheValueWithoutCopyingIt) {
    Handle text = HandleFromBytes("kept", 4);
    SetAccumulatorTextHandle(text);
    SetCurrentOperator(4);
    PushAccumulator();
    EXPECT_EQ(GetAccumulatorValue()->type, kValueEmpty);
    EXPECT_EQ(EvaluatorStackDepth(), 1);
    // The integer 1 and operator 7 stand in the way of the pop, so the text and the operator 4
    // seen afterwards can have come only from the stack entry.
    SetAccumulatorInteger(1);
    SetCurrentOperator(7);
    PopAccumulator();
    EXPECT_EQ(GetAccumulatorValue()->text.text, text);
    EXPECT_EQ(HandleText(text), "kept");
    EXPECT_EQ(CurrentOperator(), 4);
    EXPECT_EQ(EvaluatorStackDepth(), 0);

    // The last argument, true, disposes what the operand held before. False is for records that
    // hold nothing yet.
    SetValueInteger(12, GetSecondOperand(), true);
    SetPendingOperator(2);
    PushSecondOperand();
    EXPECT_EQ(GetSecondOperand()->type, kValueEmpty);
    // Clearing the pending operator first shows that the 2 read at the end was saved with the
    // pushed operand.
    SetPendingOperator(kNoOperator);
    PopSecondOperand();
    EXPECT_EQ(GetSecondOperand()->integer, 12);
    EXPECT_EQ(PendingOperator(), 2);
}

TEST_F(Accumulator, StackEntriesBecomeAListInPushOrder) {
    // This entry lies below the three that are gathered. It checks that the count is respected:
    // four entries go down to one, and "under" can still be popped.
    SetAccumulatorPascal(Pascal("under"));
    PushAccumulator();
    for (int32_t i = 1; i <= 3; ++i) {
        SetAccumulatorInteger(i);
        PushAccumulator();
    }
    // The top three entries leave the stack and become one list in the accumulator, the earliest
    // pushed first.
    StackEntriesToList(3);
    EXPECT_EQ(EvaluatorStackDepth(), 1);
    ASSERT_EQ(GetAccumulatorValue()->type, kValueList);
    EXPECT_EQ(DisplayText(*GetAccumulatorValue()), "1,2,3");
    PopAccumulator();
    EXPECT_EQ(HandleText(GetAccumulatorValue()->text.text), "under");
}

TEST_F(Accumulator, KeepingTheFirstOfEntriesDropsTheRest) {
    for (int32_t i = 1; i <= 3; ++i) {
        SetAccumulatorInteger(i * 10);
        SetCurrentOperator(static_cast<int16_t>(i));
        PushAccumulator();
    }
    // Of the top two entries, 20 and 30, the one pushed first goes to the accumulator together
    // with its operator 2, and 30 is dropped. The entry with 10 stays on the stack.
    KeepFirstOfStackEntries(2);
    EXPECT_EQ(GetAccumulatorValue()->integer, 20);
    EXPECT_EQ(CurrentOperator(), 2);
    EXPECT_EQ(EvaluatorStackDepth(), 1);
    DropStackEntries(1);
    EXPECT_EQ(EvaluatorStackDepth(), 0);
}

// Fills the accumulator, the second operand, entries pushed from both and the chunk work text
// before one reset has to empty them. The work text keeps a usable handle of size 0.
TEST_F(Accumulator, AResetAfterAnErrorLeavesEverythingEmpty) {
    SetAccumulatorPascal(Pascal("a"));
    PushAccumulator();
    SetValueInteger(3, GetSecondOperand(), true);
    PushSecondOperand();
    SetAccumulatorInteger(1);
    SetValueInteger(4, GetSecondOperand(), true);
    SetHandleBytes("chunk", ChunkWorkText(), 5);
    ResetEvaluatorStorage();
    EXPECT_EQ(EvaluatorStackDepth(), 0);
    EXPECT_EQ(GetAccumulatorValue()->type, kValueEmpty);
    EXPECT_EQ(GetSecondOperand()->type, kValueEmpty);
    EXPECT_EQ(HandleSize(ChunkWorkText()), 0);
}

// Reals lose their fraction toward zero, so -7.9 gives -7, and are clipped to -2147483647 through
// 2147483647. The lower end is one above INT32_MIN: -1e12 gives -2147483647.
TEST_F(Accumulator, RealsAreCutToTheIntegerRangeAndCheckedAgainstTheBounds) {
    struct Row {
        double real;
        int32_t integer;
    };
    const Row rows[] = {{1e12, 2147483647}, {2147483647.0, 2147483647}, {-7.9, -7},
                        {-2147483646.5, -2147483646}, {-1e12, -2147483647}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.real);
        ScriptValue value;
        SetValueReal(row.real, &value, false);
        int32_t integer = 0;
        // Running the conversion protected turns an unexpected error into a nonzero code for this
        // row.
        EXPECT_EQ(RunProtected([&] { integer = SlotToIntegerInRange(&value, INT32_MIN, INT32_MAX); }), 0);
        EXPECT_EQ(integer, row.integer);
    }
    // Clipping comes before the bounds check: 1e12 becomes 2147483647, which is still above
    // 1000000 and raises the error.
    EXPECT_EQ(RaisedBy([] {
                  ScriptValue value;
                  SetValueReal(1e12, &value, false);
                  SlotToIntegerInRange(&value, 0, 1000000);
              }),
              kScriptErrorIntegerTooLarge);
    // A number below the lower bound raises the same error code as one above the upper bound.
    EXPECT_EQ(RaisedBy([] {
                  ScriptValue value;
                  SetValueInteger(-1, &value, false);
                  SlotToIntegerInRange(&value, 0, 10);
              }),
              kScriptErrorIntegerTooLarge);
    ScriptValue text = TextValue(" 8 ");
    ASSERT_TRUE(SlotIsNumeric(&text));
    EXPECT_EQ(SlotToIntegerInRange(&text, 0, 10), 8);
    ScriptValue word = TextValue("eight");
    EXPECT_FALSE(SlotIsNumeric(&word));
    DisposeValue(&word);
}

TEST_F(Accumulator, SlotTextsAreCutAndATextWithoutItsHandleHasNoData) {
    ScriptValue value;
    SetValueReal(1.5, &value, false);
    PascalString text;
    SlotToPascal(&value, text, 255);
    // A Pascal string keeps its length in byte 0 and its characters from byte 1 on, so the
    // comparison text is built from both.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "1.5");
    DisposeValue(&value);
    ScriptValue slice = SliceValue("abcdef");
    // The limit counts characters without the length byte: "abcdef" with limit 2 gives length 2
    // and "ab".
    SlotToPascal(&slice, text, 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "ab");
    // A null text handle is not treated as an empty text. Reading it raises the no-data error.
    EXPECT_EQ(RaisedBy([] {
                  ScriptValue lost;
                  SetValueTextHandles(nullptr, nullptr, nullptr, &lost, false);
                  PascalString out;
                  SlotToPascal(&lost, out, 255);
              }),
              kScriptErrorNoData);
}

TEST_F(Accumulator, AChunkMovesIntoTheAccumulatorAndTheWorkHandlesAreRenewed) {
    Handle accumulatorText = HandleFromBytes("old", 3);
    SetAccumulatorTextHandle(accumulatorText);
    // The work handles are fetched before the take, because afterwards the same getters return
    // different handles.
    Handle work = ChunkWorkText();
    SetHandleBytes("chunk", work, 5);
    SetHandleBytes("style", ChunkWorkCompanion(), 5);
    Handle workCompanion = ChunkWorkCompanion();
    ObjectHandle container = NewObject(kRootClassCode);
    SetSavedContainer(container);
    // The work text and companion move into the accumulator along with the saved container,
    // without being copied.
    TakeChunkIntoAccumulator();
    ScriptValue* accumulator = GetAccumulatorValue();
    EXPECT_EQ(accumulator->text.text, work);
    EXPECT_EQ(accumulator->text.companion, workCompanion);
    EXPECT_EQ(accumulator->text.container, container);
    EXPECT_EQ(ChunkWorkText(), accumulatorText);  // reused for the next chunk
    ASSERT_NE(ChunkWorkCompanion(), nullptr);

    // An empty companion is not taken.
    ResizeHandle(ChunkWorkCompanion(), 0);
    // With an integer in the accumulator there is no old text handle to recycle, yet a work text
    // must still exist after the take.
    SetAccumulatorInteger(1);
    TakeChunkIntoAccumulator();
    EXPECT_EQ(GetAccumulatorValue()->type, kValueText);
    EXPECT_EQ(GetAccumulatorValue()->text.companion, nullptr);
    EXPECT_NE(ChunkWorkText(), nullptr);
}

TEST_F(Accumulator, TheResultIsOneHandleThatCommandsSetAndEmpty) {
    Handle result = GetResultHandle();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(ResultIsEmpty());
    SetResult(Pascal("No such card"));
    EXPECT_FALSE(ResultIsEmpty());
    EXPECT_EQ(HandleText(GetResultHandle()), "No such card");
    SetResult(nullptr);
    EXPECT_TRUE(ResultIsEmpty());
    Handle text = HandleFromBytes("Cancel", 6);
    // The result copies the bytes, so the caller keeps its handle and may free it before the
    // result is read.
    SetResultFromHandle(text);
    FreeHandle(text);
    EXPECT_EQ(HandleText(GetResultHandle()), "Cancel");
    SetResultFromHandle(nullptr);
    EXPECT_TRUE(ResultIsEmpty());
    // The handle is the one fetched at the start: setting and emptying change its contents and do
    // not replace it.
    EXPECT_EQ(GetResultHandle(), result);
}

}  // namespace
