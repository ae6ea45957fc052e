// plugins/timed/qrvpat_p/path_playback.cpp: moving objects along the legs
// in time: seeking, passes and their steps, repeats, timed messages, and the
// path's play handlers.
#include "plugins/timed/qrvpat_p/path_playback.h"

#include <cstring>

#include "platform/user/user.h"
#include "plugins/common/pascal_literal.h"

namespace qrvpat {
namespace {

constexpr const auto& kPlayRepeated = "playrepeated"_pascal;
constexpr const auto& kPlayStopped = "playstopped"_pascal;
constexpr const auto& kEmptyName = ""_pascal;

PathRect RectOf(intptr_t object) {
    PathRect rect;
    Send(object, msgGetRect, Unit(&rect));
    return rect;
}

// A target without a path has nothing to ask, so its objects count as visible.
bool VisibilityOf(const PlayTarget& target) {
    return target.path == 0 || Send(target.path, msgGetVisible) != 0;
}

// A batch of 0 means that no bracket is wanted, either because there is none to open or because
// the caller already holds one open.
void Batch(intptr_t batch, intptr_t on) {
    if (batch != 0) Send(batch, msgDrawingBatch, on);
}

int32_t MessageTicks(const PathMessageEntry& entry) {
    return ConvertTime(entry.time, kUnitsMilliseconds, kUnitsTicks);
}

// Null when the path has no list. SendDueMessages calls this again for each entry instead of
// keeping the pointer, since a script run by a message may change the list.
const PathMessageEntry* Messages(const PathFields& fields) {
    if (fields.messageList == 0) return nullptr;
    return reinterpret_cast<const PathMessageEntry*>(HandleBytes(fields.messageList));
}

void ScriptMessage(intptr_t path, const uint8_t* name) {
    PluginCall(path, kHostSendScriptMessage, path, Unit(name), 0);
}

// What EndSending needs to undo a send. It lives on SendEntry's stack, so the cleanup must be
// popped before that function returns.
struct SendingEntry {
    intptr_t path;
    intptr_t name;
};
// Runs on both ways out of a send: called directly after a normal one, and by the host as the
// pushed cleanup when the script fails. It looks the path's fields up again because the script has
// run in between.
void EndSending(intptr_t context) {
    auto* sending = reinterpret_cast<SendingEntry*>(context);
    PathOf(sending->path)->sendingMessage = 0;
    if (sending->name != 0) PluginCall(sending->path, kHostUnlockHandle, sending->name);
}

// Sends one timed message with its name locked, so that the pointer into the handle's block stays
// good while the script runs. An entry without a name handle sends kEmptyName and locks nothing.
void SendEntry(intptr_t path, const PathMessageEntry& entry) {
    SendingEntry sending{path, entry.name};
    const uint8_t* name = kEmptyName;
    if (entry.name != 0) {
        PluginCall(path, kHostLockHandle, entry.name);
        name = HandleBytes(entry.name);
    }
    // While this is set, SendDueMessages returns at once, so a script that lets idle time pass
    // can't start a second round of messages inside the first.
    PathOf(path)->sendingMessage = 1;
    using Cleanup = void (*)(intptr_t);
    const Cleanup cleanup = EndSending;
    PluginCall(path, kHostPushCleanup, reinterpret_cast<intptr_t>(cleanup), Unit(&sending));
    ScriptMessage(path, name);
    PluginCall(path, kHostPopCleanup, reinterpret_cast<intptr_t>(cleanup), Unit(&sending));
    EndSending(Unit(&sending));
}

// Undoes the msgAddDependent calls of StartPlay. The object array and its count stay as they are.
void StopObjects(intptr_t path, PathFields& fields) {
    for (int k = 0; k < fields.animCount && k < kMaxAnimObjects; ++k) {
        if (fields.animObjects[k] != 0) Send(fields.animObjects[k], msgRemoveDependent, path);
    }
}

}  // namespace

int32_t NowTicks(intptr_t context) {
    return static_cast<int32_t>(PluginSuiteCall(context, kHostMiscSuite, kMiscCurrentTicks));
}

// This isn't a full wait: it looks at the queue at most once and may return within the same tick,
// so the caller has to loop. PM_NOREMOVE leaves the message found for its real reader.
void WaitForTick(intptr_t context, int32_t last) {
    // Looking at the queue lets the player's clock run on, the virtual one
    // included.
    if (NowTicks(context) == last) {
        MSG message;
        PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE);
    }
}

