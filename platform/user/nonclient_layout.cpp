// platform/user/nonclient_layout.cpp: where the parts of a window's frame
// lie, in the Windows 3.1 layout. From the outside in:
//   frame      SM_CXFRAME for a sizing frame; SM_CXDLGFRAME + 1 for a dialog
//              frame (WS_DLGFRAME alone, or WS_EX_DLGMODALFRAME); 1 for a
//              thin border (WS_BORDER, and every caption without a frame)
//   caption    SM_CYCAPTION - 1 rows: the system-menu box at the left, the
//              minimise and maximise boxes at the right (SM_CXSIZE each),
//              the title between; its last row is the line under it
//   menu bar   SM_CYMENU rows for each line of items (they wrap when the
//              bar is too narrow) and one line under them (top-level windows)
//   scroll bar SM_CXVSCROLL at the right, SM_CYHSCROLL at the bottom
// AdjustWindowRect counts SM_CYMENU for the menu bar, one row less than the
// bar takes, as Windows 3.1 does.
#include "platform/user/user_internal.h"

namespace user {
namespace {

bool HasDialogFrame(DWORD style, DWORD exStyle) {
    if ((style & WS_THICKFRAME) != 0) {
        return false;
    }
    return (exStyle & WS_EX_DLGMODALFRAME) != 0 || (style & WS_CAPTION) == WS_DLGFRAME;
}

bool PointIn(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

bool HasMenuBar(const Window& window) {
    return (window.style & WS_CHILD) == 0 && window.menu != nullptr;
}

}  // namespace

FrameLayout FrameLayoutFor(DWORD style, DWORD exStyle, bool hasMenu) {
    FrameLayout layout;
    if ((style & WS_THICKFRAME) != 0) {
        layout.frameX = GetSystemMetrics(SM_CXFRAME);
        layout.frameY = GetSystemMetrics(SM_CYFRAME);
    } else if (HasDialogFrame(style, exStyle)) {
        layout.frameX = GetSystemMetrics(SM_CXDLGFRAME) + GetSystemMetrics(SM_CXBORDER);
        layout.frameY = GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYBORDER);
    } else if ((style & WS_BORDER) != 0) {
        layout.frameX = GetSystemMetrics(SM_CXBORDER);
        layout.frameY = GetSystemMetrics(SM_CYBORDER);
    }
    layout.hasCaption = (style & WS_CAPTION) == WS_CAPTION;
    layout.hasMenuBar = hasMenu && (style & WS_CHILD) == 0;
    layout.hasVScroll = (style & WS_VSCROLL) != 0;
    layout.hasHScroll = (style & WS_HSCROLL) != 0;
    return layout;
}

RECT ClientRectForWindowRect(const RECT& windowRect, DWORD style, DWORD exStyle, HMENU menu) {
    FrameLayout layout = FrameLayoutFor(style, exStyle, menu != nullptr);
    RECT client = windowRect;
    client.left += layout.frameX;
    client.right -= layout.frameX;
    client.top += layout.frameY;
    client.bottom -= layout.frameY;
    if (layout.hasCaption) {
        client.top += GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER);
    }
    if (layout.hasMenuBar) {
        int rows = MenuBarRows(menu, windowRect.right - windowRect.left - 2 * layout.frameX);
        client.top += rows * GetSystemMetrics(SM_CYMENU) + GetSystemMetrics(SM_CYBORDER);
    }
    if (layout.hasVScroll) {
        client.right -= GetSystemMetrics(SM_CXVSCROLL);
    }
    if (layout.hasHScroll) {
        client.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    }
    if (client.right < client.left) {
        client.right = client.left;
    }
    if (client.bottom < client.top) {
        client.bottom = client.top;
    }
    return client;
}

RECT CaptionRect(const Window& window) {
    RECT rect = WindowRectOnScreen(window);
    FrameLayout layout = FrameLayoutFor(window.style, window.exStyle, HasMenuBar(window));
    if (!layout.hasCaption || window.showState == ShowState::Minimized) {
        return {0, 0, 0, 0};
    }
    int captionHeight = GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER);
    return {rect.left + layout.frameX, rect.top + layout.frameY, rect.right - layout.frameX,
            rect.top + layout.frameY + captionHeight};
}

RECT MenuBarRect(const Window& window) {
    if (!HasMenuBar(window) || window.showState == ShowState::Minimized) {
        return {0, 0, 0, 0};
    }
    RECT rect = WindowRectOnScreen(window);
    FrameLayout layout = FrameLayoutFor(window.style, window.exStyle, true);
    int top = rect.top + layout.frameY;
    if (layout.hasCaption) {
        top += GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER);
    }
    int rows = MenuBarRows(window.menu, rect.right - rect.left - 2 * layout.frameX);
    return {rect.left + layout.frameX, top, rect.right - layout.frameX,
            top + rows * GetSystemMetrics(SM_CYMENU) + GetSystemMetrics(SM_CYBORDER)};
}

