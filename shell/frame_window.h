// shell/frame_window.h: the player's first window, which carries the menu
// bar and is the parent of every later window.
#pragma once
#include "platform/win_types.h"

// Registers the window class and opens the frame window, shown; inside the
// host window when one is given. Answers 0 when it cannot be made.
HWND CreateFrameWindow(HINSTANCE instance, HWND hostWindow);
// The frame window while it exists, else 0.
// FIXME: the window manager keeps the frame window handle once it is built.
HWND FrameWindowHandle();
