// tests/shell/dialogs/modal_dialog_test.cpp: the modal loop driven by clicks and
// keys on the virtual clock: items hit by clicks, keys and typing, the two
// filters, the state the loop holds while it runs, and a failure inside it.
#include "platform/user/user_internal.h"
#include "tests/shell/dialogs/dialogs_fixture.h"

namespace dialogs_test {
namespace {

class ModalDialog : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        MakeFrame();
        InitEventDispatch();
        InitDialogManager();
    }
    void TearDown() override {
        while (DialogWindow* top = TopModalDialog()) DestroyDialog(top);
        DialogsTest::TearDown();
    }
    DialogWindow* Show(int16_t id) {
        DialogWindow* dialog = OpenDialogFromTemplate(id, nullptr, kFrontOfList);
        if (dialog != nullptr) RevealWindow(&dialog->window);
        return dialog;
    }
    // A click in the middle of an item.
    void ClickItem(DialogWindow* dialog, int16_t item, uint32_t afterMs = 50) {
        CoordRect rect{};
        DialogItemRect(dialog, item, &rect);
        POINT at = ScreenPoint(&dialog->window, static_cast<int16_t>((rect.left + rect.right) / 2),
                               static_cast<int16_t>((rect.top + rect.bottom) / 2));
        Click(at.x, at.y, afterMs);
    }
    static std::string ItemText(DialogWindow* dialog, int16_t item) {
        PascalString text{};
        ReadDialogItemText(dialog, item, text);
        return PascalText(text);
    }
    static int16_t Run(DialogFilterProc filter) {
        int16_t item = -1;
        RunModalDialog(filter, &item);
        return item;
    }
};

TEST_F(ModalDialog, AClickOnAButtonOrABoxIsTheItemHit) {
    DialogWindow* dialog = Show(200);
    ASSERT_NE(dialog, nullptr);
    ClickItem(dialog, 1);
    EXPECT_EQ(Run(nullptr), 1);
    ClickItem(dialog, 3);
    EXPECT_EQ(Run(nullptr), 3);
    // A disabled box is never hit: the click on OK after it ends the loop.
    ClickItem(dialog, 9);
    ClickItem(dialog, 1, 100);
    EXPECT_EQ(Run(nullptr), 1);
}

// A press outside the dialog beeps again and again while the button is
// held, and hits nothing; the loop goes on to the next click. The press
// lands where no window takes it, so its event is posted as the window
// procedures would post one of a point left of and above the dialog.
TEST_F(ModalDialog, APressOutsideTheDialogBeepsWhileHeldAndIsDropped) {
    DialogWindow* dialog = Show(200);
    ASSERT_NE(dialog, nullptr);
    Press(639, 479, 0);
    Release(639, 479, 300);
    ClickItem(dialog, 1, 50);
    QueuedEvent outside{};
    outside.type = kMouseDownEvent;
    outside.mouse.localPoint = CoordPoint{-10, -10};
    EnqueueEvent(outside);
    const int beepsBefore = user::BeepsSoFar();
    EXPECT_EQ(Run(nullptr), 1);
    EXPECT_GT(user::BeepsSoFar() - beepsBefore, 1);
}

TEST_F(ModalDialog, APressReleasedOffTheButtonHitsNothing) {
    DialogWindow* dialog = Show(200);
    ASSERT_NE(dialog, nullptr);
    POINT on = ScreenPoint(&dialog->window, 245, 160);
    POINT off = ScreenPoint(&dialog->window, 245, 100);
    Press(on.x, on.y, 50);
    Move(off.x, off.y, 50);
    Release(off.x, off.y, 50);
    ClickItem(dialog, 2, 100);
    static int presses;
    presses = 0;
    auto counting = [](DialogWindow*, QueuedEvent* event, int16_t*) {
        if (event->type == kMouseDownEvent) ++presses;
        return false;
    };
    EXPECT_EQ(Run(counting), 2);
    EXPECT_EQ(presses, 2);
}

TEST_F(ModalDialog, ReturnAnswersTheDefaultItemWhateverItIsThroughTheReturnKeyFilter) {
    DialogWindow* dialog = Show(231);  // its default item is a disabled button
    ASSERT_NE(dialog, nullptr);
    Key(VK_RETURN, 50);
    EXPECT_EQ(Run(ReturnKeyDialogFilter), 1);
}

TEST_F(ModalDialog, TheDefaultFilterFlashesAnEnabledDefaultButtonAndAnswersIt) {
    DialogWindow* dialog = Show(200);
    ASSERT_NE(dialog, nullptr);
    Key(VK_RETURN, 50);
    uint32_t before = CurrentTicks();
    EXPECT_EQ(Run(DefaultDialogFilter), 1);
    EXPECT_GE(CurrentTicks() - before, kButtonFlashTicks);
    auto* ok = static_cast<WindowControl*>(HandleData(reinterpret_cast<Handle>(DialogItemHandle(dialog, 1))));
    EXPECT_EQ(ok->hilite, 0);
}

TEST_F(ModalDialog, TheDefaultFilterEndsWithNoItemForADisabledDefaultAndWithItemTwoForEscape) {
    DialogWindow* dialog = Show(231);
    ASSERT_NE(dialog, nullptr);
    Key(VK_RETURN, 50);
    EXPECT_EQ(Run(DefaultDialogFilter), 0);
    Key(VK_ESCAPE, 50);
    EXPECT_EQ(Run(DefaultDialogFilter), 2);  // a static text, not a button
}

