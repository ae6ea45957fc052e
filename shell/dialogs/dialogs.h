// shell/dialogs/dialogs.h: the dialog manager and the alert and dialog helpers.
// Dialogs and alerts are made from the 'DLOG', 'ALRT' and 'DITL' templates
// of the resource forks: a DialogWindow is a window of the window manager
// made with the dialog flag ("VortaDialogs"), its push buttons, check boxes
// and radio buttons are controls, its texts, icons and user items are drawn
// here, its edit-text items are edited through one edit record at a time.
// RunModalDialog runs the topmost dialog on the program's own event queue
// until an item is hit; every other window is disabled meanwhile. Texts of
// static items take the parameter texts for "^0" to "^3". Message boxes of
// the string table carry string 1014 as their caption.
#pragma once
#include <cstdint>

#include "core/core.h"
#include "graphics/graphics.h"
#include "shell/views/controls.h"
#include "shell/events/events.h"
#include "shell/windows/windows.h"

// A dialog, in a non-relocatable block; the window record comes first, so a
// DialogWindow* is its window's WindowPortRecord*.
struct DialogWindow {
    WindowPortRecord window;
    Handle items;            // the DialogItemList
    Handle editRecord;       // the EditRecord of the current edit-text item; null when none
    int16_t editCountLess1;  // edit-text items less 1, -1 without any
    int16_t currentEdit;     // the current edit-text item, -1 when none
    int16_t defaultItem;     // 1 at creation
};

// A DialogItemList is a relocatable block: a native 16-bit count of items
// less 1 (-1 for none), then the items one after the other, each this header
// and dataLength bytes of data padded to an even length. The handle is
// pointer-sized here (32 bits in the original), so the next item begins
// kDialogItemHeaderSize + the padded length after an item. Reach items
// through the routines below: the headers are not aligned.
struct __attribute__((packed)) DialogItem {
    intptr_t handle;     // see kItem*: a control, a text handle, an icon, a draw procedure or a window
    CoordRect rect;      // in the dialog's local coordinates
    uint8_t type;        // kItemDisabled or'd with the kind
    uint8_t dataLength;
};
constexpr int32_t kDialogItemHeaderSize = static_cast<int32_t>(sizeof(DialogItem));
static_assert(kDialogItemHeaderSize == 18);
constexpr int32_t kItemListHeaderSize = 2;

// Item types. Items of kItemControl, kItemIcon and kItemPicture carry a
// 16-bit resource id as data.
constexpr uint8_t kItemDisabled = 0x80;
constexpr uint8_t kItemUser = 0;
constexpr uint8_t kItemPushButton = 4;
constexpr uint8_t kItemCheckBox = 5;
constexpr uint8_t kItemRadioButton = 6;
constexpr uint8_t kItemControl = 7;   // a control from a resource: never made
constexpr uint8_t kItemStaticText = 8;
constexpr uint8_t kItemEditText = 16;
constexpr uint8_t kItemIcon = 32;
constexpr uint8_t kItemPicture = 64;  // never loaded nor drawn
constexpr uint8_t KindOfItem(uint8_t type) { return static_cast<uint8_t>(type & ~kItemDisabled); }

// An item's handle field holds, by type: a control (4, 5, 6), a text handle
// (8, 16), an icon handle (32), or for a user item a draw procedure or a
// pop-up list's window. Window handles are small numbers; a procedure is an
// address, never below 0x10000.
using DialogItemProc = void (*)(DialogWindow* dialog, int16_t item);
constexpr bool IsItemWindowHandle(intptr_t handle) { return handle != 0 && (handle & ~intptr_t{0xFFFF}) == 0; }

// Icons of alerts: the system's stop, note and caution icons are ids 0, 1
// and 2 of the program's file.
constexpr int16_t kNoAlertIcon = -1;
constexpr int16_t kStopIcon = 0;
constexpr int16_t kNoteIcon = 1;
constexpr int16_t kCautionIcon = 2;

