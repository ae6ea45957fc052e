// plugins/timed/qrvmcqtp/player_class.cpp: the player's life, its
// place inside its owner and its answers about the movie it holds.
// FIXME: a movie is loaded only through the movie engine, which is not
// started yet, so movie stays 0 and only the paths without one run here.
#include <cstring>

#include "plugins/timed/qrvmcqtp/movie_player.h"

namespace qrvmcqt {
namespace {

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

int16_t LabelHeight(intptr_t player) { return static_cast<int16_t>(SendToOwner(player, msgGetLineHeight)); }

void SetOwnerRect(intptr_t player, const PlayerRect& rect) {
    const intptr_t owner = OwnerOf(player);
    if (owner == 0) return;
    PluginCall(player, kHostSendToClass, owner, kCardObjectClassCode, msgSetRect, Unit(&rect), 0, 0, 0, 0, 0, 0, 0);
}

// Lets the movie and its controller go; nothing to do while none is
// loaded, and nothing loads yet (see above).
void ReleaseMovie(intptr_t) {}

}  // namespace

QRV_PLUGIN_HANDLER(PlayerInit) {
    const intptr_t player = Self(receiver);
    PluginCall(player, kHostSendToClass, player, kViewClassCode, msgInit, 0, 0, 0, 0, 0, 0, 0, 0);
    PlayerFields* f = FieldsOf(player);
    std::memset(f, 0, sizeof *f);
    f->controllerHeight = kControllerBarHeight;
    f->playState = kStopped;
    // FIXME: the first player also hooks the card window for its
    // controllers, which come with the movie engine.
    return 0;
}

QRV_PLUGIN_HANDLER(PlayerDispose) {
    const intptr_t player = Self(receiver);
    ReleaseMovie(player);
    return PluginCall(player, kHostSendToClass, player, kViewClassCode, msgDispose, 0, 0, 0, 0, 0, 0, 0, 0);
}

// (the owner's whole rectangle): the owner takes it; the image would go in
// what the label band leaves.
QRV_PLUGIN_HANDLER(PlayerSetRect) {
    const intptr_t player = Self(receiver);
    const auto* asked = reinterpret_cast<const PlayerRect*>(a1);
    if (asked == nullptr) return 0;
    SetOwnerRect(player, *asked);
    return 0;
}

// (the movie box): the owner's rectangle becomes the box with the label
// band under it.
QRV_PLUGIN_HANDLER(PlayerSetMovieBox) {
    const intptr_t player = Self(receiver);
    const auto* asked = reinterpret_cast<const PlayerRect*>(a1);
    if (asked == nullptr) return 0;
    PlayerRect rect = *asked;
    PlayerFields* f = FieldsOf(player);
    f->savedBoxValid = 0;
    f->savedBox = PlayerRect{};
    rect.bottom = static_cast<int16_t>(rect.bottom + LabelHeight(player));
    SetOwnerRect(player, rect);
    if (FieldsOf(player)->playState != kPlaying) PostOwnerRedraw(player);
    return 0;
}

QRV_PLUGIN_HANDLER(PlayerGetMovieBox) { return SendToOwner(Self(receiver), msgGetMovieBox, a1); }

QRV_PLUGIN_HANDLER(PlayerIgnoreProperty) { return 0; }

QRV_PLUGIN_HANDLER(PlayerDraw) {
    const intptr_t player = Self(receiver);
    if (SendToOwner(player, msgGetVisible) == 0) return 0;
    if (FieldsOf(player)->savedBoxValid != 0) {
        const PlayerRect box = FieldsOf(player)->savedBox;
        SendTo(player, player, msgSetMovieBox, Unit(&box));
    }
    const intptr_t style = SendToOwner(player, msgGetMovieStyle);
    PlayerRect rect{};
    SendToOwner(player, msgGetRect, Unit(&rect));
    if (style == 3 || SendToOwner(player, msgHasOriginMoved) != 0) {
        SendTo(player, player, msgSetRect, Unit(&rect));
        if (FieldsOf(player)->savedBoxValid != 0) {
            const PlayerRect box = FieldsOf(player)->savedBox;
            SendTo(player, player, msgSetMovieBox, Unit(&box));
        }
    }
    return 0;
}

// (point, ...): without a controller the movie object takes every event.
QRV_PLUGIN_HANDLER(PlayerMouse) { return 0; }

QRV_PLUGIN_HANDLER(PlayerChangeNotice) { return 0; }

// (flag): deactivating a card's movie lets the movie go; activating follows
// a window whose content moved.
QRV_PLUGIN_HANDLER(PlayerActivate) {
    const intptr_t player = Self(receiver);
    if (a1 == 0) {
        if (SendToOwner(player, msgIsBackgroundPart) == 0) ReleaseMovie(player);
        return 0;
    }
    if (SendToOwner(player, msgHasOriginMoved) != 0) {
        PlayerRect rect{};
        SendToOwner(player, msgGetRect, Unit(&rect));
        SendTo(player, player, msgSetRect, Unit(&rect));
    }
    return 0;
}

QRV_PLUGIN_HANDLER(PlayerRelease) {
    ReleaseMovie(Self(receiver));
    return 0;
}

// (show): without a movie the box grows or shrinks by the bar at once.
QRV_PLUGIN_HANDLER(PlayerSetControllerVisible) {
    const intptr_t player = Self(receiver);
    PlayerRect box{};
    SendTo(player, player, msgGetMovieBox, Unit(&box));
    const int16_t moved = static_cast<int16_t>(box.bottom + (a1 != 0 ? kControllerBarHeight : -kControllerBarHeight));
    box.bottom = moved < box.top + 8 ? static_cast<int16_t>(box.top + 8) : moved;
    SendTo(player, player, msgSetMovieBox, Unit(&box));
    return 0;
}

QRV_PLUGIN_HANDLER(PlayerSetAutoResize) { return 0; }
QRV_PLUGIN_HANDLER(PlayerSetStyle) { return 0; }
QRV_PLUGIN_HANDLER(PlayerPlaceMovie) { return 0; }

// (rectangle): a box still to be applied, with the label band under it.
QRV_PLUGIN_HANDLER(PlayerGetRect) {
    const intptr_t player = Self(receiver);
    auto* rect = reinterpret_cast<PlayerRect*>(a1);
    if (rect == nullptr || FieldsOf(player)->savedBoxValid == 0) return 0;
    PlayerRect box = FieldsOf(player)->savedBox;
    box.bottom = static_cast<int16_t>(box.bottom + LabelHeight(player));
    *rect = box;
    return 0;
}

QRV_PLUGIN_HANDLER(PlayerGetDrawRect) {
    const intptr_t player = Self(receiver);
    auto* rect = reinterpret_cast<PlayerRect*>(a1);
    if (rect == nullptr || FieldsOf(player)->savedBoxValid == 0) return 0;
    PlayerRect box = FieldsOf(player)->savedBox;
    box.bottom = static_cast<int16_t>(box.bottom + LabelHeight(player));
    const PlayerRect mine = *rect;
    PluginSuiteCall(player, kHostPlgrSuite, kPlgrRectUnion, Unit(&mine), Unit(&box), Unit(rect));
    return 0;
}

QRV_PLUGIN_HANDLER(PlayerGetScale) {
    if (FieldsOf(Self(receiver))->movie == 0) return a1 != 0 ? a1 : kDefaultTimeScale;
    return 0;
}

QRV_PLUGIN_HANDLER(PlayerGetMovieDuration) {
    if (FieldsOf(Self(receiver))->movie == 0) return a1;
    return 0;
}

// (path, out duration, out time scale): 0 and both outs 0 when the file
// cannot be opened as a movie, as every file is without the engine.
QRV_PLUGIN_HANDLER(PlayerGetMovieFileInfo) {
    if (a2 != 0) *reinterpret_cast<int32_t*>(a2) = 0;
    if (a3 != 0) *reinterpret_cast<int32_t*>(a3) = 0;
    return 0;
}

QRV_PLUGIN_HANDLER(PlayerHasMovie) { return FieldsOf(Self(receiver))->movie != 0 ? 1 : 0; }
QRV_PLUGIN_HANDLER(PlayerGetPlayDirection) { return FieldsOf(Self(receiver))->direction; }
QRV_PLUGIN_HANDLER(PlayerGetPlayState) { return FieldsOf(Self(receiver))->playState; }
QRV_PLUGIN_HANDLER(PlayerIsAvailable) { return EngineAvailable() ? 1 : 0; }

}  // namespace qrvmcqt
