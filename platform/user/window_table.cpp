// platform/user/window_table.cpp: window records by handle, the desktop at
// the root of the tree, and the questions asked of the tree: parents,
// siblings, points, visibility. Handles are numbers from 1 to 0xFFFF, handed
// out in turn so that a destroyed window's handle is not soon reused.
#include <algorithm>
#include <cstring>
#include <strings.h>
#include <unordered_map>

#include "platform/backend/backend.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

// HWND_BOTTOM's value is 1, so windows start above it.
constexpr uintptr_t kFirstWindowIndex = 2;
// The highest index that fits a WORD, as GetWindowWord and WM_PARENTNOTIFY carry handles in 16
// bits.
constexpr uintptr_t kLastWindowIndex = 0xFFFF;

// The table owns the records. Each sits behind its own unique_ptr, so its address stays the same
// while the map grows, and a Window reference holds until FreeWindowHandle erases the entry. Links
// in the tree are kept as handles and looked up here.
struct WindowTable {
    std::unordered_map<uintptr_t, std::unique_ptr<Window>> windows;
    uintptr_t nextIndex = kFirstWindowIndex;
    HWND desktop = nullptr;
};

WindowTable& Table() {
    static WindowTable table;
    return table;
}

// The desktop shows COLOR_BACKGROUND wherever no window is.
LRESULT DesktopProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) {
        RECT rect;
        GetClientRect(window, &rect);
        FillWithSystemColor(reinterpret_cast<HDC>(wParam), rect, COLOR_BACKGROUND);
        return 1;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

// Takes ownership of the record and writes the new handle into it. When the table is full the
// answer is null and the record is deleted with the parameter.
HWND AllocateWindowHandle(std::unique_ptr<Window> window) {
    WindowTable& table = Table();
    // Indexes 2 to 0xFFFF are 65534 in number, and a new window is refused once 65533 exist. One
    // index is thus always free and the search below must end.
    if (table.windows.size() >= kLastWindowIndex - kFirstWindowIndex) {
        return nullptr;
    }
    while (table.windows.count(table.nextIndex) != 0) {
        table.nextIndex = table.nextIndex >= kLastWindowIndex ? kFirstWindowIndex : table.nextIndex + 1;
    }
    uintptr_t index = table.nextIndex;
    // Moves past the index just used: if window 7 is freed right after it was made, the next one
    // tries 8, and 7 returns only after the count has gone round.
    table.nextIndex = index >= kLastWindowIndex ? kFirstWindowIndex : index + 1;
    HWND handle = HandleFromIndex<HWND>(index);
    window->handle = handle;
    table.windows[index] = std::move(window);
    return handle;
}

// Deletes the Window, so pointers and references to it die here. Its handle must already be out of
// the parent's list, as DestroySubtree sees to.
void FreeWindowHandle(HWND window) {
    Table().windows.erase(HandleIndex(window));
}

// Null for a null handle and for one without a record, which makes this the test for whether a
// window outlived a message.
Window* FindWindowRecord(HWND window) {
    if (window == nullptr) {
        return nullptr;
    }
    auto& windows = Table().windows;
    auto it = windows.find(HandleIndex(window));
    return it == windows.end() ? nullptr : it->second.get();
}

// A snapshot in the map's order, which is not the z-order, with the desktop included. Windows made
// later are missing from it, and a pointer is good only until its window is freed.
std::vector<Window*> AllWindows() {
    std::vector<Window*> all;
    all.reserve(Table().windows.size());
    for (auto& [index, window] : Table().windows) {
        all.push_back(window.get());
    }
    return all;
}

// Builds the desktop on first use and answers the same record afterwards. It has no parent, so
// walks up the tree end here.
Window& DesktopRecord() {
    WindowTable& table = Table();
    if (table.desktop != nullptr) {
        return *FindWindowRecord(table.desktop);
    }
    WNDCLASS info{};
    info.style = CS_DBLCLKS;
    info.lpfnWndProc = DesktopProc;
    info.hCursor = LoadCursor(nullptr, IDC_ARROW);
    info.lpszClassName = "#32769";
    RegisterSystemClass(info);
    auto desktop = std::make_unique<Window>();
    desktop->windowClass = FindClass("#32769", nullptr);
    desktop->proc = DesktopProc;
    // Visible, so that IsShownOnScreen can hold for the windows below it, and without WS_CHILD, so
    // that IsChild stops here.
    desktop->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    const backend::ScreenSurface& screen = backend::CurrentBackend().Screen();
    desktop->windowRect = {0, 0, screen.width, screen.height};
    desktop->clientRect = desktop->windowRect;
    // Stored before the screen is invalidated, so a call that comes back to DesktopRecord from
    // there finds this desktop instead of building another.
    table.desktop = AllocateWindowHandle(std::move(desktop));
    Window& record = *FindWindowRecord(table.desktop);
    HRGN everything = CreateRectRgn(0, 0, screen.width, screen.height);
    InvalidateScreenRegion(everything, record);
    DeleteObject(everything);
    return record;
}

// Drops the records without sending any message. Clearing the desktop handle makes the next
// DesktopRecord call build a new one.
void ForgetAllWindows() {
    Table().windows.clear();
    Table().nextIndex = kFirstWindowIndex;
    Table().desktop = nullptr;
}

// Decided by the parent and not by the style, so a WS_CHILD window that SetParent moved to the
// desktop counts as top-level.
bool IsTopLevel(const Window& window) {
    return window.parent == DesktopRecord().handle;
}

// Climbs until the parent is the desktop. The desktop answers itself and null answers null, two
// cases CreateWindowEx tests for.
Window* TopLevelOf(Window* window) {
    HWND desktop = DesktopRecord().handle;
    while (window != nullptr && window->parent != desktop && window->handle != desktop) {
        window = FindWindowRecord(window->parent);
    }
    return window;
}

// Each clientRect is relative to the parent's client area, so the origin is the sum up to the
// root: a child client area at 10, 20 in a window whose client area is at 104, 123 starts at 114,
// 143.
POINT ClientOriginOnScreen(const Window& window) {
    POINT origin{window.clientRect.left, window.clientRect.top};
    const Window* parent = FindWindowRecord(window.parent);
    while (parent != nullptr) {
        origin.x += parent->clientRect.left;
        origin.y += parent->clientRect.top;
        parent = FindWindowRecord(parent->parent);
    }
    return origin;
}

// Both windowRect and clientRect count from this point. For the desktop, which has no parent, it
// is 0, 0.
static POINT ParentClientOrigin(const Window& window) {
    const Window* parent = FindWindowRecord(window.parent);
    return parent == nullptr ? POINT{0, 0} : ClientOriginOnScreen(*parent);
}

RECT WindowRectOnScreen(const Window& window) {
    POINT origin = ParentClientOrigin(window);
    RECT rect = window.windowRect;
    return {rect.left + origin.x, rect.top + origin.y, rect.right + origin.x, rect.bottom + origin.y};
}

RECT ClientRectOnScreen(const Window& window) {
    POINT origin = ParentClientOrigin(window);
    RECT rect = window.clientRect;
    return {rect.left + origin.x, rect.top + origin.y, rect.right + origin.x, rect.bottom + origin.y};
}

// The whole chain must have WS_VISIBLE: a child keeps its own bit while its parent is hidden, yet
// is not shown.
bool IsShownOnScreen(const Window& window) {
    const Window* current = &window;
    while (current != nullptr) {
        if ((current->style & WS_VISIBLE) == 0) {
            return false;
        }
        current = FindWindowRecord(current->parent);
    }
    return true;
}

// Right and bottom are outside, so windows that touch at x = 10 do not both claim it, and an empty
// rectangle holds no point.
static bool PointInRect(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// The deepest visible window under a screen point, starting among the
// children of `parent`. Disabled children leave the point to their parent.
static Window* DeepestWindowAt(Window& parent, POINT screenPoint) {
    // Children are listed from top to bottom, so the first visible one under the point decides and
    // the ones it covers are not asked.
    for (HWND childHandle : parent.children) {
        Window* child = FindWindowRecord(childHandle);
        if (child == nullptr || (child->style & WS_VISIBLE) == 0 ||
            !PointInRect(WindowRectOnScreen(*child), screenPoint)) {
            continue;
        }
        // Null ends the search here, so siblings under the disabled child do not get the point
        // either. A disabled window without WS_CHILD is still answered.
        if ((child->style & WS_DISABLED) != 0 && (child->style & WS_CHILD) != 0) {
            return nullptr;
        }
        // A point on the frame belongs to the window itself; only its client area is searched for
        // children, and not while it is minimised.
        if (child->showState != ShowState::Minimized && PointInRect(ClientRectOnScreen(*child), screenPoint)) {
            Window* deeper = DeepestWindowAt(*child, screenPoint);
            if (deeper != nullptr) {
                return deeper;
            }
        }
        return child;
    }
    return nullptr;
}

}  // namespace user

using user::FindWindowRecord;
using user::Window;

HWND GetDesktopWindow() {
    return user::DesktopRecord().handle;
}

BOOL IsWindow(HWND window) {
    return FindWindowRecord(window) != nullptr ? TRUE : FALSE;
}

HWND GetParent(HWND window) {
    Window* record = FindWindowRecord(window);
    if (record == nullptr) {
        return nullptr;
    }
    // A window without WS_CHILD has the desktop in its parent field, but the answer is its owner,
    // which may be null.
    if ((record->style & WS_CHILD) != 0) {
        return record->parent;
    }
    return record->owner;
}

HWND GetWindow(HWND window, UINT relation) {
    Window* record = FindWindowRecord(window);
    if (record == nullptr) {
        return nullptr;
    }
    if (relation == GW_OWNER) {
        return (record->style & WS_CHILD) != 0 ? nullptr : record->owner;
    }
    if (relation == GW_CHILD) {
        return record->children.empty() ? nullptr : record->children.front();
    }
    // The relations below are among siblings, so the desktop, having no parent, answers null to
    // them.
    Window* parent = FindWindowRecord(record->parent);
    if (parent == nullptr) {
        return nullptr;
    }
    const std::vector<HWND>& siblings = parent->children;
    auto it = std::find(siblings.begin(), siblings.end(), window);
    switch (relation) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    // Next means one lower in the z-order and previous one higher; past either end the answer is
    // null.
    case GW_HWNDNEXT:
        return it == siblings.end() || it + 1 == siblings.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
        return it == siblings.end() || it == siblings.begin() ? nullptr : *(it - 1);
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND parent) {
    return GetWindow(parent == nullptr ? GetDesktopWindow() : parent, GW_CHILD);
}

HWND GetNextWindow(HWND window, UINT relation) {
    return GetWindow(window, relation);
}

// Climbs only through windows with WS_CHILD, so an owned popup is not a child of its owner. A
// window is not its own child either, and a null window answers FALSE.
BOOL IsChild(HWND parent, HWND window) {
    Window* record = FindWindowRecord(window);
    while (record != nullptr && (record->style & WS_CHILD) != 0) {
        if (record->parent == parent) {
            return TRUE;
        }
        record = FindWindowRecord(record->parent);
    }
    return FALSE;
}

// Looks at top-level windows only, from the top down, and answers the first match. A null class or
// name matches any window.
HWND FindWindow(LPCSTR className, LPCSTR windowName) {
    for (HWND handle : user::DesktopRecord().children) {
        Window* record = FindWindowRecord(handle);
        if (record == nullptr) {
            continue;
        }
        if (className != nullptr) {
            // A class may be given as an atom or as a name; names are compared without regard to
            // case, while the window text below must match exactly.
            bool isSameClass = IS_INTRESOURCE(className)
                                   ? record->windowClass->atom == reinterpret_cast<uintptr_t>(className)
                                   : strcasecmp(record->windowClass->name.c_str(), className) == 0;
            if (!isSameClass) {
                continue;
            }
        }
        if (windowName != nullptr && record->text != windowName) {
            continue;
        }
        return handle;
    }
    return nullptr;
}

HWND WindowFromPoint(POINT screenPoint) {
    Window& desktop = user::DesktopRecord();
    Window* found = user::DeepestWindowAt(desktop, screenPoint);
    // A point over no window belongs to the desktop, so the answer is not null.
    return found == nullptr ? desktop.handle : found->handle;
}

// Looks only at direct children, hidden and disabled ones included, unlike WindowFromPoint. A
// point outside the window answers null, and one over no child answers the parent itself.
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint) {
    Window* record = FindWindowRecord(parent);
    if (record == nullptr) {
        return nullptr;
    }
    // The point is turned into screen coordinates, in which the rectangles below are compared. The
    // outer test uses the whole window, so a point on the frame passes it.
    RECT client = user::ClientRectOnScreen(*record);
    POINT screenPoint{clientPoint.x + client.left, clientPoint.y + client.top};
    if (!user::PointInRect(user::WindowRectOnScreen(*record), screenPoint)) {
        return nullptr;
    }
    for (HWND childHandle : record->children) {
        Window* child = FindWindowRecord(childHandle);
        if (child != nullptr && user::PointInRect(user::WindowRectOnScreen(*child), screenPoint)) {
            return childHandle;
        }
    }
    return parent;
}

