// host/shared_commands.h: the commands plug-ins register. A word that one
// library registers is its alone; a word that several register keeps every
// handler, and the program's own, and runs the one of the library whose
// class the statement's object is of (shared_commands.cpp says how it
// chooses).
#pragma once
#include <cstdint>

#include "platform/kernel/module.h"
#include "script/commands/commands.h"

// library is the one whose install entry registers; null outside one.
// False for a name the command table cannot hold.
bool RegisterPluginCommand(const uint8_t* name, CommandHandler handler, HINSTANCE library);
// A new host table starts with no plug-in commands.
void ForgetPluginCommands();