TEST_F(ModalDialog, AFilterThatHitsAnItemEndsTheLoopAtOnce) {
    DialogWindow* dialog = Show(231);
    ASSERT_NE(dialog, nullptr);
    auto filter = [](DialogWindow*, QueuedEvent* event, int16_t* item) {
        if (event->type != kNullEvent) return false;
        *item = 7;
        return true;
    };
    EXPECT_EQ(Run(filter), 7);
}

TEST_F(ModalDialog, TypingIntoAnEnabledEditItemHitsItAfterEachCharacterAndKeepsTheText) {
    DialogWindow* dialog = Show(230);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->currentEdit, 1);
    Type("x", 50);
    EXPECT_EQ(Run(nullptr), 1);
    EXPECT_EQ(ItemText(dialog, 1), "x");  // the whole text was selected
    Type("y", 50);
    EXPECT_EQ(Run(nullptr), 1);
    EXPECT_EQ(ItemText(dialog, 1), "xy");
}

// The current edit item disabled while the dialog is open: what is typed
// still goes into its text, but hits nothing, so only the click on OK ends
// the loop.
TEST_F(ModalDialog, TypingIntoADisabledEditItemChangesItsTextAndHitsNothing) {
    DialogWindow* dialog = Show(230);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->currentEdit, 1);
    SetDialogItemDisabled(dialog, 1, true);
    Type("z", 50);
    ClickItem(dialog, 4, 100);
    EXPECT_EQ(Run(nullptr), 4);
    EXPECT_EQ(ItemText(dialog, 1), "z");  // the whole text was selected
    // Enabled again, the same typing hits it.
    SetDialogItemDisabled(dialog, 1, false);
    Type("y", 50);
    EXPECT_EQ(Run(nullptr), 1);
    EXPECT_EQ(ItemText(dialog, 1), "zy");
}

// Tab passes over the disabled edit item and comes round to the first.
TEST_F(ModalDialog, TabMakesTheNextEnabledEditItemCurrentAndHitsNothing) {
    DialogWindow* dialog = Show(230);
    ASSERT_NE(dialog, nullptr);
    Key(VK_TAB, 50);
    Type("z", 50);
    EXPECT_EQ(Run(nullptr), 3);
    EXPECT_EQ(ItemText(dialog, 3), "z");
    EXPECT_EQ(ItemText(dialog, 1), "first");
    Key(VK_TAB, 50);
    Type("w", 50);
    EXPECT_EQ(Run(nullptr), 1);
    EXPECT_EQ(ItemText(dialog, 1), "w");
}

TEST_F(ModalDialog, WithoutEditItemsTabAndTypingDoNothing) {
    DialogWindow* dialog = Show(231);
    ASSERT_NE(dialog, nullptr);
    Key(VK_TAB, 50);
    Type("q", 50);
    ClickItem(dialog, 3, 100);
    EXPECT_EQ(Run(nullptr), 3);
}

TEST_F(ModalDialog, WhileTheLoopRunsTheDialogIsModalAndTheFrameWindowDisabled) {
    DialogWindow* dialog = Show(231);
    ASSERT_NE(dialog, nullptr);
    EnableFrameWindow(true);
    struct Seen {
        uint8_t active = 0;
        DialogWindow* current = nullptr;
        bool isFrameEnabled = true;
        bool isPlayerActive = false;
    };
    static Seen seen;
    seen = Seen{};
    auto filter = [](DialogWindow*, QueuedEvent* event, int16_t* item) {
        if (event->type != kNullEvent) return false;
        seen = {ModalDialogActive(), CurrentModalDialog(), IsWindowEnabled(FrameWindowHandle()) != FALSE,
                IsPlayerActive()};
        *item = 4;
        return true;
    };
    EXPECT_EQ(Run(filter), 4);
    EXPECT_EQ(seen.active, 1);
    EXPECT_EQ(seen.current, dialog);
    EXPECT_FALSE(seen.isFrameEnabled);
    EXPECT_TRUE(seen.isPlayerActive);
    EXPECT_EQ(ModalDialogActive(), 0);
    EXPECT_EQ(CurrentModalDialog(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(FrameWindowHandle()));
}

TEST_F(ModalDialog, AFailureInsideTheLoopGivesTheWindowsBackAndTravelsOn) {
    DialogWindow* dialog = Show(231);
    ASSERT_NE(dialog, nullptr);
    EnableFrameWindow(true);
    auto filter = [](DialogWindow*, QueuedEvent*, int16_t*) -> bool {
        RaiseFailure(42);
        return false;
    };
    int16_t code = RunProtected([&] { Run(filter); });
    EXPECT_EQ(code, 42);
    EXPECT_EQ(ModalDialogActive(), 0);
    EXPECT_EQ(CurrentModalDialog(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(FrameWindowHandle()));
}

TEST_F(ModalDialog, TheQuitMessageEndsTheLoopWithNoItem) {
    ASSERT_NE(Show(231), nullptr);
    PostQuitMessage(0);
    EXPECT_EQ(Run(nullptr), 0);
    EXPECT_TRUE(IsMainLoopStopped());
}

}  // namespace
}  // namespace dialogs_test