void EmptyResult(intptr_t context) { PluginSuiteCall(context, kHostLangSuite, kLangSetResult, 0); }

// The buffer has room for a length byte and 255 characters. Callers return straight after this
// call, so they don't depend on whether the host comes back from raising the failure.
void RaisePathText(intptr_t context, int16_t item) {
    uint8_t text[256] = {0};
    PluginCall(context, kHostStringFromList, Unit(text), kPathStringList, item);
    PluginCall(context, kHostRaiseFailureMessage, Unit(text));
}

void RaiseScriptError(intptr_t context, int16_t error) { PluginCall(context, kHostRaiseFailure, error); }

// Follows two steps of the owner chain: the object needs an owner, and that owner needs one too.
bool PathOnCurrentCard(intptr_t object) {
    const intptr_t owner = Send(object, msgGetOwner);
    return owner != 0 && Send(owner, msgGetOwner) != 0;
}

// The sum is built in 64 bits and capped at INT32_MAX, so many long legs can't wrap to a negative
// total. With leg timing but no legs the path's own duration stands. The result is also stored,
// and ClampPlayRange and PlayDurationToTotal read that stored value without computing it again.
int32_t TotalDurationOf(PathFields& fields) {
    int64_t total = fields.settings.duration;
    if (fields.settings.useLegTiming != 0 && fields.legs != nullptr) {
        total = 0;
        for (int k = 0; k < fields.legCount; ++k) total += fields.legs[k].legDuration;
        if (total > INT32_MAX) total = INT32_MAX;
    }
    fields.totalDuration = static_cast<int32_t>(total);
    return fields.totalDuration;
}

// The position is measured from the path's beginning in both directions. With a total of 100, a
// start at 1000 and a current time of 1030, a forward pass is at 30 and a reversed one at 70. Only
// the upper end is limited here.
int32_t CurrentPosition(PathFields& fields) {
    const int32_t total = TotalDurationOf(fields);
    const int32_t position = fields.reversed != 0 ? fields.pathStartTime + total - fields.currentTime
                                                   : fields.currentTime - fields.pathStartTime;
    return position > total ? total : position;
}

// Needs an up-to-date totalDuration. With a total of 100, a start of 40 and a duration of 90, the
// duration is cut to 60; a start of 120 falls back to 0. The 64-bit sum keeps a huge duration from
// overflowing the comparison.
void ClampPlayRange(PathFields& fields) {
    PathSettings& s = fields.settings;
    if (s.playStart < 0 || s.playStart > fields.totalDuration) s.playStart = 0;
    if (int64_t{s.playStart} + s.playDuration > fields.totalDuration) s.playDuration = fields.totalDuration - s.playStart;
}

// Sets the ticks and the milliseconds together, because StartPlay derives the ticks from the
// milliseconds again and would otherwise bring back the old duration.
void PlayDurationToTotal(intptr_t path) {
    PathFields& fields = *PathOf(path);
    fields.settings.playDuration = fields.totalDuration;
    fields.settings.playDurationMs = ConvertTime(fields.totalDuration, kUnitsTicks, kUnitsMilliseconds);
    Send(path, msgSetPartChanged, 1);
}

