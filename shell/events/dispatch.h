// shell/events/dispatch.h: event fetching and dispatch, and the window procedures.
// The main loop fetches one QueuedEvent at a time without ever waiting: the
// oldest queued event, an idle-object step, one platform message let through
// the window procedures (which post events), or a polled pointer event. Each
// event is then sent as its type's selector to its window object or, for
// keys and menu commands, to the current target, whose next-handler chain
// carries it outward. The window procedures are where platform messages
// enter the player; paint messages become update events dispatched at once.
#pragma once
#include <cstdint>

#include "shell/events/events.h"
#include "shell/windows/windows.h"

// While inactive and idle, the pointer is polled once in this many passes.
constexpr int32_t kInactivePollPasses = 1600;

// Private messages of the card-and-frame procedure.
constexpr UINT kHostOpenStackMessage = WM_USER + 12;  // 1036: lParam's low word, a global block with a path
constexpr UINT kHostReservedMessage = WM_USER + 14;   // 1038: answered 0

// A press is a multiple click when it comes this close to the last one,
// horizontally and vertically, in global units.
constexpr int16_t kMultipleClickSlop = 3;
// Message times count in units of this many milliseconds for clicks.
constexpr uint32_t kClickTimeUnitMs = 17;
// The menu height the frame window's size limits allow for.
constexpr int16_t kFrameMenuBarAllowance = 19;
// WM_COMMAND from a dialog's pop-up item whose drop-down list closed.
constexpr WORD kPopupListClosedNotification = 8;

// Start-up: no front window remembered, the poll at phase 0, no press or
// click seen.
void InitEventDispatch();

// Fetching. FetchModalEvent leaves close events queued for the main loop and
// answers false when the platform's quit message arrived.
void FetchNextEvent(QueuedEvent& event);
bool FetchModalEvent(QueuedEvent& event);
int16_t FirstNonCloseEvent();
// Posts deactivate and activate events when the front window changed since
// the last call, and hilites the front window.
void TrackFrontWindow();
void PollPointer();

// Dispatching. The receivers may change the points in the event: they travel
// as addresses into it.
void DispatchEvent(QueuedEvent& event);

// Building and posting events.
void PostActivateEvent(WindowPortRecord* window, uint8_t flag);
void PostPointerMoved(WindowPortRecord* window, const CoordPoint& localPoint);
void PostMenuCommand(WindowPortRecord* window, WPARAM commandId, LPARAM lParam);
// local = {v: y, h: x} in the window's port; global, that point in
// frame-window client coordinates. The current port is kept.
void ClientPointToPort(WindowPortRecord* window, CoordPoint* localPoint, CoordPoint* globalPoint, int16_t x,
                       int16_t y);
// source is kHookFrameWindow from VUMETOPCLIENTWNDPROC, kHookCardWindows
// from VUMECLIENTWNDPROC; true when a plug-in's hook took the message.
bool OfferToMessageHooks(HWND window, UINT message, WPARAM wParam, LPARAM lParam, uint8_t source);
void ReadKeyState(UINT message, WPARAM wParam, LPARAM lParam);
// False when the player does not take the message, which then goes to the
// default window procedure.
bool BuildKeyEvent(UINT message, WPARAM wParam, LPARAM lParam, QueuedEvent& event);

// The press state of the window procedures. The button-down flag is set on a
// press in a card window and cleared on its release, by the poll or the
// procedure, whichever sees it first.
bool IsButtonDownSeen();
void SetButtonDownSeen(bool isSeen);

// The exported window procedures: the frame and card windows ("VortaWindows"),
// the dialogs ("VortaDialogs"), and a top-level frame that no window uses.
QRV_EXPORT LRESULT VUMECLIENTWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
QRV_EXPORT LRESULT VUMEDIALOGWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
QRV_EXPORT LRESULT VUMETOPCLIENTWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
