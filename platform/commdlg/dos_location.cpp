// platform/commdlg/dos_location.cpp: drives and current directories as the
// file dialogs move between them, over KERNEL's DOS services.
#include "platform/commdlg/file_dialog_internal.h"
#include "platform/kernel/dos.h"

namespace commdlg {
namespace {

// Wraps the DOS current-directory calls into drive-and-directory locations that the file dialogs
// can list, resolve, enter and put back. DOS keeps one current directory per drive plus a current
// drive, and changing directory does not switch drives, so entering or restoring a location takes
// two calls. Drives are numbered from 1 for A throughout.
constexpr int kDriveCount = 26;

char DriveLetter(int drive) {
    return static_cast<char>('A' + drive - 1);
}

// The drive a path names, else the current one.
int NamedDrive(const std::string& path) {
    // "c:\WORK" gives 3; a prefix that is not a letter, such as "1:", gives 0, which
    // ResolveDirectory rejects.
    if (path.size() >= 2 && path[1] == ':') {
        char letter = path[0];
        if (letter >= 'a' && letter <= 'z') return letter - 'a' + 1;
        if (letter >= 'A' && letter <= 'Z') return letter - 'A' + 1;
        return 0;
    }
    return DosGetCurrentDrive();
}

}  // namespace

std::vector<int> MappedDrives() {
    std::vector<int> drives;
    for (int drive = 1; drive <= kDriveCount; ++drive) {
        std::string directory;
        // A drive that fails for another reason, such as having no disk in it, still counts as
        // mapped.
        if (DosGetCurrentDirectory(drive, directory) != ERROR_INVALID_DRIVE) drives.push_back(drive);
    }
    return drives;
}

bool CurrentLocation(DosLocation& location) {
    location.drive = DosGetCurrentDrive();
    return DosGetCurrentDirectory(location.drive, location.directory) == 0;
}

std::string LocationText(const DosLocation& location) {
    std::string text = std::string(1, DriveLetter(location.drive)) + ":\\";
    return text + location.directory;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
    // In a double-byte code page a last byte equal to "\" can be half of a character, so NameStart
    // must agree that it is a separator.
    if (!directory.empty() && directory.back() == '\\' && NameStart(directory) == directory.size()) {
        return directory + name;
    }
    return directory + "\\" + name;
}

bool ResolveDirectory(const std::string& dosPath, DosLocation& location) {
    int drive = NamedDrive(dosPath);
    // DOS itself does the resolving: enter the path, read back where that led, then return to the
    // saved directory. From T:\STACKS, "DEMO" yields "STACKS\DEMO".
    std::string saved;
    if (drive == 0 || DosGetCurrentDirectory(drive, saved) != 0) return false;
    if (DosChangeDirectory(dosPath.c_str()) != 0) return false;
    location.drive = drive;
    bool isRead = DosGetCurrentDirectory(drive, location.directory) == 0;
    DosChangeDirectory(LocationText(DosLocation{drive, saved}).c_str());
    return isRead;
}

bool EnterLocation(const DosLocation& location) {
    return DosChangeDirectory(LocationText(location).c_str()) == 0 && DosSelectDrive(location.drive) == 0;
}

SavedDirectories SaveDirectories() {
    SavedDirectories saved;
    saved.drive = DosGetCurrentDrive();
    for (int drive : MappedDrives()) {
        DosLocation location{drive, {}};
        if (DosGetCurrentDirectory(drive, location.directory) == 0) saved.directories.push_back(location);
    }
    return saved;
}

void RestoreDirectories(const SavedDirectories& saved) {
    for (const DosLocation& location : saved.directories) {
        DosChangeDirectory(LocationText(location).c_str());
    }
    DosSelectDrive(saved.drive);
}

}  // namespace commdlg
