// plugins/cardobjects/qrvshp_p/shape_storage.cpp: the shape's 28 bytes
// after the card object's block, the upgrade of old colours, and the private
// copy of the content data. The block, big-endian:
//   OFFSET  SIZE  FIELD
//      0      1   lineColor
//      1      1   fillColor
//      2      1   showName
//      3      1   hilite
//      4      1   autoHilite
//      5      1   style
//      6      1   textAlign
//      7      1   arrows
//      8      2   textFont
//     10      2   textSize
//     12      2   textStyle
//     14      2   textHeight
//     16      2   pattern
//     18      2   linePattern
//     20      2   lineSize
//     22      1   upgraded
//     23      1   reversed
//     24      1   filled
//     25      1   noEvents
//     26      1   hiliteColor
//     27      1   reserved, kept as read
#include "plugins/cardobjects/qrvshp_p/shape_object.h"
#include "plugins/common/stored_fields.h"

namespace qrvshp {
namespace {

using ShapeRecord =
    StoredFields<&ShapeFields::lineColor, &ShapeFields::fillColor, &ShapeFields::showName, &ShapeFields::hilite,
                 &ShapeFields::autoHilite, &ShapeFields::style, &ShapeFields::textAlign, &ShapeFields::arrows,
                 &ShapeFields::textFont, &ShapeFields::textSize, &ShapeFields::textStyle, &ShapeFields::textHeight,
                 &ShapeFields::pattern, &ShapeFields::linePattern, &ShapeFields::lineSize, &ShapeFields::upgraded,
                 &ShapeFields::reversed, &ShapeFields::filled, &ShapeFields::noEvents, &ShapeFields::hiliteColor,
                 &ShapeFields::reserved>;
static_assert(ShapeRecord::kSize == kStoredSize);

void MarkChangedAndRedraw(intptr_t object) {
    Send(object, msgSetPartChanged, 1);
    PostRedraw(object);
}

void FreeContentData(intptr_t object) {
    const intptr_t data = FieldsOf(object)->contentData;
    FieldsOf(object)->contentData = 0;
    if (data != 0) PluginCall(object, kHostFreeHandle, data);
}

}  // namespace

// (measure only, block, position)
QRV_PLUGIN_HANDLER(ShapeWriteObjectData) {
    return WriteRecordAfterCardObject<ShapeRecord, FieldsOf>(Self(receiver), a1, a2, a3);
}

// (block, position). The fields are replaced all at once; a block too short
// for the 28 bytes leaves them as they were. The content data is not stored.
QRV_PLUGIN_HANDLER(ShapeReadObjectData) {
    return ReadRecordAfterCardObject<ShapeRecord, FieldsOf, MarkChangedAndRedraw>(Self(receiver), a1, a2, a3, a4, a5,
                                                                                  a6, a7, a8);
}

// Stored data from before the hilite colour turns its colours once: the old
// hilite colour outlines, the old fill colour hilites, the old outline fills.
QRV_PLUGIN_HANDLER(ShapeReadAndUpgradeObjectData) {
    const intptr_t object = Self(receiver);
    const intptr_t length = Send(object, msgReadObjectData, a1, a2, a3, a4, a5);
    ShapeFields* f = FieldsOf(object);
    if (f->upgraded == 1) return length;
    f->upgraded = 1;
    if (IsClosedKind(f->style)) {
        const uint8_t line = f->lineColor;
        f->lineColor = f->hiliteColor;
        f->hiliteColor = f->fillColor;
        f->fillColor = line;
        PostRedraw(object);
    }
    Send(object, msgSetPartChanged, 1);
    return length;
}

// (block, text position, text length, position, length): the bytes are
// kept until the shape is disposed; it writes no stream of its own.
QRV_PLUGIN_HANDLER(ShapeReadObjectStream) {
    const intptr_t object = Self(receiver);
    Send(object, msgDrawingBatch, 1);
    FreeContentData(object);
    const auto position = static_cast<int32_t>(a4);
    const auto length = static_cast<int32_t>(a5);
    if (length > 0 && a1 != 0 && position >= 0 &&
        int64_t{position} + length <= PluginCall(object, kHostHandleSize, a1)) {
        const intptr_t copy = PluginCall(object, kHostAllocateHandle, length);
        if (copy != 0) {
            const auto* source = *reinterpret_cast<uint8_t**>(a1) + position;
            PluginCall(object, kHostMoveBytes, Unit(source), Unit(*reinterpret_cast<uint8_t**>(copy)), length);
            FieldsOf(object)->contentData = copy;
        }
    }
    PluginCall(object, kHostPostAllChanges, object);
    Send(object, msgDrawingBatch, 0);
    return 0;
}

}  // namespace qrvshp
