// core/stack_services.cpp: the document model's routines as the core calls them.
#include "core/stack_services.h"

#include "core/object.h"

namespace {

// The live check comes first, so the header of an object that fails it is never read. All five
// identity fields must then agree: a live object whose id is now 9 does not match a reference made
// when it was 7.
bool MatchesIdentity(const ObjectRef& ref, ObjectHandle object) {
    if (!IsLiveObject(object)) return false;
    const RootHeader* header = HeaderOf(object);
    return header->kind == ref.kind && header->subKind == ref.subKind && header->stackNumber == ref.stackNumber &&
           header->id == ref.id && header->objectNumber == ref.objectNumber;
}

// With no stack open the only part a reference can reach is its cached object.
ObjectHandle CachedObjectOnly(ObjectRef& ref) {
    // MakeObjectRef stores this kind with a null cached object, so such a reference is answered
    // before the cache is looked at.
    if (ref.kind == kPartKindNone) return nullptr;
    return MatchesIdentity(ref, ref.cachedObject) ? ref.cachedObject : nullptr;
}

// These defaults share the signatures of the StackServices entries and ignore their arguments, so
// they can be called at any time before the document model is installed.
ObjectHandle NoParent(ObjectHandle) { return nullptr; }
bool NotReadOnly(ObjectHandle) { return false; }
int32_t NoCards(ObjectHandle) { return 0; }
const uint8_t* NoCurrentStack() { return nullptr; }
bool NoStackReached(const uint8_t*, int16_t, uint8_t) { return false; }
ObjectHandle NoObject() { return nullptr; }
// Leaves the point unwritten, so a caller may read it only after a true answer.
bool NoDialogCardPosition(CoordPoint*) { return false; }
void NothingForPart(ObjectHandle) {}

// Every entry has a default because the forwarding functions below call through the table without
// a null test. A new StackServices field needs one here too, or it stays null until installed; the
// initializers must follow the struct's declaration order.
StackServices gStack{.resolveObjectRef = CachedObjectOnly,
                     .getParentPart = NoParent,
                     .isStackReadOnly = NotReadOnly,
                     .backgroundCardCount = NoCards,
                     .currentStackPatterns = NoCurrentStack,
                     .goToStackByName = NoStackReached,
                     .currentCard = NoObject,
                     .currentStack = NoObject,
                     .currentCardWindow = NoObject,
                     .currentCardFrame = NoObject,
                     .dialogCardPosition = NoDialogCardPosition,
                     .updateWindowTitle = NothingForPart,
                     .scrollToRememberedPosition = NothingForPart};

}  // namespace

// Each entry is taken on its own, so a table that sets only currentCard changes that one and
// leaves the other routines as they were. A later call overrides an earlier one entry by entry,
// and passing null cannot bring a default back. A new field needs its own line here, or its
// installed routine is ignored.
void InstallStackServices(const StackServices& services) {
    if (services.resolveObjectRef != nullptr) gStack.resolveObjectRef = services.resolveObjectRef;
    if (services.getParentPart != nullptr) gStack.getParentPart = services.getParentPart;
    if (services.isStackReadOnly != nullptr) gStack.isStackReadOnly = services.isStackReadOnly;
    if (services.backgroundCardCount != nullptr) gStack.backgroundCardCount = services.backgroundCardCount;
    if (services.currentStackPatterns != nullptr) gStack.currentStackPatterns = services.currentStackPatterns;
    if (services.goToStackByName != nullptr) gStack.goToStackByName = services.goToStackByName;
    if (services.currentCard != nullptr) gStack.currentCard = services.currentCard;
    if (services.currentStack != nullptr) gStack.currentStack = services.currentStack;
    if (services.currentCardWindow != nullptr) gStack.currentCardWindow = services.currentCardWindow;
    if (services.currentCardFrame != nullptr) gStack.currentCardFrame = services.currentCardFrame;
    if (services.dialogCardPosition != nullptr) gStack.dialogCardPosition = services.dialogCardPosition;
    if (services.updateWindowTitle != nullptr) gStack.updateWindowTitle = services.updateWindowTitle;
    if (services.scrollToRememberedPosition != nullptr) {
        gStack.scrollToRememberedPosition = services.scrollToRememberedPosition;
    }
}

// The identity is a snapshot: if the object's header changes afterwards, the default resolver no
// longer accepts the cached object.
void MakeObjectRef(ObjectHandle object, ObjectRef& ref) {
    if (!IsLiveObject(object)) {
        // The whole reference is overwritten, so nothing of its earlier contents survives when the
        // object is not live.
        ref = ObjectRef{kPartKindNone, 0, 0, 0, 0, nullptr};
        return;
    }
    const RootHeader* header = HeaderOf(object);
    ref = ObjectRef{header->kind, header->subKind, header->stackNumber, header->id, header->objectNumber, object};
}

// The reference is passed as non-const, so an installed resolver can update it; the default one
// only reads it.
ObjectHandle ResolveObjectRef(ObjectRef& ref) { return gStack.resolveObjectRef(ref); }
ObjectHandle GetParentPart(ObjectHandle part) { return gStack.getParentPart(part); }
bool IsStackReadOnly(ObjectHandle stack) { return gStack.isStackReadOnly(stack); }
int32_t BackgroundCardCount(ObjectHandle background) { return gStack.backgroundCardCount(background); }
// Null by default, so a caller must test the answer before reading patterns from it.
const uint8_t* CurrentStackPatterns() { return gStack.currentStackPatterns(); }
bool GoToStackByName(const uint8_t* name, int16_t directory, uint8_t flag) {
    return gStack.goToStackByName(name, directory, flag);
}
ObjectHandle CurrentCard() { return gStack.currentCard(); }
ObjectHandle CurrentStack() { return gStack.currentStack(); }
ObjectHandle CurrentCardWindow() { return gStack.currentCardWindow(); }
ObjectHandle CurrentCardFrame() { return gStack.currentCardFrame(); }
bool DialogCardPosition(CoordPoint* position) { return gStack.dialogCardPosition(position); }
// This and the scroll call below do nothing until a routine is installed, and they report no
// result either way.
void UpdateWindowTitle(ObjectHandle part) { gStack.updateWindowTitle(part); }
void ScrollToRememberedPosition(ObjectHandle card) { gStack.scrollToRememberedPosition(card); }
