// stack/text_file_reading.cpp: a text file read into a new handle in the
// document form, the file named or asked of the user.
#include <cstdint>
#include <cstring>

#include "core/sjis/charset.h"
#include "core/files/file_dialogs.h"
#include "core/files/files.h"
#include "core/resources/resources.h"
#include "shell/dialogs/dialogs.h"
#include "stack/stack_internal.h"

namespace {

constexpr int16_t kProgramStrings = 1;
constexpr int16_t kChooseTextFileItem = 14;

// The open dialog's type list holds codes in memory order.
uint32_t TextTypeInMemoryOrder() {
    // Copying the four bytes keeps T, E, X, T in that order in memory, so the number depends on
    // the machine: a little-endian one reads it as 0x54584554.
    uint32_t type = 0;
    std::memcpy(&type, "TEXT", sizeof type);
    return type;
}

// Answers false when the dialog gives no file, and path is then left untouched.
bool AskForTextFile(uint8_t* path) {
    PascalString prompt;
    GetIndexedString(prompt, kProgramStrings, kChooseTextFileItem);
    const uint8_t empty[1] = {0};
    SetParameterTexts(prompt, empty, empty, empty);
    SetFileDialogPromptFlag(true);
    const uint32_t types[] = {TextTypeInMemoryOrder()};
    FileDialogReply reply{};
    if (!AskFileToOpen(1, types, reply)) return false;
    std::memcpy(path, reply.path, reply.path[0] + 1);
    return true;
}

}  // namespace

// The caller owns the handle returned. A cancelled dialog, an unknown kind of source and a failed
// read all give nullptr alike.
Handle ReadTextFile(const FileSpecification* source, int32_t maximum) {
    PascalString path;
    if (source == nullptr) {
        if (!AskForTextFile(path)) return nullptr;
    } else if (source->kind == kFileSpecificationByPath) {
        std::memcpy(path, source->path, source->path[0] + 1);
    } else {
        return nullptr;
    }
    HFILE file = 0;
    if (OpenFileForAccess(path, true, &file) != kNoError) return nullptr;
    int32_t length = 0;
    if (OpenFileLength(file, &length) != kNoError) {
        CloseFileHandle(file);
        return nullptr;
    }
    // With a maximum of 200, a file of 500 bytes gives 200 and one of 50 gives 50; a negative
    // maximum gives 0. The limit counts bytes of the file, before line ends are converted.
    int32_t count = length < maximum ? length : (maximum > 0 ? maximum : 0);
    Handle text = AllocateHandle(count);
    if (text == nullptr) {
        CloseFileHandle(file);
        return nullptr;
    }
    int32_t read = count;
    // An empty read skips the file call; a short one counts as a failure.
    bool isRead = count == 0 || (ReadFileBytes(file, &read, HandleData(text)) == kNoError && read == count);
    // The close stands first in the test so that it runs even after a failed read.
    isRead = CloseFileHandle(file) == kNoError && isRead;
    int16_t error = 0;
    if (isRead) ConvertTextLineEnds(false, text, true, &error);
    if (!isRead || error != kNoError) {
        FreeHandle(text);
        return nullptr;
    }
    return text;
}
