// tests/plugins/movie_properties_test.cpp: the movie object QRVMOV_P over a
// stand-in player whose state each test sets: the properties with their
// checks, the timed messages (text form, parser errors, delivery both ways
// with the drop rule and the delivering guard), and the appearance (frames,
// the name label's band and place, the frame insets and the mapping between
// card and window coordinates).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/color_rgb.h"
#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/services/script_value.h"
#include "plugin_host_fixture.h"
#include "plugins/timed/qrvmov_p/movie_object.h"
#include "script/script.h"
#include "script/script_internal.h"

namespace {

using qrvmovie::MovieObjectFields;
using qrvmovie::MovieRect;
using qrvmovie::HostHandle;
using qrvmovie::msgSetVolume;
using qrvmovie::msgMapRectToWindow;
using qrvmovie::msgHasOriginMoved;
using qrvmovie::msgShiftRectToWindow;
using qrvmovie::msgInsetForFrame;

// The movie is made by its class code, and the player class is registered under MVQT before that.
// The other three codes belong to classes that SetUp builds to play the owner, its view and the
// window.
const uint32_t kMovie = FourCharCode("MOOV");
const uint32_t kMvqt = FourCharCode("MVQT");
const uint32_t kOwnerClass = FourCharCode("TOWN");
const uint32_t kViewClass = FourCharCode("TVEW");
const uint32_t kWindowClass = FourCharCode("TWND");

// Object messages and host calls carry their arguments as integers, so addresses go through this
// cast on the way in.
intptr_t U(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }
// Byte 0 is the length and the characters follow it, so the text is read by count and needs no
// terminator.
std::string Text(const uint8_t* pascal) { return std::string(reinterpret_cast<const char*>(pascal) + 1, pascal[0]); }

// The stand-in player: what it answers, and what it was sent.
struct StandIn {
    // 0 means playing and 2 stopped. A movie without a player gets 0 for its queries, so it counts
    // as playing.
    intptr_t playState = 2;
    // 1 is forward, 0 backward.
    intptr_t direction = 1;
    int32_t position = 0;  // in its units, 600 a second
    int32_t volume = 100;
    intptr_t hasMovie = 1;
    // What msgSetStyle answers. Anything but 0 comes back out of the style property as its failure
    // code.
    intptr_t styleAnswer = 0;
    // Each entry is a selector with its first argument, in order of arrival. The queries are not
    // noted, so a count of entries is a count of orders.
    std::vector<std::pair<Selector, intptr_t>> heard;
};
// The methods below are plain functions without a fixture to reach, so their state is global.
// SetUp puts it back before each test.
StandIn gPlayer;
int32_t gOwnerStyle = 0;
// 0 stands for a movie that lies on no card: the owner then answers no view, and no point can be
// mapped.
intptr_t gView = 0;
intptr_t gWindow = 0;
CoordPoint gViewOrigin{0, 0};
CoordPoint gWindowOrigin{0, 0};

QRV_METHOD(PlayState) { return gPlayer.playState; }
QRV_METHOD(PlayDirection) { return gPlayer.direction; }
QRV_METHOD(PlayPosition) { return gPlayer.position; }
QRV_METHOD(Volume) { return gPlayer.volume; }
QRV_METHOD(HasMovie) { return gPlayer.hasMovie; }
QRV_METHOD(Scale) { return 600; }
QRV_METHOD(Duration) { return 6000; }  // ten seconds
// One method serves all the orders. The volume is the one value it stores, so a later query sees
// it; a new rate, direction or seek leaves the state as the test set it.
QRV_METHOD(Hear) {
    gPlayer.heard.push_back({selector, a1});
    if (selector == msgSetVolume) gPlayer.volume = static_cast<int32_t>(a1);
    if (selector == msgSetStyle) return gPlayer.styleAnswer;
    return 0;
}
QRV_METHOD(OwnerStyle) { return gOwnerStyle; }
intptr_t gEditMode = 0;
QRV_METHOD(OwnerEditMode) { return gEditMode; }
QRV_METHOD(OwnerOwner) { return gView; }
// Moves the point in place from view to content coordinates. The movie's offset to the window is
// the view's origin less the window's: (5, 7) and (2, 3) give (3, 4).
QRV_METHOD(ViewToContent) {
    auto* point = reinterpret_cast<CoordPoint*>(a1);
    point->v = static_cast<int16_t>(point->v + gViewOrigin.v);
    point->h = static_cast<int16_t>(point->h + gViewOrigin.h);
    return 0;
}
QRV_METHOD(ViewWindow) { return gWindow; }
QRV_METHOD(WindowToContent) {
    auto* point = reinterpret_cast<CoordPoint*>(a1);
    point->v = static_cast<int16_t>(point->v + gWindowOrigin.v);
    point->h = static_cast<int16_t>(point->h + gWindowOrigin.h);
    return 0;
}

// Atoms 1001 on, in the order the library registers its properties.
intptr_t gNextAtom = 1001;
// Atom() works out the same numbers from its own table of names, so the two orders have to agree.
intptr_t NoteProperty(intptr_t, intptr_t, intptr_t) { return gNextAtom++; }
// Functions get no atom from the counter; otherwise the properties' numbers would shift.
intptr_t NoRegistration(intptr_t, intptr_t) { return 0; }
// The commands as the library registers them.
std::vector<std::pair<std::string, intptr_t>> gCommands;
// The procedure is kept as an integer; the command test finds it by name and casts it back to call
// it.
intptr_t NoteCommand(intptr_t name, intptr_t procedure) {
    gCommands.push_back({Text(reinterpret_cast<const uint8_t*>(name)), procedure});
    return 0;
}
// Stands in for the object reference parser: the object is the one token.
intptr_t gReferenced = 0;
// Taking exactly one token leaves the scanner on the word after the object: in "thing to 540" the
// command goes on reading at "to". The answer may be 0, for a reference that names nothing.
intptr_t ParseReference() {
    PluginCall(reinterpret_cast<intptr_t>(RootObject()), kHostNextToken);
    return gReferenced;
}

// The script messages the movie sent itself; some names run a handler.
std::vector<std::string> gHeardScripts;
// The movie of the running test, for HearScript, which has no fixture to ask.
intptr_t gMovie = 0;
// The name is noted before its handler runs, so a handler that fails still shows in the list.
// "again" idles the movie from inside a delivery, and "boom" raises failure 1 out of it.
intptr_t HearScript(intptr_t, intptr_t name, intptr_t) {
    const std::string text = Text(reinterpret_cast<const uint8_t*>(name));
    gHeardScripts.push_back(text);
    if (text == "again") ::Send(reinterpret_cast<ObjectHandle>(gMovie), msgIdle);
    if (text == "boom") RaiseFailure(1);
    return 0;
}

// What drawing asked of the port.
struct Drawn {
    std::vector<MovieRect> frames;
    std::vector<MovieRect> erased;
    std::vector<std::pair<int, int>> pens;  // h, v
    std::vector<std::pair<int, int>> lines;
    // Counts the text runs, while the text beside it keeps just the last one.
    int texts = 0;
    std::string text;
};
Drawn gDrawn;
// The measured width of a label whatever its letters, so a test can make a name wider than the
// movie.
int16_t gTextWidth = 50;
// The rectangle is copied, because the caller may change its own after the call.
intptr_t NoteFrame(intptr_t, intptr_t rect) {
    gDrawn.frames.push_back(*reinterpret_cast<MovieRect*>(rect));
    return 0;
}
intptr_t NoteErase(intptr_t, intptr_t rect) {
    gDrawn.erased.push_back(*reinterpret_cast<MovieRect*>(rect));
    return 0;
}
intptr_t NotePen(intptr_t, intptr_t h, intptr_t v) {
    gDrawn.pens.push_back({static_cast<int>(h), static_cast<int>(v)});
    return 0;
}
intptr_t NoteLine(intptr_t, intptr_t h, intptr_t v) {
    gDrawn.lines.push_back({static_cast<int>(h), static_cast<int>(v)});
    return 0;
}
// The run starts at the offset, not at the pointer, and its length is a count; the copy keeps just
// the characters that would be drawn.
intptr_t NoteText(intptr_t, intptr_t text, intptr_t offset, intptr_t count) {
    ++gDrawn.texts;
    gDrawn.text.assign(reinterpret_cast<const char*>(text) + offset, static_cast<size_t>(count));
    return 0;
}
intptr_t TextWidth(intptr_t, intptr_t, intptr_t, intptr_t) { return gTextWidth; }
// A label font of ascent 10 and descent 3: a band of 15.
intptr_t Metrics(intptr_t out) {
    // The band of 15 is 10 + 3 and 2 more. The baseline lies the descent and 1 above the movie's
    // bottom: 110 - 3 - 1 = 106.
    auto* m = reinterpret_cast<int16_t*>(out);
    m[0] = 10;
    m[1] = 3;
    return 0;
}
// The same metrics asked for a given font; here the result goes to the fourth argument.
intptr_t MetricsFor(intptr_t, intptr_t, intptr_t, intptr_t out) { return Metrics(out); }
intptr_t Ignore(intptr_t, intptr_t, intptr_t) { return 0; }
// An unknown name is told by the answer 0, though a number is stored as well. The movie must go by
// the answer, or a wrong name would replace its font by number 1.
intptr_t FontNumber(intptr_t, intptr_t name, intptr_t out) {
    const bool known = Text(reinterpret_cast<const uint8_t*>(name)) == "gothic";
    *reinterpret_cast<int16_t*>(out) = known ? 7 : 1;
    return known ? 1 : 0;
}
// The name has a capital here while the test sets "gothic", so reading "Gothic" back shows that
// the movie stores the number and asks the host for the name.
intptr_t FontName(intptr_t, intptr_t number, intptr_t out) {
    std::memcpy(reinterpret_cast<uint8_t*>(out), number == 7 ? "\x06Gothic" : "\x00", 7);
    return 0;
}

// Runs a real movie object among small classes whose answers come from the globals above. Values
// travel through the host's accumulator: the Set helpers fill it, send msgSetProperty and return
// the failure code, and Get sends msgGetProperty and turns the accumulator into text. Since both
// directions share that one place, a test reads a value right after the message that produced it.
class MovieProperties : public PluginHost {
protected:
    // The order matters: the globals and host replacements come before the library is installed,
    // since it registers its names then, and the player class comes before the movie, which looks
    // for a player as it is made. The owner is attached last.
    void SetUp() override {
        PluginHost::SetUp();
        InitResult();
        // The message lists are read with the script scanner and evaluator.
        InstallScriptEngine();
        InitScriptTables();
        gPlayer = StandIn{};
        gOwnerStyle = 0;
        gEditMode = 0;
        gView = 0;
        gWindow = 0;
        gViewOrigin = {0, 0};
        gWindowOrigin = {0, 0};
        gHeardScripts.clear();
        gDrawn = Drawn{};
        gTextWidth = 50;
        // The library registers its properties anew for each test, so the count starts over;
        // otherwise Atom() would be right for the first test alone.
        gNextAtom = 1001;
        Replace(kHostRegisterProperty, NoteProperty);
        Replace(kHostRegisterFunction, NoRegistration);
        // Cleared before the install fills it again; procedures from an earlier install must not
        // be found.
        gCommands.clear();
        gReferenced = 0;
        Replace(kHostRegisterCommand, NoteCommand);
        Replace(kHostSendScriptMessage, HearScript);
        // From here the library has its properties, functions and commands registered through the
        // three replacements above.
        InstallShipped({"QRVMOV_P"});
        ClassRecord* player = CreateClass(kMvqt, kRootClassCode, sizeof(ClassRecord), 16, sizeof(RootHeader));
        ASSERT_NE(player, nullptr);
        AddMethod(player, qrvmovie::msgGetPlayState, PlayState);
        AddMethod(player, qrvmovie::msgGetPlayDirection, PlayDirection);
        AddMethod(player, qrvmovie::msgGetPlayPosition, PlayPosition);
        AddMethod(player, qrvmovie::msgGetVolume, Volume);
        AddMethod(player, qrvmovie::msgHasMovie, HasMovie);
        AddMethod(player, msgGetScale, Scale);
        AddMethod(player, qrvmovie::msgGetMovieDuration, Duration);
        // These orders share Hear, so a test can tell whether a set reached the player and with
        // what argument.
        for (Selector heard : {msgSetVolume, qrvmovie::msgSetPlayRate, qrvmovie::msgSetPlayNumber,
                               qrvmovie::msgSetPlayDirection, msgSetStyle, qrvmovie::msgSetControllerVisible,
                               qrvmovie::msgSetAutoResize, qrvmovie::msgRelease, qrvmovie::msgPlaceMovie,
                               qrvmovie::msgSeek, qrvmovie::msgStop, qrvmovie::msgPrepare, qrvmovie::msgPlay}) {
            AddMethod(player, heard, Hear);
        }
        ClassRecord* owner = CreateClass(kOwnerClass, kRootClassCode, sizeof(ClassRecord), 2, sizeof(RootHeader));
        AddMethod(owner, msgGetStyle, OwnerStyle);
        AddMethod(owner, msgGetOwner, OwnerOwner);
        AddMethod(owner, msgGetEditMode, OwnerEditMode);
        ClassRecord* view = CreateClass(kViewClass, kRootClassCode, sizeof(ClassRecord), 2, sizeof(RootHeader));
        AddMethod(view, msgViewPointToContent, ViewToContent);
        AddMethod(view, msgGetWindow, ViewWindow);
        ClassRecord* window = CreateClass(kWindowClass, kRootClassCode, sizeof(ClassRecord), 1, sizeof(RootHeader));
        AddMethod(window, msgPointToContent, WindowToContent);
        owner_ = NewObject(kOwnerClass);
        view_ = NewObject(kViewClass);
        window_ = NewObject(kWindowClass);
        movie_ = reinterpret_cast<ObjectHandle>(SendToClassId(kMovie, msgNew));
        ASSERT_NE(movie_, nullptr);
        // Without a player the movie would count as playing, and most sets would be passed over
        // without an error.
        ASSERT_NE(Fields()->player, 0);
        gMovie = U(movie_);
        ::Send(movie_, msgSetOwner, owner_);
    }
    // The movie goes first, while the owner and view it may still ask are alive.
    void TearDown() override {
        ::Send(movie_, msgDispose);
        for (ObjectHandle object : {owner_, view_, window_}) ::Send(object, msgDispose);
        // The movie is gone, so HearScript must not keep its handle.
        gMovie = 0;
        PluginHost::TearDown();
    }

