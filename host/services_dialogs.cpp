// host/services_dialogs.cpp: dialogs, their items, alerts and controls for
// plug-ins: the dialog slots, suite DGUT and MISC's alert and window
// entries.
#include "host/host_services_internal.h"
#include "shell/views/controls.h"
#include "shell/dialogs/dialogs.h"
#include "shell/menus/menu_commands.h"
#include "shell/dialogs/modal_loops.h"
#include "shell/windows/windows.h"

namespace {

// Passes a plug-in's dialog, control, alert and window calls on to the shell. Each argument
// arrives as one pointer-sized unit: the small readers at the top turn units into typed pointers,
// while Unit16, Unit8 and UnitFlag cut out the narrower numbers. A forwarder then makes its shell
// call and returns the answer as a unit, or 0 when there is none to give. The fill functions at
// the end put the forwarders into the host table and the DGUT and MISC suites, which is how
// plug-ins reach them. No state is kept here.
DialogWindow* Dialog(HostUnit unit) { return UnitPointer<DialogWindow>(unit); }
WindowPortRecord* Window(HostUnit unit) { return UnitPointer<WindowPortRecord>(unit); }
// Controls and menus both come out as HandleRecord pointers, so the compiler will not notice one
// passed for the other; the reader's name at the call is the only guide.
Handle Control(HostUnit unit) { return UnitPointer<HandleRecord>(unit); }
MenuHandle Menu(HostUnit unit) { return UnitPointer<HandleRecord>(unit); }
const uint8_t* Text(HostUnit unit) { return UnitPointer<const uint8_t>(unit); }

// A plug-in asks for the front of the window list with -1 in any width.
WindowPortRecord* Behind(HostUnit unit) { return static_cast<int32_t>(unit) == -1 ? kFrontOfList : Window(unit); }

// The new dialog's address is returned as a unit, the form in which the other dialog slots take
// it. A storage of 0 is passed on as a null pointer.
HostUnit CreateDialogFromResourceSlot(HostUnit dialogId, HostUnit storage, HostUnit behind) {
    return PointerUnit(OpenCentredDialog(Unit16(dialogId), Dialog(storage), Behind(behind)));
}
// The slot has no answer of its own; the 0 keeps it to the return type the forwarders share.
HostUnit AlertMessageSlot(HostUnit message) {
    ShowErrorAlertText(Text(message));
    return 0;
}
// The third argument is passed on at full width, since cutting it to 16 bits would ruin an
// address.
HostUnit SetDialogItemProcSlot(HostUnit dialog, HostUnit item, HostUnit handle) {
    SetDialogItemHandle(Dialog(dialog), Unit16(item), handle);
    return 0;
}
// The flag is the address of a byte in the plug-in's memory, not a value. With 0 there is no byte
// to work on and the call does nothing.
HostUnit UpdateCheckBoxSlot(HostUnit dialog, HostUnit item, HostUnit flag) {
    if (flag != 0) UpdateCheckBoxItem(Dialog(dialog), Unit16(item), UnitPointer<uint8_t>(flag));
    return 0;
}
// The two last arguments differ in kind: buttonValue is a number cut to its low byte, so 258
// arrives as 2, while selected is the address of a byte, and 0 there skips the call.
HostUnit UpdateRadioButtonSlot(HostUnit dialog, HostUnit item, HostUnit buttonValue, HostUnit selected) {
    if (selected != 0)
        UpdateRadioButtonItem(Dialog(dialog), Unit16(item), Unit8(buttonValue), UnitPointer<uint8_t>(selected));
    return 0;
}
HostUnit EnableDialogItemSlot(HostUnit dialog, HostUnit item, HostUnit enable) {
    // The plug-in says enabled, the shell wants disabled, hence the negation. Only the low byte of
    // the unit decides: 1 enables the item, while 0 and also 0x100 disable it.
    SetDialogItemDisabled(Dialog(dialog), Unit16(item), !UnitFlag(enable));
    return 0;
}
HostUnit WriteDialogItemTextSlot(HostUnit dialog, HostUnit item, HostUnit text) {
    WriteDialogItemText(Dialog(dialog), Unit16(item), Text(text));
    return 0;
}
// No size travels with the buffer, so the plug-in must provide room for the whole text.
HostUnit ReadDialogItemTextSlot(HostUnit dialog, HostUnit item, HostUnit out) {
    ReadDialogItemText(Dialog(dialog), Unit16(item), UnitPointer<uint8_t>(out));
    return 0;
}
// The pop-up answers the menu in the high half; the plug-in asked for the item.
HostUnit PopUpMenuAtItemSlot(HostUnit dialog, HostUnit item, HostUnit menu, HostUnit current) {
    const int32_t chosen = PopUpMenuOverItem(Dialog(dialog), Unit16(item), Menu(menu), Unit16(current));
    // An answer of 0x00810003 gives item 3. A plug-in that needs the menu as well cannot get it
    // from this slot.
    return static_cast<int16_t>(chosen & 0xFFFF);
}
// Takes the same four arguments as the pop-up slot above, but gives no choice back.
HostUnit DrawPopUpMenuItemSlot(HostUnit dialog, HostUnit item, HostUnit menu, HostUnit current) {
    DrawPopUpMenuItem(Dialog(dialog), Unit16(item), Menu(menu), Unit16(current));
    return 0;
}
// No dialog is passed: the loop serves the top one, so the plug-in must have its dialog in front
// before calling. The argument is the address of a 16-bit item number.
HostUnit RunModalDialogSlot(HostUnit item) {
    RunTopDialog(UnitPointer<int16_t>(item));
    return 0;
}
// A dialog of 0 is ignored, so a plug-in may call this even when it holds no dialog.
HostUnit DestroyDialogSlot(HostUnit dialog) {
    if (dialog != 0) DestroyDialog(Dialog(dialog));
    return 0;
}

// The font list: the buffer holds the family chosen at the start and the
// one chosen at the end; -1 when cancelled or for null.
HostUnit RunListChoiceDialogSlot(HostUnit names) {
    if (names == 0) return -1;
    return RunFontChoiceDialog(UnitPointer<uint8_t>(names));
}

// DGUT.
HostUnit DgutAddToControlValue(HostUnit control, HostUnit delta) {
    // The step is signed: a low half of 0xFFFF is -1 and lowers the value by one.
    return AddToControlValue(Control(control), Unit16(delta));
}
// Returned at full width, as SetDialogItemProcSlot takes it, so an address survives the trip both
// ways.
HostUnit DgutGetItemHandle(HostUnit dialog, HostUnit item) { return DialogItemHandle(Dialog(dialog), Unit16(item)); }
HostUnit DgutGetItemValue(HostUnit dialog, HostUnit item) { return DialogItemValue(Dialog(dialog), Unit16(item)); }
HostUnit DgutCreateControl(HostUnit window, HostUnit rect, HostUnit title, HostUnit visible, HostUnit value,
                           HostUnit minimum, HostUnit maximum, HostUnit kind, HostUnit reference) {
    // The rectangle is read through its address and must be a real one, as no null test comes
    // first. The visible flag is cut to 8 bits and the value, limits and kind to 16, but reference
    // keeps its full width and can carry a pointer.
    return PointerUnit(NewWindowControl(Window(window), *UnitPointer<const CoordRect>(rect), Text(title),
                                        Unit8(visible), Unit16(value), Unit16(minimum), Unit16(maximum), Unit16(kind),
                                        reference));
}
HostUnit DgutControlAtPoint(HostUnit point, HostUnit window, HostUnit out) {
    // Starts as null, so a plug-in never receives an unset handle if the search leaves it alone.
    // The part number is the answer and the control goes through out, which may be 0 when only the
    // part matters.
    Handle control = nullptr;
    const int16_t part = FindControlAtPoint(*UnitPointer<const CoordPoint>(point), Window(window), &control);
    if (out != 0) *UnitPointer<Handle>(out) = control;
    return part;
}
// The action is a function address in the plug-in, called from the host's side, so it must have
// exactly the signature and calling convention of ControlActionProc; the cast checks neither. The
// point is passed by address and must not be 0.
HostUnit DgutFollowMouseInControl(HostUnit control, HostUnit point, HostUnit action) {
    return TrackMouseInControl(Control(control), *UnitPointer<const CoordPoint>(point),
                               reinterpret_cast<ControlActionProc>(action));
}
HostUnit DgutControlValue(HostUnit control) { return ControlValueOf(Control(control)); }

// MISC.
HostUnit MiscShowErrorAlert(HostUnit first, HostUnit second, HostUnit third, HostUnit fourth) {
    // 0 or less leaves a text empty.
    auto item = [](HostUnit unit) { return static_cast<int16_t>(Unit16(unit) > 0 ? Unit16(unit) : 0); };
    // A plug-in's -1 arrives with a low half of 0xFFFF, reads as -1 and is passed as 0, while 12
    // stays 12.
    ShowErrorAlertFromStrings(item(first), item(second), item(third), item(fourth));
    return 0;
}
HostUnit MiscShowAlert(HostUnit alertId, HostUnit kind) { return RunAlert(Unit16(alertId), Unit16(kind), nullptr); }
// The rectangle is handed over by a writable address, so a new position shows up in the plug-in's
// own memory and not in the answer.
HostUnit MiscPlaceRectOnScreen(HostUnit rect) {
    PlaceRectOnScreen(UnitPointer<CoordRect>(rect));
    return 0;
}
HostUnit MiscPlaceWindow(HostUnit window, HostUnit h, HostUnit v, HostUnit select) {
    // The coordinates are signed, so a low half of 0xFFF6 places the window at -10. A window of 0
    // is ignored, as in the two entries below.
    if (window != 0) PlaceWindowOnScreen(Window(window), Unit16(h), Unit16(v), UnitFlag(select));
    return 0;
}
HostUnit MiscRevealWindow(HostUnit window) {
    if (window != 0) RevealWindow(Window(window));
    return 0;
}
HostUnit MiscActivateWindow(HostUnit window) {
    if (window != 0) SelectWindowPort(Window(window));
    return 0;
}

}  // namespace

