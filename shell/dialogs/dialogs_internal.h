// shell/dialogs/dialogs_internal.h: what the dialog manager's files share.
#pragma once
#include "shell/dialogs/dialogs.h"

// Template damage: remembered for LastDialogTemplateError and, in debug
// builds, logged with the line that saw it. Answers the code.
ErrorCode TemplateDamage(uint32_t type, int16_t id, ErrorCode code, int line);
#define QRV_TEMPLATE_DAMAGE(type, id, code) TemplateDamage(type, id, code, __LINE__)
void SetLastDialogTemplateError(ErrorCode code);

// Items of a dialog's list by number; false for one out of range.
bool ReadItem(DialogWindow* dialog, int16_t item, DialogItem* header);
void WriteItem(DialogWindow* dialog, int16_t item, const DialogItem& header);
int16_t ItemCount(DialogWindow* dialog);
constexpr uint8_t kEditTypeBits = kItemEditText | kItemStaticText;  // exchanged by SetEditItemStatic

// Makes the handles of a new dialog's items and counts its edit-text items.
void BuildDialogItems(DialogWindow* dialog);
// Releases the items' controls, text handles and pop-up windows.
void ReleaseDialogItems(DialogWindow* dialog);

// Drawing of single items, with the dialog's port current.
void DrawEditItemText(DialogWindow* dialog, const DialogItem& item);
void DrawStaticItemText(const DialogItem& item, PortColor back);
// A one-line edit item is less than two default text sizes high.
constexpr int16_t kOneLineItemHeight = 24;
inline bool IsOneLineItem(const CoordRect& rect) { return rect.bottom - rect.top < kOneLineItemHeight; }
// The light grey of dialogs.
constexpr PortColor kDialogGrey = 0x02C0C0C0;
// The dialog's port current for the length of a scope.
class DialogPortCurrent {
public:
    explicit DialogPortCurrent(DialogWindow* dialog) : previous_(SwapCurrentPort(&dialog->window.port)) {}
    ~DialogPortCurrent() { SetCurrentPort(previous_); }
    DialogPortCurrent(const DialogPortCurrent&) = delete;
    DialogPortCurrent& operator=(const DialogPortCurrent&) = delete;

private:
    GraphicsPort* previous_;
};

// Edit records of edit-text items: the one-line setting and its click hook.
void ScrollEditSelectionIntoView(Handle record, bool isForward);
void EditItemClickLoop(CoordPoint* pointer, Handle record);

// The pop-up item's list window, or null.
HWND ItemPopupWindow(const DialogItem& item);
