// platform/user/painting.cpp: update regions, window DCs and the paint
// bracket. Update regions are kept in screen coordinates over the client
// area; the frame's need of drawing is a flag. A window with either gets
// WM_PAINT from the queue; SetWindowPos, or else BeginPaint, sends
// WM_NCPAINT and WM_ERASEBKGND as needed, and BeginPaint hands the update
// region over, emptying it.
#include <algorithm>

#include "platform/gdi/window_dc.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

// Every DC USER opened on a window and not yet released.
struct OpenDC {
    HDC dc = nullptr;
    HWND window = nullptr;  // null: the whole screen
    bool isClientArea = true;
    // Owned by the entry: it is deleted when the DC closes, when EndPaint takes it off an own DC,
    // or when a new BeginPaint replaces it. Null means no limit beyond the visible region.
    HRGN paintRegion = nullptr;  // BeginPaint's region, screen coordinates
};

// The one table behind GetDC, GetWindowDC, BeginPaint, ReleaseDC and the erase code. Adding or
// removing an entry can invalidate iterators and references into it, so none may be kept across
// OpenDCOn or CloseOpenDC.
std::vector<OpenDC>& OpenDCs() {
    static std::vector<OpenDC> dcs;
    return dcs;
}

HRGN RegionOf(const RECT& rect) {
    return CreateRectRgnIndirect(&rect);
}

// A null region counts as empty, so callers can pass a window's updateRegion without testing it
// first.
bool RegionIsEmpty(HRGN region) {
    RECT box;
    return region == nullptr || GetRgnBox(region, &box) == NULLREGION;
}

void SubtractRect(HRGN region, const RECT& rect) {
    HRGN cut = RegionOf(rect);
    CombineRgn(region, region, cut, RGN_DIFF);
    DeleteObject(cut);
}

void IntersectWithRect(HRGN region, const RECT& rect) {
    HRGN keep = RegionOf(rect);
    CombineRgn(region, region, keep, RGN_AND);
    DeleteObject(keep);
}

POINT DCOrigin(const Window& window, bool isClientArea) {
    if (isClientArea) {
        return ClientOriginOnScreen(window);
    }
    RECT rect = WindowRectOnScreen(window);
    return {rect.left, rect.top};
}

// Builds a DC's clip from the current window state: the visible region, cut down to the paint
// region while a paint bracket is open. The caller deletes the result; null means the window no
// longer exists.
HRGN DCRegion(const OpenDC& open) {
    Window* window = FindWindowRecord(open.window);
    if (window == nullptr) {
        return nullptr;
    }
    HRGN visible = VisibleRegion(*window, open.isClientArea);
    if (open.paintRegion != nullptr) {
        CombineRgn(visible, visible, open.paintRegion, RGN_AND);
    }
    return visible;
}

// Takes ownership of paintRegion whatever happens: the table entry keeps it on success and it is
// deleted on failure, so the caller must not delete it. A null window opens a DC on the whole
// screen, with origin 0, 0 and no clip region.
HDC OpenDCOn(Window* window, bool isClientArea, HRGN paintRegion) {
    OpenDC open;
    open.window = window == nullptr ? nullptr : window->handle;
    open.isClientArea = isClientArea;
    open.paintRegion = paintRegion;
    if (window == nullptr) {
        open.dc = GdiOpenWindowDC(0, 0, nullptr);
    } else {
        POINT origin = DCOrigin(*window, isClientArea);
        HRGN region = DCRegion(open);
        open.dc = GdiOpenWindowDC(origin.x, origin.y, region);
        DeleteObject(region);
    }
    if (open.dc == nullptr) {
        if (paintRegion != nullptr) {
            DeleteObject(paintRegion);
        }
        return nullptr;
    }
    OpenDCs().push_back(open);
    return open.dc;
}

void CloseOpenDC(std::vector<OpenDC>::iterator it) {
    GdiCloseWindowDC(it->dc);
    if (it->paintRegion != nullptr) {
        DeleteObject(it->paintRegion);
    }
    OpenDCs().erase(it);
}

