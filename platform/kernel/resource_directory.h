// platform/kernel/resource_directory.h: the resources a module carries, as the
// resource compiler (tools/rescomp, run by qrv_module_resources in
// cmake/QrvResources.cmake) writes them into the module's code.
//
// Every module -- the program and each plug-in library -- defines one
// directory under the same exported name, qrvModuleResources; the loader
// finds it with dlsym in the module's own symbols (the program's through
// dlopen(NULL), which is why the program is linked with its symbols
// exported). The directory is a table of entries:
//   type     typeId when typeName is null, else the type's name
//   name     nameId when name is null, else the resource's name
//   data     size bytes in the form Windows 3.1 keeps the resource (see
//            platform/kernel/resource.h); null when size is 0
// Names are Shift-JIS, ended by a 0 byte, matched without case of ASCII
// letters. Ids are 1-65535. A (type, name) pair appears once. Type 9999
// with ids 1-10 holds the Macintosh resource forks of the type slots.
// The data is read-only: LoadResource hands out copies.
#pragma once
#include <cstdint>

constexpr uint32_t kQrvResourceDirectoryVersion = 1;

struct QrvResourceEntry {
    uint16_t typeId;
    const char* typeName;
    uint16_t nameId;
    const char* name;
    const unsigned char* data;
    uint32_t size;
};

struct QrvResourceDirectory {
    uint32_t version;  // kQrvResourceDirectoryVersion
    uint32_t count;
    const QrvResourceEntry* entries;
};

// The name every module exports its directory under.
#define QRV_MODULE_RESOURCES_SYMBOL "qrvModuleResources"
extern "C" __attribute__((visibility("default"))) const QrvResourceDirectory qrvModuleResources;
