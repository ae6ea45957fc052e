// platform/kernel/file_handles.cpp: the table of DOS file handles, the
// sharing rules between them, and the calls that read, write and move
// through an open file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/kernel/dos.h"
#include "platform/kernel/dos_internal.h"
#include "platform/kernel/files.h"

namespace {

// Gives Linux files DOS handle numbers, each handle being an index into one table. OpenDosFile
// checks a resolved path against the open entries and fills a free slot; the calls that take a
// handle turn it back into its descriptor through EntryOf and work on that. One lock guards the
// table and stays held through the system calls, so a descriptor cannot be closed or reused in the
// middle of a transfer. Failures go out through SetDosResult, except that OpenDosFile returns its
// DOS error to the caller.
constexpr int kFirstHandle = 5;  // 0-4 are DOS's own standard handles
constexpr UINT kDefaultHandleCount = 20;
constexpr UINT kMaxHandleCount = 255;

struct OpenFileEntry {
    int descriptor = -1;  // -1: the handle is free
    int access = 0;       // OF_READ, OF_WRITE or OF_READWRITE
    UINT share = 0;       // OF_SHARE_*, compatibility mode already turned into what it denies
    // Device and inode together identify the file itself, so two opens under different spellings
    // or links are still seen as the same file.
    dev_t device = 0;
    ino_t inode = 0;
};

std::mutex gFilesMutex;
// Atomic because it is read and set without the table's lock in DosCommitsDurable and
// SetDosCommitsDurable. Relaxed order is enough, as no other data depends on it.
std::atomic<bool> gCommitsDurable{true};
// The index is the handle. Slots 0-4 exist but are never filled, so the 20 slots at the start give
// 15 usable handles, 5 to 19.
std::vector<OpenFileEntry> gFiles(kDefaultHandleCount);

// OF_READ is 0, so the access modes must be compared as whole values; a bit test could not see
// reading.
bool CanRead(int access) { return access == static_cast<int>(OF_READ) || access == static_cast<int>(OF_READWRITE); }
bool CanWrite(int access) { return access == static_cast<int>(OF_WRITE) || access == static_cast<int>(OF_READWRITE); }

// The sharing modes are numbers, not flags: OF_SHARE_DENY_READ (0x30) contains the bits of both
// 0x10 and 0x20, so testing bits would mix them up.
bool DeniesRead(UINT share) { return share == OF_SHARE_EXCLUSIVE || share == OF_SHARE_DENY_READ; }
bool DeniesWrite(UINT share) { return share == OF_SHARE_EXCLUSIVE || share == OF_SHARE_DENY_WRITE; }

// Tests both directions, since either open may deny what the other does. An earlier OF_READ with
// OF_SHARE_DENY_WRITE refuses a new OF_READWRITE; an earlier OF_WRITE with OF_SHARE_DENY_NONE
// refuses a new OF_READ that denies writing.
bool Conflicts(const OpenFileEntry& earlier, int access, UINT share) {
    bool earlierCompat = earlier.share == OF_SHARE_COMPAT;
    bool newCompat = share == OF_SHARE_COMPAT;
    // Compatibility mode has to be settled first, because it denies nothing by the two tests
    // above: two such opens agree, and one beside any other mode conflicts.
    if (earlierCompat || newCompat) return earlierCompat != newCompat;
    return (CanRead(access) && DeniesRead(earlier.share)) || (CanWrite(access) && DeniesWrite(earlier.share)) ||
           (CanRead(earlier.access) && DeniesRead(share)) || (CanWrite(earlier.access) && DeniesWrite(share));
}

// The handle's entry, or null when the handle is not open. Callers hold the lock.
OpenFileEntry* EntryOf(HFILE file) {
    // The lower bound refuses DOS's standard handles although their slots exist. The pointer
    // answered is good only while the lock is held, as SetHandleCount may move the table.
    if (file < kFirstHandle || file >= static_cast<HFILE>(gFiles.size())) return nullptr;
    OpenFileEntry& entry = gFiles[file];
    return entry.descriptor >= 0 ? &entry : nullptr;
}

HFILE FreeHandle() {
    for (HFILE file = kFirstHandle; file < static_cast<HFILE>(gFiles.size()); ++file) {
        if (gFiles[file].descriptor < 0) return file;
    }
    return HFILE_ERROR;
}

int Fail(int error) {
    SetDosResult(error);
    return HFILE_ERROR;
}

LONG ReadBytes(HFILE file, void* buffer, int64_t count) {
    std::lock_guard lock(gFilesMutex);
    OpenFileEntry* entry = EntryOf(file);
    if (entry == nullptr) return Fail(ERROR_INVALID_HANDLE);
    if (!CanRead(entry->access)) return Fail(ERROR_ACCESS_DENIED);
    // The answer is a LONG, so a larger count could not be reported back.
    if (count < 0 || count > INT32_MAX) return Fail(ERROR_INVALID_PARAMETER);
    if (count > 0 && buffer == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    int64_t done = 0;
    // One read may deliver less than was asked for, so the loop goes on until the count is met or
    // a read answers 0, the end of the file.
    while (done < count) {
        ssize_t got = read(entry->descriptor, static_cast<char*>(buffer) + done, static_cast<size_t>(count - done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Fail(DosErrorFromErrno(errno));
        if (got == 0) break;
        done += got;
    }
    SetDosResult(0);
    return static_cast<LONG>(done);
}

// A DOS file has no holes: a longer file gets its new room on the medium
// now, and a disk without it leaves the file as it was.
int SetFileEnd(int descriptor, off_t end) {
    struct stat info {};
    if (fstat(descriptor, &info) != 0) return DosErrorFromErrno(errno);
    if (end <= info.st_size) return ftruncate(descriptor, end) == 0 ? 0 : DosErrorFromErrno(errno);
    // posix_fallocate returns its error and does not set errno, hence the separate variable. For a
    // file of 100 bytes and an end of 160 it reserves 60 bytes from offset 100; if that fails, the
    // file is cut back to 100.
    int error = posix_fallocate(descriptor, info.st_size, end - info.st_size);
    if (error == 0) return 0;
    if (ftruncate(descriptor, info.st_size) != 0) return DosErrorFromErrno(errno);
    return DosErrorFromErrno(error);
}

LONG WriteBytes(HFILE file, const void* data, int64_t count) {
    std::lock_guard lock(gFilesMutex);
    OpenFileEntry* entry = EntryOf(file);
    if (entry == nullptr) return Fail(ERROR_INVALID_HANDLE);
    if (!CanWrite(entry->access)) return Fail(ERROR_ACCESS_DENIED);
    if (count < 0 || count > INT32_MAX) return Fail(ERROR_INVALID_PARAMETER);
    if (count == 0) {
        // Writing nothing moves the end of the file to the current position, which itself stays
        // where it is.
        off_t position = lseek(entry->descriptor, 0, SEEK_CUR);
        if (position < 0) return Fail(DosErrorFromErrno(errno));
        if (int error = SetFileEnd(entry->descriptor, position); error != 0) return Fail(error);
        SetDosResult(0);
        return 0;
    }
    if (data == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    int64_t done = 0;
    while (done < count) {
        ssize_t put = write(entry->descriptor, static_cast<const char*>(data) + done, static_cast<size_t>(count - done));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) {
            // DOS reports a full disk as a short count, not as an error.
            if (done > 0 || errno == ENOSPC || errno == EDQUOT) break;
            return Fail(DosErrorFromErrno(errno));
        }
        done += put;
    }
    SetDosResult(0);
    return static_cast<LONG>(done);
}

}  // namespace

// The caller passes access and sharing bits already separated: a combined value such as 0x0012 is
// refused here as an access mode. The handle is set only on success and is HFILE_ERROR otherwise.
int OpenDosFile(const ResolvedPath& path, int access, UINT share, OpenKind kind, int attribute, HFILE& file) {
    file = HFILE_ERROR;
    if (access < 0 || access > static_cast<int>(OF_READWRITE)) return ERROR_INVALID_ACCESS;
    if (share != OF_SHARE_COMPAT && share != OF_SHARE_EXCLUSIVE && share != OF_SHARE_DENY_WRITE &&
        share != OF_SHARE_DENY_READ && share != OF_SHARE_DENY_NONE) {
        return ERROR_INVALID_ACCESS;
    }
    bool isCreate = kind == OpenKind::kCreate;
    // A created file is opened for both ways even if only reading was asked for, and the sharing
    // test below then counts it as a writer too.
    if (isCreate && access == static_cast<int>(OF_READ)) access = static_cast<int>(OF_READWRITE);
    if (path.lastName.empty()) return ERROR_ACCESS_DENIED;  // a drive's root is no file
    if (path.exists) {
        if (S_ISDIR(path.info.st_mode)) return ERROR_ACCESS_DENIED;
        if ((isCreate || CanWrite(access)) && IsReadOnlyMode(path.info.st_mode)) return ERROR_ACCESS_DENIED;
    } else if (!isCreate) {
        return ERROR_FILE_NOT_FOUND;
    }
    // Without this change a compatibility-mode reader would conflict with every open in another
    // mode. As deny-write, it can share the read-only file with readers that do not deny reading.
    if (share == OF_SHARE_COMPAT && access == static_cast<int>(OF_READ) && path.exists &&
        IsReadOnlyMode(path.info.st_mode)) {
        share = OF_SHARE_DENY_WRITE;
    }

    std::lock_guard lock(gFilesMutex);
    // The slot is chosen before the file is opened, so a full table is reported before a create
    // can empty anything. The lock is held until the slot is filled, so no other thread can take
    // it.
    HFILE handle = FreeHandle();
    if (handle == HFILE_ERROR) return ERROR_TOO_MANY_OPEN_FILES;
    // This must come before open, because O_TRUNC would already have emptied a file that another
    // handle is using. A new file has no earlier opens to test.
    if (path.exists && kind != OpenKind::kProbe) {
        for (const OpenFileEntry& entry : gFiles) {
            if (entry.descriptor >= 0 && entry.device == path.info.st_dev && entry.inode == path.info.st_ino &&
                Conflicts(entry, access, share)) {
                return ERROR_SHARING_VIOLATION;
            }
        }
    }
    int flags = O_CLOEXEC | (access == static_cast<int>(OF_READ)    ? O_RDONLY
                             : access == static_cast<int>(OF_WRITE) ? O_WRONLY
                                                                    : O_RDWR);
    if (isCreate) flags |= O_CREAT | O_TRUNC;
    // Mode 0444 limits later opens only; the descriptor that creates the file can still write to
    // it.
    mode_t createMode = (attribute & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
    int descriptor = open(path.linuxPath.c_str(), flags, createMode);
    // A new name that finds no room is DOS's full directory, not a full disk.
    if (descriptor < 0 && isCreate && (errno == ENOSPC || errno == EDQUOT)) return ERROR_CANNOT_MAKE;
    // Read-only media refuse writing as a read-only file does, so that callers
    // that fall back to reading on access denied do so here too.
    if (descriptor < 0 && errno == EROFS) return ERROR_ACCESS_DENIED;
    if (descriptor < 0) return DosErrorFromErrno(errno);
    struct stat info {};
    if (fstat(descriptor, &info) != 0) {
        int error = DosErrorFromErrno(errno);
        close(descriptor);
        return error;
    }
    // open applies its mode only to a file it creates, so an existing one loses its write bits
    // here, 0644 becoming 0444.
    if (isCreate && path.exists && (attribute & FILE_ATTRIBUTE_READONLY) != 0) {
        fchmod(descriptor, info.st_mode & ~static_cast<mode_t>(0222));
    }
    // A probe closes at once and leaves the slot free, so the number answered is not an open
    // handle.
    if (kind == OpenKind::kProbe) {
        close(descriptor);
    } else {
        // The identity comes from the opened descriptor, since path.info does not describe a file
        // that has just been created.
        gFiles[handle] = OpenFileEntry{descriptor, access, share, info.st_dev, info.st_ino};
    }
    file = handle;
    return 0;
}

bool IsFileOpen(dev_t device, ino_t inode) {
    std::lock_guard lock(gFilesMutex);
    return std::any_of(gFiles.begin(), gFiles.end(), [&](const OpenFileEntry& entry) {
        return entry.descriptor >= 0 && entry.device == device && entry.inode == inode;
    });
}

HFILE _lclose(HFILE file) {
    std::lock_guard lock(gFilesMutex);
    OpenFileEntry* entry = EntryOf(file);
    if (entry == nullptr) return Fail(ERROR_INVALID_HANDLE);
    // Copied out because clearing the entry resets its descriptor to -1.
    int descriptor = entry->descriptor;
    *entry = OpenFileEntry{};
    // The handle is free whatever close says; its data may not have reached the disk.
    if (close(descriptor) != 0 && errno != EINTR) return Fail(DosErrorFromErrno(errno));
    SetDosResult(0);
    return 0;
}

UINT _lread(HFILE file, void* buffer, UINT count) {
    return static_cast<UINT>(ReadBytes(file, buffer, count));
}

UINT _lwrite(HFILE file, const void* data, UINT count) {
    return static_cast<UINT>(WriteBytes(file, data, count));
}

LONG _hread(HFILE file, void* buffer, LONG count) { return ReadBytes(file, buffer, count); }

LONG _hwrite(HFILE file, const void* data, LONG count) { return WriteBytes(file, data, count); }

// Works out the target before moving, so a refused seek leaves the position alone. In a 10-byte
// file, FILE_END with -20 gives -10 and fails with ERROR_SEEK; FILE_END with 5 gives 15, which is
// allowed.
LONG _llseek(HFILE file, LONG offset, int origin) {
    std::lock_guard lock(gFilesMutex);
    OpenFileEntry* entry = EntryOf(file);
    if (entry == nullptr) return Fail(ERROR_INVALID_HANDLE);
    int64_t base = 0;
    if (origin == FILE_CURRENT) {
        base = lseek(entry->descriptor, 0, SEEK_CUR);
    } else if (origin == FILE_END) {
        struct stat info {};
        base = fstat(entry->descriptor, &info) == 0 ? info.st_size : -1;
    } else if (origin != FILE_BEGIN) {
        return Fail(ERROR_INVALID_FUNCTION);
    }
    if (base < 0) return Fail(DosErrorFromErrno(errno));
    // The sum is taken in 64 bits, so it cannot overflow before the range test.
    int64_t target = base + offset;
    if (target < 0 || target > INT32_MAX) return Fail(ERROR_SEEK);
    if (lseek(entry->descriptor, target, SEEK_SET) < 0) return Fail(DosErrorFromErrno(errno));
    SetDosResult(0);
    return static_cast<LONG>(target);
}

UINT SetHandleCount(UINT count) {
    std::lock_guard lock(gFilesMutex);
    // One past the highest open handle: the table never shrinks below it, so open files keep their
    // slots. Asking for 10 while handle 30 is open gives max(20, 31), or 31 slots.
    size_t inUse = kFirstHandle;
    for (size_t file = kFirstHandle; file < gFiles.size(); ++file) {
        if (gFiles[file].descriptor >= 0) inUse = file + 1;
    }
    size_t wanted = std::clamp<size_t>(count, kDefaultHandleCount, kMaxHandleCount);
    gFiles.resize(std::max(wanted, inUse));
    return static_cast<UINT>(gFiles.size());
}

int DosCommitFile(HFILE file) {
    std::lock_guard lock(gFilesMutex);
    OpenFileEntry* entry = EntryOf(file);
    if (entry == nullptr) return SetDosResult(ERROR_INVALID_HANDLE);
    // With durable commits off, the handle is still checked but the disk is not waited for. EINVAL
    // means the descriptor does not support fsync, and counts as success.
    if (gCommitsDurable.load(std::memory_order_relaxed) && fsync(entry->descriptor) != 0 && errno != EINVAL) {
        return SetDosResult(DosErrorFromErrno(errno));
    }
    return SetDosResult(0);
}

void SetDosCommitsDurable(bool isDurable) { gCommitsDurable.store(isDurable, std::memory_order_relaxed); }

bool DosCommitsDurable() { return gCommitsDurable.load(std::memory_order_relaxed); }
