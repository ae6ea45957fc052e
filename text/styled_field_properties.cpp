// text/styled_field_properties.cpp: the settings of 'STEF' and its text
// attributes, which travel in a TextStyleRecord with a mask of valid parts.
// The setters compare against the plain-field copies, also for a multifont
// field; an unchanged value sends nothing.
#include "graphics/colors/color_conversion.h"
#include "shell/dialogs/modal_loops.h"
#include "text/styled_field_internal.h"
#include "text/text_internal.h"

namespace {

// Setters mark the object modified directly, not through msgSetModified.
void MarkModified(ObjectHandle self) { HeaderOf(self)->modified = 1; }

// Looks at the edit record and not at the multiFont setting. A field without a record counts as
// plain.
bool IsStyledRecord(void* receiver) {
    Handle record = FieldOf(receiver)->editRecord;
    return record != nullptr && IsStyledEdit(record);
}

// Makes any nonzero argument 1 before it is compared or stored. Without this, 5 would differ from
// a stored 1, and 0x100 would be cut to 0.
uint8_t Flag(intptr_t value) { return value != 0 ? 1 : 0; }

// Stores a byte setting when it differs or is forced; true when stored.
bool StoreByte(uint8_t* field, uint8_t value, intptr_t force) {
    // A nonzero force reports a store even for an equal value, so the caller goes on to its redraw
    // and modified mark.
    if (*field == value && force == 0) return false;
    *field = value;
    return true;
}

// Sets or clears an option bit; true when it changed.
bool StoreOption(ObjectHandle self, uint8_t bit, intptr_t on) {
    uint8_t& options = StyledFieldOf(self)->options;
    // Only the given bit moves: options 0x05 with bit 0x04 turned off gives 0x01. The result is
    // compared as a whole to see whether anything changed.
    const uint8_t wanted = on != 0 ? static_cast<uint8_t>(options | bit) : static_cast<uint8_t>(options & ~bit);
    if (wanted == options) return false;
    options = wanted;
    return true;
}

// Sends one attribute through the same message as a full record, so its checks and its modified
// mark apply. The parts outside the mask are left at zero and are not used.
void ApplyOne(ObjectHandle self, int16_t mask, const TextStyleRecord& style) {
    TextStyleRecord copy = style;
    Send(self, msgSetTextStyleRecord, mask, &copy);
}

// The mask goes in as 0, so a fixed height is not asked for and an automatic line height does not
// come back as -1 from the field's setting.
TextStyleRecord Current(ObjectHandle self) {
    TextStyleRecord style{};
    int16_t mask = 0;
    Send(self, msgGetTextStyleRecord, &mask, &style);
    return style;
}

}  // namespace

QRV_METHOD(FieldSetStyle) {
    ObjectHandle self = FieldSelf(receiver);
    const auto style = static_cast<int8_t>(a1);
    if (FieldOf(receiver)->frameStyle == style) return 0;
    FieldOf(receiver)->frameStyle = style;
    MarkModified(self);
    // The frame style also helps decide whether the field has a bar, so more than a redraw is
    // posted.
    PostAllChanges(self);
    return 0;
}
QRV_METHOD(FieldGetStyle) { return FieldOf(receiver)->frameStyle; }

QRV_METHOD(FieldSetShowLines) {
    ObjectHandle self = FieldSelf(receiver);
    if (!StoreOption(self, kFieldOptionShowLines, a1)) return 0;
    PostRedraw(self);
    MarkModified(self);
    return 0;
}
QRV_METHOD(FieldGetShowLines) { return (FieldOf(receiver)->options & kFieldOptionShowLines) != 0 ? 1 : 0; }

QRV_METHOD(FieldSetWideMargins) {
    ObjectHandle self = FieldSelf(receiver);
    // a2 is the force argument: nonzero repeats the update even when the margins already match.
    if (!StoreByte(&FieldOf(receiver)->wideMargins, Flag(a1), a2)) return 0;
    PostAllChanges(self);
    MarkModified(self);
    return 0;
}
QRV_METHOD(FieldGetWideMargins) { return FieldOf(receiver)->wideMargins; }

QRV_METHOD(FieldSetLockText) {
    ObjectHandle self = FieldSelf(receiver);
    if (!StoreByte(&FieldOf(receiver)->lockText, Flag(a1), a2)) return 0;
    PostUpdateFlags(self, 0);
    MarkModified(self);
    return 0;
}
QRV_METHOD(FieldGetLockText) { return FieldOf(receiver)->lockText; }

