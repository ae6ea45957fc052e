// plugins/timed/qrvtmr_p/timer_schedule.cpp: starting and stopping a timer,
// its 16 slots, the delivery of due messages on idle passes with the drop
// rule, and the script commands "start" and "stop".
#include <algorithm>
#include <cstring>
#include <vector>

#include "plugins/common/pascal_literal.h"
#include "plugins/timed/qrvtmr_p/timer_object.h"

namespace qrvtmr {
namespace {

constexpr const auto& kExpiredMessage = "timerexpired"_pascal;
constexpr const auto& kExpireWord = "expire"_pascal;
constexpr const auto& kInWord = "in"_pascal;

struct UnitWord {
    const uint8_t* word;
    int16_t units;
};
const UnitWord kUnitWords[] = {
    {reinterpret_cast<const uint8_t*>("tick"_pascal), kUnitsTicks},
    {reinterpret_cast<const uint8_t*>("ticks"_pascal), kUnitsTicks},
    {reinterpret_cast<const uint8_t*>("second"_pascal), kUnitsSeconds},
    {reinterpret_cast<const uint8_t*>("seconds"_pascal), kUnitsSeconds},
    {reinterpret_cast<const uint8_t*>("sec"_pascal), kUnitsSeconds},
    {reinterpret_cast<const uint8_t*>("secs"_pascal), kUnitsSeconds},
    {reinterpret_cast<const uint8_t*>("millisecond"_pascal), kUnitsMilliseconds},
    {reinterpret_cast<const uint8_t*>("milliseconds"_pascal), kUnitsMilliseconds},
    {reinterpret_cast<const uint8_t*>("msec"_pascal), kUnitsMilliseconds},
    {reinterpret_cast<const uint8_t*>("msecs"_pascal), kUnitsMilliseconds},
};

// The library's timers with messages pending: those in the host's
// idle-object list, and those that a full list dropped, whose messages the
// listed timers deliver on their passes until a place comes free.
std::vector<intptr_t> gListedTimers;
std::vector<intptr_t> gWaitingTimers;

void Forget(std::vector<intptr_t>& timers, intptr_t timer) {
    timers.erase(std::remove(timers.begin(), timers.end(), timer), timers.end());
}
bool Holds(const std::vector<intptr_t>& timers, intptr_t timer) {
    return std::find(timers.begin(), timers.end(), timer) != timers.end();
}

void JoinIdleList(intptr_t timer) {
    Forget(gWaitingTimers, timer);
    TimerOf(timer)->outOfIdleList = 0;
    if (!Holds(gListedTimers, timer)) gListedTimers.push_back(timer);
    PluginCall(timer, kHostAddIdleObject, timer);
}

bool Truth(intptr_t answer) { return (answer & 0xFF) != 0; }

// now + delay on the timer's clock, kept inside it.
int32_t DueTime(int32_t now, int32_t delay) {
    return static_cast<int32_t>(std::min<int64_t>(int64_t{now} + delay, INT32_MAX));
}

void FillSlot(TimerFields& fields, int32_t due, const uint8_t* name) {
    ScheduledMessage& slot = fields.schedule[fields.scheduledCount];
    slot.due = due;
    const uint8_t length = std::min<uint8_t>(name[0], kMaxMessageName);
    slot.name[0] = length;
    std::memcpy(slot.name + 1, name + 1, length);
    ++fields.scheduledCount;
    ++fields.pendingCount;
}

// Delivers the timer's messages that have come due. The counts are read
// again after every slot: a message's script may start or stop the timer.
void DeliverDue(intptr_t timer) {
    const int32_t now = TimerNow(timer);
    if (TimerOf(timer)->scheduledCount == 0) return;
    for (int i = 0; i < TimerOf(timer)->scheduledCount && i < kMaxMessages; ++i) {
        TimerFields& fields = *TimerOf(timer);
        ScheduledMessage& slot = fields.schedule[i];
        if (slot.due == kDelivered || slot.due > now) continue;
        const int32_t due = slot.due;
        uint8_t name[kMaxMessageName + 2];
        std::memcpy(name, slot.name, slot.name[0] + 1u);
        --fields.pendingCount;
        if (fields.pendingCount <= 0) Send(timer, msgTimerCancel);
        TimerFields& after = *TimerOf(timer);
        after.schedule[i].due = kDelivered;
        if (after.dropMessages != 0 && int64_t{now} - due > after.messageDropTime) continue;
        for (int k = 1; k <= name[0]; ++k) {
            if (name[k] >= 'A' && name[k] <= 'Z') name[k] = static_cast<uint8_t>(name[k] - 'A' + 'a');
        }
        PluginCall(timer, kHostSendScriptMessage, timer, Unit(name), 0);
    }
}

// The unit after a delay: a unit word, else (end of line) the timer's own;
// 0 when another word stands there.
int16_t ReadUnit(intptr_t timer, int16_t own) {
    for (const UnitWord& unit : kUnitWords) {
        if (MatchScriptKeyword(timer, unit.word)) return unit.units;
    }
    if (Truth(PluginCall(timer, kHostTokenIsWord)) || Truth(PluginCall(timer, kHostTokenIsReservedWord))) return 0;
    return own;
}

// "start" and "stop": the object after the command word, which must have
// its own handler for the selector.
intptr_t DriveObject(intptr_t object, Selector selector) {
    PluginCall(object, kHostNextToken);
    const intptr_t target = PluginCall(object, kHostParseObjectReference);
    if (target == 0) {
        RaiseScriptError(object, kErrorNoObject);
        return 0;
    }
    if (PluginSuiteCall(object, kHostObutSuite, kObutRespondsTo, target, selector) == 0) {
        RaiseScriptError(object, kErrorWrongClass);
        return 0;
    }
    Send(target, selector);
    PluginSuiteCall(object, kHostLangSuite, kLangSetResult, 0);
    return 0;
}

}  // namespace

void ForgetTimers() {
    gListedTimers.clear();
    gWaitingTimers.clear();
}

QRV_PLUGIN_HANDLER(TimerIdle) {
    const intptr_t timer = Unit(receiver);
    DeliverDue(timer);
    // The timers that the full list dropped are served here meanwhile.
    const std::vector<intptr_t> waiting = gWaitingTimers;
    for (intptr_t other : waiting) {
        if (other != timer && Holds(gWaitingTimers, other)) DeliverDue(other);
    }
    return 0;
}

// (delay in milliseconds, list flag).
QRV_PLUGIN_HANDLER(TimerSchedule) {
    const intptr_t timer = Unit(receiver);
    TimerFields& fields = *TimerOf(timer);
    if (a2 == 0) {
        if (fields.scheduledCount >= kMaxMessages) {
            AlertTimerText(timer, kTextSlotsFull);
        } else {
            FillSlot(fields, DueTime(TimerNow(timer), static_cast<int32_t>(a1)), kExpiredMessage);
        }
    } else {
        const std::vector<TimerListEntry> entries = MessageEntries(fields);
        for (const TimerListEntry& entry : entries) {
            TimerFields& now = *TimerOf(timer);
            if (now.scheduledCount >= kMaxMessages) {
                AlertTimerText(timer, kTextSlotsFull);
                break;
            }
            uint8_t name[kMaxMessageName + 1];
            name[0] = static_cast<uint8_t>(std::min<size_t>(entry.name.size(), kMaxMessageName));
            std::memcpy(name + 1, entry.name.data(), name[0]);
            FillSlot(now, DueTime(TimerNow(timer), entry.delay), name);
        }
    }
    JoinIdleList(timer);
    return 0;
}

QRV_PLUGIN_HANDLER(TimerCancel) {
    const intptr_t timer = Unit(receiver);
    TimerFields& fields = *TimerOf(timer);
    if (fields.scheduledCount <= 0) return 0;
    const bool wasListed = Holds(gListedTimers, timer);
    Forget(gListedTimers, timer);
    Forget(gWaitingTimers, timer);
    fields.outOfIdleList = 0;
    PluginCall(timer, kHostRemoveIdleObject, timer);
    fields.scheduledCount = 0;
    fields.pendingCount = 0;
    // The place it leaves goes to a timer that the full list dropped.
    if (wasListed && !gWaitingTimers.empty()) JoinIdleList(gWaitingTimers.front());
    return 0;
}

QRV_PLUGIN_HANDLER(TimerIdleObjectDropped) {
    const intptr_t timer = Unit(receiver);
    TimerFields& fields = *TimerOf(timer);
    if (fields.scheduledCount <= 0) return 0;
    Forget(gListedTimers, timer);
    if (gListedTimers.empty()) {
        // No timer of the library is left to serve it: it takes a place back,
        // and the list drops the oldest object of another kind.
        JoinIdleList(timer);
        return 0;
    }
    fields.outOfIdleList = 1;
    if (!Holds(gWaitingTimers, timer)) gWaitingTimers.push_back(timer);
    return 0;
}

QRV_PLUGIN_HANDLER(TimerStartTimer) {
    const intptr_t timer = Unit(receiver);
    auto refuse = [timer](int16_t item) {
        RaiseTimerText(timer, item);
        return 0;
    };
    if (Send(timer, msgGetEditMode) != 0) return refuse(kTextEditMode);
    const bool rest = Truth(PluginCall(timer, kHostTokenIsWord)) ||
                      Truth(PluginCall(timer, kHostTokenIsReservedWord)) ||
                      Truth(PluginCall(timer, kHostTokenIsNumber));
    if (!rest) {
        if (TimerOf(timer)->messageCount == 0) return refuse(kTextListEmpty);
        Send(timer, msgTimerSchedule, 0, 1);
        return 0;
    }
    if (!MatchScriptKeyword(timer, kExpireWord)) return refuse(kTextExpectExpire);
    if (!MatchScriptKeyword(timer, kInWord)) return refuse(kTextExpectIn);
    PluginCall(timer, kHostEvaluateExpression, timer);
    int32_t delay = 0;
    if (!Truth(PluginCall(timer, kHostGetValueInteger, PluginCall(timer, kHostGetAccumulator), Unit(&delay)))) {
        RaiseScriptError(timer, kErrorNotInteger);
        return 0;
    }
    if (delay < 0) return refuse(kTextOutOfRange);
    const int16_t units = ReadUnit(timer, TimerOf(timer)->units);
    if (units == 0) return refuse(kTextExpectUnit);
    const int64_t ms = ToMilliseconds(delay, units);
    // A delay past the clock's range would come due at once.
    if (ms > INT32_MAX) return refuse(kTextOutOfRange);
    Send(timer, msgTimerSchedule, static_cast<intptr_t>(ms), 0);
    return 0;
}

QRV_PLUGIN_HANDLER(TimerStop) { return Send(Unit(receiver), msgTimerCancel); }

QRV_PLUGIN_HANDLER(TimerCmdStart) {
    const intptr_t timer = Unit(receiver);
    Send(timer, msgStartTimer);
    PluginSuiteCall(timer, kHostLangSuite, kLangSetResult, 0);
    return 0;
}

QRV_PLUGIN_HANDLER(TimerCmdStop) {
    const intptr_t timer = Unit(receiver);
    Send(timer, msgStop);
    PluginSuiteCall(timer, kHostLangSuite, kLangSetResult, 0);
    return 0;
}

intptr_t StartCommand(intptr_t object) { return DriveObject(object, msgStartTimer); }
intptr_t StopCommand(intptr_t object) { return DriveObject(object, msgStop); }

}  // namespace qrvtmr
