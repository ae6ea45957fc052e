// stack/card_going.cpp: the go with its close and open messages, and the
// change of the current card, background and stack that it makes.
#include <algorithm>

#include "graphics/graphics.h"
#include "shell/window_objects/window_objects.h"
#include "shell/windows/windows.h"
#include "stack/navigation.h"
#include "stack/stack_internal.h"

namespace {

// Read together with gClosingStack: 0 and kNoStackNumber mean that no close message is running.
// SendOpenMessages compares both with the arriving part to decide whether its open message is held
// back.
int32_t gClosingPartId = 0;
int16_t gClosingStack = kNoStackNumber;
// Stays true once the first startup message is sent, until ResetCardGoing clears it.
bool gStartupSent = false;
int16_t gEffectiveUserLevel = kScriptLevel;
int16_t gDialogDepth = 0;
int16_t gDialogOpenCount = 0;
// A pending go keeps only its card, not its mode. A second go put off before TakeDeferredGo runs
// replaces the first.
bool gDeferredGoPending = false;
ObjectHandle gDeferredGoCard = nullptr;
// While set, neither close nor open messages go out and no open level changes. EndGoNesting clears
// it when the nesting count runs out.
bool gMessagesLocked = false;

const uint8_t* Text(const char* text) { return CToStaticPascal(text); }

constexpr int32_t kBrowseToolMode = 1;
constexpr int16_t kWholePlane = 10000;

// The message goes to the current card and its path; while it is handled
// the part it closes stands as the one closing.
void SendPartMessage(const char* message, int32_t closingId, int16_t closingStack) {
    // The former pair is kept because a handler can start another go, whose own close messages
    // would overwrite it.
    const int32_t savedId = gClosingPartId;
    const int16_t savedStack = gClosingStack;
    // Open messages pass kNoStackNumber, so a part already marked as closing further out stays
    // marked while they run.
    if (closingStack != kNoStackNumber) {
        gClosingPartId = closingId;
        gClosingStack = closingStack;
    }
    // A failure in the handler is held until the closing pair is restored. Otherwise the part
    // would stand as closing for good and later go without its open messages.
    const int16_t code = RunProtected([&] { SendNavigationMessage(Text(message)); });
    gClosingPartId = savedId;
    gClosingStack = savedStack;
    if (code != 0) RaiseFailure(code);
}

// Answers a pointer into the part itself, or null for a dead object or one of another kind, so use
// it before anything can delete the part.
uint8_t* OpenLevelOf(ObjectHandle part) {
    if (!IsLiveObject(part)) return nullptr;
    if (IsKindOf(part, kCardClassCode)) return &CardOf(part)->openMessageLevel;
    if (IsKindOf(part, kBackgroundClassCode)) return &BackgroundOf(part)->openMessageLevel;
    if (IsKindOf(part, kStackClassCode)) return &StackOf(part)->openMessageLevel;
    return nullptr;
}

// A level that never heard an open message stays at 0 and hears no close.
bool LowerOpenLevel(ObjectHandle part) {
    uint8_t* level = OpenLevelOf(part);
    if (level == nullptr || *level == 0) return false;
    // True only on the step from 1 to 0. At level 2 the part drops to 1 and its close message
    // waits.
    return --*level == 0;
}

// True only on the step from 0 to 1, which is when the open message is due. The count stops at
// UINT8_MAX, since wrapping to 0 would make an open part look unopened.
bool RaiseOpenLevel(ObjectHandle part) {
    uint8_t* level = OpenLevelOf(part);
    if (level == nullptr) return false;
    const bool first = *level == 0;
    if (*level < UINT8_MAX) ++*level;
    return first;
}

// Handles one level of leaving and answers the next level to try, so the caller loops until the
// answer is negative. Parts are looked up by key on each call, because a handler run by the
// previous step may have deleted them.
int16_t CloseLevel(int16_t level, const CardPositionRecord* from, const CardPositionRecord* to) {
    if (gMessagesLocked) return kCloseMessagesLocked;
    if (from == nullptr || PartKeyIsEmpty(*from)) return kCloseNothingLeft;
    ObjectHandle leaving = FindPartByKey(*from, kCardClassCode);
    if (leaving == nullptr || !IsKindOf(leaving, kCardClassCode)) return kCloseNothingLeft;
    // A selected part must be let go before any close message. On success the same level is
    // answered, so the caller comes back to it with the selection cleared.
    if (CardOf(leaving)->selectedPart != 0) {
        return Send(leaving, msgSetSelectedPart, 0) != 0 ? kCloseRefused : level;
    }
    const CardPositionRecord none{0, 0, kNoStackNumber};
    const CardPositionRecord& arriving = to != nullptr ? *to : none;
    const bool sameStack = arriving.stackNumber == from->stackNumber;
    switch (level) {
        case kCloseCardLevel:
            // Leaving card 5 for card 6 on the same background and stack closes the card, skips
            // the background here below, and ends at the stack level with -1.
            if (sameStack && arriving.cardId == from->cardId) return kCloseBackgroundLevel;
            if (LowerOpenLevel(leaving)) SendPartMessage("closecard", from->cardId, from->stackNumber);
            break;
        case kCloseBackgroundLevel:
            if (sameStack && arriving.backgroundId == from->backgroundId) return kCloseStackLevel;
            if (LowerOpenLevel(FindPartByKey(*from, kBackgroundClassCode))) {
                SendPartMessage("closebackground", from->backgroundId, from->stackNumber);
            }
            break;
        case kCloseStackLevel:
            if (sameStack) return -1;
            if (LowerOpenLevel(StackSlot(from->stackNumber))) {
                SendPartMessage("closestack", from->cardId, from->stackNumber);
            }
            break;
        default:
            return kCloseNothingLeft;
    }
    return static_cast<int16_t>(level - 1);
}

int16_t CloseLevelService(int16_t level, const CardPositionRecord* from, const CardPositionRecord* to) {
    return CloseLevel(level, from, to);
}

// The application's user level, within the stack's ceiling; a player with
// no application level answers the ceiling alone.
void UpdateEffectiveUserLevel() {
    // With no current stack the former level stands.
    ObjectHandle stack = CurrentStackPart();
    if (stack == nullptr) return;
    auto level = static_cast<int16_t>(SendUnlessNull(ApplicationObject(), msgGetUserLevel));
    const int16_t ceiling = StackOf(stack)->userLevelCeiling;
    // An application level of 5 under a ceiling of 3 gives 3; a level of 2 under the same ceiling
    // stays 2.
    gEffectiveUserLevel = level < kBrowseLevel ? ceiling : std::min(level, ceiling);
}

// A go that failed leaves the parts it reached heard once, so that the
// next go closes each of them once.
void SettleOpenLevels() {
    // The level is set to 1 outright, whatever the broken go left there, such as 0 from a close
    // already sent.
    for (ObjectHandle part : {CurrentCardPart(), CurrentBackgroundPart(), CurrentStackPart()}) {
        uint8_t* level = OpenLevelOf(part);
        if (level != nullptr) *level = 1;
    }
}

void EndGoNesting() {
    const int32_t nesting = GetMessageNestingCount() - 1;
    PutMessageNestingCount(nesting);
    // A go started at count 0 comes back to 0 and lifts the message lock. One started inside a
    // handler at count 2 returns to 2 and leaves the lock in place.
    if (nesting <= 0) {
        gMessagesLocked = false;
        SendUnlessNull(ApplicationObject(), msgEndOfScript);
    }
}

void RefuseToLeaveField() {
    // The result text is set first because raising the failure leaves this function.
    SetResultText(Text("Unable to validate field"));
    RaiseFailure(kErrorFieldNotValidated);
}

void GoWithMessages(ObjectHandle card, int32_t mode) {
    ObjectHandle current = CurrentCardPart();
    // Going to the card already current sends no messages and only clears the result.
    if (card == current) {
        SetResultText(nullptr);
        return;
    }
    CardPositionRecord from{};
    CardPositionRecord to{};
    // Both keys are taken before any message runs, so each close and open step compares the same
    // two places even if a handler changes the current card.
    MakePartKey(current, &from);
    MakePartKey(card, &to);
    const bool withMessages = (mode & kGoWithMessages) != 0 && (mode & (kGoNewWindow | kGoDialogCard)) == 0;
    if (withMessages) {
        // This is done ahead of the loop because CloseLevel returns early when messages are
        // locked, and the selected field must still be able to refuse.
        if (current != nullptr && IsKindOf(current, kCardClassCode) && CardOf(current)->selectedPart != 0 &&
            Send(current, msgSetSelectedPart, 0) != 0) {
            RefuseToLeaveField();
        }
        for (int16_t level = kCloseCardLevel; level >= 0;) {
            level = CloseLevel(level, &from, &to);
            if (level == kCloseRefused) RefuseToLeaveField();
        }
    }
    // The change falls between the two loops: close messages run with the old card current, open
    // messages with the new one. The user level follows it because it reads the new stack's
    // ceiling.
    GoToCard(card, mode);
    UpdateEffectiveUserLevel();
    if (!withMessages) return;
    // Opening runs from the stack down to the card. The step after the card matches no level,
    // answers -1 and ends the loop.
    for (int16_t level = kCloseStackLevel; level >= 0;) level = SendOpenMessages(level, &from, &to);
}

// The state change of a go, without messages.
void ChangeCurrentCard(ObjectHandle card, int32_t mode) {
    if (card != nullptr && IsCardOfSavedFrame(card)) return;
    if ((mode & (kGoNewWindow | kGoDialogCard)) != 0) {
        GoToStack(card, mode, CardWindowStyle());
        return;
    }
    ObjectHandle current = CurrentCardPart();
    ObjectHandle window = CurrentCardWindow();
    ObjectHandle frame = CurrentCardFrame();
    // Being current is not enough to stop here: the frame must also have this card as its active
    // view, or the card still has to be shown.
    if (card != nullptr && card == current && frame != nullptr &&
        reinterpret_cast<ObjectHandle>(Send(frame, msgGetActiveView)) == card) {
        return;
    }
    // Holds the card through the messages sent below; the matching EndObjectUse at the end is
    // skipped if the card is no longer live.
    if (card != nullptr) BeginObjectUse(card);
    // A go leaves whatever tool was chosen for browsing.
    SetToolMode(kBrowseToolMode);
    if (current != nullptr) ClearHighlightOwnerOf(current);
    ObjectHandle background = nullptr;
    ObjectHandle stack = nullptr;
    if (card != nullptr) {
        if (IsKindOf(card, kCardClassCode)) background = CardOf(card)->background;
        stack = StackSlot(HeaderOf(card)->stackNumber);
    }
    ObjectHandle oldStack = CurrentStackPart();
    // Worked out before SetCurrentParts, since afterwards the new background and stack would equal
    // the current ones and no redraw would be forced.
    const bool forcedRedraw = (background != CurrentBackgroundPart() || stack != oldStack) &&
                              (mode & (kGoKeepBackgroundDrawing | kGoKeepStackDrawing)) == 0;
    ObjectHandle application = ApplicationObject();
    if (application != nullptr) {
        if (current != nullptr) Send(application, msgRemoveDependent, current);
        if (card != nullptr) Send(application, msgAddDependent, card);
    }
    if (stack != oldStack) {
        // A library stack is not told to deactivate when the go leaves it.
        if (oldStack != nullptr && !IsLibraryStack(oldStack)) Send(oldStack, msgActivate, 0);
        if (stack != nullptr) Send(stack, msgActivate, 1);
    }
    SetCurrentParts(card);
    if ((mode & kGoShowCard) != 0 && card != nullptr) {
        if (window != nullptr && frame != nullptr) {
            // A new background or stack is drawn whole, wherever it reaches.
            if (forcedRedraw) {
                UseWindowObjectPort(window);
                SetClipToRect(CoordRect{-kWholePlane, -kWholePlane, kWholePlane, kWholePlane});
            }
            ShowCardInWindow(mode, forcedRedraw);
        }
        // A card with id -1 or no stack number is not recorded, since the recent list names cards
        // by those two values.
        if ((mode & (kGoWithMessages | kGoAddRecent)) != 0 && HeaderOf(card)->id != -1 &&
            HeaderOf(card)->stackNumber != kNoStackNumber) {
            AddRecentCard(HeaderOf(card)->stackNumber, HeaderOf(card)->id);
        }
    } else if (frame != nullptr) {
        // With no card, or a mode that doesn't show it, the frame is left without an active view.
        Send(frame, msgSetActiveView, nullptr, 0);
    }
    if (card != nullptr && IsLiveObject(card)) EndObjectUse(card);
}

int16_t GoToDestinationService(GoDestination* destination, int32_t mode) {
    ObjectHandle card = ResolveDestination(*destination, true);
    // A null card with a code of kGoResolved is answered as kGoNoSuchPart, so the caller can't
    // take it for success.
    if (card == nullptr) return destination->resultCode != kGoResolved ? destination->resultCode : kGoNoSuchPart;
    return GoToCardWithMessages(card, mode);
}

bool GoToStackByNameService(const uint8_t* name, int16_t directory, uint8_t readOnly) {
    return GoToStackNamed(name, directory, readOnly);
}

bool StartupWasSentService() { return gStartupSent; }

}  // namespace

