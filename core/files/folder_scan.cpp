// core/files/folder_scan.cpp: the files of a folder that match a pattern, visited
// in ascending order of their paths, and the program's "objects" folder.
#include <cstring>

#include "core/sjis/charset.h"
#include "core/files/files.h"
#include "core/libraries/plugins.h"
#include "core/lists/record_list.h"
#include "core/sjis/sjis_text.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/module.h"

namespace {

// Gathers the files of one folder that match a pattern into a sorted record list, then hands each
// path to a callback. The scan works with the searched folder as the current directory and puts
// the former directory and drive back afterwards. Names cross from the OEM set to the documents'
// set on the way in, so sorting and callbacks see document text. The objects folder is found next
// to the running program and scanned the same way.
constexpr char kObjectsFolderName[] = "\\objects";

// Cuts by bytes to fit one list record, closing zero included.
void CopyCut(char* out, const char* text) {
    size_t length = std::strlen(text);
    if (length > kLibraryPathBytes - 1) length = kLibraryPathBytes - 1;
    std::memcpy(out, text, length);
    out[length] = '\0';
}

// Keeps the list in ascending order; an equal path goes after the ones
// already there.
void InsertSorted(Handle list, const char* path) {
    for (int16_t slot = RecordListFirst(list); slot >= 0; slot = RecordListNext(list, slot)) {
        char present[kLibraryPathBytes];
        RecordListGet(list, slot, present);
        // strcmp compares the bytes as unsigned values.
        if (std::strcmp(present, path) > 0) {
            RecordListInsert(list, path, 0, slot);
            return;
        }
    }
    // No larger path was found, or the list is empty, so the new one becomes the last.
    RecordListInsert(list, path, 1, -1);
}

}  // namespace

void ScanFolderSorted(const char* folder, const char* pattern, FolderScanProc procedure, intptr_t userData) {
    char savedDirectory[kPathBufferSize];
    int16_t savedDrive = 0;
    if (CurrentDirectory(savedDirectory, &savedDrive) != kNoError) return;
    if (ChangeDirectory(folder, DriveNumberOf(folder, savedDrive)) != kNoError) return;

    // The record size matches the path buffers here, since each get and insert moves a whole
    // record.
    Handle paths = NewRecordList(kLibraryPathBytes);
    if (paths != nullptr) {
        char search[kPathBufferSize];
        JoinPathC(search, folder, pattern);
        PathToOem(search, search);
        DosFindData found;
        for (int status = DosFindFirst(search, 0, found); status == 0; status = DosFindNext(found)) {
            char name[kPathBufferSize];
            PathFromOem(found.name.c_str(), name);
            char joined[kPathBufferSize];
            JoinPathC(joined, folder, name);
            char path[kLibraryPathBytes];
            CopyCut(path, joined);
            InsertSorted(paths, path);
        }
        // Callbacks start only once the search has ended, so files they create or delete cannot
        // disturb it. The searched folder is still current while they run.
        for (int16_t slot = RecordListFirst(paths); slot >= 0; slot = RecordListNext(paths, slot)) {
            char path[kLibraryPathBytes];
            RecordListGet(paths, slot, path);
            procedure(path, userData);
        }
        DisposeRecordList(paths);
    }
    // Also reached when no list could be made, because the directory has changed by then.
    ChangeDirectory(savedDirectory, savedDrive);
}

bool ObjectsFolderPath(char* out) {
    char path[kLibraryPathBytes];
    const int length = GetModuleFileName(GetModuleHandle(nullptr), path, sizeof path);
    if (length <= 0) return false;
    WindowsToDocumentCString(path, path);
    // The second byte of a double-byte character may be a "\" and is no
    // separator.
    const auto* text = reinterpret_cast<const uint8_t*>(path);
    int folderLength = length;
    // Walks back to just after the last real separator: "C:\APP\PLAYER.EXE" stops at 7, and the
    // zero written at index 6 leaves "C:\APP".
    while (folderLength > 0 && (path[folderLength - 1] != '\\' || IsTrailByteAt(text, text + folderLength - 1))) {
        --folderLength;
    }
    if (folderLength == 0) return false;
    path[folderLength - 1] = '\0';
    // sizeof counts the closing zero too, so a path that fits exactly passes. out is written only
    // on success.
    if (std::strlen(path) + sizeof kObjectsFolderName > static_cast<size_t>(kLibraryPathBytes)) return false;
    std::strcat(path, kObjectsFolderName);
    std::strcpy(out, path);
    return true;
}

void ScanObjectsFolder(const char* pattern, FolderScanProc procedure, intptr_t userData) {
    char folder[kLibraryPathBytes];
    if (ObjectsFolderPath(folder)) ScanFolderSorted(folder, pattern, procedure, userData);
}
