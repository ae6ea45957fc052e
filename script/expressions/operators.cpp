// script/expressions/operators.cpp: what each binary operator does with every pair of
// value types. The left operand is the second operand, the right one the
// Accumulator; the result replaces the Accumulator.
#include <cmath>
#include <cstring>
#include <vector>

#include "core/numbers/dates.h"
#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/sjis/sjis_text.h"
#include "script/expressions/expressions.h"
#include "script/script_internal.h"

namespace {

// ApplyBinaryOperator takes one of these codes, sends equality, joining, logic, containment and
// point tests to their own helpers, and leaves the rest to Arithmetic, which tries IntegerRule,
// then RealRule, then a text comparison. The order of the codes matters: the range check runs from
// kAdd to kIsNotWithin, and Arithmetic takes a code from kLess up as an ordering. A new code put
// in the middle shifts the ones after it.
enum Operator : int16_t {
    kAdd = 0, kSubtract, kMultiply, kDivide, kDiv, kMod, kPower,
    kLess, kLessOrEqual, kGreater, kGreaterOrEqual,
    kEqual, kNotEqual, kConcat, kConcatSpace, kNot, kAnd, kOr,
    kIsIn, kIsNotIn, kContains, kIsWithin, kIsNotWithin,
};

// The range is the same on both sides of zero, so a sum of -2147483648 counts as outside it and is
// made as a real.
constexpr int64_t kIntegerLimit = 2147483647;
constexpr int32_t kSearchLimit = 32767;

struct TextBytes {
    const uint8_t* bytes;
    int32_t length;
};

// The text of a value already turned into text; a text without its handle
// has no data to compare.
TextBytes TextOf(ScriptValue* value) {
    // This works on the operand itself, not on a copy, so the type tested below is the one after
    // conversion.
    ValueToText(value);
    if (value->type == kValueText) {
        Handle text = value->text.text;
        if (text == nullptr || text->data == nullptr) RaiseFailure(kScriptErrorNoData);
        return {static_cast<const uint8_t*>(HandleData(text)), HandleSize(text)};
    }
    if (value->type == kValueSlice && value->slice.characters != nullptr && value->slice.length > 0) {
        // The bytes still belong to the operand. They may be used only until its slot is emptied,
        // which ApplyBinaryOperator does after the result is made.
        return {value->slice.characters, value->slice.length};
    }
    // An empty value, or one that did not become text, gives a null pointer with length 0, so
    // callers must check the length before they touch the bytes.
    return {nullptr, 0};
}

bool IsNumber(const ScriptValue* value) { return value->type == kValueInteger || value->type == kValueReal; }
bool IsText(const ScriptValue* value) {
    return value->type == kValueText || value->type == kValueSlice || value->type == kValueEmpty;
}
double RealOf(const ScriptValue* value) {
    return value->type == kValueInteger ? static_cast<double>(value->integer) : value->real;
}
bool InIntegerRange(int64_t number) { return number >= -kIntegerLimit && number <= kIntegerLimit; }

bool ReadBoolean(ScriptValue* value) {
    uint8_t boolean = 0;
    if (!GetValueBoolean(value, &boolean)) RaiseFailure(kScriptErrorNotBoolean);
    return boolean != 0;
}

// Integer arithmetic; false when the operation is to be done in reals.
bool IntegerRule(int16_t code, int32_t left, int32_t right, ScriptValue* result) {
    const int64_t a = left;
    const int64_t b = right;
    switch (code) {
        case kAdd:
        case kSubtract: {
            // The sum is made in 64 bits, so it cannot overflow. 2147483647 + 1 gives 2147483648,
            // which is out of range; the false answer sends the pair to RealRule.
            const int64_t exact = code == kAdd ? a + b : a - b;
            if (!InIntegerRange(exact)) return false;
            SetValueInteger(static_cast<int32_t>(exact), result, true);
            return true;
        }
        case kMultiply: {
            // Zero is settled first because the range test below divides by b.
            if (b == 0) {
                SetValueInteger(0, result, true);
                return true;
            }
            const int64_t magnitude = b < 0 ? -a : a;
            // Dividing the limit avoids forming a product that is too large. For 65536 * 32768 the
            // limit divided by 32768 is 65535, and 65536 is more, so the product is made in reals;
            // 65535 * 32768 still fits.
            if ((magnitude < 0 ? -magnitude : magnitude) > kIntegerLimit / (b < 0 ? -b : b)) return false;
            SetValueInteger(static_cast<int32_t>(a * b), result, true);
            return true;
        }
        case kDiv:
        case kMod:
            // The division below relies on RaiseFailure not returning.
            if (b == 0) RaiseFailure(kScriptErrorDivideByZero);
            // The quotient would be 2147483648, one more than an int32_t holds.
            if (a == INT32_MIN && b == -1) RaiseFailure(kScriptErrorIntegerTooLarge);
            SetValueInteger(static_cast<int32_t>(code == kDiv ? a / b : a % b), result, true);
            return true;
        case kLess: SetValueBoolean(a < b, result, true); return true;
        case kLessOrEqual: SetValueBoolean(a <= b, result, true); return true;
        case kGreater: SetValueBoolean(a > b, result, true); return true;
        case kGreaterOrEqual: SetValueBoolean(a >= b, result, true); return true;
        // kDivide and kPower end here, so even two integers are divided in reals: 7 / 2 gives 3.5.
        default: return false;
    }
}

void RealRule(int16_t code, double a, double b, ScriptValue* result) {
    switch (code) {
        case kAdd: SetValueReal(a + b, result, true); return;
        case kSubtract: SetValueReal(a - b, result, true); return;
        case kMultiply: SetValueReal(a * b, result, true); return;
        case kDivide:
            if (b == 0.0) RaiseFailure(kScriptErrorDivideByZero);
            // A zero left side gives plain 0.0; dividing 0.0 by a negative number would give
            // negative zero.
            SetValueReal(a == 0.0 ? 0.0 : a / b, result, true);
            return;
        case kDiv: {
            if (b == 0.0) RaiseFailure(kScriptErrorDivideByZero);
            const double quotient = a / b;
            // The test is written as a negated "inside" so that a NaN, for which both comparisons
            // are false, is refused too. It must come before the cast, which is undefined for a
            // double out of range.
            if (!(quotient >= -2147483647.0 && quotient <= 2147483647.0)) RaiseFailure(kScriptErrorIntegerTooLarge);
            SetValueInteger(static_cast<int32_t>(std::trunc(quotient)), result, true);
            return;
        }
        case kMod: {
            // The remainder takes the sign of the right side.
            if (b == 0.0) RaiseFailure(kScriptErrorDivideByZero);
            // Both signs are turned so that the work is done with a positive divisor, and the
            // result is turned back at the end. For 7 mod -3: a = -7 and b = 3, r = -7 + 6 = -1,
            // raised by 3 to 2, and the answer is -2.
            const bool negated = b < 0.0;
            if (negated) {
                a = -a;
                b = -b;
            }
            double r = a - std::trunc(a / b) * b;
            if (r < 0.0) r += b;
            SetValueReal(negated ? -r : r, result, true);
            return;
        }
        case kPower: SetValueReal(std::pow(a, b), result, true); return;
        case kLess: SetValueBoolean(a < b, result, true); return;
        case kLessOrEqual: SetValueBoolean(a <= b, result, true); return;
        case kGreater: SetValueBoolean(a > b, result, true); return;
        case kGreaterOrEqual: SetValueBoolean(a >= b, result, true); return;
        default: return;
    }
}

bool IsEmptyText(const ScriptValue* value) {
    return (value->type == kValueSlice || value->type == kValueText) && ValueIsEmpty(value);
}

// An ordering with an empty text on either side goes straight to the text comparison. Otherwise
// two numeric sides are compared or computed as numbers, and any other pair is ordered as text or,
// for arithmetic, refused.
void Arithmetic(int16_t code, ScriptValue* left, ScriptValue* right, ScriptValue* result) {
    const bool ordering = code >= kLess;
    if (!(ordering && (IsEmptyText(left) || IsEmptyText(right)))) {
        const bool leftNumber = SlotIsNumeric(left);
        const bool rightNumber = SlotIsNumeric(right);
        if (leftNumber && rightNumber) {
            // A false answer from IntegerRule is no failure: the same pair then goes on to
            // RealRule.
            if (left->type == kValueInteger && right->type == kValueInteger &&
                IntegerRule(code, left->integer, right->integer, result)) {
                return;
            }
            RealRule(code, RealOf(left), RealOf(right), result);
            return;
        }
        if (!ordering) RaiseFailure(kScriptErrorNotInteger);
    }
    const TextBytes a = TextOf(left);
    const TextBytes b = TextOf(right);
    const int16_t order = CollateCompare(a.bytes, b.bytes, a.length, b.length);
    bool answer = false;
    switch (code) {
        case kLess: answer = order < 0; break;
        case kLessOrEqual: answer = order <= 0; break;
        case kGreater: answer = order > 0; break;
        // Only kGreaterOrEqual gets here, as a code below kLess has returned or raised a failure
        // by now.
        default: answer = order >= 0; break;
    }
    SetValueBoolean(answer, result, true);
}

// The tests run from the narrowest to the loosest: empty, number, text, boolean. An empty side
// equals only another empty side, so the later steps never see one.
bool Equal(ScriptValue* left, ScriptValue* right) {
    const bool leftEmpty = ValueIsEmpty(left) || left->type == kValueEmpty;
    const bool rightEmpty = ValueIsEmpty(right) || right->type == kValueEmpty;
    if (leftEmpty || rightEmpty) return leftEmpty && rightEmpty;
    const bool leftNumber = SlotIsNumeric(left);
    const bool rightNumber = SlotIsNumeric(right);
    if (leftNumber && rightNumber) return RealOf(left) == RealOf(right);
    ValueToText(left);
    ValueToText(right);
    if (IsNumber(left) || IsNumber(right)) return false;
    if (IsText(left) && IsText(right)) {
        const TextBytes a = TextOf(left);
        const TextBytes b = TextOf(right);
        // EqualTextFolded takes one length for both texts, so the lengths must be matched first.
        return a.length == b.length && (a.length == 0 || EqualTextFolded(a.bytes, b.bytes, a.length));
    }
    // Reached when at least one side is neither number nor text; a side that cannot be read as a
    // boolean then raises a failure instead of answering false.
    return ReadBoolean(left) == ReadBoolean(right);
}

// Single-byte letters lower-cased; half-width katakana and double-byte
// characters kept as they are.
std::vector<uint8_t> FoldedCopy(const TextBytes& text) {
    // Only the first 32767 bytes of either text take part in a search.
    const int32_t length = text.length > kSearchLimit ? kSearchLimit : text.length;
    std::vector<uint8_t> copy(text.bytes, text.bytes + length);
    for (int32_t i = 0; i < length; ++i) {
        // The second byte of a double-byte character can have the value of a letter. Lower-casing
        // it would turn 0x83 0x41 into 0x83 0x61, another character.
        if (IsDbcsLeadByte(copy[i]) && i + 1 < length) {
            ++i;
            continue;
        }
        if (!IsHalfwidthKana(copy[i])) copy[i] = ToLowerChar(copy[i]);
    }
    return copy;
}

bool Contains(ScriptValue* searched, ScriptValue* sought) {
    const std::vector<uint8_t> haystack = FoldedCopy(TextOf(searched));
    const std::vector<uint8_t> needle = FoldedCopy(TextOf(sought));
    // An empty text is found in every text, an empty one included.
    if (needle.empty()) return true;
    const auto size = static_cast<int32_t>(haystack.size());
    const auto count = static_cast<int32_t>(needle.size());
    // Moving on by whole characters keeps a match from starting at the second byte of a
    // double-byte character: "a" (0x61) is not found in 0x83 0x61.
    for (int32_t at = 0; at + count <= size; at += CharacterLengthAt(haystack.data(), at, size)) {
        if (std::memcmp(haystack.data() + at, needle.data(), static_cast<size_t>(count)) == 0) return true;
    }
    return false;
}

bool Within(ScriptValue* left, ScriptValue* right) {
    CoordPoint point{};
    if (!GetValuePoint(left, &point)) RaiseFailure(kScriptErrorNotPoint);
    CoordRect rect{};
    if (!GetValueRect(right, &rect)) RaiseFailure(kScriptErrorNotRect);
    // The top and left edges belong to the rectangle, the bottom and right ones do not: with edges
    // 0, 0, 10, 10 the point 0, 0 is within and 10, 10 is not.
    return point.v >= rect.top && point.v < rect.bottom && point.h >= rect.left && point.h < rect.right;
}

void Concatenate(ScriptValue* left, ScriptValue* right, bool withSpace, ScriptValue* result) {
    const TextBytes a = TextOf(left);
    const TextBytes b = TextOf(right);
    // Added in 64 bits, so that two long texts cannot overflow the sum before TextSizeFits judges
    // it.
    const int64_t total = static_cast<int64_t>(a.length) + (withSpace ? 1 : 0) + b.length;
    if (!TextSizeFits(total)) RaiseFailure(kMemNotEnough);
    // Straight into the result's handle: no second copy of a long text.
    Handle joined = AllocateHandle(static_cast<int32_t>(total));
    auto* bytes = static_cast<uint8_t*>(HandleData(joined));
    // An empty side may have a null pointer, which memcpy must not be given even for zero bytes.
    if (a.length > 0) std::memcpy(bytes, a.bytes, static_cast<size_t>(a.length));
    if (withSpace) bytes[a.length] = ' ';
    // For "ab" and "cd" with a space the total is 5: the space goes to index 2 and the right text
    // starts at 3.
    if (b.length > 0) std::memcpy(bytes + a.length + (withSpace ? 1 : 0), b.bytes, static_cast<size_t>(b.length));
    SetValueTextHandles(joined, nullptr, nullptr, result, true);
}

}  // namespace

