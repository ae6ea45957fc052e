// plugins/cardobjects/qrvfld_p/field_chunks.cpp: the found-chunk highlight,
// the reports on a chunk that find gives out, and text files imported by
// their path.
#include <cstring>
#include <string>

#include "plugins/cardobjects/qrvfld_p/field_object.h"

namespace qrvfld {
namespace {

constexpr int32_t kWholeTextEnd = 32767;
// A file record naming the file by its path: a 16-bit kind, eight
// bytes of nought, then the path.
constexpr int16_t kFileRecordByPath = 1;
constexpr size_t kFileRecordPathOffset = 10;

// Appends when the result stays within the maximum.
bool AppendWithin(uint8_t* out, intptr_t maximum, const uint8_t* bytes, size_t length) {
    if (static_cast<intptr_t>(out[0] + length) > maximum) return false;
    std::memcpy(out + 1 + out[0], bytes, length);
    out[0] = static_cast<uint8_t>(out[0] + length);
    return true;
}
bool AppendWithin(uint8_t* out, intptr_t maximum, const std::string& text) {
    return AppendWithin(out, maximum, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace

void RemoveFoundHighlight(intptr_t object) {
    if (FieldsOf(object)->chunkHilited == 0) return;
    int32_t start = 0;
    int32_t end = 0;
    SendToText(object, msgGetSelection, Unit(&start), Unit(&end));
    SendToText(object, msgEndEditing, 0);
    SendToText(object, msgSetSelection, start, end);
    FieldsOf(object)->chunkHilited = 0;
}

// (-, -, first, last): first = last = 0 takes the highlight away.
QRV_PLUGIN_HANDLER(FieldHiliteChunk) {
    const intptr_t object = Self(receiver);
    if (object == 0 || TextObjectOf(object) == 0) return 1;
    FieldsOf(object)->chunkHilited = (a3 != 0 || a4 != 0) ? 1 : 0;
    SendToText(object, msgHiliteTextRange, a3, a4);
    return 1;
}

// (maximum, delimiters, out 32-bit count), as the find asks: a field has no
// levels of its own.
QRV_PLUGIN_HANDLER(FieldGetChunkLevels) {
    if (a3 != 0) *reinterpret_cast<int32_t*>(a3) = 0;
    return 0;
}

// (-, -, first, last, maximum, out PascalString): "char F to L of <field>";
// too long answers 0 with what fitted.
QRV_PLUGIN_HANDLER(FieldGetChunkDescription) {
    const intptr_t object = Self(receiver);
    auto* out = reinterpret_cast<uint8_t*>(a6);
    if (out == nullptr) return 0;
    out[0] = 0;
    const intptr_t maximum = a5 < 255 ? a5 : 255;
    uint8_t reference[256] = {0};
    Send(object, msgGetReferenceText, 1, Unit(reference));
    const bool built = AppendWithin(out, maximum, "char ") && AppendWithin(out, maximum, std::to_string(a3)) &&
                       AppendWithin(out, maximum, " to ") && AppendWithin(out, maximum, std::to_string(a4)) &&
                       AppendWithin(out, maximum, " of ") && AppendWithin(out, maximum, reference + 1, reference[0]);
    return built ? 1 : 0;
}

// (path PascalString): 1 inserted, 0 when the file could not be read.
QRV_PLUGIN_HANDLER(FieldImportFileByPath) {
    const intptr_t object = Self(receiver);
    const auto* path = reinterpret_cast<const uint8_t*>(a1);
    if (path == nullptr) return 0;
    uint8_t fileRecord[kFileRecordPathOffset + 256] = {0};
    std::memcpy(fileRecord, &kFileRecordByPath, sizeof kFileRecordByPath);
    std::memcpy(fileRecord + kFileRecordPathOffset, path, path[0] + 1u);
    const intptr_t text = SendToText(object, msgGetText);
    const intptr_t used = text != 0 ? PluginCall(object, kHostHandleSize, text) : 0;
    const intptr_t room = used < kWholeTextEnd ? kWholeTextEnd - used : 0;
    const intptr_t data = Misc(object, kMiscReadTextFile, Unit(fileRecord), room);
    if (data == 0) return 0;
    PluginCall(object, kHostLockHandle, data);
    const intptr_t size = PluginCall(object, kHostHandleSize, data);
    Send(object, msgInsertText, Unit(*reinterpret_cast<uint8_t**>(data)), size, 1);
    PluginCall(object, kHostUnlockHandle, data);
    PluginCall(object, kHostFreeHandle, data);
    return 1;
}

}  // namespace qrvfld
