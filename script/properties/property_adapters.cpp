// script/properties/property_adapters.cpp: between script values and the plain values
// property handlers take and give. Each setter adapter converts first and
// raises its error before the handler is called, so a bad value leaves the
// property as it was.
#include <cstring>

#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/sjis/sjis_text.h"
#include "graphics/fonts/fonts.h"
#include "script/expressions/expressions.h"
#include "script/properties/properties.h"
#include "script/script_internal.h"

// The colour indexes of the 256-entry colour table.
const NamedValue kColorNameTable[] = {
    {"black", 255}, {"white", 0},       {"red", 216},        {"green", 229},     {"blue", 236},
    {"cyan", 192},  {"magenta", 32},    {"yellow", 5},       {"gray", 249},      {"grey", 249},
    {"lightgray", 247}, {"lightgrey", 247}, {"darkgray", 251}, {"darkgrey", 251}, {nullptr, 0},
};
// Read both ways: SetRulerStyleProperty goes from name to code and GetRulerStyleProperty from code
// to name, so a new row serves both. Each code stands once here, so "centimeters" is sent as 1 and
// 1 reads back as "centimeters".
const NamedValue kRulerStyleTable[] = {{"inches", 0}, {"centimeters", 1}, {"pixels", 2}, {nullptr, 0}};

namespace {

// Called first in the adapters, before any conversion or send. It gives no result to test and the
// callers go straight on, so they count on RaiseFailure not returning.
void CheckNoIndex(int16_t index) {
    if (index >= 0) RaiseFailure(kScriptErrorBadModifier);
}

// The value's text bytes when it is text or a slice.
bool TextBytes(const ScriptValue* value, const uint8_t** bytes, int32_t* length) {
    // The bytes are lent, not copied: they point into the value's own handle or slice, so they
    // must be used before the value is disposed of or changed.
    if (value->type == kValueText) {
        Handle text = value->text.text;
        *bytes = text != nullptr && text->data != nullptr ? static_cast<const uint8_t*>(HandleData(text)) : nullptr;
        *length = *bytes != nullptr ? HandleSize(text) : 0;
        // Still true when the handle is null or holds no data: the value is text, with null bytes
        // and length 0.
        return true;
    }
    if (value->type == kValueSlice) {
        *bytes = value->slice.characters;
        *length = value->slice.characters != nullptr ? value->slice.length : 0;
        return true;
    }
    // The outputs are left untouched here, so callers set them to null and 0 beforehand.
    return false;
}

// The first matching row wins, and code is written only on a match.
bool MatchName(const uint8_t* bytes, int32_t length, const NamedValue* table, int16_t* code) {
    for (const NamedValue* entry = table; entry->name != nullptr; ++entry) {
        if (TrimmedTextEqualsC(bytes, length, entry->name)) {
            *code = entry->code;
            return true;
        }
    }
    return false;
}

void AnswerName(const char* name) {
    PascalString text;
    CToPascal(name, text);
    SetAccumulatorPascal(text);
}

}  // namespace

intptr_t SetIntegerProperty(ObjectHandle object, Selector setter, const ScriptValue* value, int16_t index) {
    CheckNoIndex(index);
    return Send(object, setter, ValueToInteger(value));
}

void GetIntegerProperty(ObjectHandle object, Selector getter, int16_t index) {
    CheckNoIndex(index);
    SetAccumulatorInteger(static_cast<int32_t>(Send(object, getter)));
}

intptr_t SetRealProperty(ObjectHandle object, Selector setter, const ScriptValue* value, int16_t index) {
    CheckNoIndex(index);
    double real = 0.0;
    ValueToReal(value, &real);
    // The real travels by address, and the address is of a local, so the setter must take the
    // number during the send and not keep the pointer.
    return Send(object, setter, reinterpret_cast<intptr_t>(&real));
}

void GetRealProperty(ObjectHandle object, Selector getter, int16_t index) {
    CheckNoIndex(index);
    double real = 0.0;
    // The getter fills the local through the pointer and its own answer is ignored. If it writes
    // nothing, the script sees the 0.0 set above.
    Send(object, getter, reinterpret_cast<intptr_t>(&real));
    SetAccumulatorReal(real);
}

intptr_t SetBooleanProperty(ObjectHandle object, Selector setter, const ScriptValue* value, int16_t index) {
    CheckNoIndex(index);
    return Send(object, setter, ValueToBoolean(value) ? 1 : 0, 0);
}

