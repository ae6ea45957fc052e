// stack/new_parts.cpp: new card and background records, their IDs taken
// from the stack's counter and placed in the stack's and background's lists.
#include <cstdint>
#include <cstring>

#include "stack/stack_internal.h"

namespace {

// Inserts the ID at the 1-based position (below 1 or past the end:
// appended); answers the position used, 0 when memory runs out.
int32_t InsertId(Handle ids, int32_t count, int32_t position, int32_t id) {
    // With 3 entries the usable positions are 1 to 4, so 0 or 9 both become 4, the place after the
    // last.
    if (position < 1 || position > count + 1) position = count + 1;
    // A failed resize answers 0, which cannot be mistaken for a position because those start at 1.
    // The caller's count is not touched here: each caller adds one after a successful insert.
    if (ResizeHandle(ids, (count + 1) * 4) != 0) return 0;
    auto* list = static_cast<int32_t*>(HandleData(ids));
    // The entries from the position on move up by one slot. With count 3 and position 2, 3 - 2 + 1
    // = 2 entries move from index 1 to index 2, and the ID goes to index 1. The ranges overlap,
    // which memmove allows and memcpy does not. When appending, nothing moves.
    std::memmove(list + position, list + position - 1, static_cast<size_t>(count - position + 1) * 4);
    list[position - 1] = id;
    return position;
}

void MarkChanged(ObjectHandle part) {
    Send(part, msgSetModified, 1);
    Send(part, msgSetPartChanged, 1);
}

}  // namespace

// Answers 0 with the background in out, or 1 with out left null. The stack's counter holds the
// last ID given out, so the new part takes the counter plus one. The counter itself moves only
// after the ID is in the list, so the earlier failures leave the stack's fields unchanged.
intptr_t CreateBackgroundRecord(ObjectHandle stack, int32_t position, ObjectHandle* out) {
    *out = nullptr;
    StackObject* fields = StackOf(stack);
    ObjectHandle background = NewBackgroundObject(stack, fields->nextObjectID + 1);
    if (background == nullptr) return 1;
    // A background that cannot have its picture layer is disposed before its ID reaches the
    // stack's list.
    if (BackgroundPictureLayer(background) == nullptr) {
        Send(background, msgDispose);
        return 1;
    }
    BackgroundOf(background)->lastObjectID = 0;
    int32_t used = InsertId(fields->backgroundIDs, fields->backgroundCount, position, HeaderOf(background)->id);
    if (used == 0) {
        Send(background, msgDispose);
        return 1;
    }
    StackOf(stack)->nextObjectID += 1;
    StackOf(stack)->backgroundCount += 1;
    BackgroundOf(background)->number = used;
    MarkChanged(stack);
    MarkChanged(background);
    // The background is saved before the stack whose list names it, and a failure of the first
    // save skips the second.
    if (Send(background, msgSaveToStack) != 0 || Send(stack, msgSaveToStack) != 0) {
        Send(background, msgDeleteRecord, StackOf(stack)->store);
        Send(background, msgDispose);
        return 1;
    }
    *out = background;
    return 0;
}

intptr_t CreateCardRecord(ObjectHandle stack, int32_t position, ObjectHandle background, int32_t positionInBackground,
                          ObjectHandle* out) {
    *out = nullptr;
    // This NewCard, with a stack and an ID, makes just the card object. The one without arguments
    // is the whole command and ends up here through CreateCardRecord.
    ObjectHandle card = NewCard(stack, StackOf(stack)->nextObjectID + 1);
    if (card == nullptr) return 1;
    // The card keeps its background both as a handle and as an ID. FindCardOfBackground and
    // ParentOfPart go by the ID, SetCurrentParts by the handle.
    CardOf(card)->background = background;
    CardOf(card)->backgroundID = static_cast<uint32_t>(HeaderOf(background)->id);
    CoordRect rect{};
    Send(background, msgGetRect, &rect);
    Send(card, msgSetRect, &rect);
    if (CardPictureLayer(card) == nullptr) {
        Send(card, msgDispose);
        return 1;
    }
    CardOf(card)->lastObjectID = 0;
    StackObject* fields = StackOf(stack);
    // The card is entered in two lists, each with its own 1-based position: here the stack's,
    // giving number, and further down the background's, giving numberInBackground. The fifth card
    // of a stack can be the first of its background.
    int32_t used = InsertId(fields->cardIDs, fields->cardCount, position, HeaderOf(card)->id);
    if (used == 0) {
        Send(card, msgDispose);
        return 1;
    }
    StackOf(stack)->nextObjectID += 1;
    StackOf(stack)->cardCount += 1;
    CardOf(card)->number = used;
    MarkChanged(stack);
    BackgroundObject* owner = BackgroundOf(background);
    int32_t usedInBackground = InsertId(owner->cardIDs, owner->cardCount, positionInBackground, HeaderOf(card)->id);
    if (usedInBackground == 0) {
        Send(card, msgDispose);
        return 1;
    }
    BackgroundOf(background)->cardCount += 1;
    CardOf(card)->numberInBackground = usedInBackground;
    MarkChanged(background);
    MarkChanged(card);
    // The saves go from the card outwards to the background and the stack, and the first failure
    // skips the rest.
    if (Send(card, msgSaveToStack) != 0 || Send(background, msgSaveToStack) != 0 ||
        Send(stack, msgSaveToStack) != 0) {
        Send(card, msgDeleteRecord, StackOf(stack)->store);
        Send(card, msgDispose);
        return 1;
    }
    // FindCardBy does the same for each card it answers, so a card just made and a card just found
    // both pass through the cache.
    CardCacheLoad(card);
    *out = card;
    return 0;
}
