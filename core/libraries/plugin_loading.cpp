// core/libraries/plugin_loading.cpp: plug-in libraries: loading every "*.KBX" of the
// objects folder, collecting the install entries that their string tables
// name, and calling the entries in passes.
#include <cstdio>
#include <cstring>

#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/bytes/pascal_string.h"
#include "core/libraries/plugins.h"
#include "core/lists/record_list.h"
#include "core/resources/resources.h"
#include "platform/kernel/module.h"
#include "platform/kernel/resource.h"

namespace {

// Finds plug-in libraries, gathers the install functions they export and calls them until no more
// progress is made. InstallPlugins drives the sequence: CollectPluginEntries passes the entry list
// through the folder scan as an integer to LoadObjectLibrary, which appends records, and
// RunInstallPasses then hands them to CallInstallEntry. Collecting finishes before the first entry
// is called, so the scan's libraries are already loaded when installation begins.
// gInstallingLibrary is the shared state, set around an entry call so that registrations can be
// tied to their library.
constexpr char kPluginPattern[] = "*.KBX";

HINSTANCE gInstallingLibrary = nullptr;

void ReportEntry(const InstallEntryRecord& record, const char* what) {
    char name[kLibraryPathBytes] = "";
    GetModuleFileName(record.module, name, sizeof name);
    std::fprintf(stderr, "QRVPLAY: an install entry of the plug-in library %s %s\n", name, what);
}

}  // namespace

void LoadObjectLibrary(const char* path, intptr_t entryList) {
    // Libraries are loaded per process here, so no earlier run can have
    // left a stale copy of this one to unload first.
    HINSTANCE module = nullptr;
    if (LoadAndRecordLibrary(path, &module) != kNoError) {
        std::fprintf(stderr, "QRVPLAY: the plug-in library %s cannot be loaded and is skipped\n", path);
        return;
    }
    PascalString pascalPath;
    CToPascal(path, pascalPath);
    OpenResourceLibrary(pascalPath, ".KBX");
    // Names come from consecutive string ids, and the first missing or empty string ends the list,
    // so a gap hides the names after it. The test against 0 stops the loop should the 16-bit id
    // wrap after 65535.
    for (uint16_t id = kFirstInstallString; id != 0; ++id) {
        char name[kLibraryPathBytes];
        if (LoadString(module, id, name, sizeof name) <= 0) return;
        FARPROC address = GetProcAddress(module, name);
        if (address == nullptr) continue;
        InstallEntryRecord record{reinterpret_cast<PluginInstallEntry>(address), module};
        RecordListInsert(reinterpret_cast<Handle>(entryList), &record, 1, -1);
    }
}

HINSTANCE InstallingLibrary() { return gInstallingLibrary; }

void CollectPluginEntries(Handle entryList) {
    ScanObjectsFolder(kPluginPattern, LoadObjectLibrary, reinterpret_cast<intptr_t>(entryList));
}

int32_t CallInstallEntry(const InstallEntryRecord& record) {
    int32_t answer = kInstallRefused;
    // The previous value is put back rather than null, so a nested call leaves the outer library
    // current. RunProtected returns here after a raise too, so the restore still happens.
    HINSTANCE outer = gInstallingLibrary;
    gInstallingLibrary = record.module;
    // A plug-in's failure is its own: the player goes on without it.
    int16_t code = RunProtected([&] { answer = record.entry(reinterpret_cast<intptr_t>(RootObject())); });
    gInstallingLibrary = outer;
    if (code == kNoError) return answer;
    char what[64];
    std::snprintf(what, sizeof what, "failed (%d) and is skipped", code);
    ReportEntry(record, what);
    return kInstallRefused;
}

void RunInstallPasses(Handle entryList) {
    bool removedOne = true;
    // A further pass needs a removal in the one before, so n entries take at most n passes. If A
    // is listed first but waits for B, pass one keeps A and removes B, and pass two removes A.
    while (RecordListCount(entryList) > 0 && removedOne) {
        removedOne = false;
        for (int16_t slot = RecordListFirst(entryList); slot >= 0;) {
            // Read before the call, because the slot may be removed below and could not be stepped
            // from afterwards.
            const int16_t next = RecordListNext(entryList, slot);
            InstallEntryRecord record{};
            RecordListGet(entryList, slot, &record);
            const int32_t answer = CallInstallEntry(record);
            if (answer == kInstallDone || answer == kInstallRefused) {
                RecordListRemove(entryList, slot);
                removedOne = true;
            }
            slot = next;
        }
    }
    for (int16_t slot = RecordListFirst(entryList); slot >= 0; slot = RecordListNext(entryList, slot)) {
        InstallEntryRecord record{};
        RecordListGet(entryList, slot, &record);
        ReportEntry(record, "still waits for another pass and is dropped");
    }
}

void InstallPlugins() {
    Handle entries = NewRecordList(sizeof(InstallEntryRecord));
    if (entries == nullptr) return;
    CollectPluginEntries(entries);
    RunInstallPasses(entries);
    DisposeRecordList(entries);
    BroadcastToClasses(msgPluginsInstalled);
}
