// core/objects/highlight_owner.cpp: the highlight owner and its phases.
#include "core/objects/highlight_owner.h"

#include "core/services/stack_services.h"

namespace {

struct HighlightOwnerState {
    ObjectRef owner;        // kind kPartKindNone when there is none
    Selector activation;    // what the owner answers for highlight changes
    uint8_t blinkState;     // 1 while the highlight is shown by blinking
    Handle sharedState;     // passed to every activation call
    uint8_t settled;        // a repeated activation must not switch it off and on
};

const ObjectRef kNoOwner{kPartKindNone, 0, 0, 0, 0, nullptr};

HighlightOwnerState gHighlight{kNoOwner, 0, 0, nullptr, 0};

intptr_t SharedState() { return reinterpret_cast<intptr_t>(gHighlight.sharedState); }

}  // namespace

int16_t InitHighlightOwner() {
    gHighlight = HighlightOwnerState{kNoOwner, 0, 0, AllocateHandle(0), 0};
    return gHighlight.sharedState == nullptr ? static_cast<int16_t>(LastMemoryError()) : kNoError;
}

intptr_t SetHighlightOwner(ObjectHandle object, Selector activation) {
    if (object != nullptr && gHighlight.settled && activation == gHighlight.activation && IsHighlightOwner(object)) {
        if (!RespondsTo(object, activation)) return 0;
        return Send(object, activation, kHighlightActivatedAgain, SharedState());
    }
    ObjectRef ref;
    MakeObjectRef(object, ref);
    if (ResolveObjectRef(gHighlight.owner) != nullptr) ClearHighlightOwner();
    gHighlight.owner = ref;
    gHighlight.activation = activation;
    gHighlight.blinkState = 0;
    gHighlight.settled = 0;
    ObjectHandle owner = ResolveObjectRef(gHighlight.owner);
    if (owner == nullptr || !RespondsTo(owner, activation)) return 0;
    return Send(owner, activation, kHighlightBecomeOwner, SharedState());
}

uint8_t BlinkHighlight() {
    ObjectHandle owner = ResolveObjectRef(gHighlight.owner);
    if (owner == nullptr) return 0;
    intptr_t phase = gHighlight.blinkState == 0 ? kHighlightBlinkShow : kHighlightBlinkHide;
    SendWhileInUse(owner, gHighlight.activation, phase, SharedState());
    gHighlight.blinkState ^= 1;
    return gHighlight.blinkState;
}

void ClearHighlightOwner() {
    ObjectHandle owner = ResolveObjectRef(gHighlight.owner);
    if (owner != nullptr) SendWhileInUse(owner, gHighlight.activation, kHighlightStopOwning, SharedState());
    gHighlight.owner = kNoOwner;
    gHighlight.settled = 0;
}

void SettleHighlightOwner() { gHighlight.settled = 1; }

ObjectHandle GetHighlightOwner() { return ResolveObjectRef(gHighlight.owner); }

bool IsHighlightOwner(ObjectHandle object) {
    const ObjectRef& owner = gHighlight.owner;
    if (object == nullptr) return owner.kind == kPartKindNone;
    if (!IsLiveObject(object) || owner.kind == kPartKindNone) return false;
    const RootHeader* header = HeaderOf(object);
    // Text views and paint layers carry no part identity (all of it 0): only
    // the object itself is the owner.
    if (header->kind == 0 || owner.kind == 0) return owner.cachedObject == object;
    return header->kind == owner.kind && header->subKind == owner.subKind &&
           header->stackNumber == owner.stackNumber && header->id == owner.id &&
           header->objectNumber == owner.objectNumber;
}

void ClearHighlightOwnerOf(ObjectHandle part) {
    if (gHighlight.owner.kind == kPartKindNone || !IsLiveObject(part)) return;
    if (gHighlight.owner.id == HeaderOf(part)->id) ClearHighlightOwner();
}
