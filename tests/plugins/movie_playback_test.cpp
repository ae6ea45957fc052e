// tests/plugins/movie_playback_test.cpp: the movie player QRVMCQTP over the
// test movie engine, driven through the movie object QRVMOV_P as a card
// drives it: loading, driven and blocking plays with their repeats and the
// script messages they send, looping, seeking, rates, the bar, the volume,
// the card window hook, files that are no movie, and the movie's play
// range, movie file and player. The movie sits on a stand-in card in a
// stand-in window; the clock is the virtual one.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/coords.h"
#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/host_interface.h"
#include "core/objects/object.h"
#include "platform/backend/audio.h"
#include "platform/backend/clock.h"
#include "platform/qtw/qtw.h"
#include "platform/user/user.h"
#include "plugin_host_fixture.h"
#include "plugins/timed/qrvmcqtp/movie_player.h"
#include "plugins/timed/qrvmov_p/movie_object.h"
#include "graphics/graphics.h"
#include "platform/gdi/window_dc.h"
#include "script/script_internal.h"
#include "tests/fake_backend.h"

namespace {

using qrvmcqt::PlayerFields;
using qrvmovie::MovieObjectFields;

// MovieOf makes its object from the first code, so that class has to be installed before. The card
// and window classes are created by Install itself, with just the methods a play needs from its
// owners.
const uint32_t kMovie = FourCharCode("MOOV");
const uint32_t kCard = FourCharCode("TCRD");
const uint32_t kWindow = FourCharCode("TWIN");

// Messages and host calls take their arguments as intptr_t, so pointers go through here.
intptr_t U(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }
// The first byte is the length and the text follows it, so no terminating zero is needed or looked
// for.
std::string Text(const uint8_t* pascal) { return std::string(reinterpret_cast<const char*>(pascal) + 1, pascal[0]); }
std::string MoviePath(const char* name) { return std::string(QRV_SOURCE_DIR) + "/tests/plugins/movies/" + name; }

// What a script heard, with the movie's rate and time as it was sent.
struct Heard {
    std::string name;
    // A 16.16 fixed point number: 0x10000 is normal speed forward, negative runs back, 0 stands
    // still.
    int32_t rate;
    // In movie units, 600 a second for three_colours.qtm, which is 1200 long. It is -1 without a
    // movie, as 0 is a real time.
    int32_t time;
};
// The host callbacks below are plain functions without a context argument, so they share their
// state with the tests through globals. These outlive a test, which is why SetUp clears them.
std::vector<Heard> gHeard;
// The player whose engine state HearScript samples. MovieOf points it at the newest movie's
// player, and a test that swaps the player has to set it again.
intptr_t gPlayer = 0;
intptr_t gWindowObject = 0;
int gDependents = 0;
std::vector<std::string> gRegistered;

// Asks the controller through action 42, which writes the rate into the variable. The asking is
// itself an action on the controller's record, so a test that wants PlaysAfterRateRead has to call
// that one first. Without a controller the rate is 0.
int32_t EngineRate(intptr_t player) {
    const uint32_t controller = qrvmcqt::FieldsOf(player)->controller;
    int32_t rate = 0;
    if (controller != 0) MovieControllerCall(1, controller, 42, U(&rate));
    return rate;
}
// Needs a player with a movie loaded; HearScript checks for that before it calls.
int32_t EngineTime(intptr_t player) {
    return static_cast<int32_t>(MovieToolboxCall(54, qrvmcqt::FieldsOf(player)->movie, 0));
}

// Copies the name and samples the rate and time while the message is being sent, so a test can
// later tell what state the movie was in at that moment, not just the order of the names.
intptr_t HearScript(intptr_t, intptr_t name, intptr_t) {
    const intptr_t player = gPlayer;
    gHeard.push_back({Text(reinterpret_cast<const uint8_t*>(name)), player != 0 ? EngineRate(player) : 0,
                      player != 0 && qrvmcqt::FieldsOf(player)->movie != 0 ? EngineTime(player) : -1});
    return 0;
}
// A handler of "streamarrived" that runs long enough to give the idle
// objects their step, as a script does at its service points.
ObjectHandle gTickedOnArrival = nullptr;
// Notes the message before it ticks, so that "streamarrived" stands ahead of the "playstarted"
// which the nested tick brings. That second message comes back into this function, and the check
// of the name keeps it from ticking again.
intptr_t HearScriptAndTick(intptr_t target, intptr_t name, intptr_t parameter) {
    HearScript(target, name, parameter);
    if (gTickedOnArrival != nullptr && Text(reinterpret_cast<const uint8_t*>(name)) == "streamarrived") {
        ::Send(gTickedOnArrival, msgPlayTick);
    }
    return 0;
}
intptr_t NoteProperty(intptr_t name, intptr_t, intptr_t) {
    gRegistered.push_back(Text(reinterpret_cast<const uint8_t*>(name)));
    // The size is taken after the push, so the first property gets atom 1001 and the one at index
    // i gets 1001 + i. TheMovieFileAndPlayerProperties works out its atoms from this.
    return 1000 + static_cast<intptr_t>(gRegistered.size());
}
intptr_t NoOtherRegistration(intptr_t, intptr_t) { return 0; }

// The card window: the messages that reach its own procedure.
std::vector<UINT> gCardWindowHeard;
// Sits behind the player's hook: a message the hook keeps for a controller does not show up in the
// list.
LRESULT CardWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    gCardWindowHeard.push_back(message);
    return DefWindowProc(window, message, wParam, lParam);
}
// One a test, as each loads the player library anew, whose first player
// hooks it for good.
HWND gCardWindow = nullptr;
HWND CardWindow() { return gCardWindow; }
HWND NewCardWindow() {
    // A window class name can be registered once in a process while each test makes a new window,
    // so the static runs the registration the first time and keeps its outcome.
    static const bool registered = [] {
        WNDCLASS info{};
        info.lpfnWndProc = CardWindowProc;
        info.lpszClassName = "QrvTestCardWindow";
        return RegisterClass(&info) != 0;
    }();
    EXPECT_TRUE(registered);
    return CreateWindow("QrvTestCardWindow", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr,
                        nullptr, nullptr);
}
HDC gPortDC = nullptr;
// Answers the host's request for its windows. The DC is that of the fixture's port, so what the
// movie draws can be read back with PixelAt, and the card window is the one the first player
// hooks.
intptr_t WindowHandles(intptr_t record) {
    auto* handles = reinterpret_cast<WindowHandlesRecord*>(record);
    *handles = WindowHandlesRecord{};
    handles->portDC = gPortDC;
    handles->cardWindow = CardWindow();
    handles->instance = reinterpret_cast<HINSTANCE>(1);
    return 0;
}

