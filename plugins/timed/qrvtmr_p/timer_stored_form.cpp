// plugins/timed/qrvtmr_p/timer_stored_form.cpp: the timer's settings after
// the card object's data.
//   OFFSET  SIZE  FIELD
//      0      2   version: 2 (1 lacks the last two fields: 500 and 0)
//      2      2   units: 60, 1 or 1000 per second
//      4      2   message count
//      6      2   n: 0 without messages, else the text's length + 1
//      8      n   the message list as text, times in the units, after a
//                 length byte that holds the length up to 255
//    8+n      4   drop time, milliseconds
//   12+n      1   drop flag
// Numbers are big-endian.
#include <cstring>
#include <string>

#include "plugins/timed/qrvtmr_p/timer_object.h"

namespace qrvtmr {
namespace {

constexpr int32_t kGeometryChanged = 4;
constexpr int kMaxLengthByte = 255;

int32_t BlockSize(intptr_t timer, intptr_t block) {
    return block != 0 ? static_cast<int32_t>(PluginCall(timer, kHostHandleSize, block)) : 0;
}

// The stream writers never grow the block.
bool ReserveBlock(intptr_t timer, intptr_t block, int64_t end) {
    if (block == 0 || end < 0 || end > INT32_MAX) return false;
    if (BlockSize(timer, block) >= end) return true;
    return PluginCall(timer, kHostResizeHandle, block, static_cast<int32_t>(end)) == 0;
}

// Reads big-endian fields inside [at, end) of a block; a read past the end
// fails and moves nothing.
class FieldReader {
public:
    FieldReader(const uint8_t* bytes, int64_t at, int64_t end) : bytes_(bytes), at_(at), end_(end) {}
    bool Has(int64_t count) const { return at_ >= 0 && count >= 0 && end_ - at_ >= count; }
    uint32_t Read(int width) {
        uint32_t value = 0;
        for (int k = 0; k < width; ++k) value = value << 8 | bytes_[at_++];
        return value;
    }
    const uint8_t* Take(int64_t count) {
        const uint8_t* at = bytes_ + at_;
        at_ += count;
        return at;
    }
    int64_t at() const { return at_; }

private:
    const uint8_t* bytes_;
    int64_t at_;
    int64_t end_;
};

void KeepSize(intptr_t timer) {
    TimerRect rect;
    Send(timer, msgGetRect, Unit(&rect));
    if (rect.right - rect.left == kTimerSize && rect.bottom - rect.top == kTimerSize) return;
    TimerRect sized{rect.top, rect.left, static_cast<int16_t>(rect.top + kTimerSize),
                    static_cast<int16_t>(rect.left + kTimerSize)};
    SendToCardObject(timer, msgSetRect, Unit(&sized));
    PluginCall(timer, kHostPostChanges, timer, kGeometryChanged);
}

}  // namespace

// (measure-only flag, block, position): the base's data, then the settings;
// answers the whole length.
QRV_PLUGIN_HANDLER(TimerWriteObjectData) {
    const intptr_t timer = Unit(receiver);
    const intptr_t base = SendToCardObject(timer, msgWriteObjectData, a1, a2, a3, a4, a5, a6, a7, a8);
    const TimerFields& fields = *TimerOf(timer);
    const intptr_t sizeOnly = a1 != 0 ? 1 : 0;
    // The whole list goes into the text: its 16-bit length holds it, and
    // the length byte before it is exact up to 255 characters.
    const std::string text = fields.messageCount != 0 ? FormatMessageList(MessageEntries(fields), fields.units) : "";
    const int32_t textLength = fields.messageCount != 0 ? static_cast<int32_t>(text.size()) + 1 : 0;
    const int32_t length = 8 + textLength + 5;
    auto position = static_cast<int32_t>(static_cast<int32_t>(a3) + base);
    if (sizeOnly == 0 && !ReserveBlock(timer, a2, int64_t{position} + length)) return base;
    const intptr_t block = a2;
    PluginCall(timer, kHostStreamWriteBE16, block, Unit(&position), kTimerVersion, sizeOnly);
    PluginCall(timer, kHostStreamWriteBE16, block, Unit(&position), static_cast<uint16_t>(fields.units), sizeOnly);
    PluginCall(timer, kHostStreamWriteBE16, block, Unit(&position), static_cast<uint16_t>(fields.messageCount),
               sizeOnly);
    PluginCall(timer, kHostStreamWriteBE16, block, Unit(&position), static_cast<uint16_t>(textLength), sizeOnly);
    if (textLength != 0) {
        const int lengthByte = text.size() > kMaxLengthByte ? kMaxLengthByte : static_cast<int>(text.size());
        PluginCall(timer, kHostStreamWriteByte, block, Unit(&position), lengthByte, sizeOnly);
        PluginCall(timer, kHostStreamWriteBytes, block, Unit(&position), static_cast<int32_t>(text.size()),
                   Unit(text.data()), sizeOnly);
    }
    PluginCall(timer, kHostStreamWriteBE32, block, Unit(&position), static_cast<uint32_t>(fields.messageDropTime),
               sizeOnly);
    PluginCall(timer, kHostStreamWriteByte, block, Unit(&position), fields.dropMessages, sizeOnly);
    return base + length;
}

// (block, position): the base's data, then the settings as their version
// holds them; answers the whole length read, 0 for a version it cannot read.
QRV_PLUGIN_HANDLER(TimerReadObjectData) {
    const intptr_t timer = Unit(receiver);
    const intptr_t base = SendToCardObject(timer, msgReadObjectData, a1, a2, a3, a4, a5, a6, a7, a8);
    // A block too short for the card object's data holds none of the timer's.
    if (base <= 0 || a1 == 0) return base;
    const int64_t start = int64_t{static_cast<int32_t>(a2)} + base;
    FieldReader in(HandleBytes(a1), start, BlockSize(timer, a1));
    if (!in.Has(2)) return base;
    const auto version = static_cast<int16_t>(in.Read(2));
    if (version != 1 && version != 2) {
        AlertTimerText(timer, kTextStoredVersion);
        return 0;
    }
    if (!in.Has(6)) return base;
    TimerFields& fields = *TimerOf(timer);
    const auto units = static_cast<int16_t>(in.Read(2));
    const auto count = static_cast<int16_t>(in.Read(2));
    const auto textLength = static_cast<uint16_t>(in.Read(2));
    fields.units = units;
    if (count != 0) {
        FreeMessageList(timer, fields);
        if (textLength == 0 || !in.Has(textLength)) {
            // A text that runs past the block: nothing after it can be trusted.
            AlertTimerText(timer, kTextStoredListUnreadable);
            KeepSize(timer);
            return base + (in.at() - start);
        }
        const uint8_t* bytes = in.Take(textLength);
        size_t size = textLength - 1u;
        if (size <= kMaxLengthByte && bytes[0] < size) size = bytes[0];
        const MessageListParse parse =
            ParseMessageList(std::string_view(reinterpret_cast<const char*>(bytes + 1), size), units);
        if (parse.code != kListParsed || !ReplaceMessageList(timer, parse.entries)) {
            AlertTimerText(timer, kTextStoredListUnreadable);
        }
    } else if (in.Has(textLength)) {
        in.Take(textLength);
    }
    TimerFields& after = *TimerOf(timer);
    if (version == 2 && in.Has(5)) {
        after.messageDropTime = static_cast<int32_t>(in.Read(4));
        after.dropMessages = in.Read(1) != 0 ? 1 : 0;
    } else {
        after.messageDropTime = kDefaultDropTime;
        after.dropMessages = 0;
    }
    after.timerVersion = kTimerVersion;
    KeepSize(timer);
    return base + (in.at() - start);
}

}  // namespace qrvtmr