RECT SystemMenuBoxRect(const Window& window) {
    RECT caption = CaptionRect(window);
    if ((window.style & WS_SYSMENU) == 0 || caption.right <= caption.left) {
        return {0, 0, 0, 0};
    }
    return {caption.left, caption.top, caption.left + GetSystemMetrics(SM_CXSIZE) + 1, caption.bottom - 1};
}

RECT MaximizeBoxRect(const Window& window) {
    RECT caption = CaptionRect(window);
    if ((window.style & WS_MAXIMIZEBOX) == 0 || (window.style & WS_CHILD) != 0 ||
        caption.right <= caption.left) {
        return {0, 0, 0, 0};
    }
    return {caption.right - GetSystemMetrics(SM_CXSIZE) - 1, caption.top, caption.right, caption.bottom - 1};
}

RECT MinimizeBoxRect(const Window& window) {
    RECT caption = CaptionRect(window);
    if ((window.style & WS_MINIMIZEBOX) == 0 || (window.style & WS_CHILD) != 0 ||
        caption.right <= caption.left) {
        return {0, 0, 0, 0};
    }
    int right = caption.right;
    if ((window.style & WS_MAXIMIZEBOX) != 0) {
        right -= GetSystemMetrics(SM_CXSIZE) + 1;
    }
    return {right - GetSystemMetrics(SM_CXSIZE) - 1, caption.top, right, caption.bottom - 1};
}

int HitTestNonClient(const Window& window, POINT point) {
    RECT rect = WindowRectOnScreen(window);
    if (!PointIn(rect, point)) {
        return HTNOWHERE;
    }
    if (window.showState == ShowState::Minimized) {
        return HTCAPTION;
    }
    if (PointIn(ClientRectOnScreen(window), point)) {
        return HTCLIENT;
    }
    FrameLayout layout = FrameLayoutFor(window.style, window.exStyle, HasMenuBar(window));
    if ((window.style & WS_THICKFRAME) != 0 && window.showState != ShowState::Maximized) {
        // Corners reach along the edges by the caption's height, as in 3.1.
        int corner = GetSystemMetrics(SM_CYCAPTION);
        bool left = point.x < rect.left + layout.frameX;
        bool right = point.x >= rect.right - layout.frameX;
        bool top = point.y < rect.top + layout.frameY;
        bool bottom = point.y >= rect.bottom - layout.frameY;
        if (left || right || top || bottom) {
            bool nearLeft = point.x < rect.left + corner;
            bool nearRight = point.x >= rect.right - corner;
            bool nearTop = point.y < rect.top + corner;
            bool nearBottom = point.y >= rect.bottom - corner;
            if ((top || left) && nearTop && nearLeft) return HTTOPLEFT;
            if ((top || right) && nearTop && nearRight) return HTTOPRIGHT;
            if ((bottom || left) && nearBottom && nearLeft) return HTBOTTOMLEFT;
            if ((bottom || right) && nearBottom && nearRight) return HTBOTTOMRIGHT;
            if (top) return HTTOP;
            if (bottom) return HTBOTTOM;
            if (left) return HTLEFT;
            return HTRIGHT;
        }
    }
    if (PointIn(CaptionRect(window), point)) {
        if (PointIn(SystemMenuBoxRect(window), point)) return HTSYSMENU;
        if (PointIn(MaximizeBoxRect(window), point)) return HTMAXBUTTON;
        if (PointIn(MinimizeBoxRect(window), point)) return HTMINBUTTON;
        return HTCAPTION;
    }
    if (PointIn(MenuBarRect(window), point)) {
        return HTMENU;
    }
    RECT client = ClientRectOnScreen(window);
    if (layout.hasVScroll && point.x >= client.right && point.y >= client.top && point.y < client.bottom) {
        return HTVSCROLL;
    }
    if (layout.hasHScroll && point.y >= client.bottom && point.x >= client.left && point.x < client.right) {
        return HTHSCROLL;
    }
    return HTBORDER;
}

}  // namespace user

void AdjustWindowRectEx(RECT* rect, DWORD style, BOOL hasMenu, DWORD exStyle) {
    if (rect == nullptr) {
        return;
    }
    user::FrameLayout layout = user::FrameLayoutFor(style, exStyle, hasMenu != FALSE);
    rect->left -= layout.frameX;
    rect->right += layout.frameX;
    rect->top -= layout.frameY;
    rect->bottom += layout.frameY;
    if (layout.hasCaption) {
        rect->top -= GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER);
    }
    if (layout.hasMenuBar) {
        rect->top -= GetSystemMetrics(SM_CYMENU);
    }
}

void AdjustWindowRect(RECT* rect, DWORD style, BOOL hasMenu) {
    AdjustWindowRectEx(rect, style, hasMenu, 0);
}
