// platform/kernel/dos_files.cpp: attributes, deleting and renaming by path.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/kernel/codepage.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/dos_internal.h"

namespace {

// Reads and sets attributes, and deletes, renames and replaces entries named by DOS paths. Each
// public call resolves its paths first, makes the DOS checks on the stat data that came with them,
// and only then makes the system call, because Linux would allow several things that are refused
// here. The result goes through SetDosResult on success and failure alike. Attributes have no
// store of their own: they are derived from the entry's type, its write bits and a leading dot in
// its name.
WORD AttributesOf(const ResolvedPath& path) {
    WORD attributes = 0;
    if (S_ISDIR(path.info.st_mode)) {
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    } else {
        // No archive bit is kept anywhere, so whatever is not a folder reports it.
        attributes |= FILE_ATTRIBUTE_ARCHIVE;
        if (IsReadOnlyMode(path.info.st_mode)) attributes |= FILE_ATTRIBUTE_READONLY;
    }
    // The size test leaves out ".", which like ".." is a folder link and not a hidden name.
    if (path.lastName.size() > 1 && path.lastName[0] == '.' && path.lastName != "..") {
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    }
    return attributes;
}

// Resolves a path that must name an existing entry.
int ResolveExisting(const char* dosPath, ResolvedPath& path) {
    if (int error = ResolveDosPath(dosPath, path); error != 0) return error;
    // ResolveDosPath answers 0 for a missing last part too, since a new file needs that, so
    // existence is tested separately.
    return path.exists ? 0 : ERROR_FILE_NOT_FOUND;
}

void FlushFolderOf(const std::string& linuxPath) {
    if (!DosCommitsDurable()) return;
    size_t slash = linuxPath.find_last_of('/');
    // "/a/b" gives "/a", "/b" gives "/", and a name without a slash gives the working directory.
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : linuxPath.substr(0, slash);
    int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    fsync(descriptor);
    close(descriptor);
}

}  // namespace

int DosGetFileAttributes(const char* path, WORD& attributes) {
    attributes = 0;
    ResolvedPath resolved;
    if (int error = ResolveExisting(path, resolved); error != 0) return SetDosResult(error);
    attributes = AttributesOf(resolved);
    return SetDosResult(0);
}

int DosSetFileAttributes(const char* path, WORD attributes) {
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | kDosAttributeVolumeLabel)) != 0) {
        return SetDosResult(ERROR_ACCESS_DENIED);
    }
    ResolvedPath resolved;
    if (int error = ResolveExisting(path, resolved); error != 0) return SetDosResult(error);
    // A read-only folder would refuse new files on Linux, which DOS does not.
    if (S_ISDIR(resolved.info.st_mode)) return SetDosResult(0);
    mode_t mode = resolved.info.st_mode & 07777;
    // Setting read-only takes every write bit away, 0664 to 0444; clearing it gives back only the
    // owner's, 0444 to 0644.
    mode_t wanted = (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
    // chmod is left out when the mode is already right, so a request that changes nothing cannot
    // fail for lack of ownership.
    if (wanted != mode && chmod(resolved.linuxPath.c_str(), wanted) != 0) {
        return SetDosResult(DosErrorFromErrno(errno));
    }
    return SetDosResult(0);
}

int DosDeleteFile(const char* path) {
    ResolvedPath resolved;
    if (int error = ResolveExisting(path, resolved); error != 0) return SetDosResult(error);
    // unlink asks for write permission on the folder, not on the file, so the read-only attribute
    // has to be enforced here.
    if (S_ISDIR(resolved.info.st_mode) || IsReadOnlyMode(resolved.info.st_mode)) {
        return SetDosResult(ERROR_ACCESS_DENIED);
    }
    // Linux would remove the name and let open handles live on; here a file open through a DOS
    // handle is refused.
    if (IsFileOpen(resolved.info.st_dev, resolved.info.st_ino)) return SetDosResult(ERROR_SHARING_VIOLATION);
    if (unlink(resolved.linuxPath.c_str()) != 0) return SetDosResult(DosErrorFromErrno(errno));
    return SetDosResult(0);
}

int DosRenameFile(const char* oldPath, const char* newPath) {
    ResolvedPath from;
    if (int error = ResolveExisting(oldPath, from); error != 0) return SetDosResult(error);
    ResolvedPath to;
    if (int error = ResolveDosPath(newPath, to); error != 0) return SetDosResult(error);
    if (to.lastName.empty()) return SetDosResult(ERROR_ACCESS_DENIED);
    // Drives are compared, not Linux devices: two drives on one file system still count as
    // different.
    if (from.drive != to.drive) return SetDosResult(ERROR_NOT_SAME_DEVICE);
    bool isSameFile = to.exists && to.info.st_dev == from.info.st_dev && to.info.st_ino == from.info.st_ino;
    // std::rename would silently replace an existing file, so another entry under the new name
    // must be refused before it.
    if (to.exists && !isSameFile) return SetDosResult(ERROR_ACCESS_DENIED);
    if (IsFileOpen(from.info.st_dev, from.info.st_ino)) return SetDosResult(ERROR_SHARING_VIOLATION);
    std::string target = to.linuxPath;
    if (isSameFile) {
        // A change of case only: the new name as the caller spells it.
        std::string utf8New;
        SjisToUtf8(newPath, utf8New);
        size_t cut = utf8New.find_last_of("\\/:");
        std::string spelled = cut == std::string::npos ? utf8New : utf8New.substr(cut + 1);
        // An existing name resolves to its spelling on disk, which would make the rename a no-op.
        // For "/d/readme.txt" and "C:\README.TXT" the last name is cut off and the caller's
        // spelling put on, giving "/d/README.TXT".
        target = to.linuxPath.substr(0, to.linuxPath.size() - to.lastName.size()) + spelled;
        if (target == from.linuxPath) return SetDosResult(0);
    }
    if (std::rename(from.linuxPath.c_str(), target.c_str()) != 0) return SetDosResult(DosErrorFromErrno(errno));
    return SetDosResult(0);
}

int DosReplaceFile(const char* oldPath, const char* newPath) {
    ResolvedPath from;
    if (int error = ResolveExisting(oldPath, from); error != 0) return SetDosResult(error);
    if (S_ISDIR(from.info.st_mode)) return SetDosResult(ERROR_ACCESS_DENIED);
    ResolvedPath to;
    if (int error = ResolveDosPath(newPath, to); error != 0) return SetDosResult(error);
    if (to.lastName.empty()) return SetDosResult(ERROR_ACCESS_DENIED);
    if (from.drive != to.drive) return SetDosResult(ERROR_NOT_SAME_DEVICE);
    if (to.exists && S_ISDIR(to.info.st_mode)) return SetDosResult(ERROR_ACCESS_DENIED);
    // Unlike DosRenameFile, this lets rename take over an existing file. The switch is one step,
    // so the new name leads to either the old contents or the new.
    if (std::rename(from.linuxPath.c_str(), to.linuxPath.c_str()) != 0) return SetDosResult(DosErrorFromErrno(errno));
    // The new name is on the medium only once its folder is; the rename
    // stands whether or not the folder could be flushed.
    FlushFolderOf(to.linuxPath);
    return SetDosResult(0);
}
