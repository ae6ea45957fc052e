// shell/program_entry.h: the program's entry, the hosted-mode state and the
// quit request. The player runs hosted when its command line carries
// "-npp " and a number that names a live host window.
#pragma once
#include <cstdint>
#include "platform/win_types.h"

// Entry. Never returns: the process ends through ShutdownPlayer.
[[noreturn]] int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showMode);
// Closes what is left and ends the process with status 255.
[[noreturn]] void ShutdownPlayer();
// Start-up after the toolbox's: the application and, unless hosted, the
// first stack. Answers whether the main loop is to run.
bool StartPlayer(HWND hostWindow);
// Puts the system stack in use and starts the stack the command line names;
// answers whether the player has a stack to run (true when hosted). Without
// a system stack it answers false without a word.
bool OpenFirstStack();
// Asks the player to quit; a second request does nothing.
void RequestQuit();

// The program's module instance, kept from WinMain; null before it.
HINSTANCE ProgramInstance();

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
// launch value (none: 0); answers whether the option was there. The rest of
// the text is the stack to run and is not parsed here.
bool ScanLaunchOption(const char* commandLine);
