// shell/dialogs/dialog_items.cpp: the items of an open dialog: looking them up and
// changing them, pop-up lists (COMBOBOX child windows in user items),
// hiding and showing, and the texts of text items.
#include "shell/dialogs/dialogs_internal.h"
#include "shell/events/program_entry.h"

namespace {

constexpr DWORD kPopupStyle = 0x50200213;  // child, visible, vertical bar, drop-down list, owner-drawn, strings
constexpr char kPopupClass[] = "COMBOBOX";
// A concealed item is moved right by this much: left 100 becomes 16484, and revealing brings it
// back to 100. The item's position is the only record of its being hidden, so visible items must
// have a left below kConcealedLeft.
constexpr int16_t kConcealShift = 16384;
constexpr int16_t kConcealedLeft = 8192;
constexpr LPARAM kEntryEnabled = 1;

bool IsControlItem(uint8_t type) {
    uint8_t kind = KindOfItem(type);
    return kind == kItemPushButton || kind == kItemCheckBox || kind == kItemRadioButton;
}

// A missing window gives CB_ERR, the list box's own failure value, so callers need only one test.
LRESULT SendPopup(const DialogItem& item, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND popup = ItemPopupWindow(item);
    return popup != nullptr ? SendMessage(popup, message, wParam, lParam) : CB_ERR;
}

// The item number becomes the child window's id, which is how OnCommand in the window procedure
// learns which item a notification belongs to.
void MakePopupWindow(DialogWindow* dialog, int16_t item, DialogItem* header, const CoordRect& rect) {
    header->rect = rect;
    HWND popup = CreateWindow(kPopupClass, "", kPopupStyle, rect.left, rect.top, rect.right - rect.left,
                              rect.bottom - rect.top, dialog->window.frameWindow,
                              HandleFromIndex<HMENU>(static_cast<uintptr_t>(item)), ProgramInstance(), nullptr);
    header->handle = static_cast<intptr_t>(HandleIndex(popup));
    if (popup == nullptr) return;
    // A drop-down list sets the height of its closed box itself, so the item takes the rectangle
    // the window really got, converted from screen to client coordinates.
    RECT actual{};
    GetWindowRect(popup, &actual);
    POINT topLeft{actual.left, actual.top};
    POINT bottomRight{actual.right, actual.bottom};
    ScreenToClient(dialog->window.frameWindow, &topLeft);
    ScreenToClient(dialog->window.frameWindow, &bottomRight);
    header->rect = CoordRect{static_cast<int16_t>(topLeft.y), static_cast<int16_t>(topLeft.x),
                             static_cast<int16_t>(bottomRight.y), static_cast<int16_t>(bottomRight.x)};
}

// The arguments change meaning with the request. For kPopupCreate, rectArgument is the address of
// a rectangle and handle is 1 to make a window; otherwise rectArgument holds a 1-based entry
// number in its low word, and handle is a text or the entry's enabled value.
void ChangePopupItem(DialogWindow* dialog, int16_t item, DialogItem* header, int16_t type, intptr_t handle,
                     intptr_t rectArgument) {
    // Entry 3 becomes index 2. Entry 0 becomes -1, which clears the selection for CB_SETCURSEL and
    // appends for CB_INSERTSTRING. For kPopupCreate the result is meaningless and not used.
    auto entry = static_cast<WPARAM>(static_cast<int16_t>(rectArgument & 0xFFFF) - 1);
    const char* text = handle != 0 ? reinterpret_cast<const char*>(handle) : "";
    switch (type) {
    case kPopupCreate:
        header->type = kItemUser;
        header->handle = 0;
        if (handle == 1) MakePopupWindow(dialog, item, header, *reinterpret_cast<const CoordRect*>(rectArgument));
        break;
    case kPopupAdd: {
        LRESULT added = SendPopup(*header, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        // The new entry is marked enabled at the index the list reports, and only if it was really
        // added.
        if (added != CB_ERR && added != CB_ERRSPACE) {
            SendPopup(*header, CB_SETITEMDATA, static_cast<WPARAM>(added), kEntryEnabled);
        }
        return;
    }
    case kPopupSelect:
        SendPopup(*header, CB_SETCURSEL, entry, 0);
        return;
    case kPopupDelete:
        SendPopup(*header, CB_DELETESTRING, entry, 0);
        return;
    case kPopupInsert: {
        LRESULT inserted = SendPopup(*header, CB_INSERTSTRING, entry, reinterpret_cast<LPARAM>(text));
        if (inserted != CB_ERR && inserted != CB_ERRSPACE) {
            SendPopup(*header, CB_SETITEMDATA, static_cast<WPARAM>(inserted), kEntryEnabled);
        }
        return;
    }
    case kPopupSetEnabled:
        SendPopup(*header, CB_SETITEMDATA, entry, static_cast<LPARAM>(handle));
        return;
    default:
        return;
    }
    // Only kPopupCreate gets here; the other requests change the list window and leave the item's
    // header as it was.
    WriteItem(dialog, item, *header);
}

// The area an item covers on the screen: a default push button's ring and
// an edit item's frame lie outside its rectangle.
CoordRect ItemArea(DialogWindow* dialog, int16_t item, const DialogItem& header) {
    CoordRect area = header.rect;
    uint8_t kind = KindOfItem(header.type);
    // Negative insets enlarge: a side at 10 moves out to 6.
    if (item == dialog->defaultItem && kind == kItemPushButton) RectInset(&area, -4, -4);
    if (kind == kItemEditText) RectInset(&area, -3, -3);
    return area;
}

void InvalidateItemArea(DialogWindow* dialog, const CoordRect& area) {
    DialogPortCurrent port(dialog);
    InvalidatePortRect(area);
}

}  // namespace

// *type is also an input: kLookUpPopupSelection asks for the selected entry in place of the
// handle, so callers must set it first. Nothing is written when the item doesn't exist.
void LookUpDialogItem(DialogWindow* dialog, int16_t item, int16_t* type, intptr_t* handle, CoordRect* rect) {
    DialogItem header{};
    if (!ReadItem(dialog, item, &header)) return;
    // Must be read before *type is overwritten with the item's own type.
    bool wantsSelection = *type == kLookUpPopupSelection;
    *type = header.type;
    *rect = header.rect;
    if (!wantsSelection || !IsItemWindowHandle(header.handle)) {
        *handle = header.handle;
        return;
    }
    // The selection goes 1-based into the low 16 bits of *handle and the upper bits stay: index 2
    // is stored as 3. With nothing selected *handle is left as it came in.
    LRESULT selected = SendPopup(header, CB_GETCURSEL, 0, 0);
    if (selected == CB_ERR) return;
    *handle = (*handle & ~intptr_t{0xFFFF}) | ((selected + 1) & 0xFFFF);
}

// Negative types are pop-up requests and go to ChangePopupItem. For all others rectArgument must
// be the address of a CoordRect.
void ChangeDialogItem(DialogWindow* dialog, int16_t item, int16_t type, intptr_t handle, intptr_t rectArgument) {
    DialogItem header{};
    if (!ReadItem(dialog, item, &header)) return;
    if (type < 0) {
        ChangePopupItem(dialog, item, &header, type, handle, rectArgument);
        return;
    }
    auto newType = static_cast<uint8_t>(type);
    // An item with a pop-up window keeps its handle and rectangle, whatever was passed, so the
    // reference to the window isn't lost. Only type and enabled state change.
    if (KindOfItem(newType) == kItemUser && IsItemWindowHandle(header.handle)) {
        header.type = newType;
        EnableWindow(ItemPopupWindow(header), (newType & kItemDisabled) == 0 ? TRUE : FALSE);
    } else {
        header.type = newType;
        header.handle = handle;
        header.rect = *reinterpret_cast<const CoordRect*>(rectArgument);
    }
    WriteItem(dialog, item, header);
}

void ConcealDialogItem(DialogWindow* dialog, int16_t item) {
    DialogItem header{};
    // An item already concealed is left alone. A second shift would take 16484 to 32868, beyond
    // int16_t.
    if (!ReadItem(dialog, item, &header) || header.rect.left >= kConcealedLeft) return;
    // Taken before the move, since it is the old place that has to be redrawn.
    CoordRect area = ItemArea(dialog, item, header);
    CoordRect moved = header.rect;
    RectOffset(&moved, kConcealShift, 0);
    header.rect = moved;
    WriteItem(dialog, item, header);
    if (IsControlItem(header.type)) {
        MoveWindowControl(reinterpret_cast<Handle>(header.handle), header.rect.left, header.rect.top);
    }
    if (item == dialog->currentEdit) {
        // Above 0 means at least two edit items, so another can take over. Otherwise no edit item
        // stays active, which -1 records.
        if (dialog->editCountLess1 > 0) {
            ActivateNextEditItem(dialog);
        } else {
            DeactivateEditItem(dialog, item);
            dialog->currentEdit = -1;
        }
    }
    InvalidateItemArea(dialog, area);
}

void RevealDialogItem(DialogWindow* dialog, int16_t item) {
    DialogItem header{};
    if (!ReadItem(dialog, item, &header) || header.rect.left < kConcealedLeft) return;
    CoordRect moved = header.rect;
    RectOffset(&moved, static_cast<int16_t>(-kConcealShift), 0);
    header.rect = moved;
    WriteItem(dialog, item, header);
    if (IsControlItem(header.type)) {
        MoveWindowControl(reinterpret_cast<Handle>(header.handle), header.rect.left, header.rect.top);
    }
    // With a single edit item, ConcealDialogItem left none active, so it is activated again here.
    if (KindOfItem(header.type) == kItemEditText && dialog->editCountLess1 == 0) ActivateNextEditItem(dialog);
    InvalidateItemArea(dialog, ItemArea(dialog, item, header));
}

// The handle holds bare characters and its size is their count. Longer texts are cut to what a
// Pascal string can hold; a null handle gives an empty one.
void ItemHandleText(Handle text, uint8_t* out) {
    out[0] = 0;
    if (text == nullptr) return;
    int32_t length = HandleSize(text);
    BytesToPascal(static_cast<const uint8_t*>(HandleData(text)), length > kPascalMaximum ? kPascalMaximum : length,
                  out);
}

// Stores the text, then looks for the item that owns the handle in the top modal dialog and
// redraws it. In any other dialog the text changes without being drawn. If storing fails, nothing
// is drawn.
void SetItemHandleText(Handle text, const uint8_t* newText) {
    if (text == nullptr) return;
    if (SetHandleBytes(newText + 1, text, newText[0]) != kNoError) return;
    DialogWindow* dialog = TopModalDialog();
    int16_t count = ItemCount(dialog);
    for (int16_t item = 1; item <= count; ++item) {
        DialogItem header{};
        ReadItem(dialog, item, &header);
        if (header.handle != reinterpret_cast<intptr_t>(text)) continue;
        // The handle field of other kinds is no text, so an equal number there is no match.
        uint8_t kind = KindOfItem(header.type);
        if (kind != kItemEditText && kind != kItemStaticText) continue;
        DialogPortCurrent port(dialog);
        if (kind == kItemEditText) {
            // The active item is edited through the dialog's edit record, which has to be given
            // the new text as well.
            if (item == dialog->currentEdit && dialog->editRecord != nullptr) {
                EditSetText(newText + 1, newText[0], dialog->editRecord);
            }
            DrawEditItemText(dialog, header);
        } else {
            DrawStaticItemText(header, kDialogGrey);
        }
        return;
    }
}

void SetEditItemStatic(DialogWindow* dialog, int16_t item, bool isStatic) {
    DialogItem header{};
    if (!ReadItem(dialog, item, &header)) return;
    uint8_t kind = KindOfItem(header.type);
    // Goes on only if the item is of the opposite kind. A repeated call therefore does nothing,
    // the edit count stays right, and the exclusive-or below can switch the kind while keeping the
    // other bits.
    if (isStatic ? kind != kItemEditText : kind != kItemStaticText) return;
    header.type = static_cast<uint8_t>(header.type ^ kEditTypeBits);
    if (isStatic) {
        // The active item must be deactivated while the list still holds it as an edit item.
        if (item == dialog->currentEdit) {
            DeactivateEditItem(dialog, item);
            dialog->currentEdit = -1;
        }
        --dialog->editCountLess1;
    } else {
        ++dialog->editCountLess1;
    }
    WriteItem(dialog, item, header);
    DialogPortCurrent port(dialog);
    DrawStaticItemText(header, isStatic ? kDialogGrey : kPortWhite);
    CoordRect frame = header.rect;
    RectInset(&frame, -3, -3);
    if (!isStatic) {
        DrawBevelFrame(frame);
        return;
    }
    // Three grey frames wipe the bevel out.
    PortColor fore = CurrentPort()->foreColor;
    SetForeColor(kDialogGrey);
    // The rings lie 3, 2 and 1 outside the item's rectangle.
    for (int ring = 0; ring < 3; ++ring) {
        RectFrame(&frame);
        RectInset(&frame, 1, 1);
    }
    SetForeColor(fore);
}