// Nothing is drawn differently, so no redraw is posted. The other bits in autoTab are kept.
QRV_METHOD(FieldSetAutoTab) {
    uint8_t& autoTab = FieldOf(receiver)->autoTab;
    const uint8_t wanted = a1 != 0 ? static_cast<uint8_t>(autoTab | kFieldAutoTabBit)
                                   : static_cast<uint8_t>(autoTab & ~kFieldAutoTabBit);
    if (wanted == autoTab) return 0;
    autoTab = wanted;
    MarkModified(FieldSelf(receiver));
    return 0;
}
QRV_METHOD(FieldGetAutoTab) { return (FieldOf(receiver)->autoTab & kFieldAutoTabBit) != 0 ? 1 : 0; }

QRV_METHOD(FieldSetBackColor) {
    ObjectHandle self = FieldSelf(receiver);
    if (!StoreByte(&FieldOf(receiver)->backColor, static_cast<uint8_t>(a1), a2)) return 0;
    PostRedraw(self);
    MarkModified(self);
    return 0;
}
QRV_METHOD(FieldGetBackColor) { return FieldOf(receiver)->backColor; }

QRV_METHOD(FieldSetScrolling) {
    ObjectHandle self = FieldSelf(receiver);
    // This setting alone can call for a bar, whatever the frame style.
    if (!StoreByte(&FieldOf(receiver)->scrolling, Flag(a1), a2)) return 0;
    PostAllChanges(self);
    MarkModified(self);
    return 0;
}
QRV_METHOD(FieldGetScrolling) { return FieldOf(receiver)->scrolling; }

QRV_METHOD(FieldSetWordWrap) {
    ObjectHandle self = FieldSelf(receiver);
    if (!StoreOption(self, kFieldOptionWrap, a1)) return 0;
    // The record keeps its own auto-scroll state, which must follow the option. Without a record
    // only the option bit changes.
    if (Handle record = FieldOf(receiver)->editRecord; record != nullptr) EditSetAutoScroll(a1 != 0, record);
    PostAllChanges(self);
    MarkModified(self);
    return 0;
}
// Returns the bit in its place and not 1, so test it against 0. FieldGetEnable does the same.
QRV_METHOD(FieldGetWordWrap) { return FieldOf(receiver)->options & kFieldOptionWrap; }

QRV_METHOD(FieldSetEnable) {
    ObjectHandle self = FieldSelf(receiver);
    if (!StoreOption(self, kFieldOptionEnabled, a1)) return 0;
    if (ObjectHandle bar = FieldOf(receiver)->scrollBar; bar != nullptr) {
        // The bar is active only when the field is both enabled and active; enabling an inactive
        // field leaves its bar inactive.
        Send(bar, msgActivate, a1 != 0 && Send(self, msgIsActive) != 0 ? 1 : 0);
    }
    PostAllChanges(self);
    MarkModified(self);
    return 0;
}
QRV_METHOD(FieldGetEnable) { return FieldOf(receiver)->options & kFieldOptionEnabled; }

QRV_METHOD(FieldSetVisible) {
    ObjectHandle self = FieldSelf(receiver);
    const uint8_t visible = Flag(a1);
    if (FieldOf(receiver)->visible == visible) return 0;
    // The bar is shown or hidden along with the field, before the field stores its own state.
    SendUnlessNull(FieldOf(receiver)->scrollBar, msgSetVisible, visible);
    FieldOf(receiver)->visible = visible;
    // Only showing asks for a redraw of the bounds here. Neither direction marks the object
    // modified.
    if (visible != 0) {
        CoordRect bounds = FieldOf(receiver)->view.bounds;
        Send(self, msgRedrawArea, &bounds, 0);
    }
    return 0;
}
QRV_METHOD(FieldGetVisible) { return FieldOf(receiver)->visible; }

QRV_METHOD(FieldSetMultiFont) {
    ObjectHandle self = FieldSelf(receiver);
    // The record is converted before the setting is stored, and the owner hears of changed data
    // only if the conversion reports true.
    if (TextObjectConvertRecord(self, a1 != 0)) SendUnlessNull(FieldOf(receiver)->view.handler.owner, msgSetDataChanged, 1);
    StoreByte(&FieldOf(receiver)->multiFont, Flag(a1), a2);
    return 0;
}
QRV_METHOD(FieldGetMultiFont) { return FieldOf(receiver)->multiFont; }

