// plugins/timed/qrvmcqtp/player_class.cpp: the player's life, its place
// inside its owner, its drawing and its answers about the movie it holds.
// Placements made while the movie is not playing and outside edit mode
// wait in savedBox for the next draw, so that a move redraws once.
#include <cstring>

#include "core/host_interface.h"
#include "platform/qtw/qtw.h"
#include "plugins/timed/qrvmcqtp/movie_player.h"

namespace qrvmcqt {
namespace {

// Keeps a movie's image, its controller bar and its owner's rectangle in step. Requests to move or
// resize come in as messages; some are applied to the engine and the owner at once, others are
// stored as a pending box that the draw handler applies before it paints. Style, visibility and
// play range are asked of the owner when needed. The owner's rectangle includes a label band below
// the movie box, so the code adds or removes that band when it goes from one to the other. Fields
// are reached through the object's handle and looked up again after host calls rather than kept
// across them.
intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

int16_t AtLeast(int16_t value, int16_t least) { return value < least ? least : value; }

// PlayerGetMovieBox passes this question on to the owner, so a box still waiting in savedBox is
// not in the answer.
PlayerRect MovieBox(intptr_t player) {
    PlayerRect box{};
    SendTo(player, player, msgGetMovieBox, Unit(&box));
    return box;
}

// From movie box to owner's rectangle: a box with bottom 200 and a label of 14 gives bottom 214.
PlayerRect WithLabel(intptr_t player, PlayerRect rect) {
    rect.bottom = static_cast<int16_t>(rect.bottom + LabelHeight(player));
    return rect;
}

PlayerRect Union(intptr_t player, const PlayerRect& a, const PlayerRect& b) {
    PlayerRect both{};
    PluginSuiteCall(player, kHostPlgrSuite, kPlgrRectUnion, Unit(&a), Unit(&b), Unit(&both));
    return both;
}

// Style 4 has the bar whatever the visibility setting says; other styles follow the setting.
bool StyleShowsBar(intptr_t style, intptr_t shown) { return style == 4 || shown != 0; }

// Paints one frame as a picture into the card window, at a time that depends on whether the movie
// is prepared.
void DrawStillFrame(intptr_t player) {
    PlayerFields* f = FieldsOf(player);
    int32_t t = 0;
    if (f->prepared != 0) {
        // A prepared movie is not moved from its position; just the time of the frame is worked
        // out. A pending seek comes first, otherwise the end where play will begin: for start 600
        // and length 300 that is 600 forward and 900 backward.
        if (f->seekPending != 0) {
            t = f->pendingSeekTime;
        } else {
            int32_t start = 0;
            int32_t length = 0;
            int32_t total = 0;
            SendToOwner(player, msgGetPlayRange, Unit(&start), Unit(&length), Unit(&total), 0);
            t = SendToOwner(player, msgGetMovieDirection) == 0 ? start + length : start;
        }
    } else {
        // An unprepared movie does carry out the pending seek, so that the current time read next
        // reflects it.
        if (f->seekPending != 0) GoToMovieTime(player, f->pendingSeekTime);
        t = CurrentMovieTime(player);
    }
    const intptr_t picture = MovieToolboxCall(20, FieldsOf(player)->movie, t);
    RECT engineBox{};
    MovieToolboxCall(15, FieldsOf(player)->movie, Unit(&engineBox));
    // The platform's order is left, top, right, bottom and PlayerRect's is top, left, bottom,
    // right, so the sides are copied by name, here and back again below.
    PlayerRect box{static_cast<int16_t>(engineBox.top), static_cast<int16_t>(engineBox.left),
                   static_cast<int16_t>(engineBox.bottom), static_cast<int16_t>(engineBox.right)};
    SendToOwner(player, msgShiftRectToWindow, Unit(&box), 0);
    const RECT at{box.left, box.top, box.right, box.bottom};
    WindowHandlesRecord handles{};
    PluginCall(player, kHostGetWindowHandles, Unit(&handles));
    MovieToolboxCall(9, reinterpret_cast<intptr_t>(handles.portDC), picture, Unit(&at), 0, 0);
    MovieToolboxCall(40, picture);
}

}  // namespace

int16_t LabelHeight(intptr_t player) { return static_cast<int16_t>(SendToOwner(player, msgGetLineHeight)); }

// Sent to the card object class's own msgSetRect, passing by any handler of the owner's class.
// Without an owner nothing happens.
void SetOwnerRect(intptr_t player, const PlayerRect& rect) {
    const intptr_t owner = OwnerOf(player);
    if (owner == 0) return;
    PluginCall(player, kHostSendToClass, owner, kCardObjectClassCode, msgSetRect, Unit(&rect), 0, 0, 0, 0, 0, 0, 0);
}

QRV_PLUGIN_HANDLER(PlayerInit) {
    const intptr_t player = Self(receiver);
    // The view's part is set up first; the clearing below covers just the player's fields that
    // follow it.
    PluginCall(player, kHostSendToClass, player, kViewClassCode, msgInit, 0, 0, 0, 0, 0, 0, 0, 0);
    PlayerFields* f = FieldsOf(player);
    std::memset(f, 0, sizeof *f);
    f->controllerHeight = kControllerBarHeight;
    // Must be set after the clearing, because 0 means kPlaying.
    f->playState = kStopped;
    HookCardWindow(player);
    return 0;
}

QRV_PLUGIN_HANDLER(PlayerDispose) {
    const intptr_t player = Self(receiver);
    // The movie goes first, while the player's fields still exist; the view class then disposes of
    // the object.
    ReleaseMovie(player);
    return PluginCall(player, kHostSendToClass, player, kViewClassCode, msgDispose, 0, 0, 0, 0, 0, 0, 0, 0);
}

// (the owner's whole rectangle).
QRV_PLUGIN_HANDLER(PlayerSetRect) {
    const intptr_t player = Self(receiver);
    const auto* asked = reinterpret_cast<const PlayerRect*>(a1);
    if (asked == nullptr) return 0;
    PlayerRect rect = *asked;
    const int16_t label = LabelHeight(player);
    // The label band is not part of the image: for an asked bottom of 214 and a label of 14, the
    // image ends at 200 and the owner still gets 214.
    rect.bottom = static_cast<int16_t>(rect.bottom - label);
    bool deferred = false;
    if (FieldsOf(player)->movie != 0) {
        // A playing movie or one in edit mode is placed at once. Otherwise the image waits for a
        // draw, and the owner's drawing is batched while its rectangle changes.
        if (FieldsOf(player)->playState == kPlaying || SendToOwner(player, msgGetEditMode) != 0) {
            PlaceMovieImage(player, rect);
        } else {
            deferred = true;
            SendToOwner(player, msgDrawingBatch, 1);
        }
    }
    const PlayerRect image = rect;
    rect.bottom = static_cast<int16_t>(rect.bottom + label);
    SetOwnerRect(player, rect);
    if (deferred) {
        // Stored before the batch is closed, so that a draw following it already finds the new
        // box.
        FieldsOf(player)->savedBox = image;
        FieldsOf(player)->savedBoxValid = 1;
        SendToOwner(player, msgDrawingBatch, 0);
    }
    return 0;
}

// (the movie box).
QRV_PLUGIN_HANDLER(PlayerSetMovieBox) {
    const intptr_t player = Self(receiver);
    const auto* asked = reinterpret_cast<const PlayerRect*>(a1);
    if (asked == nullptr) return 0;
    PlayerRect rect = *asked;
    PlayerFields* f = FieldsOf(player);
    // A box given here replaces one that was waiting; left valid, the older box would be applied
    // over it by the next draw.
    f->savedBoxValid = 0;
    f->savedBox = PlayerRect{};
    if (f->movie != 0) {
        if (SendToOwner(player, msgGetMovieStyle) == 4) {
            PlaceMovieAndBar(player, rect);
        } else {
            PlaceMovieImage(player, rect);
        }
    }
    rect = WithLabel(player, rect);
    SetOwnerRect(player, rect);
    if (FieldsOf(player)->playState != kPlaying) PostOwnerRedraw(player);
    return 0;
}

QRV_PLUGIN_HANDLER(PlayerGetMovieBox) { return SendToOwner(Self(receiver), msgGetMovieBox, a1); }

QRV_PLUGIN_HANDLER(PlayerIgnoreProperty) { return 0; }

QRV_PLUGIN_HANDLER(PlayerDraw) {
    const intptr_t player = Self(receiver);
    // A hidden owner gets no frame and loses its bar. A waiting box is kept for the first draw
    // after it is shown again.
    if (SendToOwner(player, msgGetVisible) == 0) {
        if (BarShown(player)) ShowBar(player, false);
        return 0;
    }
    if (FieldsOf(player)->savedBoxValid != 0) {
        // Copied out before sending, because the handler of this message clears savedBox.
        const PlayerRect box = FieldsOf(player)->savedBox;
        SendTo(player, player, msgSetMovieBox, Unit(&box));
    }
    const intptr_t style = SendToOwner(player, msgGetMovieStyle);
    const intptr_t shown = SendToOwner(player, msgGetControllerVisible);
    PlayerRect rect{};
    SendToOwner(player, msgGetRect, Unit(&rect));
    if (style == 3 || SendToOwner(player, msgHasOriginMoved) != 0) {
        SendTo(player, player, msgSetRect, Unit(&rect));
        // Tested a second time because msgSetRect may itself have put its box off; this applies it
        // in the same draw instead of the next one.
        if (FieldsOf(player)->savedBoxValid != 0) {
            const PlayerRect box = FieldsOf(player)->savedBox;
            SendTo(player, player, msgSetMovieBox, Unit(&box));
        }
    }
    const PlayerFields* f = FieldsOf(player);
    // A stopped movie paints a frame here just for printing, and a playing one when it has a
    // controller or is printing.
    const bool still = f->movie != 0 && (f->playState == kReady || (f->playState == kPlaying && f->controller != 0) ||
                                         PluginCall(player, kHostIsPrinting) != 0);
    if (still) {
        // Filled once, with the owner's owner; PlayerChangeNotice compares notices against the
        // object that holds this card.
        if (FieldsOf(player)->watchedCard == 0) FieldsOf(player)->watchedCard = SendTo(player, OwnerOf(player), msgGetOwner);
        const bool edit = SendToOwner(player, msgGetEditMode) != 0;
        if (!edit && StyleShowsBar(style, shown)) {
            if (!BarShown(player)) ShowBar(player, true);
        } else if (BarShown(player)) {
            ShowBar(player, false);
        }
        DrawStillFrame(player);
    }
    if (FieldsOf(player)->controller != 0) {
        if (StyleShowsBar(style, shown) && !BarShown(player)) ShowBar(player, true);
        if (!StyleShowsBar(style, shown) && BarShown(player)) ShowBar(player, false);
    }
    return 0;
}

// (point, ...): 0 inside the movie's box, where the controller takes the
// event; 1 outside.
QRV_PLUGIN_HANDLER(PlayerMouse) {
    const intptr_t player = Self(receiver);
    const auto* point = reinterpret_cast<const PlayerPoint*>(a1);
    // With no controller or no point the answer is 0 as well, the same as for a hit.
    if (FieldsOf(player)->controller == 0 || point == nullptr) return 0;
    RECT engineBox{};
    MovieToolboxCall(15, FieldsOf(player)->movie, Unit(&engineBox));
    PlayerRect box{static_cast<int16_t>(engineBox.top), static_cast<int16_t>(engineBox.left),
                   static_cast<int16_t>(engineBox.bottom), static_cast<int16_t>(engineBox.right)};
    SendToOwner(player, msgMapRectToWindow, Unit(&box), 0);
    // The right and bottom edges lie outside: with top 10 and bottom 50, v 49 is a hit and v 50 is
    // not.
    const bool inside = point->v >= box.top && point->v < box.bottom && point->h >= box.left && point->h < box.right;
    return inside ? 0 : 1;
}

// (sender, ...): the window holding the watched card moved its view.
QRV_PLUGIN_HANDLER(PlayerChangeNotice) {
    const intptr_t player = Self(receiver);
    const PlayerFields* f = FieldsOf(player);
    // A movie that is not playing is left to PlayerDraw, which asks the owner whether its origin
    // moved.
    if (f->watchedCard == 0 || f->playState != kPlaying) return 0;
    if (a1 != SendTo(player, f->watchedCard, msgGetOwner)) return 0;
    PlaceMovieImage(player, MovieBox(player));
    return 0;
}

// (flag): deactivating a card's movie lets the movie go; activating follows
// a window whose content moved.
QRV_PLUGIN_HANDLER(PlayerActivate) {
    const intptr_t player = Self(receiver);
    if (a1 == 0) {
        // A background part keeps its movie on deactivation.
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

// (show): the box grows or shrinks by the bar, never below 8 high; with a
// movie the change waits for the next draw.
QRV_PLUGIN_HANDLER(PlayerSetControllerVisible) {
    const intptr_t player = Self(receiver);
    const PlayerRect box = MovieBox(player);
    PlayerRect moved = box;
    // The floor matters when hiding the bar on a low box: top 100 and bottom 110 would give 92,
    // above the top, and is raised to 108.
    moved.bottom = AtLeast(static_cast<int16_t>(box.bottom + (a1 != 0 ? kControllerBarHeight : -kControllerBarHeight)),
                           static_cast<int16_t>(box.top + 8));
    if (FieldsOf(player)->movie == 0) {
        SendTo(player, player, msgSetMovieBox, Unit(&moved));
        return 0;
    }
    FieldsOf(player)->savedBox = moved;
    FieldsOf(player)->savedBoxValid = 1;
    // Of the two boxes the taller one is redrawn, so that hiding the bar also repaints the strip
    // it leaves.
    const PlayerRect area = WithLabel(player, a1 != 0 ? moved : box);
    SendTo(player, player, msgRedrawArea, Unit(&area));
    return 0;
}

// (on).
QRV_PLUGIN_HANDLER(PlayerSetAutoResize) {
    const intptr_t player = Self(receiver);
    if (a1 == 0 || FieldsOf(player)->movie == 0) return 0;
    PlayerRect natural = NaturalBoxAtOwner(player);
    PlayerRect owner{};
    SendToOwner(player, msgGetRect, Unit(&owner));
    // PlayerRect is four 16-bit fields without padding, so comparing bytes compares the sides.
    // When they already agree nothing is placed or redrawn.
    if (std::memcmp(&natural, &owner, sizeof natural) == 0) return 0;
    PlaceMovieImage(player, natural);
    if (StyleShowsBar(SendToOwner(player, msgGetMovieStyle), SendToOwner(player, msgGetControllerVisible)) &&
        FieldsOf(player)->controller != 0) {
        // The natural box is the image alone; the bar is added below it, so a bottom of 240
        // becomes 258 with a bar of 18.
        natural.bottom = static_cast<int16_t>(natural.bottom + FieldsOf(player)->controllerHeight);
    }
    SendTo(player, player, msgSetMovieBox, Unit(&natural));
    PostOwnerRedraw(player);
    return 0;
}

// (new style, autoresize).
QRV_PLUGIN_HANDLER(PlayerSetStyle) {
    const intptr_t player = Self(receiver);
    if (FieldsOf(player)->movie == 0) return 0;
    const PlayerRect previous = MovieBox(player);
    PlayerRect box = previous;
    // With autoresize the new box starts from the movie's natural size, otherwise from the present
    // one. Style 4 counts the bar as part of the box, hence the added height.
    if (a2 != 0) {
        box = NaturalBoxAtOwner(player);
        if (a1 == 4) box.bottom = static_cast<int16_t>(box.bottom + FieldsOf(player)->controllerHeight);
    }
    if (a1 == 4) {
        FieldsOf(player)->savedBox = box;
        FieldsOf(player)->savedBoxValid = 1;
        // The union takes in the previous box, so that whatever a smaller new box uncovers is
        // repainted too.
        const PlayerRect area = Union(player, WithLabel(player, box), previous);
        SendToOwner(player, msgRedrawArea, Unit(&area));
    } else {
        // Other styles apply the box now, and a waiting one is dropped.
        FieldsOf(player)->savedBoxValid = 0;
        SendTo(player, player, msgSetMovieBox, Unit(&box));
    }
    return 0;
}

// Moves the image alone: the owner's rectangle and any waiting box stay as they are.
QRV_PLUGIN_HANDLER(PlayerPlaceMovie) {
    const auto* rect = reinterpret_cast<const PlayerRect*>(a1);
    if (rect != nullptr && FieldsOf(Self(receiver))->movie != 0) PlaceMovieImage(Self(receiver), *rect);
    return 0;
}

// (rectangle): a box still to be applied, with the label band under it.
QRV_PLUGIN_HANDLER(PlayerGetRect) {
    const intptr_t player = Self(receiver);
    auto* rect = reinterpret_cast<PlayerRect*>(a1);
    // With no box waiting the caller's rectangle is left untouched, so it should hold the current
    // answer beforehand.
    if (rect == nullptr || FieldsOf(player)->savedBoxValid == 0) return 0;
    *rect = WithLabel(player, FieldsOf(player)->savedBox);
    return 0;
}

// While a box waits, the caller's rectangle is widened to cover it as well, so that one draw
// reaches both the old place and the new.
QRV_PLUGIN_HANDLER(PlayerGetDrawRect) {
    const intptr_t player = Self(receiver);
    auto* rect = reinterpret_cast<PlayerRect*>(a1);
    if (rect == nullptr || FieldsOf(player)->savedBoxValid == 0) return 0;
    const PlayerRect box = WithLabel(player, FieldsOf(player)->savedBox);
    const PlayerRect mine = *rect;
    *rect = Union(player, mine, box);
    return 0;
}

QRV_PLUGIN_HANDLER(PlayerGetScale) {
    const uint32_t movie = FieldsOf(Self(receiver))->movie;
    // Without a movie a scale passed in comes back unchanged.
    if (movie == 0) return a1 != 0 ? a1 : kDefaultTimeScale;
    return MovieToolboxCall(28, movie);
}

QRV_PLUGIN_HANDLER(PlayerGetMovieDuration) {
    const uint32_t movie = FieldsOf(Self(receiver))->movie;
    // Without a movie the caller's own duration is handed back.
    if (movie == 0) return a1;
    return MovieToolboxCall(18, movie);
}

// (path, out duration, out time scale): the file opened as a movie and
// let go again; 0 with both outs 0 when it is none.
QRV_PLUGIN_HANDLER(PlayerGetMovieFileInfo) {
    auto* duration = reinterpret_cast<int32_t*>(a2);
    auto* scale = reinterpret_cast<int32_t*>(a3);
    // Cleared first, so that each early return below leaves both outs at 0. Either pointer may be
    // null.
    if (duration != nullptr) *duration = 0;
    if (scale != nullptr) *scale = 0;
    const auto* path = reinterpret_cast<const uint8_t*>(a1);
    if (path == nullptr || path[0] == 0) return 0;
    char name[256] = {};
    // The path is a Pascal string of at most 255 bytes; in the zeroed 256-byte buffer the copy
    // always keeps an ending zero.
    std::memcpy(name, path + 1, path[0]);
    uint16_t file = 0;
    if (MovieToolboxCall(44, Unit(name), Unit(&file), 0) != 0) return 0;
    uint32_t movie = 0;
    const intptr_t made = MovieToolboxCall(42, Unit(&movie), file, 0, 0, 0, 0, 0, 0);
    // Done before the result is tested, so that the file is let go even when no movie came of it.
    MovieToolboxCall(2, file);
    if (made != 0 || movie == 0) return 0;
    if (duration != nullptr) *duration = static_cast<int32_t>(MovieToolboxCall(18, movie));
    if (scale != nullptr) *scale = static_cast<int32_t>(MovieToolboxCall(28, movie));
    // The movie is let go after both values are read; the one the player holds is not involved.
    MovieToolboxCall(7, movie);
    return 1;
}

QRV_PLUGIN_HANDLER(PlayerHasMovie) { return FieldsOf(Self(receiver))->movie != 0 ? 1 : 0; }
QRV_PLUGIN_HANDLER(PlayerGetPlayDirection) { return FieldsOf(Self(receiver))->direction; }
QRV_PLUGIN_HANDLER(PlayerGetPlayState) { return FieldsOf(Self(receiver))->playState; }
// The answer is the library's, shared by its players, and says nothing about a loaded movie.
QRV_PLUGIN_HANDLER(PlayerIsAvailable) { return EngineAvailable() ? 1 : 0; }

}  // namespace qrvmcqt
