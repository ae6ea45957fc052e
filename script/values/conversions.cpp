// script/values/conversions.cpp: conversions of a computed value that raise the
// error of the type asked for, and the number helpers.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/numbers/numbers.h"
#include "core/sjis/sjis_text.h"
#include "script/expressions/expressions.h"
#include "script/script_internal.h"

namespace {

// Converts a copy: the caller's value stays as it was.
class ValueCopy {
public:
    explicit ValueCopy(const ScriptValue* source) {
        InitValue(&copy_);
        CopyValue(source, &copy_, false);
    }
    ~ValueCopy() { DisposeValue(&copy_); }
    // Two objects holding the same value would both dispose it, so copying is ruled out.
    ValueCopy(const ValueCopy&) = delete;
    ValueCopy& operator=(const ValueCopy&) = delete;
    ScriptValue* get() { return &copy_; }

private:
    ScriptValue copy_;
};

}  // namespace

// An integer is widened to a real. out is written only after the value has proved to be a number.
void ValueToReal(const ScriptValue* value, double* out) {
    ValueCopy copy(value);
    if (!MakeValueNumeric(copy.get())) RaiseFailure(kScriptErrorNotInteger);
    *out = copy.get()->type == kValueInteger ? copy.get()->integer : copy.get()->real;
}

// out needs 256 bytes: the length byte and up to 255 bytes of text.
void ValueToPascalString(const ScriptValue* value, uint8_t* out) {
    ValueCopy copy(value);
    ValueToPascalLimited(copy.get(), out, 255);
}

// When no text can be got, out is emptied, so it does not keep what it held before the call.
void ValueToTextInto(const ScriptValue* value, Handle out) {
    ValueCopy copy(value);
    ValueToTextHandle(copy.get());
    if (!GetValueTextInto(copy.get(), out)) ResizeHandle(out, 0);
}

CoordPoint ServiceValueToPoint(const ScriptValue* value) {
    ValueCopy copy(value);
    CoordPoint point{0, 0};
    if (!GetValuePoint(copy.get(), &point)) RaiseFailure(kScriptErrorNotPoint);
    return point;
}

CoordRect ServiceValueToRect(const ScriptValue* value) {
    ValueCopy copy(value);
    CoordRect rect{0, 0, 0, 0};
    if (!GetValueRect(copy.get(), &rect)) RaiseFailure(kScriptErrorNotRect);
    return rect;
}

// Accepts a number of colors or a depth word; 256 and color256 both give 1, 16 and color16 both
// give 3. Other integers raise at once, while a real passes by the word table and raises at the
// end.
int16_t ValueToColorDepth(const ScriptValue* value) {
    ValueCopy copy(value);
    ScriptValue* v = copy.get();
    // The result is ignored on purpose: a word such as millions is no number and has to go on to
    // the table below, which relies on it still being text.
    MakeValueNumeric(v);
    if (v->type == kValueInteger) {
        if (v->integer == 256) return 1;
        if (v->integer == 16) return 3;
        RaiseFailure(kScriptErrorBadColorDepth);
    }
    static const struct {
        const char* word;
        int16_t depth;
    } kDepths[] = {{"blackwhite", 0}, {"color16", 3},   {"color256", 1}, {"thousands", 4},
                   {"millions", 5},   {"dyuv", 6},      {"mpeg", 8}};
    if (v->type == kValueText || v->type == kValueSlice) {
        PascalString text;
        ValueToPascalLimited(v, text, 255);
        for (const auto& entry : kDepths) {
            if (PascalEqualsCFolded(entry.word, text)) return entry.depth;
        }
    }
    RaiseFailure(kScriptErrorBadColorDepth);
    return 0;
}

// The result stays within -2147483647 and 2147483647, infinities included, so the smallest 32-bit
// integer is never returned. NaN gives 0.
int32_t RealToIntegerRounded(double x) {
    if (std::isnan(x)) return 0;
    if (x < -2147483647.0) return -2147483647;
    if (x > 2147483647.0) return 2147483647;
    // Written with 13 decimals: values within 1e-13 of a whole number give
    // that number, the rest are cut toward zero.
    char text[64];
    // 2.99999999999999 prints as 3.0000000000000 and gives 3, while 2.9999 gives 2, because strtol
    // stops at the decimal point. After the clamps the text has at most 25 characters, well within
    // the buffer.
    std::snprintf(text, sizeof text, "%.13f", x);
    return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

// Replaces the number in the slot by its text in the current number format; a value of another
// type is left alone.
void FormatNumberForOutput(ScriptValue* value) {
    if (value->type != kValueInteger && value->type != kValueReal) return;
    const double number = value->type == kValueInteger ? value->integer : value->real;
    const NumberFormat& format = CurrentNumberFormat();
    PascalString text;
    FormatReal(number, text, format.minimumDigits, format.decimals, format.keepTrailingZeros, true, 0, 255);
    SetValuePascalText(text, value, true);
}
