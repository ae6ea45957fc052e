// core/files/file_layer.cpp: DOS errors as file-system codes, the platform form of
// paths, and the operations on DOS file handles.
#include <algorithm>
#include <cstring>

#include "core/sjis/charset.h"
#include "core/files/files_internal.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/files.h"

namespace {

// Reads and writes move at most this much at once and never cross a 64 KB
// boundary of the caller's buffer.
constexpr int32_t kPieceMax = 0x8000;
constexpr uintptr_t kSegmentBytes = 0x10000;

// The result runs from 1 to 0x10000: an address ending in 0xFFF0 gives 0x10, while one exactly on
// a boundary gives the full 0x10000, never 0, so a copying loop always advances.
int32_t BytesToBoundary(const void* address) {
    return static_cast<int32_t>(kSegmentBytes - (reinterpret_cast<uintptr_t>(address) & (kSegmentBytes - 1)));
}

// Call this straight after the failing platform call, before another one can replace the error.
ErrorCode LastMappedError() { return MapDosError(DosLastError()); }

}  // namespace

// Zero maps to kNoError, so callers can pass a DOS result through without testing it first. Any
// error not listed becomes kInputOutputError.
ErrorCode MapDosError(int dosError) {
    switch (dosError) {
    case 0: return kNoError;
    case ERROR_FILE_NOT_FOUND: return kFileNotFound;
    case ERROR_PATH_NOT_FOUND: return kNoSuchVolume;
    case ERROR_TOO_MANY_OPEN_FILES: return kTooManyFilesOpen;
    case ERROR_ACCESS_DENIED: return kNoWritePermission;
    case ERROR_INVALID_HANDLE: return kBadFileReference;
    case ERROR_NOT_DOS_DISK: return kUnknownMedium;
    case ERROR_SHARING_VIOLATION: return kFileBusy;
    case ERROR_LOCK_VIOLATION: return kWriteProtected;
    case ERROR_CANNOT_MAKE: return kDirectoryFull;
    default: return kInputOutputError;
    }
}

// Shortening comes before the OEM translation because it steps through the name by Shift-JIS lead
// bytes. It can also insert a ".", so out.text needs room for one character more than the path,
// plus the zero.
void ToPlatformPath(const uint8_t* path, PlatformPath& out) {
    std::memcpy(out.text, path + 1, path[0]);
    out.text[path[0]] = '\0';
    ShortenFileNameTo83(out.text);
    PathToOem(out.text, out.text);
}

// When write access is denied, the file is opened for reading instead and the answer is still
// kNoError; the caller is not told which access it got. On failure *file is 0.
ErrorCode OpenFileReadWrite(const uint8_t* path, HFILE* file) {
    PlatformPath platformPath;
    ToPlatformPath(path, platformPath);
    HFILE opened = _lopen(platformPath.text, OF_READWRITE | OF_SHARE_DENY_WRITE);
    if (opened == HFILE_ERROR && DosLastError() == ERROR_ACCESS_DENIED) {
        opened = _lopen(platformPath.text, OF_READ | OF_SHARE_DENY_WRITE);
    }
    *file = opened == HFILE_ERROR ? 0 : opened;
    return opened == HFILE_ERROR ? LastMappedError() : kNoError;
}

// Unlike OpenFileReadWrite, this does not fall back to reading: the caller's readOnly decides the
// access.
ErrorCode OpenFileForAccess(const uint8_t* path, bool readOnly, HFILE* file) {
    *file = 0;
    PlatformPath platformPath;
    ToPlatformPath(path, platformPath);
    WORD attributes = 0;
    if (int error = DosGetFileAttributes(platformPath.text, attributes)) return MapDosError(error);
    // A directory has attributes too, so it is ruled out here and reported as a missing file.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return kFileNotFound;
    HFILE opened = _lopen(platformPath.text, (readOnly ? OF_READ : OF_READWRITE) | OF_SHARE_DENY_WRITE);
    if (opened == HFILE_ERROR) return LastMappedError();
    *file = opened;
    return kNoError;
}

// _lcreat empties a file that already exists. The handle is closed again, so the caller must open
// the file to use it.
ErrorCode CreateFileAtPath(const uint8_t* path) {
    PlatformPath platformPath;
    ToPlatformPath(path, platformPath);
    HFILE created = _lcreat(platformPath.text, 0);
    if (created == HFILE_ERROR) return LastMappedError();
    return _lclose(created) == HFILE_ERROR ? kFileCloseError : kNoError;
}

ErrorCode DeleteFileAtPath(const uint8_t* path) {
    PlatformPath platformPath;
    ToPlatformPath(path, platformPath);
    // Opening first tells a missing file from one that may not be written.
    HFILE probe = _lopen(platformPath.text, OF_READWRITE | OF_SHARE_DENY_WRITE);
    if (probe == HFILE_ERROR) return LastMappedError();
    // The probe is closed first, so that the file is not still held open by us when it is removed.
    _lclose(probe);
    // The removal's own error says why it failed; no guess from "missing or not".
    return MapDosError(DosDeleteFile(platformPath.text));
}

ErrorCode CloseFileHandle(HFILE file) { return _lclose(file) == HFILE_ERROR ? kFileCloseError : kNoError; }

