// plugins/timed/qrvmcqtp/movie_player.h: the movie player 'MVQT', a
// view that a movie object makes for itself and owns. The player keeps no
// settings: it asks its owner, the movie, whenever it needs one. Its fields
// follow the view's; times are in the movie's time units and rectangles in
// the owner's card coordinates.
#pragma once
#include <cstdint>

#include "plugins/common/movie_protocol.h"
#include "plugins/common/plugin_support.h"

namespace qrvmcqt {

using namespace qrvmovie;

constexpr uint32_t kViewClassCode = 0x52455648;  // 'REVH'
constexpr intptr_t kCardObjectClassCode = 0x434F424A;  // 'COBJ'
// The library's STR# list.
constexpr int16_t kPlayerStringList = 2516;
constexpr int16_t kLoadFailedItem = 2;
constexpr int16_t kNoMovieItem = 4;
constexpr int16_t kControllerBarHeight = 18;
// Without a movie the time scale asked for 0 is this.
constexpr int32_t kDefaultTimeScale = 600;

enum PlayState : uint8_t { kPlaying = 0, kReady = 1, kStopped = 2 };

struct PlayerRect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

struct PlayerClassData {
    uint8_t engineAvailable;
};

struct PlayerFields {
    uint32_t controller;  // 0 for none
    int16_t controllerHeight;
    uint32_t movie;  // 0 while none is loaded
    PlayerRect naturalBox;
    intptr_t watchedCard;
    uint8_t playState;
    uint8_t savedBoxValid;  // savedBox is still to be applied by a draw
    PlayerRect savedBox;
    uint8_t startPending;  // the next tick starts the play
    uint8_t prepared;  // positioned at the play range; any jump clears it
    uint8_t seekPending;
    int32_t pendingSeekTime;
    uint8_t direction;  // 1 forward, 0 backward
    int16_t remainingPlays;
    int32_t rangeStart;
    int32_t rangeEnd;
    uint8_t idleRegistered;  // the owner is on the idle-object list for us
};

constexpr uint32_t kPlayerClassRecordSize = kHostViewClassPartSize + sizeof(PlayerClassData);
constexpr uint32_t kPlayerInstanceSize = kHostViewInstancePartSize + sizeof(PlayerFields);

inline PlayerFields* FieldsOf(intptr_t player) {
    auto* block = *reinterpret_cast<uint8_t**>(player);
    return reinterpret_cast<PlayerFields*>(block + kHostViewInstancePartSize);
}

// One byte for the library: whether the movie engine started at install.
bool EngineAvailable();

// Host calls.
intptr_t SendTo(intptr_t via, intptr_t target, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0,
                intptr_t a4 = 0);
intptr_t OwnerOf(intptr_t player);
intptr_t SendToOwner(intptr_t player, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0,
                     intptr_t a4 = 0);
void PostOwnerRedraw(intptr_t player);
// Item of STR# 2516 into "the result", no failure raised.
void SetResultFromList(intptr_t player, int16_t item);
// Raises item of STR# 2516; does not return.
[[noreturn]] void RaisePlayerError(intptr_t player, int16_t item);

// The handlers.
QRV_PLUGIN_HANDLER(PlayerInit);
QRV_PLUGIN_HANDLER(PlayerSetRect);
QRV_PLUGIN_HANDLER(PlayerDispose);
QRV_PLUGIN_HANDLER(PlayerPlayTick);
QRV_PLUGIN_HANDLER(PlayerDraw);
QRV_PLUGIN_HANDLER(PlayerMouse);
QRV_PLUGIN_HANDLER(PlayerSetMovieBox);
QRV_PLUGIN_HANDLER(PlayerGetMovieBox);
QRV_PLUGIN_HANDLER(PlayerIgnoreProperty);
QRV_PLUGIN_HANDLER(PlayerChangeNotice);
QRV_PLUGIN_HANDLER(PlayerActivate);
QRV_PLUGIN_HANDLER(PlayerStop);
QRV_PLUGIN_HANDLER(PlayerStepFrames);
QRV_PLUGIN_HANDLER(PlayerPrepare);
QRV_PLUGIN_HANDLER(PlayerPlay);
QRV_PLUGIN_HANDLER(PlayerPause);
QRV_PLUGIN_HANDLER(PlayerRelease);
QRV_PLUGIN_HANDLER(PlayerSeek);
QRV_PLUGIN_HANDLER(PlayerGetVolume);
QRV_PLUGIN_HANDLER(PlayerSetVolume);
QRV_PLUGIN_HANDLER(PlayerSetControllerVisible);
QRV_PLUGIN_HANDLER(PlayerGetMovieFileInfo);
QRV_PLUGIN_HANDLER(PlayerGetPlayPosition);
QRV_PLUGIN_HANDLER(PlayerSetPlayPosition);
QRV_PLUGIN_HANDLER(PlayerSetAutoResize);
QRV_PLUGIN_HANDLER(PlayerSetPlayRate);
QRV_PLUGIN_HANDLER(PlayerSetStyle);
QRV_PLUGIN_HANDLER(PlayerSetPlayNumber);
QRV_PLUGIN_HANDLER(PlayerGetRect);
QRV_PLUGIN_HANDLER(PlayerGetDrawRect);
QRV_PLUGIN_HANDLER(PlayerGetScale);
QRV_PLUGIN_HANDLER(PlayerGetMovieDuration);
QRV_PLUGIN_HANDLER(PlayerGetPlayRate);
QRV_PLUGIN_HANDLER(PlayerPlaceMovie);
QRV_PLUGIN_HANDLER(PlayerSetPlayDirection);
QRV_PLUGIN_HANDLER(PlayerHasMovie);
QRV_PLUGIN_HANDLER(PlayerGetPlayDirection);
QRV_PLUGIN_HANDLER(PlayerGetPlayState);
QRV_PLUGIN_HANDLER(PlayerIsAvailable);

}  // namespace qrvmcqt