    // The movie's own storage. Tests use it to check what is kept inside and to set states that no
    // property offers, such as the time scale.
    MovieObjectFields* Fields() const { return qrvmovie::FieldsOf(U(movie_)); }
    // The host's shared value: a Get overwrites what a Set left there, and the other way round.
    static intptr_t Accumulator() { return PluginCall(Root(), kHostGetAccumulator); }
    // A name's atom is its place in the table added to 1001: "style" is 1001, "duration" 1003. The
    // table must follow the order in which the library registers its properties. An unknown name
    // fails the test and gives 0.
    static intptr_t Atom(const char* name) {
        static const char* const kNames[] = {
            "style",        "moviefile",   "duration",        "autoresize",   "showname",     "textfont",
            "textsize",     "textstyle",   "textcolor",       "textalign",    "playrate",     "isplaying",
            "playcounter",  "playmuted",   "playvolume",      "units",        "unitrate",     "playstart",
            "playduration", "playnumber",  "playstyle",       "messages",     "messagedroptime",
            "dropmessages", "playdirection", "blocking",      "reverseonreplay", "playforever", "overlaid",
            "player",       "controllervisible"};
        // The library's count bounds the search, so a property added there needs its name in the
        // table at the same place.
        for (int i = 0; i < qrvmovie::kPropertyCount; ++i) {
            if (std::strcmp(kNames[i], name) == 0) return 1001 + i;
        }
        ADD_FAILURE() << name;
        return 0;
    }
    // The property's value as text; the failure code when the get fails.
    std::string Get(const char* name, int16_t* code = nullptr) {
        intptr_t answer = 0;
        // A failing property raises a failure instead of returning; the frame catches it here and
        // turns it into a code, 0 for none.
        const int16_t failed =
            PluginRunProtected(Root(), [&] { answer = ::Send(movie_, msgGetProperty, Atom(name), 0); });
        if (code != nullptr) *code = failed;
        if (failed != 0) return "";
        // A get that did not fail must also answer 1 before the accumulator is worth reading.
        EXPECT_EQ(answer, 1);
        if (std::strcmp(name, "playrate") == 0) {
            // A real, shown without the host's number format.
            double rate = -1;
            // The rate starts at -1, which no accepted rate is, so a call that filled nothing in
            // would show.
            EXPECT_NE(PluginCall(Root(), kHostGetValueReal, Accumulator(), U(&rate)), 0);
            char digits[32] = {};
            std::snprintf(digits, sizeof digits, "%g", rate);
            return digits;
        }
        // The handle starts empty and the host sizes it to the text. The caller owns it and frees
        // it below.
        const HostHandle text = PluginCall(Root(), kHostAllocateHandle, 0);
        PluginCall(Root(), kHostGetValueTextInto, Accumulator(), text);
        // A handle points to the pointer to the bytes. That pointer is fetched after the fill,
        // since growing a block may move it.
        const auto* bytes = *reinterpret_cast<const char**>(text);
        std::string value(bytes, static_cast<size_t>(PluginCall(Root(), kHostHandleSize, text)));
        PluginCall(Root(), kHostFreeHandle, text);
        return value;
    }
    // Sends whatever the accumulator holds, so the helpers below must fill it first. The result is
    // the failure code, 0 when the value was taken or passed over in silence.
    int16_t SetValue(const char* name) {
        return PluginRunProtected(Root(), [&] { ::Send(movie_, msgSetProperty, Atom(name), Accumulator(), 0); });
    }
    // Goes through a handle with an exact size, so empty text and text with returns in it arrive
    // as they are.
    int16_t SetText(const char* name, const std::string& value) {
        const HostHandle text = PluginCall(Root(), kHostAllocateHandle, static_cast<int32_t>(value.size()));
        std::memcpy(*reinterpret_cast<char**>(text), value.data(), value.size());
        PluginCall(Root(), kHostSetValueTextCopy, text, Accumulator(), 1);
        // The accumulator has its own copy by now, so the handle can go before the property reads
        // the value.
        PluginCall(Root(), kHostFreeHandle, text);
        return SetValue(name);
    }
    int16_t SetInteger(const char* name, int32_t value) {
        PluginCall(Root(), kHostSetValueInteger, value, Accumulator(), 1);
        return SetValue(name);
    }
    // Reals are handed over by address, unlike integers and booleans.
    int16_t SetReal(const char* name, double value) {
        PluginCall(Root(), kHostSetValueReal, U(&value), Accumulator(), 1);
        return SetValue(name);
    }
    int16_t SetBoolean(const char* name, bool value) {
        PluginCall(Root(), kHostSetValueBoolean, value ? 1 : 0, Accumulator(), 1);
        return SetValue(name);
    }
    // Counts by selector alone; tests that care about the argument look into the list itself.
    int Heard(Selector selector) const {
        int n = 0;
        for (const auto& [s, a] : gPlayer.heard) n += s == selector ? 1 : 0;
        return n;
    }
    // Calls the COBJ method directly instead of sending the message, so a method of the movie's
    // own class for msgSetRect does not run and nothing else follows from the change.
    void SetCardRect(MovieRect rect) {
        MethodOfClassId(0, FourCharCode("COBJ"), msgSetRect)(movie_, msgSetRect, U(&rect), 0, 0, 0, 0, 0, 0, 0);
    }
    // Under a failure frame, as the player's idle loop runs it.
    static int16_t Protected(ObjectHandle movie, Selector selector) {
        return PluginRunProtected(Root(), [&] { ::Send(movie, selector); });
    }
    // One turn of the idle loop that must not fail; tests that expect a failure call Protected
    // instead.
    void Idle() { EXPECT_EQ(Protected(movie_, msgIdle), 0); }

