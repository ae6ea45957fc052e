// shell/event_posting.cpp: the events the window procedures and the fetcher
// post for a window record, menu commands, the points of a client position,
// and the plug-ins' first look at the card windows' messages.
#include "shell/dispatch_internal.h"

void PostActivateEvent(WindowPortRecord* window, uint8_t flag) {
    if (!IsWindowInList(window)) return;
    QueuedEvent event{};
    event.type = kActivateEvent;
    event.window.window = OwnerObjectOf(window);
    event.window.flag = flag;
    EnqueueEvent(event);
}

void PostPointerMoved(WindowPortRecord* window, const CoordPoint& localPoint) {
    if (!IsWindowInList(window)) return;
    QueuedEvent event{};
    event.type = kPointerMovedEvent;
    event.mouse.window = OwnerObjectOf(window);
    event.mouse.localPoint = localPoint;
    EnqueueEvent(event);
}

// The command id is menu id x 256 + item.
void PostMenuCommand(WindowPortRecord*, WPARAM commandId, LPARAM) {
    // FIXME: the menu manager is not built: while a pop-up menu is tracked
    // the command is to become its pending choice, posting nothing, and the
    // command's menu is to be prepared (PrepareMenuForDisplay of MenuById)
    // before the command is split with SplitMenuCommand.
    const auto menuId = static_cast<int16_t>((commandId >> 8) & 0xFF);
    const auto item = static_cast<int16_t>(commandId & 0xFF);
    QueuedEvent event{};
    if (MakeMenuCommandEvent(event, item, menuId)) EnqueueEvent(event);
}

void ClientPointToPort(WindowPortRecord* window, CoordPoint* localPoint, CoordPoint* globalPoint, int16_t x,
                       int16_t y) {
    GraphicsPort* previous = SwapCurrentPort(&window->port);
    *localPoint = CoordPoint{y, x};
    *globalPoint = *localPoint;
    PortPointToGlobal(globalPoint);
    SetCurrentPort(previous);
}

bool OfferToMessageHooks(HWND, UINT, WPARAM, LPARAM, uint8_t) {
    // FIXME: DispatchMessageHooks (plug-in loading) is not built, and with it
    // no hook list: no plug-in can take a message before the player does.
    return false;
}
