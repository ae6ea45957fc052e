// shell/events/event_posting.cpp: the events the window procedures and the fetcher
// post for a window record, menu commands, the points of a client position,
// and the plug-ins' first look at the card windows' messages.
#include "shell/events/dispatch_internal.h"
#include "shell/menus/menus.h"

void PostActivateEvent(WindowPortRecord* window, uint8_t flag) {
    if (!IsWindowInList(window)) return;
    QueuedEvent event{};
    event.type = kActivateEvent;
    event.window.window = ObjectOfWindow(window);
    event.window.flag = flag;
    EnqueueEvent(event);
}

void PostPointerMoved(WindowPortRecord* window, const CoordPoint& localPoint) {
    if (!IsWindowInList(window)) return;
    QueuedEvent event{};
    event.type = kPointerMovedEvent;
    event.mouse.window = ObjectOfWindow(window);
    event.mouse.localPoint = localPoint;
    EnqueueEvent(event);
}

// The command id is menu id x 256 + item.
// While a pop-up menu is tracked the command is its choice and posts nothing.
void PostMenuCommand(WindowPortRecord*, WPARAM commandId, LPARAM) {
    const auto command = static_cast<uint16_t>(commandId & 0xFFFF);
    if (PopUpMenuResult() == 0) {
        SetPopUpMenuResult(command);
        return;
    }
    MenuRecord* menu = MenuRecordOf(MenuById(static_cast<int16_t>(command >> 8)));
    PrepareMenuForDisplay(menu != nullptr ? menu->menu : nullptr);
    int32_t split = SplitMenuCommand(command);
    QueuedEvent event{};
    if (MakeMenuCommandEvent(event, static_cast<int16_t>(split & 0xFFFF), static_cast<int16_t>(split >> 16))) {
        EnqueueEvent(event);
    }
}

void ClientPointToPort(WindowPortRecord* window, CoordPoint* localPoint, CoordPoint* globalPoint, int16_t x,
                       int16_t y) {
    GraphicsPort* previous = SwapCurrentPort(&window->port);
    *localPoint = CoordPoint{y, x};
    *globalPoint = *localPoint;
    PortPointToGlobal(globalPoint);
    SetCurrentPort(previous);
}

bool OfferToMessageHooks(HWND window, UINT message, WPARAM wParam, LPARAM lParam, uint8_t source) {
    return DispatchMessageHooks(HookMessageRecord{window, message, wParam, lParam}, source);
}
