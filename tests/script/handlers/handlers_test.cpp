// tests/script/handlers/handlers_test.cpp: scripts run through the script harness's
// entry: rows of handler bodies and what they answer, handler errors found
// while indexing, error texts, and messages on a small path of parts whose
// parents and current card the test names.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/memory/failure.h"
#include "core/files/files.h"
#include "core/objects/object.h"
#include "core/services/paint_services.h"
#include "core/bytes/pascal_string.h"
#include "core/lists/record_list.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "script/script.h"
#include "script/script_internal.h"
#include "stack/parts.h"
#include "tools/qrvscript/script_harness.h"

namespace {

// Holds the parent of each part a test makes, filled by Part(). It sits at namespace scope, with
// the current card, because the service lambdas in SetUp capture nothing and can reach only such
// variables.
std::map<ObjectHandle, ObjectHandle> gParents;
ObjectHandle gCurrentCard = nullptr;

class Handlers : public ::testing::Test {
protected:
    void SetUp() override {
        qrvscript::RestartHarness();
        gParents.clear();
        gCurrentCard = nullptr;
        InstallStackServices(StackServices{
            .getParentPart = [](ObjectHandle part) -> ObjectHandle {
                auto found = gParents.find(part);
                // A part missing from the map and a part stored with a null parent get the same
                // answer, null, so a part made without a parent is the end of its path.
                return found != gParents.end() ? found->second : nullptr;
            },
            .currentCard = []() -> ObjectHandle { return gCurrentCard; }});
    }
    void TearDown() override {
        // The map and the current card are emptied before the parts are disposed, so a parent
        // lookup made during a disposal answers null instead of a handle that is already gone.
        gParents.clear();
        gCurrentCard = nullptr;
        // Googletest builds a new fixture for each test, so parts_ lists just this test's parts
        // and each one is disposed once. The execution context goes after them.
        for (ObjectHandle part : parts_) Send(part, msgDispose);
        DisposeExecutionContext();
    }

    // Makes a part and records its place on the path. The parent is passed as a handle, so tests
    // build from the top down: stack, then card, then button. The fixture owns the result and
    // disposes it in TearDown.
    ObjectHandle Part(const std::string& script, ObjectHandle parent = nullptr) {
        ObjectHandle part = qrvscript::NewScriptedPart(script.empty() ? "" : script);
        // When the harness gives no scripted part, a plain part object takes its place, so callers
        // always go on with a part that can have a parent and an identity.
        if (part == nullptr) part = NewObject(kPartClassCode);
        gParents[part] = parent;
        // An identity, so that a reference to the part finds it again.
        HeaderOf(part)->kind = kPartKindCard;
        // The id is taken before the part is added to the list, so the first part gets 1 and the
        // second 2. Ids stay distinct within a test, which matters because the parts all share one
        // kind, even those a test calls stack or button.
        HeaderOf(part)->id = static_cast<int32_t>(parts_.size() + 1);
        parts_.push_back(part);
        return part;
    }

    // Runs a body through the harness and answers the last line it printed, be it a result or an
    // error. An outcome without lines would break back(), so even a body that prints nothing must
    // yield one empty line.
    static std::string Run(const std::string& body, int64_t steps = 0) {
        qrvscript::Options options;
        options.text = body;
        options.steps = steps;
        return qrvscript::RunScript(options).lines.back();
    }

