// plugins/common/text_style_record.cpp: a text style record applied to a
// card object.
#include "plugins/common/text_style_record.h"

namespace card_objects {

// In this order, so that an explicit line height wins over the size's.
QRV_PLUGIN_HANDLER(SetTextStyleFromRecord) {
    const intptr_t object = Self(receiver);
    const auto mask = static_cast<int16_t>(a1);
    const auto* given = reinterpret_cast<const TextStyleRecord*>(a2);
    if (given == nullptr) return 0;
    const TextStyleRecord record = *given;
    if ((mask & kStyleMaskFont) != 0) Send(object, msgSetTextFont, record.fontNumber);
    if ((mask & kStyleMaskFace) != 0) Send(object, msgSetTextStyle, record.face);
    if ((mask & kStyleMaskSize) != 0) Send(object, msgSetTextSize, record.size);
    if ((mask & kStyleMaskLineHeight) != 0) Send(object, msgSetTextHeight, record.lineHeight);
    if ((mask & kStyleMaskAlignment) != 0) Send(object, msgSetTextAlign, record.alignment);
    return 0;
}

}  // namespace card_objects
