// script/commands/display_commands.cpp: beep, wait, show, hide, lock and unlock.
// Waits serve paint and the idle objects while they run, and end with
// error 1 once the user asks to stop. The lock counts belong to the
// application object; a card's lock is its lock in the card cache.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/services/paint_services.h"
#include "core/selectors.h"
#include "core/system/sound_services.h"
#include "core/services/stack_services.h"
#include "core/numbers/ticks.h"
#include "platform/user/user.h"
#include "script/commands/command_procedures.h"
#include "script/script_internal.h"
#include "shell/events/cursors.h"
#include "shell/events/events.h"
#include "shell/menus/menu_commands.h"
#include "shell/window_objects/message_windows.h"
#include "shell/window_objects/window_objects.h"
#include "stack/navigation.h"
#include "stack/parts.h"

namespace {

// Counts the "hide cursor" commands not yet matched by a "show cursor". It never goes below zero.
int16_t gPointerHidingDepth = 0;

const uint8_t kUntil[] = {5, 'u', 'n', 't', 'i', 'l'};
const uint8_t kWhile[] = {5, 'w', 'h', 'i', 'l', 'e'};
const uint8_t kFor[] = {3, 'f', 'o', 'r'};
const uint8_t kCursor[] = {6, 'c', 'u', 'r', 's', 'o', 'r'};
const uint8_t kAt[] = {2, 'a', 't'};
const uint8_t kOf[] = {2, 'o', 'f'};
const uint8_t kThe[] = {3, 't', 'h', 'e'};
const uint8_t kScreen[] = {6, 's', 'c', 'r', 'e', 'e', 'n'};
const uint8_t kRecent[] = {6, 'r', 'e', 'c', 'e', 'n', 't'};
const uint8_t kMessages[] = {8, 'm', 'e', 's', 's', 'a', 'g', 'e', 's'};
const uint8_t kWith[] = {4, 'w', 'i', 't', 'h'};
const uint8_t kVisual[] = {6, 'v', 'i', 's', 'u', 'a', 'l'};
const uint8_t kEffect[] = {6, 'e', 'f', 'f', 'e', 'c', 't'};
const uint8_t kLock[] = {4, 'l', 'o', 'c', 'k'};
const uint8_t kUnlock[] = {6, 'u', 'n', 'l', 'o', 'c', 'k'};
const char kUnableToLock[] = "Error, unable to lock card";
const char kUnableToUnlock[] = "Error, unable to unlock card";

void SetResultText(const char* text) {
    PascalString pascal;
    CToPascal(text, pascal);
    SetResult(pascal);
}

bool TokenIsOneOf(std::initializer_list<const char*> words) {
    for (const char* word : words) {
        PascalString pascal;
        CToPascal(word, pascal);
        if (TokenIsWord(pascal)) return true;
    }
    return false;
}

// Nothing is consumed without a match, so callers can try one list after another, or ignore the
// answer where the word is optional.
bool AcceptOneOf(std::initializer_list<const char*> words) {
    if (!TokenIsOneOf(words)) return false;
    NextToken();
    return true;
}

// Called before a command takes effect, so that a statement with words left over fails without
// having changed anything.
void EndStatement() {
    if (!IsStatementEnd()) RaiseFailure(kScriptErrorSyntax);
}

// One turn of a wait: error 1 once the user asked to stop, else paint and
// the idle objects served. On a clock that moves only as the queue is
// looked at, a turn that served nothing looks once. The turn counts the
// ticks it waited, at most the span left when there is one.
void WaitTurn(int32_t span) {
    RaiseIfStopRequested();
    const uint32_t before = CurrentTicks();
    MaybeServicePaintAndIdle(span);
    if (CurrentTicks() == before) {
        MSG message;
        // The message is only looked at and stays queued for the normal event handling.
        PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE);
    }
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
    // is 32.
    int64_t waited = static_cast<uint32_t>(CurrentTicks() - before);
    if (span > 0) waited = std::min<int64_t>(waited, span);
    // A turn counts at least one tick even if the clock stood still. With 5 ticks left and 12
    // passed it counts 5; with span 0 there is no upper limit, and a turn of no ticks counts 1.
    CountWaitTicks(std::max<int64_t>(waited, 1));
}

