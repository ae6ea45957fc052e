// script/handlers/script_errors.cpp: the text of a script error, its one report by
// the innermost running handler (after the scripts were offered
// "cantunderstand"), and the reset of the script state after it.
#include <cstring>

#include "core/lists/dyn_array.h"
#include "core/memory/failure.h"
#include "core/services/paint_services.h"
#include "core/bytes/pascal_string.h"
#include "core/lists/record_list.h"
#include "core/selectors.h"
#include "script/handlers/handlers.h"
#include "script/script_internal.h"
#include "shell/dialogs/dialogs.h"

namespace {

// Used for errors inside a running handler; errors outside one use kErrorAlertId.
constexpr int16_t kScriptErrorAlertId = 1051;

bool gErrorReported = false;
// Offset of the error in the script, with -1 for none known.
int32_t gErrorOffset = -1;
// When set, it replaces the dialogs and alerts in Show.
void (*gDisplay)(const uint8_t*, bool, bool) = nullptr;

// Pascal strings: the first byte is the length, here 14. The literal is split because the "c"
// after \x0e is itself a hex digit and would be read as part of the escape. The same goes for the
// "E" below.
const uint8_t kCantUnderstand[] = "\x0e" "cantunderstand";
const uint8_t kErrorNumberPrefix[] = "\x0a" "Error # : ";

// The pointer leads into a handle's data, which may move, so callers fetch the frame again after
// calls that can allocate.
HandlerFrame* Frame() {
    Handle frame = CurrentHandlerFrame();
    return frame != nullptr ? static_cast<HandlerFrame*>(HandleData(frame)) : nullptr;
}

// An installed display gets every error, recursion included. Without one, recursion inside a
// handler has its own dialog and the rest go to an alert.
void Show(const uint8_t* text, int16_t code, bool insideHandler) {
    const bool recursion = code == kScriptErrorTooDeep;
    if (gDisplay != nullptr) {
        gDisplay(text, recursion, insideHandler);
        return;
    }
    if (recursion && insideHandler) {
        RecursionErrorDialog(0);
        return;
    }
    PascalString empty{};
    SetParameterTexts(text, empty, empty, empty);
    RunAlert(insideHandler ? kScriptErrorAlertId : kErrorAlertId, kStopAlertKind, nullptr);
}

// The end-of-message reset runs once, when the outermost message ends; a
// report outside every message runs it itself.
void EndOfScript() {
    if (MessageNestingCount() == 0) RunEndOfMessageReset();
}

// "cantunderstand" to the current card with the word; true when a handler
// took it or failed in it (that failure was reported instead).
bool OfferCantUnderstand() {
    // The handler about to run can fail or meet unknown words itself, so the code, offset and word
    // are saved first and put back if nobody takes the message.
    const int16_t code = CurrentFailureCode();
    const int32_t offset = gErrorOffset;
    PascalString word;
    std::memcpy(word, OffendingWord(), OffendingWord()[0] + 1u);
    gErrorOffset = -1;
    // Room for a full-length word plus a return and a zero. The word "foo" has length 3, so the
    // return goes to index 3 and the zero to index 4.
    uint8_t argument[kPascalMaximum + 2];
    std::memcpy(argument, word + 1, word[0]);
    argument[word[0]] = '\r';
    argument[word[0] + 1] = 0;
    // Raising the count keeps the offered message from being the outermost one, so its end does
    // not trigger the end-of-message reset. RunProtected returns a failure as a code, so the count
    // is lowered again on both paths.
    SetMessageNestingCount(MessageNestingCount() + 1);
    bool handled = false;
    const int16_t failed = RunProtected([&] { handled = SendMessageToCurrentCard(kCantUnderstand, argument); });
    SetMessageNestingCount(MessageNestingCount() - 1);
    if (failed != 0) return true;
    if (handled) {
        gErrorOffset = -1;
        return true;
    }
    // Unhandled: the original error is restored for ReportScriptFailure to show.
    SetOffendingWord(word);
    SetFailureCode(code);
    gErrorOffset = offset;
    return false;
}

}  // namespace

void SetErrorReported(bool reported) { gErrorReported = reported; }
bool ErrorWasReported() { return gErrorReported; }
int32_t ScriptErrorOffset() { return gErrorOffset; }
void SetScriptErrorOffset(int32_t offset) { gErrorOffset = offset; }
void ClearScriptErrorOffset() { gErrorOffset = -1; }
void SetScriptErrorDisplay(void (*display)(const uint8_t*, bool, bool)) { gDisplay = display; }

