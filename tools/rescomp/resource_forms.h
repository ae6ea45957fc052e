// tools/rescomp/resource_forms.h: the parsers of each kind of resource body.
// Each is called with the reader just after the kind's header and answers the
// resource's bytes in the form the platform reads (Windows forms
// little-endian, Macintosh forms big-endian).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "tools/rescomp/resource_model.h"
#include "tools/rescomp/source_reader.h"

// A block of data statements, from '{' through '}' (RCDATA, custom types, raw
// Macintosh data).
Bytes ParseDataBlock(SourceReader& reader);

// Windows forms.
void ParseStringTable(SourceReader& reader, ModuleResources& module);
std::vector<std::pair<uint16_t, Bytes>> BuildStringBundles(const ModuleResources& module);
Bytes ParseMenu(SourceReader& reader);
Bytes ParseAccelerators(SourceReader& reader);
Bytes ParseDialog(SourceReader& reader);
// Adds an RT_ICON image and its RT_GROUP_ICON directory named name.
void ParseIcon(SourceReader& reader, ModuleResources& module, const ResourceKey& name, const std::string& place);
Bytes ParseBitmap(SourceReader& reader);

// Macintosh forms, by four-character type.
Bytes ParseMacResource(SourceReader& reader, const std::string& type, const Token& typeToken);
Bytes ParseColorIcon(SourceReader& reader);
Bytes ParseColorCursor(SourceReader& reader);

// Resource forks: one per type slot that has resources, as {slot, fork}.
std::vector<std::pair<uint16_t, Bytes>> BuildResourceForks(const std::vector<MacResource>& resources);
// The slot (1-10) of a Macintosh type, 0 when the forks have no slot for it.
uint16_t ForkSlotOfType(const std::string& type);
