// host/services_number_formats.cpp: number format texts, and the host slots
// that read and write them for plug-ins.
#include <algorithm>

#include "host/host_services_internal.h"
#include "host/number_formats.h"

namespace {

// Converts between a number format text such as "00.##" and its digit counts. ParseNumberFormat
// reads zero-ended text and MakeNumberFormatText writes a counted string, so the output of one is
// not direct input for the other. Both stop at 255 characters, the most a length byte can count.
// The two slots wrap them for plug-ins.
constexpr int kFormatMaximum = 255;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Fills out only on success; null or unfit text leaves it as it was.
bool ParseNumberFormat(const char* text, NumberFormatDigits* out) {
    if (text == nullptr) return false;
    int length = 0;
    while (length < kFormatMaximum && text[length] != 0) ++length;
    NumberFormatDigits format{0, 0, false};
    int at = 0;
    for (; at < length && (text[at] == '0' || text[at] == '#'); ++at) {
        // Both signs are accepted but only zeros count, so "##00" gives 2 integer digits.
        if (text[at] == '0') ++format.integerDigits;
    }
    if (at < length && text[at] == '.') {
        ++at;
        if (at < length && (text[at] == '0' || text[at] == '#')) {
            const char digit = text[at];
            format.keepZeros = digit == '0';
            // The decimals must all be the same sign as the first. In "0.0#" the run ends at '#',
            // which the blank test below then rejects.
            for (; at < length && text[at] == digit; ++at) ++format.decimals;
        }
    }
    for (; at < length; ++at) {
        if (!IsBlank(text[at])) return false;
    }
    if (format.decimals == 0) format.keepZeros = false;
    *out = format;
    return true;
}

void MakeNumberFormatText(uint8_t* out, const NumberFormatDigits& format) {
    int length = 0;
    // A negative count becomes 0, so a format with no integer digits starts at the point, as in
    // ".00".
    const int digits = std::clamp<int>(format.integerDigits, 0, kFormatMaximum);
    for (int k = 0; k < digits; ++k) out[++length] = '0';
    if (format.decimals > 0 && length < kFormatMaximum) {
        out[++length] = '.';
        // The decimals get only the room that is left: 254 integer digits and the point fill all
        // 255 places and leave none.
        const int decimals = std::min<int>(format.decimals, kFormatMaximum - length);
        for (int k = 0; k < decimals; ++k) out[++length] = format.keepZeros ? '0' : '#';
    }
    out[0] = static_cast<uint8_t>(length);
}

namespace {

HostUnit ParseNumberFormatSlot(HostUnit text, HostUnit integerDigits, HostUnit decimals, HostUnit keepZeros) {
    NumberFormatDigits format;
    // On failure the plug-in's three variables are not written.
    if (!ParseNumberFormat(UnitPointer<const char>(text), &format)) return 0;
    *UnitPointer<int16_t>(integerDigits) = format.integerDigits;
    *UnitPointer<int16_t>(decimals) = format.decimals;
    *UnitPointer<uint8_t>(keepZeros) = format.keepZeros ? 1 : 0;
    return 1;
}

HostUnit MakeNumberFormatSlot(HostUnit out, HostUnit integerDigits, HostUnit decimals, HostUnit keepZeros) {
    MakeNumberFormatText(UnitPointer<uint8_t>(out),
                         NumberFormatDigits{Unit16(integerDigits), Unit16(decimals), UnitFlag(keepZeros)});
    return 0;
}

}  // namespace

void FillNumberFormatSlots(HostInterfaceTable* table) {
    FillSlot(table, kHostParseNumberFormat, ParseNumberFormatSlot);
    FillSlot(table, kHostMakeNumberFormat, MakeNumberFormatSlot);
}
