// plugins/cardobjects/qrvfld_p/text_pattern.cpp: the text pattern: its
// typed form ("<", ">" or nothing, then X letters or one X and a count), the
// compiled record kept in the part's trailing data (kind and count stored
// big-endian), its display form, and the text cut and cased to a new one.
// Typing is not checked against it.
#include <cstring>

#include "plugins/cardobjects/qrvfld_p/field_object.h"

namespace qrvfld {
namespace {

constexpr int kRecordBytes = 256;
// Room for the host's script value record.
constexpr int kValueBytes = 128;

uint16_t Load16(const uint8_t* record, int at) {
    uint16_t value = 0;
    std::memcpy(&value, record + at, sizeof(value));
    return value;
}
void Store16(uint8_t* record, int at, uint16_t value) { std::memcpy(record + at, &value, sizeof(value)); }

bool IsCompiled(const uint8_t* record) { return record[0] != 0 && record[kPatternMarkerAt] == kPatternMarker; }

void MakeNoPattern(uint8_t* record) {
    record[0] = kCompiledLength;
    record[kPatternMarkerAt] = kPatternMarker;
    record[kPatternBlankAt] = 1;
}

void AppendText(uint8_t* text, const char* more) {
    for (const char* c = more; *c != '\0' && text[0] < 255; ++c) text[++text[0]] = static_cast<uint8_t>(*c);
}

// The field's text cut to the count and cased by the kind.
void BringTextIntoPattern(intptr_t object, const uint8_t* record) {
    alignas(16) uint8_t value[kValueBytes] = {0};
    const intptr_t v = Unit(value);
    PluginSuiteCall(object, kHostTvalSuite, kTvalInitValue, v);
    Send(object, msgGetContents, 0, v);
    uint8_t probe[256] = {0};
    PluginSuiteCall(object, kHostTvalSuite, kTvalGetPascalText, v, Unit(probe), 255);
    if (record[kPatternBlankAt] == 0 && probe[0] != 0) {
        PluginCall(object, kHostCoerceValue, v, 0);
        const intptr_t text = PluginCall(object, kHostAllocateHandle, 0);
        if (text != 0) {
            PluginCall(object, kHostGetValueTextInto, v, text);
            const uint16_t count = Load16(record, kPatternCountAt);
            if (PluginCall(object, kHostHandleSize, text) > count) PluginCall(object, kHostResizeHandle, text, count);
            const uint16_t kind = Load16(record, kPatternKindAt);
            const intptr_t length = PluginCall(object, kHostHandleSize, text);
            uint8_t* bytes = *reinterpret_cast<uint8_t**>(text);
            for (intptr_t k = 0; k < length && kind != kAsTyped; ++k) {
                const int entry = kind == kLowerCase ? kMiscToLowerChar : kMiscToUpperChar;
                bytes[k] = static_cast<uint8_t>(Misc(object, entry, bytes[k]));
            }
            PluginCall(object, kHostSetValueTextCopy, text, v, 1);
            PluginCall(object, kHostFreeHandle, text);
        }
    }
    Send(object, msgPutContents, 0, 0, v);
    PluginCall(object, kHostDisposeValue, v);
}

}  // namespace

bool CompileTextPattern(uint8_t* record) {
    if (IsCompiled(record)) return true;
    const int length = record[0];
    bool blank = true;
    for (int k = 1; k <= length; ++k) blank = blank && record[k] == ' ';
    if (blank) {
        MakeNoPattern(record);
        return true;
    }
    int at = 1;
    uint16_t kind = kAsTyped;
    if (record[at] == '<' || record[at] == '>') {
        kind = record[at] == '<' ? kLowerCase : kUpperCase;
        ++at;
    }
    if (at > length) return false;
    int letters = 0;
    while (at <= length && record[at] == 'X') {
        ++letters;
        ++at;
    }
    if (letters == 0) return false;
    uint32_t count = static_cast<uint32_t>(letters);
    if (letters == 1 && at <= length && record[at] >= '0' && record[at] <= '9') {
        count = 0;
        while (at <= length && record[at] >= '0' && record[at] <= '9') {
            count = count * 10 + static_cast<uint32_t>(record[at] - '0');
            if (count > 0xFFFF) return false;
            ++at;
        }
    }
    if (at <= length) return false;
    record[0] = kCompiledLength;
    record[kPatternMarkerAt] = kPatternMarker;
    record[kPatternBlankAt] = 0;
    Store16(record, kPatternKindAt, kind);
    Store16(record, kPatternCountAt, static_cast<uint16_t>(count));
    return true;
}

// (record): a pattern's kind and count go big-endian, no pattern as an empty
// string, a typed one as it is.
QRV_PLUGIN_HANDLER(FieldSetTrailingData) {
    const intptr_t object = Self(receiver);
    const auto* given = reinterpret_cast<const uint8_t*>(a1);
    uint8_t record[kRecordBytes] = {0};
    if (given != nullptr) std::memcpy(record, given, 1u + given[0]);
    if (record[0] == 0) MakeNoPattern(record);
    if (IsCompiled(record) && record[kPatternBlankAt] == 0) {
        const uint16_t kind = Load16(record, kPatternKindAt);
        const uint16_t count = Load16(record, kPatternCountAt);
        StoreBE16(record + kPatternKindAt, kind);
        StoreBE16(record + kPatternCountAt, count);
    } else if (IsCompiled(record)) {
        record[0] = 0;
    }
    SendToCardObject(object, msgSetTrailingData, Unit(record));
    return 0;
}

// (record out)
QRV_PLUGIN_HANDLER(FieldGetTrailingData) {
    const intptr_t object = Self(receiver);
    auto* out = reinterpret_cast<uint8_t*>(a1);
    if (out == nullptr) return 0;
    out[0] = 0;
    SendToCardObject(object, msgGetTrailingData, a1);
    if (out[0] != 0 && out[kPatternMarkerAt] != kPatternMarker) return 0;
    if (out[0] != 0 && out[kPatternBlankAt] == 0) {
        Store16(out, kPatternKindAt, LoadBE16(out + kPatternKindAt));
        Store16(out, kPatternCountAt, LoadBE16(out + kPatternCountAt));
        return 0;
    }
    MakeNoPattern(out);
    return 0;
}

// (record out, typed flag): with the flag, a compiled record in its display
// form; a typed one that did not compile stays as typed.
QRV_PLUGIN_HANDLER(FieldGetTextPattern) {
    const intptr_t object = Self(receiver);
    auto* out = reinterpret_cast<uint8_t*>(a1);
    if (out == nullptr) return 0;
    Send(object, msgGetTrailingData, a1);
    if (a2 == 0 || !IsCompiled(out)) return 0;
    if (out[kPatternBlankAt] != 0) {
        out[0] = 0;
        return 0;
    }
    const uint16_t kind = Load16(out, kPatternKindAt);
    const uint16_t count = Load16(out, kPatternCountAt);
    out[0] = 0;
    if (kind == kLowerCase) AppendText(out, "<");
    if (kind == kUpperCase) AppendText(out, ">");
    AppendText(out, "X");
    char digits[8] = {0};
    int n = 0;
    uint16_t rest = count;
    do {
        digits[n++] = static_cast<char>('0' + rest % 10);
        rest = static_cast<uint16_t>(rest / 10);
    } while (rest != 0);
    char decimal[8] = {0};
    for (int k = 0; k < n; ++k) decimal[k] = digits[n - 1 - k];
    AppendText(out, decimal);
    return 0;
}

// (typed pattern): 1 when it compiled (and the text was brought into it),
// 0 when it was kept as typed.
QRV_PLUGIN_HANDLER(FieldSetTextPattern) {
    const intptr_t object = Self(receiver);
    const auto* typed = reinterpret_cast<const uint8_t*>(a1);
    if (typed == nullptr) return 0;
    uint8_t current[kRecordBytes] = {0};
    Send(object, msgGetTextPattern, Unit(current), 1);
    if (PluginCall(object, kHostEqualPascal, Unit(current), a1) != 0) return 1;
    uint8_t record[kRecordBytes] = {0};
    std::memcpy(record, typed, 1u + typed[0]);
    const bool valid = CompileTextPattern(record);
    if (valid) {
        Send(object, msgGetTrailingData, Unit(current));
        Send(object, msgSetTrailingData, Unit(record));
        BringTextIntoPattern(object, record);
    } else {
        std::memcpy(record, typed, 1u + typed[0]);
        Send(object, msgSetTrailingData, Unit(record));
    }
    MarkPartChanged(object);
    return valid ? 1 : 0;
}

}  // namespace qrvfld
