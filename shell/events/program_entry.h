// shell/events/program_entry.h: what the program's entry (program/player.h) uses of
// the shell: the hosted-mode state, the first stack and the quit request. The player runs hosted when its command line carries
// "-npp " and a number that names a live host window.
#pragma once
#include <cstdint>
#include "platform/win_types.h"

// Puts the system stack in use and starts the stack the command line names;
// answers whether the player has a stack to run (true when hosted). Without
// a system stack it answers false without a word.
bool OpenFirstStack();
// Asks the player to quit: "quit" goes to the current card, whose answer
// changes nothing, and the loop stops when the platform's quit message
// arrives (at once when hosted). A second request does nothing.
void RequestQuit();
// Start-up: no quit asked for yet.
void ClearQuitRequest();

// The main loop: fetches and dispatches events while the running flag is
// set, then closes one window a pass until none is left and the flag stays
// clear. A failure that reaches it is reported and the loop goes on.
struct WindowPortRecord;
void RunMainLoop();
// Closes the front window and answers it; null when no window is shown. A
// window object is asked once, with msgClose, and may refuse by resuming
// the loop; asked again in the same shutdown, its window record is closed.
WindowPortRecord* CloseFrontWindow();

// The program's module instance, kept from WinMain; null before it. Tests
// set another module to stand for the program.
HINSTANCE ProgramInstance();
void SetProgramInstance(HINSTANCE instance);

// Hosted mode.
void SetLaunchValue(intptr_t value);
intptr_t GetLaunchValue();
bool IsPluginMode();
// The host window named by the launch value, or 0 when it names none.
HWND HostWindowFromLaunchValue();
// The host window while start-up runs hosted; clear makes it 0 afterwards.
void SetPendingHostWindow(HWND window);
HWND TakePendingHostWindow(bool clear);

// Command line. Finds "-npp " and reads the decimal digits after it into the
// launch value (none, or more than 32 bits hold: 0); answers whether the
// option was there. The rest of the text is the stack to run and is not
// parsed here.
bool ScanLaunchOption(const char* commandLine);
