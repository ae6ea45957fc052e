// plugins/cardobjects/qrvfld_p/field_class.cpp: a new field and its text
// object, disposal, the small answers, the forwarders, the settings mirror
// of the text object's style, and the whole text as a script value.
#include <cstring>

#include "plugins/cardobjects/qrvfld_p/field_object.h"

namespace qrvfld {
namespace {

// Builds a field out of two cooperating objects, the card object it extends and a separate text
// object that holds the text and its style. FieldInit creates the text object and links the two,
// and FieldDispose undoes this in reverse. In between, handlers pass messages to one side, the
// other or both. RefreshSettings copies the text object's style into the field's settings, and
// ReadWholeText and PutWholeText move the text to and from script values.
constexpr int16_t kNewWidth = 140;
constexpr int16_t kNewHeight = 34;
constexpr intptr_t kWholeTextEnd = 32767;

}  // namespace

// The record starts zeroed, so whatever the message leaves unfilled reads as 0. The mask goes by
// address and therefore needs a variable.
TextStyleRecord WholeFieldStyle(intptr_t object) {
    TextStyleRecord record{};
    int16_t mask = kMaskWholeField;
    Send(object, msgGetTextStyleRecord, Unit(&mask), Unit(&record));
    return record;
}

// Without a text object the settings stay as they were. The settings pointer is fetched only after
// the host calls, so none of them can move the block beneath it. Colour is stored as an index and
// size as one byte, giving a range of 0 to 255.
void RefreshSettings(intptr_t object) {
    if (TextObjectOf(object) == 0) return;
    const TextStyleRecord record = WholeFieldStyle(object);
    const auto index = static_cast<uint8_t>(Plgr(object, kPlgrGetColorIndex, Unit(&record.color)));
    FieldSettings* settings = SettingsOf(object);
    settings->textFont = static_cast<uint16_t>(record.fontNumber);
    settings->textStyle = record.face;
    settings->textSize = static_cast<uint8_t>(record.size);
    settings->textColor = index;
    settings->textAlign = static_cast<int8_t>(record.alignment);
    settings->textHeight = record.lineHeight;
}

TextStyleRecord DefaultTypingStyle(intptr_t object) {
    TextStyleRecord record{};
    record.fontNumber = static_cast<int16_t>(PluginCall(object, kHostApplicationFontNumber, 0));
    record.face = 0;
    record.size = static_cast<int16_t>(Plgr(object, kPlgrDefaultTextSize, 0));
    Plgr(object, kPlgrGetColorRGB, 255, Unit(&record.color));
    record.alignment = 0;
    // Comes after font and size because it is computed from both.
    record.lineHeight = static_cast<int16_t>(Plgr(object, kPlgrFontLineHeight, record.fontNumber, 0, record.size));
    return record;
}

QRV_PLUGIN_HANDLER(FieldInit) {
    const intptr_t object = Self(receiver);
    SendToCardObject(object, msgInit, a1, a2, a3, a4, a5, a6, a7, a8);
    const auto labelFont = static_cast<uint16_t>(PluginCall(object, kHostApplicationFontNumber, 0));
    const auto labelSize = static_cast<uint8_t>(Plgr(object, kPlgrDefaultTextSize, 0));
    // Prepared in a local and copied in whole, so no pointer into the instance is held across the
    // LabelLineHeight call.
    FieldSettings settings{};
    settings.optionFlags = kOptionComplete;
    settings.style = kRectangle;
    settings.stampWord = kStampWord;
    std::memcpy(settings.stampBytes, kStampBytes, sizeof(kStampBytes));
    settings.stampCount = kStampCount;
    settings.labelAlign = 1;
    settings.labelFont = labelFont;
    settings.labelLineHeight = static_cast<uint16_t>(LabelLineHeight(object, labelFont, 0, labelSize));
    settings.labelSize = labelSize;
    settings.labelBackColor = 255;
    FieldsOf(object)->settings = settings;
    Send(object, msgSetHandlerByte, 1);
    // Fetched again after the message just sent, which may have moved the instance.
    FieldFields* fields = FieldsOf(object);
    fields->chunkHilited = 0;
    fields->styleEditState = 0;
    fields->openingField = 0;
    fields->closingField = 0;
    fields->clickTracking = 0;
    fields->typingStyle = TextStyleRecord{};

    const intptr_t text = Obut(object, kObutNewInstance, kTextObjectClassCode);
    // Stored before the linking messages, so a handler they reach can already find the text
    // object. If creation failed this is 0 and RefreshSettings returns early.
    FieldsOf(object)->textObject = text;
    if (text != 0) {
        SendTo(object, text, msgSetOwner, object);
        // The text object takes over the field's present visibility and active state, so the two
        // start in agreement.
        SendTo(object, text, msgSetVisible, Send(object, msgGetVisible));
        SendTo(object, text, msgActivate, Send(object, msgIsActive) & 0xFF);
        // Each becomes a dependent of the other; FieldDispose has to remove both links.
        Send(object, msgAddDependent, text);
        SendTo(object, text, msgAddDependent, object);
        SendTo(object, text, msgSetStyle, 0);
        SendTo(object, text, msgSetWordWrap, 1);
    }
    // The settings' text attributes are the text object's.
    RefreshSettings(object);
    FieldRect bounds{0, 0, 0, 0};
    // Gives a rectangle 140 wide and 34 high at the origin. It is applied by message, not by
    // writing the field, so the handler for msgSetRect takes part.
    Plgr(object, kPlgrRectSet, Unit(&bounds), 0, 0, kNewWidth, kNewHeight);
    Send(object, msgSetRect, Unit(&bounds));
    // Set last, once text object, settings and rectangle have been dealt with.
    FieldsOf(object)->isValid = 1;
    return 0;
}

// The order matters: the highlight is removed while the text object still exists, both dependent
// links are cut before it is disposed, and the reference is zeroed so that nothing run by the card
// object's disposal reaches it.
QRV_PLUGIN_HANDLER(FieldDispose) {
    const intptr_t object = Self(receiver);
    RemoveFoundHighlight(object);
    const intptr_t text = TextObjectOf(object);
    if (text != 0) {
        Send(object, msgRemoveDependent, text);
        SendTo(object, text, msgRemoveDependent, object);
        SendTo(object, text, msgDispose);
        FieldsOf(object)->textObject = 0;
    }
    return SendToCardObject(object, msgDispose, a1, a2, a3, a4, a5, a6, a7, a8);
}

// Either address may be null, and that half is then skipped.
QRV_PLUGIN_HANDLER(FieldGetResourceInfo) {
    if (a1 != 0) *reinterpret_cast<int32_t*>(a1) = static_cast<int32_t>(kFieldClassNumber);
    if (a2 != 0) *reinterpret_cast<int32_t*>(a2) = static_cast<int32_t>(kFieldResourceKind);
    return 1;
}

// The text object is asked only when the card object reports no change; any nonzero answer becomes
// 1.
QRV_PLUGIN_HANDLER(FieldGetPartChanged) {
    const intptr_t object = Self(receiver);
    if (SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8) != 0) return 1;
    return SendToText(object, selector, a1, a2, a3, a4, a5, a6, a7, a8) != 0 ? 1 : 0;
}

