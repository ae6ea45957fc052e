// platform/user/window_lifecycle.cpp: CreateWindow and DestroyWindow with the
// messages Windows sends inside them.
//   CreateWindowEx: WM_GETMINMAXINFO (windows that are not children, and
//     sizing children), WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE,
//     WM_MOVE, WM_PARENTNOTIFY to the parents, then ShowWindow when the style
//     asked for WS_VISIBLE.
//   DestroyWindow: WM_PARENTNOTIFY, the window hidden (another activated),
//     its owned windows destroyed, WM_DESTROY to it and then to each child
//     (each child's subtree in turn), WM_NCDESTROY to the children before
//     the window itself.
#include <algorithm>

#include "platform/backend/backend.h"
#include "platform/user/menus.h"
#include "platform/user/controls_internal.h"

namespace user {
namespace {

// Overlapped windows without a place cascade down the screen.
int defaultOverlappedCount = 0;

// WM_PARENTNOTIFY climbs from the child's parent to its top-level window
// (presses over a child notify from input.cpp).
void NotifyParents(Window& child, UINT event) {
    // Only children notify, and only when they have not opted out by their extended style.
    if ((child.style & WS_CHILD) == 0 || (child.exStyle & WS_EX_NOPARENTNOTIFY) != 0) {
        return;
    }
    HWND childHandle = child.handle;
    // Packed once before the first send, with the handle in the low word and the id in the high
    // word: handle 5 with id 100 gives 0x00640005.
    LPARAM lParam = MAKELPARAM(static_cast<WORD>(HandleIndex(childHandle)), static_cast<WORD>(child.id));
    Window* parent = FindWindowRecord(child.parent);
    while (parent != nullptr && parent->handle != DesktopRecord().handle) {
        SendTo(*parent, WM_PARENTNOTIFY, event, lParam);
        // The first parent that is not a child is still told, then the climb ends, so owners hear
        // nothing.
        if ((parent->style & WS_CHILD) == 0) {
            break;
        }
        parent = FindWindowRecord(parent->parent);
    }
}

// The caller sets isDestroying first. For a window P with children A and B the order is WM_DESTROY
// to P, WM_DESTROY and WM_NCDESTROY to A, the same two to B, then WM_NCDESTROY to P. Each child's
// record is freed before its parent's WM_NCDESTROY.
void DestroySubtree(Window& window) {
    HWND handle = window.handle;
    SendTo(window, WM_DESTROY, 0, 0);
    if (FindWindowRecord(handle) == nullptr) {
        return;
    }
    // A copy, because every recursive call unlinks its window from window.children and would
    // invalidate an iterator over it.
    std::vector<HWND> children = window.children;
    for (HWND child : children) {
        Window* record = FindWindowRecord(child);
        if (record != nullptr && !record->isDestroying) {
            // Marked before the recursion, so a DestroyWindow call from the child's own handlers
            // returns at once instead of tearing it down a second time.
            record->isDestroying = true;
            DestroySubtree(*record);
        }
    }
    SendTo(window, WM_NCDESTROY, 0, 0);
    if (window.systemMenu != nullptr) {
        DestroyMenu(window.systemMenu);
    }
    // A menu bar still attached goes with its window, as in Windows.
    if ((window.style & WS_CHILD) == 0 && window.menu != nullptr) {
        DestroyMenu(window.menu);
    }
    // Everything that needs the record runs before FreeWindowHandle, which deletes it and leaves
    // `window` dangling. Unlinking comes before that too, since it reads the parent and handle
    // fields.
    ReleasePaintState(window);
    KillWindowTimers(handle);
    ForgetWindowInQueue(handle);
    UnlinkFromParent(window);
    FreeWindowHandle(handle);
}

}  // namespace
}  // namespace user

using user::FindWindowRecord;
using user::Window;

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menuOrId,
                          instance, param);
}

