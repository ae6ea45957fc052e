// tests/plugins/path_playback_test.cpp: a path moving card objects on the
// virtual clock: passes, repeats, easing on the route, the flip book,
// anchors, seeking, pausing, blocking plays and timed messages.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/libraries/plugins.h"
#include "core/lists/record_list.h"
#include "core/numbers/ticks.h"
#include "platform/backend/clock.h"
#include "plugin_host_fixture.h"
#include "plugins/timed/qrvpat_p/path_object.h"
#include "shell/events/events.h"
#include "shell/events/events_internal.h"
#include "shell/views/labels.h"
#include "stack/parts.h"

namespace {

using qrvpat::PathFields;
using qrvpat::PathRect;

constexpr uint32_t kPath = FourCharCode("PATH");
constexpr uint32_t kTestCard = FourCharCode("TCRD");

// Looks the block up on each call, so no pointer into the handle's data is kept from one send to
// the next. The path's own fields start right after the host's card object part.
PathFields& Fields(ObjectHandle path) {
    return *reinterpret_cast<PathFields*>(static_cast<uint8_t*>(HandleData(path)) + kHostCardObjectInstancePartSize);
}

PathRect RectOf(ObjectHandle object) {
    PathRect rect;
    Send(object, msgGetRect, &rect);
    return rect;
}

// The card the moved objects sit on: it has an owner, is not edited and
// finds its parts by ID.
std::map<int16_t, ObjectHandle> gParts;
QRV_METHOD(CardOwner) { return 1; }
QRV_METHOD(CardNotEdited) { return 0; }
// Looks before indexing, because operator[] on the map would add an empty entry for an ID it does
// not hold. An unknown ID answers null.
QRV_METHOD(CardPartByID) { return reinterpret_cast<intptr_t>(gParts.count(static_cast<int16_t>(a2)) != 0 ? gParts[static_cast<int16_t>(a2)] : nullptr); }

std::vector<std::string> gScriptMessages;
// Takes the place of the host's script message call. The name is a Pascal string, so its first
// byte is the length and the text follows; messages are kept in the order sent, which lets tests
// compare whole sequences.
intptr_t RecordScriptMessage(intptr_t, intptr_t name, intptr_t) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(name);
    gScriptMessages.emplace_back(bytes + 1, bytes + 1 + bytes[0]);
    return 1;
}

int Count(const std::string& name) {
    int count = 0;
    for (const std::string& sent : gScriptMessages) count += sent == name ? 1 : 0;
    return count;
}

