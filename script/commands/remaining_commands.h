// script/commands/remaining_commands.h: find, print, page setup, compact, load, unload,
// stickcard, edit, reset paint, setrandomseed, call, printtoconsole, printblockmap,
// printcardcache and winhelp.
#pragma once
#include <cstdint>

// find [word | chars | characters | string] text [in scope] [on card] [using case]
intptr_t FindTextCommand(intptr_t rootObject);
intptr_t PrintCommand(intptr_t rootObject);
intptr_t PageCommand(intptr_t rootObject);
intptr_t CompactCommand(intptr_t rootObject);
intptr_t LoadCardCommand(intptr_t rootObject);
intptr_t UnloadCardCommand(intptr_t rootObject);
intptr_t StickCardCommand(intptr_t rootObject);
intptr_t DragCommand(intptr_t rootObject);
intptr_t EditScriptCommand(intptr_t rootObject);
intptr_t ResetPaintCommand(intptr_t rootObject);
intptr_t SetRandomSeedCommand(intptr_t rootObject);
intptr_t CallCommandStatement(intptr_t rootObject);
intptr_t PrintToConsoleCommand(intptr_t rootObject);
intptr_t PrintBlockMapCommand(intptr_t rootObject);
intptr_t PrintCardCacheCommand(intptr_t rootObject);
intptr_t WinHelpCommand(intptr_t rootObject);