// Completes the chain of owners: the movie's owner is the card and the card's owner is the window.
// The window counts its dependents, so a play that has ended must bring gDependents back to 0.
QRV_METHOD(CardOwner) { return gWindowObject; }
QRV_METHOD(WindowAddDependent) {
    ++gDependents;
    return 0;
}
QRV_METHOD(WindowRemoveDependent) {
    --gDependents;
    return 0;
}

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const Heard& heard : gHeard) names.push_back(heard.name);
    return names;
}

// The rates of the play actions a controller carried out after it was
// last asked for its rate, as setting a rate first does.
std::vector<intptr_t> PlaysAfterRateRead(uint32_t controller) {
    // Room for as many records as the engine keeps, so the count that comes back can be used as
    // the end of the array.
    MovieActionRecord records[kMovieActionsKept];
    const int n = MovieControllerActions(controller, records, kMovieActionsKept);
    // Walks back from the newest record to just after the last action 42. With the records 42, 8
    // and 8 it goes from 3 to 1 and both plays count. Without a 42 it reaches 0 and takes the
    // plays of the whole record.
    int from = n;
    while (from > 0 && records[from - 1].action != 42) --from;
    std::vector<intptr_t> rates;
    for (int i = from; i < n; ++i) {
        if (records[i].action == 8) rates.push_back(records[i].parameter);
    }
    return rates;
}

// Sets up a screen, a port with its own pixels and a card window for each test. A test calls
// Install first and then MovieOf, which needs the card made there. Objects put in made_ are
// disposed by TearDown, so tests don't dispose them.
class MoviePlayback : public PluginHost {
protected:
    void SetUp() override {
        // Kept for the process: GDI keeps the screen it was given.
        static std::vector<std::unique_ptr<test_backend::FakeBackend>> screens;
        screens.push_back(std::make_unique<test_backend::FakeBackend>(640, 480, 24));
        GdiUseBackend(*screens.back());
        PluginHost::SetUp();
        GraphicsObjectsStartup();
        ColorStartup();
        InitGraphicsPort(&port_);
        InitPixelBits(&bits_, kArea, kPixelBitsScreenCompatible);
        AttachPixelBitsToPort(&bits_);
        port_.portRect = kArea;
        SetClipToRect(kArea);
        // WindowHandles hands this out, so it must be set before a plug-in asks the host for its
        // windows.
        gPortDC = port_.dc;
        gCardWindowHeard.clear();
        // Has to exist before Install and MovieOf, because the first player hooks the window that
        // WindowHandles names.
        gCardWindow = NewCardWindow();
        Replace(kHostGetWindowHandles, WindowHandles);
        InitResult();
        gHeard.clear();
        gRegistered.clear();
        gPlayer = 0;
        gDependents = 0;
        // These go in before a test calls Install, so what the plug-ins register and send from
        // then on lands in gRegistered and gHeard.
        Replace(kHostSendScriptMessage, HearScript);
        Replace(kHostRegisterProperty, NoteProperty);
        Replace(kHostRegisterFunction, NoOtherRegistration);
        Replace(kHostRegisterCommand, NoOtherRegistration);
    }
    void TearDown() override {
        // Runs from the front of made_, where MovieOf puts the movies, so a movie is disposed
        // while its card, the window object and the card window still exist.
        for (ObjectHandle object : made_) ::Send(object, msgDispose);
        gPlayer = 0;
        gPortDC = nullptr;
        DestroyWindow(gCardWindow);
        gCardWindow = nullptr;
        DetachPixelBitsFromPort();
        bits_.dc = nullptr;
        DisposePixelBits(&bits_);
        CloseGraphicsPort(&port_, true);
        GraphicsObjectsShutdown();
        PluginHost::TearDown();
    }

    void Install() {
        // The ASSERTs below leave just this function when they fail, not the test that called it.
        InstallShipped({"QRVMOV_P", "QRVMCQTP"});
        ClassRecord* card = CreateClass(kCard, kRootClassCode, sizeof(ClassRecord), 2, sizeof(RootHeader));
        ASSERT_NE(card, nullptr);
        AddMethod(card, msgGetOwner, CardOwner);
        ClassRecord* window = CreateClass(kWindow, kRootClassCode, sizeof(ClassRecord), 2, sizeof(RootHeader));
        ASSERT_NE(window, nullptr);
        AddMethod(window, msgAddDependent, WindowAddDependent);
        AddMethod(window, msgRemoveDependent, WindowRemoveDependent);
        window_ = NewObject(kWindow);
        card_ = NewObject(kCard);
        gWindowObject = U(window_);
        // The card and window go at the back of made_ while movies go in at the front. Keep this
        // order, as TearDown disposes from front to back.
        made_.push_back(card_);
        made_.push_back(window_);
    }

