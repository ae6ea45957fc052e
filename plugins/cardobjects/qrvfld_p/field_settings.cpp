// plugins/cardobjects/qrvfld_p/field_settings.cpp: the selectors behind the
// field's properties: the text attributes (kept by the text object, mirrored
// in the settings), the back colour, the frame style, the booleans, the
// multifont switch, scrolling and the name label's own attributes.
#include <type_traits>

#include "plugins/cardobjects/qrvfld_p/field_object.h"

namespace qrvfld {
namespace {

constexpr intptr_t kWholeTextEnd = 32767;

// Keeps the low 32 bits and reads them as signed, so 0xFFFFFFFF in a wider unit becomes -1.
int32_t Argument(intptr_t unit) { return static_cast<int32_t>(static_cast<uint32_t>(unit)); }
// A setter's value is unchanged only when equal and below 65536.
bool Unchanged(uint32_t old, intptr_t value) {
    // Setters of booleans pass the old state as 0 or 1. With 1 stored, 1 counts as unchanged, but
    // 2 does not, and the setter runs in full although the flag stays as it was.
    const auto given = static_cast<uint32_t>(value);
    return given == old && given < 0x10000;
}
bool IsMultiFont(intptr_t object) { return (SettingsOf(object)->optionFlags & kOptionMultiFont) != 0; }
// The style byte also holds the scroll bar bit, so frames must be compared through this mask.
uint8_t FrameOf(intptr_t object) { return SettingsOf(object)->style & kStyleFrameBits; }

// The mask tells which members count, so setters leave the others zero. The record is passed by
// address and lives in the caller's frame, so it is good only during the call.
intptr_t ApplyStyle(intptr_t object, int16_t mask, const TextStyleRecord& record) {
    return Send(object, msgSetTextStyleRecord, mask, Unit(&record));
}

// Disabling or locking an open field closes it first, unless the card is
// being edited.
void CloseUnlessEditing(intptr_t object) {
    // Without an owner there is no edit mode to respect, and the field is closed.
    const intptr_t card = Send(object, msgGetOwner);
    if (card != 0 && SendTo(object, card, msgGetEditMode) != 0) return;
    Send(object, msgEndEditing, 0);
}

// Changes one bit and leaves the other options in the shared byte alone.
void SetOptionBit(intptr_t object, uint8_t bit, bool on) {
    FieldSettings* settings = SettingsOf(object);
    settings->optionFlags = static_cast<uint8_t>(on ? settings->optionFlags | bit : settings->optionFlags & ~bit);
}

// Call it after the new font, face or size is stored: the line height is worked out from the
// settings and kept there. All changes are posted, not just a redraw, because the label's height
// may differ.
void LabelFontChanged(intptr_t object) {
    FieldSettings* settings = SettingsOf(object);
    settings->labelLineHeight = static_cast<uint16_t>(
        LabelLineHeight(object, settings->labelFont, settings->labelFace, settings->labelSize));
    PostAllChanges(object);
    MarkPartChanged(object);
}

}  // namespace

// Text attributes.
QRV_PLUGIN_HANDLER(FieldSetTextFont) {
    const intptr_t object = Self(receiver);
    // The text object keeps the attributes, so the mirror is brought up to date before comparing
    // with it.
    RefreshSettings(object);
    // The shortcut is only for plain fields: with several fonts in the text, one stored number
    // cannot show that nothing would change.
    if (!IsMultiFont(object) && SettingsOf(object)->textFont == static_cast<uint16_t>(a1)) return 0;
    TextStyleRecord record{};
    record.fontNumber = static_cast<int16_t>(a1);
    ApplyStyle(object, kMaskFont, record);
    return 0;
}

QRV_PLUGIN_HANDLER(FieldSetTextStyle) {
    const intptr_t object = Self(receiver);
    RefreshSettings(object);
    const auto face = static_cast<uint8_t>(a1);
    if (!IsMultiFont(object) && SettingsOf(object)->textStyle == face) return 0;
    TextStyleRecord record{};
    record.face = face;
    ApplyStyle(object, kMaskFaceReplace | kMaskFace, record);
    return 0;
}

QRV_PLUGIN_HANDLER(FieldSetTextSize) {
    const intptr_t object = Self(receiver);
    const int32_t size = Argument(a1);
    // Sizes outside 1 to 255 are dropped without a failure: 0 and 300 both leave the field as it
    // is.
    if (size < 1 || size > 255) return 0;
    RefreshSettings(object);
    if (SettingsOf(object)->textSize == size) return 0;
    TextStyleRecord record{};
    record.size = static_cast<int16_t>(size);
    ApplyStyle(object, kMaskSize, record);
    return 0;
}

// A transparent field's text object takes the colour as its back colour too.
QRV_PLUGIN_HANDLER(FieldSetTextColor) {
    const intptr_t object = Self(receiver);
    TextStyleRecord record{};
    // The low byte is a colour index; the record wants RGB, so it is translated first. There is no
    // test for an unchanged colour, so the style is applied on each call.
    Plgr(object, kPlgrGetColorRGB, a1 & 0xFF, Unit(&record.color));
    const intptr_t answer = ApplyStyle(object, kMaskColor, record);
    if (FrameOf(object) == kTransparent) SendToText(object, msgSetBackColor, a1);
    return answer;
}

QRV_PLUGIN_HANDLER(FieldSetTextAlign) {
    const intptr_t object = Self(receiver);
    RefreshSettings(object);
    // Compared as a signed byte, so a negative alignment such as -1 matches its stored form.
    if (SettingsOf(object)->textAlign == static_cast<int8_t>(a1)) return 0;
    TextStyleRecord record{};
    record.alignment = static_cast<int16_t>(a1);
    ApplyStyle(object, kMaskAlignment, record);
    return 0;
}

// 0 means the line height follows the font.
QRV_PLUGIN_HANDLER(FieldSetTextHeight) {
    const intptr_t object = Self(receiver);
    TextStyleRecord record{};
    // FieldSetTextStyleRecord drops the line height bit for 0 but lets -1 through, so 0 has to be
    // turned into -1 to have an effect.
    record.lineHeight = Argument(a1) == 0 ? int16_t{-1} : static_cast<int16_t>(a1);
    ApplyStyle(object, kMaskLineHeight, record);
    return 0;
}

// This getter and the ones below read the field-wide style, not the mirrored settings, so they
// need no refresh first.
QRV_PLUGIN_HANDLER(FieldGetTextFont) { return WholeFieldStyle(Self(receiver)).fontNumber; }
QRV_PLUGIN_HANDLER(FieldGetTextSize) { return WholeFieldStyle(Self(receiver)).size; }
QRV_PLUGIN_HANDLER(FieldGetTextStyle) { return WholeFieldStyle(Self(receiver)).face; }
QRV_PLUGIN_HANDLER(FieldGetTextAlign) { return WholeFieldStyle(Self(receiver)).alignment; }
QRV_PLUGIN_HANDLER(FieldGetTextHeight) { return WholeFieldStyle(Self(receiver)).lineHeight; }
QRV_PLUGIN_HANDLER(FieldGetTextColor) {
    const intptr_t object = Self(receiver);
    const TextStyleRecord record = WholeFieldStyle(object);
    // The record holds RGB, so the index is looked up again on the way out, the reverse of
    // FieldSetTextColor.
    return Plgr(object, kPlgrGetColorIndex, Unit(&record.color));
}
// The fore colour has no storage of its own; both directions go through the text colour's
// selectors.
QRV_PLUGIN_HANDLER(FieldSetForeColor) { return Send(Self(receiver), msgSetTextColor, a1); }
QRV_PLUGIN_HANDLER(FieldGetForeColor) { return Send(Self(receiver), msgGetTextColor); }

// (mask, record). Content bits change the content when the text carries its
// own style runs, else the field's settings.
QRV_PLUGIN_HANDLER(FieldSetTextStyleRecord) {
    const intptr_t object = Self(receiver);
    const auto* given = reinterpret_cast<const TextStyleRecord*>(a2);
    if (given == nullptr) return 0;
    const TextStyleRecord record = *given;
    const auto asked = static_cast<int16_t>(a1);
    // Members with no usable value lose their bit before the text object sees the mask: a size of
    // 0 or less, and a line height of 0 or below -1. The change marks further down go by the mask
    // as asked, not by this one.
    int16_t mask = asked;
    if (record.size <= 0) mask = static_cast<int16_t>(mask & ~kMaskSize);
    if (record.lineHeight < 1 && record.lineHeight != -1) mask = static_cast<int16_t>(mask & ~kMaskLineHeight);
    // Asked before the record is applied, since applying it could give the text style runs and so
    // change the answer.
    const bool styled = Send(object, msgHasStyledText) != 0;
    Send(object, msgDrawingBatch, 1);
    SendToText(object, msgSetTextStyleRecord, mask, Unit(&record));
    Send(object, msgDrawingBatch, 0);
    const bool content = (asked & kMaskContentBits) != 0;
    // Styled text keeps the change in its content, so the data is marked; otherwise it is the
    // field part. Alignment and line height mark the part in either case, so one call can mark
    // both.
    if (content && styled) Send(object, msgSetDataChanged, 1);
    if ((asked & (kMaskAlignment | kMaskLineHeight)) != 0 || (content && !styled)) MarkPartChanged(object);
    return 0;
}

QRV_PLUGIN_HANDLER(FieldSetBackColor) {
    const intptr_t object = Self(receiver);
    // Compared before the value is cut to a byte: with 5 stored, 5 returns at once, while 261 does
    // not match, is stored as 5 again and redraws.
    if (SettingsOf(object)->backColor == (a1 & 0xFFFF) && ((static_cast<uint32_t>(a1) >> 16) == 0)) return 0;
    SettingsOf(object)->backColor = static_cast<uint8_t>(a1);
    Send(object, msgDrawingBatch, 1);
    // While transparent, the text object has the text colour as its back colour, so the new one is
    // only stored; FieldSetStyle sends it once the frame becomes another.
    if (FrameOf(object) != kTransparent) SendToText(object, msgSetBackColor, a1);
    Redraw(object);
    MarkPartChanged(object);
    Send(object, msgDrawingBatch, 0);
    return 0;
}
QRV_PLUGIN_HANDLER(FieldGetBackColor) { return SettingsOf(Self(receiver))->backColor; }

// The label colour follows the frame while it still has the old frame's
// default: black on transparent and shadow, white on the others.
QRV_PLUGIN_HANDLER(FieldSetStyle) {
    const intptr_t object = Self(receiver);
    const auto code = static_cast<uint8_t>(a1 & kStyleFrameBits);
    // This code asks for the scroll bar and leaves the frame as it is, so it must be caught before
    // it could be stored as a frame.
    if (code == kScrollingName) {
        Send(object, msgSetScrolling, 1);
        return 0;
    }
    const uint8_t old = FrameOf(object);
    if (code == old) return 0;
    FieldSettings* settings = SettingsOf(object);
    // Replaces the frame and carries only the scroll bar bit over from the old byte.
    settings->style = static_cast<uint8_t>((settings->style & kStyleScrollBar) | code);
    MarkPartChanged(object);
    const uint8_t label = SettingsOf(object)->labelColor;
    // Going from opaque to shadow with label colour 0, the label is sent 255. A label colour of 35
    // matches neither default and is left alone.
    if (((old == kOpaque || old == kRectangle) && label == 0) || ((old == kTransparent || old == kShadow) && label == 255)) {
        Send(object, msgSetRunColor, code == kTransparent || code == kShadow ? 255 : 0);
    }
    // A transparent frame gets the fore colour as the text object's back colour, the same pairing
    // FieldSetTextColor keeps up.
    const intptr_t back = code != kTransparent ? Send(object, msgGetBackColor) : Send(object, msgGetForeColor);
    SendToText(object, msgSetBackColor, back);
    PostAllChanges(object);
    return 0;
}
QRV_PLUGIN_HANDLER(FieldGetStyle) {
    const intptr_t object = Self(receiver);
    RefreshSettings(object);
    return FrameOf(object);
}

// Booleans.
QRV_PLUGIN_HANDLER(FieldSetScrolling) {
    const intptr_t object = Self(receiver);
    FieldSettings* settings = SettingsOf(object);
    // The bit is turned into 0 or 1 first, as its place in the byte would not compare with the
    // value given.
    if (Unchanged((settings->style & kStyleScrollBar) != 0 ? 1 : 0, a1)) return 0;
    settings->style = static_cast<uint8_t>(a1 != 0 ? settings->style | kStyleScrollBar
                                                   : settings->style & ~kStyleScrollBar);
    MarkPartChanged(object);
    SendToText(object, msgSetScrolling, a1 != 0 ? 1 : 0);
    return 0;
}
QRV_PLUGIN_HANDLER(FieldGetScrolling) { return SettingsOf(Self(receiver))->style & kStyleScrollBar; }

QRV_PLUGIN_HANDLER(FieldSetShowLines) {
    const intptr_t object = Self(receiver);
    if (Unchanged((SettingsOf(object)->optionFlags & kOptionShowLines) != 0 ? 1 : 0, a1)) return 0;
    SetOptionBit(object, kOptionShowLines, a1 != 0);
    // The text object has its own copy of the switch, so the flag and this message must go
    // together.
    SendToText(object, msgSetShowLines, a1 != 0 ? 1 : 0);
    Redraw(object);
    MarkPartChanged(object);
    return 0;
}
QRV_PLUGIN_HANDLER(FieldGetShowLines) {
    return (SettingsOf(Self(receiver))->optionFlags & kOptionShowLines) != 0 ? 1 : 0;
}

// The text area moves below the name strip.
QRV_PLUGIN_HANDLER(FieldSetShowName) {
    const intptr_t object = Self(receiver);
    if (Unchanged((SettingsOf(object)->optionFlags & kOptionShowName) != 0 ? 1 : 0, a1)) return 0;
    SetOptionBit(object, kOptionShowName, a1 != 0);
    // A redraw would not be enough, since the text area changes place; the label font setters post
    // all changes too.
    PostAllChanges(object);
    MarkPartChanged(object);
    return 0;
}
QRV_PLUGIN_HANDLER(FieldGetShowName) {
    return (SettingsOf(Self(receiver))->optionFlags & kOptionShowName) != 0 ? 1 : 0;
}

QRV_PLUGIN_HANDLER(FieldSetWideMargins) {
    const intptr_t object = Self(receiver);
    // This is a byte, not a flag, so values other than 0 and 1 are kept and read back. Bits 8 to
    // 15 are ignored in the test: 257 with 1 stored counts as unchanged.
    if (Unchanged(SettingsOf(object)->wideMargins, a1 & 0xFF) && (static_cast<uint32_t>(a1) >> 16) == 0) return 0;
    SettingsOf(object)->wideMargins = static_cast<uint8_t>(a1);
    SendToText(object, msgSetWideMargins, a1);
    Redraw(object);
    MarkPartChanged(object);
    return 0;
}
QRV_PLUGIN_HANDLER(FieldGetWideMargins) { return SettingsOf(Self(receiver))->wideMargins; }

QRV_PLUGIN_HANDLER(FieldSetAutoTab) {
    const intptr_t object = Self(receiver);
    FieldSettings* settings = SettingsOf(object);
    if (Unchanged((settings->editFlags & kEditAutoTab) != 0 ? 1 : 0, a1)) return 0;
    settings->editFlags =
        static_cast<uint8_t>(a1 != 0 ? settings->editFlags | kEditAutoTab : settings->editFlags & ~kEditAutoTab);
    // This setting is only recorded: nothing is sent to the text object and nothing is redrawn.
    MarkPartChanged(object);
    return 0;
}
QRV_PLUGIN_HANDLER(FieldGetAutoTab) { return (SettingsOf(Self(receiver))->editFlags & kEditAutoTab) != 0 ? 1 : 0; }

QRV_PLUGIN_HANDLER(FieldSetWordWrap) {
    const intptr_t object = Self(receiver);
    FieldSettings* settings = SettingsOf(object);
    // Stored the other way round: the bit means no wrapping, so a clear bit reads as 1, and a
    // value of 0 sets it.
    if (Unchanged((settings->editFlags & kEditNoWrap) == 0 ? 1 : 0, a1)) return 0;
    settings->editFlags =
        static_cast<uint8_t>(a1 == 0 ? settings->editFlags | kEditNoWrap : settings->editFlags & ~kEditNoWrap);
    MarkPartChanged(object);
    SendToText(object, msgSetWordWrap, a1 != 0 ? 1 : 0);
    return 0;
}
QRV_PLUGIN_HANDLER(FieldGetWordWrap) { return (SettingsOf(Self(receiver))->editFlags & kEditNoWrap) == 0 ? 1 : 0; }

QRV_PLUGIN_HANDLER(FieldSetEnable) {
    const intptr_t object = Self(receiver);
    // Also stored inverted, as a disabled bit; the getter turns it round again.
    if (Unchanged((SettingsOf(object)->optionFlags & kOptionDisabled) == 0 ? 1 : 0, a1)) return 0;
    Send(object, msgDrawingBatch, 1);
    // Comes before the bit is set, so that editing ends while the field still counts as enabled.
    // The batch around it all also takes in the redraw.
    if (a1 == 0) CloseUnlessEditing(object);
    SetOptionBit(object, kOptionDisabled, a1 == 0);
    MarkPartChanged(object);
    SendToText(object, msgSetEnable, a1 != 0 ? 1 : 0);
    Redraw(object);
    Send(object, msgDrawingBatch, 0);
    return 0;
}
QRV_PLUGIN_HANDLER(FieldGetEnable) {
    return (SettingsOf(Self(receiver))->optionFlags & kOptionDisabled) == 0 ? 1 : 0;
}

// A change with flags 0 is posted on locking: its commit takes the field off
// as the card's selected part.
QRV_PLUGIN_HANDLER(FieldSetLockText) {
    const intptr_t object = Self(receiver);
    if (Unchanged(SettingsOf(object)->lockText, a1)) return 0;
    if (a1 != 0) CloseUnlessEditing(object);
    // Stored as 0 or 1 whatever was given, so that the test above can compare it with a plain
    // boolean.
    SettingsOf(object)->lockText = a1 != 0 ? 1 : 0;
    SendToText(object, msgSetLockText, a1 != 0 ? 1 : 0);
    // Posted after the lock is stored and the text object told, so the commit meets a field that
    // is already locked. Unlocking posts nothing.
    if (a1 != 0) PluginCall(object, kHostPostChanges, object, 0);
    MarkPartChanged(object);
    return 0;
}
QRV_PLUGIN_HANDLER(FieldGetLockText) { return SettingsOf(Self(receiver))->lockText; }

// Switching on keeps the field-wide style in force; switching off brings it
// back over the whole text.
QRV_PLUGIN_HANDLER(FieldSetMultiFont) {
    const intptr_t object = Self(receiver);
    const bool on = a1 != 0;
    if (Unchanged(IsMultiFont(object) ? 1 : 0, a1)) return 0;
    TextStyleRecord record{};
    int16_t mask = 0;
    if (on) {
        // Read while the field still has its one style, before the option bit changes, and kept in
        // typingStyle, where switching off finds it again.
        record = WholeFieldStyle(object);
        FieldsOf(object)->typingStyle = record;
        mask = kMaskWholeField;
    } else {
        record = FieldsOf(object)->typingStyle;
        mask = kMaskFont | kMaskFace | kMaskSize | kMaskColor | kMaskAlignment | kMaskLineHeight;
    }
    int32_t start = 0;
    int32_t end = 0;
    // Noted because switching on selects the whole text below; the same range is put back after
    // the style has been applied.
    SendToText(object, msgGetSelection, Unit(&start), Unit(&end));
    Send(object, msgDrawingBatch, 1);
    // Our own bit and the text object's switch must both be in the new state before the style is
    // applied, as the setters and the text object act by them.
    SetOptionBit(object, kOptionMultiFont, on);
    SendToText(object, msgSetMultiFont, on ? 1 : 0);
    // With several styles allowed, the style has to reach all the text through a selection.
    // Switching off sends no such selection.
    if (on) SendToText(object, msgSetSelection, 0, kWholeTextEnd);
    // The line height and fixed height bits are added in both directions, whatever mask was chosen
    // above.
    ApplyStyle(object, static_cast<int16_t>(mask | kMaskLineHeight | kMaskFixedHeight), record);
    SendToText(object, msgSetSelection, start, end);
    PostAllChanges(object);
    Send(object, msgDrawingBatch, 0);
    MarkPartChanged(object);
    return 0;
}
QRV_PLUGIN_HANDLER(FieldGetMultiFont) { return IsMultiFont(Self(receiver)) ? 1 : 0; }

QRV_PLUGIN_HANDLER(FieldSetIsValid) {
    // Kept in the object's fields, not the settings, and the part is not marked as changed. Only
    // the low byte is stored, so 256 becomes 0.
    FieldsOf(Self(receiver))->isValid = static_cast<uint8_t>(a1);
    return 0;
}
QRV_PLUGIN_HANDLER(FieldGetIsValid) { return FieldsOf(Self(receiver))->isValid; }

// Scrolling: lines and positions count from 1, the text object's from 0.
QRV_PLUGIN_HANDLER(FieldSetScrollLine) {
    const intptr_t object = Self(receiver);
    // The first line is 1 for the caller and 0 for the text object. This call and the one for
    // positions differ only in the 5 and the 6.
    Send(object, msgScroll, 1, 5, Argument(a1) - 1);
    Redraw(object);
    return 0;
}
QRV_PLUGIN_HANDLER(FieldGetScrollLine) { return SendToText(Self(receiver), msgGetScrollLine); }
QRV_PLUGIN_HANDLER(FieldSetScrollPosition) {
    const intptr_t object = Self(receiver);
    Send(object, msgScroll, 1, 6, Argument(a1) - 1);
    Redraw(object);
    return 0;
}
QRV_PLUGIN_HANDLER(FieldGetScrollPosition) { return SendToText(Self(receiver), msgGetScrollPosition); }

// The name label.
QRV_PLUGIN_HANDLER(FieldSetLabelFont) {
    const intptr_t object = Self(receiver);
    // Compared in the 16 bits that are stored, so an unchanged font causes no new line height and
    // no posting.
    if (SettingsOf(object)->labelFont == static_cast<uint16_t>(a1)) return 0;
    SettingsOf(object)->labelFont = static_cast<uint16_t>(a1);
    LabelFontChanged(object);
    return 0;
}
QRV_PLUGIN_HANDLER(FieldSetLabelFace) {
    const intptr_t object = Self(receiver);
    if (SettingsOf(object)->labelFace == static_cast<uint8_t>(a1)) return 0;
    SettingsOf(object)->labelFace = static_cast<uint8_t>(a1);
    LabelFontChanged(object);
    return 0;
}
QRV_PLUGIN_HANDLER(FieldSetLabelSize) {
    const intptr_t object = Self(receiver);
    const int32_t size = Argument(a1);
    // The range test comes before the cast to a byte; without it 300 would be stored as 44.
    if (size < 1 || size > 255 || SettingsOf(object)->labelSize == size) return 0;
    SettingsOf(object)->labelSize = static_cast<uint8_t>(size);
    LabelFontChanged(object);
    return 0;
}

namespace {
// One setter for the label's single-byte members, chosen by member pointer. They do not affect the
// line height, so a redraw is enough and LabelFontChanged is not needed.
template <auto Member>
intptr_t SetLabelByte(intptr_t object, intptr_t value) {
    auto& field = SettingsOf(object)->*Member;
    // The value is cut to the member's own type before the compare, so it is tested in the form it
    // would be stored in. The reference has to be taken off the type, as field is a reference.
    if (field == static_cast<std::remove_reference_t<decltype(field)>>(value)) return 0;
    field = static_cast<std::remove_reference_t<decltype(field)>>(value);
    Redraw(object);
    MarkPartChanged(object);
    return 0;
}
}  // namespace

QRV_PLUGIN_HANDLER(FieldSetLabelColor) { return SetLabelByte<&FieldSettings::labelColor>(Self(receiver), a1); }
QRV_PLUGIN_HANDLER(FieldSetLabelBackColor) {
    return SetLabelByte<&FieldSettings::labelBackColor>(Self(receiver), a1);
}
QRV_PLUGIN_HANDLER(FieldSetLabelAlign) { return SetLabelByte<&FieldSettings::labelAlign>(Self(receiver), a1); }
// The label's attributes live in the settings alone, so these getters read them directly, with no
// refresh and no question to the text object.
QRV_PLUGIN_HANDLER(FieldGetLabelFont) { return SettingsOf(Self(receiver))->labelFont; }
QRV_PLUGIN_HANDLER(FieldGetLabelFace) { return SettingsOf(Self(receiver))->labelFace; }
QRV_PLUGIN_HANDLER(FieldGetLabelSize) { return SettingsOf(Self(receiver))->labelSize; }
QRV_PLUGIN_HANDLER(FieldGetLabelColor) { return SettingsOf(Self(receiver))->labelColor; }
QRV_PLUGIN_HANDLER(FieldGetLabelBackColor) { return SettingsOf(Self(receiver))->labelBackColor; }
QRV_PLUGIN_HANDLER(FieldGetLabelAlign) { return SettingsOf(Self(receiver))->labelAlign; }
// A derived value: LabelFontChanged works it out whenever the label's font, face or size changes.
QRV_PLUGIN_HANDLER(FieldGetLabelLineHeight) { return SettingsOf(Self(receiver))->labelLineHeight; }

}  // namespace qrvfld
