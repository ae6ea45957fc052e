// stack/card_windows.cpp: the current card window and its frame, the
// navigation frames a new card window or a dialog card saves and its end
// restores, the event target and the object that holds the text selection.
// The running script's scanner position and "the target" are the engine's
// to keep across a frame: the engine saves them around the messages it
// sends, so a frame here holds what the document model and the shell own.
#include <vector>

#include "shell/dialogs/modal_loops.h"
#include "shell/windows/windows.h"
#include "shell/window_objects/window_objects.h"
#include "stack/navigation.h"
#include "stack/stack_internal.h"

namespace {

// What one new window or dialog card puts aside. Frames are restored last in, first out. The
// stack, card, card window and its frame are held in use meanwhile; the next handler and the front
// window are not, so they may be gone by the time of the restore.
struct NavigationFrame {
    ObjectHandle nextHandler;
    ObjectHandle stack;
    ObjectHandle card;
    ObjectHandle cardWindowFrame;
    ObjectHandle cardWindow;
    ObjectHandle frontWindow;
    intptr_t lockScreen;
    intptr_t rulersShown;
};

// These handles can outlast their objects, so readers go through LiveOrNull.
ObjectHandle gCardWindow = nullptr;
ObjectHandle gCardWindowFrame = nullptr;
ObjectHandle gFrontWindow = nullptr;
std::vector<NavigationFrame> gFrames;
ObjectRef gSelectionHolder{kPartKindNone, 0, 0, 0, 0, nullptr};
// Set while EventTargetNow is asking for the target, so that a call from inside that search gets
// the value found so far and does not start another search.
bool gFetchingTarget = false;
ObjectHandle gTargetBeingFetched = nullptr;
int32_t gWindowStyle = 0;
PascalString gCaption{};

ObjectHandle LiveOrNull(ObjectHandle object) { return IsLiveObject(object) ? object : nullptr; }

void UseIfLive(ObjectHandle object) {
    if (IsLiveObject(object)) BeginObjectUse(object);
}

void EndUseIfLive(ObjectHandle object) {
    if (IsLiveObject(object)) EndObjectUse(object);
}

ObjectHandle ContentFrameOf(ObjectHandle window) {
    return window != nullptr ? reinterpret_cast<ObjectHandle>(Send(window, msgGetContentView)) : nullptr;
}

// The dialog card runs its loop between its open and its close messages;
// the counts let a go made while it closes wait for the loop's end.
void RunDialogCard(ObjectHandle card) {
    // The application's next handler was kept by SaveNavigationFrame and comes back when the frame
    // is restored.
    Send(ApplicationObject(), msgSetNextHandler, nullptr);
    CardPositionRecord none{0, 0, kNoStackNumber};
    CardPositionRecord key{};
    MakePartKey(card, &key);
    SetDialogCounts(static_cast<int16_t>(DialogDepth() + 1), static_cast<int16_t>(DialogOpenCount() + 1));
    SetDialogCardActive(1);
    // Each call answers the next level to send, and a negative level ends the loop.
    for (int16_t level = kCloseStackLevel; level >= 0;) level = SendOpenMessages(level, &none, &key);
    // An open message may already have dismissed the dialog through DismissCardWindow, which
    // clears the flag; the loop is then not entered.
    if (IsDialogCardActive() != 0) DialogCardLoop();
    SetDialogCardActive(0);
    // The key is made again because the current card may have changed while the loop ran, and the
    // close messages are for the card showing now.
    MakePartKey(CurrentCardPart(), &key);
    for (int16_t level = kCloseCardLevel; level >= 0;) level = SendCloseMessages(level, &key, &none);
}

// Lowers the depth by one, not below 0, and keeps the open count from exceeding it. A dialog that
// failed before being dismissed goes from depth 2, open 2 to 1, 1; a dismissed one goes from 2, 1
// to 1, 1.
void EndDialogCounts() {
    const int16_t depth = DialogDepth() > 0 ? static_cast<int16_t>(DialogDepth() - 1) : 0;
    const int16_t open = DialogOpenCount() > depth ? depth : DialogOpenCount();
    SetDialogCounts(depth, open);
}

ObjectHandle CardWindowService() { return LiveOrNull(gCardWindow); }
ObjectHandle CardFrameService() { return LiveOrNull(gCardWindowFrame); }
ObjectHandle EventTargetService() { return EventTargetNow(); }
// The caption follows the name of the part's stack, unless the screen is
// locked, the window is a dialog card or it keeps a title of its own.
void UpdateWindowTitleService(ObjectHandle part) {
    ObjectHandle window = LiveOrNull(gCardWindow);
    if (window == nullptr || !IsLiveObject(part) || IsKindOf(window, kDialogCardClassCode)) return;
    if (SendUnlessNull(ApplicationObject(), msgGetLockScreen) != 0) return;
    WindowObject* fields = WindowObjectOf(window);
    if (fields->titleText[0] != 0 || fields->windowRecord == nullptr) return;
    // The part may be the stack itself; any other part leads to its stack by number.
    ObjectHandle stack = IsKindOf(part, kStackClassCode) ? part : StackSlot(HeaderOf(part)->stackNumber);
    if (stack == nullptr) return;
    PascalString name{};
    Send(stack, msgGetName, name);
    PascalString caption{};
    GetWindowPortTitle(fields->windowRecord, caption);
    // Byte 0 is the length, so lengths are compared before texts. A caption that matches under the
    // folded comparison is left alone.
    if (caption[0] == name[0] && EqualTextFolded(caption + 1, name + 1, name[0])) return;
    SetWindowPortTitle(fields->windowRecord, name);
}
void ResetRecentService() { ResetRecentCardList(); }

}  // namespace