    std::vector<ObjectHandle> parts_;
};

// Sets the failure code first, since the formatter is given no code of its own. Byte 0 of a Pascal
// string is its length and the characters start at byte 1, so the copy needs no terminator.
std::string ErrorText(int16_t code) {
    SetFailureCode(code);
    PascalString text;
    FormatScriptError(text, nullptr);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

}  // namespace

TEST_F(Handlers, AnswerWhatTheirStatementsReturn) {
    // A finished count leaves its variable at the last value used, 3 and not 4, while a loop
    // without a pass leaves i unset, and it reads as its own name. Counting down from 10 by 3
    // gives 10, 7, 4, 1, and 1 is the first below 4. Step -2 with a plain "to" still counts
    // upward: 1, 3, 5, 7, 9.
    const struct {
        const char* body;
        const char* printed;
    } rows[] = {
        {"return 2 + 3 * 4", "14"},
        {"repeat with i = 1 to 3\rend repeat\rreturn i", "3"},
        {"repeat with i = 1 to 0\rend repeat\rreturn i", "i"},
        {"repeat with i = 10 down to 1 step 3\rif i < 4 then return i\rend repeat", "1"},
        {"repeat with i = 1 to 10 step -2\rif i > 8 then return i\rend repeat", "9"},
        {"repeat 0\rreturn 1\rend repeat\rreturn 2", "2"},
        {"repeat for -3 times\rreturn 1\rend repeat\rreturn 2", "2"},
        {"repeat until true\rreturn 1\rend repeat\rreturn 2", "2"},
        {"repeat with i = 1 to 5\rif i = 2 then exit repeat\rend repeat\rreturn i", "2"},
        {"repeat with i = 1 to 3\rif i < 3 then next repeat\rreturn i * 10\rend repeat", "30"},
        {"repeat with i = 1 to 4\rif i = 2 then return \"then\" else return \"else\"\rend repeat", "else"},
        {"repeat with i = 2 to 4\rif i = 2 then return \"then\" else return \"else\"\rend repeat", "then"},
        {"if 1 < 2\rthen return \"next line\"\rreturn 0", "next line"},
        {"if 1 > 2 then\rreturn 1\relse\rreturn 3\rend if", "3"},
        {"if 1 > 2 then return 1\relse return 4", "4"},
        {"if 1 > 2 then return 1\rreturn 5", "5"},
        {"repeat\rexit repeat\rend repeat\rreturn 6", "6"},
        {"", ""},
    };
    for (const auto& row : rows) {
        // The rows share one expectation, so the trace names the body that failed. A failed row
        // does not stop those after it.
        SCOPED_TRACE(row.body);
        EXPECT_EQ(Run(row.body), row.printed);
    }
}

TEST_F(Handlers, RaiseTheErrorsOfBadStatements) {
    // Of these rows, those with code 13 also print the words that were not understood; the others
    // print the number alone. The three bad "repeat with" headers differ in what is wrong, a
    // number for the variable, no "=" and no "to", and each has its own code. An unclosed repeat
    // answers 24 and an unclosed if 21.
    const struct {
        const char* body;
        const char* printed;
    } rows[] = {
        {"next repeat", "error 13 next repeat"},
        {"end repeat", "error 36"},   // found while indexing, as for "end if"
        {"3", "error 50"},
        {"\"text\"", "error 50"},
        {"frobnicate", "error 13 frobnicate"},
        {"mouseup", ""},   // a system message name nothing took
        {"if 1 < 2 return 1", "error 14"},
        {"repeat with 3 = 1 to 2\rend repeat", "error 17"},
        {"repeat with i 1 to 2\rend repeat", "error 16"},
        {"repeat with i = 1 2\rend repeat", "error 15"},
        {"repeat forever 3\rend repeat", "error 12"},
        {"repeat\rreturn 1", "error 24"},
        {"if 1 then\rreturn 1", "error 21"},
        {"end if", "error 36"},
        {"return foo(1)", "error 65"},
        {"exit to top", ""},
        {"exit qrvscriptrun", ""},
        {"exit somewhere", "error 28"},
        {"pass somewhere", "error 26"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(Run(row.body), row.printed);
    }
}

// A loop reads its text's tokens again on every run from what its first run
// read: the same answers as reading the text each time, through nested loops,
// handlers of other texts and of its own, texts made while it runs, and texts
// of the same length run one after another.
TEST_F(Handlers, ReadTheirLoopsAlikeOnEveryRun) {
    // The bodies below define neither function, so calls to them are answered from this card.
    // twice adds n two times in a loop of its own. grow multiplies up to n, then adds grow(n - 1):
    // grow(1) is 1, grow(2) is 2 + 1 = 3 and grow(3) is 6 + 3 = 9. Its f must be separate at each
    // level, or the inner call would spoil the sum.
    gCurrentCard = Part(
        "function twice n\rput 0 into s\rrepeat 2\radd n to s\rend repeat\rreturn s\rend twice\r"
        "function grow n\rput 1 into f\rrepeat with k = 2 to n\rmultiply f by k\rend repeat\r"
        "if n > 1 then add grow(n - 1) to f\rreturn f\rend grow\r");
    // The nested loops add 1 and 3, giving 4; twice gives 2 + 4 + 6 = 12 and grow 1 + 3 + 9 = 13.
    // The two "repeat 3" rows differ in one character and have the same length, so tokens kept
    // from the first would make the second answer 3 instead of 6. In the last row the unknown word
    // is first reached on the third pass.
    const struct {
        const char* body;
        const char* printed;
    } rows[] = {
        {"put 0 into t\rrepeat with i = 1 to 3\rrepeat with j = 1 to 2\r"
         "if i is not in \"2\" and j <> 2 then add i * j to t -- i 2 and j 2 left out\r"
         "end repeat\rend repeat\rreturn t",
         "4"},
        {"put empty into v\rrepeat with i = 1 to 3\rput i & \\\r \",\" after v\rend repeat\rreturn v", "1,2,3,"},
        {"put 0 into t\rrepeat with i = 1 to 3\rput twice(i) + t into t\rend repeat\rreturn t", "12"},
        {"put 0 into t\rrepeat with i = 1 to 3\radd grow(i) to t\rend repeat\rreturn t", "13"},
        {"put 0 into t\rrepeat with i = 1 to 9\rdo \"add \" & i & \" to t\"\rend repeat\rreturn t", "45"},
        {"put 0 into t\rrepeat with i = 1 to 9\rput \"add \" & i & \" to t\" into c\rdo c\rend repeat\rreturn t", "45"},
        {"put 0 into t\rrepeat with i = 1 to 9\rget value(i & \" + t\")\rput it into t\rend repeat\rreturn t", "45"},
        {"put 0 into t\rrepeat 3\radd 1 to t\rend repeat\rreturn t", "3"},
        {"put 0 into t\rrepeat 3\radd 2 to t\rend repeat\rreturn t", "6"},
        {"put 0 into t\rrepeat while t < 5\radd 2 to t\rend repeat\rreturn t", "6"},
        {"repeat with i = 1 to 3\rif i = 3 then frobnicate\rend repeat", "error 13 frobnicate"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(Run(row.body), row.printed);
    }
}

TEST_F(Handlers, EndARunAfterTheStepsGiven) {
    // The loop has no way out of its own, so the step count is what ends the run.
    EXPECT_EQ(Run("repeat\rend repeat", 50), "stopped after 50 statements");
}

TEST_F(Handlers, KeepTheirIndexingErrorsUntilTheyRun) {
    qrvscript::Outcome outcome;
    // foo has no "end foo", yet baz before it is whole. Calling foo answers 27 and calling baz
    // works, so the error belongs to the handler and not to the entire script.
    const std::string unclosed = "on baz\rreturn 7\rend baz\ron foo\rreturn 1\r";
    qrvscript::SendToScratch(unclosed, "foo", "", &outcome);
    EXPECT_EQ(outcome.error, 27);
    qrvscript::Outcome other;
    EXPECT_TRUE(qrvscript::SendToScratch(unclosed, "baz", "", &other));
    EXPECT_EQ(other.error, 0);
    // The result "7" takes exactly one byte, with no length byte or terminator, which is why the
    // tests that read a result build their strings with an explicit length.
    EXPECT_EQ(HandleSize(GetResultHandle()), 1);

    // Here the faulty handler comes first. "end bar" does not match foo, which costs foo error 28,
    // and baz after it must still be found.
    const std::string misnamed = "on foo\rreturn 1\rend bar\ron baz\rreturn 8\rend baz\r";
    qrvscript::Outcome wrong;
    qrvscript::SendToScratch(misnamed, "foo", "", &wrong);
    EXPECT_EQ(wrong.error, 28);
    qrvscript::Outcome next;
    EXPECT_TRUE(qrvscript::SendToScratch(misnamed, "baz", "", &next));
    EXPECT_EQ(next.error, 0);
    EXPECT_EQ(std::string(static_cast<const char*>(HandleData(GetResultHandle())), 1), "8");
}

int32_t gDeepest = 0;

TEST_F(Handlers, EndSelfRecursionWithTooMuchRecursionAtTheSixtyFifthLevel) {
    gDeepest = 0;
    // The hook captures nothing, so it keeps the deepest nesting seen in a namespace variable that
    // the test sets back to 0 first.
    SetStatementHook([] { gDeepest = std::max(gDeepest, HandlerNestingDepth()); });
    qrvscript::Outcome outcome;
    qrvscript::SendToScratch("on again\rif true then again\rend again\r", "again", "", &outcome);
    EXPECT_EQ(outcome.error, 85);
    // Statements ran at 64 levels; the call that would have opened the next one raised error 85.
    // The depth is then back at 0, and all those handlers together cause a single reset.
    EXPECT_EQ(gDeepest, 64);
    EXPECT_EQ(HandlerNestingDepth(), 0);
    EXPECT_EQ(outcome.resets, 1);
}

TEST_F(Handlers, BindTheirParametersAndLeaveTheRestInTheList) {
    qrvscript::Outcome outcome;
    const std::string script = "on show a, b\rreturn a & \"/\" & b\rend show\r";
    ObjectHandle part = Part(script);
    // The arguments are evaluated before they are bound, so "2 + 2" arrives as 4. The third has no
    // parameter to go to and does not disturb the result.
    EXPECT_TRUE(qrvscript::SendToPart(part, "show", "1, 2 + 2, 3", &outcome));
    EXPECT_EQ(std::string(static_cast<const char*>(HandleData(GetResultHandle())), 3), "1/4");
    // With one argument, b is left empty, and the result is "9/". The whole size is compared here,
    // so extra bytes would show.
    EXPECT_TRUE(qrvscript::SendToPart(part, "show", "9", &outcome));
    EXPECT_EQ(std::string(static_cast<const char*>(HandleData(GetResultHandle())), HandleSize(GetResultHandle())),
              "9/");
}

TEST_F(Handlers, FormatErrorsWithoutATextOfTheirOwnByNumber) {
    // These codes fall back to a general text followed by the number, and a negative number keeps
    // its sign.
    const struct {
        int16_t code;
        const char* text;
    } rows[] = {
        {150, "Error # : 150"}, {-5, "Error # : -5"}, {125, "Error # : 125"}, {129, "Error # : 129"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(ErrorText(row.code), row.text);
    }
    SetFailureCode(-1);
    // The leading hex byte is the Pascal length, 5 for "typed". It is a separate literal because a
    // hex escape would also take in any hex digits that followed it. The raised message then
    // becomes the text, with the word added after a space.
    RaiseFailureMessage(reinterpret_cast<const uint8_t*>("\x05" "typed"));
    PascalString text;
    FormatScriptError(text, reinterpret_cast<const uint8_t*>("\x04" "word"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "typed word");
}

TEST_F(Handlers, StartAMessageAtTheFirstScriptOnTheTargetsPath) {
    ObjectHandle stack = Part("");
    ObjectHandle card = Part("on mouseup\rif true then return 1\rend mouseup\r", stack);
    ObjectHandle button = Part("", card);
    gCurrentCard = card;
    // Static so that the capture-free hook can reach it. Statics outlive the test body, so the
    // value is set again before the hook is installed.
    static ObjectHandle seenTarget;
    static ObjectHandle expectedTarget;
    seenTarget = nullptr;
    expectedTarget = button;
    SetStatementHook([] { seenTarget = CurrentScriptTarget(); });
    qrvscript::Outcome outcome;
    EXPECT_TRUE(qrvscript::SendToPart(button, "mouseup", "", &outcome));
    // The button has no handler, so the card's runs, but the target stays the part the message was
    // sent to.
    EXPECT_EQ(seenTarget, expectedTarget);
    EXPECT_EQ(outcome.error, 0);
}

TEST_F(Handlers, PassToTheNextPartWhichEvaluatesTheArgumentsAgain) {
    static int calls;
    calls = 0;
    // The function sits at the top of the path, so it can be found from the button's and the
    // card's handlers alike. Each run of it adds one to the count kept by the hook below.
    ObjectHandle stack = Part("function tick\rif true then return 5\rend tick\r");
    ObjectHandle card = Part("on mouseup x\rreturn x + 1\rend mouseup\r", stack);
    ObjectHandle button = Part("on mouseup x\rpass mouseup\rend mouseup\r", card);
    gCurrentCard = card;
    SetStatementHook([] {
        if (std::string(reinterpret_cast<const char*>(ContextMessageName() + 1), ContextMessageName()[0]) == "tick") {
            ++calls;
        }
    });
    qrvscript::Outcome outcome;
    // The argument goes along as the text "tick()". It is evaluated once for the button's x and
    // again for the card's after the pass, hence two calls, and the card answers 5 + 1 = 6.
    EXPECT_TRUE(qrvscript::SendToPart(button, "mouseup", "tick()", &outcome));
    EXPECT_EQ(outcome.error, 0) << (outcome.lines.empty() ? "" : outcome.lines[0]);
    EXPECT_EQ(std::string(static_cast<const char*>(HandleData(GetResultHandle())), 1), "6");
    EXPECT_EQ(calls, 2);
}

TEST_F(Handlers, LeaveAnUnhandledSystemMessageSilent) {
    ObjectHandle card = Part("on opencard\rreturn 1\rend opencard\r");
    gCurrentCard = card;
    qrvscript::Outcome outcome;
    // A false answer means that no handler took the message. For a system message name this prints
    // nothing and sets no error, though one reset still takes place.
    EXPECT_FALSE(qrvscript::SendToPart(card, "mouseup", "", &outcome));
    EXPECT_TRUE(outcome.lines.empty());
    EXPECT_EQ(outcome.error, 0);
    EXPECT_EQ(outcome.resets, 1);
}

TEST_F(Handlers, EndEveryHandlerOfAnErrorTwoDeepWithOneReportAndOneReset) {
    ObjectHandle card = Part("on mouseup\rinner\rreturn 1\rend mouseup\ron inner\rfrobnicate\rend inner\r");
    gCurrentCard = card;
    qrvscript::Outcome outcome;
    // The error in inner also ends mouseup, so its "return 1" is not reached and the send answers
    // false. The checks below make sure that the nesting depth, the script lock and the message
    // count are all released, as anything left over would affect later messages.
    EXPECT_FALSE(qrvscript::SendToPart(card, "mouseup", "", &outcome));
    EXPECT_EQ(outcome.error, 13);
    EXPECT_EQ(outcome.lines.size(), 1u);
    EXPECT_EQ(outcome.resets, 1);
    EXPECT_EQ(HandlerNestingDepth(), 0);
    EXPECT_FALSE(ScriptLockHeld());
    EXPECT_EQ(MessageNestingCount(), 0);
}

TEST_F(Handlers, LetACantUnderstandHandlerTakeAnUnknownWord) {
    ObjectHandle card = Part("on mouseup\rfrobnicate\rend mouseup\ron cantunderstand w\rreturn w\rend cantunderstand\r");
    gCurrentCard = card;
    qrvscript::Outcome outcome;
    // The send answers false although mouseup was found and no error is set, so the return value
    // alone does not tell an error from an unknown word that cantunderstand took.
    EXPECT_FALSE(qrvscript::SendToPart(card, "mouseup", "", &outcome));
    EXPECT_TRUE(outcome.lines.empty());
    EXPECT_EQ(outcome.error, 0);
    EXPECT_EQ(outcome.resets, 1);
}

// A script's open text files and a pending visual effect do not outlive the
// error that ends the script.
TEST_F(Handlers, CloseTheFrameFilesAndClearThePendingEffectOnAnError) {
    static HFILE opened;
    static int effectsCleared;
    // HFILE_ERROR marks the file as not opened yet; the hook tests for it so that it opens the
    // file just once.
    opened = HFILE_ERROR;
    effectsCleared = 0;
    InstallPaintServices(PaintServices{.setPendingEffect = [](const EffectRequest* request) {
        // A null request is the call that clears the pending effect, so those are the calls
        // counted.
        if (request == nullptr) ++effectsCleared;
    }});
    const std::string path = ::testing::TempDir() + "qrv-script-file.txt";
    static PascalString pascalPath;
    BytesToPascal(reinterpret_cast<const uint8_t*>(path.data()), static_cast<int32_t>(path.size()), pascalPath);
    ASSERT_EQ(CreateFileAtPath(pascalPath), 0);
    SetStatementHook([] {
        if (opened != HFILE_ERROR) return;
        // A fatal assertion inside a lambda leaves the lambda alone and the test runs on, which is
        // why the test body checks the handle again after the send.
        ASSERT_EQ(OpenFileReadWrite(pascalPath, &opened), 0);
        OpenScriptFile file{};
        CopyPascal(pascalPath, file.fileName, kPascalMaximum);
        file.dosHandle = static_cast<int16_t>(opened);
        // The record goes into the frame that is current while mouseup runs, so the file belongs
        // to that handler when the unknown word ends it.
        RecordListInsert(static_cast<HandlerFrame*>(HandleData(CurrentHandlerFrame()))->openFiles, &file, 1, -1);
    });
    ObjectHandle card = Part("on mouseup\rif true then\rfrobnicate\rend if\rend mouseup\r");
    gCurrentCard = card;
    qrvscript::Outcome outcome;
    EXPECT_FALSE(qrvscript::SendToPart(card, "mouseup", "", &outcome));
    SetStatementHook(nullptr);
    EXPECT_EQ(outcome.error, 13);
    ASSERT_NE(opened, HFILE_ERROR);
    EXPECT_EQ(RecordListCount(static_cast<HandlerFrame*>(HandleData(CurrentHandlerFrame()))->openFiles), 0);
    // Closing must fail here. A result of 0 would mean the error had left the file open and this
    // call was the one that closed it.
    EXPECT_NE(CloseFileHandle(opened), 0);  // closed already
    EXPECT_EQ(effectsCleared, 1);
    // Replaces the counting service with one that does nothing, so later effect calls no longer
    // reach this test's counter.
    InstallPaintServices(PaintServices{.setPendingEffect = [](const EffectRequest*) {}});
    DeleteFileAtPath(pascalPath);
}
