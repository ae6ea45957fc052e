// shell/dialogs/font_choice_dialog.cpp: the modal list of installed font families.
// The list is unsorted, in the order of the installed-family table, so a
// list index is a family index.
#include <cstring>

#include "graphics/graphics.h"
#include "shell/dialogs/modal_loops.h"
#include "shell/events/program_entry.h"
#include "shell/windows/windows.h"

namespace {

constexpr int kOkButton = 1;
constexpr int kCancelButton = 2;
// Face names are kept to this many characters.
constexpr int kFaceNameMax = 31;

// A zero-ended copy of a PascalString.
void CopyToCString(const uint8_t* name, char* out) {
    std::memcpy(out, name + 1, name[0]);
    out[name[0]] = '\0';
}

void ListFamilies(HWND dialog) {
    int16_t cursor = 0;
    uint8_t name[256];
    char text[256];
    FirstFontFamily(&cursor);
    // The walk answers -1 together with the last family's name.
    while (cursor >= 0) {
        name[0] = 0;
        cursor = NextFontFamily(cursor, name);
        if (name[0] == 0) break;
        CopyToCString(name, text);
        SendDlgItemMessage(dialog, kFontChoiceList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
}

void CentreOnDesktop(HWND dialog) {
    RECT desktop{};
    RECT own{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    GetWindowRect(dialog, &own);
    const int left = (desktop.left + desktop.right) / 2 - (own.right - own.left) / 2;
    const int top = (desktop.top + desktop.bottom) / 2 - (own.bottom - own.top) / 2;
    SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// The selection's index, or -1 with none.
int EndWithSelection(HWND dialog) {
    const LRESULT selection = SendDlgItemMessage(dialog, kFontChoiceList, LB_GETCURSEL, 0, 0);
    const int result = selection < 0 ? kFontChoiceCancelled : static_cast<int>(selection);
    EndDialog(dialog, result);
    return result;
}

}  // namespace

BOOL FontChoiceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        ListFamilies(dialog);
        const auto* name = reinterpret_cast<const uint8_t*>(lParam);
        if (name != nullptr) {
            char text[256];
            CopyToCString(name, text);
            SendDlgItemMessage(dialog, kFontChoiceList, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>(text));
        }
        CentreOnDesktop(dialog);
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const bool isDoubleClick = id == kFontChoiceList && HIWORD(lParam) == LBN_DBLCLK;
        if (id == kOkButton || isDoubleClick) {
            EndWithSelection(dialog);
            return TRUE;
        }
        if (id == kCancelButton) {
            EndDialog(dialog, kFontChoiceCancelled);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

int16_t RunFontChoiceDialog(uint8_t* name) {
    if (name == nullptr) return kFontChoiceCancelled;
    const int result = DialogBoxParam(ProgramInstance(), MAKEINTRESOURCE(kFontChoiceTemplate), FrameWindowHandle(),
                                      FontChoiceDialogProc, reinterpret_cast<LPARAM>(name));
    if (result < 0) return static_cast<int16_t>(result);
    int16_t cursor = 0;
    uint8_t family[256];
    FirstFontFamily(&cursor);
    // The walk answers -1 with the last family's name: an empty name, not
    // the cursor, says the index lies past the table.
    for (int index = 0; index <= result; ++index) {
        if (cursor < 0) return kFontChoiceCancelled;
        family[0] = 0;
        cursor = NextFontFamily(cursor, family);
        if (family[0] == 0) return kFontChoiceCancelled;
    }
    const uint8_t length = family[0] > kFaceNameMax ? kFaceNameMax : family[0];
    name[0] = length;
    std::memcpy(name + 1, family + 1, length);
    return static_cast<int16_t>(result);
}
