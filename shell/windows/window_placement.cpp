// shell/windows/window_placement.cpp: moving, sizing and restyling windows, where a
// window is, and which window lies under a point.
#include <algorithm>

#include "shell/windows/windows_internal.h"

namespace {

constexpr char kMessageWindowTitle[] = "MessageWindow";

// A record without a title matches nothing, not even an empty text.
bool TitleIs(WindowPortRecord* record, const char* text) {
    if (record->title == nullptr) return false;
    PascalString title;
    GetWindowPortTitle(record, title);
    return EqualPascal(title, CToStaticPascal(text));
}

// A null window stands for the whole screen, which lets CenterWindowOver centre on the screen when
// it is given no other window.
RECT ScreenRectOf(HWND window) {
    RECT rect{0, 0, 0, 0};
    if (window != nullptr) {
        GetWindowRect(window, &rect);
    } else {
        const CoordRect& screen = WindowManager().screenRect;
        rect = RECT{screen.left, screen.top, screen.right, screen.bottom};
    }
    return rect;
}

// The client rectangle in screen coordinates.
RECT ClientRectOnScreen(HWND window) {
    // GetClientRect puts left and top at 0, so right and bottom are the width and height and only
    // need adding to the mapped origin.
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

// Both corners are mapped separately. With the parent's client area starting at (100, 50) on the
// screen, the corner (120, 80) becomes (20, 30).
void ScreenRectToClient(HWND parent, RECT* rect) {
    POINT topLeft{rect->left, rect->top};
    POINT bottomRight{rect->right, rect->bottom};
    ScreenToClient(parent, &topLeft);
    ScreenToClient(parent, &bottomRight);
    *rect = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// HWND_TOP has no effect here: without kPlaceZOrder, PlaceWindow tells the platform to leave the
// z-order alone.
bool PlaceOuterRect(HWND window, const RECT& outer) {
    return PlaceWindow(window, HWND_TOP, static_cast<int16_t>(outer.left), static_cast<int16_t>(outer.top),
                       static_cast<int16_t>(outer.right - outer.left), static_cast<int16_t>(outer.bottom - outer.top),
                       kPlaceMove | kPlaceSize);
}

}  // namespace

// insertAfter is a window handle or the platform's top and bottom: window
// handles here may take any small value, so the codes 3 and 4 that once
// named the top and bottom would be read as windows.
bool PlaceWindow(HWND window, HWND insertAfter, int16_t x, int16_t y, int16_t width, int16_t height,
                 uint16_t flags) {
    // The platform's flags mostly say what to leave out, so a missing size, move or z-order bit is
    // what sets one. kPlaceMove alone gives SWP_NOSIZE, SWP_NOZORDER and SWP_NOACTIVATE.
    UINT platformFlags = 0;
    if ((flags & kPlaceSize) == 0) platformFlags |= SWP_NOSIZE;
    if ((flags & kPlaceMove) == 0) platformFlags |= SWP_NOMOVE;
    if ((flags & kPlaceZOrder) == 0) platformFlags |= SWP_NOZORDER;
    if ((flags & kPlaceShow) != 0) platformFlags |= SWP_SHOWWINDOW;
    if ((flags & kPlaceHide) != 0) platformFlags |= SWP_HIDEWINDOW;
    if ((flags & kPlaceNoRedraw) != 0) platformFlags |= SWP_NOREDRAW;
    if ((flags & kPlaceKeepOwnerOrder) != 0) platformFlags |= SWP_NOOWNERZORDER;
    // Activation must be asked for, and kPlaceNeverActivate wins when both bits are given.
    if ((flags & kPlaceActivate) == 0 || (flags & kPlaceNeverActivate) != 0) platformFlags |= SWP_NOACTIVATE;
    WindowManagerState& state = WindowManager();
    // The window procedures do not take a move or size made here for the user's.
    bool isPlacing = (flags & (kPlaceSize | kPlaceMove)) != 0;
    // SetWindowPos sends its messages before it returns, so the flag must be up around the call.
    // Putting back the earlier value, not false, keeps it up for an outer PlaceWindow when a
    // window procedure places a window in turn.
    bool wasPlacing = state.isPlacing;
    if (isPlacing) state.isPlacing = true;
    SetWindowPos(window, insertAfter, x, y, width, height, platformFlags);
    if (isPlacing) state.isPlacing = wasPlacing;
    return true;
}

bool IsPlacingWindow() { return WindowManager().isPlacing; }

// A hosted window is never moved from here. The point is in the parent's client coordinates for a
// child, and counted from GetScreenOrigin's point for a dialog or a window that is no child.
void MoveWindowPort(WindowPortRecord* record, int16_t left, int16_t top, bool isSelected) {
    if (record == nullptr || IsHostedWindow(record)) return;
    HWND window = record->frameWindow;
    // The message window's content, not its frame, lands at the point. The
    // card window's insets (its caption and menu bar) would put the content
    // of a message window inside the frame window under its menu bar: its
    // own border is what lies around its content.
    if (TitleIs(record, kMessageWindowTitle)) {
        RECT outer{0, 0, 0, 0};
        // Adjusting an empty rectangle leaves the frame's reach beyond the content as negative
        // numbers. With a border of 3 and a caption of 20, left is -3 and top -23, so content
        // wanted at (100, 100) puts the frame at (97, 77).
        AdjustWindowRect(&outer, static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)), FALSE);
        left = static_cast<int16_t>(left + outer.left);
        top = static_cast<int16_t>(top + outer.top);
    }
    bool isChild = (GetWindowLong(window, GWL_STYLE) & WS_CHILD) != 0;
    if (!isChild || record->dialog != 0) {
        CoordPoint origin;
        GetScreenOrigin(&origin);
        left = static_cast<int16_t>(left + origin.h);
        top = static_cast<int16_t>(top + origin.v);
    }
    // The zero width and height are ignored, since kPlaceSize is not given.
    PlaceWindow(window, HWND_TOP, left, top, 0, 0, kPlaceMove);
    if (isSelected) SelectWindowPort(record);
}