void ApplyBinaryOperator(int16_t code) {
    // An unknown code, or kNot, which has a single operand, leaves both operands as they were.
    if (code < kAdd || code > kIsNotWithin || code == kNot) return;
    ScriptValue* left = GetSecondOperand();
    ScriptValue* right = GetAccumulatorValue();
    // The result is built apart, as both sides may be read while it is made.
    ScriptValue result;
    InitValue(&result);
    switch (code) {
        case kEqual: SetValueBoolean(Equal(left, right), &result, false); break;
        case kNotEqual: SetValueBoolean(!Equal(left, right), &result, false); break;
        case kConcat: Concatenate(left, right, false, &result); break;
        case kConcatSpace: Concatenate(left, right, true, &result); break;
        case kAnd: {
            // Both sides are read before they are combined, so a right side that is no boolean
            // raises a failure even when the left is false.
            const bool a = ReadBoolean(left);
            const bool b = ReadBoolean(right);
            SetValueBoolean(a && b, &result, false);
            break;
        }
        case kOr: {
            const bool a = ReadBoolean(left);
            const bool b = ReadBoolean(right);
            SetValueBoolean(a || b, &result, false);
            break;
        }
        // The operands change places here: in "a is in b" the right side is the text searched.
        case kIsIn: SetValueBoolean(Contains(right, left), &result, false); break;
        case kIsNotIn: SetValueBoolean(!Contains(right, left), &result, false); break;
        case kContains: SetValueBoolean(Contains(left, right), &result, false); break;
        case kIsWithin: SetValueBoolean(Within(left, right), &result, false); break;
        case kIsNotWithin: SetValueBoolean(!Within(left, right), &result, false); break;
        default: Arithmetic(code, left, right, &result); break;
    }
    // The operands are emptied only now, as the helpers read their bytes in place. The result is
    // then moved by plain assignment and must not be emptied here, since the Accumulator holds its
    // contents from then on.
    EmptySlot(left);
    EmptySlot(right);
    *right = result;
}