// Runs the shipped path plug-in against a minimal card and a clock that moves only when told to. A
// test fills the play list with PlayObjects, sends msgPlay, steps time with RunTicks, then reads
// Centre, the path's fields and gScriptMessages.
class PathPlayback : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        ASSERT_NE(RegisterLabelClasses(), nullptr);
        PluginHost::InstallShipped({"QRVPAT_P"});
        ASSERT_NE(LookUpClass(kPath), nullptr);
        // The class is created only if an earlier test has not already registered it. Its three
        // methods answer what the path asks of its owner.
        if (LookUpClass(kTestCard) == nullptr) {
            ClassRecord* card = CreateClass(kTestCard, kRootClassCode, kHostObjectClassPartSize + 8, 4,
                                            kHostObjectInstancePartSize + 8);
            ASSERT_NE(card, nullptr);
            AddMethod(card, msgGetOwner, CardOwner);
            AddMethod(card, msgGetEditMode, CardNotEdited);
            AddMethod(card, msgGetPartByID, CardPartByID);
        }
        gParts.clear();
        gScriptMessages.clear();
        ForgetIdleObjects();
        Replace(kHostSendScriptMessage, RecordScriptMessage);
        // A clock at 0 reads as a flip book never turned.
        AdvanceVirtualClock(1000);
        card_ = NewObject(kTestCard);
        ASSERT_NE(card_, nullptr);
        path_ = reinterpret_cast<ObjectHandle>(SendToClassId(kPath, msgNew));
        ASSERT_NE(path_, nullptr);
        Send(path_, msgSetOwner, card_);
    }
    void TearDown() override {
        // Stopping comes first so that the path is no longer playing when its owner goes. The
        // owner is then cleared, and the path disposed, before the moved objects and the card it
        // refers to are disposed.
        Send(path_, qrvpat::msgStop);
        Send(path_, msgSetOwner, nullptr);
        Send(path_, msgDispose);
        for (ObjectHandle object : moved_) Send(object, msgDispose);
        Send(card_, msgDispose);
        ForgetIdleObjects();
        PluginHost::TearDown();
    }

    // Card objects of the given size put in the play list.
    void PlayObjects(int count, int16_t width, int16_t height) {
        // Two bytes for each entry, since the list holds 16-bit part IDs.
        Handle ids = AllocateHandle(static_cast<int32_t>(2 * count));
        for (int k = 0; k < count; ++k) {
            ObjectHandle object = NewObject(kCardObjectClassCode);
            ASSERT_NE(object, nullptr);
            // Top and left come first, then bottom and right, so height stands before width.
            PathRect rect{0, 0, height, width};
            Send(object, msgSetRect, &rect);
            moved_.push_back(object);
            // IDs run -1, -2, -3 and so on. The same number goes into gParts and into the list,
            // which is how CardPartByID leads the path back to the object.
            gParts[static_cast<int16_t>(-(k + 1))] = object;
            static_cast<int16_t*>(HandleData(ids))[k] = static_cast<int16_t>(-(k + 1));
        }
        Fields(path_).playListIds = reinterpret_cast<intptr_t>(ids);
        Fields(path_).playListCount = static_cast<int16_t>(count);
    }
    // The centre of a moved object, h first.
    std::pair<int, int> Centre(int k = 0) const {
        // The tests that read the centre use even sizes such as 40 by 20, so halving the sums
        // loses nothing by rounding down.
        const PathRect rect = RectOf(moved_[k]);
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    // One idle pass after each tick.
    static void RunTicks(int ticks) {
        // A tick is a sixtieth of a second, not a whole number of milliseconds, so the clock is
        // moved one millisecond at a time until the tick count changes. That gives exactly one
        // idle pass per tick, with none skipped.
        for (int k = 0; k < ticks; ++k) {
            const uint32_t now = CurrentTicks();
            while (CurrentTicks() == now) AdvanceVirtualClock(1);
            RunIdleObjects();
        }
    }

    ObjectHandle card_ = nullptr;
    ObjectHandle path_ = nullptr;
    // Owned by the fixture: TearDown disposes whatever is still listed here.
    std::vector<ObjectHandle> moved_;
};

// The new path's one leg runs from (h 40, v 40) to (h 280, v 200).
TEST_F(PathPlayback, OneLegReachesItsEndAfterItsDurationAndStopsOnce) {
    PlayObjects(1, 40, 20);
    Send(path_, qrvpat::msgPlay);
    ASSERT_EQ(Fields(path_).playState, 1);
    // No idle pass has run yet, so msgPlay itself must put the object at the start of the route.
    EXPECT_EQ(Centre(), (std::pair<int, int>{40, 40})) << "the anchor 50,50 puts the centre on the route";
    // The leg lasts 60 ticks. At 30 the centre is at h 40 + 240 / 2 = 160 and v 40 + 160 / 2 =
    // 120.
    RunTicks(30);
    EXPECT_EQ(Centre(), (std::pair<int, int>{160, 120})) << "half way at half the time";
    // This makes 59 ticks, the last one still inside the pass. The next tick ends it.
    RunTicks(29);
    EXPECT_EQ(Fields(path_).playState, 1);
    EXPECT_EQ(Count("playstopped"), 0);
    RunTicks(1);
    EXPECT_EQ(Centre(), (std::pair<int, int>{280, 200}));
    EXPECT_EQ(Fields(path_).playState, 0);
    // Further passes must not send the message again, and a finished path must have left the idle
    // list.
    RunTicks(10);
    EXPECT_EQ(Count("playstopped"), 1);
    EXPECT_EQ(Count("playrepeated"), 0);
    EXPECT_FALSE(IsIdleObject(path_));
}

