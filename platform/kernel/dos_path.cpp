// platform/kernel/dos_path.cpp: the drive table, the current directories and
// the resolution of DOS paths onto Linux.
#include "platform/kernel/dos_path.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/kernel/codepage.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/dos_internal.h"

namespace {

// Maps DOS paths onto Linux and back, and keeps the drive table, the current drive and a current
// directory for each drive. A path passes through SplitPath, which picks drive, root and parts,
// then ResolveParts, which finds the parts on disk, then FullDosPath, which spells the result for
// DOS. The table is shared state behind gPathMutex: public functions lock it and fetch it through
// LockedState, while the internal helpers take no lock and rely on their caller holding it.
constexpr int kDriveCount = 26;
constexpr const char* kDefaultDrives = "C=/";

using PathParts = std::vector<std::string>;

struct Drive {
    std::string root;  // Linux folder, no trailing "/" except for "/" itself
    PathParts current;  // current directory below the root, as spelled on disk
};

struct PathState {
    bool isLoaded = false;
    std::string drivesSetting;  // the QRV_DRIVES text the table was made from
    // Slot 0 stays empty, because drive 0 stands for a Linux path that no drive holds.
    std::array<std::optional<Drive>, kDriveCount + 1> drives;  // [1] is A
    int currentDrive = 0;
};

// Not recursive: code that holds it must call ResolveLocked, as ResolveUtf8Path would lock again
// and hang. The alias cache's own lock is taken while this one is held, so alias code must not
// call back into path resolution.
std::mutex gPathMutex;
PathState gPathState;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualAsciiNoCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    }
    // Both texts must end together; otherwise "READ" would equal "README".
    return i == a.size() && b[i] == '\0';
}

// Adds the parts of text to parts, taking "." and ".." by name.
void AppendParts(const std::string& text, PathParts& parts) {
    size_t start = 0;
    // Runs once more when start equals the size; that yields an empty part, which is dropped like
    // those from doubled or trailing separators. "A\\.\B\..\C" leaves A and C.
    while (start <= text.size()) {
        size_t end = start;
        while (end < text.size() && !IsSeparator(text[end])) ++end;
        std::string part = text.substr(start, end - start);
        if (part == "..") {
            // ".." with nothing left to remove is ignored, so a path cannot climb above its
            // drive's root.
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
}

// "DIR\NAME": parts joined the DOS way, without a drive or leading "\".
std::string JoinDos(const PathParts& parts) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += '\\';
        text += parts[i];
    }
    return text;
}

// Joins just the first count parts, so callers can name a folder on the way; count 0 gives the
// root itself. The test on the last character keeps a root of "/" from producing "//".
std::string JoinLinux(const std::string& root, const PathParts& parts, size_t count) {
    std::string path = root;
    for (size_t i = 0; i < count; ++i) {
        if (path.empty() || path.back() != '/') path += '/';
        path += parts[i];
    }
    return path;
}

// "C:\DIR\NAME" in Shift-JIS, a long file name by its alias (the player
// takes folders by any name, files by DOS names only; a folder's alias could
// change as others come and go in its parent); false when Shift-JIS cannot
// spell it.
bool FullDosPath(int drive, const std::string& root, const PathParts& parts, std::string& dosPath) {
    PathParts dosParts = parts;
    // The alias depends on the folder that holds the name, so all parts but the last are joined to
    // look it up. A root has no parts and comes out as "C:\".
    if (!parts.empty()) dosParts.back() = DosNameInFolder(JoinLinux(root, parts, parts.size() - 1), parts.back());
    std::string utf8 = std::string(1, static_cast<char>('A' + drive - 1)) + ":\\" + JoinDos(dosParts);
    return Utf8ToSjis(utf8, dosPath);
}

// True and the parts below root when path lies in root's folder.
bool PartsBelowRoot(const std::string& root, const std::string& path, PathParts& parts) {
    parts.clear();
    if (root == "/") {
        AppendParts(path, parts);
        return true;
    }
    if (path.compare(0, root.size(), root) != 0) return false;
    // Without this test the root "/data" would also claim "/database".
    if (path.size() > root.size() && path[root.size()] != '/') return false;
    AppendParts(path.substr(root.size()), parts);
    return true;
}

