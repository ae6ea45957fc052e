// tests/plugins/movie_object_test.cpp: the movie library QRVMOV_P and the
// movie player library QRVMCQTP as the player loads them: the classes
// and what they register, a new movie and its player, the stored settings
// and stream through the host, contents, mouse messages, disposal, and the
// player's answers while it holds no movie.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/libraries/plugins.h"
#include "core/lists/record_list.h"
#include "core/services/script_value.h"
#include "host/plugin_classes.h"
#include "plugin_host_fixture.h"
#include "plugins/timed/qrvmcqtp/movie_player.h"
#include "plugins/timed/qrvmov_p/movie_object.h"
#include "script/script_internal.h"
#include "shell/views/views.h"
#include "stack/parts.h"

namespace {

using Bytes = std::vector<uint8_t>;
using qrvmovie::MovieObjectFields;

const uint32_t kMovie = FourCharCode("MOOV");
const uint32_t kMvqt = FourCharCode("MVQT");

// Messages and host calls take their arguments as intptr_t, so pointers are passed through this
// cast.
intptr_t U(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }

// Copies by the length byte and not up to a terminator, so the stored texts compare byte for byte,
// whatever bytes they contain.
std::string Text(const uint8_t* pascal) { return std::string(reinterpret_cast<const char*>(pascal) + 1, pascal[0]); }

// Stored data is big-endian whatever the machine: the bytes 0, 0, 1, 5 give 0x105.
uint32_t Be32(const uint8_t* at) {
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}
// Writes the highest byte first, shifting by 24, 16, 8 and 0. Access through at() makes an offset
// past the end throw instead of damaging memory.
void SetBe32(Bytes& bytes, size_t at, uint32_t value) {
    for (size_t k = 0; k < 4; ++k) bytes.at(at + k) = static_cast<uint8_t>(value >> (24 - 8 * k));
}

// The caller owns the new handle. An empty input skips the copy, since the data pointer of an
// empty vector may be null.
Handle HandleOf(const Bytes& bytes) {
    Handle handle = AllocateHandle(static_cast<int32_t>(bytes.size()));
    if (handle != nullptr && !bytes.empty()) std::memcpy(HandleData(handle), bytes.data(), bytes.size());
    return handle;
}
// Copies the bytes out, so the result stays valid after the handle is resized or freed.
Bytes BytesOf(Handle handle) {
    const auto* data = static_cast<const uint8_t*>(HandleData(handle));
    return Bytes(data, data + HandleSize(handle));
}
Bytes HostBytes(intptr_t handle) { return BytesOf(reinterpret_cast<Handle>(handle)); }
// Reads the code from the class record in the object's header. That shows which class a player was
// really made from, apart from what the movie's settings say.
uint32_t CodeOf(ObjectHandle object) { return HeaderOf(object)->classRecord->classCode; }

// Texts of the libraries' lists, as they are stored.
const char kPlayerUnavailable[] =
    "\x8E\x77\x92\xE8\x82\xB5\x82\xBD\xCC\xDF\xDA\xB0\xD4\x82\xCD\x81\x41\x82\xB1\x82\xCC\xCF\xBC\xDD\x8F\xE3\x82\xC5"
    "\x8E\x67\x97\x70\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81\x42";
const char kOpenFailed[] =
    "\xD1\xB0\xCB\xDE\xB0\x20\xCC\xA7\xB2\xD9\x82\xF0\x8A\x4A\x82\xA2\x82\xC4\x82\xA2\x82\xE9\x8A\xD4\x82\xC9\xB4\xD7"
    "\xB0\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42";
const char kNoMovie[] =
    "\xD1\xB0\xCB\xDE\xB0\x82\xCD\x8E\x67\x97\x70\x89\xC2\x94\x5C\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82"
    "\xF1\x81\x42";
const char kNotOnCard[] =
    "\xD1\xB0\xCB\xDE\xB0\x82\xCD\x8C\xBB\x8D\x73\xB6\xB0\xC4\xDE\x8F\xE3\x82\xC9\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82"
    "\xB9\x82\xF1\x81\x42";

// What the libraries hand the host's registration and message slots.
struct Registration {
    char kind;  // 'p' property, 'f' function, 'c' command
    std::string name;
    // 0 for a property, whose registration passes no procedure that the tests would run.
    intptr_t procedure;
};
std::vector<Registration> gRegistered;
std::vector<std::string> gScriptMessages;
std::set<intptr_t> gFreed;
using FreeSlot = intptr_t (*)(intptr_t);
// The host's own free procedure, saved in SetUp so that NoteFree can pass each handle on to it.
FreeSlot gHostFree = nullptr;

// The answer serves as the property's atom. The new entry is counted first, so the first
// registration gets 1001 and the second 1002; the install test relies on these numbers.
intptr_t NoteProperty(intptr_t name, intptr_t, intptr_t) {
    gRegistered.push_back({'p', Text(reinterpret_cast<const uint8_t*>(name)), 0});
    return 1000 + static_cast<intptr_t>(gRegistered.size());
}
// Keeps the procedure as well as the name, because CallFunction later runs it directly.
intptr_t NoteFunction(intptr_t name, intptr_t procedure) {
    gRegistered.push_back({'f', Text(reinterpret_cast<const uint8_t*>(name)), procedure});
    return 0;
}
intptr_t NoteCommand(intptr_t name, intptr_t procedure) {
    gRegistered.push_back({'c', Text(reinterpret_cast<const uint8_t*>(name)), procedure});
    return 0;
}
// Takes the place of the real sending: no script runs, and the tests see just the names in the
// order they were sent.
intptr_t NoteScriptMessage(intptr_t, intptr_t name, intptr_t) {
    gScriptMessages.push_back(Text(reinterpret_cast<const uint8_t*>(name)));
    return 0;
}
// Notes the handle and then really frees it. As a set holds a value once, it shows that a handle
// was freed but not how often.
intptr_t NoteFree(intptr_t handle) {
    gFreed.insert(handle);
    return gHostFree(handle);
}

// Stand-in players, made by class code as the movie asks for them.
int gPlayerDisposals = 0;
// The owner passed in the latest msgSetOwner, to be compared with the movie that made the player.
intptr_t gPlayerOwner = 0;
intptr_t gMouseAnswer = 0;
// Counts the disposal and then passes it to the root class's method, which this one overrides;
// without that call the object itself would not be disposed of.
QRV_METHOD(StandInDispose) {
    ++gPlayerDisposals;
    return MethodOfClassId(0, kRootClassCode, msgDispose)(receiver, msgDispose, 0, 0, 0, 0, 0, 0, 0, 0);
}
QRV_METHOD(StandInSetOwner) {
    gPlayerOwner = a1;
    return 0;
}
QRV_METHOD(StandInMouseDown) { return gMouseAnswer; }
// A movie of 1200 units at 600 a second.
QRV_METHOD(StandInFileInfo) {
    *reinterpret_cast<int32_t*>(a2) = 1200;
    *reinterpret_cast<int32_t*>(a3) = 600;
    // The duration goes out through a2 and the scale through a3, so the file lasts 1200 / 600 = 2
    // seconds. The 1 reports that the file could be read.
    return 1;
}

QRV_METHOD(StandInAvailable) { return 1; }

// Makes a class right under the root with no fields of its own. Call it before making the movie,
// or before reading the settings, that should find it: a movie looks for its player class at those
// moments. A failed assertion here leaves this helper, not the test that called it.
void MakeStandInPlayer(uint32_t code) {
    ClassRecord* player = CreateClass(code, kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
    ASSERT_NE(player, nullptr);
    AddMethod(player, msgDispose, StandInDispose);
    AddMethod(player, msgSetOwner, StandInSetOwner);
    AddMethod(player, msgMouseDown, StandInMouseDown);
    AddMethod(player, qrvmovie::msgGetMovieFileInfo, StandInFileInfo);
    AddMethod(player, qrvmovie::msgIsPlayerAvailable, StandInAvailable);
    AddMethod(player, qrvmovie::msgIsMvskAvailable, StandInAvailable);
    AddMethod(player, qrvmovie::msgIsMvvwAvailable, StandInAvailable);
}

// The player library installs without a movie engine while one lives.
struct WithoutMovieEngine {
    // Has to be declared before the install, since the library looks for its engine while
    // installing. The destructor puts back the fixed value "test", not whatever was set earlier.
    WithoutMovieEngine() { setenv("QRV_MOVIE_ENGINE", "none", 1); }
    ~WithoutMovieEngine() { setenv("QRV_MOVIE_ENGINE", "test", 1); }
};

class MovieObject : public PluginHost {
protected:
    // The base comes first because it provides the table changed below. The slots are replaced
    // before a test installs anything, since the libraries register their names during the
    // install.
    void SetUp() override {
        PluginHost::SetUp();
        InitResult();
        gRegistered.clear();
        gScriptMessages.clear();
        gFreed.clear();
        gPlayerDisposals = 0;
        gPlayerOwner = 0;
        gMouseAnswer = 0;
        // The table is handed out as const, but the libraries call through this very table, so its
        // slots are overwritten in place.
        auto* table = const_cast<HostInterfaceTable*>(Table());
        auto slot = [&](int offset) -> HostSlot& { return table->slots[HostSlotIndex(offset)]; };
        slot(kHostRegisterProperty) = reinterpret_cast<HostSlot>(NoteProperty);
        slot(kHostRegisterFunction) = reinterpret_cast<HostSlot>(NoteFunction);
        slot(kHostRegisterCommand) = reinterpret_cast<HostSlot>(NoteCommand);
        slot(kHostSendScriptMessage) = reinterpret_cast<HostSlot>(NoteScriptMessage);
        // Has to be read before the slot is replaced on the next line. The other way round,
        // NoteFree would call itself without end.
        gHostFree = reinterpret_cast<FreeSlot>(slot(kHostFreeHandle));
        slot(kHostFreeHandle) = reinterpret_cast<HostSlot>(NoteFree);
    }
    // Objects go first, because their disposal runs class code that needs the host and may still
    // use handles; then the loose handles, and the host last.
    void TearDown() override {
        for (ObjectHandle object : made_) ::Send(object, msgDispose);
        for (Handle handle : handles_) FreeHandle(handle);
        PluginHost::TearDown();
    }

    static void InstallShipped(const std::vector<std::string>& names) { PluginHost::InstallShipped(names); }
    static void InstallBoth() { InstallShipped({"QRVMOV_P", "QRVMCQTP"}); }

    // A failed creation is passed on as null and not recorded, so TearDown has no null object to
    // dispose of; callers check the answer.
    ObjectHandle NewMovie() {
        auto object = reinterpret_cast<ObjectHandle>(SendToClassId(kMovie, msgNew));
        if (object != nullptr) made_.push_back(object);
        return object;
    }
    // Needed when a test disposes of the movie itself; otherwise TearDown would send msgDispose to
    // an object that is gone.
    void Forget(ObjectHandle object) { std::erase(made_, object); }
    // Hands the handle over to the fixture, which frees it in TearDown. Do not pass one that
    // something else will free.
    Handle Keep(Handle handle) {
        handles_.push_back(handle);
        return handle;
    }
    // Points into the live object, so a write through it changes the movie at once, without the
    // checks of its messages.
    static MovieObjectFields* Fields(ObjectHandle movie) { return qrvmovie::FieldsOf(U(movie)); }
    static ObjectHandle PlayerOf(ObjectHandle movie) { return reinterpret_cast<ObjectHandle>(Fields(movie)->player); }

    // Works in two passes: a first argument of 1 asks for the length alone, 0 writes into the
    // block, which starts empty and is grown by the method. Both passes must answer the same
    // number. That number can exceed the bytes returned, so it is handed out separately through
    // answer.
    Bytes Stream(ObjectHandle movie, intptr_t* answer = nullptr) {
        const intptr_t length = ::Send(movie, msgWriteObjectStream, 1, 0, 0);
        Handle block = Keep(AllocateHandle(0));
        const intptr_t written = ::Send(movie, msgWriteObjectStream, 0, block, 0);
        EXPECT_EQ(written, length);
        if (answer != nullptr) *answer = length;
        return BytesOf(block);
    }
    // The fourth argument is the offset at which the stream starts in the block and the fifth its
    // length; here it fills the whole block.
    void ReadStream(ObjectHandle movie, const Bytes& stream) {
        Handle block = Keep(HandleOf(stream));
        ::Send(movie, msgReadObjectStream, block, 0, 0, 0, static_cast<intptr_t>(stream.size()));
    }
    // The same two passes as for the stream, but for the settings. The block holds the card
    // object's own data first and the movie's record at its end.
    Bytes Settings(ObjectHandle movie) {
        const intptr_t length = ::Send(movie, msgWriteObjectData, 1, 0, 0);
        Handle block = Keep(AllocateHandle(0));
        EXPECT_EQ(::Send(movie, msgWriteObjectData, 0, block, 0), length);
        return BytesOf(block);
    }
    intptr_t ReadSettings(ObjectHandle movie, const Bytes& settings) {
        return ::Send(movie, msgReadObjectData, Keep(HandleOf(settings)), 0);
    }
    // Reads the script result through the host, as a library would. The buffer of 256 bytes holds
    // the longest Pascal string, a length byte and 255 characters.
    static std::string Result() {
        uint8_t text[256] = {};
        PluginSuiteCall(Root(), kHostLangSuite, kLangGetResultText, U(text));
        return Text(text);
    }
    static std::string ListItem(int16_t list, int16_t item) {
        uint8_t text[256] = {};
        PluginCall(Root(), kHostStringFromList, U(text), list, item);
        return Text(text);
    }

    // Runs a registered function; answers the text it left in the
    // accumulator.
    static std::string CallFunction(const std::string& name) {
        // Takes the first function of that name; properties and commands are passed over, as
        // "movietypes" would otherwise have to be unique among all kinds.
        for (const Registration& r : gRegistered) {
            if (r.kind != 'f' || r.name != name) continue;
            reinterpret_cast<intptr_t (*)(intptr_t)>(r.procedure)(Root());
            uint8_t text[256] = {};
            PluginCall(Root(), kHostGetValuePascalText, PluginCall(Root(), kHostGetAccumulator), U(text));
            return Text(text);
        }
        // Marks the test as failed but lets it run on, with an empty text as the answer.
        ADD_FAILURE() << name << " is not registered";
        return {};
    }

    std::vector<ObjectHandle> made_;
    std::vector<Handle> handles_;
};

// A stream of contents and two named timed messages.
Bytes StreamWith(const Bytes& contents) {
    // The contents' length is a four-byte number of which just the last byte is filled in, so
    // contents must stay below 256 bytes. They start at offset 12.
    Bytes s = {0, 0, 1, 1, 'M', 'P', 'E', 'G', 0, 0, 0};
    s.push_back(static_cast<uint8_t>(contents.size()));
    for (uint8_t byte : contents) s.push_back(byte);
    // A four-byte count of 2, then for each message a four-byte time and a Pascal name: "go" at 10
    // and "x" at 20. This part takes 21 bytes, so a stream with n bytes of contents is 33 + n
    // long.
    const Bytes messages = {'P', 'M', 'S', 'G', 0, 0, 0, 2, 0, 0, 0, 10, 2, 'g', 'o', 0, 0, 0, 20, 1, 'x'};
    for (uint8_t byte : messages) s.push_back(byte);
    return s;
}

TEST_F(MovieObject, InstallMakesTheMovieClassWithItsNamesPropertiesCommandsAndTexts) {
    InstallBoth();
    ClassRecord* movie = LookUpClass(kMovie);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->superclassCode, FourCharCode("COBJ"));
    ClassRecord* found = nullptr;
    // The table search answers an index, so 0 is a hit and a negative number a miss.
    EXPECT_GE(KindTableFind(PluginClassTable(), reinterpret_cast<const uint8_t*>("\x05movie"), &found), 0);
    EXPECT_EQ(found, movie);
    EXPECT_TRUE(IsClassName(reinterpret_cast<const uint8_t*>("\x03mov")));
    EXPECT_EQ(SendToClassId(kMovie, msgGetClassNumber), 2507);

    // The order matters here: it is the order of registration, which fixes the atom each property
    // gets. A property moved in the library has to move here too.
    const char* properties[] = {
        "style",         "moviefile", "duration",          "autoresize",
        "showname",      "textfont",  "textsize",          "textstyle",
        "textcolor",     "textalign", "playrate",          "isplaying",
        "playcounter",   "playmuted", "playvolume",        "units",
        "unitrate",      "playstart", "playduration",      "playnumber",
        "playstyle",     "messages",  "messagedroptime",   "dropmessages",
        "playdirection", "blocking",  "reverseonreplay",   "playforever",
        "overlaid",      "player",    "controllervisible",
    };
    std::vector<std::string> expected;
    for (const char* name : properties) expected.push_back(std::string("p") + name);
    for (const char* name :
         {"fmovietypes", "fmovieplayers", "cstop", "cadvance", "cbackup", "cprepare", "cpause", "cseek"}) {
        expected.push_back(name);
    }
    std::vector<std::string> seen;
    // Puts the kind in front of the name, as in "pstyle" or "cstop". One comparison then covers
    // kind, name and order, and also shows that nothing else was registered by either library.
    for (const Registration& r : gRegistered) seen.push_back(r.kind + r.name);
    EXPECT_EQ(seen, expected);
    // The atoms are kept in registration order.
    const auto* data = qrvmovie::MovieClassDataOf(U(movie));
    // Holds because the properties are registered before the functions and commands; the recorder
    // counts all kinds, so an earlier function would shift the numbers. "style" is 1001 and
    // "moviefile" 1002.
    for (int i = 0; i < qrvmovie::kPropertyCount; ++i) EXPECT_EQ(data->propertyAtoms[i], 1001u + i) << i;
    EXPECT_EQ(Text(data->styleNames[4]), "etched");
    EXPECT_EQ(Text(data->playerNames[2]), "vfw");

    for (int16_t item = 1; item <= 18; ++item) EXPECT_FALSE(ListItem(2507, item).empty()) << item;
    // Texts are compared as raw bytes in their stored encoding, so this source file does not
    // depend on any character set.
    EXPECT_EQ(ListItem(2507, 18), kPlayerUnavailable);
    EXPECT_EQ(ListItem(2507, 4), kNotOnCard);
    EXPECT_EQ(ListItem(2516, 2), kOpenFailed);
    EXPECT_EQ(ListItem(2516, 4), kNoMovie);
}

TEST_F(MovieObject, EveryHandlerOfBothClassesIsTheirOwn) {
    InstallBoth();
    using namespace qrvmovie;
    const Selector movieSelectors[] = {
        msgGetClassNumber,
        msgInit,
        msgDispose,
        msgIdle,
        msgPlayTick,
        msgDraw,
        msgCommitChanges,
        msgMouseUp,
        msgMouseDown,
        msgMouseStillDown,
        msgContainsPoint,
        msgWriteObjectStream,
        msgReadObjectStream,
        msgGetContents,
        msgPutContents,
        msgIsEmpty,
        msgSetRect,
        msgSetMovieBox,
        msgGetMovieBox,
        msgReadObjectData,
        msgGetProperty,
        msgSetProperty,
        msgGetMovieStyle,
        msgGetControllerVisible,
        msgGetAutoResize,
        msgGetMovieDirection,
        msgGetMoviePlayRate,
        msgGetLineHeight,
        msgGetTextFont,
        msgGetOverlaid,
        msgGetPlayNumber,
        msgGetPlayForever,
        msgGetReverseOnReplay,
        msgGetMovieFilePath,
        msgGetMovieVolume,
        msgGetPlayRange,
        msgFlushTimedMessages,
        msgResyncTimedMessages,
        msgMovieLoaded,
        msgChangeNotice,
        msgActivate,
        msgGetRect,
        msgGetDrawRect,
        msgMapRectToWindow,
        msgShiftRectToWindow,
        msgInsetForFrame,
        msgHasOriginMoved,
        msgStop,
        msgAdvance,
        msgBackUp,
        msgPrepare,
        msgPlay,
        msgPause,
        msgRelease,
        msgSeek,
        msgWriteObjectData,
    };
    // Guards the list itself: a selector dropped by accident would otherwise just go unchecked. It
    // does not notice one listed twice.
    EXPECT_EQ(std::size(movieSelectors), 56u);
    // The question is put to a live object, so a movie is needed here, and the player below is the
    // one this movie made for itself.
    ObjectHandle movie = NewMovie();
    ASSERT_NE(movie, nullptr);
    for (Selector s : movieSelectors) {
        EXPECT_NE(PluginSuiteCall(Root(), kHostObutSuite, kObutRespondsTo, U(movie), s), 0) << std::hex << s;
    }
    const Selector playerSelectors[] = {
        msgInit,
        msgSetRect,
        msgDispose,
        msgPlayTick,
        msgDraw,
        msgMouseUp,
        msgMouseDown,
        msgMouseStillDown,
        msgSetMovieBox,
        msgGetMovieBox,
        msgGetProperty,
        msgSetProperty,
        msgChangeNotice,
        msgActivate,
        msgStop,
        msgStepFrames,
        msgPrepare,
        msgPlay,
        msgPause,
        msgRelease,
        msgSeek,
        msgGetVolume,
        msgSetVolume,
        msgSetControllerVisible,
        msgGetMovieFileInfo,
        msgGetPlayPosition,
        msgSetPlayPosition,
        qrvmovie::msgSetAutoResize,
        msgSetPlayRate,
        msgSetStyle,
        msgSetPlayNumber,
        msgGetRect,
        msgGetDrawRect,
        msgGetScale,
        msgGetMovieDuration,
        msgGetPlayRate,
        msgPlaceMovie,
        msgSetPlayDirection,
        msgHasMovie,
        msgGetPlayDirection,
        msgGetPlayState,
        msgIsPlayerAvailable,
    };
    EXPECT_EQ(std::size(playerSelectors), 42u);
    ObjectHandle player = PlayerOf(movie);
    ASSERT_NE(player, nullptr);
    for (Selector s : playerSelectors) {
        EXPECT_NE(PluginSuiteCall(Root(), kHostObutSuite, kObutRespondsTo, U(player), s), 0) << std::hex << s;
    }
}

TEST_F(MovieObject, ThePlayerClassIsAPlainViewThatFindsItsEngineMissing) {
    // Stands before the install and lives to the end of the test, so the library finds no engine
    // both while loading and while answering the probe.
    WithoutMovieEngine none;
    InstallBoth();
    ClassRecord* player = LookUpClass(kMvqt);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->superclassCode, kRectViewClassCode);
    // Unlike the movie, the player has no name for scripts; it is reached by its class code.
    EXPECT_FALSE(IsClassName(reinterpret_cast<const uint8_t*>("\x04mvqt")));
    // Sent to the class and not to an object, so availability can be asked before any player is
    // made.
    EXPECT_EQ(SendToClassId(kMvqt, qrvmovie::msgIsPlayerAvailable), 0);
}

