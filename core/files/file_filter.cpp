// core/files/file_filter.cpp: the file-type filter and the default extension of
// the open and save dialogs.
#include <cstring>
#include <string>

#include "core/files/paths.h"
#include "core/memory/verify.h"

namespace {

// One row ties a file type's code to its two dialog strings. code holds four characters and a
// closing zero, so it compares as a C string; a three-letter code is padded with a space, as in
// "PCX ".
struct KnownType {
    char code[5];
    const char* description;
    const char* pattern;
};

constexpr KnownType kKnownTypes[] = {
    {"STAK", "Stack Files (*.STA)", "*.STA"},
    {"TEXT", "Text Files (*.TXT)", "*.TXT"},
    {"PCX ", "PCX Files (*.PCX)", "*.PCX"},
    {"BMP ", "Bitmap Files (*.BMP)", "*.BMP"},
    {"PICT", "PICT Files (*.PIC)", "*.PIC"},
};

// A four-character code's bytes in memory order.
std::string CodeText(uint32_t type) {
    char bytes[4];
    std::memcpy(bytes, &type, sizeof bytes);
    return std::string(bytes, sizeof bytes);
}

void AppendPair(std::string& filter, const std::string& description, const std::string& pattern) {
    // The zeros are appended as single characters because they count towards the string's size;
    // appended as C strings they would be lost.
    filter += description;
    filter += '\0';
    filter += pattern;
    filter += '\0';
}

}  // namespace

// Returns the bytes written, all zeros included. "TEXT" alone gives 19 + 6 for its pair, 16 + 4
// for "All Files" and 1 closing zero: 46. With a count of zero or less, types is not read.
int32_t BuildFileTypeFilter(int16_t typeCount, const uint32_t* types, char* filter) {
    std::string built;
    for (int16_t index = 0; index < typeCount; ++index) {
        std::string code = CodeText(types[index]);
        const KnownType* known = nullptr;
        for (const KnownType& candidate : kKnownTypes) {
            if (code == candidate.code) known = &candidate;
        }
        if (known != nullptr) {
            AppendPair(built, known->description, known->pattern);
        } else {
            // A zero byte in a short code would end the description early.
            std::string extension = code.substr(0, code.find('\0')).substr(0, 3);
            // An unlisted "ABCD" becomes "(*.ABC)" with the pattern "*.ABC".
            AppendPair(built, "(*." + extension + ")", "*." + extension);
        }
    }
    AppendPair(built, "All Files (*.*)", "*.*");
    built += '\0';
    // The size is checked ahead of the copy, which has no limit of its own.
    QRV_VERIFY(static_cast<int32_t>(built.size()) <= FileTypeFilterSize(typeCount < 0 ? 0 : typeCount));
    std::memcpy(filter, built.data(), built.size());
    return static_cast<int32_t>(built.size());
}

// Takes the code's first three bytes in memory order, so "STAK" gives "STA"; extension needs room
// for four bytes.
void DefaultExtensionOf(uint32_t type, char extension[4]) {
    std::memcpy(extension, &type, 3);
    extension[3] = '\0';
}
