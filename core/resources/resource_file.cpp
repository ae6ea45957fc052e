// core/resources/resource_file.cpp: the list of open resource files, in opening
// order with the program's own module first, and the current file.
#include <cstring>

#include "core/memory/exit_list.h"
#include "core/files/files.h"
#include "core/files/paths.h"
#include "core/bytes/pascal_string.h"
#include "core/lists/record_list.h"
#include "core/resources/resources_internal.h"
#include "platform/kernel/module.h"

namespace {

// Null before InitResourceManager and again after CloseAllResourceFiles; ResourceFileCount answers
// 0 for both.
Handle gResourceFiles = nullptr;  // RecordList of ResourceFileEntry
int16_t gCurrentFile = 0;         // 1-based position, 0 while no file is open
ErrorCode gResourceError = kNoError;

// Adds the module to the list and makes it current. The current position moves only once the
// insert has succeeded, so it never points past the list.
void OpenModuleAsFile(HINSTANCE module) {
    Handle file = AllocateClearedHandle(sizeof(ResourceFile));
    if (file == nullptr) return;
    // PrepareSlot finds a fork through its slot's module, so every slot needs it before first use.
    // The cleared type marks the slot as not yet parsed.
    for (ResourceTypeSlot& slot : static_cast<ResourceFile*>(HandleData(file))->slots) slot.module = module;
    ResourceFileEntry entry {module, file};
    if (RecordListInsert(gResourceFiles, &entry, 1, -1) < 0) {
        FreeHandle(file);
        return;
    }
    gCurrentFile = RecordListCount(gResourceFiles);
}

// The position of the newest file of the module, 0 when none.
int16_t PositionOf(HINSTANCE module) {
    // Searched from the newest down, so of two entries for one module, closing or using it picks
    // the later.
    for (int16_t position = ResourceFileCount(); position >= 1; --position) {
        ResourceFileEntry entry {};
        if (ResourceFileAt(position, &entry) && entry.module == module) return position;
    }
    return 0;
}

}  // namespace

// Hands the code back so that a caller can record and return it in one statement.
ErrorCode SetResourceError(ErrorCode code) {
    gResourceError = code;
    return code;
}

ErrorCode ResourceError() { return gResourceError; }

HINSTANCE ProgramModule() { return GetModuleHandle(nullptr); }

int16_t ResourceFileCount() { return gResourceFiles != nullptr ? RecordListCount(gResourceFiles) : 0; }

int16_t CurrentResourcePosition() { return gCurrentFile; }

// Also covers position 0 and a missing list, since the count is then 0. RecordListNth turns the
// position into the list's own slot number, which is what RecordListGet takes.
bool ResourceFileAt(int16_t position, ResourceFileEntry* entry) {
    if (position < 1 || position > ResourceFileCount()) return false;
    return RecordListGet(gResourceFiles, RecordListNth(gResourceFiles, position), entry);
}

ErrorCode InitResourceManager() {
    // Anything a previous start left open is closed first.
    if (gResourceFiles != nullptr) CloseAllResourceFiles();
    gResourceFiles = NewRecordList(sizeof(ResourceFileEntry));
    if (gResourceFiles == nullptr) return SetResourceError(kResourceFileNotOpen);
    OpenModuleAsFile(ProgramModule());
    // Registered first, so the files close after every other clean-up.
    AddExitProcedure(CloseAllResourceFiles);
    return SetResourceError(kNoError);
}

HINSTANCE OpenResourceLibrary(const uint8_t* path, const char* extension) {
    // Room for the extension after a path of 255 characters.
    char fileName[kPathBufferSize + 8];
    PascalToCBuffer(path, fileName, kPathBufferSize);
    SetDosExtension(fileName, extension, sizeof fileName);
    HINSTANCE module = nullptr;
    // The list is tested first, so no library is loaded while there is nowhere to record it.
    if (gResourceFiles == nullptr || LoadLibraryChecked(fileName, &module) != kNoError) {
        SetResourceError(kResourceFileNotOpen);
        return nullptr;
    }
    OpenModuleAsFile(module);
    SetResourceError(kNoError);
    return module;
}

HINSTANCE OpenKbxLibrary(const uint8_t* path) { return OpenResourceLibrary(path, ".KBX"); }

// Reading the error afterwards works because OpenResourceLibrary sets it on every path; on failure
// module receives null.
ErrorCode OpenKbxLibraryChecked(const uint8_t* path, HINSTANCE* module) {
    *module = OpenKbxLibrary(path);
    return ResourceError();
}

// Answers the new current position, which is 0 when the last file has gone and also when the
// module was not open.
int16_t CloseResourceFile(HINSTANCE module) {
    int16_t position = PositionOf(module);
    ResourceFileEntry entry {};
    if (position == 0 || !ResourceFileAt(position, &entry)) {
        SetResourceError(kResourceFileNotOpen);
        return 0;
    }
    // The slots live in the file's handle and point into the module's resources, so they are
    // released before the handle is freed and the library unloaded.
    for (int16_t slot = 0; slot < kResourceTypeSlots; ++slot) ReleaseSlot(SlotOf(entry.file, slot));
    FreeHandle(entry.file);
    // The program's module comes from GetModuleHandle, which takes no reference, so there is none
    // to give back.
    if (module != ProgramModule()) FreeLibrary(module);
    RecordListRemove(gResourceFiles, RecordListNth(gResourceFiles, position));
    // The newest remaining file becomes current, whichever was current before: with three open and
    // the first in use, closing the second makes the former third current, at position 2.
    gCurrentFile = ResourceFileCount();
    SetResourceError(kNoError);
    return gCurrentFile;
}

// May run more than once, as each InitResourceManager registers it for the exit; with no list left
// it returns at once.
void CloseAllResourceFiles() {
    if (gResourceFiles == nullptr) return;
    // Going down from the top, each removal leaves the positions still to visit unchanged, and the
    // program's own file closes last.
    for (int16_t position = ResourceFileCount(); position >= 1; --position) {
        ResourceFileEntry entry {};
        if (ResourceFileAt(position, &entry)) CloseResourceFile(entry.module);
    }
    DisposeRecordList(gResourceFiles);
    gResourceFiles = nullptr;
    gCurrentFile = 0;
}

// Chooses where searches start; later files stay open but are passed over. An unknown module
// answers -1 and leaves the current file as it was.
int16_t UseResourceFile(HINSTANCE module) {
    int16_t position = PositionOf(module);
    if (position == 0) {
        SetResourceError(kResourceFileNotOpen);
        return -1;
    }
    gCurrentFile = position;
    SetResourceError(kNoError);
    return position;
}

// Both answers are null when no file is open, and the resource error is left alone.
void CurrentResourceFile(Handle* file, HINSTANCE* module) {
    ResourceFileEntry entry {};
    bool isOpen = ResourceFileAt(gCurrentFile, &entry);
    *file = isOpen ? entry.file : nullptr;
    *module = isOpen ? entry.module : nullptr;
}

HINSTANCE CurrentResourceModule() {
    Handle file = nullptr;
    HINSTANCE module = nullptr;
    CurrentResourceFile(&file, &module);
    return module;
}
