// core/memory/exit_list.h: the exit list, the procedures that run when the
// application stops. Any module registers its own clean-up; the last one
// registered runs first. The toolbox makes the list at start-up (the
// application too when it is missing) and the application's shutdown runs
// it once and disposes of it.
#pragma once
#include <cstdint>

using ExitProcedure = void (*)();

// Makes the list when there is none; false when memory ran out.
bool NewExitList();
// Puts the procedure at the front, making the list first when there is none.
void AddExitProcedure(ExitProcedure procedure);
// Runs every procedure from the front and disposes of the list. A
// procedure that registers another meanwhile starts a new list.
void RunExitProcedures();
// Disposes of the list without running it; nothing when there is none.
void DisposeExitList();
bool HasExitList();
int16_t ExitProcedureCount();
