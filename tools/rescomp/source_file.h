// tools/rescomp/source_file.h: reading the source files of one module and
// putting together what the module carries.
#pragma once
#include <string>
#include <vector>

#include "tools/rescomp/resource_model.h"

// Adds the resources of one source file; raises SourceError on a bad line.
void ParseSourceFile(const std::string& path, ModuleResources& module);

// One resource as the module carries it.
struct ModuleEntry {
    ResourceKey type;
    ResourceKey name;
    Bytes data;
};

// The forks (type 9999, ids 1-10), the string bundles and the other Windows
// resources in the order defined; raises SourceError on a duplicate.
std::vector<ModuleEntry> AssembleModule(const ModuleResources& module);
