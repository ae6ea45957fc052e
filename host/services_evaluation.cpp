// host/services_evaluation.cpp: evaluation, object references and chunk
// lists for plug-ins, and suite LANG's evaluation entries, result and
// property adapters. The evaluation slots catch a script error under their
// own frame and answer its number; the reference parsers and the adapters
// let a failure travel to the plug-in's frame.
#include <algorithm>
#include <cstring>

#include "core/core.h"
#include "core/memory/failure.h"
#include "graphics/fonts/fonts.h"
#include "host/host_services_internal.h"
#include "script/chunks/chunks.h"
#include "script/expressions/expressions.h"
#include "script/properties/properties.h"
#include "script/script.h"

namespace {

// Adapts plug-in calls to the script layer: each argument arrives as a HostUnit, is turned into a
// pointer, handle, selector or 16-bit number, and is passed to the function that does the work.
// Answers come back in three ways: a code where 0 means success, a 1 or 0 truth value, or a
// handle, with larger results written through an address the plug-in supplies. The reference
// parsers and LangEvaluateOperand take no text, so they depend on where the shared scanner stands
// when they are called. LangEvaluateCString instead points that scanner at its own text and puts
// it back afterwards. The two fill functions at the end make these adapters reachable, one for the
// slot table and one for suite LANG.
ScriptValue* Value(HostUnit unit) { return UnitPointer<ScriptValue>(unit); }
// The unit carries the address of the handle record, not of the data the record points to.
Handle HandleAt(HostUnit unit) { return UnitPointer<HandleRecord>(unit); }
Selector SelectorOf(HostUnit unit) { return static_cast<Selector>(unit); }
HostUnit Truth(bool value) { return value ? 1 : 0; }

// Evaluation, each under its own frame.
HostUnit EvaluateExpressionSlot(HostUnit object) { return EvaluateExpressionInObject(HandleAt(object)); }
// Returns the code as it comes, so 0 means the operand was evaluated. LangEvaluateOperand below is
// the variant without an object and without a code.
HostUnit EvaluateOperandSlot(HostUnit object) { return EvaluateOperandInObject(HandleAt(object)); }
// The return unit is taken up by the code, so the point itself goes back through the address in
// out.
HostUnit EvaluatePointSlot(HostUnit object, HostUnit out) {
    return EvaluatePointInObject(HandleAt(object), UnitPointer<CoordPoint>(out));
}
HostUnit EvaluateRectSlot(HostUnit object, HostUnit out) {
    return EvaluateRectInObject(HandleAt(object), UnitPointer<CoordRect>(out));
}

// The return unit is the object's handle itself, which leaves no room for an error number. That is
// why a failure has to travel on to the plug-in's frame, here and in the three parsers below.
HostUnit ParseObjectReferenceSlot() { return PointerUnit(ParseObjectReference()); }
HostUnit ParseCardReferenceSlot() { return PointerUnit(ParseCardReference()); }
HostUnit ParseBackgroundReferenceSlot() { return PointerUnit(ParseBackgroundReference()); }
HostUnit ParseStackReferenceSlot() { return PointerUnit(ParseStackReference()); }

// Answers 1 when the text was read as a style and 0 when it was not. This is a truth value, the
// reverse of the codes from the evaluation slots, where 0 is the good case.
HostUnit ParseTextStyleSlot(HostUnit value, HostUnit out) {
    int16_t bits = 0;
    const bool read = ParseTextStyle(Value(value), &bits);
    // The bits are parsed into a local first, so after an answer of 0 the plug-in's variable still
    // holds what it held before.
    if (read) *UnitPointer<int16_t>(out) = bits;
    return Truth(read);
}
// The size of the out buffer is not passed, so the plug-in must supply enough room for the longest
// style text.
HostUnit TextStyleToTextSlot(HostUnit bits, HostUnit out) {
    TextStyleToText(Unit16(bits), UnitPointer<uint8_t>(out));
    return 0;
}

// The out handle starts null so that a failed parse leaves nothing behind:
// the parser frees a list it made itself.
HostUnit ParseChunkListWithFlagSlot(HostUnit flag, HostUnit out) {
    auto* answer = UnitPointer<Handle>(out);
    *answer = nullptr;
    // The parse fills this local and not the plug-in's variable, so that variable changes from
    // null only once the whole parse has succeeded.
    Handle list = nullptr;
    const bool evaluating = UnitFlag(flag);
    // A failure inside the lambda ends the parse and comes back as a nonzero code. The list is
    // captured by reference, because the lambda's own result would be lost when it is cut short.
    const int16_t code = RunProtected([&] { list = ParseChunkList(nullptr, false, evaluating); });
    if (code == 0) *answer = list;
    return code;
}
// The plain form is the flagged form with evaluation turned on, so both share one frame and one
// rule for the out handle.
HostUnit ParseChunkListSlot(HostUnit out) { return ParseChunkListWithFlagSlot(1, out); }

// LANG: the result.
HostUnit LangSetResult(HostUnit text) {
    SetResult(UnitPointer<const uint8_t>(text));
    return 0;
}
// Writes a counted string: the length in byte 0, the characters from byte 1. The plug-in's buffer
// needs 256 bytes, since up to 255 characters follow the length byte. The answer is 1 for a result
// with text and 0 for an empty one.
HostUnit LangGetResultText(HostUnit out) {
    auto* text = UnitPointer<uint8_t>(out);
    Handle result = GetResultHandle();
    // The length must fit in one byte, so longer results are cut: 300 characters give 255, while
    // 12 stay 12. Without the limit the cast into text[0] would turn 300 into 44.
    const auto length = static_cast<size_t>(std::min<int32_t>(HandleSize(result), 255));
    // The data pointer is read only when there is something to copy, so an empty result never
    // touches it.
    if (length > 0) std::memcpy(text + 1, result->data, length);
    text[0] = static_cast<uint8_t>(length);
    return length > 0 ? 1 : 0;
}

// LANG: property adapters.
HostUnit LangGetIntegerProperty(HostUnit object, HostUnit getter, HostUnit index) {
    // The 0 returned by this and the other property getters is constant and carries no value.
    // Reaching it only shows that no failure left the call.
    GetIntegerProperty(HandleAt(object), SelectorOf(getter), Unit16(index));
    return 0;
}
HostUnit LangSetIntegerProperty(HostUnit object, HostUnit setter, HostUnit value, HostUnit index) {
    SetIntegerProperty(HandleAt(object), SelectorOf(setter), Value(value), Unit16(index));
    return 0;
}
// A plug-in's name table has the layout of ours: a name pointer, then the code.
HostUnit LangGetEnumProperty(HostUnit object, HostUnit getter, HostUnit index, HostUnit table) {
    GetEnumProperty(HandleAt(object), SelectorOf(getter), Unit16(index), UnitPointer<const NamedValue>(table));
    return 0;
}
// The table is read where it lies in the plug-in's memory and nothing is copied here, so it must
// stay valid for the whole call. The flag and the error number are passed through for
// SetEnumProperty to apply.
HostUnit LangSetEnumProperty(HostUnit object, HostUnit setter, HostUnit value, HostUnit index, HostUnit table,
                             HostUnit numbersAllowed, HostUnit error) {
    SetEnumProperty(HandleAt(object), SelectorOf(setter), Value(value), Unit16(index),
                    UnitPointer<const NamedValue>(table), UnitFlag(numbersAllowed), Unit16(error));
    return 0;
}
// Like the integer getter, it only converts its units; the selector names which getter to use and
// the index goes along as a 16-bit number.
HostUnit LangGetBooleanProperty(HostUnit object, HostUnit getter, HostUnit index) {
    GetBooleanProperty(HandleAt(object), SelectorOf(getter), Unit16(index));
    return 0;
}
HostUnit LangSetBooleanProperty(HostUnit object, HostUnit setter, HostUnit value, HostUnit index) {
    SetBooleanProperty(HandleAt(object), SelectorOf(setter), Value(value), Unit16(index));
    return 0;
}
HostUnit LangGetTextStyleProperty(HostUnit object, HostUnit getter, HostUnit index) {
    GetTextStyleProperty(HandleAt(object), SelectorOf(getter), Unit16(index));
    return 0;
}
HostUnit LangSetTextStyleProperty(HostUnit object, HostUnit setter, HostUnit value, HostUnit index) {
    SetTextStyleProperty(HandleAt(object), SelectorOf(setter), Value(value), Unit16(index));
    return 0;
}
HostUnit LangGetFontProperty(HostUnit object, HostUnit getter, HostUnit index) {
    GetFontProperty(HandleAt(object), SelectorOf(getter), Unit16(index));
    return 0;
}
// The setter answers nothing the plug-in can read, so the name is looked up
// here to tell an unknown font.
HostUnit LangSetFontProperty(HostUnit object, HostUnit setter, HostUnit value, HostUnit index) {
    PascalString name{};
    // The limit of 255 is the most that the length byte of a Pascal string can count.
    ValueToPascalLimited(Value(value), name, 255);
    int16_t number = 0;
    // Only the truth value is used; the number is there because the lookup needs somewhere to
    // write it.
    const bool known = FontNumberFromName(0, name, &number);
    // The setter runs whether or not the name was found. An answer of 0 therefore reports an
    // unknown font, and does not mean that the setter was skipped.
    SetFontProperty(HandleAt(object), SelectorOf(setter), Value(value), Unit16(index));
    return Truth(known);
}
// Alignment has a getter here but no matching setter entry in the suite list below.
HostUnit LangGetTextAlignProperty(HostUnit object, HostUnit getter, HostUnit index) {
    GetTextAlignProperty(HandleAt(object), SelectorOf(getter), Unit16(index));
    return 0;
}
HostUnit LangGetColorProperty(HostUnit object, HostUnit getter, HostUnit index) {
    GetColorProperty(HandleAt(object), SelectorOf(getter), Unit16(index));
    return 0;
}
HostUnit LangSetColorProperty(HostUnit object, HostUnit setter, HostUnit value, HostUnit index) {
    SetColorProperty(HandleAt(object), SelectorOf(setter), Value(value), Unit16(index));
    return 0;
}

// LANG: evaluation.
HostUnit LangEvaluateInteger(HostUnit object, HostUnit out) {
    return EvaluateIntegerInObject(HandleAt(object), UnitPointer<int32_t>(out));
}
// The text is written as a counted string, with the length in the first byte, and the size of the
// buffer is not passed. LangEvaluateCString serves plug-ins that want a zero-terminated one.
HostUnit LangEvaluateString(HostUnit object, HostUnit out) {
    return EvaluateStringInObject(HandleAt(object), UnitPointer<uint8_t>(out));
}
// Works with no object given and answers 0 whenever it returns, so a plug-in cannot learn of an
// error from the answer as it can with EvaluateOperandSlot.
HostUnit LangEvaluateOperand() {
    EvaluateOperand();
    return 0;
}
// The buffer's size is not passed: at most 255 characters and the zero byte
// are written, the most a plug-in's string buffer is made for.
HostUnit LangEvaluateCString(HostUnit expression, HostUnit out) {
    const auto* text = UnitPointer<const char>(expression);
    auto* buffer = UnitPointer<char>(out);
    // A null expression gives an empty string and the answer 0. The test has to come before
    // strlen, which would read through the pointer.
    if (text == nullptr) {
        buffer[0] = '\0';
        return 0;
    }
    ScannerState saved;
    // The plug-in may be called while a script is being scanned. The scanner's state is kept here
    // because ScanTextFrom redirects the same shared scanner, and the running script would
    // otherwise go on in the wrong text.
    SaveScanner(&saved);
    ScanTextFrom(reinterpret_cast<const uint8_t*>(text), static_cast<int32_t>(std::strlen(text)));
    PascalString value{};
    // The error comes back as a code and does not leave this function, so the restore on the next
    // line also runs after a failed evaluation. The null handle means that no object is given.
    const int16_t code = EvaluateStringInObject(nullptr, value);
    RestoreScanner(saved);
    // After a failure the content of value is ignored and the length becomes 0, so the plug-in
    // gets an empty string and not a partial one.
    const size_t length = code == 0 ? value[0] : 0;
    // Skips the length byte. For the result "abc", value[0] is 3, three characters are copied and
    // buffer[3] becomes the zero byte.
    std::memcpy(buffer, value + 1, length);
    buffer[length] = '\0';
    // The sense is turned round: code 0 becomes 1. An expression that yields empty text answers 1
    // and a failed one answers 0, though the buffer is empty in both cases.
    return Truth(code == 0);
}

}  // namespace

