// platform/user/controls_internal.h: what the control and dialog files share.
#pragma once
#include <string>

#include "platform/user/user_internal.h"

namespace user {

// The system classes (BUTTON, STATIC, LISTBOX, COMBOBOX, EDIT, SCROLLBAR, the dialog
// class), registered when first asked for.
void RegisterControlClasses();
constexpr char kDialogClassName[] = "#32770";

// Tells the parent: WM_COMMAND(id, MAKELONG(control, code)).
void NotifyParent(HWND control, WORD code);
// Asks the parent for a control's colours (WM_CTLCOLOR) and answers the
// brush to paint its background with.
HBRUSH ControlColors(HWND control, HDC dc, WORD kind);
// The font a control draws with: its WM_SETFONT font, else the system font.
HFONT ControlFont(HWND control);
void SetControlFont(HWND control, HFONT font);
std::string WindowText(HWND window);
// WM_PAINT of a control that draws all of its client area with `paint`.
void PaintControl(HWND handle, Window& window, void (*paint)(Window& window, HDC dc));
// Invalidates the whole control without erasing and paints it now.
void RedrawControl(HWND handle);

// Class procedures.
LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ScrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A combo box's list: its owner-drawn items go to the combo box's parent
// as the combo box's, and it sends no notifications of its own.
void SetListOwnerDrawTarget(HWND list, HWND target, UINT controlType, UINT controlId);
void SetListItemWindow(HWND list, HWND itemWindow);
// The item under a point of the list's client area, -1 for none.
int ListItemAtPoint(HWND list, POINT client);

}  // namespace user