    // A movie of the file on the card, its player loaded when asked.
    ObjectHandle MovieOf(const std::string& path, bool load = true) {
        auto movie = reinterpret_cast<ObjectHandle>(SendToClassId(kMovie, msgNew));
        // An EXPECT and a plain return, because a gtest ASSERT can't be used in a function that
        // returns a value. Callers check for null themselves.
        EXPECT_NE(movie, nullptr);
        if (movie == nullptr) return nullptr;
        made_.insert(made_.begin(), movie);
        ::Send(movie, msgSetOwner, card_);
        // The path is written straight into the settings, not through the "moviefile" property, so
        // nothing that goes with setting the property happens. It has to fit a Pascal string: 255
        // bytes at most.
        uint8_t* file = qrvmovie::FieldsOf(U(movie))->settings.movieFile;
        file[0] = static_cast<uint8_t>(path.size());
        path.copy(reinterpret_cast<char*>(file) + 1, path.size());
        // The player is there before a movie is loaded into it, so this is set ahead of the load
        // and messages sent during the load find it.
        gPlayer = Player(movie);
        if (load) {
            // The frame turns a failure raised while loading into a code, so it shows as a failed
            // check here. A file that can't be opened still gives 0, which is why the player is
            // asked for its movie next.
            EXPECT_EQ(PluginRunProtected(Root(), [&] { ::Send(movie, qrvmovie::msgPrepare); }), 0);
            EXPECT_EQ(::Send(reinterpret_cast<ObjectHandle>(gPlayer), qrvmovie::msgHasMovie), 1);
        }
        return movie;
    }
    static intptr_t Player(ObjectHandle movie) { return qrvmovie::FieldsOf(U(movie))->player; }
    static ObjectHandle PlayerObject(ObjectHandle movie) { return reinterpret_cast<ObjectHandle>(Player(movie)); }
    static MovieObjectFields* Fields(ObjectHandle movie) { return qrvmovie::FieldsOf(U(movie)); }
    static PlayerFields* PlayerOf(ObjectHandle movie) { return qrvmcqt::FieldsOf(Player(movie)); }
    // The text the script language holds as its result, where a failed load leaves its message.
    static std::string Result() {
        uint8_t text[256] = {};
        PluginSuiteCall(Root(), kHostLangSuite, kLangGetResultText, U(text));
        return Text(text);
    }
    // Lets the tests compare a message with its entry in the string list, without spelling out the
    // wording.
    static std::string ListItem(int16_t list, int16_t item) {
        uint8_t text[256] = {};
        PluginCall(Root(), kHostStringFromList, U(text), list, item);
        return Text(text);
    }
    // Sends a tick every 100 ms of clock for ms.
    static void TickFor(ObjectHandle movie, uint32_t ms) {
        // Counts in whole steps, so a time that is no multiple of 100 is rounded up: 250 gives
        // three ticks and moves the clock by 300 ms. The clock moves before the tick, so the movie
        // sees the new time.
        for (uint32_t waited = 0; waited < ms; waited += 100) {
            AdvanceVirtualClock(100);
            ::Send(movie, msgPlayTick);
        }
    }

    COLORREF PixelAt(int x, int y) const { return GetPixel(port_.dc, x, y); }

    static constexpr CoordRect kArea{0, 0, 200, 200};
    GraphicsPort port_{};
    PixelBits bits_{};
    ObjectHandle card_ = nullptr;
    ObjectHandle window_ = nullptr;
    // In the order of disposal: movies first, then the card and the window.
    std::vector<ObjectHandle> made_;
};

TEST_F(MoviePlayback, ADrivenPlayArrivesAtOnceStartsAtTheNextTickAndStopsAtTheEnd) {
    Install();
    ObjectHandle movie = MovieOf(MoviePath("three_colours.qtm"));
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(PlayerOf(movie)->playState, qrvmcqt::kReady);
    // Loading told the movie: the play duration follows the movie's 2 s.
    EXPECT_EQ(Fields(movie)->settings.playDuration, 2000u);

    // Taken before the play is sent, as the 2000 to 2100 ms checked at the end count from here. No
    // time passes until the first TickFor.
    const uint32_t started = ClockNowMs();
    backend::StartHeadlessAudioCapture();
    ::Send(movie, qrvmovie::msgPlay);
    EXPECT_EQ(Names(), (std::vector<std::string>{"streamarrived"}));
    // The player already answers 0, its state while playing, though the engine's rate is still 0
    // until the first tick.
    EXPECT_EQ(::Send(PlayerObject(movie), qrvmovie::msgGetPlayState), 0);
    EXPECT_EQ(PlayerOf(movie)->idleRegistered, 1);
    EXPECT_EQ(gDependents, 1);
    EXPECT_EQ(EngineRate(Player(movie)), 0);

    ::Send(movie, msgPlayTick);
    // An ASSERT, since the next line reads the second entry.
    ASSERT_EQ(Names(), (std::vector<std::string>{"streamarrived", "playstarted"}));
    EXPECT_EQ(gHeard[1].time, 0);
    EXPECT_EQ(EngineRate(Player(movie)), 0x10000);

    // 1 s in, the movie is half way: 600 of 1200 units, and its tone of
    // 440 Hz has sounded for that second.
    TickFor(movie, 1000);
    EXPECT_EQ(EngineTime(Player(movie)), 600);
    const std::vector<int16_t> heard = backend::HeadlessAudioCapture();
    // A 440 Hz tone changes sign twice a cycle, so one second holds about 880 crossings. The
    // samples are two channels interleaved, and steps of 2 compare a channel with itself. Zero
    // counts as positive, so a wave that touches zero on its way up is counted once.
    int crossings = 0;
    int loudest = 0;
    for (size_t i = 2; i < heard.size(); i += 2) {
        if ((heard[i - 2] < 0) != (heard[i] < 0)) ++crossings;
        loudest = std::max(loudest, std::abs(int{heard[i]}));
    }
    EXPECT_NEAR(crossings, 880, 30);
    EXPECT_EQ(loudest, 8000);
    EXPECT_EQ(Names().size(), 2u);
    uint32_t stopped = 0;
    // Bounded, so a play that does not end fails at the check of stopped instead of hanging. The
    // 30 steps allow 3 s where about one is left.
    for (int i = 0; i < 30 && stopped == 0; ++i) {
        TickFor(movie, 100);
        if (Names().back() == "playstopped") stopped = ClockNowMs();
    }
    ASSERT_NE(stopped, 0u);
    EXPECT_GE(stopped - started, 2000u);
    // The end is noticed at a tick, and ticks are 100 ms apart, hence the margin.
    EXPECT_LE(stopped - started, 2100u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"streamarrived", "playstarted", "playstopped"}));
    EXPECT_EQ(EngineTime(Player(movie)), 1200);
    EXPECT_EQ(PlayerOf(movie)->playState, qrvmcqt::kReady);
    EXPECT_EQ(PlayerOf(movie)->idleRegistered, 0);
    EXPECT_EQ(gDependents, 0);
}

