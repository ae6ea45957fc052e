// core/sjis/line_ends.cpp: the documents' CR line ends against the Windows CR LF.
#include "core/sjis/charset.h"
#include "core/memory/memory.h"

Handle ConvertTextLineEnds(bool refuse, Handle text, bool toDocument, int16_t* error)
{
    if (refuse) {
        *error = kLineEndsRefused;
        return text;
    }
    *error = kNoError;
    const int32_t size = HandleSize(text);
    if (toDocument) {
        auto* bytes = static_cast<uint8_t*>(HandleData(text));
        int32_t kept = 0;
        uint8_t previous = 0;
        for (int32_t i = 0; i < size; ++i) {
            const uint8_t byte = bytes[i];
            const bool isLfOfPair = byte == '\n' && i > 0 && previous == '\r';
            // Every Ctrl+Z after another byte goes itself, so that no real
            // byte is cut off the end in its place.
            const bool isCountedCtrlZ = byte == kCtrlZ && i > 0;
            if (!isLfOfPair && !isCountedCtrlZ) {
                bytes[kept++] = byte;
            }
            previous = byte;
        }
        ResizeHandle(text, kept);
        WindowsToDocumentHandle(text);
        return text;
    }
    int32_t returns = 0;
    for (int32_t i = 0; i < size; ++i) {
        returns += static_cast<uint8_t*>(HandleData(text))[i] == '\r' ? 1 : 0;
    }
    const int16_t resized = ResizeHandle(text, size + returns);
    if (resized != kNoError) {
        *error = resized;
        return text;
    }
    auto* bytes = static_cast<uint8_t*>(HandleData(text));
    int32_t to = size + returns;
    for (int32_t from = size - 1; from >= 0; --from) {
        if (bytes[from] == '\r') {
            bytes[--to] = '\n';
        }
        bytes[--to] = bytes[from];
    }
    DocumentToWindowsHandle(text);
    return text;
}
