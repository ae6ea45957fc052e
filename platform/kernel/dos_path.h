// platform/kernel/dos_path.h: DOS names over the Linux file system.
//   Drives: QRV_DRIVES maps letters to folders, "C=/;D=/media/cd"; unset, it
//   is "C=/". Each drive keeps a current directory; the process starts on the
//   drive that holds its working directory, in that directory.
//   Paths: "\" and "/" both separate; "X:" names a drive, a leading "\" its
//   root; "." and ".." are taken by name, never above the root. A path that
//   starts with "/" is a Linux path and is taken from "/" as it stands.
//   Look-up: a name that exists as spelled is taken; otherwise each part is
//   found without regard to the case of ASCII letters, the first such name in
//   byte order winning when several differ only in case. A part that is not
//   found keeps the spelling it was given (a file about to be created).
//   Text: DOS paths are Shift-JIS, Linux paths UTF-8.
#pragma once
#include <string>

// The Linux path of a DOS path. False when the drive is not mapped, a folder
// on the way does not exist or the text is not Shift-JIS; the last part need
// not exist.
bool DosPathToLinux(const char* dosPath, std::string& linuxPath);

// The DOS path ("C:\DIR\NAME", Shift-JIS) of a Linux absolute path, through
// the drive whose folder holds it most closely. False when no drive holds it
// or Shift-JIS cannot spell it.
bool LinuxPathToDos(const std::string& linuxPath, std::string& dosPath);