    ObjectHandle movie_ = nullptr;
    ObjectHandle owner_ = nullptr;
    ObjectHandle view_ = nullptr;
    ObjectHandle window_ = nullptr;
};

// The rows run in order on one movie, so a refused value must read back as the last one taken:
// "framed" fails with 18 and leaves "opaque" from the row before.
TEST_F(MovieProperties, TextPropertiesReadBackAsTakenOrFailWithTheirError) {
    struct Row {
        const char* property;
        const char* value;
        int16_t error;  // 0: taken
        const char* readBack;
    };
    // Words match without regard to case, and some have a second spelling, as "etched" for
    // "shadow" and "sync" for "blocking". A play style replaces the earlier flags as a whole; in
    // "playForever, blocking" the later word wins, as the two exclude each other. Code 9 is for
    // text that is no number, 10 for text that is no boolean.
    const Row rows[] = {
        {"style", "etched", 0, "shadow"},
        {"style", "Opaque", 0, "opaque"},
        {"style", "framed", 18, "opaque"},
        {"textalign", "RIGHT", 0, "right"},
        {"textalign", "lefty", 19, "right"},
        {"textalign", "aligned", 0, "aligned"},
        {"units", "Seconds", 0, "seconds"},
        {"units", "minutes", 18, "seconds"},
        {"units", "ascomposed", 0, "ascomposed"},
        {"units", "ticks", 0, "ticks"},
        {"playstyle", "playForever, blocking", 0, "blocking"},
        {"playstyle", "reverseOnReplay,playforever", 0, "reverseOnReplay, playForever"},
        {"playstyle", "sync", 0, "blocking"},
        {"playstyle", "fast", 18, "blocking"},
        {"playstyle", "", 18, "blocking"},
        {"playstyle", "default", 0, "default"},
        {"playdirection", "Backward", 0, "backward"},
        {"playdirection", "back", 18, "backward"},
        {"playdirection", "forward", 0, "forward"},
        {"playrate", "fast", 9, "1"},
        {"playnumber", "many", 9, "1"},
        {"dropmessages", "maybe", 10, "false"},
        {"blocking", "perhaps", 10, "false"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.property) + " " + row.value);
        EXPECT_EQ(SetText(row.property, row.value), row.error);
        EXPECT_EQ(Get(row.property), row.readBack);
    }
}

