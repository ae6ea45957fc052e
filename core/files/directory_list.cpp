// core/files/directory_list.cpp: the numbered list of the directories documents
// were opened from, a string list made on first use. A directory's number
// is its 1-based position and never changes while the program runs.
#include "core/files/files_internal.h"
#include "core/bytes/pascal_string.h"
#include "core/sjis/sjis_text.h"
#include "core/lists/string_list.h"

namespace {

Handle gDirectoryList = nullptr;
int16_t gDirectoryCount = 0;

}  // namespace

int32_t DirectoryNumber(const uint8_t* directory) {
    if (gDirectoryList == nullptr) {
        gDirectoryList = NewStringList();
        gDirectoryCount = 0;
    }
    PascalString item;
    for (int16_t number = 1; number <= gDirectoryCount; ++number) {
        StringListItem(item, gDirectoryList, number, kPascalMaximum);
        if (item[0] == directory[0] && EqualTextFolded(item + 1, directory + 1, item[0])) return number;
    }
    SetStringListItem(directory, gDirectoryList, static_cast<int16_t>(gDirectoryCount + 1));
    return ++gDirectoryCount;
}

ErrorCode DirectoryPath(int32_t number, uint8_t* out) {
    out[0] = 0;
    // A number never given out names no directory, not the root.
    if (gDirectoryList == nullptr || number < 1 || number > gDirectoryCount) return kBadFileReference;
    StringListItem(out, gDirectoryList, static_cast<int16_t>(number), kPascalMaximum);
    if (!EndsWithSeparator(out + 1, out[0])) AppendCharToPascal('\\', out, kPascalMaximum);
    return kNoError;
}
