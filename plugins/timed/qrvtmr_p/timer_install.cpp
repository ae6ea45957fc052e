// plugins/timed/qrvtmr_p/timer_install.cpp: the install entry: the 'TMER'
// class, its synonym, handlers, properties, commands and tell messages.
#include "plugins/common/install_support.h"
#include "plugins/common/pascal_literal.h"
#include "plugins/timed/qrvtmr_p/timer_object.h"

namespace qrvtmr {
namespace {

// Holds the tables that tie the timer class to its functions and the exported entry that hands
// them to the host. The entry checks the host, clears timer state and creates the class, then
// attaches handlers, property names, command words and tell messages to it. The atoms of the
// property names are kept in the class data.
constexpr const auto& kScriptName = "timer"_pascal;
constexpr const auto& kDisplayName = "Timer"_pascal;
constexpr const auto& kShortName = "tmr"_pascal;
constexpr uint16_t kMethodCountHint = 3;

const HandlerEntry kHandlers[] = {
    {msgInit, TimerInit},
    {msgDispose, TimerDispose},
    {msgIdle, TimerIdle},
    {msgTimerSchedule, TimerSchedule},
    {msgTimerCancel, TimerCancel},
    {msgStartTimer, TimerStartTimer},
    {msgStop, TimerStop},
    {msgCmdStart, TimerCmdStart},
    {msgCmdStop, TimerCmdStop},
    {msgSetRect, TimerSetRect},
    {msgGetContents, TimerGetContents},
    {msgReadObjectData, TimerReadObjectData},
    {msgGetProperty, TimerGetProperty},
    {msgSetProperty, TimerSetProperty},
    {msgActivate, TimerActivate},
    {msgPlayTick, TimerPlayTick},
    {msgWriteObjectData, TimerWriteObjectData},
    // Beyond the class's own table: a timer dropped from the full idle-object
    // list with messages pending must still fire.
    {msgIdleObjectDropped, TimerIdleObjectDropped},
};
// Adding or removing a handler means changing this count as well.
static_assert(sizeof(kHandlers) / sizeof(kHandlers[0]) == 18);

// The order is fixed by KLVOINSTALL, which stores the atoms by index: units is 0 and dropmessages
// is 4. A new name also needs a larger atoms array and a field to keep its atom.
const uint8_t* const kPropertyNames[] = {
    reinterpret_cast<const uint8_t*>("units"_pascal),
    reinterpret_cast<const uint8_t*>("unitrate"_pascal),
    reinterpret_cast<const uint8_t*>("messages"_pascal),
    reinterpret_cast<const uint8_t*>("messagedroptime"_pascal),
    reinterpret_cast<const uint8_t*>("dropmessages"_pascal),
};

constexpr const auto& kStartWord = "start"_pascal;
constexpr const auto& kStopWord = "stop"_pascal;
constexpr CommandEntry kCommands[] = {{kStartWord, StartCommand}, {kStopWord, StopCommand}};
// The same two words serve both tables. As commands they name functions directly; as tell messages
// they become msgCmdStart and msgCmdStop, which kHandlers leads to TimerCmdStart and TimerCmdStop.
constexpr TellEntry kTellMessages[] = {{kStartWord, msgCmdStart}, {kStopWord, msgCmdStop}};

}  // namespace
}  // namespace qrvtmr

using namespace qrvtmr;

QRV_EXPORT int32_t KLVOINSTALL(intptr_t rootObject) {
    // A refusal comes before anything is registered or any timer state is cleared.
    if (!PluginHostAccepted(rootObject)) return kInstallRefused;
    ForgetTimers();
    // Both sizes add this class's own part to the host's card object part.
    const intptr_t timerClass = CreateClassFromDescription(
        rootObject, {.classCode = kTimerClass,
                     .classRecordSize = kHostCardObjectClassPartSize + sizeof(TimerClassData),
                     .methodCountHint = kMethodCountHint,
                     .instanceSize = kHostCardObjectInstancePartSize + sizeof(TimerFields),
                     .scriptName = kScriptName,
                     .displayName = kDisplayName});
    AddClassSynonym(rootObject, kShortName, kScriptName);
    // A class that cannot be made registers nothing; the library still
    // counts as installed.
    if (timerClass == 0) return kInstallDone;
    AddHandlers(rootObject, timerClass, kHandlers);
    // This comes after the check for 0, as there is no class data without a class.
    auto* data = OwnClassData<TimerClassData>(timerClass);
    int16_t atoms[5] = {};
    RegisterPropertyNames(rootObject, kPropertyNames, atoms);
    data->unitsAtom = atoms[0];
    data->unitRateAtom = atoms[1];
    data->messagesAtom = atoms[2];
    data->messageDropTimeAtom = atoms[3];
    data->dropMessagesAtom = atoms[4];
    RegisterCommandWords(rootObject, kCommands);
    AddTellMessages(rootObject, timerClass, kTellMessages);
    FinishInstall(rootObject);
    return kInstallDone;
}
