// plugins/timed/qrvtmr_p/timer_object.cpp: the timer's life: its fields at
// creation, its size that stays 80 x 80, activation, its message list blocks
// and the host calls the handlers share.
#include <cstring>

#include "plugins/timed/qrvtmr_p/timer_object.h"

namespace qrvtmr {
namespace {

constexpr int32_t kGeometryChanged = 4;

}  // namespace

TimerFields* TimerOf(intptr_t timer) { return OwnInstanceFields<TimerFields>(timer); }

// The instance block begins with its class record.
TimerClassData* TimerClassOf(intptr_t timer) {
    return OwnClassData<TimerClassData>(*reinterpret_cast<intptr_t*>(HandleBytes(timer)));
}

// A handle points to the block's current address, so it must not be 0; the message list code tests
// for that first.
uint8_t* HandleBytes(intptr_t handle) { return *reinterpret_cast<uint8_t**>(handle); }

int32_t TimerNow(intptr_t timer) {
    return TicksToMilliseconds(
        static_cast<uint32_t>(PluginSuiteCall(timer, kHostMiscSuite, kMiscCurrentTicks)));
}

namespace {
void TextOf(intptr_t timer, int16_t item, uint8_t (&text)[256]) {
    // A zero length byte makes this an empty PascalString should the host write nothing into it.
    text[0] = 0;
    PluginCall(timer, kHostStringFromList, Unit(text), kTimerStringList, item);
}
}  // namespace

void RaiseTimerText(intptr_t timer, int16_t item) {
    uint8_t text[256];
    TextOf(timer, item, text);
    PluginCall(timer, kHostRaiseFailureMessage, Unit(text));
}

void AlertTimerText(intptr_t timer, int16_t item) {
    uint8_t text[256];
    TextOf(timer, item, text);
    PluginCall(timer, kHostAlertMessage, Unit(text));
}

void RaiseScriptError(intptr_t timer, int16_t error) {
    PluginCall(timer, kHostRaiseFailure, error);
}

// Copies delays and names out of the blocks, so the result stays valid after the list is replaced
// or freed. A null name becomes an empty string.
std::vector<TimerListEntry> MessageEntries(const TimerFields& fields) {
    std::vector<TimerListEntry> entries;
    if (fields.messageList == 0) return entries;
    const auto* list = reinterpret_cast<const TimerMessage*>(HandleBytes(fields.messageList));
    for (int k = 0; k < fields.messageCount; ++k) {
        const uint8_t* name = list[k].name;
        entries.push_back({list[k].delay, name != nullptr ? std::string(reinterpret_cast<const char*>(name + 1), name[0])
                                                          : std::string()});
    }
    return entries;
}

void FreeMessageList(intptr_t timer, TimerFields& fields) {
    if (fields.messageList != 0) {
        auto* list = reinterpret_cast<TimerMessage*>(HandleBytes(fields.messageList));
        // The names go first, since their pointers are stored in the block that the handle frees.
        for (int k = 0; k < fields.messageCount; ++k) {
            if (list[k].name != nullptr) PluginCall(timer, kHostFreePointer, Unit(list[k].name));
        }
        PluginCall(timer, kHostFreeHandle, fields.messageList);
    }
    // Clearing both fields makes a second call harmless and leaves the timer with a valid empty
    // list.
    fields.messageList = 0;
    fields.messageCount = 0;
}

// Builds the new list completely before touching the timer's fields, so running out of memory at
// any point leaves the old list in use. Empty entries allocate nothing and store handle 0 with
// count 0.
bool ReplaceMessageList(intptr_t timer, const std::vector<TimerListEntry>& entries) {
    intptr_t list = 0;
    if (!entries.empty()) {
        list = PluginCall(timer, kHostAllocateHandle, static_cast<int32_t>(entries.size() * sizeof(TimerMessage)));
        if (list == 0) return false;
        auto* messages = reinterpret_cast<TimerMessage*>(HandleBytes(list));
        for (size_t k = 0; k < entries.size(); ++k) {
            const std::string& name = entries[k].name;
            auto* block = reinterpret_cast<uint8_t*>(
                PluginCall(timer, kHostAllocatePointer, static_cast<int32_t>(name.size() + 1)));
            if (block == nullptr) {
                // Only the first k names have blocks at this point; the later elements are not
                // filled in yet and must not be read.
                for (size_t j = 0; j < k; ++j) PluginCall(timer, kHostFreePointer, Unit(messages[j].name));
                PluginCall(timer, kHostFreeHandle, list);
                return false;
            }
            // The length has to fit one byte; names from ParseMessageList have at most 64
            // characters.
            block[0] = static_cast<uint8_t>(name.size());
            std::memcpy(block + 1, name.data(), name.size());
            messages[k] = {entries[k].delay, block};
        }
    }
    TimerFields& fields = *TimerOf(timer);
    // Nothing can fail from here on, so the old blocks can go. This also zeroes the fields, so it
    // has to come before the new values are stored.
    FreeMessageList(timer, fields);
    fields.messageList = list;
    fields.messageCount = static_cast<int16_t>(entries.size());
    return true;
}

QRV_PLUGIN_HANDLER(TimerInit) {
    const intptr_t timer = Unit(receiver);
    // The card object sets up its own part first; the clearing below covers only the timer's
    // fields after it.
    SendToCardObject(timer, msgInit, a1, a2, a3, a4, a5, a6, a7, a8);
    TimerFields& fields = *TimerOf(timer);
    // Zero means no message list, no slots in use and all flags off. The list handle must be 0
    // before anything calls FreeMessageList, which would otherwise free a garbage value.
    std::memset(static_cast<void*>(&fields), 0, sizeof fields);
    fields.timerVersion = kTimerVersion;
    fields.units = kUnitsTicks;
    fields.messageDropTime = kDefaultDropTime;
    TimerRect rect{0, 0, kTimerSize, kTimerSize};
    // Sent after the clearing because TimerSetRect reads scriptSizeChange.
    Send(timer, msgSetRect, Unit(&rect));
    return 0;
}

QRV_PLUGIN_HANDLER(TimerDispose) {
    const intptr_t timer = Unit(receiver);
    // Cancelling comes first, while the fields still exist: it takes a timer with scheduled
    // messages out of the idle lists, so no later pass delivers for a disposed object.
    Send(timer, msgTimerCancel);
    FreeMessageList(timer, *TimerOf(timer));
    return SendToCardObject(timer, msgDispose, a1, a2, a3, a4, a5, a6, a7, a8);
}

// (rectangle).
QRV_PLUGIN_HANDLER(TimerSetRect) {
    const intptr_t timer = Unit(receiver);
    TimerFields& fields = *TimerOf(timer);
    const auto* rect = reinterpret_cast<const TimerRect*>(a1);
    if (rect == nullptr) return 0;
    // Only moves get through: top 10, left 10, bottom 90, right 90 is accepted, while right 100
    // makes the width 90 and is refused.
    if (rect->right - rect->left != kTimerSize || rect->bottom - rect->top != kTimerSize) {
        // TimerSetProperty sets this mark around the card object's property change, so a script
        // gets an error where other resizes are ignored silently.
        if (fields.scriptSizeChange != 0) {
            // Cleared before the raise, which normally does not return here.
            fields.scriptSizeChange = 0;
            RaiseScriptError(timer, kErrorCannotSet);
        }
        return 0;
    }
    TimerRect current;
    Send(timer, msgGetRect, Unit(&current));
    // An unchanged rectangle is neither passed on nor posted as a change.
    if (current.top != rect->top || current.left != rect->left || current.bottom != rect->bottom ||
        current.right != rect->right) {
        SendToCardObject(timer, msgSetRect, a1, a2, a3, a4, a5, a6, a7, a8);
        PluginCall(timer, kHostPostChanges, timer, kGeometryChanged);
    }
    fields.scriptSizeChange = 0;
    return 0;
}

QRV_PLUGIN_HANDLER(TimerGetContents) { return 1; }

// (activating).
QRV_PLUGIN_HANDLER(TimerActivate) {
    const intptr_t timer = Unit(receiver);
    const intptr_t answer = SendToCardObject(timer, msgActivate, a1, a2, a3, a4, a5, a6, a7, a8);
    // A background's timer runs on from card to card.
    if (a1 == 0 && Send(timer, msgIsBackgroundPart) == 0) Send(timer, msgTimerCancel);
    return answer;
}

QRV_PLUGIN_HANDLER(TimerPlayTick) { return 0; }

}  // namespace qrvtmr
