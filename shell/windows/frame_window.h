// shell/windows/frame_window.h: the player's first window until the card window
// object makes it: a window of the card-window class that quits the player
// when it is closed.
#pragma once
#include "shell/windows/windows.h"

// Makes the frame window through the window manager, shown, with the
// platform's default place (inside the host window when hosted). Null when
// it cannot be made.
WindowPortRecord* CreateFrameWindow();
