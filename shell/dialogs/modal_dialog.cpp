// shell/dialogs/modal_dialog.cpp: the modal loop of the topmost dialog, its two
// filters and the alerts. The loop takes events from the program's own
// queue, lets the filter see each one first, and ends when an item is hit;
// meanwhile the frame window and the window that was active are disabled.
// A failure raised inside the loop gives the windows back before it travels
// on.
#include "shell/events/cursors.h"
#include "shell/dialogs/dialogs_internal.h"
#include "shell/events/dispatch.h"

namespace {

// Runs a dialog until an item is hit, and builds the alerts on top of that. RunModalDialog saves
// the port and focus, disables the other windows, runs the loop under protection, and undoes it
// all before raising a failure again. Inside the loop an event goes to the filter, which may end
// the run itself, and otherwise to HandleEvent, where a nonzero item number ends it. Typing into
// an enabled edit item counts as a hit, so a caller gets control back after a keystroke and calls
// again to continue.
constexpr uint8_t kTab = 9;
constexpr uint8_t kReturn = 13;
constexpr uint8_t kEnter = 3;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kDelete = 127;
constexpr uint8_t kLeftArrow = 28;
constexpr uint8_t kUpArrow = 30;
constexpr int16_t kCancelItem = 2;

DialogWindow* currentModalDialog = nullptr;

// What RunModalDialog changed, given back at its end.
struct ModalState {
    GraphicsPort* port = nullptr;
    HWND focus = nullptr;
    // Set only if this run did the disabling, so a window that was already disabled stays so
    // afterwards; isFrameDisabled follows the same rule.
    HWND disabledActive = nullptr;
    bool isFrameDisabled = false;
};

void EnterModalState(DialogWindow* dialog, ModalState* state) {
    ModalDialogActive() = 1;
    currentModalDialog = dialog;
    state->port = CurrentPort();
    // SetFocus answers the window that had the focus before, which is what has to be given back.
    state->focus = SetFocus(dialog->window.clientWindow);
    HWND active = GetActiveWindow();
    HWND frame = FrameWindowHandle();
    // The frame is dealt with separately below, and the dialog's own window must stay enabled to
    // receive input.
    if (active != nullptr && active != frame && active != dialog->window.frameWindow && IsWindowEnabled(active)) {
        EnableWindow(active, FALSE);
        state->disabledActive = active;
    }
    if (frame != nullptr && IsWindowEnabled(frame)) {
        EnableWindow(frame, FALSE);
        state->isFrameDisabled = true;
    }
}

// Windows are enabled before the focus goes back, because a disabled window cannot take it. The
// IsWindow tests cover windows destroyed while the dialog ran.
void LeaveModalState(const ModalState& state) {
    if (state.disabledActive != nullptr && IsWindow(state.disabledActive)) EnableWindow(state.disabledActive, TRUE);
    HWND frame = FrameWindowHandle();
    if (state.isFrameDisabled && frame != nullptr) EnableWindow(frame, TRUE);
    if (state.focus != nullptr && IsWindow(state.focus)) SetFocus(state.focus);
    ModalDialogActive() = 0;
    currentModalDialog = nullptr;
    SetCurrentPort(state.port);
}

// A disabled edit item still takes typing, but fails this test and so is not reported as hit.
bool IsCurrentEditEnabled(DialogWindow* dialog) {
    DialogItem header{};
    return dialog->editRecord != nullptr && ReadItem(dialog, dialog->currentEdit, &header) &&
           header.type == kItemEditText;
}

bool IsCurrentEditOneLine(DialogWindow* dialog) {
    DialogItem header{};
    return ReadItem(dialog, dialog->currentEdit, &header) && IsOneLineItem(header.rect);
}

// A character for the current edit record; answers the item hit.
int16_t TypeIntoEditItem(DialogWindow* dialog, uint8_t character, bool isControlCharacter) {
    if (dialog->editRecord == nullptr) return 0;
    EditTypeKey(character, dialog->editRecord);
    if (IsCurrentEditOneLine(dialog)) {
        // These codes mean a backward move only when they arrive as control characters; the same
        // values from key or typed-text events scroll forward.
        bool isBackward = isControlCharacter && (character == kLeftArrow || character == kUpArrow ||
                                                 character == kBackspace || character == kDelete);
        ScrollEditSelectionIntoView(dialog->editRecord, !isBackward);
    }
    return IsCurrentEditEnabled(dialog) ? dialog->currentEdit : 0;
}

// Works in two passes. The first places the caret if an enabled edit item lies under the point.
// The second finds the first enabled item there, of whatever kind, and its number replaces the hit
// from the first.
int16_t HandleMouseDown(DialogWindow* dialog, const QueuedEvent& event) {
    CoordPoint point = event.mouse.localPoint;
    int16_t hit = 0;
    if (dialog->editCountLess1 >= 0) {
        int16_t editItem = EditItemAtPoint(dialog, point);
        if (editItem != 0) {
            if (editItem != dialog->currentEdit) ActivateEditItem(dialog, editItem);
            if (dialog->editRecord != nullptr) {
                CoordRect view = static_cast<EditRecord*>(HandleData(dialog->editRecord))->viewRect;
                if (RectContainsPoint(point, view)) {
                    uint8_t extend = (event.mouse.modifiers & kModifierShift) != 0 ? 1 : 0;
                    EditTrackClick(point, extend, dialog->editRecord);
                }
            }
            if (IsCurrentEditEnabled(dialog)) hit = dialog->currentEdit;
        }
    }
    int16_t count = ItemCount(dialog);
    for (int16_t item = 1; item <= count; ++item) {
        DialogItem header{};
        ReadItem(dialog, item, &header);
        // Disabled items are passed over, so an enabled one with a higher number at the same point
        // can still be hit.
        if ((header.type & kItemDisabled) != 0 || !RectContainsPoint(point, header.rect)) continue;
        hit = item;
        uint8_t kind = KindOfItem(header.type);
        if (kind == kItemPushButton || kind == kItemCheckBox || kind == kItemRadioButton) {
            Handle control = nullptr;
            FindControlAtPoint(point, &dialog->window, &control);
            // Tracking that ends on no part of the control cancels the hit, and the dialog goes
            // on.
            if (control != nullptr && TrackMouseInControl(control, point, nullptr) == kNoPart) hit = 0;
        }
        break;
    }
    return hit;
}

// One event of the loop; answers the item it hits, 0 for none.
int16_t HandleEvent(DialogWindow* dialog, QueuedEvent& event) {
    switch (event.type) {
    case kUpdateEvent:
        BeginWindowUpdate(&dialog->window);
        DrawDialogWindow(dialog);
        EndWindowUpdate(&dialog->window);
        return 0;
    case kKeyEvent:
        return TypeIntoEditItem(dialog, event.key.character, false);
    case kTypedTextEvent: {
        int16_t hit = 0;
        TypedTextFields typed = event.typedText;
        // Bounded by the array's size as well as by the count. The whole run is typed before the
        // loop can end, so no characters are lost between two modal runs.
        for (int16_t index = 0; index < typed.count && index < kTypedTextMax; ++index) {
            int16_t item = TypeIntoEditItem(dialog, typed.characters[index], false);
            if (item != 0) hit = item;
        }
        return hit;
    }
    case kControlCharEvent:
        if (dialog->editCountLess1 < 0) return 0;
        // Tab answers 0: moving to another edit item does not end the loop.
        if (event.key.character == kTab) {
            ActivateNextEditItem(dialog);
            return 0;
        }
        return TypeIntoEditItem(dialog, event.key.character, true);
    case kMouseDownEvent:
        return HandleMouseDown(dialog, event);
    case kNullEvent:
        if (dialog->editRecord != nullptr) EditBlinkCaret(dialog->editRecord);
        return 0;
    case kObjectMessageEvent:
        // With no object, valueB is itself the item number; 0 keeps the loop running.
        if (event.objectMessage.object == nullptr) return static_cast<int16_t>(event.objectMessage.valueB);
        return 0;
    default:
        return 0;
    }
}

void RunModalLoop(DialogWindow* dialog, DialogFilterProc filter, int16_t* item) {
    int16_t hit = 0;
    while (hit == 0) {
        // Set again on each pass, since a filter or handler may have left another port current.
        SetCurrentPort(&dialog->window.port);
        QueuedEvent event{};
        // The quit message, taken here, would leave the loop waiting for
        // input that never comes: it ends the loop with no item.
        if (!FetchModalEvent(event)) break;
        // A click outside the dialog beeps until the button is released and is then dropped,
        // before the filter sees it.
        if (event.type == kMouseDownEvent && !RectContainsPoint(event.mouse.localPoint, dialog->window.port.portRect)) {
            while (PointerButtonHeld()) AlertBeep(1);
            continue;
        }
        if (event.type == kKeyEvent || event.type == kControlCharEvent) {
            uint16_t modifiers = event.key.modifiers;
            // Lets a filter read the modifiers through the mouse fields for key events too.
            event.mouse.modifiers = modifiers;
        }
        int16_t filtered = 0;
        // A filter that answers true ends the loop even with item 0, unlike a handled event, where
        // 0 means carry on.
        if (filter(dialog, &event, &filtered)) {
            hit = filtered;
            break;
        }
        hit = HandleEvent(dialog, event);
    }
    *item = hit;
    // Runs on every normal exit, including quit, so callers find the typed text in the item's
    // handle. A raised failure skips it.
    if (dialog->editRecord != nullptr) SaveEditItemText(dialog);
}

}  // namespace