ObjectHandle CardWindowNow() { return LiveOrNull(gCardWindow); }
ObjectHandle CardWindowFrameNow() { return LiveOrNull(gCardWindowFrame); }

// Only records the pair. ActivateCardWindowNow is the one that also switches the port and goes to
// the window's card.
void SetCardWindow(ObjectHandle window, ObjectHandle frame) {
    gCardWindow = window;
    gCardWindowFrame = frame;
}

// GoToStack gives the caption to the windows it makes; an empty one, which a null argument
// produces, sets no title.
void SetCardWindowStyle(int32_t style, const uint8_t* caption) {
    gWindowStyle = style;
    CopyPascal(caption != nullptr ? caption : CToStaticPascal(""), gCaption, kPascalMaximum);
}

int32_t CardWindowStyle() { return gWindowStyle; }

// Puts the present navigation state on the frame stack and gives the new window an unlocked screen
// and hidden rulers. Each call needs a RestoreNavigationFrame later, as that alone ends the uses
// begun here.
void SaveNavigationFrame() {
    ObjectHandle application = ApplicationObject();
    NavigationFrame frame{};
    frame.nextHandler = application != nullptr
                            ? reinterpret_cast<ObjectHandle>(Send(application, msgGetNextHandler))
                            : nullptr;
    frame.stack = CurrentStackPart();
    frame.card = CurrentCardPart();
    frame.cardWindowFrame = LiveOrNull(gCardWindowFrame);
    frame.cardWindow = LiveOrNull(gCardWindow);
    frame.frontWindow = LiveOrNull(gFrontWindow);
    if (application != nullptr) {
        frame.lockScreen = Send(application, msgGetLockScreen);
        frame.rulersShown = Send(application, msgGetRulersShown);
        Send(application, msgSetLockScreen, 0);
        Send(application, msgSetRulersShown, 0);
        if (frame.cardWindowFrame != nullptr) Send(application, msgAddDependent, frame.cardWindowFrame);
    }
    for (ObjectHandle held : {frame.stack, frame.card, frame.cardWindow, frame.cardWindowFrame}) UseIfLive(held);
    gFrames.push_back(frame);
}

