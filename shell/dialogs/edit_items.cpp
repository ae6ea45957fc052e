// shell/dialogs/edit_items.cpp: edit-text items. Only the current item has an edit
// record; its text goes back into the item's handle when it stops being
// current and whenever the modal loop hands an item back.
#include <vector>

#include "shell/dialogs/dialogs_internal.h"

namespace {

// Keeps a dialog's single live edit record in step with its items. Activation builds a record from
// the item's handle, and deactivation writes the text back before disposing of it. The state is
// the dialog's editRecord and currentEdit: a null editRecord means that nothing is being edited,
// while currentEdit keeps the last item number, from which the Tab search goes on. The scrolling
// functions at the end serve one-line items, whose text runs on past the view.
constexpr int32_t kSelectAll = 32000;

EditRecord* Edit(Handle record) { return static_cast<EditRecord*>(HandleData(record)); }

// Compares the whole type, so an edit item that also carries the disabled bit does not count.
bool IsEnabledEditItem(const DialogItem& header) { return header.type == kItemEditText; }

// The text up to an offset, measured in the record's font.
int16_t RecordTextWidth(Handle record, int32_t start, int32_t end) {
    if (end <= start) return 0;
    const EditRecord r = *Edit(record);
    std::vector<uint8_t> text(static_cast<const uint8_t*>(HandleData(r.text)),
                              static_cast<const uint8_t*>(HandleData(r.text)) + r.textLength);
    // Measuring goes through the current port, so its font, face and size are borrowed here and
    // put back below.
    GraphicsPort* port = CurrentPort();
    int16_t font = port->textFont, size = port->textSize;
    uint8_t face = port->textFace;
    SetPortFontNumber(0, r.fontNumber);
    SetPortFontFace(0, r.face);
    SetPortFontSize(0, r.size);
    int16_t width = TextRunWidth(text.data(), static_cast<int16_t>(start), static_cast<int16_t>(end - start));
    SetPortFontNumber(0, font);
    SetPortFontFace(0, face);
    SetPortFontSize(0, size);
    return width;
}

}  // namespace

void ActivateEditItem(DialogWindow* dialog, int16_t item) {
    // The item number alone is not enough: deactivation leaves currentEdit set with no record.
    if (item == dialog->currentEdit && dialog->editRecord != nullptr) return;
    DialogItem header{};
    // Read before the old record is given up, so a bad item number leaves the current edit as it
    // was.
    if (!ReadItem(dialog, item, &header)) return;
    if (dialog->editRecord != nullptr) DeactivateEditItem(dialog, dialog->currentEdit);
    DialogPortCurrent port(dialog);
    CoordRect rect = header.rect;
    Handle record = NewEditRecord(&rect, &rect);
    // The old record is already gone by now, so callers must test editRecord after activating.
    if (record == nullptr) return;
    // One-line text does not wrap; the click loop hook scrolls it sideways during a drag.
    if (IsOneLineItem(header.rect)) {
        Edit(record)->noWrap = kEditNoWrap;
        EditSetClickLoopHook(EditItemClickLoop, record);
    }
    auto text = reinterpret_cast<Handle>(header.handle);
    if (text != nullptr) EditSetText(static_cast<const uint8_t*>(HandleData(text)), HandleSize(text), record);
    EditSetSelection(0, kSelectAll, record);
    if (dialog->window.visible != 0) EditActivate(record);
    dialog->editRecord = record;
    dialog->currentEdit = item;
}

void SaveEditItemText(DialogWindow* dialog) {
    if (dialog->editRecord == nullptr) return;
    DialogItem header{};
    if (!ReadItem(dialog, dialog->currentEdit, &header) || header.handle == 0) return;
    const EditRecord r = *Edit(dialog->editRecord);
    // Copied through a buffer: the resize may move the record's text.
    std::vector<uint8_t> text(static_cast<const uint8_t*>(HandleData(r.text)),
                              static_cast<const uint8_t*>(HandleData(r.text)) + r.textLength);
    SetHandleBytes(text.data(), reinterpret_cast<Handle>(header.handle), r.textLength);
}

// Works on the live record whatever number is passed. Saving must come before disposal, and the
// null afterwards makes a second call harmless.
void DeactivateEditItem(DialogWindow* dialog, int16_t) {
    if (dialog->editRecord == nullptr) return;
    SaveEditItemText(dialog);
    if (dialog->window.visible != 0) {
        DialogPortCurrent port(dialog);
        EditDeactivate(dialog->editRecord);
    }
    DisposeEditRecord(dialog->editRecord);
    dialog->editRecord = nullptr;
}

// Searches upward and wraps: with 5 items and item 4 current it tries 5, 1, 2, 3, 4. Coming back
// to the live item changes nothing.
void ActivateNextEditItem(DialogWindow* dialog) {
    if (dialog->editCountLess1 < 0) return;
    int16_t count = ItemCount(dialog);
    if (count == 0) return;
    int16_t item = dialog->currentEdit;
    for (int16_t step = 0; step < count; ++step) {
        item = static_cast<int16_t>(item < 1 || item >= count ? 1 : item + 1);
        DialogItem header{};
        ReadItem(dialog, item, &header);
        if (!IsEnabledEditItem(header)) continue;
        ActivateEditItem(dialog, item);
        return;
    }
}

void SelectEditItemText(DialogWindow* dialog, int16_t item, int16_t start, int16_t end) {
    DialogItem header{};
    // Tests only the kind, so the program can select a disabled edit item that Tab and clicks pass
    // over.
    if (!ReadItem(dialog, item, &header) || KindOfItem(header.type) != kItemEditText) return;
    ActivateEditItem(dialog, item);
    if (dialog->editRecord == nullptr) return;
    DialogPortCurrent port(dialog);
    EditSetSelection(start, end, dialog->editRecord);
}

// The lowest-numbered match wins where items overlap; 0 means none, as items count from 1.
int16_t EditItemAtPoint(DialogWindow* dialog, CoordPoint point) {
    int16_t count = ItemCount(dialog);
    for (int16_t item = 1; item <= count; ++item) {
        DialogItem header{};
        ReadItem(dialog, item, &header);
        if (IsEnabledEditItem(header) && RectContainsPoint(point, header.rect)) return item;
    }
    return 0;
}

// Moves only as far as needed: with a view from 10 to 110, a selection ending at 130 scrolls by
// -20 going forward, and one starting at 4 scrolls by 6 going backward.
void ScrollEditSelectionIntoView(Handle record, bool isForward) {
    const EditRecord r = *Edit(record);
    auto left = static_cast<int16_t>(r.destinationRect.left + RecordTextWidth(record, 0, r.selectionStart));
    auto right = static_cast<int16_t>(left + RecordTextWidth(record, r.selectionStart, r.selectionEnd));
    if (isForward && right > r.viewRect.right) {
        EditScrollBy(static_cast<int16_t>(r.viewRect.right - right), 0, record);
    } else if (!isForward && left < r.viewRect.left) {
        EditScrollBy(static_cast<int16_t>(r.viewRect.left - left), 0, record);
    }
}

void EditItemClickLoop(CoordPoint* pointer, Handle record) {
    const EditRecord r = *Edit(record);
    if (pointer->h < r.viewRect.left) ScrollEditSelectionIntoView(record, false);
    if (pointer->h > r.viewRect.right) ScrollEditSelectionIntoView(record, true);
}
