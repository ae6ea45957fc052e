// stack/go_destinations.cpp: a destination's selectors made into the stack,
// background or card they name, with the current card as the reference
// point of the relative ones.
#include <cstdint>

#include "core/numbers/random.h"
#include "core/sjis/sjis_text.h"
#include "stack/stack_internal.h"

namespace {

// Card and background numbers count from 1, so number 1 reads the first stored id. The size check
// guards against a count larger than the list really holds: number 3 needs at least 12 bytes. The
// result 0 means no id, and callers turn it into kGoNotFound.
int32_t IdAt(Handle ids, int32_t count, int32_t number) {
    if (ids == nullptr || number < 1 || number > count || HandleSize(ids) < number * 4) return 0;
    return static_cast<const int32_t*>(HandleData(ids))[number - 1];
}

// Compares the length bytes first, then that many characters with folding, so a name that is only
// the start of the other does not match. The buffer has room for a length byte and 255 characters.
bool StackBearsName(ObjectHandle stack, const uint8_t* name) {
    uint8_t stored[256] = {};
    Send(stack, msgGetName, stored);
    return stored[0] == name[0] && EqualTextFolded(stored + 1, name + 1, name[0]);
}

// Sets the code and yields null together, so a caller can leave with a single return and a null
// result from this path carries its reason.
ObjectHandle Fail(GoDestination& destination, int16_t code) {
    destination.resultCode = code;
    return nullptr;
}

// A card has two numbers, one among its background's cards and one in the whole stack. Whichever
// is used must be compared with a count and an id list of the same kind.
int32_t CardNumberOf(ObjectHandle card, bool inBackground) {
    return inBackground ? CardOf(card)->numberInBackground : CardOf(card)->number;
}

}  // namespace

