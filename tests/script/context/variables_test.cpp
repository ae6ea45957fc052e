// tests/script/context/variables_test.cpp: variable tables, handler scopes and
// frames of the execution context, and the globals start-up fills.
#include <string>

#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/selectors.h"
#include "tests/script/script_fixture.h"

namespace {

// The helpers turn names and texts into engine values and dispose of them again, so a test deals
// only in strings and answers. A test that handles a ScriptValue itself must initialise and
// dispose of it.
class Variables : public ScriptContext {
protected:
    // The value is disposed of here whatever the answer. Unless told otherwise, Put replaces the
    // whole variable.
    int16_t Put(const char* name, const std::string& text, int16_t putMode = kPutInto, Handle chunkList = nullptr) {
        ScriptValue value = TextValue(text);
        const int16_t answer = SetLocalVariable(Pascal(name), chunkList, putMode, &value);
        DisposeValue(&value);
        return answer;
    }

    // The variable's text, or its name's for one not defined; the getter's
    // answer goes to answer.
    std::string Get(const char* name, Handle chunkList = nullptr, int16_t* answer = nullptr) {
        ScriptValue value;
        InitValue(&value);
        const int16_t got = GetLocalVariable(Pascal(name), chunkList, &value);
        if (answer != nullptr) *answer = got;
        // A failed read gets a text of its own, so it cannot be mistaken for an undefined
        // variable, which shows its name.
        const std::string text = got == kVariableFailed ? "(failed)" : DisplayText(value);
        DisposeValue(&value);
        return text;
    }

    // Reads the global directly, past the current scope. "(undefined)" keeps a global that does
    // not exist apart from one that is empty.
    std::string Global(const char* name) {
        ScriptValue value;
        if (!GetGlobalText(Pascal(name), &value)) return "(undefined)";
        const std::string text = HandleText(value.text.text);
        DisposeValue(&value);
        return text;
    }

    // ASSERT_EQ needs a function returning void, and its failure leaves only this helper, not the
    // calling test.
    static void BeginScope() { ASSERT_EQ(Send(ExecutionContext(), msgBeginHandlerScope), 1); }
    // False means there was no handler scope left to end, only the base scope.
    static bool EndScope() { return Send(ExecutionContext(), msgEndHandlerScope) != 0; }
};

TEST_F(Variables, AHandlersLocalGoesWithItsScopeAndTheCallersStays) {
    BeginScope();
    ASSERT_EQ(Put("x", "outer"), kVariablePut);
    BeginScope();
    int16_t answer = 0;
    // The caller has an x, but the new scope does not see it, so the name itself comes back with
    // the undefined answer.
    EXPECT_EQ(Get("x", nullptr, &answer), "x");
    EXPECT_EQ(answer, kVariableUndefined);
    ASSERT_EQ(Put("x", "inner"), kVariablePut);
    EXPECT_EQ(Get("x"), "inner");
    EXPECT_TRUE(EndScope());
    EXPECT_EQ(Get("x", nullptr, &answer), "outer");
    EXPECT_EQ(answer, kVariableFound);
    EXPECT_TRUE(EndScope());
    // The base scope is the globals, which never saw x.
    EXPECT_EQ(Get("x", nullptr, &answer), "x");
    EXPECT_EQ(answer, kVariableUndefined);
    EXPECT_FALSE(EndScope());
}

TEST_F(Variables, TheMessageNameFollowsTheInnermostHandler) {
    // The name is set before the scope begins, because beginning a scope copies the current name
    // into the handler's frame.
    SetContextMessageName(Pascal("mouseup"));
    BeginScope();
    const auto* frame = static_cast<const HandlerFrame*>(HandleData(CurrentHandlerFrame()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(frame->name + 1), frame->name[0]), "mouseup");
    SetContextMessageName(Pascal("helper"));
    BeginScope();
    EXPECT_TRUE(EndScope());
    // Ending helper's scope brings back the name of the handler that called it. Ending the last
    // one leaves an empty name, length byte 0.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ContextMessageName() + 1), ContextMessageName()[0]),
              "mouseup");
    EXPECT_TRUE(EndScope());
    EXPECT_EQ(ContextMessageName()[0], 0);
}