// Adds a screen area to one window's update region (its client part) and
// marks its frame when the area reaches into it. Answers whether the area
// reached the window at all.
bool AddToUpdate(Window& window, HRGN screenRegion, bool erase) {
    RECT windowRect = WindowRectOnScreen(window);
    RECT clientRect = ClientRectOnScreen(window);
    HRGN part = CreateRectRgn(0, 0, 0, 0);
    // Works on a copy, since InvalidateTree passes the same screenRegion on to the children.
    CombineRgn(part, screenRegion, nullptr, RGN_COPY);
    IntersectWithRect(part, windowRect);
    if (RegionIsEmpty(part)) {
        DeleteObject(part);
        return false;
    }
    // What remains of the part outside the client area lies on the frame. For a window at (0, 0,
    // 100, 100) with client area (4, 20, 96, 96), an area of (0, 0, 50, 50) marks the frame and
    // adds (4, 20, 50, 50) to the update region.
    HRGN frame = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(frame, part, nullptr, RGN_COPY);
    SubtractRect(frame, clientRect);
    if (!RegionIsEmpty(frame)) {
        window.mustPaintFrame = true;
    }
    DeleteObject(frame);
    IntersectWithRect(part, clientRect);
    if (!RegionIsEmpty(part)) {
        // The first area becomes the update region itself, and clearing part keeps it from being
        // deleted below. Later areas are merged into it.
        if (window.updateRegion == nullptr) {
            window.updateRegion = part;
            part = nullptr;
        } else {
            CombineRgn(window.updateRegion, window.updateRegion, part, RGN_OR);
        }
        // This can only raise the mark: an invalidation without erase leaves an earlier request
        // standing.
        if (erase) {
            window.mustErase = true;
        }
    }
    if (part != nullptr) {
        DeleteObject(part);
    }
    return true;
}

// `touched`, when given, collects the windows the area reached, parents first.
void InvalidateTree(Window& window, HRGN screenRegion, bool erase, bool includeChildren,
                    std::vector<HWND>* touched = nullptr) {
    if (!IsShownOnScreen(window)) {
        return;
    }
    // The window is listed before its children are visited, so EraseNow reaches a parent first and
    // its background does not go over a child already erased.
    if (AddToUpdate(window, screenRegion, erase) && touched != nullptr) {
        touched->push_back(window.handle);
    }
    if (!includeChildren) {
        return;
    }
    for (HWND child : window.children) {
        Window* record = FindWindowRecord(child);
        if (record != nullptr) {
            InvalidateTree(*record, screenRegion, erase, (record->style & WS_CLIPCHILDREN) == 0, touched);
        }
    }
}

// Drops the client part of the pending paint together with both erase marks. The frame flag stays,
// so NeedsPaint can still be true afterwards.
void ClearUpdate(Window& window) {
    if (window.updateRegion != nullptr) {
        DeleteObject(window.updateRegion);
        window.updateRegion = nullptr;
    }
    window.mustErase = false;
    window.isEraseLeftToPaint = false;
}

// The client-coordinate region a window's procedure gave, as screen area.
HRGN ScreenRegionFromClient(const Window& window, const RECT* clientRect) {
    RECT client = ClientRectOnScreen(window);
    if (clientRect == nullptr) {
        return RegionOf(client);
    }
    RECT rect = *clientRect;
    OffsetRect(&rect, client.left, client.top);
    IntersectRect(&rect, &rect, &client);
    return RegionOf(rect);
}

// Goes depth first and tests a window before its children, so a parent gets its WM_PAINT first. A
// hidden window rules out its whole subtree.
Window* FindToPaintIn(Window& window) {
    if (!IsShownOnScreen(window)) {
        return nullptr;
    }
    if (NeedsPaint(window)) {
        return &window;
    }
    for (HWND child : window.children) {
        Window* record = FindWindowRecord(child);
        Window* found = record == nullptr ? nullptr : FindToPaintIn(*record);
        if (found != nullptr) {
            return found;
        }
    }
    return nullptr;
}

void PaintFrameNow(Window& window) {
    if (window.mustPaintFrame) {
        // Cleared before sending, so a procedure that comes back here while handling WM_NCPAINT
        // does not get the message again, and an invalidation made meanwhile stays marked.
        window.mustPaintFrame = false;
        SendTo(window, WM_NCPAINT, 1, 0);
    }
}

}  // namespace

void ForgetOpenDCs() {
    auto& dcs = OpenDCs();
    while (!dcs.empty()) {
        CloseOpenDC(dcs.begin());
    }
}

