// platform/kernel/resource.cpp: finding resources in the directories of
// platform/kernel/resource_directory.h.
//
// A resource handle (HRSRC) is the module's instance handle shifted left by
// 20 bits with the entry's index + 1 in the low bits; module handles are
// never reused, so a handle of a freed module finds nothing. A loaded
// resource (HGLOBAL) is a number from this file's own table, in a range of
// its own (kFirstResourceMemory up): GlobalLock does not know it.
#include "platform/kernel/resource.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/kernel/module_table.h"
#include "platform/kernel/resource_directory.h"

namespace {

constexpr unsigned kEntryBits = 20;
constexpr uintptr_t kEntryMask = (uintptr_t{1} << kEntryBits) - 1;
constexpr uintptr_t kFirstResourceMemory = 0x7E000001;

struct LoadedResource {
    HINSTANCE module;
    uint32_t entry;
    std::vector<BYTE> copy;
    int useCount;
    int lockCount;
};

std::map<uintptr_t, LoadedResource>& LoadedResources()
{
    static std::map<uintptr_t, LoadedResource> loaded;
    return loaded;
}

uintptr_t nextResourceMemory = kFirstResourceMemory;

struct Key {
    bool isNamed = false;
    WORD id = 0;
    const char* name = nullptr;
};

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
unsigned char FoldAscii(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// ASCII letters match without case; the second byte of a double-byte
// character may look like a letter and is compared as it is.
bool EqualNamesFolded(const char* a, const char* b)
{
    for (;;) {
        unsigned char x = static_cast<unsigned char>(*a++);
        unsigned char y = static_cast<unsigned char>(*b++);
        if (IsLeadByte(x)) {
            if (x != y || *a != *b || *a == '\0')
                return false;
            ++a;
            ++b;
            continue;
        }
        if (FoldAscii(x) != FoldAscii(y))
            return false;
        if (x == '\0')
            return true;
    }
}

bool ParseKey(LPCSTR text, Key* key)
{
    if (text == nullptr)
        return false;
    if (IS_INTRESOURCE(text)) {
        key->id = static_cast<WORD>(reinterpret_cast<uintptr_t>(text));
        return key->id != 0;
    }
    if (text[0] == '#') {
        uint32_t id = 0;
        const char* digit = text + 1;
        for (; *digit >= '0' && *digit <= '9' && id <= 0xFFFF; ++digit)
            id = id * 10 + static_cast<uint32_t>(*digit - '0');
        if (*digit != '\0' || digit == text + 1 || id == 0 || id > 0xFFFF)
            return false;
        key->id = static_cast<WORD>(id);
        return true;
    }
    key->isNamed = true;
    key->name = text;
    return true;
}

bool Matches(const Key& key, uint16_t id, const char* name)
{
    if (key.isNamed)
        return name != nullptr && EqualNamesFolded(key.name, name);
    return name == nullptr && id == key.id;
}

// The numbered entries of a module's directory, by type id in the high half
// and name id in the low: a program asks for the same few resources many
// times a second (the externals of each library at every message sent, the
// cursor at every tick), most of them from modules that lack them. Made at
// the module's first search by number; a directory never changes.
using NumberedEntries = std::unordered_map<uint32_t, uint32_t>;

std::map<uintptr_t, NumberedEntries>& NumberedEntryIndexes()
{
    static std::map<uintptr_t, NumberedEntries> indexes;
    return indexes;
}

uint32_t NumberedKey(uint16_t typeId, uint16_t nameId) { return uint32_t{typeId} << 16 | nameId; }

// The entry index of a resource, or -1.
long FindEntry(HINSTANCE module, const Key& name, const Key& type)
{
    const QrvResourceDirectory* directory = ModuleResourceDirectory(module);
    if (directory == nullptr)
        return -1;
    if (!name.isNamed && !type.isNamed) {
        auto [index, isNew] = NumberedEntryIndexes().try_emplace(HandleIndex(module));
        for (uint32_t i = 0; isNew && i < directory->count && i < kEntryMask; ++i) {
            const QrvResourceEntry& entry = directory->entries[i];
            if (entry.typeName == nullptr && entry.name == nullptr)
                index->second.try_emplace(NumberedKey(entry.typeId, entry.nameId), i);
        }
        auto found = index->second.find(NumberedKey(type.id, name.id));
        return found == index->second.end() ? -1 : static_cast<long>(found->second);
    }
    for (uint32_t i = 0; i < directory->count && i < kEntryMask; ++i) {
        const QrvResourceEntry& entry = directory->entries[i];
        if (Matches(type, entry.typeId, entry.typeName) && Matches(name, entry.nameId, entry.name))
            return static_cast<long>(i);
    }
    return -1;
}

const QrvResourceEntry* EntryOf(HINSTANCE module, HRSRC resource, uint32_t* index)
{
    uintptr_t value = HandleIndex(resource);
    if (HandleIndex(module) != (value >> kEntryBits) || (value & kEntryMask) == 0)
        return nullptr;
    const QrvResourceDirectory* directory = ModuleResourceDirectory(module);
    uint32_t entry = static_cast<uint32_t>((value & kEntryMask) - 1);
    if (directory == nullptr || entry >= directory->count)
        return nullptr;
    const QrvResourceEntry& found = directory->entries[entry];
    if (found.size > 0 && found.data == nullptr)
        return nullptr;
    *index = entry;
    return &found;
}

LoadedResource* Loaded(HGLOBAL handle)
{
    auto found = LoadedResources().find(HandleIndex(handle));
    return found == LoadedResources().end() ? nullptr : &found->second;
}

}  // namespace

HRSRC FindResource(HINSTANCE module, LPCSTR name, LPCSTR type)
{
    Key nameKey, typeKey;
    if (!ParseKey(name, &nameKey) || !ParseKey(type, &typeKey))
        return nullptr;
    long entry = FindEntry(module, nameKey, typeKey);
    if (entry < 0)
        return nullptr;
    return HandleFromIndex<HRSRC>((HandleIndex(module) << kEntryBits) | static_cast<uintptr_t>(entry + 1));
}

HGLOBAL LoadResource(HINSTANCE module, HRSRC resource)
{
    uint32_t index = 0;
    const QrvResourceEntry* entry = EntryOf(module, resource, &index);
    if (entry == nullptr)
        return nullptr;
    for (auto& [handle, loaded] : LoadedResources()) {
        if (loaded.module == module && loaded.entry == index) {
            ++loaded.useCount;
            return HandleFromIndex<HGLOBAL>(handle);
        }
    }
    // A copy of at least one byte, so that an empty resource still locks to a
    // pointer that is not null.
    std::vector<BYTE> copy(std::max<size_t>(entry->size, 1), 0);
    if (entry->size > 0)
        std::memcpy(copy.data(), entry->data, entry->size);
    uintptr_t handle = nextResourceMemory++;
    LoadedResources()[handle] = {module, index, std::move(copy), 1, 0};
    return HandleFromIndex<HGLOBAL>(handle);
}

DWORD SizeofResource(HINSTANCE module, HRSRC resource)
{
    uint32_t index = 0;
    const QrvResourceEntry* entry = EntryOf(module, resource, &index);
    return entry != nullptr ? entry->size : 0;
}

LPVOID LockResource(HGLOBAL resource)
{
    LoadedResource* loaded = Loaded(resource);
    if (loaded == nullptr)
        return nullptr;
    ++loaded->lockCount;
    return loaded->copy.data();
}

BOOL UnlockResource(HGLOBAL resource)
{
    LoadedResource* loaded = Loaded(resource);
    if (loaded == nullptr || loaded->lockCount == 0)
        return FALSE;
    return --loaded->lockCount > 0 ? TRUE : FALSE;
}

BOOL FreeResource(HGLOBAL resource)
{
    LoadedResource* loaded = Loaded(resource);
    if (loaded == nullptr)
        return TRUE;
    if (--loaded->useCount == 0)
        LoadedResources().erase(HandleIndex(resource));
    return FALSE;
}

int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return 0;
    buffer[0] = '\0';
    if (id > 0xFFFF)
        return 0;
    Key name, type;
    name.id = static_cast<WORD>((id >> 4) + 1);
    ParseKey(RT_STRING, &type);
    const QrvResourceDirectory* directory = ModuleResourceDirectory(module);
    long entry = FindEntry(module, name, type);
    if (entry < 0)
        return 0;
    const QrvResourceEntry& bundle = directory->entries[entry];
    if (bundle.data == nullptr)
        return 0;
    uint32_t at = 0;
    for (UINT slot = 0; slot < (id & 15); ++slot) {
        if (at >= bundle.size)
            return 0;
        at += 1 + bundle.data[at];
    }
    if (at >= bundle.size)
        return 0;
    uint32_t length = bundle.data[at];
    // A bundle cut short is damage: take what it holds.
    length = std::min<uint32_t>(length, bundle.size - at - 1);
    const char* text = reinterpret_cast<const char*>(bundle.data + at + 1);
    uint32_t copied = 0;
    // A cut through a double-byte character would leave a lead byte before
    // the ending 0, and a reader that steps over pairs would run past it.
    while (copied < length) {
        uint32_t step = IsLeadByte(static_cast<unsigned char>(text[copied])) ? 2 : 1;
        if (copied + step > length || copied + step > static_cast<uint32_t>(size) - 1)
            break;
        copied += step;
    }
    std::memcpy(buffer, text, copied);
    buffer[copied] = '\0';
    return static_cast<int>(copied);
}

void ReleaseModuleResources(HINSTANCE module)
{
    NumberedEntryIndexes().erase(HandleIndex(module));
    auto& loaded = LoadedResources();
    for (auto at = loaded.begin(); at != loaded.end();) {
        if (at->second.module == module)
            at = loaded.erase(at);
        else
            ++at;
    }
}
