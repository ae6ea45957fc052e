// shell/dialogs/alerts.cpp: alerts and dialogs placed on the screen and run with
// the default filter, and the standard error alerts whose texts are the
// parameter texts: 1050 with four texts of string list 2 or the caller's,
// 1065 the larger one.
#include "shell/events/cursors.h"
#include "shell/dialogs/dialogs_internal.h"

namespace {

// Places alert and dialog templates on the screen and then runs or opens them. The alerts here
// pass through RunAlert, which writes the new position into the template before choosing the
// runner for the kind. The error alerts set the parameter texts first, because the runner is given
// only an id and a filter. Dialogs opened by OpenCentredDialog also get a procedure that draws the
// ring round the default button.
constexpr int32_t kTemplateRectBytes = 8;
constexpr int16_t kItemProcItem = 3;
constexpr int32_t kRingCorner = (4 << 16) | 4;

const uint8_t* Empty() { return reinterpret_cast<const uint8_t*>(""); }

}  // namespace

// Centres the rectangle across and leaves a third of the spare height above it. On a 640 by 480
// screen a 200 by 120 box gets left (640 - 200) / 2 = 220 and top (480 - 120) / 3 = 120. The size
// is taken first because left and top are overwritten.
void PlaceRectOnScreen(CoordRect* rect) {
    CoordRect screen{};
    GetScreenRect(&screen);
    int16_t width = static_cast<int16_t>(rect->right - rect->left);
    int16_t height = static_cast<int16_t>(rect->bottom - rect->top);
    rect->left = static_cast<int16_t>((screen.right - screen.left - width) / 2);
    rect->top = static_cast<int16_t>((screen.bottom - screen.top - height) / 3);
    rect->right = static_cast<int16_t>(rect->left + width);
    rect->bottom = static_cast<int16_t>(rect->top + height);
}

// The template itself keeps the placed rectangle.
void CentreTemplateRect(Handle templateHandle) {
    if (templateHandle == nullptr || HandleData(templateHandle) == nullptr) return;
    if (HandleSize(templateHandle) < kTemplateRectBytes) return;
    auto* bytes = static_cast<uint8_t*>(HandleData(templateHandle));
    // The template starts with four big-endian 16-bit numbers in the order top, left, bottom,
    // right; the write below must keep that order.
    CoordRect rect{static_cast<int16_t>(ReadBe16(bytes)), static_cast<int16_t>(ReadBe16(bytes + 2)),
                   static_cast<int16_t>(ReadBe16(bytes + 4)), static_cast<int16_t>(ReadBe16(bytes + 6))};
    PlaceRectOnScreen(&rect);
    WriteBe16(bytes, static_cast<uint16_t>(rect.top));
    WriteBe16(bytes + 2, static_cast<uint16_t>(rect.left));
    WriteBe16(bytes + 4, static_cast<uint16_t>(rect.bottom));
    WriteBe16(bytes + 6, static_cast<uint16_t>(rect.right));
}

int16_t RunAlert(int16_t alertId, int16_t kind, DialogFilterProc filter) {
    // The runners below take only the id, so the placement reaches them through the template and
    // has to come first.
    CentreTemplateRect(GetResourceAny(kAlertType, alertId));
    switch (kind) {
    case kPlainAlertKind: return RunPlainAlert(alertId, filter);
    case kStopAlertKind: return RunStopAlert(alertId, filter);
    case kNoteAlertKind: return RunNoteAlert(alertId, filter);
    // Any kind not listed above runs as a caution alert.
    default: return RunCautionAlert(alertId, filter);
    }
}

int16_t ShowAlertById(int32_t idAndKind) {
    UseArrowCursor();
    // The low word is the alert and the high word the kind: 0x0001041A means alert 1050 with kind
    // 1.
    auto alertId = static_cast<int16_t>(idAndKind & 0xFFFF);
    auto kind = static_cast<int16_t>((idAndKind >> 16) & 0xFFFF);
    return RunAlert(alertId, kind, DefaultDialogFilter);
}

void RunTopDialog(int16_t* item) {
    UseArrowCursor();
    RunModalDialog(DefaultDialogFilter, item);
}

DialogWindow* OpenCentredDialog(int16_t dialogId, DialogWindow* storage, WindowPortRecord* behind) {
    UseArrowCursor();
    CentreTemplateRect(GetResourceAny(kDialogType, dialogId));
    return OpenDialogWithItemProc(dialogId, storage, behind, DrawDefaultButtonRing);
}

DialogWindow* OpenDialogWithItemProc(int16_t dialogId, DialogWindow* storage, WindowPortRecord* behind,
                                     DialogItemProc procedure) {
    DialogWindow* dialog = OpenDialogFromTemplate(dialogId, storage, behind);
    // The procedure address is stored as the handle of item 3, so a template used here must keep
    // that item free for it.
    if (dialog != nullptr) SetDialogItemHandle(dialog, kItemProcItem, reinterpret_cast<intptr_t>(procedure));
    return dialog;
}

// Ignores the item number it is called with and rings the dialog's defaultItem: a plain frame on
// the item's edge and a rounded one a unit outside. The caller's pen is put back at the end.
void DrawDefaultButtonRing(DialogWindow* dialog, int16_t) {
    CoordRect ring{};
    DialogItemRect(dialog, dialog->defaultItem, &ring);
    PenSnapshot pen{};
    SavePenState(&pen);
    SetPenSize(1, 1);
    RectFrame(&ring);
    RectInset(&ring, -1, -1);
    RoundRectFrame(&ring, kRingCorner);
    RestorePenState(&pen);
}

void ShowErrorAlertText(const uint8_t* text) {
    SetParameterTexts(text, Empty(), Empty(), Empty());
    RunAlert(kErrorAlertId, kStopAlertKind, nullptr);
}

// ShowErrorAlertStrings of the core reaches this through the shell services
// that InitDialogManager installs.
void ShowErrorAlertFromStrings(int16_t first, int16_t second, int16_t third, int16_t fourth) {
    const int16_t items[] = {first, second, third, fourth};
    PascalString texts[4] = {};
    const uint8_t* given[4] = {};
    for (int index = 0; index < 4; ++index) {
        if (items[index] < 0) continue;  // the text it had
        // Zero skips the lookup but still passes the zeroed buffer, whereas a negative number
        // passes null.
        if (items[index] > 0) {
            // The item number goes in the high word and the list in the low word, so item 5 of
            // list 2 is 0x00050002.
            int32_t listIndex = static_cast<int32_t>(static_cast<uint32_t>(items[index]) << 16 |
                                                     static_cast<uint16_t>(kErrorStringList));
            // Each text has its own buffer, so a later lookup cannot disturb one already fetched.
            CopyPascal(IndexedStringStatic(listIndex), texts[index], kPascalMaximum);
        }
        given[index] = texts[index];
    }
    SetParameterTexts(given[0], given[1], given[2], given[3]);
    RunAlert(kErrorAlertId, kStopAlertKind, nullptr);
}

void ShowLargeErrorAlert(const uint8_t* text0, const uint8_t* text1, const uint8_t* text2, const uint8_t* text3) {
    SetParameterTexts(text0, text1, text2, text3);
    RunAlert(kLargeErrorAlertId, kStopAlertKind, nullptr);
}

void RecursionErrorDialog(intptr_t value) {
    UseArrowCursor();
    RunRecursionDialog(value);
}
