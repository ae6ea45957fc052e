// plugins/cardobjects/qrvfld_p/field_keys.cpp: an open field's keys become
// the script messages that come before and instead of editing, Tab and an
// autotab Return move the typing focus, the card's opening and closing of the
// field sends "openfield" and "closefield", and the editing queries.
#include <cstring>
#include <string>

#include "plugins/cardobjects/qrvfld_p/field_object.h"

namespace qrvfld {
namespace {

constexpr intptr_t kEnter = 3;
constexpr intptr_t kBackspace = 8;
constexpr intptr_t kTab = 9;
constexpr intptr_t kReturn = 13;
constexpr intptr_t kDelete = 127;
constexpr intptr_t kShiftKey = 0x200;
constexpr intptr_t kWholeTextEnd = 32767;
constexpr uint8_t kStyleEditing = 2;

bool IsDisabled(intptr_t object) { return (SettingsOf(object)->optionFlags & kOptionDisabled) != 0; }
// Either the field's own lock or a nonzero answer from the host's user level check is enough to
// lock the text.
bool IsLocked(intptr_t object) {
    return SettingsOf(object)->lockText != 0 || PluginCall(object, kHostCheckUserLevel, 2, 0) != 0;
}
bool IsEditMode(intptr_t object) { return Send(object, msgGetEditMode) != 0; }
bool NoWrap(intptr_t object) { return (SettingsOf(object)->editFlags & kEditNoWrap) != 0; }
bool MayModify(intptr_t object) { return Obut(object, kObutMayModifyForUser, object) != 0; }
intptr_t Owner(intptr_t object) { return Send(object, msgGetOwner); }

// A failure passing through a send ends the batch, clears the guards and
// redraws the field.
void AfterFailedSend(intptr_t object) {
    Send(object, msgDrawingBatch, 0);
    FieldsOf(object)->openingField = 0;
    FieldsOf(object)->closingField = 0;
    Redraw(object);
}

// Callers take a nonzero answer as a sign that the script dealt with the event and leave out their
// own action. The cleanup is pushed and popped with the same function and object around the send,
// so AfterFailedSend covers only this message.
intptr_t SendMessage(intptr_t object, const char* name, const std::string* parameter = nullptr) {
    using Cleanup = void (*)(intptr_t);
    const Cleanup cleanup = AfterFailedSend;
    PluginCall(object, kHostPushCleanup, reinterpret_cast<intptr_t>(cleanup), object);
    const intptr_t answer =
        SendScriptMessage(object, name, parameter != nullptr ? parameter->c_str() : nullptr);
    PluginCall(object, kHostPopCleanup, reinterpret_cast<intptr_t>(cleanup), object);
    return answer;
}

// The flag stops a script that opens the field again while handling "openfield" from getting the
// message a second time. If a failure cuts the send short, AfterFailedSend clears the flag in
// place of the last line here.
void SendOpen(intptr_t object) {
    if (FieldsOf(object)->openingField != 0) return;
    FieldsOf(object)->openingField = 1;
    SendMessage(object, "openfield");
    FieldsOf(object)->openingField = 0;
}
void SendClose(intptr_t object) {
    if (FieldsOf(object)->closingField != 0) return;
    FieldsOf(object)->closingField = 1;
    SendMessage(object, "closefield");
    FieldsOf(object)->closingField = 0;
}

// Offers the key to the next handler in the chain and answers 0 when there is none.
intptr_t PassOn(intptr_t object, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3) {
    const intptr_t next = Send(object, msgGetNextHandler);
    return next != 0 ? SendTo(object, next, selector, a1, a2, a3) : 0;
}

// The caller chooses whether the change mark is set before or after the key reaches the text
// object: control keys set it before, typed characters after. A field that does not wrap also gets
// a selection change, since the caret may have moved.
void Edited(intptr_t object, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, bool changedFirst) {
    if (changedFirst) Send(object, msgSetDataChanged, 1);
    SendToText(object, selector, a1, a2, a3);
    if (NoWrap(object)) Send(object, msgSelectionChanged);
    if (!changedFirst) Send(object, msgSetDataChanged, 1);
}

void MoveFocus(intptr_t object, intptr_t modifiers) {
    const intptr_t owner = Owner(object);
    if (owner == 0) return;
    const intptr_t selected = Send(owner, msgGetSelectedPart);
    const intptr_t next = Send(owner, msgGetNextTabPart, object, (modifiers & kShiftKey) != 0 ? 1 : 0);
    if (next == 0) return;
    // When the next tab part is the one already selected, selecting it again would be no change of
    // focus. The close and open messages are sent directly instead, so scripts still see the field
    // left and entered.
    if (next == selected) {
        SendClose(next);
        SendOpen(next);
        return;
    }
    // The next part's whole text is selected between msgBeginUse and msgEndUse, before the owner
    // makes it the selected part.
    Send(next, msgBeginUse);
    Send(next, msgSetSelection, 0, kWholeTextEnd);
    Send(next, msgEndUse);
    Send(owner, msgSetSelectedPart, next);
    Send(owner, msgSetHilitedChunk, 0);
}

// Code page 932: the first byte of a two-byte character.
bool IsLeadByte(uint8_t byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// The character in quotes, then the 1-based selection start and its end. A
// double quote inside quotes would end the literal early, so the script gets
// the constant that names it.
std::string KeypressedParameter(intptr_t object, const uint8_t* bytes, int count) {
    int32_t start = 0;
    int32_t end = 0;
    SendToText(object, msgGetSelection, Unit(&start), Unit(&end));
    std::string parameter;
    if (count == 1 && bytes[0] == '"') {
        parameter = "quote,";
    } else {
        parameter = "\"";
        parameter.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
        parameter += "\",";
    }
    return parameter + std::to_string(start + 1) + "," + std::to_string(end) + "\r";
}

// One typed character of one or two bytes: a single "keypressed" for it,
// then each byte to the text object.
void TypeCharacter(intptr_t object, const uint8_t* bytes, int count, intptr_t modifiers, intptr_t code) {
    const std::string parameter = KeypressedParameter(object, bytes, count);
    // If the script handles the message, the whole character is dropped, both bytes of a two-byte
    // one included.
    if (SendMessage(object, "keypressed", &parameter) != 0) return;
    for (int k = 0; k < count; ++k) {
        // The byte is passed on as a signed value, so 0x82 travels as -126. Code that receives it
        // has to mask with 0xFF to get the byte back, as FieldKey does.
        const auto character = static_cast<int8_t>(bytes[k]);
        // This is tested again for each byte, because handling the first one may change the
        // field's state. With a highlighted chunk the owner drops its selected part and the key
        // goes to the next handler, not into the text.
        if (FieldsOf(object)->chunkHilited != 0) {
            if (Owner(object) != 0) Send(Owner(object), msgSetSelectedPart, 0);
            PassOn(object, msgKey, character, modifiers, code);
            continue;
        }
        if (!MayModify(object)) return;
        if (Send(object, msgTakesTyping) != 0) {
            Edited(object, msgKey, character, modifiers, code, false);
        } else {
            PassOn(object, msgKey, character, modifiers, code);
        }
    }
}

}  // namespace

// (open flag)
QRV_PLUGIN_HANDLER(FieldEndEditing) {
    // One entry serves both opening and closing. Edit mode and a highlighted chunk are dealt with
    // first and return early, so neither sends "openfield" or "closefield".
    const intptr_t object = Self(receiver);
    const bool opening = a1 != 0;
    const intptr_t app = Obut(object, kObutGetApplicationObject);
    Obut(object, kObutTrackSelectionHolder);
    // On closing, both ends are set past the text, which leaves a caret at the end and no selected
    // range.
    if (!opening) SendToText(object, msgSetSelection, kWholeTextEnd, kWholeTextEnd);
    if (IsEditMode(object)) {
        Redraw(object);
        FieldsOf(object)->styleEditState = 0;
        return 1;
    }
    if (FieldsOf(object)->chunkHilited != 0) {
        if (!opening) {
            SendToText(object, msgEndEditing, 0);
            FieldsOf(object)->chunkHilited = 0;
        }
        return 1;
    }
    if (opening) {
        // The mark is cleared before "openfield" goes out, so a change made by that script already
        // counts when the field closes.
        Send(object, msgSetDataChanged, 0);
        SendToText(object, msgSetSelected, 1);
        SendOpen(object);
        return 1;
    }
    SendToText(object, msgSetSelected, 0);
    // The application can ask for "closefield" even when nothing changed; without that, only a
    // changed field sends it.
    const bool alwaysClose = app != 0 && SendTo(object, app, msgGetAlwaysClose) != 0;
    if (alwaysClose || Send(object, msgGetDataChanged) != 0) SendClose(object);
    return 1;
}

// (character, modifiers, key code)
QRV_PLUGIN_HANDLER(FieldKey) {
    const auto byte = static_cast<uint8_t>(a1 & 0xFF);
    TypeCharacter(Self(receiver), &byte, 1, a2, a3);
    return 0;
}

// (characters, modifiers, key codes, count): a two-byte character is typed
// as one.
QRV_PLUGIN_HANDLER(FieldKeyString) {
    const intptr_t object = Self(receiver);
    const auto* characters = reinterpret_cast<const uint8_t*>(a1);
    const auto* modifiers = reinterpret_cast<const uint16_t*>(a2);
    const auto* codes = reinterpret_cast<const uint8_t*>(a3);
    if (characters == nullptr) return 0;
    for (intptr_t k = 0; k < a4;) {
        // A lead byte that is last in the string has no partner and is typed alone, so the read
        // stays within the count. For the bytes 0x82 0xA0 0x41, k goes from 0 to 2 to 3 and two
        // characters are typed. A pair uses the modifiers and key code of its first byte.
        const int count = IsLeadByte(characters[k]) && k + 1 < a4 ? 2 : 1;
        TypeCharacter(object, characters + k, count, modifiers != nullptr ? modifiers[k] : 0,
                      codes != nullptr ? codes[k] : 0);
        k += count;
    }
    return 0;
}

// (character, modifiers, key code)
QRV_PLUGIN_HANDLER(FieldControlKey) {
    const intptr_t object = Self(receiver);
    intptr_t c = a1 & 0xFF;
    if (FieldsOf(object)->chunkHilited != 0) {
        // Return and Enter leave the selected part as it is; other keys clear it before the key is
        // passed on.
        if (c != kReturn && c != kEnter && Owner(object) != 0) Send(Owner(object), msgSetSelectedPart, 0);
        PassOn(object, msgControlKey, a1, a2, a3);
        return 0;
    }
    bool tab = c == kTab;
    // A Return counts as a Tab only in an autotab field with the caret on its last line; on
    // earlier lines it still breaks the line.
    if (c == kReturn && Send(object, msgGetAutoTab) != 0 && SendToText(object, msgIsCaretOnLastLine) != 0) tab = true;
    // Moving the focus changes no text, so a Tab gets past this check even in a field the user may
    // not modify.
    if (!tab && !MayModify(object)) return 0;
    if (IsEditMode(object)) {
        if (FieldsOf(object)->styleEditState == kStyleEditing) {
            Edited(object, msgControlKey, a1, a2, a3, true);
        } else {
            SendToCardObject(object, msgControlKey, a1, a2, a3);
        }
        return 0;
    }
    if (c == kReturn) {
        // The script hears of the Return before it turns into a Tab, so a handler for
        // "returninfield" can also stop the move to the next field.
        if (SendMessage(object, "returninfield") != 0) return 0;
        if (tab) c = kTab;
    }
    if (c == kTab) {
        MoveFocus(object, a2);
        return 0;
    }
    if (c == kEnter) {
        if (SendMessage(object, "enterinfield") != 0) return 0;
        // Enter does not edit the text: the owner drops its selected part and highlighted chunk.
        if (Owner(object) != 0) {
            Send(Owner(object), msgSetSelectedPart, 0);
            Send(Owner(object), msgSetHilitedChunk, 0);
        }
        return 0;
    }
    if ((c == kBackspace || c == kDelete) && SendMessage(object, "deletekey") != 0) return 0;
    Edited(object, msgControlKey, a1, a2, a3, true);
    // When the low byte of the character is 0, the card object gets the key as well, after the
    // text object.
    if (c == 0) SendToCardObject(object, msgControlKey, a1, a2, a3);
    return 0;
}

// A locked or disabled field still counts as editable in edit mode.
QRV_PLUGIN_HANDLER(FieldIsEditable) {
    const intptr_t object = Self(receiver);
    if (IsLocked(object) || IsDisabled(object)) return IsEditMode(object) ? 1 : 0;
    return 1;
}

// Outside edit mode the field must be neither locked nor disabled. In edit mode those two do not
// matter, and only the style editing state lets typing in.
QRV_PLUGIN_HANDLER(FieldTakesTyping) {
    const intptr_t object = Self(receiver);
    const bool editing = IsEditMode(object);
    if (!IsLocked(object) && !IsDisabled(object) && !editing) return 1;
    return editing && FieldsOf(object)->styleEditState == kStyleEditing ? 1 : 0;
}

QRV_PLUGIN_HANDLER(FieldCanEditText) { return IsEditMode(Self(receiver)) ? 0 : 1; }

// Unlike FieldIsEditable, this makes no exception for edit mode: a locked or disabled field is
// passed over by Tab there too.
QRV_PLUGIN_HANDLER(FieldAcceptsTabFocus) {
    const intptr_t object = Self(receiver);
    if (IsLocked(object) || IsDisabled(object)) return 0;
    return Send(object, msgGetVisible) != 0 ? 1 : 0;
}

// The field offers itself only while it takes typing. Otherwise the question moves along the
// handler chain, and 0 means no target was found.
QRV_PLUGIN_HANDLER(FieldGetDeleteTarget) {
    const intptr_t object = Self(receiver);
    if (Send(object, msgTakesTyping) != 0) return object;
    const intptr_t next = Send(object, msgGetNextHandler);
    return next != 0 ? SendTo(object, next, msgGetDeleteTarget) : 0;
}

}  // namespace qrvfld
