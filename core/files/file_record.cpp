// core/files/file_record.cpp: the whole-file service over the stack store's open
// file record: create, open, read and write at an offset, extend, shorten,
// size, delete and rename. The record's path goes to the platform as it
// stands; its handle is 0 while the file is closed.
#include <cstring>

#include "core/files/files.h"
#include "core/memory/memory.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/files.h"

namespace {

// Zero counts up to this size are written from a buffer of our own stack.
constexpr int32_t kSmallZeroCount = 100;

// Read through the handle again after anything that allocates.
OpenFileRecord* RecordOf(Handle record) {
    return record != nullptr ? static_cast<OpenFileRecord*>(HandleData(record)) : nullptr;
}

// Seeks the record's file to offset: 0, kPositionError, or
// kFileRecordSeekElsewhere when the file lands somewhere else.
ErrorCode SeekRecord(HFILE file, int32_t offset) {
    LONG at = _llseek(file, offset, FILE_BEGIN);
    if (at == HFILE_ERROR) return kPositionError;
    return at == offset ? kNoError : kFileRecordSeekElsewhere;
}

// The faults tests set; an operation without a fault has callCount 0.
struct FaultState {
    FileRecordFault fault;
    int32_t calls;
};
FaultState faults[kFaultFlush + 1] = {};

// Counts the call; true with *code set when the call is to fail.
bool InjectedFault(int16_t operation, ErrorCode* code) {
    FaultState& state = faults[operation];
    int32_t call = ++state.calls;
    const FileRecordFault& fault = state.fault;
    if (fault.callCount == 0 || call < fault.firstCall) return false;
    if (fault.callCount != kFaultEveryLaterCall && call >= fault.firstCall + fault.callCount) return false;
    *code = fault.code;
    return true;
}

bool BufferHolds(Handle buffer, int32_t count) {
    return count >= 0 && buffer != nullptr && HandleData(buffer) != nullptr && HandleSize(buffer) >= count;
}

}  // namespace

ErrorCode FileRecordCreate(Handle record) {
    OpenFileRecord* file = RecordOf(record);
    if (file == nullptr) return kBadFileReference;
    HFILE created = _lcreat(file->path, 0);
    if (created == HFILE_ERROR) return MapDosError(DosLastError());
    _lclose(created);
    HFILE opened = _lopen(file->path, OF_READWRITE | OF_SHARE_DENY_WRITE);
    if (opened == HFILE_ERROR) return MapDosError(DosLastError());
    file->fileHandle = static_cast<uint16_t>(opened);
    return kNoError;
}

ErrorCode FileRecordDelete(Handle record) {
    OpenFileRecord* file = RecordOf(record);
    if (file == nullptr) return kBadFileReference;
    if (file->fileHandle != 0) return kFileBusy;
    return MapDosError(DosDeleteFile(file->path));
}

ErrorCode FileRecordOpen(Handle record, int16_t mode) {
    OpenFileRecord* file = RecordOf(record);
    if (file == nullptr) return kBadFileReference;
    UINT access = 0;
    if (mode == kFileRecordRead) {
        access = OF_READ;
    } else if (mode == kFileRecordReadWrite) {
        access = OF_READWRITE;
    } else {
        return kFileRecordBadMode;
    }
    HFILE opened = _lopen(file->path, static_cast<int>(access | OF_SHARE_DENY_WRITE));
    if (opened == HFILE_ERROR) return MapDosError(DosLastError());
    file->fileHandle = static_cast<uint16_t>(opened);
    return kNoError;
}

ErrorCode FileRecordClose(Handle record) {
    OpenFileRecord* file = RecordOf(record);
    if (file == nullptr) return kBadFileReference;
    HFILE handle = file->fileHandle;
    file->fileHandle = 0;
    return _lclose(handle) == HFILE_ERROR ? kFileRecordCloseFailed : kNoError;
}

ErrorCode FileRecordReadAt(Handle record, int32_t count, int32_t offset, Handle buffer) {
    OpenFileRecord* file = RecordOf(record);
    if (file == nullptr) return kBadFileReference;
    if (ErrorCode injected = kNoError; InjectedFault(kFaultRead, &injected)) return injected;
    // A count past the buffer's end would overrun it: refuse, read nothing.
    if (!BufferHolds(buffer, count)) return kInputOutputError;
    if (ErrorCode code = SeekRecord(file->fileHandle, offset)) return code;
    LONG got = _hread(file->fileHandle, HandleData(buffer), count);
    return got == count ? kNoError : kInputOutputError;
}

ErrorCode FileRecordWriteAt(Handle record, int32_t count, int32_t offset, Handle buffer) {
    OpenFileRecord* file = RecordOf(record);
    if (file == nullptr) return kBadFileReference;
    if (ErrorCode injected = kNoError; InjectedFault(kFaultWrite, &injected)) return injected;
    // A count past the buffer's end would write what lies after it.
    if (!BufferHolds(buffer, count)) return kInputOutputError;
    if (ErrorCode code = SeekRecord(file->fileHandle, offset)) return code;
    if (count == 0) return kNoError;  // writing nothing would cut the file here
    LONG put = _hwrite(file->fileHandle, HandleData(buffer), count);
    return put == count ? kNoError : kInputOutputError;
}

