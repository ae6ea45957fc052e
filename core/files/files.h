// core/files/files.h: the file layer, the only place where the system touches
// files. A whole-file service over the stack store's open file record, plain
// operations on DOS file handles, the numbered list of document directories,
// the file references that stand for a document's file, and the write-access
// test. Every routine answers 0 or a file-system code (error_codes.h) and
// never raises; a failed open leaves no handle.
//
// Paths are PascalStrings in the documents' character set unless a routine
// says "C path" (a zero-ended string). On their way to the platform a name
// without an extension is shortened to 8.3 and the text is translated to the
// Windows and then the OEM character set.
#pragma once
#include <cstdint>

#include "core/error_codes.h"
#include "platform/win_types.h"

struct HandleRecord;
using Handle = HandleRecord*;

// Buffers for C paths that these routines fill hold this many bytes.
constexpr int16_t kPathBufferSize = 256;

// The DOS error of a failed platform call as a file-system code.
ErrorCode MapDosError(int dosError);

// The stack store's record of its open file, a relocatable block that the
// store creates and owns; the whole-file service reads the handle and the
// path and never frees the record.
//   OFFSET  SIZE  FIELD
//      0      2   a word the file's owner keeps with it
//      2      2   the DOS file handle, 0 while the file is closed
//      4      8   the owner's
//     12    257   the path, a C path of at most 256 characters
struct OpenFileRecord {
    uint16_t ownerWord;
    uint16_t fileHandle;
    uint8_t ownerData[8];
    char path[257];
};
static_assert(__builtin_offsetof(OpenFileRecord, path) == 12);

// The whole-file service; record is an OpenFileRecord handle. Counts and
// offsets are bytes. Plug-ins reach the first eleven as suite "SMF ".
constexpr int16_t kFileRecordRead = 1;
constexpr int16_t kFileRecordReadWrite = 2;
ErrorCode FileRecordCreate(Handle record);
ErrorCode FileRecordDelete(Handle record);
ErrorCode FileRecordOpen(Handle record, int16_t mode);
ErrorCode FileRecordClose(Handle record);
// buffer is a handle that holds at least count bytes.
ErrorCode FileRecordReadAt(Handle record, int32_t count, int32_t offset, Handle buffer);
ErrorCode FileRecordWriteAt(Handle record, int32_t count, int32_t offset, Handle buffer);
// Lengthens the file by count bytes of room really taken on the medium, so
// that a full disk answers here and not at a later write; a failure leaves
// the length as it was.
ErrorCode FileRecordExtend(Handle record, int32_t count);
ErrorCode FileRecordShorten(Handle record, int32_t count);
ErrorCode FileRecordWriteZeros(Handle record, int32_t count, int32_t offset);
// length may be null.
ErrorCode FileRecordSize(Handle record, int32_t* length);
ErrorCode FileRecordReserved(uint8_t* out);
bool FileRecordIsOpen(Handle record);
// Returns once what was written to the file is on the medium.
ErrorCode FileRecordFlush(Handle record);
ErrorCode FileRecordRename(Handle record, const char* newPath);
// Renames the record's file to newPath in one step, replacing any file
// there; the record, open or not, then names newPath.
ErrorCode FileRecordReplace(Handle record, const char* newPath);

// Faults tests inject into the whole-file service, one per operation: from
// the firstCall-th call of that operation after the fault is set (1-based),
// callCount calls (kFaultEveryLaterCall: all of them) answer code without
// touching the file. A code of kNoError drops the call and answers success,
// as a write lost when the power fails. Calls are counted from the setting.
constexpr int16_t kFaultRead = 0;
constexpr int16_t kFaultWrite = 1;
constexpr int16_t kFaultExtend = 2;
constexpr int16_t kFaultShorten = 3;
constexpr int16_t kFaultRename = 4;  // FileRecordRename and FileRecordReplace
constexpr int16_t kFaultFlush = 5;
constexpr int32_t kFaultEveryLaterCall = -1;
struct FileRecordFault {
    int16_t operation;
    int32_t firstCall;
    int32_t callCount;
    ErrorCode code;
};
void SetFileRecordFault(const FileRecordFault& fault);
void ClearFileRecordFaults();
// Calls of the operation since its fault was last set or cleared.
int32_t FileRecordCallCount(int16_t operation);

