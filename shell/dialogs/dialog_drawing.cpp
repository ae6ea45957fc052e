// shell/dialogs/dialog_drawing.cpp: a dialog drawn whole in the light-grey style:
// the background, the controls oldest first, then each item in order; and
// the entries of pop-up lists, drawn for the dialog window procedure.
#include "shell/dialogs/dialogs_internal.h"

namespace {

// Paints a whole dialog into its own port and, separately, single entries of owner-drawn combo
// boxes. DrawDialogWindow goes from back to front: background, controls, items by number, default
// ring, and last the active edit record. The helpers borrow the port's colours, font and pen and
// put back what they change, so one item's settings do not leak into the next. DrawPopupListEntry
// works on a device context instead and restores its text colours in the same way.
constexpr int32_t kRingCorner = (4 << 16) | 4;  // 4 x 4 corners, in device units
constexpr int16_t kEntryIndent = 2;
constexpr int16_t kIconMode = 1;

// Font 0, size 12, plain, black on the given back colour, put back after.
class ItemTextSettings {
public:
    // Saves and later restores through the current port, so the same port must be current when the
    // object is made and when it goes.
    explicit ItemTextSettings(PortColor back) {
        GraphicsPort* port = CurrentPort();
        font_ = port->textFont, size_ = port->textSize, face_ = port->textFace;
        fore_ = port->foreColor, back_ = port->backColor;
        SetPortFontNumber(0, 0);
        SetPortFontSize(0, kDefaultTextSize);
        SetPortFontFace(0, 0);
        SetForeColor(kPortBlack);
        SetBackColor(back);
    }
    ~ItemTextSettings() {
        SetPortFontNumber(0, font_);
        SetPortFontSize(0, size_);
        SetPortFontFace(0, face_);
        SetForeColor(fore_);
        SetBackColor(back_);
    }
    ItemTextSettings(const ItemTextSettings&) = delete;
    ItemTextSettings& operator=(const ItemTextSettings&) = delete;

private:
    int16_t font_, size_;
    uint8_t face_;
    PortColor fore_, back_;
};

void PaintDialogBackground(DialogWindow* dialog) {
    CoordRect all = dialog->window.port.portRect;
    // Only the fore colour is borrowed, since RectPaint fills with it.
    PortColor fore = CurrentPort()->foreColor;
    SetForeColor(kDialogGrey);
    RectPaint(&all);
    SetForeColor(fore);
}

void DrawEditItemFrame(const DialogItem& item) {
    CoordRect frame = item.rect;
    RectInset(&frame, -3, -3);
    DrawBevelFrame(frame);
}

// A text drawn through an edit record made for the one call.
void DrawItemTextThroughRecord(const DialogItem& item) {
    auto text = reinterpret_cast<Handle>(item.handle);
    GraphicsPort* port = CurrentPort();
    int16_t font = port->textFont;
    SetPortFontNumber(0, 0);
    CoordRect rect = item.rect;
    Handle record = NewEditRecord(&rect, &rect);
    // Without a record neither the erasing nor the text happens, but the font is still put back.
    if (record != nullptr) {
        CoordRect erased = item.rect;
        RectInset(&erased, -3, -3);
        // The erased area reaches 3 units beyond the item, as far as the bevel frame, so the frame
        // has to be drawn after the text.
        RectErase(&erased);
        // Wrapping is turned off before the text goes in and is drawn.
        if (IsOneLineItem(item.rect)) static_cast<EditRecord*>(HandleData(record))->noWrap = kEditNoWrap;
        if (text != nullptr) EditSetText(static_cast<const uint8_t*>(HandleData(text)), HandleSize(text), record);
        EditDrawArea(&rect, record);
        DisposeEditRecord(record);
    }
    SetPortFontNumber(0, font);
}

void DrawDefaultRing(DialogWindow* dialog) {
    DialogItem header{};
    // If the default item cannot be read, no ring is drawn.
    if (!ReadItem(dialog, dialog->defaultItem, &header)) return;
    PenSnapshot pen{};
    SavePenState(&pen);
    SetPenSize(1, 1);
    CoordRect ring = header.rect;
    RectFrame(&ring);
    RectInset(&ring, -1, -1);
    RoundRectFrame(&ring, kRingCorner);
    RestorePenState(&pen);
}

}  // namespace

void DrawEditItemText(DialogWindow*, const DialogItem& item) {
    DrawItemTextThroughRecord(item);
    DrawEditItemFrame(item);
}