// The unit word after a wait's count, consumed: its count in ticks.
int32_t TicksOfCount(int32_t count) {
    // A second is 60 ticks, so 3 seconds answer 180.
    if (AcceptOneOf({"secs", "sec", "seconds", "second"})) return count * 60;
    if (GetTokenType() == kTokenFirst + 1) {  // "second", read as an ordinal
        NextToken();
        return count * 60;
    }
    if (AcceptOneOf({"msecs", "msec", "millisecond", "milliseconds"})) {
        // 60 ticks per 1000 milliseconds reduces to 3/50, multiplied in 64 bits so the product
        // cannot overflow. The division drops the remainder: 500 gives 30, while 10 gives 0 and
        // the wait ends at once.
        return static_cast<int32_t>(static_cast<int64_t>(count) * 3 / 50);
    }
    // The unit may be missing, so a bare count is in ticks. Any other word stays unread.
    AcceptOneOf({"ticks", "tick"});
    return count;
}

// The window targets of show and hide.
enum class WindowTarget {
    kNone, kVerticalScrollBar, kHorizontalScrollBar, kScrollBars, kSizeBox, kScrollFrame, kTitleBar, kMenuBar,
    kMessageWindow, kToolWindow, kPatternWindow, kRulers, kCardWindow, kCardPicture, kBackgroundPicture
};

// Consumes the words of the target it recognizes. When it answers kNone the scanner is back where
// it began, even before an optional "the".
WindowTarget ParseWindowTarget() {
    ScannerState start;
    SaveScanner(&start);
    AcceptWord(kThe);
    WindowTarget target = WindowTarget::kNone;
    if (AcceptOneOf({"vertical"})) {
        // The second word is optional here and in the window and box forms below: "vertical" alone
        // names the scroll bar.
        AcceptOneOf({"scrollbar"});
        target = WindowTarget::kVerticalScrollBar;
    } else if (AcceptOneOf({"horizontal"})) {
        AcceptOneOf({"scrollbar"});
        target = WindowTarget::kHorizontalScrollBar;
    } else if (AcceptOneOf({"scrollbars"})) {
        target = WindowTarget::kScrollBars;
    } else if (AcceptOneOf({"sizebox"})) {
        target = WindowTarget::kSizeBox;
    } else if (AcceptOneOf({"scrollframe"})) {
        target = WindowTarget::kScrollFrame;
    } else if (AcceptOneOf({"titlebar"})) {
        target = WindowTarget::kTitleBar;
    } else if (AcceptOneOf({"menubar"})) {
        target = WindowTarget::kMenuBar;
    } else if (AcceptOneOf({"message", "msg"})) {
        AcceptOneOf({"window", "box"});
        target = WindowTarget::kMessageWindow;
    } else if (AcceptOneOf({"tool"})) {
        AcceptOneOf({"window", "box"});
        target = WindowTarget::kToolWindow;
    } else if (AcceptOneOf({"toolbox", "toolbar"})) {
        target = WindowTarget::kToolWindow;
    } else if (AcceptOneOf({"pattern"})) {
        AcceptOneOf({"window", "box"});
        target = WindowTarget::kPatternWindow;
    } else if (AcceptOneOf({"rulers"})) {
        target = WindowTarget::kRulers;
    } else {
        ScannerState beforeLayer;
        // A card or background word may be consumed before it turns out that no window or picture
        // follows, so the place before it is kept.
        SaveScanner(&beforeLayer);
        if (AcceptCardWord()) {
            if (AcceptOneOf({"window"})) {
                target = WindowTarget::kCardWindow;
            } else if (AcceptOneOf({"picture", "pict"})) {
                target = WindowTarget::kCardPicture;
            }
        } else if (AcceptBackgroundWord() && AcceptOneOf({"picture", "pict"})) {
            target = WindowTarget::kBackgroundPicture;
        }
        if (target == WindowTarget::kNone) RestoreScanner(beforeLayer);
    }
    if (target == WindowTarget::kNone) RestoreScanner(start);
    return target;
}