void GetBooleanProperty(ObjectHandle object, Selector getter, int16_t index) {
    CheckNoIndex(index);
    // Only the low byte of the answer counts: 0x0100 reads as false, 0x0101 as true.
    SetAccumulatorBoolean((Send(object, getter) & 0xFF) != 0);
}

intptr_t SetPointProperty(ObjectHandle object, Selector setter, const ScriptValue* value, int16_t index) {
    CheckNoIndex(index);
    CoordPoint point = ValueToPoint(value);
    // As with reals, the setter gets the address of a local that ends with this call.
    return Send(object, setter, reinterpret_cast<intptr_t>(&point));
}

void GetPointProperty(ObjectHandle object, Selector getter, int16_t index) {
    CheckNoIndex(index);
    CoordPoint point{0, 0};
    Send(object, getter, reinterpret_cast<intptr_t>(&point));
    SetAccumulatorPoint(point);
}

intptr_t SetRectProperty(ObjectHandle object, Selector setter, const ScriptValue* value, int16_t index) {
    CheckNoIndex(index);
    CoordRect rect = ValueToRect(value);
    return Send(object, setter, reinterpret_cast<intptr_t>(&rect));
}

void GetRectProperty(ObjectHandle object, Selector getter, int16_t index) {
    CheckNoIndex(index);
    CoordRect rect{0, 0, 0, 0};
    Send(object, getter, reinterpret_cast<intptr_t>(&rect));
    SetAccumulatorRect(rect);
}

// Names are tried first, then numbers if the caller allows them. With kColorNameTable, "red" is
// sent as 216, while an integer 12 skips the name search and is sent as 12. With numbers
// disallowed, anything but a listed name raises the caller's error.
intptr_t SetEnumProperty(ObjectHandle object, Selector setter, const ScriptValue* value, int16_t index,
                         const NamedValue* table, bool numbersAllowed, int16_t error) {
    CheckNoIndex(index);
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    int16_t code = 0;
    if (TextBytes(value, &bytes, &length) && MatchName(bytes, length, table, &code)) {
        return Send(object, setter, static_cast<int32_t>(code));
    }
    // MakeValueNumeric converts in place, so it works on a copy and the caller's value stays as it
    // was.
    ScriptValue copy;
    InitValue(&copy);
    CopyValue(value, &copy, false);
    const bool numeric = numbersAllowed && MakeValueNumeric(&copy);
    int32_t number = 0;
    if (numeric) number = copy.type == kValueInteger ? copy.integer : RealToIntegerRounded(copy.real);
    // The number is already taken out, and the copy must go before the raise below, which would
    // leave the function without disposing of it.
    DisposeValue(&copy);
    if (!numeric) RaiseFailure(error);
    return Send(object, setter, number);
}

// The first row with the code gives the name, so where a table lists two spellings for one code,
// the earlier is answered. A code with no row is answered as an integer.
void GetEnumProperty(ObjectHandle object, Selector getter, int16_t index, const NamedValue* table) {
    CheckNoIndex(index);
    const auto code = static_cast<int16_t>(Send(object, getter));
    for (const NamedValue* entry = table; entry->name != nullptr; ++entry) {
        if (entry->code == code) {
            AnswerName(entry->name);
            return;
        }
    }
    SetAccumulatorInteger(code);
}

intptr_t SetColorProperty(ObjectHandle object, Selector setter, const ScriptValue* value, int16_t index) {
    return SetEnumProperty(object, setter, value, index, kColorNameTable, true, kScriptErrorBadColor);
}

// Answers the index, not a name: a colour set as "red" is sent as 216, and a getter answering 216
// gives the script 216.
void GetColorProperty(ObjectHandle object, Selector getter, int16_t index) {
    CheckNoIndex(index);
    SetAccumulatorInteger(static_cast<int16_t>(Send(object, getter)));
}

// Unlike the named-value setters, this raises no error for an unknown name: it answers 0 without
// sending anything.
intptr_t SetFontProperty(ObjectHandle object, Selector setter, const ScriptValue* value, int16_t index) {
    CheckNoIndex(index);
    PascalString name;
    ValueToPascalText(value, name, 255);
    int16_t number = 0;
    // An unknown font leaves the property as it was.
    if (!FontNumberFromName(0, name, &number)) return 0;
    return Send(object, setter, number);
}

void GetFontProperty(ObjectHandle object, Selector getter, int16_t index) {
    CheckNoIndex(index);
    PascalString name;
    // Clearing the length byte makes the name empty should the lookup write nothing.
    name[0] = 0;
    FontNameFromNumber(0, static_cast<int16_t>(Send(object, getter)), name);
    SetAccumulatorPascal(name);
}

