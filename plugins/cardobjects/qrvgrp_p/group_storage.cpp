// plugins/cardobjects/qrvgrp_p/group_storage.cpp: the group's settings block
// after the card object's block, and its member list in the content data.
// Both are big-endian and begin 'CARD', block type, length, 1:
//   settings (type 1, length 20): style(4) showName(1) reserved(1)
//     nameAlign(1) reserved(1) textFont textSize textStyle textHeight
//     foreColor backColor (2 each)
//   members (type 4, length 4 x (n + 1)): n(4), then n part IDs (4 each)
#include <cstring>

#include "plugins/cardobjects/qrvgrp_p/group_object.h"

namespace qrvgrp {
namespace {

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

void WriteByte(intptr_t object, intptr_t block, int32_t* at, uint8_t value, intptr_t sizeOnly) {
    PluginCall(object, kHostStreamWriteByte, block, Unit(at), value, sizeOnly);
}
void WriteBe16(intptr_t object, intptr_t block, int32_t* at, int16_t value, intptr_t sizeOnly) {
    PluginCall(object, kHostStreamWriteBE16, block, Unit(at), static_cast<uint16_t>(value), sizeOnly);
}
void WriteBe32(intptr_t object, intptr_t block, int32_t* at, int32_t value, intptr_t sizeOnly) {
    PluginCall(object, kHostStreamWriteBE32, block, Unit(at), static_cast<uint32_t>(value), sizeOnly);
}
uint8_t ReadByte(intptr_t object, intptr_t block, int32_t* at) {
    uint8_t value = 0;
    PluginCall(object, kHostStreamReadByte, block, Unit(at), Unit(&value));
    return value;
}
int16_t ReadBe16(intptr_t object, intptr_t block, int32_t* at) {
    uint16_t value = 0;
    PluginCall(object, kHostStreamReadBE16, block, Unit(at), Unit(&value));
    return static_cast<int16_t>(value);
}
int32_t ReadBe32(intptr_t object, intptr_t block, int32_t* at) {
    uint32_t value = 0;
    PluginCall(object, kHostStreamReadBE32, block, Unit(at), Unit(&value));
    return static_cast<int32_t>(value);
}

// The writers stop at the block's end; the block is made long enough.
bool ReserveBlock(intptr_t object, intptr_t block, int64_t end) {
    if (block == 0 || end > INT32_MAX) return false;
    return PluginCall(object, kHostHandleSize, block) >= end ||
           PluginCall(object, kHostResizeHandle, block, static_cast<int32_t>(end)) == 0;
}

void WriteHeader(intptr_t object, intptr_t block, int32_t* at, int32_t type, int32_t length, intptr_t sizeOnly) {
    WriteBe32(object, block, at, static_cast<int32_t>(kBlockCode), sizeOnly);
    WriteBe32(object, block, at, type, sizeOnly);
    WriteBe32(object, block, at, length, sizeOnly);
    WriteBe32(object, block, at, 1, sizeOnly);
}

}  // namespace

// (measure only, block, position)
QRV_PLUGIN_HANDLER(GroupWriteObjectData) {
    const intptr_t object = Self(receiver);
    const intptr_t base = SendToCardObject(object, msgWriteObjectData, a1, a2, a3);
    const intptr_t sizeOnly = a1 != 0 ? 1 : 0;
    const int32_t length = kBlockHeaderSize + kSettingsRecordSize;
    if (sizeOnly == 0 && !ReserveBlock(object, a2, int64_t{a3} + base + length)) return base;
    const GroupFields f = *FieldsOf(object);
    auto at = static_cast<int32_t>(a3 + base);
    WriteHeader(object, a2, &at, kSettingsBlockType, kSettingsRecordSize, sizeOnly);
    WriteBe32(object, a2, &at, f.style, sizeOnly);
    WriteByte(object, a2, &at, f.showName, sizeOnly);
    WriteByte(object, a2, &at, f.reserved1, sizeOnly);
    WriteByte(object, a2, &at, static_cast<uint8_t>(f.nameAlign), sizeOnly);
    WriteByte(object, a2, &at, f.reserved2, sizeOnly);
    WriteBe16(object, a2, &at, f.textFont, sizeOnly);
    WriteBe16(object, a2, &at, f.textSize, sizeOnly);
    WriteBe16(object, a2, &at, f.textStyle, sizeOnly);
    WriteBe16(object, a2, &at, f.textHeight, sizeOnly);
    WriteBe16(object, a2, &at, f.foreColor, sizeOnly);
    WriteBe16(object, a2, &at, f.backColor, sizeOnly);
    return base + length;
}

// (block, position). The record is taken only under a header of 1, 20, 1
// and only when the block holds all of it.
QRV_PLUGIN_HANDLER(GroupReadObjectData) {
    const intptr_t object = Self(receiver);
    const intptr_t base = SendToCardObject(object, msgReadObjectData, a1, a2, a3, a4, a5, a6, a7, a8);
    const int64_t start = int64_t{a2} + base;
    if (a1 == 0 || start < 0 || start + kBlockHeaderSize > PluginCall(object, kHostHandleSize, a1)) {
        return base + kBlockHeaderSize;
    }
    auto at = static_cast<int32_t>(start);
    ReadBe32(object, a1, &at);
    const int32_t type = ReadBe32(object, a1, &at);
    const int32_t length = ReadBe32(object, a1, &at);
    const int32_t one = ReadBe32(object, a1, &at);
    if (type != kSettingsBlockType || length != kSettingsRecordSize || one != 1 ||
        at + int64_t{kSettingsRecordSize} > PluginCall(object, kHostHandleSize, a1)) {
        return base + kBlockHeaderSize;
    }
    GroupFields f = *FieldsOf(object);
    f.style = ReadBe32(object, a1, &at);
    f.showName = ReadByte(object, a1, &at);
    f.reserved1 = ReadByte(object, a1, &at);
    f.nameAlign = static_cast<int8_t>(ReadByte(object, a1, &at));
    f.reserved2 = ReadByte(object, a1, &at);
    f.textFont = ReadBe16(object, a1, &at);
    f.textSize = ReadBe16(object, a1, &at);
    f.textStyle = ReadBe16(object, a1, &at);
    f.textHeight = ReadBe16(object, a1, &at);
    f.foreColor = ReadBe16(object, a1, &at);
    f.backColor = ReadBe16(object, a1, &at);
    *FieldsOf(object) = f;
    return base + kBlockHeaderSize + kSettingsRecordSize;
}

// (measure only, block, position)
QRV_PLUGIN_HANDLER(GroupWriteObjectStream) {
    const intptr_t object = Self(receiver);
    const intptr_t sizeOnly = a1 != 0 ? 1 : 0;
    const int32_t count = FieldsOf(object)->memberCount;
    const int32_t length = kBlockHeaderSize + 4 + 4 * count;
    if (sizeOnly == 0 && !ReserveBlock(object, a2, int64_t{a3} + length)) return 0;
    auto at = static_cast<int32_t>(a3);
    WriteHeader(object, a2, &at, kMemberBlockType, 4 * (count + 1), sizeOnly);
    WriteBe32(object, a2, &at, count, sizeOnly);
    for (int32_t k = 0; k < count; ++k) WriteBe32(object, a2, &at, MemberId(object, k), sizeOnly);
    return length;
}

// (block, text offset, text length, style position, style present). The
// count is trusted only when the header's length agrees with it and the
// IDs lie inside the block; otherwise the list stays empty.
QRV_PLUGIN_HANDLER(GroupReadObjectStream) {
    const intptr_t object = Self(receiver);
    if (a3 != 0) return 0;
    FreeMembers(object);
    if (a1 == 0 || a5 == 0) return 0;
    const int64_t size = PluginCall(object, kHostHandleSize, a1);
    if (a4 < 0 || a4 + int64_t{kBlockHeaderSize} + 4 > size) return 0;
    auto at = static_cast<int32_t>(a4);
    ReadBe32(object, a1, &at);
    const int32_t type = ReadBe32(object, a1, &at);
    const int32_t length = ReadBe32(object, a1, &at);
    const int32_t one = ReadBe32(object, a1, &at);
    if (type != kMemberBlockType || one != 1) return 0;
    const int32_t count = ReadBe32(object, a1, &at);
    if (count <= 0 || int64_t{length} != 4 * (int64_t{count} + 1) || at + 4 * int64_t{count} > size) return 0;
    const intptr_t members = PluginCall(object, kHostAllocateHandle, 4 * count);
    if (members == 0) return 0;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t id = ReadBe32(object, a1, &at);
        std::memcpy(*reinterpret_cast<uint8_t**>(members) + 4 * k, &id, 4);
    }
    GroupFields* fields = FieldsOf(object);
    fields->members = members;
    fields->memberCount = count;
    return 0;
}

}  // namespace qrvgrp