TEST_F(MovieObject, ANewMovieIs160By120AtTheTopLeftWithARectangleAndAnMvqtPlayer) {
    InstallBoth();
    ObjectHandle movie = NewMovie();
    ASSERT_NE(movie, nullptr);
    CoordRect rect{};
    ::Send(movie, msgGetRect, &rect);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.bottom, 120);
    EXPECT_EQ(rect.right, 160);
    const MovieObjectFields* f = Fields(movie);
    EXPECT_EQ(f->settings.style, qrvmovie::kStyleRectangle);
    EXPECT_EQ(f->settings.playerKind, qrvmovie::kPlayerMvqt);
    EXPECT_EQ(f->settings.labelFont, 1);
    EXPECT_EQ(f->automaticDuration, 1);
    ObjectHandle player = PlayerOf(movie);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(CodeOf(player), kMvqt);
    EXPECT_EQ(::Send(player, msgGetOwner), U(movie));
    EXPECT_EQ(::Send(movie, qrvmovie::msgGetMovieStyle), qrvmovie::kStyleRectangle);
    // Being empty concerns the contents alone: the movie already has its size, style and player.
    EXPECT_EQ(::Send(movie, msgIsEmpty), 1);
}

TEST_F(MovieObject, WithoutAPlayerClassANewMovieHasKindZeroAndStillItsSize) {
    InstallShipped({"QRVMOV_P"});
    ObjectHandle movie = NewMovie();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(Fields(movie)->settings.playerKind, qrvmovie::kPlayerNone);
    EXPECT_EQ(PlayerOf(movie), nullptr);
    CoordRect rect{};
    ::Send(movie, msgGetRect, &rect);
    EXPECT_EQ(rect.bottom - rect.top, 120);
    EXPECT_EQ(rect.right - rect.left, 160);
    // Messages for the player are skipped.
    EXPECT_EQ(::Send(movie, qrvmovie::msgAdvance), 0);
}

