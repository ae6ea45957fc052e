// plugins/timed/qrvsnd_p/sound_play_control.cpp: play, pause, stop, seek and
// end of play on the object, its idle steps (timed messages, repetition, the
// file refill, fades, the end-play deadline) and its script messages.
#include <algorithm>
#include <cstring>

#include "plugins/common/pascal_literal.h"
#include "plugins/timed/qrvsnd_p/sound_object.h"
#include "plugins/timed/qrvsnd_p/sound_player.h"
#include "plugins/timed/qrvsnd_p/sound_units.h"

namespace qrvsnd {
namespace {

// Keeps an object's play state in step with the sound engine. SoundPlay copies the timed messages,
// hands range, repeats and effects to SoundPlayerStart and puts the object on the host's idle
// list; after that SoundPlayTick polls the engine and SoundIdle sends the messages that have come
// due. A blocking play from a file runs its ticks in its own loop instead. playState decides which
// requests are taken up, and busy holds both idle steps back while a script message runs. A
// message entry is 1 when armed, 2 when sent or passed over by a seek, and 0 once disarmed.
constexpr const auto& kPlayStarted = "playstarted"_pascal;
constexpr const auto& kPlayStopped = "playstopped"_pascal;
constexpr const auto& kPlayRepeated = "playrepeated"_pascal;
constexpr int32_t kPlayForeverRepeats = 0x0FFFFFFF;

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

SoundMessageEntry* ActiveEntries(const SoundObjectFields* f) {
    return reinterpret_cast<SoundMessageEntry*>(HandleBytes(f->activeMessages));
}

void SetAllActive(intptr_t object, int32_t state) {
    SoundObjectFields* f = FieldsOf(object);
    SoundMessageEntry* entries = ActiveEntries(f);
    if (entries == nullptr) return;
    for (int32_t k = 0; k < f->activeMessageCount; ++k) entries[k].state = state;
}

// Armed messages of an ended play are put to rest.
void DisarmMessages(intptr_t object) {
    SoundObjectFields* f = FieldsOf(object);
    // ArmMessages locks the handle once, and the count cleared below keeps a second call from
    // unlocking it again. The copy itself lives on until the next ArmMessages frees it.
    if (f->activeMessageCount == 0 || f->activeMessages == 0) return;
    SetAllActive(object, 0);
    PluginCall(object, kHostUnlockHandle, FieldsOf(object)->activeMessages);
    FieldsOf(object)->activeMessageCount = 0;
}

// State and idle step are in place before the message goes out, so a script that reacts to it
// finds the sound already playing.
void NotePlayStarted(intptr_t object, bool message) {
    FieldsOf(object)->playState = kSoundPlaying;
    PluginCall(object, kHostAddIdleObject, object);
    if (message) SendSoundMessage(object, kPlayStarted);
}

void NotePlayStopped(intptr_t object, bool message) {
    FieldsOf(object)->playState = kSoundStopped;
    PluginCall(object, kHostRemoveIdleObject, object);
    if (message) SendSoundMessage(object, kPlayStopped);
}

// Undoes what a fade left in the player's volume, so that the next pass begins at the object's own
// level, or at 0 when muted.
void RestoreVolume(intptr_t object) {
    SoundObjectFields* f = FieldsOf(object);
    f->player->volume = f->playMuted ? 0 : f->playVolume;
    SoundPlayerApplyVolume(f->player);
}

void RestoreBusy(intptr_t object, intptr_t busy) { FieldsOf(object)->busy = static_cast<uint8_t>(busy); }

// A resumed play is the same play going on: its armed messages keep their states and no
// playstarted is sent. After an engine error the object stays paused, so play can be tried again.
int32_t ResumePlay(intptr_t object) {
    SoundObjectFields* f = FieldsOf(object);
    if (f->soundRecord == nullptr || f->playState != kSoundPaused) return 0;
    const int32_t error = SoundPlayerResume(f->player);
    if (error != 0) {
        SetResultForEngineError(object, error);
        return 0;
    }
    NotePlayStarted(object, false);
    return 0;
}

// Copies messageList into the armed copy for this play; false without memory.
bool ArmMessages(intptr_t object) {
    SoundObjectFields* f = FieldsOf(object);
    const HostHandle old = f->activeMessages;
    // Cleared before the old copy is freed, so the field does not name a freed handle even when
    // NewHandle fails below.
    f->activeMessages = 0;
    FreeHandle(object, old);
    f = FieldsOf(object);
    const int32_t count = f->messageCount;
    const HostHandle copy = NewHandle(object, count * static_cast<int32_t>(sizeof(SoundMessageEntry)));
    if (copy == 0) return false;
    PluginCall(object, kHostLockHandle, copy);
    f = FieldsOf(object);
    f->activeMessages = copy;
    std::memcpy(HandleBytes(copy), HandleBytes(f->messageList), count * sizeof(SoundMessageEntry));
    f->activeMessageCount = count;
    SetAllActive(object, 1);
    return true;
}

}  // namespace

void SetResultItem(intptr_t object, int16_t item) {
    uint8_t text[256] = {};
    PluginCall(object, kHostStringFromList, Unit(text), kSoundStringList, item);
    PluginSuiteCall(object, kHostLangSuite, kLangSetResult, Unit(text));
}

void EmptyResult(intptr_t object) { PluginSuiteCall(object, kHostLangSuite, kLangSetResult, 0); }

// From -4 to -12 the item is 13 minus the code, so -7 gives 20. Items 12 and 13 are shared with
// reports that SoundPlay makes itself, and other codes, -1 included, end at 26.
int16_t EngineErrorItem(int32_t code) {
    switch (code) {
    case -2: return 12;
    case -3: return 13;
    case -4: return 17;
    case -5: return 18;
    case -6: return 19;
    case -7: return 20;
    case -8: return 21;
    case -9: return 22;
    case -10: return 23;
    case -11: return 24;
    case -12: return 25;
    default: return 26;
    }
}

void SetResultForEngineError(intptr_t object, int32_t code) { SetResultItem(object, EngineErrorItem(code)); }

void SendSoundMessage(intptr_t object, const uint8_t* name) {
    // The old value is kept because SoundPlayTick and SoundIdle send messages with busy already
    // set and still rely on it afterwards.
    const intptr_t busy = FieldsOf(object)->busy;
    FieldsOf(object)->busy = 1;
    // A script that fails still leaves busy as it was.
    const int16_t failure =
        PluginRunProtected(object, [&] { PluginCall(object, kHostSendScriptMessage, object, Unit(name), 0); });
    RestoreBusy(object, busy);
    if (failure != 0) PluginCall(object, kHostReraiseFailure);
}

QRV_PLUGIN_HANDLER(SoundPlay) {
    const intptr_t object = Self(receiver);
    if (Send(object, msgGetEditMode) != 0) {
        SetResultItem(object, 9);
        return 0;
    }
    SoundObjectFields* f = FieldsOf(object);
    if (f->player == nullptr) {
        SetResultItem(object, 10);
        return 0;
    }
    if (f->soundRecord == nullptr) {
        if (f->soundFilePath[0] == 0) {
            SetResultItem(object, 11);
            return 0;
        }
        char path[256];
        // The path is sent as a copy, so the argument does not depend on the object's own field
        // while msgSetSoundFile runs.
        std::memcpy(path, f->soundFilePath, sizeof path);
        if (Send(object, msgSetSoundFile, Unit(path)) == 0 || FieldsOf(object)->soundRecord == nullptr) {
            SetResultItem(object, 11);
            return 0;
        }
        f = FieldsOf(object);
    }
    // Sets the result but does not return: the refusal comes from SoundPlayerStart, for which the
    // forever count of 0x0FFFFFFF is too many passes to block on.
    if (f->playForever && f->blocking) SetResultItem(object, 12);
    f = FieldsOf(object);
    const int32_t repeats = f->playForever ? kPlayForeverRepeats : f->playNumber;
    if (f->playDuration == 0 || f->playState == kSoundPlaying) return 0;
    if (f->playState == kSoundPaused) return ResumePlay(object);
    // A deadline left from an earlier play would make the first tick stop this one.
    f->endPlayDeadline = 0;
    // SoundIdle and SoundSeek reckon message times from this copy of the start, so a later change
    // of playStart does not shift the running play.
    f->activeStart = f->playStart;
    f->activeDuration = f->playDuration;
    f->activeMessageCount = 0;
    if (f->messageCount > 0 && f->messageList != 0) {
        if (!ArmMessages(object)) {
            SetResultItem(object, 13);
            return 0;
        }
        f = FieldsOf(object);
    }
    // The list is locked just for the call, as SoundPlayerStart copies the effects into the
    // player.
    if (f->effectCount > 0) PluginCall(object, kHostLockHandle, f->effectList);
    const int32_t bufferFrames = SoundUnitsToSamples(kSoundUnitsMilliseconds, f->sampleRate, f->bufferSize);
    SoundClassData* classData = SoundClassDataOf(SoundClassRecord());
    if (classData != nullptr) {
        f->player->device->deviceCount = classData->waveDeviceCount;
        f->player->device->preferredDevice = classData->preferredDevice;
    }
    const bool blocking = f->blocking != 0;
    const int32_t error =
        SoundPlayerStart(f->player, f->soundRecord, f->playStart, f->playDuration, repeats, bufferFrames, blocking,
                         f->effectCount, reinterpret_cast<const SoundEffectEntry*>(HandleBytes(f->effectList)));
    f = FieldsOf(object);
    if (f->effectCount > 0) PluginCall(object, kHostUnlockHandle, f->effectList);
    if (error != 0) {
        DisarmMessages(object);
        SetResultForEngineError(object, error);
        return 0;
    }
    f = FieldsOf(object);
    // With several devices the engine may have searched for the one the mapper uses; storing its
    // answer in the class spares the next play that search.
    if (classData != nullptr && classData->waveDeviceCount > 1) {
        classData->preferredDevice = f->player->device->preferredDevice;
    }
    if (!blocking) {
        NotePlayStarted(object, true);
        return 0;
    }
    // A blocking play from memory has already run to its end inside SoundPlayerStart, so only the
    // messages are left to put away.
    if (!f->player->fromFile) {
        DisarmMessages(object);
        return 0;
    }
    // SoundPlayTick returns at once unless the state is playing, and the file buffers are refilled
    // from these ticks, so without this line the play would run dry.
    f->playState = kSoundPlaying;
    while (FieldsOf(object)->player->state != kPlayerIdle && FieldsOf(object)->player->state != kPlayerFinished) {
        Send(object, msgPlayTick);
        SoundPlayerWait();
    }
    // The engine may reach its end during the wait, which ends the loop before a tick has seen it;
    // this last tick closes the device and sets the object to stopped.
    if (FieldsOf(object)->player->state == kPlayerFinished) Send(object, msgPlayTick);
    return 0;
}

QRV_PLUGIN_HANDLER(SoundPause) {
    const intptr_t object = Self(receiver);
    SoundObjectFields* f = FieldsOf(object);
    if (f->soundRecord == nullptr || f->playState != kSoundPlaying) return 0;
    SoundPlayerPause(f->player);
    // This also sets the state to stopped, so the paused state has to be written after it.
    NotePlayStopped(object, false);
    FieldsOf(object)->playState = kSoundPaused;
    return 0;
}

QRV_PLUGIN_HANDLER(SoundStop) {
    const intptr_t object = Self(receiver);
    SoundObjectFields* f = FieldsOf(object);
    if (f->soundRecord == nullptr || f->playState == kSoundStopped) return 0;
    // A fade may have left another volume. It is put back before SoundPlayerFinish, because the
    // level can only be set while the device is open.
    f->player->volume = f->playVolume;
    SoundPlayerApplyVolume(f->player);
    SoundPlayerFinish(f->player, f->soundRecord);
    NotePlayStopped(object, false);
    DisarmMessages(object);
    return 0;
}

QRV_PLUGIN_HANDLER(SoundSeek) {
    const intptr_t object = Self(receiver);
    SoundObjectFields* f = FieldsOf(object);
    if (f->soundRecord == nullptr || f->playState == kSoundStopped) return 0;
    const int32_t frames = SoundUnitsToSamples(f->units, f->sampleRate, static_cast<int32_t>(a1));
    // The target counts from the start of the played range, not of the sound, and must lie inside
    // it; anything else is ignored.
    if (frames < 0 || frames >= f->playDuration) return 0;
    PluginCall(object, kHostRemoveIdleObject, object);
    f = FieldsOf(object);
    const int32_t error = SoundPlayerSeek(f->player, frames);
    if (error != 0) SetResultForEngineError(object, error);
    f = FieldsOf(object);
    if (f->activeMessageCount > 0 && f->sampleRate > 0) {
        // Message times count in milliseconds from the start of the sound. At 44100 Hz, a seek to
        // frame 22050 of a range that starts at 22050 gives t = 1000: entries before 1000 count as
        // passed, and those from 1000 on are armed, even if they were sent before.
        const int64_t t = (int64_t{frames} + f->activeStart) * 1000 / f->sampleRate;
        SoundMessageEntry* entries = ActiveEntries(f);
        for (int32_t k = 0; entries != nullptr && k < f->activeMessageCount; ++k) {
            entries[k].state = entries[k].timeMs < t ? 2 : 1;
        }
    }
    // A paused sound goes back on the idle list when ResumePlay starts it again.
    if (f->playState == kSoundPlaying) PluginCall(object, kHostAddIdleObject, object);
    return 0;
}

QRV_PLUGIN_HANDLER(SoundEndPlay) {
    const intptr_t object = Self(receiver);
    SoundObjectFields* f = FieldsOf(object);
    if (f->soundRecord == nullptr || f->playState != kSoundPlaying) return 0;
    SoundPlayerEndPlay(f->player, f->endPlayEffect, f->endPlayTime);
    const int64_t now = static_cast<int32_t>(PluginSuiteCall(object, kHostMiscSuite, kMiscCurrentTicks));
    // Ticks are sixtieths of a second, so an endPlayTime of 2000 ms puts the deadline 120 ticks
    // ahead.
    const int64_t deadline = now + int64_t{f->endPlayTime} * 60 / 1000;
    // 0 means none armed: a deadline at tick 0 comes one tick later.
    f->endPlayDeadline = static_cast<int32_t>(std::clamp<int64_t>(deadline, 1, INT32_MAX));
    return 0;
}

QRV_PLUGIN_HANDLER(SoundPlayTick) {
    const intptr_t object = Self(receiver);
    SoundObjectFields* f = FieldsOf(object);
    if (f->busy || f->soundRecord == nullptr || f->playState != kSoundPlaying) return 0;
    SoundPlayer* p = f->player;
    const bool blocking = f->blocking != 0;
    const bool fading = !p->effects.empty() || p->endFadeKind != kFadeNone;
    const int32_t now = static_cast<int32_t>(PluginSuiteCall(object, kHostMiscSuite, kMiscCurrentTicks));
    f->busy = 1;
    // Tick counts wrap; the deadline has come when it lies behind now.
    const auto sinceDeadline =
        static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(f->endPlayDeadline));
    // One branch runs per tick, in order of urgency: the deadline, the end of play, a repeat, a
    // refill, and a plain fade step last. The signed difference carries over a wrap: now =
    // -2147483646 with a deadline of 2147483646 gives 4, so it has come.
    if (f->endPlayDeadline != 0 && sinceDeadline >= 0) {
        f->endPlayDeadline = 0;
        Send(object, msgStop);
        // msgStop sends no script message of its own, so the end is announced here.
        if (!blocking) SendSoundMessage(object, kPlayStopped);
    } else if (p->state == kPlayerFinished) {
        p->volume = f->playVolume;
        SoundPlayerApplyVolume(p);
        SoundPlayerFinish(p, f->soundRecord);
        NotePlayStopped(object, false);
        if (!blocking) {
            SendSoundMessage(object, kPlayStopped);
            DisarmMessages(object);
        }
    } else if (p->repeated) {
        RestoreVolume(object);
        // Restarts the play clock for the new pass. The messages are armed again below, since
        // their times come round once more.
        SoundPlayerAckRepeat(p);
        if (!blocking) {
            SendSoundMessage(object, kPlayRepeated);
            SetAllActive(object, 1);
        }
    } else if (p->fromFile && !p->device->spareReady) {
        if (SoundPlayerRefill(p) == 0 && fading && !FieldsOf(object)->playMuted) {
            SoundFadeStep(p, FieldsOf(object)->playVolume);
        }
    } else if (fading && !f->playMuted) {
        SoundFadeStep(p, f->playVolume);
    }
    FieldsOf(object)->busy = 0;
    return 0;
}