void DrawStaticItemText(const DialogItem& item, PortColor back) {
    PascalString text{};
    ItemDisplayText(reinterpret_cast<Handle>(item.handle), text);
    ItemTextSettings settings(back);
    CoordRect rect = item.rect;
    // The first byte of a Pascal string is its length, so the characters start at text + 1.
    DrawTextInRect(text + 1, text[0], &rect, kTextAlignLeft);
}

void DrawDialogWindow(DialogWindow* dialog) {
    if (dialog == nullptr) return;
    DialogPortCurrent port(dialog);
    PaintDialogBackground(dialog);
    DrawWindowControls(&dialog->window);
    int16_t count = ItemCount(dialog);
    // Item numbers start at 1, and a later item is drawn over an earlier one where they overlap.
    for (int16_t item = 1; item <= count; ++item) {
        DialogItem header{};
        ReadItem(dialog, item, &header);
        switch (KindOfItem(header.type)) {
        case kItemEditText:
            DrawEditItemText(dialog, header);
            break;
        case kItemStaticText:
            DrawStaticItemText(header, kDialogGrey);
            break;
        case kItemUser:
            // A user item's handle may be a drawing procedure, a window or zero. Only a procedure
            // can be called; the other two get a bevel frame one unit outside the item.
            if (header.handle != 0 && !IsItemWindowHandle(header.handle)) {
                reinterpret_cast<DialogItemProc>(header.handle)(dialog, item);
            } else {
                CoordRect frame = header.rect;
                RectInset(&frame, -1, -1);
                DrawBevelFrame(frame);
            }
            break;
        case kItemIcon:
            if (header.handle != 0) DrawIconImage(header.rect, reinterpret_cast<Handle>(header.handle), kIconMode);
            break;
        default:
            break;
        }
    }
    // The ring comes after the items so that none of them paints over it.
    if (DefaultItemRingFlag() != 0) DrawDefaultRing(dialog);
    if (dialog->window.visible != 0 && dialog->editRecord != nullptr) {
        // The record is marked inactive first, so that EditActivate starts from the inactive state
        // even if the record was active before the repaint.
        static_cast<EditRecord*>(HandleData(dialog->editRecord))->active = 0;
        EditActivate(dialog->editRecord);
    }
}

LRESULT DrawPopupListEntry(HWND, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_DRAWITEM) return 0;
    const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // An itemID of -1 is sent for an empty combo box, which has no entry to draw.
    if (draw == nullptr || draw->itemID == static_cast<UINT>(-1)) return 0;
    HDC dc = draw->hDC;
    bool isSelected = (draw->itemState & ODS_SELECTED) != 0;
    LRESULT mark = SendMessage(draw->hwndItem, CB_GETITEMDATA, draw->itemID, 0);
    COLORREF text = GetSysColor(isSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    // Item data of 0 marks a greyed entry. This overrides the selected text colour, but the
    // highlight behind it stays.
    if (mark == 0) text = GetSysColor(COLOR_GRAYTEXT);
    COLORREF oldText = SetTextColor(dc, text);
    COLORREF oldBack = SetBkColor(dc, GetSysColor(isSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    char entry[256] = {};
    LRESULT length = SendMessage(draw->hwndItem, CB_GETLBTEXTLEN, draw->itemID, 0);
    // The length must be under 256 to leave room for the closing zero. An error (-1) or a longer
    // text counts as length 0, and only the background is drawn.
    if (length >= 0 && length < static_cast<LRESULT>(sizeof entry)) {
        SendMessage(draw->hwndItem, CB_GETLBTEXT, draw->itemID, reinterpret_cast<LPARAM>(entry));
    } else {
        length = 0;
    }
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    const RECT& box = draw->rcItem;
    // Centres the line in the entry: a 16-unit font in a 20-unit box starts 2 units down.
    int y = box.top + (box.bottom - box.top - metrics.tmHeight) / 2;
    // ETO_OPAQUE fills the whole box with the back colour, so no separate erase is needed even for
    // an empty text.
    ExtTextOut(dc, box.left + kEntryIndent, y, ETO_OPAQUE | ETO_CLIPPED, &box, entry, static_cast<UINT>(length),
               nullptr);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    if ((draw->itemState & ODS_FOCUS) != 0) DrawFocusRect(dc, &box);
    if (CurrentPort() != nullptr) ResetColors();
    return 0;
}
