// plugins/common/text_style_record.h: the record the text menus exchange
// with a card object through msgGetTextStyleRecord and msgSetTextStyleRecord,
// its mask bits, and the two handlers of a library whose fields hold
// textFont, textStyle, textSize, textAlign and textHeight.
#pragma once
#include <cstdint>

#include "plugins/common/card_object_support.h"

namespace card_objects {

struct TextStyleRgb {
    uint16_t red, green, blue;
};
struct TextStyleRecord {
    int16_t fontNumber;
    uint8_t face;
    uint8_t reserved;
    int16_t size;
    TextStyleRgb color;
    int16_t alignment;
    int16_t lineHeight;
};
static_assert(sizeof(TextStyleRecord) == 16);
constexpr int16_t kStyleMaskFont = 0x01;
constexpr int16_t kStyleMaskFace = 0x02;
constexpr int16_t kStyleMaskSize = 0x04;
constexpr int16_t kStyleMaskAlignment = 0x20;
constexpr int16_t kStyleMaskLineHeight = 0x40;

// (out mask, out record), either null: the mask names the font, face, size
// and alignment; the line height is filled in as well, the colour is not.
template <auto FieldsOf>
QRV_PLUGIN_HANDLER(GetTextStyleRecordOfFields) {
    const auto* fields = FieldsOf(Self(receiver));
    auto* mask = reinterpret_cast<int16_t*>(a1);
    auto* record = reinterpret_cast<TextStyleRecord*>(a2);
    if (mask != nullptr) *mask = kStyleMaskFont | kStyleMaskFace | kStyleMaskSize | kStyleMaskAlignment;
    if (record != nullptr) {
        record->fontNumber = fields->textFont;
        record->face = static_cast<uint8_t>(fields->textStyle);
        record->size = fields->textSize;
        record->alignment = fields->textAlign;
        record->lineHeight = fields->textHeight;
    }
    return 0;
}

// (mask, record): each masked part through the object's own setter.
QRV_PLUGIN_HANDLER(SetTextStyleFromRecord);

}  // namespace card_objects
