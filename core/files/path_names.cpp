// core/files/path_names.cpp: joining and splitting path names. Paths hold
// Shift-JIS, whose second bytes may be "\" (0x5C): every scan steps over a
// double-byte character whole, so such a byte never splits a name.
#include <cstring>

#include "core/files/files_internal.h"
#include "core/bytes/pascal_string.h"
#include "core/sjis/sjis_text.h"

namespace {

// Joins and splits paths in two forms, Pascal strings with a length byte in front and C strings
// with a closing zero. Both joins add a separator only where the directory lacks one and cut what
// exceeds the buffer without reporting it. Splitting, joining and backup naming rest on one
// forward scan for separators, because a byte's role in Shift-JIS depends on the bytes before it.
constexpr int16_t kPathMaximum = kPathBufferSize - 1;
constexpr uint8_t kBackslash = '\\';

// Appends as much as fits and updates the length byte; the rest is dropped.
void AppendPiece(uint8_t* out, const uint8_t* bytes, int32_t count) {
    int32_t room = kPascalMaximum - out[0];
    if (count > room) count = room;
    std::memcpy(out + 1 + out[0], bytes, static_cast<size_t>(count));
    out[0] = static_cast<uint8_t>(out[0] + count);
}

}  // namespace

// For the bytes 83 5C 5C the answer is 2: the lead byte 83 takes the first 5C with it. A lead byte
// in the last position has no partner and is treated as a single byte.
int32_t LastSeparatorIndex(const uint8_t* bytes, int32_t length, bool colonToo) {
    int32_t last = -1;
    for (int32_t at = 0; at < length; ++at) {
        if (IsDbcsLeadByte(bytes[at]) && at + 1 < length) {
            ++at;
        } else if (bytes[at] == '\\' || (colonToo && bytes[at] == ':')) {
            last = at;
        }
    }
    return last;
}

// Looking at the last byte alone could mistake a trail byte for a separator, hence the scan from
// the start.
bool EndsWithSeparator(const uint8_t* bytes, int32_t length) {
    return length > 0 && LastSeparatorIndex(bytes, length, false) == length - 1;
}

void JoinDirectoryAndName(uint8_t* out, const uint8_t* directory, const uint8_t* name) {
    // Built aside and copied at the end, so out may be the same string as directory or name.
    PascalString joined;
    joined[0] = 0;
    AppendPiece(joined, directory + 1, directory[0]);
    // No directory is no directory, not the root.
    if (joined[0] > 0 && !EndsWithSeparator(joined + 1, joined[0])) AppendPiece(joined, &kBackslash, 1);
    AppendPiece(joined, name + 1, name[0]);
    std::memcpy(out, joined, static_cast<size_t>(joined[0]) + 1);
}

// Answers the length after any cut, without the zero. out needs room for kPathBufferSize bytes in
// the longest case, and may be one of the inputs.
int16_t JoinPathC(char* out, const char* directory, const char* name) {
    char joined[kPathBufferSize];
    int32_t length = 0;
    auto append = [&](const char* text, int32_t count) {
        if (count > kPathMaximum - length) count = kPathMaximum - length;
        std::memcpy(joined + length, text, static_cast<size_t>(count));
        length += count;
    };
    int32_t directoryLength = static_cast<int32_t>(std::strlen(directory));
    append(directory, directoryLength);
    if (length > 0 && !EndsWithSeparator(reinterpret_cast<const uint8_t*>(joined), length)) append("\\", 1);
    append(name, static_cast<int32_t>(std::strlen(name)));
    joined[length] = '\0';
    std::memcpy(out, joined, static_cast<size_t>(length) + 1);
    return static_cast<int16_t>(length);
}

int16_t SplitPathName(const uint8_t* path, uint8_t* directory, uint8_t* name) {
    if (directory != nullptr) directory[0] = 0;
    if (name != nullptr) name[0] = 0;
    int32_t length = path[0];
    if (length == 0) return kSplitBadSeparator;
    int32_t separator = LastSeparatorIndex(path + 1, length, true);
    // A separator in first place ("\NAME") or last place ("C:\DIR\") is refused, with both outs
    // left empty. No separator at all gives -1, which passes: the whole path is then the name and
    // the answer is 0.
    if (separator == 0 || separator == length - 1) return kSplitBadSeparator;
    // The directory keeps its separator: "C:\DIR\A.TXT" has its last one at index 6, giving
    // "C:\DIR\", "A.TXT" and the answer 7.
    if (directory != nullptr) BytesToPascal(path + 1, separator + 1, directory);
    if (name != nullptr) BytesToPascal(path + 2 + separator, length - separator - 1, name);
    return static_cast<int16_t>(separator + 1);
}

void MakeBackupName(uint8_t* path) {
    int32_t length = path[0];
    // Without a separator, -1 + 1 starts the name at 0.
    int32_t nameStart = LastSeparatorIndex(path + 1, length, true) + 1;
    // Only the file name's "." starts an extension, not a directory's.
    int32_t dot = -1;
    for (int32_t at = nameStart; at < length; ++at) {
        if (IsDbcsLeadByte(path[1 + at]) && at + 1 < length) {
            ++at;
        } else if (path[1 + at] == '.') {
            dot = at;
        }
    }
    if (dot < 0) {
        AppendCToPascal(".CPY", path);
    } else {
        // Counts the bytes after the dot, so a short or empty extension never asks for more to be
        // deleted than is there: "A.C" gives 1, "A." gives 0.
        int32_t extension = length - dot - 1;
        DeleteFromPascal(path, static_cast<int16_t>(dot + 1), static_cast<int16_t>(extension < 3 ? extension : 3));
        InsertPascal(CToStaticPascal("CPY"), path, static_cast<int16_t>(dot + 1), kPascalMaximum);
    }
    SaveCurrentDirectory();
}

uint32_t CreatorCode() {
    uint32_t code = 0;
    // Copying keeps the four characters in memory order, so the number depends on the machine:
    // 0x41545256 on a little-endian one.
    std::memcpy(&code, "VRTA", 4);
    return code;
}
