// tests/shell/windows/window_list_test.cpp: the window list's order and the
// platform's z-order through creating, selecting, hiding and closing, and
// the hilited window.
#include <gtest/gtest.h>

#include "platform/user/user_internal.h"
#include "tests/shell/windows/windows_fixture.h"

namespace {

using Titles = std::vector<std::string>;

class WindowList : public WindowManagerTest {
protected:
    // The frame, then A, B and C inside it, made front to back.
    void MakeThree() {
        frame = MakeFrame();
        a = MakeWindow("A", CoordRect{10, 10, 60, 110}, true, kFrontOfList);
        b = MakeWindow("B", CoordRect{20, 20, 70, 120}, true, nullptr);
        c = MakeWindow("C", CoordRect{30, 30, 80, 130}, true, a);
        ASSERT_NE(c, nullptr);
    }
    WindowPortRecord* frame = nullptr;
    WindowPortRecord* a = nullptr;
    WindowPortRecord* b = nullptr;
    WindowPortRecord* c = nullptr;
};

TEST_F(WindowList, CreationLinksAtTheFrontAtTheBackOrBehindARecord) {
    MakeThree();
    // A in front of all, B at the back, C right behind A.
    EXPECT_EQ(ListTitles(), (Titles{"A", "C", "Frame", "B"}));
    EXPECT_EQ(ChildOrderTitles(), (Titles{"A", "C", "B"}));
    EXPECT_EQ(FrontWindow(), a);
}

TEST_F(WindowList, SelectingBringsARecordAndItsWindowToTheFront) {
    MakeThree();
    SelectWindowPort(b);
    EXPECT_EQ(ListTitles(), (Titles{"B", "A", "C", "Frame"}));
    EXPECT_EQ(ChildOrderTitles(), (Titles{"B", "A", "C"}));
    EXPECT_EQ(FrontWindow(), b);
    EXPECT_EQ(ActiveWindow(), b);
    EXPECT_EQ(b->hilited, 1);
    EXPECT_EQ(a->hilited, 0);
    // Selecting the front window again changes nothing.
    SelectWindowPort(b);
    EXPECT_EQ(ListTitles(), (Titles{"B", "A", "C", "Frame"}));
    SelectWindowPort(nullptr);
    EXPECT_EQ(ActiveWindow(), b);
}

TEST_F(WindowList, HidingTheFrontWindowBringsTheNextShownOneForwardAndHilitesIt) {
    MakeThree();
    HideWindowPort(c);  // not at the head: no order changes
    EXPECT_EQ(ListTitles(), (Titles{"A", "C", "Frame", "B"}));
    EXPECT_FALSE(IsWindowVisible(c->frameWindow));
    HideWindowPort(a);
    // The frame is the first shown record after A: it goes first, A right behind.
    EXPECT_EQ(ListTitles(), (Titles{"Frame", "A", "C", "B"}));
    EXPECT_EQ(FrontWindow(), frame);
    EXPECT_EQ(frame->hilited, 1);
    EXPECT_EQ(a->hilited, 0);
    EXPECT_EQ(ActiveWindow(), frame);
    EXPECT_EQ(a->visible, 0);
}

TEST_F(WindowList, FrontWindowSkipsHiddenRecordsAndIsNoneWhenAllAreHidden) {
    MakeThree();
    for (WindowPortRecord* record : {a, c, frame, b}) HideWindowPort(record);
    EXPECT_EQ(FrontWindow(), nullptr);
    EXPECT_EQ(FrontDocumentWindow(), nullptr);
    RevealWindow(b);
    EXPECT_EQ(FrontWindow(), b);
    // Shown itself; the hidden frame still hides it on the screen.
    EXPECT_NE(GetWindowLong(b->frameWindow, GWL_STYLE) & WS_VISIBLE, 0);
    EXPECT_EQ(b->visible, 1);
}

TEST_F(WindowList, AHiddenWindowIsMadeHiddenAndLeftOutOfTheFront) {
    frame = MakeFrame();
    a = MakeWindow("A", CoordRect{10, 10, 60, 110}, false, kFrontOfList);
    EXPECT_FALSE(IsWindowVisible(a->frameWindow));
    EXPECT_EQ(ListTitles(), (Titles{"A", "Frame"}));
    EXPECT_EQ(FrontWindow(), frame);
    EXPECT_EQ(a->hilited, 0);
}

TEST_F(WindowList, ShowingADialogDisablesTheCardWindowAndSelectsTheDialog) {
    MakeThree();
    WindowPortRecord* dialog =
        MakeWindow("Dialog", CoordRect{50, 60, 150, 260}, false, nullptr, kDefinitionDialogFrame, kWindowStyleDialog);
    ASSERT_TRUE(IsWindowEnabled(frame->frameWindow));
    RevealWindow(dialog);
    EXPECT_FALSE(IsWindowEnabled(frame->frameWindow));
    EXPECT_EQ(FrontWindow(), dialog);
    EXPECT_EQ(ActiveWindow(), dialog);
    EXPECT_EQ(ListTitles().front(), "Dialog");
    EXPECT_EQ(a->hilited, 0);
    RevealWindow(dialog);  // already shown: nothing
    EXPECT_EQ(ListTitles().front(), "Dialog");
}

TEST_F(WindowList, ClosingUnlinksTheRecordForgetsItAsHilitedAndDestroysItsWindow) {
    MakeThree();
    SelectWindowPort(c);
    HWND window = c->frameWindow;
    CloseWindowPort(c);
    EXPECT_EQ(ListTitles(), (Titles{"A", "Frame", "B"}));
    EXPECT_EQ(ActiveWindow(), nullptr);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(c->frameWindow, nullptr);
    EXPECT_EQ(c->clientWindow, nullptr);
    EXPECT_EQ(WindowFromHandle(window), nullptr);
    EXPECT_FALSE(IsWindowInList(c));
    FreePointer(c);
    DisposeWindowPort(a);
    EXPECT_EQ(ListTitles(), (Titles{"Frame", "B"}));
}

TEST_F(WindowList, ClosingTheCurrentPortsWindowMakesTheListHeadCurrent) {
    MakeThree();
    SetCurrentPort(&c->port);
    CloseWindowPort(c);
    EXPECT_EQ(CurrentPort(), &a->port);
    FreePointer(c);
}

// The caption state the platform keeps from WM_NCACTIVATE.
bool HasActiveCaption(const WindowPortRecord* record) {
    return user::FindWindowRecord(record->frameWindow)->isActiveCaption;
}

TEST_F(WindowList, HilitingSendsTheOldWindowAndTheNewOneTheirActivation) {
    MakeThree();
    SetHiliteWindow(a);
    EXPECT_EQ(ActiveWindow(), a);
    EXPECT_TRUE(HasActiveCaption(a));
    SetHiliteWindow(b);
    EXPECT_EQ(ActiveWindow(), b);
    EXPECT_FALSE(HasActiveCaption(a));
    EXPECT_TRUE(HasActiveCaption(b));
    SetHiliteWindow(nullptr);  // null is the floating window: nothing
    EXPECT_EQ(ActiveWindow(), b);
    ClearAllHilites();
    for (WindowPortRecord* record = WindowListHead(); record != nullptr; record = record->next) {
        EXPECT_EQ(record->hilited, 0) << TitleOf(record);
    }
}

// A document window is one whose owner does not call itself floating.
QRV_METHOD(AnswersFloating) { return 1; }

TEST_F(WindowList, TheFrontDocumentWindowSkipsFloatingOwners) {
    MakeThree();
    ClassRecord* floating =
        CreateClass(FourCharCode("FLWN"), kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
    ASSERT_NE(floating, nullptr);
    AddMethod(floating, msgIsFloatingWindow, AnswersFloating);
    a->kind = kWindowKindObject;
    a->owner = NewObject(FourCharCode("FLWN"));
    EXPECT_EQ(FrontWindow(), a);
    EXPECT_EQ(FrontDocumentWindow(), c);
    a->kind = kWindowKindPlain;  // a plain window's owner is not asked
    EXPECT_EQ(FrontDocumentWindow(), a);
}

TEST_F(WindowList, MovingToTheFrontOfTheListLeavesTheZOrderAlone) {
    MakeThree();
    MoveToFrontOfList(b);
    EXPECT_EQ(ListTitles(), (Titles{"B", "A", "C", "Frame"}));
    EXPECT_EQ(ChildOrderTitles(), (Titles{"A", "C", "B"}));
    MoveToFrontOfList(nullptr);
    MoveToFrontOfList(b);
    EXPECT_EQ(ListTitles(), (Titles{"B", "A", "C", "Frame"}));
    BringWindowToFront(c);
    EXPECT_EQ(ListTitles(), (Titles{"C", "B", "A", "Frame"}));
    EXPECT_EQ(ChildOrderTitles(), (Titles{"C", "A", "B"}));
}

}  // namespace
