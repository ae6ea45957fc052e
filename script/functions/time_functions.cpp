// script/functions/time_functions.cpp: the clock, the date and time, the modifier
// keys and the mouse button as they are at the call, and the pointer and
// click locations of the current card. Points are kept vertical first.
#include <cstdio>

#include "core/numbers/dates.h"
#include "core/objects/object.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "core/numbers/ticks.h"
#include "script/functions/builtin_functions.h"
#include "script/script_internal.h"
#include "shell/events/events.h"

namespace {

const uint8_t kDown[] = {4, 'd', 'o', 'w', 'n'};
const uint8_t kUp[] = {2, 'u', 'p'};

void AnswerDownOrUp(intptr_t modifier, bool isDown) {
    RejectModifier(modifier);
    SetAccumulatorPascal(isDown ? kDown : kUp);
}

// The pointer in the current card's coordinates; 0,0 without a card.
CoordPoint PointerOnCard() {
    CoordPoint point{};
    ObjectHandle card = CurrentCard();
    if (card != nullptr) Send(card, msgGetMouseLocation, &point);
    return point;
}

CoordPoint ClickOnCard() {
    CoordPoint point{};
    ObjectHandle card = CurrentCard();
    if (card != nullptr) Send(card, msgGetLastClickPoint, &point);
    return point;
}

}  // namespace

// No modifier or "short": the short date; "long": the long date; any other
// word of the atom list: the abbreviated long date.
intptr_t DateFunction(intptr_t, intptr_t modifier, intptr_t) {
    int16_t form = kAbbreviatedDate;
    if (modifier == -1 || modifier == FunctionModifierAtom(kModifierShort)) {
        form = kShortDate;
    } else if (modifier == FunctionModifierAtom(kModifierLong)) {
        form = kLongDate;
    }
    uint32_t seconds = 0;
    CurrentSeconds(&seconds);
    PascalString text;
    FormatDate(seconds, form, text);
    SetAccumulatorPascal(text);
    return 0;
}

intptr_t TimeFunction(intptr_t, intptr_t modifier, intptr_t) {
    uint32_t seconds = 0;
    CurrentSeconds(&seconds);
    PascalString text;
    FormatTime(seconds, modifier != -1 && modifier == FunctionModifierAtom(kModifierLong), text);
    SetAccumulatorPascal(text);
    return 0;
}

// Ticks x 50 kept to 32 bits with the sign, / 3: it wraps after about 8.3
// days of uptime.
intptr_t MillisecondsFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    const auto scaled = static_cast<int32_t>(CurrentTicks() * 50u);
    SetAccumulatorInteger(scaled / 3);
    return 0;
}

intptr_t TicksFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    SetAccumulatorInteger(static_cast<int32_t>(CurrentTicks()));
    return 0;
}

// Text, so that counts past 2147483647 keep their true value.
intptr_t SecondsFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    uint32_t seconds = 0;
    CurrentSeconds(&seconds);
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%u", seconds);
    SetAccumulatorBytes(reinterpret_cast<const uint8_t*>(digits), length);
    return 0;
}

intptr_t ShiftKeyFunction(intptr_t, intptr_t modifier, intptr_t) {
    AnswerDownOrUp(modifier, (CurrentModifiers() & kModifierShift) != 0);
    return 0;
}

intptr_t OptionKeyFunction(intptr_t, intptr_t modifier, intptr_t) {
    AnswerDownOrUp(modifier, (CurrentModifiers() & kModifierAlt) != 0);
    return 0;
}

intptr_t CommandKeyFunction(intptr_t, intptr_t modifier, intptr_t) {
    AnswerDownOrUp(modifier, (CurrentModifiers() & kModifierControl) != 0);
    return 0;
}

// The hardware's button now, not the queue's.
intptr_t MouseFunction(intptr_t, intptr_t modifier, intptr_t) {
    AnswerDownOrUp(modifier, IsButtonDownNow());
    return 0;
}

intptr_t MouseLocFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    SetAccumulatorPoint(PointerOnCard());
    return 0;
}

intptr_t MouseVFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    SetAccumulatorInteger(PointerOnCard().v);
    return 0;
}

intptr_t MouseHFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    SetAccumulatorInteger(PointerOnCard().h);
    return 0;
}

intptr_t ClickLocFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    SetAccumulatorPoint(ClickOnCard());
    return 0;
}

intptr_t ClickVFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    SetAccumulatorInteger(ClickOnCard().v);
    return 0;
}

intptr_t ClickHFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    SetAccumulatorInteger(ClickOnCard().h);
    return 0;
}

// Whether a press and its release wait (both are then taken); either way
// the click location moves to the pointer.
intptr_t MouseClickFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    const bool isClicked = TakePendingClick();
    SetAccumulatorBoolean(isClicked);
    ObjectHandle card = CurrentCard();
    if (card != nullptr) SetCardClickLocation(card, PointerOnCard());
    return 0;
}
