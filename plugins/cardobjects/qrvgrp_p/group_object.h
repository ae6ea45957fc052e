// plugins/cardobjects/qrvgrp_p/group_object.h: the group as the library sees
// it: its class-wide data and instance fields after the host's parts, the
// host calls its handlers share, and the handlers.
#pragma once
#include <cstdint>

#include "plugins/common/card_object_support.h"
#include "plugins/common/install_support.h"
#include "plugins/common/plugin_support.h"

namespace qrvgrp {

using namespace card_objects;

constexpr uint32_t kGroupClassCode = 0x4752504F;  // 'GRPO'
constexpr uint32_t kBlockCode = 0x43415244;  // 'CARD'
constexpr intptr_t kGroupClassNumber = 2510;
constexpr uint16_t kMethodCountHint = 27;

enum GroupStyle : int32_t { kTransparent = 0, kOpaque = 1, kRectangle = 2, kFrame = 3 };
enum NameAlign : int8_t { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = -1, kAlignAligned = 2 };

struct GroupRect {
    int16_t top, left, bottom, right;
};
struct GroupPoint {
    int16_t v, h;
};

// The instance fields, in stored order; members is a handle of memberCount
// 32-bit part IDs.
struct GroupFields {
    int32_t style;
    uint8_t showName;
    uint8_t reserved1;
    int8_t nameAlign;
    uint8_t reserved2;
    int16_t textFont;
    int16_t textSize;
    int16_t textStyle;
    int16_t textHeight;
    int16_t foreColor;
    int16_t backColor;
    int32_t memberCount;
    intptr_t members;
};

// The settings block and the member list block: 'CARD', type, length, 1.
constexpr int32_t kBlockHeaderSize = 16;
constexpr int32_t kSettingsBlockType = 1;
constexpr int32_t kSettingsRecordSize = 20;
constexpr int32_t kMemberBlockType = 4;

enum GroupProperty : int {
    kPropShowName,
    kPropTextFont,
    kPropTextStyle,
    kPropTextSize,
    kPropTextHeight,
    kPropTextAlign,
    kPropForeColor,
    kPropBackColor,
    kPropMembers,
    kPropStyle,
    kPropertyCount
};
struct GroupClassData {
    int16_t memberChunk;
};

constexpr uint32_t kGroupClassRecordSize = kHostCardObjectClassPartSize + sizeof(GroupClassData);
constexpr uint32_t kGroupInstanceSize = kHostCardObjectInstancePartSize + sizeof(GroupFields);

// Script errors, and the library's own text list.
constexpr int16_t kErrorNumberNeeded = 9;
constexpr int16_t kErrorBooleanNeeded = 10;
constexpr int16_t kErrorStyleNeeded = 18;
constexpr int16_t kErrorAlignNeeded = 19;
constexpr int16_t kErrorTextStyleNeeded = 20;
constexpr int16_t kErrorNoData = 41;
constexpr int16_t kErrorReferenceNeeded = 62;
constexpr int16_t kStringList = 2510;
constexpr int16_t kTextNeededItem = 1;

inline GroupFields* FieldsOf(intptr_t object) { return OwnInstanceFields<GroupFields>(object); }
GroupClassData* ClassData();

// Host calls.
inline GroupRect RectOf(intptr_t object) { return card_objects::RectOf<GroupRect>(object); }
void RaiseScriptError(intptr_t object, int16_t error);
bool IsGroup(intptr_t object, intptr_t other);
// The member with this ID on the group's owner; 0 when it is not found.
intptr_t FindMember(intptr_t group, intptr_t owner, int32_t id);
// The member IDs, copied out of their handle.
int32_t MemberId(intptr_t group, int32_t index);
void FreeMembers(intptr_t group);

// Handlers.
QRV_PLUGIN_HANDLER(GroupWriteObjectData);
QRV_PLUGIN_HANDLER(GroupReadObjectData);
QRV_PLUGIN_HANDLER(GroupWriteObjectStream);
QRV_PLUGIN_HANDLER(GroupReadObjectStream);
QRV_PLUGIN_HANDLER(GroupDraw);

// Property procedures, one setter and getter per property.
void SetGroupProperty(intptr_t group, int property, const void* value);
void GetGroupProperty(intptr_t group, int property);

}  // namespace qrvgrp
