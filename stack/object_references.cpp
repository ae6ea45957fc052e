// stack/object_references.cpp: references to parts found again after the
// part was purged, and the parent of a part on the message path.
#include "stack/stack_internal.h"

namespace {

// The cached handle is left out of the comparison, so two references to one part are equal even
// when they hold different objects.
bool SameIdentity(const ObjectRef& a, const ObjectRef& b) {
    return a.kind == b.kind && a.subKind == b.subKind && a.stackNumber == b.stackNumber && a.id == b.id &&
           a.objectNumber == b.objectNumber;
}

// A live handle alone proves nothing, since the object may by now stand for another part. A fresh
// reference is therefore made from it and compared.
bool CachedStillMatches(const ObjectRef& ref) {
    if (!IsLiveObject(ref.cachedObject)) return false;
    ObjectRef now{};
    MakeObjectRef(ref.cachedObject, now);
    return SameIdentity(ref, now);
}

}  // namespace

// A reference without a cached object counts as empty and is not looked up. A failed lookup stores
// null below, so the same reference then answers null from then on until it is made anew.
ObjectHandle ResolvePartRef(ObjectRef& ref) {
    if (ref.cachedObject == nullptr || ref.kind == kPartKindNone) return nullptr;
    if (CachedStillMatches(ref)) return ref.cachedObject;
    GoDestination destination{};
    ClearGoDestination(destination);
    destination.stackKind = kSelectById;
    destination.stackValue = ref.stackNumber;
    // A reference to a stack matches neither branch, which leaves the stack as the whole
    // destination.
    if (ref.kind == kPartKindBackground) {
        destination.backgroundKind = kSelectById;
        destination.backgroundValue = ref.id;
    } else if (ref.kind == kPartKindCard || ref.kind == kPartKindCardObject) {
        destination.cardKind = kSelectById;
        destination.cardValue = ref.id;
    }
    ObjectHandle found = ResolveDestination(destination, false);
    // For a part on a card, ref.id is the card's ID. The lookup therefore finds the card first,
    // and the card is then asked for the part by its object number.
    if (found != nullptr && ref.kind == kPartKindCardObject) {
        found = reinterpret_cast<ObjectHandle>(SendWhileInUse(found, msgGetPartByID, 0, ref.objectNumber));
    }
    if (found != nullptr && HeaderOf(found)->kind != ref.kind) found = nullptr;
    ref.cachedObject = found;
    return found;
}

// Turns the part's own reference into one for the level above and resolves that. The cached handle
// is still the part itself, but its kind no longer matches, so ResolvePartRef goes on to a lookup
// instead of answering the part.
ObjectHandle ParentOfPart(ObjectHandle part) {
    if (!IsLiveObject(part)) return nullptr;
    ObjectRef ref{};
    MakeObjectRef(part, ref);
    switch (ref.kind) {
        case kPartKindCard:
            if (!IsKindOf(part, kCardClassCode)) return nullptr;
            ref.kind = kPartKindBackground;
            ref.id = static_cast<int32_t>(CardOf(part)->backgroundID);
            break;
        case kPartKindBackground:
            ref.kind = kPartKindStack;
            ref.id = 0;
            break;
        // The ID is already the card's, so clearing the object number is enough to name the card.
        case kPartKindCardObject:
            ref.kind = kPartKindCard;
            ref.objectNumber = 0;
            break;
        default:
            return nullptr;
    }
    return ResolvePartRef(ref);
}

bool ObjectRefEquals(const ObjectRef& a, const ObjectRef& b) {
    // Two empty references are equal whatever their other fields hold, and an empty one never
    // equals a filled one.
    if (a.cachedObject == nullptr) return b.cachedObject == nullptr;
    if (b.cachedObject == nullptr) return false;
    return SameIdentity(a, b);
}