// The mapped drive whose root holds linuxPath most closely, or 0.
int DriveHolding(const PathState& state, const std::string& linuxPath, PathParts& parts) {
    int best = 0;
    size_t bestLength = 0;
    PathParts candidate;
    for (int drive = 1; drive <= kDriveCount; ++drive) {
        const std::optional<Drive>& entry = state.drives[drive];
        if (!entry || !PartsBelowRoot(entry->root, linuxPath, candidate)) continue;
        // The longest root wins: with C=/ and D=/data, "/data/x" belongs to D with the part "x",
        // and "/etc" to C. For equal roots the lower letter stays, as the comparison is strict.
        if (best == 0 || entry->root.size() > bestLength) {
            best = drive;
            bestLength = entry->root.size();
            parts = candidate;
        }
    }
    return best;
}

std::string AbsoluteLinuxPath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    // With a null buffer getcwd allocates the text, so it is freed once copied; freeing null after
    // a failure does nothing.
    char* cwd = getcwd(nullptr, 0);
    std::string absolute = cwd != nullptr ? cwd : "/";
    std::free(cwd);
    return absolute + "/" + path;
}

// Builds the drive table from the QRV_DRIVES text and places the process on
// the drive that holds its working directory.
void LoadDrives(PathState& state, const std::string& setting) {
    // Everything starts afresh, the current directories included.
    state = PathState{};
    state.isLoaded = true;
    state.drivesSetting = setting;
    std::string text = setting.empty() ? kDefaultDrives : setting;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string entry = text.substr(start, end - start);
        start = end + 1;
        // The shortest usable entry has three characters, such as "C=/"; entries that do not fit
        // the form are skipped and the rest still count.
        if (entry.size() < 3 || entry[1] != '=') continue;
        char letter = UpperAscii(entry[0]);
        if (letter < 'A' || letter > 'Z') continue;
        PathParts parts;
        AppendParts(AbsoluteLinuxPath(entry.substr(2)), parts);
        // Splitting and joining again turns "/data/" into "/data", the form PartsBelowRoot
        // compares against. A later entry for the same letter replaces an earlier one.
        state.drives[letter - 'A' + 1] = Drive{JoinLinux("/", parts, parts.size()), {}};
    }
    if (std::none_of(state.drives.begin(), state.drives.end(),
                     [](const std::optional<Drive>& d) { return d.has_value(); })) {
        // Ensures at least one drive, so the search for a first mapped drive further down ends on
        // a real one.
        state.drives[3] = Drive{"/", {}};
    }

    char* cwd = getcwd(nullptr, 0);
    PathParts parts;
    int drive = cwd != nullptr ? DriveHolding(state, cwd, parts) : 0;
    std::free(cwd);
    if (drive != 0) {
        state.drives[drive]->current = parts;
        state.currentDrive = drive;
        return;
    }
    // Reached when no root holds the working directory: the lowest mapped letter becomes current,
    // at its root.
    for (drive = 1; drive <= kDriveCount && !state.drives[drive]; ++drive) {
    }
    state.currentDrive = drive;
}

// The state under the lock, remade when QRV_DRIVES has changed.
PathState& LockedState() {
    // The caller must hold gPathMutex for as long as it uses the returned reference.
    const char* setting = std::getenv("QRV_DRIVES");
    std::string text = setting != nullptr ? setting : "";
    // The setting is compared at each call, so a change takes effect at the next one, and current
    // drive and directories are then lost.
    if (!gPathState.isLoaded || gPathState.drivesSetting != text) LoadDrives(gPathState, text);
    return gPathState;
}

bool IsMapped(const PathState& state, int drive) {
    // The range test comes first, so the -1 that NamedDrive gives for a bad letter never indexes
    // the array.
    return drive >= 1 && drive <= kDriveCount && state.drives[drive].has_value();
}