// Values are sent as reals, so the whole-number properties convert them first.
TEST_F(MovieProperties, NumbersAreCheckedInOrderAndTimesKeptInMilliseconds) {
    struct Row {
        const char* property;
        double value;
        int16_t error;
        const char* readBack;
    };
    // Out of range has several outcomes: a rate of 1000 is cut to 400 without an error, a text
    // size of 300 is passed over and leaves 12, and a play number fails with 5 when too large and
    // 72 when below 1. A refused row reads back the value from before.
    const Row rows[] = {
        {"playrate", 1000, 0, "400"},
        {"playrate", 0.5, 0, "0.5"},
        {"playrate", -1, 72, "0.5"},
        {"playnumber", 40000, 5, "1"},
        {"playnumber", 0, 72, "1"},
        {"playnumber", 3, 0, "3"},
        {"playvolume", 101, 1, "100"},
        {"playvolume", -1, 1, "100"},
        {"playvolume", 40, 0, "40"},
        {"messagedroptime", 30, 0, "30"},
        {"messagedroptime", 0, 72, "30"},
        {"textsize", 300, 0, "12"},
        {"textsize", 18, 0, "18"},
        {"textcolor", 300, 84, "255"},
        {"textcolor", 12, 0, "12"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.property) + " " + std::to_string(row.value));
        EXPECT_EQ(SetReal(row.property, row.value), row.error);
        EXPECT_EQ(Get(row.property), row.readBack);
    }
    // Ticks of 30 are half a second; a rate is kept in ten-millionths.
    EXPECT_EQ(Fields()->settings.messageDropTime, 500u);
    // The last rate taken was 0.5, as -1 was refused: 0.5 times 10,000,000 is 5,000,000.
    EXPECT_EQ(Fields()->settings.playRate, 5000000u);
    // The refused 40000 and 0 never reached the player, just the 3 did.
    EXPECT_EQ(Heard(qrvmovie::msgSetPlayNumber), 1);
    EXPECT_EQ(gPlayer.volume, 40);
    for (const char* readOnly : {"isplaying", "playcounter", "unitrate", "duration"}) {
        SCOPED_TRACE(readOnly);
        // A read-only property fails with 60 even for a value of the right type.
        EXPECT_EQ(SetInteger(readOnly, 1), 60);
    }
}

// Covers colours and text styles, both of which accept words in either case.
TEST_F(MovieProperties, ColourNamesTakeTheNearestTableEntry) {
    for (const auto& [name, rgb] : {std::pair{"Red", ColorRgb{0xFF00, 0, 0}}, std::pair{"grey", ColorRgb{0x8000, 0x8000, 0x8000}},
                                    std::pair{"DarkBlue", ColorRgb{0, 0, 0x8700}}}) {
        SCOPED_TRACE(name);
        // The host is asked for the index of the same colour, so the test does not depend on the
        // table's contents.
        const auto expected = PluginSuiteCall(Root(), kHostPlgrSuite, kPlgrGetColorIndex, U(&rgb));
        EXPECT_EQ(SetText("textcolor", name), 0);
        EXPECT_EQ(Get("textcolor"), std::to_string(expected));
    }
    EXPECT_EQ(SetText("textcolor", "mauve"), 84);
    // Digits in text are taken as an index, not looked up as a name.
    EXPECT_EQ(SetText("textcolor", "7"), 0);
    EXPECT_EQ(Fields()->settings.textColor, 7);
    EXPECT_EQ(SetText("textstyle", "bold, Italic underline"), 0);
    // The styles are bits added together: bold 1, italic 2 and underline 4 make 7. Commas and
    // spaces both separate words.
    EXPECT_EQ(Fields()->settings.textStyle, 7);
    EXPECT_EQ(SetText("textstyle", "bold plain outline"), 0);
    // "plain" clears what was gathered before it, so bold is gone and just outline, 8, remains.
    EXPECT_EQ(Fields()->settings.textStyle, 8);
    EXPECT_EQ(SetText("textstyle", "wavy"), 18);
    // Separators without a word are an error, not an empty style, and the stored 8 stays.
    EXPECT_EQ(SetText("textstyle", " , "), 18);
    EXPECT_EQ(Fields()->settings.textStyle, 8);
}

// Calls the registered procedures the way a script line would, with the scanner set on the words
// after the command.
TEST_F(MovieProperties, TheCommandsDriveWhatAnswersThemAndCheckTheirWords) {
    Replace(kHostParseObjectReference, ParseReference);
    // Finds the procedure, points the scanner at the words and runs it under a failure frame. The
    // result is the failure code.
    auto run = [&](const char* command, intptr_t target, const std::string& words) {
        intptr_t procedure = 0;
        for (const auto& [name, entry] : gCommands) procedure = name == command ? entry : procedure;
        EXPECT_NE(procedure, 0) << command;
        gReferenced = target;
        // Static, because the scanner is given the address of these characters and they must
        // outlive this call.
        static std::string text;
        text = words;
        // The scanner's place is saved and put back after the run. A failure cannot skip that,
        // since the frame ends inside this lambda.
        const intptr_t saved = PluginCall(Root(), kHostGetTokenStart);
        PluginCall(Root(), kHostSetScanPointer, U(text.c_str()));
        const int16_t code = PluginRunProtected(Root(), [&] {
            reinterpret_cast<intptr_t (*)(intptr_t)>(procedure)(0);
        });
        PluginCall(Root(), kHostScanFrom, saved);
        return code;
    };
    struct Row {
        const char* command;
        ObjectHandle target;
        const char* words;
        int16_t error;
    };
    Fields()->settings.timeScale = 600;
    // The movie is 10 s long and play starts 1 s in, which leaves 9 s, or 540 ticks. That is why
    // 540 is taken below and 541 is not.
    Fields()->settings.playStart = 1000;  // 600 units in
    // Each error has its own code: 110 for an object that does not answer the command, 35 for none
    // at all, 15 for a missing "to", 9 for a time that is no number, 5 past the end and 72 below
    // 0. The time is an expression, so "3 * 10" is worked out.
    const Row rows[] = {
        {"stop", movie_, "thing", 0},
        {"stop", owner_, "thing", 110},
        {"stop", nullptr, "nothing", 35},
        {"seek", movie_, "thing to 3 * 10", 0},
        {"seek", movie_, "thing from 30", 15},
        {"seek", movie_, "thing to \"far\"", 9},
        {"seek", movie_, "thing to 540", 0},  // the whole rest of the movie
        {"seek", movie_, "thing to 541", 5},
        {"seek", movie_, "thing to -1", 72},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.command) + " " + row.words);
        gPlayer.heard.clear();
        EXPECT_EQ(run(row.command, U(row.target), row.words), row.error);
        // A good command sends the player exactly one order, and a refused one sends nothing: the
        // checks must come before the order.
        EXPECT_EQ(gPlayer.heard.size(), row.error == 0 ? 1u : 0u);
    }
    // Seeks count from the play range's start, in the movie's units.
    gPlayer.heard.clear();
    EXPECT_EQ(run("seek", U(movie_), "thing to 0"), 0);
    ASSERT_EQ(gPlayer.heard.size(), 1u);
    // Seek 0 means the play start: 1,000 ms at 600 units a second is 600.
    EXPECT_EQ(gPlayer.heard[0].second, 600);
    // Prepare wants a movie on a card in use and out of edit mode; play
    // only the latter.
    EXPECT_EQ(Protected(movie_, qrvmovie::msgPrepare), kFailureMessageText);
    gView = U(view_);
    EXPECT_EQ(Protected(movie_, qrvmovie::msgPrepare), 0);
    gEditMode = 1;
    EXPECT_EQ(Protected(movie_, qrvmovie::msgPrepare), kFailureMessageText);
    EXPECT_EQ(Protected(movie_, qrvmovie::msgPlay), kFailureMessageText);
    gEditMode = 0;
    // With no view again, play still works although prepare would fail.
    gView = 0;
    EXPECT_EQ(Protected(movie_, qrvmovie::msgPlay), 0);
}