DialogWindow* CurrentModalDialog() { return currentModalDialog; }

void RunModalDialog(DialogFilterProc filter, int16_t* item) {
    *item = 0;
    DialogWindow* dialog = TopModalDialog();
    // With no modal dialog open, the caller gets item 0 at once.
    if (dialog == nullptr) return;
    if (filter == nullptr) filter = ReturnKeyDialogFilter;
    ModalState state;
    EnterModalState(dialog, &state);
    // The failure is held as a code so that the windows and port are restored first.
    int16_t code = RunProtected([&] { RunModalLoop(dialog, filter, item); });
    LeaveModalState(state);
    if (code != 0) ReraiseFailure();
}

bool ReturnKeyDialogFilter(DialogWindow* dialog, QueuedEvent* event, int16_t* item) {
    if (event->type != kControlCharEvent || event->key.character != kReturn) return false;
    *item = dialog->defaultItem;
    return true;
}

// Null events only set the cursor shape and answer false, so the loop still blinks the caret.
// Escape, Control-period and Control-comma choose item 2; Enter and Return choose the default
// item.
bool DefaultDialogFilter(DialogWindow* dialog, QueuedEvent* event, int16_t* item) {
    if (event->type == kNullEvent) {
        CoordPoint pointer{};
        DialogPortCurrent port(dialog);
        ReadPointerLocation(&pointer);
        if (EditItemAtPoint(dialog, pointer) != 0) {
            UseCursor(&TextBeamCursorImage());
        } else {
            UseArrowCursor();
        }
        return false;
    }
    if (event->type != kKeyEvent && event->type != kControlCharEvent) return false;
    uint8_t character = event->key.character;
    bool isControl = (event->key.modifiers & kModifierControl) != 0;
    bool isCancel = character == kEscape || (isControl && (character == '.' || character == ','));
    bool isDefault = character == kEnter || character == kReturn;
    if (!isCancel && !isDefault) return false;
    int16_t chosen = isCancel ? kCancelItem : dialog->defaultItem;
    DialogItem header{};
    // Only an enabled push button flashes and is answered as chosen. Failing that, cancel still
    // answers 2, but the default key answers 0, which ends the run with no item.
    if (ReadItem(dialog, chosen, &header) && header.type == kItemPushButton) {
        auto control = reinterpret_cast<Handle>(header.handle);
        HiliteWindowControl(control, kPushButtonPart);
        WaitTicks(kButtonFlashTicks, nullptr);
        HiliteWindowControl(control, 0);
        *item = chosen;
        return true;
    }
    *item = isCancel ? kCancelItem : 0;
    return true;
}