// A tick that comes while "streamarrived" is handled starts the play; the
// movie plays to its end and stops once.
TEST_F(MoviePlayback, ATickDuringTheArrivalMessageStartsThePlay) {
    Install();
    ObjectHandle movie = MovieOf(MoviePath("three_colours.qtm"));
    ASSERT_NE(movie, nullptr);
    // Set after loading and cleared right after the play is sent, so the one nested tick falls
    // inside the handling of "streamarrived".
    gTickedOnArrival = movie;
    Replace(kHostSendScriptMessage, HearScriptAndTick);
    ::Send(movie, qrvmovie::msgPlay);
    gTickedOnArrival = nullptr;
    EXPECT_EQ(Names(), (std::vector<std::string>{"streamarrived", "playstarted"}));
    EXPECT_EQ(PlayerOf(movie)->playState, qrvmcqt::kPlaying);
    // No second start at the next tick.
    ::Send(movie, msgPlayTick);
    EXPECT_EQ(Names().size(), 2u);
    EXPECT_EQ(EngineRate(Player(movie)), 0x10000);
    TickFor(movie, 2200);
    EXPECT_EQ(Names(), (std::vector<std::string>{"streamarrived", "playstarted", "playstopped"}));
    EXPECT_EQ(PlayerOf(movie)->playState, qrvmcqt::kReady);
}

TEST_F(MoviePlayback, ABlockingPlayRepeatsOnTheVirtualClockAndRunsBackWithReverseOnReplay) {
    struct Row {
        const char* name;
        bool reverse;
        // One entry for each of the two repeats of a play of three passes, as seen when
        // "playrepeated" was sent; by then the engine already runs the next pass.
        std::vector<int32_t> ratesAtRepeat;
        std::vector<int32_t> timesAtRepeat;
    };
    // With reverse the second pass starts at 1200 and runs back, and the third starts at 0 and
    // runs forward again.
    const Row rows[] = {
        {"from the start again", false, {0x10000, 0x10000}, {0, 0}},
        {"back from the end", true, {-0x10000, 0x10000}, {1200, 0}},
    };
    // Once for both rows, as Install creates the classes; the rows differ in their movie object.
    Install();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        gHeard.clear();
        ObjectHandle movie = MovieOf(MoviePath("three_colours.qtm"));
        ASSERT_NE(movie, nullptr);
        Fields(movie)->settings.blocking = 1;
        // Three passes give two "playrepeated". A blocking play sends no "playstarted", and its
        // message returns when the last pass is over, the virtual clock moving meanwhile.
        Fields(movie)->settings.playNumber = 3;
        Fields(movie)->settings.reverseOnReplay = row.reverse ? 1 : 0;
        const uint32_t started = ClockNowMs();
        ::Send(movie, qrvmovie::msgPlay);
        // Three passes of 2 s, each ended within a wait of 10 ms.
        EXPECT_GE(ClockNowMs() - started, 6000u);
        // Three passes that each overrun by up to 10 ms make 6030 ms at most, with a little to
        // spare.
        EXPECT_LE(ClockNowMs() - started, 6040u);
        ASSERT_EQ(Names(), (std::vector<std::string>{"streamarrived", "playrepeated", "playrepeated", "playstopped"}));
        EXPECT_EQ(gHeard[1].rate, row.ratesAtRepeat[0]);
        EXPECT_EQ(gHeard[2].rate, row.ratesAtRepeat[1]);
        EXPECT_EQ(gHeard[1].time, row.timesAtRepeat[0]);
        EXPECT_EQ(gHeard[2].time, row.timesAtRepeat[1]);
        // Both rows end at 1200: the passes with reverse go forward, back and forward, so the last
        // one also stops at the movie's end.
        EXPECT_EQ(gHeard[3].time, row.reverse ? 1200 : 1200);
        EXPECT_EQ(PlayerOf(movie)->playState, qrvmcqt::kReady);
        EXPECT_EQ(PlayerOf(movie)->remainingPlays, 0);
        EXPECT_EQ(gDependents, 0);
    }
}

TEST_F(MoviePlayback, ADrivenPlayForeverLoopsSilentlyUntilStopped) {
    struct Row {
        const char* name;
        bool reverse;
        int32_t timeAt2500;
    };
    // 2500 ms are 1500 units, 300 more than the movie has. A loop is then 300 into its second
    // pass, while a play that turns round is 300 back from the end, at 900.
    const Row rows[] = {{"loop", false, 300}, {"back and forth", true, 900}};
    Install();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        gHeard.clear();
        ObjectHandle movie = MovieOf(MoviePath("three_colours.qtm"));
        ASSERT_NE(movie, nullptr);
        Fields(movie)->settings.playForever = 1;
        Fields(movie)->settings.reverseOnReplay = row.reverse ? 1 : 0;
        ::Send(movie, qrvmovie::msgPlay);
        ::Send(movie, msgPlayTick);
        TickFor(movie, 2500);
        EXPECT_EQ(EngineTime(Player(movie)), row.timeAt2500);
        // By now 12.5 s have gone by, six full passes and more, and still no "playrepeated" is
        // expected.
        TickFor(movie, 10000);
        EXPECT_EQ(Names(), (std::vector<std::string>{"streamarrived", "playstarted"}));
        EXPECT_EQ(::Send(PlayerObject(movie), qrvmovie::msgGetPlayState), 0);
        ::Send(movie, qrvmovie::msgStop);
        EXPECT_EQ(::Send(PlayerObject(movie), qrvmovie::msgGetPlayState), 2);
        EXPECT_EQ(EngineRate(Player(movie)), 0);
        // A stop also goes back to the start, unlike a pause.
        EXPECT_EQ(EngineTime(Player(movie)), 0);
    }
}