// Gathers the cases where a value is unknown, of the wrong type or without a player to ask.
TEST_F(MovieProperties, FontsPlayersAndUnknownDurations) {
    // One installed font, number 7.
    Replace(kHostFontNumberFromName, FontNumber);
    Replace(kHostFontNameFromNumber, FontName);
    EXPECT_EQ(SetText("textfont", "gothic"), 0);
    EXPECT_EQ(Fields()->settings.labelFont, 7);
    EXPECT_EQ(Get("textfont"), "Gothic");
    // An unknown font is no error; the old one stays.
    EXPECT_EQ(SetText("textfont", "No Such Typeface"), 0);
    EXPECT_EQ(Fields()->settings.labelFont, 7);
    // A number fails on its type, with a code of its own for each property, before any word is
    // compared.
    EXPECT_EQ(SetInteger("textfont", 3), 13);
    EXPECT_EQ(SetInteger("textalign", 1), 14);
    // Nothing known of the movie's length yet.
    int16_t code = 0;
    Get("playduration", &code);
    EXPECT_EQ(code, 3);
    // A name that is no boolean leaves these flags alone.
    EXPECT_EQ(SetText("showname", "perhaps"), 0);
    EXPECT_EQ(Get("showname"), "false");
    EXPECT_EQ(SetText("autoresize", "perhaps"), 0);
    EXPECT_EQ(Get("autoresize"), "true");
    const intptr_t player = Fields()->player;
    // The player is taken away to see how the movie does without one. It is put back afterwards,
    // since the movie must hold it again when it is disposed of.
    Fields()->player = 0;
    Get("duration", &code);
    EXPECT_EQ(code, 3);
    Fields()->player = player;
    Fields()->settings.playerKind = qrvmovie::kPlayerNone;
    EXPECT_EQ(Get("player"), "None");
    Fields()->settings.playerKind = qrvmovie::kPlayerMvqt;
    EXPECT_EQ(Get("player"), "quicktime");
}

// The movie is 6000 units long at 600 a second, so the range has to fit in 10 seconds.
TEST_F(MovieProperties, ThePlayRangeKeepsInsideTheMovie) {
    ASSERT_EQ(SetText("units", "seconds"), 0);
    Fields()->settings.timeScale = 600;
    EXPECT_EQ(Get("duration"), "10");
    EXPECT_EQ(SetInteger("playduration", 5), 0);
    // A length shorter than the movie is a choice of the script, so it no longer follows the
    // movie.
    EXPECT_EQ(Fields()->automaticDuration, 0);
    EXPECT_EQ(SetInteger("playstart", 8), 0);
    // Starting at 8 with a length of 5 would end at 13, so the length is cut to the 2 seconds
    // left. Asking for 3 afterwards is an error instead of another cut.
    EXPECT_EQ(Get("playduration"), "2");
    EXPECT_EQ(SetInteger("playduration", 3), 5);
    EXPECT_EQ(SetInteger("playstart", 11), 5);
    EXPECT_EQ(SetInteger("playstart", -1), 72);
    EXPECT_EQ(SetInteger("playduration", -1), 72);
    EXPECT_EQ(Get("playstart"), "8");
    // The whole length follows the movie again.
    ASSERT_EQ(SetInteger("playstart", 0), 0);
    EXPECT_EQ(SetInteger("playduration", 10), 0);
    EXPECT_EQ(Fields()->automaticDuration, 1);
    // 0 also asks for the whole length, so automatic stays on.
    EXPECT_EQ(SetInteger("playduration", 0), 0);
    EXPECT_EQ(Fields()->automaticDuration, 1);
    EXPECT_EQ(Get("unitrate"), "1");
    ASSERT_EQ(SetText("units", "ascomposed"), 0);
    EXPECT_EQ(Get("unitrate"), "600");
    // The counter counts from the play start.
    ASSERT_EQ(SetText("units", "ticks"), 0);
    Fields()->settings.playStart = 1000;
    gPlayer.position = 1200;
    // 1200 units are 2,000 ms, 1,000 ms past the start, which is 60 ticks.
    EXPECT_EQ(Get("playcounter"), "60");
    gPlayer.position = 300;
    // 300 units are 500 ms, before the play start, yet the counter does not go below 0.
    EXPECT_EQ(Get("playcounter"), "30");
}

// Changing a flag during play is passed over without an error, so these checks read the value back
// and do not rely on the code.
TEST_F(MovieProperties, PlayFlagsWaitWhilePlayingAndExcludeEachOther) {
    EXPECT_EQ(SetBoolean("playforever", true), 0);
    // "many" alone would give 9; the 12 shows that playing forever is checked first.
    EXPECT_EQ(SetText("playnumber", "many"), 12);  // before the number check
    EXPECT_EQ(SetBoolean("blocking", true), 0);
    EXPECT_EQ(Get("playforever"), "false");
    EXPECT_EQ(Get("playstyle"), "blocking");
    gPlayer.playState = 0;
    EXPECT_EQ(Get("isplaying"), "true");
    for (const char* flag : {"blocking", "reverseonreplay", "playforever", "overlaid"}) {
        SCOPED_TRACE(flag);
        const std::string before = Get(flag);
        // Asks for the opposite of the present value, so a set that got through would be seen.
        EXPECT_EQ(SetBoolean(flag, before == "false"), 0);
        EXPECT_EQ(Get(flag), before);
    }
    EXPECT_EQ(SetText("playstyle", "overlaid"), 0);
    EXPECT_EQ(Get("playstyle"), "blocking");
    // A rate set while playing reaches the player, negated when backward.
    gPlayer.direction = 0;
    EXPECT_EQ(SetReal("playrate", 2), 0);
    ASSERT_EQ(Heard(qrvmovie::msgSetPlayRate), 1);
    // 2 times 10,000,000, negative because the player runs backward. The sign comes from the
    // player's direction, not from the stored one.
    EXPECT_EQ(gPlayer.heard.back().second, -20000000);
    EXPECT_EQ(Get("playdirection"), "backward");
    gPlayer.playState = 2;
    EXPECT_EQ(Get("playdirection"), "forward");  // stopped: the stored one
    // Without a player every query answers 0: it plays.
    const intptr_t player = Fields()->player;
    Fields()->player = 0;
    EXPECT_EQ(Get("isplaying"), "true");
    EXPECT_EQ(SetBoolean("blocking", false), 0);
    // Playing by that rule, the movie keeps its flags.
    EXPECT_EQ(Fields()->settings.blocking, 1);
    Fields()->player = player;
}

