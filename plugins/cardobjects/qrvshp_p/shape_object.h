// plugins/cardobjects/qrvshp_p/shape_object.h: the shape as the library
// sees it: its class-wide data and instance fields after the host's parts,
// the kinds and their endpoints, the host calls its handlers share, and the
// handlers.
#pragma once
#include <cstdint>

#include "plugins/common/card_object_support.h"
#include "plugins/common/install_support.h"
#include "plugins/common/plugin_support.h"
#include "plugins/common/property_accessors.h"
#include "plugins/common/text_style_record.h"

namespace qrvshp {

using namespace card_objects;

constexpr uint32_t kShapeClassCode = 0x2B524772;  // '+RGr'
constexpr intptr_t kShapeClassNumber = 2501;
constexpr uint16_t kMethodCountHint = 41;

// Kinds (the style field).
enum ShapeKind : int8_t {
    kRectangle = 0,
    kRoundRect = 1,
    kOval = 2,
    kUpLine = 3,
    kDownLine = 4,
    kHorizontalLine = 5,
    kVerticalLine = 6,
};
inline bool IsClosedKind(int8_t kind) { return kind >= kRectangle && kind <= kOval; }
inline bool IsLineKind(int8_t kind) { return kind >= kUpLine && kind <= kVerticalLine; }

// The arrows field.
constexpr uint8_t kStartArrow = 0x01;
constexpr uint8_t kEndArrow = 0x02;

constexpr int16_t kCornerSize = 12;

// The host's own shapes, as the host interface passes them.
struct ShapeRect {
    int16_t top, left, bottom, right;
};
struct ShapePoint {
    int16_t v, h;
};
// msgSetEndpoints and msgGetEndpoints: the first point, then the second,
// in the layout of a rectangle.
struct ShapeEndpoints {
    ShapePoint first, second;
};
struct ShapeRgb {
    uint16_t red, green, blue;
};
struct Pattern {
    uint8_t bytes[8];
};
struct FontMetrics {
    int16_t ascent, descent, widest, leading;
};

// The instance fields: the stored 28 bytes in their order, then the private
// copy of the content data.
struct ShapeFields {
    uint8_t lineColor;
    uint8_t fillColor;
    uint8_t showName;
    uint8_t hilite;
    uint8_t autoHilite;
    int8_t style;
    int8_t textAlign;
    uint8_t arrows;
    int16_t textFont;
    int16_t textSize;
    int16_t textStyle;
    int16_t textHeight;
    int16_t pattern;
    int16_t linePattern;
    int16_t lineSize;
    uint8_t upgraded;
    uint8_t reversed;
    uint8_t filled;
    uint8_t noEvents;
    uint8_t hiliteColor;
    uint8_t reserved;
    intptr_t contentData;
};
constexpr int32_t kStoredSize = 28;

// Atoms in the order of the class record.
enum ShapeProperty : int {
    kPropAutoHilite,
    kPropShowName,
    kPropStyle,
    kPropPattern,
    kPropLinePattern,
    kPropLineColor,
    kPropHiliteColor,
    kPropLineSize,
    kPropEndpoints,
    kPropFilled,
    kPropNoEvents,
    kPropStartArrow,
    kPropEndArrow,
    kPropertyCount
};
struct ShapeClassData {
    int16_t propertyAtoms[kPropertyCount];
};

constexpr uint32_t kShapeClassRecordSize = kHostCardObjectClassPartSize + sizeof(ShapeClassData);
constexpr uint32_t kShapeInstanceSize = kHostCardObjectInstancePartSize + sizeof(ShapeFields);

// Found again after every call that may move blocks.
inline ShapeFields* FieldsOf(intptr_t object) { return OwnInstanceFields<ShapeFields>(object); }
ShapeClassData* ClassData();

// The natural first point S and second point E of a line kind in the
// bounds; false for the closed kinds and unknown codes.
bool NaturalEndpoints(int8_t kind, const ShapeRect& bounds, ShapePoint* start, ShapePoint* end);

// Host calls.
inline ShapeRect RectOf(intptr_t object) { return card_objects::RectOf<ShapeRect>(object); }
void PostRedraw(intptr_t object);

// Handlers.
QRV_PLUGIN_HANDLER(ShapeInit);
QRV_PLUGIN_HANDLER(ShapeDispose);
QRV_PLUGIN_HANDLER(ShapeMouseDown);
QRV_PLUGIN_HANDLER(ShapeMouseStillDown);
QRV_PLUGIN_HANDLER(ShapeMouseUp);
QRV_PLUGIN_HANDLER(ShapeDraw);
QRV_PLUGIN_HANDLER(ShapeContainsPoint);
QRV_PLUGIN_HANDLER(ShapeGetDrawRect);
QRV_PLUGIN_HANDLER(ShapeWriteObjectData);
QRV_PLUGIN_HANDLER(ShapeReadObjectData);
QRV_PLUGIN_HANDLER(ShapeReadAndUpgradeObjectData);
QRV_PLUGIN_HANDLER(ShapeReadObjectStream);
QRV_PLUGIN_HANDLER(ShapeSetProperty);
QRV_PLUGIN_HANDLER(ShapeGetProperty);
QRV_PLUGIN_HANDLER(ShapeGetContentsKind);
QRV_PLUGIN_HANDLER(ShapeSetStyle);
QRV_PLUGIN_HANDLER(ShapeSetArrows);
QRV_PLUGIN_HANDLER(ShapeSetLineSize);
QRV_PLUGIN_HANDLER(ShapeSetTextHeight);
QRV_PLUGIN_HANDLER(ShapeSetTextSize);
QRV_PLUGIN_HANDLER(ShapeSetEndpoints);
QRV_PLUGIN_HANDLER(ShapeGetEndpoints);
QRV_PLUGIN_HANDLER(ShapeGetClassNumber);

}  // namespace qrvshp
