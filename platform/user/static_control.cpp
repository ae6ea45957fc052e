// platform/user/static_control.cpp: the STATIC class: text (wrapped unless
// SS_LEFTNOWORDWRAP or SS_SIMPLE) on the brush the parent answers for
// CTLCOLOR_STATIC, and the plain rectangles and frames.
#include "platform/gdi/gdi.h"
#include "platform/user/controls_internal.h"

namespace user {
namespace {

void Paint(Window& window, HDC dc) {
    RECT client;
    GetClientRect(window.handle, &client);
    DWORD kind = window.style & 0x0F;
    switch (kind) {
    case SS_BLACKRECT:
        FillWithSystemColor(dc, client, COLOR_WINDOWFRAME);
        return;
    case SS_GRAYRECT:
        FillWithSystemColor(dc, client, COLOR_BACKGROUND);
        return;
    case SS_WHITERECT:
        FillWithSystemColor(dc, client, COLOR_WINDOW);
        return;
    case SS_BLACKFRAME:
        FrameRect(dc, &client, SystemColorBrush(COLOR_WINDOWFRAME));
        return;
    case SS_GRAYFRAME:
        FrameRect(dc, &client, SystemColorBrush(COLOR_BACKGROUND));
        return;
    case SS_WHITEFRAME:
        FrameRect(dc, &client, SystemColorBrush(COLOR_WINDOW));
        return;
    case SS_ICON:
        // FIXME: icons are drawn once icon resources can be loaded; the
        // control keeps its place meanwhile.
        return;
    default:
        break;
    }
    HBRUSH brush = ControlColors(window.handle, dc, CTLCOLOR_STATIC);
    FillRect(dc, &client, brush);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(ControlFont(window.handle)));
    SetBkMode(dc, TRANSPARENT);
    if ((window.style & WS_DISABLED) != 0) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    UINT format = DT_EXPANDTABS;
    if ((window.style & SS_NOPREFIX) != 0) format |= DT_NOPREFIX;
    if (kind == SS_CENTER) format |= DT_CENTER | DT_WORDBREAK;
    if (kind == SS_RIGHT) format |= DT_RIGHT | DT_WORDBREAK;
    if (kind == SS_LEFT) format |= DT_WORDBREAK;
    if (kind == SS_SIMPLE) format |= DT_SINGLELINE;
    DrawText(dc, window.text.c_str(), -1, &client, format);
    SelectObject(dc, oldFont);
}

}  // namespace

LRESULT StaticProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr) {
        return 0;
    }
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(handle, &paint);
        Paint(*window, dc);
        EndPaint(handle, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_SETTEXT:
    case WM_ENABLE: {
        LRESULT result = DefWindowProc(handle, message, wParam, lParam);
        InvalidateRect(handle, nullptr, FALSE);
        UpdateWindow(handle);
        return result;
    }
    case WM_SETFONT:
        SetControlFont(handle, reinterpret_cast<HFONT>(wParam));
        if (lParam != 0) InvalidateRect(handle, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(window->font);
    default:
        return DefWindowProc(handle, message, wParam, lParam);
    }
}

}  // namespace user