// Tests properties that act on one another: the style with the text colour and the controller,
// muting with the volume, and overlaid play with edit mode.
TEST_F(MovieProperties, StyleAndControllerVisibleGuardEachOther) {
    Fields()->settings.textColor = 0;
    EXPECT_EQ(SetText("style", "transparent"), 0);  // rectangle to transparent
    // Crossing from rectangle to transparent resets the text colour to 255. The next change stays
    // in the group and must leave the 0 alone.
    EXPECT_EQ(Fields()->settings.textColor, 255);
    EXPECT_EQ(Heard(msgSetStyle), 1);
    Fields()->settings.textColor = 0;
    EXPECT_EQ(SetText("style", "shadow"), 0);  // within the same group
    EXPECT_EQ(Fields()->settings.textColor, 0);
    gPlayer.styleAnswer = 18;
    // The player's refusal, 18, becomes the property's own failure.
    EXPECT_EQ(SetText("style", "control"), 18);
    gPlayer.styleAnswer = 0;
    EXPECT_EQ(Get("controllervisible"), "true");
    // Set in the fields directly, so the style does not pass through the property and its checks.
    Fields()->settings.style = qrvmovie::kStyleRectangle;
    EXPECT_EQ(SetBoolean("controllervisible", true), 0);
    EXPECT_EQ(Heard(qrvmovie::msgSetControllerVisible), 1);
    EXPECT_EQ(SetText("style", "opaque"), 0);
    // While the controller is shown, "opaque" is taken without an error but changes nothing.
    EXPECT_EQ(Get("style"), "rectangle");
    // Muting flips the volume's sign; unmuting flips it back.
    EXPECT_EQ(SetBoolean("playmuted", true), 0);
    EXPECT_EQ(gPlayer.volume, -100);
    EXPECT_EQ(SetBoolean("playmuted", true), 0);
    // Muting twice must not flip the sign back, or the second call would turn the sound on.
    EXPECT_EQ(gPlayer.volume, -100);
    EXPECT_EQ(SetBoolean("playmuted", false), 0);
    EXPECT_EQ(gPlayer.volume, 100);
    EXPECT_EQ(SetText("playmuted", "loud"), 10);
    // Overlaid plays are refused in edit mode, before the value is looked at.
    gEditMode = 1;
    EXPECT_EQ(SetText("overlaid", "maybe"), 10);
    EXPECT_EQ(SetText("playstyle", "blocking, overlaid"), 10);
    // The refusal covers the whole text: "blocking" came first and is not kept either.
    EXPECT_EQ(Get("playstyle"), "default");
    gEditMode = 0;
    EXPECT_EQ(SetText("playstyle", "blocking, overlaid"), 0);
    EXPECT_EQ(Get("playstyle"), "blocking, overlaid");
}

// Times are stored in milliseconds and turned into the current units when read, so changing the
// units changes the text but not the list.
TEST_F(MovieProperties, TimedMessagesReadBackInTheMoviesUnits) {
    EXPECT_EQ(Get("messages"), "");
    ASSERT_EQ(SetText("messages", "60, hello\r"), 0);
    ASSERT_EQ(Fields()->timedMessageCount, 1);
    EXPECT_EQ((*reinterpret_cast<qrvmovie::TimedMessage**>(Fields()->timedMessages))[0].timeMs,
              1000u);
    EXPECT_EQ(Get("messages"), "60, hello\r");
    ASSERT_EQ(SetText("units", "seconds"), 0);
    // 60 ticks are 1,000 ms, which reads as 1 in seconds.
    EXPECT_EQ(Get("messages"), "1, hello\r");
    ASSERT_EQ(SetText("units", "ticks"), 0);
    // Sorted by time; equal times keep the order they were written in.
    ASSERT_EQ(SetText("messages", "300, delta\r100, alpha\r100, beta\r200, gamma"), 0);
    // Reading back ends each entry with a return, the last one too, though it was written without.
    EXPECT_EQ(Get("messages"), "100, alpha\r100, beta\r200, gamma\r300, delta\r");
    EXPECT_EQ(SetInteger("messages", 5), 11);
    // A playing movie keeps its list, silently.
    gPlayer.playState = 0;
    EXPECT_EQ(SetText("messages", "1, other"), 0);
    gPlayer.playState = 2;
    EXPECT_EQ(Fields()->timedMessageCount, 4);
    // So does one without a player, which every query answers 0.
    const intptr_t player = Fields()->player;
    Fields()->player = 0;
    EXPECT_EQ(SetText("messages", "1, other"), 0);
    Fields()->player = player;
    EXPECT_EQ(Fields()->timedMessageCount, 4);
}

// A list is parsed completely before it replaces the old one, so an error in a later entry must
// not leave the earlier ones behind.
TEST_F(MovieProperties, ParserErrorsNameTheEntryAndKeepTheOldList) {
    const std::string longName(64, 'n');
    struct Row {
        std::string text;
        const char* message;
    };
    // The number in a message is that of the faulty entry, counted from 1. A time without a name
    // after its comma gives the comma message too.
    const Row rows[] = {
        {"60 hello", "Comma expected after line 1."},
        {"60, 42", "Message name expected in line 1."},
        {"10, a\r\"ten\", b", "Message time expected in line 2."},
        {"1, a\r2, b\r3, " + longName, "Message 3 exceeds max length of 63 characters."},
        {"1, a\r2, b\r3,", "Comma expected after line 3."},
    };
    // The list that must survive each row.
    ASSERT_EQ(SetText("messages", "5, kept"), 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // This code says that the reason is a text, which is then found in FailureMessage().
        EXPECT_EQ(SetText("messages", row.text), kFailureMessageText);
        EXPECT_EQ(Text(FailureMessage()), row.message);
        EXPECT_EQ(Get("messages"), "5, kept\r");
    }
    // 63 characters are allowed.
    EXPECT_EQ(SetText("messages", "1, " + longName.substr(1)), 0);
    EXPECT_EQ(Fields()->timedMessageCount, 1);
}

// Fills a list to its limit, then tries one entry more: the whole text is refused and the full
// list stays.
TEST_F(MovieProperties, AListHoldsAtMost32760Entries) {
    std::string text;
    for (int i = 0; i < 32760; ++i) text += std::to_string(i) + ", m\r";
    ASSERT_EQ(SetText("messages", text), 0);
    EXPECT_EQ(Fields()->timedMessageCount, 32760);
    EXPECT_EQ(SetText("messages", text + "1, m\r"), kFailureMessageText);
    EXPECT_EQ(Text(FailureMessage()), "Exceeded maximum number of items.");
    EXPECT_EQ(Fields()->timedMessageCount, 32760);
}

