// plugins/timed/qrvmov_p/movie_object_class.cpp: the movie object's life, its
// player, its mouse handling and what it answers its player about its
// settings and geometry.
#include <cstring>

#include "plugins/common/pascal_literal.h"
#include "plugins/timed/qrvmov_p/movie_object.h"

namespace qrvmovie {
namespace {

// Carries a movie object from MovieInit to MovieDispose and routes messages in between to the
// player it owns, the host's card object beneath it, or the scripts. BindMoviePlayer replaces the
// player, and AdoptPlayer records it together with its kind. The host may move the instance fields
// during a call, so they are looked up again afterwards. The player and the handles are taken out
// of the fields before they are disposed or freed, so a message arriving meanwhile finds 0.
intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

// A kind without a class, such as 0 or a stray 3, gives 0. NewInstance then answers 0 as well, so
// BindMoviePlayer has a single failure to test for.
uint32_t PlayerClassOf(uint8_t kind) {
    switch (kind) {
    case kPlayerMvqt: return kMvqtClassCode;
    case kPlayerMvsk: return kMvskClassCode;
    case kPlayerMvvw: return kMvvwClassCode;
    default: return 0;
    }
}

intptr_t NewInstance(intptr_t object, uint32_t classCode) {
    if (classCode == 0) return 0;
    return PluginSuiteCall(object, kHostObutSuite, kObutNewInstance, classCode);
}

// Player and kind are stored before msgSetOwner goes out, so a player that queries its movie in
// response already finds itself bound.
void AdoptPlayer(intptr_t movie, intptr_t player, uint8_t kind) {
    MovieObjectFields* f = FieldsOf(movie);
    f->player = player;
    f->settings.playerKind = kind;
    if (player != 0) PluginCall(movie, kHostSendMessage, player, msgSetOwner, movie, 0, 0, 0, 0, 0, 0, 0);
}

}  // namespace

// The old player is disposed before a new one is tried, so a failure cannot bring it back. If kind
// 2 cannot be made but 'MVQT' can, playerKind ends as 1 and the answer is 18.
int16_t BindMoviePlayer(intptr_t movie, uint8_t kind) {
    const intptr_t old = FieldsOf(movie)->player;
    FieldsOf(movie)->player = 0;
    PluginCall(movie, kHostSendUnlessNull, old, msgDispose, 0, 0, 0, 0, 0, 0, 0, 0);
    if (const intptr_t player = NewInstance(movie, PlayerClassOf(kind)); player != 0) {
        AdoptPlayer(movie, player, kind);
        Send(movie, msgSetPartChanged, 1);
        return 0;
    }
    const intptr_t fallback = NewInstance(movie, kMvqtClassCode);
    AdoptPlayer(movie, fallback, fallback != 0 ? kPlayerMvqt : kPlayerNone);
    Send(movie, msgSetPartChanged, 1);
    return kPlayerUnavailableItem;
}

void FreeTimedMessageList(intptr_t object, HostHandle list, int16_t count) {
    if (list == 0) return;
    // The count is capped by what the block really holds: a count of 5 over a block of three
    // entries frees three names.
    const int32_t held = HandleSize(object, list) / static_cast<int32_t>(sizeof(TimedMessage));
    for (int32_t i = 0; i < count && i < held; ++i) {
        // The address is fetched again in each round, because freeing a name may move the list's
        // block.
        FreeHandle(object, reinterpret_cast<TimedMessage*>(HandleBytes(list))[i].name);
    }
    // Freed last, since the names' handles are read from it.
    FreeHandle(object, list);
}

// Ascent plus descent plus 2, so 12 and 3 give 17; the leading is not counted.
int16_t NameLabelHeight(intptr_t object) {
    const MovieSettings& s = FieldsOf(object)->settings;
    if (s.showName == 0) return 0;
    int16_t metrics[4] = {};  // ascent, descent, widest character, leading
    PluginCall(object, kHostGetFontMetricsFor, s.labelFont, s.textSize, s.textStyle, Unit(metrics));
    return static_cast<int16_t>(metrics[0] + metrics[1] + 2);
}

QRV_PLUGIN_HANDLER(MovieGetClassNumber) { return kMovieStringList; }

QRV_PLUGIN_HANDLER(MovieInit) {
    const intptr_t object = Self(receiver);
    SendToCardObject(object, msgInit);
    Send(object, msgSetEventFlag, 1);
    const auto font = static_cast<uint16_t>(PluginCall(object, kHostApplicationFontNumber, 0));
    // Taken after the host calls above; none comes between here and the last use of f.
    MovieObjectFields* f = FieldsOf(object);
    // Must come before BindMoviePlayer, which sends msgDispose to whatever the player field holds;
    // 0 there means there is none.
    std::memset(f, 0, sizeof *f);
    f->settings = DefaultMovieSettings(font, kPlayerNone);
    f->automaticDuration = 1;
    BindMoviePlayer(object, kPlayerMvqt);
    MovieRect rect{};
    PluginSuiteCall(object, kHostPlgrSuite, kPlgrRectSet, Unit(&rect), 0, 0, kNewMovieWidth, kNewMovieHeight);
    // Sent once the player is bound, because MovieSetRect picks its receiver by whether there is a
    // player.
    Send(object, msgSetRect, Unit(&rect));
    return 0;
}

// The player goes first, while the contents are still there, and the card object's own dispose
// goes last, after the fields have been emptied.
QRV_PLUGIN_HANDLER(MovieDispose) {
    const intptr_t object = Self(receiver);
    MovieObjectFields* f = FieldsOf(object);
    const intptr_t player = f->player;
    f->player = 0;
    PluginCall(object, kHostSendUnlessNull, player, msgDispose, 0, 0, 0, 0, 0, 0, 0, 0);
    f = FieldsOf(object);
    const HostHandle contents = f->contents;
    const HostHandle list = f->timedMessages;
    const int16_t count = f->timedMessageCount;
    f->contents = 0;
    f->timedMessages = 0;
    f->timedMessageCount = 0;
    FreeHandle(object, contents);
    FreeTimedMessageList(object, list, count);
    return SendToCardObject(object, msgDispose);
}

QRV_PLUGIN_HANDLER(MoviePassToPlayer) { return SendToPlayer(Self(receiver), selector, a1, a2, a3, a4, a5); }

QRV_PLUGIN_HANDLER(MoviePassToCardObject) {
    return SendToCardObject(Self(receiver), selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

// (point, event part, modifiers, click count). A player whose controller
// takes the event ends it; otherwise the scripts hear of it.
QRV_PLUGIN_HANDLER(MovieMouse) {
    const intptr_t object = Self(receiver);
    // A release outside the movie, or over a hidden one, ends here before player or scripts hear
    // of it. Presses are not tested.
    if (selector == msgMouseUp && Send(object, msgContainsPoint, a1) == 0) return 0;
    if (PlayerHandles(object, selector)) {
        const intptr_t answer = SendToPlayer(object, selector, a1, a2, a3, a4);
        if (answer != 0) return answer;
    }
    const uint8_t* message = "mouseup"_pascal;
    if (selector == msgMouseDown) {
        // Only a count of exactly 2 is a double click; a third click in a row is "mousedown"
        // again.
        message = a4 == 2 ? "doubleclick"_pascal : "mousedown"_pascal;
    } else if (selector == msgMouseStillDown) {
        message = "mousestilldown"_pascal;
    }
    return PluginCall(object, kHostSendScriptMessage, object, Unit(message), 0);
}

QRV_PLUGIN_HANDLER(MovieContainsPoint) {
    const intptr_t object = Self(receiver);
    if (Send(object, msgGetVisible) == 0) return 0;
    return SendToCardObject(object, msgContainsPoint, a1, a2) != 0 ? 1 : 0;
}

// Looks at the handles alone: a movie that has just a movie file name counts as empty, while an
// allocated message list without entries does not.
QRV_PLUGIN_HANDLER(MovieIsEmpty) {
    const MovieObjectFields* f = FieldsOf(Self(receiver));
    return f->contents == 0 && f->timedMessages == 0 ? 1 : 0;
}

QRV_PLUGIN_HANDLER(MovieSetRect) {
    const intptr_t object = Self(receiver);
    // With a player, the card object is not told from here.
    if (FieldsOf(object)->player != 0) return SendToPlayer(object, msgSetRect, a1);
    return SendToCardObject(object, msgSetRect, a1);
}

// (rectangle): the movie's rectangle without the label band.
QRV_PLUGIN_HANDLER(MovieGetMovieBox) {
    const intptr_t object = Self(receiver);
    auto* rect = reinterpret_cast<MovieRect*>(a1);
    if (rect == nullptr) return 0;
    Send(object, msgGetRect, a1);
    // The band comes off the bottom: a bottom of 120 with a band of 17 leaves 103.
    rect->bottom = static_cast<int16_t>(rect->bottom - NameLabelHeight(object));
    return 0;
}

QRV_PLUGIN_HANDLER(MovieGetLineHeight) { return NameLabelHeight(Self(receiver)); }

// The player receives the same arguments after the card object has handled them, and its answer is
// dropped.
QRV_PLUGIN_HANDLER(MovieCardObjectThenPlayer) {
    const intptr_t object = Self(receiver);
    const intptr_t answer = SendToCardObject(object, selector, a1, a2, a3, a4, a5);
    SendToPlayer(object, selector, a1, a2, a3, a4, a5);
    return answer;
}

// (sender, change code, argument): a scrolled view moves the image with it.
QRV_PLUGIN_HANDLER(MovieChangeNotice) {
    const intptr_t object = Self(receiver);
    // The player gets msgCommitChanges, not the notice itself; other change codes are ignored.
    if (static_cast<Selector>(a2) == msgScroll) SendToPlayer(object, msgCommitChanges, a1, a2, a3);
    return 0;
}

// The settings the player asks for, one selector each.
QRV_PLUGIN_HANDLER(MovieGetSetting) {
    MovieObjectFields* f = FieldsOf(Self(receiver));
    const MovieSettings& s = f->settings;
    switch (selector) {
    case msgGetMovieStyle: return s.style;
    // The control style counts as a visible controller even when controllerVisible is 0.
    case msgGetControllerVisible: return s.controllerVisible != 0 || s.style == kStyleControl ? 1 : 0;
    case msgGetAutoResize: return s.autoResize;
    case msgGetMovieDirection: return s.playDirection;
    // Still scaled by 10,000,000, so 5,000,000 means half speed.
    case msgGetMoviePlayRate: return static_cast<int32_t>(s.playRate);
    case msgGetTextFont: return s.labelFont;
    case msgGetOverlaid: return s.overlaid;
    case msgGetPlayNumber: return static_cast<int16_t>(s.playNumber);
    case msgGetPlayForever: return s.playForever;
    case msgGetReverseOnReplay: return s.reverseOnReplay;
    // An address inside the instance, not a copy, so it holds only until the fields move.
    case msgGetMovieFilePath: return Unit(f->settings.movieFile);
    case msgGetMovieVolume: return static_cast<int16_t>(s.playVolume);
    default: return 0;
    }
}

QRV_PLUGIN_HANDLER(MovieStop) {
    const intptr_t object = Self(receiver);
    // Cleared before the player is told, so a result set during the stop is not wiped. MoviePause
    // and MovieRelease keep the same order.
    PluginSuiteCall(object, kHostLangSuite, kLangSetResult, 0);
    return SendToPlayer(object, msgStop);
}

QRV_PLUGIN_HANDLER(MovieAdvance) { return SendToPlayer(Self(receiver), msgStepFrames, 1); }

// A step count of -1 is what sets this apart from MovieAdvance; neither touches the script result.
QRV_PLUGIN_HANDLER(MovieBackUp) { return SendToPlayer(Self(receiver), msgStepFrames, -1); }

QRV_PLUGIN_HANDLER(MoviePause) {
    const intptr_t object = Self(receiver);
    PluginSuiteCall(object, kHostLangSuite, kLangSetResult, 0);
    return SendToPlayer(object, msgPause);
}

QRV_PLUGIN_HANDLER(MovieRelease) {
    const intptr_t object = Self(receiver);
    PluginSuiteCall(object, kHostLangSuite, kLangSetResult, 0);
    return SendToPlayer(object, msgRelease);
}

}  // namespace qrvmovie
