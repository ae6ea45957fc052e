// platform/commdlg/file_dialog_internal.h: the state of an open or save
// dialog while it runs, and the parts of it that its files share.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/commdlg/commdlg_internal.h"
#include "platform/user/user.h"

namespace commdlg {

// Where the dialog stands: a drive (1 for A) and its directory as DOS
// spells it ("" at the root, "STACKS\DEMO" below it).
struct DosLocation {
    int drive = 0;
    std::string directory;
};

struct FileDialog {
    OPENFILENAME* record = nullptr;
    bool isSave = false;
    std::string title;
    // Description and patterns of each type, in the order given.
    std::vector<std::pair<std::string, std::string>> filters;
    size_t filterIndex = 0;
    std::string patterns;  // "*.TXT;*.DOC": what the file list shows
    DosLocation location;
    // The directory list's rows: the root and each directory down to the
    // current one, then the current one's directories.
    // Each row's name as DOS spells it ("" for the root); rows up to
    // currentDirectoryRow lead down to the current directory.
    std::vector<std::string> directoryRows;
    int currentDirectoryRow = 0;
    DWORD failure = 0;  // set when the dialog ends on a failure
};

// Kinds of the directory list's rows (item data: level | kind << 8).
constexpr int kOpenFolder = 0;
constexpr int kCurrentFolder = 1;
constexpr int kClosedFolder = 2;

// Drives and directories.
std::vector<int> MappedDrives();
bool CurrentLocation(DosLocation& location);
// "T:\STACKS\DEMO", or "T:\" at the root.
std::string LocationText(const DosLocation& location);
// text + "\" + name, without doubling a "\".
std::string JoinPath(const std::string& directory, const std::string& name);
// The directory a DOS path names (absolute or from the current one),
// without changing any current directory; false when it does not exist.
bool ResolveDirectory(const std::string& dosPath, DosLocation& location);
// Makes the location current: its drive, and its directory on that drive.
bool EnterLocation(const DosLocation& location);
// Every drive's current directory and the current drive, to be put back.
struct SavedDirectories {
    int drive = 0;
    std::vector<DosLocation> directories;
};
SavedDirectories SaveDirectories();
void RestoreDirectories(const SavedDirectories& saved);

// The lists: the current directory's text, its directories, the files that
// match the patterns, the drives.
void FillLists(HWND dialog, FileDialog& state);
void FillFileList(HWND dialog, const FileDialog& state);
void FillDrives(HWND dialog);
// The location of a row of the directory list.
DosLocation LocationOfRow(const FileDialog& state, int row);
// Owner-drawn rows of the directory list and the drive box.
void MeasureRow(MEASUREITEMSTRUCT& measure);
void DrawRow(const DRAWITEMSTRUCT& draw);

}  // namespace commdlg