// DOS handle operations. Opens deny writing to others.
ErrorCode OpenFileReadWrite(const uint8_t* path, HFILE* file);
ErrorCode OpenFileForAccess(const uint8_t* path, bool readOnly, HFILE* file);
ErrorCode CreateFileAtPath(const uint8_t* path);
ErrorCode DeleteFileAtPath(const uint8_t* path);
ErrorCode CloseFileHandle(HFILE file);
// count: bytes asked for in, bytes moved out.
ErrorCode ReadFileBytes(HFILE file, int32_t* count, void* buffer);
ErrorCode WriteFileBytes(HFILE file, int32_t* count, const void* data);
ErrorCode SetOpenFileLength(HFILE file, int32_t length);
ErrorCode OpenFileLength(HFILE file, int32_t* length);
// Origins: 0 no move, 1 from the start, 2 from the end, 3 from the position.
constexpr int16_t kSeekNone = 0;
constexpr int16_t kSeekFromStart = 1;
constexpr int16_t kSeekFromEnd = 2;
constexpr int16_t kSeekFromPosition = 3;
ErrorCode SeekOpenFile(HFILE file, int16_t origin, int32_t offset);
ErrorCode OpenFilePosition(HFILE file, int32_t* position);
ErrorCode CommitFile(HFILE file);
// Of the current drive.
ErrorCode FreeDiskSpace(uint32_t* bytes);
// path is a C path, handed to the platform as it stands.
bool FileExists(const char* path);

// The directories documents were opened from, numbered from 1 in the order
// they were first seen; a number never changes while the program runs.
// Two spellings that differ only in case are one directory.
int32_t DirectoryNumber(const uint8_t* directory);
// The directory with a "\" at its end; kBadFileReference and an empty path
// for a number that was never given out.
ErrorCode DirectoryPath(int32_t number, uint8_t* out);

// The record that stands for a document's file.
struct FileReference {
    int16_t callerValue;     // kept as the caller gives it
    uint8_t fileName[64];    // PascalString, the name without its directory
    int16_t reserved;        // 0
    int32_t directoryNumber; // DirectoryNumber of the file's directory
    uint8_t readOnly;        // 1 when the file may not be written
};

// File references answer 0, a file-system code or a kReference code.
// nameOut may be null.
ErrorCode MakeFileReference(const uint8_t* path, int16_t callerValue, bool readOnly, FileReference* reference,
                            uint8_t* nameOut);
ErrorCode FileReferenceDirectory(const FileReference& reference, uint8_t* out);
// Sets readOnly when the file cannot be written; answers 0 then too.
ErrorCode CheckWriteAccess(FileReference& reference);
ErrorCode OpenReferencedFile(const FileReference& reference, HFILE* file);
// Opens directory + name as a plug-in library and resource file; the
// module, or null when it cannot be opened or its folder is not trusted
// (IsTrustedLibraryFolder of the platform), also in module.
HINSTANCE OpenReferencedLibrary(const FileReference& reference, HINSTANCE* module);

// Current directories. Drive numbers are 1 for A. C paths hold at most
// kPathBufferSize bytes with their zero.
ErrorCode CurrentDirectory(char* path, int16_t* drive);
// path starts with its drive letter; the drive is selected first.
ErrorCode ChangeDirectory(const char* path, int16_t drive);
int16_t DriveNumberOf(const char* path, int16_t defaultDrive);
// The first save is kept until a restore consumes it.
void SaveCurrentDirectory();
void RestoreCurrentDirectory();
// Splits path into its directory (the platform's full name of it when it
// can be entered; a directory without a drive letter is on the current
// drive) and its name; the current directories are left as they were.
// directory and name hold kPathBufferSize bytes.
ErrorCode ResolvePath(const char* path, char* directory, char* name);

// Path names. A "\" or ":" inside a double-byte character is no separator.
void JoinDirectoryAndName(uint8_t* out, const uint8_t* directory, const uint8_t* name);
int16_t JoinPathC(char* out, const char* directory, const char* name);
// The 1-based position of the last ":" or "\", 0 when there is none;
// directory and name may be null.
int16_t SplitPathName(const uint8_t* path, uint8_t* directory, uint8_t* name);
// The file name's extension becomes "CPY".
void MakeBackupName(uint8_t* path);
uint32_t CreatorCode();
