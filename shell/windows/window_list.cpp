// shell/windows/window_list.cpp: the front-to-back window list, the hilited window,
// selecting, showing, hiding and enabling windows. The list's order and the
// platform's z-order are kept in step by every change made here.
#include "shell/windows/windows_internal.h"

// Walks and reorders a linked list of window records whose head is the frontmost, held in the
// window manager's state beside the hilited and the floating window. A record's own visible flag,
// not the platform's, decides which window counts as front. Selecting moves a record to the head,
// raises its platform window and then shifts the hilite. Revealing and hiding set the visible flag
// first, since the search for the front window depends on it.
WindowPortRecord* WindowListHead() { return WindowManager().listHead; }

WindowPortRecord* FrontWindow() {
    WindowManagerState& state = WindowManager();
    for (WindowPortRecord* record = state.listHead; record != nullptr; record = record->next) {
        if (record->visible != 0 && record != state.floatingWindow) return record;
    }
    return nullptr;
}

// Floating windows are found by asking their owner, where FrontWindow compares with the one
// recorded floating window. A plain window, or one whose owner is no longer live, counts as a
// document window without being asked.
WindowPortRecord* FrontDocumentWindow() {
    for (WindowPortRecord* record = WindowManager().listHead; record != nullptr; record = record->next) {
        if (record->visible == 0) continue;
        bool hasOwner = record->kind > kLastPlainWindowKind && IsLiveObject(record->owner);
        if (hasOwner && Send(record->owner, msgIsFloatingWindow) == 1) continue;
        return record;
    }
    return nullptr;
}

bool IsWindowInList(WindowPortRecord* record) {
    if (record == nullptr) return false;
    for (WindowPortRecord* in = WindowManager().listHead; in != nullptr; in = in->next) {
        if (in == record) return true;
    }
    return false;
}

void MoveToFrontOfList(WindowPortRecord* record) {
    WindowManagerState& state = WindowManager();
    if (record == nullptr || record == state.listHead) return;
    // Unlinking comes first, while next still holds the old place: moving C in A, B, C gives C, A,
    // B.
    UnlinkWindowRecord(record);
    record->next = state.listHead;
    state.listHead = record;
}

void BringWindowToFront(WindowPortRecord* record) {
    if (record == nullptr) return;
    MoveToFrontOfList(record);
    HWND window = record->frameWindow;
    // The list is already changed here; the platform is called only when its own top window
    // differs.
    if (window != nullptr && GetTopWindow(WindowManager().parentWindow) != window) {
        PlaceWindow(window, HWND_TOP, 0, 0, 0, 0, kPlaceZOrder);
    }
}

WindowPortRecord* ActiveWindow() { return WindowManager().hilitedWindow; }

void SetHiliteWindow(WindowPortRecord* record) {
    WindowManagerState& state = WindowManager();
    if (record == state.hilitedWindow || record == state.floatingWindow) return;
    if (state.hilitedWindow != nullptr) SendMessage(state.hilitedWindow->frameWindow, WM_NCACTIVATE, 0, 0);
    state.hilitedWindow = record;
    SendMessage(record->frameWindow, WM_NCACTIVATE, 1, 0);
}

void ClearAllHilites() {
    for (WindowPortRecord* record = WindowManager().listHead; record != nullptr; record = record->next) {
        record->hilited = 0;
    }
}

void SelectWindowPort(WindowPortRecord* record) {
    if (record == nullptr) return;
    // Set even when the record is already in front, because RevealWindow clears all the flags
    // before it selects a dialog.
    record->hilited = 1;
    WindowPortRecord* front = FrontWindow();
    if (front == record) return;
    if (front != nullptr && front != WindowManager().floatingWindow) front->hilited = 0;
    BringWindowToFront(record);
    SetHiliteWindow(record);
}

void RevealWindow(WindowPortRecord* record) {
    if (record == nullptr || record->visible != 0) return;
    record->visible = 1;
    ClearAllHilites();
    ShowWindow(record->frameWindow, SW_SHOWNORMAL);
    UpdateWindow(record->frameWindow);
    // A dialog takes input away from the card window before it is selected. Any other window is
    // shown without moving to the head of the list.
    if (record->dialog != 0) {
        EnableCardWindow(false);
        SelectWindowPort(record);
    }
    FitPortToClient(record);
}

// Hiding the front window brings the next shown one to the front, with the
// hidden record right behind it.
void HideWindowPort(WindowPortRecord* record) {
    if (record == nullptr || record->visible == 0) return;
    WindowManagerState& state = WindowManager();
    record->visible = 0;
    // A hosted window only loses its visible flag; its platform window is not hidden.
    if (!IsHostedWindow(record)) {
        ShowWindow(record->frameWindow, SW_HIDE);
        UpdateWindow(record->frameWindow);
    }
    // Hiding a window further back changes neither the order nor the hilite.
    if (record == state.listHead) {
        record->hilited = 0;
        WindowPortRecord* next = FrontWindow();
        if (next != nullptr) {
            MoveToFrontOfList(next);
            next->hilited = 1;
            PlaceWindow(next->frameWindow, HWND_TOP, 0, 0, 0, 0, kPlaceZOrder | kPlaceActivate);
            SetHiliteWindow(next);
        }
    }
    FitPortToClient(record);
}

// Acts on the port's window, not on frameWindow, and moves the focus only when enabling.
void EnableWindowPort(WindowPortRecord* record, bool isEnabled) {
    if (record == nullptr) return;
    HWND window = record->port.window;
    EnableWindow(window, isEnabled ? TRUE : FALSE);
    if (isEnabled) SetFocus(window);
}

void EnableFrameWindow(bool isEnabled) {
    HWND window = WindowManager().frameWindow;
    EnableWindow(window, isEnabled ? TRUE : FALSE);
    if (isEnabled) SetFocus(window);
}

// A dialog card is switched through its own record; for any other card window, or none, the whole
// frame window is switched.
void EnableCardWindow(bool isEnabled) {
    ObjectHandle cardWindow = CurrentCardWindow();
    if (cardWindow != nullptr && IsKindOf(cardWindow, kDialogCardClassCode)) {
        EnableWindowPort(CardWindowRecord(), isEnabled);
    } else {
        EnableFrameWindow(isEnabled);
    }
}

WindowPortRecord* CardWindowRecord() {
    ObjectHandle cardWindow = CurrentCardWindow();
    if (cardWindow == nullptr) return nullptr;
    return reinterpret_cast<WindowPortRecord*>(Send(cardWindow, msgGetWindowRecord));
}