// Starts from the window's own rectangle and walks up to the desktop, clipping to each parent's
// client area and cutting out what lies above. The result is in screen coordinates and belongs to
// the caller; a window not shown gives an empty region, not null.
HRGN VisibleRegion(const Window& window, bool isClientArea) {
    HRGN region = RegionOf(isClientArea ? ClientRectOnScreen(window) : WindowRectOnScreen(window));
    if (!IsShownOnScreen(window)) {
        SetRectRgn(region, 0, 0, 0, 0);
        return region;
    }
    const Window* current = &window;
    while (current->handle != DesktopRecord().handle) {
        Window* parent = FindWindowRecord(current->parent);
        if (parent == nullptr) {
            break;
        }
        IntersectWithRect(region, ClientRectOnScreen(*parent));
        // Siblings are cut out for top-level windows and those with WS_CLIPSIBLINGS; other
        // children may draw over one another. The test is on current, so an ancestor covered by
        // its siblings hides this window there too.
        if (IsTopLevel(*current) || (current->style & WS_CLIPSIBLINGS) != 0) {
            for (HWND sibling : parent->children) {
                // The children list runs from the top of the stacking order down, so the walk ends
                // at the window itself: those after it are below and cover nothing.
                if (sibling == current->handle) {
                    break;
                }
                Window* above = FindWindowRecord(sibling);
                if (above != nullptr && (above->style & WS_VISIBLE) != 0) {
                    SubtractRect(region, WindowRectOnScreen(*above));
                }
            }
        }
        current = parent;
    }
    if ((window.style & WS_CLIPCHILDREN) != 0) {
        for (HWND child : window.children) {
            Window* record = FindWindowRecord(child);
            if (record != nullptr && (record->style & WS_VISIBLE) != 0) {
                SubtractRect(region, WindowRectOnScreen(*record));
            }
        }
    }
    return region;
}

void InvalidateScreenRegion(HRGN screenRegion, Window& root) {
    InvalidateTree(root, screenRegion, true, true);
}

std::vector<PlacedArea> RedrawAfterPlacement(Window& window, const RECT& oldScreenRect, bool wasVisible, UINT flags) {
    // Done even when SWP_NOREDRAW is set: open DCs must follow the new origin and clip whether or
    // not anything is repainted.
    RefreshWindowDCs();
    std::vector<PlacedArea> areas;
    std::vector<HWND> touched;
    const UINT kUnchanged = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
    // With all three SWP_NO flags set nothing moved, so only showing, hiding or a frame change
    // calls for repainting. If one is missing, the window counts as changed even when its
    // rectangle came out the same.
    bool changed = (flags & kUnchanged) != kUnchanged ||
                   (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED)) != 0;
    if ((flags & SWP_NOREDRAW) != 0 || !changed) {
        return areas;
    }
    if (wasVisible) {
        HRGN old = RegionOf(oldScreenRect);
        // The old place is invalidated from the desktop down, since the windows uncovered there
        // may lie outside this one's branch.
        InvalidateTree(DesktopRecord(), old, true, true, &touched);
        DeleteObject(old);
    }
    if (IsShownOnScreen(window)) {
        HRGN now = RegionOf(WindowRectOnScreen(window));
        InvalidateTree(window, now, true, true, &touched);
        DeleteObject(now);
    }
    for (HWND handle : touched) {
        // Each window once, though both the old and the new place reached it.
        bool isListed = std::any_of(areas.begin(), areas.end(), [handle](const PlacedArea& a) { return a.window == handle; });
        Window* record = FindWindowRecord(handle);
        if (!isListed && record != nullptr) {
            // The frame flag is recorded now, so EraseNow can still send WM_NCPAINT if something
            // clears the flag in between.
            areas.push_back({handle, record->mustPaintFrame});
        }
    }
    return areas;
}