// Puts the path at time t, counted in ticks from the path's beginning whatever the direction, by
// moving the start times back from currentTime. Returns 0 on success, 72 for a time before the
// play range, and 5 for a time after it, a path without legs or no place found. A refused seek
// changes no field.
int16_t SeekTo(const PlayTarget& target, int32_t t) {
    PathFields& f = *target.fields;
    const PathSettings& s = f.settings;
    if (t < s.playStart) return 72;
    if (int64_t{t} > int64_t{s.playStart} + s.playDuration) return 5;
    if (f.legs == nullptr || f.legCount <= 0) return 5;
    const std::optional<SeekPlace> place = FindSeekPlace(std::span<const PathLeg>(f.legs, f.legCount),
                                                         s.useLegTiming != 0, s.duration, s.pathLength, t);
    if (!place) return 5;
    f.currentLeg = static_cast<int16_t>(place->leg);
    f.legStartDistance = place->distance;
    int32_t inLeg = place->inLeg;
    // A reversed pass counts elapsed time from the far end, so both offsets are mirrored. With a
    // total of 100, seeking to 30 at time 1000 gives t = 70 and a pathStartTime of 930, from which
    // CurrentPosition gets 930 + 100 - 1000 = 30 again.
    if (f.reversed != 0) {
        TotalDurationOf(f);
        inLeg = f.legs[place->leg].legDuration - inLeg;
        t = f.totalDuration - t;
    }
    f.pathStartTime = f.currentTime - t;
    f.legStartTime = f.currentTime - inLeg;
    // A reversed pass ends when the position has come down to playStart, which is totalDuration -
    // playStart ticks after pathStartTime.
    f.endTime = f.pathStartTime + (f.reversed != 0 ? f.totalDuration - s.playStart : s.playStart + s.playDuration);
    // Shows the new place at once, but only when an object is already chosen. BeginPass sets
    // currentObject to -1 beforehand to hold this back.
    if (f.currentObject >= 0 && target.path != 0) Advance(target.path);
    return 0;
}

// Sets up one pass from currentTime, which the caller must have set, along with the direction.
// StartPlay uses it for the first pass and Advance for each repeat.
void BeginPass(const PlayTarget& target, intptr_t batch, const PathRect& origin) {
    PathFields& f = *target.fields;
    Batch(batch, 1);
    // Must come before ClampPlayRange, which limits the range by the stored total.
    TotalDurationOf(f);
    f.lastFlipTime = f.currentTime;
    f.currentObject = -1;
    ClampPlayRange(f);
    // A reversed pass starts from the end of the play range.
    const int16_t sought = SeekTo(target, f.reversed != 0 ? f.settings.playStart + f.settings.playDuration
                                                          : f.settings.playStart);
    if (sought != 0) {
        // The batch is closed before the failure is raised, because control may not come back here
        // afterwards.
        Batch(batch, 0);
        RaisePathText(target.context, kTextInternalError);
        return;
    }
    const int first = f.reversed != 0 ? f.animCount - 1 : 0;
    const bool visible = VisibilityOf(target);
    for (int k = 0; k < f.animCount && k < kMaxAnimObjects; ++k) {
        Send(f.animObjects[k], msgSetVisible, k == first && visible ? 1 : 0);
    }
    f.currentObject = static_cast<int16_t>(first);
    // The batch is already open here, so Step gets 0 and opens none of its own.
    Step(target, 0, origin);
    Batch(batch, 0);
}