void ShowOrHideObject(ObjectHandle object, bool show) {
    CoordPoint point{};
    // The point is read only for show. It is consumed even when the object takes no rectangle, and
    // then has no effect.
    if (show && ParseAtPoint(&point) && RespondsTo(object, msgSetRect)) {
        CoordRect rect{};
        Send(object, msgGetRect, reinterpret_cast<intptr_t>(&rect));
        // The point becomes the centre of the rectangle, whose size is kept. With top 10, bottom
        // 50 and a point at 100 the centre is 30, dv is 70 and the result runs from 80 to 120. The
        // sum is widened first so that narrower coordinates cannot overflow, and an odd sum rounds
        // down.
        const int32_t dv = point.v - static_cast<int32_t>((static_cast<int32_t>(rect.top) + rect.bottom) >> 1);
        const int32_t dh = point.h - static_cast<int32_t>((static_cast<int32_t>(rect.left) + rect.right) >> 1);
        rect.top = static_cast<decltype(rect.top)>(rect.top + dv);
        rect.bottom = static_cast<decltype(rect.bottom)>(rect.bottom + dv);
        rect.left = static_cast<decltype(rect.left)>(rect.left + dh);
        rect.right = static_cast<decltype(rect.right)>(rect.right + dh);
        Send(object, msgSetRect, reinterpret_cast<intptr_t>(&rect));
    }
    // Visibility comes after the move, so an object being shown appears at its new place.
    if (RespondsTo(object, msgSetVisible)) Send(object, msgSetVisible, show ? 1 : 0);
}

// Tries an object reference, then a picture, then a window target. False means that nothing was
// found to act on, which the caller turns into an error.
bool ShowOrHideTarget(bool show) {
    ObjectHandle object = ParseObjectReference();
    if (object != nullptr) {
        // The object stays in use while its messages run, since they may run other code. The
        // protected call makes sure the use ends before a failure is raised again.
        BeginObjectUse(object);
        const int16_t code = RunProtected([&] { ShowOrHideObject(object, show); });
        EndObjectUse(object);
        if (code != 0) ReraiseFailure();
        return true;
    }
    if (AcceptOneOf({"picture", "pict"})) {
        // Without "of" the picture is the current card's; with it, the part named there replaces
        // that default, and one that cannot show a picture is an error.
        ObjectHandle part = CurrentCard();
        if (AcceptWord(kOf)) part = ParsePartDestination();
        if (part == nullptr || !RespondsTo(part, msgSetShowPict)) RaiseFailure(kScriptErrorNoSuchObject);
        SendWhileInUse(part, msgSetShowPict, show ? 1 : 0);
        return true;
    }
    const WindowTarget target = ParseWindowTarget();
    if (target == WindowTarget::kNone) return false;
    // Because the statement must end here, an "at" point is accepted after an object reference but
    // not after a window target.
    EndStatement();
    const int32_t flag = show ? 1 : 0;
    switch (target) {
        case WindowTarget::kCardWindow: {
            ObjectHandle window = CurrentCardWindow();
            // A missing card window is reported as no such object, whereas a message window that
            // is not live is passed over silently below.
            if (window == nullptr) return false;
            ShowOrHideObject(window, show);
            break;
        }
        case WindowTarget::kVerticalScrollBar: SetVerticalScrollBarShown(flag); break;
        case WindowTarget::kHorizontalScrollBar: SetHorizontalScrollBarShown(flag); break;
        case WindowTarget::kScrollBars: SetScrollBarsShown(flag); break;
        case WindowTarget::kSizeBox: SetSizeBoxShown(flag); break;
        case WindowTarget::kScrollFrame: SetScrollFrameShown(flag); break;
        case WindowTarget::kTitleBar: SetTitleBarShown(flag); break;
        case WindowTarget::kMenuBar: SetMenuBarShown(show); break;
        case WindowTarget::kRulers: SetRulersShown(flag); break;
        // The message window holds the tool strip too.
        case WindowTarget::kMessageWindow:
        case WindowTarget::kToolWindow:
        case WindowTarget::kPatternWindow: {
            ObjectHandle window = MessageWindowObjectHandle();
            if (IsLiveObject(window)) ShowOrHideObject(window, show);
            break;
        }
        case WindowTarget::kCardPicture: SendUnlessNull(CurrentCard(), msgSetShowPict, flag); break;
        case WindowTarget::kBackgroundPicture:
            // The background is reached as the parent of the current card.
            SendUnlessNull(GetParentPart(CurrentCard()), msgSetShowPict, flag);
            break;
        // Already answered above; listed so that the switch names each target.
        case WindowTarget::kNone: break;
    }
    return true;
}