// Sends WM_NCPAINT and then WM_ERASEBKGND as needed to the listed windows, leaving their update
// regions for the later WM_PAINT. The handle is looked up again after each message, because a
// procedure may destroy its window.
void EraseNow(const std::vector<PlacedArea>& areas) {
    for (const PlacedArea& area : areas) {
        HWND handle = area.window;
        Window* window = FindWindowRecord(handle);
        if (window == nullptr || !IsShownOnScreen(*window)) {
            continue;
        }
        if (area.isFrameReached) {
            window->mustPaintFrame = true;
        }
        PaintFrameNow(*window);
        window = FindWindowRecord(handle);
        if (window == nullptr || !window->mustErase || RegionIsEmpty(window->updateRegion)) {
            continue;
        }
        // Lowered before the message so that a nested BeginPaint does not erase a second time;
        // raised again below when no DC could be opened.
        window->mustErase = false;
        // The erase reaches only the update region, as BeginPaint's would.
        HRGN clip = CreateRectRgn(0, 0, 0, 0);
        // A copy, because OpenDCOn takes ownership of the region while the window keeps its own
        // for BeginPaint.
        CombineRgn(clip, window->updateRegion, nullptr, RGN_COPY);
        HDC dc = OpenDCOn(window, true, clip);
        if (dc == nullptr) {
            window->mustErase = true;
            continue;
        }
        LRESULT erased = SendTo(*window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        window = FindWindowRecord(handle);
        if (window != nullptr) {
            window->isEraseLeftToPaint = erased == 0;
        }
        // This DC is a separate one even for a window with its own DC, so ReleaseDC really closes
        // it and deletes the clip.
        ReleaseDC(handle, dc);
    }
}

// Gives each DC opened on a window its origin and clip anew. Call it after a change of placement,
// stacking, visibility or paint region, or drawing goes by the old ones. Whole-screen DCs have no
// window and are skipped.
void RefreshWindowDCs() {
    for (OpenDC& open : OpenDCs()) {
        Window* window = FindWindowRecord(open.window);
        if (window == nullptr) {
            continue;
        }
        POINT origin = DCOrigin(*window, open.isClientArea);
        HRGN region = DCRegion(open);
        GdiMoveWindowDC(open.dc, origin.x, origin.y, region);
        DeleteObject(region);
    }
}

void ReleasePaintState(Window& window) {
    ClearUpdate(window);
    window.mustPaintFrame = false;
    auto& dcs = OpenDCs();
    for (auto it = dcs.begin(); it != dcs.end();) {
        if (it->window == window.handle) {
            CloseOpenDC(it);
            // CloseOpenDC erased the entry and made the iterator useless, so the scan starts over;
            // it ends because the table shrank by one.
            it = dcs.begin();
        } else {
            ++it;
        }
    }
    window.ownDC = nullptr;
}

bool NeedsPaint(const Window& window) {
    return window.mustPaintFrame || !RegionIsEmpty(window.updateRegion);
}

Window* FindWindowToPaint(HWND filter) {
    Window* root = filter == nullptr ? &DesktopRecord() : FindWindowRecord(filter);
    return root == nullptr ? nullptr : FindToPaintIn(*root);
}

// Clears what is still pending after WM_PAINT, as when the procedure never called BeginPaint.
// Without it FindWindowToPaint would keep choosing the same window.
void ValidateAfterPaintMessage(HWND handle) {
    Window* window = FindWindowRecord(handle);
    if (window != nullptr && NeedsPaint(*window)) {
        PaintFrameNow(*window);
        ClearUpdate(*window);
    }
}

}  // namespace user

using user::FindWindowRecord;
using user::Window;

HDC GetDC(HWND handle) {
    if (handle == nullptr) {
        return user::OpenDCOn(nullptr, true, nullptr);
    }
    Window* window = FindWindowRecord(handle);
    if (window == nullptr) {
        return nullptr;
    }
    // A CS_OWNDC window gets its DC on first use and the same handle from then on, until
    // ReleasePaintState closes it.
    if ((window->windowClass->info.style & CS_OWNDC) != 0) {
        if (window->ownDC == nullptr) {
            window->ownDC = user::OpenDCOn(window, true, nullptr);
        }
        return window->ownDC;
    }
    return user::OpenDCOn(window, true, nullptr);
}

HDC GetWindowDC(HWND handle) {
    Window* window = FindWindowRecord(handle == nullptr ? GetDesktopWindow() : handle);
    if (window == nullptr) {
        return nullptr;
    }
    return user::OpenDCOn(window, false, nullptr);
}

