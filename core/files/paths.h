// core/files/paths.h: DOS path helpers of the file dialogs and the library loader:
// a name checked against the 8.3 rules, a path parsed into drive, directory
// and name, a library name forced to 8.3 with a given extension, and the
// file-type filter of the open and save dialogs. Paths here are C paths in
// the documents' character set; a double-byte character is one character of
// two bytes, and its second byte is never taken for a separator or a
// refused character. Lengths count bytes, as DOS counts them.
#pragma once
#include <cstdint>

// What a parsed path holds, or'ed; a negative answer is the failing part's
// code (kPathBadDrive ... in error_codes.h) with these bits in its low byte.
constexpr int16_t kPathHasDrive = 1;
constexpr int16_t kPathHasDirectory = 2;
constexpr int16_t kPathHasName = 4;
constexpr int16_t kPathHasWildcards = 8;  // replaces kPathHasName

// Parts longer than these do not parse.
constexpr int32_t kDirectoryPartLimit = 243;  // with its "\"s
constexpr int32_t kNamePartLimit = 12;

// 0 for an empty name, kPathHasName or kPathHasWildcards, or a code.
int16_t ValidateDosFileName(const char* name);

// The outs may be null; given, they hold 3 (drive), kDirectoryPartLimit and
// 13 (name) bytes and get each part found ("C:", "\DIR\", "NAME.EXT"), empty
// for a part that is not there. With check, the drive and directory must
// exist. Answers the or of the parts' bits, or the first code.
int16_t ParsePath(const char* path, char* drive, char* directory, char* name, bool check);
// Each answers its bit, 0 when the part is absent, or its code; rest is
// what follows the part.
int16_t ParseDrivePart(const char* path, char* out, const char** rest, bool check);
int16_t ParseDirectoryPart(const char* path, char* out, const char** rest, bool check, const char* drive);
int16_t ParseNamePart(const char* path, char* out);
bool IsExistingDirectory(const char* drive, const char* directory);
// path starts with a drive letter; A is drive 1.
bool DriveHasCurrentDirectory(const char* path);
// A one-character string in a static buffer that the next call overwrites.
const char* CharToStaticString(char character);

// The file name (after the last ":", "\" or "/") is cut before its "." or after
// 8 bytes, whichever comes first, and extension (with its ".") appended,
// in place; the path never grows past bufferSize bytes with its zero.
void SetDosExtension(char* path, const char* extension, int32_t bufferSize);

// The dialogs' filter: for each four-character file type a description and
// a pattern, then "All Files (*.*)" and "*.*", each a C string, then an
// empty string. filter holds FileTypeFilterSize(typeCount) bytes. Answers
// the bytes written, the closing empty string included.
constexpr int32_t kFilterBytesPerType = 32;
constexpr int32_t FileTypeFilterSize(int16_t typeCount) { return (typeCount + 1) * kFilterBytesPerType; }
int32_t BuildFileTypeFilter(int16_t typeCount, const uint32_t* types, char* filter);
// The dialog's default extension for a type: its first three characters.
void DefaultExtensionOf(uint32_t type, char extension[4]);
