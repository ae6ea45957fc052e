// Card windows and dialog cards, with window and frame classes of the test
// standing in for the shell's: a window keeps its content frame, a frame
// its active view; neither has a platform window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/views/frames.h"
#include "shell/window_objects/window_objects.h"
#include "tests/stack/navigation_fixture.h"

namespace {

// The root header has to come first, because objects of every class begin with it and FrameOf
// casts the handle's data straight to this struct.
struct TestFrame {
    RootHeader header;
    ObjectHandle activeView;
};

TestFrame* FrameOf(void* receiver) { return static_cast<TestFrame*>(HandleData(static_cast<ObjectHandle>(receiver))); }
DocumentWindowObject* WindowOf(void* receiver) { return DocumentWindowOf(static_cast<ObjectHandle>(receiver)); }

QRV_METHOD(FrameSetActiveView) {
    FrameOf(receiver)->activeView = reinterpret_cast<ObjectHandle>(a1);
    return 0;
}
QRV_METHOD(FrameGetActiveView) { return reinterpret_cast<intptr_t>(FrameOf(receiver)->activeView); }
// The scale is a global rather than a field of the frame, so a test can change it without finding
// the frame. SetUp puts it back to 1 for each test.
intptr_t gScale = 1;
QRV_METHOD(FrameGetScale) { return gScale; }
std::vector<std::string> gEditModes;
// Logs the object number and the new mode: "-1 1" is the card's object 1 told that edit mode is
// on, "2 0" the background's object 2 told that it is off.
QRV_METHOD(ObjectEditModeChanged) {
    gEditModes.push_back(std::to_string(HeaderOf(static_cast<ObjectHandle>(receiver))->objectNumber) + " " +
                         std::to_string(a1));
    return 0;
}
QRV_METHOD(ObjectEditable) { return 1; }
QRV_METHOD(ObjectEndsEditing) { return 1; }
QRV_METHOD(WindowSetContentView) {
    WindowOf(receiver)->contentView = reinterpret_cast<ObjectHandle>(a1);
    return 0;
}
QRV_METHOD(WindowGetContentView) { return reinterpret_cast<intptr_t>(WindowOf(receiver)->contentView); }

// The event target hands out the holder of its text selection; a holder
// told it gains or loses the selection asks for the event target again.
ObjectHandle gTarget = nullptr;
ObjectHandle gHolder = nullptr;
std::vector<std::string> gHeard;
QRV_METHOD(ApplicationTarget) { return reinterpret_cast<intptr_t>(gTarget); }
QRV_METHOD(TargetDeleteTarget) { return reinterpret_cast<intptr_t>(gHolder); }
// The nested GetEventTarget must answer the target without announcing the same change again;
// otherwise each notice would cause another. The log keeps whether it did, so "-2 1 target" means
// object -2 gained the selection and saw the right target.
QRV_METHOD(HolderActivateText) {
    const bool asked = GetEventTarget() == gTarget;
    gHeard.push_back(std::to_string(HeaderOf(static_cast<ObjectHandle>(receiver))->objectNumber) + " " +
                     std::to_string(a1) + (asked ? " target" : " other"));
    return 0;
}

class CardWindowsTest : public NavigationTest {
public:
    void SetUp() override {
        NavigationTest::SetUp();
        // The classes must exist before NewCardWindow runs below. Both kinds of window share
        // DocumentWindowObject, so one pair of methods serves them.
        for (uint32_t code : {kCardWindowClassCode, kDialogCardClassCode}) {
            ClassRecord* window = CreateClass(code, kRootClassCode, sizeof(ClassRecord), 8, sizeof(DocumentWindowObject));
            ASSERT_NE(window, nullptr);
            AddMethod(window, msgSetContentView, WindowSetContentView);
            AddMethod(window, msgGetContentView, WindowGetContentView);
        }
        ClassRecord* frame = CreateClass(kCardFrameClassCode, kRootClassCode, sizeof(ClassRecord), 4, sizeof(TestFrame));
        ASSERT_NE(frame, nullptr);
        AddMethod(frame, msgSetActiveView, FrameSetActiveView);
        AddMethod(frame, msgGetActiveView, FrameGetActiveView);
        AddMethod(frame, msgGetScale, FrameGetScale);
        gScale = 1;
        // The first window is activated as the startup window before any card is gone to. Clearing
        // the log last hides the messages of that first go, so a test sees only what it causes
        // itself.
        mainWindow_ = NewCardWindow(0, 0);
        ASSERT_NE(mainWindow_, nullptr);
        ActivateCardWindow(mainWindow_, kActivateStartupWindow);
        Go(2001);
        Sent().clear();
    }

protected:
    ObjectHandle mainWindow_ = nullptr;
};

TEST_F(CardWindowsTest, LeavingACardWindowReturnsToThePreviousCardWithoutMessages) {
    ASSERT_EQ(CurrentCardWindow(), mainWindow_);
    // The new window saves a navigation frame, and the count of 1 shows it. While that frame is
    // saved, its card 2001 can't be gone to; dismissing the window is the way back.
    EXPECT_EQ(GoToCardWithMessages(Card(3002), kGoWithMessages | kGoShowCard | kGoNewWindow), 0);
    EXPECT_EQ(Current(), "3002");
    EXPECT_EQ(NavigationFrameCount(), 1);
    ObjectHandle window = CurrentCardWindow();
    ASSERT_NE(window, mainWindow_);
    EXPECT_TRUE(IsKindOf(window, kCardWindowClassCode));
    EXPECT_EQ(reinterpret_cast<ObjectHandle>(Send(CurrentCardFrame(), msgGetActiveView)), Card(3002));
    // The card left behind is not gone to while its frame is saved.
    GoToCard(Card(2001), kGoModeCommand);
    EXPECT_EQ(Current(), "3002");
    DismissCardWindow();
    EXPECT_EQ(Current(), "2001");
    EXPECT_EQ(CurrentCardWindow(), mainWindow_);
    EXPECT_EQ(NavigationFrameCount(), 0);
    EXPECT_FALSE(IsLiveObject(window));
    // The log is empty although the go asked for messages with kGoWithMessages.
    EXPECT_EQ(Sent(), MessageLog{});
    // With no frame saved the window stays.
    DismissCardWindow();
    EXPECT_EQ(CurrentCardWindow(), mainWindow_);
    EXPECT_TRUE(IsLiveObject(mainWindow_));
}

// The dialog is dismissed from inside its own opencard handler, before the wait for the user would
// start. The call that opened it must still return, send the closing messages and carry out the go
// that was put off.
TEST_F(CardWindowsTest, ADialogCardClosedByItsOpenCardSkipsTheLoopButHearsItsCloseMessages) {
    ObjectHandle dialog = nullptr;
    Handlers()["opencard"] = [&] {
        dialog = CurrentCardWindow();
        EXPECT_TRUE(IsKindOf(dialog, kDialogCardClassCode));
        DismissCardWindow();
        // A go while the only dialog card closes waits for its end.
        EXPECT_EQ(GoToCardWithMessages(Card(2003), kGoModeCommand), 0);
        EXPECT_EQ(Current(), "2002");
    };
    EXPECT_EQ(GoToCardWithMessages(Card(2002), kGoModeDialog), 0);
    // The order tells the story: 2002 opens and closes as the dialog, then the waiting go runs in
    // the main window, closing 2001 and opening 2003.
    EXPECT_EQ(Sent(), (MessageLog{"opencard 2002", "closecard 2002", "closecard 2001", "opencard 2003"}));
    EXPECT_EQ(Current(), "2003");
    EXPECT_EQ(CurrentCardWindow(), mainWindow_);
    EXPECT_EQ(NavigationFrameCount(), 0);
    EXPECT_EQ(DialogDepth(), 0);
    // The variable is set only inside the handler, so a handle here shows that the handler ran and
    // gives the next check a real window to look at.
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(IsLiveObject(dialog));
}

TEST_F(CardWindowsTest, TheEventTargetKeepsTheSelectionHolderUpToDate) {
    constexpr uint32_t kTargetClass = FourCharCode("TTGT");
    constexpr uint32_t kHolderClass = FourCharCode("THLD");
    // Both classes derive from the card object class and keep its record size and object layout,
    // so AddObject can place them on a card like any other part.
    for (uint32_t code : {kTargetClass, kHolderClass}) {
        ASSERT_NE(CreateClass(code, kCardObjectClassCode, LookUpClass(kCardObjectClassCode)->recordSize, 4,
                              sizeof(CardObject)),
                  nullptr);
    }
    AddMethod(LookUpClass(kTargetClass), msgGetDeleteTarget, TargetDeleteTarget);
    AddMethod(LookUpClass(kHolderClass), msgActivateText, HolderActivateText);
    // The method goes into the class record of the application object itself, so GetEventTarget
    // reaches gTarget through the normal message.
    AddMethod(HeaderOf(ApplicationObject())->classRecord, msgGetTarget, ApplicationTarget);
    ObjectHandle card = Card(2001);
    gTarget = AddObject(card, kTargetClass, 1);
    ObjectHandle first = AddObject(card, kHolderClass, 2);
    ObjectHandle second = AddObject(card, kHolderClass, 3);
    gHeard.clear();
    // Each step names the holder to report and the notices expected. The same holder twice gives
    // none, a change tells the old holder before the new one, and a null holder only takes the
    // selection away.
    const struct {
        ObjectHandle holder;
        std::vector<std::string> heard;
    } steps[] = {
        {first, {"-2 1 target"}},
        {first, {}},
        {second, {"-2 0 target", "-3 1 target"}},
        {nullptr, {"-3 0 target"}},
    };
    for (const auto& step : steps) {
        gHolder = step.holder;
        gHeard.clear();
        EXPECT_EQ(GetEventTarget(), gTarget);
        EXPECT_EQ(gHeard, step.heard);
        EXPECT_EQ(GetSelectionHolder(), step.holder);
    }
    // The selection is given back to the second object first, since the last step left no holder.
    // Disposing of a holder must then clear it, or a dead handle would be told of the next change.
    gHolder = second;
    GetEventTarget();
    Send(second, msgDispose);
    EXPECT_EQ(GetSelectionHolder(), nullptr);
    // These globals outlive the test, so they must not keep handles to its objects.
    gTarget = nullptr;
    gHolder = nullptr;
}

TEST_F(CardWindowsTest, EditModeTellsEveryLayerAndAMagnifiedSelectingClickEndsAtOnce) {
    constexpr uint32_t kEditableClass = FourCharCode("TEDT");
    ClassRecord* record =
        CreateClass(kEditableClass, kCardObjectClassCode, LookUpClass(kCardObjectClassCode)->recordSize, 4,
                    sizeof(CardObject));
    ASSERT_NE(record, nullptr);
    AddMethod(record, msgEditModeChanged, ObjectEditModeChanged);
    AddMethod(record, msgIsEditable, ObjectEditable);
    AddMethod(record, msgEndEditing, ObjectEndsEditing);
    ObjectHandle card = Card(2001);
    // One object is on the card and one on its background, so the log shows whether both layers
    // were told and in which order. The bounds and the visible flag make the first one a target
    // for the click at 10, 10.
    ObjectHandle onCard = AddObject(card, kEditableClass, 1);
    AddObject(CardOf(card)->background, kEditableClass, 2);
    RectViewOf(onCard)->bounds = CoordRect{0, 0, 50, 50};
    CardObjectOf(onCard)->visible = 1;
    gEditModes.clear();
    Send(card, msgSetEditMode, 1);
    EXPECT_EQ(Send(card, msgGetEditMode), 1);
    EXPECT_EQ(gEditModes, (std::vector<std::string>{"-1 1", "2 1"}));
    // At scale 2 the click still selects the part, given as object number -1, but mouse up is
    // already delivered when msgMouseDown returns. The same click at scale 1 leaves it
    // undelivered.
    gScale = 2;
    CoordPoint point{10, 10};
    Send(card, msgMouseDown, &point, &point, 0, 1);
    EXPECT_EQ(CardOf(card)->selectedPart, -1);
    EXPECT_TRUE(MouseUpDelivered());
    gScale = 1;
    Send(card, msgMouseDown, &point, &point, 0, 1);
    EXPECT_FALSE(MouseUpDelivered());
    // Leaving edit mode drops the selection and tells every layer again.
    gEditModes.clear();
    Send(card, msgSetEditMode, 0);
    EXPECT_EQ(CardOf(card)->selectedPart, 0);
    EXPECT_EQ(gEditModes, (std::vector<std::string>{"-1 0", "2 0"}));
}

}  // namespace
