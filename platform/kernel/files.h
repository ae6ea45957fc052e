// platform/kernel/files.h: KERNEL's file calls over DOS file handles. Paths
// are DOS paths in Shift-JIS (dos_path.h). A call that fails answers
// HFILE_ERROR (OpenFile also puts the DOS error in OFSTRUCT.nErrCode) and
// leaves the DOS error in DosLastError() (dos.h).
//
// Sharing is enforced between the opens of this process as DOS's file
// sharing enforces it: an open whose access the sharing mode of an earlier
// open denies, or whose own mode denies the access of an earlier open, fails
// with 32. Compatibility-mode opens share with each other but with no other
// mode; a compatibility-mode open for reading of a read-only file counts as
// denying write. A read-only file (FILE_ATTRIBUTE_READONLY) cannot be opened
// for writing nor created over (5).
#pragma once
#include "platform/win_types.h"

// Access modes of OpenFile and _lopen.
constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_READWRITE = 0x0002;
// Sharing modes of OpenFile and _lopen.
constexpr UINT OF_SHARE_COMPAT = 0x0000;
constexpr UINT OF_SHARE_EXCLUSIVE = 0x0010;
constexpr UINT OF_SHARE_DENY_WRITE = 0x0020;
constexpr UINT OF_SHARE_DENY_READ = 0x0030;
constexpr UINT OF_SHARE_DENY_NONE = 0x0040;
// Actions of OpenFile. Nothing here asks the user, so OF_PROMPT and
// OF_CANCEL have no effect, and OF_VERIFY opens as a plain open does.
constexpr UINT OF_PARSE = 0x0100;   // fills szPathName only; answers 0
constexpr UINT OF_DELETE = 0x0200;  // deletes the file; answers 1
constexpr UINT OF_VERIFY = 0x0400;
constexpr UINT OF_CANCEL = 0x0800;
constexpr UINT OF_CREATE = 0x1000;  // creates or empties, opens for reading and writing
constexpr UINT OF_PROMPT = 0x2000;
constexpr UINT OF_EXIST = 0x4000;   // opens and closes; sharing with this process's opens not tested
constexpr UINT OF_REOPEN = 0x8000;  // opens szPathName of the OFSTRUCT given

// _lopen modes (the OF_ access bits, with the OF_SHARE bits or'ed in).
constexpr int READ = 0;
constexpr int WRITE = 1;
constexpr int READ_WRITE = 2;

// _llseek origins.
constexpr int FILE_BEGIN = 0;
constexpr int FILE_CURRENT = 1;
constexpr int FILE_END = 2;

// What OpenFile reports. szPathName holds the full DOS path of the file
// ("C:\DIR\NAME"; a Linux path outside every drive as it stands), or is
// empty when that does not fit. Windows' reserved bytes are left 0.
constexpr int OFS_MAXPATHNAME = 128;
struct OFSTRUCT {
    BYTE cBytes;      // sizeof(OFSTRUCT)
    BYTE fFixedDisk;  // 1: every drive here is a fixed disk
    WORD nErrCode;    // the DOS error of a failure, 0 after success
    BYTE reserved[4];
    char szPathName[OFS_MAXPATHNAME];
};
using LPOFSTRUCT = OFSTRUCT*;

// Opening and closing. Handles are small numbers from 5 up, never 0. A bare
// name (no drive, no folder) that OpenFile does not find in the current
// directory is looked for in the Windows directory, as Windows searches.
HFILE OpenFile(LPCSTR fileName, OFSTRUCT* openBuffer, UINT style);
HFILE _lopen(LPCSTR path, int mode);
// attribute: DOS attribute bits; only read-only (1) is kept, and the handle
// itself still writes.
HFILE _lcreat(LPCSTR path, int attribute);
HFILE _lclose(HFILE file);  // 0 or HFILE_ERROR

// Reading and writing at the file position; they answer the byte count, which
// is short only at the end of the file (reading) or on a full disk (writing).
// Writing 0 bytes sets the end of the file at the position, cutting or
// lengthening it.
UINT _lread(HFILE file, void* buffer, UINT count);
UINT _lwrite(HFILE file, const void* data, UINT count);
LONG _hread(HFILE file, void* buffer, LONG count);
LONG _hwrite(HFILE file, const void* data, LONG count);

// Moves the position from FILE_BEGIN, FILE_CURRENT or FILE_END; answers the
// new position. A position before the start fails (25) and does not move.
LONG _llseek(HFILE file, LONG offset, int origin);

// How many handles the process may hold: 20 at start (the first 5 belong to
// DOS), at most 255. Answers the number now available.
UINT SetHandleCount(UINT count);
