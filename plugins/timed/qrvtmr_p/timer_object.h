// plugins/timed/qrvtmr_p/timer_object.h: the timer card object 'TMER' as the
// library installs it: its class-wide data, its instance fields after the
// card object's, its own selectors and its handlers.
#pragma once
#include <cstdint>

#include "plugins/common/card_object_support.h"
#include "plugins/common/install_support.h"
#include "plugins/common/plugin_support.h"
#include "plugins/timed/qrvtmr_p/timer_model.h"

namespace qrvtmr {

constexpr uint32_t kTimerClass = 0x544D4552;  // 'TMER'
constexpr int16_t kTimerStringList = 2509;
constexpr int16_t kTimerVersion = 2;
constexpr int16_t kTimerSize = 80;

// The items of the string list.
enum TimerText : int16_t {
    kTextListSyntax = 1,
    kTextStoredListUnreadable = 7,
    kTextStoredVersion = 8,
    kTextSlotsFull = 9,
    kTextEditMode = 10,
    kTextListEmpty = 11,
    kTextExpectExpire = 12,
    kTextExpectIn = 13,
    kTextOutOfRange = 14,
    kTextExpectUnit = 15,
    kTextBadUnits = 16,
};

// The timer's own selectors.
constexpr Selector msgTimerSchedule = 0x3BDBCBDD;
constexpr Selector msgTimerCancel = 0x4F8D3A03;
constexpr Selector msgStartTimer = 0x224644C2;
constexpr Selector msgStop = 0x03554EBE;
constexpr Selector msgCmdStart = 0x6E17FFEC;
constexpr Selector msgCmdStop = 0x1E2CB568;

// Script errors of the player's list.
constexpr int16_t kErrorNotInteger = 9;
constexpr int16_t kErrorNotBoolean = 10;
constexpr int16_t kErrorNoObject = 35;
constexpr int16_t kErrorCannotSet = 60;
constexpr int16_t kErrorBadNumber = 72;
constexpr int16_t kErrorWrongClass = 110;

// A rectangle as the host passes it: top, left, bottom, right.
struct TimerRect {
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;
};

// After the host's part of the class record: the property atoms.
struct TimerClassData {
    int16_t unitsAtom;
    int16_t unitRateAtom;
    int16_t messagesAtom;
    int16_t messageDropTimeAtom;
    int16_t dropMessagesAtom;
};

// A message waiting for delivery. The slot keeps its own copy of the name,
// so that a message list replaced while messages wait frees nothing a slot
// still reads.
struct ScheduledMessage {
    int32_t due;  // on the timer's clock; -1 once delivered
    uint8_t name[kMaxMessageName + 1];  // PascalString
};

// An entry of the message list; the name is a PascalString in a
// non-relocatable block of its own.
struct TimerMessage {
    int32_t delay;  // milliseconds
    uint8_t* name;
};

constexpr int32_t kDelivered = -1;
constexpr int32_t kDefaultDropTime = 500;

// After the card object's fields, in this order.
struct TimerFields {
    int16_t timerVersion;
    int16_t units;
    int16_t scheduledCount;
    int16_t pendingCount;
    ScheduledMessage schedule[kMaxMessages];
    intptr_t messageList;  // handle of messageCount TimerMessages, or 0
    int16_t messageCount;
    int32_t messageDropTime;
    uint8_t dropMessages;
    uint8_t scriptSizeChange;
    // Set while the full idle-object list has dropped the timer with
    // messages pending; another timer's idle passes deliver for it then.
    uint8_t outOfIdleList;
};

TimerFields* TimerOf(intptr_t timer);
TimerClassData* TimerClassOf(intptr_t timer);
uint8_t* HandleBytes(intptr_t handle);

// Messages to the timer itself and to the card object's handlers.
using card_objects::Send;
using card_objects::SendToCardObject;

// The timer's clock in milliseconds.
int32_t TimerNow(intptr_t timer);
// An item of the string list raised (the script stops) or shown in the
// host's alert (the work goes on). A raise comes back only when no failure
// frame is set, and then the caller must not go on either.
void RaiseTimerText(intptr_t timer, int16_t item);
void AlertTimerText(intptr_t timer, int16_t item);
void RaiseScriptError(intptr_t timer, int16_t error);

// The message list as the model holds it, and a new one in place of the
// timer's (false, the old list kept, when its blocks cannot be had).
std::vector<TimerListEntry> MessageEntries(const TimerFields& fields);
bool ReplaceMessageList(intptr_t timer, const std::vector<TimerListEntry>& entries);
void FreeMessageList(intptr_t timer, TimerFields& fields);

// Life of the object.
QRV_PLUGIN_HANDLER(TimerInit);
QRV_PLUGIN_HANDLER(TimerDispose);
QRV_PLUGIN_HANDLER(TimerSetRect);
QRV_PLUGIN_HANDLER(TimerGetContents);
QRV_PLUGIN_HANDLER(TimerActivate);
QRV_PLUGIN_HANDLER(TimerPlayTick);
QRV_PLUGIN_HANDLER(TimerGetProperty);
QRV_PLUGIN_HANDLER(TimerSetProperty);
// Stored form.
QRV_PLUGIN_HANDLER(TimerWriteObjectData);
QRV_PLUGIN_HANDLER(TimerReadObjectData);
// Scheduling and delivery.
QRV_PLUGIN_HANDLER(TimerIdle);
QRV_PLUGIN_HANDLER(TimerSchedule);
QRV_PLUGIN_HANDLER(TimerCancel);
QRV_PLUGIN_HANDLER(TimerStartTimer);
QRV_PLUGIN_HANDLER(TimerStop);
QRV_PLUGIN_HANDLER(TimerCmdStart);
QRV_PLUGIN_HANDLER(TimerCmdStop);
QRV_PLUGIN_HANDLER(TimerIdleObjectDropped);
// A new install starts with no timer pending.
void ForgetTimers();
// The script commands "start" and "stop".
intptr_t StartCommand(intptr_t object);
intptr_t StopCommand(intptr_t object);

}  // namespace qrvtmr
