// host/services_text_files.cpp: MISC's reading of a text file into a
// handle in the document form, for plug-ins that import text.
#include <algorithm>
#include <cstring>

#include "core/sjis/charset.h"
#include "core/files/file_dialogs.h"
#include "core/files/files.h"
#include "core/memory/memory.h"
#include "core/resources/resources.h"
#include "host/host_services_internal.h"

namespace {

// A file file: a 16-bit kind, 8 bytes of 0, then the path as a
// PascalString. Only kind 1 names a file by its path.
constexpr int16_t kSpecificationByPath = 1;
constexpr int kSpecificationPathOffset = 10;

// At most maximum bytes of the file; its line ends and end mark are then
// those of a document. Null when cancelled or on any failure.
Handle ReadTextFile(const uint8_t* path, int32_t maximum) {
    HFILE file = 0;
    if (OpenFileForAccess(path, true, &file) != kNoError) return nullptr;
    int32_t length = 0;
    Handle text = nullptr;
    if (OpenFileLength(file, &length) == kNoError) {
        int32_t count = std::min(length, std::max<int32_t>(maximum, 0));
        text = AllocateHandle(count);
        if (text != nullptr &&
            (ReadFileBytes(file, &count, HandleData(text)) != kNoError || ResizeHandle(text, count) != kNoError)) {
            FreeHandle(text);
            text = nullptr;
        }
    }
    CloseFileHandle(file);
    if (text == nullptr) return nullptr;
    int16_t error = kNoError;
    ConvertTextLineEnds(false, text, true, &error);
    return text;
}

HostUnit MiscReadTextFile(HostUnit file, HostUnit maximum) {
    PascalString path{};
    if (file == 0) {
        const uint32_t types[] = {ResourceType("TEXT")};
        FileDialogReply reply{};
        if (!AskFileToOpen(1, types, reply)) return 0;
        std::memcpy(path, reply.path, reply.path[0] + 1u);
    } else {
        const auto* bytes = UnitPointer<const uint8_t>(file);
        int16_t kind = 0;
        std::memcpy(&kind, bytes, sizeof kind);
        if (kind != kSpecificationByPath) return 0;
        const uint8_t* given = bytes + kSpecificationPathOffset;
        std::memcpy(path, given, given[0] + 1u);
    }
    return PointerUnit(ReadTextFile(path, static_cast<int32_t>(maximum)));
}

}  // namespace

void FillMiscTextFileEntries(ServiceSuite* suite) { SetSuiteEntry(suite, kMiscReadTextFile, MiscReadTextFile); }