int16_t GoToCardWithMessages(ObjectHandle card, int32_t mode) {
    if (card == nullptr) {
        SetResultText(Text("No such card"));
        return -1;
    }
    // Under these dialog counts the go is only remembered and 0 is answered, although the current
    // card has not changed yet.
    if (gDialogDepth == 1 && gDialogOpenCount == 0) {
        gDeferredGoPending = true;
        gDeferredGoCard = card;
        return 0;
    }
    // A card too large for the player is reported again on this go.
    SetCardSizeWarningQuiet(false);
    // The count and the hold on the card are undone below whether or not the go fails, so the
    // failure is caught here and raised again only after that.
    PutMessageNestingCount(GetMessageNestingCount() + 1);
    BeginObjectUse(card);
    const int16_t code = RunProtected([&] { GoWithMessages(card, mode); });
    if (code != 0) SettleOpenLevels();
    if (IsLiveObject(card)) EndObjectUse(card);
    EndGoNesting();
    if (code != 0) RaiseFailure(code);
    PurgePartsAfterGo();
    return 0;
}

// The counterpart of CloseLevel, climbing from stack to card. Parts entered while messages are
// locked are not raised, so one at level 0 hears no close later either.
int16_t SendOpenMessages(int16_t level, const CardPositionRecord* from, const CardPositionRecord* to) {
    if (gMessagesLocked) return -1;
    if (to == nullptr || PartKeyIsEmpty(*to)) return kCloseNothingLeft;
    ObjectHandle arriving = FindPartByKey(*to, kCardClassCode);
    if (arriving == nullptr || !IsKindOf(arriving, kCardClassCode)) return kCloseNothingLeft;
    const CardPositionRecord none{0, 0, kNoStackNumber};
    const CardPositionRecord& leaving = from != nullptr ? *from : none;
    const bool sameStack = leaving.stackNumber == to->stackNumber;
    const bool stackClosing = to->stackNumber == gClosingStack;
    switch (level) {
        case kCloseStackLevel:
            if (!gStartupSent) {
                // Set before sending, so a go made by the startup handler does not send startup
                // again.
                gStartupSent = true;
                SendMessageToObject(arriving, Text("startup"), nullptr);
            }
            // RaiseOpenLevel comes last in the condition, so the level rises only when the stack
            // is really being entered and isn't the one closing.
            if (!sameStack && !stackClosing && RaiseOpenLevel(StackSlot(to->stackNumber))) {
                SendPartMessage("openstack", 0, kNoStackNumber);
            }
            break;
        case kCloseBackgroundLevel:
            if (!(sameStack && leaving.backgroundId == to->backgroundId) && to->backgroundId != gClosingPartId &&
                !stackClosing && RaiseOpenLevel(FindPartByKey(*to, kBackgroundClassCode))) {
                SendPartMessage("openbackground", 0, kNoStackNumber);
            }
            break;
        case kCloseCardLevel:
            // If a closecard handler goes to another card of the stack being left, stackClosing
            // holds back both the message and the level.
            if (!(sameStack && leaving.cardId == to->cardId) && to->cardId != gClosingPartId && !stackClosing &&
                RaiseOpenLevel(arriving)) {
                SendPartMessage("opencard", 0, kNoStackNumber);
            }
            break;
        default:
            return -1;
    }
    return static_cast<int16_t>(level + 1);
}