// The scale is 600 units a second and 60 ticks a second, so a position divided by 10 is its time
// in ticks.
TEST_F(MovieProperties, ForwardPlayDeliversEachMessageOnceAndDropsLateOnes) {
    ASSERT_EQ(SetText("messages", "60, ping\r120, pong\r120, pang\r240, peng\r40000, distant"), 0);
    gPlayer.playState = 0;
    gPlayer.direction = 1;
    ::Send(movie_, qrvmovie::msgResyncTimedMessages);
    gPlayer.position = 1200;  // 2 s: 120 ticks
    Idle();
    // One idle delivers everything that has come due, here three messages, with the two at 120
    // ticks in the order written.
    EXPECT_EQ(gHeardScripts, (std::vector<std::string>{"ping", "pong", "pang"}));
    Idle();
    EXPECT_EQ(gHeardScripts.size(), 3u);
    // Blocking plays and edit mode deliver nothing.
    gPlayer.position = 2400;
    Fields()->settings.blocking = 1;
    Idle();
    Fields()->settings.blocking = 0;
    gEditMode = 1;
    Idle();
    gEditMode = 0;
    EXPECT_EQ(gHeardScripts.size(), 3u);
    // Flushing sends the message that was held back; it was neither lost nor counted as sent.
    EXPECT_EQ(Protected(movie_, qrvmovie::msgFlushTimedMessages), 0);
    EXPECT_EQ(gHeardScripts.back(), "peng");
    // Past 32,767 units the times still compare in order.
    gPlayer.position = 399990;  // 39,999 ticks
    Idle();
    // One tick short of 40000, so "distant" has to wait. A time cut to 16 bits would compare as
    // negative and be sent early.
    EXPECT_EQ(gHeardScripts.size(), 4u);
    gPlayer.position = 400010;
    Idle();
    EXPECT_EQ(gHeardScripts.back(), "distant");

    // With the drop rule a message 600 ms behind is passed over for good.
    gHeardScripts.clear();
    ASSERT_EQ(SetBoolean("dropmessages", true), 0);
    // Stopped for the set, as a playing movie would keep its old list without an error.
    gPlayer.playState = 2;
    ASSERT_EQ(SetText("messages", "60, skippy\r84, posted"), 0);  // 1,000 and 1,400 ms
    gPlayer.playState = 0;
    gPlayer.position = 0;
    ::Send(movie_, qrvmovie::msgResyncTimedMessages);
    gPlayer.position = 960;  // 1,600 ms
    Idle();
    // At 1,600 ms "skippy" is 600 ms late and dropped, while "posted" is 200 ms late and still
    // sent.
    EXPECT_EQ(gHeardScripts, (std::vector<std::string>{"posted"}));
    // The index is past both entries, so the dropped one is not tried again.
    EXPECT_EQ(Fields()->nextTimedMessage, 2);
}

// Going backward, a message is due once the position has fallen to its time or below, and the
// index counts down.
TEST_F(MovieProperties, BackwardPlayDeliversFromTheLaterToTheEarlier) {
    ASSERT_EQ(SetText("messages", "60, ping\r120, pong\r180, pang"), 0);
    gPlayer.playState = 0;
    gPlayer.direction = 0;
    gPlayer.position = 1500;  // 150 ticks
    ::Send(movie_, qrvmovie::msgResyncTimedMessages);
    // At 150 ticks the next one below is "pong" at 120, entry 1; "pang" at 180 already lies
    // behind.
    EXPECT_EQ(Fields()->nextTimedMessage, 1);
    gPlayer.position = 500;  // 50 ticks
    Idle();
    EXPECT_EQ(gHeardScripts, (std::vector<std::string>{"pong", "ping"}));
    // -1 is the backward end of the list, as the count is the forward end.
    EXPECT_EQ(Fields()->nextTimedMessage, -1);
    // A seek finds the next message again from the new position.
    gPlayer.direction = 1;
    Fields()->settings.timeScale = 600;
    // Hear notes a seek but does not move the player, so the test sets the position itself: 1000
    // units are 100 ticks.
    gPlayer.position = 1000;  // where the player stands after the seek
    EXPECT_EQ(PluginRunProtected(Root(), [&] { ::Send(movie_, qrvmovie::msgSeek, 100); }), 0);
    // Forward from 100 ticks the next message is "pong" at 120.
    EXPECT_EQ(Fields()->nextTimedMessage, 1);
}

// Three messages one tick apart: the first idles the movie again, the second fails, and the third
// must still arrive afterwards.
TEST_F(MovieProperties, AMessageHandlerDeliversNoFurtherMessagesAndAFailureClearsTheGuard) {
    ASSERT_EQ(SetText("messages", "60, again\r61, boom\r62, later"), 0);
    gPlayer.playState = 0;
    ::Send(movie_, qrvmovie::msgResyncTimedMessages);
    gPlayer.position = 610;  // 61 ticks
    // "again" idles inside its handler: the guard holds "boom" back there.
    const int16_t code = Protected(movie_, msgIdle);
    // "boom" is due at 61 ticks when the inner idle runs. It appears once and after "again", so
    // the outer delivery sent it.
    EXPECT_EQ(gHeardScripts, (std::vector<std::string>{"again", "boom"}));
    EXPECT_EQ(code, 1);
    // Left set, the guard would stop every later delivery.
    EXPECT_EQ(Fields()->delivering, 0);
    gPlayer.position = 620;
    gHeardScripts.clear();
    // Set by hand, so the last part does not depend on where the failure left the index.
    Fields()->nextTimedMessage = 2;
    Idle();
    EXPECT_EQ(gHeardScripts, (std::vector<std::string>{"later"}));
}

// Shrinks a rectangle by the frame and grows it again; the two must cancel exactly in each style.
TEST_F(MovieProperties, TheFrameInsetFollowsTheStyle) {
    struct Row {
        uint8_t style;
        int32_t ownerStyle;
        MovieRect shrunk;
    };
    using namespace qrvmovie;
    const MovieRect start{10, 20, 110, 220};
    // Rectangles are top, left, bottom, right. A line takes 1 from each side, a shadow 2 from the
    // bottom and right, and a shadowed movie whose owner has style 1 loses 1 more at the top and
    // left.
    const Row rows[] = {
        {kStyleTransparent, 0, {10, 20, 110, 220}}, {kStyleOpaque, 0, {10, 20, 110, 220}},
        {kStyleRectangle, 0, {11, 21, 109, 219}},   {kStyleControl, 0, {11, 21, 109, 219}},
        {kStyleShadow, 0, {11, 21, 108, 218}},      {kStyleShadow, 1, {12, 22, 108, 218}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int{row.style} * 10 + row.ownerStyle);
        Fields()->settings.style = row.style;
        gOwnerStyle = row.ownerStyle;
        MovieRect rect = start;
        ::Send(movie_, msgInsetForFrame, U(&rect), 1);
        EXPECT_EQ(std::memcmp(&rect, &row.shrunk, sizeof rect), 0);
        ::Send(movie_, msgInsetForFrame, U(&rect), 0);
        EXPECT_EQ(std::memcmp(&rect, &start, sizeof rect), 0);
    }
    // An inset to nothing still moves the sides.
    Fields()->settings.style = kStyleRectangle;
    MovieRect tiny{0, 0, 2, 2};
    ::Send(movie_, msgInsetForFrame, U(&tiny), 1);
    const MovieRect crossed{1, 1, 1, 1};
    // A height and width of 2 less 1 on each side leaves nothing, and the result is not clamped or
    // reset.
    EXPECT_EQ(std::memcmp(&tiny, &crossed, sizeof tiny), 0);
}

// Mapping insets by the frame and then moves by the card's offset in the window; going back has to
// undo both.
TEST_F(MovieProperties, MappingToTheWindowAndBackGivesTheRectangleAgain) {
    Fields()->settings.style = qrvmovie::kStyleRectangle;
    const MovieRect start{10, 20, 110, 220};
    MovieRect rect = start;
    // Without a view nothing moves.
    ::Send(movie_, msgMapRectToWindow, U(&rect), 1);
    const MovieRect inset{11, 21, 109, 219};
    // The frame's inset still applies, so just the move is left out.
    EXPECT_EQ(std::memcmp(&rect, &inset, sizeof rect), 0);
    EXPECT_EQ(::Send(movie_, msgHasOriginMoved), 0);
    rect = start;
    gView = U(view_);
    gWindow = U(window_);
    gViewOrigin = {5, 7};
    gWindowOrigin = {2, 3};
    ::Send(movie_, msgMapRectToWindow, U(&rect), 1);
    const MovieRect mapped{14, 25, 112, 223};  // inset, then moved by (3, 4)
    EXPECT_EQ(std::memcmp(&rect, &mapped, sizeof rect), 0);
    EXPECT_EQ(Fields()->originV, 3);
    EXPECT_EQ(Fields()->originH, 4);
    // Mapping stores the offset it used, and the question compares the present one with it.
    EXPECT_EQ(::Send(movie_, msgHasOriginMoved), 0);
    ::Send(movie_, msgMapRectToWindow, U(&rect), 0);
    EXPECT_EQ(std::memcmp(&rect, &start, sizeof rect), 0);
    gViewOrigin = {5, 9};  // the card scrolled
    // The horizontal offset is now 9 - 3 = 6 instead of the stored 4.
    EXPECT_EQ(::Send(movie_, msgHasOriginMoved), 1);
    ::Send(movie_, msgShiftRectToWindow, U(&rect), 1);
    // Shifting moves by (3, 6) without the inset.
    const MovieRect shifted{13, 26, 113, 226};
    EXPECT_EQ(std::memcmp(&rect, &shifted, sizeof rect), 0);
    // The shift stored the new offset as well, so the move is reported until the next mapping and
    // not after it.
    EXPECT_EQ(::Send(movie_, msgHasOriginMoved), 0);
}

