// core/services/stack_services.cpp: the document model's routines as the core calls them.
#include "core/services/stack_services.h"

#include "core/objects/object.h"

namespace {

// Liveness is tested first because the header may be read only from a live object. All five
// identity fields must agree: a live object with the same id and kind but another stackNumber is
// no match. The cached handle itself is not part of the comparison.
bool MatchesIdentity(const ObjectRef& ref, ObjectHandle object) {
    if (!IsLiveObject(object)) return false;
    const RootHeader* header = HeaderOf(object);
    return header->kind == ref.kind && header->subKind == ref.subKind && header->stackNumber == ref.stackNumber &&
           header->id == ref.id && header->objectNumber == ref.objectNumber;
}

// With no stack open the only part a reference can reach is its cached object.
ObjectHandle CachedObjectOnly(ObjectRef& ref) {
    // MakeObjectRef stores kPartKindNone for an object that was not live, so such a reference is
    // turned away before its cached handle is looked at. A failed match answers null but leaves
    // ref as it was, so a later call tests the same handle again.
    if (ref.kind == kPartKindNone) return nullptr;
    return MatchesIdentity(ref, ref.cachedObject) ? ref.cachedObject : nullptr;
}

ObjectHandle NoParent(ObjectHandle) { return nullptr; }
bool NotReadOnly(ObjectHandle) { return false; }
int32_t NoCards(ObjectHandle) { return 0; }
// Null means there are no patterns to read, so callers of CurrentStackPatterns have to test the
// pointer before using it.
const uint8_t* NoCurrentStack() { return nullptr; }
bool NoStackReached(const uint8_t*, int16_t, uint8_t) { return false; }
ObjectHandle NoObject() { return nullptr; }
// Without a document model no part is made.
ObjectHandle NoPartOfKind(ObjectHandle, ClassRecord*) { return nullptr; }
// The point is not written when the answer is false; a caller must test the answer before it reads
// the position.
bool NoDialogCardPosition(CoordPoint*) { return false; }
void NothingForPart(ObjectHandle) {}
// The event target comes from the application object, by message. The answer is reinterpreted as
// an object handle, so whatever handles msgGetTarget has to answer a handle and not a number.
ObjectHandle ApplicationTarget() {
    return reinterpret_cast<ObjectHandle>(SendUnlessNull(ApplicationObject(), msgGetTarget));
}

// Without a document model a card is placed by its own identity.
bool PositionFromIdentity(ObjectHandle card, CardPositionRecord* position) {
    if (!IsLiveObject(card)) {
        *position = CardPositionRecord{0, 0, kNoStackNumber};
        return true;
    }
    // The header is reached only once the card is known to be live. A card with id 12 in stack 3
    // gives the record {12, 0, 3}; the middle field is 0 in both branches.
    const RootHeader* header = HeaderOf(card);
    *position = CardPositionRecord{header->id, 0, header->stackNumber};
    return true;
}

// Neither position is read, so the answer is the same for every level and pair of cards.
int16_t NothingToClose(int16_t, const CardPositionRecord*, const CardPositionRecord*) { return kCloseNothingLeft; }
void GoNowhere(ObjectHandle, int32_t) {}
void NothingToPurge(uint8_t) {}
// With no document model there is no stack file to compact.
bool NoStackToCompact(ObjectHandle) { return false; }
// Without a document model the shell runs as though its system stack were
// in use; the document model answers for real.
bool SystemStackStandsIn(uint8_t) { return true; }
// Without a document model no go sends "startup"; the shell runs as though
// a stack had started. The document model answers for real.
bool StackStandsInAsStarted() { return true; }
// Shared by the five table entries that take no argument and answer nothing, from useSystemStack
// to disposeOpenStacks.
void Nothing() {}
void NoCardCache(uint8_t) {}
void NoCardWindowToActivate(ObjectHandle, int32_t) {}
// With no document model there is no card to keep a click location.
void NoClickLocation(ObjectHandle, CoordPoint) {}
// Serves both memory entries. It answers 0 however many bytes are asked for, and ignores the user
// data.
int32_t NothingToRelease(int32_t, intptr_t) { return 0; }
// With no stack open a destination names no part.
ObjectHandle NoPartNamed(GoDestination* destination, uint8_t) {
    // The failure is told twice, by the result code in the destination and by the null answer, so
    // a caller that keeps only the destination can still see it.
    destination->resultCode = kGoNoSuchPart;
    return nullptr;
}
// With no stack open a destination names no card.
int16_t NoCardToGoTo(GoDestination* destination, int32_t) {
    // The code is both stored and returned; the two must stay equal, since a caller may look at
    // either.
    destination->resultCode = kGoNoSuchPart;
    return kGoNoSuchPart;
}

StackServices gStack{.resolveObjectRef = CachedObjectOnly,
                     .getParentPart = NoParent,
                     .isStackReadOnly = NotReadOnly,
                     .backgroundCardCount = NoCards,
                     .currentStackPatterns = NoCurrentStack,
                     .goToStackByName = NoStackReached,
                     .currentCard = NoObject,
                     .currentStack = NoObject,
                     .currentBackground = NoObject,
                     .currentCardWindow = NoObject,
                     .currentCardFrame = NoObject,
                     .dialogCardPosition = NoDialogCardPosition,
                     .updateWindowTitle = NothingForPart,
                     .scrollToRememberedPosition = NothingForPart,
                     .getEventTarget = ApplicationTarget,
                     .cardPosition = PositionFromIdentity,
                     .sendCloseMessages = NothingToClose,
                     .goToCard = GoNowhere,
                     .purgeUnusedParts = NothingToPurge,
                     .purgeUnusedStacks = NothingToPurge,
                     .compactStack = NoStackToCompact,
                     .hasSystemStack = SystemStackStandsIn,
                     .useSystemStack = Nothing,
                     .startupWasSent = StackStandsInAsStarted,
                     .resetRecentCards = Nothing,
                     .initLibraryStacks = Nothing,
                     .releaseLibraryStacks = Nothing,
                     .disposeOpenStacks = Nothing,
                     .setCardCaching = NoCardCache,
                     .activateCardWindow = NoCardWindowToActivate,
                     .askStacksToReleaseMemory = NothingToRelease,
                     .purgePartsForMemory = NothingToRelease,
                     .goToDestination = NoCardToGoTo,
                     .setCardClickLocation = NoClickLocation,
                     .resolveGoDestination = NoPartNamed,
                     .getSelectionHolder = NoObject,
                     .createPartOfKind = NoPartOfKind};

// Both arguments share one T, so offering a routine of another signature does not compile. Entries
// with equal signatures, such as resetRecentCards and initLibraryStacks, get no such check, so the
// two names in a call have to be matched by eye.
template <typename T>
void Keep(T& installed, T offered) {
    if (offered != nullptr) installed = offered;
}

}  // namespace

