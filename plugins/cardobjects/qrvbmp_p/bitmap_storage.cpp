// plugins/cardobjects/qrvbmp_p/bitmap_storage.cpp: the bitmap's block after
// the card object's. The block, big-endian:
//   OFFSET  SIZE  FIELD
//      0      1   inkEffect
//      1      1   style
//      2      2   foreColor
//      4      2   backColor
//      6      1   sizeFlags (bit 0 autoresize)
//      7      1   flags (bit 0 scaletofit, bit 1 showname, bit 2 long block)
//      8     10   stamp: 0x11335577, 0, 1, 0, 0, then 26 as 16 bits
//     18      1   labelFace
//     19      1   labelAlign
//     20      1   labelBackColor
//     21      1   labelTextColor
//     22      2   labelFont
//     24      2   labelSize
// An older writer's block lacks flags bit 2 and ends after offset 7. The
// picture itself travels as the part's 'data' chunk.
#include "plugins/cardobjects/qrvbmp_p/bitmap_object.h"
#include "plugins/common/stored_fields.h"

namespace qrvbmp {
namespace {

constexpr uint8_t kStamp[10] = {0x11, 0x33, 0x55, 0x77, 0, 1, 0, 0, 0, kStoredSize};

// The short block's first seven fields, then its flags; the long block's
// label fields after the stamp.
using LeadingFields = StoredFields<&BitmapFields::inkEffect, &BitmapFields::style, &BitmapFields::foreColor,
                                   &BitmapFields::backColor, &BitmapFields::sizeFlags>;
using ShortRecord = StoredFields<&BitmapFields::inkEffect, &BitmapFields::style, &BitmapFields::foreColor,
                                 &BitmapFields::backColor, &BitmapFields::sizeFlags, &BitmapFields::flags>;
using LabelFields = StoredFields<&BitmapFields::labelFace, &BitmapFields::labelAlign, &BitmapFields::labelBackColor,
                                 &BitmapFields::labelTextColor, &BitmapFields::labelFont, &BitmapFields::labelSize>;
static_assert(ShortRecord::kSize == kShortStoredSize);
static_assert(ShortRecord::kSize + sizeof kStamp + LabelFields::kSize == kStoredSize);

void TellLayer(intptr_t object, Selector selector, intptr_t value) {
    const intptr_t layer = FieldsOf(object)->paintLayer;
    if (RespondsTo(object, layer, selector)) SendTo(object, layer, selector, value);
}

}  // namespace

// (measure only, block, position)
QRV_PLUGIN_HANDLER(BitmapWriteObjectData) {
    const intptr_t object = Self(receiver);
    const intptr_t base = SendToCardObject(object, msgWriteObjectData, a1, a2, a3);
    const intptr_t sizeOnly = a1 != 0 ? 1 : 0;
    if (sizeOnly == 0) {
        KeepLabelAttributes(object);
        BitmapFields* f = FieldsOf(object);
        f->flags |= kLongBlockBit;
        for (int k = 0; k < 10; ++k) f->stamp[k] = kStamp[k];
        if (!MakeBlockRoom(object, a2, a3, base, kStoredSize)) return base;
    }
    const BitmapFields f = *FieldsOf(object);
    auto at = static_cast<int32_t>(a3 + base);
    LeadingFields::Write(object, a2, &at, f, sizeOnly);
    WriteByte(object, a2, &at, static_cast<uint8_t>(f.flags | kLongBlockBit), sizeOnly);
    WriteBe32(object, a2, &at, 0x11335577, sizeOnly);
    WriteByte(object, a2, &at, 0, sizeOnly);
    WriteByte(object, a2, &at, 1, sizeOnly);
    WriteByte(object, a2, &at, 0, sizeOnly);
    WriteByte(object, a2, &at, 0, sizeOnly);
    WriteBe16(object, a2, &at, kStoredSize, sizeOnly);
    LabelFields::Write(object, a2, &at, f, sizeOnly);
    return base + kStoredSize;
}

// (block, position). The fields are replaced all at once; a block too short
// for what its flags announce leaves them as they were.
QRV_PLUGIN_HANDLER(BitmapReadObjectData) {
    const intptr_t object = Self(receiver);
    PluginCall(object, kHostBeginUpdate, object);
    const intptr_t base = SendToCardObject(object, msgReadObjectData, a1, a2, a3, a4, a5, a6, a7, a8);
    const int64_t start = int64_t{a2} + base;
    const int64_t size = a1 != 0 ? PluginCall(object, kHostHandleSize, a1) : 0;
    intptr_t length = kShortStoredSize;
    if (start >= 0 && start + kShortStoredSize <= size) {
        auto at = static_cast<int32_t>(start);
        BitmapFields f = *FieldsOf(object);
        ShortRecord::Read(object, a1, &at, f);
        bool whole = true;
        if ((f.flags & kLongBlockBit) != 0) {
            length = kStoredSize;
            whole = start + kStoredSize <= size;
            if (whole) {
                for (uint8_t& byte : f.stamp) byte = ReadByte(object, a1, &at);
                if (f.stamp[4] == 0 && f.stamp[5] == 0) f.sizeFlags = 0;
                LabelFields::Read(object, a1, &at, f);
                if (f.labelTextColor == 255 && (f.style == kTransparent || f.style == kShadow)) {
                    f.labelBackColor = 255;
                }
            }
        } else {
            f.labelFont = 0;
            f.labelSize = 12;
            f.labelFace = 0;
            f.labelAlign = 1;
            f.labelTextColor = 0;
            f.labelBackColor = 255;
        }
        if (whole) {
            if ((f.flags & kLongBlockBit) == 0) Send(object, msgSetSharedData, 0);
            const BitmapFields now = *FieldsOf(object);
            f.paintLayer = now.paintLayer;
            f.nameLabel = now.nameLabel;
            *FieldsOf(object) = f;
            TellLayer(object, msgSetInkEffect, f.inkEffect);
            TellLayer(object, msgSetInkLevel, f.foreColor);
            TellLayer(object, msgSetPaintLayerOptions, f.flags);
            PluginCall(object, kHostPostAllChanges, object);
        }
    }
    PluginCall(object, kHostEndUpdate, object);
    return base + length;
}

}  // namespace qrvbmp
