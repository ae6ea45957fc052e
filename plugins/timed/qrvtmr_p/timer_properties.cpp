// plugins/timed/qrvtmr_p/timer_properties.cpp: the timer's five properties,
// read into the Accumulator and set from script values; any other property
// goes to the card object, with a size change from it refused.
#include <cstring>

#include "plugins/common/pascal_literal.h"
#include "plugins/common/script_answers.h"
#include "plugins/timed/qrvtmr_p/timer_object.h"

namespace qrvtmr {
namespace {

constexpr const auto& kTicksWord = "ticks"_pascal;
constexpr const auto& kSecondsWord = "seconds"_pascal;
constexpr const auto& kMillisecondsWord = "milliseconds"_pascal;

enum class TimerProperty { kUnits, kUnitRate, kMessages, kMessageDropTime, kDropMessages, kOther };

TimerProperty PropertyOf(intptr_t timer, intptr_t atom) {
    const TimerClassData& data = *TimerClassOf(timer);
    // A host that gave no atoms answered one value for all five: then none
    // is the timer's, or the card object's property of that atom would be
    // lost.
    if (data.unitsAtom == data.unitRateAtom) return TimerProperty::kOther;
    const auto value = static_cast<int16_t>(atom);
    if (value == data.unitsAtom) return TimerProperty::kUnits;
    if (value == data.unitRateAtom) return TimerProperty::kUnitRate;
    if (value == data.messagesAtom) return TimerProperty::kMessages;
    if (value == data.messageDropTimeAtom) return TimerProperty::kMessageDropTime;
    if (value == data.dropMessagesAtom) return TimerProperty::kDropMessages;
    return TimerProperty::kOther;
}

bool Equal(intptr_t timer, const uint8_t* a, const uint8_t* b) {
    return (PluginCall(timer, kHostEqualPascal, Unit(a), Unit(b)) & 0xFF) != 0;
}

using script_answers::AnswerText;

// The whole text of a value; false when it has none.
bool TextOfValue(intptr_t timer, intptr_t value, std::string* text) {
    const intptr_t handle = PluginCall(timer, kHostAllocateHandle, 0);
    if (handle == 0) return false;
    const bool got = (PluginCall(timer, kHostGetValueTextInto, value, handle) & 0xFF) != 0;
    if (got) {
        const auto size = static_cast<int32_t>(PluginCall(timer, kHostHandleSize, handle));
        text->assign(reinterpret_cast<const char*>(HandleBytes(handle)), static_cast<size_t>(size));
    }
    PluginCall(timer, kHostFreeHandle, handle);
    return got;
}

// Each setter answers false when it raised.
bool SetUnits(intptr_t timer, TimerFields& fields, intptr_t value) {
    uint8_t text[256] = {0};
    if ((PluginCall(timer, kHostGetValuePascalText, value, Unit(text)) & 0xFF) == 0) text[0] = 0;
    if (Equal(timer, text, kMillisecondsWord)) {
        fields.units = kUnitsMilliseconds;
    } else if (Equal(timer, text, kTicksWord)) {
        fields.units = kUnitsTicks;
    } else if (Equal(timer, text, kSecondsWord)) {
        fields.units = kUnitsSeconds;
    } else {
        RaiseTimerText(timer, kTextBadUnits);
        return false;
    }
    return true;
}

bool SetMessages(intptr_t timer, TimerFields& fields, intptr_t value) {
    std::string text;
    int16_t failure = 0;
    if (!TextOfValue(timer, value, &text)) {
        failure = kTextListSyntax;
    } else {
        const MessageListParse parse = ParseMessageList(text, fields.units);
        if (parse.code != kListParsed) {
            failure = MessageListErrorItem(parse.code);
        } else if (!ReplaceMessageList(timer, parse.entries)) {
            failure = kTextListSyntax;
        }
    }
    if (failure != 0) RaiseTimerText(timer, failure);
    return failure == 0;
}

bool SetDropTime(intptr_t timer, TimerFields& fields, intptr_t value) {
    int32_t number = 0;
    if ((PluginCall(timer, kHostGetValueInteger, value, Unit(&number)) & 0xFF) == 0) {
        RaiseScriptError(timer, kErrorNotInteger);
        return false;
    }
    if (number <= 0) {
        RaiseScriptError(timer, kErrorBadNumber);
        return false;
    }
    const int64_t ms = ToMilliseconds(number, fields.units);
    // A drop time past the clock's range drops nothing.
    fields.messageDropTime = ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms);
    return true;
}

bool SetDropFlag(intptr_t timer, TimerFields& fields, intptr_t value) {
    uint8_t flag = 0;
    if ((PluginCall(timer, kHostGetValueBoolean, value, Unit(&flag)) & 0xFF) == 0) {
        RaiseScriptError(timer, kErrorNotBoolean);
        return false;
    }
    fields.dropMessages = flag != 0 ? 1 : 0;
    return true;
}

const uint8_t* UnitsWord(int16_t units) {
    if (units == kUnitsTicks) return kTicksWord;
    if (units == kUnitsSeconds) return kSecondsWord;
    return kMillisecondsWord;
}

}  // namespace

