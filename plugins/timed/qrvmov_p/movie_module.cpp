// plugins/timed/qrvmov_p/movie_module.cpp: the library's install entry, which
// makes the class 'MOOV' ("movie", synonym "mov"), adds its handlers,
// property names, name tables, commands and functions, and the host calls
// the handlers share.
#include <iterator>

#include "plugins/common/pascal_literal.h"
#include "plugins/timed/qrvmov_p/movie_object.h"
#include "plugins/timed/qrvmov_p/movie_scripting.h"

namespace qrvmovie {
namespace {

// KLVPINSTALL creates the movie class, keeps its record in gMovieClass and hands the host the
// tables held here, so that a message to a movie reaches the handler paired with its selector. The
// class has to exist before handlers, names and scripting are attached to it, and every early exit
// comes before gMovieClass is set. The functions after the tables are shared by the handlers: they
// take the player or a handle, cope with 0 for either, and make the host call.
constexpr const auto& kScriptName = "movie"_pascal;
constexpr const auto& kDisplayName = "Movie"_pascal;
constexpr const auto& kShortName = "mov"_pascal;
constexpr uint32_t kMethodCountHint = 25;

// 0 until KLVPINSTALL has made the class. MovieClassDataOf turns that 0 into a null pointer.
intptr_t gMovieClass = 0;

// In the order the class registers them.
constexpr HandlerEntry kHandlers[] = {
    {msgGetClassNumber, MovieGetClassNumber},
    {msgInit, MovieInit},
    {msgDispose, MovieDispose},
    {msgIdle, MovieIdle},
    {msgPlayTick, MoviePassToPlayer},
    {msgDraw, MovieDraw},
    {msgCommitChanges, PassCommitToCardObject},
    {msgMouseUp, MovieMouse},
    {msgMouseDown, MovieMouse},
    {msgMouseStillDown, MovieMouse},
    {msgContainsPoint, MovieContainsPoint},
    {msgWriteObjectStream, MovieWriteObjectStream},
    {msgReadObjectStream, MovieReadObjectStream},
    {msgGetContents, MovieGetContents},
    {msgPutContents, MoviePutContents},
    {msgIsEmpty, MovieIsEmpty},
    {msgSetRect, MovieSetRect},
    {msgSetMovieBox, MoviePassToPlayer},
    {msgGetMovieBox, MovieGetMovieBox},
    {msgReadObjectData, MovieReadObjectData},
    {msgGetProperty, MovieGetProperty},
    {msgSetProperty, MovieSetProperty},
    {msgGetMovieStyle, MovieGetSetting},
    {msgGetControllerVisible, MovieGetSetting},
    {msgGetAutoResize, MovieGetSetting},
    {msgGetMovieDirection, MovieGetSetting},
    {msgGetMoviePlayRate, MovieGetSetting},
    {msgGetLineHeight, MovieGetLineHeight},
    {msgGetTextFont, MovieGetSetting},
    {msgGetOverlaid, MovieGetSetting},
    {msgGetPlayNumber, MovieGetSetting},
    {msgGetPlayForever, MovieGetSetting},
    {msgGetReverseOnReplay, MovieGetSetting},
    {msgGetMovieFilePath, MovieGetSetting},
    {msgGetMovieVolume, MovieGetSetting},
    {msgGetPlayRange, MovieGetPlayRange},
    {msgFlushTimedMessages, MovieFlushTimedMessages},
    {msgResyncTimedMessages, MovieResyncTimedMessages},
    {msgMovieLoaded, MovieMovieLoaded},
    {msgChangeNotice, MovieChangeNotice},
    {msgActivate, MovieCardObjectThenPlayer},
    {msgGetRect, MovieCardObjectThenPlayer},
    {msgGetDrawRect, MovieCardObjectThenPlayer},
    {msgMapRectToWindow, MovieMapRectToWindow},
    {msgShiftRectToWindow, MovieShiftRectToWindow},
    {msgInsetForFrame, MovieInsetForFrame},
    {msgHasOriginMoved, MovieHasOriginMoved},
    {msgStop, MovieStop},
    {msgAdvance, MovieAdvance},
    {msgBackUp, MovieBackUp},
    {msgPrepare, MoviePrepare},
    {msgPlay, MoviePlay},
    {msgPause, MoviePause},
    {msgRelease, MovieRelease},
    {msgSeek, MovieSeek},
    {msgWriteObjectData, MovieWriteObjectData},
};
// Stops the build when a row is added or dropped without this number being changed too. It checks
// the count alone: a selector paired with the wrong handler still compiles.
static_assert(std::size(kHandlers) == 56);

// Registered in this order; their atoms are kept in the same order.
const uint8_t* const kPropertyNames[kPropertyCount] = {
    reinterpret_cast<const uint8_t*>("style"_pascal),
    reinterpret_cast<const uint8_t*>("moviefile"_pascal),
    reinterpret_cast<const uint8_t*>("duration"_pascal),
    reinterpret_cast<const uint8_t*>("autoresize"_pascal),
    reinterpret_cast<const uint8_t*>("showname"_pascal),
    reinterpret_cast<const uint8_t*>("textfont"_pascal),
    reinterpret_cast<const uint8_t*>("textsize"_pascal),
    reinterpret_cast<const uint8_t*>("textstyle"_pascal),
    reinterpret_cast<const uint8_t*>("textcolor"_pascal),
    reinterpret_cast<const uint8_t*>("textalign"_pascal),
    reinterpret_cast<const uint8_t*>("playrate"_pascal),
    reinterpret_cast<const uint8_t*>("isplaying"_pascal),
    reinterpret_cast<const uint8_t*>("playcounter"_pascal),
    reinterpret_cast<const uint8_t*>("playmuted"_pascal),
    reinterpret_cast<const uint8_t*>("playvolume"_pascal),
    reinterpret_cast<const uint8_t*>("units"_pascal),
    reinterpret_cast<const uint8_t*>("unitrate"_pascal),
    reinterpret_cast<const uint8_t*>("playstart"_pascal),
    reinterpret_cast<const uint8_t*>("playduration"_pascal),
    reinterpret_cast<const uint8_t*>("playnumber"_pascal),
    reinterpret_cast<const uint8_t*>("playstyle"_pascal),
    reinterpret_cast<const uint8_t*>("messages"_pascal),
    reinterpret_cast<const uint8_t*>("messagedroptime"_pascal),
    reinterpret_cast<const uint8_t*>("dropmessages"_pascal),
    reinterpret_cast<const uint8_t*>("playdirection"_pascal),
    reinterpret_cast<const uint8_t*>("blocking"_pascal),
    reinterpret_cast<const uint8_t*>("reverseonreplay"_pascal),
    reinterpret_cast<const uint8_t*>("playforever"_pascal),
    reinterpret_cast<const uint8_t*>("overlaid"_pascal),
    reinterpret_cast<const uint8_t*>("player"_pascal),
    reinterpret_cast<const uint8_t*>("controllervisible"_pascal),
};

// A position here is not a MovieStyle value: "etched" sits at 4, where the enum has kStyleControl,
// and "control" sits at 5. Going between a name and a stored style takes a mapping.
const uint8_t* const kStyleNames[6] = {
    reinterpret_cast<const uint8_t*>("transparent"_pascal), reinterpret_cast<const uint8_t*>("opaque"_pascal),
    reinterpret_cast<const uint8_t*>("rectangle"_pascal),   reinterpret_cast<const uint8_t*>("shadow"_pascal),
    reinterpret_cast<const uint8_t*>("etched"_pascal),      reinterpret_cast<const uint8_t*>("control"_pascal),
};
// Positions run from 0 to 2 while PlayerKind uses 0, 1, 2 and 4, so a kind is no index into this
// table; 4 would read past its end.
const uint8_t* const kPlayerNames[3] = {
    reinterpret_cast<const uint8_t*>("quicktime"_pascal),
    reinterpret_cast<const uint8_t*>("skirra"_pascal),
    reinterpret_cast<const uint8_t*>("vfw"_pascal),
};

}  // namespace

// gMovieClass has internal linkage, so other source files reach the class record through this
// call.
intptr_t MovieClassRecord() { return gMovieClass; }

// The player is looked up at each call because BindMoviePlayer can replace it. Five arguments go
// through and the last three are sent as 0, so a handler's a6 to a8 do not reach the player this
// way.
intptr_t SendToPlayer(intptr_t object, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                      intptr_t a5) {
    const intptr_t player = FieldsOf(object)->player;
    return PluginCall(object, kHostSendUnlessNull, player, selector, a1, a2, a3, a4, a5, 0, 0, 0);
}

// Asks the host whether the player answers the selector, without sending it. No player counts as
// no, and the test for 0 keeps a missing player out of the suite call.
bool PlayerHandles(intptr_t object, Selector selector) {
    const intptr_t player = FieldsOf(object)->player;
    return player != 0 && PluginSuiteCall(object, kHostObutSuite, kObutRespondsTo, player, selector) != 0;
}

// Optional handles, such as a message entry's name, can be passed unchecked. The handle comes by
// value, so the field it came from keeps the old number; the caller has to clear that field, as
// MovieDispose does.
void FreeHandle(intptr_t object, HostHandle handle) {
    if (handle == 0) return;
    PluginCall(object, kHostFreeHandle, handle);
}

}  // namespace qrvmovie

