// platform/gdi/sys_colors.cpp: the system colours, starting at the Windows
// 3.1 default colour scheme.
#include <array>

#include "platform/gdi/gdi.h"

namespace {

std::array<COLORREF, kSystemColorCount>& SystemColors() {
    static std::array<COLORREF, kSystemColorCount> colors = {
        RGB(192, 192, 192),  // COLOR_SCROLLBAR
        RGB(192, 192, 192),  // COLOR_BACKGROUND
        RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
        RGB(255, 255, 255),  // COLOR_INACTIVECAPTION
        RGB(255, 255, 255),  // COLOR_MENU
        RGB(255, 255, 255),  // COLOR_WINDOW
        RGB(0, 0, 0),        // COLOR_WINDOWFRAME
        RGB(0, 0, 0),        // COLOR_MENUTEXT
        RGB(0, 0, 0),        // COLOR_WINDOWTEXT
        RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
        RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
        RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
        RGB(255, 255, 255),  // COLOR_APPWORKSPACE
        RGB(0, 0, 128),      // COLOR_HIGHLIGHT
        RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
        RGB(192, 192, 192),  // COLOR_BTNFACE
        RGB(128, 128, 128),  // COLOR_BTNSHADOW
        RGB(128, 128, 128),  // COLOR_GRAYTEXT
        RGB(0, 0, 0),        // COLOR_BTNTEXT
        RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
        RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    };
    return colors;
}

}  // namespace

COLORREF GetSysColor(int index) {
    if (index < 0 || index >= kSystemColorCount) return 0;
    return SystemColors()[static_cast<size_t>(index)];
}

void SetSysColors(int count, const int* indexes, const COLORREF* colors) {
    if (!indexes || !colors) return;
    for (int i = 0; i < count; ++i) {
        if (indexes[i] >= 0 && indexes[i] < kSystemColorCount) {
            SystemColors()[static_cast<size_t>(indexes[i])] = colors[i] & 0x00FFFFFF;
        }
    }
}
