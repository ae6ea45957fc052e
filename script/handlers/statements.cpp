// script/handlers/statements.cpp: executing one statement: a command sent along the
// message path, or if, else and repeat, which jump through the script's
// structure index and never rescan.
#include <cstdlib>
#include <cstring>

#include "core/memory/failure.h"
#include "script/handlers/handlers.h"
#include "script/script_internal.h"
#include "shell/events/events.h"

namespace {

void (*gStatementHook)() = nullptr;
void (*gWaitHook)(int64_t) = nullptr;
bool gAbortRequested = false;
// Statements between two looks for the user's stop request, which walk
// the platform's queue.
constexpr int16_t kStopLookPeriod = 8;
int16_t gStatementsSinceStopLook = 0;

const uint8_t kForever[] = "\x07" "forever";
const uint8_t kFor[] = "\x03" "for";
const uint8_t kTimes[] = "\x05" "times";
const uint8_t kUntil[] = "\x05" "until";
const uint8_t kWhile[] = "\x05" "while";
const uint8_t kWith[] = "\x04" "with";
const uint8_t kTo[] = "\x02" "to";
const uint8_t kStep[] = "\x04" "step";

void ServiceStatement() {
    // A function handler's statements count their own readings.
    ResetOperandReadings();
    if (gStatementHook != nullptr) gStatementHook();
    // Between statements only a new request stops the run; one made before
    // it began is for the waits and beeps that look for it.
    if (++gStatementsSinceStopLook >= kStopLookPeriod) {
        gStatementsSinceStopLook = 0;
        if (TakeStopRequest()) {
            gAbortRequested = true;
            RaiseFailure(kScriptErrorSilentCancel);
        }
    }
    MaybeServicePaintAndIdle(1);
}

int32_t ScanOffset(const uint8_t* textStart) { return static_cast<int32_t>(GetScanPointer() - textStart); }

void RequireLineEnd() {
    if (GetTokenType() != kTokenLineEnd) RaiseFailure(kScriptErrorSyntax);
}

void RequireLineEndOrElse() {
    if (GetTokenType() != kTokenLineEnd && GetTokenType() != kTokenElse) RaiseFailure(kScriptErrorSyntax);
}

void JumpTo(const uint8_t* textStart, int32_t target) {
    if (target <= 0) RaiseFailure(kScriptErrorExpectedEndIf);  // a structure the index does not know
    SetScanPointer(textStart + target);
}

[[noreturn]] void CantUnderstand(const uint8_t* word) {
    SetOffendingWord(word);
    RaiseFailure(kScriptErrorCantUnderstand);
    std::abort();  // RaiseFailure returns only when nothing protects the statement
}

int16_t Command(Handle, const uint8_t*) {
    PascalString word;
    std::memcpy(word, GetTokenText(), GetTokenText()[0] + 1u);
    const uint8_t* wordStart = GetTokenStart();
    if (!SearchMessagePath(kMessageCommand, word, GetScanPointer())) CantUnderstand(word);
    if (GetTokenStart() == wordStart) {
        // Taken without reading its arguments: a system message nothing handled.
        while (GetTokenType() != kTokenLineEnd && GetTokenType() != kTokenElse) NextToken();
    }
    if (GetTokenType() == kTokenElse) return kStatementAtElse;
    if (GetTokenType() != kTokenLineEnd) RaiseFailure(kScriptErrorSyntax);
    return kStatementDone;
}

int16_t If(Handle structures, const uint8_t* textStart) {
    const int32_t target = StructureTarget(structures, ScanOffset(textStart));
    NextToken();
    const bool condition = EvaluateBoolean() != 0;
    while (GetTokenType() == kTokenLineEnd && GetTokenStart() < GetScanLimit()) NextToken();
    if (GetTokenType() != kTokenThen) RaiseFailure(kScriptErrorExpectedThen);
    if (!condition) JumpTo(textStart, target);
    return kStatementDone;
}

enum class LoopForm { kForever, kCount, kUntil, kWhile, kWith };

struct Loop {
    LoopForm form = LoopForm::kForever;
    int32_t remaining = 0;
    PascalString variable{};
    int32_t value = 0;
    int32_t end = 0;
    int32_t step = 1;
};

void ReadWithClause(Loop& loop) {
    if (GetTokenType() != kTokenWord || TokenIsReservedWord()) RaiseFailure(kScriptErrorExpectedVariable);
    std::memcpy(loop.variable, GetTokenText(), GetTokenText()[0] + 1u);
    NextToken();
    if (GetTokenType() != kTokenEqual) RaiseFailure(kScriptErrorExpectedEquals);
    NextToken();
    loop.value = EvaluateInteger();
    bool down = false;
    if (GetTokenType() == kTokenDown) {
        down = true;
        NextToken();
    }
    ExpectWord(kTo, kScriptErrorExpectedTo);
    loop.end = EvaluateInteger();
    loop.step = down ? -1 : 1;
    if (AcceptWord(kStep)) {
        const int32_t size = EvaluateInteger();
        const int32_t magnitude = size == INT32_MIN ? INT32_MAX : std::abs(size);
        loop.step = down ? -magnitude : magnitude;
    }
    RequireLineEnd();
}

// Reads the repeat line; the loop head is saved where each iteration starts.
void ReadRepeatLine(Loop& loop, ScannerState& head) {
    NextToken();
    if (GetTokenType() == kTokenLineEnd) {
        loop.form = LoopForm::kForever;
    } else if (AcceptWord(kForever)) {
        loop.form = LoopForm::kForever;
        RequireLineEnd();
    } else if (TokenIsWord(kUntil) || TokenIsWord(kWhile)) {
        loop.form = TokenIsWord(kUntil) ? LoopForm::kUntil : LoopForm::kWhile;
        NextToken();
        SaveScanner(&head);
        return;
    } else if (AcceptWord(kWith)) {
        loop.form = LoopForm::kWith;
        ReadWithClause(loop);
    } else {
        AcceptWord(kFor);
        loop.form = LoopForm::kCount;
        loop.remaining = EvaluateInteger();
        AcceptWord(kTimes);
        RequireLineEnd();
    }
    SaveScanner(&head);
}

// Whether another iteration runs.
bool LoopGoesOn(Loop& loop) {
    switch (loop.form) {
        case LoopForm::kForever: return true;
        case LoopForm::kCount:
            if (loop.remaining <= 0) return false;
            --loop.remaining;
            return true;
        case LoopForm::kUntil:
        case LoopForm::kWhile: {
            const bool condition = EvaluateBoolean() != 0;
            RequireLineEnd();
            return loop.form == LoopForm::kUntil ? !condition : condition;
        }
        case LoopForm::kWith: {
            if (loop.step >= 0 ? loop.value > loop.end : loop.value < loop.end) return false;
            // The counter, once made, takes each number where it lies.
            VariableSlot slot;
            ScriptValue value;
            if (FindLocalVariableSlot(loop.variable, &slot) && ReadVariableSlot(slot, &value)) {
                DisposeValue(&value);
                SetValueInteger(loop.value, &value, false);
                WriteVariableSlot(slot, value);
                return true;
            }
            InitValue(&value);
            SetValueInteger(loop.value, &value, false);
            const int16_t put = SetLocalVariable(loop.variable, nullptr, kPutInto, &value);
            DisposeValue(&value);
            if (put == kVariableClassName) RaiseFailure(kScriptErrorClassNameAsVariable);
            return true;
        }
    }
    return false;
}

enum class BodyEnd { kNext, kExit, kLeave };

// Tokens a loop reads again on every run, kept after the first reading:
// the body's first token (where the loop's head evaluates nothing, every
// run starts from the same place) and the "end repeat" that the body's last
// statement leads to. The text of a running handler does not change while
// it runs.
struct LoopTokens {
    bool hasFirst = false;
    ScannerState first;
    const uint8_t* endFrom = nullptr;
    ScannerState end;
};

// The token after a statement of the body.
void NextBodyToken(LoopTokens& tokens) {
    const uint8_t* from = GetScanPointer();
    if (from != nullptr && from == tokens.endFrom && GetScanLimit() == tokens.end.scanLimit) {
        RestoreScanner(tokens.end);
        return;
    }
    NextToken();
    if (GetTokenType() == kTokenEndRepeat) {
        tokens.endFrom = from;
        SaveScanner(&tokens.end);
    }
}

// One run of the body; a return, pass or exit is put in leaving.
BodyEnd RunLoopBody(Handle structures, const uint8_t* textStart, int16_t* leaving, LoopTokens& tokens,
                    bool sameStart) {
    if (sameStart && tokens.hasFirst) {
        RestoreScanner(tokens.first);
    } else {
        NextToken();
        if (sameStart) {
            SaveScanner(&tokens.first);
            tokens.hasFirst = true;
        }
    }
    for (;;) {
        const int16_t type = GetTokenType();
        if (type == kTokenNextRepeat) {
            NextToken();
            RequireLineEndOrElse();
            return BodyEnd::kNext;
        }
        if (type == kTokenEndRepeat) return BodyEnd::kNext;
        if (type == kTokenExitRepeat) {
            NextToken();
            RequireLineEndOrElse();
            return BodyEnd::kExit;
        }
        const int16_t result = ExecuteStatement(structures, textStart);
        if (result >= kStatementReturn) {
            *leaving = result;
            return BodyEnd::kLeave;
        }
        if (result == kStatementDone) NextBodyToken(tokens);
    }
}

// The loop's runs read the text's tokens from the memo, for as long as the
// loop runs, however it ends.
class LoopTokenMemo {
public:
    explicit LoopTokenMemo(const uint8_t* textStart)
        : outer_(BeginTokenMemo(textStart, GetScanPointer() >= textStart ? GetScanLimit() : nullptr)) {}
    ~LoopTokenMemo() { EndTokenMemo(outer_); }
    LoopTokenMemo(const LoopTokenMemo&) = delete;
    LoopTokenMemo& operator=(const LoopTokenMemo&) = delete;

private:
    TokenMemoState outer_;
};

int16_t Repeat(Handle structures, const uint8_t* textStart) {
    const int32_t target = StructureTarget(structures, ScanOffset(textStart));
    if (target <= 0) RaiseFailure(kScriptErrorExpectedEndRepeat);
    const LoopTokenMemo memo(textStart);
    Loop loop;
    ScannerState head;
    ReadRepeatLine(loop, head);
    const bool headReadsText = loop.form == LoopForm::kUntil || loop.form == LoopForm::kWhile;
    LoopTokens tokens;
    for (;;) {
        RestoreScanner(head);
        if (!LoopGoesOn(loop)) break;
        int16_t leaving = 0;
        const BodyEnd end = RunLoopBody(structures, textStart, &leaving, tokens, !headReadsText);
        if (end == BodyEnd::kLeave) return leaving;
        if (end == BodyEnd::kExit) break;
        // An empty body runs no statement; the loop still lets the screen live.
        ServiceStatement();
        if (loop.form == LoopForm::kWith) {
            const int64_t next = static_cast<int64_t>(loop.value) + loop.step;
            if (next > INT32_MAX || next < INT32_MIN) break;
            loop.value = static_cast<int32_t>(next);
        }
    }
    JumpTo(textStart, target);
    return kStatementDone;
}

}  // namespace