// Flips to the next object if that is due, then places the current one for currentTime. Returns
// true while the leg goes on, and false when it is finished or there is nothing to move. It
// doesn't change the leg; Advance does that.
bool Step(const PlayTarget& target, intptr_t batch, const PathRect& origin) {
    PathFields& f = *target.fields;
    const PathSettings& s = f.settings;
    if (f.legs == nullptr || f.animCount <= 0 || f.currentObject < 0) return false;
    const bool visible = VisibilityOf(target);
    Batch(batch, 1);
    const PathLeg& leg = f.legs[f.currentLeg];
    const int32_t now = f.currentTime;
    const bool legTiming = s.useLegTiming != 0;
    bool finished = false;

    if (f.animCount > 1) {
        const int32_t interval = legTiming ? leg.legFlipInterval : s.flipInterval;
        // A lastFlipTime of 0 forces a flip. Advance sets it on entering a leg whose interval is
        // 0, so such a leg flips once on entry and then keeps its object.
        const bool due = (interval != 0 && now - f.lastFlipTime > ConvertTime(interval, kUnitsMilliseconds, kUnitsTicks)) ||
                         f.lastFlipTime == 0;
        if (due) {
            const int previous = f.currentObject;
            // Adding animCount - 1 steps back without a negative remainder: with 4 objects, 0 goes
            // to (0 + 3) % 4 = 3.
            const int next = (previous + (f.reversed != 0 ? f.animCount - 1 : 1)) % f.animCount;
            f.currentObject = static_cast<int16_t>(next);
            // A leg without a duration has no time to end it, so in a forward pass a full round of
            // the objects does: with 3 objects, the flip from 2 back to 0.
            if (f.reversed == 0 && leg.legDuration == 0 && next == 0) {
                finished = true;
            } else {
                Send(f.animObjects[previous], msgSetVisible, 0);
                Send(f.animObjects[next], msgSetVisible, visible ? 1 : 0);
                f.lastFlipTime = now;
            }
        }
    }

    // A leg that stays in place needs no geometry: its duration, if it has one, or the full round
    // of flips above finishes it.
    if (leg.moves == 0) {
        if (leg.legDuration != 0 && now - f.legStartTime >= leg.legDuration) finished = true;
        Batch(batch, 0);
        return !finished;
    }

    // The fraction of time passed: of this leg with leg timing, of the whole path without. A
    // duration of 0 gives 0 instead of a division by zero.
    double t = 0;
    if (legTiming) {
        t = leg.legDuration != 0 ? static_cast<double>(now - f.legStartTime) / leg.legDuration : 0;
    } else {
        t = s.duration != 0 ? static_cast<double>(now - f.pathStartTime) / s.duration : 0;
    }
    if (t >= 1) {
        t = f.reversed != 0 ? 0 : 1;
        finished = true;
    } else if (f.reversed != 0) {
        // Mirrored before easing, so a reversed pass runs the same speed curve backwards: a
        // quarter of the way through, t is 0.75.
        t = 1 - t;
    }
    const double eased = legTiming ? EaseFraction(t, leg.legAcceleration, leg.legDeceleration)
                                   : EaseFraction(t, s.acceleration, s.deceleration);

    // Backing up turns the direction round, so backing up in a reversed pass moves forward along
    // the legs.
    const bool backward = (f.reversed != 0) != (f.backingUp != 0);
    // From here u is the fraction of the current leg and w that of the whole path. The timing mode
    // gives one of them, and the other is worked out from the lengths.
    double u = eased;
    double w = eased;
    if (!legTiming) {
        if (eased < 1) {
            if (leg.legLength == 0) {
                // A leg of no length can't be divided by. Unless it is the last, it counts as
                // fully covered, so a forward pass goes straight on.
                u = f.currentLeg != f.legCount - 1 ? 1 : eased;
            } else {
                // With a path of 200, a leg of 100 that starts at 50 and an eased fraction of 0.5,
                // this is (100 - 50) / 100 = 0.5 of the leg.
                u = (eased * s.pathLength - f.legStartDistance) / leg.legLength;
            }
        }
        // With path timing the distance decides when a leg ends, so this replaces what was put in
        // finished above. The object is held at the end of the leg that it has crossed.
        if (backward) {
            finished = u <= 0;
            if (finished) u = 0;
        } else {
            finished = u >= 1;
            if (finished) u = 1;
        }
    } else {
        w = s.pathLength != 0 ? (leg.legLength * eased + f.legStartDistance) / s.pathLength : eased;
    }

    CoordPoint q;
    if (leg.curveType == kCurveCircular) {
        // From startAngle by a share of the sweep: a start of 0 and a sweep of 90 give 45 degrees
        // at u = 0.5. The point is then cut to whole pixels toward zero.
        const double angle = (leg.sweepAngle * u + leg.startAngle) * kRadiansPerDegree;
        q.h = static_cast<int16_t>(ExactCos(angle) * leg.radius + leg.centerPoint.h);
        q.v = static_cast<int16_t>(ExactSin(angle) * leg.radius + leg.centerPoint.v);
    } else {
        q = LegPointAt(leg, u);
    }

    PathRect& rect = f.animRects[f.currentObject];
    // Without scaling the object keeps the size in its own animRects entry, which PathPlay filled
    // from the object. Path scaling follows w across all legs, leg scaling follows u within this
    // one, and useLegScaling rules out the former. From 10 to 30, a fraction of 0.5 gives 20.
    int32_t width = rect.right - rect.left;
    int32_t height = rect.bottom - rect.top;
    if (s.scaling != 0 && s.useLegScaling == 0) {
        width = static_cast<int32_t>((s.endSize.h - s.startSize.h) * w + s.startSize.h);
        height = static_cast<int32_t>((s.endSize.v - s.startSize.v) * w + s.startSize.v);
    } else if (s.useLegScaling != 0 && leg.legScaling != 0) {
        width = static_cast<int32_t>((leg.legEndSize.h - leg.legStartSize.h) * u + leg.legStartSize.h);
        height = static_cast<int32_t>((leg.legEndSize.v - leg.legStartSize.v) * u + leg.legStartSize.v);
    }
    // Leg points are relative to the path's top left corner, hence the origin. The anchor offset
    // depends on the size, so it can only be taken after scaling.
    const int32_t dh = q.h + origin.left - AnchorOffset(s.anchorPoint.h, width);
    const int32_t dv = q.v + origin.top - AnchorOffset(s.anchorPoint.v, height);
    rect.top = static_cast<int16_t>(dv);
    rect.left = static_cast<int16_t>(dh);
    rect.bottom = static_cast<int16_t>(dv + height);
    rect.right = static_cast<int16_t>(dh + width);
    // The message gets a copy, so a receiver that writes to the rectangle can't disturb the stored
    // one.
    PathRect placed = rect;
    Send(f.animObjects[f.currentObject], msgSetRect, Unit(&placed));
    Send(f.animObjects[f.currentObject], msgSetVisible, visible ? 1 : 0);
    // The play range may end in the middle of a leg, so reaching the end time finishes the step
    // whatever the leg's fraction is.
    if (now >= f.endTime) finished = true;
    Batch(batch, 0);
    return !finished;
}

