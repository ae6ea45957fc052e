// script/values/value_conversions.cpp: converting script values between their
// types, with the system's text forms.
#include <cmath>
#include <cstring>

#include "core/memory/memory.h"
#include "core/numbers/numbers.h"
#include "core/bytes/pascal_string.h"
#include "core/sjis/sjis_text.h"
#include "core/memory/failure.h"
#include "script/values/date_texts.h"
#include "script/script_internal.h"

namespace {

// Texts this long or longer are no point or rectangle.
constexpr int32_t kCoordinateTextLimit = 64;
// Texts this long or longer are no date.
constexpr int32_t kDateTextLimit = 256;
// Both limits are whole numbers that a double holds exactly, so comparing a real with them
// involves no rounding.
constexpr double kLargestInteger = 2147483647.0;
constexpr double kLargestUnsigned = 4294967295.0;

// Read by ValueToText at each conversion of a real. A change affects later conversions and leaves
// texts already made as they are.
NumberFormat gNumberFormat;

// The type numbers run from 0 up to kValueList, so a single comparison finds a value whose type is
// out of range.
bool IsValidType(uint32_t type) { return type <= kValueList; }

// The characters of a text or a slice; false for any other type.
bool TextBytesOf(const ScriptValue* value, const uint8_t** bytes, int32_t* length) {
    if (value->type == kValueText) {
        Handle text = value->text.text;
        // A text without data still returns true, with null bytes and length 0. Callers therefore
        // test the length before they touch the bytes, which are borrowed and valid only until the
        // value is changed.
        const bool holds = text != nullptr && text->data != nullptr;
        *bytes = holds ? static_cast<const uint8_t*>(HandleData(text)) : nullptr;
        *length = holds ? HandleSize(text) : 0;
        return true;
    }
    if (value->type == kValueSlice) {
        // A slice with a negative length is reported as having length 0.
        const bool holds = value->slice.characters != nullptr && value->slice.length > 0;
        *bytes = value->slice.characters;
        *length = holds ? value->slice.length : 0;
        return true;
    }
    return false;
}

// The new text of a value converted to text: type 0, no companion.
void StoreNewText(Handle text, ScriptValue* value) {
    // Disposes the old contents, so the new text must be finished before the call and must not be
    // the handle the value already holds.
    SetValueTextHandles(text, nullptr, nullptr, value, true);
}

void StorePascalText(const uint8_t* text, ScriptValue* value) {
    StoreNewText(HandleFromBytes(text + 1, text[0]), value);
}

// Only the words true and false convert. An integer 1 or 0 is refused, as TextBytesOf returns
// false for it.
bool CoerceToBoolean(ScriptValue* value) {
    if (value->type == kValueBoolean) return true;
    const uint8_t* bytes;
    int32_t length;
    if (!TextBytesOf(value, &bytes, &length)) return false;
    uint8_t boolean;
    if (length > 0 && TrimmedTextEqualsC(bytes, length, "true")) {
        boolean = 1;
    } else if (length > 0 && TrimmedTextEqualsC(bytes, length, "false")) {
        boolean = 0;
    } else {
        return false;
    }
    SetValueBoolean(boolean, value, true);
    return true;
}

bool CoerceToUnsigned(ScriptValue* value) {
    switch (value->type) {
        case kValueUnsigned: return true;
        case kValueInteger:
            // A negative integer is refused, since the cast would wrap it: -1 would become
            // 4294967295.
            if (value->integer < 0) return false;
            SetValueUnsigned(static_cast<uint32_t>(value->integer), value, true);
            return true;
        case kValueReal:
            // A negative real has no unsigned form.
            if (!(value->real >= 0.0 && value->real <= kLargestUnsigned)) return false;
            // The range test above is written negated so that a NaN fails it too. What passes fits
            // the type, and the cast drops the fraction: 12.9 gives 12.
            SetValueUnsigned(static_cast<uint32_t>(value->real), value, true);
            return true;
        default: break;
    }
    const uint8_t* bytes;
    int32_t length;
    // At most 255 bytes get through, the most that the length byte of a Pascal string can count.
    if (!TextBytesOf(value, &bytes, &length) || length >= kDateTextLimit) return false;
    PascalString text;
    BytesToPascal(bytes, length, text);
    // A text is handed to the date reader alone; MakeValueNumeric is not tried. The null base
    // fills missing parts from today's date.
    const uint32_t seconds = ParseDateTime(text, nullptr);
    if (seconds == 0) return false;
    SetValueUnsigned(static_cast<uint32_t>(seconds), value, true);
    return true;
}

// The low 16 bits of each item as an integer; count items exactly.
bool ItemsToCoordinates(Handle list, int32_t count, int16_t* out) {
    if (CountValueListItems(list) != count) return false;
    for (int32_t i = 0; i < count; ++i) {
        ScriptValue item;
        if (!GetValueListItem(list, i, &item)) return false;
        int32_t integer = 0;
        const bool isInteger = GetValueInteger(&item, &integer);
        // Disposed before the result is tested, so that a refused item is released as well. The
        // number has already been copied to integer.
        DisposeValue(&item);
        if (!isInteger) return false;
        // An item of 70000 becomes 4464, which is 70000 - 65536. After a failure out may be partly
        // filled, and callers must ignore it.
        out[i] = static_cast<int16_t>(integer);
    }
    return true;
}

// The text, with a carriage return after it, is evaluated as a list of
// expressions ("1+1,2*3"); the script's position and the evaluator's
// values are put back after it, and a failure only makes the reading fail.
bool TextToCoordinates(const uint8_t* bytes, int32_t length, int32_t count, int16_t* out) {
    // ReadCoordinates lets through 63 bytes at most, so the text and its carriage return take 64
    // of these 65.
    uint8_t copy[kCoordinateTextLimit + 1];
    // An empty text may come with a null pointer, which must not reach memcpy.
    if (length > 0) std::memcpy(copy, bytes, static_cast<size_t>(length));
    copy[length] = '\r';
    ScannerState saved;
    SaveScanner(&saved);
    // Taken before the two pushes. With a depth of 3 the accumulator is pushed at 3 and the second
    // operand at 4, which is the depth + 1 checked below.
    const int32_t depth = EvaluatorStackDepth();
    PushAccumulator();
    PushSecondOperand();
    // Stays false when the evaluation fails part way or its result is not a list.
    bool read = false;
    const int16_t code = RunProtected([&] {
        ScanTextFrom(copy, length + 1);
        EvaluateList();
        ScriptValue* value = GetAccumulatorValue();
        if (value->type == kValueList) read = ItemsToCoordinates(value->list, count, out);
    });
    // A handler's error report in the reading empties the stack, and its
    // failure goes on.
    const bool restored = PopSecondOperandPushedAt(depth + 1);
    // The accumulator was pushed first and so comes off last. If the second operand was no longer
    // in its place, the saved accumulator cannot be relied on either and is left alone.
    if (restored) PopAccumulator();
    // Put back before the two calls below, because a failure they pass on would skip it.
    RestoreScanner(saved);
    if (!restored && code != 0) ReraiseFailure();
    PassOnTooDeep(code);
    return read;
}

// The four or two numbers in the text's order: h, v or left, top, right, bottom.
bool ReadCoordinates(ScriptValue* value, int32_t count, int16_t* out) {
    if (value->type == kValueList) return ItemsToCoordinates(value->list, count, out);
    const uint8_t* bytes;
    int32_t length;
    // The length limit applies to texts only. A list has been handled above and is read directly,
    // without the evaluator.
    if (!TextBytesOf(value, &bytes, &length) || length >= kCoordinateTextLimit) return false;
    return TextToCoordinates(bytes, length, count, out);
}

bool CoerceToPoint(ScriptValue* value) {
    if (value->type == kValuePoint) return true;
    int16_t numbers[2];
    if (!ReadCoordinates(value, 2, numbers)) return false;
    // Texts give h first: "10,20" makes h 10 and v 20, so the indexes are crossed here.
    const CoordPoint point{.v = numbers[1], .h = numbers[0]};
    SetValuePoint(&point, value, true);
    return true;
}

bool CoerceToRect(ScriptValue* value) {
    if (value->type == kValueRect) return true;
    int16_t numbers[4];
    if (!ReadCoordinates(value, 4, numbers)) return false;
    // Crossed in the same way: "1,2,3,4" makes left 1, top 2, right 3 and bottom 4.
    const CoordRect rect{.top = numbers[1], .left = numbers[0], .bottom = numbers[3], .right = numbers[2]};
    SetValueRect(&rect, value, true);
    return true;
}

// Never fails: any other value becomes the only item of a new list. The item is appended while the
// value still has its contents, which SetValueList then disposes.
bool CoerceToList(ScriptValue* value) {
    if (value->type == kValueList) return true;
    Handle list = NewValueList();
    AppendValueListItem(value, list);
    SetValueList(list, value, true);
    return true;
}

// The text forms both conversions share; false for the types they treat
// apart (text, slice, empty, real, invalid).
bool ShareableText(ScriptValue* value) {
    PascalString text;
    switch (value->type) {
        case kValueInteger: StorePascalText(IntegerToPascal(value->integer, text), value); return true;
        case kValueUnsigned: StorePascalText(UnsignedToPascal(value->unsignedValue, text), value); return true;
        case kValueBoolean: StorePascalText(CToPascal(value->boolean != 0 ? "true" : "false", text), value); return true;
        case kValuePoint: StorePascalText(PointToText(value->point, text), value); return true;
        case kValueRect: StorePascalText(RectToText(value->rect, text), value); return true;
        case kValueList: {
            // The items are joined into a separate handle, because StoreNewText disposes the list
            // they are read from.
            Handle joined = AllocateHandle(0);
            ValueListToText(value->list, joined);
            StoreNewText(joined, value);
            return true;
        }
        default: return false;
    }
}

}  // namespace

