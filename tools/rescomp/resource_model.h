// tools/rescomp/resource_model.h: what the compiler gathers from the sources
// of one module before it writes them out.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/rescomp/byte_writer.h"

// A Windows resource type or name: an integer id (1-65535) or a name.
struct ResourceKey {
    bool isNamed = false;
    uint16_t id = 0;
    std::string name;  // Shift-JIS bytes; compared without case on look-up

    static ResourceKey Id(uint16_t id) { return {false, id, {}}; }
    static ResourceKey Named(std::string name) { return {true, 0, std::move(name)}; }
    std::string Describe() const;
    bool SameAs(const ResourceKey& other) const;
};

// Windows resource type ids.
constexpr uint16_t kTypeCursor = 1;
constexpr uint16_t kTypeBitmap = 2;
constexpr uint16_t kTypeIcon = 3;
constexpr uint16_t kTypeMenu = 4;
constexpr uint16_t kTypeDialog = 5;
constexpr uint16_t kTypeString = 6;
constexpr uint16_t kTypeAccelerator = 9;
constexpr uint16_t kTypeRcdata = 10;
constexpr uint16_t kTypeGroupIcon = 14;
// The type that carries the Macintosh resource forks, one per slot id 1-10.
constexpr uint16_t kTypeMacFork = 9999;

struct WindowsResource {
    ResourceKey type;
    ResourceKey name;
    Bytes data;
    std::string place;  // "file:line" of the definition
};

struct MacResource {
    std::string type;  // four characters
    int16_t id = 0;
    bool hasName = false;
    std::string name;  // Shift-JIS, at most 255 bytes
    Bytes data;
    std::string place;
};

struct TableString {
    std::string text;  // Shift-JIS, at most 255 bytes
    std::string place;
};

struct ModuleResources {
    std::vector<WindowsResource> windows;
    std::vector<MacResource> mac;
    std::map<uint16_t, TableString> strings;
    uint16_t lastIconId = 0;  // RT_ICON ids are given out in order from 1
};