TEST_F(MovieObject, DisposalDisposesThePlayerAndFreesTheContentsAndTheMessages) {
    InstallShipped({"QRVMOV_P"});
    // Made before the movie, which looks for its player class while it is being created.
    MakeStandInPlayer(kMvqt);
    ObjectHandle movie = NewMovie();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(gPlayerOwner, U(movie));
    EXPECT_EQ(Fields(movie)->settings.playerKind, qrvmovie::kPlayerMvqt);
    ReadStream(movie, StreamWith({1, 2, 3}));
    const MovieObjectFields* f = Fields(movie);
    ASSERT_NE(f->contents, 0);
    ASSERT_NE(f->timedMessages, 0);
    ASSERT_EQ(f->timedMessageCount, 2);
    EXPECT_EQ(::Send(movie, msgIsEmpty), 0);
    // The handles are collected while the movie still lives, because the message names can be
    // reached only through the entries, whose own handle is freed by the disposal.
    std::set<intptr_t> owned = {f->contents, f->timedMessages};
    const auto* entries =
        reinterpret_cast<const qrvmovie::TimedMessage*>(HandleData(reinterpret_cast<Handle>(f->timedMessages)));
    for (int i = 0; i < 2; ++i) owned.insert(entries[i].name);
    // Contents, message list and two names. A set size of 4 also proves that no two of them share
    // a handle.
    EXPECT_EQ(owned.size(), 4u);
    // Forgets what was freed while the movie was made and read, so the counts below come from the
    // disposal.
    gFreed.clear();
    Forget(movie);
    ::Send(movie, msgDispose);
    EXPECT_EQ(gPlayerDisposals, 1);
    for (intptr_t handle : owned) EXPECT_EQ(gFreed.count(handle), 1u) << handle;
}

