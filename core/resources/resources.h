// core/resources/resources.h: the resource manager. The program and every library
// carry their icons, cursors, dialogs, alerts, strings, string lists,
// patterns, colour cursors and colour icons as Macintosh resource forks, one
// fork per type, each a Windows resource of type 9999 in the module. Each
// module is opened as a resource file; a type's fork is parsed on its first
// use and a resource is copied out into a handle that the manager owns until
// the file closes (callers neither free nor resize it). Searches run along
// the chain of open files from the current one down to the program, file 1,
// so that a library's resources come before the program's.
//
// Routines answer 0 / null on failure and remember the error for
// ResourceError: kResourceNotFound, kResourceFileNotOpen.
#pragma once
#include <cstdint>

#include "core/error_codes.h"
#include "core/lists/string_list.h"
#include "platform/win_types.h"

struct HandleRecord;
using Handle = HandleRecord*;

// Four-character resource types, with the Windows resource id (1 to 10) of
// the fork each lives in. A code's bytes in memory are its characters.
constexpr int16_t kResourceTypeSlots = 11;  // slot 0 is empty
constexpr uint32_t ResourceType(const char (&text)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "ResourceType builds codes in memory order");
constexpr uint32_t kIconType = ResourceType("ICON");
constexpr uint32_t kCursorType = ResourceType("CURS");
constexpr uint32_t kDialogType = ResourceType("DLOG");
constexpr uint32_t kItemListType = ResourceType("DITL");
constexpr uint32_t kAlertType = ResourceType("ALRT");
constexpr uint32_t kStringType = ResourceType("STR ");
constexpr uint32_t kStringListType = ResourceType("STR#");
constexpr uint32_t kPatternListType = ResourceType("PAT#");
constexpr uint32_t kColorCursorType = ResourceType("crsr");
constexpr uint32_t kColorIconType = ResourceType("cicn");

// What an "ICON" request answers for an icon the platform loads rather than
// one of the fork: a 10-byte handle, told from 128-byte icon data by its
// size. Drawing loads the icon from module and name.
struct __attribute__((packed)) IconReferenceRecord {
    int16_t iconId;
    uint32_t resourceName;  // the icon's integer id, or a system icon's id
    uint16_t module;        // the module's instance handle; 0 for a system icon
    uint16_t iconHandle;    // 0
};
static_assert(sizeof(IconReferenceRecord) == 10);

// Files. InitResourceManager opens the program's own module as file 1.
// Opening a file makes it current; closing one makes the last current.
ErrorCode InitResourceManager();
// The path's file name is cut to 8 characters with the given extension
// (".KBX"), that library loaded and opened; null when it cannot be loaded.
HINSTANCE OpenResourceLibrary(const uint8_t* path, const char* extension);
HINSTANCE OpenKbxLibrary(const uint8_t* path);
ErrorCode OpenKbxLibraryChecked(const uint8_t* path, HINSTANCE* module);
// Answers the number of files left; 0 when the module is not open.
int16_t CloseResourceFile(HINSTANCE module);
void CloseAllResourceFiles();
// Answers the file's position, -1 when the module is not open.
int16_t UseResourceFile(HINSTANCE module);
void CurrentResourceFile(Handle* file, HINSTANCE* module);
HINSTANCE CurrentResourceModule();
ErrorCode ResourceError();

// Resources of the current file.
Handle GetResourceById(uint32_t type, int16_t id);
Handle GetResourceByIndex(uint32_t type, int16_t index);
// name is a PascalString compared without case.
Handle GetResourceByName(uint32_t type, const uint8_t* name);
int16_t CountResources(uint32_t type);

// Searches from the current file down to file 1.
Handle GetResourceAny(uint32_t type, int16_t id);
Handle LookUpNamedResource(uint32_t type, const uint8_t* name);
// index counts the files' resources in chain order; for "ICON" an index past
// every fork's icons is taken, less 1 and that count, as a platform icon id.
Handle GetIndResourceAny(uint32_t type, int16_t index);
int16_t CountResourcesAny(uint32_t type);
int16_t CountSystemIcons();
Handle LookUpIconResource(int16_t id);
bool FindNamedResourceId(uint32_t type, const uint8_t* name, int16_t* id);
// The resource found last; name is a PascalString, empty for none.
void LastResourceInfo(int16_t* id, uint32_t* type, uint8_t* name);

// String and pattern lists found along the chain. Indexes are 1-based.
// Empty when the list or the item is missing.
void GetIndexedString(uint8_t* out, int16_t listId, int16_t index);
// out is 8 bytes, unchanged when the list or the item is missing.
void PatternFromList(uint8_t* out, int16_t listId, int16_t index);
// Cut to maximum; empty when the list is shorter, kMissingStringText when
// the list is missing.
void ResourceString(uint8_t* out, int16_t listId, int16_t index, int16_t maximum);
void ResourceStringOrDefault(uint8_t* out, int16_t listId, int16_t index, int16_t maximum,
                             const uint8_t* defaultText);
// listIndex: the list id in the low half, the index in the high half.
// Answers a shared static buffer that the next call overwrites.
const uint8_t* IndexedStringStatic(int32_t listIndex);
constexpr const char* kMissingStringText = "An internal error has occurred: can't find resource string..";

// External commands and functions: string table entries 30000, 30001, ...
// of a module, each the kind ("XCMD", "XFCN") followed by a name that the
// module exports. Kinds and names match without case.
FARPROC FindExternalEntry(const char* kind, const char* name);
FARPROC FindExternalInChain(const char* kind, const char* name);
bool FindExternalAny(const char* kind, const uint8_t* name, bool currentFileOnly, FARPROC* procedure);
constexpr uint16_t kFirstExternalString = 30000;

// Libraries. LoadLibraryChecked answers kFileNotFound when there is no such
// file, kLibraryLoadFailed when the platform cannot load it, else 0.
ErrorCode LoadLibraryChecked(const char* fileName, HINSTANCE* module);
// The same, recording every library loaded so that the exit frees it.
ErrorCode LoadAndRecordLibrary(const char* fileName, HINSTANCE* module);
// Frees every recorded library, last first. Libraries are loaded per
// process here, so no earlier run can leave a stale copy behind to unload.
void FreeLoadedLibraries();