// The sum of both parts: 200 from the card object and 50 from the text object answer 250.
QRV_PLUGIN_HANDLER(FieldGetObjectSize) {
    const intptr_t object = Self(receiver);
    return SendToCardObject(object, selector, a1) + SendToText(object, selector, a1);
}

// Marks the data as changed even when the new text equals the old.
QRV_PLUGIN_HANDLER(FieldSetText) {
    const intptr_t object = Self(receiver);
    SendToText(object, msgSetText, a1, a2);
    Send(object, msgSetDataChanged, 1);
    return 0;
}

QRV_PLUGIN_HANDLER(ForwardToText) { return SendToText(Self(receiver), selector, a1, a2, a3, a4, a5, a6, a7, a8); }

QRV_PLUGIN_HANDLER(ForwardToTextAnswerZero) {
    SendToText(Self(receiver), selector, a1, a2, a3, a4, a5, a6, a7, a8);
    return 0;
}

QRV_PLUGIN_HANDLER(ForwardToCardObject) {
    return SendToCardObject(Self(receiver), selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

// The card object goes first and its answer is returned; the text object's answer is dropped.
QRV_PLUGIN_HANDLER(ForwardToBoth) {
    const intptr_t object = Self(receiver);
    const intptr_t answer = SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    SendToText(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    return answer;
}

// The plain text: a multifont field's style runs travel with the value once
// the styled path exists.
void ReadWholeText(intptr_t object, intptr_t value) {
    // The value is written either way, so a missing text handle does not leave its earlier content
    // behind.
    const intptr_t text = SendToText(object, msgGetText);
    if (text != 0) {
        PluginCall(object, kHostSetValueTextCopy, text, value, 1);
    } else {
        PluginCall(object, kHostSetValueEmpty, value, 1);
    }
}

// Answers 0 only when the handle cannot be allocated; with no text object it answers 1 and ignores
// the value.
intptr_t PutWholeText(intptr_t object, intptr_t value) {
    if (TextObjectOf(object) == 0) return 1;
    const intptr_t copy = PluginCall(object, kHostAllocateHandle, 0);
    if (copy == 0) return 0;
    // The handle starts at size 0 and is filled here, so its data pointer is read only afterwards.
    PluginCall(object, kHostGetValueTextInto, value, copy);
    Send(object, msgDrawingBatch, 1);
    // Selecting from 0 to the end makes the insertion replace the old text instead of adding to
    // it.
    SendToText(object, msgSetSelection, 0, kWholeTextEnd);
    const uint8_t* data = *reinterpret_cast<uint8_t**>(copy);
    SendToText(object, msgInsertText, Unit(data), PluginCall(object, kHostHandleSize, copy), 0);
    PluginCall(object, kHostFreeHandle, copy);
    // Closes the batch opened above; a return added between the two would leave it open.
    Send(object, msgDrawingBatch, 0);
    return 1;
}

}  // namespace qrvfld
