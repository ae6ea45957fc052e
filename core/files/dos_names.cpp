// core/files/dos_names.cpp: DOS names: the 8.3 check, the parse of a path into
// drive, directory and name, and the forcing of a library name to 8.3.
#include <cstring>
#include <string>

#include "core/error_codes.h"
#include "core/files/files_internal.h"
#include "core/files/paths.h"
#include "core/sjis/sjis_text.h"
#include "platform/kernel/dos.h"

namespace {

// Splits a DOS path and checks its pieces, with an optional look at the disk. ParsePath runs the
// drive, directory and name parsers in that order, each handing the next the text it left over,
// and joins their flag bits. A negative answer from one of them ends the parse and is returned as
// it is. SetDosExtension works apart from this and rewrites a path in its own buffer.
constexpr int32_t kBaseNameLimit = 8;
constexpr int32_t kExtensionLimit = 3;
constexpr int32_t kDriveLength = 2;

bool IsRefused(uint8_t byte) {
    static constexpr char kRefused[] = " \"+,/:;<=>[\\]|";
    // strchr also finds the terminator, so a zero byte would count as refused without the first
    // test.
    return byte != 0 && std::strchr(kRefused, byte) != nullptr;
}

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

const uint8_t* Unsigned(const char* text) { return reinterpret_cast<const uint8_t*>(text); }

void CopyOut(char* out, const char* text, size_t length) {
    // A null out means the caller does not want this part; otherwise it must hold length + 1
    // bytes.
    if (out == nullptr) return;
    std::memcpy(out, text, length);
    out[length] = '\0';
}

}  // namespace

// An empty name answers 0. A wildcard replaces the plain name flag and later letters do not bring
// it back, so "A*B" answers kPathHasWildcards alone.
int16_t ValidateDosFileName(const char* name) {
    const uint8_t* bytes = Unsigned(name);
    int32_t length = static_cast<int32_t>(std::strlen(name));
    if (length == 0) return 0;
    int16_t found = 0;
    int32_t dot = -1;
    for (int32_t at = 0; at < length; ++at) {
        uint8_t byte = bytes[at];
        // A lead byte at the very end has no second byte and goes through the single-byte checks
        // below.
        if (IsDbcsLeadByte(byte) && at + 1 < length) {
            ++at;  // a double-byte character is a plain one, whatever its second byte
        } else if (byte < 0x20) {
            return static_cast<int16_t>(kPathControlChar | found);
        } else if (IsRefused(byte)) {
            return static_cast<int16_t>(kPathRefusedChar | found);
        } else if (byte == '.') {
            if (dot >= 0) return static_cast<int16_t>(kPathSecondDot | found);
            // The dot's index is the base name's length: "ABCDEFGH.TXT" has it at 8 and passes,
            // while "." and ".." fail at index 0.
            if (at == 0 || at > kBaseNameLimit) return static_cast<int16_t>(kPathMisplacedDot | found);
            dot = at;
            continue;
        } else if (byte == '*' || byte == '?') {
            found = kPathHasWildcards;
            continue;
        }
        if (found == 0) found = kPathHasName;
    }
    // "A.TEXT" has length 6 and its dot at 1, which leaves 4 extension bytes, one too many.
    if (dot >= 0 && length - dot - 1 > kExtensionLimit) return static_cast<int16_t>(kPathLongExtension | found);
    if (dot < 0 && length > kBaseNameLimit) return static_cast<int16_t>(kPathLongBaseName | found);
    return found;
}

int16_t ParseDrivePart(const char* path, char* out, const char** rest, bool check) {
    CopyOut(out, "", 0);
    *rest = path;
    const char* colon = std::strchr(path, ':');
    if (colon == nullptr) return 0;
    // The first colon must be at index 1, so "AB:X" is refused rather than taken as a name.
    if (colon - path != kDriveLength - 1 || !IsDriveLetter(path[0])) return kPathBadDrive;
    if (check && !DriveHasCurrentDirectory(path)) return kPathBadDrive;
    CopyOut(out, path, kDriveLength);
    *rest = path + kDriveLength;
    return kPathHasDrive;
}

int16_t ParseDirectoryPart(const char* path, char* out, const char** rest, bool check, const char* drive) {
    CopyOut(out, "", 0);
    *rest = path;
    int32_t length = static_cast<int32_t>(std::strlen(path));
    int32_t separator = LastSeparatorIndex(Unsigned(path), length, false);
    if (separator < 0) {
        // Without check the disk is not asked and the text is left for the name parser. The added
        // 1 is the backslash appended below.
        if (!check || length == 0 || length + 1 >= kDirectoryPartLimit || !IsExistingDirectory(drive, path)) return 0;
        // A whole path that names a directory is that directory.
        CopyOut(out, (std::string(path) + "\\").c_str(), static_cast<size_t>(length) + 1);
        *rest = path + length;
        return kPathHasDirectory;
    }
    // The directory part keeps its closing separator: "DIR\A.TXT" gives "DIR\" and leaves "A.TXT".
    int32_t directoryLength = separator + 1;
    if (directoryLength >= kDirectoryPartLimit) return kPathBadDirectory;
    std::string directory(path, static_cast<size_t>(directoryLength));
    if (check && !IsExistingDirectory(drive, directory.c_str())) return kPathBadDirectory;
    CopyOut(out, directory.c_str(), directory.size());
    *rest = path + directoryLength;
    return kPathHasDirectory;
}

