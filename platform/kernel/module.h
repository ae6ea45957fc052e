// platform/kernel/module.h: modules -- the program and the libraries it loads
// (plug-in .KBX, external-command .XCM, drivers). A library is a Linux shared
// object opened with dlopen; its instance handle is a small number from the
// module table, the program's own being the first. Answers are Windows 3.1's:
// LoadLibrary gives a value of 32 or less on failure, the others 0 or NULL.
#pragma once
#include "platform/win_types.h"

// LoadLibrary failures (the answer is the code itself, cast to a handle).
constexpr UINT kLoadFileNotFound = 2;
constexpr UINT kLoadPathNotFound = 3;
constexpr UINT kLoadInvalidExecutable = 11;
// Answers above this are instance handles.
constexpr UINT kLoadLastError = 32;

// Loading and freeing. The name is a DOS path (through the drive map of
// dos_path.h, without regard to case) or a Linux path; a bare file name is
// looked for in the current directory, then in the program's folder. Loading
// a file already loaded (by any spelling of its path) raises its use count
// and answers the same handle. Freeing the program does nothing.
HINSTANCE LoadLibrary(LPCSTR fileName);
void FreeLibrary(HINSTANCE module);

// Whether the folder that holds the file may hand the program a stack's own
// library (native code that comes with a stack): a folder named in
// QRV_TRUSTED_FOLDERS (Linux folders separated by ';'), or, while that is
// unset or empty, the program's folder and its LIBRARY folder. The file need
// not exist; its folder must. Links are followed on both sides.
BOOL IsTrustedLibraryFolder(LPCSTR fileName);

// Exports, matched without case of ASCII letters ("KLVOInstall" finds
// KLVOINSTALL). A shared object has no export numbers: a module exports
// ordinal n (MAKEINTRESOURCE(n)) under the name QRV_ORDINAL_NAME(n).
FARPROC GetProcAddress(HINSTANCE module, LPCSTR procName);
#define QRV_ORDINAL_NAME(n) QRV_ORDINAL_##n
#define QRV_ORDINAL_PREFIX "QRV_ORDINAL_"

// Module queries. A module name is the file name without folder and
// extension, compared without case; GetModuleHandle(NULL) is the program.
HINSTANCE GetModuleHandle(LPCSTR moduleName);
// The path the module was loaded under, as the program gave it (a bare
// name: the DOS path of the file found; the program: the DOS path of its own
// file); answers the bytes copied, without the ending 0 that is always
// written.
int GetModuleFileName(HINSTANCE module, LPSTR fileName, int size);
// The use count; 0 for a handle that names no loaded module.
int GetModuleUsage(HINSTANCE module);