TEST_F(Variables, AnUndefinedVariableReadsAsItsNameChunksIncluded) {
    // The chunk is taken from the name itself: character 2 of "foo" is "o", and a second word does
    // not exist, so it is empty.
    EXPECT_EQ(Get("foo", ListOf({Chunk("char", 2)})), "o");
    EXPECT_EQ(Get("foo", ListOf({Chunk("word", 2)})), "");
    EXPECT_EQ(Get("foo"), "foo");
}

TEST_F(Variables, ANewVariableStartsEmptyWhateverThePutMode) {
    ScriptValue five;
    InitValue(&five);
    SetValueInteger(5, &five, false);
    // With an undefined variable read as its name, putting after "v" could have given "v5". A new
    // variable starts from empty text instead, so it holds "5".
    EXPECT_EQ(SetLocalVariable(Pascal("v"), nullptr, kPutAfter, &five), kVariablePut);
    EXPECT_EQ(Get("v"), "5");
    // Item 3 of an empty text needs two commas in front of it, which gives ",,x".
    EXPECT_EQ(Put("w", "x", kPutBefore, ListOf({Chunk("item", 3)})), kVariablePut);
    EXPECT_EQ(Get("w"), ",,x");
    // An existing one takes the mode.
    EXPECT_EQ(Put("v", "4", kPutBefore), kVariablePut);
    EXPECT_EQ(Get("v"), "45");
    // Item 1 is empty at this point, so putting after it fills it and leaves the commas alone:
    // "y,,x".
    EXPECT_EQ(Put("w", "y", kPutAfter, ListOf({Chunk("item", 1)})), kVariablePut);
    EXPECT_EQ(Get("w"), "y,,x");
    EXPECT_EQ(Get("w", ListOf({Chunk("item", 3)})), "x");
}

TEST_F(Variables, AChunkThatCannotBeMadeLeavesTheVariable) {
    ASSERT_EQ(Put("v", "a,b"), kVariablePut);
    // An item number this large would need about two thousand million commas. The put is refused
    // as a whole and the old text stays.
    EXPECT_EQ(Put("v", "x", kPutInto, ListOf({Chunk("item", INT32_MAX)})), kVariableRefused);
    EXPECT_EQ(Get("v"), "a,b");
    // A new variable is not made by a refused put.
    EXPECT_EQ(Put("n", "x", kPutInto, ListOf({Chunk("row", 1)})), kVariableRefused);
    int16_t answer = 0;
    // Called only for its answer; the text would be the name in any case.
    Get("n", nullptr, &answer);
    EXPECT_EQ(answer, kVariableUndefined);
}

TEST_F(Variables, APlugInClassNameMakesNoVariable) {
    ClassRecord* chart = CreateClass(FourCharCode("CHRT"), kRootClassCode, sizeof(ClassRecord), 2,
                                     sizeof(RootHeader));
    ASSERT_NE(chart, nullptr);
    // The kind tables are set up before the class name is added to them.
    InitKindTables();
    ASSERT_GE(AddPluginClassName(Pascal("chart"), chart), 0);
    // The put gets an answer of its own, distinct from a refused chunk. Reading the name
    // afterwards still finds it undefined.
    EXPECT_EQ(Put("chart", "x"), kVariableClassName);
    int16_t answer = 0;
    EXPECT_EQ(Get("chart", nullptr, &answer), "chart");
    EXPECT_EQ(answer, kVariableUndefined);
}

TEST_F(Variables, ListsTheNamesInTheirOrder) {
    BeginScope();
    ScriptValue names;
    InitValue(&names);
    Handle table = static_cast<const HandlerFrame*>(HandleData(CurrentHandlerFrame()))->localVariables;
    // A fresh scope lists no names, and that is a successful answer with empty text.
    ASSERT_EQ(Send(table, msgListVariableNames, &names), 1);
    EXPECT_EQ(DisplayText(names), "");
    DisposeValue(&names);
    Put("a", "1");
    Put("b", "2");
    Put("c", "3");
    // Putting into a again changes its value but not its place, so the list below still begins
    // with a.
    Put("a", "4");
    InitValue(&names);
    ASSERT_EQ(Send(table, msgListVariableNames, &names), 1);
    EXPECT_EQ(DisplayText(names), "a,b,c");
    DisposeValue(&names);
    // By position, and the position of a name.
    ScriptValue second;
    InitValue(&second);
    // Positions count from 0, so 1 is b with the value "2". With three variables, 3 and -1 are
    // both outside and answer 0.
    ASSERT_EQ(Send(ExecutionContext(), msgGetVariableAt, 1, nullptr, &second), 1);
    EXPECT_EQ(DisplayText(second), "2");
    DisposeValue(&second);
    EXPECT_EQ(Send(ExecutionContext(), msgGetVariableAt, 3, nullptr, &second), 0);
    EXPECT_EQ(Send(ExecutionContext(), msgGetVariableAt, -1, nullptr, &second), 0);
    int32_t index = -1;
    EXPECT_EQ(Send(ExecutionContext(), msgIsLocalVariable, Pascal("c").bytes, &index), 1);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(Send(ExecutionContext(), msgIsLocalVariable, Pascal("d").bytes, &index), 0);
}