// Makes one step at currentTime and, when that finishes the leg, goes to the next leg, starts a
// repeat or ends the play.
void Advance(intptr_t path) {
    PathFields& f = *PathOf(path);
    if (f.animCount == 0) return;
    const PlayTarget target = PathTarget(path);
    if (Step(target, path, RectOf(path))) return;
    // A seek on a stopped path comes here only to show the object, so legs and repeats are left
    // alone.
    if (f.playState == 0) return;
    if (f.backingUp != 0 && f.reversed == 0 && f.currentLeg == 0) return;
    const bool backward = (f.reversed != 0) != (f.backingUp != 0);
    const bool lastLeg = backward ? f.currentLeg == 0 : f.currentLeg >= f.legCount - 1;
    if (!lastLeg && f.currentTime < f.endTime) {
        const int32_t finishedDuration = f.legs[f.currentLeg].legDuration;
        // legStartDistance must stay the summed length of the legs before currentLeg. Going back
        // therefore changes the leg first and takes off the new leg's length; going forward adds
        // the old leg's length before changing it.
        if (backward) {
            f.currentLeg -= 1;
            f.legStartDistance -= f.legs[f.currentLeg].legLength;
        } else {
            f.legStartDistance += f.legs[f.currentLeg].legLength;
            f.currentLeg += 1;
        }
        const int32_t interval = f.settings.useLegTiming != 0 ? f.legs[f.currentLeg].legFlipInterval
                                                              : f.settings.flipInterval;
        if (f.animCount > 1 && interval == 0) f.lastFlipTime = 0;
        // The next leg starts when this one was due to end, not when that was noticed. In a
        // forward pass, a leg of 10 ticks begun at 100 and found finished at 113 is followed by
        // one begun at 110, so delays don't add up.
        f.legStartTime += finishedDuration;
        return;
    }
    // Single steps back neither use up a play nor end the path.
    if (f.backingUp != 0) return;
    bool repeat = false;
    // Endless play is honoured only when the path doesn't block, since StartPlay's waiting loop
    // would otherwise have no natural end. In the other case playsLeft counts this pass too: a
    // playNumber of 3 gives three passes.
    if (f.settings.playForever != 0 && f.settings.blocking == 0) {
        repeat = true;
    } else {
        f.playsLeft -= 1;
        repeat = f.playsLeft > 0;
    }
    if (repeat) {
        // The direction has to change before BeginPass, which takes the starting end and the first
        // object from it.
        if (f.settings.reverseOnReplay != 0) f.reversed = f.reversed != 0 ? 0 : 1;
        // The new pass starts at the planned end of the old one, so a late tick doesn't push later
        // passes back.
        f.currentTime = f.endTime;
        f.legStartTime = f.pathStartTime = f.currentTime;
        BeginPass(target, path, RectOf(path));
        ScriptMessage(path, kPlayRepeated);
        return;
    }
    PluginCall(path, kHostRemoveIdleObject, path);
    StopObjects(path, f);
    // The clock is set to the end and playState is left nonzero until the last messages are out,
    // because SendDueMessages sends nothing for a stopped path. The script hears of the stop only
    // once the state is 0, so it can start a new play.
    f.currentTime = f.endTime;
    SendDueMessages(path);
    f.playState = 0;
    ScriptMessage(path, kPlayStopped);
}

