// script/commands/mouse_commands.cpp: click and popupmenu. A click is a mouse-down
// and a mouse-up sent to the current card, counted as a multiple click
// against the last synthetic one as the window procedures count real ones.
#include <cstdlib>

#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "core/numbers/ticks.h"
#include "script/commands/input_commands.h"
#include "script/script_internal.h"
#include "shell/events/dispatch.h"
#include "shell/events/events.h"
#include "shell/menus/menus.h"

namespace {

const uint8_t kAt[] = {2, 'a', 't'};
const uint8_t kWith[] = {4, 'w', 'i', 't', 'h'};
const uint8_t kIt[] = {2, 'i', 't'};

LastSyntheticClick gLastClick = {0, 0, 0, 0};

}  // namespace

const LastSyntheticClick& LastClick() { return gLastClick; }

// click at point [with modifier-words]
intptr_t ClickCommand(intptr_t) {
    NextToken();
    ExpectWord(kAt, kScriptErrorExpectedAt);
    CoordPoint point{};
    EvaluatePoint(&point);
    const uint16_t modifiers = ParseModifierKeys();
    const uint32_t now = CurrentTicks();
    const bool isNear = std::abs(point.v - gLastClick.v) <= kMultipleClickSlop &&
                        std::abs(point.h - gLastClick.h) <= kMultipleClickSlop;
    if (now - gLastClick.ticks <= DoubleClickTicks() && isNear && gLastClick.clickCount > 0) {
        ++gLastClick.clickCount;
    } else {
        gLastClick.clickCount = 1;
    }
    gLastClick.ticks = now;
    gLastClick.v = point.v;
    gLastClick.h = point.h;
    ObjectHandle card = CurrentCard();
    if (card != nullptr) {
        // The card takes both points in its own coordinates.
        CoordPoint local = point;
        CoordPoint global = point;
        ScannerState saved;
        SaveScanner(&saved);
        const int16_t code = RunProtected([&] {
            Send(card, msgMouseDown, &local, &global, static_cast<intptr_t>(modifiers),
                 static_cast<intptr_t>(gLastClick.clickCount));
            local = point;
            global = point;
            if (IsLiveObject(card)) Send(card, msgMouseUp, &local, &global, static_cast<intptr_t>(modifiers));
        });
        RestoreScanner(saved);
        if (code != 0) ReraiseFailure();
    }
    SetResult(nullptr);
    return 0;
}

// popupmenu items at point [with n]: the chosen item goes into "it".
intptr_t PopupMenuCommand(intptr_t) {
    NextToken();
    Handle items = AllocateHandle(0);
    CoordPoint point{};
    int32_t marked = 1;
    const int16_t code = RunProtected([&] {
        EvaluateToTextInto(items);
        ExpectWord(kAt, kScriptErrorExpectedAt);
        EvaluatePoint(&point);
        if (AcceptWord(kWith)) marked = EvaluateInteger();
    });
    if (code != 0) {
        FreeHandle(items);
        ReraiseFailure();
        return 0;
    }
    const int32_t answer = PopUpMenuFromText(point, static_cast<int16_t>(marked), items);
    FreeHandle(items);
    ScriptValue chosen;
    InitValue(&chosen);
    SetValueInteger(static_cast<int16_t>(answer & 0xFFFF), &chosen, false);
    ObjectHandle context = ExecutionContext();
    if (context != nullptr) {
        Send(context, msgPutVariable, reinterpret_cast<intptr_t>(kIt), 0, kPutInto,
             reinterpret_cast<intptr_t>(&chosen));
    }
    ForcePaintAndIdleService();
    SetResult(nullptr);
    return 0;
}
