// core/stack_services.h: what the core asks of the stack document model. The
// document model installs its routines with InstallStackServices at start-up;
// until it does, the core sees a player with no stack open: no part has a
// parent, no stack is current, and a reference resolves only to the object it
// was made from while that object still carries the same identity.
#pragma once
#include <cstdint>

#include "core/coords.h"
#include "core/memory.h"

using ObjectHandle = Handle;

// The persistent reference to a stack part. The first five fields mirror the
// identity fields of the object's root header.
struct ObjectRef {
    uint8_t kind;               // kPartKind*, kPartKindNone for no object
    uint8_t subKind;
    int16_t stackNumber;
    int32_t id;                 // for a card object, the ID of its card
    int16_t objectNumber;
    ObjectHandle cachedObject;
};

// The number of fill patterns of a stack and the bytes of each.
constexpr int32_t kStackPatternCount = 40;
constexpr int32_t kPatternBytes = 8;

struct StackServices {
    // The part that a reference names, looked up again when the cached
    // object no longer matches it; null when it is gone.
    ObjectHandle (*resolveObjectRef)(ObjectRef& ref) = nullptr;
    // A card object's card, a card's background, a background's stack.
    ObjectHandle (*getParentPart)(ObjectHandle part) = nullptr;
    // The stack's read-only word: its file could not be opened for writing.
    bool (*isStackReadOnly)(ObjectHandle stack) = nullptr;
    // A background's number of cards.
    int32_t (*backgroundCardCount)(ObjectHandle background) = nullptr;
    // The current stack's kStackPatternCount patterns, or null.
    const uint8_t* (*currentStackPatterns)() = nullptr;
    // Goes to the stack of that name or path (a PascalString) in the
    // numbered directory (0 the current one); flag 1 for the host's
    // open-stack request. True when the stack was reached.
    bool (*goToStackByName)(const uint8_t* name, int16_t directory, uint8_t flag) = nullptr;
    // The current card and stack, the current card window (a 'WNCD', or a
    // 'DGCD' for a dialog card) and its content frame; null when absent.
    ObjectHandle (*currentCard)() = nullptr;
    ObjectHandle (*currentStack)() = nullptr;
    ObjectHandle (*currentCardWindow)() = nullptr;
    ObjectHandle (*currentCardFrame)() = nullptr;
    // The dialog card's remembered position: true, with the point, while
    // it is in force.
    bool (*dialogCardPosition)(CoordPoint* position) = nullptr;
    // The card window's caption follows the part's stack.
    void (*updateWindowTitle)(ObjectHandle part) = nullptr;
    // Scrolls the card to its remembered scroll position when it has one.
    void (*scrollToRememberedPosition)(ObjectHandle card) = nullptr;
};

// Replaces the routines; a null entry keeps the one in place.
void InstallStackServices(const StackServices& services);

// Copies the object's identity and keeps the object as the cached one; a
// null object gives kind kPartKindNone.
void MakeObjectRef(ObjectHandle object, ObjectRef& ref);
ObjectHandle ResolveObjectRef(ObjectRef& ref);
ObjectHandle GetParentPart(ObjectHandle part);
bool IsStackReadOnly(ObjectHandle stack);
int32_t BackgroundCardCount(ObjectHandle background);
const uint8_t* CurrentStackPatterns();
bool GoToStackByName(const uint8_t* name, int16_t directory, uint8_t flag);
ObjectHandle CurrentCard();
ObjectHandle CurrentStack();
ObjectHandle CurrentCardWindow();
ObjectHandle CurrentCardFrame();
bool DialogCardPosition(CoordPoint* position);
void UpdateWindowTitle(ObjectHandle part);
void ScrollToRememberedPosition(ObjectHandle card);
