// plugins/cardobjects/qrvfld_p/field_mouse.cpp: clicks on a field become its
// script messages; a locked field names the clicked word and its number,
// which is how stacks make clickable text; and the pointer shape.
#include <cstring>
#include <string>

#include "plugins/cardobjects/qrvfld_p/field_object.h"

namespace qrvfld {
namespace {

// A bit of the modifiers argument. In a locked field it lets a click go on to the text object
// after the script message.
constexpr intptr_t kAltKey = 0x800;
constexpr intptr_t kOnScrollBar = 1;
constexpr intptr_t kLabelCursor = 1201;
constexpr uint8_t kStyleEditing = 2;
constexpr size_t kWordKept = 255;
// 253 bytes of selected text and two quotes make 255.
constexpr size_t kHypertextKept = 253;

// Only a space and a return separate words; a tab counts as part of one.
bool IsGap(uint8_t c) { return c == ' ' || c == '\r'; }
// The lead byte ranges of two-byte Shift-JIS characters.
bool IsLeadByte(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF); }
// Single-byte half-width katakana in Shift-JIS.
bool IsKana(uint8_t c) { return c >= 0xA1 && c <= 0xDF; }
int ClassOf(uint8_t c) { return IsLeadByte(c) ? 2 : IsKana(c) ? 1 : 0; }

bool IsDisabled(intptr_t object) { return (SettingsOf(object)->optionFlags & kOptionDisabled) != 0; }
// A field also counts as locked when the host refuses the user level, even if its own lock setting
// is off.
bool IsLocked(intptr_t object) {
    return SettingsOf(object)->lockText != 0 || PluginCall(object, kHostCheckUserLevel, 2, 0) != 0;  // non-zero: refused
}
bool IsEditMode(intptr_t object) { return Send(object, msgGetEditMode) != 0; }

// The label strip runs from the field's top for one label line and is cut off at the field's
// bottom: top 10, bottom 50 and height 14 give 10 to 24, while height 60 stops at 50. A field that
// does not show its name has no strip.
bool InLabel(intptr_t object, intptr_t point) {
    const FieldSettings* settings = SettingsOf(object);
    if ((settings->optionFlags & kOptionShowName) == 0 || point == 0) return false;
    FieldRect strip = BoundsOf(object);
    const int bottom = strip.top + SettingsOf(object)->labelLineHeight;
    if (bottom < strip.bottom) strip.bottom = static_cast<int16_t>(bottom);
    return Plgr(object, kPlgrRectHasPoint, point, Unit(&strip)) != 0;
}

void SendMessage(intptr_t object, const char* name, const std::string& parameter = std::string()) {
    SendScriptMessage(object, name, parameter.c_str());
}

int DigitCount(int number) {
    if (number < 10) return 1;
    if (number < 100) return 2;
    if (number < 1000) return 3;
    return number < 10000 ? 4 : 5;
}

}  // namespace

// Walks the text from the start, taking a gap and then a word in turn and counting words, until it
// passes the click. Click and positions are 0-based byte indexes.
WordAt FindWordAt(const uint8_t* text, size_t length, size_t click) {
    WordAt result{};
    size_t at = 0;
    int number = 0;
    size_t wordEnd = 0;  // just after the word before the gap
    bool hadWord = false;
    while (at < length) {
        const size_t gapStart = at;
        while (at < length && IsGap(text[at])) ++at;
        const bool clickInGap = click >= gapStart && click < at;
        // A click in the nearer half of a gap belongs to the word before, otherwise to the one
        // after. In "ab  cd" the middle is (2 + 4) / 2 = 3, so click 2 gives number 1 and click 3
        // gives number 2, both without a word.
        if (clickInGap && hadWord && click < (wordEnd + at) / 2) {
            result.number = number;
            return result;
        }
        if (at >= length) {
            result.number = number;
            return result;
        }
        const size_t start = at;
        // A quote at the start of a word takes everything up to the closing quote, spaces and both
        // quotes included, as one word. Without a closing quote it runs to the end of the text.
        if (text[at] == '"') {
            ++at;
            while (at < length && text[at] != '"') ++at;
            if (at < length) ++at;
        } else {
            // A word also ends where the kind of character changes, so Latin letters followed
            // directly by kana make two words.
            const int kind = ClassOf(text[at]);
            while (at < length && !IsGap(text[at]) && ClassOf(text[at]) == kind) at += kind == 2 ? 2 : 1;
            // A lead byte at the very end makes the two-byte step overshoot.
            if (at > length) at = length;
        }
        ++number;
        hadWord = true;
        wordEnd = at;
        if (clickInGap) {
            result.number = number;
            return result;
        }
        // Clicks in the gap before have been dealt with, so the first word ending beyond the click
        // holds it.
        if (at > click) {
            result.hasWord = true;
            result.start = start;
            result.end = at;
            result.number = number;
            return result;
        }
    }
    result.number = number;
    return result;
}

