// plugins/timed/qrvmcqtp/player_play_control.cpp: preparing, playing,
// pausing, stopping, stepping and seeking, and the volume, rate and
// direction of play. Without a movie the requests that need one say so in
// "the result" or raise item 4 of the library's list.
#include "plugins/timed/qrvmcqtp/movie_player.h"

namespace qrvmcqt {
namespace {

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

enum LoadOutcome { kLoaded = 0, kUnavailable = 1, kLoadFailed = 2 };

// FIXME: opening a movie and its controller belongs to the movie engine;
// without it nothing loads.
LoadOutcome LoadMovie(intptr_t player) {
    if (!EngineAvailable()) return kUnavailable;
    if (FieldsOf(player)->movie != 0) return kLoaded;
    return kLoadFailed;
}

// The controller reports whether it still plays; there is no controller
// without a movie.
void PollPlayingState(intptr_t) {}

// Stopping or pausing needs a movie; without one the result says so.
void HaltPlaying(intptr_t player, uint8_t) {
    if (FieldsOf(player)->movie == 0) SetResultFromList(player, kNoMovieItem);
}

void RequireMovie(intptr_t player) {
    if (FieldsOf(player)->movie == 0) RaisePlayerError(player, kNoMovieItem);
}

void RequireController(intptr_t player) {
    if (FieldsOf(player)->controller == 0) RaisePlayerError(player, kNoMovieItem);
}

void CloseBatch(intptr_t owner) {
    if (owner != 0) PluginCall(owner, kHostSendMessage, owner, msgDrawingBatch, 0, 0, 0, 0, 0, 0, 0, 0);
}

}  // namespace

QRV_PLUGIN_HANDLER(PlayerPlayTick) { return 0; }

QRV_PLUGIN_HANDLER(PlayerPrepare) {
    const intptr_t player = Self(receiver);
    if (FieldsOf(player)->playState != kStopped) return 0;
    const intptr_t owner = OwnerOf(player);
    using Cleanup = void (*)(intptr_t);
    const Cleanup close = CloseBatch;
    SendToOwner(player, msgDrawingBatch, 1);
    // A failure passing through still ends the batch.
    PluginCall(player, kHostPushCleanup, reinterpret_cast<intptr_t>(close), owner);
    if (LoadMovie(player) != kLoaded) SetResultFromList(player, kLoadFailedItem);
    PluginCall(player, kHostPopCleanup, reinterpret_cast<intptr_t>(close), owner);
    CloseBatch(owner);
    return 0;
}

// (blocking).
QRV_PLUGIN_HANDLER(PlayerPlay) {
    const intptr_t player = Self(receiver);
    if (FieldsOf(player)->movie == 0) {
        SendToOwner(player, msgPrepare);
        if (FieldsOf(player)->movie == 0) {
            SetResultFromList(player, kNoMovieItem);
            return 0;
        }
    }
    return 0;
}

QRV_PLUGIN_HANDLER(PlayerStop) {
    const intptr_t player = Self(receiver);
    PollPlayingState(player);
    HaltPlaying(player, kStopped);
    return 0;
}

QRV_PLUGIN_HANDLER(PlayerPause) {
    const intptr_t player = Self(receiver);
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
    return 0;
}

// (time): kept for the next draw or play unless the movie plays.
QRV_PLUGIN_HANDLER(PlayerSeek) {
    const intptr_t player = Self(receiver);
    PlayerFields* f = FieldsOf(player);
    if (f->playState == kPlaying) return SendTo(player, player, msgSetPlayPosition, a1);
    f->seekPending = 1;
    f->pendingSeekTime = static_cast<int32_t>(a1);
    PostOwnerRedraw(player);
    return 0;
}

QRV_PLUGIN_HANDLER(PlayerGetPlayPosition) {
    const intptr_t player = Self(receiver);
    const PlayerFields* f = FieldsOf(player);
    if (f->seekPending != 0) return f->pendingSeekTime;
    RequireMovie(player);
    return 0;
}

QRV_PLUGIN_HANDLER(PlayerSetPlayPosition) {
    RequireMovie(Self(receiver));
    return 0;
}

QRV_PLUGIN_HANDLER(PlayerGetVolume) {
    RequireController(Self(receiver));
    return 0;
}

QRV_PLUGIN_HANDLER(PlayerSetVolume) {
    RequireController(Self(receiver));
    return 0;
}

QRV_PLUGIN_HANDLER(PlayerSetPlayRate) {
    RequireMovie(Self(receiver));
    return 0;
}

// (out integer part, out fraction).
QRV_PLUGIN_HANDLER(PlayerGetPlayRate) {
    const intptr_t player = Self(receiver);
    RequireMovie(player);
    if (a1 != 0) *reinterpret_cast<int32_t*>(a1) = 0;
    if (a2 != 0) *reinterpret_cast<uint16_t*>(a2) = 0;
    return 0;
}

// (new count, old count): a running play gains or loses repeats, keeping
// at least one.
QRV_PLUGIN_HANDLER(PlayerSetPlayNumber) {
    PlayerFields* f = FieldsOf(Self(receiver));
    if (f->remainingPlays <= 0) return 0;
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
    int32_t whole = 0;
    uint16_t fraction = 0;
    SendTo(player, player, msgGetPlayRate, Unit(&whole), Unit(&fraction));
    const double rate = whole + fraction / 65536.0;
    if ((a1 == 1 && rate < 0) || (a1 == 0 && rate > 0)) {
        SendTo(player, player, msgSetPlayRate, static_cast<intptr_t>(-rate * 10000000.0));
        SendToOwner(player, msgResyncTimedMessages);
    }
    return 1;
}

}  // namespace qrvmcqt
