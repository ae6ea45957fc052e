// plugins/timed/qrvpat_p/path_install.cpp: the install entry: the 'PATH'
// class, its handlers, its element words, properties, commands and tell
// messages.
#include "plugins/timed/qrvpat_p/path_object.h"

namespace qrvpat {
namespace {

constexpr uint8_t kScriptName[] = "\x04path";
constexpr uint8_t kDisplayName[] = "\x04Path";
constexpr uint16_t kMethodCountHint = 5;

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
static_assert(sizeof(kHandlers) / sizeof(kHandlers[0]) == 33);

// Each with its setter and its getter.
const uint8_t* const kPropertyNames[] = {
    reinterpret_cast<const uint8_t*>("\x08" "duration"),
    reinterpret_cast<const uint8_t*>("\x0C" "flipinterval"),
    reinterpret_cast<const uint8_t*>("\x0A" "startpoint"),
    reinterpret_cast<const uint8_t*>("\x08" "endpoint"),
    reinterpret_cast<const uint8_t*>("\x07" "scaling"),
    reinterpret_cast<const uint8_t*>("\x09" "startsize"),
    reinterpret_cast<const uint8_t*>("\x07" "endsize"),
    reinterpret_cast<const uint8_t*>("\x0C" "acceleration"),
    reinterpret_cast<const uint8_t*>("\x09" "curvetype"),
    reinterpret_cast<const uint8_t*>("\x0B" "centerpoint"),
    reinterpret_cast<const uint8_t*>("\x0C" "controlpoint"),
    reinterpret_cast<const uint8_t*>("\x08" "rotation"),
    reinterpret_cast<const uint8_t*>("\x0B" "playcounter"),
    reinterpret_cast<const uint8_t*>("\x0B" "anchorpoint"),
    reinterpret_cast<const uint8_t*>("\x0A" "contiguous"),
    reinterpret_cast<const uint8_t*>("\x05" "units"),
    reinterpret_cast<const uint8_t*>("\x08" "unitrate"),
    reinterpret_cast<const uint8_t*>("\x09" "playstart"),
    reinterpret_cast<const uint8_t*>("\x0C" "playduration"),
    reinterpret_cast<const uint8_t*>("\x0A" "playnumber"),
    reinterpret_cast<const uint8_t*>("\x09" "playstyle"),
    reinterpret_cast<const uint8_t*>("\x08" "messages"),
    reinterpret_cast<const uint8_t*>("\x0F" "messagedroptime"),
    reinterpret_cast<const uint8_t*>("\x0C" "dropmessages"),
    reinterpret_cast<const uint8_t*>("\x0D" "playdirection"),
    reinterpret_cast<const uint8_t*>("\x08" "playrate"),
    reinterpret_cast<const uint8_t*>("\x09" "isplaying"),
    reinterpret_cast<const uint8_t*>("\x08" "playlist"),
    reinterpret_cast<const uint8_t*>("\x08" "blocking"),
    reinterpret_cast<const uint8_t*>("\x0F" "reverseonreplay"),
    reinterpret_cast<const uint8_t*>("\x0B" "playforever"),
    reinterpret_cast<const uint8_t*>("\x0C" "uselegtiming"),
    reinterpret_cast<const uint8_t*>("\x0D" "uselegscaling"),
};
static_assert(sizeof(kPropertyNames) / sizeof(kPropertyNames[0]) == kPathPropertyCount);

const TellEntry kTellMessages[] = {
    {"\x06" "insert", msgCmdInsert}, {"\x06" "delete", msgCmdDelete}, {"\x04" "play", msgCmdPlay},
    {"\x05" "pause", msgCmdPause},   {"\x04" "seek", msgCmdSeek},     {"\x04" "stop", msgCmdStop},
    {"\x07" "advance", msgCmdAdvance}, {"\x06" "backup", msgCmdBackUp},
};

constexpr uint8_t kLegWord[] = "\x03leg";
constexpr uint8_t kLegsWord[] = "\x04legs";
constexpr uint8_t kPrimaryWord[] = "\x07primary";
constexpr uint8_t kSecondaryWord[] = "\x09secondary";

// The player then asks the path itself (msgCountElements).
intptr_t CountLegsByObject(intptr_t) { return -1; }

}  // namespace
}  // namespace qrvpat

using namespace qrvpat;

QRV_EXPORT int32_t KLVOINSTALL(intptr_t rootObject) {
    if (!PluginHostAccepted(rootObject)) return kInstallRefused;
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
    auto* data = OwnClassData<PathClassData>(pathClass);
    AddHandlers(rootObject, pathClass, kHandlers);
    data->legChunkIndex = static_cast<int16_t>(PluginCall(rootObject, kHostRegisterChunkName, Unit(kLegWord), 1));
    RegisterPropertyProcedures(rootObject, kPropertyNames, kPropertyProcedures, nullptr);
    data->primaryAtom = static_cast<int16_t>(PluginCall(rootObject, kHostInternAtom, Unit(kPrimaryWord)));
    data->secondaryAtom = static_cast<int16_t>(PluginCall(rootObject, kHostInternAtom, Unit(kSecondaryWord)));
    RegisterCommandWords(rootObject, kPathCommands);
    AddTellMessages(rootObject, pathClass, kTellMessages);
    data->legsCounterIndex =
        static_cast<int16_t>(PluginCall(rootObject, kHostRegisterChunkCounter, Unit(kLegsWord), Unit(CountLegsByObject)));
    FinishInstall(rootObject);
    return kInstallDone;
}