// Width and height are those of the client area; the frame is added here. Only a pair of zeros is
// ignored: one zero beside a real size goes through.
void SizeWindowPort(WindowPortRecord* record, int16_t width, int16_t height) {
    if (record == nullptr || (width == 0 && height == 0) || IsHostedWindow(record)) return;
    HWND window = record->frameWindow;
    if (window == nullptr) return;
    BOOL hasMenu = GetMenu(window) != nullptr;
    // A window with a menu bar is asked for one pixel more each way: 640 x 480 is computed as 641
    // x 481.
    RECT outer{0, 0, width + (hasMenu ? 1 : 0), height + (hasMenu ? 1 : 0)};
    AdjustWindowRect(&outer, static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)), hasMenu);
    PlaceWindow(window, HWND_TOP, 0, 0, static_cast<int16_t>(outer.right - outer.left),
                static_cast<int16_t>(outer.bottom - outer.top), kPlaceSize);
}

// Changes the frame around a client area that is to stay put: the style is set first, then the
// outer rectangle is worked out from the wanted client area, placed, measured and corrected.
void ChangeWindowDefinition(WindowPortRecord* record, int32_t definition, const CoordRect* rect) {
    if (record == nullptr || record->frameWindow == nullptr) return;
    // Asking for the definition already held returns at once, even with a new rect; a negative
    // definition is the way to change only the rectangle.
    if (definition >= 0 && definition == record->definition) return;
    HWND window = record->frameWindow;
    DWORD style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
    // With a negative definition this stays 0 whatever the window has, so the first outer
    // rectangle may be off; the comparison after the placement makes up for it.
    DWORD extendedStyle = 0;
    if (definition >= 0) {
        HWND parent = GetParent(window);
        WindowStyleFor(definition, WindowStyleByte(record), parent, &style, &extendedStyle);
        // The computed style replaces the whole style word, and WindowStyleFor never includes
        // WS_VISIBLE, so a shown window would lose the bit without this.
        if (record->visible != 0) style |= WS_VISIBLE;
        SetWindowLong(window, GWL_STYLE, static_cast<intptr_t>(style));
        SetWindowLong(window, GWL_EXSTYLE, static_cast<intptr_t>(extendedStyle));
        record->definition = definition;
    }
    // The client area to keep, in screen coordinates and then in the
    // parent's client coordinates for a child.
    RECT wanted;
    if (rect != nullptr) {
        wanted = RECT{rect->left, rect->top, rect->right, rect->bottom};
        // rect counts from the window's present client origin. With that origin at (100, 80) on
        // the screen, a rect from (0, 0) to (512, 342) becomes (100, 80) to (612, 422).
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        wanted = RECT{wanted.left + origin.x, wanted.top + origin.y, wanted.right + origin.x, wanted.bottom + origin.y};
    } else {
        wanted = ClientRectOnScreen(window);
    }
    HWND parent = GetParent(window);
    // GetParent also answers the owner of a pop-up, so a parent alone does not prove a child.
    // Dialogs and palettes are pop-ups and are placed in screen coordinates.
    bool isChildPlaced = parent != nullptr && record->dialog == 0 && WindowStyleByte(record) != kWindowStylePalette;
    if (isChildPlaced) ScreenRectToClient(parent, &wanted);
    BOOL hasMenu = GetMenu(window) != nullptr;
    RECT outer = wanted;
    AdjustWindowRectEx(&outer, style, hasMenu, extendedStyle);
    PlaceOuterRect(window, outer);
    // Where the platform's frame differs from the one computed, the
    // difference is made good.
    RECT client = ClientRectOnScreen(window);
    if (isChildPlaced) ScreenRectToClient(parent, &client);
    // AdjustWindowRectEx allows for one menu row only. If the bar wraps and the client top lands
    // at 60 instead of 40, outer.top moves up by 20; each edge is corrected by its own difference.
    if (client.left != wanted.left || client.top != wanted.top || client.right != wanted.right ||
        client.bottom != wanted.bottom) {
        outer.left += wanted.left - client.left;
        outer.top += wanted.top - client.top;
        outer.right += wanted.right - client.right;
        outer.bottom += wanted.bottom - client.bottom;
        PlaceOuterRect(window, outer);
    }
    // The platform caches the frame, so styles set through SetWindowLong need this call to take
    // full effect. It moves, sizes and reorders nothing.
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_DRAWFRAME | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (WindowStyleByte(record) == kWindowStylePalette) {
        // TRUE throws away the window's altered system menu and brings back the standard one.
        // TrimSystemMenu deletes by position, so it needs the full menu to start from.
        GetSystemMenu(window, TRUE);
        TrimSystemMenu(window);
    }
}

