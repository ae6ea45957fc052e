// core/services/shell_services.h: what the core asks of the application shell. The
// shell installs its routines with InstallShellServices at start-up, before
// any object can be refused or reported.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"

using ObjectHandle = Handle;
struct WindowHandlesRecord;

// Items of the program's string list 2 that the core shows.
constexpr int16_t kRefusedAtLevelItem = 2;     // "this operation cannot be done at the level: "
constexpr int16_t kFirstUserLevelNameItem = 3; // names of user levels 1 to 5 are items 3 to 7
constexpr int16_t kCurrentLevelNameItem = 8;   // the name of any other level
constexpr int16_t kObjectInUseItem = 26;       // the object is in use and cannot be deleted
constexpr int16_t kRuntimeRefusalItem = 27;    // not possible in the run-time version

struct ShellServices {
    // The error alert whose texts ^0 to ^3 are items of string list 2: 0
    // empties a text, a negative number keeps the text it had.
    void (*showErrorAlertStrings)(int16_t first, int16_t second, int16_t third, int16_t fourth) = nullptr;
    // The object behind the frame window; null while there is none.
    ObjectHandle (*frameWindowObject)() = nullptr;
    // Fills the window handles a plug-in asks for (kHostGetWindowHandles)
    // into a record that is all 0; while none is installed it stays so.
    void (*findWindowHandles)(WindowHandlesRecord* out) = nullptr;
};

// Replaces the routines; a null entry keeps the one in place.
void InstallShellServices(const ShellServices& services);

void ShowErrorAlertStrings(int16_t first, int16_t second, int16_t third, int16_t fourth);
ObjectHandle FrameWindowObject();
// The record all 0, then filled by the shell's routine.
void FindWindowHandles(WindowHandlesRecord* out);