TEST_F(Variables, AGlobalIsSeenOnlyWhereItIsDeclared) {
    BeginScope();
    ASSERT_EQ(Put("n", "local"), kVariablePut);
    // n is already a local here, so the declaration is refused. Declaring g twice is accepted both
    // times.
    EXPECT_EQ(DeclareGlobal(Pascal("n")), 0);
    EXPECT_EQ(DeclareGlobal(Pascal("g")), 1);
    EXPECT_EQ(DeclareGlobal(Pascal("g")), 1);
    ASSERT_EQ(Put("g", "7"), kVariablePut);
    EXPECT_EQ(Global("g"), "7");
    // A callee does not see its caller's declaration.
    BeginScope();
    // The callee gets the bare name although the global exists and its caller can read it.
    EXPECT_EQ(Get("g"), "g");
    EXPECT_TRUE(EndScope());
    EXPECT_TRUE(EndScope());
    // Ending the handler's scope left the global.
    EXPECT_EQ(Get("g"), "7");
    // The refused declaration made the global all the same, empty.
    EXPECT_EQ(Global("n"), "");
    EXPECT_EQ(Global("never"), "(undefined)");
}

TEST_F(Variables, APushedFrameStartsCleanAndItsCallerIsUntouched) {
    // No scope has begun yet, so this q is a global. The test then gives q a different value at
    // each level to tell which one a read finds.
    ASSERT_EQ(Put("q", "base"), kVariablePut);
    BeginScope();
    ASSERT_EQ(Put("q", "handler"), kVariablePut);
    Handle below = CurrentHandlerFrame();
    ASSERT_EQ(Send(ExecutionContext(), msgPushHandlerFrame), 1);
    EXPECT_NE(CurrentHandlerFrame(), below);
    // A pushed frame sees neither the handler's q nor the global one, though the global can still
    // be read directly in the next line.
    EXPECT_EQ(Get("q"), "q");
    EXPECT_EQ(Global("q"), "base");
    ASSERT_EQ(Put("q", "visit"), kVariablePut);
    // This scope is deliberately left open: popping the frame must end it too and bring back the
    // handler's frame with its q.
    BeginScope();
    EXPECT_EQ(Send(ExecutionContext(), msgPopHandlerFrame), 1);
    EXPECT_EQ(CurrentHandlerFrame(), below);
    EXPECT_EQ(Get("q"), "handler");
    EXPECT_TRUE(EndScope());
    EXPECT_EQ(Get("q"), "base");
    // The base frame cannot be popped; the answer is 0.
    EXPECT_EQ(Send(ExecutionContext(), msgPopHandlerFrame), 0);
}

TEST_F(Variables, DisposingTheContextEndsEveryScopeAndFrame) {
    const int32_t before = LiveObjectCount();
    BeginScope();
    BeginScope();
    Put("x", "1");
    Send(ExecutionContext(), msgPushHandlerFrame);
    Put("y", "2");
    BeginScope();
    Put("z", "3");
    // Three scopes and one pushed frame add four objects. Putting variables into them adds none.
    EXPECT_EQ(LiveObjectCount(), before + 4);
    DisposeExecutionContext();
    EXPECT_EQ(ExecutionContext(), nullptr);
    // The context and its globals went too; the shared text container stays.
    EXPECT_EQ(LiveObjectCount(), before - 2);
    EXPECT_TRUE(IsLiveObject(SharedTextContainer()));
}