// Where a path starts: its drive (0 for a Linux path), root and the parts it
// names below that root, "." and ".." taken.
int SplitPath(const PathState& state, const std::string& path, int& drive, std::string& root, PathParts& parts) {
    parts.clear();
    if (path.empty()) return ERROR_FILE_NOT_FOUND;
    std::string rest = path;
    // Only a forward slash in front marks a Linux path; a leading backslash means the root of the
    // current drive.
    if (path[0] == '/') {
        drive = 0;
        root.assign(1, '/');
        AppendParts(rest, parts);
        return 0;
    }
    drive = state.currentDrive;
    if (path.size() >= 2 && path[1] == ':') {
        char letter = UpperAscii(path[0]);
        if (letter < 'A' || letter > 'Z') return ERROR_INVALID_DRIVE;
        drive = letter - 'A' + 1;
        rest = path.substr(2);
    }
    if (!IsMapped(state, drive)) return ERROR_INVALID_DRIVE;
    root = state.drives[drive]->root;
    // Without a separator the path starts from the drive's current directory: with DOS\GAMES
    // current on C, "C:..\X" gives DOS\X, while "C:\X" gives X.
    if (rest.empty() || !IsSeparator(rest[0])) parts = state.drives[drive]->current;
    AppendParts(rest, parts);
    return 0;
}

// Finds every part on disk. Folders on the way must exist; the last part may
// be missing and then keeps the spelling given.
int ResolveParts(const std::string& root, PathParts& parts, ResolvedPath& path) {
    std::string folder = root;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string actual;
        bool isLast = i + 1 == parts.size();
        // Each part is looked up in the folder found so far, so earlier parts must already have
        // their disk spelling.
        if (!FindNameNoCase(folder, parts[i], actual)) {
            if (!isLast) return ERROR_PATH_NOT_FOUND;
            // Earlier parts have been replaced by their names on disk, so only the missing last
            // one keeps the caller's spelling.
            path.linuxPath = JoinLinux(root, parts, parts.size());
            path.lastName = parts[i];
            path.exists = false;
            return 0;
        }
        parts[i] = actual;
        folder = JoinLinux(root, parts, i + 1);
        struct stat info {};
        bool found = stat(folder.c_str(), &info) == 0;
        if (!isLast && !(found && S_ISDIR(info.st_mode))) return ERROR_PATH_NOT_FOUND;
        if (isLast) {
            path.linuxPath = folder;
            path.lastName = actual;
            // A link that points nowhere is found by name but fails stat, so it has its real name
            // here and still counts as missing.
            path.exists = found;
            path.info = info;
        }
    }
    // The loop did not run for a root, so it is filled in here; the empty lastName is how other
    // code knows a root.
    if (parts.empty()) {
        path.linuxPath = root;
        path.lastName.clear();
        path.exists = stat(root.c_str(), &path.info) == 0;
    }
    return 0;
}

int ResolveLocked(PathState& state, const std::string& utf8Path, ResolvedPath& path, PathParts* driveParts) {
    path = ResolvedPath{};
    int drive = 0;
    std::string root;
    PathParts parts;
    if (int error = SplitPath(state, utf8Path, drive, root, parts); error != 0) return error;
    if (int error = ResolveParts(root, parts, path); error != 0) return error;
    path.drive = drive;
    if (drive == 0) {
        PathParts below;
        // A Linux path was resolved from "/", so its parts are replaced by those below the holding
        // drive's root. The drive stays 0 when none holds it.
        path.drive = DriveHolding(state, path.linuxPath, below);
        parts = below;
    }
    // A name Shift-JIS cannot spell is no error: the Linux path stands and just the DOS spelling
    // is left empty.
    if (path.drive != 0 && !FullDosPath(path.drive, state.drives[path.drive]->root, parts, path.dosPath)) {
        path.dosPath.clear();
    }
    if (driveParts != nullptr) *driveParts = parts;
    return 0;
}

bool ToUtf8(const char* sjisPath, std::string& utf8Path) {
    return sjisPath != nullptr && SjisToUtf8(sjisPath, utf8Path);
}

// The drive a DOS path names in front ("D:..."), else the current drive.
int NamedDrive(const PathState& state, const std::string& path) {
    if (path.size() >= 2 && path[1] == ':') {
        char letter = UpperAscii(path[0]);
        return (letter >= 'A' && letter <= 'Z') ? letter - 'A' + 1 : -1;
    }
    return state.currentDrive;
}

}  // namespace

bool FindNameNoCase(const std::string& folder, const std::string& name, std::string& actual) {
    struct stat info {};
    std::string exact = folder == "/" ? "/" + name : folder + "/" + name;
    // lstat makes a link count as present even when its target is gone. An exact match also
    // settles the matter without reading the folder.
    if (lstat(exact.c_str(), &info) == 0) {
        actual = name;
        return true;
    }
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr) return false;
    bool found = false;
    while (dirent* entry = readdir(directory)) {
        if (!EqualAsciiNoCase(name, entry->d_name)) continue;
        // readdir has no fixed order, so the lowest name in byte order is taken: "readme" finds
        // "README" before "Readme" each time.
        if (!found || actual.compare(entry->d_name) > 0) actual = entry->d_name;
        found = true;
    }
    closedir(directory);
    // Aliases come last, so a real name wins over an alias spelled alike.
    return found || FindAliasedName(folder, name, actual);
}