// Settles the background first, then the card within it. Relative selectors are first turned into
// plain numbers, so one range check and one lookup serve most of them. The local current is the
// shortcut card: it is set to null as soon as the chosen background may no longer be its own, and
// a null current makes next, previous and this card fail.
ObjectHandle ResolveInStack(ObjectHandle stack, GoDestination& destination, bool cardWanted) {
    // A stack whose file cannot be opened any more goes, and the
    // destination is looked for again without it.
    if (StackOf(stack)->fileOpen == 0 && StackOf(stack)->hasRecord != 0 && Send(stack, msgOpen) != 0) {
        // The number is read before the dispose, because the stack object cannot be asked
        // afterwards. If its slot is still filled, the search ends here; otherwise starting again
        // would meet the same stack and could recurse without end.
        const int16_t number = HeaderOf(stack)->stackNumber;
        Send(stack, msgDispose);
        if (StackSlot(number) != nullptr) return Fail(destination, kGoNotFound);
        return ResolveDestination(destination, cardWanted);
    }
    const int16_t stackNumber = HeaderOf(stack)->stackNumber;
    ObjectHandle current = CurrentCardPart();
    // The current part may be something other than a card, and the CardOf reads below need a real
    // card.
    if (current != nullptr && !IsKindOf(current, kCardClassCode)) current = nullptr;
    ObjectHandle background = CurrentBackgroundPart();
    const int32_t backgroundCount = StackOf(stack)->backgroundCount;

    // The background.
    int16_t kind = destination.backgroundKind;
    // From here kind and number are working copies. The destination keeps its original selectors,
    // which later tests still look at.
    int32_t number = destination.backgroundValue;
    bool resolved = false;
    switch (kind) {
        case kSelectNone:
            break;
        case kSelectById:
            background = FindBackground(stackNumber, destination.backgroundValue);
            if (background == nullptr) return Fail(destination, kGoNotFound);
            resolved = true;
            break;
        case kSelectFirst:
        case kSelectLast:
        case kSelectMiddle:
            // Middle rounds up: 5 backgrounds give 3 and 4 give 2. With no backgrounds, last and
            // middle give 0, which the range check below refuses.
            number = kind == kSelectFirst ? 1 : kind == kSelectLast ? backgroundCount : (backgroundCount + 1) / 2;
            kind = kSelectByNumber;
            break;
        case kSelectAny:
            number = backgroundCount > 0 ? RandomInRange(backgroundCount) : 0;
            kind = kSelectByNumber;
            current = nullptr;
            break;
        case kSelectPrevious:
        case kSelectNext:
            if (background == nullptr) return Fail(destination, kGoNoSuchPart);
            number = BackgroundOf(background)->number + (kind == kSelectNext ? 1 : -1);
            // Past the last background the number stays at the last one: next from 5 of 5 gives 6,
            // cut to 5. Previous from 1 gives 0, which fails the range check below.
            if (number < 0) number = 0;
            if (number > backgroundCount) number = backgroundCount;
            kind = kSelectByNumber;
            current = nullptr;
            break;
        case kSelectByNumber:
        case kSelectByName:
            break;
        case kSelectThis:
            if (background == nullptr || HeaderOf(background)->stackNumber != stackNumber) {
                return Fail(destination, kGoNoSuchPart);
            }
            resolved = true;
            break;
        default:
            return Fail(destination, kGoNoSuchPart);
    }
    // The current background is tried before any lookup. When several backgrounds share a name,
    // the current one therefore wins, and the current card remains usable as a shortcut.
    if (!resolved && background != nullptr && HeaderOf(background)->stackNumber == stackNumber) {
        resolved = (kind == kSelectByName && IsObjectNamedOrCut(background, destination.backgroundName)) ||
                   (kind == kSelectByNumber && BackgroundOf(background)->number == number);
    }
    if (!resolved && kind == kSelectByName) {
        ObjectHandle found = FindBackgroundByName(stackNumber, destination.backgroundName);
        // A different background means the current card does not lie in it, so it may no longer
        // answer for the card part. A name that is not found leaves background null and fails
        // further down with kGoNoSuchPart.
        if (found != background) current = nullptr;
        background = found;
    } else if (!resolved && kind == kSelectByNumber) {
        if (number < 1 || number > backgroundCount) return Fail(destination, kGoNotFound);
        int32_t id = IdAt(StackOf(stack)->backgroundIDs, backgroundCount, number);
        ObjectHandle found = id != 0 ? FindBackground(stackNumber, id) : nullptr;
        if (found == nullptr) return Fail(destination, kGoNotFound);
        if (found != background) current = nullptr;
        background = found;
    }
    // Without a background selector the card is looked for in the whole stack, so the current
    // background picked up at the start must not narrow the count or the id list.
    if (destination.backgroundKind == kSelectNone) {
        background = nullptr;
    } else if (background == nullptr) {
        return Fail(destination, kGoNoSuchPart);
    } else if (destination.cardKind == kSelectNone && !cardWanted) {
        return background;
    }

    // The card.
    int32_t cardCount = background != nullptr ? BackgroundOf(background)->cardCount : StackOf(stack)->cardCount;
    int16_t cardKind = destination.cardKind;
    int32_t cardValue = destination.cardValue;
    // Naming the current card's own background by id keeps the current card instead of going to
    // the first card of that background.
    if (cardKind == kSelectNone && destination.backgroundKind == kSelectById && current != nullptr &&
        static_cast<int32_t>(CardOf(current)->backgroundID) == destination.backgroundValue) {
        cardKind = kSelectById;
        cardValue = HeaderOf(current)->id;
    }
    switch (cardKind) {
        case kSelectNone:
            // With neither stack nor background named, the destination is the current card. With
            // either one named, it is the first card there.
            if (background == nullptr && destination.stackKind == kSelectNone) {
                return current != nullptr ? current : Fail(destination, kGoNoSuchPart);
            }
            cardKind = kSelectByNumber;
            cardValue = 1;
            break;
        case kSelectById: {
            ObjectHandle card = FindCard(stackNumber, cardValue);
            if (card == nullptr) return Fail(destination, kGoNotFound);
            // The id is looked up in the whole stack, so a card that exists but belongs to another
            // background than the one named is still refused.
            if (background != nullptr && CardOf(card)->backgroundID != static_cast<uint32_t>(HeaderOf(background)->id)) {
                return Fail(destination, kGoNoSuchPart);
            }
            return card;
        }
        case kSelectByName: {
            // The current card is tried first, so among cards with the same name the destination
            // stays where it is.
            if (current != nullptr && HeaderOf(current)->stackNumber == stackNumber &&
                IsObjectNamedOrCut(current, destination.cardName)) {
                return current;
            }
            ObjectHandle card = FindCardByName(stackNumber, destination.cardName);
            return card != nullptr ? card : Fail(destination, kGoNotFound);
        }
        case kSelectFirst:
            cardValue = 1;
            cardKind = kSelectByNumber;
            break;
        case kSelectLast:
            cardValue = cardCount;
            cardKind = kSelectByNumber;
            break;
        case kSelectMiddle:
            // Rounds up as for backgrounds: 7 cards give 4, 4 cards give 2, and an empty list
            // gives 0, which is refused below.
            cardValue = (cardCount + 1) / 2;
            cardKind = kSelectByNumber;
            break;
        case kSelectAny:
            cardValue = cardCount > 0 ? RandomInRange(cardCount) : 0;
            cardKind = kSelectByNumber;
            break;
        case kSelectPrevious:
        case kSelectNext:
            // The step itself is worked out further down, once it is settled whether numbers count
            // in the background or in the stack.
            if (current == nullptr) return Fail(destination, kGoNoSuchPart);
            break;
        case kSelectByNumber:
            break;
        case kSelectThis:
            if (current == nullptr || HeaderOf(current)->stackNumber != stackNumber) {
                return Fail(destination, kGoNoSuchPart);
            }
            return current;
        default:
            return Fail(destination, kGoNoSuchPart);
    }
    // With a single background its cards are all the stack's cards, so the stack's own numbers and
    // id list serve for both cases.
    if (backgroundCount == 1) {
        background = nullptr;
        cardCount = StackOf(stack)->cardCount;
    }
    const bool inBackground = background != nullptr;
    if (cardKind == kSelectByNumber) {
        if (cardValue < 1 || cardValue > cardCount) return Fail(destination, kGoNotFound);
        // A number match means something only inside the same list. Card 3 of another stack or
        // background must not pass for card 3 here.
        if (current != nullptr && (HeaderOf(current)->stackNumber != stackNumber ||
                                   (inBackground && CardOf(current)->background != background))) {
            current = nullptr;
        }
        if (current != nullptr && CardNumberOf(current, inBackground) == cardValue) return current;
    } else {
        // Only previous and next reach this branch, and both have already made sure that current
        // is not null. The number 0 stands for a card without a place in the list.
        int32_t m = CardNumberOf(current, inBackground);
        if (m == 0) return Fail(destination, kGoNotFound);
        if (cardKind == kSelectNext) {
            // Both directions wrap round: with 5 cards, next from 5 gives 1 and previous from 1
            // gives 5.
            cardValue = m >= cardCount ? 1 : m + 1;
        } else {
            cardValue = m <= 1 ? cardCount : m - 1;
        }
    }
    int32_t id = 0;
    if (inBackground) {
        // Wrapping in a background with one card leads back to the current card, which is returned
        // without a lookup.
        if (current != nullptr && CardOf(current)->background == background &&
            CardOf(current)->numberInBackground == cardValue) {
            return current;
        }
        id = IdAt(BackgroundOf(background)->cardIDs, BackgroundOf(background)->cardCount, cardValue);
    } else {
        id = IdAt(StackOf(stack)->cardIDs, StackOf(stack)->cardCount, cardValue);
    }
    if (id == 0) return Fail(destination, kGoNotFound);
    ObjectHandle card = FindCard(stackNumber, id);
    return card != nullptr ? card : Fail(destination, kGoNotFound);
}

