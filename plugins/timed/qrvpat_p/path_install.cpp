// plugins/timed/qrvpat_p/path_install.cpp: the install entry: the 'PATH'
// class, its handlers, its element words, properties, commands and tell
// messages.
#include "plugins/common/pascal_literal.h"
#include "plugins/timed/qrvpat_p/path_object.h"

namespace qrvpat {
namespace {

// Registers the path class and its script vocabulary with the host. KLVOINSTALL first checks the
// host, then creates the class, and only then attaches the tables of handlers, properties,
// commands and tell messages, since the class record must exist to hold the results. The indices
// and atoms the host hands back are stored in PathClassData, where handlers find them later;
// PathCountElements, for one, compares against the stored counter index.
constexpr const auto& kScriptName = "path"_pascal;
constexpr const auto& kDisplayName = "Path"_pascal;
// This is not the length of kHandlers, which has 33 entries.
constexpr uint16_t kMethodCountHint = 5;

// Pairs each message with the function that answers it. Play, pause, stop, advance and back up
// commands share PathForwardCommand, which tells them apart by selector; insert, delete and seek
// commands have handlers of their own.
const HandlerEntry kHandlers[] = {
    {msgGetClassNumber, PathGetClassNumber},
    {msgInit, PathInit},
    {msgDispose, PathDispose},
    {msgIdle, PathIdle},
    {msgPlayTick, PathPlayTick},
    {msgStop, PathStop},
    {msgPause, PathPause},
    {msgSeek, PathSeek},
    {msgPlay, PathPlay},
    {msgAdvance, PathAdvance},
    {msgBackUp, PathBackUp},
    {msgParseInsertCommand, PathParseInsertCommand},
    {msgDeleteElement, PathDeleteElement},
    {msgCommitChanges, PassCommitToCardObject},
    {msgContainsPoint, PathContainsPoint},
    {msgCountElements, PathCountElements},
    {msgSetRect, PathSetRect},
    {msgWriteObjectStream, PathWriteObjectStream},
    {msgReadObjectStream, PathReadObjectStream},
    {msgWriteObjectData, PathWriteObjectData},
    {msgReadObjectData, PathReadObjectData},
    {msgGetContents, PathGetContents},
    {msgPutContents, PathPutContents},
    {msgActivate, PathActivate},
    {msgChangeNotice, PathChangeNotice},
    {msgCmdInsert, PathCmdInsert},
    {msgCmdDelete, PathCmdDelete},
    {msgCmdPlay, PathForwardCommand},
    {msgCmdPause, PathForwardCommand},
    {msgCmdSeek, PathCmdSeek},
    {msgCmdStop, PathForwardCommand},
    {msgCmdAdvance, PathForwardCommand},
    {msgCmdBackUp, PathForwardCommand},
};
// Adding or removing a row means changing this number too, which catches a row lost by accident.
static_assert(sizeof(kHandlers) / sizeof(kHandlers[0]) == 33);

// Each with its setter and its getter.
const uint8_t* const kPropertyNames[] = {
    reinterpret_cast<const uint8_t*>("duration"_pascal),
    reinterpret_cast<const uint8_t*>("flipinterval"_pascal),
    reinterpret_cast<const uint8_t*>("startpoint"_pascal),
    reinterpret_cast<const uint8_t*>("endpoint"_pascal),
    reinterpret_cast<const uint8_t*>("scaling"_pascal),
    reinterpret_cast<const uint8_t*>("startsize"_pascal),
    reinterpret_cast<const uint8_t*>("endsize"_pascal),
    reinterpret_cast<const uint8_t*>("acceleration"_pascal),
    reinterpret_cast<const uint8_t*>("curvetype"_pascal),
    reinterpret_cast<const uint8_t*>("centerpoint"_pascal),
    reinterpret_cast<const uint8_t*>("controlpoint"_pascal),
    reinterpret_cast<const uint8_t*>("rotation"_pascal),
    reinterpret_cast<const uint8_t*>("playcounter"_pascal),
    reinterpret_cast<const uint8_t*>("anchorpoint"_pascal),
    reinterpret_cast<const uint8_t*>("contiguous"_pascal),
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
    reinterpret_cast<const uint8_t*>("playrate"_pascal),
    reinterpret_cast<const uint8_t*>("isplaying"_pascal),
    reinterpret_cast<const uint8_t*>("playlist"_pascal),
    reinterpret_cast<const uint8_t*>("blocking"_pascal),
    reinterpret_cast<const uint8_t*>("reverseonreplay"_pascal),
    reinterpret_cast<const uint8_t*>("playforever"_pascal),
    reinterpret_cast<const uint8_t*>("uselegtiming"_pascal),
    reinterpret_cast<const uint8_t*>("uselegscaling"_pascal),
};
// Names and procedures are separate tables handed over together, so a new property needs its entry
// at the same position in both. This check covers the number of names only; a swapped order would
// still compile.
static_assert(sizeof(kPropertyNames) / sizeof(kPropertyNames[0]) == kPathPropertyCount);

// Each word leads to a command message that has its own row in kHandlers. A new word needs both
// entries, or its message finds no handler of the path.
const TellEntry kTellMessages[] = {
    {"insert"_pascal, msgCmdInsert}, {"delete"_pascal, msgCmdDelete}, {"play"_pascal, msgCmdPlay},
    {"pause"_pascal, msgCmdPause},   {"seek"_pascal, msgCmdSeek},     {"stop"_pascal, msgCmdStop},
    {"advance"_pascal, msgCmdAdvance}, {"backup"_pascal, msgCmdBackUp},
};

// Singular and plural are registered separately: "leg" as a chunk name, "legs" as a counter.
constexpr const auto& kLegWord = "leg"_pascal;
constexpr const auto& kLegsWord = "legs"_pascal;
// These two are interned as atoms at install, and the numbers are kept in the class data.
constexpr const auto& kPrimaryWord = "primary"_pascal;
constexpr const auto& kSecondaryWord = "secondary"_pascal;

// The player then asks the path itself (msgCountElements).
intptr_t CountLegsByObject(intptr_t) { return -1; }

}  // namespace
}  // namespace qrvpat