// A filter sees each event first: true when it hits an item (stored through
// item, which may be 0 and still ends the loop).
using DialogFilterProc = bool (*)(DialogWindow* dialog, QueuedEvent* event, int16_t* item);

// Template damage: a 'DLOG', 'ALRT' or 'DITL' whose counts or lengths pass
// its end is treated as missing, and the damage is kept for
// LastDialogTemplateError (error_codes.h: kTemplate*).
ErrorCode LastDialogTemplateError();

// Globals of the manager.
// The open dialogs, topmost last: a DynArray of DialogWindow pointers.
Handle ModalDialogStack();
DialogWindow* TopModalDialog();
// The open dialog whose window record this is; null for any other record,
// a dialog-style window made outside the dialog manager included.
DialogWindow* DialogOfWindow(WindowPortRecord* window);
// 1 while RunModalDialog runs (and while the About box is up): the pointer
// poll then posts only null events.
uint8_t& ModalDialogActive();
DialogWindow* CurrentModalDialog();
// While set, DrawDialogWindow rings the default item.
uint8_t& DefaultItemRingFlag();

// Start-up, once, by the toolbox start-up: the empty stack, the four empty
// parameter texts, and the services the core asks of the dialogs.
void InitDialogManager();

// Parameter texts ^0 to ^3, PascalStrings; a null argument keeps that text.
void SetParameterTexts(const uint8_t* text0, const uint8_t* text1, const uint8_t* text2, const uint8_t* text3);
void GetParameterText(int16_t index, uint8_t* out);
// The text with each "^0".."^3" replaced by its parameter text, cut to 255;
// inserted texts are not searched again.
void SubstituteParameterTexts(const uint8_t* text, uint8_t* out);

// Item lists. DialogItemList loads the 'DITL' through the resource chain
// into a new native list; null when it is missing or damaged.
Handle DialogItemList(int16_t id);
Handle NewEmptyItemList();
void AppendDialogItem(Handle list, int16_t top, int16_t left, int16_t bottom, int16_t right, uint8_t type,
                      uint8_t dataLength, const void* data);
int16_t CountDialogItems(Handle list);
// Byte offset of item (1-based) in the list, 0 for an item out of 1..count.
int32_t DialogItemOffset(Handle list, int16_t item);
// The item's fields; false for an item out of range.
bool ReadDialogItem(Handle list, int16_t item, DialogItem* header);
void WriteDialogItem(Handle list, int16_t item, const DialogItem& header);
// The item's 16-bit data word, 0 when it carries none.
int16_t DialogItemDataWord(Handle list, int16_t item);

// Dialogs. Storage, when given, is a non-relocatable block of
// sizeof(DialogWindow); otherwise one is allocated. behind is as for
// CreateWindowPort (kFrontOfList in front).
DialogWindow* CreateDialogWindow(DialogWindow* storage, const CoordRect& rect, const uint8_t* title, bool isVisible,
                                 int32_t definition, WindowPortRecord* behind, bool hasCloseBox, intptr_t reference,
                                 Handle items);
DialogWindow* OpenDialogFromTemplate(int16_t dialogId, DialogWindow* storage, WindowPortRecord* behind);
// Null when the 'ALRT' or its 'DITL' is missing; the alert is hidden.
DialogWindow* OpenAlertWindow(int16_t alertId, int16_t icon);
void CloseDialogWindow(DialogWindow* dialog);
void DestroyDialog(DialogWindow* dialog);
void InvalidateDialogWindow(DialogWindow* dialog);

