// graphics/images/picture_kinds.cpp: the kind of a picture file by its name.
#include "graphics/images/picture_import.h"

namespace {

struct KindByExtension {
    const char* extension;
    int16_t kind;
};
constexpr KindByExtension kKinds[] = {
    {".pic", kPictureKindPict}, {".pcx", kPictureKindPcx}, {".pcc", kPictureKindPcx}, {".bmp", kPictureKindBmp}};
constexpr int kExtensionLength = 4;

uint8_t Folded(uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + ('a' - 'A')) : c; }

// Like a byte comparison: 0 when equal. The name's last four bytes cannot
// hold part of a double-byte character when they equal an extension, whose
// "." is never a trail byte.
int16_t CompareEnding(const uint8_t* ending, const char* extension) {
    for (int i = 0; i < kExtensionLength; ++i) {
        int difference = Folded(ending[i]) - static_cast<uint8_t>(extension[i]);
        if (difference != 0) return static_cast<int16_t>(difference < 0 ? -1 : 1);
    }
    return 0;
}

}  // namespace

int16_t PictureKindFromName(const FileReference& file, int16_t* kind) {
    if (kind) *kind = kPictureKindNone;
    const uint8_t* name = file.fileName;
    if (name[0] < kExtensionLength) return 1;
    const uint8_t* ending = name + 1 + name[0] - kExtensionLength;
    int16_t result = 1;
    for (const KindByExtension& entry : kKinds) {
        result = CompareEnding(ending, entry.extension);
        if (result == 0) {
            if (kind) *kind = entry.kind;
            break;
        }
    }
    return result;
}
