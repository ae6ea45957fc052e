// plugins/cardobjects/qrvbmp_p/bitmap_class.cpp: a new bitmap, its two owned
// objects through the object's life, the setters and getters, and the
// change of the picture layer's class with the colour depth.
#include "plugins/cardobjects/qrvbmp_p/bitmap_object.h"

namespace qrvbmp {
namespace {

// These message handlers work on the BitmapFields record that FieldsOf finds for the object, and
// pass messages on to its picture layer, its name label or the base class. The label exists only
// while the name is shown: BitmapCommitChanges compares the flag with the label and calls
// MakeLabel or DropLabel. Between labels the record holds the text attributes, which
// KeepLabelAttributes reads back before a label goes. A typical setter leaves an unchanged value
// alone, otherwise stores it, tells the owned object, posts a redraw and marks the object changed.
// Pointers into the record are fetched again after calls to other objects rather than kept across
// them.
int32_t Argument(intptr_t unit) { return static_cast<int32_t>(static_cast<uint32_t>(unit)); }

constexpr BitmapRect kNewBounds{0, 0, 70, 100};

intptr_t LayerOf(intptr_t object) { return FieldsOf(object)->paintLayer; }
// 0 means that there is no label at present.
intptr_t LabelOf(intptr_t object) { return FieldsOf(object)->nameLabel; }

// To the layer only when it answers the selector.
void TellLayer(intptr_t object, Selector selector, intptr_t value) {
    // ChangeLayerDepth can put a layer of another class in the field, so what the layer answers is
    // asked each time.
    const intptr_t layer = LayerOf(object);
    if (RespondsTo(object, layer, selector)) SendTo(object, layer, selector, value);
}

void MarkChanged(intptr_t object) { Send(object, msgSetPartChanged, 1); }

// The label colours are stored in 8 bits; without this test 256 would be stored as 0.
bool IsColorIndex(int32_t value) { return value >= 0 && value <= 255; }

// The label takes the stored attributes; see msgCommitChanges.
void MakeLabel(intptr_t object) {
    const intptr_t label = Obut(object, kObutNewInstance, kLabelClassCode);
    // On failure nameLabel stays 0, so the next commit with the name still shown tries again.
    if (label == 0) return;
    SendTo(object, label, msgSetLabelIndex, kNamePart);
    SendTo(object, label, msgSetOwner, object);
    FieldsOf(object)->nameLabel = label;
    // A copy gives the sends below one consistent set of values, whatever they cause to happen to
    // the record.
    const BitmapFields f = *FieldsOf(object);
    // The update opened here must be closed by kHostEndUpdate below, so nothing in between may
    // return early.
    PluginCall(object, kHostBeginUpdate, label);
    // Visibility is not among the stored label attributes; the bitmap itself is asked.
    SendTo(object, label, msgSetVisible, Send(object, msgGetVisible));
    SendTo(object, label, msgSetForeColor, f.labelTextColor);
    SendTo(object, label, msgSetBackColor, f.labelBackColor);
    SendTo(object, label, msgSetStyle, f.style);
    SendTo(object, label, msgSetFontNumber, f.labelFont);
    SendTo(object, label, msgSetFontFace, f.labelFace);
    SendTo(object, label, msgSetFontSize, f.labelSize);
    SendTo(object, label, msgSetTextJustify, f.labelAlign);
    PluginCall(object, kHostEndUpdate, label);
}

void DropLabel(intptr_t object) {
    // The attributes must be read while the label can still answer, or the next label would start
    // from old values.
    KeepLabelAttributes(object);
    const intptr_t label = LabelOf(object);
    // The field is cleared before the dispose, so code that runs during it finds no label.
    FieldsOf(object)->nameLabel = 0;
    SendTo(object, label, msgDispose);
}

// A label attribute setter: the field, then the label when there is one.
template <auto Member>
void SetLabelField(intptr_t object, Selector selector, int32_t value, bool postAll) {
    auto& field = FieldsOf(object)->*Member;
    // Callers pass a value already cut to the field's width or checked for range, so that the
    // comparison can match: font number 70000 arrives here as 4464.
    if (WidenField(field) == value) return;
    field = static_cast<std::remove_reference_t<decltype(field)>>(value);
    SendTo(object, LabelOf(object), selector, value);
    // Font number, face and size post all changes; alignment and the colours need only a redraw.
    if (postAll) {
        PluginCall(object, kHostPostAllChanges, object);
    } else {
        PostRedraw(object);
    }
    MarkChanged(object);
}

// A getter that asks the label while it exists.
template <auto Member>
intptr_t LabelOrField(intptr_t object, Selector labelSelector) {
    // The record can lag behind a live label until KeepLabelAttributes runs, so the label's answer
    // goes first.
    const intptr_t label = LabelOf(object);
    if (label != 0) return SendTo(object, label, labelSelector);
    return WidenField(FieldsOf(object)->*Member);
}

// Sets or clears one bit and leaves the others as they are; any non-zero value counts as on. It
// reports nothing, so callers compare the field before and after to see whether it changed.
template <uint8_t BitmapFields::*Member, uint8_t Bit>
void SetBit(intptr_t object, intptr_t value) {
    const bool on = Argument(value) != 0;
    uint8_t& field = FieldsOf(object)->*Member;
    if (((field & Bit) != 0) == on) return;
    field = static_cast<uint8_t>(on ? (field | Bit) : (field & ~Bit));
}

}  // namespace

void KeepLabelAttributes(intptr_t object) {
    const intptr_t label = LabelOf(object);
    if (label == 0) return;
    const auto face = static_cast<uint8_t>(SendTo(object, label, msgGetFontFace));
    const auto align = static_cast<int8_t>(SendTo(object, label, msgGetTextJustify));
    const auto back = static_cast<uint8_t>(SendTo(object, label, msgGetBackColor));
    const auto text = static_cast<uint8_t>(SendTo(object, label, msgGetForeColor));
    const auto font = static_cast<int16_t>(SendTo(object, label, msgGetFontNumber));
    const auto size = static_cast<int16_t>(SendTo(object, label, msgGetFontSize));
    // The pointer is fetched only after the six questions to the label, so none of those calls can
    // leave it out of date.
    BitmapFields* f = FieldsOf(object);
    f->labelFace = face;
    f->labelAlign = align;
    f->labelBackColor = back;
    f->labelTextColor = text;
    f->labelFont = font;
    f->labelSize = size;
}

// The host refuses to turn a layer into a DYUV still; stored DYUV data
// needs one all the same, so the bitmap makes it itself.
void ChangeLayerDepth(intptr_t object, int16_t depthCode) {
    intptr_t layer = LayerOf(object);
    BitmapRect rect{0, 0, 0, 0};
    // The rectangle is read first because both the conversion and a replacement layer need it.
    SendTo(object, layer, msgGetRect, Unit(&rect));
    // The call gets the address of layer and may put a different one there, so the field takes
    // over whatever comes back.
    if (Obut(object, kObutConvertPictureLayer, Unit(&layer), depthCode, Unit(&rect)) != 0 && layer != 0) {
        FieldsOf(object)->paintLayer = layer;
    } else if (depthCode == kDepthDyuv && SendTo(object, layer, msgGetColorDepth) != kDepthDyuv) {
        // Reached when the conversion failed and the layer is not DYUV already. If no new layer
        // can be made, the old one stays in place.
        const intptr_t still = Obut(object, kObutNewInstance, kDyuvKind);
        if (still != 0) {
            SendTo(object, still, msgSetOwner, object);
            SendTo(object, still, msgSetRect, Unit(&rect));
            // The new layer has its owner and rectangle before it goes into the field, and the old
            // one is disposed last, so the field never names a disposed layer.
            FieldsOf(object)->paintLayer = still;
            SendTo(object, layer, msgDispose);
        }
    }
    // Either branch above may have replaced the layer, so it is read again.
    layer = LayerOf(object);
    if (RespondsTo(object, layer, msgSetColorDepth)) {
        SendTo(object, layer, msgSetColorDepth, depthCode);
    } else {
        PostRedraw(object);
    }
}

QRV_PLUGIN_HANDLER(BitmapInit) {
    const intptr_t object = Self(receiver);
    // The base class sets itself up first; the bitmap's own fields are filled in after that.
    SendToCardObject(object, msgInit, a1, a2, a3, a4, a5, a6, a7, a8);
    BitmapFields* f = FieldsOf(object);
    *f = BitmapFields{};
    f->inkEffect = 0;
    f->style = kOpaque;
    f->foreColor = 255;
    f->backColor = 0;
    f->sizeFlags = kAutoResizeBit;
    f->flags = kLongBlockBit;
    // These are only stored here; MakeLabel hands them to the label when a commit creates one.
    f->labelFace = 0;
    f->labelAlign = 1;
    f->labelBackColor = 255;
    f->labelTextColor = 0;
    f->labelFont = 0;
    f->labelSize = 12;
    const intptr_t layer = Obut(object, kObutNewInstance, kPaintLayerClassCode);
    FieldsOf(object)->paintLayer = layer;
    SendTo(object, layer, msgSetPaintLayerOptions, FieldsOf(object)->flags);
    SendTo(object, layer, msgSetOwner, object);
    BitmapRect bounds = kNewBounds;
    // Sent to the object itself so that BitmapSetRect passes the bounds to the layer too, which is
    // why the layer must already be in its field.
    Send(object, msgSetRect, Unit(&bounds));
    return 0;
}

QRV_PLUGIN_HANDLER(BitmapDispose) {
    const intptr_t object = Self(receiver);
    const intptr_t layer = LayerOf(object);
    const intptr_t label = LabelOf(object);
    // Both fields are cleared before anything is disposed, so a message that arrives meanwhile
    // does not reach a dying layer or label. The base class goes last.
    FieldsOf(object)->paintLayer = 0;
    FieldsOf(object)->nameLabel = 0;
    SendTo(object, layer, msgDispose);
    SendTo(object, label, msgDispose);
    return SendToCardObject(object, msgDispose, a1, a2, a3, a4, a5, a6, a7, a8);
}

// (flags)
QRV_PLUGIN_HANDLER(BitmapCommitChanges) {
    const intptr_t object = Self(receiver);
    const bool showName = (FieldsOf(object)->flags & kShowNameBit) != 0;
    // The label is made or dropped before the commit is passed on, so a new label takes part in
    // this same commit.
    if (showName && LabelOf(object) == 0) MakeLabel(object);
    if (!showName && LabelOf(object) != 0) DropLabel(object);
    BitmapRect bounds = RectOf(object);
    SendTo(object, LayerOf(object), msgSetRect, Unit(&bounds));
    // The layer gets the flags without the redraw bit; the label and the base class get them
    // whole.
    SendTo(object, LayerOf(object), msgCommitChanges, a1 & ~kRedrawCommitBit);
    SendTo(object, LabelOf(object), msgCommitChanges, a1);
    return SendToCardObject(object, msgCommitChanges, a1, a2, a3, a4, a5, a6, a7, a8);
}

QRV_PLUGIN_HANDLER(BitmapSetVisible) {
    const intptr_t object = Self(receiver);
    // When showing, the label is told before the object; when hiding, after it. The label is thus
    // already visible as the object appears and stays so until the object has gone.
    if (Argument(a1) != 0) {
        SendTo(object, LabelOf(object), msgSetVisible, a1);
        return SendToCardObject(object, msgSetVisible, a1, a2, a3, a4, a5, a6, a7, a8);
    }
    const intptr_t answer = SendToCardObject(object, msgSetVisible, a1, a2, a3, a4, a5, a6, a7, a8);
    SendTo(object, LabelOf(object), msgSetVisible, a1);
    return answer;
}

QRV_PLUGIN_HANDLER(BitmapSetRect) {
    const intptr_t object = Self(receiver);
    // The batch brackets all three rectangle changes, and the closing call must be reached on
    // every path.
    DrawingBatch(object, true);
    SendTo(object, LayerOf(object), msgSetRect, a1);
    SendTo(object, LabelOf(object), msgSetRect, a1);
    const intptr_t answer = SendToCardObject(object, msgSetRect, a1, a2, a3, a4, a5, a6, a7, a8);
    DrawingBatch(object, false);
    return answer;
}

QRV_PLUGIN_HANDLER(BitmapGetObjectSize) {
    const intptr_t object = Self(receiver);
    // The total counts the object together with the layer and label it owns.
    return SendToCardObject(object, msgGetObjectSize) + SendTo(object, LayerOf(object), msgGetObjectSize) +
           SendTo(object, LabelOf(object), msgGetObjectSize);
}

QRV_PLUGIN_HANDLER(BitmapSetDataChanged) {
    const intptr_t object = Self(receiver);
    SendToCardObject(object, msgSetDataChanged, a1);
    SendTo(object, LayerOf(object), msgSetDataChanged, a1);
    return 0;
}

QRV_PLUGIN_HANDLER(BitmapGetDataChanged) {
    const intptr_t object = Self(receiver);
    // Either one being changed is enough, and the answer is always 0 or 1. BitmapSetDataChanged
    // writes to both, so clearing there resets both.
    return SendToCardObject(object, msgGetDataChanged) != 0 || SendTo(object, LayerOf(object), msgGetDataChanged) != 0
               ? 1
               : 0;
}

QRV_PLUGIN_HANDLER(BitmapEndEditing) {
    const intptr_t object = Self(receiver);
    const intptr_t layer = LayerOf(object);
    if (RespondsTo(object, layer, msgEndEditing)) SendTo(object, layer, msgEndEditing, a1, a2, a3, a4);
    SendToCardObject(object, msgEndEditing, a1, a2, a3, a4, a5, a6, a7, a8);
    // Outside edit mode no redraw is posted.
    if (InEditMode(object)) PostRedraw(object);
    return 1;
}

// The bitmap answers with itself, not with its layer or label.
QRV_PLUGIN_HANDLER(BitmapGetTarget) { return Self(receiver); }

// Only kTransparent counts; kShadow answers 0.
QRV_PLUGIN_HANDLER(BitmapIsPictureTransparent) { return FieldsOf(Self(receiver))->style == kTransparent ? 1 : 0; }

QRV_PLUGIN_HANDLER(BitmapCompactForPurge) {
    const intptr_t object = Self(receiver);
    const intptr_t layer = LayerOf(object);
    // A layer that does not take the selector gives the answer 1.
    if (!RespondsTo(object, layer, msgCompactForPurge)) return 1;
    return SendTo(object, layer, msgCompactForPurge, a1, a2);
}

// (chunk list, out 16-bit kind, out 32-bit second value)
QRV_PLUGIN_HANDLER(BitmapGetContentsKind) {
    // Each out pointer is optional and is skipped when it is null.
    if (a2 != 0) *reinterpret_cast<int16_t*>(a2) = 3;
    if (a3 != 0) *reinterpret_cast<int32_t*>(a3) = 0;
    return 1;
}

QRV_PLUGIN_HANDLER(BitmapSetInkEffect) {
    const intptr_t object = Self(receiver);
    const intptr_t layer = LayerOf(object);
    // Without a layer that takes the effect nothing is stored, unlike the fore colour, which is
    // kept in any case.
    if (!RespondsTo(object, layer, msgSetInkEffect)) return 0;
    if (WidenField(FieldsOf(object)->inkEffect) == WidenArgument(a1)) return 0;
    FieldsOf(object)->inkEffect = static_cast<uint8_t>(a1);
    SendTo(object, layer, msgSetInkEffect, a1);
    PostRedraw(object);
    MarkChanged(object);
    return 0;
}

// The label's text stays readable on the new style.
QRV_PLUGIN_HANDLER(BitmapSetStyle) {
    const intptr_t object = Self(receiver);
    if (WidenField(FieldsOf(object)->style) == WidenArgument(a1)) return 0;
    const auto style = static_cast<int8_t>(a1);
    // Opened only after the early return for an unchanged style, so each batch that starts also
    // ends.
    DrawingBatch(object, true);
    FieldsOf(object)->style = style;
    const auto text = static_cast<int32_t>(Send(object, msgGetLabelTextColor));
    // With the initial colours, text 0 on 255, a change to kTransparent makes the text 255. Going
    // back to kOpaque finds text and background both 255 and makes the text 0 again.
    if (style == kTransparent || style == kShadow) {
        if (text == 0) Send(object, msgSetLabelTextColor, 255);
    } else if (text == static_cast<int32_t>(Send(object, msgGetRunBackColor))) {
        // Text that equals its background becomes 0, or 255 if it was 0 already.
        Send(object, msgSetLabelTextColor, text != 0 ? 0 : 255);
    }
    SendTo(object, LabelOf(object), msgSetStyle, style);
    DrawingBatch(object, false);
    PostRedraw(object);
    MarkChanged(object);
    return 0;
}

QRV_PLUGIN_HANDLER(BitmapSetForeColor) {
    const intptr_t object = Self(receiver);
    const int32_t color = Argument(a1);
    // A colour out of range raises a script error and leaves the object as it was.
    if (!IsColorIndex(color)) {
        Raise(object, kScriptErrorNeedColor);
        return 0;
    }
    if (FieldsOf(object)->foreColor == color) return 0;
    FieldsOf(object)->foreColor = static_cast<int16_t>(color);
    TellLayer(object, msgSetInkLevel, color);
    PostRedraw(object);
    MarkChanged(object);
    return 0;
}

QRV_PLUGIN_HANDLER(BitmapSetBackColor) {
    const intptr_t object = Self(receiver);
    const int32_t color = Argument(a1);
    if (!IsColorIndex(color)) {
        Raise(object, kScriptErrorNeedColor);
        return 0;
    }
    if (FieldsOf(object)->backColor == color) return 0;
    FieldsOf(object)->backColor = static_cast<int16_t>(color & 0xFF);
    PostRedraw(object);
    MarkChanged(object);
    // The label's background follows the bitmap's, but only when the bitmap's colour really
    // changes; setting the label's background alone does not touch backColor.
    Send(object, msgSetRunBackColor, color);
    return 0;
}

QRV_PLUGIN_HANDLER(BitmapSetScaleToFit) {
    const intptr_t object = Self(receiver);
    const uint8_t before = FieldsOf(object)->flags;
    SetBit<&BitmapFields::flags, kScaleToFitBit>(object, a1);
    // SetBit changes no other bit, so comparing the whole byte tells whether the setting changed.
    if (FieldsOf(object)->flags == before) return 0;
    TellLayer(object, msgSetPaintLayerOptions, FieldsOf(object)->flags);
    PostRedraw(object);
    MarkChanged(object);
    return 0;
}

// The label follows at the next commit.
QRV_PLUGIN_HANDLER(BitmapSetShowName) {
    const intptr_t object = Self(receiver);
    const uint8_t before = FieldsOf(object)->flags;
    SetBit<&BitmapFields::flags, kShowNameBit>(object, a1);
    if (FieldsOf(object)->flags == before) return 0;
    const intptr_t layer = LayerOf(object);
    // The redraw is posted only when the layer takes the options; the object is marked changed
    // either way.
    if (RespondsTo(object, layer, msgSetPaintLayerOptions)) {
        SendTo(object, layer, msgSetPaintLayerOptions, FieldsOf(object)->flags);
        PostRedraw(object);
    }
    MarkChanged(object);
    return 0;
}

QRV_PLUGIN_HANDLER(BitmapSetAutoResize) {
    const intptr_t object = Self(receiver);
    const uint8_t before = FieldsOf(object)->sizeFlags;
    SetBit<&BitmapFields::sizeFlags, kAutoResizeBit>(object, a1);
    if (FieldsOf(object)->sizeFlags == before) return 0;
    PostRedraw(object);
    MarkChanged(object);
    // Switching the option on fits the object at once; switching it off leaves the size as it is.
    if ((FieldsOf(object)->sizeFlags & kAutoResizeBit) != 0) Send(object, msgFitToPicture);
    return 0;
}

QRV_PLUGIN_HANDLER(BitmapSetFontNumber) {
    SetLabelField<&BitmapFields::labelFont>(Self(receiver), msgSetFontNumber, static_cast<int16_t>(a1), true);
    return 0;
}
QRV_PLUGIN_HANDLER(BitmapSetFontFace) {
    SetLabelField<&BitmapFields::labelFace>(Self(receiver), msgSetFontFace, static_cast<uint8_t>(a1), true);
    return 0;
}
QRV_PLUGIN_HANDLER(BitmapSetTextJustify) {
    SetLabelField<&BitmapFields::labelAlign>(Self(receiver), msgSetTextJustify, static_cast<int8_t>(a1), false);
    return 0;
}
// A size outside 1 to 255 is ignored.
QRV_PLUGIN_HANDLER(BitmapSetFontSize) {
    const int32_t size = Argument(a1);
    // The test uses the full 32-bit value, so 65548 is ignored and not cut to 12.
    if (size < 1 || size > 255) return 0;
    SetLabelField<&BitmapFields::labelSize>(Self(receiver), msgSetFontSize, size, true);
    return 0;
}

template <uint8_t BitmapFields::*Member>
intptr_t SetLabelColor(intptr_t object, Selector labelSelector, intptr_t value) {
    const int32_t color = Argument(value);
    // The range is checked before the batch opens, so the error path has nothing to close.
    // SetLabelField may return early for an unchanged colour, and the batch is still closed here.
    if (!IsColorIndex(color)) {
        Raise(object, kScriptErrorNeedColor);
        return 0;
    }
    DrawingBatch(object, true);
    SetLabelField<Member>(object, labelSelector, color, false);
    DrawingBatch(object, false);
    return 0;
}
QRV_PLUGIN_HANDLER(BitmapSetLabelTextColor) {
    return SetLabelColor<&BitmapFields::labelTextColor>(Self(receiver), msgSetForeColor, a1);
}
QRV_PLUGIN_HANDLER(BitmapSetRunBackColor) {
    return SetLabelColor<&BitmapFields::labelBackColor>(Self(receiver), msgSetBackColor, a1);
}

QRV_PLUGIN_HANDLER(BitmapGetScaleToFit) { return (FieldsOf(Self(receiver))->flags & kScaleToFitBit) != 0 ? 1 : 0; }
QRV_PLUGIN_HANDLER(BitmapGetShowName) { return (FieldsOf(Self(receiver))->flags & kShowNameBit) != 0 ? 1 : 0; }
QRV_PLUGIN_HANDLER(BitmapGetAutoResize) { return (FieldsOf(Self(receiver))->sizeFlags & kAutoResizeBit) != 0 ? 1 : 0; }
QRV_PLUGIN_HANDLER(BitmapGetFontNumber) {
    return LabelOrField<&BitmapFields::labelFont>(Self(receiver), msgGetFontNumber);
}
QRV_PLUGIN_HANDLER(BitmapGetFontSize) { return LabelOrField<&BitmapFields::labelSize>(Self(receiver), msgGetFontSize); }
QRV_PLUGIN_HANDLER(BitmapGetFontFace) { return LabelOrField<&BitmapFields::labelFace>(Self(receiver), msgGetFontFace); }
QRV_PLUGIN_HANDLER(BitmapGetTextJustify) {
    return LabelOrField<&BitmapFields::labelAlign>(Self(receiver), msgGetTextJustify);
}
QRV_PLUGIN_HANDLER(BitmapGetLabelTextColor) {
    return LabelOrField<&BitmapFields::labelTextColor>(Self(receiver), msgGetForeColor);
}
QRV_PLUGIN_HANDLER(BitmapGetRunBackColor) {
    return LabelOrField<&BitmapFields::labelBackColor>(Self(receiver), msgGetBackColor);
}
QRV_PLUGIN_HANDLER(BitmapGetLineHeight) {
    const intptr_t object = Self(receiver);
    // The flag decides, not the label: once the name is switched off the answer is 0, even before
    // a commit has dropped the label.
    if ((FieldsOf(object)->flags & kShowNameBit) == 0) return 0;
    return SendTo(object, LabelOf(object), msgGetLineHeight);
}

}  // namespace qrvbmp