TEST_F(PathPlayback, ThreePassesWithReverseOnReplayGoThereBackAndThereAgain) {
    PlayObjects(1, 40, 20);
    Fields(path_).settings.playNumber = 3;
    Fields(path_).settings.reverseOnReplay = 1;
    Send(path_, qrvpat::msgPlay);
    std::vector<std::pair<int, int>> ends;
    for (int pass = 0; pass < 3; ++pass) {
        // Each round is one full pass of 60 ticks. With reversing on, a pass starts where the one
        // before ended, so the centre read at the boundary is the same for both.
        RunTicks(60);
        ends.push_back(Centre());
    }
    EXPECT_EQ(ends, (std::vector<std::pair<int, int>>{{280, 200}, {40, 40}, {280, 200}}));
    // Three passes have two changes between them, hence two "playrepeated", and only the last pass
    // sends "playstopped".
    EXPECT_EQ(gScriptMessages, (std::vector<std::string>{"playrepeated", "playrepeated", "playstopped"}));
    EXPECT_EQ(Fields(path_).playState, 0);
}

TEST_F(PathPlayback, EasingShapesTheRoute) {
    PlayObjects(1, 40, 20);
    // Acceleration 100: a quarter of the way at half the time.
    Fields(path_).settings.acceleration = 100;
    Send(path_, qrvpat::msgPlay);
    RunTicks(30);
    // With full acceleration the distance grows with the square of the time: 0.5 squared is 0.25,
    // so h is 40 + 240 / 4 = 100 and v is 40 + 160 / 4 = 80.
    EXPECT_EQ(Centre(), (std::pair<int, int>{100, 80}));
    RunTicks(30);
    EXPECT_EQ(Centre(), (std::pair<int, int>{280, 200}));
}

TEST_F(PathPlayback, AnchorsPlaceACornerOrTheCentreOnTheRoute) {
    // The anchor is a percentage of the object's size, measured from its top left corner. For the
    // 400 wide row, 100 percent puts the left edge at 40 - 400 = -360 and the right edge on the
    // route at 40.
    struct Row {
        int16_t h;
        int16_t v;
        int16_t width;
        PathRect expected;
    };
    // At the leg's start (h 40, v 40), objects as tall as wide.
    const Row rows[] = {
        {0, 0, 40, {40, 40, 80, 80}},
        {50, 50, 40, {20, 20, 60, 60}},
        {100, 100, 400, {-360, -360, 40, 40}},  // 100 x 400 does not fit 16 bits
    };
    for (const Row& row : rows) {
        Send(path_, qrvpat::msgStop);
        for (ObjectHandle object : moved_) Send(object, msgDispose);
        moved_.clear();
        // PlayObjects overwrites the field without freeing what it held, so the previous row's
        // list is freed here first.
        if (Fields(path_).playListIds != 0) FreeHandle(reinterpret_cast<Handle>(Fields(path_).playListIds));
        PlayObjects(1, row.width, row.width);
        // The point stores v before h, the reverse of the row's order.
        Fields(path_).settings.anchorPoint = {row.v, row.h};
        Send(path_, qrvpat::msgPlay);
        const PathRect rect = RectOf(moved_[0]);
        EXPECT_EQ(rect.top, row.expected.top) << row.h;
        EXPECT_EQ(rect.left, row.expected.left) << row.h;
        EXPECT_EQ(rect.bottom, row.expected.bottom) << row.h;
        EXPECT_EQ(rect.right, row.expected.right) << row.h;
    }
}

TEST_F(PathPlayback, AFlipBookTurnsOnceMoreThanItsIntervalHasPassed) {
    PlayObjects(3, 20, 20);
    Fields(path_).settings.flipInterval = 100;  // 6 ticks
    Send(path_, qrvpat::msgPlay);
    // One entry for each object in play list order, 1 when visible. A flip book shows exactly one
    // of them at a time.
    auto shown = [&] {
        std::vector<int> visible;
        for (ObjectHandle object : moved_) visible.push_back(Send(object, msgGetVisible) != 0 ? 1 : 0);
        return visible;
    };
    EXPECT_EQ(shown(), (std::vector<int>{1, 0, 0}));
    RunTicks(6);
    EXPECT_EQ(shown(), (std::vector<int>{1, 0, 0})) << "6 ticks are not more than 6";
    RunTicks(1);
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 0}));
    RunTicks(7);
    EXPECT_EQ(shown(), (std::vector<int>{0, 0, 1}));
    // The turns fall at ticks 7, 14 and 21 after the start. The third turn goes past the last
    // object and returns to the first.
    RunTicks(7);
    EXPECT_EQ(shown(), (std::vector<int>{1, 0, 0}));
}