// Adds a recorded port to the movie: the drawing calls note their arguments, and the font has
// fixed measures. Each test sets the style and label fields, calls Draw and compares the record
// with places worked out from kRect.
class MovieAppearance : public MovieProperties {
protected:
    void SetUp() override {
        MovieProperties::SetUp();
        Replace(kHostRectFrame, NoteFrame);
        Replace(kHostRectErase, NoteErase);
        Replace(kHostMovePenTo, NotePen);
        Replace(kHostDrawLineTo, NoteLine);
        Replace(kHostDrawTextRun, NoteText);
        Replace(kHostMeasureTextRun, TextWidth);
        Replace(kHostGetFontMetrics, Metrics);
        Replace(kHostGetFontMetricsFor, MetricsFor);
        Replace(kHostSetColorIndexes, Ignore);
        // Goes around the movie's own handling, so the drawing tests start from exactly this
        // rectangle.
        SetCardRect(kRect);
        ::Send(movie_, msgSetVisible, 1);
    }
    void Draw() {
        // The record starts empty each time, so it describes one drawing and counts do not add up.
        gDrawn = Drawn{};
        ::Send(movie_, msgDraw, 0);
    }
    // Top, left, bottom, right: 100 high and 200 wide.
    static constexpr MovieRect kRect{10, 20, 110, 220};
};

// Compares the style without a frame to the rectangle, which erases its area once and frames the
// full card rectangle.
TEST_F(MovieAppearance, ATransparentMovieWithoutItsNameDrawsNothingButTheImage) {
    Fields()->settings.style = qrvmovie::kStyleTransparent;
    Draw();
    EXPECT_TRUE(gDrawn.frames.empty());
    EXPECT_TRUE(gDrawn.erased.empty());
    EXPECT_EQ(gDrawn.texts, 0);
    Fields()->settings.style = qrvmovie::kStyleRectangle;
    Draw();
    ASSERT_EQ(gDrawn.frames.size(), 1u);
    EXPECT_EQ(std::memcmp(&gDrawn.frames[0], &kRect, sizeof kRect), 0);
    EXPECT_EQ(gDrawn.erased.size(), 1u);
}

TEST_F(MovieAppearance, TheLabelTakesItsBandAndItsAlignment) {
    struct Row {
        int16_t align;
        int16_t width;
        int penH;
    };
    // -1 aligns right, 0 left and 1 in the middle. The width of 50 gives 162, 28 and 95; the width
    // of 260 gives 20 - 30 = -10.
    const Row rows[] = {
        {-1, 50, 220 - 50 - 8},      // ends 8 before the right side
        {0, 50, 20 + 8},             // starts 8 after the left side
        {1, 50, 20 + (200 - 50) / 2},
        {1, 260, 20 + (200 - 260) / 2},  // wider than the movie: starts left of it
    };
    Fields()->settings.style = qrvmovie::kStyleOpaque;
    Fields()->settings.showName = 1;
    ::Send(movie_, msgSetName, U("\x07Opening"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.align * 1000 + row.width);
        Fields()->settings.labelAlign = row.align;
        gTextWidth = row.width;
        Draw();
        ASSERT_EQ(gDrawn.pens.size(), 1u);
        EXPECT_EQ(gDrawn.pens[0].first, row.penH);
        // The baseline does not depend on the alignment.
        EXPECT_EQ(gDrawn.pens[0].second, 110 - 3 - 1);
        EXPECT_EQ(gDrawn.texts, 1);
        EXPECT_EQ(gDrawn.text, "Opening");
    }
    // The record still holds the last row, the name that is too wide.
    EXPECT_LT(gDrawn.pens[0].first, 20);
    EXPECT_EQ(::Send(movie_, msgGetLineHeight), 15);
    MovieRect box{};
    ::Send(movie_, qrvmovie::msgGetMovieBox, U(&box));
    // The image ends where the band begins: 110 - 15 = 95.
    EXPECT_EQ(box.bottom, 95);
}

// With the label shown, the band belongs to the name, so frame and shadow end above it.
TEST_F(MovieAppearance, AShadowFramesOnlyTheImageAreaAboveTheLabel) {
    Fields()->settings.style = qrvmovie::kStyleShadow;
    Fields()->settings.showName = 1;
    Fields()->settings.labelAlign = 0;
    Draw();
    ASSERT_EQ(gDrawn.frames.size(), 1u);
    // The bottom goes 110, 95, 94 and the right side 220, 219, to leave room for the shadow.
    const MovieRect framed{10, 20, 94, 219};  // band of 15 off, then in by 1
    EXPECT_EQ(std::memcmp(&gDrawn.frames[0], &framed, sizeof framed), 0);
    // The shadow runs down the right side and along the bottom.
    ASSERT_EQ(gDrawn.lines.size(), 2u);
    EXPECT_EQ(gDrawn.lines[0], std::make_pair(219, 94));
    // The line along the bottom runs leftward and stops at 22, 2 in from the left side.
    EXPECT_EQ(gDrawn.lines[1], std::make_pair(22, 94));
    // The label inside a shadow starts one further in.
    EXPECT_EQ(gDrawn.pens.front().first, 20 + 8 + 1);
    EXPECT_EQ(gDrawn.pens.front().second, 110 - 3 - 1);
}

// With autoresize on, the card rectangle changes by the band of 15 and the image keeps its size.
// With it off the rectangle stays and the image must give way.
TEST_F(MovieAppearance, ShowingTheNameGrowsAResizingMovieOrShrinksItsImage) {
    EXPECT_EQ(SetBoolean("showname", true), 0);
    MovieRect rect{};
    ::Send(movie_, msgGetRect, U(&rect));
    EXPECT_EQ(rect.bottom, 110 + 15);
    EXPECT_EQ(SetBoolean("showname", false), 0);
    ::Send(movie_, msgGetRect, U(&rect));
    EXPECT_EQ(rect.bottom, 110);
    ASSERT_EQ(SetBoolean("autoresize", false), 0);
    EXPECT_EQ(Heard(qrvmovie::msgSetAutoResize), 1);
    EXPECT_EQ(SetBoolean("showname", true), 0);
    // The player is told to place its image again, since the room for it shrank while the
    // rectangle stayed.
    ASSERT_EQ(Heard(qrvmovie::msgPlaceMovie), 1);
    ::Send(movie_, msgGetRect, U(&rect));
    EXPECT_EQ(rect.bottom, 110);
}

}  // namespace