// Returns a reference to the live setting, not a copy, so a later SetNumberFormat shows through
// it.
const NumberFormat& CurrentNumberFormat() { return gNumberFormat; }
void SetNumberFormat(const NumberFormat& format) { gNumberFormat = format; }

bool MakeValueNumeric(ScriptValue* value) {
    switch (value->type) {
        case kValueInteger:
        case kValueReal: return true;
        case kValueUnsigned:
            // 2147483647 becomes an integer and 2147483648 a real, which holds every unsigned
            // value exactly.
            if (value->unsignedValue <= static_cast<uint32_t>(INT32_MAX)) {
                SetValueInteger(static_cast<int32_t>(value->unsignedValue), value, true);
            } else {
                SetValueReal(static_cast<double>(value->unsignedValue), value, true);
            }
            return true;
        default: break;
    }
    const uint8_t* bytes;
    int32_t length;
    if (!TextBytesOf(value, &bytes, &length) || length == 0) return false;
    int32_t integer;
    double real;
    // The integer form is tried first, so a text is made a real only when ParseInteger refuses it.
    // Both read bytes belonging to the value, which is why it is set only afterwards.
    if (ParseInteger(bytes, length, &integer)) {
        SetValueInteger(integer, value, true);
    } else if (ParseReal(bytes, length, &real)) {
        SetValueReal(real, value, true);
    } else {
        return false;
    }
    return true;
}

