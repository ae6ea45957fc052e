// shell/windows/window_records.cpp: making and closing window records, each over a
// platform window whose first extra word points back at it.
#include <cstring>
#include <initializer_list>

#include "shell/views/controls.h"
#include "shell/menus/menus.h"
#include "shell/events/program_entry.h"
#include "shell/windows/windows_internal.h"

namespace {

// The zero-ended form of a PascalString title.
void TitleText(const uint8_t* title, char* text, int16_t size) {
    // A null title becomes an empty text, so the platform window can be made without one.
    if (title == nullptr) {
        text[0] = '\0';
        return;
    }
    PascalToCBuffer(title, text, size);
}

// Links a record made into a non-empty list and answers where its platform
// window goes in the z-order.
HWND LinkNewRecord(WindowPortRecord* record, WindowPortRecord* behind) {
    WindowManagerState& state = WindowManager();
    // kFrontOfList is the address -1, a mark and not a record, so it must be tested before behind
    // is followed.
    if (behind == kFrontOfList) {
        record->next = state.listHead;
        state.listHead = record;
        return HWND_TOP;
    }
    // A record no longer in the list is treated like null, and the new one goes to the back.
    if (behind != nullptr && IsWindowInList(behind)) {
        record->next = behind->next;
        behind->next = record;
        // Putting the new window after this handle keeps the platform's z-order in step with the
        // list.
        return behind->frameWindow;
    }
    WindowPortRecord** link = &state.listHead;
    while (*link != nullptr) link = &(*link)->next;
    record->next = nullptr;
    *link = record;
    return HWND_BOTTOM;
}

// The handle holds the length byte and the characters, so "Card" takes 5 bytes. A null title still
// gets a handle with one zero byte; SetWindowPortTitle does nothing on a record whose title handle
// is null.
Handle TitleHandle(const uint8_t* title) {
    static const uint8_t kEmptyTitle[1] = {0};
    const uint8_t* text = title != nullptr ? title : kEmptyTitle;
    return HandleFromBytes(text, text[0] + 1);
}

}  // namespace

// Builds the styles without WS_VISIBLE; callers show the window or add the bit themselves.
void WindowStyleFor(int32_t definition, uint8_t styleByte, HWND parent, DWORD* style, DWORD* extendedStyle) {
    DWORD base = WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    // The first window has no parent yet and so is made a pop-up; later ordinary windows become
    // children of it.
    bool isPopup = styleByte == kWindowStyleDialog || styleByte == kWindowStylePalette || parent == nullptr;
    base |= isPopup ? WS_POPUP : WS_CHILD;
    DWORD added = 0;
    DWORD extended = 0;
    // The boxes bit is taken out first, so 12 is looked up as 4, a caption and system menu, and
    // gains both boxes further down.
    switch (definition & ~kDefinitionBoxesBit) {
        case kDefinitionDialogFrame:
            added = WS_DLGFRAME;
            break;
        case kDefinitionThinBorder:
            added = WS_BORDER;
            break;
        case kDefinitionCaption:
            added = WS_CAPTION | WS_SYSMENU;
            break;
        case kDefinitionModal:
            added = WS_CAPTION | WS_SYSMENU;
            extended = WS_EX_DLGMODALFRAME;
            break;
        default:
            added = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
            break;
    }
    if ((definition & kDefinitionBoxesBit) != 0) added |= WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    *style = base | added;
    *extendedStyle = extended;
}

// Meant for a full system menu only. A trimmed menu holds just Move and Close, and a second run
// would delete Close at position 1.
void TrimSystemMenu(HWND window) {
    HMENU menu = GetSystemMenu(window, FALSE);
    if (menu == nullptr) return;
    for (WPARAM command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_TASKLIST}) {
        DeleteMenu(menu, static_cast<UINT>(command), MF_BYCOMMAND);
    }
    // What is left is Move, a separator, Close and a separator: both
    // separators go, the second having moved up to position 2.
    DeleteMenu(menu, 1, MF_BYPOSITION);
    DeleteMenu(menu, 2, MF_BYPOSITION);
}

