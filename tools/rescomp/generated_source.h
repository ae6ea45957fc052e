// tools/rescomp/generated_source.h: what the compiler writes out: the C++
// source that carries a module's resources, or a listing for inspection.
#pragma once
#include <string>
#include <vector>

#include "tools/rescomp/source_file.h"

// A C++ source defining the module's qrvModuleResources directory.
std::string GenerateModuleSource(const std::vector<ModuleEntry>& entries, const std::string& moduleLabel);

// One line a resource: TYPE NAME SIZE: HEX..., TYPE and NAME as numbers or
// as "quoted" names (Shift-JIS bytes written as \xHH escapes).
std::string ListModule(const std::vector<ModuleEntry>& entries);
