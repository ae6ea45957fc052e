// plugins/timed/qrvtmr_p/timer_model.cpp
#include "plugins/timed/qrvtmr_p/timer_model.h"

#include <limits>

namespace qrvtmr {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsNameCharacter(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Works on the magnitude and restores the sign at the end, so halves round away from zero on both
// sides. Doubling n and adding d adds the half without a fraction: 1000 / 60 gives (2000 + 60) /
// 120 = 17, and -5 / 2 gives (10 + 2) / 4 = 3, returned as -3.
int64_t RoundedQuotient(int64_t n, int64_t d) {
    const int64_t magnitude = (n < 0 ? -n : n) * 2 + d;
    const int64_t quotient = magnitude / (2 * d);
    return n < 0 ? -quotient : quotient;
}

int32_t TicksToMilliseconds(uint32_t ticks) {
    // The product is taken in 64 bits, and only the low 32 bits of the quotient are kept, so a
    // large tick count wraps.
    return static_cast<int32_t>(static_cast<uint32_t>(RoundedQuotient(static_cast<int64_t>(ticks) * 1000, 60)));
}

int64_t ToMilliseconds(int64_t value, int16_t units) {
    switch (units) {
        case kUnitsTicks:
            return RoundedQuotient(value * 1000, 60);
        case kUnitsSeconds:
            return value * 1000;
        default:
            return value;
    }
}

int64_t FromMilliseconds(int64_t ms, int16_t units) {
    switch (units) {
        case kUnitsTicks:
            // The factor 60 / 1000 in lower terms: 500 ms gives 3000 / 100 = 30 ticks.
            return RoundedQuotient(ms * 6, 100);
        case kUnitsSeconds:
            return RoundedQuotient(ms, 1000);
        default:
            return ms;
    }
}

MessageListParse ParseMessageList(std::string_view text, int16_t units) {
    const size_t end = text.find('\0');
    if (end != std::string_view::npos) text = text.substr(0, end);
    MessageListParse parse;
    size_t at = 0;
    // Entries read before the bad line are dropped too, so a failed parse never hands back part of
    // a list.
    auto fail = [&parse](MessageListCode code) {
        parse.code = code;
        parse.entries.clear();
        return parse;
    };
    // Digits past this many cannot give a delay that fits, in any units.
    constexpr int64_t kDigitLimit = int64_t{1} << 40;
    // One pass per line. Blanks and CRs are skipped first, so empty lines are allowed and an empty
    // text parses to an empty list.
    while (true) {
        while (at < text.size() && (IsBlank(text[at]) || text[at] == '\r')) ++at;
        if (at == text.size()) return parse;
        if (!IsDigit(text[at])) return fail(kListNoNumber);
        // Tested only once another number begins, so blank lines after the sixteenth entry do no
        // harm.
        if (parse.entries.size() == kMaxMessages) return fail(kListTooMany);
        int64_t value = 0;
        while (at < text.size() && IsDigit(text[at])) {
            value = value * 10 + (text[at++] - '0');
            // Checked at each digit, which keeps both value and the later multiplication by 1000
            // inside 64 bits.
            if (value > kDigitLimit) return fail(kListBadDelay);
        }
        const int64_t ms = ToMilliseconds(value, units);
        // In seconds, 2147483 still fits and 2147484 does not.
        if (ms > std::numeric_limits<int32_t>::max()) return fail(kListBadDelay);
        while (at < text.size() && IsBlank(text[at])) ++at;
        if (at == text.size() || text[at] != ',') return fail(kListNoComma);
        ++at;
        while (at < text.size() && IsBlank(text[at])) ++at;
        if (at == text.size() || !IsLetter(text[at])) return fail(kListNameNotLetter);
        const size_t nameStart = at;
        while (at < text.size() && IsNameCharacter(text[at])) ++at;
        if (at - nameStart > kMaxMessageName) return fail(kListNameTooLong);
        // The rest of the line after the name is skipped: "5, beep now" keeps only "beep".
        parse.entries.push_back({static_cast<int32_t>(ms), std::string(text.substr(nameStart, at - nameStart))});
        while (at < text.size() && text[at] != '\r') ++at;
        if (at < text.size()) ++at;
    }
}

// Codes and string items are numbered differently, so they must be mapped here. A delay that is
// too large has no item of its own and gets the general item 1.
int16_t MessageListErrorItem(MessageListCode code) {
    switch (code) {
        case kListNoNumber:
            return 3;
        case kListNoComma:
            return 2;
        case kListNameNotLetter:
            return 4;
        case kListNameTooLong:
            return 5;
        case kListTooMany:
            return 6;
        default:
            return 1;
    }
}

// Delays are rounded to the units, so reading the text back can shift them: 20 ms is written as 1
// tick, which parses as 17 ms.
std::string FormatMessageList(const std::vector<TimerListEntry>& entries, int16_t units) {
    std::string text;
    for (const TimerListEntry& entry : entries) {
        text += std::to_string(FromMilliseconds(entry.delay, units));
        text += ", ";
        text += entry.name;
        text += '\r';
    }
    return text;
}

}  // namespace qrvtmr
