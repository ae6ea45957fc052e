// platform/user/static_control.cpp: the STATIC class: text (wrapped unless
// SS_LEFTNOWORDWRAP or SS_SIMPLE) on the brush the parent answers for
// CTLCOLOR_STATIC, and the plain rectangles and frames.
#include <cstdlib>
#include <map>

#include "platform/gdi/gdi.h"
#include "platform/user/controls_internal.h"

namespace user {
namespace {

// The icon an SS_ICON control shows: named by its text at creation (then
// the control's own, destroyed with it), or set.
std::map<HWND, HICON>& StaticIcons() {
    static std::map<HWND, HICON> icons;
    return icons;
}

// Kept apart from the shown icon because STM_SETICON replaces only that one: the icon loaded at
// creation stays recorded here until WM_NCDESTROY destroys it, and an icon set later is never
// destroyed here.
std::map<HWND, HICON>& OwnIcons() {
    static std::map<HWND, HICON> icons;
    return icons;
}

void Paint(Window& window, HDC dc) {
    RECT client;
    GetClientRect(window.handle, &client);
    // The low four bits hold one kind as a number, not separate flags, so kinds are compared
    // whole.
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
    case SS_ICON: {
        // Filling first clears the previous icon, since WM_ERASEBKGND paints nothing.
        FillRect(dc, &client, ControlColors(window.handle, dc, CTLCOLOR_STATIC));
        auto it = StaticIcons().find(window.handle);
        if (it != StaticIcons().end() && it->second != nullptr) {
            DrawIcon(dc, 0, 0, it->second);
        }
        return;
    }
    default:
        break;
    }
    // Asked before the text colour is chosen, so that the grey of a disabled control overrides a
    // colour the parent set on the DC while answering.
    HBRUSH brush = ControlColors(window.handle, dc, CTLCOLOR_STATIC);
    FillRect(dc, &client, brush);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(ControlFont(window.handle)));
    SetBkMode(dc, TRANSPARENT);
    if ((window.style & WS_DISABLED) != 0) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    // A kind that matches none of the tests below, such as SS_LEFTNOWORDWRAP, keeps only tab
    // expansion and breaks lines just where the text does.
    UINT format = DT_EXPANDTABS;
    if ((window.style & SS_NOPREFIX) != 0) format |= DT_NOPREFIX;
    if (kind == SS_CENTER) format |= DT_CENTER | DT_WORDBREAK;
    if (kind == SS_RIGHT) format |= DT_RIGHT | DT_WORDBREAK;
    if (kind == SS_LEFT) format |= DT_WORDBREAK;
    if (kind == SS_SIMPLE) format |= DT_SINGLELINE;
    DrawText(dc, window.text.c_str(), -1, &client, format);
    // The control's font must not stay selected in a DC that outlives this call.
    SelectObject(dc, oldFont);
}

}  // namespace

LRESULT StaticProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr) {
        return 0;
    }
    switch (message) {
    case WM_CREATE:
        StaticIcons().erase(handle);
        OwnIcons().erase(handle);
        if ((window->style & 0x0F) == SS_ICON) {
            // The text names the icon: a name, or "#" and a number.
            std::string name = window->text;
            // "#12" gives resource number 12; a lone "#" is too short and counts as a name. The
            // pointer may lead into name's buffer, so name must live until LoadIcon returns.
            LPCSTR resource = name.size() > 1 && name[0] == '#' ? MAKEINTRESOURCE(std::strtoul(name.c_str() + 1, nullptr, 10))
                                                                : name.c_str();
            StaticIcons()[handle] = name.empty() ? nullptr : LoadIcon(window->instance, resource);
            OwnIcons()[handle] = StaticIcons()[handle];
            // The control takes the icon's size, 32 by 32, whatever size it was created with; its
            // position stays.
            SetWindowPos(handle, nullptr, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    case STM_SETICON: {
        // Indexing adds a null entry for a control that had no icon, so the answer is then NULL.
        HICON old = StaticIcons()[handle];
        StaticIcons()[handle] = reinterpret_cast<HICON>(wParam);
        InvalidateRect(handle, nullptr, FALSE);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(StaticIcons()[handle]);
    case WM_NCDESTROY:
        if (OwnIcons().count(handle) != 0) {
            DestroyIcon(OwnIcons()[handle]);
            OwnIcons().erase(handle);
        }
        StaticIcons().erase(handle);
        return 0;
    case WM_PAINT:
        PaintControl(handle, *window, Paint);
        return 0;
    case WM_ERASEBKGND:
        // Nonzero reports the background as erased; Paint does the filling itself, which avoids a
        // flicker between the two.
        return 1;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_SETTEXT:
    case WM_ENABLE: {
        // The default handling runs first so that the repaint, forced at once by UpdateWindow,
        // shows the new text or enabled state.
        LRESULT result = DefWindowProc(handle, message, wParam, lParam);
        InvalidateRect(handle, nullptr, FALSE);
        UpdateWindow(handle);
        return result;
    }
    case WM_SETFONT:
        SetControlFont(handle, reinterpret_cast<HFONT>(wParam));
        // lParam carries the sender's wish for a redraw; with zero the new font shows at the next
        // paint.
        if (lParam != 0) InvalidateRect(handle, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(window->font);
    default:
        return DefWindowProc(handle, message, wParam, lParam);
    }
}

}  // namespace user
