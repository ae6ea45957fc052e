// platform/user/nonclient_paint.cpp: drawing a window's frame in the
// Windows 3.1 style, from the system colours:
//   sizing frame  a COLOR_WINDOWFRAME line outside and inside, the border
//                 colour (active or inactive) between, with the corner
//                 notches that mark the sizing corners
//   dialog frame  a COLOR_WINDOWFRAME line, then the caption colour
//   thin border   one COLOR_WINDOWFRAME line
//   caption       the caption colour, the title centred in the system font,
//                 the system-menu box (a bar) at the left, the minimise (a
//                 down triangle) and maximise (an up triangle, or both when
//                 maximised) boxes at the right as raised buttons, lines of
//                 COLOR_WINDOWFRAME between the parts and under the caption
//   menu bar      drawn by menu_bar.cpp
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/user/menu_internal.h"

namespace user {
namespace {

struct SystemBrush {
    COLORREF color = 0;
    HBRUSH brush = nullptr;
};

std::array<SystemBrush, kSystemColorCount>& SystemBrushes() {
    static std::array<SystemBrush, kSystemColorCount> brushes;
    return brushes;
}

void Fill(HDC dc, int left, int top, int right, int bottom, int colorIndex) {
    FillWithSystemColor(dc, {left, top, right, bottom}, colorIndex);
}

void Frame(HDC dc, const RECT& rect, int colorIndex) {
    Fill(dc, rect.left, rect.top, rect.right, rect.top + 1, colorIndex);
    Fill(dc, rect.left, rect.bottom - 1, rect.right, rect.bottom, colorIndex);
    Fill(dc, rect.left, rect.top, rect.left + 1, rect.bottom, colorIndex);
    Fill(dc, rect.right - 1, rect.top, rect.right, rect.bottom, colorIndex);
}

// A rectangle of the window, from screen to window coordinates.
RECT Local(const RECT& screenRect, const RECT& windowRect) {
    RECT rect = screenRect;
    OffsetRect(&rect, -windowRect.left, -windowRect.top);
    return rect;
}

void DrawSizingFrame(HDC dc, const RECT& bounds, const FrameLayout& layout, bool isActive) {
    Frame(dc, bounds, COLOR_WINDOWFRAME);
    RECT inner = bounds;
    InflateRect(&inner, -(layout.frameX - 1), -(layout.frameY - 1));
    int border = isActive ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER;
    Fill(dc, bounds.left + 1, bounds.top + 1, bounds.right - 1, inner.top, border);
    Fill(dc, bounds.left + 1, inner.bottom, bounds.right - 1, bounds.bottom - 1, border);
    Fill(dc, bounds.left + 1, inner.top, inner.left, inner.bottom, border);
    Fill(dc, inner.right, inner.top, bounds.right - 1, inner.bottom, border);
    Frame(dc, inner, COLOR_WINDOWFRAME);
    // The notches: short lines across the border where a corner's reach ends.
    int reach = GetSystemMetrics(SM_CYCAPTION) + layout.frameY - 1;
    Fill(dc, bounds.left, bounds.top + reach, inner.left, bounds.top + reach + 1, COLOR_WINDOWFRAME);
    Fill(dc, inner.right, bounds.top + reach, bounds.right, bounds.top + reach + 1, COLOR_WINDOWFRAME);
    Fill(dc, bounds.left, bounds.bottom - reach - 1, inner.left, bounds.bottom - reach, COLOR_WINDOWFRAME);
    Fill(dc, inner.right, bounds.bottom - reach - 1, bounds.right, bounds.bottom - reach, COLOR_WINDOWFRAME);
    Fill(dc, bounds.left + reach, bounds.top, bounds.left + reach + 1, inner.top, COLOR_WINDOWFRAME);
    Fill(dc, bounds.right - reach - 1, bounds.top, bounds.right - reach, inner.top, COLOR_WINDOWFRAME);
    Fill(dc, bounds.left + reach, inner.bottom, bounds.left + reach + 1, bounds.bottom, COLOR_WINDOWFRAME);
    Fill(dc, bounds.right - reach - 1, inner.bottom, bounds.right - reach, bounds.bottom, COLOR_WINDOWFRAME);
}

void DrawDialogFrame(HDC dc, const RECT& bounds, const FrameLayout& layout, bool isActive) {
    Frame(dc, bounds, COLOR_WINDOWFRAME);
    int color = isActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION;
    RECT inner = bounds;
    InflateRect(&inner, -layout.frameX, -layout.frameY);
    Fill(dc, bounds.left + 1, bounds.top + 1, bounds.right - 1, inner.top, color);
    Fill(dc, bounds.left + 1, inner.bottom, bounds.right - 1, bounds.bottom - 1, color);
    Fill(dc, bounds.left + 1, inner.top, inner.left, inner.bottom, color);
    Fill(dc, inner.right, inner.top, bounds.right - 1, inner.bottom, color);
}

void DrawSystemMenuBox(HDC dc, const RECT& box) {
    Fill(dc, box.left, box.top, box.right - 1, box.bottom, COLOR_BTNFACE);
    Fill(dc, box.right - 1, box.top, box.right, box.bottom, COLOR_WINDOWFRAME);
    int barLeft = box.left + 3;
    int barRight = box.right - 4;
    int barTop = (box.top + box.bottom) / 2 - 1;
    Fill(dc, barLeft + 1, barTop + 1, barRight + 1, barTop + 4, COLOR_BTNSHADOW);
    Fill(dc, barLeft, barTop, barRight, barTop + 3, COLOR_BTNHIGHLIGHT);
    Frame(dc, {barLeft, barTop, barRight, barTop + 3}, COLOR_WINDOWFRAME);
}

void DrawCaption(HDC dc, Window& window, const RECT& windowRect) {
    RECT caption = Local(CaptionRect(window), windowRect);
    if (IsRectEmpty(&caption)) {
        return;
    }
    bool isActive = window.isActiveCaption;
    Fill(dc, caption.left, caption.top, caption.right, caption.bottom - 1,
         isActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    Fill(dc, caption.left, caption.bottom - 1, caption.right, caption.bottom, COLOR_WINDOWFRAME);
    RECT systemBox = Local(SystemMenuBoxRect(window), windowRect);
    if (!IsRectEmpty(&systemBox)) {
        DrawSystemMenuBox(dc, systemBox);
    }
    RECT maxBox = Local(MaximizeBoxRect(window), windowRect);
    if (!IsRectEmpty(&maxBox)) {
        Fill(dc, maxBox.left, maxBox.top, maxBox.left + 1, maxBox.bottom, COLOR_WINDOWFRAME);
        RECT face{maxBox.left + 1, maxBox.top, maxBox.right, maxBox.bottom};
        DrawArrowBox(dc, face, window.pressedCaptionBox == HTMAXBUTTON,
                          window.showState == ShowState::Maximized ? 3 : 2);
    }
    RECT minBox = Local(MinimizeBoxRect(window), windowRect);
    if (!IsRectEmpty(&minBox)) {
        Fill(dc, minBox.left, minBox.top, minBox.left + 1, minBox.bottom, COLOR_WINDOWFRAME);
        RECT face{minBox.left + 1, minBox.top, minBox.right, minBox.bottom};
        DrawArrowBox(dc, face, window.pressedCaptionBox == HTMINBUTTON, 1);
    }
    if (window.text.empty()) {
        return;
    }
    RECT textArea{IsRectEmpty(&systemBox) ? caption.left : systemBox.right, caption.top,
                  !IsRectEmpty(&minBox)   ? minBox.left
                  : !IsRectEmpty(&maxBox) ? maxBox.left
                                          : caption.right,
                  caption.bottom - 1};
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc, GetSysColor(isActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawText(dc, window.text.c_str(), static_cast<int>(window.text.size()), &textArea,
             DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

}  // namespace

void FillWithSystemColor(HDC dc, const RECT& rect, int colorIndex) {
    if (!IsRectEmpty(&rect)) {
        FillRect(dc, &rect, SystemColorBrush(colorIndex));
    }
}

void DrawArrowBox(HDC dc, const RECT& box, bool isPressed, int arrows) {
    Fill(dc, box.left, box.top, box.right, box.bottom, COLOR_BTNFACE);
    if (isPressed) {
        Fill(dc, box.left, box.top, box.right, box.top + 1, COLOR_BTNSHADOW);
        Fill(dc, box.left, box.top, box.left + 1, box.bottom, COLOR_BTNSHADOW);
    } else {
        Fill(dc, box.left, box.top, box.right - 1, box.top + 1, COLOR_BTNHIGHLIGHT);
        Fill(dc, box.left, box.top, box.left + 1, box.bottom - 1, COLOR_BTNHIGHLIGHT);
        Fill(dc, box.left + 1, box.bottom - 2, box.right, box.bottom, COLOR_BTNSHADOW);
        Fill(dc, box.right - 2, box.top + 1, box.right, box.bottom, COLOR_BTNSHADOW);
    }
    int shift = isPressed ? 1 : 0;
    int centerX = (box.left + box.right - 1) / 2 + shift;
    int centerY = (box.top + box.bottom - 1) / 2 + shift;
    auto vertical = [&](int apexY, int direction) {
        for (int row = 0; row < 4; ++row) {
            int y = apexY + row * direction;
            Fill(dc, centerX - row, y, centerX + row + 1, y + 1, COLOR_BTNTEXT);
        }
    };
    auto horizontal = [&](int apexX, int direction) {
        for (int column = 0; column < 4; ++column) {
            int x = apexX + column * direction;
            Fill(dc, x, centerY - column, x + 1, centerY + column + 1, COLOR_BTNTEXT);
        }
    };
    switch (arrows) {
    case 1:
        vertical(centerY + 2, -1);
        break;
    case 2:
        vertical(centerY - 2, 1);
        break;
    case 3:
        vertical(centerY - 5, 1);
        vertical(centerY + 5, -1);
        break;
    case 4:
        horizontal(centerX - 2, 1);
        break;
    case 5:
        horizontal(centerX + 2, -1);
        break;
    default:
        break;
    }
}

HBRUSH SystemColorBrush(int colorIndex) {
    auto& brushes = SystemBrushes();
    size_t index = static_cast<size_t>(std::clamp(colorIndex, 0, kSystemColorCount - 1));
    COLORREF color = GetSysColor(static_cast<int>(index));
    SystemBrush& entry = brushes[index];
    if (entry.brush == nullptr || entry.color != color) {
        if (entry.brush != nullptr) {
            DeleteObject(entry.brush);
        }
        entry.brush = CreateSolidBrush(color);
        entry.color = color;
    }
    return entry.brush;
}

void ForgetSystemBrushes() {
    for (SystemBrush& entry : SystemBrushes()) {
        if (entry.brush != nullptr) {
            DeleteObject(entry.brush);
        }
        entry = SystemBrush{};
    }
}

void PaintNonClient(Window& window) {
    if (!IsShownOnScreen(window)) {
        return;
    }
    window.mustPaintFrame = false;
    HDC dc = GetWindowDC(window.handle);
    if (dc == nullptr) {
        return;
    }
    RECT windowRect = WindowRectOnScreen(window);
    RECT bounds{0, 0, windowRect.right - windowRect.left, windowRect.bottom - windowRect.top};
    bool hasMenu = (window.style & WS_CHILD) == 0 && window.menu != nullptr;
    FrameLayout layout = FrameLayoutFor(window.style, window.exStyle, hasMenu);
    bool isActive = window.isActiveCaption;
    if (window.showState == ShowState::Minimized) {
        // An icon on the desktop: the class's icon, or the application's.
        Fill(dc, bounds.left, bounds.top, bounds.right, bounds.bottom, COLOR_BACKGROUND);
        HICON icon = window.windowClass->info.hIcon != nullptr ? window.windowClass->info.hIcon
                                                               : LoadIcon(nullptr, IDI_APPLICATION);
        DrawIcon(dc, 0, 0, icon);
    } else if ((window.style & WS_THICKFRAME) != 0) {
        DrawSizingFrame(dc, bounds, layout, isActive);
    } else if (layout.frameX > 1) {
        DrawDialogFrame(dc, bounds, layout, isActive);
    } else if (layout.frameX == 1) {
        Frame(dc, bounds, COLOR_WINDOWFRAME);
    }
    if (window.showState != ShowState::Minimized) {
        DrawCaption(dc, window, windowRect);
        if (hasMenu) {
            DrawMenuBarItems(window, dc, windowRect);
        }
        DrawScrollBars(window, dc);
    }
    ReleaseDC(window.handle, dc);
}

}  // namespace user