TEST_F(MovieObject, TheSettingsFollowTheCardObjectsDataAs316Bytes) {
    InstallBoth();
    ObjectHandle movie = NewMovie();
    ASSERT_NE(movie, nullptr);
    const Bytes block = Settings(movie);
    ASSERT_GT(block.size(), 316u);
    // The movie's record is the tail of the block. Counting back from the end keeps the test free
    // of the length of the card object's data before it.
    const size_t base = block.size() - 316;
    EXPECT_EQ(Be32(&block[base]), 0x105u);
    // 316 is 0x13C, so the low byte of the stored length is 0x3C.
    EXPECT_EQ(block[base + 5], 316 & 0xFF);
    EXPECT_EQ(block[base + 264], 1);  // 'MVQT'

    // An unknown version leaves the defaults and still answers the length.
    Bytes other = block;
    // The style byte is changed once and stays so for the next two reads; the version alone then
    // decides whether it is taken.
    other[base + 7] = qrvmovie::kStyleShadow;
    SetBe32(other, base, 0x106);
    EXPECT_EQ(ReadSettings(movie, other), static_cast<intptr_t>(block.size()));
    EXPECT_EQ(Fields(movie)->settings.style, qrvmovie::kStyleRectangle);
    // A known one is taken.
    SetBe32(other, base, 0x105);
    EXPECT_EQ(ReadSettings(movie, other), static_cast<intptr_t>(block.size()));
    EXPECT_EQ(Fields(movie)->settings.style, qrvmovie::kStyleShadow);
    // A block cut short of its record is damage: nothing is read past it.
    Bytes cut(other.begin(), other.begin() + static_cast<long>(base) + 100);
    // A style different from the shadow now in force, so that taking anything from the cut record
    // would show in the last check. The record has 100 of its 316 bytes left.
    cut[base + 7] = qrvmovie::kStyleOpaque;
    // The answer is the full length even though the block given was shorter; damage shows in the
    // unchanged settings, not in the answer.
    EXPECT_EQ(ReadSettings(movie, cut), static_cast<intptr_t>(block.size()));
    EXPECT_EQ(Fields(movie)->settings.style, qrvmovie::kStyleShadow);
}

