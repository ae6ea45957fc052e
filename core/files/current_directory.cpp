// core/files/current_directory.cpp: the current drive and directory, changing
// them, and resolving a path's directory to the platform's own name of it.
// DOS keeps a current directory per drive; whatever these routines change
// on the way they put back, but for ChangeDirectory itself.
#include <cstring>
#include <string>

#include "core/sjis/charset.h"
#include "core/files/files_internal.h"
#include "core/sjis/sjis_text.h"
#include "platform/kernel/dos.h"

namespace {

constexpr int32_t kMaxNameLength = 12;

struct SavedDirectory {
    bool isSaved = false;
    int16_t drive = 0;
    char path[kPathBufferSize] = {};
};
SavedDirectory gSaved;

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool HasDriveLetter(const char* path) { return IsDriveLetter(path[0]) && path[1] == ':'; }

// text cut to fit a C path buffer.
void CopyCut(char* out, const std::string& text) {
    size_t length = text.size() < kPathBufferSize - 1 ? text.size() : kPathBufferSize - 1;
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

// "C:\DIR" for drive 3 and DOS's "DIR"; "C:\" at the root.
std::string FullDirectory(int drive, const std::string& below) {
    std::string full(1, static_cast<char>('A' + drive - 1));
    full += ":\\";
    full += below;
    return full;
}

ErrorCode DriveDirectory(int drive, char* out) {
    std::string below;
    if (int error = DosGetCurrentDirectory(drive, below)) return MapDosError(error);
    CopyCut(out, FullDirectory(drive, below));
    PathFromOem(out, out);
    return kNoError;
}

bool SameText(const char* a, const char* b) {
    size_t length = std::strlen(a);
    return length == std::strlen(b) &&
           EqualTextFolded(reinterpret_cast<const uint8_t*>(a), reinterpret_cast<const uint8_t*>(b),
                           static_cast<int32_t>(length));
}

}  // namespace

ErrorCode CurrentDirectory(char* path, int16_t* drive) {
    path[0] = '\0';
    *drive = static_cast<int16_t>(DosGetCurrentDrive());
    return DriveDirectory(*drive, path);
}

ErrorCode ChangeDirectory(const char* path, int16_t drive) {
    if (!HasDriveLetter(path)) return kDirectoryNotEntered;
    if (DosSelectDrive(drive) != 0) return kDirectoryNotEntered;
    char platformPath[kPathBufferSize];
    CopyCut(platformPath, path);
    int32_t length = static_cast<int32_t>(std::strlen(platformPath));
    // A trailing "\" goes, but for a root such as "C:\".
    if (length > 3 && EndsWithSeparator(reinterpret_cast<const uint8_t*>(platformPath), length)) {
        platformPath[length - 1] = '\0';
    }
    PathToOem(platformPath, platformPath);
    return DosChangeDirectory(platformPath) == 0 ? kNoError : kDirectoryNotEntered;
}

int16_t DriveNumberOf(const char* path, int16_t defaultDrive) {
    if (!HasDriveLetter(path)) return defaultDrive;
    char letter = path[0] >= 'a' ? static_cast<char>(path[0] - 'a' + 'A') : path[0];
    return static_cast<int16_t>(letter - 'A' + 1);
}

void SaveCurrentDirectory() {
    if (gSaved.isSaved) return;
    gSaved.isSaved = CurrentDirectory(gSaved.path, &gSaved.drive) == kNoError;
}

void RestoreCurrentDirectory() {
    if (!gSaved.isSaved) return;
    ChangeDirectory(gSaved.path, gSaved.drive);
    gSaved.isSaved = false;
}

ErrorCode ResolvePath(const char* path, char* directory, char* name) {
    directory[0] = '\0';
    name[0] = '\0';
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(path);
    int32_t length = static_cast<int32_t>(strnlen(path, kPathBufferSize - 1));
    int32_t separator = LastSeparatorIndex(bytes, length, false);
    std::string directoryPart;
    if (separator >= 0) {
        // A lone root keeps its "\": "\NAME" and "C:\NAME" lie in a root.
        bool isRoot = separator == 0 || (separator == 2 && HasDriveLetter(path));
        directoryPart.assign(path, static_cast<size_t>(isRoot ? separator + 1 : separator));
    } else if (length >= 2 && HasDriveLetter(path)) {
        directoryPart.assign(path, 2);
        separator = 1;
    } else {
        directoryPart = ".";
    }
    CopyCut(name, std::string(path + separator + 1, static_cast<size_t>(length - separator - 1)));
    CopyCut(directory, directoryPart);
    if (length - separator - 1 > kMaxNameLength) return kResolveNameTooLong;

    char current[kPathBufferSize];
    int16_t currentDrive = 0;
    if (CurrentDirectory(current, &currentDrive) != kNoError) return kDirectoryNotEntered;
    // "." is the current directory, named as the platform names it.
    if (directoryPart == "." || SameText(directory, current)) {
        if (directoryPart == ".") CopyCut(directory, current);
        return kNoError;
    }
    // A directory without a drive letter lies on the current drive: "X:DIR"
    // is DIR below X's current directory, "X:\DIR" below its root.
    std::string target = HasDriveLetter(directory) ? directoryPart : std::string(current, 2) + directoryPart;
    int16_t drive = DriveNumberOf(target.c_str(), currentDrive);
    char targetBefore[kPathBufferSize];
    bool isOtherDrive = drive != currentDrive && DriveDirectory(drive, targetBefore) == kNoError;
    ErrorCode code = ChangeDirectory(target.c_str(), drive);
    if (code == kNoError) DriveDirectory(drive, directory);
    // Put back the other drive's directory, then the current drive's.
    if (isOtherDrive) ChangeDirectory(targetBefore, drive);
    ChangeDirectory(current, currentDrive);
    return code;
}