TEST_F(MoviePlayback, ASeekWhileStoppedWaitsForTheNextDrawOrPlay) {
    Install();
    ObjectHandle movie = MovieOf(MoviePath("three_colours.qtm"));
    ASSERT_NE(movie, nullptr);
    ObjectHandle player = PlayerObject(movie);
    // Prepared: a draw shows the pending frame but moves nothing; the play does.
    ::Send(player, qrvmovie::msgSeek, 300);
    // The engine has not moved, yet the player answers with the time it was asked to go to.
    EXPECT_EQ(EngineTime(Player(movie)), 0);
    EXPECT_EQ(::Send(player, qrvmovie::msgGetPlayPosition), 300);
    ::Send(movie, msgDraw, 0);
    EXPECT_EQ(EngineTime(Player(movie)), 0);
    ::Send(movie, qrvmovie::msgPlay);
    // Sending the play is not enough: the pending seek is carried out by the tick that starts the
    // engine.
    EXPECT_EQ(EngineTime(Player(movie)), 0);
    ::Send(movie, msgPlayTick);
    EXPECT_EQ(EngineTime(Player(movie)), 300);
    EXPECT_EQ(PlayerOf(movie)->seekPending, 0);

    // Not prepared (a step moved it): the next draw goes to the time.
    ::Send(movie, qrvmovie::msgPause);
    ::Send(movie, qrvmovie::msgAdvance);
    // No clock time passed since the play began at 300, so the move is the step alone: it lands on
    // 400, where the picture changes.
    EXPECT_EQ(EngineTime(Player(movie)), 400);
    ::Send(player, qrvmovie::msgSeek, 1000);
    EXPECT_EQ(EngineTime(Player(movie)), 400);
    ::Send(movie, msgDraw, 0);
    EXPECT_EQ(EngineTime(Player(movie)), 1000);
    EXPECT_EQ(::Send(player, qrvmovie::msgGetPlayPosition), 1000);
}

TEST_F(MoviePlayback, TheMovieDrawsTheFrameAtItsTimeInsideItsRectangle) {
    struct Row {
        int32_t time;
        COLORREF color;
    };
    // The colour changes at 400, not before it, and the end of the movie at 1200 still shows the
    // last picture.
    const Row rows[] = {{0, RGB(255, 0, 0)}, {399, RGB(255, 0, 0)}, {400, RGB(0, 255, 0)}, {1199, RGB(0, 0, 255)},
                        {1200, RGB(0, 0, 255)}};
    Install();
    ObjectHandle movie = MovieOf(MoviePath("three_colours.qtm"));
    ASSERT_NE(movie, nullptr);
    Fields(movie)->settings.style = qrvmovie::kStyleTransparent;
    // The order is top, left, bottom, right, while PixelAt takes x and then y. The picture
    // therefore covers x from 30 to 109 and y from 20 to 79, and the checks below sit on those
    // edges and one pixel outside.
    CoordRect rect{20, 30, 80, 110};
    ::Send(movie, msgSetRect, &rect);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.time);
        // Wipes the previous row's picture, so a draw that does nothing can't pass on old pixels.
        RectErase(const_cast<CoordRect*>(&kArea));
        ::Send(PlayerObject(movie), qrvmovie::msgSetPlayPosition, row.time);
        ::Send(movie, msgDraw, 0);
        EXPECT_EQ(PixelAt(30, 20), row.color);
        EXPECT_EQ(PixelAt(109, 79), row.color);
        EXPECT_EQ(PixelAt(70, 50), row.color);
        EXPECT_NE(PixelAt(29, 50), row.color);
        EXPECT_NE(PixelAt(110, 50), row.color);
        EXPECT_NE(PixelAt(70, 80), row.color);
    }
    // An invisible movie draws nothing.
    RectErase(const_cast<CoordRect*>(&kArea));
    ::Send(movie, msgSetVisible, 0);
    ::Send(movie, msgDraw, 0);
    EXPECT_NE(PixelAt(70, 50), RGB(0, 0, 255));
}

TEST_F(MoviePlayback, TheCardWindowHookOffersNoMouseOrKeysAndPalettesEvenToHiddenMovies) {
    struct Row {
        const char* name;
        UINT message;
        bool visible;
        bool reachesTheWindow;
    };
    // The click and the key are on the list of messages the controllers would use, and yet must
    // reach the window, since the hook does not offer them. Hiding the movie takes activation away
    // from its controller but not the palette message.
    const Row rows[] = {
        {"a click the controllers would use", 0x0201, true, true},
        {"a key", 0x0100, true, true},
        {"paint", 0x000F, true, true},
        {"activation, used by a shown movie", 0x0006, true, false},
        {"activation, a hidden movie", 0x0006, false, true},
        {"the palette changed, a hidden movie", 0x0311, false, false},
        {"a message no controller uses", 0x0112, true, true},
    };
    // The list of used messages has to be in the environment while Install runs. The plain value
    // goes back straight after, so later tests do not inherit the list.
    setenv("QRV_MOVIE_ENGINE", "test:used=0x0201+0x0100+0x0006+0x0311", 1);
    Install();
    setenv("QRV_MOVIE_ENGINE", "test", 1);
    ObjectHandle movie = MovieOf(MoviePath("three_colours.qtm"));
    ASSERT_NE(movie, nullptr);
    // The first player hooked the card window.
    EXPECT_NE(GetWindowLong(CardWindow(), GWL_WNDPROC), reinterpret_cast<intptr_t>(CardWindowProc));
    ASSERT_NE(PlayerOf(movie)->controller, 0u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ::Send(movie, msgSetVisible, row.visible ? 1 : 0);
        gCardWindowHeard.clear();
        SendMessage(CardWindow(), row.message, 0, 0);
        // Searched for and not compared as a whole, because the default window procedure may send
        // the window further messages while it handles this one.
        const bool reached = std::find(gCardWindowHeard.begin(), gCardWindowHeard.end(), row.message) !=
                             gCardWindowHeard.end();
        EXPECT_EQ(reached, row.reachesTheWindow);
    }
    // Without a controller in the list every message reaches the window.
    ::Send(movie, qrvmovie::msgRelease);
    gCardWindowHeard.clear();
    SendMessage(CardWindow(), 0x0311, 0, 0);
    EXPECT_EQ(gCardWindowHeard, (std::vector<UINT>{0x0311}));
}

