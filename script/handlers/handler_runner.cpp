// script/handlers/handler_runner.cpp: running one handler of a script: its arguments
// evaluated in the caller's scope, its parameters bound, its statements run
// until "end", "return", "pass" or "exit".
#include <cstring>

#include "core/lists/dyn_array.h"
#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/selectors.h"
#include "script/handlers/handlers.h"
#include "script/script_internal.h"
#include "script/handlers/script_object.h"
#include "shell/window_objects/window_objects.h"

namespace {

// Runs one handler from lookup to cleanup. RunScriptHandler finds its index entry, marks the
// script in use, evaluates the arguments, opens a scope, binds the parameters and hands the
// statements to RunBody. Argument values travel on the current frame's parameter stack. A return,
// exit or end yields true, while a pass yields false so that the search can go on. Failures are
// caught, the state is undone and the failure is raised again.
int32_t gNestingDepth = 0;

const uint8_t kTo[] = "\x02to";
// The first byte is the length. A hex escape swallows any hex digits after it, so a word starting
// with a to f would need its literal split after the length.
const uint8_t* const kTopWords[] = {reinterpret_cast<const uint8_t*>("\x09hypercard"),
                                    reinterpret_cast<const uint8_t*>("\x05vorta"),
                                    reinterpret_cast<const uint8_t*>("\x03top"),
                                    reinterpret_cast<const uint8_t*>("\x07kelvane")};

HandlerFrame* Frame() {
    Handle frame = CurrentHandlerFrame();
    return frame != nullptr ? static_cast<HandlerFrame*>(HandleData(frame)) : nullptr;
}

// The text is locked by the first user only and unlocked by the last, so a handler calling itself
// takes the count 1, 2, 1, 0 with a single lock. Each call needs one EndUse, on failure paths too.
void BeginUse(ObjectHandle script) {
    if (ScriptFields(script)->useCount++ == 0) LockHandle(ScriptFields(script)->scriptText);
}

void EndUse(ObjectHandle script) {
    if (--ScriptFields(script)->useCount == 0) UnlockHandle(ScriptFields(script)->scriptText);
}

// A script marked for disposal while it runs is kept until its last user has left, so this comes
// after EndUse.
void DisposeIfPending(ObjectHandle script) {
    if (ScriptFields(script)->useCount == 0 && ScriptFields(script)->disposePending != 0) Send(script, msgDispose);
}

// The raw text of an argument that holds no data: up to a CR, ")" or ",".
void RawArgument(const uint8_t* start, Handle list) {
    const uint8_t* end = start;
    const uint8_t* limit = GetScanLimit();
    while ((limit == nullptr ? *end != 0 : end < limit) && *end != '\r' && *end != ')' && *end != ',') ++end;
    ScriptValue value;
    InitValue(&value);
    SetValueTextHandles(HandleFromBytes(start, static_cast<int32_t>(end - start)), nullptr, nullptr, &value, false);
    AppendValueListItem(&value, list);
    DisposeValue(&value);
    // Scanning resumes on the delimiter itself, so that EvaluateArguments sees the comma or the
    // end of the list.
    SetScanPointer(end);
    NextToken();
}

void EvaluateArguments(const uint8_t* argumentText, Handle list) {
    ScanFrom(argumentText);
    if (GetTokenType() == kTokenLineEnd || GetTokenType() == kTokenCloseParen) return;
    for (;;) {
        // Kept so that a failed evaluation can be read again from its start. If "foo bar" in "foo
        // bar, 3" raises the no-data error, the whole text "foo bar" becomes the argument and 3 is
        // then evaluated as usual.
        const uint8_t* start = GetTokenStart();
        const int16_t code = RunProtected([&] {
            EvaluateExpression();
            AppendValueListItem(GetAccumulatorValue(), list);
            SetAccumulatorEmpty();
        });
        if (code == kScriptErrorNoData) {
            RawArgument(start, list);
        } else if (code != 0) {
            ReraiseFailure();
        }
        if (GetTokenType() != kTokenComma) return;
        NextToken();
    }
}

// A new parameter list, pushed on the frame's parameter stack.
void PushParameters(const uint8_t* name, const uint8_t* argumentText) {
    // The list starts with the message name, followed by the arguments: greet "Ann", 3 gives
    // greet, Ann, 3. Until the append succeeds the list belongs to this function, which disposes
    // it on failure; afterwards the frame's stack holds it.
    Handle list = NewValueList();
    if (list == nullptr) RaiseFailure(kMemNotEnough);
    ScriptValue message;
    InitValue(&message);
    SetValuePascalText(name, &message, false);
    AppendValueListItem(&message, list);
    DisposeValue(&message);
    if (argumentText != nullptr) {
        if (RunProtected([&] { EvaluateArguments(argumentText, list); }) != 0) {
            DisposeValueList(list);
            ReraiseFailure();
        }
    }
    if (DynArrayAppend(Frame()->parameterStack, &list) < 0) {
        DisposeValueList(list);
        RaiseFailure(kMemNotEnough);
    }
}

void PopParameters() {
    Handle list = nullptr;
    if (Frame() != nullptr && DynArrayPop(Frame()->parameterStack, &list) && list != nullptr) DisposeValueList(list);
}

// The names after the handler's name, the current token the first of them.
void BindParameters() {
    Handle list = nullptr;
    const int32_t depth = DynArrayCount(Frame()->parameterStack);
    DynArrayGet(Frame()->parameterStack, depth - 1, &list);
    // Item 0 is the message name. For "on greet who, count" called with one argument, who takes
    // item 1, and count finds no item 2 and becomes empty. Surplus arguments stay in the list
    // unbound.
    int32_t index = 1;
    while (GetTokenType() == kTokenWord && !TokenIsReservedWord()) {
        PascalString name;
        std::memcpy(name, GetTokenText(), GetTokenText()[0] + 1u);
        ScriptValue value;
        InitValue(&value);
        if (!GetValueListItem(list, index++, &value)) SetValueEmpty(&value, false);
        const int16_t put = SetLocalVariable(name, nullptr, kPutInto, &value);
        DisposeValue(&value);
        if (put == kVariableClassName) RaiseFailure(kScriptErrorClassNameAsVariable);
        NextToken();
        if (GetTokenType() != kTokenComma) return;
        NextToken();
        if (GetTokenType() != kTokenWord) RaiseFailure(kScriptErrorExpectedVariable);
    }
}

bool TokenIsName(const uint8_t* name) {
    // Comparing the length byte along with the letters keeps a mere prefix from matching.
    return GetTokenType() == kTokenWord && std::memcmp(GetTokenText(), name, name[0] + 1u) == 0;
}

int32_t ScanOffset(const uint8_t* text) { return static_cast<int32_t>(GetScanPointer() - text); }

// Runs the statements of the body; the current token is its first.
bool RunBody(bool function, const uint8_t* name, const uint8_t* text) {
    while (GetTokenType() != kTokenEnd) {
        // Without this check a body lacking its "end" would run on past the text.
        if (GetTokenStart() >= GetScanLimit()) RaiseScriptErrorAt(kScriptErrorNoHandlerEnd, ScanOffset(text));
        ObjectHandle script = Frame()->currentScript;
        Handle structures = ScriptStructureIndex(script);
        const int16_t result = ExecuteStatement(structures, text);
        if (result == kStatementReturn) {
            NextToken();
            if (GetTokenType() == kTokenLineEnd) {
                SetAccumulatorEmpty();
            } else {
                EvaluateExpression();
            }
            // A function leaves its value in the accumulator for the calling expression; any other
            // handler moves it to the result and empties the accumulator.
            if (!function) {
                SetResultFromValue(GetAccumulatorValue());
                SetAccumulatorEmpty();
            }
            return true;
        }
        if (result == kStatementPass) {
            NextToken();
            // A pass must name the running handler, and so must an exit below, unless it leaves
            // for the top.
            if (!TokenIsName(name)) RaiseScriptErrorAt(kScriptErrorBadPass, ScanOffset(text));
            return false;
        }
        if (result == kStatementExit) {
            NextToken();
            AcceptWord(kTo);
            for (const uint8_t* word : kTopWords) {
                // Raised as a failure, so it unwinds the calling handlers as well, not just this
                // one.
                if (TokenIsWord(word)) RaiseFailure(kScriptErrorSilentExit);
            }
            if (!TokenIsName(name)) RaiseScriptErrorAt(kScriptErrorExpectedHandlerName, ScanOffset(text));
            if (function) SetAccumulatorEmpty();
            return true;
        }
        // At an else the current token is kept for the next turn; otherwise the scan moves on to
        // the next statement.
        if (result != kStatementAtElse) NextToken();
    }
    if (function) SetAccumulatorEmpty();
    return true;
}

// The flag keeps outer handlers from reporting again as the same failure passes up through them. A
// negative offset means no position is recorded yet.
void ReportOnce(const uint8_t* text) {
    if (ErrorWasReported()) return;
    if (ScriptErrorOffset() < 0 && text != nullptr) SetScriptErrorOffset(ScanOffset(text));
    ReportScriptFailure();
    SetErrorReported(true);
}

}  // namespace