TEST_F(MovieObject, AStoredPlayerKindRebindsWithMvqtAsTheFallback) {
    InstallShipped({"QRVMOV_P"});
    MakeStandInPlayer(kMvqt);
    MakeStandInPlayer(FourCharCode("MVSK"));
    ObjectHandle movie = NewMovie();
    ASSERT_NE(movie, nullptr);
    const Bytes block = Settings(movie);
    const size_t base = block.size() - 316;

    Bytes mvsk = block;
    mvsk[base + 264] = qrvmovie::kPlayerMvsk;
    gPlayerDisposals = 0;
    ReadSettings(movie, mvsk);
    // The former player is disposed of when another kind takes its place, so the movie does not
    // end up with two.
    EXPECT_EQ(gPlayerDisposals, 1);
    EXPECT_EQ(Fields(movie)->settings.playerKind, qrvmovie::kPlayerMvsk);
    EXPECT_EQ(CodeOf(PlayerOf(movie)), FourCharCode("MVSK"));
    EXPECT_EQ(gPlayerOwner, U(movie));

    Bytes mvvw = block;
    // The class for this kind does not exist, so the movie falls back to 'MVQT'. Both the stored
    // kind and the object's class change, keeping settings and player in step.
    mvvw[base + 264] = qrvmovie::kPlayerMvvw;  // no such class
    ReadSettings(movie, mvvw);
    EXPECT_EQ(Fields(movie)->settings.playerKind, qrvmovie::kPlayerMvqt);
    EXPECT_EQ(CodeOf(PlayerOf(movie)), kMvqt);
}

TEST_F(MovieObject, AShortRecordAsksThePlayerForTheMovieFilesDuration) {
    InstallShipped({"QRVMOV_P"});
    MakeStandInPlayer(kMvqt);
    ObjectHandle movie = NewMovie();
    ASSERT_NE(movie, nullptr);
    Bytes block = Settings(movie);
    const size_t base = block.size() - 316;
    // An older version that is still accepted. Here the movie takes the duration from its player
    // instead of the record, so a file name is set as well, as a Pascal string of length 5.
    SetBe32(block, base, 0x103);
    block[base + 8] = 5;
    std::memcpy(&block[base + 9], "a.mov", 5);
    ReadSettings(movie, block);
    const qrvmovie::MovieSettings& s = Fields(movie)->settings;
    EXPECT_EQ(s.timeScale, 600u);
    EXPECT_EQ(s.durationMs, 2000u);
    EXPECT_EQ(s.durationUnits, 120u);  // ticks
    // Once read, the settings carry the current version, so they are written back in the current
    // form.
    EXPECT_EQ(s.version, 0x105u);
}

TEST_F(MovieObject, TheStreamOfAnEmptyMovieIsTwentyBytesAndAnOddOneIsAnsweredLonger) {
    InstallBoth();
    ObjectHandle movie = NewMovie();
    ASSERT_NE(movie, nullptr);
    intptr_t answer = 0;
    const Bytes empty = Stream(movie, &answer);
    // 12 bytes up to the end of the contents' length, and 8 for 'PMSG' and a count of 0.
    EXPECT_EQ(answer, 20);
    EXPECT_EQ(empty.size(), 20u);

    const Bytes odd = {0, 0, 1, 1, 'M', 'P', 'E', 'G', 0, 0, 0, 1, 'z', 'P', 'M', 'S', 'G', 0, 0, 0, 0};
    ReadStream(movie, odd);
    const Bytes written = Stream(movie, &answer);
    // The stream has 21 bytes, 12 + 1 + 8. The answer is rounded up to the even 22, while the
    // bytes written stay 21 and equal what was read.
    EXPECT_EQ(answer, 22);
    EXPECT_EQ(written, odd);

    ReadStream(movie, StreamWith({4, 5}));
    EXPECT_EQ(Stream(movie), StreamWith({4, 5}));
}

TEST_F(MovieObject, ADamagedStreamLeavesTheMovieAsItWas) {
    InstallBoth();
    ObjectHandle movie = NewMovie();
    ASSERT_NE(movie, nullptr);
    const Bytes good = StreamWith({1, 2, 3});
    ReadStream(movie, good);
    Bytes sizePast = good;
    // Offset 8 holds the contents' length: 1000 bytes are claimed in a stream of 36.
    SetBe32(sizePast, 8, 1000);
    Bytes countPast = good;
    // With three bytes of contents, 'PMSG' starts at 15 and its count at 19. Nine messages are
    // claimed where two follow.
    SetBe32(countPast, 19, 9);
    Bytes namePast = good;
    namePast.back() = 'x';
    // The byte before the last is the length of the name "x", so the name now claims 50 characters
    // where one is left.
    namePast[namePast.size() - 2] = 50;
    for (const Bytes& damaged : {sizePast, countPast, namePast}) {
        // The same movie takes all three in turn, so each damaged stream has to leave both
        // contents and messages whole for the next comparison.
        ReadStream(movie, damaged);
        EXPECT_EQ(Stream(movie), good);
    }
    // A stream the host says runs past its block is not read at all.
    Handle block = Keep(HandleOf(StreamWith({9})));
    ::Send(movie, msgReadObjectStream, block, 0, 0, 4, static_cast<intptr_t>(HandleSize(block)));
    ::Send(movie, msgReadObjectStream, block, 0, 0, -1, 8);
    // Neither offset fits: 4 with the full length ends four bytes past the block, and -1 starts
    // before it.
    EXPECT_EQ(Stream(movie), good);
}