QRV_PLUGIN_HANDLER(SoundIdle) {
    const intptr_t object = Self(receiver);
    SoundObjectFields* f = FieldsOf(object);
    if (f->busy || f->soundRecord == nullptr || f->playState != kSoundPlaying || f->activeMessageCount == 0 ||
        f->sampleRate == 0) {
        return 0;
    }
    f->busy = 1;
    const int64_t now =
        (int64_t{SoundPlayerPosition(f->player, f->soundRecord)} + f->activeStart) * 1000 / f->sampleRate;
    const int64_t first = int64_t{f->activeStart} * 1000 / f->sampleRate;
    for (int32_t k = 0; k < FieldsOf(object)->activeMessageCount; ++k) {
        f = FieldsOf(object);
        SoundMessageEntry* entry = ActiveEntries(f) + k;
        if (entry->state != 1 || entry->timeMs < first || entry->timeMs > now) continue;
        // A message too late to be of use is passed over: with a time of 1000 and a drop time of
        // 200 it is still sent at 1200, but not at 1250.
        if (f->dropMessages && int64_t{entry->timeMs} + f->messageDropTime < now) continue;
        // Marked and its name copied before the send, because the script may stop the sound, start
        // it again or change the list while it runs.
        entry->state = 2;
        uint8_t name[256];
        std::memcpy(name, entry->name, sizeof name);
        SendSoundMessage(object, name);
        // The loop reads the count afresh on each round, so a script that stopped the play ends it
        // there; this test covers a copy that is gone altogether.
        if (FieldsOf(object)->activeMessages == 0) break;
    }
    FieldsOf(object)->busy = 0;
    return 0;
}

// A sound dropped from the full idle list would keep its device with no idle
// step left to end its play: it stops and says so.
QRV_PLUGIN_HANDLER(SoundIdleObjectDropped) {
    const intptr_t object = Self(receiver);
    SoundObjectFields* f = FieldsOf(object);
    // A paused sound passes this test and is stopped too, as its device is still open.
    if (f->soundRecord == nullptr || f->playState == kSoundStopped) return 0;
    Send(object, msgStop);
    if (!FieldsOf(object)->blocking) SendSoundMessage(object, kPlayStopped);
    return 0;
}

QRV_PLUGIN_HANDLER(SoundCmdPlay) {
    const intptr_t object = Self(receiver);
    // Cleared first, so that text found in the result afterwards was put there by this command.
    EmptyResult(object);
    return Send(object, msgPlay);
}

QRV_PLUGIN_HANDLER(SoundCmdPause) {
    const intptr_t object = Self(receiver);
    EmptyResult(object);
    return Send(object, msgPause);
}

QRV_PLUGIN_HANDLER(SoundCmdStop) {
    const intptr_t object = Self(receiver);
    EmptyResult(object);
    return Send(object, msgStop);
}

}  // namespace qrvsnd