// Starts a play with the objects, their count and the direction that the caller has put in the
// fields. With dontWait the path joins the idle objects and this returns; otherwise it returns
// only when playState has become 0.
void StartPlay(intptr_t path, bool dontWait) {
    PathFields& f = *PathOf(path);
    const PathRect origin = RectOf(path);
    f.playsLeft = f.settings.playNumber;
    // The ticks are derived anew for each play, so a range cut by ClampPlayRange last time doesn't
    // carry over.
    f.settings.playStart = MsToTicksInUnits(f.settings.playStartMs, f.settings.units);
    f.settings.playDuration = MsToTicksInUnits(f.settings.playDurationMs, f.settings.units);
    f.currentTime = f.legStartTime = f.pathStartTime = NowTicks(path);
    for (int k = 0; k < f.animCount && k < kMaxAnimObjects; ++k) Send(f.animObjects[k], msgAddDependent, path);
    BeginPass(PathTarget(path), path, origin);
    f.playState = 1;
    const PathMessageEntry* entries = Messages(f);
    // Finds the first message to send, which relies on the list being in order of time. For
    // messages at ticks 10, 40 and 90 and a range of 30 to 80, both directions begin at index 1:
    // forward as the first not before 30, reversed as the last not after 80.
    if (f.reversed == 0) {
        int k = 0;
        while (k < f.messageCount && MessageTicks(entries[k]) < f.settings.playStart) ++k;
        f.nextMessage = static_cast<int16_t>(k);
    } else {
        int k = f.messageCount - 1;
        while (k >= 0 && MessageTicks(entries[k]) > f.settings.playStart + f.settings.playDuration) --k;
        f.nextMessage = static_cast<int16_t>(k);
    }
    f.sendingMessage = 0;
    if (dontWait) {
        PluginCall(path, kHostAddIdleObject, path);
        return;
    }
    // The state is read through PathOf on each turn, because the handlers run by the tick can
    // change it.
    while (PathOf(path)->playState != 0) {
        WaitForTick(path, PathOf(path)->currentTime);
        Send(path, msgPlayTick);
    }
}

