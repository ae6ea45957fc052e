// platform/kernel/dos_errors.cpp: Linux failures as the DOS error numbers the
// program maps, and the last error of the KERNEL file calls.
#include <cerrno>
#include <ctime>

#include <atomic>

#include "platform/kernel/dos.h"
#include "platform/kernel/dos_internal.h"

namespace {

// Turns errno values into DOS error numbers, keeps the result of the latest service in one atomic
// shared by the whole process, and packs Linux times into DOS date and time words. SetDosResult
// returns the number it stores, so a service can end with it and DosLastError later gives the same
// answer. Success is stored too, as 0, and wipes an earlier error.
std::atomic<int> gLastDosError{0};

}  // namespace

// Several errno values share one DOS number, so the mapping cannot be turned back; a value not
// listed becomes ERROR_GEN_FAILURE, never 0.
int DosErrorFromErrno(int error) {
    switch (error) {
    case 0: return 0;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EAGAIN:
    case EDEADLK:
    case ENOLCK: return ERROR_LOCK_VIOLATION;
    case ENOSPC:
    case EDQUOT: return ERROR_HANDLE_DISK_FULL;
    case ENOMEDIUM: return ERROR_NOT_READY;
    case EMEDIUMTYPE: return ERROR_NOT_DOS_DISK;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    default: return ERROR_GEN_FAILURE;
    }
}

int SetDosResult(int error) {
    // Relaxed order is enough, as no other data is published through this number.
    gLastDosError.store(error, std::memory_order_relaxed);
    return error;
}

int DosLastError() { return gLastDosError.load(std::memory_order_relaxed); }

void DosDateTimeOf(time_t when, WORD& date, WORD& time) {
    struct tm local {};
    localtime_r(&when, &local);
    int year = local.tm_year + 1900;
    if (year < 1980) {
        date = (1 << 5) | 1;  // 1980-01-01 00:00:00
        time = 0;
        return;
    }
    // The year has seven bits, so 1980 + 127 is the last that fits.
    if (year > 2107) {
        date = static_cast<WORD>((127 << 9) | (12 << 5) | 31);
        time = static_cast<WORD>((23 << 11) | (59 << 5) | 29);
        return;
    }
    // 2024-03-15 gives (44 << 9) | (3 << 5) | 15 = 0x586F; tm_mon counts from 0, hence the + 1.
    date = static_cast<WORD>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    // Five bits are left for seconds, so they are kept in pairs: 13:45:31 is stored as 13:45:30,
    // 0x6DAF.
    time = static_cast<WORD>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}