bool CoerceValue(ScriptValue* value, uint32_t type) {
    // A value whose type is out of range cannot become a number, boolean, point, rectangle or
    // list. The text targets let it through, and it turns into an empty text.
    if (!IsValidType(value->type) && type != kValueText && type != kValueSlice && type != kValueEmpty &&
        IsValidType(type)) {
        return false;
    }
    switch (type) {
        case kValueReal:
            if (!MakeValueNumeric(value)) return false;
            // After MakeValueNumeric the value is an integer or a real, so only the integer still
            // has to be widened.
            if (value->type == kValueInteger) SetValueReal(value->integer, value, true);
            return true;
        case kValueInteger:
            if (!MakeValueNumeric(value)) return false;
            if (value->type == kValueReal) {
                // Negated so that a NaN is refused. The test comes before truncation: 2.9 gives 2
                // and -2.9 gives -2, but 2147483647.5 is refused. A refused value may already have
                // changed: an unsigned 3000000000 is left behind as a real.
                if (!(std::fabs(value->real) <= kLargestInteger)) return false;
                SetValueInteger(static_cast<int32_t>(std::trunc(value->real)), value, true);
            }
            return true;
        case kValueBoolean: return CoerceToBoolean(value);
        case kValueUnsigned: return CoerceToUnsigned(value);
        case kValuePoint: return CoerceToPoint(value);
        case kValueRect: return CoerceToRect(value);
        case kValueList: return CoerceToList(value);
        // The targets text, slice and empty all end here, and each leaves the value as an owned
        // text.
        default: ValueToTextHandle(value); return true;
    }
}

