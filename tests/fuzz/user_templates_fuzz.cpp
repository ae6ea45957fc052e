// tests/fuzz/user_templates_fuzz.cpp: the template forms USER reads from raw
// bytes. The first byte picks the form; the rest is a DIALOG template made
// into a modeless and a modal dialog, a MENU template loaded, walked and
// shown as a menu bar, or an accelerator table that translates a few keys.
#include <cstring>
#include <vector>

#include "platform/kernel/global_memory.h"
#include "platform/user/user.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

HWND gOwner = nullptr;

BOOL EndingDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        EndDialog(dialog, 7);
        return TRUE;
    }
    return FALSE;
}

BOOL QuietDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

// Messages left by the calls, handled before the next input.
void Pump() {
    MSG message;
    for (int count = 0; count < 1000 && PeekMessage(&message, nullptr, 0, 0, PM_REMOVE); ++count) {
        DispatchMessage(&message);
    }
}

// Whether the template's window is of the dialog class: its class name
// (after the style, count, rectangle and menu name) is empty.
bool HasDialogClass(const uint8_t* bytes, size_t size) {
    size_t at = 13;
    if (at < size && bytes[at] == 0xFF) {
        at += 3;
    } else {
        while (at < size && bytes[at] != 0) ++at;
        ++at;
    }
    return at < size && bytes[at] == 0;
}

void MakeDialogs(const uint8_t* bytes, size_t size) {
    HWND dialog = CreateDialogIndirectParam(nullptr, bytes, size, gOwner, QuietDialogProc, 0);
    if (dialog == nullptr) {
        FuzzCheck(DialogBoxIndirectParam(nullptr, bytes, size, gOwner, EndingDialogProc, 0) == -1);
        return;
    }
    Pump();
    DestroyWindow(dialog);
    // A window of another class (EDIT, say) never passes messages to the
    // dialog procedure, so nothing ends its modal loop but the user, as on
    // Windows: such templates are made modeless only.
    if (HasDialogClass(bytes, size)) {
        FuzzCheck(DialogBoxIndirectParam(nullptr, bytes, size, gOwner, EndingDialogProc, 0) == 7);
    }
}

void WalkMenu(HMENU menu, int depth) {
    int count = GetMenuItemCount(menu);
    FuzzCheck(count >= 0);
    for (int position = 0; position < count; ++position) {
        char text[8];
        int length = GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
        FuzzCheck(length >= 0 && length < static_cast<int>(sizeof text));
        GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
        GetMenuItemID(menu, position);
        if (HMENU popup = GetSubMenu(menu, position)) {
            FuzzCheck(depth < 32);
            WalkMenu(popup, depth + 1);
        }
    }
}

void LoadMenuTemplate(const uint8_t* bytes, size_t size) {
    HMENU menu = LoadMenuFromBytes(bytes, size);
    if (menu == nullptr) return;
    WalkMenu(menu, 0);
    SetMenu(gOwner, menu);
    Pump();
    SetMenu(gOwner, nullptr);
    DestroyMenu(menu);
}

void TranslateKeys(const uint8_t* bytes, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(size));
    if (block == nullptr) return;
    if (size > 0) {
        std::memcpy(GlobalLock(block), bytes, size);
        GlobalUnlock(block);
    }
    HACCEL table = AcceleratorsFromGlobal(block);
    const UINT messages[] = {WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR, WM_SYSCHAR, WM_KEYUP};
    for (size_t entry = 0; entry + 5 <= size && entry < 40; entry += 5) {
        for (UINT kind : messages) {
            MSG message {};
            message.hwnd = gOwner;
            message.message = kind;
            message.wParam = bytes[entry + 1] | (bytes[entry + 2] << 8);
            TranslateAccelerator(gOwner, table, &message);
        }
    }
    GlobalFree(block);
    Pump();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    WNDCLASS windowClass {};
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "FuzzOwner";
    RegisterClass(&windowClass);
    gOwner = CreateWindow("FuzzOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                          nullptr, nullptr);
    FuzzCheck(gOwner != nullptr);
    Pump();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 0x4000) return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    switch (data[0] % 3) {
    case 0: MakeDialogs(bytes.data(), bytes.size()); break;
    case 1: LoadMenuTemplate(bytes.data(), bytes.size()); break;
    default: TranslateKeys(bytes.data(), bytes.size()); break;
    }
    return 0;
}