ErrorCode FileRecordExtend(Handle record, int32_t count) {
    OpenFileRecord* file = RecordOf(record);
    if (file == nullptr) return kBadFileReference;
    if (ErrorCode injected = kNoError; InjectedFault(kFaultExtend, &injected)) return injected;
    if (count == 0) return kNoError;
    // A negative count would seek back into the file and overwrite a byte.
    if (count < 0) return kInputOutputError;
    LONG end = _llseek(file->fileHandle, 0, FILE_END);
    if (end == HFILE_ERROR || _llseek(file->fileHandle, count, FILE_END) == HFILE_ERROR) return kInputOutputError;
    // Writing nothing past the end sets the end there with its room taken.
    if (_lwrite(file->fileHandle, "", 0) == 0) return kNoError;
    ErrorCode code = DosLastError() == ERROR_HANDLE_DISK_FULL ? kDiskFull : kInputOutputError;
    if (_llseek(file->fileHandle, end, FILE_BEGIN) != HFILE_ERROR) _lwrite(file->fileHandle, "", 0);
    return code;
}

ErrorCode FileRecordShorten(Handle record, int32_t count) {
    OpenFileRecord* file = RecordOf(record);
    if (file == nullptr) return kBadFileReference;
    if (ErrorCode injected = kNoError; InjectedFault(kFaultShorten, &injected)) return injected;
    if (count == 0) return kNoError;
    if (count < 0) return kInputOutputError;  // would lengthen the file instead
    if (_llseek(file->fileHandle, -count, FILE_END) == HFILE_ERROR) return kInputOutputError;
    return _lwrite(file->fileHandle, "", 0) == 0 ? kNoError : kInputOutputError;
}

ErrorCode FileRecordWriteZeros(Handle record, int32_t count, int32_t offset) {
    if (RecordOf(record) == nullptr) return kBadFileReference;
    if (count <= 0) return kNoError;
    // Small counts were written from a buffer never allocated: write them from zeroes of our own.
    uint8_t smallZeros[kSmallZeroCount] = {};
    uint8_t* zeros = smallZeros;
    int32_t bufferSize = count;
    if (count > kSmallZeroCount) {
        uint8_t wasFatal = SetMemoryFatalMode(0);
        void* allocated = nullptr;
        while ((allocated = AllocateClearedPointer(bufferSize)) == nullptr && bufferSize > kSmallZeroCount) {
            bufferSize /= 2;
        }
        SetMemoryFatalMode(wasFatal);
        if (allocated == nullptr) return static_cast<ErrorCode>(LastMemoryError());
        zeros = static_cast<uint8_t*>(allocated);
    }
    HFILE handle = RecordOf(record)->fileHandle;
    ErrorCode code = _llseek(handle, offset, FILE_BEGIN) == HFILE_ERROR ? kPositionError : kNoError;
    for (int32_t left = count; code == kNoError && left > 0;) {
        int32_t piece = left < bufferSize ? left : bufferSize;
        if (_hwrite(handle, zeros, piece) != piece) code = kInputOutputError;
        left -= piece;
    }
    if (zeros != smallZeros) FreePointer(zeros);
    return code;
}

ErrorCode FileRecordSize(Handle record, int32_t* length) {
    OpenFileRecord* file = RecordOf(record);
    if (file == nullptr) return kBadFileReference;
    LONG position = _llseek(file->fileHandle, 0, FILE_CURRENT);
    LONG end = position == HFILE_ERROR ? HFILE_ERROR : _llseek(file->fileHandle, 0, FILE_END);
    if (end == HFILE_ERROR || _llseek(file->fileHandle, position, FILE_BEGIN) == HFILE_ERROR) return kPositionError;
    if (length != nullptr) *length = end;
    return kNoError;
}

ErrorCode FileRecordReserved(uint8_t* out) {
    *out = 0;
    return kNoError;
}

ErrorCode FileRecordFlush(Handle record) {
    OpenFileRecord* file = RecordOf(record);
    if (file == nullptr) return kBadFileReference;
    if (ErrorCode injected = kNoError; InjectedFault(kFaultFlush, &injected)) return injected;
    return DosCommitFile(file->fileHandle) == 0 ? kNoError : kInputOutputError;
}

bool FileRecordIsOpen(Handle record) {
    OpenFileRecord* file = RecordOf(record);
    return file != nullptr && file->fileHandle != 0;
}

ErrorCode FileRecordRename(Handle record, const char* newPath) {
    OpenFileRecord* file = RecordOf(record);
    if (file == nullptr) return kBadFileReference;
    if (ErrorCode injected = kNoError; InjectedFault(kFaultRename, &injected)) return injected;
    // A path the record cannot hold is refused before the file moves.
    size_t length = strnlen(newPath, sizeof file->path);
    if (length >= sizeof file->path) return kInputOutputError;
    if (DosRenameFile(file->path, newPath) != 0) return kInputOutputError;
    std::memcpy(file->path, newPath, length + 1);
    return kNoError;
}

void SetFileRecordFault(const FileRecordFault& fault) {
    faults[fault.operation] = FaultState{fault, 0};
}

void ClearFileRecordFaults() {
    for (FaultState& state : faults) state = FaultState{};
}

int32_t FileRecordCallCount(int16_t operation) { return faults[operation].calls; }

ErrorCode FileRecordReplace(Handle record, const char* newPath) {
    OpenFileRecord* file = RecordOf(record);
    if (file == nullptr) return kBadFileReference;
    if (ErrorCode injected = kNoError; InjectedFault(kFaultRename, &injected)) return injected;
    size_t length = strnlen(newPath, sizeof file->path);
    if (length >= sizeof file->path) return kInputOutputError;
    if (int error = DosReplaceFile(file->path, newPath); error != 0) return MapDosError(error);
    std::memcpy(file->path, newPath, length + 1);
    return kNoError;
}
