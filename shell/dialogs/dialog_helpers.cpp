// shell/dialogs/dialog_helpers.cpp: what callers and plug-ins do with the items of
// a dialog: texts and numbers read and written, controls' values, check
// boxes and radio buttons bound to bytes of the caller's, the two-pass
// dialog loop, and windows placed at a point on the screen. Value helpers
// act only on items that hold a control: any other item's handle is no
// control and is never read as one.
#include "shell/dialogs/dialogs_internal.h"

namespace {

// Used as the end of a selection that starts at 0. A Pascal string's length byte stops at 255, so
// this end lies past the last character of any item text.
constexpr int16_t kSelectAll = 32767;
constexpr int16_t kCaretAtEnd = 32000;
// Ceiling for the number being read in ReadNumberItem. The largest step from it is 32767 * 10 + 9
// = 327679, so the int32_t can't overflow however many digits were typed.
constexpr int32_t kHeldNumber = 32767;

// The state of the two-pass loop: one for the program.
struct DialogLoopState {
    DialogWindow* dialog = nullptr;
    // 0 means no hit. Item numbers start at 1, so 0 matches no item in the Update functions.
    int16_t lastItemHit = 0;
    // Even counts are passes that only refresh the controls, odd counts are passes that run the
    // dialog.
    int16_t passCount = 0;
};
DialogLoopState loop;

Handle ItemControl(DialogWindow* dialog, int16_t item) {
    DialogItem header{};
    if (!ReadItem(dialog, item, &header)) return nullptr;
    uint8_t kind = KindOfItem(header.type);
    if (kind != kItemPushButton && kind != kItemCheckBox && kind != kItemRadioButton) return nullptr;
    return reinterpret_cast<Handle>(header.handle);
}

Handle ItemTextHandle(DialogWindow* dialog, int16_t item) {
    DialogItem header{};
    if (!ReadItem(dialog, item, &header)) return nullptr;
    uint8_t kind = KindOfItem(header.type);
    if (kind != kItemEditText && kind != kItemStaticText) return nullptr;
    return reinterpret_cast<Handle>(header.handle);
}

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// The first "^9" whose '^' is not the last character, a character at a
// time; 0 when there is none, else its 1-based position.
int16_t FindValueMarker(const uint8_t* text) {
    int16_t at = 1;
    // The bound is strict so that text[at + 1] still lies inside the string.
    while (at < text[0]) {
        if (text[at] == '^' && text[at + 1] == '9') return at;
        // The second byte of a two-byte character can have the value of '^' (0x5E), so the pair is
        // stepped over whole.
        at = static_cast<int16_t>(at + (IsDbcsLeadByte(text[at]) ? 2 : 1));
    }
    return 0;
}

}  // namespace

// Replaces the handle and keeps type and rectangle by reading them first and writing them back. On
// a user item that holds a pop-up window ChangeDialogItem keeps the old handle, so only the
// window's enabled state is set again.
void SetDialogItemHandle(DialogWindow* dialog, int16_t item, intptr_t handle) {
    int16_t type = 0;
    intptr_t old = 0;
    CoordRect rect{};
    DialogItem header{};
    if (!ReadItem(dialog, item, &header)) return;
    LookUpDialogItem(dialog, item, &type, &old, &rect);
    ChangeDialogItem(dialog, item, type, handle, reinterpret_cast<intptr_t>(&rect));
}

void SetDialogItemDisabled(DialogWindow* dialog, int16_t item, bool isDisabled) {
    DialogItem header{};
    if (!ReadItem(dialog, item, &header)) return;
    // The type stays unsigned: with bit 0x80 set it reaches ChangeDialogItem as 128 or more. As a
    // negative number it would be taken for a pop-up request.
    auto type = static_cast<uint8_t>(isDisabled ? header.type | kItemDisabled : header.type & ~kItemDisabled);
    if (type == header.type) return;
    if (Handle control = ItemControl(dialog, item); control != nullptr) {
        HiliteWindowControl(control, isDisabled ? kHiliteInactive : 0);
    }
    CoordRect rect = header.rect;
    ChangeDialogItem(dialog, item, type, header.handle, reinterpret_cast<intptr_t>(&rect));
}

void ReadDialogItemText(DialogWindow* dialog, int16_t item, uint8_t* out) {
    out[0] = 0;
    DialogItem header{};
    if (!ReadItem(dialog, item, &header)) return;
    ItemHandleText(ItemTextHandle(dialog, item), out);
}