// A child is measured in its parent's client coordinates, any other window in screen coordinates.
// A null window leaves the frame zeroed.
void ReadWindowFrame(HWND window, WindowFrameRecord* frame) {
    *frame = WindowFrameRecord{};
    if (window == nullptr) return;
    RECT rect;
    GetWindowRect(window, &rect);
    HWND parent = GetParent(window);
    // The style is tested as well as the parent because GetParent may answer a pop-up's owner.
    if (parent != nullptr && (GetWindowLong(window, GWL_STYLE) & WS_CHILD) != 0) ScreenRectToClient(parent, &rect);
    frame->height = static_cast<int16_t>(rect.bottom - rect.top);
    frame->width = static_cast<int16_t>(rect.right - rect.left);
    frame->top = static_cast<int16_t>(rect.top);
    frame->left = static_cast<int16_t>(rect.left);
    frame->window = window;
}

// On false the origin is left untouched, so the caller must test the answer.
bool GetWindowOrigin(WindowPortRecord* record, CoordPoint* origin) {
    if (record == nullptr || record->frameWindow == nullptr) return false;
    WindowFrameRecord frame;
    ReadWindowFrame(record->frameWindow, &frame);
    origin->v = frame.top;
    origin->h = frame.left;
    return true;
}

void GetWindowBounds(HWND window, CoordRect* bounds) {
    if (window == nullptr) {
        *bounds = WindowManager().screenRect;
        return;
    }
    DeviceRectToRect(ScreenRectOf(window), bounds);
}