using namespace qrvmovie;

QRV_EXPORT int32_t KLVPINSTALL(intptr_t rootObject) {
    if (!PluginHostVersionAccepted(rootObject)) return kInstallRefused;
    // A refused environment, or no class, installs nothing but is no refusal.
    if (!CheckHostEnvironment(rootObject, nullptr)) return kInstallDone;
    // Both sizes are the host's part plus sizeof the library's own struct, so a field added to
    // MovieClassData or MovieObjectFields enlarges its block without a number to edit here.
    const intptr_t movie = CreateClassFromDescription(rootObject, {.classCode = kMovieClassCode,
                                                                   .classRecordSize = kMovieClassRecordSize,
                                                                   .methodCountHint = kMethodCountHint,
                                                                   .instanceSize = kMovieInstanceSize,
                                                                   .scriptName = kScriptName,
                                                                   .displayName = kDisplayName,
                                                                   .holdsContentData = 1});
    if (movie == 0) return kInstallDone;
    // Set before the handlers are added, so MovieClassRecord already answers the class when the
    // first of them runs.
    gMovieClass = movie;
    AddClassSynonym(rootObject, kShortName, kScriptName);
    AddHandlers(rootObject, movie, kHandlers);
    // The check for 0 above matters here: a class record of 0 would give null, and the lines below
    // write through data unchecked.
    MovieClassData* data = MovieClassDataOf(movie);
    // propertyAtoms[i] belongs to kPropertyNames[i], for example 0 for "style" and 30 for
    // "controllervisible". A name inserted in the middle shifts the index of those after it.
    RegisterPropertyNames(rootObject, kPropertyNames, data->propertyAtoms);
    // Only pointers are copied, so the class data refers to strings inside this library and is
    // good only while the library stays loaded. The bounds 6 and 3 must match the array sizes in
    // MovieClassData.
    for (int i = 0; i < 6; ++i) data->styleNames[i] = kStyleNames[i];
    for (int i = 0; i < 3; ++i) data->playerNames[i] = kPlayerNames[i];
    RegisterMovieScripting(rootObject);
    FinishInstall(rootObject);
    return kInstallDone;
}
