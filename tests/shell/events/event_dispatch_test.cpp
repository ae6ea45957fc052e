// tests/shell/events/event_dispatch_test.cpp: each event type's selector reaches its
// receiver: window events the live window object, in its port; keys, typed
// text and menu commands the target, outward along a chain of event handlers
// to its end; Backspace clears without a delete target; updates inside the
// update bracket; dead objects get nothing.
#include "tests/shell/events/dispatch_fixture.h"

namespace shell_test {
namespace {

// Gives hand-built events straight to DispatchEvent and checks the shared log for who received
// what. SetUp makes the frame, one window object named card, and a chain of three handlers of
// which just the last logs, so an entry from end shows that a key travelled past first and middle.
// Tests fill events with MouseEvent, WindowEvent or KeyEvent, or field by field, dispatch them and
// compare the entries. The log carries over between dispatches, so a test with several rounds
// either clears it or counts across them.
class EventDispatch : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        ASSERT_NE(StartFrame(), nullptr);
        card = MakeWindowObject(CoordRect{40, 30, 140, 230});
        ASSERT_NE(card, nullptr);
        // Making visible windows leaves paint messages and events behind. Messages are pumped
        // first, as that can queue more events, and the queue is emptied after. A paint left over
        // would make the update tests draw too early.
        PumpWaiting();
        TakeQueue();
        // The chain: first -> middle, both plain event handlers, -> end.
        first = NewHandler(kEventHandlerClassCode);
        middle = NewHandler(kEventHandlerClassCode);
        end = NewHandler(kChainEndClass);
        ASSERT_NE(end, nullptr);
        Send(first, msgSetNextHandler, middle);
        Send(middle, msgSetNextHandler, end);
        SetTarget(first);
        // Cleared last, so that nothing sent while building the fixture is counted by a test.
        ReceivedLog().clear();
    }

    // Points are written v first, so localPoint is v 25, h 15. The four coordinates differ, so a
    // swapped pair shows up. The click count of 2 is set for every type, though a press alone is
    // expected to pass it on.
    static QueuedEvent MouseEvent(int16_t type, ObjectHandle window) {
        QueuedEvent event{};
        event.type = type;
        event.mouse.window = window;
        event.mouse.localPoint = CoordPoint{25, 15};
        event.mouse.globalPoint = CoordPoint{125, 115};
        event.mouse.modifiers = kModifierShift | kModifierAlt;
        event.mouse.clickCount = 2;
        return event;
    }
    static QueuedEvent WindowEvent(int16_t type, ObjectHandle window, uint8_t flag = 0) {
        QueuedEvent event{};
        event.type = type;
        event.window.window = window;
        event.window.flag = flag;
        return event;
    }
    static QueuedEvent KeyEvent(int16_t type, uint8_t character, uint8_t keyCode, uint16_t modifiers) {
        QueuedEvent event{};
        event.type = type;
        event.key.character = character;
        event.key.keyCode = keyCode;
        event.key.modifiers = modifiers;
        return event;
    }

    ObjectHandle card = nullptr;
    ObjectHandle first = nullptr;
    ObjectHandle middle = nullptr;
    ObjectHandle end = nullptr;
};

