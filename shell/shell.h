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
#include "shell/controls.h"
#include "shell/cursors.h"
#include "shell/dialogs.h"
#include "shell/dispatch.h"
#include "shell/events.h"
#include "shell/frame_window.h"
#include "shell/frames.h"
#include "shell/labels.h"
#include "shell/menu_commands.h"
#include "shell/menus.h"
#include "shell/message_windows.h"
#include "shell/modal_loops.h"
#include "shell/pickers.h"
#include "shell/printing.h"
#include "shell/program_entry.h"
#include "shell/views.h"
#include "shell/window_objects.h"
#include "shell/windows.h"
