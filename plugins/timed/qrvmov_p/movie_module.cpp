// plugins/timed/qrvmov_p/movie_module.cpp: the library's install entry, which
// makes the class 'MOOV' ("movie", synonym "mov"), adds its handlers,
// property names, name tables, commands and functions, and the host calls
// the handlers share.
#include <iterator>

#include "plugins/timed/qrvmov_p/movie_object.h"
#include "plugins/timed/qrvmov_p/movie_scripting.h"

namespace qrvmovie {
namespace {

constexpr uint8_t kScriptName[] = "\x05movie";
constexpr uint8_t kDisplayName[] = "\x05Movie";
constexpr uint8_t kShortName[] = "\x03mov";
constexpr uint32_t kMethodCountHint = 25;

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
static_assert(std::size(kHandlers) == 56);

// Registered in this order; their atoms are kept in the same order.
const uint8_t* const kPropertyNames[kPropertyCount] = {
    reinterpret_cast<const uint8_t*>("\x05style"),
    reinterpret_cast<const uint8_t*>("\x09moviefile"),
    reinterpret_cast<const uint8_t*>("\010duration"),
    reinterpret_cast<const uint8_t*>("\012autoresize"),
    reinterpret_cast<const uint8_t*>("\x08showname"),
    reinterpret_cast<const uint8_t*>("\x08textfont"),
    reinterpret_cast<const uint8_t*>("\x08textsize"),
    reinterpret_cast<const uint8_t*>("\x09textstyle"),
    reinterpret_cast<const uint8_t*>("\x09textcolor"),
    reinterpret_cast<const uint8_t*>("\x09textalign"),
    reinterpret_cast<const uint8_t*>("\x08playrate"),
    reinterpret_cast<const uint8_t*>("\x09isplaying"),
    reinterpret_cast<const uint8_t*>("\x0Bplaycounter"),
    reinterpret_cast<const uint8_t*>("\x09playmuted"),
    reinterpret_cast<const uint8_t*>("\x0Aplayvolume"),
    reinterpret_cast<const uint8_t*>("\x05units"),
    reinterpret_cast<const uint8_t*>("\x08unitrate"),
    reinterpret_cast<const uint8_t*>("\x09playstart"),
    reinterpret_cast<const uint8_t*>("\x0Cplayduration"),
    reinterpret_cast<const uint8_t*>("\x0Aplaynumber"),
    reinterpret_cast<const uint8_t*>("\x09playstyle"),
    reinterpret_cast<const uint8_t*>("\x08messages"),
    reinterpret_cast<const uint8_t*>("\x0Fmessagedroptime"),
    reinterpret_cast<const uint8_t*>("\014dropmessages"),
    reinterpret_cast<const uint8_t*>("\x0Dplaydirection"),
    reinterpret_cast<const uint8_t*>("\010blocking"),
    reinterpret_cast<const uint8_t*>("\x0Freverseonreplay"),
    reinterpret_cast<const uint8_t*>("\x0Bplayforever"),
    reinterpret_cast<const uint8_t*>("\x08overlaid"),
    reinterpret_cast<const uint8_t*>("\x06player"),
    reinterpret_cast<const uint8_t*>("\021controllervisible"),
};

const uint8_t* const kStyleNames[6] = {
    reinterpret_cast<const uint8_t*>("\x0Btransparent"), reinterpret_cast<const uint8_t*>("\x06opaque"),
    reinterpret_cast<const uint8_t*>("\x09rectangle"),   reinterpret_cast<const uint8_t*>("\x06shadow"),
    reinterpret_cast<const uint8_t*>("\006etched"),      reinterpret_cast<const uint8_t*>("\007control"),
};
const uint8_t* const kPlayerNames[3] = {
    reinterpret_cast<const uint8_t*>("\x09quicktime"),
    reinterpret_cast<const uint8_t*>("\x06skirra"),
    reinterpret_cast<const uint8_t*>("\x03vfw"),
};

}  // namespace

intptr_t MovieClassRecord() { return gMovieClass; }

intptr_t SendToPlayer(intptr_t object, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                      intptr_t a5) {
    const intptr_t player = FieldsOf(object)->player;
    return PluginCall(object, kHostSendUnlessNull, player, selector, a1, a2, a3, a4, a5, 0, 0, 0);
}

bool PlayerHandles(intptr_t object, Selector selector) {
    const intptr_t player = FieldsOf(object)->player;
    return player != 0 && PluginSuiteCall(object, kHostObutSuite, kObutRespondsTo, player, selector) != 0;
}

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
    const intptr_t movie = CreateClassFromDescription(rootObject, {.classCode = kMovieClassCode,
                                                                   .classRecordSize = kMovieClassRecordSize,
                                                                   .methodCountHint = kMethodCountHint,
                                                                   .instanceSize = kMovieInstanceSize,
                                                                   .scriptName = kScriptName,
                                                                   .displayName = kDisplayName,
                                                                   .holdsContentData = 1});
    if (movie == 0) return kInstallDone;
    gMovieClass = movie;
    AddClassSynonym(rootObject, kShortName, kScriptName);
    AddHandlers(rootObject, movie, kHandlers);
    MovieClassData* data = MovieClassDataOf(movie);
    RegisterPropertyNames(rootObject, kPropertyNames, data->propertyAtoms);
    for (int i = 0; i < 6; ++i) data->styleNames[i] = kStyleNames[i];
    for (int i = 0; i < 3; ++i) data->playerNames[i] = kPlayerNames[i];
    RegisterMovieScripting(rootObject);
    FinishInstall(rootObject);
    return kInstallDone;
}
