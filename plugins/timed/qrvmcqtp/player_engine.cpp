// plugins/timed/qrvmcqtp/player_engine.cpp: the player's calls into the
// movie engine: starting it at install, loading a movie with its
// controller and letting them go, placing the image and the bar, going to
// a time, the rate, the selection and the loop mode. The engine works in
// window coordinates and the platform's rectangle order; the owner
// converts to and from its card's coordinates.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/host_interface.h"
#include "platform/qtw/qtw.h"
#include "platform/user/user.h"
#include "platform/user/dialogs.h"
#include "plugins/timed/qrvmcqtp/movie_player.h"

namespace qrvmcqt {
namespace {

// Toolbox and controller entries.
enum : int {
    kCloseMovieFile = 2,
    kDisposeMovie = 7,
    kStartToolbox = 11,
    kGetMovieBox = 15,
    kGetTimeScale = 28,
    kNewMovieFromFile = 42,
    kOpenMovieFile = 44,
    kPreroll = 47,
    kSetActive = 49,
    kSetMovieBox = 50,
    kGetMovieTime = 54,
    kDisposeController = 55,
    kNewController = 56,
};
enum : int {
    kAction = 1,
    kGetInfo = 5,
    kIsBarShown = 8,
    kSetFilter = 16,
    kSetControllerRect = 18,
    kAttachMovie = 19,
    kSetBarShown = 20,
};
enum : int16_t {
    kPlayAction = 8,
    kGoToTime = 12,
    kSetLooping = 21,
    kSetPalindrome = 23,
    kSetGrowLimits = 25,
    kSetSelectionStart = 29,
    kSetSelectionDuration = 30,
    kSelectionOnly = 34,
    kGetRate = 42,
};
constexpr uint32_t kFlagsBarHidden = 8;
constexpr uint32_t kFlagsFitted = 10;        // top left, scaled to fit
constexpr uint32_t kFlagsFittedHidden = 11;  // and the bar hidden
// Rates pass to and from the controller as signed 16.16 fixed point: 0x00010000 is 1.0, 0x00008000
// is half speed, and a negative number plays backward.
constexpr int32_t kUnitRate = 0x00010000;

// The handle is read from the player's fields at the moment of the call and passed on even when it
// is 0, so a caller that may run without a controller tests the field first, as BarShown and
// ShowBar do.
intptr_t Controller(intptr_t player, int entry, intptr_t a2 = 0, intptr_t a3 = 0, intptr_t a4 = 0, intptr_t a5 = 0) {
    return MovieControllerCall(entry, FieldsOf(player)->controller, a2, a3, a4, a5);
}

// What the parameter holds depends on the action: the value itself for a rate or an on/off switch,
// the address of a record or variable for times, rectangles and values read back.
intptr_t Perform(intptr_t player, int16_t action, intptr_t parameter) {
    return Controller(player, kAction, action, parameter);
}

// Times are counted in the movie's own units, so the movie's scale travels with the number. At a
// scale of 600 units a second, a time of 1200 is two seconds. The movie must be loaded, because
// the scale is asked of it.
MovieTimeRecord TimeRecord(intptr_t player, int32_t time) {
    const auto scale = static_cast<int32_t>(MovieToolboxCall(kGetTimeScale, FieldsOf(player)->movie));
    return MovieTimeRecord{static_cast<uint32_t>(time), 0, scale, 0xFFFFFFFF};
}

// Style 4 counts as having a bar even when the owner's controller property is off.
bool BarWanted(intptr_t player) {
    return SendToOwner(player, msgGetMovieStyle) == 4 || SendToOwner(player, msgGetControllerVisible) != 0;
}

// The handle is cleared together with the disposal because a nonzero movie field is the test for
// "a movie is loaded" throughout the player. A controller still attached has to be disposed of
// first, as ReleaseMovie does.
void DisposeOfMovie(intptr_t player) {
    MovieToolboxCall(kDisposeMovie, FieldsOf(player)->movie);
    FieldsOf(player)->movie = 0;
}

// Fills the movie, controller and box fields, or returns false with the movie field at 0. With
// auto resize the movie keeps its natural size and the controller is built around it; without it
// the movie is scaled into the box the player already has. Expects that no movie is loaded, which
// LoadMovie checks.
bool OpenMovieAndController(intptr_t player, HWND window) {
    const intptr_t style = SendToOwner(player, msgGetMovieStyle);
    const bool shown = SendToOwner(player, msgGetControllerVisible) != 0;
    const bool autoResize = SendToOwner(player, msgGetAutoResize) != 0;
    const auto* path = reinterpret_cast<const uint8_t*>(SendToOwner(player, msgGetMovieFilePath));
    // The path is a Pascal string: its first byte is the length, and a length of 0 means that no
    // file has been set.
    if (path == nullptr || path[0] == 0) return false;
    // The length byte is at most 255, so the copy leaves at least one zero at the end and the
    // engine gets a terminated string.
    char name[256] = {};
    std::memcpy(name, path + 1, path[0]);
    uint16_t file = 0;
    if (MovieToolboxCall(kOpenMovieFile, Unit(name), Unit(&file), 0) != 0) return false;
    uint32_t movie = 0;
    const intptr_t made = MovieToolboxCall(kNewMovieFromFile, Unit(&movie), file, 0, 0, 0, 0, 0, 0);
    // Closed before the outcome is looked at, so the file is released on the failure path as well.
    // The movie does not need it open from here on.
    MovieToolboxCall(kCloseMovieFile, file);
    if (made != 0 || movie == 0) return false;
    FieldsOf(player)->movie = movie;
    RECT natural{};
    MovieToolboxCall(kGetMovieBox, movie, Unit(&natural));
    // Taken before anything places the movie, as setting the movie's box would replace these
    // numbers. NaturalBoxAtOwner works out the natural size from them later. RECT runs left, top,
    // right, bottom, while PlayerRect runs top, left, bottom, right.
    FieldsOf(player)->naturalBox = PlayerRect{static_cast<int16_t>(natural.top), static_cast<int16_t>(natural.left),
                                              static_cast<int16_t>(natural.bottom),
                                              static_cast<int16_t>(natural.right)};
    if (autoResize) {
        const PlayerRect box = NaturalBoxAtOwner(player);
        // The box goes through the player's own handler and is read back below, so the controller
        // is laid out on the box as that handler reports it.
        SendTo(player, player, msgSetMovieBox, Unit(&box));
    }
    PlayerRect box{};
    SendTo(player, player, msgGetMovieBox, Unit(&box));
    RECT rect = ToWindowRect(player, box);
    // An image at its natural size leaves no room for the bar, so the rectangle grows downward by
    // the bar's height. Without auto resize the rectangle stays as it is and movie and bar share
    // it.
    if (autoResize && (style == 4 || shown)) rect.bottom += kControllerBarHeight;
    uint32_t controller = 0;
    if (autoResize) {
        // The controller is made with no movie, which is attached afterwards at the rectangle's
        // top left corner. The rectangle is set again last, after the movie is in.
        controller = static_cast<uint32_t>(MovieToolboxCall(kNewController, 0, Unit(&rect), kFlagsBarHidden, 0,
                                                            reinterpret_cast<intptr_t>(window)));
        if (controller == 0) {
            DisposeOfMovie(player);
            return false;
        }
        POINT at{rect.left, rect.top};
        MovieControllerCall(kAttachMovie, controller, movie, reinterpret_cast<intptr_t>(window), Unit(&at));
        MovieControllerCall(kSetControllerRect, controller, Unit(&rect));
    } else {
        const bool bar = style == 4 || shown;
        controller = static_cast<uint32_t>(MovieToolboxCall(kNewController, movie, Unit(&rect),
                                                            bar ? kFlagsFitted : kFlagsFittedHidden, 0,
                                                            reinterpret_cast<intptr_t>(window)));
        // Without a bar a movie can do without its controller, so a failure here counts only when
        // a bar is wanted. This is why the rest of the player must expect a loaded movie whose
        // controller is 0.
        if (controller == 0 && bar) {
            DisposeOfMovie(player);
            return false;
        }
    }
    FieldsOf(player)->controller = controller;
    MovieToolboxCall(kSetActive, movie, 1);
    if (controller != 0) {
        // The player is handed over as the filter's reference value, so that one filter function
        // can serve several players.
        MovieControllerCall(kSetFilter, controller, reinterpret_cast<intptr_t>(PlayerActionFilter), player);
        // An empty limit rectangle leaves the controller without a grow box.
        RECT none{};
        Perform(player, kSetGrowLimits, Unit(&none));
        // The list holds a player exactly while it holds a controller.
        AddToControllerList(player);
    }
    // A visible controller is enough by itself, while style 4 counts only with auto resize. The
    // saved rectangle includes any bar height added above and is kept in the card's coordinates.
    if ((autoResize && style == 4) || shown) {
        FieldsOf(player)->savedBox = ToCardRect(player, rect);
        FieldsOf(player)->savedBoxValid = 1;
    }
    FieldsOf(player)->controllerHeight = kControllerBarHeight;
    return true;
}

}  // namespace

// Returns true only when the engine starts, is at least the least accepted version, and its
// toolbox starts too. The first two failures are told to the user in a message box; a toolbox
// failure just returns false.
bool StartMovieEngineAtInstall(intptr_t root) {
    uint32_t version = 0;
    const int32_t error = StartMovieEngine(&version);
    if (error == 0 && version >= kLeastEngineVersion) return MovieToolboxCall(kStartToolbox) == 0;
    char text[96] = {};
    if (error != 0) {
        std::snprintf(text, sizeof text, "QTW Initialization Error: %ld. Is it installed?", static_cast<long>(error));
    } else {
        // The version is split into its two 16-bit halves: 0x05008000 is shown as 0x0500:8000.
        std::snprintf(text, sizeof text, "Unsupported QTW Version: 0x%04X:%04X.", version >> 16, version & 0xFFFF);
    }
    WindowHandlesRecord handles{};
    PluginCall(root, kHostGetWindowHandles, Unit(&handles));
    MessageBox(handles.cardWindow, text, "Movie Object Initialization", MB_OK);
    return false;
}

// The owner maps the rectangle in place, and since it is passed by value the caller's rectangle
// stays unchanged. The last argument picks the direction: 1 to the window, 0 back to the card.
RECT ToWindowRect(intptr_t player, PlayerRect rect) {
    SendToOwner(player, msgMapRectToWindow, Unit(&rect), 1);
    return RECT{rect.left, rect.top, rect.right, rect.bottom};
}

// Coordinates are narrowed to 16 bits before the owner maps them, so the rectangle has to lie
// within that range.
PlayerRect ToCardRect(intptr_t player, const RECT& rect) {
    PlayerRect card{static_cast<int16_t>(rect.top), static_cast<int16_t>(rect.left), static_cast<int16_t>(rect.bottom),
                    static_cast<int16_t>(rect.right)};
    SendToOwner(player, msgMapRectToWindow, Unit(&card), 0);
    return card;
}

// May be called repeatedly: a movie already loaded gives kLoaded at once, without touching the
// play state or telling the owner again. A fresh load leaves the player ready at the owner's
// direction with no plays remaining.
LoadOutcome LoadMovie(intptr_t player) {
    if (!EngineAvailable()) return kUnavailable;
    if (FieldsOf(player)->movie != 0) return kLoaded;
    WindowHandlesRecord handles{};
    PluginCall(player, kHostGetWindowHandles, Unit(&handles));
    if (!OpenMovieAndController(player, handles.cardWindow)) return kLoadFailed;
    PlayerFields* f = FieldsOf(player);
    f->playState = kReady;
    f->remainingPlays = 0;
    f->direction = SendToOwner(player, msgGetMovieDirection) != 0 ? 1 : 0;
    SendToOwner(player, msgMovieLoaded);
    PostOwnerRedraw(player);
    return kLoaded;
}

// Undoes LoadMovie, and does nothing when no movie is loaded. The player leaves the controller
// list before its controller goes, and the controller goes before the movie it shows. The play
// state is read before it is reset, because only a playing movie has to be taken off the window's
// dependents. A pending seek is dropped.
void ReleaseMovie(intptr_t player) {
    PlayerFields* f = FieldsOf(player);
    if (f->movie == 0) return;
    if (f->controller != 0) {
        RemoveFromControllerList(player);
        MovieToolboxCall(kDisposeController, f->controller);
        f->controller = 0;
    }
    if (f->playState == kPlaying) StopBeingDependent(player);
    DisposeOfMovie(player);
    const intptr_t owner = OwnerOf(player);
    if (owner != 0) PluginCall(player, kHostRemoveIdleObject, owner);
    f = FieldsOf(player);
    f->idleRegistered = 0;
    f->prepared = 0;
    f->seekPending = 0;
    f->pendingSeekTime = 0;
    f->playState = kStopped;
    PostOwnerRedraw(player);
}

bool BarShown(intptr_t player) { return FieldsOf(player)->controller != 0 && Controller(player, kIsBarShown) != 0; }

void ShowBar(intptr_t player, bool show) {
    if (FieldsOf(player)->controller != 0) Controller(player, kSetBarShown, show ? 1 : 0);
}

void PlaceMovieAndBar(intptr_t player, const PlayerRect& rect) {
    RECT r = ToWindowRect(player, rect);
    // The bar is shown while the rectangle is set, so that the movie keeps
    // the bar's room under it.
    const bool hidden = !BarShown(player);
    if (hidden) {
        RECT shorter = r;
        // Example with a bar height of 16: for a rectangle from 0 to 240 the hidden controller is
        // first set to 224, then the bar is shown and the full 240 is set. The movie keeps 224 and
        // the last 16 belong to the bar, which is hidden again at the end.
        shorter.bottom -= FieldsOf(player)->controllerHeight;
        Controller(player, kSetControllerRect, Unit(&shorter));
        ShowBar(player, true);
    }
    Controller(player, kSetControllerRect, Unit(&r));
    if (hidden) ShowBar(player, false);
}

// With a visible controller the image is placed through it, bar included. Otherwise the movie's
// box is set directly and the controller is left out.
void PlaceMovieImage(intptr_t player, const PlayerRect& rect) {
    if (SendToOwner(player, msgGetControllerVisible) != 0) {
        PlaceMovieAndBar(player, rect);
        return;
    }
    RECT r = ToWindowRect(player, rect);
    MovieToolboxCall(kSetMovieBox, FieldsOf(player)->movie, Unit(&r));
}

// Gives a box of the movie's natural size at the owner's top left corner. The sum is done in
// window coordinates and mapped back to the card: a movie 320 wide and 240 high, under an owner at
// top 50 and left 30, gives top 50, left 30, bottom 290, right 350 before the mapping back. The
// owner's own size plays no part.
PlayerRect NaturalBoxAtOwner(intptr_t player) {
    const PlayerRect natural = FieldsOf(player)->naturalBox;
    PlayerRect owner{};
    SendToOwner(player, msgGetRect, Unit(&owner));
    SendToOwner(player, msgMapRectToWindow, Unit(&owner), 1);
    const auto height = static_cast<int16_t>(natural.bottom - natural.top);
    const auto width = static_cast<int16_t>(natural.right - natural.left);
    PlayerRect box{owner.top, owner.left, static_cast<int16_t>(owner.top + height),
                   static_cast<int16_t>(owner.left + width)};
    SendToOwner(player, msgMapRectToWindow, Unit(&box), 0);
    return box;
}

// Fractions of a unit are cut off, so 12.9 goes to 12. A jump replaces a waiting seek and makes an
// earlier preparation void, so both are cleared. Without a movie the error is raised and the call
// does not return.
void GoToMovieTime(intptr_t player, double time) {
    if (FieldsOf(player)->movie == 0) RaisePlayerError(player, kNoMovieItem);
    MovieTimeRecord record = TimeRecord(player, static_cast<int32_t>(std::trunc(time)));
    Perform(player, kGoToTime, Unit(&record));
    PlayerFields* f = FieldsOf(player);
    f->prepared = 0;
    f->seekPending = 0;
    f->pendingSeekTime = 0;
}

double GetMovieRateValue(intptr_t player) {
    int32_t whole = 0;
    uint16_t fraction = 0;
    SendTo(player, player, msgGetPlayRate, Unit(&whole), Unit(&fraction));
    // The fraction is unsigned and counts upward from the whole part, also below zero: a rate of
    // -0.5 arrives as -1 and 0x8000, and -1 + 0.5 gives -0.5 again.
    return whole + fraction / 65536.0;
}

void SetMovieRateValue(intptr_t player, double rate) {
    if (FieldsOf(player)->movie == 0) RaisePlayerError(player, kNoMovieItem);
    if (FieldsOf(player)->controller == 0) return;
    const auto fixed = static_cast<int32_t>(std::trunc(rate * 65536.0));
    int32_t current = 0;
    Perform(player, kGetRate, Unit(&current));
    // Comparing in fixed point means that a rate which rounds to the current one sends nothing.
    if (current == fixed) return;
    // A rate of zero becomes a pause request to the owner instead of a play action, so the
    // player's state follows along.
    if (fixed == 0) {
        SendToOwner(player, msgPause);
        return;
    }
    // A rate of 1 or -1 is set after a stop, and another rate from rest after a start at 1.0. So
    // 2.0 from rest sends 1.0 and then 2.0, -1.0 sends 0 and then -1.0, and going from 1.5 to 2.0
    // sends just 2.0.
    if (std::fabs(rate) == 1.0) {
        Perform(player, kPlayAction, 0);
    } else if (current == 0) {
        Perform(player, kPlayAction, kUnitRate);
    }
    Perform(player, kPlayAction, fixed);
}

// Start and duration are in the movie's units, and the second is a length, not an end. The start
// is sent first and the duration directly after it. Without a controller nothing happens.
void SetPlaySelection(intptr_t player, int32_t start, int32_t duration) {
    if (FieldsOf(player)->controller == 0) return;
    MovieTimeRecord from = TimeRecord(player, start);
    MovieTimeRecord length = TimeRecord(player, duration);
    Perform(player, kSetSelectionStart, Unit(&from));
    Perform(player, kSetSelectionDuration, Unit(&length));
    // With a bar the user can reach the whole movie; without one, play is confined to the
    // selection.
    Perform(player, kSelectionOnly, BarWanted(player) ? 0 : 1);
}

// Mode 0 plays once, 1 loops, and 2 loops back and forth. The palindrome setting works on top of
// looping, so mode 2 turns both on. No controller raises an error here, unlike in
// SetPlaySelection.
void SetLoopMode(intptr_t player, int mode) {
    if (FieldsOf(player)->controller == 0) RaisePlayerError(player, kNoMovieItem);
    Perform(player, kSetLooping, mode == 1 || mode == 2 ? 1 : 0);
    Perform(player, kSetPalindrome, mode == 2 ? 1 : 0);
}

// Brings playState in line with the engine. A movie that has stopped by itself turns playing into
// ready, while a stopped state is left alone and never becomes ready here.
void PollPlayingState(intptr_t player) {
    if (FieldsOf(player)->controller == 0) return;
    int32_t flags = 0;
    Controller(player, kGetInfo, Unit(&flags));
    PlayerFields* f = FieldsOf(player);
    if ((flags & kMovieInfoPlaying) != 0) {
        f->playState = kPlaying;
    } else if (f->playState == kPlaying) {
        f->playState = kReady;
    }
}

int32_t CurrentMovieTime(intptr_t player) {
    return static_cast<int32_t>(MovieToolboxCall(kGetMovieTime, FieldsOf(player)->movie, 0));
}

// The rate goes over in 16.16 fixed point, and its sign tells the engine which way the play will
// run from the given time.
void PrerollMovie(intptr_t player, int32_t time, double rate) {
    MovieToolboxCall(kPreroll, FieldsOf(player)->movie, time, static_cast<intptr_t>(std::trunc(rate * 65536.0)));
}

}  // namespace qrvmcqt
