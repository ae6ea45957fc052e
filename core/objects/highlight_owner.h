// core/objects/highlight_owner.h: the one object whose selection or insertion point is
// shown at a time. Making another object the owner switches the first off;
// the owner's highlight blinks on idle time. The owner is held by reference,
// so a disposed owner simply stops resolving.
#pragma once
#include <cstdint>

#include "core/objects/object.h"

// The phases of the owner's activation selector, sent as
// selector(phase, shared state handle).
constexpr intptr_t kHighlightBecomeOwner = 0;
constexpr intptr_t kHighlightBlinkShow = 1;
constexpr intptr_t kHighlightBlinkHide = 2;
constexpr intptr_t kHighlightStopOwning = 3;
constexpr intptr_t kHighlightActivatedAgain = 4;

// Makes the empty shared state handle (toolbox start-up) and forgets any owner.
int16_t InitHighlightOwner();
// Answers the owner's answer, 0 when nothing was called.
intptr_t SetHighlightOwner(ObjectHandle object, Selector activation);
// Answers the new blink state, 0 without an owner.
uint8_t BlinkHighlight();
void ClearHighlightOwner();
void SettleHighlightOwner();
ObjectHandle GetHighlightOwner();
// Compares identity fields; for null, true when there is no owner.
bool IsHighlightOwner(ObjectHandle object);
// Clears the owner when its ID is the part's (leaving the part's card).
void ClearHighlightOwnerOf(ObjectHandle part);