// Answers false and changes nothing when no frame is saved.
bool RestoreNavigationFrame() {
    if (gFrames.empty()) return false;
    // The frame is copied and popped before any message goes out, so code run by those messages
    // sees the stack without it.
    const NavigationFrame frame = gFrames.back();
    gFrames.pop_back();
    ObjectHandle application = ApplicationObject();
    if (application != nullptr) {
        Send(application, msgSetLockScreen, frame.lockScreen);
        Send(application, msgSetRulersShown, frame.rulersShown);
    }
    // The window and its frame are put back before GoToCard, so that the card is shown in the
    // restored window and not in the one being left.
    gCardWindowFrame = LiveOrNull(frame.cardWindowFrame);
    gCardWindow = LiveOrNull(frame.cardWindow);
    ObjectHandle card = LiveOrNull(frame.card);
    GoToCard(card, kGoModeRestore);
    gFrontWindow = LiveOrNull(frame.frontWindow);
    ObjectHandle portWindow = gFrontWindow != nullptr ? gFrontWindow : gCardWindow;
    if (portWindow != nullptr) {
        UseWindowObjectPort(portWindow);
        if (gFrontWindow != nullptr) Send(gFrontWindow, msgBringToFront);
        if (gFrontWindow != nullptr && card != nullptr) Send(gFrontWindow, msgSetVisible, 1);
    }
    if (application != nullptr) {
        Send(application, msgSetNextHandler, LiveOrNull(frame.nextHandler));
        if (frame.cardWindowFrame != nullptr && IsLiveObject(frame.cardWindowFrame)) {
            Send(application, msgRemoveDependent, frame.cardWindowFrame);
        }
    }
    // The uses end last, because ending one may carry out a disposal that was put off, and the
    // steps above still need the objects.
    for (ObjectHandle held : {frame.stack, frame.card, frame.cardWindow, frame.cardWindowFrame}) EndUseIfLive(held);
    return true;
}

int32_t NavigationFrameCount() { return static_cast<int32_t>(gFrames.size()); }

bool IsCardOfSavedFrame(ObjectHandle card) {
    for (const NavigationFrame& frame : gFrames) {
        if (frame.card == card) return true;
    }
    return false;
}

// Shows the card in a new window. A plain window returns at once and leaves its frame saved until
// DismissCardWindow; a dialog card stays here until its loop ends, then everything is put back.
void GoToStack(ObjectHandle card, int32_t mode, int32_t windowStyle) {
    const bool dialog = (mode & kGoDialogCard) != 0;
    SaveNavigationFrame();
    ObjectHandle window = dialog ? NewCardWindow(static_cast<int16_t>(windowStyle & 0xFFFF),
                                                 kNewCardWindowTyped | kNewCardWindowDialog)
                                 : NewCardWindow(0, 0);
    // The frame saved above is taken off again before the failure is raised, so the saves and
    // restores stay paired.
    if (window == nullptr) {
        RestoreNavigationFrame();
        RaiseFailure(kMemNotEnough);
        return;
    }
    if (gCaption[0] != 0) Send(window, msgSetTitleText, gCaption);
    // Activating goes to whatever card the new window shows by itself; the next line then goes to
    // the card that was asked for.
    ActivateCardWindowNow(window, kGoModeActivate);
    GoToCard(card, kGoModeNewWindow);
    if (!dialog) return;
    PutMessageNestingCount(GetMessageNestingCount() + 1);
    // The dialog runs protected so that a failure inside it still reaches the lines that put back
    // the nesting count, the dialog counts, the frame and the window. Only then is it raised
    // again.
    const int16_t code = RunProtected([&] { RunDialogCard(card); });
    PutMessageNestingCount(GetMessageNestingCount() - 1);
    EndDialogCounts();
    RestoreNavigationFrame();
    // The window goes after the restore, when it is no longer the current card window.
    if (IsLiveObject(window)) Send(window, msgDispose);
    if (code != 0) {
        RaiseFailure(code);
        return;
    }
    // A go requested while the dialog was up has waited for this point, where the earlier window
    // is current again.
    ObjectHandle deferred = TakeDeferredGo();
    if (deferred != nullptr) GoToCardWithMessages(deferred, kGoModeCommand);
}

// Makes the window current and goes to the card it shows. A window that is already current is left
// alone, so repeated calls cost nothing.
void ActivateCardWindowNow(ObjectHandle window, int32_t mode) {
    if (window == nullptr || window == LiveOrNull(gCardWindow)) return;
    gCardWindow = window;
    UseWindowObjectPort(window);
    gCardWindowFrame = ContentFrameOf(window);
    ObjectHandle card =
        gCardWindowFrame != nullptr ? reinterpret_cast<ObjectHandle>(Send(gCardWindowFrame, msgGetActiveView)) : nullptr;
    GoToCard(LiveOrNull(card), mode);
}

