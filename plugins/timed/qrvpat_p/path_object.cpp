// plugins/timed/qrvpat_p/path_object.cpp: the path's life: its fields and
// label at creation, its blocks at disposal, its rectangle, hits, element
// counts, activation and the notices of the objects it moves.
#include "plugins/timed/qrvpat_p/path_object.h"

#include <cstring>

namespace qrvpat {
namespace {

// Looks after a path object from creation to disposal and answers the host's general messages to
// it. PathInit lets the card object set itself up, then makes the label, the first leg and the
// settings; PathDispose releases these before the card object goes. All handlers share the
// PathFields inside the instance, with zero or null marking a block that does not exist. Playing
// is ended by sending msgStop to the path itself, on deactivation as well as when an object it
// depends on is disposed of.
constexpr int16_t kLabelForeColor = 0x00FF;
constexpr int16_t kLabelFontSize = 12;
constexpr int32_t kGeometryChanged = 4;
constexpr PathRect kNewPathRect{0, 0, 240, 320};
// Vertical comes first: the leg runs from 40 down, 40 across to 200 down, 280 across, which leaves
// 40 units to each edge of a 240 by 320 path.
constexpr CoordPoint kFirstLegStart{40, 40};
constexpr CoordPoint kFirstLegEnd{200, 280};

intptr_t CurrentTicks(intptr_t object) { return PluginSuiteCall(object, kHostMiscSuite, kMiscCurrentTicks); }

void MakeLabel(intptr_t path, PathFields& fields) {
    fields.pathLabel = PluginSuiteCall(path, kHostObutSuite, kObutNewInstance, kPathLabelClass);
    const intptr_t label = fields.pathLabel;
    // A path can exist without its label, so every later use tests for zero.
    if (label == 0) return;
    Send(label, msgInit);
    Send(label, msgSetOwner, path);
    // The label's settings are made between this call and kHostEndUpdate; a return added in
    // between would leave the update open.
    PluginCall(path, kHostBeginUpdate, label);
    Send(label, msgSetVisible, Send(path, msgGetVisible));
    Send(label, msgSetForeColor, kLabelForeColor);
    Send(label, msgSetBackColor, 0);
    Send(label, msgSetStyle, 1);
    Send(label, msgSetFontNumber, 0);
    Send(label, msgSetFontFace, 0);
    Send(label, msgSetFontSize, kLabelFontSize);
    Send(label, msgSetTextJustify, 1);
    PluginCall(path, kHostEndUpdate, label);
}

}  // namespace

PathFields* PathOf(intptr_t path) { return OwnInstanceFields<PathFields>(path); }

// The instance block begins with its class record.
PathClassData* PathClassOf(intptr_t path) {
    return OwnClassData<PathClassData>(*reinterpret_cast<intptr_t*>(HandleBytes(path)));
}

// A handle is the address of a pointer to the block. It is read unchecked, so callers rule out
// zero first.
uint8_t* HandleBytes(intptr_t handle) { return *reinterpret_cast<uint8_t**>(handle); }

int32_t TotalDuration(intptr_t path) {
    PathFields& fields = *PathOf(path);
    int64_t total = fields.settings.duration;
    // Under leg timing the legs' own durations count: three legs of 60 ticks give 180, whatever
    // settings.duration says. Without a leg block the settings' duration is used.
    if (fields.settings.useLegTiming != 0 && fields.legs != nullptr) {
        total = 0;
        for (int k = 0; k < fields.legCount; ++k) total += fields.legs[k].legDuration;
        // The sum is made in 64 bits and capped, so many long legs cannot turn the total negative.
        if (total > INT32_MAX) total = INT32_MAX;
    }
    // The result is also stored, so this has to be called again after a duration or the leg list
    // changes.
    fields.totalDuration = static_cast<int32_t>(total);
    return fields.totalDuration;
}

void FreeMessageList(intptr_t path, PathFields& fields) {
    if (fields.messageList != 0) {
        auto* entries = reinterpret_cast<PathMessageEntry*>(HandleBytes(fields.messageList));
        // The names' handles are kept inside the list block, so they are freed before the block
        // itself.
        for (int k = 0; k < fields.messageCount; ++k) {
            if (entries[k].name != 0) PluginCall(path, kHostFreeHandle, entries[k].name);
        }
        PluginCall(path, kHostFreeHandle, fields.messageList);
    }
    // With both fields cleared, a second call finds nothing to free.
    fields.messageList = 0;
    fields.messageCount = 0;
}

QRV_PLUGIN_HANDLER(PathGetClassNumber) { return kPathStringList; }

QRV_PLUGIN_HANDLER(PathInit) {
    const intptr_t path = Unit(receiver);
    // The card object's part is initialised before any field of the path is set.
    SendToCardObject(path, msgInit, a1, a2, a3, a4, a5, a6, a7, a8);
    PathFields& fields = *PathOf(path);
    MakeLabel(path, fields);
    fields.legCount = 1;
    fields.animCount = 0;
    fields.legs = reinterpret_cast<PathLeg*>(PluginCall(path, kHostAllocatePointer, kPathLegSize));
    fields.currentTime = fields.pathStartTime = static_cast<int32_t>(CurrentTicks(path));
    fields.currentLeg = 0;
    fields.reversed = fields.playState = fields.backingUp = 0;
    fields.playListIds = fields.messageList = 0;
    fields.playListCount = fields.messageCount = 0;
    // Also sets pathLength to zero, which InitLeg relies on when it adds the first leg further
    // down.
    fields.settings = PathSettings{};
    // The millisecond fields are derived from the tick values; 60 ticks become 1000 ms.
    fields.settings.durationMs = ConvertTime(fields.settings.duration, kUnitsTicks, kUnitsMilliseconds);
    fields.settings.playStartMs = ConvertTime(fields.settings.playStart, kUnitsTicks, kUnitsMilliseconds);
    fields.settings.playDurationMs = ConvertTime(fields.settings.playDuration, kUnitsTicks, kUnitsMilliseconds);
    if (fields.legs != nullptr) {
        PathLeg leg;
        leg.startPoint = kFirstLegStart;
        leg.endPoint = kFirstLegEnd;
        // The leg spans 160 down and 240 across, so its length and the path's become 288.
        InitLeg(leg, fields.settings.pathLength);
        // The block from the host is raw memory, so the leg is built locally and copied in whole.
        std::memcpy(static_cast<void*>(fields.legs), &leg, sizeof leg);
    }
    TotalDuration(path);
    PathRect rect = kNewPathRect;
    // Goes through PathSetRect, which also places the label, so the label has to be made earlier.
    Send(path, msgSetRect, Unit(&rect));
    return 0;
}

QRV_PLUGIN_HANDLER(PathDispose) {
    const intptr_t path = Unit(receiver);
    PathFields& fields = *PathOf(path);
    if (fields.pathLabel != 0) Send(fields.pathLabel, msgDispose);
    fields.pathLabel = 0;
    if (fields.legs != nullptr) PluginCall(path, kHostFreePointer, Unit(fields.legs));
    fields.legs = nullptr;
    if (fields.playListIds != 0) PluginCall(path, kHostFreeHandle, fields.playListIds);
    fields.playListIds = 0;
    fields.playListCount = 0;
    FreeMessageList(path, fields);
    // A path still playing is taken off the idle list, and the objects it moves drop it as a
    // dependent, so that neither keeps calling a path that is gone.
    if (fields.playState != 0) {
        PluginCall(path, kHostRemoveIdleObject, path);
        for (int k = 0; k < fields.animCount && k < kMaxAnimObjects; ++k) {
            if (fields.animObjects[k] != 0) Send(fields.animObjects[k], msgRemoveDependent, path);
        }
    }
    // Comes last because the steps above still need the instance's fields.
    return SendToCardObject(path, msgDispose, a1, a2, a3, a4, a5, a6, a7, a8);
}

QRV_PLUGIN_HANDLER(PathContainsPoint) {
    const intptr_t path = Unit(receiver);
    // Paths are invisible at run time: only editing may pick one.
    if (Send(path, msgGetEditMode) == 0) return 0;
    if (Send(path, msgGetVisible) == 0) return 0;
    // Turns any nonzero answer into 1.
    return SendToCardObject(path, msgContainsPoint, a1, a2, a3, a4, a5, a6, a7, a8) != 0 ? 1 : 0;
}

QRV_PLUGIN_HANDLER(PathCountElements) {
    const intptr_t path = Unit(receiver);
    // Only the "legs" counter is answered here; -1 stands for any other index.
    if (static_cast<int16_t>(a1) == PathClassOf(path)->legsCounterIndex) return PathOf(path)->legCount;
    return -1;
}

QRV_PLUGIN_HANDLER(PathSetRect) {
    const intptr_t path = Unit(receiver);
    PathRect current;
    Send(path, msgGetRect, Unit(&current));
    // An unchanged rectangle ends here, without moving the label or posting a change.
    if (PluginSuiteCall(path, kHostPlgrSuite, kPlgrRectsEqual, a1, Unit(&current)) != 0) return 0;
    // Opens a batch around both moves and the notice; the closing call with 0 must be reached on
    // every way out.
    Send(path, msgDrawingBatch, 1);
    const intptr_t label = PathOf(path)->pathLabel;
    if (label != 0) Send(label, msgSetRect, a1);
    SendToCardObject(path, msgSetRect, a1, a2, a3, a4, a5, a6, a7, a8);
    PluginCall(path, kHostPostChanges, path, kGeometryChanged);
    Send(path, msgDrawingBatch, 0);
    return 0;
}

// A zero first argument stops a playing path unless it belongs to a background. The card object's
// answer is returned either way.
QRV_PLUGIN_HANDLER(PathActivate) {
    const intptr_t path = Unit(receiver);
    const intptr_t answer = SendToCardObject(path, msgActivate, a1, a2, a3, a4, a5, a6, a7, a8);
    // A background's path plays on from card to card.
    if (PathOf(path)->playState != 0 && a1 == 0 && Send(path, msgIsBackgroundPart) == 0) Send(path, msgStop);
    return answer;
}

// (sender, code, argument).
QRV_PLUGIN_HANDLER(PathChangeNotice) {
    const intptr_t path = Unit(receiver);
    // When an object it is watching is disposed of, the path stops, and the notice is not passed
    // on to the card object.
    if (static_cast<Selector>(a2) == msgDispose) {
        Send(path, msgStop);
        return 0;
    }
    return SendToCardObject(path, msgChangeNotice, a1, a2, a3, a4, a5, a6, a7, a8);
}

QRV_PLUGIN_HANDLER(PathForwardCommand) {
    const intptr_t path = Unit(receiver);
    // Each command is sent on as the matching method message, and that method's answer is
    // returned. A new command needs a case here as well as a row in the handler table, or it is
    // answered with 0.
    switch (selector) {
        case msgCmdPlay:
            return Send(path, msgPlay);
        case msgCmdPause:
            return Send(path, msgPause);
        case msgCmdStop:
            return Send(path, msgStop);
        case msgCmdAdvance:
            return Send(path, msgAdvance);
        case msgCmdBackUp:
            return Send(path, msgBackUp);
        default:
            return 0;
    }
}

}  // namespace qrvpat