void InstallStackServices(const StackServices& services) {
    if (services.resolveObjectRef != nullptr) gStack.resolveObjectRef = services.resolveObjectRef;
    if (services.getParentPart != nullptr) gStack.getParentPart = services.getParentPart;
    if (services.isStackReadOnly != nullptr) gStack.isStackReadOnly = services.isStackReadOnly;
    if (services.backgroundCardCount != nullptr) gStack.backgroundCardCount = services.backgroundCardCount;
    if (services.currentStackPatterns != nullptr) gStack.currentStackPatterns = services.currentStackPatterns;
    if (services.goToStackByName != nullptr) gStack.goToStackByName = services.goToStackByName;
    if (services.currentCard != nullptr) gStack.currentCard = services.currentCard;
    if (services.currentStack != nullptr) gStack.currentStack = services.currentStack;
    Keep(gStack.currentBackground, services.currentBackground);
    if (services.currentCardWindow != nullptr) gStack.currentCardWindow = services.currentCardWindow;
    if (services.currentCardFrame != nullptr) gStack.currentCardFrame = services.currentCardFrame;
    if (services.dialogCardPosition != nullptr) gStack.dialogCardPosition = services.dialogCardPosition;
    if (services.updateWindowTitle != nullptr) gStack.updateWindowTitle = services.updateWindowTitle;
    if (services.scrollToRememberedPosition != nullptr) {
        gStack.scrollToRememberedPosition = services.scrollToRememberedPosition;
    }
    if (services.getEventTarget != nullptr) gStack.getEventTarget = services.getEventTarget;
    if (services.cardPosition != nullptr) gStack.cardPosition = services.cardPosition;
    if (services.sendCloseMessages != nullptr) gStack.sendCloseMessages = services.sendCloseMessages;
    if (services.goToCard != nullptr) gStack.goToCard = services.goToCard;
    if (services.purgeUnusedParts != nullptr) gStack.purgeUnusedParts = services.purgeUnusedParts;
    if (services.purgeUnusedStacks != nullptr) gStack.purgeUnusedStacks = services.purgeUnusedStacks;
    Keep(gStack.compactStack, services.compactStack);
    Keep(gStack.hasSystemStack, services.hasSystemStack);
    Keep(gStack.useSystemStack, services.useSystemStack);
    Keep(gStack.startupWasSent, services.startupWasSent);
    Keep(gStack.resetRecentCards, services.resetRecentCards);
    Keep(gStack.initLibraryStacks, services.initLibraryStacks);
    Keep(gStack.releaseLibraryStacks, services.releaseLibraryStacks);
    Keep(gStack.disposeOpenStacks, services.disposeOpenStacks);
    Keep(gStack.setCardCaching, services.setCardCaching);
    Keep(gStack.activateCardWindow, services.activateCardWindow);
    Keep(gStack.askStacksToReleaseMemory, services.askStacksToReleaseMemory);
    Keep(gStack.purgePartsForMemory, services.purgePartsForMemory);
    Keep(gStack.goToDestination, services.goToDestination);
    Keep(gStack.setCardClickLocation, services.setCardClickLocation);
    Keep(gStack.resolveGoDestination, services.resolveGoDestination);
    Keep(gStack.getSelectionHolder, services.getSelectionHolder);
    Keep(gStack.createPartOfKind, services.createPartOfKind);
}