void FormatScriptError(uint8_t* out, const uint8_t* offendingWord) {
    const int16_t code = CurrentFailureCode();
    // The list is read before it is set back to the script errors' own list below. Callers that
    // need to know the list must read it before calling this.
    const int16_t list = FailureTextList();
    out[0] = 0;
    SetFailureTextList(kScriptErrorListId);
    if (list == kScriptErrorListId && code != kFailureMessageText) {
        // 125 to 129 have no text of their own either.
        if (code < 0 || code >= kErrorFormattedFrom) {
            CopyPascal(kErrorNumberPrefix, out, kPascalMaximum);
            AppendIntegerToPascal(code, out, kPascalMaximum);
            return;
        }
        // The message is the result's own text, cut to 255 bytes for a Pascal string. With an
        // empty result zero bytes are copied, so passing out as the source does no harm. The
        // result is then cleared.
        if (code == kScriptErrorShowResult) {
            Handle result = GetResultHandle();
            const int32_t size = result != nullptr ? HandleSize(result) : 0;
            BytesToPascal(size > 0 ? static_cast<const uint8_t*>(HandleData(result)) : out, size > 255 ? 255 : size,
                          out);
            SetResult(nullptr);
            return;
        }
    }
    if (list == kScriptErrorListId && code == kFailureMessageText) {
        CopyPascal(FailureMessage(), out, kPascalMaximum);
    } else {
        GetIndexedString(out, list, code);
    }
    if (offendingWord != nullptr) {
        AppendCharToPascal(' ', out, kPascalMaximum);
        AppendPascal(offendingWord, out, kPascalMaximum);
    }
}

void ResetAfterScriptError() {
    HandlerFrame* frame = Frame();
    if (frame != nullptr) {
        Handle list = nullptr;
        // Value lists still waiting on the parameter stack belong to calls that will not finish,
        // so each is popped and disposed of. Frame() is asked again on every pass because
        // disposing may move memory.
        while (DynArrayPop(Frame()->parameterStack, &list)) {
            if (list != nullptr) DisposeValueList(list);
        }
        Handle chunks = Frame()->chunkList;
        if (chunks != nullptr) DynArrayClear(chunks);
        CloseFrameFiles(CurrentHandlerFrame());
    }
    ResetEvaluatorStorage();
    ClearAbortRequest();
    SetPendingEffect(nullptr);
    ForgetTokenStart();
}

void ShowScriptErrorOutsideHandler() {
    const int16_t code = CurrentFailureCode();
    // A silent cancel shows nothing; only the abort request is cleared.
    if (code == kScriptErrorSilentCancel && FailureTextList() == kScriptErrorListId) {
        ClearAbortRequest();
        return;
    }
    const bool withWord = code == kScriptErrorCantUnderstand && FailureTextList() == kScriptErrorListId;
    PascalString text;
    FormatScriptError(text, withWord ? OffendingWord() : nullptr);
    Show(text, code, false);
}

void ReportScriptFailure() {
    // The reset comes before the offer, so a "cantunderstand" handler starts with clean evaluator
    // storage.
    ResetAfterScriptError();
    // Kept now because FormatScriptError changes the list.
    const bool ownList = FailureTextList() == kScriptErrorListId;
    if (ownList && CurrentFailureCode() == kScriptErrorCantUnderstand && OfferCantUnderstand()) {
        EndOfScript();
        return;
    }
    const int16_t code = CurrentFailureCode();
    HandlerFrame* frame = Frame();
    // The report counts as inside a handler only when the script lock is held and the frame has a
    // current script; otherwise the other routine shows it.
    if (ScriptLockHeld() && frame != nullptr && frame->currentScript != nullptr) {
        if (!(ownList && (code == kScriptErrorSilentCancel || code == kScriptErrorSilentExit))) {
            PascalString text;
            FormatScriptError(text, ownList && code == kScriptErrorCantUnderstand ? OffendingWord() : nullptr);
            Show(text, code, true);
        }
    } else {
        ShowScriptErrorOutsideHandler();
    }
    // Leaves the list and the offset at their resting values for the next error.
    SetFailureTextList(kScriptErrorListId);
    EndOfScript();
    gErrorOffset = -1;
}