// Reads showState and not the WS_MINIMIZE bit, which a program can change through SetWindowLong.
BOOL IsIconic(HWND window) {
    Window* record = FindWindowRecord(window);
    return record != nullptr && record->showState == user::ShowState::Minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window) {
    Window* record = FindWindowRecord(window);
    return record != nullptr && record->showState == user::ShowState::Maximized ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
    Window* record = FindWindowRecord(window);
    return record != nullptr && user::IsShownOnScreen(*record) ? TRUE : FALSE;
}

// Looks at the window's own bit only; a disabled parent does not count.
BOOL IsWindowEnabled(HWND window) {
    Window* record = FindWindowRecord(window);
    return record != nullptr && (record->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

// Answers whether the window was disabled before. WM_ENABLE is sent only on a change, after the
// style bit is set or cleared, so the handler sees the new state.
BOOL EnableWindow(HWND window, BOOL enable) {
    Window* record = FindWindowRecord(window);
    if (record == nullptr) {
        return FALSE;
    }
    BOOL wasDisabled = (record->style & WS_DISABLED) != 0 ? TRUE : FALSE;
    if (enable && wasDisabled) {
        record->style &= ~WS_DISABLED;
        user::SendTo(*record, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        // A disabled window keeps no focus and no capture.
        record->style |= WS_DISABLED;
        user::ForgetFocusIn(*record);
        if (GetCapture() == window) {
            ReleaseCapture();
        }
        user::SendTo(*record, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}