using namespace qrvpat;

// Answers kInstallRefused only when the host is not accepted; every other way out answers
// kInstallDone.
QRV_EXPORT int32_t KLVOINSTALL(intptr_t rootObject) {
    if (!PluginHostAccepted(rootObject)) return kInstallRefused;
    // The record sizes are the host card object's own parts plus the path's structures, so a field
    // added to PathClassData or PathFields is allowed for here without further change.
    const intptr_t pathClass =
        CreateClassFromDescription(rootObject, {.classCode = kPathClass,
                                                .classRecordSize = kHostCardObjectClassPartSize + sizeof(PathClassData),
                                                .methodCountHint = kMethodCountHint,
                                                .instanceSize = kHostCardObjectInstancePartSize + sizeof(PathFields),
                                                .scriptName = kScriptName,
                                                .displayName = kDisplayName,
                                                .openCloseMessages = 1,
                                                .holdsContentData = 1});
    // A class that cannot be made registers nothing; the library still
    // counts as installed.
    if (pathClass == 0) return kInstallDone;
    // The class data belongs to the class just made, so this must follow the zero check above.
    auto* data = OwnClassData<PathClassData>(pathClass);
    AddHandlers(rootObject, pathClass, kHandlers);
    // The host's answer is narrowed to 16 bits, the width in which the class data keeps its
    // indices and atoms.
    data->legChunkIndex = static_cast<int16_t>(PluginCall(rootObject, kHostRegisterChunkName, Unit(kLegWord), 1));
    RegisterPropertyProcedures(rootObject, kPropertyNames, kPropertyProcedures, nullptr);
    data->primaryAtom = static_cast<int16_t>(PluginCall(rootObject, kHostInternAtom, Unit(kPrimaryWord)));
    data->secondaryAtom = static_cast<int16_t>(PluginCall(rootObject, kHostInternAtom, Unit(kSecondaryWord)));
    RegisterCommandWords(rootObject, kPathCommands);
    AddTellMessages(rootObject, pathClass, kTellMessages);
    // The callback registered here answers -1 for every object. The real number comes from
    // PathCountElements, which recognises this index in its first argument and answers the path's
    // legCount.
    data->legsCounterIndex =
        static_cast<int16_t>(PluginCall(rootObject, kHostRegisterChunkCounter, Unit(kLegsWord), Unit(CountLegsByObject)));
    // Comes last, when the class and all its words are registered.
    FinishInstall(rootObject);
    return kInstallDone;
}