intptr_t ShowOrHide(bool show) {
    NextToken();
    if (AcceptWord(kCursor)) {
        if (show) {
            // Each counted hide is answered by one reveal. After two hides the depth is 2, two
            // shows bring it back to 0, and a third show does nothing.
            if (gPointerHidingDepth >= 1) {
                --gPointerHidingDepth;
                RevealPointer();
            }
        } else {
            if (gPointerHidingDepth >= 0) HidePointer();
            ++gPointerHidingDepth;
        }
        // The cursor forms leave the result as it was, unlike the other targets.
        return 0;
    }
    if (!ShowOrHideTarget(show)) RaiseFailure(kScriptErrorNoSuchObject);
    SetResult(nullptr);
    return 0;
}

// The lock message to the current card, the word its parameter, with the
// scanner put back after.
void SendLockMessage(const uint8_t* message, const uint8_t* word) {
    // Builds the word in quotes, then a CR to end the line and a zero byte: four bytes more than
    // the word. A word may therefore have at most 28 letters; "messages" takes 12 bytes.
    uint8_t argument[32];
    argument[0] = '"';
    std::memcpy(argument + 1, word + 1, word[0]);
    argument[word[0] + 1] = '"';
    argument[word[0] + 2] = '\r';
    argument[word[0] + 3] = 0;
    ScannerState saved;
    SaveScanner(&saved);
    // Protected so that the scanner is put back on failure too; otherwise the caller would go on
    // reading from wherever the message left it.
    const int16_t code = RunProtected([&] { SendMessageToObjectKind2(CurrentCard(), message, argument); });
    RestoreScanner(saved);
    if (code != 0) ReraiseFailure();
}

}  // namespace

int16_t PointerHidingDepth() { return gPointerHidingDepth; }
// Clears only the count; the pointer itself is not revealed here.
void ResetPointerHidingDepth() { gPointerHidingDepth = 0; }

// Without "at" it answers false, with nothing consumed and the point untouched.
bool ParseAtPoint(CoordPoint* point) {
    if (!AcceptWord(kAt)) return false;
    EvaluatePoint(point);
    return true;
}

intptr_t BeepCommand(intptr_t) {
    NextToken();
    // No count means one beep.
    const int32_t count = IsStatementEnd() ? 1 : EvaluateInteger();
    BeepTimes(count);
    SetResult(nullptr);
    return 0;
}