int32_t ClosingPartId() { return gClosingPartId; }
int16_t ClosingStackNumber() { return gClosingStack; }
int16_t EffectiveUserLevel() { return gEffectiveUserLevel; }
// The value lasts until the next completed go works the level out again from the current stack.
void SetEffectiveUserLevel(int16_t level) { gEffectiveUserLevel = level; }
bool MessagesLocked() { return gMessagesLocked; }
void SetMessagesLocked(bool on) { gMessagesLocked = on; }
int16_t DialogDepth() { return gDialogDepth; }
int16_t DialogOpenCount() { return gDialogOpenCount; }

void SetDialogCounts(int16_t depth, int16_t openCount) {
    gDialogDepth = depth;
    gDialogOpenCount = openCount;
}

bool IsGoDeferredPending() { return gDeferredGoPending; }

// The request is cleared even when the card has died meanwhile, in which case null is answered and
// the go is dropped.
ObjectHandle TakeDeferredGo() {
    ObjectHandle card = gDeferredGoPending ? gDeferredGoCard : nullptr;
    gDeferredGoPending = false;
    gDeferredGoCard = nullptr;
    return IsLiveObject(card) ? card : nullptr;
}

bool GoToStackNamed(const uint8_t* name, int16_t directory, uint8_t readOnly) {
    GoDestination destination{};
    destination.stackKind = kSelectByName;
    // With kSelectByName this field carries the directory; GoHomeStack uses the same field for a
    // stack number.
    destination.stackValue = directory;
    destination.stackReadOnly = readOnly;
    CopyPascal(name, destination.stackName, sizeof destination.stackName - 1);
    return GoToDestination(destination, kGoModeCommand) == 0;
}

