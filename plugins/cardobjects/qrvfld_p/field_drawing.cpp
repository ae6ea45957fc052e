// plugins/cardobjects/qrvfld_p/field_drawing.cpp: the field's frame, its name
// label strip and disabled look around the text its text object draws; the
// part that hides what lies below; the text rectangle below the label; and
// the rectangle, activation and visibility the text object shares.
#include "plugins/cardobjects/qrvfld_p/field_object.h"

namespace qrvfld {
namespace {

// The host fills this record through its address, so the order and width of the members must stay
// as they are. Only the descent is used here.
struct FontMetrics {
    int16_t ascent, descent, widest, leading;
};

constexpr intptr_t kBlackIndex = 255;
constexpr intptr_t kWhiteIndex = 0;
constexpr intptr_t kDimBackIndex = 247;
constexpr intptr_t kTextOverMode = 1;
// This is the same bit as kSelectionChange, so a commit that carries it also runs the selection
// step in FieldCommitChanges.
constexpr intptr_t kActivationChange = 16;
constexpr intptr_t kGeometryChange = 4;
constexpr intptr_t kSelectionChange = 0x10;
constexpr intptr_t kViewClassCode = 0x52455648;  // 'REVH'
constexpr uint8_t kStyleEditing = 2;

bool ShowsName(const FieldSettings& settings) { return (settings.optionFlags & kOptionShowName) != 0; }
// The sum is computed as int and narrowed back to the 16 bits of a rectangle's coordinate.
int16_t Add(int16_t value, int delta) { return static_cast<int16_t>(value + delta); }

void SetColors(intptr_t object, intptr_t back, intptr_t fore) {
    PluginCall(object, kHostSetColorIndexes, 0, back, fore);
}
void Line(intptr_t object, int fromH, int fromV, int toH, int toV) {
    PluginCall(object, kHostMovePenTo, 0, fromH, fromV);
    PluginCall(object, kHostDrawLineTo, 0, toH, toV);
}

// The strip the name sits in, inside the frame, never below the field.
FieldRect LabelStrip(const FieldSettings& settings, uint8_t frame, FieldRect bounds) {
    FieldRect strip = bounds;
    if (frame == kRectangle) {
        strip = FieldRect{Add(bounds.top, 1), Add(bounds.left, 1), bounds.bottom, Add(bounds.right, -1)};
    } else if (frame == kShadow) {
        strip = FieldRect{Add(bounds.top, 1), Add(bounds.left, 2), bounds.bottom, Add(bounds.right, -2)};
    }
    strip.bottom = Add(strip.top, settings.labelLineHeight);
    if (strip.bottom > bounds.bottom) strip.bottom = bounds.bottom;
    return strip;
}

// The font, size and face must be set before the name is measured and the metrics are read, as
// both depend on the port's current font.
void DrawLabel(intptr_t object, const FieldSettings& settings, uint8_t frame, FieldRect strip) {
    PluginCall(object, kHostSetPortFontNumber, 0, settings.labelFont);
    PluginCall(object, kHostSetPortFontSize, 0, settings.labelSize);
    PluginCall(object, kHostSetPortFontFace, 0, settings.labelFace);
    // The name is a length-prefixed string: name[0] holds the count and the characters start at
    // name + 1. The 256 bytes cover the longest count a byte can give, 255.
    uint8_t name[256] = {0};
    Send(object, msgGetName, Unit(name));
    const auto width = static_cast<int16_t>(PluginCall(object, kHostMeasureTextRun, 0, Unit(name + 1), 0, name[0]));
    SetColors(object, Send(object, msgGetRunBackColor) & 0xFF, Send(object, msgGetRunColor) & 0xFF);
    // A transparent field keeps what lies below visible behind its name, so its strip is not
    // erased. A shadow field's strip is not erased either.
    if (frame != kTransparent && frame != kShadow) PluginCall(object, kHostRectErase, 0, Unit(&strip));
    FieldRect text = strip;
    Plgr(object, kPlgrRectInset, Unit(&text), settings.wideMargins != 0 ? 5 : 2, 0);
    FontMetrics metrics{};
    PluginCall(object, kHostGetFontMetrics, Unit(&metrics));
    // The baseline sits one descent above the strip's bottom, so the tails of the letters end at
    // the edge. A bottom of 27 and a descent of 4 give 23.
    const int v = text.bottom - metrics.descent;
    int h = text.left;
    // An alignment of -1 is right, 1 is centred and anything else stays left. With a text area
    // from 13 to 107 and a name 40 wide, right starts at 67 and centred at 13 + (107 - 40 - 13) /
    // 2 = 40.
    if (settings.labelAlign == -1) h = text.right - width;
    if (settings.labelAlign == 1) h = text.left + (text.right - width - text.left) / 2;
    PluginCall(object, kHostMovePenTo, 0, h, v);
    PluginCall(object, kHostSetPortTextMode, 0, kTextOverMode);
    PluginCall(object, kHostDrawTextRun, 0, Unit(name + 1), 0, name[0]);
    PluginCall(object, kHostResetColors, 0);
}

// The shadow look: on a 3-D card a sunken frame, else a frame one pixel
// smaller than the bounds with its shadow along the right and bottom.
void DrawShadow(intptr_t object, const FieldSettings& settings, FieldRect r, intptr_t area) {
    // The frame begins below the label, so the name stands above it and not inside.
    if (ShowsName(settings)) r.top = Add(r.top, settings.labelLineHeight);
    const intptr_t owner = Send(object, msgGetOwner);
    // The host send takes all eight arguments; a shorter call leaves it free to write on this frame.
    if (owner != 0 && PluginCall(object, kHostSendUnlessNull, owner, msgGetStyle, 0, 0, 0, 0, 0, 0, 0, 0) == 1) {
        PluginCall(object, kHostRectErase, 0, Unit(&r));
        SendToText(object, msgDraw, area);
        SetColors(object, settings.backColor, kBlackIndex);
        Plgr(object, kPlgrDrawSunkenFrame, 0, Unit(&r));
        return;
    }
    // The smaller rectangle leaves room for the shadow. Bounds of 0, 0, 50, 100 become bottom 49
    // and right 99, and the shadow runs from (99, 2) down to (99, 49) and on to (2, 49). Starting
    // two pixels in leaves the top right and bottom left corners open.
    r.bottom = Add(r.bottom, -1);
    r.right = Add(r.right, -1);
    PluginCall(object, kHostRectErase, 0, Unit(&r));
    SendToText(object, msgDraw, area);
    SetColors(object, settings.backColor, kBlackIndex);
    Line(object, r.right, r.top + 2, r.right, r.bottom);
    PluginCall(object, kHostDrawLineTo, 0, r.left + 2, r.bottom);
    PluginCall(object, kHostRectFrame, 0, Unit(&r));
}

}  // namespace

// (update area)
QRV_PLUGIN_HANDLER(FieldDraw) {
    const intptr_t object = Self(receiver);
    if (Send(object, msgGetVisible) == 0) return 0;
    // A field marked as not to be printed is skipped only while printing and still shows on
    // screen.
    if (PluginCall(object, kHostIsPrinting) != 0 && Send(object, msgGetDontPrint) != 0) return 0;
    // The settings are copied, so the drawing works with one set of values even though it sends
    // messages in between.
    const FieldSettings settings = *SettingsOf(object);
    const auto frame = static_cast<uint8_t>(settings.style & kStyleFrameBits);
    const FieldRect bounds = BoundsOf(object);
    SetColors(object, settings.backColor, kBlackIndex);
    switch (frame) {
    case kOpaque: PluginCall(object, kHostRectErase, 0, Unit(&bounds)); break;
    case kRectangle:
        PluginCall(object, kHostRectErase, 0, Unit(&bounds));
        PluginCall(object, kHostRectFrame, 0, Unit(&bounds));
        break;
    case kShadow: DrawShadow(object, settings, bounds, a1); break;
    // A transparent field erases nothing and has no frame; only its label and text are drawn.
    default: break;
    }
    const FieldRect strip = LabelStrip(settings, frame, bounds);
    if (ShowsName(settings)) DrawLabel(object, settings, frame, strip);
    // The text comes after the background erase and the label for the other frames. DrawShadow has
    // already drawn it for a shadow field.
    if (frame != kShadow) SendToText(object, msgDraw, a1);
    SetColors(object, kWhiteIndex, kBlackIndex);
    if ((settings.optionFlags & kOptionDisabled) != 0) {
        SetColors(object, kDimBackIndex, kBlackIndex);
        if (ShowsName(settings)) {
            FieldRect dim = strip;
            // A rectangle field's strip is already one pixel inside the frame, so only the other
            // looks are pulled in here before dimming.
            if (frame != kRectangle) {
                dim.left = Add(dim.left, 1);
                dim.top = Add(dim.top, 1);
                dim.right = Add(dim.right, -1);
            }
            Plgr(object, kPlgrDimRect, Unit(&dim));
        }
        PluginCall(object, kHostResetColors, 0);
    }
    return 0;
}

// (area, area copy out, opaque part out): a transparent field hides
// nothing; a shadow field's shadow corners show what lies below.
QRV_PLUGIN_HANDLER(FieldGetOpaqueArea) {
    const intptr_t object = Self(receiver);
    const auto* area = reinterpret_cast<const FieldRect*>(a1);
    auto* copy = reinterpret_cast<FieldRect*>(a2);
    auto* opaque = reinterpret_cast<FieldRect*>(a3);
    if (area == nullptr) return 0;
    // The copy is filled before the opaque part is looked at, so a caller may ask for the copy
    // alone by passing null for the other.
    if (copy != nullptr) *copy = *area;
    if (opaque == nullptr) return 0;
    *opaque = FieldRect{0, 0, 0, 0};
    const auto frame = static_cast<uint8_t>(SettingsOf(object)->style & kStyleFrameBits);
    // Only the looks that erase their bounds hide what lies below.
    if (frame != kOpaque && frame != kRectangle && frame != kShadow) return 0;
    FieldRect bounds = BoundsOf(object);
    // DrawShadow frames a rectangle one pixel smaller, so the last row and column are not counted
    // as hidden.
    if (frame == kShadow) {
        bounds.bottom = Add(bounds.bottom, -1);
        bounds.right = Add(bounds.right, -1);
    }
    // When the area and the field do not meet, the result is set to an empty rectangle explicitly,
    // whatever the intersection call left there.
    if (Plgr(object, kPlgrRectIntersect, a1, Unit(&bounds), a3) == 0) *opaque = FieldRect{0, 0, 0, 0};
    return 0;
}

// (rect in/out): the text starts below the label strip.
QRV_PLUGIN_HANDLER(FieldGetPaintRect) {
    // The rectangle is changed in place, and each call moves the top down again. Callers must
    // start from a fresh copy of the field's bounds, as FieldSetRect and FieldCommitChanges do.
    const intptr_t object = Self(receiver);
    auto* rect = reinterpret_cast<FieldRect*>(a1);
    if (rect == nullptr || !ShowsName(*SettingsOf(object))) return 0;
    rect->top = Add(rect->top, static_cast<int>(Send(object, msgGetLineHeight)));
    return 0;
}

// (rect)
QRV_PLUGIN_HANDLER(FieldSetRect) {
    const intptr_t object = Self(receiver);
    Send(object, msgDrawingBatch, 1);
    // The text object gets the rectangle less the label, while the card object below gets it
    // whole. With a null rectangle the text object is left alone and the null is passed on.
    if (a1 != 0) {
        FieldRect text = *reinterpret_cast<const FieldRect*>(a1);
        Send(object, msgGetPaintRect, Unit(&text));
        SendToText(object, msgSetRect, Unit(&text));
    }
    SendToCardObject(object, msgSetRect, a1);
    Send(object, msgDrawingBatch, 0);
    return 0;
}

// (flags, argument): the base card object's own commit is left out; the
// view's runs, after the text object's.
QRV_PLUGIN_HANDLER(FieldCommitChanges) {
    const intptr_t object = Self(receiver);
    // A geometry change works out the text rectangle again from the current bounds, which keeps
    // the text below the label before the commits run.
    if ((a1 & kGeometryChange) != 0) {
        FieldRect text = BoundsOf(object);
        Send(object, msgGetPaintRect, Unit(&text));
        SendToText(object, msgSetRect, Unit(&text));
    }
    const intptr_t owner = Send(object, msgGetOwner);
    if ((a1 & kSelectionChange) != 0) {
        const bool editing = owner != 0 && Send(owner, msgGetEditMode) != 0;
        // While the card is being edited, a selection change reaches the text only during style
        // editing; outside edit mode the field just has to be the selected one.
        if ((!editing || FieldsOf(object)->styleEditState == kStyleEditing) && Send(object, msgGetSelected) != 0) {
            SendToText(object, msgSelectionChanged);
        }
    }
    Send(object, msgDrawingBatch, 1);
    // The text object may be missing, which is why this uses the host send that tolerates null.
    PluginCall(object, kHostSendUnlessNull, TextObjectOf(object), msgCommitChanges, a1, a2, 0, 0, 0, 0, 0, 0);
    PluginCall(object, kHostSendToClass, object, kViewClassCode, msgCommitChanges, a1, a2, 0, 0, 0, 0, 0, 0);
    Send(object, msgDrawingBatch, 0);
    if (owner != 0) Obut(object, kObutTrackSelectionHolder);
    // A field that is still selected but no longer editable, for instance because it was just
    // locked, gives up the selection here. The owner's highlighted chunk is cleared along with it.
    if (Send(object, msgIsEditable) == 0 && Send(object, msgGetSelected) != 0 && owner != 0) {
        Send(owner, msgSetSelectedPart, 0);
        Send(owner, msgSetHilitedChunk, 0);
    }
    return 0;
}

// (flag)
QRV_PLUGIN_HANDLER(FieldActivate) {
    const intptr_t object = Self(receiver);
    SendToCardObject(object, msgActivate, a1);
    SendToText(object, msgActivate, a1);
    // Only the low byte of the flag counts. Activation posts a change, while deactivation is just
    // passed to the two objects.
    if ((a1 & 0xFF) != 0) PluginCall(object, kHostPostChanges, object, kActivationChange);
    return 0;
}

// (flag)
QRV_PLUGIN_HANDLER(FieldSetVisible) {
    const intptr_t object = Self(receiver);
    // Only the low bytes are compared, and a request for the present state ends here without
    // reaching the text or card object.
    if ((Send(object, msgGetVisible) & 0xFF) == (a1 & 0xFF)) return 0;
    SendToText(object, msgSetVisible, a1);
    SendToCardObject(object, msgSetVisible, a1);
    return 0;
}

// (point)
QRV_PLUGIN_HANDLER(FieldContainsPoint) {
    const intptr_t object = Self(receiver);
    // A hidden field contains no point, whatever its rectangle says. Otherwise the card object
    // decides and its answer is reduced to 0 or 1.
    if (Send(object, msgGetVisible) == 0) return 0;
    return SendToCardObject(object, msgContainsPoint, a1) != 0 ? 1 : 0;
}

}  // namespace qrvfld
