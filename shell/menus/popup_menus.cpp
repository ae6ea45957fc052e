// shell/menus/popup_menus.cpp: pop-up menus tracked at a point of the current
// port's window, the initial item over the point.
#include "graphics/graphics.h"
#include "platform/kernel/kernel.h"
#include "shell/menus/menus_internal.h"

namespace {

// kNoPopUpTracked, 0 while tracking with no choice yet, else the command id
// of the choice.
int32_t popUpResult = kNoPopUpTracked;

}  // namespace

int32_t PopUpMenuResult() { return popUpResult; }
void SetPopUpMenuResult(int32_t commandId) { popUpResult = commandId; }

// The choice arrives as a WM_COMMAND, which the window procedures store in
// the result while it is 0.
int32_t TrackPopUpMenu(MenuRef menu, int16_t v, int16_t h, int16_t initialItem) {
    HMENU windowsMenu = WindowsMenuOfRef(menu);
    GraphicsPort* port = CurrentPort();
    HWND window = port != nullptr ? port->window : nullptr;
    if (windowsMenu == nullptr || window == nullptr || !IsWindow(window)) return 0;

    popUpResult = 0;
    POINT at{h, v};
    ClientToScreen(window, &at);
    int16_t count = NumberOfMenuItems(menu);
    if (initialItem > count) initialItem = static_cast<int16_t>(count + 1);
    if (initialItem < 1) initialItem = 1;
    at.y -= (initialItem - 1) * GetSystemMetrics(SM_CYMENU) + 2;
    RECT windowRect;
    GetWindowRect(window, &windowRect);
    if (TrackPopupMenu(windowsMenu, TPM_LEFTBUTTON, at.x - 1, at.y - 1, 0, window, &windowRect)) {
        MSG command;
        while (PeekMessage(&command, window, WM_COMMAND, WM_COMMAND, PM_REMOVE)) DispatchMessage(&command);
        // The release that ended the menu is the card's too.
        MSG release{};
        release.hwnd = window;
        release.message = WM_LBUTTONUP;
        GetCursorPos(&release.pt);
        POINT client = release.pt;
        ScreenToClient(window, &client);
        release.lParam = MAKELPARAM(client.x, client.y);
        release.time = GetTickCount();
        DispatchMessage(&release);
    }
    int32_t chosen = popUpResult;
    popUpResult = kNoPopUpTracked;
    if (chosen <= 0) return 0;
    return SplitMenuCommand(static_cast<uint16_t>(chosen));
}