// a1 holds the bits and a2 says whether to set or clear them: flags 0x0011 with bits 0x0001 and a2
// of 0 become 0x0010. No redraw or modified mark follows.
QRV_METHOD(FieldSetTextFlags) {
    const auto bits = static_cast<uint16_t>(a1);
    uint16_t& flags = FieldOf(receiver)->textFlags;
    flags = static_cast<uint16_t>(a2 != 0 ? (flags | bits) : (flags & ~bits));
    return 0;
}
QRV_METHOD(FieldGetTextFlags) { return FieldOf(receiver)->textFlags; }

QRV_METHOD(FieldHasStyledText) { return IsStyledRecord(receiver) ? 1 : 0; }

QRV_METHOD(FieldSetTextFont) {
    ObjectHandle self = FieldSelf(receiver);
    const auto font = static_cast<int16_t>(a1);
    if (font == FieldOf(receiver)->textFont) return 0;
    TextStyleRecord style{};
    style.fontNumber = font;
    ApplyOne(self, kTextStyleFont, style);
    return 0;
}

QRV_METHOD(FieldSetTextStyle) {
    ObjectHandle self = FieldSelf(receiver);
    const auto face = static_cast<uint8_t>(a1);
    // A nonzero a2 applies the face even if it equals the stored copy, which matters when a
    // selection in a multifont field has another face.
    if (face == FieldOf(receiver)->textFace && a2 == 0) return 0;
    TextStyleRecord style{};
    style.face = face;
    ApplyOne(self, kTextStyleFace, style);
    return 0;
}

QRV_METHOD(FieldSetTextSize) {
    ObjectHandle self = FieldSelf(receiver);
    if (static_cast<uint8_t>(a1) == FieldOf(receiver)->textSize) return 0;
    TextStyleRecord style{};
    style.size = static_cast<int16_t>(a1);
    ApplyOne(self, kTextStyleSize, style);
    return 0;
}

QRV_METHOD(FieldSetTextAlign) {
    ObjectHandle self = FieldSelf(receiver);
    if (static_cast<int8_t>(a1) == FieldOf(receiver)->alignment) return 0;
    TextStyleRecord style{};
    style.alignment = static_cast<int16_t>(a1);
    ApplyOne(self, kTextStyleAlignment, style);
    return 0;
}

QRV_METHOD(FieldSetTextHeight) {
    ObjectHandle self = FieldSelf(receiver);
    if (static_cast<int16_t>(a1) == FieldOf(receiver)->textHeight) return 0;
    TextStyleRecord style{};
    style.lineHeight = static_cast<int16_t>(a1);
    ApplyOne(self, kTextStyleLineHeight, style);
    return 0;
}

// Sent without comparing it to the stored color. The index is widened as unsigned, so 200 stays
// 200 and does not become negative.
QRV_METHOD(FieldSetTextColor) {
    TextStyleRecord style{};
    ColorIndexToRgb(static_cast<int16_t>(static_cast<uint8_t>(a1)), &style.color);
    ApplyOne(FieldSelf(receiver), kTextStyleColor, style);
    return 0;
}

// This and the getters below ask for the current style record and do not read the field's plain
// copies, so styled text can give another answer than the last value set.
QRV_METHOD(FieldGetTextFont) { return Current(FieldSelf(receiver)).fontNumber; }
QRV_METHOD(FieldGetTextStyle) { return Current(FieldSelf(receiver)).face; }
QRV_METHOD(FieldGetTextSize) { return Current(FieldSelf(receiver)).size; }
QRV_METHOD(FieldGetTextAlign) { return Current(FieldSelf(receiver)).alignment; }
QRV_METHOD(FieldGetTextHeight) { return Current(FieldSelf(receiver)).lineHeight; }
QRV_METHOD(FieldGetTextColor) {
    // A plain field keeps the index itself, so no conversion through RGB can alter it.
    if (!IsStyledRecord(receiver)) return FieldOf(receiver)->textColor;
    return RgbToColorIndex(Current(FieldSelf(receiver)).color);
}

