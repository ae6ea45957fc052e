// tests/shell/window_objects/display_switches_test.cpp: the switches that show and hide
// the parts of the current card window, as the messages they send; and the
// update event of a window that has an object.
#include <gtest/gtest.h>

#include "tests/shell/window_objects/window_objects_fixture.h"

namespace window_test {
namespace {

// Checks which messages the show and hide switches send, in what order and with what values. The
// current card window and its frame are replaced by objects of one logging class whose handler
// writes into the shared log gSent, so a test calls a switch and compares the whole log. The
// logging class also remembers the window type it is given, which lets the title bar switch see
// its own earlier effect. Two further tests use real window objects, one for the frame window's
// style and one for update events.
constexpr uint32_t kSwitchLogClassCode = FourCharCode("TSWL");

intptr_t gWindowType = kWindowTypeTitleBar;
std::vector<std::pair<Selector, intptr_t>> gSent;

// The answer 99 serves as a marker: SetTitleBarShown returning 99 shows that msgSetWindowType was
// sent, while a window type shows that the current one was handed back.
QRV_METHOD(LogSwitch) {
    gSent.emplace_back(selector, a1);
    if (selector == msgSetWindowType) gWindowType = a1;
    return selector == msgSetWindowType ? 99 : 0;
}
QRV_METHOD(AnswerWindowType) { return gWindowType; }

class DisplaySwitches : public WindowObjectTest {
protected:
    void SetUp() override {
        WindowObjectTest::SetUp();
        ClassRecord* record =
            CreateClass(kSwitchLogClassCode, kEventHandlerClassCode, sizeof(ClassRecord), 10, sizeof(EventHandlerObject));
        ASSERT_NE(record, nullptr);
        for (Selector selector : {msgSetVScrollBar, msgSetAutoVScroll, msgSetHScrollBar, msgSetAutoHScroll,
                                  msgSetSizeBox, msgSetWindowType, msgBringToFront}) {
            AddMethod(record, selector, LogSwitch);
        }
        AddMethod(record, msgGetWindowType, AnswerWindowType);
        gWindowType = kWindowTypeTitleBar;
        gSent.clear();
        // Window and frame share one class and one log, so the tests check what was sent and in
        // which order, not which of the two received it.
        Scene().cardWindow = Make(kSwitchLogClassCode);
        Scene().cardFrame = Make(kSwitchLogClassCode);
    }
};

TEST_F(DisplaySwitches, ShownBarsAreAutomaticAndHiddenBarsAreOff) {
    // Showing sets each bar itself to 0 and then its automatic switch to 1; hiding sets both to 0.
    SetScrollBarsShown(1);
    EXPECT_EQ(gSent, (std::vector<std::pair<Selector, intptr_t>>{
                         {msgSetVScrollBar, 0}, {msgSetAutoVScroll, 1}, {msgSetHScrollBar, 0}, {msgSetAutoHScroll, 1}}));
    gSent.clear();
    SetHorizontalScrollBarShown(0);
    EXPECT_EQ(gSent, (std::vector<std::pair<Selector, intptr_t>>{{msgSetHScrollBar, 0}, {msgSetAutoHScroll, 0}}));
}

TEST_F(DisplaySwitches, TheScrollFrameIsBothBarsThenTheSizeBox) {
    SetScrollFrameShown(1);
    EXPECT_EQ(gSent, (std::vector<std::pair<Selector, intptr_t>>{{msgSetVScrollBar, 0},
                                                                 {msgSetAutoVScroll, 1},
                                                                 {msgSetHScrollBar, 0},
                                                                 {msgSetAutoHScroll, 1},
                                                                 {msgSetSizeBox, 1}}));
    gSent.clear();
    SetScrollFrameShown(0);
    EXPECT_EQ(gSent, (std::vector<std::pair<Selector, intptr_t>>{{msgSetVScrollBar, 0},
                                                                 {msgSetAutoVScroll, 0},
                                                                 {msgSetHScrollBar, 0},
                                                                 {msgSetAutoHScroll, 0},
                                                                 {msgSetSizeBox, 0}}));
}

TEST_F(DisplaySwitches, TheTitleBarIsSetOnlyWhenItsStateChanges) {
    // The first call finds a title bar, sends the new type and returns the message's answer. The
    // second finds the type already right, sends nothing and returns that type.
    EXPECT_EQ(SetTitleBarShown(0), 99);
    EXPECT_EQ(gSent, (std::vector<std::pair<Selector, intptr_t>>{{msgSetWindowType, kWindowTypeNoTitleBar}}));
    gSent.clear();
    EXPECT_EQ(SetTitleBarShown(0), kWindowTypeNoTitleBar);
    EXPECT_TRUE(gSent.empty());
    SetTitleBarShown(1);
    EXPECT_EQ(gSent, (std::vector<std::pair<Selector, intptr_t>>{{msgSetWindowType, kWindowTypeTitleBar}}));
    struct Row {
        intptr_t type;
        bool hasTitleBar;
    };
    const Row rows[] = {{0, true}, {4, true}, {12, true}, {16, true}, {21, true}, {1, false}, {5, false}, {15, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        // The type is set afresh for each row because a row without a title bar makes LogSwitch
        // store kWindowTypeTitleBar. Type 5 gives one message and 99; type 4 gives no message and
        // returns 4.
        gWindowType = row.type;
        gSent.clear();
        EXPECT_EQ(SetTitleBarShown(1), row.hasTitleBar ? row.type : 99);
        EXPECT_EQ(gSent.empty(), row.hasTitleBar);
    }
}

TEST_F(DisplaySwitches, RulersGoToTheApplicationAndFrontToTheCardWindow) {
    SetRulersShown(1);
    EXPECT_EQ(Application().rulersShownSet, (std::vector<intptr_t>{1}));
    BringCardWindowToFront();
    EXPECT_EQ(gSent, (std::vector<std::pair<Selector, intptr_t>>{{msgBringToFront, 0}}));
}

TEST_F(DisplaySwitches, WithoutACardWindowNothingIsSent) {
    Scene().cardWindow = nullptr;
    Scene().cardFrame = nullptr;
    SetScrollFrameShown(1);
    EXPECT_EQ(SetTitleBarShown(0), 0);
    BringCardWindowToFront();
    EXPECT_TRUE(gSent.empty());
}

// A real card window follows the switches: hiding its title bar changes
// its window's frame.
TEST_F(DisplaySwitches, HidingTheTitleBarOfACardWindowChangesItsDefinition) {
    ObjectHandle window = Keep(NewCardWindow(0, 0));
    Scene().cardWindow = window;
    SetTitleBarShown(0);
    EXPECT_EQ(Send(window, msgGetWindowType), kWindowTypeNoTitleBar);
    WindowPortRecord* record = RecordOf(window);
    EXPECT_EQ(record->kind, kWindowKindObject);
    // WS_CAPTION covers two style bits, one of them WS_BORDER, so the masked value is compared
    // with the whole constant; a test for nonzero would take a mere border for a title bar.
    EXPECT_NE(GetWindowLong(record->frameWindow, GWL_STYLE) & WS_CAPTION, WS_CAPTION);
    SetTitleBarShown(1);
    EXPECT_EQ(Send(window, msgGetWindowType), kWindowTypeTitleBar);
    EXPECT_EQ(GetWindowLong(record->frameWindow, GWL_STYLE) & WS_CAPTION, WS_CAPTION);
}

using UpdateEvents = WindowObjectTest;

TEST_F(UpdateEvents, AWindowWithAnObjectGivesAnUpdateEventForThatObject) {
    ObjectHandle window = Make(kWindowObjectClassCode);
    Send(window, msgCreateWindow);
    Send(window, msgOpen);
    // The frame window paints itself first.
    ValidateRect(frameWindow->frameWindow, nullptr);
    InvalidateRect(RecordOf(window)->frameWindow, nullptr, TRUE);
    // Each window without an object that waits ahead is validated on a look.
    QueuedEvent event{};
    bool isFound = false;
    // The limit of four looks makes a missing event fail the assertion below instead of looping
    // forever.
    for (int look = 0; look < 4 && !isFound; ++look) isFound = NextUpdateEvent(event);
    ASSERT_TRUE(isFound);
    EXPECT_EQ(event.type, kUpdateEvent);
    EXPECT_EQ(event.window.window, window);
}

}  // namespace
}  // namespace window_test