// Answers what the current card alone can settle, then finds the stack and leaves background and
// card to ResolveInStack. With cardWanted a stack or background is never the result; a card in it
// is returned instead. The result code is reset at the start, also when ResolveInStack calls back
// here after dropping a stack.
ObjectHandle ResolveDestination(GoDestination& destination, bool cardWanted) {
    destination.resultCode = kGoResolved;
    ObjectHandle current = CurrentCardPart();
    if (current != nullptr && !IsKindOf(current, kCardClassCode)) current = nullptr;
    ObjectHandle reference = nullptr;
    if (current != nullptr) {
        const int16_t number = HeaderOf(current)->stackNumber;
        const bool sameStack = destination.stackKind == kSelectNone ||
                               (destination.stackKind == kSelectById && destination.stackValue == number);
        if (destination.cardKind == kSelectById && destination.cardValue == HeaderOf(current)->id &&
            destination.backgroundKind == kSelectNone && sameStack) {
            return current;
        }
        if (destination.cardKind == kSelectNone && destination.backgroundKind == kSelectById &&
            destination.backgroundValue == static_cast<int32_t>(CardOf(current)->backgroundID) && sameStack) {
            if (cardWanted) return current;
            // If the background object is no longer live, control falls through and ResolveInStack
            // finds it by its id.
            ObjectHandle background = CardOf(current)->background;
            if (IsLiveObject(background)) return background;
        }
        if (destination.cardKind == kSelectNone && destination.backgroundKind == kSelectNone) {
            if (destination.stackKind == kSelectNone) return current;
            if (destination.stackKind == kSelectById && destination.stackValue == number) {
                ObjectHandle stack = StackSlot(number);
                if (cardWanted || stack == nullptr) return current;
                return stack;
            }
        }
        // The current card's stack is the reference for destinations that name no stack or this
        // stack. Without a current card it stays null, and both fail below.
        reference = StackSlot(number);
    }
    bool stackResolved = destination.stackKind == kSelectNone;
    if (destination.stackKind == kSelectByName) {
        // The current stack is tried by name before the wider search, but only when stackValue is
        // 0.
        if (destination.stackValue == 0 && reference != nullptr && StackBearsName(reference, destination.stackName)) {
            stackResolved = true;
        } else {
            const intptr_t found = FindStackByName(destination.stackName, static_cast<int16_t>(destination.stackValue),
                                                   destination.stackReadOnly != 0, false);
            if (found == -3) return Fail(destination, kGoNoSuchPart);
            // This code is passed on unchanged, so the caller can tell it from a stack that was
            // not found.
            if (found == -8) return Fail(destination, -8);
            if (found < 0) return Fail(destination, kGoNotFound);
            reference = StackSlot(static_cast<int16_t>(found));
            if (reference == nullptr) return Fail(destination, kGoNotFound);
            stackResolved = true;
        }
    } else if (destination.stackKind == kSelectById) {
        const int32_t value = destination.stackValue;
        // The range is checked before the cast to 16 bits, which would otherwise turn 65537 into
        // slot 1.
        reference = value >= 0 && value <= INT16_MAX ? StackSlot(static_cast<int16_t>(value)) : nullptr;
        stackResolved = reference != nullptr;
    } else if (destination.stackKind == kSelectThis) {
        stackResolved = reference != nullptr;
    }
    if (reference == nullptr || !stackResolved) return Fail(destination, kGoNoSuchPart);
    // Only a destination that names a stack and nothing more, with no card wanted, yields the
    // stack itself.
    if (destination.stackKind == kSelectNone || cardWanted || destination.cardKind != kSelectNone ||
        destination.backgroundKind != kSelectNone) {
        return ResolveInStack(reference, destination, cardWanted);
    }
    return reference;
}
