// core/resources/library_list.cpp: loading libraries, the list of those the program
// loaded for the exit to free, and the external commands and functions a
// library names in its string table.
//   LIBRARY RECORD, 146 bytes: the file name (a C string in 144 bytes), the module.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/memory/exit_list.h"
#include "core/files/files.h"
#include "core/bytes/pascal_string.h"
#include "core/lists/record_list.h"
#include "core/resources/resources_internal.h"
#include "core/sjis/sjis_text.h"
#include "platform/kernel/module.h"
#include "platform/kernel/resource.h"

namespace {

constexpr int kLibraryNameBytes = 144;
constexpr int kExternalStringBytes = 256;
constexpr int32_t kKindLength = 4;

struct LibraryRecord {
    char fileName[kLibraryNameBytes];
    HINSTANCE module;
};

Handle gLoadedLibraries = nullptr;  // RecordList of LibraryRecord, made on the first load

bool EqualFolded(const char* a, const char* b, int32_t count) {
    return EqualTextFolded(reinterpret_cast<const uint8_t*>(a), reinterpret_cast<const uint8_t*>(b), count);
}

// A module's external strings, up to the first missing or empty one, read
// at its first search: every message sent looks for an external of its name
// in each module of the chain (an idle tick sends several), and a module's
// strings never change. Module handles are never reused.
const std::vector<std::string>& ExternalStringsOf(HINSTANCE module) {
    static std::map<HINSTANCE, std::vector<std::string>> stringsByModule;
    auto [found, isNew] = stringsByModule.try_emplace(module);
    for (uint16_t id = kFirstExternalString; isNew && id != 0; ++id) {
        char entry[kExternalStringBytes];
        int length = LoadString(module, id, entry, sizeof entry);
        if (length <= 0) break;
        found->second.emplace_back(entry, static_cast<size_t>(length));
    }
    return found->second;
}

FARPROC ExternalEntryOf(HINSTANCE module, const char* kind, const char* name) {
    const auto nameLength = static_cast<int32_t>(std::strlen(name));
    for (const std::string& entry : ExternalStringsOf(module)) {
        const auto length = static_cast<int32_t>(entry.size());
        if (length <= kKindLength || length != kKindLength + nameLength) continue;
        if (!EqualFolded(entry.data(), kind, kKindLength)) continue;
        if (!EqualFolded(entry.data() + kKindLength, name, nameLength)) continue;
        return GetProcAddress(module, entry.c_str() + kKindLength);
    }
    return nullptr;
}

}  // namespace

ErrorCode LoadLibraryChecked(const char* fileName, HINSTANCE* module) {
    if (module == nullptr || !FileExists(fileName)) return kFileNotFound;
    *module = LoadLibrary(fileName);
    // The platform answers a failure as a small number in place of a module.
    if (HandleIndex(*module) <= kLoadLastError) {
        *module = nullptr;
        return kLibraryLoadFailed;
    }
    return kNoError;
}

ErrorCode LoadAndRecordLibrary(const char* fileName, HINSTANCE* module) {
    ErrorCode code = LoadLibraryChecked(fileName, module);
    if (code != kNoError) return code;
    if (gLoadedLibraries == nullptr) {
        gLoadedLibraries = NewRecordList(sizeof(LibraryRecord));
        AddExitProcedure(FreeLoadedLibraries);
    }
    LibraryRecord record {};
    std::strncpy(record.fileName, fileName, kLibraryNameBytes - 1);
    record.module = *module;
    RecordListInsert(gLoadedLibraries, &record, 1, -1);
    return kNoError;
}

void FreeLoadedLibraries() {
    if (gLoadedLibraries == nullptr) return;
    for (int16_t slot = RecordListLast(gLoadedLibraries); slot >= 0; slot = RecordListPrevious(gLoadedLibraries, slot)) {
        LibraryRecord record {};
        if (RecordListGet(gLoadedLibraries, slot, &record) && record.module != ProgramModule()) {
            FreeLibrary(record.module);
        }
    }
    DisposeRecordList(gLoadedLibraries);
    gLoadedLibraries = nullptr;
}

FARPROC FindExternalEntry(const char* kind, const char* name) {
    HINSTANCE module = CurrentResourceModule();
    return module != nullptr ? ExternalEntryOf(module, kind, name) : nullptr;
}

FARPROC FindExternalInChain(const char* kind, const char* name) {
    for (int16_t position = CurrentResourcePosition(); position >= 1; --position) {
        ResourceFileEntry entry {};
        if (!ResourceFileAt(position, &entry)) continue;
        if (FARPROC procedure = ExternalEntryOf(entry.module, kind, name)) return procedure;
    }
    return nullptr;
}

bool FindExternalAny(const char* kind, const uint8_t* name, bool currentFileOnly, FARPROC* procedure) {
    char cName[kExternalStringBytes];
    PascalToCBuffer(name, cName, sizeof cName);
    *procedure = currentFileOnly ? FindExternalEntry(kind, cName) : FindExternalInChain(kind, cName);
    return *procedure != nullptr;
}