TEST_F(MoviePlayback, SettingTheRateOfAStoppedMovieStartsItAtNormalSpeedFirst) {
    struct Row {
        intptr_t rate;
        std::vector<intptr_t> plays;  // the play actions, in order
    };
    // A rate of 10,000,000 means normal speed, so 5,000,000 becomes 0x8000 and 20,000,000 becomes
    // 0x20000. Those two first play at 0x10000 and then change; at plain normal speed, forward or
    // back, a play at 0 comes first.
    const Row rows[] = {
        {5000000, {0x10000, 0x8000}},
        {10000000, {0, 0x10000}},
        {20000000, {0x10000, 0x20000}},
        {-10000000, {0, -0x10000}},
    };
    Install();
    ObjectHandle movie = MovieOf(MoviePath("three_colours.qtm"));
    ASSERT_NE(movie, nullptr);
    ObjectHandle player = PlayerObject(movie);
    const uint32_t controller = PlayerOf(movie)->controller;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rate);
        ::Send(player, qrvmovie::msgStop);
        ::Send(player, qrvmovie::msgSetPlayPosition, 600);
        ::Send(player, qrvmovie::msgSetPlayRate, row.rate);
        // Must come before EngineRate, whose own action 42 would become the last one on the record
        // and hide the plays.
        EXPECT_EQ(PlaysAfterRateRead(controller), row.plays);
        EXPECT_EQ(EngineRate(Player(movie)), row.plays.back());
    }
    // Rate 0 pauses through the owner.
    ::Send(movie, qrvmovie::msgPlay);
    ::Send(movie, msgPlayTick);
    // The movie has to be playing here, or the 1 for paused below would prove little.
    ASSERT_EQ(::Send(player, qrvmovie::msgGetPlayState), 0);
    ::Send(player, qrvmovie::msgSetPlayRate, 0);
    EXPECT_EQ(::Send(player, qrvmovie::msgGetPlayState), 1);
    EXPECT_EQ(EngineRate(Player(movie)), 0);
}

TEST_F(MoviePlayback, HidingTheBarTakesItsHeightButLeavesEight) {
    struct Row {
        int16_t height;
        int16_t left;
    };
    // The bar takes 18: 100 leaves 82 and 30 leaves 12. From 25 and 20 only 7 and 2 would remain,
    // so the height is held at 8.
    const Row rows[] = {{100, 82}, {20, 8}, {30, 12}, {25, 8}};
    Install();
    for (bool loaded : {false, true}) {
        ObjectHandle movie = MovieOf(MoviePath("three_colours.qtm"), loaded);
        ASSERT_NE(movie, nullptr);
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.height << (loaded ? " loaded" : " empty"));
            CoordRect rect{10, 0, static_cast<int16_t>(10 + row.height), 160};
            // Goes to the 'COBJ' class's method directly, past what the movie's own class does
            // with msgSetRect, so the row starts from exactly this rectangle.
            PluginCall(Root(), kHostSendToClass, U(movie), FourCharCode("COBJ"), msgSetRect, U(&rect), 0, 0, 0, 0, 0,
                       0, 0);
            ::Send(PlayerObject(movie), qrvmovie::msgSetControllerVisible, 0);
            if (loaded) {
                // Kept for the next draw, which applies it.
                ASSERT_EQ(PlayerOf(movie)->savedBoxValid, 1);
                EXPECT_EQ(PlayerOf(movie)->savedBox.bottom - PlayerOf(movie)->savedBox.top, row.left);
                ::Send(movie, msgDraw, 0);
                EXPECT_EQ(PlayerOf(movie)->savedBoxValid, 0);
            }
            // For a player without a movie the new height must show here with no draw in between;
            // with a movie it came with the draw above.
            CoordRect now{};
            ::Send(movie, msgGetRect, &now);
            EXPECT_EQ(now.bottom - now.top, row.left);
        }
    }
}

TEST_F(MoviePlayback, TheVolumeIsAPercentOf255) {
    // The percent times 255 over 100 with the fraction dropped: 50 gives 127.5 and so 127, 99
    // gives 252.45 and so 252, and 1 gives 2.
    const std::pair<intptr_t, intptr_t> rows[] = {{50, 127}, {100, 255}, {0, 0}, {99, 252}, {1, 2}};
    Install();
    ObjectHandle movie = MovieOf(MoviePath("three_colours.qtm"));
    ASSERT_NE(movie, nullptr);
    for (const auto& [percent, volume] : rows) {
        ::Send(PlayerObject(movie), qrvmovie::msgSetVolume, percent);
        EXPECT_EQ(::Send(PlayerObject(movie), qrvmovie::msgGetVolume), volume) << percent;
    }
}

TEST_F(MoviePlayback, FilesThatAreNoMovieFailToLoadAndLeaveNothing) {
    const std::pair<const char*, std::string> rows[] = {
        {"not a movie", MoviePath("not_a_movie.qtm")},
        {"missing", MoviePath("no_such_movie.qtm")},
        {"no name", ""},
    };
    Install();
    for (const auto& [name, path] : rows) {
        SCOPED_TRACE(name);
        // Empties the result, so the message of the row before can't pass for this one's.
        PluginSuiteCall(Root(), kHostLangSuite, kLangSetResult, 0);
        ObjectHandle movie = MovieOf(path, false);
        ASSERT_NE(movie, nullptr);
        // A file that can't be loaded raises no failure: the code is 0, and the script learns of
        // it through the result text.
        EXPECT_EQ(PluginRunProtected(Root(), [&] { ::Send(movie, qrvmovie::msgPrepare); }), 0);
        EXPECT_EQ(Result(), ListItem(2516, 2));
        EXPECT_EQ(PlayerOf(movie)->playState, qrvmcqt::kStopped);
        EXPECT_EQ(PlayerOf(movie)->movie, 0u);
        EXPECT_EQ(PlayerOf(movie)->controller, 0u);
        // No movie or controller of the engine's is left alive.
        for (uint32_t n = 1; n < 64; ++n) {
            EXPECT_EQ(MovieToolboxCall(28, n), 0) << n;
            EXPECT_EQ(MovieControllerCall(16, n, 0, 0), paramErr) << n;
        }
        // Start at -1, so the zeros checked below must have been written by the call.
        int32_t duration = -1;
        int32_t scale = -1;
        uint8_t file[256] = {};
        file[0] = static_cast<uint8_t>(path.size());
        path.copy(reinterpret_cast<char*>(file) + 1, path.size());
        EXPECT_EQ(::Send(PlayerObject(movie), qrvmovie::msgGetMovieFileInfo, U(file), U(&duration), U(&scale)), 0);
        EXPECT_EQ(duration, 0);
        EXPECT_EQ(scale, 0);
    }
    // A real one answers its duration and time scale.
    ObjectHandle movie = MovieOf(MoviePath("three_colours.qtm"), false);
    const std::string path = MoviePath("three_colours.qtm");
    uint8_t file[256] = {};
    file[0] = static_cast<uint8_t>(path.size());
    path.copy(reinterpret_cast<char*>(file) + 1, path.size());
    int32_t duration = 0;
    int32_t scale = 0;
    EXPECT_EQ(::Send(PlayerObject(movie), qrvmovie::msgGetMovieFileInfo, U(file), U(&duration), U(&scale)), 1);
    EXPECT_EQ(duration, 1200);
    EXPECT_EQ(scale, 600);
}