int ReleaseDC(HWND handle, HDC dc) {
    Window* window = FindWindowRecord(handle);
    // An own DC answers success but stays open, as GetDC will hand it out again.
    if (window != nullptr && window->ownDC == dc) {
        return 1;
    }
    auto& dcs = user::OpenDCs();
    auto it = std::find_if(dcs.begin(), dcs.end(), [dc](const user::OpenDC& open) { return open.dc == dc; });
    if (it == dcs.end()) {
        return 0;
    }
    user::CloseOpenDC(it);
    return 1;
}

// Moves the update region from the window into the DC's clip, so drawing reaches only the invalid
// area. The frame is painted first, then the erase is sent through the new DC. Pair the call with
// EndPaint, which gets rid of the region.
HDC BeginPaint(HWND handle, PAINTSTRUCT* paint) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr || paint == nullptr) {
        return nullptr;
    }
    user::PaintFrameNow(*window);
    // With nothing to update, an empty region stands in, so the DC clips away all drawing; a null
    // one would leave it open to the whole visible area.
    HRGN region = window->updateRegion != nullptr ? window->updateRegion : CreateRectRgn(0, 0, 0, 0);
    window->updateRegion = nullptr;
    bool mustErase = window->mustErase;
    bool isEraseLeftToPaint = window->isEraseLeftToPaint;
    window->mustErase = false;
    window->isEraseLeftToPaint = false;
    RECT client = user::ClientRectOnScreen(*window);
    RECT box{0, 0, 0, 0};
    if (GetRgnBox(region, &box) != NULLREGION) {
        // rcPaint is in client coordinates. With the client area's corner at (100, 50) on the
        // screen, an update box of (110, 70, 150, 90) becomes (10, 20, 50, 40).
        IntersectRect(&box, &box, &client);
        OffsetRect(&box, -client.left, -client.top);
    }
    *paint = PAINTSTRUCT{};
    paint->rcPaint = box;
    HDC dc;
    if (window->ownDC != nullptr || (window->windowClass->info.style & CS_OWNDC) != 0) {
        dc = GetDC(handle);
        auto& dcs = user::OpenDCs();
        auto it = std::find_if(dcs.begin(), dcs.end(), [dc](const user::OpenDC& open) { return open.dc == dc; });
        if (it != dcs.end()) {
            if (it->paintRegion != nullptr) {
                DeleteObject(it->paintRegion);
            }
            it->paintRegion = region;
        }
        // The own DC may have been open with an older clip, so it is worked out again with the new
        // paint region.
        user::RefreshWindowDCs();
    } else {
        dc = user::OpenDCOn(window, true, region);
    }
    paint->hdc = dc;
    // fErase: the background still needs erasing, because WM_ERASEBKGND was
    // answered 0 (now or before) or could not be sent.
    paint->fErase = isEraseLeftToPaint ? TRUE : FALSE;
    if (mustErase) {
        paint->fErase = TRUE;
        if (dc != nullptr && FindWindowRecord(handle) != nullptr) {
            paint->fErase = user::SendTo(*window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0 ? FALSE : TRUE;
        }
    }
    return dc;
}

BOOL EndPaint(HWND handle, const PAINTSTRUCT* paint) {
    if (paint == nullptr) {
        return FALSE;
    }
    Window* window = FindWindowRecord(handle);
    // An own DC stays open; only its paint region goes, and the refresh gives it back the full
    // visible area. Another DC is closed below, which deletes the region with it.
    if (window != nullptr && window->ownDC == paint->hdc) {
        auto& dcs = user::OpenDCs();
        for (user::OpenDC& open : dcs) {
            if (open.dc == paint->hdc && open.paintRegion != nullptr) {
                DeleteObject(open.paintRegion);
                open.paintRegion = nullptr;
            }
        }
        user::RefreshWindowDCs();
        return TRUE;
    }
    ReleaseDC(handle, paint->hdc);
    return TRUE;
}

// A null handle invalidates the desktop and the windows on it, ignoring rect. With a handle, a
// null rect means the whole client area.
void InvalidateRect(HWND handle, const RECT* rect, BOOL erase) {
    Window* window = FindWindowRecord(handle == nullptr ? GetDesktopWindow() : handle);
    if (window == nullptr) {
        return;
    }
    HRGN region = handle == nullptr ? user::RegionOf(user::WindowRectOnScreen(*window))
                                    : user::ScreenRegionFromClient(*window, rect);
    user::InvalidateTree(*window, region, erase != FALSE,
                         handle == nullptr || (window->style & WS_CLIPCHILDREN) == 0);
    DeleteObject(region);
}