// Pairs each slot number with its adapter. As every parameter is a HostUnit, the types cannot
// reveal two swapped adapters that take the same number of arguments, so check each pair by eye
// when changing the list.
void FillEvaluationSlots(HostInterfaceTable* table) {
    FillSlot(table, kHostEvaluateExpression, EvaluateExpressionSlot);
    FillSlot(table, kHostEvaluateOperand, EvaluateOperandSlot);
    FillSlot(table, kHostEvaluatePoint, EvaluatePointSlot);
    FillSlot(table, kHostEvaluateRect, EvaluateRectSlot);
    FillSlot(table, kHostParseObjectReference, ParseObjectReferenceSlot);
    FillSlot(table, kHostParseCardReference, ParseCardReferenceSlot);
    FillSlot(table, kHostParseBackgroundReference, ParseBackgroundReferenceSlot);
    FillSlot(table, kHostParseStackReference, ParseStackReferenceSlot);
    FillSlot(table, kHostParseTextStyle, ParseTextStyleSlot);
    FillSlot(table, kHostTextStyleToText, TextStyleToTextSlot);
    FillSlot(table, kHostParseChunkList, ParseChunkListSlot);
    FillSlot(table, kHostParseChunkListWithFlag, ParseChunkListWithFlagSlot);
}

