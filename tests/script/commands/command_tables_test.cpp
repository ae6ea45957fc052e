// tests/script/commands/command_tables_test.cpp: the command and function tables:
// lookups, the "exec" catch-all, names a script can never reach, plug-ins
// replacing built-ins through the host table, and a test function called
// in its three forms.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "core/host_interface.h"
#include "core/objects/object.h"
#include "host/host_services.h"
#include "host/plugin_classes.h"
#include "script/script.h"
#include "tests/script/script_fixture.h"
#include "tools/qrvscript/script_harness.h"

namespace {

// The handlers are plain function pointers without any state of their own, so they report through
// these globals, which SetUp resets for each test.
int gExecCalls = 0;
std::string gLastWord;

// Consumes its whole line, as a command must.
intptr_t RecordingCommand(intptr_t rootObject) {
    // A command handler is called with the root object as an integer, while the current token is
    // still the command word.
    EXPECT_EQ(rootObject, reinterpret_cast<intptr_t>(RootObject()));
    ++gExecCalls;
    // Token text is a Pascal string: the length is in byte 0 and the characters follow. It has to
    // be copied before NextToken moves on. The loop stops at "else" as well as at the line end, so
    // the other branch of a one-line "if" is left for the caller.
    gLastWord = std::string(reinterpret_cast<const char*>(GetTokenText() + 1), GetTokenText()[0]);
    while (GetTokenType() != kTokenLineEnd && GetTokenType() != kTokenElse) NextToken();
    return 0;
}

// Needed for its address, which lets a lookup show whose handler it returned.
intptr_t OtherCommand(intptr_t) { return 0; }

// f: "<" argument ">", noting how it was called.
intptr_t gModifier = -2;
// -2 means not called: a call without a modifier passes -1, a modifier is an atom of 0 or more,
// and this flag is 0 or 1.
intptr_t gParenthesized = -2;
// The value goes back through the accumulator. The returned 0 is not the function's result.
intptr_t TestFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    gModifier = modifier;
    gParenthesized = parenthesized;
    PascalString argument{};
    // "f()" leaves the close parenthesis as the current token and "return the f" leaves the line
    // end. Neither has an argument to read, so the zeroed string stays empty and the answer is
    // "<>".
    if (GetTokenType() != kTokenCloseParen && GetTokenType() != kTokenLineEnd) {
        // The flag decides how far the argument reaches: a whole expression inside parentheses,
        // otherwise just the operand after "of".
        FunctionArgumentText(parenthesized != 0, argument);
    }
    std::string text = "<" + std::string(reinterpret_cast<const char*>(argument + 1), argument[0]) + ">";
    PascalString answer;
    CToPascal(text.c_str(), answer);
    SetAccumulatorPascal(answer);
    return 0;
}
intptr_t OtherFunction(intptr_t, intptr_t, intptr_t) { return 0; }

void PropertyGetter(ObjectHandle, intptr_t, intptr_t) {}
// The getter and setter differ in their parameters and do nothing. The tests compare their
// addresses.
void PropertySetter(ObjectHandle, const ScriptValue*, intptr_t, intptr_t) {}

// Reads a service out of the host table as a plug-in would, by byte offset. The function type is
// whatever the caller names, so it has to match the entry at that offset.
template <typename Slot>
Slot SlotAt(int byteOffset) {
    return HostService<Slot>(GetHostInterface(), byteOffset);
}

// Tests replace "put" and register "f", names that others look up, so each test starts from a
// restarted harness and cleared records.
class CommandTables : public ::testing::Test {
protected:
    void SetUp() override {
        InstallHostLayerServices();
        qrvscript::RestartHarness();
        gExecCalls = 0;
        gLastWord.clear();
        gModifier = gParenthesized = -2;
    }
    void TearDown() override {
        // One test leaves the order at 0. It is put back here, before the context is disposed of,
        // so that it is restored even when an assertion ends that test early.
        SetMessagePathOrder(1);
        DisposeExecutionContext();
    }

    // Returns the last line of output, which is the returned value or, for a script that stops,
    // its error line such as "error 65".
    static std::string Run(const std::string& body) {
        qrvscript::Options options;
        options.text = body;
        return qrvscript::RunScript(options).lines.back();
    }
};

bool Finds(const char* word) {
    CommandHandler handler = nullptr;
    // The temporary Pascal string lives until the end of the full expression, so its bytes are
    // valid throughout the lookup. The handler found is dropped.
    return FindCommand(Pascal(word).bytes, &handler);
}

}  // namespace