TEST_F(MovieObject, ContentsAreTheObjectStreamAndEmptyLeavesAnEmptyMovie) {
    InstallBoth();
    ObjectHandle movie = NewMovie();
    ASSERT_NE(movie, nullptr);
    ScriptValue none{};
    EXPECT_EQ(::Send(movie, msgGetContents, 0, &none), 1);
    EXPECT_NE(PluginCall(Root(), kHostValueIsEmpty, U(&none)), 0);
    ScriptValue empty{};
    PluginCall(Root(), kHostSetValueEmpty, U(&empty), 0);
    // Putting an empty value into a movie that is already empty succeeds too and makes no contents
    // handle.
    EXPECT_EQ(::Send(movie, msgPutContents, 0, 0, &empty), 1);
    EXPECT_EQ(Fields(movie)->contents, 0);

    ScriptValue value{};
    const Bytes stream = StreamWith({'a', 'b'});
    // This handle is not given to Keep: it goes into the value, and the value is disposed of after
    // the movie has read it.
    PluginCall(Root(), kHostSetValueTextHandle, U(HandleOf(stream)), 0, 0, U(&value), 0);
    EXPECT_EQ(::Send(movie, msgPutContents, 0, 0, &value), 1);
    PluginCall(Root(), kHostDisposeValue, U(&value));
    // Just the two bytes between header and messages end up as contents; the messages are kept
    // apart from them.
    EXPECT_EQ(HostBytes(Fields(movie)->contents), (Bytes{'a', 'b'}));

    ScriptValue got{};
    EXPECT_EQ(::Send(movie, msgGetContents, 0, &got), 1);
    intptr_t text = 0;
    intptr_t companion = 0;
    intptr_t container = 0;
    ASSERT_NE(PluginCall(Root(), kHostGetValueTextHandle, U(&got), U(&text), U(&companion), U(&container)), 0);
    Bytes gotBytes = HostBytes(text);
    // 35 bytes become 36, the same rounding up as in the length the stream method answers.
    EXPECT_EQ(gotBytes.size(), stream.size() + 1);  // the odd stream's even length
    // Cuts off the filler byte, whose value is left unchecked.
    gotBytes.resize(stream.size());
    EXPECT_EQ(gotBytes, stream);
    PluginCall(Root(), kHostDisposeValue, U(&got));

    // This time there are contents to drop, unlike at the first put above.
    EXPECT_EQ(::Send(movie, msgPutContents, 0, 0, &empty), 1);
    EXPECT_EQ(Fields(movie)->contents, 0);
}

TEST_F(MovieObject, MouseEventsBecomeScriptMessagesUnlessThePlayerTakesThem) {
    InstallBoth();
    ObjectHandle movie = NewMovie();
    ASSERT_NE(movie, nullptr);
    CoordPoint inside{10, 10};
    // Lies past both edges of the new movie, which is 120 high and 160 wide.
    CoordPoint outside{200, 300};
    struct Row {
        Selector selector;
        CoordPoint* point;
        // Passed as the last argument of the message; a count of 2 turns a mouse down into
        // "doubleclick" instead of "mousedown", not in addition to it.
        intptr_t clicks;
        std::vector<std::string> sent;
    };
    const Row rows[] = {
        {msgMouseDown, &inside, 2, {"doubleclick"}},
        {msgMouseDown, &inside, 1, {"mousedown"}},
        {msgMouseStillDown, &inside, 1, {"mousestilldown"}},
        {msgMouseUp, &inside, 1, {"mouseup"}},
        {msgMouseUp, &outside, 1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.selector << " clicks " << row.clicks);
        gScriptMessages.clear();
        ::Send(movie, row.selector, row.point, 0, 0, row.clicks);
        EXPECT_EQ(gScriptMessages, row.sent);
    }
    ::Send(movie, msgSetVisible, 0);
    // A hidden movie contains no point, not even one within its rectangle, which is why the mouse
    // up that follows sends nothing.
    EXPECT_EQ(::Send(movie, msgContainsPoint, &inside), 0);
    gScriptMessages.clear();
    ::Send(movie, msgMouseUp, &inside, 0, 0, 1);
    EXPECT_TRUE(gScriptMessages.empty());
}

TEST_F(MovieObject, APlayerThatTakesTheMouseDownEndsIt) {
    InstallShipped({"QRVMOV_P"});
    MakeStandInPlayer(kMvqt);
    ObjectHandle movie = NewMovie();
    ASSERT_NE(movie, nullptr);
    CoordPoint inside{10, 10};
    // Any value but 0 would do. The movie asks its player first and, when the player takes the
    // click, returns that answer unchanged and sends no script message.
    gMouseAnswer = 7;
    EXPECT_EQ(::Send(movie, msgMouseDown, &inside, 0, 0, 1), 7);
    EXPECT_TRUE(gScriptMessages.empty());
    gMouseAnswer = 0;
    ::Send(movie, msgMouseDown, &inside, 0, 0, 1);
    EXPECT_EQ(gScriptMessages, std::vector<std::string>{"mousedown"});
}

TEST_F(MovieObject, TheMovieAnswersItsPlayersQuestionsFromItsSettings) {
    InstallBoth();
    ObjectHandle movie = NewMovie();
    ASSERT_NE(movie, nullptr);
    using namespace qrvmovie;
    // The values are written straight into the live settings, so the player is told nothing and
    // the answers can come from the settings alone.
    MovieSettings& s = Fields(movie)->settings;
    s.controllerVisible = 0;
    s.style = kStyleControl;
    // Stored in 16 bits and answered as signed, so 0xFFFF comes back as -1.
    s.playNumber = 0xFFFF;
    s.playRate = 25000000;
    s.playDirection = 0;
    s.playVolume = 30;
    s.reverseOnReplay = 1;
    s.movieFile[0] = 3;
    EXPECT_EQ(::Send(movie, msgGetControllerVisible), 1);  // the control style shows the bar
    EXPECT_EQ(::Send(movie, msgGetPlayNumber), -1);
    EXPECT_EQ(::Send(movie, msgGetMoviePlayRate), 25000000);
    EXPECT_EQ(::Send(movie, msgGetMovieDirection), 0);
    EXPECT_EQ(::Send(movie, msgGetMovieVolume), 30);
    EXPECT_EQ(::Send(movie, msgGetReverseOnReplay), 1);
    EXPECT_EQ(::Send(movie, msgGetPlayForever), 0);
    // The answer points at the field within the object, not at a copy, so it is good only as long
    // as the movie is.
    EXPECT_EQ(::Send(movie, msgGetMovieFilePath), U(Fields(movie)->settings.movieFile));
    Fields(movie)->settings.style = kStyleOpaque;
    // The stored flag is still 0. It decides under this style, whereas the control style overrode
    // it above.
    EXPECT_EQ(::Send(movie, msgGetControllerVisible), 0);
    // Without a label the movie box is the rectangle.
    CoordRect box{};
    ::Send(movie, msgGetMovieBox, &box);
    EXPECT_EQ(box.bottom, 120);
    // No label means a line height of 0, so nothing is taken off the 120 at the bottom of the box.
    EXPECT_EQ(::Send(movie, msgGetLineHeight), 0);
}

