// stack/card_deletion.cpp: deleting a card. The only card of a stack stays;
// the last card of a background takes the background with it once the user
// agrees. Scripts hear of the deletion while the card is current and may do
// anything meanwhile, so the card is looked up again after each message.
#include "shell/dialogs/dialogs.h"
#include "stack/card_editing.h"
#include "stack/stack_internal.h"

namespace {

int16_t RunProgramAlert(int16_t alertId) {
    const int16_t kind = alertId == kOnlyCardAlertId ? kStopAlertKind : kCautionAlertKind;
    return ShowAlertById(static_cast<int32_t>(kind) << 16 | alertId);
}

CardAlertRunner gAlertRunner = RunProgramAlert;

ObjectHandle CardAgain(int16_t stackNumber, int32_t id) {
    ObjectHandle card = FindCard(stackNumber, id);
    return IsLiveObject(card) ? card : nullptr;
}

// The card of that 1-based number in the stack, or the first past the end.
ObjectHandle CardByNumber(ObjectHandle stack, int32_t number) {
    const StackObject* fields = StackOf(stack);
    if (fields->cardCount < 1 || fields->cardIDs == nullptr) return nullptr;
    if (number > fields->cardCount || number < 1) number = 1;
    const int32_t id = static_cast<const int32_t*>(HandleData(fields->cardIDs))[number - 1];
    return FindCard(HeaderOf(stack)->stackNumber, id);
}

}  // namespace

void SetCardAlertRunner(CardAlertRunner runner) { gAlertRunner = runner != nullptr ? runner : RunProgramAlert; }

bool DeleteCard(ObjectHandle card, bool noPrompt) {
    if (!IsLiveObject(card) || !IsKindOf(card, kCardClassCode)) return false;
    if (!IsDeleteAllowed(card) || CheckUserLevel(kAuthoringLevel, true) || Send(card, msgIsInUse) != 0) return false;
    const int16_t stackNumber = HeaderOf(card)->stackNumber;
    const int32_t id = HeaderOf(card)->id;
    ObjectHandle stack = StackByNumber(stackNumber);
    if (!IsLiveObject(stack)) return false;
    if (Send(stack, msgCountByClass, kCardClassCode) == 1) {
        gAlertRunner(kOnlyCardAlertId);
        return false;
    }
    ObjectHandle background = CardOf(card)->background;
    const bool backgroundGoes = IsLiveObject(background) && BackgroundOf(background)->cardCount < 2;
    if (backgroundGoes && !noPrompt && gAlertRunner(kLastCardOfBackgroundAlertId) != kAlertOk) return false;
    CardOf(card)->openMessageLevel = 0;
    const bool wasCurrent = card == CurrentCardPart();
    if (wasCurrent) {
        Send(card, msgSetSelectedPart, nullptr);
        SendDeleteMessages(card);
        if ((card = CardAgain(stackNumber, id)) == nullptr) return false;
        background = CardOf(card)->background;
        if (backgroundGoes && IsLiveObject(background) && BackgroundOf(background)->cardCount == 1) {
            BackgroundOf(background)->openMessageLevel = 0;
            SendDeleteMessages(background);
            if ((card = CardAgain(stackNumber, id)) == nullptr) return false;
        }
        stack = StackByNumber(stackNumber);
        if (!IsLiveObject(stack)) return false;
        ObjectHandle next = CardByNumber(stack, CardOf(card)->number + 1);
        if (next != nullptr && next != card) GoToCardWithMessages(next, kGoModeCommand);
        if ((card = CardAgain(stackNumber, id)) == nullptr) return false;
    }
    background = CardOf(card)->background;
    stack = StackByNumber(stackNumber);
    if (!IsLiveObject(stack) || StackOf(stack)->cardCount < 2) return false;
    if (IsLiveObject(background) && BackgroundOf(background)->cardCount == 1 && !backgroundGoes) return false;
    // Still current: the go was refused, and a current card is never deleted.
    if (card == CurrentCardPart()) return false;
    return Send(card, msgDeleteRecord, StackOf(stack)->store) == 0;
}