// The bounds must equal the screen exactly; a window reaching beyond it does not count. A null
// window does count, as GetWindowBounds gives it the screen rectangle.
bool CoversScreen(HWND window) {
    CoordRect bounds;
    GetWindowBounds(window, &bounds);
    return RectsEqual(bounds, WindowManager().screenRect);
}

int16_t FindWindowUnderPointer(WindowPortRecord** record) {
    POINT pointer;
    GetCursorPos(&pointer);
    CoordPoint point;
    DevicePointToPoint(pointer, &point);
    return FindWindowAtPoint(PackPoint(point.h, point.v), record);
}

int16_t FindWindowAtPoint(int32_t point, WindowPortRecord** record) {
    *record = nullptr;
    POINT device;
    PackedPointToDevice(point, &device);
    HWND window = WindowFromPoint(device);
    WindowPortRecord* found = WindowFromHandle(window);
    // A window that covers the screen is answered like no window at all: 0 and a null record.
    if (found == nullptr || CoversScreen(window)) return 0;
    *record = found;
    return kInWindowContent;
}

void CenterWindowOver(HWND window, HWND other) {
    if (window == nullptr) return;
    RECT rect = ScreenRectOf(window);
    RECT over = ScreenRectOf(other);
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    // Half the spare room goes before the window: 300 wide over an area from 0 to 800 gives (800 -
    // 300) / 2 = 250.
    int left = over.left + ((over.right - over.left) - width) / 2;
    int top = over.top + ((over.bottom - over.top) - height) / 2;
    const CoordRect& screen = WindowManager().screenRect;
    // The right and bottom limits come first and the zero limit last, so a window too large for
    // the screen keeps its top left corner in view. 900 wide on a screen of 800, left goes from
    // -50 to -100 and then to 0.
    if (left + width > screen.right) left = screen.right - width;
    if (top + height > screen.bottom) top = screen.bottom - height;
    left = std::max(left, 0);
    top = std::max(top, 0);
    POINT place{left, top};
    HWND parent = GetParent(window);
    // MoveWindow takes a child's place in its parent's client coordinates, while the sums above
    // are in screen coordinates.
    if (parent != nullptr && (GetWindowLong(window, GWL_STYLE) & WS_CHILD) != 0) ScreenToClient(parent, &place);
    MoveWindow(window, place.x, place.y, width, height, TRUE);
}

// Right and bottom lie outside the rectangle: with right at 100, an h of 100 or more becomes 99.
// The rectangle must not be empty, or the result falls outside it: left and right both 10 give 9.
int32_t ClampPackedPoint(const CoordRect& rect, int32_t point) {
    int16_t h = PackedH(point);
    int16_t v = PackedV(point);
    if (v < rect.top) v = rect.top;
    if (v >= rect.bottom) v = static_cast<int16_t>(rect.bottom - 1);
    if (h < rect.left) h = rect.left;
    if (h >= rect.right) h = static_cast<int16_t>(rect.right - 1);
    return PackPoint(h, v);
}

// A null window releases the mouse instead of capturing it.
void CaptureMouse(HWND window) {
    if (window != nullptr) {
        SetCapture(window);
    } else {
        ReleaseCapture();
    }
}