TEST_F(PathPlayback, SeekingMovesWithinThePlayedRangeOnly) {
    PlayObjects(1, 40, 20);
    Send(path_, qrvpat::msgPlay);
    RunTicks(10);
    // The argument is a tick offset from the start of the played range, so 30 of 60 is half way
    // although only 10 ticks have passed.
    Send(path_, qrvpat::msgSeek, 30);
    EXPECT_EQ(Centre(), (std::pair<int, int>{160, 120}));
    // A copy rather than a reference, so later changes to the path's fields show up in the
    // comparison.
    const PathFields before = Fields(path_);
    // The range runs from 0 to 60, so these are the nearest values outside it. They must change
    // neither the position nor the start and end times.
    for (intptr_t outside : {intptr_t{-1}, intptr_t{61}}) {
        Send(path_, qrvpat::msgSeek, outside);
        EXPECT_EQ(Centre(), (std::pair<int, int>{160, 120})) << outside;
        EXPECT_EQ(Fields(path_).pathStartTime, before.pathStartTime) << outside;
        EXPECT_EQ(Fields(path_).endTime, before.endTime) << outside;
    }
    // The seek holds: the rest of the way takes the rest of the time.
    RunTicks(29);
    EXPECT_EQ(Fields(path_).playState, 1);
    RunTicks(1);
    EXPECT_EQ(Centre(), (std::pair<int, int>{280, 200}));
    EXPECT_EQ(Fields(path_).playState, 0);
}

TEST_F(PathPlayback, PausingMovesTheEndByThePause) {
    PlayObjects(1, 40, 20);
    Send(path_, qrvpat::msgPlay);
    RunTicks(30);
    Send(path_, qrvpat::msgPause);
    EXPECT_EQ(Fields(path_).playState, 2);
    EXPECT_FALSE(IsIdleObject(path_));
    const int32_t end = Fields(path_).endTime;
    // 2000 ms is exactly 120 ticks, the amount by which the end must move once play resumes.
    AdvanceVirtualClock(2000);
    RunIdleObjects();
    EXPECT_EQ(Centre(), (std::pair<int, int>{160, 120}));
    Send(path_, qrvpat::msgPlay);
    EXPECT_EQ(Fields(path_).playState, 1);
    EXPECT_EQ(Fields(path_).endTime, end + 120);
    RunTicks(15);
    // 45 of 60 ticks have been played: h is 40 + 240 * 0.75 = 220 and v is 40 + 160 * 0.75 = 160.
    // The pause itself adds no distance.
    EXPECT_EQ(Centre(), (std::pair<int, int>{220, 160})) << "on from where it paused";
    RunTicks(15);
    EXPECT_EQ(Fields(path_).playState, 0);
    EXPECT_EQ(Count("playstopped"), 1);
}

TEST_F(PathPlayback, APausedPathStepsOneTickEitherWay) {
    PlayObjects(1, 40, 20);
    Send(path_, qrvpat::msgPlay);
    RunTicks(30);
    Send(path_, qrvpat::msgPause);
    Send(path_, qrvpat::msgAdvance);
    // Tick 31 gives h 40 + 124 = 164 and v 40 + 82.67, whose fraction is dropped, so 122.
    EXPECT_EQ(Centre(), (std::pair<int, int>{164, 122}));
    Send(path_, qrvpat::msgBackUp);
    Send(path_, qrvpat::msgBackUp);
    // Two steps back from 31 reach tick 29: h 40 + 116 = 156 and v 40 + 77.33, read as 117.
    EXPECT_EQ(Centre(), (std::pair<int, int>{156, 117}));
    // Not before the start of the played range.
    Fields(path_).currentTime = Fields(path_).pathStartTime;
    Send(path_, qrvpat::msgBackUp);
    EXPECT_EQ(Fields(path_).currentTime, Fields(path_).pathStartTime);
    // A stopped path does not move.
    Send(path_, qrvpat::msgStop);
    const std::pair<int, int> stopped = Centre();
    Send(path_, qrvpat::msgAdvance);
    EXPECT_EQ(Centre(), stopped);
}