TEST_F(EventDispatch, MouseEventsReachTheWindowObjectInItsPortWithTheirPoints) {
    struct Row {
        int16_t type;
        Selector selector;
        intptr_t fourth;  // the click count of a press; nothing otherwise
    };
    const Row rows[] = {
        {kMouseDownEvent, msgMouseDown, 2},
        {kMouseStillDownEvent, msgMouseStillDown, 0},
        {kMouseUpEvent, msgMouseUp, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        ReceivedLog().clear();
        // Starting in the frame's port gives the port check its meaning: the card's port can be
        // current in the log just if dispatching switched to it.
        SetCurrentPort(&FrameWindowRecord()->port);
        QueuedEvent event = MouseEvent(row.type, card);
        DispatchEvent(event);
        ASSERT_EQ(ReceivedLog().size(), 1u);
        const Received& got = ReceivedLog()[0];
        EXPECT_EQ(got.receiver, card);
        EXPECT_EQ(got.selector, row.selector);
        EXPECT_EQ(got.port, &RecordOf(card)->port);
        EXPECT_EQ(got.points[0].v, 25);
        EXPECT_EQ(got.points[0].h, 15);
        EXPECT_EQ(got.points[1].v, 125);
        EXPECT_EQ(got.points[1].h, 115);
        // The points are the event's own, for the receiver to convert.
        EXPECT_EQ(got.args[0], reinterpret_cast<intptr_t>(&event.mouse.localPoint));
        EXPECT_EQ(got.args[2], kModifierShift | kModifierAlt);
        EXPECT_EQ(got.args[3], row.fourth);
    }
}

TEST_F(EventDispatch, WindowEventsReachTheWindowObject) {
    QueuedEvent activate = WindowEvent(kActivateEvent, card, 1);
    SetCurrentPort(&FrameWindowRecord()->port);
    DispatchEvent(activate);
    QueuedEvent close = WindowEvent(kCloseEvent, card);
    DispatchEvent(close);
    // Sent after the close, so the card must still count as live once it has answered msgClose.
    QueuedEvent moved = MouseEvent(kPointerMovedEvent, card);
    DispatchEvent(moved);
    ASSERT_EQ(ReceivedLog().size(), 3u);
    EXPECT_EQ(ReceivedLog()[0].selector, msgActivate);
    EXPECT_EQ(ReceivedLog()[0].args[0], 1);
    EXPECT_EQ(ReceivedLog()[0].port, &RecordOf(card)->port);
    EXPECT_EQ(ReceivedLog()[1].selector, msgClose);
    EXPECT_EQ(ReceivedLog()[2].selector, msgAdjustCursor);
    EXPECT_EQ(ReceivedLog()[2].points[0].h, 15);
}

TEST_F(EventDispatch, WindowEventsForAnObjectThatIsNoLiveWindowObjectAreDropped) {
    ObjectHandle closed = MakeWindowObject(CoordRect{150, 30, 200, 230});
    ASSERT_NE(closed, nullptr);
    // This object lives on without its window, while the next one is disposed outright and leaves
    // a stale handle; dispatching has to drop events for both.
    CloseWindowPort(RecordOf(closed));
    ObjectHandle disposed = MakeWindowObject(CoordRect{150, 30, 200, 230});
    ASSERT_NE(disposed, nullptr);
    Send(disposed, msgDispose);
    struct Row {
        const char* name;
        ObjectHandle object;
    };
    const Row rows[] = {
        {"null", nullptr},
        {"not a window object", first},
        {"window closed", closed},
        {"disposed", disposed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (int16_t type : {kPointerMovedEvent, kMouseDownEvent, kMouseStillDownEvent, kMouseUpEvent}) {
            QueuedEvent event = MouseEvent(type, row.object);
            DispatchEvent(event);
        }
        for (int16_t type : {kUpdateEvent, kActivateEvent, kCloseEvent}) {
            QueuedEvent event = WindowEvent(type, row.object, 1);
            DispatchEvent(event);
        }
        // The log is not cleared between rows, so a stray entry from one row fails the later ones
        // too; the first failing row is the one to look at.
        EXPECT_TRUE(ReceivedLog().empty());
    }
}

TEST_F(EventDispatch, KeysAndMenuCommandsGoOutwardFromTheTargetToTheChainsEnd) {
    struct Row {
        const char* name;
        QueuedEvent event;
        Selector selector;
        intptr_t args[3];
    };
    QueuedEvent menu{};
    menu.type = kMenuCommandEvent;
    menu.menu.menuId = 3;
    menu.menu.item = 4;
    // The expected arguments are character, modifiers and key code: the first row's 0xE9 with key
    // code 0x12 arrives as 0xE9, 0x80, 0x12. A menu command gives its menu id and item, then 0.
    const Row rows[] = {
        {"key", KeyEvent(kKeyEvent, 0xE9, 0x12, kModifierButtonUp), msgKey, {0xE9, 0x80, 0x12}},
        {"control letter", KeyEvent(kControlLetterEvent, 'A', 'A', 0x0180), msgCtrlLetterKey, {'A', 0x180, 'A'}},
        {"control character", KeyEvent(kControlCharEvent, 28, 0x25, 0x0080), msgControlKey, {28, 0x80, 0x25}},
        {"menu command", menu, msgMenuCommand, {3, 4, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ReceivedLog().clear();
        QueuedEvent event = row.event;
        DispatchEvent(event);
        ASSERT_EQ(ReceivedLog().size(), 1u);
        EXPECT_EQ(ReceivedLog()[0].receiver, end);
        EXPECT_EQ(ReceivedLog()[0].selector, row.selector);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(ReceivedLog()[0].args[i], row.args[i]);
    }
}

TEST_F(EventDispatch, TypedTextReachesTheChainsEndOneKeyACharacter) {
    QueuedEvent event{};
    event.type = kTypedTextEvent;
    event.typedText.count = 3;
    const uint8_t characters[] = {'x', 'y', 0x82};
    for (int i = 0; i < 3; ++i) {
        // The three arrays run in parallel, one index to a key. Key codes 30, 31 and 32 tell the
        // entries apart, and 0x82 checks that a character above 127 arrives as 130, not as a
        // negative number.
        event.typedText.characters[i] = characters[i];
        event.typedText.keyCodes[i] = static_cast<uint8_t>(30 + i);
        event.typedText.modifiers[i] = kModifierButtonUp;
    }
    DispatchEvent(event);
    std::vector<Received> keys = ReceivedOf(msgKey);
    ASSERT_EQ(keys.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(keys[i].receiver, end);
        EXPECT_EQ(keys[i].args[0], characters[i]);
        EXPECT_EQ(keys[i].args[1], kModifierButtonUp);
        EXPECT_EQ(keys[i].args[2], 30 + i);
    }
}

TEST_F(EventDispatch, AChainThatEndsInNothingOrNoTargetTakesKeysQuietly) {
    // Cuts end off, so a key that runs past middle finds no receiver. An entry in the log would
    // mean that the old link was still followed.
    Send(middle, msgSetNextHandler, nullptr);
    QueuedEvent key = KeyEvent(kKeyEvent, 'a', 0, 0);
    DispatchEvent(key);
    SetApplicationObject(nullptr);
    DispatchEvent(key);
    QueuedEvent text{};
    text.type = kTypedTextEvent;
    // The characters stay zero, as their values do not matter here; the point is that a run of
    // keys is dropped when there is no application object.
    text.typedText.count = 2;
    DispatchEvent(text);
    EXPECT_TRUE(ReceivedLog().empty());
}

// The Clear command is then looked for by name, which sets the menus up
// again; this fixture has no bar, so nothing more happens.
TEST_F(EventDispatch, BackspaceWithNothingToDeleteSetsUpTheMenusInsteadOfAControlKey) {
    // In ASCII 8 is Backspace and 127 is Delete; both must take the same path.
    for (uint8_t character : {uint8_t{8}, uint8_t{127}}) {
        SCOPED_TRACE(character);
        ReceivedLog().clear();
        QueuedEvent event = KeyEvent(kControlCharEvent, character, 0x0E, kModifierButtonUp);
        DispatchEvent(event);
        std::vector<Selector> got;
        for (const Received& entry : ReceivedLog()) got.push_back(entry.selector);
        // No delete target has been chosen yet, so the first question finds nothing to delete. The
        // whole sequence is compared, so a msgControlKey among the entries would fail the test
        // too.
        EXPECT_EQ(got, (std::vector<Selector>{msgGetDeleteTarget, msgSetUpMenus, msgSetUpMenus}));
    }
    // With something to delete, the key goes on as a control key.
    static_cast<TestHandlerObject*>(HandleData(end))->chosen = end;
    ReceivedLog().clear();
    QueuedEvent event = KeyEvent(kControlCharEvent, 8, 0x0E, kModifierButtonUp);
    DispatchEvent(event);
    // Picked out by selector, because the question for the delete target is logged as well.
    std::vector<Received> keys = ReceivedOf(msgControlKey);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].args[0], 8);
}

TEST_F(EventDispatch, AControlCharacterGoesOnlyToATargetThatTakesControlKeys) {
    // A plain root object does not take msgControlKey, so the event must be dropped without a
    // failure. The same event then reaches end, which shows that the target made the difference.
    SetTarget(NewObject(kRootClassCode));
    QueuedEvent event = KeyEvent(kControlCharEvent, 28, 0x25, 0);
    DispatchEvent(event);
    SetTarget(end);
    DispatchEvent(event);
    std::vector<Received> keys = ReceivedOf(msgControlKey);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].receiver, end);
}