TEST_F(MovieObject, APlayerWithoutAMovieAnswersWhatItCanAndRefusesTheRest) {
    InstallBoth();
    ObjectHandle movie = NewMovie();
    ASSERT_NE(movie, nullptr);
    ObjectHandle player = PlayerOf(movie);
    ASSERT_NE(player, nullptr);
    using namespace qrvmovie;
    EXPECT_EQ(::Send(player, msgHasMovie), 0);
    EXPECT_EQ(::Send(player, msgGetPlayState), 2);
    // The argument is what to answer when there is no movie to ask. 0 gives no such value, so 600
    // comes back; 25 is returned as it is, and so is the duration below.
    EXPECT_EQ(::Send(player, msgGetScale, 0), 600);
    EXPECT_EQ(::Send(player, msgGetScale, 25), 25);
    EXPECT_EQ(::Send(player, msgGetMovieDuration, 777), 777);

    struct Raise {
        const char* name;
        Selector selector;
    };
    const Raise raises[] = {{"position", msgGetPlayPosition},
                            {"volume", msgGetVolume},
                            {"set volume", msgSetVolume},
                            {"rate", msgSetPlayRate},
                            {"go to", msgSetPlayPosition}};
    for (const Raise& row : raises) {
        SCOPED_TRACE(row.name);
        // Gives the messages that write through their second argument a place to write to; the
        // others get it all the same.
        int32_t whole = 0;
        // The raise leaves through this frame, which answers its code. Without a frame it would
        // leave the loop and the test.
        const int16_t code = PluginRunProtected(Root(), [&] { ::Send(player, row.selector, 50, &whole); });
        EXPECT_EQ(code, 4);
        // The code 4 is an item number and has meaning only with its list; list 2516 is the player
        // library's own.
        EXPECT_EQ(FailureTextList(), 2516);
        // Puts the usual list back, so the next row has to set 2516 itself to pass.
        SetFailureTextList(kScriptErrorListId);
    }

    auto* fields = qrvmcqt::FieldsOf(U(player));
    EXPECT_EQ(::Send(player, msgSetPlayNumber, 3, 5), 0);
    // The count changes just for a play under way, so with no movie it stays 0 and no play is
    // started by accident.
    EXPECT_EQ(qrvmcqt::FieldsOf(U(player))->remainingPlays, 0);
    EXPECT_EQ(::Send(player, msgSetPlayDirection, 1), 0);
    EXPECT_EQ(qrvmcqt::FieldsOf(U(player))->direction, 0);
    // A copy of the whole record, so the comparison below would catch a change to any field, not
    // just to those a property is known to touch.
    const qrvmcqt::PlayerFields before = *fields;
    EXPECT_EQ(::Send(player, msgGetProperty, 1, 0), 0);
    EXPECT_EQ(::Send(player, msgSetProperty, 1, 0, 0), 0);
    EXPECT_EQ(std::memcmp(&before, qrvmcqt::FieldsOf(U(player)), sizeof before), 0);

    // Nothing loads without the engine: prepare says so in the result. It
    // holds a cleanup record, which needs a frame as the main loop has.
    EXPECT_EQ(PluginRunProtected(Root(), [&] { EXPECT_EQ(::Send(player, msgPrepare), 0); }), 0);
    // The failure to open is reported as a text in the result, not raised: the frame above
    // answered 0.
    EXPECT_EQ(Result(), kOpenFailed);
    EXPECT_EQ(::Send(player, msgGetPlayState), 2);
    // Clears the result, so that the next text must come from the message that follows.
    PluginSuiteCall(Root(), kHostLangSuite, kLangSetResult, 0);
    ::Send(player, msgStop);
    EXPECT_EQ(Result(), kNoMovie);
    PluginSuiteCall(Root(), kHostLangSuite, kLangSetResult, 0);
    ::Send(movie, msgAdvance);
    // The movie passes the step on to its player, which reports the same text as when it was asked
    // directly.
    EXPECT_EQ(Result(), kNoMovie);

    // A seek while stopped waits for the next play, and the position says so.
    ::Send(player, msgSeek, 345);
    EXPECT_EQ(::Send(player, msgGetPlayPosition), 345);
}

TEST_F(MovieObject, PreparingAMovieOffACardIsRefused) {
    InstallBoth();
    ObjectHandle movie = NewMovie();
    ASSERT_NE(movie, nullptr);
    const int16_t code = PluginRunProtected(Root(), [&] { ::Send(movie, qrvmovie::msgPrepare); });
    // Here the refusal is raised, with a text of its own, while a player without a movie puts its
    // text in the result. The card is checked before the player is asked to open anything.
    EXPECT_EQ(code, kFailureMessageText);
    EXPECT_EQ(Text(FailureMessage()), kNotOnCard);
}

TEST_F(MovieObject, TheMovieOfAPlayerWithoutMovieGetsItsRectangleSetDirectly) {
    InstallBoth();
    ObjectHandle movie = NewMovie();
    ASSERT_NE(movie, nullptr);
    // In the order top, left, bottom, right: 100 high and 200 wide.
    CoordRect rect{5, 6, 105, 206};
    ::Send(movie, msgSetRect, &rect);
    CoordRect now{};
    ::Send(movie, msgGetRect, &now);
    EXPECT_EQ(now.top, 5);
    EXPECT_EQ(now.left, 6);
    EXPECT_EQ(now.bottom, 105);
    EXPECT_EQ(now.right, 206);
    // Showing the bar without a movie grows the box by the bar at once.
    ::Send(PlayerOf(movie), qrvmovie::msgSetControllerVisible, 1);
    ::Send(movie, msgGetRect, &now);
    // The bar is 18 high: 105 + 18 = 123. The rectangle grows downwards to make room for it.
    EXPECT_EQ(now.bottom, 123);
}

TEST_F(MovieObject, TheFunctionsNameThePlayersWhoseClassesAnswerTheirProbes) {
    WithoutMovieEngine none;
    InstallBoth();
    EXPECT_EQ(CallFunction("movietypes"), "");
    EXPECT_EQ(CallFunction("movieplayers"), "");
}

TEST_F(MovieObject, MoviePlayersJoinsTheAvailablePlayersInItsOrder) {
    InstallShipped({"QRVMOV_P"});
    MakeStandInPlayer(FourCharCode("MVVW"));
    // A class of the right code that answers its probe is enough for a player to be named; the two
    // kinds without a class are left out.
    EXPECT_EQ(CallFunction("movieplayers"), "VFW");
    MakeStandInPlayer(kMvqt);
    MakeStandInPlayer(FourCharCode("MVSK"));
    // The order is the library's own and not that in which the classes were made: 'MVVW' came
    // first and is named last.
    EXPECT_EQ(CallFunction("movieplayers"), "QuickTime,Skirra,VFW");
    EXPECT_EQ(CallFunction("movietypes"), "QuickTime");
}