bool GoHomeStack(bool alert) {
    const uint8_t* home = Text("Home");
    ObjectHandle stack = OpenStackByName(home, true);
    // The second try, with the flag off, is made only when the first found nothing and the caller
    // asked for an alert.
    if (stack == nullptr && alert) stack = OpenStackByName(home, false);
    if (stack == nullptr) return false;
    GoDestination destination{};
    destination.stackKind = kSelectById;
    destination.stackValue = HeaderOf(stack)->stackNumber;
    int16_t answer = -1;
    // A failure raised during the go becomes false here, whereas GoToStackNamed lets it pass to
    // its caller.
    if (RunProtected([&] { answer = GoToDestination(destination, kGoModeCommand); }) != 0) return false;
    return answer == 0;
}

void ResetCardGoing() {
    gClosingPartId = 0;
    gClosingStack = kNoStackNumber;
    gStartupSent = false;
    gEffectiveUserLevel = kScriptLevel;
    gDialogDepth = 0;
    gDialogOpenCount = 0;
    gDeferredGoPending = false;
    gDeferredGoCard = nullptr;
    gMessagesLocked = false;
}

void InstallCardGoingServices() {
    // goToCard gets the change without messages, while goToDestination runs the full go with close
    // and open messages.
    InstallStackServices(StackServices{.goToStackByName = GoToStackByNameService,
                                       .sendCloseMessages = CloseLevelService,
                                       .goToCard = ChangeCurrentCard,
                                       .startupWasSent = StartupWasSentService,
                                       .goToDestination = GoToDestinationService});
}