// Unlike ValueToTextHandle, this leaves slices and empty values as they are and allocates nothing
// for them. Its callers must be ready for a value that is not an owned text afterwards.
void ValueToText(ScriptValue* value) {
    switch (value->type) {
        case kValueText:
        case kValueSlice:
        case kValueEmpty: return;
        case kValueReal: {
            PascalString text;
            const NumberFormat& format = gNumberFormat;
            FormatReal(value->real, text, format.minimumDigits, format.decimals, format.keepTrailingZeros, true, 0,
                       kPascalMaximum);
            StorePascalText(text, value);
            return;
        }
        default:
            // Only a type out of range gets past ShareableText here, and it becomes an empty text.
            if (!ShareableText(value)) StoreNewText(AllocateHandle(0), value);
    }
}

// Whatever the type was, the value ends as kValueText, so callers can go straight to its text
// handle.
void ValueToTextHandle(ScriptValue* value) {
    switch (value->type) {
        case kValueText:
            // Owned text always has its handle, empty at least.
            if (value->text.text == nullptr) value->text.text = AllocateHandle(0);
            return;
        case kValueReal: {
            Handle text = AllocateHandle(0);
            if (text != nullptr) RealToHandle(value->real, text);
            StoreNewText(text, value);
            return;
        }
        case kValueSlice: {
            const uint8_t* bytes;
            int32_t length;
            TextBytesOf(value, &bytes, &length);
            // The characters are copied into the new handle before the slice is replaced. A slice
            // without characters gives an empty text.
            StoreNewText(HandleFromBytes(bytes, length), value);
            return;
        }
        default:
            // An empty value and one whose type is out of range both become an empty text here.
            if (!ShareableText(value)) StoreNewText(AllocateHandle(0), value);
    }
}

// Converts the value in place and returns the number of bytes written after the length byte, which
// is less than the text's length when maximum cuts it.
int16_t ValueToPascalLimited(ScriptValue* value, uint8_t* out, int16_t maximum) {
    if (maximum > kPascalMaximum) maximum = kPascalMaximum;
    if (maximum < 0) maximum = 0;
    ValueToText(value);
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    // An empty value passes through ValueToText unchanged and has no bytes to give, so it counts
    // as length 0.
    if (!TextBytesOf(value, &bytes, &length)) length = 0;
    if (length > maximum) length = maximum;
    // Set first because BytesToPascal is skipped for length 0, and out must still be a valid empty
    // string.
    out[0] = 0;
    if (length > 0) BytesToPascal(bytes, length, out);
    return static_cast<int16_t>(length);
}