TEST_F(CommandTables, FindTheBuiltCommandsByTheirExactLowerCaseNames) {
    for (const char* word : {"put", "place", "get", "add", "subtract", "multiply", "divide", "set", "remove",
                             "global", "hilite", "beep", "find", "stickcard"}) {
        SCOPED_TRACE(word);
        EXPECT_TRUE(Finds(word));
        EXPECT_TRUE(IsCommandName(Pascal(word).bytes));
    }
    // A prefix, a longer word, the empty name and a capital must all miss: "pu" and "puts" are
    // both close to "put", and neither is it.
    for (const char* word : {"Put", "pu", "puts", "", "Beep", "finds"}) {
        SCOPED_TRACE(word);
        EXPECT_FALSE(Finds(word));
    }
}

TEST_F(CommandTables, EveryKeywordOfTheEngineHasItsProcedure) {
    const char* const keywords[] = {
        "put", "place", "get", "add", "subtract", "multiply", "divide", "set", "remove", "global", "beep", "wait",
        "show", "hide", "go", "visual", "send", "delete", "convert", "replace", "do", "open", "close", "import",
        "push", "pop", "returnkey", "enterkey", "tabkey", "arrowkey", "functionkey", "unlock", "lock", "enable",
        "disable", "hilite", "highlight", "unhilite", "unhighlight", "dehilite", "create", "bring", "emptycache",
        "popup", "dismiss", "library", "release", "click", "play", "type", "scroll", "remotekey", "shutdown",
        "quit", "call", "load", "printblockmap", "printcardcache", "printtoconsole", "unload", "tell", "dump",
        "write", "answer", "ask", "check", "compact", "cut", "copy", "paste", "clear", "page", "save", "select",
        "drag", "edit", "find", "pick", "popupmenu", "print", "read", "reset", "stickcard", "uncheck",
        "setrandomseed", "winhelp"};
    // Guards the list itself: a word lost from it would otherwise just go unchecked.
    EXPECT_EQ(std::size(keywords), 86u);
    for (const char* word : keywords) {
        SCOPED_TRACE(word);
        CommandHandler handler = nullptr;
        EXPECT_TRUE(FindCommand(Pascal(word).bytes, &handler));
        // A name may be in the table without a procedure, so being found is not enough.
        EXPECT_NE(handler, nullptr);
    }
}

TEST_F(CommandTables, SendCommandWordsOfFourToEightCharactersBeginningExecToExec) {
    // "execute" gets an entry of its own first, to show below that the catch-all wins even over an
    // exact name.
    EXPECT_TRUE(RegisterCommand(Pascal("execute").bytes, OtherCommand));
    // Without an "exec" entry there is nothing to catch the word, so it is unknown.
    EXPECT_FALSE(Finds("execfile"));
    ASSERT_TRUE(RegisterCommand(Pascal("exec").bytes, RecordingCommand));
    const struct {
        const char* word;
        bool reachesExec;
    } rows[] = {{"exec", true}, {"execute", true}, {"execfile", true}, {"execxxxx", true},
                {"executes", true}, {"executable", false}, {"exe", false}, {"execution", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.word);
        CommandHandler handler = nullptr;
        const bool found = FindCommand(Pascal(row.word).bytes, &handler);
        // Only length and the first four letters count: "executes" has 8 characters and is caught,
        // "execution" has 9 and is not. The handler is compared too, since "execute" would also be
        // found through its own entry.
        EXPECT_EQ(found && handler == RecordingCommand, row.reachesExec);
    }
    // The handler swallows "1, 2" up to the line end, which lets the script go on to its return.
    EXPECT_EQ(Run("execute 1, 2\rreturn 3"), "3");
    EXPECT_EQ(gExecCalls, 1);
    // The handler sees the word as written in the script, not "exec", so it can tell which command
    // was meant.
    EXPECT_EQ(gLastWord, "execute");
    EXPECT_EQ(Run("executable"), "error 13 executable");
}

TEST_F(CommandTables, NeverReachANameWithACapitalAndRefuseOneTooLongToKeep) {
    // The table keeps the capital and compares exactly, but a script's words are lower-cased
    // before the lookup, as "probe" in the error shows. The entry can therefore be found from C++
    // and not from a script.
    ASSERT_TRUE(RegisterCommand(Pascal("Probe").bytes, RecordingCommand));
    EXPECT_TRUE(Finds("Probe"));
    EXPECT_FALSE(Finds("probe"));
    EXPECT_EQ(Run("Probe"), "error 13 probe");
    EXPECT_EQ(gExecCalls, 0);
    // 15 characters fit and 16 do not. A longer command name is refused outright, not shortened.
    EXPECT_TRUE(RegisterCommand(Pascal("printtoconsole1").bytes, RecordingCommand));
    EXPECT_FALSE(RegisterCommand(Pascal("printtoconsole12").bytes, RecordingCommand));
    EXPECT_TRUE(Finds("printtoconsole1"));
    EXPECT_FALSE(Finds("printtoconsole12"));
}