// The value is made text before matching, so a number never serves as a code: 1 becomes text that
// matches no name and raises the error. "justify" and "aligned" share code 2, which reads back as
// "justify".
intptr_t SetTextAlignProperty(ObjectHandle object, Selector setter, const ScriptValue* value, int16_t index) {
    CheckNoIndex(index);
    static const NamedValue kAlignments[] = {
        {"center", 1}, {"left", 0}, {"right", -1}, {"justify", 2}, {"aligned", 2}, {nullptr, 0},
    };
    ScriptValue copy;
    InitValue(&copy);
    CopyValue(value, &copy, false);
    ValueToText(&copy);
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    int16_t code = 0;
    const bool matched = TextBytes(&copy, &bytes, &length) && MatchName(bytes, length, kAlignments, &code);
    // Matching must be finished by now, since bytes points into the copy's text. Disposing before
    // the raise keeps the copy from leaking.
    DisposeValue(&copy);
    if (!matched) RaiseFailure(kScriptErrorBadTextAlign);
    return Send(object, setter, static_cast<int32_t>(code));
}

void GetTextAlignProperty(ObjectHandle object, Selector getter, int16_t index) {
    CheckNoIndex(index);
    // The low byte is taken as signed, so 0xFF becomes -1, "right". Read as 255 it would fall
    // through to "justify", the answer for every code but 0, 1 and -1.
    const auto code = static_cast<int8_t>(Send(object, getter) & 0xFF);
    AnswerName(code == 0 ? "left" : code == 1 ? "center" : code == -1 ? "right" : "justify");
}

intptr_t SetTextStyleProperty(ObjectHandle object, Selector setter, const ScriptValue* value, int16_t index) {
    CheckNoIndex(index);
    int16_t bits = 0;
    // The parser hands back an error code instead of raising, with 0 for success, so the raise is
    // made here, before the send.
    const int16_t error = ParseTextStyleStrict(value, &bits);
    if (error != 0) RaiseFailure(error);
    // Going through uint16_t stops sign extension: with the top bit set, 0x8000 arrives as 32768,
    // not -32768.
    return Send(object, setter, static_cast<uint16_t>(bits));
}

void GetTextStyleProperty(ObjectHandle object, Selector getter, int16_t index) {
    CheckNoIndex(index);
    PascalString text;
    TextStyleToText(static_cast<int16_t>(Send(object, getter)), text);
    SetAccumulatorPascal(text);
}

intptr_t SetCharProperty(ObjectHandle object, Selector setter, const ScriptValue* value, int16_t index) {
    CheckNoIndex(index);
    PascalString text;
    ValueToPascalText(value, text, 255);
    // The first byte is the length, so empty text and text of two or more bytes are both refused.
    if (text[0] != 1) RaiseFailure(kScriptErrorNotOneCharacter);
    return Send(object, setter, text[1]);
}

void GetCharProperty(ObjectHandle object, Selector getter, int16_t index) {
    CheckNoIndex(index);
    // A Pascal string built by hand, length 1 and then the byte: an answer of 65 gives {1, 65},
    // the text "A".
    const uint8_t text[2] = {1, static_cast<uint8_t>(Send(object, getter) & 0xFF)};
    SetAccumulatorPascal(text);
}

intptr_t SetRulerStyleProperty(ObjectHandle object, Selector setter, const ScriptValue* value, int16_t index) {
    CheckNoIndex(index);
    PascalString text;
    ValueToPascalText(value, text, 255);
    int16_t code = 0;
    // The match starts past the length byte. Only names are accepted; there is no numeric fallback
    // as in SetEnumProperty.
    if (!MatchName(text + 1, text[0], kRulerStyleTable, &code)) RaiseFailure(kScriptErrorBadRulerStyle);
    return Send(object, setter, static_cast<int32_t>(code));
}

void GetRulerStyleProperty(ObjectHandle object, Selector getter, int16_t index) {
    CheckNoIndex(index);
    const auto code = static_cast<int16_t>(Send(object, getter));
    for (const NamedValue* entry = kRulerStyleTable; entry->name != nullptr; ++entry) {
        if (entry->code == code) {
            AnswerName(entry->name);
            return;
        }
    }
    // A code outside the table is answered as text here, where GetEnumProperty would answer the
    // number.
    SetAccumulatorPascal(reinterpret_cast<const uint8_t*>("\0"));
}