// FillSlot casts away each function's signature, so the compiler cannot check that a forwarder
// takes the arguments a plug-in passes for that slot. When a parameter list above changes,
// plug-ins calling the slot must agree with it.
void FillDialogSlots(HostInterfaceTable* table) {
    FillSlot(table, kHostCreateDialogFromResource, CreateDialogFromResourceSlot);
    FillSlot(table, kHostAlertMessage, AlertMessageSlot);
    FillSlot(table, kHostSetDialogItemProc, SetDialogItemProcSlot);
    FillSlot(table, kHostUpdateCheckBox, UpdateCheckBoxSlot);
    FillSlot(table, kHostUpdateRadioButton, UpdateRadioButtonSlot);
    FillSlot(table, kHostEnableDialogItem, EnableDialogItemSlot);
    FillSlot(table, kHostWriteDialogItemText, WriteDialogItemTextSlot);
    FillSlot(table, kHostReadDialogItemText, ReadDialogItemTextSlot);
    FillSlot(table, kHostPopUpMenuAtItem, PopUpMenuAtItemSlot);
    FillSlot(table, kHostDrawPopUpMenuItem, DrawPopUpMenuItemSlot);
    FillSlot(table, kHostRunModalDialog, RunModalDialogSlot);
    FillSlot(table, kHostDestroyDialog, DestroyDialogSlot);
    FillSlot(table, kHostRunListChoiceDialog, RunListChoiceDialogSlot);
}