// Fills in a record, gives it a handle and a place in the tree, then sends the creation messages.
// Null is answered for an unknown class, a child without a parent, a full table, a refusal by the
// procedure, or a window destroyed by its own handlers.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                    LPVOID param) {
    // Taken first so that the desktop exists before any other window is linked under it.
    Window& desktop = user::DesktopRecord();
    user::RegisterControlClasses();
    user::WindowClass* windowClass = user::FindClass(className, instance);
    if (windowClass == nullptr) {
        return nullptr;
    }
    Window* parentRecord = FindWindowRecord(parent);
    if ((style & WS_CHILD) != 0 && parentRecord == nullptr) {
        return nullptr;
    }
    auto record = std::make_unique<Window>();
    record->windowClass = windowClass;
    record->proc = windowClass->info.lpfnWndProc;
    // WS_VISIBLE is held back until the end, so that handlers run on a hidden window and
    // ShowWindow then sees a real change and sends WM_SHOWWINDOW.
    record->style = style & ~WS_VISIBLE;
    record->exStyle = exStyle;
    record->instance = instance;
    // Zeroed and sized once here; this size is the bound ExtraFits tests against.
    record->extraBytes.assign(static_cast<size_t>(windowClass->info.cbWndExtra), 0);
    if ((style & WS_CHILD) != 0) {
        record->parent = parent;
        record->id = static_cast<UINT>(HandleIndex(menuOrId) & 0xFFFF);
    } else {
        record->parent = desktop.handle;
        // The owner is the top-level window above the given parent: passing a button inside a
        // dialog makes the dialog the owner. No parent, or the desktop, means no owner.
        Window* ownerTop = user::TopLevelOf(parentRecord);
        record->owner = ownerTop == nullptr || ownerTop == &desktop ? nullptr : ownerTop->handle;
        record->menu = menuOrId;
        // The class menu is used only when the caller passed none, and a numeric menu id is
        // preferred to a name.
        if (record->menu == nullptr && (windowClass->menuId != 0 || !windowClass->menuName.empty())) {
            record->menu = LoadMenu(windowClass->info.hInstance,
                                    windowClass->menuId != 0 ? MAKEINTRESOURCE(windowClass->menuId)
                                                             : windowClass->menuName.c_str());
        }
    }
    // Overlapped windows without a place get one on the screen; others a zero.
    bool isOverlapped = (style & (WS_CHILD | WS_POPUP)) == 0;
    const backend::ScreenSurface& screen = backend::CurrentBackend().Screen();
    if (x == CW_USEDEFAULT) {
        int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
        // With a step of 24 the places run 0, 24, up to 168, and the ninth window starts at 0
        // again. The caller's y is replaced along with x.
        x = isOverlapped ? (user::defaultOverlappedCount % 8) * step : 0;
        y = x;
        if (isOverlapped) {
            ++user::defaultOverlappedCount;
        }
    }
    // A default width replaces the height too, whatever was passed: on a 640 by 480 screen an
    // overlapped window gets 480 by 360.
    if (width == CW_USEDEFAULT) {
        width = isOverlapped ? screen.width * 3 / 4 : 0;
        height = isOverlapped ? screen.height * 3 / 4 : 0;
    }
    HWND handle = user::AllocateWindowHandle(std::move(record));
    if (handle == nullptr) {
        return nullptr;
    }
    // The unique_ptr was moved into the table, so the record is reached through its handle from
    // here on.
    Window& window = *FindWindowRecord(handle);
    Window& linkParent = *FindWindowRecord(window.parent);
    if ((style & WS_CHILD) != 0) {
        // The back of the list is the bottom of the z-order, so a new child lies under its older
        // siblings, while a new top-level window goes to the top.
        linkParent.children.push_back(handle);
    } else {
        user::LinkIntoZOrder(window, HWND_TOP);
    }

    if ((style & WS_CHILD) == 0 || (style & WS_THICKFRAME) != 0) {
        MINMAXINFO limits = user::DefaultMinMaxInfo(window);
        user::SendTo(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
        // Only the largest tracking size is applied here. The procedure may have changed the
        // defaults, so a width of 5000 against a limit of 648 becomes 648.
        width = std::min<int>(width, limits.ptMaxTrackSize.x);
        height = std::min<int>(height, limits.ptMaxTrackSize.y);
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    window.windowRect = {x, y, x + width, y + height};
    // Until WM_NCCALCSIZE the client area equals the whole window, so WM_NCCREATE handlers already
    // find a usable rectangle.
    window.clientRect = window.windowRect;

    CREATESTRUCT create{};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menuOrId;
    create.hwndParent = parent;
    create.cx = width;
    create.cy = height;
    create.x = x;
    create.y = y;
    // The handlers see the style as requested, WS_VISIBLE included, although the record does not
    // carry that bit yet; place and size are the resolved ones.
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    if (user::SendTo(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0) {
        // DestroyWindow unlinks and frees the half-made window. It looks the handle up itself, so
        // a handler that already destroyed the window does no harm.
        DestroyWindow(handle);
        return nullptr;
    }
    // A handler can destroy the window and still answer success; `window` would then be dangling.
    if (FindWindowRecord(handle) == nullptr) {
        return nullptr;
    }
    // The procedure is offered the window rectangle and shrinks it in place to the client area.
    RECT client = window.windowRect;
    user::SendTo(window, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
    window.clientRect = client;
    if (user::SendTo(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    if (FindWindowRecord(handle) == nullptr) {
        return nullptr;
    }
    user::SendSizeAndMove(window);
    user::NotifyParents(window, WM_CREATE);
    if ((style & WS_VISIBLE) != 0 && FindWindowRecord(handle) != nullptr) {
        int command = (style & WS_MAXIMIZE) != 0   ? SW_SHOWMAXIMIZED
                      : (style & WS_MINIMIZE) != 0 ? SW_SHOWMINIMIZED
                                                   : SW_SHOW;
        // The bits are cleared because ChangeShowState, called from ShowWindow, sets the one that
        // belongs to the new state. If both were asked for, maximising wins.
        window.style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
        ShowWindow(handle, command);
    }
    // Showing the window runs more handlers, so the handle is looked up once more before it is
    // answered.
    return FindWindowRecord(handle) == nullptr ? nullptr : handle;
}

BOOL DestroyWindow(HWND handle) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr || handle == GetDesktopWindow()) {
        return FALSE;
    }
    // A handler that calls DestroyWindow on the window being destroyed gets TRUE, and the outer
    // call finishes the work.
    if (window->isDestroying) {
        return TRUE;
    }
    window->isDestroying = true;
    user::NotifyParents(*window, WM_DESTROY);
    if ((window->style & WS_VISIBLE) != 0) {
        SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Hiding a visible window already passes activation on in SetWindowPos; this covers a window
    // that is active but was not visible.
    if (GetActiveWindow() == handle) {
        user::ActivateOtherWindow(*window);
    }
    if ((window->style & WS_CHILD) == 0) {
        for (user::Window* other : user::AllWindows()) {
            if (other->owner == handle && !other->isDestroying) {
                DestroyWindow(other->handle);
            }
        }
    }
    // Capture held by the window or any child below it would outlive the handle, so it is released
    // while the tree is still whole and IsChild can climb it.
    HWND capture = GetCapture();
    if (capture == handle || IsChild(handle, capture)) {
        ReleaseCapture();
    }
    user::ForgetFocusIn(*window);
    user::DestroySubtree(*window);
    return TRUE;
}
