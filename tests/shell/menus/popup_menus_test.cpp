// tests/shell/menus/popup_menus_test.cpp: pop-up menus tracked under scripted
// input on the virtual clock: the chosen item answered with its menu, the
// initial item placed over the point, nothing for a dismissal; the pop-up
// menu built from a text.
#include "tests/shell/menus/menus_fixture.h"

namespace shell_test {
namespace {

// Tracks pop-up menus while a timer callback feeds them keys and clicks, and checks what the
// tracking call returns. A test first hands its callback to WhilePopUpShows and then makes the
// tracking call, because the input has to arrive while the menu is on screen. The placement and
// choice tests share the three-item menu made in SetUp; the last two build theirs from a text
// block.
constexpr int16_t kPointV = 200;
constexpr int16_t kPointH = 120;

class PopUpMenus : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        ASSERT_NE(MakeFrameWithBar(), nullptr);
        menu = NewPopUpMenuRecord(201, Pascal("Choices"));
        AppendMenuItems(menu, Pascal("One;Two;Three"));
        // Tracking takes the point relative to the frame's client area, but the callback reports a
        // screen rectangle. The expected point is therefore 120 right of and 200 below the client
        // origin on the screen.
        POINT origin{0, 0};
        ClientToScreen(frame, &origin);
        pointOnScreen = POINT{origin.x + kPointH, origin.y + kPointV};
    }

    // The pop-up's rectangle as it showed, dismissed with Escape.
    RECT PlaceOf(int16_t initialItem) {
        RECT shown{};
        // The callback has to be set before the tracking call. It may write to shown by reference
        // because it runs before this function returns.
        WhilePopUpShows([&](const RECT& rect) {
            shown = rect;
            KeyDown(VK_ESCAPE);
            KeyUp(VK_ESCAPE);
        });
        EXPECT_EQ(TrackPopUpMenu(menu, kPointV, kPointH, initialItem), 0);
        return shown;
    }

    MenuHandle menu = nullptr;
    POINT pointOnScreen{};
};

TEST_F(PopUpMenus, TheChosenItemIsAnsweredWithItsMenuAndTheFrameGetsTheRelease) {
    EXPECT_EQ(PopUpMenuResult(), kNoPopUpTracked);
    int32_t duringTracking = 0;
    WhilePopUpShows([&](const RECT& rect) {
        duringTracking = PopUpMenuResult();
        ClickPopUpItem(rect, 3, 2);
    });
    // The item is in the low word and the menu id in the high word: 201 * 65536 + 2 = 13172738.
    EXPECT_EQ(TrackPopUpMenu(menu, kPointV, kPointH, 1), 2 | (201 << 16));
    EXPECT_EQ(duringTracking, 0);
    EXPECT_EQ(PopUpMenuResult(), kNoPopUpTracked);
    ASSERT_FALSE(LoggedFor(frame, WM_LBUTTONUP).empty());
    EXPECT_TRUE(LoggedFor(frame, WM_COMMAND).size() == 1u);
    QueuedEvent event{};
    EXPECT_FALSE(TakeFirstEvent(event)) << "a pop-up's choice posts no menu event";
}

TEST_F(PopUpMenus, TheInitialItemIsPlacedOverThePointAndKeptInsideTheMenu) {
    int rowHeight = GetSystemMetrics(SM_CYMENU);
    struct Row {
        int16_t initialItem;
        int16_t placedAs;
    };
    // With three items the place is held between 1 and 4, one past the last: 5 becomes 4, 0 and -3
    // become 1. For item 3 the top lies two rows and 3 pixels above the point.
    const Row rows[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 4}, {0, 1}, {-3, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.initialItem);
        RECT shown = PlaceOf(row.initialItem);
        EXPECT_EQ(shown.left, pointOnScreen.x - 1);
        EXPECT_EQ(shown.top, pointOnScreen.y - (row.placedAs - 1) * rowHeight - 2 - 1);
    }
}

TEST_F(PopUpMenus, ADismissedPopUpOrOneWithoutAWindowAnswersNothing) {
    WhilePopUpShows([&](const RECT& rect) {
        // A press outside the menu and the frame window dismisses it.
        Press(rect.right + 200, rect.bottom + 100);
        Release(rect.right + 200, rect.bottom + 100);
    });
    EXPECT_EQ(TrackPopUpMenu(menu, kPointV, kPointH, 1), 0);
    EXPECT_EQ(PopUpMenuResult(), kNoPopUpTracked);

    // No input is scripted for the two calls below: a menu that did show would have nothing to
    // dismiss it.
    SetCurrentPort(nullptr);
    EXPECT_EQ(TrackPopUpMenu(menu, kPointV, kPointH, 1), 0);
    EXPECT_EQ(TrackPopUpMenu(nullptr, kPointV, kPointH, 1), 0);
}

TEST_F(PopUpMenus, APopUpFromATextAnswersItsChoiceAndLeavesNoMenuBehind) {
    Handle text = TextHandle("Red;Green\rBlue");
    WhilePopUpShows([&](const RECT& rect) { ClickPopUpItem(rect, 3, 3); });
    EXPECT_EQ(PopUpMenuFromText(CoordPoint{kPointV, kPointH}, 1, text), 3 | (kPopUpTextMenuId << 16));
    EXPECT_EQ(MenuById(kPopUpTextMenuId), nullptr);

    WhilePopUpShows([&](const RECT&) {
        KeyDown(VK_ESCAPE);
        KeyUp(VK_ESCAPE);
    });
    EXPECT_EQ(PopUpMenuFromText(CoordPoint{kPointV, kPointH}, 1, text), 0);
    EXPECT_EQ(MenuById(kPopUpTextMenuId), nullptr);
    EXPECT_EQ(MenuRecordCount(), 7) << "the standard menus and the test's own";
}

TEST_F(PopUpMenus, APopUpsShortcutsGoWithIt) {
    Handle text = TextHandle("Keep/k;Other");
    WhilePopUpShows([&](const RECT&) {
        // The single /k accounts for two shortcut entries.
        EXPECT_EQ(ScriptShortcutCount(), 2);
        KeyDown(VK_ESCAPE);
        KeyUp(VK_ESCAPE);
    });
    PopUpMenuFromText(CoordPoint{kPointV, kPointH}, 1, text);
    EXPECT_EQ(ScriptShortcutCount(), 0);
}

}  // namespace
}  // namespace shell_test
