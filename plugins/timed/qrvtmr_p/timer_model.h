// plugins/timed/qrvtmr_p/timer_model.h: what the timer computes without the
// host: its millisecond clock, the conversions between its units and
// milliseconds, and the text form of its message list.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qrvtmr {

// Units as a count per second.
constexpr int16_t kUnitsTicks = 60;
constexpr int16_t kUnitsSeconds = 1;
constexpr int16_t kUnitsMilliseconds = 1000;

constexpr int kMaxMessages = 16;
constexpr int kMaxMessageName = 64;

// n / d rounded to the nearest integer, halves away from zero; d > 0.
int64_t RoundedQuotient(int64_t n, int64_t d);
// The clock from the host's ticks (1/60 s).
int32_t TicksToMilliseconds(uint32_t ticks);
// A time in the given units as milliseconds, and back; any units but 60 and
// 1 count as milliseconds.
int64_t ToMilliseconds(int64_t value, int16_t units);
int64_t FromMilliseconds(int64_t ms, int16_t units);

struct TimerListEntry {
    int32_t delay;  // milliseconds
    std::string name;  // as written, at most kMaxMessageName characters
};

// The answer codes of ParseMessageList.
enum MessageListCode : int16_t {
    kListParsed = 0,
    kListNoNumber = 1,
    kListNoComma = 2,
    kListNameNotLetter = 3,
    kListNameTooLong = 4,
    kListTooMany = 5,
    // A delay whose milliseconds do not fit in 32 bits.
    kListBadDelay = 6,
};

struct MessageListParse {
    MessageListCode code = kListParsed;
    std::vector<TimerListEntry> entries;  // only when parsed
};

// Lines of "delay, name" with the delay in the given units; the text ends at
// its end or at a zero byte. The whole text is read, whatever its length.
MessageListParse ParseMessageList(std::string_view text, int16_t units);
// The item of the library's string list that a parse code raises.
int16_t MessageListErrorItem(MessageListCode code);
// Each entry as "delay, name" and a CR, the delay in the given units; every
// entry is written.
std::string FormatMessageList(const std::vector<TimerListEntry>& entries, int16_t units);

}  // namespace qrvtmr