// A dialog card is only told to end: its loop returns into GoToStack, which restores and disposes.
// Any other window is restored and disposed here, and stays as it is when no frame is saved.
void DismissCardWindow() {
    ObjectHandle window = LiveOrNull(gCardWindow);
    if (window != nullptr && IsKindOf(window, kDialogCardClassCode)) {
        // Only the open count falls now; the depth follows in EndDialogCounts. Between the two,
        // depth 1 with open 0 marks a dialog that is closing.
        if (DialogOpenCount() > 0) SetDialogCounts(DialogDepth(), static_cast<int16_t>(DialogOpenCount() - 1));
        SetDialogCardActive(0);
        EndDialogCardLoop();
        return;
    }
    if (!RestoreNavigationFrame()) return;
    if (window != nullptr && IsLiveObject(window)) Send(window, msgDispose);
}

ObjectHandle EventTargetNow() {
    if (gFetchingTarget) return gTargetBeingFetched;
    ObjectHandle application = ApplicationObject();
    if (application == nullptr) return nullptr;
    gFetchingTarget = true;
    gTargetBeingFetched = reinterpret_cast<ObjectHandle>(Send(application, msgGetTarget));
    // An application object that answers itself knows no window: the card
    // window's target stands in while it is shown.
    ObjectHandle window = LiveOrNull(gCardWindow);
    if ((gTargetBeingFetched == application || gTargetBeingFetched == nullptr) && window != nullptr &&
        Send(window, msgGetVisible) != 0) {
        gTargetBeingFetched = reinterpret_cast<ObjectHandle>(Send(window, msgGetTarget));
    }
    // This runs while the flag is still set, so TrackSelectionHolder takes the target just found
    // and does not call back into this function.
    TrackSelectionHolder();
    gFetchingTarget = false;
    ObjectHandle target = gTargetBeingFetched;
    gTargetBeingFetched = nullptr;
    return target;
}

// Moves the active text selection to the object the target names. Called on its own, it gets the
// target from EventTargetNow, which has then already tracked the holder, so the comparison below
// ends the second pass.
void TrackSelectionHolder() {
    ObjectHandle target = gFetchingTarget ? gTargetBeingFetched : EventTargetNow();
    ObjectHandle holder = target != nullptr ? reinterpret_cast<ObjectHandle>(Send(target, msgGetDeleteTarget)) : nullptr;
    ObjectHandle old = ResolveObjectRef(gSelectionHolder);
    if (holder == old) return;
    // The old holder lets go before the new one is activated, so the two are not active at once.
    if (old != nullptr) Send(old, msgActivateText, 0);
    if (holder != nullptr) Send(holder, msgActivateText, 1);
    MakeObjectRef(holder, gSelectionHolder);
}

ObjectHandle SelectionHolderNow() { return ResolveObjectRef(gSelectionHolder); }

// Sets the module back to its starting state without sending a message; saved frames are dropped
// and not restored.
void ResetCardWindows() {
    gCardWindow = nullptr;
    gCardWindowFrame = nullptr;
    gFrontWindow = nullptr;
    gFrames.clear();
    gSelectionHolder = ObjectRef{kPartKindNone, 0, 0, 0, 0, nullptr};
    gFetchingTarget = false;
    gTargetBeingFetched = nullptr;
    gWindowStyle = 0;
    gCaption[0] = 0;
}

// The stack code reaches the window functions through this table, so it has to be installed before
// those services are asked for.
void InstallCardWindowServices() {
    InstallStackServices(StackServices{.currentCardWindow = CardWindowService,
                                       .currentCardFrame = CardFrameService,
                                       .updateWindowTitle = UpdateWindowTitleService,
                                       .getEventTarget = EventTargetService,
                                       .resetRecentCards = ResetRecentService,
                                       .activateCardWindow = ActivateCardWindowNow,
                                       .getSelectionHolder = SelectionHolderNow});
}
