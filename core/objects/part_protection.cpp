// core/objects/part_protection.cpp: the protection level of a stack part, from the
// flags of the stack, background and card it belongs to, and the delete and
// modify tests built on it.
#include "core/objects/object.h"
#include "core/services/stack_services.h"

namespace {

// Ranks how a stack part is protected by climbing its parents from card object to card, background
// and stack. The stack is asked before the nearer layers, so a stack-wide reason hides a locked
// card or background. The tests below join this level with the part's own cantmodify answer:
// deleting needs level none, while modifying under a stack-wide level of 4 or 5 is left to the
// application's user-modify setting.
constexpr uint32_t kStackClass = FourCharCode("STAK");
constexpr uint32_t kBackgroundClass = FourCharCode("BKGD");
constexpr uint32_t kCardClass = FourCharCode("CRDH");
constexpr uint32_t kCardObjectClass = FourCharCode("COBJ");
constexpr uint32_t kDefaultButtonClass = FourCharCode("+DEF");

constexpr int16_t kLevelNone = 0;
constexpr int16_t kLevelDefaultButton = 1;
constexpr int16_t kLevelLockedLayer = 2;
constexpr int16_t kLevelReadOnlyStackObject = 3;
constexpr int16_t kLevelLockedStack = 4;
constexpr int16_t kLevelReadOnlyStack = 5;

bool CantModify(ObjectHandle part) { return SendUnlessNull(part, msgGetCantModify) != 0; }

// The level a locked or read-only stack gives the parts of its backgrounds and cards.
int16_t LevelFromStack(ObjectHandle stack, int16_t readOnlyLevel) {
    // Read-only is tested first, so a stack that is also locked yields the caller's level: 5 for a
    // card, 3 for a card object.
    if (stack != nullptr && IsStackReadOnly(stack)) return readOnlyLevel;
    if (CantModify(stack)) return kLevelLockedStack;
    return kLevelNone;
}

}  // namespace

int16_t ProtectionLevel(ObjectHandle part) {
    // The stack's own cantmodify does not count here; a writable stack gives level 0 even when it
    // is set.
    if (IsKindOf(part, kStackClass)) return IsStackReadOnly(part) ? kLevelReadOnlyStack : kLevelNone;
    if (IsKindOf(part, kBackgroundClass)) return LevelFromStack(GetParentPart(part), kLevelReadOnlyStack);
    if (IsKindOf(part, kCardClass)) {
        return LevelFromStack(GetParentPart(GetParentPart(part)), kLevelReadOnlyStack);
    }
    if (!IsKindOf(part, kCardObjectClass)) return kLevelNone;
    ObjectHandle card = GetParentPart(part);
    ObjectHandle background = GetParentPart(card);
    if (int16_t level = LevelFromStack(GetParentPart(background), kLevelReadOnlyStackObject)) return level;
    // A positive number makes the object answer to the background's lock, a negative one to the
    // card's; zero is held by neither.
    int16_t objectNumber = HeaderOf(part)->objectNumber;
    if (objectNumber > 0 && CantModify(background)) return kLevelLockedLayer;
    if (objectNumber < 0 && CantModify(card)) return kLevelLockedLayer;
    if (ClassIdOf(part) == kDefaultButtonClass) return kLevelDefaultButton;
    return kLevelNone;
}

bool IsDeleteAllowed(ObjectHandle object) {
    if (object == nullptr) return false;
    if (CantModify(object) || ProtectionLevel(object) != kLevelNone) return false;
    // Card objects are allowed here without being asked msgGetCantDelete.
    if (IsKindOf(object, kCardObjectClass)) return true;
    if (SendUnlessNull(object, msgGetCantDelete) != 0) return false;
    // Deleting the last card of a background deletes the background too.
    if (IsKindOf(object, kCardClass)) {
        ObjectHandle background = GetParentPart(object);
        if (BackgroundCardCount(background) == 1) return IsDeleteAllowed(background);
    }
    return true;
}

bool IsModifyForbidden(ObjectHandle object) {
    if (!IsKindOf(object, kStackClass) && CantModify(object)) return true;
    switch (ProtectionLevel(object)) {
    case kLevelDefaultButton:
    case kLevelLockedLayer:
        return true;
    case kLevelLockedStack:
    case kLevelReadOnlyStack:
        return SendUnlessNull(ApplicationObject(), msgGetUserModify) == 0;
    // Level 3 lands here with level 0, so objects on a read-only stack are not refused by level.
    default:
        return false;
    }
}

bool IsModifyAllowed(ObjectHandle object) { return object != nullptr && !IsModifyForbidden(object); }

bool IsModifyAllowedForUser(ObjectHandle object) { return IsModifyAllowed(object); }

bool IsProtected(ObjectHandle object) {
    // Stricter than IsModifyForbidden: level 3 counts too, and the user-modify setting is not
    // asked.
    return (!IsKindOf(object, kStackClass) && CantModify(object)) || ProtectionLevel(object) > kLevelNone;
}

// Null is neither protected nor unprotected by this test, so it is not a plain negation.
bool IsUnprotected(ObjectHandle object) { return object != nullptr && !IsProtected(object); }
