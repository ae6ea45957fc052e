// plugins/cardobjects/qrvbtn_p/button_object.h: the button as the library
// sees it: its class-wide data and instance fields after the host's parts,
// the style codes, the host calls its handlers share, and the handlers.
#pragma once
#include <cstdint>

#include "plugins/common/card_object_support.h"
#include "plugins/common/install_support.h"
#include "plugins/common/plugin_support.h"
#include "plugins/common/property_accessors.h"
#include "plugins/common/text_style_record.h"

namespace qrvbtn {

using namespace card_objects;

constexpr uint32_t kButtonClassCode = 0x2B425554;  // '+BUT'
constexpr uint32_t kIconResourceType = 0x49434F4E;  // 'ICON'
constexpr intptr_t kButtonClassNumber = 2502;
constexpr uint16_t kMethodCountHint = 29;

// Style codes.
enum ButtonStyle : int8_t {
    kTransparent = 0,
    kOpaque = 1,
    kRectangle = 2,
    kOldStyle3 = 3,
    kOldStyle4 = 4,
    kCheckBox = 5,
    kRadioButton = 6,
    kGray = 7,
    kNative = 8,
    kDefault = 9,
};
inline bool IsGlyphStyle(int8_t style) { return style == kCheckBox || style == kRadioButton; }
inline bool IsBevelStyle(int8_t style) { return style == kGray || style == kNative || style == kDefault; }

// stateFlags.
constexpr uint8_t kHiliteBit = 0x01;
constexpr uint8_t kDisabledBit = 0x02;

// The host's own shapes, as the host interface passes them.
struct ButtonRect {
    int16_t top, left, bottom, right;
};
struct ButtonPoint {
    int16_t v, h;
};
struct ButtonRgb {
    uint16_t red, green, blue;
};
struct PenSnapshot {
    int16_t words[9];
};
struct Pattern {
    uint8_t bytes[8];
};
struct FontMetrics {
    int16_t ascent, descent, widest, leading;
};

// The instance fields, in stored order.
struct ButtonFields {
    uint8_t foreColor;
    uint8_t backColor;
    uint8_t showName;
    uint8_t stateFlags;
    uint8_t autoHilite;
    uint8_t reserved;
    int16_t icon;
    int8_t style;
    int8_t textAlign;
    int16_t textFont;
    int16_t textSize;
    int16_t textStyle;
    int16_t textHeight;
};
constexpr int32_t kStoredSize = 18;

// Atoms in registration order, then the state the last mouse-down left.
enum ButtonProperty : int { kPropAutoHilite, kPropIcon, kPropShowName, kPropStyle, kPropertyCount };
struct ButtonClassData {
    int16_t propertyAtoms[kPropertyCount];
    int16_t pressedState;
};

constexpr uint32_t kButtonClassRecordSize = kHostCardObjectClassPartSize + sizeof(ButtonClassData);
constexpr uint32_t kButtonInstanceSize = kHostCardObjectInstancePartSize + sizeof(ButtonFields);

// Found again after every call that may move blocks.
inline ButtonFields* FieldsOf(intptr_t object) { return OwnInstanceFields<ButtonFields>(object); }
ButtonClassData* ClassData();

// Host calls.
inline ButtonRect RectOf(intptr_t object) { return card_objects::RectOf<ButtonRect>(object); }
bool RectHasPoint(intptr_t object, const ButtonPoint& point, const ButtonRect& rect);

// Handlers.
QRV_PLUGIN_HANDLER(ButtonInit);
QRV_PLUGIN_HANDLER(ButtonMouseDown);
QRV_PLUGIN_HANDLER(ButtonMouseStillDown);
QRV_PLUGIN_HANDLER(ButtonMouseUp);
QRV_PLUGIN_HANDLER(ButtonDraw);
QRV_PLUGIN_HANDLER(ButtonGetOpaqueArea);
QRV_PLUGIN_HANDLER(ButtonGetDrawRect);
QRV_PLUGIN_HANDLER(ButtonSetProperty);
QRV_PLUGIN_HANDLER(ButtonGetProperty);
QRV_PLUGIN_HANDLER(ButtonWriteObjectData);
QRV_PLUGIN_HANDLER(ButtonReadObjectData);
QRV_PLUGIN_HANDLER(ButtonReadAndUpgradeObjectData);
QRV_PLUGIN_HANDLER(ButtonSetUpMenus);
QRV_PLUGIN_HANDLER(ButtonMenuCommand);
QRV_PLUGIN_HANDLER(ButtonSetHilite);
QRV_PLUGIN_HANDLER(ButtonGetHilite);
QRV_PLUGIN_HANDLER(ButtonSetEnable);
QRV_PLUGIN_HANDLER(ButtonGetEnable);
QRV_PLUGIN_HANDLER(ButtonSetStyle);
QRV_PLUGIN_HANDLER(ButtonSetTextSize);
QRV_PLUGIN_HANDLER(ButtonGetClassNumber);

}  // namespace qrvbtn
