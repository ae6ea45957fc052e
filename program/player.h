// program/player.h: the player's entry and its end.
#pragma once
#include "platform/win_types.h"

// Entry. Never returns: the process ends through ShutdownPlayer.
[[noreturn]] int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showMode);
// Closes what is left and ends the process with status 255.
[[noreturn]] void ShutdownPlayer();
// Start-up after the toolbox's: the application and, unless hosted, the
// first stack. Answers whether the main loop is to run.
bool StartPlayer(HWND hostWindow);
// Everything WinMain does before its main loop: the toolbox, the
// application and the first stack. Answers whether the main loop is to run.
bool StartPlayerSession(HINSTANCE instance, LPSTR commandLine);
