// platform/kernel/module_table.h: what the kernel's own files need of the
// module table. Callers outside platform/kernel/ use module.h.
#pragma once
#include <string>
#include <vector>

#include "platform/win_types.h"

struct QrvResourceDirectory;

// The module's resource directory; null when the handle names no loaded
// module or the module carries no resources.
const QrvResourceDirectory* ModuleResourceDirectory(HINSTANCE module);

// Called by FreeLibrary when a module goes: drops the resources loaded from
// it, whose data goes with the module's code.
void ReleaseModuleResources(HINSTANCE module);

// The names of the functions and data a shared object defines and exports,
// read from its dynamic symbol table; empty when the file is not a shared
// object of this machine.
std::vector<std::string> ReadExportedNames(const std::string& path);