// Items of a dialog. Item numbers outside 1..count name no item: those
// calls do nothing.
// With kLookUpPopupSelection in type on entry, a pop-up item gives the
// selected entry + 1 in the low word of handle instead of its window.
constexpr int16_t kLookUpPopupSelection = -3;
void LookUpDialogItem(DialogWindow* dialog, int16_t item, int16_t* type, intptr_t* handle, CoordRect* rect);
// rectArgument is the address of a CoordRect, except for the pop-up
// operations of negative types (kPopup*), where its low word is an entry
// number counted from 1.
void ChangeDialogItem(DialogWindow* dialog, int16_t item, int16_t type, intptr_t handle, intptr_t rectArgument);
constexpr int16_t kPopupCreate = -1;     // handle 1: make the list window at the rectangle
constexpr int16_t kPopupAdd = -2;        // handle: a zero-ended string
constexpr int16_t kPopupSelect = -3;
constexpr int16_t kPopupDelete = -4;
constexpr int16_t kPopupInsert = -5;     // handle: a zero-ended string, put before the entry
constexpr int16_t kPopupSetEnabled = -6; // handle: 0 disabled, 1 enabled
void ConcealDialogItem(DialogWindow* dialog, int16_t item);
void RevealDialogItem(DialogWindow* dialog, int16_t item);
void ItemHandleText(Handle text, uint8_t* out);
// Sets the text held by the handle; when an item of the topmost dialog owns
// it, that item is redrawn.
void SetItemHandleText(Handle text, const uint8_t* newText);
void SetEditItemStatic(DialogWindow* dialog, int16_t item, bool isStatic);
// The display text of a static item: trailing blanks cut, ^0..^3 replaced,
// tabs as four blanks. out is a PascalString.
void ItemDisplayText(Handle text, uint8_t* out);

// Edit-text items.
void ActivateEditItem(DialogWindow* dialog, int16_t item);
void DeactivateEditItem(DialogWindow* dialog, int16_t item);
void ActivateNextEditItem(DialogWindow* dialog);
void SaveEditItemText(DialogWindow* dialog);
void SelectEditItemText(DialogWindow* dialog, int16_t item, int16_t start, int16_t end);
// The enabled edit-text item whose rectangle holds the point, 0 when none.
int16_t EditItemAtPoint(DialogWindow* dialog, CoordPoint point);

// Drawing, with the dialog's port current.
void DrawDialogWindow(DialogWindow* dialog);
LRESULT DrawPopupListEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The modal loop and its filters.
void RunModalDialog(DialogFilterProc filter, int16_t* item);
bool ReturnKeyDialogFilter(DialogWindow* dialog, QueuedEvent* event, int16_t* item);
bool DefaultDialogFilter(DialogWindow* dialog, QueuedEvent* event, int16_t* item);
// The filter flashes a button this long.
constexpr uint32_t kButtonFlashTicks = 8;

// Alerts: shown, run once and destroyed; 0 when the resources are missing.
int16_t RunAlertWithIcon(int16_t alertId, DialogFilterProc filter, int16_t icon);
int16_t RunPlainAlert(int16_t alertId, DialogFilterProc filter);
int16_t RunStopAlert(int16_t alertId, DialogFilterProc filter);
int16_t RunNoteAlert(int16_t alertId, DialogFilterProc filter);
int16_t RunCautionAlert(int16_t alertId, DialogFilterProc filter);
// Who runs the alerts in place of their windows, answering the item hit: a
// run with no window list (a headless harness) cannot open one. Null
// restores the windows.
using AlertRunner = int16_t (*)(int16_t alertId, int16_t icon);
void SetAlertRunner(AlertRunner runner);
// The text of the alert's index-th static-text item (1-based among those
// items) with the parameter texts put in; false past the last one or when
// the alert's templates are missing or damaged.
bool AlertStaticText(int16_t alertId, int16_t index, uint8_t* out);

// Message boxes of the program's string table, captioned with string 1014.
constexpr uint16_t kProductCaptionString = 1014;
constexpr char kProductName[] = "Quorvel";
constexpr uint16_t kOutOfMemoryString = 12;
constexpr uint16_t kShutdownProblemString = 133;
constexpr uint16_t kCardSizeString = 139;
constexpr UINT kWarningBoxStyle = 0x2030;  // task-modal, exclamation
// text is zero-ended, at most 255 bytes, in a buffer of 256; its first "@"
// becomes the caption when the result fits.
int ShowProductMessageBox(HWND owner, char* text, UINT style);
bool ReplaceAtSign(char* text, const char* caption);
int WarnByStringId(uint16_t stringId);
// The Windows dialog template 16 with the text of error 85 in item 3;
// nothing is shown when the program's resources lack it.
void RunRecursionDialog(intptr_t argument);