// Fills the "^9" of the item's present text, or replaces the whole text if it has none. With
// "Copies: ^9" the marker is at 9, the 8 characters before it stay, and writing "12" gives
// "Copies: 12". The marker is then gone, so the next write replaces everything.
void WriteDialogItemText(DialogWindow* dialog, int16_t item, const uint8_t* text) {
    Handle handle = ItemTextHandle(dialog, item);
    if (handle == nullptr) return;
    PascalString current{};
    ItemHandleText(handle, current);
    int16_t marker = FindValueMarker(current);
    if (marker == 0) {
        SetItemHandleText(handle, text);
        return;
    }
    DeleteFromPascal(current, static_cast<int16_t>(marker - 1), 2);
    InsertPascal(text, current, static_cast<int16_t>(marker - 1), kPascalMaximum);
    SetItemHandleText(handle, current);
}

void WriteNumberItem(DialogWindow* dialog, int16_t item, int16_t number) {
    PascalString text{};
    IntegerToPascal(number, text);
    WriteDialogItemText(dialog, item, text);
}

// Leaves *rect alone when there is no such item, so callers must set it beforehand.
void DialogItemRect(DialogWindow* dialog, int16_t item, CoordRect* rect) {
    DialogItem header{};
    if (ReadItem(dialog, item, &header)) *rect = header.rect;
}

// Reads a number leniently and corrects the item's text to match. With limits 1 to 50, "1a2"
// becomes "12" and returns 12; "90" returns the fallback if that is within the limits, else 50. An
// empty text or a lone '-' counts as 0 and is left as typed if 0 is within the limits.
int16_t ReadNumberItem(DialogWindow* dialog, int16_t item, int16_t minimum, int16_t maximum, int16_t fallback) {
    PascalString text{};
    ReadDialogItemText(dialog, item, text);
    PascalString repaired{};
    int32_t value = 0;
    bool isNegative = false;
    bool isChanged = false;
    for (int16_t at = 1; at <= text[0]; ++at) {
        uint8_t c = text[at];
        if (IsDigit(c)) {
            AppendCharToPascal(c, repaired, kPascalMaximum);
            value = value * 10 + (c - '0');
            if (value > kHeldNumber) value = kHeldNumber;
        } else if (c == '-' && repaired[0] == 0) {
            AppendCharToPascal(c, repaired, kPascalMaximum);
            isNegative = true;
        } else {
            isChanged = true;
        }
    }
    int32_t number = isNegative ? -value : value;
    if (number < minimum || number > maximum) {
        // A fallback outside the limits is passed over for the nearer limit, so the result obeys
        // the limits either way.
        if (fallback >= minimum && fallback <= maximum) {
            number = fallback;
        } else {
            number = number < minimum ? minimum : maximum;
        }
        isChanged = true;
        IntegerToPascal(number, repaired);
    }
    // The text is rewritten only when it differs from what was accepted, so the caret doesn't jump
    // while a valid number is being typed.
    if (isChanged) {
        WriteDialogItemText(dialog, item, repaired);
        SelectEditItemText(dialog, item, kCaretAtEnd, kCaretAtEnd);
    }
    return static_cast<int16_t>(number);
}

// The strict counterpart of ReadNumberItem: it never rewrites the text. A malformed or empty text
// is selected whole, *number keeps its old value and the result is false. A well-formed number
// outside the limits still succeeds: 500 with a maximum of 99 stores 99.
bool CheckNumberItem(DialogWindow* dialog, int16_t item, int16_t* number, int16_t minimum, int16_t maximum) {
    PascalString text{};
    ReadDialogItemText(dialog, item, text);
    bool isWellFormed = text[0] > 0 && (IsDigit(text[1]) || text[1] == '-');
    for (int16_t at = 2; isWellFormed && at <= text[0]; ++at) isWellFormed = IsDigit(text[at]);
    int32_t value = 0;
    if (isWellFormed && ParseInteger(text + 1, text[0], &value)) {
        if (value < minimum) value = minimum;
        if (value > maximum) value = maximum;
        *number = static_cast<int16_t>(value);
        return true;
    }
    SelectEditItemText(dialog, item, 0, kSelectAll);
    return false;
}

// Returns the raw handle whatever the item's kind; its meaning depends on the type. 0 also stands
// for a missing item.
intptr_t DialogItemHandle(DialogWindow* dialog, int16_t item) {
    DialogItem header{};
    return ReadItem(dialog, item, &header) ? header.handle : 0;
}

int16_t DialogItemValue(DialogWindow* dialog, int16_t item) {
    Handle control = ItemControl(dialog, item);
    return control != nullptr ? ControlValueOf(control) : 0;
}

void SetDialogItemValue(DialogWindow* dialog, int16_t item, int16_t value) {
    SetControlValueClamped(ItemControl(dialog, item), value);
}

void SetDialogItemTitle(DialogWindow* dialog, int16_t item, const uint8_t* title) {
    Handle control = ItemControl(dialog, item);
    if (control == nullptr) return;
    SetWindowControlTitle(control, title);
    DialogItem header{};
    ReadItem(dialog, item, &header);
    CoordRect rect = header.rect;
    ChangeDialogItem(dialog, item, header.type, header.handle, reinterpret_cast<intptr_t>(&rect));
}