// Makes the record and its platform window, binds the two, links the record into the list, then
// places and shows the window. The list, the pending record and the frame window are shared state,
// so the order of the steps matters. Null is answered when memory or the platform window is
// refused.
WindowPortRecord* CreateWindowPort(WindowPortRecord* storage, CoordRect* rect, const uint8_t* title, uint8_t visible,
                                   int32_t definition, WindowPortRecord* behind, uint8_t closeBox, ObjectHandle owner,
                                   uint8_t styleByte) {
    WindowManagerState& state = WindowManager();
    bool isDialog = styleByte == kWindowStyleDialog;
    WindowPortRecord* record = storage;
    if (record == nullptr) {
        record = static_cast<WindowPortRecord*>(AllocatePointer(sizeof(WindowPortRecord)));
        if (record == nullptr) return nullptr;
    }
    InitGraphicsPort(&record->port);
    record->updateRegion = RegionNew();
    record->frameWindow = nullptr;
    record->clientWindow = nullptr;
    record->definition = definition;
    WindowStyleByte(record) = styleByte;

    // The first record enters the list before its platform window exists. A later one is linked by
    // LinkNewRecord after creation, because its position also decides the window's place in the
    // z-order.
    bool wasListEmpty = state.listHead == nullptr;
    if (wasListEmpty) {
        record->next = nullptr;
        state.listHead = record;
    }

    DWORD style = 0;
    DWORD extendedStyle = 0;
    WindowStyleFor(definition, styleByte, state.parentWindow, &style, &extendedStyle);
    // Only the first window gets the menu bar.
    BOOL hasMenu = !isDialog && state.frameWindow == nullptr;
    RECT outer{rect->left, rect->top, rect->right, rect->bottom};
    // Turns the client rectangle into the outer one, which is written back to the caller's rect
    // and used again for the placement below.
    AdjustWindowRectEx(&outer, style, hasMenu, extendedStyle);
    rect->top = static_cast<int16_t>(outer.top);
    rect->left = static_cast<int16_t>(outer.left);
    rect->bottom = static_cast<int16_t>(outer.bottom);
    rect->right = static_cast<int16_t>(outer.right);

    char text[256];
    TitleText(title, text, sizeof text);
    const char* className = isDialog ? kDialogWindowClassName : kCardWindowClassName;
    // CreateWindowEx sends messages before it returns, when the handle is not yet known here, so
    // the window procedures need another way to find the record.
    state.pendingRecord = record;
    HWND hostWindow = IsPluginMode() ? TakePendingHostWindow(true) : nullptr;
    HWND window = nullptr;
    if (hostWindow != nullptr) {
        RECT host;
        GetClientRect(hostWindow, &host);
        // WS_POPUP and WS_CHILD exclude each other. Inside a host the window becomes a child
        // filling the host's client area, and the place and size asked for in rect are not used.
        DWORD childStyle = (style & ~WS_POPUP) | WS_CHILD;
        window = CreateWindowEx(extendedStyle, className, text, childStyle, 0, 0, host.right, host.bottom, hostWindow,
                                nullptr, ProgramInstance(), nullptr);
        record->kind = kWindowKindHosted;
    } else {
        window = CreateWindowEx(extendedStyle, className, text, style, outer.left, outer.top,
                                outer.right - outer.left, outer.bottom - outer.top, state.parentWindow, nullptr,
                                ProgramInstance(), nullptr);
    }
    state.pendingRecord = nullptr;
    if (window == nullptr) {
        // The platform refused the window: nothing of the record stays.
        UnlinkWindowRecord(record);
        RegionDispose(record->updateRegion);
        CloseGraphicsPort(&record->port, true);
        if (storage == nullptr) FreePointer(record);
        return nullptr;
    }

    // Runs for the first window only. From here on parentWindow is set, so later windows are
    // created under this one.
    if (state.frameWindow == nullptr) {
        state.frameWindow = window;
        state.parentWindow = window;
        // A different record held as the frame record until now is freed; when the caller passed
        // that very record as storage, it must be kept.
        if (state.frameRecord != record) FreePointer(state.frameRecord);
        state.frameRecord = record;
        if (HMENU bar = MenuBarHandle()) SetMenu(window, bar);
        SetCurrentPort(&record->port);
    }
    if (isDialog) RegionSetRect(record->port.clipRegion, 0, 0, rect->right - rect->left, rect->bottom - rect->top);
    if (isDialog || styleByte == kWindowStylePalette) TrimSystemMenu(window);

    // AttachPortToWindow is given only the window, so the record's port has to be current before
    // the call.
    SetCurrentPort(&record->port);
    AttachPortToWindow(window);
    // Has to come before frameWindow is set below: BindWindowHandle passes over a record that
    // already has one, and the window's extra word would stay unwritten.
    BindWindowHandle(window, record);
    record->controls = nullptr;
    record->visible = visible;
    record->hilited = 0;
    record->closeBox = closeBox;
    record->title = TitleHandle(title);
    record->owner = owner;
    record->frameWindow = window;
    record->clientWindow = window;
    record->dialog = isDialog ? 1 : 0;

    HWND insertAfter = HWND_TOP;
    // Dialogs and hosted windows are linked too, though the placement that follows is not for
    // them.
    if (!wasListEmpty) insertAfter = LinkNewRecord(record, behind);
    if (!isDialog && !IsHostedWindow(record)) {
        RECT device;
        RectToDeviceRect(*rect, &device);
        // The window already has its size from creation; this call also puts it at its place in
        // the z-order.
        PlaceWindow(window, insertAfter, static_cast<int16_t>(device.left), static_cast<int16_t>(device.top),
                    static_cast<int16_t>(device.right - device.left), static_cast<int16_t>(device.bottom - device.top),
                    kPlaceSize | kPlaceMove | kPlaceZOrder);
    }
    SetPortBoundsToScreen(record);
    if (visible != 0) {
        ShowWindow(window, SW_SHOWNORMAL);
        UpdateWindow(window);
        if (FrontWindow() == record) {
            // The focus goes to the parent window when there is one, not to the new window, though
            // the new one is marked as active.
            SetFocus(state.parentWindow != nullptr ? state.parentWindow : window);
            record->hilited = 1;
        }
    } else {
        ShowWindow(window, SW_HIDE);
    }
    BindWindowHandle(window, record);
    // Comes last because FitPortToClient reads the client window and the visible flag, both set
    // above.
    FitPortToClient(record);
    return record;
}