TEST_F(MoviePlayback, ThePlayRangeRoundsToTheAskedUnitsAndKeepsInsideTheMovie) {
    struct Row {
        const char* name;
        uint32_t playStartMs;
        uint32_t playDurationMs;
        uint8_t units;
        int32_t start;
        int32_t length;
    };
    using namespace qrvmovie;
    // The movie has 600 units a second, so 1400 ms are 840 units and leave 360 to the end. From
    // 500 ms, a length of 5000 ms is cut to the 900 units that are left, and a start past the end
    // is held at 1200 with nothing to play.
    const Row rows[] = {
        {"ticks", 1000, 0, kUnitsTicks, 600, 600},
        {"seconds round 1,400 ms to 1 s", 1400, 0, kUnitsSeconds, 600, 600},
        {"milliseconds", 1400, 0, kUnitsMilliseconds, 840, 360},
        {"a length that fits", 500, 1000, kUnitsMilliseconds, 300, 600},
        {"a length past the end", 500, 5000, kUnitsMilliseconds, 300, 900},
        {"a start past the end", 5000, 0, kUnitsMilliseconds, 1200, 0},
    };
    Install();
    ObjectHandle movie = MovieOf(MoviePath("three_colours.qtm"));
    ASSERT_NE(movie, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fields(movie)->settings.playStart = row.playStartMs;
        Fields(movie)->settings.playDuration = row.playDurationMs;
        // A duration of 0 is paired with the automatic flag, and the length then runs from the
        // start to the movie's end.
        Fields(movie)->automaticDuration = row.playDurationMs == 0 ? 1 : 0;
        int32_t start = -1;
        int32_t length = -1;
        int32_t total = -1;
        ::Send(movie, msgGetPlayRange, U(&start), U(&length), U(&total), row.units);
        EXPECT_EQ(start, row.start);
        EXPECT_EQ(length, row.length);
        EXPECT_EQ(total, 1200);
        EXPECT_EQ(Fields(movie)->settings.units, kUnitsTicks);  // put back
    }
    // Without a player the range is empty.
    Fields(movie)->player = 0;
    int32_t start = -1;
    int32_t length = -1;
    int32_t total = -1;
    ::Send(movie, msgGetPlayRange, U(&start), U(&length), U(&total), 0);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(total, 0);
    Fields(movie)->player = gPlayer;
}

TEST_F(MoviePlayback, SeekingCountsFromThePlayRangesStartAndKeepsInsideIt) {
    struct Row {
        const char* name;
        intptr_t value;
        int16_t error;  // 0 when the seek is taken
        int32_t pending;
    };
    // The range runs from 500 ms to the movie's end at 2000 ms, so it is 1500 ms long and that
    // value is still taken. A seek to 1000 ms lands on 300 + 600 = 900 units. The two refused
    // values fail with different codes.
    const Row rows[] = {
        {"0 is the range's start", 0, 0, 300},
        {"into the range", 1000, 0, 900},
        {"exactly its length", 1500, 0, 1200},
        {"one past its length", 1501, 5, 0},
        {"before the start", -1, 72, 0},
    };
    Install();
    ObjectHandle movie = MovieOf(MoviePath("three_colours.qtm"));
    ASSERT_NE(movie, nullptr);
    Fields(movie)->settings.units = qrvmovie::kUnitsMilliseconds;
    Fields(movie)->settings.playStart = 500;  // 300 units
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared by hand, so that after a refused seek the flag shows that nothing was left
        // pending.
        PlayerOf(movie)->seekPending = 0;
        const int16_t code = PluginRunProtected(Root(), [&] { ::Send(movie, qrvmovie::msgSeek, row.value); });
        EXPECT_EQ(code, row.error);
        EXPECT_EQ(PlayerOf(movie)->seekPending, row.error == 0 ? 1 : 0);
        if (row.error == 0) {
            EXPECT_EQ(PlayerOf(movie)->pendingSeekTime, row.pending);
        }
        SetFailureTextList(kScriptErrorListId);
    }
}

TEST_F(MoviePlayback, TimedMessagesComeDueAsADrivenPlayPassesTheirTimes) {
    Install();
    ObjectHandle movie = MovieOf(MoviePath("three_colours.qtm"));
    ASSERT_NE(movie, nullptr);
    // Three messages, at 0.5 s, 1.5 s and the movie's end, as a stored
    // stream holds them.
    std::vector<uint8_t> stream;
    // Puts the high byte first, as the stream has it: 500 becomes 00 00 01 F4.
    auto be32 = [&](uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(static_cast<uint8_t>(value >> shift));
    };
    auto name = [&](const std::string& text) {
        stream.push_back(static_cast<uint8_t>(text.size()));
        stream.insert(stream.end(), text.begin(), text.end());
    };
    // The order matters, as the reader takes the values one after another: the version, the
    // contents part, then the messages tag with the count and, for each message, its time in
    // milliseconds and its name as a Pascal string.
    be32(qrvmovie::kMovieStreamVersion);
    be32(qrvmovie::kContentsTag);
    be32(0);
    be32(qrvmovie::kMessagesTag);
    be32(3);
    be32(500);
    name("halfway");
    be32(1500);
    name("nearlydone");
    be32(2000);
    name("attheend");
    Handle block = AllocateHandle(static_cast<int32_t>(stream.size()));
    ASSERT_NE(block, nullptr);
    std::memcpy(HandleData(block), stream.data(), stream.size());
    ::Send(movie, msgReadObjectStream, U(block), 0, 0, 0, static_cast<intptr_t>(stream.size()));
    // The block is freed before the play, so the movie can't depend on it when the messages come
    // due.
    FreeHandle(block);
    ASSERT_EQ(Fields(movie)->timedMessageCount, 3);

    // The host ticks and idles the movie under a failure frame.
    auto idle = [&] { EXPECT_EQ(PluginRunProtected(Root(), [&] { ::Send(movie, msgIdle); }), 0); };
    // One step of 100 ms, which is 60 units. With an idle after each step, a message can be at
    // most 60 units late, hence the upper bounds of 360 and 960 below.
    auto tick = [&] { EXPECT_EQ(PluginRunProtected(Root(), [&] { TickFor(movie, 100); }), 0); };
    ::Send(movie, qrvmovie::msgPlay);
    ::Send(movie, msgPlayTick);
    for (int i = 0; i < 30 && Names().back() != "playstopped"; ++i) {
        tick();
        idle();
    }
    // The last comes with the flush as the play ends.
    EXPECT_EQ(Names(), (std::vector<std::string>{"streamarrived", "playstarted", "halfway", "nearlydone",
                                                 "attheend", "playstopped"}));
    // Each came at the first idle on or after its time: 300 and 900 units.
    for (const Heard& heard : gHeard) {
        if (heard.name == "halfway") {
            EXPECT_GE(heard.time, 300);
            EXPECT_LE(heard.time, 360);
        }
        if (heard.name == "nearlydone") {
            EXPECT_GE(heard.time, 900);
            EXPECT_LE(heard.time, 960);
        }
    }
    // A second play delivers them again from the start.
    gHeard.clear();
    ::Send(movie, qrvmovie::msgPlay);
    ::Send(movie, msgPlayTick);
    // The list was just cleared, and asking an empty vector for its last entry is undefined, so
    // emptiness is checked first.
    for (int i = 0; i < 30 && (gHeard.empty() || Names().back() != "playstopped"); ++i) {
        tick();
        idle();
    }
    const std::vector<std::string> again = Names();
    EXPECT_EQ(std::count(again.begin(), again.end(), "halfway"), 1);
    EXPECT_EQ(std::count(again.begin(), again.end(), "nearlydone"), 1);
    EXPECT_EQ(std::count(again.begin(), again.end(), "attheend"), 1);
}