// SetSuiteEntry skips an offset beyond the suite's count, so a suite made too short loses entries
// without any error.
void FillDgutControlEntries(ServiceSuite* suite) {
    SetSuiteEntry(suite, kDgutAddToControlValue, DgutAddToControlValue);
    SetSuiteEntry(suite, kDgutGetItemHandle, DgutGetItemHandle);
    SetSuiteEntry(suite, kDgutGetItemValue, DgutGetItemValue);
    SetSuiteEntry(suite, kDgutCreateControl, DgutCreateControl);
    SetSuiteEntry(suite, kDgutControlAtPoint, DgutControlAtPoint);
    SetSuiteEntry(suite, kDgutFollowMouseInControl, DgutFollowMouseInControl);
    SetSuiteEntry(suite, kDgutControlValue, DgutControlValue);
}

// Sets only the dialog, alert and window entries. Other families fill further parts of MISC
// through functions of their own, so an offset used here must not be reused there.
void FillMiscDialogEntries(ServiceSuite* suite) {
    SetSuiteEntry(suite, kMiscShowErrorAlert, MiscShowErrorAlert);
    SetSuiteEntry(suite, kMiscShowAlert, MiscShowAlert);
    SetSuiteEntry(suite, kMiscPlaceRectOnScreen, MiscPlaceRectOnScreen);
    SetSuiteEntry(suite, kMiscPlaceWindow, MiscPlaceWindow);
    SetSuiteEntry(suite, kMiscRevealWindow, MiscRevealWindow);
    SetSuiteEntry(suite, kMiscActivateWindow, MiscActivateWindow);
}
