// platform/user/controls_common.cpp: the system control classes and what
// the controls share: notifying the parent, asking it for colours, fonts.
#include "platform/gdi/gdi.h"
#include "platform/user/controls_internal.h"

namespace user {
namespace {

// The record starts zeroed, so these classes have no background brush or menu.
void RegisterOne(LPCSTR name, WNDPROC proc, UINT style, int extraBytes) {
    WNDCLASS info{};
    info.style = style;
    info.lpfnWndProc = proc;
    info.cbWndExtra = extraBytes;
    info.hCursor = LoadCursor(nullptr, IDC_ARROW);
    info.lpszClassName = name;
    RegisterSystemClass(info);
}

}  // namespace

void RegisterControlClasses() {
    // BUTTON is the first class registered below, so finding it means an earlier call has been
    // here.
    if (FindClass("BUTTON", nullptr) != nullptr) {
        return;
    }
    RegisterOne("BUTTON", ButtonProc, CS_DBLCLKS | CS_PARENTDC, 0);
    RegisterOne("STATIC", StaticProc, CS_PARENTDC, 0);
    RegisterOne("LISTBOX", ListBoxProc, CS_DBLCLKS | CS_PARENTDC, 0);
    RegisterOne("COMBOBOX", ComboBoxProc, CS_DBLCLKS | CS_PARENTDC, 0);
    RegisterOne("EDIT", EditProc, CS_DBLCLKS | CS_PARENTDC, 0);
    RegisterOne("SCROLLBAR", ScrollBarProc, CS_PARENTDC, 0);
    RegisterOne(kDialogClassName, DefDlgProc, CS_SAVEBITS, DLGWINDOWEXTRA);
}

// Does nothing for a window without WS_CHILD, whose parent would be an owner and not expect a
// control's messages. For a control with handle index 0x25, CBN_SELCHANGE (1) gives an lParam of
// 0x00010025.
void NotifyParent(HWND control, WORD code) {
    Window* window = FindWindowRecord(control);
    if (window == nullptr || (window->style & WS_CHILD) == 0) {
        return;
    }
    SendMessage(window->parent, WM_COMMAND, window->id,
                MAKELPARAM(static_cast<WORD>(HandleIndex(control)), code));
}

// A control without a living parent, or placed right on the desktop, gets the default colours. A
// parent that answers 0 gets the window colour, so callers can always fill with the result.
HBRUSH ControlColors(HWND control, HDC dc, WORD kind) {
    Window* window = FindWindowRecord(control);
    HWND parent = window == nullptr ? nullptr : window->parent;
    LRESULT brush = parent == nullptr || !IsWindow(parent) || parent == GetDesktopWindow()
                        ? DefWindowProc(control, WM_CTLCOLOR, reinterpret_cast<WPARAM>(dc),
                                        MAKELPARAM(static_cast<WORD>(HandleIndex(control)), kind))
                        : SendMessage(parent, WM_CTLCOLOR, reinterpret_cast<WPARAM>(dc),
                                      MAKELPARAM(static_cast<WORD>(HandleIndex(control)), kind));
    return brush != 0 ? reinterpret_cast<HBRUSH>(brush) : SystemColorBrush(COLOR_WINDOW);
}

HFONT ControlFont(HWND control) {
    Window* window = FindWindowRecord(control);
    if (window != nullptr && window->font != nullptr) {
        return window->font;
    }
    return reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// Only stores the handle; redrawing is left to the caller.
void SetControlFont(HWND control, HFONT font) {
    if (Window* window = FindWindowRecord(control)) {
        window->font = font;
    }
}

// `paint` must run between BeginPaint and EndPaint. BeginPaint marks the area as painted; without
// it WM_PAINT would keep coming back.
void PaintControl(HWND handle, Window& window, void (*paint)(Window& window, HDC dc)) {
    PAINTSTRUCT paintStruct;
    HDC dc = BeginPaint(handle, &paintStruct);
    paint(window, dc);
    EndPaint(handle, &paintStruct);
}

void RedrawControl(HWND handle) {
    InvalidateRect(handle, nullptr, FALSE);
    UpdateWindow(handle);
}

// Answers a copy, which is empty when the handle has no window record.
std::string WindowText(HWND window) {
    Window* record = FindWindowRecord(window);
    return record == nullptr ? std::string() : record->text;
}

}  // namespace user