TEST_F(MoviePlayback, TheMovieFileAndPlayerProperties) {
    Install();
    ObjectHandle movie = MovieOf(MoviePath("three_colours.qtm"));
    ASSERT_NE(movie, nullptr);
    // Atoms follow the order of registration: index 1 gives 1002 and index 29 gives 1030. The two
    // checks below catch a change in that order before the atoms are used.
    const intptr_t movieFileAtom = 1002;
    const intptr_t playerAtom = 1030;
    ASSERT_EQ(gRegistered.at(1), "moviefile");
    ASSERT_EQ(gRegistered.at(29), "player");
    // One value serves both ways: a property's answer is read from it, and a new text is put into
    // it before it is passed on with the message.
    const intptr_t accumulator = PluginCall(Root(), kHostGetAccumulator);
    auto get = [&](intptr_t atom) {
        EXPECT_EQ(::Send(movie, msgGetProperty, atom, 0), 1);
        uint8_t text[256] = {};
        PluginCall(Root(), kHostGetValuePascalText, accumulator, U(text));
        return Text(text);
    };
    auto set = [&](intptr_t atom, const std::string& value) {
        uint8_t text[256] = {static_cast<uint8_t>(value.size())};
        value.copy(reinterpret_cast<char*>(text) + 1, value.size());
        PluginCall(Root(), kHostSetValuePascalText, U(text), accumulator, 1);
        // Gives back the failure code, 0 when the property was taken, so a caller can check
        // refusals too.
        return PluginRunProtected(Root(), [&] { ::Send(movie, msgSetProperty, atom, accumulator, 0); });
    };
    EXPECT_EQ(get(movieFileAtom), MoviePath("three_colours.qtm"));
    // Marks for what follows: the start must survive a set that changes nothing, and both must be
    // reset once another file is named.
    Fields(movie)->settings.playStart = 100;
    Fields(movie)->automaticDuration = 0;

    // The same name in other letters changes nothing.
    std::string upper = MoviePath("three_colours.qtm");
    upper.replace(upper.size() - 3, 3, "QTM");
    EXPECT_EQ(set(movieFileAtom, upper), 0);
    EXPECT_EQ(PlayerOf(movie)->movie != 0, true);
    EXPECT_EQ(Fields(movie)->settings.playStart, 100u);

    // Another lets the movie go and starts the range again.
    EXPECT_EQ(set(movieFileAtom, MoviePath("not_a_movie.qtm")), 0);
    EXPECT_EQ(get(movieFileAtom), MoviePath("not_a_movie.qtm"));
    EXPECT_EQ(PlayerOf(movie)->movie, 0u);
    EXPECT_EQ(PlayerOf(movie)->playState, qrvmcqt::kStopped);
    EXPECT_EQ(Fields(movie)->settings.playStart, 0u);
    EXPECT_EQ(Fields(movie)->settings.durationMs, 0u);
    EXPECT_EQ(Fields(movie)->settings.timeScale, 0u);
    EXPECT_EQ(Fields(movie)->automaticDuration, 1);

    // No 'MVVW' here: "vfw" leaves a new QuickTime player and says so.
    EXPECT_EQ(get(playerAtom), "quicktime");
    // A mark in the old player that a new one would not have.
    PlayerOf(movie)->remainingPlays = 77;
    // The refusal comes as a message text, not a numbered script error, so the text itself is
    // compared on the next line.
    EXPECT_EQ(set(playerAtom, "VFW"), kFailureMessageText);
    EXPECT_EQ(Text(FailureMessage()), ListItem(2507, 18));
    EXPECT_EQ(Fields(movie)->settings.playerKind, qrvmovie::kPlayerMvqt);
    ASSERT_NE(Player(movie), 0);
    // The mark is gone, so this is a new player and not the old one kept, even though the kind is
    // the same as before.
    EXPECT_EQ(PlayerOf(movie)->remainingPlays, 0);
    EXPECT_EQ(HeaderOf(PlayerObject(movie))->classRecord->classCode, FourCharCode("MVQT"));
    EXPECT_EQ(get(playerAtom), "quicktime");
    EXPECT_EQ(set(playerAtom, "betamax"), kFailureMessageText);
    // An unknown name is refused with a different text from that of a known player that can't be
    // had.
    EXPECT_EQ(Text(FailureMessage()), ListItem(2507, 17));
    // The player from before was replaced, so HearScript must be pointed at the new one before
    // TearDown disposes the movie, which may still send messages.
    gPlayer = Player(movie);
}

}  // namespace
