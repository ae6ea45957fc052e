// plugins/cardobjects/qrvbtn_p/button_class.cpp: a new button, the setters
// and getters that do more than store a field, the text style record and
// mouse tracking.
#include "plugins/cardobjects/qrvbtn_p/button_object.h"

namespace qrvbtn {
namespace {

int32_t Argument(intptr_t unit) { return static_cast<int32_t>(static_cast<uint32_t>(unit)); }

constexpr int16_t kNewTextHeight = 16;
constexpr ButtonRect kNewBounds{0, 0, 22, 100};

}  // namespace

QRV_PLUGIN_HANDLER(ButtonInit) {
    const intptr_t object = Self(receiver);
    SendToCardObject(object, msgInit, a1, a2, a3, a4, a5, a6, a7, a8);
    const auto textSize = static_cast<int16_t>(Plgr(object, kPlgrDefaultTextSize, 0));
    *FieldsOf(object) = ButtonFields{255, 0, 1, 0, 1, 0, 0, kNative, 1, 0, textSize, 0, kNewTextHeight};
    ButtonRect bounds = kNewBounds;
    Send(object, msgSetRect, Unit(&bounds));
    return 0;
}

QRV_PLUGIN_HANDLER(ButtonSetHilite) {
    const intptr_t object = Self(receiver);
    ButtonFields* fields = FieldsOf(object);
    if ((fields->stateFlags & kHiliteBit) == (a1 & 0xFF)) return 0;
    fields->stateFlags =
        static_cast<uint8_t>((fields->stateFlags & ~kHiliteBit) | (Argument(a1) != 0 ? kHiliteBit : 0));
    PostFieldChange(object);
    return 0;
}

QRV_PLUGIN_HANDLER(ButtonGetHilite) { return FieldsOf(Self(receiver))->stateFlags & kHiliteBit; }

// The request differs from the current state when its low byte equals the
// disabled bit: 1 (enable) while disabled, 0 (disable) while enabled.
QRV_PLUGIN_HANDLER(ButtonSetEnable) {
    const intptr_t object = Self(receiver);
    ButtonFields* fields = FieldsOf(object);
    const int disabled = (fields->stateFlags & kDisabledBit) != 0 ? 1 : 0;
    if ((a1 & 0xFF) != disabled) return 0;
    fields->stateFlags =
        static_cast<uint8_t>((fields->stateFlags & ~kDisabledBit) | (Argument(a1) == 0 ? kDisabledBit : 0));
    PostFieldChange(object);
    return 0;
}

QRV_PLUGIN_HANDLER(ButtonGetEnable) { return (FieldsOf(Self(receiver))->stateFlags & kDisabledBit) == 0 ? 1 : 0; }

// The old draw rectangle is redrawn: the default style's is larger.
QRV_PLUGIN_HANDLER(ButtonSetStyle) {
    const intptr_t object = Self(receiver);
    if (WidenField(FieldsOf(object)->style) == WidenArgument(a1)) return 0;
    ButtonRect old{0, 0, 0, 0};
    Send(object, msgGetDrawRect, Unit(&old));
    FieldsOf(object)->style = static_cast<int8_t>(a1);
    PluginCall(object, kHostPostAllChanges, object);
    Send(object, msgRedrawArea, Unit(&old));
    Send(object, msgSetPartChanged, 1);
    return 0;
}

// A size outside 1 to 255 is ignored. The line height follows the font even
// when the size is unchanged, unless it already has the proportional value.
QRV_PLUGIN_HANDLER(ButtonSetTextSize) {
    const intptr_t object = Self(receiver);
    const int32_t size = Argument(a1);
    if (size < 1 || size > 255) return 0;
    const ButtonFields* fields = FieldsOf(object);
    if (fields->textSize == size && fields->textHeight == size + size / 3) return 0;
    const auto height =
        static_cast<int16_t>(Plgr(object, kPlgrFontLineHeight, fields->textFont, fields->textStyle, size));
    FieldsOf(object)->textSize = static_cast<int16_t>(size);
    FieldsOf(object)->textHeight = height;
    Send(object, msgSetPartChanged, 1);
    PluginCall(object, kHostPostAllChanges, object);
    return 0;
}

// Mouse tracking: nothing at all while the button is disabled.
QRV_PLUGIN_HANDLER(ButtonMouseDown) {
    const intptr_t object = Self(receiver);
    const ButtonFields* fields = FieldsOf(object);
    if ((fields->stateFlags & kDisabledBit) != 0) return 0;
    if (fields->autoHilite != 0) {
        const intptr_t hilite = IsGlyphStyle(fields->style) ? ((fields->stateFlags & kHiliteBit) == 0 ? 1 : 0) : 1;
        Send(object, msgSetHilite, hilite);
        ClassData()->pressedState = static_cast<int16_t>(Send(object, msgGetHilite));
    }
    SendScriptMessage(object, Argument(a4) == 2 ? "doubleclick" : "mousedown");
    return 0;
}

// A check box or radio button shows the toggled state while the pointer is
// inside and the state from before the press while it is outside.
QRV_PLUGIN_HANDLER(ButtonMouseStillDown) {
    const intptr_t object = Self(receiver);
    const ButtonFields* fields = FieldsOf(object);
    if ((fields->stateFlags & kDisabledBit) != 0) return 0;
    if (fields->autoHilite != 0 && a1 != 0) {
        const int8_t style = fields->style;
        const bool inside = RectHasPoint(object, *reinterpret_cast<const ButtonPoint*>(a1), RectOf(object));
        const bool hilite = IsGlyphStyle(style) ? (ClassData()->pressedState == (inside ? 1 : 0)) : inside;
        Send(object, msgSetHilite, hilite ? 1 : 0);
    }
    SendScriptMessage(object, "mousestilldown");
    return 0;
}

QRV_PLUGIN_HANDLER(ButtonMouseUp) {
    const intptr_t object = Self(receiver);
    const ButtonFields* fields = FieldsOf(object);
    if ((fields->stateFlags & kDisabledBit) != 0) return 0;
    if (fields->autoHilite != 0 && !IsGlyphStyle(fields->style)) Send(object, msgSetHilite, 0);
    if (a1 != 0 && RectHasPoint(object, *reinterpret_cast<const ButtonPoint*>(a1), RectOf(object))) {
        SendScriptMessage(object, "mouseup");
    }
    return 0;
}

}  // namespace qrvbtn