// (atom, index).
QRV_PLUGIN_HANDLER(TimerGetProperty) {
    const intptr_t timer = Unit(receiver);
    const TimerFields& fields = *TimerOf(timer);
    const TimerProperty property = PropertyOf(timer, a1);
    if (property == TimerProperty::kOther) {
        return SendToCardObject(timer, msgGetProperty, a1, a2, a3, a4, a5, a6, a7, a8);
    }
    const intptr_t accumulator = PluginCall(timer, kHostGetAccumulator);
    switch (property) {
        case TimerProperty::kUnits:
            PluginCall(timer, kHostSetValuePascalText, Unit(UnitsWord(fields.units)), accumulator, 1);
            break;
        case TimerProperty::kUnitRate:
            PluginCall(timer, kHostSetValueInteger, fields.units, accumulator, 1);
            break;
        case TimerProperty::kMessages:
            AnswerText(timer, FormatMessageList(MessageEntries(fields), fields.units));
            break;
        case TimerProperty::kMessageDropTime:
            PluginCall(timer, kHostSetValueInteger,
                       static_cast<int32_t>(FromMilliseconds(fields.messageDropTime, fields.units)), accumulator, 1);
            break;
        default:
            PluginCall(timer, kHostSetValueBoolean, fields.dropMessages, accumulator, 1);
            break;
    }
    return 1;
}

// (atom, value, index).
QRV_PLUGIN_HANDLER(TimerSetProperty) {
    const intptr_t timer = Unit(receiver);
    TimerFields& fields = *TimerOf(timer);
    bool isSet = false;
    switch (PropertyOf(timer, a1)) {
        case TimerProperty::kUnits:
            isSet = SetUnits(timer, fields, a2);
            break;
        case TimerProperty::kUnitRate:
            RaiseScriptError(timer, kErrorCannotSet);
            break;
        case TimerProperty::kMessages:
            isSet = SetMessages(timer, fields, a2);
            break;
        case TimerProperty::kMessageDropTime:
            isSet = SetDropTime(timer, fields, a2);
            break;
        case TimerProperty::kDropMessages:
            isSet = SetDropFlag(timer, fields, a2);
            break;
        case TimerProperty::kOther: {
            // A size change that the card object makes from here is the
            // script's, and refused. The mark goes once the change is over,
            // also when it fails, so that a later resize with the mouse is
            // not taken for the script's.
            fields.scriptSizeChange = 1;
            intptr_t answer = 0;
            const int16_t code = PluginRunProtected(timer, [&] {
                answer = SendToCardObject(timer, msgSetProperty, a1, a2, a3, a4, a5, a6, a7, a8);
            });
            TimerOf(timer)->scriptSizeChange = 0;
            // The same code again; a raised text stays in the host's buffer.
            if (code != 0) RaiseScriptError(timer, code);
            return answer;
        }
    }
    if (!isSet) return 0;
    Send(timer, msgSetPartChanged, 1);
    return 1;
}

}  // namespace qrvtmr
