// core/libraries/plugins.h: plug-in and external-command libraries. Both live in the
// "objects" folder beside the program. At start-up every "*.KBX" is loaded,
// opened as a resource file and its install entries called in passes until
// each has installed or refused; then every "*.XCM" is loaded and opened as
// a resource file, its commands found later by name. Libraries stay loaded
// until the exit list frees them. Plug-ins may also hook the platform
// messages of the player's windows before the player handles them.
#pragma once
#include <cstdint>

#include "core/host_interface.h"

struct HandleRecord;
using Handle = HandleRecord*;

// Path records of a folder scan and their size, a C string with its 0.
constexpr int16_t kLibraryPathBytes = 144;
using FolderScanProc = void (*)(const char* path, intptr_t userData);

// Folders. ScanFolderSorted calls procedure with the full path of every
// plain file of the folder that matches the pattern ("*.KBX"), in ascending
// byte order of the paths, from inside the folder; the current directory
// and drive are put back afterwards. Nothing happens when the folder cannot
// be entered. ScanObjectsFolder does so for the program's "objects" folder.
void ScanFolderSorted(const char* folder, const char* pattern, FolderScanProc procedure, intptr_t userData);
void ScanObjectsFolder(const char* pattern, FolderScanProc procedure, intptr_t userData);
// The program's "objects" folder (a DOS path, at most kLibraryPathBytes - 1
// bytes); false when the program's own path cannot be had.
bool ObjectsFolderPath(char* out);

// Plug-in libraries. An entry list is a RecordList of InstallEntryRecords.
struct InstallEntryRecord {
    PluginInstallEntry entry;
    HINSTANCE module;  // the library that exports it, for reports
};
// Once, from class registration: collects the entries of every plug-in
// library, runs the passes and tells every class (msgPluginsInstalled).
void InstallPlugins();
void CollectPluginEntries(Handle entryList);
// Loads the library at path (userData: the entry list), opens it as a
// resource file and appends the exports that its strings name, in string
// order. A library that does not load is reported and skipped.
void LoadObjectLibrary(const char* path, intptr_t entryList);
// Calls the entries in passes: an entry that answers kInstallDone or
// kInstallRefused, or that raises a failure, leaves the list; the others are
// called again while the last pass removed one. Entries left are reported
// and dropped.
void RunInstallPasses(Handle entryList);
// The entry's answer when called with the root object; kInstallRefused
// when it raised a failure, which is reported.
int32_t CallInstallEntry(const InstallEntryRecord& record);
// The library whose install entry runs now; null outside install entries.
// What an entry registers belongs to this library.
HINSTANCE InstallingLibrary();

// External-command libraries.
void LoadExternalLibraries();
void LoadExternalLibrary(const char* path, intptr_t userData);

// Message hooks. AddMessageHook answers false for an empty range, a filter
// of 0, or a range that overlaps a hook with a common filter bit when
// either is exclusive. The first hook registers RemoveMessageHooks in the
// exit list. DispatchMessageHooks offers the message to each hook whose
// filter has the bit and whose range holds it, in order of registration,
// and answers true when one consumed it; a hook that is exclusive and does
// not consume it ends the search.
bool AddMessageHook(MessageHookProc callback, uint16_t firstMessage, uint16_t lastMessage, intptr_t userData,
                    uint8_t exclusive, uint8_t filter);
bool DispatchMessageHooks(const HookMessageRecord& message, uint8_t filterBit);
void RemoveMessageHooks();
int16_t MessageHookCount();

void GetWindowHandles(WindowHandlesRecord* out);