void InvalidateRgn(HWND handle, HRGN clientRegion, BOOL erase) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr) {
        return;
    }
    if (clientRegion == nullptr) {
        InvalidateRect(handle, nullptr, erase);
        return;
    }
    RECT client = user::ClientRectOnScreen(*window);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    // Offsetting a copy leaves the caller's region in client coordinates.
    CombineRgn(region, clientRegion, nullptr, RGN_COPY);
    OffsetRgn(region, client.left, client.top);
    user::InvalidateTree(*window, region, erase != FALSE, (window->style & WS_CLIPCHILDREN) == 0);
    DeleteObject(region);
}

void ValidateRect(HWND handle, const RECT* rect) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr || window->updateRegion == nullptr) {
        return;
    }
    if (rect == nullptr) {
        user::ClearUpdate(*window);
        return;
    }
    HRGN region = user::ScreenRegionFromClient(*window, rect);
    CombineRgn(window->updateRegion, window->updateRegion, region, RGN_DIFF);
    DeleteObject(region);
    // Once nothing is left the erase marks go too, so the next BeginPaint does not erase for an
    // area already validated.
    if (user::RegionIsEmpty(window->updateRegion)) {
        user::ClearUpdate(*window);
    }
}

void ValidateRgn(HWND handle, HRGN clientRegion) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr || window->updateRegion == nullptr) {
        return;
    }
    if (clientRegion == nullptr) {
        user::ClearUpdate(*window);
        return;
    }
    RECT client = user::ClientRectOnScreen(*window);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(region, clientRegion, nullptr, RGN_COPY);
    OffsetRgn(region, client.left, client.top);
    CombineRgn(window->updateRegion, window->updateRegion, region, RGN_DIFF);
    DeleteObject(region);
    if (user::RegionIsEmpty(window->updateRegion)) {
        user::ClearUpdate(*window);
    }
}

// Reports the update region's bounding box in client coordinates without validating anything. With
// erase set it also sends a pending WM_ERASEBKGND and keeps the outcome for BeginPaint's fErase.
BOOL GetUpdateRect(HWND handle, RECT* rect, BOOL erase) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr) {
        return FALSE;
    }
    RECT box{0, 0, 0, 0};
    if (window->updateRegion != nullptr && GetRgnBox(window->updateRegion, &box) != NULLREGION) {
        RECT client = user::ClientRectOnScreen(*window);
        OffsetRect(&box, -client.left, -client.top);
    }
    if (rect != nullptr) {
        *rect = box;
    }
    if (erase && window->mustErase && !IsRectEmpty(&box)) {
        HDC dc = GetDC(handle);
        window->mustErase = false;
        LRESULT erased = user::SendTo(*window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        window = FindWindowRecord(handle);
        if (window != nullptr) {
            window->isEraseLeftToPaint = erased == 0;
        }
        ReleaseDC(handle, dc);
    }
    return IsRectEmpty(&box) ? FALSE : TRUE;
}

int GetUpdateRgn(HWND handle, HRGN region, BOOL erase) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr || region == nullptr) {
        return ERROR;
    }
    if (window->updateRegion == nullptr) {
        SetRectRgn(region, 0, 0, 0, 0);
        return NULLREGION;
    }
    RECT client = user::ClientRectOnScreen(*window);
    // Copied before GetUpdateRect, whose WM_ERASEBKGND may run code that changes the window's
    // region. The answer then describes the copy.
    CombineRgn(region, window->updateRegion, nullptr, RGN_COPY);
    OffsetRgn(region, -client.left, -client.top);
    RECT box;
    GetUpdateRect(handle, &box, erase);
    return GetRgnBox(region, &box);
}

// Sends WM_PAINT directly instead of waiting for the queue, and only when the window is shown and
// has something pending.
void UpdateWindow(HWND handle) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr || !user::IsShownOnScreen(*window) || !user::NeedsPaint(*window)) {
        return;
    }
    user::SendTo(*window, WM_PAINT, 0, 0);
    user::ValidateAfterPaintMessage(handle);
}