TEST_F(EventDispatch, AnObjectMessageGoesToItsObjectWhateverItIs) {
    QueuedEvent event{};
    event.type = kObjectMessageEvent;
    event.objectMessage.object = end;
    // The negative value checks that the sign survives, and 70000 that nothing is cut to 16 bits,
    // which would leave 4464.
    event.objectMessage.valueA = -2;
    event.objectMessage.valueB = 70000;
    DispatchEvent(event);
    // An event with no object is dropped, so the count below stays at 1.
    event.objectMessage.object = nullptr;
    DispatchEvent(event);
    std::vector<Received> got = ReceivedOf(msgObjectEvent);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].receiver, end);
    EXPECT_EQ(got[0].args[0], -2);
    EXPECT_EQ(got[0].args[1], 70000);
}

TEST_F(EventDispatch, AnUpdateDrawsOnlyWhileItsWindowsPaintWaits) {
    QueuedEvent update = WindowEvent(kUpdateEvent, card);
    // Nothing has been invalidated since SetUp pumped the paints, so this update finds no area to
    // draw.
    DispatchEvent(update);
    EXPECT_TRUE(ReceivedLog().empty());

    // RECT runs left, top, right, bottom, while CoordRect starts with top. This area therefore has
    // left 5 and bottom 36, as checked below.
    RECT area{5, 6, 25, 36};
    InvalidateRect(RecordOf(card)->frameWindow, &area, FALSE);
    SetCurrentPort(&FrameWindowRecord()->port);
    DispatchEvent(update);
    std::vector<Received> redraws = ReceivedOf(msgRedrawArea);
    ASSERT_EQ(redraws.size(), 1u);
    EXPECT_EQ(redraws[0].rect.left, 5);
    EXPECT_EQ(redraws[0].rect.bottom, 36);
    // The card is 200 wide, so a right edge of 25 shows that the visible region was narrowed to
    // the invalid area during the drawing.
    EXPECT_EQ(redraws[0].visible.right, 25);
    // The port that was current before the update has to be current again after it.
    EXPECT_EQ(CurrentPort(), &FrameWindowRecord()->port);
    // Painted once: asked again, nothing waits.
    DispatchEvent(update);
    EXPECT_EQ(ReceivedOf(msgRedrawArea).size(), 1u);
}

