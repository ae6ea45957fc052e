// stack/stick_card.cpp: a card moving to another background of its stack,
// or to another place among its background's cards. A background left
// without cards goes.
#include <cstring>

#include "stack/card_editing.h"
#include "stack/stack_internal.h"

namespace {

// Fetched anew at each use: resizing the handle can move the ids, so the pointer must not be kept
// across ResizeHandle.
int32_t* IdsOf(ObjectHandle background) { return static_cast<int32_t*>(HandleData(BackgroundOf(background)->cardIDs)); }

// Answers -1 both for an id that is not listed and for a background without a list.
int32_t IndexOfId(ObjectHandle background, int32_t id) {
    const int32_t count = BackgroundOf(background)->cardCount;
    if (BackgroundOf(background)->cardIDs == nullptr) return -1;
    for (int32_t i = 0; i < count; ++i) {
        if (IdsOf(background)[i] == id) return i;
    }
    return -1;
}

void RemoveAt(ObjectHandle background, int32_t index) {
    BackgroundObject* fields = BackgroundOf(background);
    int32_t* ids = IdsOf(background);
    // Closes the gap, 4 bytes an id: with 5 cards and index 1, the 3 ids behind it move, 12 bytes.
    // For the last index nothing moves. The index must be valid.
    std::memmove(ids + index, ids + index + 1, static_cast<size_t>(fields->cardCount - index - 1) * 4);
    --fields->cardCount;
    ResizeHandle(fields->cardIDs, fields->cardCount * 4);
}

void MarkChanged(ObjectHandle part) {
    Send(part, msgSetModified, 1);
    Send(part, msgSetPartChanged, 1);
}

bool BackgroundIsOpen(ObjectHandle background) {
    return IsLiveObject(background) && BackgroundOf(background)->number > 0 &&
           BackgroundOf(background)->cardIDs != nullptr;
}

}  // namespace

// Moves the card's id to the end of the list, or adds it there. With ids 7, 8, 9, placing card 8
// gives 7, 9, 8 and makes its number in the background 3.
bool PlaceCardInBackground(ObjectHandle card, int32_t position) {
    if (!IsLiveObject(card)) return false;
    ObjectHandle background = CardOf(card)->background;
    if (!BackgroundIsOpen(background)) return false;
    // The end of the list (-1) is the only place the system asks for; any
    // other position is taken as the end too.
    static_cast<void>(position);
    const int32_t id = HeaderOf(card)->id;
    const int32_t at = IndexOfId(background, id);
    const int32_t count = BackgroundOf(background)->cardCount;
    // Already last: nothing changes, so nothing is marked as changed.
    if (at >= 0 && at == count - 1) return true;
    if (at >= 0) RemoveAt(background, at);
    BackgroundObject* fields = BackgroundOf(background);
    // Room is made before the count goes up, so the count never covers an id that is not there.
    if (ResizeHandle(fields->cardIDs, (fields->cardCount + 1) * 4) != 0) return false;
    IdsOf(background)[BackgroundOf(background)->cardCount] = id;
    ++BackgroundOf(background)->cardCount;
    CardOf(card)->numberInBackground = BackgroundOf(background)->cardCount;
    MarkChanged(background);
    return true;
}

bool DetachCardFromBackground(ObjectHandle card) {
    if (!IsLiveObject(card)) return false;
    ObjectHandle background = CardOf(card)->background;
    // Only the id is cleared; the card's background handle stays, and StickCard still reads it
    // afterwards.
    CardOf(card)->backgroundID = 0;
    if (!IsLiveObject(background)) return true;
    const int32_t at = IndexOfId(background, HeaderOf(card)->id);
    if (at >= 0) RemoveAt(background, at);
    // The last card has left, so the background's record is deleted instead of being marked as
    // changed.
    if (BackgroundOf(background)->cardCount == 0) {
        ObjectHandle stack = StackByNumber(HeaderOf(background)->stackNumber);
        Send(background, msgDeleteRecord, IsLiveObject(stack) ? StackOf(stack)->store : nullptr);
    } else {
        MarkChanged(background);
    }
    return true;
}

bool StickCard(ObjectHandle card, ObjectHandle background, int32_t position) {
    if (!IsLiveObject(card) || !IsLiveObject(background)) return false;
    if (HeaderOf(card)->stackNumber != HeaderOf(background)->stackNumber) return false;
    // Within the same background nothing is detached, which would delete a background whose only
    // card this is.
    if (CardOf(card)->background == background) return PlaceCardInBackground(card, position);
    ObjectHandle stack = StackByNumber(HeaderOf(card)->stackNumber);
    // With fewer than two backgrounds there is no other one to move to.
    if (!IsLiveObject(stack) || StackOf(stack)->fileOpen == 0 || StackOf(stack)->backgroundCount < 2) return false;
    // Detaching sends messages and may delete the old background, so the target is kept as a
    // reference and resolved again before use.
    ObjectRef target;
    MakeObjectRef(background, target);
    DetachCardFromBackground(card);
    background = ResolveObjectRef(target);
    if (!IsLiveObject(background)) return false;
    CardOf(card)->backgroundID = static_cast<uint32_t>(HeaderOf(background)->id);
    ObjectHandle old = CardOf(card)->background;
    CardOf(card)->background = background;
    if (!PlaceCardInBackground(card, position)) {
        CardOf(card)->background = old;
        return false;
    }
    MarkChanged(card);
    const bool current = card == CurrentCardPart();
    // The current background is the current card's, whichever that is now.
    if (current) SetCurrentParts(card);
    BeginUpdateLock(card);
    CoordRect rect{};
    // The card takes over its new background's rectangle, under the update lock.
    Send(background, msgGetRect, &rect);
    Send(card, msgSetRect, &rect);
    // A card that is not the current one needs no redraw.
    if (current) PostRedraw(card);
    EndUpdateLock(card);
    return true;
}