TEST_F(CommandTables, LetAPlugInCommandReplaceTheBuiltInOne) {
    using Register = intptr_t (*)(intptr_t, intptr_t);
    auto registerCommand = SlotAt<Register>(kHostRegisterCommand);
    EXPECT_EQ(Run("put 5 into x\rreturn x"), "5");
    // Name and handler both travel as integers, the form in which the host table takes them. An
    // answer of 1 means the entry was accepted, although "put" already exists.
    EXPECT_EQ(registerCommand(reinterpret_cast<intptr_t>(Pascal("put").bytes),
                              reinterpret_cast<intptr_t>(RecordingCommand)),
              1);
    // The replacement skips the line without storing anything, so x has no value and yields its
    // own name.
    EXPECT_EQ(Run("put 5 into x\rreturn x"), "x");
    EXPECT_EQ(gExecCalls, 1);
    EXPECT_EQ(gLastWord, "put");
}

TEST_F(CommandTables, CallAFunctionInEachOfItsThreeForms) {
    // A null answer means that the name had no handler before.
    ASSERT_EQ(RegisterFunction(Pascal("f").bytes, TestFunction), nullptr);
    const int16_t longAtom = FunctionModifierAtom(kModifierLong);
    ASSERT_GE(longAtom, 0);
    // Without parentheses the argument ends before "&": f receives "ab", and "cd" is joined to its
    // answer, giving "<ab>cd". With them it receives "abcd". A blank before the parenthesis makes
    // no difference. In the row with "char 2", f gives "<y>", whose second character is "y".
    const struct {
        const char* body;
        const char* printed;
        intptr_t modifier;
        intptr_t parenthesized;
    } rows[] = {
        {"return the long f", "<>", longAtom, 0},
        {"return the f", "<>", -1, 0},
        {"return f()", "<>", -1, 1},
        {"return the f of \"ab\" & \"cd\"", "<ab>cd", -1, 0},
        {"return f of \"ab\" & \"cd\"", "<ab>cd", -1, 0},
        {"return f(\"ab\" & \"cd\")", "<abcd>", -1, 1},
        {"return f (\"x\")", "<x>", -1, 1},
        {"return char 2 of the f of \"y\"", "y", -1, 0},
        {"return the local f of 1 & 2", "<1>2", FunctionModifierAtom(kModifierLocal), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        // Cleared for each row, so values left by the row before cannot pass for this one's.
        gModifier = gParenthesized = -2;
        EXPECT_EQ(Run(row.body), row.printed);
        EXPECT_EQ(gModifier, row.modifier);
        EXPECT_EQ(gParenthesized, row.parenthesized);
    }
    // A word that is no function is still read as a variable.
    EXPECT_EQ(Run("return the zebra"), "zebra");
    // Parentheses make the word a call, so an unknown name is an error here instead of a variable.
    EXPECT_EQ(Run("return nothere(1)"), "error 65");
}

TEST_F(CommandTables, ReplaceAFunctionInPlaceAndAnswerItsEarlierHandler) {
    ASSERT_EQ(RegisterFunction(Pascal("f").bytes, TestFunction), nullptr);
    FunctionHandler found = nullptr;
    const int32_t index = FindFunction(Pascal("f").bytes, &found);
    EXPECT_EQ(found, TestFunction);
    using Register = intptr_t (*)(intptr_t, intptr_t);
    auto registerFunction = SlotAt<Register>(kHostRegisterFunction);
    // The answer is the handler that was replaced, which a plug-in could keep and call.
    EXPECT_EQ(registerFunction(reinterpret_cast<intptr_t>(Pascal("f").bytes),
                               reinterpret_cast<intptr_t>(OtherFunction)),
              reinterpret_cast<intptr_t>(TestFunction));
    // The same index as before: the entry is overwritten and no second one is added.
    EXPECT_EQ(FindFunction(Pascal("f").bytes, &found), index);
    EXPECT_EQ(found, OtherFunction);
    EXPECT_EQ(FindFunction(Pascal("F").bytes, &found), -1);
    // A long name is kept cut to 15 characters, and only that form is found.
    RegisterFunction(Pascal("averyveryverylongname").bytes, TestFunction);
    // The lookup does not shorten the name it is given, so the full 21 characters find nothing,
    // though registering them was accepted. Commands differ here: a name too long for them is
    // refused.
    EXPECT_EQ(FindFunction(Pascal("averyveryverylongname").bytes, &found), -1);
    EXPECT_GE(FindFunction(Pascal("averyveryverylo").bytes, &found), 0);
    EXPECT_EQ(Run("return averyveryverylongname(1)"), "error 65");
    EXPECT_EQ(Run("return averyveryverylo(1)"), "<1>");
}

TEST_F(CommandTables, InternAtomsAndNamePropertiesForPlugIns) {
    using InternAtomSlot = intptr_t (*)(intptr_t);
    using NameSlot = intptr_t (*)(intptr_t, intptr_t, intptr_t);
    auto internAtom = SlotAt<InternAtomSlot>(kHostInternAtom);
    const intptr_t atom = internAtom(reinterpret_cast<intptr_t>(Pascal("Gently").bytes));
    // Atoms ignore case, unlike command and function names: both spellings give one number.
    EXPECT_EQ(internAtom(reinterpret_cast<intptr_t>(Pascal("gently").bytes)), atom);
    // An atom before a function name is its modifier.
    ASSERT_EQ(RegisterFunction(Pascal("f").bytes, TestFunction), nullptr);
    // The word needs no registration as a modifier. Being an atom in front of a function name is
    // enough, and f receives its number.
    EXPECT_EQ(Run("return the gently f"), "<>");
    EXPECT_EQ(gModifier, atom);
    const int16_t property = InternObjectPropertyName(Pascal("loudness").bytes);
    auto getName = SlotAt<NameSlot>(kHostGetPropertyName);
    PascalString name{};
    EXPECT_EQ(getName(1, property, reinterpret_cast<intptr_t>(name)), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "loudness");
    // An unknown property number is answered with 0, so the caller must check the answer before
    // using the name.
    EXPECT_EQ(getName(1, 3000, reinterpret_cast<intptr_t>(name)), 0);
    // A plug-in's property is interned lower-cased with its procedures.
    using PropertySlot = intptr_t (*)(intptr_t, intptr_t, intptr_t);
    // The setter comes before the getter in this call, while FindObjectPropertyHandler below gives
    // back the getter first.
    auto registerProperty = SlotAt<PropertySlot>(kHostRegisterProperty);
    const auto volume = static_cast<int16_t>(registerProperty(reinterpret_cast<intptr_t>(Pascal("Volume").bytes),
                                                              reinterpret_cast<intptr_t>(PropertySetter),
                                                              reinterpret_cast<intptr_t>(PropertyGetter)));
    EXPECT_EQ(getName(1, volume, reinterpret_cast<intptr_t>(name)), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "volume");
    PluginPropertyGetter getter = nullptr;
    PluginPropertySetter setter = nullptr;
    ASSERT_TRUE(FindObjectPropertyHandler(volume, LastPluginClass(), &getter, &setter));
    EXPECT_EQ(getter, PropertyGetter);
    EXPECT_EQ(setter, PropertySetter);
}

TEST_F(CommandTables, OfferBuiltInsBeforeOrAfterTheScriptsAsTheMessagePathOrderSays) {
    ASSERT_EQ(RegisterFunction(Pascal("f").bytes, TestFunction), nullptr);
    ASSERT_TRUE(RegisterCommand(Pascal("probe").bytes, RecordingCommand));
    // The script defines both names that also exist as built-ins: its f returns "script" and its
    // probe does nothing. Each result therefore shows which side was asked first.
    const std::string script =
        "on test\rprobe\rreturn f(1)\rend test\rfunction f\rreturn \"script\"\rend f\ron probe\rend probe\r";
    const struct {
        uint8_t builtinsFirst;
        const char* printed;
        int commandCalls;
    } rows[] = {{1, "<1>", 1}, {0, "script", 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.builtinsFirst);
        SetMessagePathOrder(row.builtinsFirst);
        gExecCalls = 0;
        qrvscript::Outcome outcome;
        EXPECT_TRUE(qrvscript::SendToScratch(script, "test", "", &outcome));
        // The result is built from the handle's size, so it needs no closing zero byte. A null
        // handle counts as an empty result.
        EXPECT_EQ(GetResultHandle() != nullptr ? std::string(static_cast<const char*>(HandleData(GetResultHandle())),
                                                             static_cast<size_t>(HandleSize(GetResultHandle())))
                                               : std::string(),
                  row.printed);
        // With the scripts first, the script's own probe takes the message and the built-in
        // command is not called at all.
        EXPECT_EQ(gExecCalls, row.commandCalls);
    }
    // With the built-ins last, a name no script takes still reaches them.
    SetMessagePathOrder(0);
    EXPECT_EQ(Run("return f(2)"), "<2>");
}