// Fills only the LANG entries whose adapters stand above. The position comes from the constant and
// not from the order of these lines, so the lines may be rearranged freely.
void FillLangEvaluationEntries(ServiceSuite* suite) {
    SetSuiteEntry(suite, kLangSetResult, LangSetResult);
    SetSuiteEntry(suite, kLangGetIntegerProperty, LangGetIntegerProperty);
    SetSuiteEntry(suite, kLangSetIntegerProperty, LangSetIntegerProperty);
    SetSuiteEntry(suite, kLangGetEnumProperty, LangGetEnumProperty);
    SetSuiteEntry(suite, kLangSetEnumProperty, LangSetEnumProperty);
    SetSuiteEntry(suite, kLangGetBooleanProperty, LangGetBooleanProperty);
    SetSuiteEntry(suite, kLangSetBooleanProperty, LangSetBooleanProperty);
    SetSuiteEntry(suite, kLangGetTextStyleProperty, LangGetTextStyleProperty);
    SetSuiteEntry(suite, kLangSetTextStyleProperty, LangSetTextStyleProperty);
    SetSuiteEntry(suite, kLangGetFontProperty, LangGetFontProperty);
    SetSuiteEntry(suite, kLangSetFontProperty, LangSetFontProperty);
    SetSuiteEntry(suite, kLangGetTextAlignProperty, LangGetTextAlignProperty);
    SetSuiteEntry(suite, kLangGetColorProperty, LangGetColorProperty);
    SetSuiteEntry(suite, kLangSetColorProperty, LangSetColorProperty);
    SetSuiteEntry(suite, kLangEvaluateInteger, LangEvaluateInteger);
    SetSuiteEntry(suite, kLangEvaluateString, LangEvaluateString);
    SetSuiteEntry(suite, kLangEvaluateOperand, LangEvaluateOperand);
    SetSuiteEntry(suite, kLangEvaluateCString, LangEvaluateCString);
    SetSuiteEntry(suite, kLangGetResultText, LangGetResultText);
}
