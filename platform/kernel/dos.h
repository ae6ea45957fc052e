// platform/kernel/dos.h: the DOS services under KERNEL's file calls, as plain
// functions. Each answers 0 or a DOS error number (the ERROR_ values below)
// and leaves that answer in DosLastError(). Paths are DOS paths in Shift-JIS
// (see dos_path.h for how they reach Linux); drive numbers are 1 for A, and 0
// where a drive is asked for means the current drive.
#pragma once
#include <memory>
#include <string>

#include "platform/win_types.h"

// DOS error numbers, with the names Windows gives them.
constexpr int ERROR_INVALID_FUNCTION = 1;
constexpr int ERROR_FILE_NOT_FOUND = 2;
constexpr int ERROR_PATH_NOT_FOUND = 3;
constexpr int ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr int ERROR_ACCESS_DENIED = 5;
constexpr int ERROR_INVALID_HANDLE = 6;
constexpr int ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr int ERROR_INVALID_ACCESS = 12;
constexpr int ERROR_INVALID_DRIVE = 15;
constexpr int ERROR_CURRENT_DIRECTORY = 16;  // the current directory cannot be removed
constexpr int ERROR_NOT_SAME_DEVICE = 17;
constexpr int ERROR_NO_MORE_FILES = 18;
constexpr int ERROR_WRITE_PROTECT = 19;
constexpr int ERROR_NOT_READY = 21;  // no medium in the drive
constexpr int ERROR_SEEK = 25;
constexpr int ERROR_NOT_DOS_DISK = 26;  // unknown media type
constexpr int ERROR_GEN_FAILURE = 31;
constexpr int ERROR_SHARING_VIOLATION = 32;
constexpr int ERROR_LOCK_VIOLATION = 33;
constexpr int ERROR_HANDLE_DISK_FULL = 39;
constexpr int ERROR_FILE_EXISTS = 80;
constexpr int ERROR_CANNOT_MAKE = 82;  // no room for a directory entry
constexpr int ERROR_INVALID_PARAMETER = 87;

// File attribute bits; a plain file has none. Linux keeps only some of them:
// read-only is a file without write permission, hidden is a name that starts
// with ".", archive is set on every plain file, system is never set.
constexpr WORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr WORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr WORD FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr WORD kDosAttributeVolumeLabel = 0x08;
constexpr WORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr WORD FILE_ATTRIBUTE_ARCHIVE = 0x20;

// The DOS error of the newest KERNEL file call or DOS service: 0 when it
// succeeded. File calls that answer HFILE_ERROR leave their reason here.
int DosLastError();

// Attributes, deleting and renaming. DosSetFileAttributes refuses the
// directory and label bits (5); it changes only the read-only bit of a file,
// the other bits have nowhere to live and are accepted as they are.
// Deleting or renaming a file that this process holds open answers 32.
int DosGetFileAttributes(const char* path, WORD& attributes);
int DosSetFileAttributes(const char* path, WORD attributes);
int DosDeleteFile(const char* path);
// Fails with 5 when newPath names another existing file, 17 across drives.
int DosRenameFile(const char* oldPath, const char* newPath);
// Renames oldPath to newPath in one step, replacing a file there (open or
// not): at every moment newPath names the old file or the new one. Either
// file may be open in this process; 5 when newPath is a directory. The
// folder is flushed after, so that the new name outlives a power cut.
int DosReplaceFile(const char* oldPath, const char* newPath);

// Writes a file's buffers to the disk (HFILE from files.h).
int DosCommitFile(HFILE file);
// Fuzz targets, which write thousands of files a second, may turn commits
// (and the folder flush of a replacement) into no-ops; they are on by default.
void SetDosCommitsDurable(bool isDurable);

// Drives and current directories. Every drive keeps its own current
// directory; DosChangeDirectory changes the directory of the drive the path
// names (the current drive when it names none) and does not select it.
int DosGetCurrentDrive();  // 1 for A
int DosSelectDrive(int drive);
// The directory as DOS gives it: Shift-JIS, without the drive and without the
// leading "\" ("" at the root, "STACKS\DEMO" below it).
int DosGetCurrentDirectory(int drive, std::string& directory);
int DosChangeDirectory(const char* path);

// Free space of a drive, as DOS counts it: 16-bit counts of clusters, so
// what a large disk reports is limited to just under 2 GB, as DOS limits it.
// Free bytes = freeClusters * sectorsPerCluster * bytesPerSector.
struct DosDiskFree {
    WORD sectorsPerCluster = 0;
    WORD bytesPerSector = 0;
    WORD freeClusters = 0;
    WORD totalClusters = 0;
};
int DosGetDiskFreeSpace(int drive, DosDiskFree& space);

// Directory search. The pattern is a path whose last part may hold "*" and
// "?", matched without regard to case as DOS matches names: name and
// extension apart, "*.*" everything, "*." names without an extension, a
// trailing "?" also matching nothing. The attribute filter adds hidden,
// system and directory entries to the plain files (0: plain files only).
// Entries come in name order; a Linux name that Shift-JIS cannot spell is
// not seen. Names are given whole: a name that is not 8.3 still opens.
struct DosSearch;
struct DosFindData {
    BYTE attribute = 0;
    WORD writeTime = 0;  // hour << 11 | minute << 5 | second / 2, local time
    WORD writeDate = 0;  // (year - 1980) << 9 | month << 5 | day
    DWORD size = 0;      // bytes, 0xFFFFFFFF for a larger file
    std::string name;    // Shift-JIS, without the folder
    // What DosFindNext goes on with; released with the record.
    std::shared_ptr<DosSearch> search;
};
// 0 and the first entry; 18 when nothing matches, 3 when the folder is missing.
int DosFindFirst(const char* pattern, WORD attributes, DosFindData& found);
// 0 and the next entry; 18 after the last one.
int DosFindNext(DosFindData& found);
