// shell/shell.h: the application shell: program entry and the
// hosted state, the frame window, events, idle objects, the event manager and
// the message pump, event fetching and dispatch with the window procedures,
// the window manager and the cursors, the event handler, view and view list
// classes, the control manager, the dialog manager with its alert and dialog
// helpers, the scrolling frames and their scroll bars, labels, the window
// objects with the message window and box, the menus and menu commands,
// printing, the pickers, and the modal loops of dialog cards, the About box
// and the font choice dialog. Other subsystems include this header and
// nothing else of shell/.
#pragma once
#include "shell/dialogs/dialogs.h"
#include "shell/dialogs/modal_loops.h"
#include "shell/dialogs/pickers.h"
#include "shell/events/cursors.h"
#include "shell/events/dispatch.h"
#include "shell/events/events.h"
#include "shell/events/press_serial.h"
#include "shell/events/program_entry.h"
#include "shell/menus/menu_commands.h"
#include "shell/menus/menus.h"
#include "shell/printing/printing.h"
#include "shell/views/controls.h"
#include "shell/views/frames.h"
#include "shell/views/labels.h"
#include "shell/views/views.h"
#include "shell/window_objects/message_windows.h"
#include "shell/window_objects/window_objects.h"
#include "shell/windows/frame_window.h"
#include "shell/windows/windows.h"