// Returns the change made, not the new value: in a range of 0 to 10, asking for 15 at value 8 sets
// 10 and returns 2. The minimum is applied last, so it wins if the two limits cross.
int16_t SetControlValueClamped(Handle control, int16_t value) {
    if (control == nullptr) return 0;
    if (value > ControlMaximumOf(control)) value = ControlMaximumOf(control);
    if (value < ControlMinimumOf(control)) value = ControlMinimumOf(control);
    int16_t old = ControlValueOf(control);
    if (value != old) SetWindowControlValue(control, value);
    return static_cast<int16_t>(value - old);
}

int16_t AddToControlValue(Handle control, int16_t delta) {
    if (control == nullptr) return 0;
    int32_t value = ControlValueOf(control);
    int32_t limited = delta;
    // Only one end can be overrun for a given sign, so one test is enough. At 32000 a delta of
    // 1000 is cut to 767, which keeps the sum within int16_t before the control's own range is
    // applied.
    if (value <= 0) {
        if (limited < INT16_MIN - value) limited = INT16_MIN - value;
    } else if (limited > INT16_MAX - value) {
        limited = INT16_MAX - value;
    }
    return SetControlValueClamped(control, static_cast<int16_t>(value + limited));
}

int16_t CheckControl(Handle control) { return SetControlValueClamped(control, 1); }
int16_t UncheckControl(Handle control) { return SetControlValueClamped(control, 0); }

// Returns the value asked for, unlike CheckControl and UncheckControl, which return the change.
// Any value other than 0 toggles to 0.
int16_t ToggleControl(Handle control) {
    if (control == nullptr) return 0;
    int16_t asked = ControlValueOf(control) == 0 ? 1 : 0;
    SetControlValueClamped(control, asked);
    return asked;
}

// To be called after each RunDialogPass. A hit on this item flips the caller's byte; the control
// is then set from the byte in every pass, which also shows the initial state before the window
// appears.
void UpdateCheckBoxItem(DialogWindow* dialog, int16_t item, uint8_t* flag) {
    loop.dialog = dialog;
    if (item == loop.lastItemHit) *flag = *flag != 0 ? 0 : 1;
    SetControlValueClamped(ItemControl(dialog, item), *flag != 0 ? 1 : 0);
}

// Buttons of a group share *value. If button 2 is hit while *value is 1, a button 1 updated
// earlier in the same pass still shows as on; the next pass, which runs no dialog, turns it off.
void UpdateRadioButtonItem(DialogWindow* dialog, int16_t item, uint8_t buttonValue, uint8_t* value) {
    loop.dialog = dialog;
    if (item == loop.lastItemHit) *value = buttonValue;
    SetControlValueClamped(ItemControl(dialog, item), *value == buttonValue ? 1 : 0);
}

// Pass 0 only lets the caller set its controls, pass 1 reveals the window and runs the dialog,
// pass 2 lets the controls follow the changed values, pass 3 runs it again, and so on. Passes that
// don't run the dialog return 0.
int16_t RunDialogPass(DialogWindow* dialog, bool isFirstPass) {
    loop.dialog = dialog;
    // Cleared in each pass, or the refresh pass after a hit would flip the same check box back.
    loop.lastItemHit = 0;
    SetCurrentPort(&dialog->window.port);
    ResetPen();
    ResetColors();
    if (isFirstPass) loop.passCount = 0;
    if (loop.passCount == 1) RevealWindow(&dialog->window);
    if (loop.passCount % 2 == 1) RunTopDialog(&loop.lastItemHit);
    ++loop.passCount;
    return loop.lastItemHit;
}

void PlaceWindowOnScreen(WindowPortRecord* window, int16_t h, int16_t v, bool isSelected) {
    if (window == nullptr) return;
    const CoordRect& port = window->port.portRect;
    auto width = static_cast<int16_t>(port.right - port.left);
    auto height = static_cast<int16_t>(port.bottom - port.top);
    CoordRect screen{};
    GetScreenRect(&screen);
    // The bottom right corner is pinned first and the top left one last, so a window larger than
    // the screen keeps its top left corner visible. CoordPoint takes v before h.
    CoordPoint corner{static_cast<int16_t>(v + height), static_cast<int16_t>(h + width)};
    PinPointToRect(&corner, screen);
    CoordPoint topLeft{static_cast<int16_t>(corner.v - height), static_cast<int16_t>(corner.h - width)};
    PinPointToRect(&topLeft, screen);
    MoveWindowPort(window, topLeft.h, topLeft.v, isSelected);
}
