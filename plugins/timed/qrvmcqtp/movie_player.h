// plugins/timed/qrvmcqtp/movie_player.h: the movie player 'MVQT', a
// view that a movie object makes for itself and owns. The player keeps no
// settings: it asks its owner, the movie, whenever it needs one. Its fields
// follow the view's; times are in the movie's time units and rectangles in
// the owner's card coordinates.
#pragma once
#include <cstdint>

#include "plugins/common/movie_protocol.h"
#include "platform/win_types.h"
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

struct PlayerPoint {
    int16_t v;
    int16_t h;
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
// Starts the movie engine and tests its version (at install); a failure
// is shown in a message box over the card window. Answers whether movies
// can be played.
bool StartMovieEngineAtInstall(intptr_t root);
// The start-up texts: an error, or a version below kLeastEngineVersion.
constexpr uint32_t kLeastEngineVersion = 0x2001;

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

// The movie engine's side (player_engine.cpp). Rectangles cross to the
// engine in window coordinates and the platform's order.
enum LoadOutcome { kLoaded = 0, kUnavailable = 1, kLoadFailed = 2 };
LoadOutcome LoadMovie(intptr_t player);
void ReleaseMovie(intptr_t player);
RECT ToWindowRect(intptr_t player, PlayerRect rect);
PlayerRect ToCardRect(intptr_t player, const RECT& rect);
void PlaceMovieImage(intptr_t player, const PlayerRect& rect);
// The controller's rectangle of movie and bar, as PlaceMovieImage sets it
// while the bar is shown.
void PlaceMovieAndBar(intptr_t player, const PlayerRect& rect);
PlayerRect NaturalBoxAtOwner(intptr_t player);
// Raises item 4 without a movie.
void GoToMovieTime(intptr_t player, double time);
double GetMovieRateValue(intptr_t player);
void SetMovieRateValue(intptr_t player, double rate);
void SetPlaySelection(intptr_t player, int32_t start, int32_t duration);
// 0 none, 1 loop, 2 back and forth.
void SetLoopMode(intptr_t player, int mode);
void PollPlayingState(intptr_t player);
int32_t CurrentMovieTime(intptr_t player);
// Readies the movie to play from the time at the rate (1.0 or -1.0).
void PrerollMovie(intptr_t player, int32_t time, double rate);
bool BarShown(intptr_t player);
void ShowBar(intptr_t player, bool show);
int16_t LabelHeight(intptr_t player);
void SetOwnerRect(intptr_t player, const PlayerRect& rect);
void SendScriptMessage(intptr_t player, const uint8_t* pascalName);
// Leaves the window that holds the owner's card, when it watched it.
void StopBeingDependent(intptr_t player);
void HaltPlaying(intptr_t player, uint8_t state);

// The card window hook and the controllers it serves (player_window_hook.cpp).
void HookCardWindow(intptr_t player);
void AddToControllerList(intptr_t player);
void RemoveFromControllerList(intptr_t player);
// Entries now, for the tests of the list.
int32_t ControllerListCount();
int16_t PlayerActionFilter(uint32_t controller, int16_t action, intptr_t parameter, intptr_t reference);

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