// (mask, record).
QRV_METHOD(FieldSetTextStyleRecord) {
    ObjectHandle self = FieldSelf(receiver);
    auto mask = static_cast<int16_t>(a1);
    // Works on a copy, so the adjustments below do not reach the caller's record.
    TextStyleRecord style = *reinterpret_cast<const TextStyleRecord*>(a2);
    if ((mask & kTextStyleFixedHeight) != 0) {
        // The fixed-height bit is turned into the ordinary line-height bit, so the steps below
        // have one bit to deal with.
        mask = static_cast<int16_t>((mask & ~(kTextStyleFixedHeight | kTextStyleLineHeight)) | kTextStyleLineHeight);
    }
    // Sizes below 1 are dropped from the mask and the other parts still apply.
    if (style.size < 1) mask = static_cast<int16_t>(mask & ~kTextStyleSize);
    // A line height of -1 is kept, as it stands for no fixed height; 0 and other negative values
    // are dropped.
    if (style.lineHeight < 1 && style.lineHeight != -1) mask = static_cast<int16_t>(mask & ~kTextStyleLineHeight);
    StyledFieldObject* field = FieldOf(receiver);
    // The plain copies follow each valid part, for multifont fields too, because the single
    // setters compare against them.
    if ((mask & kTextStyleFont) != 0) field->textFont = style.fontNumber;
    if ((mask & kTextStyleFace) != 0) field->textFace = style.face;
    if ((mask & kTextStyleSize) != 0) field->textSize = static_cast<uint8_t>(style.size);
    if ((mask & kTextStyleLineHeight) != 0) field->textHeight = style.lineHeight;
    if ((mask & kTextStyleAlignment) != 0) field->alignment = static_cast<int8_t>(style.alignment);
    if ((mask & kTextStyleColor) != 0) field->textColor = static_cast<uint8_t>(RgbToColorIndex(style.color));
    // A fixed line height survives a change of font or size.
    if ((mask & (kTextStyleFont | kTextStyleSize)) != 0 && (mask & kTextStyleLineHeight) == 0 &&
        field->textHeight != -1 && field->multiFont == 0) {
        // With a stored height of 16, a change of font alone is applied as font and line height
        // 16. A height of -1 or a multifont field adds nothing.
        style.lineHeight = field->textHeight;
        mask = static_cast<int16_t>(mask | kTextStyleLineHeight);
    }
    TextObjectApplyStyleRecord(self, mask, style);
    Send(self, msgSetModified, 1);
    return 0;
}

// (mask in/out, record out).
QRV_METHOD(FieldGetTextStyleRecord) {
    ObjectHandle self = FieldSelf(receiver);
    auto* mask = reinterpret_cast<int16_t*>(a1);
    auto* style = reinterpret_cast<TextStyleRecord*>(a2);
    // Kept because TextObjectGetStyleRecord receives the mask by pointer and may rewrite it.
    const int16_t asked = *mask;
    TextObjectGetStyleRecord(self, mask, style);
    const StyledFieldObject* field = FieldOf(receiver);
    if (!IsStyledRecord(receiver)) {
        *mask = static_cast<int16_t>(*mask | kTextStyleColor);
        // For a plain record the color comes from the field's own index, and the mask reports it
        // as valid.
        ColorIndexToRgb(field->textColor, &style->color);
    }
    if ((asked & kTextStyleFixedHeight) != 0) {
        *mask = static_cast<int16_t>(*mask | kTextStyleFixedHeight);
        // Only a caller that asked for the fixed height gets -1 for an automatic one; others keep
        // the height already filled in.
        if (FieldOf(receiver)->textHeight == -1) style->lineHeight = -1;
    }
    return 0;
}

QRV_METHOD(FieldChooseTextFont) {
    ObjectHandle self = FieldSelf(receiver);
    uint8_t name[32] = {};
    // The current font's name goes into the buffer first; the dialog works on the same buffer,
    // which is then read back as the choice.
    FontNameFromNumber(0, static_cast<int16_t>(Send(self, msgGetTextFont)), name);
    // A negative answer leaves the font as it was, and so does a name that gives no font number.
    if (RunFontChoiceDialog(name) < 0) return 0;
    int16_t number = 0;
    if (!FontNumberFromName(0, name, &number)) return 0;
    TextStyleRecord style{};
    style.fontNumber = number;
    // Applied without comparing it to the stored font, unlike FieldSetTextFont, so choosing the
    // same font again still reaches the text.
    ApplyOne(self, kTextStyleFont, style);
    return 0;
}