int16_t ParseNamePart(const char* path, char* out) {
    CopyOut(out, "", 0);
    size_t length = std::strlen(path);
    if (length > static_cast<size_t>(kNamePartLimit)) return kPathNameTooLong;
    int16_t answer = ValidateDosFileName(path);
    // A refused name leaves out empty, so callers never see half a name.
    if (answer >= 0) CopyOut(out, path, length);
    return answer;
}

int16_t ParsePath(const char* path, char* drive, char* directory, char* name, bool check) {
    CopyOut(directory, "", 0);
    CopyOut(name, "", 0);
    // The drive is parsed into a local buffer because the directory check needs it even when the
    // caller passes null for drive.
    char driveText[kDriveLength + 1];
    const char* rest = path;
    int16_t driveBits = ParseDrivePart(path, driveText, &rest, check);
    CopyOut(drive, driveText, std::strlen(driveText));
    if (driveBits < 0) return driveBits;
    // rest is both input and output here; the callee has its own copy of the old pointer.
    // "C:\DIR\A.TXT" arrives as "\DIR\A.TXT" and leaves "A.TXT".
    int16_t directoryBits = ParseDirectoryPart(rest, directory, &rest, check, driveText);
    if (directoryBits < 0) return directoryBits;
    int16_t nameBits = ParseNamePart(rest, name);
    if (nameBits < 0) return nameBits;
    return static_cast<int16_t>(driveBits | directoryBits | nameBits);
}

bool IsExistingDirectory(const char* drive, const char* directory) {
    if (std::strcmp(directory, "..") == 0) return true;
    // A root has no attributes to read: the drive's current directory says it is there.
    if (std::strcmp(directory, "\\") == 0) return drive[0] == '\0' || DriveHasCurrentDirectory(drive);
    std::string joined = std::string(drive) + directory;
    // The attributes are asked for under the bare name, "C:\DIR" for "C:\DIR\".
    if (EndsWithSeparator(Unsigned(joined.c_str()), static_cast<int32_t>(joined.size()))) joined.pop_back();
    WORD attributes = 0;
    return DosGetFileAttributes(joined.c_str(), attributes) == 0 && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool DriveHasCurrentDirectory(const char* path) {
    if (!IsDriveLetter(path[0])) return false;
    // Setting bit 0x20 makes the letter lower case, so "C" and "c" both give drive 3.
    int drive = (path[0] | 0x20) - 'a' + 1;
    std::string directory;
    return DosGetCurrentDirectory(drive, directory) == 0;
}

const char* CharToStaticString(char character) {
    // One buffer serves every call: the text lasts only until the next one.
    static char text[2];
    text[0] = character;
    text[1] = '\0';
    return text;
}

// The extension must bring its own dot, since it is written over the old one: "LONGFILENAME.LIB"
// with ".DAT" becomes "LONGFILE.DAT".
void SetDosExtension(char* path, const char* extension, int32_t bufferSize) {
    if (bufferSize < 1) return;
    int32_t length = static_cast<int32_t>(strnlen(path, static_cast<size_t>(bufferSize - 1)));
    const uint8_t* bytes = Unsigned(path);
    int32_t cut = LastSeparatorIndex(bytes, length, true) + 1;
    // The platform takes "/" for a separator too (a library's path may be a Linux one).
    for (int32_t at = cut; at < length; ++at) {
        if (bytes[at] == '/') cut = at + 1;
    }
    for (int32_t taken = 0; cut < length && bytes[cut] != '.';) {
        int32_t width = IsDbcsLeadByte(bytes[cut]) && cut + 1 < length ? 2 : 1;
        // A double-byte character that would straddle the limit is dropped whole: after 7 bytes
        // the base name ends there.
        if (taken + width > kBaseNameLimit) break;
        taken += width;
        cut += width;
    }
    int32_t extensionLength = static_cast<int32_t>(std::strlen(extension));
    // cut is at most bufferSize - 1, so an extension that does not fit is shortened and the
    // terminator still has its byte.
    if (extensionLength > bufferSize - 1 - cut) extensionLength = bufferSize - 1 - cut;
    if (extensionLength < 0) extensionLength = 0;
    std::memcpy(path + cut, extension, static_cast<size_t>(extensionLength));
    path[cut + extensionLength] = '\0';
}
