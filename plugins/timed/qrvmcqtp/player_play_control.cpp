// plugins/timed/qrvmcqtp/player_play_control.cpp: preparing, playing
// (blocking, or driven by the owner's play ticks), repeats, pausing,
// stopping, stepping and seeking, and the volume, rate and direction of
// play. Without a movie the requests that need one say so in "the result"
// or raise item 4 of the library's list.
#include <chrono>
#include <cmath>
#include <thread>

#include "core/host_interface.h"
#include "platform/backend/clock.h"
#include "platform/qtw/qtw.h"
#include "plugins/common/pascal_literal.h"
#include "plugins/timed/qrvmcqtp/movie_player.h"

namespace qrvmcqt {
namespace {

constexpr double kRateUnit = 0.0000001;  // the owner's rates are x 10,000,000

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

// For requests that can do without a controller. RequireController is the stricter test, since a
// movie may be loaded without one.
void RequireMovie(intptr_t player) {
    if (FieldsOf(player)->movie == 0) RaisePlayerError(player, kNoMovieItem);
}

void RequireController(intptr_t player) {
    if (FieldsOf(player)->controller == 0) RaisePlayerError(player, kNoMovieItem);
}

// Ends the batch that PlayerPrepare opens with a 1. It serves both as the host's cleanup and as a
// plain call, which is why the owner is its only argument and also the object it calls through.
void CloseBatch(intptr_t owner) {
    if (owner != 0) PluginCall(owner, kHostSendMessage, owner, msgDrawingBatch, 0, 0, 0, 0, 0, 0, 0, 0);
}

void EmptyResult(intptr_t player) { PluginSuiteCall(player, kHostLangSuite, kLangSetResult, 0); }

void StopIdling(intptr_t player) {
    const intptr_t owner = OwnerOf(player);
    if (owner != 0) PluginCall(player, kHostRemoveIdleObject, owner);
    FieldsOf(player)->idleRegistered = 0;
}

// The cast to 32 bits keeps the sign of the owner's number: 15,000,000 gives 1.5 and 5,000,000
// gives 0.5. The direction of play is not part of it; callers negate the result for a backward
// play.
double OwnerRate(intptr_t player) {
    return static_cast<int32_t>(SendToOwner(player, msgGetMoviePlayRate)) * kRateUnit;
}

int ControllerWork(intptr_t player) { return static_cast<int>(MovieControllerCall(9, FieldsOf(player)->controller)); }

// Asks the controller and leaves playState alone, unlike PollPlayingState. The play tick relies on
// that difference: a state of playing with a controller at rest means that the range has been
// played out.
bool StillPlays(intptr_t player) {
    if (FieldsOf(player)->controller == 0) return false;
    int32_t flags = 0;
    MovieControllerCall(5, FieldsOf(player)->controller, Unit(&flags));
    return (flags & kMovieInfoPlaying) != 0;
}

// The owner is on a card, and the card in a window.
bool IsInWindow(intptr_t player) {
    const intptr_t card = SendTo(player, OwnerOf(player), msgGetOwner);
    return card != 0 && SendTo(player, card, msgGetOwner) != 0;
}

// A blocking play holds the thread: the clock moves on by itself, or, on
// the virtual clock, by each wait here.
void WaitAMoment() {
    if (ClockIsVirtual()) {
        // Nothing else moves the virtual clock during a blocking play, so without this step the
        // movie would never reach its end.
        AdvanceVirtualClock(10);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Starts the next round of a driven play. With reverse on replay the direction flips and play goes
// on from where it ended: a range of 0 to 600 played forward runs back from 600. Otherwise the
// movie jumps to the end of the range where its direction begins, and a backward play gets a
// negative factor.
void ReplayRange(intptr_t player) {
    PlayerFields* f = FieldsOf(player);
    f->playState = kReady;
    double factor = 1;
    if (SendToOwner(player, msgGetReverseOnReplay) != 0) {
        if (FieldsOf(player)->direction == 1) {
            FieldsOf(player)->direction = 0;
            factor = -1;
        } else {
            FieldsOf(player)->direction = 1;
        }
    } else if (f->direction == 1) {
        GoToMovieTime(player, f->rangeStart);
    } else {
        GoToMovieTime(player, f->rangeEnd);
        factor = -1;
    }
    SetMovieRateValue(player, OwnerRate(player) * factor);
    FieldsOf(player)->playState = kPlaying;
    SendScriptMessage(player, "playrepeated"_pascal);
    SendToOwner(player, msgResyncTimedMessages);
}

// Returns only when the plays are used up. The play ticks and the window's dependents are let go
// first, because this loop does the work itself.
void PlayBlocking(intptr_t player, double rate) {
    StopIdling(player);
    StopBeingDependent(player);
    // An endless play would hold the thread forever, so here it counts as a single round.
    int count = SendToOwner(player, msgGetPlayForever) != 0 ? 1 : FieldsOf(player)->remainingPlays;
    // A loop mode left by a driven play would never let this play end.
    if (FieldsOf(player)->controller != 0) SetLoopMode(player, 0);
    SetMovieRateValue(player, rate);
    while (count > 0) {
        ControllerWork(player);
        PollPlayingState(player);
        // The poll turns the state into ready when the engine has come to rest, which is the sign
        // that a round is over. The state is set back to playing right after, since the poll
        // notices an end only from there.
        const bool playedOut = FieldsOf(player)->playState != kPlaying;
        FieldsOf(player)->playState = kPlaying;
        if (!playedOut) {
            WaitAMoment();
            continue;
        }
        // A count of 3 gives three rounds and two "playrepeated" messages: the count falls to 2,
        // then 1, and the third end reaches 0 and leaves the loop.
        if (--count <= 0) break;
        FieldsOf(player)->playState = kReady;
        if (SendToOwner(player, msgGetReverseOnReplay) != 0) {
            // The movie stands at the far end of the range, so negating the rate plays it back
            // without a jump.
            rate = -rate;
        } else {
            GoToMovieTime(player, rate > 0 ? FieldsOf(player)->rangeStart : FieldsOf(player)->rangeEnd);
        }
        SetMovieRateValue(player, rate);
        FieldsOf(player)->playState = kPlaying;
        SendScriptMessage(player, "playrepeated"_pascal);
    }
    FieldsOf(player)->remainingPlays = 0;
    FieldsOf(player)->playState = kReady;
    SendToOwner(player, msgFlushTimedMessages);
    SendScriptMessage(player, "playstopped"_pascal);
}

void StartPlaying(intptr_t player) {
    double rate = OwnerRate(player);
    PlayerFields* f = FieldsOf(player);
    // Plays still remaining mean a paused play: it goes on from where it stands, or from a waiting
    // seek, without asking the owner for range or count again. HaltPlaying keeps the count for a
    // pause and clears it for a stop.
    if (f->remainingPlays > 0) {
        if (f->direction == 0) rate = -rate;
        if (f->seekPending != 0) GoToMovieTime(player, f->pendingSeekTime);
        SendScriptMessage(player, "playstarted"_pascal);
        SetMovieRateValue(player, rate);
        return;
    }
    int32_t start = 0;
    int32_t length = 0;
    int32_t total = 0;
    SendToOwner(player, msgGetPlayRange, Unit(&start), Unit(&length), Unit(&total), 0);
    SetPlaySelection(player, start, length);
    f = FieldsOf(player);
    f->rangeStart = start;
    // The owner gives a start and a length, while replays and rewinds need both ends: 300 and 900
    // give a range from 300 to 1200.
    f->rangeEnd = start + length;
    if (f->direction == 0) rate = -rate;
    FieldsOf(player)->remainingPlays = static_cast<int16_t>(SendToOwner(player, msgGetPlayNumber));
    f = FieldsOf(player);
    // A forward play begins at the start of the range and a backward one at its end. A waiting
    // seek takes precedence over both.
    double position = f->direction == 1 ? f->rangeStart : f->rangeEnd;
    if (f->seekPending != 0) {
        position = f->pendingSeekTime;
        f->seekPending = 0;
    }
    f->playState = kReady;
    GoToMovieTime(player, position);
    // Only from where the play starts do the owner's timed messages follow:
    // before the jump a movie played out would find none left.
    SendToOwner(player, msgResyncTimedMessages);
    SendTo(player, player, msgSetVolume, SendToOwner(player, msgGetMovieVolume));
    FieldsOf(player)->playState = kPlaying;
    // The flag is still set when the play tick calls this function, and clear when PlayerPlay
    // calls it for a blocking play. That is how the two are told apart.
    if (FieldsOf(player)->startPending == 0) {
        PlayBlocking(player, rate);
        return;
    }
    int mode = 0;
    // An endless play is left to the controller's own looping, back and forth when the owner wants
    // reversal. The controller then keeps reporting that it plays, so the tick does not count
    // rounds.
    if (SendToOwner(player, msgGetPlayForever) != 0) mode = SendToOwner(player, msgGetReverseOnReplay) != 0 ? 2 : 1;
    SetLoopMode(player, mode);
    SendScriptMessage(player, "playstarted"_pascal);
    SetMovieRateValue(player, rate);
}

}  // namespace

// The name is a Pascal string with its length in the first byte. Without an owner nothing is sent.
void SendScriptMessage(intptr_t player, const uint8_t* pascalName) {
    const intptr_t owner = OwnerOf(player);
    if (owner != 0) PluginCall(player, kHostSendScriptMessage, owner, Unit(pascalName), 0);
}

// Undoes the registration made in PlayerPlay, finding the window the same way: from the owner to
// its card, and from the card to its window. If either is missing there is nothing to undo.
void StopBeingDependent(intptr_t player) {
    const intptr_t card = SendTo(player, OwnerOf(player), msgGetOwner);
    const intptr_t window = card != 0 ? SendTo(player, card, msgGetOwner) : 0;
    if (window != 0) SendTo(player, window, msgRemoveDependent, player);
}

// Used for both pause and stop. Ready keeps the position and the remaining plays, so that
// StartPlaying can resume; stopped clears the count, rewinds and has the owner redrawn. A player
// already in the wanted state is left alone.
void HaltPlaying(intptr_t player, uint8_t state) {
    if (FieldsOf(player)->movie == 0) {
        SetResultFromList(player, kNoMovieItem);
        return;
    }
    if (FieldsOf(player)->playState == state) return;
    if (FieldsOf(player)->controller != 0) MovieControllerCall(1, FieldsOf(player)->controller, 8, 0);
    PlayerFields* f = FieldsOf(player);
    f->playState = state;
    if (state == kStopped) {
        f->remainingPlays = 0;
        // The rewind goes to where the next play in this direction would begin: the start of the
        // range going forward, its end going backward.
        GoToMovieTime(player, f->direction == 1 ? f->rangeStart : f->rangeEnd);
    }
    StopIdling(player);
    if (state == kStopped) PostOwnerRedraw(player);
    StopBeingDependent(player);
}

QRV_PLUGIN_HANDLER(PlayerPlayTick) {
    const intptr_t player = Self(receiver);
    // The steps below run in a fixed order: a pending start is carried out first, then a player
    // outside a window is stopped, and only then is a playing movie served or its end handled.
    if (FieldsOf(player)->movie == 0) return 0;
    if (FieldsOf(player)->startPending != 0) {
        StartPlaying(player);
        // Cleared only after the start, because StartPlaying reads it to know that this play is
        // driven by ticks.
        FieldsOf(player)->startPending = 0;
    }
    // With its owner no longer in a window, the movie is halted where it stands, without the
    // rewind that a stop request makes. Once the state is stopped, later ticks do no more than
    // keep the bar hidden.
    if (!IsInWindow(player)) {
        if (FieldsOf(player)->controller != 0) ShowBar(player, false);
        if (FieldsOf(player)->playState != kStopped) {
            if (FieldsOf(player)->controller != 0) MovieControllerCall(1, FieldsOf(player)->controller, 8, 0);
            FieldsOf(player)->playState = kStopped;
            StopIdling(player);
            SendToOwner(player, msgFlushTimedMessages);
            SendScriptMessage(player, "playstopped"_pascal);
            PostOwnerRedraw(player);
        }
        return 0;
    }
    if (FieldsOf(player)->playState != kPlaying) return 0;
    if (StillPlays(player)) {
        ControllerWork(player);
        return 0;
    }
    // The count includes the round just ended: a play number of 3 goes to 2 and 1, replaying each
    // time, and ends at 0.
    if (--FieldsOf(player)->remainingPlays > 0) {
        ReplayRange(player);
        return 0;
    }
    HaltPlaying(player, kReady);
    SendToOwner(player, msgFlushTimedMessages);
    SendScriptMessage(player, "playstopped"_pascal);
    // Replays with reversal may have flipped the direction, so the owner's setting is restored for
    // the next play.
    FieldsOf(player)->direction = SendToOwner(player, msgGetMovieDirection) != 0 ? 1 : 0;
    return 0;
}

QRV_PLUGIN_HANDLER(PlayerPrepare) {
    const intptr_t player = Self(receiver);
    // Only a stopped player is prepared; one that is ready or playing is left as it is.
    if (FieldsOf(player)->playState != kStopped) return 0;
    const intptr_t owner = OwnerOf(player);
    using Cleanup = void (*)(intptr_t);
    const Cleanup close = CloseBatch;
    SendToOwner(player, msgDrawingBatch, 1);
    // A failure passing through still ends the batch.
    PluginCall(player, kHostPushCleanup, reinterpret_cast<intptr_t>(close), owner);
    // A failed load is reported in "the result" and the handler carries on, because the batch
    // still has to be ended below.
    if (LoadMovie(player) != kLoaded) SetResultFromList(player, kLoadFailedItem);
    if (FieldsOf(player)->movie != 0) {
        const bool backward = SendToOwner(player, msgGetMovieDirection) == 0;
        int32_t start = 0;
        int32_t length = 0;
        int32_t total = 0;
        SendToOwner(player, msgGetPlayRange, Unit(&start), Unit(&length), Unit(&total), 0);
        SetPlaySelection(player, start, length);
        FieldsOf(player)->prepared = 1;
        // The preroll starts where the play will start. For a start of 300 and a length of 900, a
        // forward play prerolls at 300 and a backward one at 1200 with a rate of -1.
        PrerollMovie(player, backward ? start + length : start, backward ? -1.0 : 1.0);
        FieldsOf(player)->playState = kReady;
        PostOwnerRedraw(player);
    }
    // Taken off before the direct call, so that the batch is ended once and not a second time by
    // the cleanup.
    PluginCall(player, kHostPopCleanup, reinterpret_cast<intptr_t>(close), owner);
    CloseBatch(owner);
    return 0;
}

// (blocking).
QRV_PLUGIN_HANDLER(PlayerPlay) {
    const intptr_t player = Self(receiver);
    if (FieldsOf(player)->movie == 0) {
        // Preparing is asked of the owner, not done here directly. Whether it worked is read from
        // the movie field.
        SendToOwner(player, msgPrepare);
        if (FieldsOf(player)->movie == 0) {
            SetResultFromList(player, kNoMovieItem);
            return 0;
        }
    }
    // The movie may have run out since the last tick. An extra tick settles that: if the play has
    // ended, the state is no longer playing and this request starts a new one; if not, the running
    // play goes on.
    if (FieldsOf(player)->playState == kPlaying) SendToOwner(player, msgPlayTick);
    const bool isArriving = FieldsOf(player)->playState != kPlaying;
    if (isArriving) {
        FieldsOf(player)->playState = kPlaying;
        const intptr_t owner = OwnerOf(player);
        const intptr_t card = SendTo(player, owner, msgGetOwner);
        FieldsOf(player)->watchedCard = card;
        const intptr_t window = card != 0 ? SendTo(player, card, msgGetOwner) : 0;
        // The window is told of the player for as long as it plays; StopBeingDependent takes the
        // entry back.
        if (window != 0) SendTo(player, window, msgAddDependent, player);
        if (owner != 0) {
            PluginCall(player, kHostAddIdleObject, owner);
            FieldsOf(player)->idleRegistered = 1;
            PluginCall(player, kHostSelectPart, owner);
        }
    }
    // The start waits for the next tick, which may come while a handler of
    // "streamarrived" runs: it must find the start already pending.
    if (a1 == 0) FieldsOf(player)->startPending = 1;
    if (isArriving) SendScriptMessage(player, "streamarrived"_pascal);
    if (a1 != 0) StartPlaying(player);
    return 0;
}

QRV_PLUGIN_HANDLER(PlayerStop) {
    const intptr_t player = Self(receiver);
    // Brings the state up to date with the engine before the halt compares it with stopped.
    PollPlayingState(player);
    HaltPlaying(player, kStopped);
    return 0;
}

QRV_PLUGIN_HANDLER(PlayerPause) {
    const intptr_t player = Self(receiver);
    // After the poll a movie that came to rest by itself counts as ready, so only one that really
    // runs is halted. The remaining plays are kept for resuming.
    PollPlayingState(player);
    if (FieldsOf(player)->playState == kPlaying) HaltPlaying(player, kReady);
    return 0;
}

// (signed frame count).
QRV_PLUGIN_HANDLER(PlayerStepFrames) {
    const intptr_t player = Self(receiver);
    if (FieldsOf(player)->movie == 0) {
        SetResultFromList(player, kNoMovieItem);
        return 0;
    }
    if (FieldsOf(player)->playState != kReady) {
        FieldsOf(player)->playState = kReady;
        StopIdling(player);
    }
    // A waiting seek is carried out first, so that the frames are counted from the place asked
    // for.
    if (FieldsOf(player)->seekPending != 0) GoToMovieTime(player, FieldsOf(player)->pendingSeekTime);
    MovieControllerCall(1, FieldsOf(player)->controller, 18, static_cast<int32_t>(a1));
    PostOwnerRedraw(player);
    EmptyResult(player);
    return 0;
}

// (time): kept for the next draw or play unless the movie plays.
QRV_PLUGIN_HANDLER(PlayerSeek) {
    const intptr_t player = Self(receiver);
    PlayerFields* f = FieldsOf(player);
    // A playing movie jumps at once. In other states the time is just noted and a redraw asked
    // for, which also works before a movie is loaded.
    if (f->playState == kPlaying) return SendTo(player, player, msgSetPlayPosition, a1);
    f->seekPending = 1;
    f->pendingSeekTime = static_cast<int32_t>(a1);
    PostOwnerRedraw(player);
    return 0;
}

QRV_PLUGIN_HANDLER(PlayerGetPlayPosition) {
    const intptr_t player = Self(receiver);
    const PlayerFields* f = FieldsOf(player);
    // A waiting seek is reported as the position already, and it is looked at before the movie is
    // required, so it can be read back with no movie loaded.
    if (f->seekPending != 0) return f->pendingSeekTime;
    RequireMovie(player);
    return CurrentMovieTime(player);
}

QRV_PLUGIN_HANDLER(PlayerSetPlayPosition) {
    GoToMovieTime(Self(receiver), static_cast<double>(static_cast<int32_t>(a1)));
    return 0;
}

QRV_PLUGIN_HANDLER(PlayerGetVolume) {
    const intptr_t player = Self(receiver);
    RequireController(player);
    int16_t volume = 0;
    MovieControllerCall(1, FieldsOf(player)->controller, 15, Unit(&volume));
    return volume;
}

// (percent, 0 to 100).
QRV_PLUGIN_HANDLER(PlayerSetVolume) {
    const intptr_t player = Self(receiver);
    RequireController(player);
    // Scales percent to the controller's 0 to 255: 100 gives 255 and 50 gives 127. The
    // multiplication comes first, as dividing first would turn 50 / 100 into 0.
    MovieControllerCall(1, FieldsOf(player)->controller, 14, static_cast<int32_t>(a1) * 255 / 100);
    return 0;
}

// (rate x 10,000,000).
QRV_PLUGIN_HANDLER(PlayerSetPlayRate) {
    SetMovieRateValue(Self(receiver), static_cast<int32_t>(a1) * kRateUnit);
    return 0;
}

// (out integer part, out fraction).
QRV_PLUGIN_HANDLER(PlayerGetPlayRate) {
    const intptr_t player = Self(receiver);
    RequireMovie(player);
    int32_t rate = 0;
    if (FieldsOf(player)->controller != 0) MovieControllerCall(1, FieldsOf(player)->controller, 42, Unit(&rate));
    // The shift keeps the sign, so the whole part rounds downward and the fraction is added to it:
    // 1.5 gives 1 and 0x8000, -0.5 gives -1 and 0x8000. GetMovieRateValue joins them the same way.
    // Either address may be 0 when that part is not wanted, and without a controller the rate is
    // 0.
    if (a1 != 0) *reinterpret_cast<int32_t*>(a1) = rate >> 16;
    if (a2 != 0) *reinterpret_cast<uint16_t*>(a2) = static_cast<uint16_t>(rate & 0xFFFF);
    return 0;
}

// (new count, old count): a running play gains or loses repeats, keeping
// at least one.
QRV_PLUGIN_HANDLER(PlayerSetPlayNumber) {
    PlayerFields* f = FieldsOf(Self(receiver));
    if (f->remainingPlays <= 0) return 0;
    // With 2 plays remaining, a change from 3 to 5 leaves 4. A change from 3 to 1 would leave 0
    // and is held at 1, so the current round is played to its end.
    const int32_t remaining = f->remainingPlays + static_cast<int32_t>(a1) - static_cast<int32_t>(a2);
    f->remainingPlays = static_cast<int16_t>(remaining <= 0 ? 1 : remaining);
    return 0;
}

// (1 forward, 0 backward): refused while stopped.
QRV_PLUGIN_HANDLER(PlayerSetPlayDirection) {
    const intptr_t player = Self(receiver);
    PlayerFields* f = FieldsOf(player);
    if (f->playState == kStopped) return 0;
    f->direction = a1 != 0 ? 1 : 0;
    const double rate = GetMovieRateValue(player);
    // The rate is negated only when the movie is moving against the new direction. At rest the
    // rate is 0 and just the direction field changes, which StartPlaying applies when play
    // resumes.
    if ((a1 == 1 && rate < 0) || (a1 == 0 && rate > 0)) {
        SetMovieRateValue(player, -rate);
        SendToOwner(player, msgResyncTimedMessages);
    }
    return 1;
}

}  // namespace qrvmcqt