TEST_F(PathPlayback, ABlockingPlayReturnsOnceItsPassesHaveEnded) {
    PlayObjects(1, 40, 20);
    Fields(path_).settings.blocking = 1;
    Fields(path_).settings.playNumber = 2;
    const uint32_t start = CurrentTicks();
    // This send does not return until both passes are over. Nothing in the test moves the clock
    // meanwhile, so the blocking play has to do so itself.
    Send(path_, qrvpat::msgPlay);
    EXPECT_EQ(Fields(path_).playState, 0);
    // Two passes of 60 ticks each.
    EXPECT_GE(CurrentTicks() - start, 120u);
    EXPECT_EQ(gScriptMessages, (std::vector<std::string>{"playrepeated", "playstopped"}));
    // Without reversing, the second pass starts over from the beginning, so it too finishes at the
    // end point.
    EXPECT_EQ(Centre(), (std::pair<int, int>{280, 200}));
}

TEST_F(PathPlayback, LateMessagesAreDroppedAndTheNextOneSent) {
    PlayObjects(1, 40, 20);
    // "early" at 100 ms (6 ticks), "due" at 500 ms (30 ticks).
    Handle list = AllocateHandle(static_cast<int32_t>(2 * sizeof(qrvpat::PathMessageEntry)));
    auto* entries = static_cast<qrvpat::PathMessageEntry*>(HandleData(list));
    const std::pair<int32_t, std::string> messages[] = {{100, "early"}, {500, "due"}};
    for (int k = 0; k < 2; ++k) {
        // Each name is a Pascal string in a handle of its own, one byte longer than the text to
        // hold the length.
        Handle name = AllocateHandle(static_cast<int32_t>(messages[k].second.size() + 1));
        auto* bytes = static_cast<uint8_t*>(HandleData(name));
        bytes[0] = static_cast<uint8_t>(messages[k].second.size());
        std::memcpy(bytes + 1, messages[k].second.data(), messages[k].second.size());
        entries[k] = {messages[k].first, reinterpret_cast<intptr_t>(name)};
    }
    Fields(path_).messageList = reinterpret_cast<intptr_t>(list);
    Fields(path_).messageCount = 2;
    Fields(path_).settings.dropMessages = 1;
    // In milliseconds, so 30 ticks. At 40 ticks "early" is 34 late and past the limit, while "due"
    // is 10 late and within it.
    Fields(path_).settings.messageDropTime = 500;
    Send(path_, qrvpat::msgPlay);
    // 40 ticks without an idle pass: "early" is 34 late, "due" 10.
    const uint32_t start = CurrentTicks();
    while (CurrentTicks() - start < 40) AdvanceVirtualClock(1);
    RunIdleObjects();
    EXPECT_EQ(gScriptMessages, (std::vector<std::string>{"due"}));
    // This brings the play to 70 ticks, past its end at 60. The dropped message must not turn up
    // later.
    RunTicks(30);
    EXPECT_EQ(gScriptMessages, (std::vector<std::string>{"due", "playstopped"}));
}

TEST_F(PathPlayback, PlayingNeedsPartsFoundFromItsPlayList) {
    // No play list: nothing starts.
    Send(path_, qrvpat::msgPlay);
    EXPECT_EQ(Fields(path_).playState, 0);
    // IDs that name no part: nothing starts and nothing is said.
    PlayObjects(1, 40, 20);
    // The play list still holds ID -1, but the card now answers null for it. The object stays in
    // moved_, so TearDown still disposes it.
    gParts.clear();
    Send(path_, qrvpat::msgPlay);
    EXPECT_EQ(Fields(path_).playState, 0);
    EXPECT_TRUE(gScriptMessages.empty());
}

}  // namespace