// Reaching the end early is reported as kEndOfFile, but the bytes read still count: asking for 100
// with 60 left reads 60, then gets 0, and answers kEndOfFile with *count at 60.
ErrorCode ReadFileBytes(HFILE file, int32_t* count, void* buffer) {
    int32_t wanted = *count;
    int32_t done = 0;
    *count = 0;
    uint8_t* at = static_cast<uint8_t*>(buffer);
    while (done < wanted) {
        // For 0x9000 bytes into a buffer 0x1000 short of a boundary, the pieces are 0x1000 and
        // then 0x8000.
        int32_t piece = std::min({wanted - done, kPieceMax, BytesToBoundary(at)});
        UINT got = _lread(file, at, static_cast<UINT>(piece));
        // _lread returns an unsigned count, so HFILE_ERROR is cast to the same type before
        // comparing.
        if (got == static_cast<UINT>(HFILE_ERROR) || got == 0) {
            *count = done;
            return got == 0 ? kEndOfFile : kFileReadError;
        }
        done += static_cast<int32_t>(got);
        at += got;
    }
    *count = done;
    return kNoError;
}

ErrorCode WriteFileBytes(HFILE file, int32_t* count, const void* data) {
    int32_t wanted = *count;
    int32_t done = 0;
    *count = 0;
    const uint8_t* at = static_cast<const uint8_t*>(data);
    // A count of zero must not reach _lwrite, which would then cut or extend the file at the
    // current position; the loop is simply not entered.
    while (done < wanted) {
        int32_t toBoundary = BytesToBoundary(at);
        int32_t piece = std::min(wanted - done, toBoundary == static_cast<int32_t>(kSegmentBytes) ? kPieceMax : toBoundary);
        UINT put = _lwrite(file, at, static_cast<UINT>(piece));
        if (put == static_cast<UINT>(HFILE_ERROR)) {
            *count = done;
            return kFileWriteError;
        }
        done += static_cast<int32_t>(put);
        at += put;
        // DOS reports a full disk as a short write without an error. *count keeps what did get
        // written, and the seek that moves nothing checks that the handle still answers before
        // kDiskFull is returned.
        if (static_cast<int32_t>(put) < piece) {
            *count = done;
            return _llseek(file, 0, FILE_CURRENT) == HFILE_ERROR ? kInputOutputError : kDiskFull;
        }
    }
    *count = done;
    return kNoError;
}

// Works in both directions, shortening or lengthening, and leaves the position at the new end.
ErrorCode SetOpenFileLength(HFILE file, int32_t length) {
    if (_llseek(file, length, FILE_BEGIN) == HFILE_ERROR) return kEndOfFile;
    // Writing nothing sets the end of the file at the position.
    return _lwrite(file, "", 0) == static_cast<UINT>(HFILE_ERROR) ? kEndOfFile : kNoError;
}

// The length is found by seeking to the end, so the position is noted first and put back
// afterwards.
ErrorCode OpenFileLength(HFILE file, int32_t* length) {
    *length = 0;
    LONG position = _llseek(file, 0, FILE_CURRENT);
    if (position == HFILE_ERROR) return kEndOfFile;
    LONG end = _llseek(file, 0, FILE_END);
    if (end == HFILE_ERROR || _llseek(file, position, FILE_BEGIN) == HFILE_ERROR) return kEndOfFile;
    *length = end;
    return kNoError;
}

// kSeekNone succeeds without looking at offset or touching the file. An unknown origin is refused
// before any seek.
ErrorCode SeekOpenFile(HFILE file, int16_t origin, int32_t offset) {
    int platformOrigin = 0;
    switch (origin) {
    case kSeekNone: return kNoError;
    case kSeekFromStart: platformOrigin = FILE_BEGIN; break;
    case kSeekFromEnd: platformOrigin = FILE_END; break;
    case kSeekFromPosition: platformOrigin = FILE_CURRENT; break;
    default: return kPositionError;
    }
    return _llseek(file, offset, platformOrigin) == HFILE_ERROR ? kPositionError : kNoError;
}

// A move of 0 from the current position returns the position without changing it.
ErrorCode OpenFilePosition(HFILE file, int32_t* position) {
    LONG at = _llseek(file, 0, FILE_CURRENT);
    *position = at == HFILE_ERROR ? 0 : at;
    return at == HFILE_ERROR ? kPositionError : kNoError;
}

ErrorCode CommitFile(HFILE file) { return MapDosError(DosCommitFile(file)); }

// The answer is a product: 1000 free clusters of 4 sectors of 512 bytes give 2048000. It stays 0
// on failure.
ErrorCode FreeDiskSpace(uint32_t* bytes) {
    *bytes = 0;
    DosDiskFree space;
    if (DosGetDiskFreeSpace(0, space) != 0) return kInputOutputError;
    *bytes = static_cast<uint32_t>(space.freeClusters) * space.sectorsPerCluster * space.bytesPerSector;
    return kNoError;
}

// OF_EXIST opens the file and closes it again, so there is no handle to release.
bool FileExists(const char* path) {
    OFSTRUCT report {};
    return OpenFile(path, &report, OF_EXIST) != HFILE_ERROR;
}