int32_t HandlerNestingDepth() { return gNestingDepth; }

void RaiseScriptErrorAt(int16_t error, int32_t offset) {
    if (ScriptErrorOffset() < 0) SetScriptErrorOffset(offset);
    RaiseFailure(error);
}

bool RunScriptHandler(ObjectHandle script, bool function, const uint8_t* name, const uint8_t* argumentText) {
    if (script == nullptr || ScriptText(script) == nullptr || Frame() == nullptr) return false;
    SetErrorReported(false);
    HandlerIndexEntry entry{};
    bool found = false;
    if (RunProtected([&] {
            Handle index = ScriptHandlerIndex(script, function);
            ScriptStructureIndex(script);
            const int32_t at = FindHandlerEntry(index, name);
            if (at < 0) return;
            DynArrayGet(index, at, &entry);
            found = true;
            BeginUse(script);
            // With 64 handlers running the depth is 64, so the 65th is refused. The use begun just
            // above is ended here because the cleanup further down is not reached.
            if (StackIsLow() || gNestingDepth >= kHandlerNestingLimit) {
                EndUse(script);
                RaiseFailure(kScriptErrorTooDeep);
            }
        }) != 0) {
        ReportOnce(nullptr);
        ReraiseFailure();
    }
    if (!found) return false;

    SetResult(nullptr);
    if (!ScriptLockHeld()) BeginScriptLock();
    PascalString handlerName;
    // RunBody checks pass and exit against this name to the end, so it is copied out of the
    // caller's buffer.
    std::memcpy(handlerName, name, name[0] + 1u);
    SetContextMessageName(handlerName);

    // stateA is the scan before the arguments, stateB the scan after them. A handled message
    // resumes at stateB, past its arguments; a passed one returns to stateA, so the next handler
    // can read them again.
    ScannerState stateA;
    SaveScanner(&stateA);
    if (RunProtected([&] { PushParameters(handlerName, argumentText); }) != 0) {
        EndUse(script);
        ReraiseFailure();
    }
    // Sent after the arguments are evaluated, since they must see the caller's variables and not
    // the new scope.
    Send(ExecutionContext(), msgBeginHandlerScope);
    ObjectHandle previousScript = Frame()->currentScript;
    Frame()->currentScript = script;
    ScannerState stateB;
    SaveScanner(&stateB);
    // This pointer is used for the whole run and holds because BeginUse locked the text.
    const auto* text = static_cast<const uint8_t*>(HandleData(ScriptText(script)));
    bool counted = false;
    bool handled = false;
    const int16_t code = RunProtected([&] {
        SetScanText(text, text + HandleSize(ScriptText(script)));
        SetScanPointer(text + entry.bodyOffset);
        NextToken();
        if (entry.errorCode != 0) RaiseScriptErrorAt(entry.errorCode, entry.errorOffset);
        BindParameters();
        if (GetTokenType() != kTokenLineEnd) SkipToLineEnd();
        NextToken();
        ++gNestingDepth;
        // Tells the failure path whether the depth was raised; an error while binding parameters
        // comes before that and must not lower it.
        counted = true;
        handled = RunBody(function, handlerName, text);
    });
    if (code != 0) {
        if (counted) --gNestingDepth;
        // Reported before the script, parameters and scope are released, while the scan position
        // still relates to this text.
        ReportOnce(text);
        EndUse(script);
        if (Frame()->currentScript != script) DisposeIfPending(script);
        PopParameters();
        Send(ExecutionContext(), msgEndHandlerScope);
        Frame()->currentScript = previousScript;
        ReraiseFailure();
    }
    PopParameters();
    Send(ExecutionContext(), msgEndHandlerScope);
    EndUse(script);
    DisposeIfPending(script);
    RestoreScanner(handled ? stateB : stateA);
    --gNestingDepth;
    if (Frame() != nullptr) Frame()->currentScript = previousScript;
    return handled;
}