// Alert and dialog helpers.
constexpr int16_t kErrorAlertId = 1050;
constexpr int16_t kLargeErrorAlertId = 1065;
constexpr int16_t kFailureAlertId = 1054;
constexpr int16_t kErrorStringList = 2;
// Kinds of alerts: 0 no icon, 1 stop, 2 note, anything else caution.
constexpr int16_t kPlainAlertKind = 0;
constexpr int16_t kStopAlertKind = 1;
constexpr int16_t kNoteAlertKind = 2;
constexpr int16_t kCautionAlertKind = 3;
void PlaceRectOnScreen(CoordRect* rect);
void CentreTemplateRect(Handle templateHandle);
int16_t RunAlert(int16_t alertId, int16_t kind, DialogFilterProc filter);
// The alert id in the low word, the kind in the high word.
int16_t ShowAlertById(int32_t idAndKind);
void RunTopDialog(int16_t* item);
DialogWindow* OpenCentredDialog(int16_t dialogId, DialogWindow* storage, WindowPortRecord* behind);
DialogWindow* OpenDialogWithItemProc(int16_t dialogId, DialogWindow* storage, WindowPortRecord* behind,
                                     DialogItemProc procedure);
void DrawDefaultButtonRing(DialogWindow* dialog, int16_t item);
void ShowErrorAlertText(const uint8_t* text);
// Each of ^0..^3: 0 empty, n item n of string list 2, negative unchanged.
// Callers use ShowErrorAlertStrings (core/services/shell_services.h), which comes
// here once InitDialogManager has run.
void ShowErrorAlertFromStrings(int16_t first, int16_t second, int16_t third, int16_t fourth);
void ShowLargeErrorAlert(const uint8_t* text0, const uint8_t* text1, const uint8_t* text2, const uint8_t* text3);
void RecursionErrorDialog(intptr_t value);
void SetDialogItemHandle(DialogWindow* dialog, int16_t item, intptr_t handle);
void SetDialogItemDisabled(DialogWindow* dialog, int16_t item, bool isDisabled);
void ReadDialogItemText(DialogWindow* dialog, int16_t item, uint8_t* out);
// A text holding "^9" has only the marker replaced.
void WriteDialogItemText(DialogWindow* dialog, int16_t item, const uint8_t* text);
void WriteNumberItem(DialogWindow* dialog, int16_t item, int16_t number);
void DialogItemRect(DialogWindow* dialog, int16_t item, CoordRect* rect);
// The number typed, repaired and limited; a repaired text is written back.
int16_t ReadNumberItem(DialogWindow* dialog, int16_t item, int16_t minimum, int16_t maximum, int16_t fallback);
bool CheckNumberItem(DialogWindow* dialog, int16_t item, int16_t* number, int16_t minimum, int16_t maximum);
intptr_t DialogItemHandle(DialogWindow* dialog, int16_t item);
int16_t DialogItemValue(DialogWindow* dialog, int16_t item);
void SetDialogItemValue(DialogWindow* dialog, int16_t item, int16_t value);
void SetDialogItemTitle(DialogWindow* dialog, int16_t item, const uint8_t* title);
// Control values: 0 for a null control; answers the change made.
int16_t SetControlValueClamped(Handle control, int16_t value);
int16_t AddToControlValue(Handle control, int16_t delta);
int16_t CheckControl(Handle control);
int16_t UncheckControl(Handle control);
int16_t ToggleControl(Handle control);
// Check boxes and radio buttons bound to bytes of the caller's.
void UpdateCheckBoxItem(DialogWindow* dialog, int16_t item, uint8_t* flag);
void UpdateRadioButtonItem(DialogWindow* dialog, int16_t item, uint8_t buttonValue, uint8_t* value);
int16_t RunDialogPass(DialogWindow* dialog, bool isFirstPass);
void PlaceWindowOnScreen(WindowPortRecord* window, int16_t h, int16_t v, bool isSelected);
