// stack/new_cards.cpp: a new card or background after the current one, gone
// to at once, and the card a background shows.
#include "shell/windows/windows.h"
#include "stack/card_editing.h"
#include "stack/stack_internal.h"

namespace {

// The current card's selection goes and the card is saved, so that the new
// part starts from what is stored.
ObjectHandle PrepareCurrentCard() {
    ObjectHandle card = CurrentCardPart();
    // A true answer from CheckUserLevel ends the command here, before the selection is touched or
    // anything is saved.
    if (!IsLiveObject(card) || CheckUserLevel(kAuthoringLevel, true)) return nullptr;
    Send(card, msgSetSelectedPart, nullptr);
    Send(card, msgSaveToStack);
    return card;
}

}  // namespace

// Both positions are one past the current card's own: made from card 3 of the stack that is second
// in its background, the new card becomes card 4 and third in that background. PrepareCurrentCard
// runs first, so the current card is already saved even when a later step answers false.
bool NewCard() {
    ObjectHandle card = PrepareCurrentCard();
    if (card == nullptr) return false;
    ObjectHandle stack = CurrentStackPart();
    ObjectHandle background = CardOf(card)->background;
    if (!IsLiveObject(stack) || !IsLiveObject(background)) return false;
    ObjectHandle made = nullptr;
    if (CreateCardRecord(stack, CardOf(card)->number + 1, background, CardOf(card)->numberInBackground + 1, &made) !=
        0) {
        return false;
    }
    // Mode 7 is 1 + 2 + 4: the go sends its messages, adds to the recent cards and shows the card.
    // Its answer is not looked at, so true means that the card was made.
    GoToCardWithMessages(made, kGoModeCommand);
    return true;
}

bool NewBackground() {
    ObjectHandle card = PrepareCurrentCard();
    if (card == nullptr) return false;
    ObjectHandle stack = CurrentStackPart();
    if (!IsLiveObject(stack)) return false;
    ObjectHandle current = CurrentBackgroundPart();
    // Positions are 1-based, so background 2 puts the new one at 3. With no live current
    // background the 0 is below the range, and InsertId then appends.
    const int32_t position = IsLiveObject(current) ? BackgroundOf(current)->number + 1 : 0;
    ObjectHandle background = nullptr;
    if (CreateBackgroundRecord(stack, position, &background) != 0) return false;
    // The size comes first so that the first card takes it too.
    if (IsLiveObject(current)) {
        CoordRect rect{};
        Send(current, msgGetRect, &rect);
        Send(background, msgSetRect, &rect);
    }
    ObjectHandle made = nullptr;
    // The first card goes after the current card in the stack's list, but its place in the new
    // background is 1, since that background has no cards yet.
    if (CreateCardRecord(stack, CardOf(card)->number + 1, background, 1, &made) != 0) {
        Send(background, msgDeleteRecord, StackOf(stack)->store);
        return false;
    }
    GoToCardWithMessages(made, kGoModeCommand);
    FitCardWindowToCard(true);
    return true;
}

// Looks among the open cards first, from the highest slot down, and answers the first one that
// belongs to the background. Only when none is open does ResolveDestination have to find a card.
ObjectHandle FindCardOfBackground(ObjectHandle background) {
    if (!IsLiveObject(background) || !IsKindOf(background, kBackgroundClassCode)) return nullptr;
    const int16_t stackNumber = HeaderOf(background)->stackNumber;
    const auto id = static_cast<uint32_t>(HeaderOf(background)->id);
    for (int32_t slot = OpenCardSlotCount() - 1; slot >= 0; --slot) {
        ObjectHandle card = OpenCardBySlot(slot);
        if (card == nullptr || !IsLiveObject(card)) continue;
        if (HeaderOf(card)->stackNumber == stackNumber && CardOf(card)->backgroundID == id) return card;
    }
    GoDestination destination;
    ClearGoDestination(destination);
    // Only the background and the stack are chosen, both by ID. The card is left as
    // ClearGoDestination set it, and the true passed below asks for a card as the answer.
    destination.backgroundKind = kSelectById;
    destination.backgroundValue = HeaderOf(background)->id;
    destination.stackKind = kSelectById;
    destination.stackValue = stackNumber;
    return ResolveDestination(destination, true);
}