intptr_t WaitCommand(intptr_t) {
    NextToken();
    // Remembered before the word is consumed, because the same loop serves both "until" and
    // "while".
    const bool until = TokenIsWord(kUntil);
    if (until || TokenIsWord(kWhile)) {
        NextToken();
        ScannerState condition;
        // The condition is kept as a place in the text and evaluated afresh on every pass, so it
        // sees whatever changed during the last turn.
        SaveScanner(&condition);
        for (;;) {
            RestoreScanner(condition);
            const bool value = EvaluateBoolean() != 0;
            // "until" ends on true and "while" on false, so one comparison covers both. The test
            // comes before the first turn: a condition already met does not wait at all, and the
            // scanner is left just past the condition.
            if (value == until) break;
            WaitTurn(0);
        }
        SetResult(nullptr);
        return 0;
    }
    AcceptWord(kFor);
    const int32_t ticks = TicksOfCount(EvaluateInteger());
    // A zero or negative count does not wait.
    if (ticks > 0) {
        // The deadline may wrap past zero. Starting at 0xFFFFFFF0 with 60 ticks it becomes 0x2C,
        // and the signed difference below still starts at 60 and falls to zero or less when the
        // time is up.
        const uint32_t deadline = CurrentTicks() + static_cast<uint32_t>(ticks);
        for (;;) {
            const auto left = static_cast<int32_t>(deadline - CurrentTicks());
            if (left <= 0) break;
            WaitTurn(left);
        }
    }
    SetResult(nullptr);
    return 0;
}

intptr_t ShowCommand(intptr_t) { return ShowOrHide(true); }
intptr_t HideCommand(intptr_t) { return ShowOrHide(false); }

intptr_t LockCommand(intptr_t) {
    NextToken();
    struct Form {
        const uint8_t* word;
        Selector setter;
    };
    const Form forms[] = {{kScreen, msgSetLockScreen}, {kRecent, msgSetLockRecent}, {kMessages, msgSetLockMessages}};
    for (const Form& form : forms) {
        if (!AcceptWord(form.word)) continue;
        EndStatement();
        // Cleared before the message goes out, so a result set while it is handled survives the
        // command.
        SetResult(nullptr);
        // The message goes first: if it raises, the application's lock is not changed.
        SendLockMessage(kLock, form.word);
        SendUnlessNull(ApplicationObject(), form.setter, 1);
        return 0;
    }
    ObjectHandle card = ParseCardDestination();
    EndStatement();
    // The card must be loaded before it can be locked, and the order of the tests keeps the lock
    // from being tried after a failed load. Failure is told in the result and does not stop the
    // script.
    if (card != nullptr && CardCacheLoad(card) && CardCacheLock(card)) {
        SetResult(nullptr);
    } else {
        SetResultText(kUnableToLock);
    }
    return 0;
}

intptr_t UnlockCommand(intptr_t) {
    NextToken();
    struct Form {
        const uint8_t* word;
        Selector setter;
    };
    const Form forms[] = {{kRecent, msgSetLockRecent}, {kMessages, msgSetLockMessages}, {kScreen, msgSetLockScreen}};
    for (const Form& form : forms) {
        if (!AcceptWord(form.word)) continue;
        Selector setter = form.setter;
        // Comparing the pointers is enough, because the table holds the address of kScreen itself.
        // Only the screen form takes an effect, and "visual" and "effect" may both be left out
        // before its name.
        if (form.word == kScreen && AcceptWord(kWith)) {
            AcceptWord(kVisual);
            AcceptWord(kEffect);
            EffectRequest request{};
            ParseEffectRequest(&request);
            SetPendingEffect(&request);
            setter = msgSetLockScreenWithEffect;
        }
        EndStatement();
        // As with lock, a failure while the message is handled leaves the lock as it is.
        SendLockMessage(kUnlock, form.word);
        SendUnlessNull(ApplicationObject(), setter, 0);
        // Done for all three forms, once the setter has had its chance to use the effect.
        SetPendingEffect(nullptr);
        SetResult(nullptr);
        return 0;
    }
    ObjectHandle card = ParseCardDestination();
    EndStatement();
    // Unlike lock, this does not load the card first; a card that cannot be unlocked is reported
    // in the result.
    if (card == nullptr || !CardCacheUnlock(card)) {
        SetResultText(kUnableToUnlock);
    } else {
        SetResult(nullptr);
    }
    return 0;
}
