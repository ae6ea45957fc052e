// The card's events in browse mode on card 2001 of "GO.STA": pointer
// tracking, clicks and their receivers, and Tab. The objects are of a
// recording class whose mouse selectors are logged as "down object N".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/services/script_services.h"
#include "core/services/stack_services.h"
#include "graphics/graphics.h"
#include "platform/gdi/window_dc.h"
#include "tests/fake_backend.h"
#include "tests/stack/navigation_fixture.h"

namespace {

constexpr uint32_t kRecordingClass = FourCharCode("TREC");
constexpr uint32_t kTabFieldClass = FourCharCode("TTAB");

// Writes the word, a space and the receiver's IdOf text. An object of the card shows a negative
// number and one of the background a positive one, so object 1 of each layer stays
// distinguishable: "down object -1" against "down object 1".
void LogSelector(void* receiver, const char* what) {
    struct Access : NavigationTest {
        using NavigationTest::IdOf;
        using NavigationTest::Sent;
    };
    Access::Sent().push_back(std::string(what) + " " + Access::IdOf(static_cast<ObjectHandle>(receiver)));
}

QRV_METHOD(RecordDown) {
    LogSelector(receiver, "down");
    return 0;
}
QRV_METHOD(RecordStillDown) {
    LogSelector(receiver, "still");
    return 0;
}
QRV_METHOD(RecordUp) {
    LogSelector(receiver, "up");
    return 0;
}
// Serves as the yes for three questions put to a tab field: whether it takes the focus, whether it
// is editable and whether editing may end.
QRV_METHOD(AnswerOne) { return 1; }
QRV_METHOD(RecordDraw) {
    LogSelector(receiver, "draw");
    return 0;
}
QRV_METHOD(RecordActivate) {
    LogSelector(receiver, a1 != 0 ? "activate" : "deactivate");
    return 0;
}
// The reply of 1 settles the cursor, so the card does not go on to the application's cursor
// property.
QRV_METHOD(RecordCursor) {
    LogSelector(receiver, "cursor");
    return 1;
}
// Stands in for the application's cursor property. The cursor test sets it before each row and
// reads it back afterwards.
intptr_t gCursor = 0;
QRV_METHOD(ApplicationGetCursor) { return gCursor; }
QRV_METHOD(ApplicationSetCursor) {
    gCursor = a1;
    return 0;
}
// Logs the range before the receiver, as in "select 0-32767 object 1".
QRV_METHOD(RecordSelection) {
    LogSelector(receiver, ("select " + std::to_string(a1) + "-" + std::to_string(a2)).c_str());
    return 0;
}

ClassRecord* MakeClass(uint32_t code) {
    return CreateClass(code, kCardObjectClassCode, LookUpClass(kCardObjectClassCode)->recordSize, 8,
                       sizeof(CardObject));
}

// Base of the event and drawing tests. Helpers send one message to the card and return a copy of
// the log, so expectations compare whole message sequences and an unexpected extra message fails
// the test.
class CardEventsTest : public NavigationTest {
public:
    void SetUp() override {
        NavigationTest::SetUp();
        ClassRecord* recording = MakeClass(kRecordingClass);
        ASSERT_NE(recording, nullptr);
        AddMethod(recording, msgMouseDown, RecordDown);
        AddMethod(recording, msgMouseStillDown, RecordStillDown);
        AddMethod(recording, msgMouseUp, RecordUp);
        AddMethod(recording, msgAdjustCursor, RecordCursor);
        AddMethod(recording, msgDraw, RecordDraw);
        AddMethod(recording, msgActivate, RecordActivate);
        // The tab field class has no mouse or draw recorders; its selection method is what shows
        // in the log that it was chosen.
        ClassRecord* field = MakeClass(kTabFieldClass);
        ASSERT_NE(field, nullptr);
        AddMethod(field, msgTakesTabFocus, AnswerOne);
        AddMethod(field, msgIsEditable, AnswerOne);
        AddMethod(field, msgEndEditing, AnswerOne);
        AddMethod(field, msgSetSelection, RecordSelection);
        Go(2001);
        card_ = Card(2001);
        background_ = CardOf(card_)->background;
        // Cleared last, so that messages sent while going to the card do not show up in a test's
        // first comparison.
        Sent().clear();
    }

protected:
    // Bounds and visibility are written straight into the object's record. The id is given as a
    // positive number for both layers; the log shows it negated for an object of the card.
    ObjectHandle Place(ObjectHandle owner, uint32_t classCode, int16_t id, CoordRect rect) {
        ObjectHandle object = AddObject(owner, classCode, id);
        RectViewOf(object)->bounds = rect;
        CardObjectOf(object)->visible = 1;
        return object;
    }
    // The log is emptied before sending, so the result holds just what this one message caused.
    // The point is passed by address and lives until the call returns.
    MessageLog Down(CoordPoint point, int32_t clicks) {
        Sent().clear();
        Send(card_, msgMouseDown, &point, &point, 0, clicks);
        return Sent();
    }
    MessageLog StillDown(CoordPoint point) {
        Sent().clear();
        Send(card_, msgMouseStillDown, &point, &point, 0);
        return Sent();
    }
    MessageLog Up(CoordPoint point) {
        Sent().clear();
        Send(card_, msgMouseUp, &point, &point, 0x80);
        return Sent();
    }
    // Set by SetUp once card 2001 is current. It keeps naming that card even when a test navigates
    // away.
    ObjectHandle card_ = nullptr;
    ObjectHandle background_ = nullptr;
};

// Points give the vertical coordinate first and rectangles run top, left, bottom, right. So kOverB
// is 50 down and 20 across, inside {40, 10, 60, 50}.
constexpr CoordPoint kOverA{20, 20};
constexpr CoordPoint kOverB{50, 20};
constexpr CoordPoint kOverBackground{20, 120};
constexpr CoordPoint kEmpty{200, 200};

// The steps form one sequence: each starts from the part and the turn that the step before left
// behind, so they cannot be reordered or run alone. While the pointer rests on a part, mousewithin
// and idle alternate; entering or leaving a part does not use up a turn.
TEST_F(CardEventsTest, ThePointerIsTrackedFromPartToPartWithinAndIdleInTurn) {
    Place(card_, kRecordingClass, 1, CoordRect{10, 10, 30, 50});
    Place(card_, kRecordingClass, 2, CoordRect{40, 10, 60, 50});
    Place(background_, kRecordingClass, 1, CoordRect{10, 100, 30, 150});
    const CoordRect visible{0, 0, 300, 300};
    // Ends at 35 down, while B begins at 40, so B counts as left although the pointer has not
    // moved.
    const CoordRect cornerOnly{0, 0, 35, 35};
    const struct {
        const char* what;
        CoordPoint point;
        bool active;
        CoordRect visible;
        MessageLog sent;
    } steps[] = {
        {"onto A", kOverA, true, visible, {"mouseenter object -1"}},
        {"resting on A", kOverA, true, visible, {"mousewithin object -1"}},
        {"still on A", kOverA, true, visible, {"idle 2001"}},
        {"on A again", kOverA, true, visible, {"mousewithin object -1"}},
        {"from A to B", kOverB, true, visible, {"mouseleave object -1", "mouseenter object -2"}},
        // The turn goes on where it stood on A.
        {"resting on B", kOverB, true, visible, {"idle 2001"}},
        {"still on B", kOverB, true, visible, {"mousewithin object -2"}},
        {"off B", kEmpty, true, visible, {"mouseleave object -2"}},
        {"empty area", kEmpty, true, visible, {"idle 2001"}},
        {"empty area again", kEmpty, true, visible, {"idle 2001"}},
        {"over B while inactive", kOverB, false, visible, {"idle 2001"}},
        {"active again", kOverB, true, visible, {"mouseenter object -2"}},
        {"B outside the visible part", kOverB, true, cornerOnly, {"mouseleave object -2"}},
        {"a background object", kOverBackground, true, visible, {"mouseenter object 1"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        Sent().clear();
        // An inactive card treats the pointer as over no part. With nothing entered before that
        // step there is no mouseleave, just idle, and the next active step enters B afresh.
        TrackPointer(card_, step.active, step.point, step.visible);
        EXPECT_EQ(Sent(), step.sent);
    }
}

// Just the second click of a series becomes a doubleclick; the third is an ordinary mousedown
// again. Still-down and up follow the card that took the click, wherever the pointer has gone.
TEST_F(CardEventsTest, ClicksOnAnEmptyAreaGoToTheCardAndADoubleClickIsTheSecond) {
    const int32_t uses = HeaderOf(card_)->useCount;
    const struct {
        int32_t clicks;
        const char* down;
    } rows[] = {{1, "mousedown 2001"}, {2, "doubleclick 2001"}, {3, "mousedown 2001"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.clicks);
        EXPECT_EQ(Down(kEmpty, row.clicks), MessageLog{row.down});
        // The card is held in use from mouse down to mouse up, which gives the hold back. A
        // missing release would show as a growing count in the next row.
        EXPECT_EQ(HeaderOf(card_)->useCount, uses + 1);
        EXPECT_EQ(StillDown(kOverA), MessageLog{"mousestilldown 2001"});
        EXPECT_EQ(Up(CoordPoint{-50, -50}), MessageLog{"mouseup 2001"});
        EXPECT_EQ(HeaderOf(card_)->useCount, uses);
    }
    // The up at -50, -50 and the still-down over another point leave the click point alone: it is
    // the place of the last mouse down.
    EXPECT_TRUE(PointsEqual(CardOf(card_)->lastClickPoint, kEmpty));
}

// Both objects contain the point 20, 20, but the card's layer lies above the background's, so the
// button alone gets the click.
TEST_F(CardEventsTest, AClickOnACardObjectReachesItAloneFromDownToUp) {
    ObjectHandle button = Place(card_, kRecordingClass, 1, CoordRect{10, 10, 30, 50});
    Place(background_, kRecordingClass, 3, CoordRect{0, 0, 40, 60});  // under the button
    EXPECT_EQ(Down(kOverA, 1), MessageLog{"down object -1"});
    // The pressed part is kept by its signed number, -1 for object 1 of the card, and goes back to
    // 0 at mouse up. Still-down and up are delivered through it and not by looking under the
    // pointer.
    EXPECT_EQ(CardOf(card_)->pressedPart, -1);
    // The pressed object is held in use as well, and released at mouse up.
    EXPECT_EQ(HeaderOf(button)->useCount, 1);
    // The pointer has left it: still-down and up reach it all the same.
    EXPECT_EQ(StillDown(kEmpty), MessageLog{"still object -1"});
    EXPECT_EQ(Up(kEmpty), MessageLog{"up object -1"});
    EXPECT_EQ(CardOf(card_)->pressedPart, 0);
    EXPECT_EQ(HeaderOf(button)->useCount, 0);
    // Where only the background object lies, it takes the click.
    EXPECT_EQ(Down(CoordPoint{35, 55}, 1), MessageLog{"down object 3"});
    // At 35 down and 55 across the point is outside the button, which ends at 30 and 50, but
    // within the background object's 40 and 60.
    EXPECT_EQ(Up(CoordPoint{35, 55}), MessageLog{"up object 3"});
}

// The tab order runs through the background's fields and then the card's. Of the five objects the
// hidden field and the one that takes no focus are passed over, leaving object 1, object -1 and
// object -3 as the ring.
TEST_F(CardEventsTest, TabMovesTheFocusToTheNextFieldAndWrapsToTheFirstBackgroundField) {
    ObjectHandle first = Place(background_, kTabFieldClass, 1, CoordRect{0, 0, 10, 10});
    ObjectHandle second = Place(card_, kTabFieldClass, 1, CoordRect{20, 0, 30, 10});
    ObjectHandle hidden = Place(card_, kTabFieldClass, 2, CoordRect{40, 0, 50, 10});
    ObjectHandle last = Place(card_, kTabFieldClass, 3, CoordRect{60, 0, 70, 10});
    Place(card_, kRecordingClass, 4, CoordRect{80, 0, 90, 10});  // takes no focus
    CardObjectOf(hidden)->visible = 0;
    const struct {
        const char* what;
        ObjectHandle from;
        intptr_t backwards;
        ObjectHandle chosen;
        const char* selected;
    } rows[] = {
        {"from none", nullptr, 0, first, "select 0-32767 object 1"},
        {"background to card", first, 0, second, "select 0-32767 object -1"},
        {"past a hidden field", second, 0, last, "select 0-32767 object -3"},
        {"the last wraps to the first", last, 0, first, "select 0-32767 object 1"},
        {"backwards from the first wraps to the last", first, 1, last, "select 0-32767 object -3"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Reset for each row, so that the check below proves this Tab set it and not an earlier
        // one.
        CardOf(card_)->selectedPart = 0;
        Sent().clear();
        // The reply is the handle of the chosen field carried in an integer, hence the cast of the
        // expected one.
        EXPECT_EQ(Send(card_, msgTabToField, row.from, row.backwards), reinterpret_cast<intptr_t>(row.chosen));
        EXPECT_EQ(Sent(), MessageLog{row.selected});
        EXPECT_EQ(CardOf(card_)->selectedPart, HeaderOf(row.chosen)->objectNumber);
    }
}

TEST_F(CardEventsTest, TheArrowKeysNavigateUnlessAnArrowKeyHandlerTakesThem) {
    EXPECT_EQ(Send(card_, msgControlKey, kArrowRight, 0, 0), 0);
    EXPECT_EQ(Current(), "2002");
    // The handler does nothing, yet its presence is enough to take the key, so the card does not
    // change.
    Handlers()["arrowkey"] = [] {};
    Sent().clear();
    // Sent to the current card, because card_ still names 2001 and the first arrow key has moved
    // on to 2002.
    Send(CurrentCardPart(), msgControlKey, kArrowRight, 0, 0);
    EXPECT_EQ(Sent(), MessageLog{"arrowkey 2002"});
    EXPECT_EQ(Current(), "2002");
}

// Adds a display and the graphics objects that offscreen drawing needs. The fake screen is
// selected before the base setup runs and the graphics objects start after it; TearDown shuts them
// down before the base.
class CardDrawingTest : public CardEventsTest {
protected:
    void SetUp() override {
        // Kept for the process: DCs of earlier tests may still name a screen.
        static std::vector<std::unique_ptr<test_backend::FakeBackend>> screens;
        // Each test adds a screen and none is removed. The vector holds pointers, so its growth
        // does not move the screens that older DCs may still refer to.
        screens.push_back(std::make_unique<test_backend::FakeBackend>(64, 48, 8));
        GdiUseBackend(*screens.back());
        CardEventsTest::SetUp();
        GraphicsObjectsStartup();
    }
    void TearDown() override {
        GraphicsObjectsShutdown();
        CardEventsTest::TearDown();
    }
};

// A view that covers all it meets, as its msgGetContentRect's third
// rectangle says; a plain view covers nothing.
QRV_METHOD(AnswerAllCovered) {
    // a1 points to the area asked about; a2 and a3 point to the caller's rectangles, which are
    // filled in here.
    const auto* area = reinterpret_cast<const CoordRect*>(a1);
    *reinterpret_cast<CoordRect*>(a2) = *area;
    *reinterpret_cast<CoordRect*>(a3) = *area;
    return 1;
}

// The background's objects first, then the card's, each meeting the area;
// an object that paints the whole area hides everything under it.
TEST_F(CardDrawingTest, DrawingStartsAtTheTopmostObjectThatCoversTheArea) {
    constexpr uint32_t kCoveringClass = FourCharCode("TCOV");
    ClassRecord* covering = MakeClass(kCoveringClass);
    ASSERT_NE(covering, nullptr);
    AddMethod(covering, msgDraw, RecordDraw);
    AddMethod(covering, msgGetContentRect, AnswerAllCovered);
    Place(background_, kRecordingClass, 1, CoordRect{0, 0, 50, 50});
    Place(background_, kRecordingClass, 2, CoordRect{200, 200, 250, 250});  // outside the area
    // Contains the whole area, so with it shown the background's object 1 is skipped and drawing
    // begins here.
    ObjectHandle cover = Place(card_, kCoveringClass, 1, CoordRect{0, 0, 100, 100});
    // Comes after the cover in drawing order, so it is drawn in both rows.
    Place(card_, kRecordingClass, 2, CoordRect{10, 10, 20, 20});
    CoordRect area{0, 0, 100, 100};
    Handle world = NewOffscreenWorld();
    ASSERT_NE(world, nullptr);
    SetOffscreenWorldBounds(world, &area, kDepthOfDisplay);
    // A trial run proves that drawing into this world can begin, since the loop below does not
    // check it again.
    ASSERT_NE(BeginWorldDrawing(world), nullptr);
    EndWorldDrawing();
    const struct {
        const char* what;
        bool coverShown;
        MessageLog drawn;
    } rows[] = {
        {"covered", true, {"draw object -1", "draw object -2"}},
        // A hidden object is still asked: its class draws nothing then.
        {"uncovered", false, {"draw object 1", "draw object -1", "draw object -2"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Hiding the cover does not stop its draw message; what changes is that it no longer hides
        // the background's object 1.
        CardObjectOf(cover)->visible = row.coverShown ? 1 : 0;
        Sent().clear();
        BeginWorldDrawing(world);
        Send(card_, msgDraw, &area);
        EndWorldDrawing();
        MessageLog drawn;
        for (const std::string& line : Sent()) {
            // Searching backwards from position 0 can match just at the start, so this keeps lines
            // that begin with "draw" and drops whatever else was logged.
            if (line.rfind("draw", 0) == 0) drawn.push_back(line);
        }
        EXPECT_EQ(drawn, row.drawn);
    }
    DisposeOffscreenWorld(world);
}

// A plain view over the whole area, a shape's frame say, covers nothing:
// everything under it is drawn again.
TEST_F(CardDrawingTest, APlainViewOverTheWholeAreaHidesNothingBelow) {
    Place(background_, kRecordingClass, 1, CoordRect{0, 0, 50, 50});
    // Fills the area exactly as the cover in the test above does, but its class adds no answer
    // about what it covers, so size alone must not count.
    Place(card_, kRecordingClass, 1, CoordRect{0, 0, 100, 100});
    CoordRect area{0, 0, 100, 100};
    Handle world = NewOffscreenWorld();
    ASSERT_NE(world, nullptr);
    SetOffscreenWorldBounds(world, &area, kDepthOfDisplay);
    Sent().clear();
    ASSERT_NE(BeginWorldDrawing(world), nullptr);
    Send(card_, msgDraw, &area);
    EndWorldDrawing();
    MessageLog drawn;
    for (const std::string& line : Sent()) {
        if (line.rfind("draw", 0) == 0) drawn.push_back(line);
    }
    EXPECT_EQ(drawn, (MessageLog{"draw object 1", "draw object -1"}));
    DisposeOffscreenWorld(world);
}

// A class that tells its opaque part through msgGetOpaqueArea covers only
// that part: a transparent one over the whole area hides nothing below.
intptr_t gOpaqueCovers = 0;
// One class plays both parts: with gOpaqueCovers at 0 the opaque rectangle is empty, otherwise it
// is the whole area asked about.
QRV_METHOD(AnswerOpaquePart) {
    const auto* area = reinterpret_cast<const CoordRect*>(a1);
    *reinterpret_cast<CoordRect*>(a2) = *area;
    *reinterpret_cast<CoordRect*>(a3) = gOpaqueCovers != 0 ? *area : CoordRect{0, 0, 0, 0};
    return 0;
}

TEST_F(CardDrawingTest, AnObjectThatTellsItsOpaquePartCoversOnlyWhereItIsOpaque) {
    constexpr uint32_t kTellingClass = FourCharCode("TOPQ");
    ClassRecord* telling = MakeClass(kTellingClass);
    ASSERT_NE(telling, nullptr);
    AddMethod(telling, msgDraw, RecordDraw);
    AddMethod(telling, msgGetOpaqueArea, AnswerOpaquePart);
    Place(background_, kRecordingClass, 1, CoordRect{0, 0, 50, 50});
    Place(card_, kTellingClass, 1, CoordRect{0, 0, 100, 100});
    CoordRect area{0, 0, 100, 100};
    Handle world = NewOffscreenWorld();
    ASSERT_NE(world, nullptr);
    SetOffscreenWorldBounds(world, &area, kDepthOfDisplay);
    // With nothing opaque both layers are drawn, the background first. Once the card's object is
    // opaque over the area, the background's is left out.
    const struct {
        intptr_t covers;
        MessageLog drawn;
    } rows[] = {
        {0, {"draw object 1", "draw object -1"}},
        {1, {"draw object -1"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.covers);
        // Has to be set before the draw message, because the method reads it while the card is
        // working out where to start.
        gOpaqueCovers = row.covers;
        Sent().clear();
        ASSERT_NE(BeginWorldDrawing(world), nullptr);
        Send(card_, msgDraw, &area);
        EndWorldDrawing();
        MessageLog drawn;
        for (const std::string& line : Sent()) {
            if (line.rfind("draw", 0) == 0) drawn.push_back(line);
        }
        EXPECT_EQ(drawn, row.drawn);
    }
    DisposeOffscreenWorld(world);
}

// Activation visits the card's objects before the background's, the reverse of the drawing order.
TEST_F(CardEventsTest, ActivatingTheCardActivatesEveryLayerAndBindsTheBackgroundObjects) {
    Place(card_, kRecordingClass, 1, CoordRect{0, 0, 10, 10});
    Place(background_, kRecordingClass, 2, CoordRect{0, 0, 10, 10});
    // An already active card would ignore the first msgActivate and leave the log empty.
    ASSERT_EQ(Send(card_, msgIsActive), 0);
    // Cleared so that finding 2001 there afterwards proves that activation bound the background to
    // this card.
    BackgroundOf(background_)->boundCardID = 0;
    Sent().clear();
    Send(card_, msgActivate, 1);
    Send(card_, msgActivate, 1);  // no change: nothing
    EXPECT_EQ(Sent(), (MessageLog{"activate object -1", "activate object 2"}));
    EXPECT_NE(Send(card_, msgIsActive), 0);
    EXPECT_EQ(BackgroundOf(background_)->boundCardID, 2001);
    Sent().clear();
    Send(card_, msgActivate, 0);
    EXPECT_EQ(Sent(), (MessageLog{"deactivate object -1", "deactivate object 2"}));
    EXPECT_EQ(Send(card_, msgIsActive), 0);
}

// A part under the pointer decides first, and the property is then left as it was. Over an empty
// place the values 0 and 4 are replaced by 1201, while 3, a script's own choice, stays.
TEST_F(CardEventsTest, ThePartUnderThePointerChoosesTheCursorElseTheCursorProperty) {
    AddMethod(HeaderOf(ApplicationObject())->classRecord, msgGetCursor, ApplicationGetCursor);
    AddMethod(HeaderOf(ApplicationObject())->classRecord, msgSetCursor, ApplicationSetCursor);
    Place(card_, kRecordingClass, 1, CoordRect{10, 10, 30, 50});
    const struct {
        const char* what;
        CoordPoint point;
        intptr_t cursorBefore;
        MessageLog sent;
        intptr_t cursorAfter;
    } rows[] = {
        {"over a part", kOverA, 0, {"cursor object -1"}, 0},
        {"no cursor set", kEmpty, 0, {}, 1201},
        {"the watch left behind", kEmpty, 4, {}, 1201},
        {"a cursor of the script's", kEmpty, 3, {}, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        gCursor = row.cursorBefore;
        Sent().clear();
        // The message takes the address of a point that is not const, and the row is const, so a
        // copy is passed.
        CoordPoint point = row.point;
        EXPECT_EQ(Send(card_, msgAdjustCursor, &point), 1);
        EXPECT_EQ(Sent(), row.sent);
        EXPECT_EQ(gCursor, row.cursorAfter);
    }
}

}  // namespace

namespace {

// One message as the script side received it, turned into ordinary strings so a test can compare
// after the sender's buffers are gone.
struct ScriptMessage {
    std::string receiver;
    std::string message;
    std::string parameter;
};
// Points to a vector local to the running test. It must be set before a message can reach
// KeepScriptMessage, which does not check it, and is cleared at the end of the test because the
// vector dies with it.
std::vector<ScriptMessage>* gScriptMessages = nullptr;

// Message and parameter arrive with a length byte in front, so the text starts at the second byte.
// A null parameter is kept as "(none)", which tells it apart from an empty one.
bool KeepScriptMessage(ObjectHandle object, const uint8_t* message, const uint8_t* parameter) {
    struct Access : NavigationTest {
        using NavigationTest::IdOf;
    };
    gScriptMessages->push_back({Access::IdOf(object), std::string(reinterpret_cast<const char*>(message + 1), message[0]),
                                parameter != nullptr ? std::string(reinterpret_cast<const char*>(parameter + 1), parameter[0])
                                                     : "(none)"});
    return true;
}

}  // namespace

TEST_F(CardEventsTest, RemoteKeySendsItsTwoNumbersToTheCardsScriptJoinedByAComma) {
    std::vector<ScriptMessage> messages;
    gScriptMessages = &messages;
    InstallScriptServices(ScriptServices{.sendMessageToObject = KeepScriptMessage});
    const struct {
        intptr_t first;
        intptr_t second;
        const char* parameter;
    } rows[] = {{12, 7, "12,7\r"}, {0, -3, "0,-3\r"}, {-2147483647 - 1, 2147483647, "-2147483648,2147483647\r"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.parameter);
        messages.clear();
        Send(card_, msgRemoteKey, row.first, row.second);
        // Asserted and not just expected, since the lines below read the first element.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].receiver, IdOf(card_));
        EXPECT_EQ(messages[0].message, "remotekey");
        EXPECT_EQ(messages[0].parameter, row.parameter);
    }
    gScriptMessages = nullptr;
}

TEST_F(CardEventsTest, AClickLocationKeptForTheCardIsItsLastClickPoint) {
    CoordPoint point{};
    Down(kEmpty, 1);
    Up(kEmpty);
    Send(card_, msgGetLastClickPoint, &point);
    EXPECT_EQ(point.h, kEmpty.h);
    EXPECT_EQ(point.v, kEmpty.v);
    // Replaces the point of the real click above, so the next query shows 31 across and 17 down
    // without another mouse down.
    SetCardClickLocation(card_, CoordPoint{.v = 17, .h = 31});
    Send(card_, msgGetLastClickPoint, &point);
    EXPECT_EQ(point.h, 31);
    EXPECT_EQ(point.v, 17);
    // Only a card keeps one: anything else is left as it is.
    SetCardClickLocation(background_, CoordPoint{.v = 2, .h = 1});
    // Neither the background nor null is a card, so both calls are ignored and the point read
    // afterwards is still the one kept before.
    SetCardClickLocation(nullptr, CoordPoint{.v = 2, .h = 1});
    Send(card_, msgGetLastClickPoint, &point);
    EXPECT_EQ(point.h, 31);
}

TEST_F(CardEventsTest, AFunctionKeysTextReachesTheScriptAsItsParameter) {
    std::vector<ScriptMessage> messages;
    gScriptMessages = &messages;
    InstallScriptServices(ScriptServices{.sendMessageToObject = KeepScriptMessage});
    for (const char* text : {"7\r", "12\r"}) {
        SCOPED_TRACE(text);
        messages.clear();
        // The key's text goes in as a zero-terminated string whose address is carried in an
        // integer. It must reach the script unchanged, closing return included, for one digit as
        // for two.
        Send(card_, msgFunctionKey, reinterpret_cast<intptr_t>(text));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].receiver, IdOf(card_));
        EXPECT_EQ(messages[0].message, "functionkey");
        EXPECT_EQ(messages[0].parameter, text);
    }
    gScriptMessages = nullptr;
}