TEST_F(Variables, AddLineToGlobalAddsEachLineOnce) {
    AddLineToGlobal(Pascal("stacks"), Pascal("C:\\Foo\\"));
    // The same path in other capitals counts as already present, and the empty line after it adds
    // nothing, so one line remains.
    AddLineToGlobal(Pascal("stacks"), Pascal("c:\\foo\\"));
    AddLineToGlobal(Pascal("stacks"), Pascal(""));
    EXPECT_EQ(Global("stacks"), "C:\\Foo\\\r");
    AddLineToGlobal(Pascal("stacks"), Pascal("D:\\"));
    EXPECT_EQ(Global("stacks"), "C:\\Foo\\\rD:\\\r");
    // A text without its last CR gets one first.
    ScriptValue value = TextValue("a");
    ASSERT_EQ(SetGlobalVariable(Pascal("g"), nullptr, kPutInto, &value), kVariablePut);
    DisposeValue(&value);
    AddLineToGlobal(Pascal("g"), Pascal("b"));
    EXPECT_EQ(Global("g"), "a\rb\r");
    // Only whole lines are the same.
    AddLineToGlobal(Pascal("g"), Pascal("A\rB"));
    EXPECT_EQ(Global("g"), "a\rb\rA\rB\r");
}

TEST_F(Variables, ReadsAGlobalsLines) {
    ScriptValue value = TextValue("first\r\rthird");
    ASSERT_EQ(SetGlobalVariable(Pascal("g"), nullptr, kPutInto, &value), kVariablePut);
    DisposeValue(&value);
    PascalString line;
    ASSERT_TRUE(GetGlobalLine(Pascal("g"), 1, line));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(line + 1), line[0]), "first");
    EXPECT_FALSE(GetGlobalLine(Pascal("g"), 2, line));
    ASSERT_TRUE(GetGlobalLine(Pascal("g"), 3, line));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(line + 1), line[0]), "third");
    EXPECT_FALSE(GetGlobalLine(Pascal("g"), 4, line));
    EXPECT_FALSE(GetGlobalLine(Pascal("g"), INT32_MAX, line));
    EXPECT_FALSE(GetGlobalLine(Pascal("none"), 1, line));
    // A line is cut to 255 characters.
    value = TextValue(std::string(300, 'k'));
    SetGlobalVariable(Pascal("long"), nullptr, kPutInto, &value);
    DisposeValue(&value);
    ASSERT_TRUE(GetGlobalLine(Pascal("long"), 1, line));
    // The length byte of a Pascal string holds at most 255, so 300 characters are cut to that.
    EXPECT_EQ(line[0], 255);
}

TEST_F(Variables, AGlobalNumberReadsAsItIsShown) {
    ScriptValue half;
    InitValue(&half);
    SetValueReal(0.5, &half, false);
    ASSERT_EQ(SetGlobalVariable(Pascal("half"), nullptr, kPutInto, &half), kVariablePut);
    // The global was stored as a real number, and reading it as text gives the form a script would
    // show.
    EXPECT_EQ(Global("half"), "0.5");
}

TEST_F(Variables, AValueWithoutAContainerTakesChunksFromTheRunningOne) {
    ScriptValue value = TextValue("a,b");
    // Without a container of its own the value must borrow one for its item rules, both for
    // reading below and for the put that follows.
    value.text.container = nullptr;
    ScriptValue item;
    InitValue(&item);
    ASSERT_TRUE(GetValueChunk(ListOf({Chunk("item", 2)}), &value, &item));
    EXPECT_EQ(DisplayText(item), "b");
    DisposeValue(&item);
    ScriptValue x = TextValue("x");
    // The text has two items, so reaching item 4 adds an empty third: "a,b,,x".
    ASSERT_TRUE(PutValueChunk(ListOf({Chunk("item", 4)}), kPutInto, &x, &value));
    EXPECT_EQ(DisplayText(value), "a,b,,x");
    DisposeValue(&x);
    DisposeValue(&value);
}

TEST_F(Variables, TheStagingValueOfItIsAnEmptyText) {
    InitItValue();
    const ScriptValue* it = ItStagingValue();
    ASSERT_EQ(it->type, kValueText);
    // The text handle must exist even though it holds no bytes; a null handle would not be the
    // same as an empty text.
    ASSERT_NE(it->text.text, nullptr);
    EXPECT_EQ(HandleSize(it->text.text), 0);
}

TEST_F(Variables, TextValuesNameTheSharedContainer) {
    ScriptValue value;
    InitValue(&value);
    SetValuePascalText(Pascal("abc"), &value, false);
    // Making a text value sets its container to the shared one, and the current frame names the
    // same container.
    EXPECT_EQ(value.text.container, SharedTextContainer());
    EXPECT_EQ(FrameTextContainer(), SharedTextContainer());
    DisposeValue(&value);
}

}  // namespace