int ResolveUtf8Path(const std::string& utf8Path, ResolvedPath& path) {
    std::lock_guard lock(gPathMutex);
    return ResolveLocked(LockedState(), utf8Path, path, nullptr);
}

int ResolveDosPath(const char* sjisPath, ResolvedPath& path) {
    std::string utf8Path;
    if (!ToUtf8(sjisPath, utf8Path)) {
        // Cleared here as ResolveLocked would do, so the caller never sees values from an earlier
        // call.
        path = ResolvedPath{};
        return ERROR_PATH_NOT_FOUND;
    }
    return ResolveUtf8Path(utf8Path, path);
}

bool DosPathToLinux(const char* dosPath, std::string& linuxPath) {
    ResolvedPath path;
    // A missing last part still succeeds, so the path of a file yet to be created can be had; on
    // failure linuxPath is left as it was.
    if (ResolveDosPath(dosPath, path) != 0) return false;
    linuxPath = path.linuxPath;
    return true;
}

bool LinuxPathToDos(const std::string& linuxPath, std::string& dosPath) {
    if (linuxPath.empty() || linuxPath[0] != '/') return false;
    PathParts parts;
    std::lock_guard lock(gPathMutex);
    PathState& state = LockedState();
    // Works from the text of the path, which need not exist, and takes "." and ".." by name.
    const int drive = DriveHolding(state, linuxPath, parts);
    return drive != 0 && FullDosPath(drive, state.drives[drive]->root, parts, dosPath);
}

int DosGetCurrentDrive() {
    std::lock_guard lock(gPathMutex);
    return LockedState().currentDrive;
}

int DosSelectDrive(int drive) {
    std::lock_guard lock(gPathMutex);
    PathState& state = LockedState();
    if (!IsMapped(state, drive)) return SetDosResult(ERROR_INVALID_DRIVE);
    state.currentDrive = drive;
    return SetDosResult(0);
}

int DosGetCurrentDirectory(int drive, std::string& directory) {
    directory.clear();
    std::string utf8;
    {
        // The lock covers only the reading of the table; the conversion afterwards works on a
        // copy.
        std::lock_guard lock(gPathMutex);
        PathState& state = LockedState();
        if (drive == 0) drive = state.currentDrive;
        if (!IsMapped(state, drive)) return SetDosResult(ERROR_INVALID_DRIVE);
        // The answer has no drive and no leading backslash, so a drive at its root gives an empty
        // text.
        utf8 = JoinDos(state.drives[drive]->current);
    }
    if (!Utf8ToSjis(utf8, directory)) return SetDosResult(ERROR_PATH_NOT_FOUND);
    return SetDosResult(0);
}

int DosChangeDirectory(const char* path) {
    std::string utf8Path;
    if (!ToUtf8(path, utf8Path)) return SetDosResult(ERROR_PATH_NOT_FOUND);
    std::lock_guard lock(gPathMutex);
    PathState& state = LockedState();
    ResolvedPath resolved;
    PathParts parts;
    // Hands back the parts below the drive's root as spelled on disk, which is the form
    // Drive::current keeps.
    if (int error = ResolveLocked(state, utf8Path, resolved, &parts); error != 0) return SetDosResult(error);
    if (!resolved.exists || !S_ISDIR(resolved.info.st_mode)) return SetDosResult(ERROR_PATH_NOT_FOUND);
    // A Linux path sets the directory of the drive that holds it. Indexing the first character is
    // valid, as an empty path has already failed above.
    int drive = utf8Path[0] == '/' ? resolved.drive : NamedDrive(state, utf8Path);
    // A Linux folder that no drive holds has no DOS name to be current under.
    if (!IsMapped(state, drive)) return SetDosResult(ERROR_PATH_NOT_FOUND);
    // Changes this drive's directory only: the current drive stays selected, and the working
    // directory of the Linux process does not move.
    state.drives[drive]->current = parts;
    return SetDosResult(0);
}