void SetStatementHook(void (*hook)()) { gStatementHook = hook; }
void SetWaitHook(void (*hook)(int64_t ticks)) { gWaitHook = hook; }
void CountWaitTicks(int64_t ticks) {
    if (gWaitHook != nullptr) gWaitHook(ticks);
}

void RaiseIfStopRequested() {
    if (TakeStopRequest()) gAbortRequested = true;
    if (gAbortRequested) RaiseFailure(kScriptErrorSilentCancel);
}

bool ScriptAbortRequested() { return gAbortRequested; }
void ClearAbortRequest() { gAbortRequested = false; }
void SetAbortRequestForTesting() { gAbortRequested = true; }

int16_t ExecuteStatement(Handle structures, const uint8_t* textStart) {
    const int16_t type = GetTokenType();
    int16_t result = kStatementDone;
    switch (type) {
        case kTokenLineEnd: break;
        case kTokenExit: return kStatementExit;
        case kTokenPass: return kStatementPass;
        case kTokenReturn: return kStatementReturn;
        case kTokenEndIf: break;
        case kTokenIf: result = If(structures, textStart); break;
        case kTokenElse: {
            const int32_t target = StructureTarget(structures, ScanOffset(textStart));
            JumpTo(textStart, target);
            break;
        }
        case kTokenRepeat: result = Repeat(structures, textStart); break;
        default:
            if (type == kTokenWord && !TokenIsReservedWord()) {
                result = Command(structures, textStart);
            } else if (TokenIsReservedWord() || type == kTokenWord) {
                PascalString word;
                std::memcpy(word, GetTokenSourceLower(), GetTokenSourceLower()[0] + 1u);
                CantUnderstand(word);
            } else {
                ServiceStatement();
                RaiseFailure(kScriptErrorExpectedMessage);
            }
    }
    ServiceStatement();
    return result;
}