// Another window's paint waiting first does not keep this one's update from
// being drawn and validated.
TEST_F(EventDispatch, AnUpdateBehindAnotherWindowsPaintIsStillDrawnAndValidated) {
    ObjectHandle other = MakeWindowObject(CoordRect{150, 30, 200, 230});
    ASSERT_NE(other, nullptr);
    // Clears the new window's first paint, so that the paints waiting later are those of the two
    // areas invalidated below.
    PumpWaiting();
    TakeQueue();
    ReceivedLog().clear();
    RECT area{0, 0, 10, 10};
    InvalidateRect(RecordOf(other)->frameWindow, &area, FALSE);
    InvalidateRect(RecordOf(card)->frameWindow, &area, FALSE);
    MSG paint;
    // Checks the setup, not the dispatcher: the other window's paint must be first in line, or the
    // case would not be tested. PM_NOREMOVE leaves it waiting.
    ASSERT_TRUE(PeekMessage(&paint, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    ASSERT_EQ(paint.hwnd, RecordOf(other)->frameWindow);
    QueuedEvent update = WindowEvent(kUpdateEvent, card);
    DispatchEvent(update);
    EXPECT_EQ(ReceivedOf(msgRedrawArea).size(), 1u);
    // WM_PAINT keeps being reported until its area is validated, so its absence shows that the
    // card's area was. The other window has not been drawn, so its paint must still be there.
    EXPECT_FALSE(PeekMessage(&paint, RecordOf(card)->frameWindow, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessage(&paint, RecordOf(other)->frameWindow, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

QRV_METHOD(RaiseInRedraw) {
    RaiseFailure(7);
    return 0;
}

TEST_F(EventDispatch, AFailureInTheDrawingStillEndsTheUpdate) {
    constexpr uint32_t kFailingClass = FourCharCode("TWFL");
    ClassRecord* failingClass =
        CreateClass(kFailingClass, kTestWindowClass, sizeof(ClassRecord), 24, sizeof(TestWindowObject));
    ASSERT_NE(failingClass, nullptr);
    // Replaces msgRedrawArea alone. The answer to msgGetWindowRecord is inherited, so the object
    // still works as a window object up to the drawing.
    AddMethod(failingClass, msgRedrawArea, RaiseInRedraw);
    ObjectHandle failing = MakeWindowObject(CoordRect{150, 30, 200, 230}, kFailingClass);
    ASSERT_NE(failing, nullptr);
    RECT area{0, 0, 10, 10};
    InvalidateRect(RecordOf(failing)->frameWindow, &area, FALSE);
    QueuedEvent update = WindowEvent(kUpdateEvent, failing);
    // Catches the failure and returns its code, so that the test can go on to look at the state
    // left behind.
    int16_t code = RunProtected([&] { DispatchEvent(update); });
    EXPECT_EQ(code, 7);
    // The window is 230 - 30 = 200 wide and 200 - 150 = 50 high. A region still narrowed to the
    // update would give 10 and 10.
    CoordRect whole = RegionBounds(RecordOf(failing)->port.visRegion);
    EXPECT_EQ(whole.right, 200);
    EXPECT_EQ(whole.bottom, 50);
    MSG paint;
    // The area must be validated even though its drawing failed, or Windows would go on reporting
    // a paint for it.
    EXPECT_FALSE(PeekMessage(&paint, RecordOf(failing)->frameWindow, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(EventDispatch, NullEventsAndIdleStepsGiveTheIdleObjectsTheirTimeSteps) {
    ObjectHandle ticking = NewTicking();
    AddIdleObject(ticking);
    QueuedEvent step{};
    step.type = kIdleStepEvent;
    DispatchEvent(step);
    ASSERT_FALSE(Steps().empty());
    // Just the first entry is compared, so further steps from the same dispatch do not matter.
    EXPECT_EQ(Steps()[0], (Step{ticking, msgPlayTick}));
    // Without this the check on the null event could pass on the step left by the idle event.
    Steps().clear();
    QueuedEvent null{};
    DispatchEvent(null);
    ASSERT_FALSE(Steps().empty());
    EXPECT_EQ(Steps()[0], (Step{ticking, msgPlayTick}));
}

}  // namespace
}  // namespace shell_test
