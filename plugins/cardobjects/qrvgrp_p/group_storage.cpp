// plugins/cardobjects/qrvgrp_p/group_storage.cpp: the group's settings block
// after the card object's block, and its member list in the content data.
// Both are big-endian and begin 'CARD', block type, length, 1:
//   settings (type 1, length 20): style(4) showName(1) reserved(1)
//     nameAlign(1) reserved(1) textFont textSize textStyle textHeight
//     foreColor backColor (2 each)
//   members (type 4, length 4 x (n + 1)): n(4), then n part IDs (4 each)
#include <cstring>

#include "plugins/cardobjects/qrvgrp_p/group_object.h"
#include "plugins/common/stored_fields.h"

namespace qrvgrp {
namespace {

using GroupSettings =
    StoredFields<&GroupFields::style, &GroupFields::showName, &GroupFields::reserved1, &GroupFields::nameAlign,
                 &GroupFields::reserved2, &GroupFields::textFont, &GroupFields::textSize, &GroupFields::textStyle,
                 &GroupFields::textHeight, &GroupFields::foreColor, &GroupFields::backColor>;
static_assert(GroupSettings::kSize == kSettingsRecordSize);

void WriteHeader(intptr_t object, intptr_t block, int32_t* at, int32_t type, int32_t length, intptr_t sizeOnly) {
    for (const int32_t word : {static_cast<int32_t>(kBlockCode), type, length, 1}) {
        WriteStoredField(object, block, at, word, sizeOnly);
    }
}

}  // namespace

// (measure only, block, position)
QRV_PLUGIN_HANDLER(GroupWriteObjectData) {
    const intptr_t object = Self(receiver);
    const intptr_t base = SendToCardObject(object, msgWriteObjectData, a1, a2, a3);
    const intptr_t sizeOnly = a1 != 0 ? 1 : 0;
    const int32_t length = kBlockHeaderSize + kSettingsRecordSize;
    if (sizeOnly == 0 && !MakeBlockRoom(object, a2, a3, base, length)) return base;
    const GroupFields f = *FieldsOf(object);
    auto at = static_cast<int32_t>(a3 + base);
    WriteHeader(object, a2, &at, kSettingsBlockType, kSettingsRecordSize, sizeOnly);
    GroupSettings::Write(object, a2, &at, f, sizeOnly);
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
    const int32_t type = ReadStoredField<int32_t>(object, a1, &at);
    const int32_t length = ReadStoredField<int32_t>(object, a1, &at);
    const int32_t one = ReadStoredField<int32_t>(object, a1, &at);
    if (type != kSettingsBlockType || length != kSettingsRecordSize || one != 1 ||
        !ReadRecordAt<GroupSettings, FieldsOf>(object, a1, at)) {
        return base + kBlockHeaderSize;
    }
    return base + kBlockHeaderSize + kSettingsRecordSize;
}

// (measure only, block, position)
QRV_PLUGIN_HANDLER(GroupWriteObjectStream) {
    const intptr_t object = Self(receiver);
    const intptr_t sizeOnly = a1 != 0 ? 1 : 0;
    const int32_t count = FieldsOf(object)->memberCount;
    const int32_t length = kBlockHeaderSize + 4 + 4 * count;
    if (sizeOnly == 0 && !MakeBlockRoom(object, a2, a3, 0, length)) return 0;
    auto at = static_cast<int32_t>(a3);
    WriteHeader(object, a2, &at, kMemberBlockType, 4 * (count + 1), sizeOnly);
    WriteStoredField(object, a2, &at, count, sizeOnly);
    for (int32_t k = 0; k < count; ++k) WriteStoredField(object, a2, &at, MemberId(object, k), sizeOnly);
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
    const int32_t type = ReadStoredField<int32_t>(object, a1, &at);
    const int32_t length = ReadStoredField<int32_t>(object, a1, &at);
    const int32_t one = ReadStoredField<int32_t>(object, a1, &at);
    if (type != kMemberBlockType || one != 1) return 0;
    const int32_t count = ReadStoredField<int32_t>(object, a1, &at);
    if (count <= 0 || int64_t{length} != 4 * (int64_t{count} + 1) || at + 4 * int64_t{count} > size) return 0;
    const intptr_t members = PluginCall(object, kHostAllocateHandle, 4 * count);
    if (members == 0) return 0;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t id = ReadStoredField<int32_t>(object, a1, &at);
        std::memcpy(*reinterpret_cast<uint8_t**>(members) + 4 * k, &id, 4);
    }
    GroupFields* fields = FieldsOf(object);
    fields->members = members;
    fields->memberCount = count;
    return 0;
}

}  // namespace qrvgrp