namespace {
AlertRunner gAlertRunner = nullptr;
}  // namespace

void SetAlertRunner(AlertRunner runner) { gAlertRunner = runner; }

int16_t RunAlertWithIcon(int16_t alertId, DialogFilterProc filter, int16_t icon) {
    // An installed runner replaces the whole alert, and the filter is not passed to it. Setting a
    // null runner brings back the built-in one.
    if (gAlertRunner != nullptr) return gAlertRunner(alertId, icon);
    GraphicsPort* previous = CurrentPort();
    DialogWindow* alert = OpenAlertWindow(alertId, icon);
    if (alert == nullptr) return 0;
    SetCurrentPort(&alert->window.port);
    DefaultItemRingFlag() = 1;
    int16_t item = 0;
    // Revealing the window is protected too, so a failure there still clears the flag, destroys
    // the alert and restores the port.
    int16_t code = RunProtected([&] {
        RevealWindow(&alert->window);
        RunModalDialog(filter != nullptr ? filter : ReturnKeyDialogFilter, &item);
    });
    DefaultItemRingFlag() = 0;
    DestroyDialog(alert);
    SetCurrentPort(previous);
    if (code != 0) ReraiseFailure();
    return item;
}

int16_t RunPlainAlert(int16_t alertId, DialogFilterProc filter) { return RunAlertWithIcon(alertId, filter, kNoAlertIcon); }
int16_t RunStopAlert(int16_t alertId, DialogFilterProc filter) { return RunAlertWithIcon(alertId, filter, kStopIcon); }
int16_t RunNoteAlert(int16_t alertId, DialogFilterProc filter) { return RunAlertWithIcon(alertId, filter, kNoteIcon); }
int16_t RunCautionAlert(int16_t alertId, DialogFilterProc filter) {
    return RunAlertWithIcon(alertId, filter, kCautionIcon);
}