// Turns the 1-based offset into the 0-based index FindWordAt wants. Offsets below 1 or past the
// text give two empty strings, while a click in a gap gives an empty word with its number.
std::string WordParameter(const uint8_t* text, size_t length, intptr_t offset) {
    if (offset < 1 || static_cast<size_t>(offset) > length) return "\"\",\"\"\r";
    const WordAt word = FindWordAt(text, length, static_cast<size_t>(offset - 1));
    const std::string number = std::to_string(word.number);
    if (!word.hasWord) return "\"\"," + number + "\r";
    size_t kept = word.end - word.start;
    if (kept > kWordKept) kept = kWordKept;
    // Keeps the whole parameter within 255 bytes: for word number 12 the limit is 249, and two
    // quotes, a comma, two digits and the return add 6.
    const size_t most = static_cast<size_t>(251 - DigitCount(word.number));
    if (kept > most) kept = most;
    std::string out(reinterpret_cast<const char*>(text + word.start), kept);
    // A quoted word brings its own quotes, so only missing ones are added. One cut short has lost
    // its closing quote and gets it back on the next line, and so does a lone quote.
    if (out.empty() || out.front() != '"') out.insert(out.begin(), '"');
    if (out.size() < 2 || out.back() != '"') out.push_back('"');
    return out + "," + number + "\r";
}

namespace {

std::string WordParameterAt(intptr_t object, intptr_t point) {
    const intptr_t offset = SendToText(object, msgGetCharIndexAtPoint, point);
    const intptr_t text = SendToText(object, msgGetText);
    if (text == 0) return WordParameter(nullptr, 0, -1);
    const auto size = static_cast<size_t>(PluginCall(object, kHostHandleSize, text));
    // The text is copied out of its handle so that the parsing does not depend on the block
    // staying in place.
    const std::string copy(*reinterpret_cast<const char**>(text), size);
    return WordParameter(reinterpret_cast<const uint8_t*>(copy.data()), copy.size(), offset);
}

const char* DownName(intptr_t count) { return count == 2 ? "doubleclick" : "mousedown"; }

}  // namespace