TEST_F(MovieObject, ARunningPlayGainsOrLosesRepeatsButKeepsOne) {
    InstallBoth();
    ObjectHandle movie = NewMovie();
    ASSERT_NE(movie, nullptr);
    ObjectHandle player = PlayerOf(movie);
    ASSERT_NE(player, nullptr);
    struct Row {
        intptr_t newCount;
        intptr_t oldCount;
        int16_t remaining;
        int16_t expected;
    };
    // The change in the count is added to the repeats left, with 1 as the lower limit: 1 + 3 - 5 =
    // -1 becomes 1, and 5 + 2 - 4 = 3. A remaining 0 means no play is running and stays 0, even
    // with 9 against 1.
    const Row rows[] = {{3, 5, 1, 1}, {5, 3, 1, 3}, {2, 4, 5, 3}, {1, 1, 2, 2}, {9, 1, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.newCount << ", " << row.oldCount << " with " << row.remaining);
        // Set directly, to act as a play under way without an engine or a movie.
        qrvmcqt::FieldsOf(U(player))->remainingPlays = row.remaining;
        ::Send(player, qrvmovie::msgSetPlayNumber, row.newCount, row.oldCount);
        EXPECT_EQ(qrvmcqt::FieldsOf(U(player))->remainingPlays, row.expected);
    }
}

TEST_F(MovieObject, ABoxStillToBeAppliedShowsInTheRectanglesAndTheNextDrawAppliesIt) {
    InstallBoth();
    ObjectHandle movie = NewMovie();
    ASSERT_NE(movie, nullptr);
    ObjectHandle player = PlayerOf(movie);
    ASSERT_NE(player, nullptr);
    auto* f = qrvmcqt::FieldsOf(U(player));
    // Sets up by hand a box that waits to be applied. The flag says that the box counts; while it
    // is 0 the rectangles ignore savedBox.
    f->savedBoxValid = 1;
    f->savedBox = {10, 20, 200, 80};  // top, left, bottom, right

    CoordRect rect{};
    ::Send(movie, msgGetRect, &rect);
    EXPECT_EQ(rect.top, 10);
    EXPECT_EQ(rect.left, 20);
    EXPECT_EQ(rect.bottom, 200);
    EXPECT_EQ(rect.right, 80);
    // The drawn area takes in both the rectangle and the box.
    CoordRect drawn{};
    ::Send(movie, msgGetDrawRect, &drawn);
    // The union of the rectangle 0, 0, 120, 160 and the box 10, 20, 200, 80, so that both the old
    // and the new place get drawn: top and left from the first, bottom 200 from the box, right 160
    // from the first.
    EXPECT_EQ(drawn.top, 0);
    EXPECT_EQ(drawn.left, 0);
    EXPECT_EQ(drawn.bottom, 200);
    EXPECT_EQ(drawn.right, 160);

    ::Send(player, msgDraw, 0);
    // Drawing moves the box into the movie's rectangle and clears the flag, so the same numbers
    // are now the real rectangle and no longer an overlay.
    EXPECT_EQ(qrvmcqt::FieldsOf(U(player))->savedBoxValid, 0);
    ::Send(movie, msgGetRect, &rect);
    EXPECT_EQ(rect.top, 10);
    EXPECT_EQ(rect.bottom, 200);
    EXPECT_EQ(rect.right, 80);
    // Applied, the box no longer adjusts the rectangle.
    CoordRect moved{0, 0, 50, 50};
    ::Send(movie, msgSetRect, &moved);
    ::Send(movie, msgGetRect, &rect);
    EXPECT_EQ(rect.bottom, 50);
}

// An environment of another kind, which every library refuses.
intptr_t OtherEnvironment(intptr_t record) {
    // Level and flags are those the libraries expect; the second field alone makes the difference.
    auto* info = reinterpret_cast<HostEnvironmentInfo*>(record);
    *info = {kHostEnvironmentLevel, 2, kHostEnvironmentFlags, 0, 0};
    return 0;
}

TEST_F(MovieObject, ARefusedEnvironmentInstallsNeitherClassButOnlyThePlayerLibraryRefuses) {
    ServiceSuite* misc = HostSuite(Table(), kHostMiscSuite);
    // A reference into the live suite, so the assignments below change what the libraries call.
    // The former entry is kept and put back at the end.
    HostSlot& entry = SuiteEntries(misc)[SuiteEntryIndex(kMiscGetEnvironment)];
    const HostSlot kept = entry;
    entry = reinterpret_cast<HostSlot>(OtherEnvironment);
    InstallBoth();
    EXPECT_EQ(LookUpClass(kMovie), nullptr);
    EXPECT_EQ(LookUpClass(kMvqt), nullptr);
    EXPECT_TRUE(gRegistered.empty());
    // The exports are called directly because the install through the host does not hand their
    // answers to the test. The two libraries export their install under different names.
    auto movieInstall = reinterpret_cast<int32_t (*)(intptr_t)>(Export("QRVMOV_P", "KLVPInstall"));
    auto playerInstall = reinterpret_cast<int32_t (*)(intptr_t)>(Export("QRVMCQTP", "KLVOInstall"));
    ASSERT_NE(movieInstall, nullptr);
    ASSERT_NE(playerInstall, nullptr);
    // The movie library reports success though it made no class, so its answer alone does not tell
    // that the class exists; a look-up does.
    EXPECT_EQ(movieInstall(Root()), kInstallDone);
    EXPECT_EQ(playerInstall(Root()), kInstallRefused);
    entry = kept;
    EXPECT_EQ(LookUpClass(kMovie), nullptr);
}

TEST_F(MovieObject, BothLibrariesRefuseAVersionOneTable) {
    InstallShipped({"QRVMOV_P", "QRVMCQTP"});
    // A copy, so that the version is lowered for these calls alone and the host's own table stays
    // as it is.
    HostInterfaceTable table = *Table();
    table.version = 1;
    // Builds just enough of a root object for a library to find the table: the handle leads to the
    // object's block, the block's first word to its class record, and the record's first word to
    // the table.
    void* classRecord[1] = {&table};
    void* block[1] = {classRecord};
    void* handle[1] = {block};
    for (const char* library : {"QRVMOV_P", "QRVMCQTP"}) {
        SCOPED_TRACE(library);
        auto install = reinterpret_cast<int32_t (*)(intptr_t)>(
            Export(library, std::string(library) == "QRVMOV_P" ? "KLVPInstall" : "KLVOInstall"));
        ASSERT_NE(install, nullptr);
        // Here both libraries refuse, unlike with the wrong environment above, where the movie
        // library still answers that it is done.
        EXPECT_EQ(install(reinterpret_cast<intptr_t>(handle)), kInstallRefused);
    }
}

}  // namespace
