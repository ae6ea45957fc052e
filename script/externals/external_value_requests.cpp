// script/externals/external_value_requests.cpp: the requests on reals and on global
// variables. Texts go out in handles that the external code owns, ended by
// a zero byte.
#include <cstdlib>
#include <cstring>

#include "core/memory/memory.h"
#include "core/bytes/pascal_string.h"
#include "core/sjis/sjis_text.h"
#include "script/context/context.h"
#include "script/externals/external_state.h"
#include "script/script.h"

namespace {

bool IsBlank(uint8_t c) { return c == ' ' || c == '\r'; }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// A sign, digits, a point and digits, with spaces and returns around; at
// least one digit on either side of the point.
bool ReadReal(const uint8_t* text, double* out) {
    const uint8_t* p = text + 1;
    // Line feeds and tabs are not trimmed, and one at either end makes the whole text fail.
    const uint8_t* end = text + 1 + text[0];
    while (p < end && IsBlank(*p)) ++p;
    while (end > p && IsBlank(end[-1])) --end;
    // Holds the longest Pascal text, 255 characters, and the zero that strtod needs to find the
    // end.
    char number[258];
    int length = 0;
    if (p < end && (*p == '-' || *p == '+')) number[length++] = static_cast<char>(*p++);
    // Counts digits on both sides of the point together, so "5." and ".5" pass while "." and "-"
    // do not.
    int digits = 0;
    while (p < end && IsDigit(*p)) number[length++] = static_cast<char>(*p++), ++digits;
    if (p < end && *p == '.') {
        number[length++] = static_cast<char>(*p++);
        while (p < end && IsDigit(*p)) number[length++] = static_cast<char>(*p++), ++digits;
    }
    // Anything left over refuses the text, so "1e5" fails at the e even though strtod would take
    // it.
    if (p != end || digits == 0) return false;
    number[length] = 0;
    *out = std::strtod(number, nullptr);
    return true;
}

// On false the handle still belongs to the caller, who has to free it.
bool AppendZero(Handle text) {
    const int32_t size = HandleSize(text);
    if (ResizeHandle(text, size + 1) != 0) return false;
    // The address is taken after the resize, since growing the handle may move its data.
    static_cast<uint8_t*>(HandleData(text))[size] = 0;
    return true;
}

// Both global requests lower the name before the lookup, so "Total" and "TOTAL" reach the same
// variable. The buffer must be a full PascalString.
void LowerName(const uint8_t* name, uint8_t* out) { CopyLowerPascal(name, out, kPascalMaximum); }

}  // namespace

void TextToReal(ExternalCallBlock* block) {
    double value = 0;
    if (!ReadReal(reinterpret_cast<const uint8_t*>(block->requestIn[0]), &value)) {
        block->requestResult = kRequestFailed;
        return;
    }
    // Copied as bytes, so the routine's address need not be aligned for a double. A failed read
    // leaves the eight bytes there untouched.
    std::memcpy(reinterpret_cast<void*>(block->requestIn[1]), &value, sizeof value);
}

// The engine's text of a real, 13 decimals, less its trailing zeros.
void RealToText(ExternalCallBlock* block) {
    double real = 0;
    std::memcpy(&real, reinterpret_cast<const void*>(block->requestIn[0]), sizeof real);
    ScriptValue value;
    InitValue(&value);
    SetValueReal(real, &value, false);
    ValueToTextHandle(&value);
    auto* out = reinterpret_cast<uint8_t*>(block->requestIn[1]);
    // The handle stays the value's own, so its bytes must be copied out before DisposeValue.
    const Handle text = value.text.text;
    int32_t size = text != nullptr ? HandleSize(text) : 0;
    const auto* bytes = size > 0 ? static_cast<const uint8_t*>(HandleData(text)) : nullptr;
    // Zeros are dropped only when there is a point, or "100" would become "1". With one, "2.500"
    // becomes "2.5", and "3.000" is cut to "3." and then loses the point.
    if (bytes != nullptr && std::memchr(bytes, '.', static_cast<size_t>(size)) != nullptr) {
        while (size > 0 && bytes[size - 1] == '0') --size;
        if (size > 0 && bytes[size - 1] == '.') --size;
    }
    // The length must fit one byte, so longer text is cut at 255.
    out[0] = static_cast<uint8_t>(size > 255 ? 255 : size);
    if (out[0] != 0) std::memcpy(out + 1, HandleData(text), out[0]);
    DisposeValue(&value);
}

void FetchGlobalText(ExternalCallBlock* block) {
    PascalString name;
    LowerName(reinterpret_cast<const uint8_t*>(block->requestIn[0]), name);
    ScriptValue value;
    Handle text = nullptr;
    if (GetGlobalText(name, &value)) {
        text = value.text.text;
        // Takes the handle out of the value, so that DisposeValue does not free the text about to
        // be handed to the routine.
        value.text.text = nullptr;
        DisposeValue(&value);
    }
    // A variable that does not exist is no failure: the routine gets an empty text, a single zero
    // byte, just as for an empty variable.
    if (text == nullptr) text = AllocateHandle(0);
    if (text == nullptr || !AppendZero(text)) {
        if (text != nullptr) FreeHandle(text);
        block->requestOut[0] = 0;
        block->requestResult = kRequestFailed;
        return;
    }
    block->requestOut[0] = reinterpret_cast<intptr_t>(text);
}

void StoreGlobalText(ExternalCallBlock* block) {
    PascalString name;
    LowerName(reinterpret_cast<const uint8_t*>(block->requestIn[0]), name);
    auto source = reinterpret_cast<Handle>(block->requestIn[1]);
    const int32_t size = source != nullptr ? HandleSize(source) : 0;
    const auto* bytes = size > 0 ? static_cast<const uint8_t*>(HandleData(source)) : nullptr;
    // The text ends at the first zero, or at the end of the handle if there is none: a zero at
    // index 4 of 10 bytes stores 4. A handle from FetchGlobalText can thus be stored back without
    // gaining a byte.
    const void* zero = bytes != nullptr ? std::memchr(bytes, 0, static_cast<size_t>(size)) : nullptr;
    const int32_t length = zero != nullptr ? static_cast<int32_t>(static_cast<const uint8_t*>(zero) - bytes) : size;
    // The variable gets a copy, so the routine keeps its own handle. A null or empty handle stores
    // an empty text.
    Handle copy = length > 0 ? HandleFromBytes(bytes, length) : AllocateHandle(0);
    if (copy == nullptr) {
        block->requestResult = kRequestFailed;
        return;
    }
    ScriptValue value;
    InitValue(&value);
    SetValueTextHandles(copy, nullptr, nullptr, &value, false);
    // Any answer other than kVariablePut is a failure, and the value is disposed of either way.
    if (SetGlobalVariable(name, nullptr, kPutInto, &value) != kVariablePut) block->requestResult = kRequestFailed;
    DisposeValue(&value);
}