// Sends the messages whose time has come, starting at nextMessage and stopping at the first one
// not yet due. Nothing is sent while the path is stopped, is blocking or is already sending.
void SendDueMessages(intptr_t path) {
    PathFields& f = *PathOf(path);
    if (f.playState == 0 || f.settings.blocking != 0 || f.sendingMessage != 0) return;
    if (f.messageList == 0 || f.messageCount == 0) return;
    const int32_t elapsed = f.currentTime - f.pathStartTime;
    const int32_t ps = f.settings.playStart;
    const int32_t pe = f.settings.playStart + f.settings.playDuration;
    const int32_t late = MsToTicksInUnits(f.settings.messageDropTime, f.settings.units);
    const bool drop = f.settings.dropMessages != 0;
    if (f.reversed == 0) {
        int k = f.nextMessage < 0 ? 0 : f.nextMessage;
        for (; k < PathOf(path)->messageCount; ++k) {
            // The entry is copied and the list is looked up again on each turn, since the script
            // run by the previous message may have changed the list or its count.
            const PathMessageEntry entry = Messages(*PathOf(path))[k];
            const int32_t m = MessageTicks(entry);
            if (m < ps) continue;
            if (m > pe || m > elapsed) break;
            // With a limit of 5, a message for tick 40 seen at 50 is 10 ticks late and is passed
            // over for good.
            if (drop && elapsed - m > late) continue;
            // Stored before sending, so if the script's failure leaves this function, the same
            // message isn't sent again.
            PathOf(path)->nextMessage = static_cast<int16_t>(k + 1);
            SendEntry(path, entry);
        }
        PathOf(path)->nextMessage = static_cast<int16_t>(k);
    } else {
        int k = f.nextMessage >= f.messageCount ? f.messageCount - 1 : f.nextMessage;
        for (; k >= 0; --k) {
            const PathMessageEntry entry = Messages(*PathOf(path))[k];
            const int32_t m = MessageTicks(entry);
            if (m > pe) continue;
            // The reversed pass compares with the time counted down from the range's end: with pe
            // at 100 and 30 ticks elapsed, messages from 70 upward are due.
            if (m < ps || pe - elapsed > m) break;
            if (drop && m - (pe - elapsed) > late) continue;
            PathOf(path)->nextMessage = static_cast<int16_t>(k - 1);
            SendEntry(path, entry);
        }
        PathOf(path)->nextMessage = static_cast<int16_t>(k);
    }
}

// Turns the direction round without moving the object. With a duration of 100, a start at 1000 and
// a current time of 1030, the new start is 2060 - 100 - 1000 = 960, and 960 + 100 - 1030 is still
// position 30. The leg's start is mirrored in the same way, so legs must exist and currentLeg must
// be valid.
void ReverseNow(PathFields& f) {
    f.reversed = f.reversed != 0 ? 0 : 1;
    const int32_t oldStart = f.pathStartTime;
    f.pathStartTime = 2 * f.currentTime - f.settings.duration - oldStart;
    f.endTime += f.pathStartTime - oldStart;
    f.legStartTime = 2 * f.currentTime - f.legs[f.currentLeg].legDuration - f.legStartTime;
}

QRV_PLUGIN_HANDLER(PathPlay) {
    const intptr_t path = Unit(receiver);
    if (Send(path, msgGetEditMode) != 0) {
        RaisePathText(path, kTextPlayInEditMode);
        return 0;
    }
    PathFields& f = *PathOf(path);
    if (f.playState != 0) {
        // Resuming shifts all three times by the gap since the last step, so the pause doesn't
        // count as movement: paused at 1030 and resumed at 1100, each moves on by 70. The objects
        // are still dependents from StartPlay and aren't added again.
        const int32_t passed = NowTicks(path) - f.currentTime;
        f.pathStartTime += passed;
        f.legStartTime += passed;
        f.endTime += passed;
        PluginCall(path, kHostAddIdleObject, path);
        f.playState = 1;
    } else if (f.playListIds != 0 && f.playListCount > 0) {
        const intptr_t owner = Send(path, msgGetOwner);
        if (owner != 0) {
            if (!PathOnCurrentCard(path)) {
                RaisePathText(path, kTextNotOnCard);
                return 0;
            }
            // IDs without a part on the owner are passed over, and the parts found are packed from
            // index 0, up to the array's size. The fields are looked up again after each message
            // to another object.
            int found = 0;
            for (int k = 0; k < PathOf(path)->playListCount && found < kMaxAnimObjects; ++k) {
                const int16_t id = reinterpret_cast<const int16_t*>(HandleBytes(PathOf(path)->playListIds))[k];
                const intptr_t part = Send(owner, msgGetPartByID, 0, id);
                if (part == 0) continue;
                PathFields& g = *PathOf(path);
                g.animObjects[found] = part;
                Send(part, msgGetRect, Unit(&g.animRects[found]));
                ++found;
            }
            if (found > 0) {
                PathFields& g = *PathOf(path);
                g.animCount = static_cast<int16_t>(found);
                g.reversed = g.settings.playDirection == 1 ? 1 : 0;
                StartPlay(path, g.settings.blocking == 0);
            }
        }
    }
    EmptyResult(path);
    return 0;
}

