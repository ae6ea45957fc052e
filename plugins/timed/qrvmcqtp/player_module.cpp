// plugins/timed/qrvmcqtp/player_module.cpp: the library's install entry,
// which makes the plain class 'MVQT' under the view class and adds its
// handlers, and the host calls the handlers share.
#include <iterator>

#include "plugins/common/install_support.h"
#include "plugins/timed/qrvmcqtp/movie_player.h"

namespace qrvmcqt {
namespace {

constexpr uint32_t kMethodCountHint = 47;

// Set once by the install entry. While it is 0, LoadMovie answers kUnavailable before it touches
// the engine.
uint8_t gEngineAvailable = 0;

// Maps each message to its function. Some functions serve several messages: the three mouse
// messages share PlayerMouse, and both property messages share PlayerIgnoreProperty.
constexpr HandlerEntry kHandlers[] = {
    {msgInit, PlayerInit},
    {msgSetRect, PlayerSetRect},
    {msgDispose, PlayerDispose},
    {msgPlayTick, PlayerPlayTick},
    {msgDraw, PlayerDraw},
    {msgMouseUp, PlayerMouse},
    {msgMouseDown, PlayerMouse},
    {msgMouseStillDown, PlayerMouse},
    {msgSetMovieBox, PlayerSetMovieBox},
    {msgGetMovieBox, PlayerGetMovieBox},
    {msgGetProperty, PlayerIgnoreProperty},
    {msgSetProperty, PlayerIgnoreProperty},
    {msgChangeNotice, PlayerChangeNotice},
    {msgActivate, PlayerActivate},
    {msgStop, PlayerStop},
    {msgStepFrames, PlayerStepFrames},
    {msgPrepare, PlayerPrepare},
    {msgPlay, PlayerPlay},
    {msgPause, PlayerPause},
    {msgRelease, PlayerRelease},
    {msgSeek, PlayerSeek},
    {msgGetVolume, PlayerGetVolume},
    {msgSetVolume, PlayerSetVolume},
    {msgSetControllerVisible, PlayerSetControllerVisible},
    {msgGetMovieFileInfo, PlayerGetMovieFileInfo},
    {msgGetPlayPosition, PlayerGetPlayPosition},
    {msgSetPlayPosition, PlayerSetPlayPosition},
    {qrvmovie::msgSetAutoResize, PlayerSetAutoResize},
    {msgSetPlayRate, PlayerSetPlayRate},
    {msgSetStyle, PlayerSetStyle},
    {msgSetPlayNumber, PlayerSetPlayNumber},
    {msgGetRect, PlayerGetRect},
    {msgGetDrawRect, PlayerGetDrawRect},
    {msgGetScale, PlayerGetScale},
    {msgGetMovieDuration, PlayerGetMovieDuration},
    {msgGetPlayRate, PlayerGetPlayRate},
    {msgPlaceMovie, PlayerPlaceMovie},
    {msgSetPlayDirection, PlayerSetPlayDirection},
    {msgHasMovie, PlayerHasMovie},
    {msgGetPlayDirection, PlayerGetPlayDirection},
    {msgGetPlayState, PlayerGetPlayState},
    {msgIsPlayerAvailable, PlayerIsAvailable},
};
// Stops the build when an entry is added or dropped without this number being changed too.
static_assert(std::size(kHandlers) == 42);

}  // namespace

bool EngineAvailable() { return gEngineAvailable != 0; }

// The host is called through the first object and the message goes to the second, so a player can
// address its owner, a card or a window. Four arguments are carried; the remaining slots are
// filled with zeros.
intptr_t SendTo(intptr_t via, intptr_t target, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4) {
    return PluginCall(via, kHostSendUnlessNull, target, selector, a1, a2, a3, a4, 0, 0, 0, 0);
}

// Asked by message on each call and not stored. The answer can be 0, which callers test before
// using it as an object.
intptr_t OwnerOf(intptr_t player) { return SendTo(player, player, msgGetOwner); }

intptr_t SendToOwner(intptr_t player, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4) {
    return SendTo(player, OwnerOf(player), selector, a1, a2, a3, a4);
}

void PostOwnerRedraw(intptr_t player) {
    const intptr_t owner = OwnerOf(player);
    if (owner != 0) PluginCall(player, kHostPostRedraw, owner);
}

// Puts the text in "the result" and returns, so the caller has to leave by itself.
// RaisePlayerError is the one that breaks off.
void SetResultFromList(intptr_t player, int16_t item) {
    uint8_t text[256] = {};
    PluginCall(player, kHostStringFromList, Unit(text), kPlayerStringList, item);
    PluginSuiteCall(player, kHostLangSuite, kLangSetResult, Unit(text));
}

// The host's failure call does not come back, and the compiler is told so. Callers can therefore
// use this as a guard with no return after it.
void RaisePlayerError(intptr_t player, int16_t item) {
    PluginCall(player, kHostRaiseFailureFromList, kPlayerStringList, item);
    __builtin_unreachable();
}

}  // namespace qrvmcqt

using namespace qrvmcqt;

// The class is made first, since its record takes the engine flag and the handlers are added to
// it. A refused host or a failed class creation ends the install before the movie engine is
// started.
QRV_EXPORT int32_t KLVOINSTALL(intptr_t rootObject) {
    if (!PluginHostAccepted(rootObject)) return kInstallRefused;
    const intptr_t player = PluginCall(rootObject, kHostCreateClass, kMvqtClassCode, kViewClassCode,
                                       kPlayerClassRecordSize, kMethodCountHint, kPlayerInstanceSize);
    if (player == 0) return kInstallRefused;
    // An engine that does not start leaves the class installed, and every
    // load fails.
    gEngineAvailable = StartMovieEngineAtInstall(rootObject) ? 1 : 0;
    // The player's own class data begins right behind the view class's part of the record, hence
    // the offset in bytes.
    reinterpret_cast<PlayerClassData*>(reinterpret_cast<uint8_t*>(player) + kHostViewClassPartSize)->engineAvailable =
        gEngineAvailable;
    AddHandlers(rootObject, player, kHandlers);
    FinishInstall(rootObject);
    return kInstallDone;
}