WindowPortRecord* NewWindowPort(WindowPortRecord* storage, CoordRect* rect, const uint8_t* title, uint8_t visible,
                                int32_t definition, WindowPortRecord* behind, uint8_t closeBox, ObjectHandle owner) {
    return CreateWindowPort(storage, rect, title, visible, definition, behind, closeBox, owner,
                            kWindowStyleOrdinary);
}

WindowPortRecord* NewPaletteWindowPort(WindowPortRecord* storage, CoordRect* rect, const uint8_t* title,
                                       uint8_t visible, int32_t definition, WindowPortRecord* behind,
                                       uint8_t closeBox, ObjectHandle owner) {
    return CreateWindowPort(storage, rect, title, visible, definition, behind, closeBox, owner,
                            kWindowStylePalette);
}

WindowPortRecord* NewDialogWindowPort(WindowPortRecord* storage, CoordRect* rect, const uint8_t* title,
                                      uint8_t visible, int32_t definition, WindowPortRecord* behind,
                                      uint8_t closeBox, ObjectHandle owner) {
    return CreateWindowPort(storage, rect, title, visible, definition, behind, closeBox, owner,
                            kWindowStyleDialog);
}

// Takes down what the record owns but leaves its memory, so a caller's own storage can be used
// again. The controls go first, while the platform window still exists.
void CloseWindowPort(WindowPortRecord* record) {
    if (record == nullptr) return;
    WindowManagerState& state = WindowManager();
    DisposeWindowControls(record);
    if (state.hilitedWindow == record) state.hilitedWindow = nullptr;
    // DestroyWindow sends messages to the window as it goes. With the record out of the list by
    // then, WindowFromHandle answers null for it.
    UnlinkWindowRecord(record);
    // The port about to close must not stay current while another window can take over. The record
    // has to be unlinked first, or the list head could be this same record.
    if (CurrentPort() == &record->port && state.listHead != nullptr) SetCurrentPort(&state.listHead->port);
    RegionDispose(record->updateRegion);
    record->updateRegion = nullptr;
    FreeHandle(record->title);
    record->title = nullptr;
    CloseGraphicsPort(&record->port, false);
    // The platform destroys child and owned windows along with their parent, so closing the frame
    // window takes the platform windows made under it too.
    if (record->frameWindow != nullptr) DestroyWindow(record->frameWindow);
    record->frameWindow = nullptr;
    record->clientWindow = nullptr;
}

// Only for records that CreateWindowPort allocated itself; storage supplied by the caller is
// closed with CloseWindowPort.
void DisposeWindowPort(WindowPortRecord* record) {
    if (record == nullptr) return;
    CloseWindowPort(record);
    // The frame window's record is gone with it.
    WindowManagerState& state = WindowManager();
    // Cleared before the memory goes, since CreateWindowPort passes a leftover frame record to
    // FreePointer.
    if (state.frameRecord == record) state.frameRecord = nullptr;
    FreePointer(record);
}

// Walks the links themselves, so the head needs no case of its own. A record not in the list is
// left alone.
void UnlinkWindowRecord(WindowPortRecord* record) {
    WindowPortRecord** link = &WindowManager().listHead;
    while (*link != nullptr && *link != record) link = &(*link)->next;
    if (*link == nullptr) return;
    *link = record->next;
    record->next = nullptr;
}

// Binds once: a record that already has a window keeps it, and later calls change nothing. The
// extra word written here is what WindowFromHandle reads.
void BindWindowHandle(HWND window, WindowPortRecord* record) {
    if (record == nullptr || window == nullptr || record->frameWindow != nullptr) return;
    record->frameWindow = window;
    record->clientWindow = window;
    SetWindowLong(window, kWindowRecordExtraOffset, reinterpret_cast<intptr_t>(record));
}

WindowPortRecord* WindowFromHandle(HWND window) {
    if (window == nullptr || !IsWindow(window)) return nullptr;
    auto* record = reinterpret_cast<WindowPortRecord*>(GetWindowLong(window, kWindowRecordExtraOffset));
    // The stored address may outlast its record's place in the list, so it is answered only while
    // the list still holds it.
    return record != nullptr && IsWindowInList(record) ? record : nullptr;
}

HWND WindowHandleOf(WindowPortRecord* record) { return record != nullptr ? record->frameWindow : nullptr; }
WindowPortRecord* PendingWindowRecord() { return WindowManager().pendingRecord; }
void ClearPendingWindowRecord() { WindowManager().pendingRecord = nullptr; }