// (where, event part, modifiers, click count)
QRV_PLUGIN_HANDLER(FieldMouseDown) {
    const intptr_t object = Self(receiver);
    if (IsDisabled(object)) return 0;
    FieldsOf(object)->clickTracking = 0;
    if (InLabel(object, a1)) {
        SendMessage(object, DownName(a4));
        return 0;
    }
    const bool onBar = SendToText(object, msgGetPointPart, a1) == kOnScrollBar;
    const bool editing = IsEditMode(object);
    if (IsLocked(object)) {
        if (!editing && !onBar) {
            SendMessage(object, DownName(a4), WordParameterAt(object, a1));
            // Without Alt the script message is all a locked field does with a click. With Alt the
            // click goes on to the text object, so that text can be selected.
            if ((a3 & kAltKey) == 0) return 0;
        }
    } else {
        const intptr_t owner = Send(object, msgGetOwner);
        // An unlocked field takes clicks only while it is its owner's selected part; a locked one
        // skips this test.
        if (owner == 0 || Send(owner, msgGetSelectedPart) != object) return 0;
        Obut(object, kObutTrackSelectionHolder);
        RemoveFoundHighlight(object);
    }
    if (onBar) {
        Send(object, msgDrawingBatch, 1);
        SendToText(object, msgMouseDown, a1, a2, a3, a4);
        Send(object, msgDrawingBatch, 0);
        // Tells FieldMouseUp that the text object took a scroll bar click and needs the release as
        // well.
        FieldsOf(object)->clickTracking = 1;
        if (!editing) SendMessage(object, "scroll");
        return 0;
    }
    SendToText(object, msgMouseDown, a1, a2, a3, a4);
    if (editing || a4 <= 1 || (a3 & kAltKey) == 0) return 0;
    // Filled with the selected text by the message below. It belongs to this handler and is freed
    // on the way out, also when the selection is empty and no message is sent.
    const intptr_t selected = PluginCall(object, kHostAllocateHandle, 0);
    if (selected == 0) return 0;
    Send(object, msgGetSelectedText, selected);
    const auto size = static_cast<size_t>(PluginCall(object, kHostHandleSize, selected));
    if (size > 0) {
        const size_t kept = size > kHypertextKept ? kHypertextKept : size;
        const std::string words(*reinterpret_cast<const char**>(selected), kept);
        SendMessage(object, "hypertext", "\"" + words + "\"\r");
    }
    PluginCall(object, kHostFreeHandle, selected);
    return 0;
}

// (where, event part, modifiers)
QRV_PLUGIN_HANDLER(FieldMouseStillDown) {
    const intptr_t object = Self(receiver);
    if (IsDisabled(object)) return 0;
    SendToText(object, msgMouseStillDown, a1, a2, a3);
    if (IsEditMode(object)) return 0;
    if (!IsLocked(object) && !InLabel(object, a1)) return 0;
    SendMessage(object, "mousestilldown");
    return 0;
}

// (where, event part, modifiers)
QRV_PLUGIN_HANDLER(FieldMouseUp) {
    const intptr_t object = Self(receiver);
    if (IsDisabled(object)) return 0;
    // The end of a scroll bar click goes to the text object and sends no script message, wherever
    // the pointer is released.
    if (FieldsOf(object)->clickTracking != 0) {
        SendToText(object, msgMouseUp, a1, a2, a3);
        Redraw(object);
        FieldsOf(object)->clickTracking = 0;
        return 0;
    }
    // A release outside the field sends nothing, so a script sees "mouseup" only for a click that
    // ends on the field.
    if (Send(object, msgContainsPoint, a1) == 0 || IsEditMode(object)) return 0;
    if (InLabel(object, a1)) {
        SendMessage(object, "mouseup");
    } else if (IsLocked(object)) {
        SendMessage(object, "mouseup", WordParameterAt(object, a1));
    }
    return 0;
}

// (where)
QRV_PLUGIN_HANDLER(FieldAdjustCursor) {
    const intptr_t object = Self(receiver);
    if (IsDisabled(object)) return 0;
    const bool editing = IsEditMode(object);
    if (editing && FieldsOf(object)->styleEditState != kStyleEditing) {
        PluginCall(object, kHostUseCursor, PluginCall(object, kHostCursorById, 0));
        return 1;
    }
    if (!editing && InLabel(object, a1)) {
        const intptr_t cursor = PluginCall(object, kHostCursorById, kLabelCursor);
        // When the label cursor cannot be found the pointer stays as it is, but the answer is
        // still 1.
        if (cursor != 0) PluginCall(object, kHostUseCursor, cursor);
        return 1;
    }
    return SendToText(object, msgAdjustCursor, a1);
}

}  // namespace qrvfld