void MakeObjectRef(ObjectHandle object, ObjectRef& ref) {
    if (!IsLiveObject(object)) {
        // The null handle goes with the empty kind, so no stale handle stays behind in a reference
        // that is used again.
        ref = ObjectRef{kPartKindNone, 0, 0, 0, 0, nullptr};
        return;
    }
    const RootHeader* header = HeaderOf(object);
    // The values are given by position, so their order has to follow the fields of ObjectRef.
    ref = ObjectRef{header->kind, header->subKind, header->stackNumber, header->id, header->objectNumber, object};
}

// The reference is passed on writable, so the installed routine can alter it, and callers should
// not count on it staying unchanged. From here down the entry is looked up at the time of the
// call, so a newly installed routine serves the very next one.
ObjectHandle ResolveObjectRef(ObjectRef& ref) { return gStack.resolveObjectRef(ref); }
ObjectHandle GetParentPart(ObjectHandle part) { return gStack.getParentPart(part); }
bool IsStackReadOnly(ObjectHandle stack) { return gStack.isStackReadOnly(stack); }
int32_t BackgroundCardCount(ObjectHandle background) { return gStack.backgroundCardCount(background); }
const uint8_t* CurrentStackPatterns() { return gStack.currentStackPatterns(); }
bool GoToStackByName(const uint8_t* name, int16_t directory, uint8_t flag) {
    return gStack.goToStackByName(name, directory, flag);
}
ObjectHandle CurrentCard() { return gStack.currentCard(); }
void SetCardClickLocation(ObjectHandle card, CoordPoint point) { gStack.setCardClickLocation(card, point); }
ObjectHandle CurrentStack() { return gStack.currentStack(); }
ObjectHandle CurrentBackground() { return gStack.currentBackground(); }
ObjectHandle CurrentCardWindow() { return gStack.currentCardWindow(); }
ObjectHandle CurrentCardFrame() { return gStack.currentCardFrame(); }
bool DialogCardPosition(CoordPoint* position) { return gStack.dialogCardPosition(position); }
void UpdateWindowTitle(ObjectHandle part) { gStack.updateWindowTitle(part); }
void ScrollToRememberedPosition(ObjectHandle card) { gStack.scrollToRememberedPosition(card); }
ObjectHandle GetEventTarget() { return gStack.getEventTarget(); }
bool CardPosition(ObjectHandle card, CardPositionRecord* position) { return gStack.cardPosition(card, position); }
int16_t SendCloseMessages(int16_t level, const CardPositionRecord* from, const CardPositionRecord* to) {
    return gStack.sendCloseMessages(level, from, to);
}
void GoToCard(ObjectHandle card, int32_t mode) { gStack.goToCard(card, mode); }
void PurgeUnusedParts(uint8_t force) { gStack.purgeUnusedParts(force); }
void PurgeUnusedStacks(uint8_t force) { gStack.purgeUnusedStacks(force); }
bool CompactStack(ObjectHandle stack) { return gStack.compactStack(stack); }
bool HasSystemStack(uint8_t report) { return gStack.hasSystemStack(report); }
void UseSystemStack() { gStack.useSystemStack(); }
bool StartupWasSent() { return gStack.startupWasSent(); }
void ResetRecentCards() { gStack.resetRecentCards(); }
void InitLibraryStacks() { gStack.initLibraryStacks(); }
void ReleaseLibraryStacks() { gStack.releaseLibraryStacks(); }
void DisposeOpenStacks() { gStack.disposeOpenStacks(); }
void SetCardCaching(uint8_t on) { gStack.setCardCaching(on); }
void ActivateCardWindow(ObjectHandle window, int32_t mode) { gStack.activateCardWindow(window, mode); }
// The byte count and the user data go through unchanged, and the routine's count comes back as it
// is; nothing is added up or checked here.
int32_t AskStacksToReleaseMemory(int32_t bytesNeeded, intptr_t userData) {
    return gStack.askStacksToReleaseMemory(bytesNeeded, userData);
}
int32_t PurgePartsForMemory(int32_t bytesNeeded, intptr_t userData) {
    return gStack.purgePartsForMemory(bytesNeeded, userData);
}

// Assigning a fresh record puts every field back to its initial value, including resultCode, so a
// kGoNoSuchPart left by an earlier attempt does not linger.
void ClearGoDestination(GoDestination& destination) { destination = GoDestination{}; }
// The table takes a pointer where callers hand over a reference, so the routine gets the caller's
// own record and its result code is there after the call.
int16_t GoToDestination(GoDestination& destination, int32_t mode) { return gStack.goToDestination(&destination, mode); }
ObjectHandle ResolveGoDestination(GoDestination& destination, bool cardWanted) {
    // The entry takes a byte flag, so the bool is turned into exactly 1 or 0.
    return gStack.resolveGoDestination(&destination, cardWanted ? 1 : 0);
}
ObjectHandle GetSelectionHolder() { return gStack.getSelectionHolder(); }
ObjectHandle CreatePartOnCard(ObjectHandle card, ClassRecord* classRecord) {
    return gStack.createPartOfKind(card, classRecord);
}