// Ends the play from any state, without the playstopped message that Advance sends at a natural
// end.
QRV_PLUGIN_HANDLER(PathStop) {
    const intptr_t path = Unit(receiver);
    PluginCall(path, kHostRemoveIdleObject, path);
    PathFields& f = *PathOf(path);
    f.playState = 0;
    StopObjects(path, f);
    EmptyResult(path);
    return 0;
}

// Keeps the times and the dependents, which PathPlay needs to resume. A stopped path stays
// stopped.
QRV_PLUGIN_HANDLER(PathPause) {
    const intptr_t path = Unit(receiver);
    if (PathOf(path)->playState != 0) {
        PluginCall(path, kHostRemoveIdleObject, path);
        PathOf(path)->playState = 2;
    }
    EmptyResult(path);
    return 0;
}

QRV_PLUGIN_HANDLER(PathSeek) {
    const intptr_t path = Unit(receiver);
    PathFields& f = *PathOf(path);
    // The argument is in the path's own units and counts from the start of the play range, so
    // playStart is added for SeekTo.
    const int32_t t = ConvertTime(static_cast<int32_t>(a1), f.settings.units, kUnitsTicks);
    const PathMessageEntry* entries = Messages(f);
    if (f.reversed == 0) {
        for (int k = 0; k < f.messageCount; ++k) {
            if (MessageTicks(entries[k]) >= t) {
                f.nextMessage = static_cast<int16_t>(k);
                break;
            }
        }
    } else {
        for (int k = f.messageCount - 1; k >= 0; --k) {
            if (MessageTicks(entries[k]) <= t) {
                f.nextMessage = static_cast<int16_t>(k);
                break;
            }
        }
    }
    // The result isn't used: a refused time leaves the leg and the start times as they were and
    // raises no error.
    SeekTo(PathTarget(path), t + f.settings.playStart);
    EmptyResult(path);
    return 0;
}

// Moves a playing or paused path on by one tick, up to its end time.
QRV_PLUGIN_HANDLER(PathAdvance) {
    const intptr_t path = Unit(receiver);
    PathFields& f = *PathOf(path);
    if (f.playState != 0 && f.currentTime < f.endTime) {
        f.currentTime += 1;
        Advance(path);
        EmptyResult(path);
    }
    return 0;
}

QRV_PLUGIN_HANDLER(PathBackUp) {
    const intptr_t path = Unit(receiver);
    PathFields& f = *PathOf(path);
    if (f.playState == 0) return 0;
    const int32_t position = CurrentPosition(f);
    // Backing up stops at the start of the play range and, with leg timing, at the start of the
    // current leg.
    if (position <= f.settings.playStart) return 0;
    if (f.reversed != 0 && position > f.settings.playStart + f.settings.playDuration) return 0;
    if (f.settings.useLegTiming != 0 && f.legStartTime >= f.currentTime) return 0;
    f.currentTime -= 1;
    // Set only around this one step, as Step and Advance read it to turn the direction round and
    // to keep the pass from ending.
    f.backingUp = 1;
    Advance(path);
    PathOf(path)->backingUp = 0;
    EmptyResult(path);
    return 0;
}

// Idle time only sends messages; the objects move in PathPlayTick.
QRV_PLUGIN_HANDLER(PathIdle) {
    const intptr_t path = Unit(receiver);
    if (PathOf(path)->playState != 0) SendDueMessages(path);
    return 0;
}

QRV_PLUGIN_HANDLER(PathPlayTick) {
    const intptr_t path = Unit(receiver);
    PathFields& f = *PathOf(path);
    if (f.playState == 0) return 0;
    const int32_t now = NowTicks(path);
    // The path jumps to the present tick instead of counting calls, so missed ticks are caught up
    // in one step and a second call within the same tick does nothing.
    if (now != f.currentTime) {
        f.currentTime = now;
        Advance(path);
    }
    return 0;
}

}  // namespace qrvpat
