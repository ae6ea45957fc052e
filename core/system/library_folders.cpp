// core/system/library_folders.cpp: the folders where stacks are looked for.
#include "core/sjis/charset.h"
#include "core/bytes/pascal_string.h"
#include "core/system/program_services.h"
#include "core/services/script_services.h"
#include "core/sjis/sjis_text.h"
#include "platform/kernel/kernel.h"

void AddLibraryFolders() {
    char path[256];
    const int length = GetModuleFileName(GetModuleHandle(nullptr), path, sizeof path);
    WindowsToDocumentCString(path, path);
    // The second byte of a double-byte character may be a "\" and is no
    // separator.
    int folderLength = length;
    const auto* text = reinterpret_cast<const uint8_t*>(path);
    while (folderLength > 0 && (path[folderLength - 1] != '\\' || IsTrailByteAt(text, text + folderLength - 1))) {
        --folderLength;
    }
    if (folderLength == 0) return;
    // The folder keeps its "\": stack names are appended to it as they are.
    PascalString folder;
    BytesToPascal(text, folderLength, folder);
    PascalString stacks;
    CToPascal("stacks", stacks);
    AddLineToGlobal(stacks, folder);
    AppendCToPascal("LIBRARY\\", folder);
    AddLineToGlobal(stacks, folder);
}
