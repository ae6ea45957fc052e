// tests/e2e/menus_test.cpp: the real player's menus over the demo's first
// card, with nothing on it selected: quitting is always possible, and the
// first items of the other menus have nothing to act on.
#include <gtest/gtest.h>

#include "tests/e2e/player_fixture.h"
#include "tests/golden_image.h"

namespace {

constexpr int kShutdownStatus = 255;
// The titles' places on the card window's menu bar, and the first item's row.
constexpr int kMenuBarY = 72;
constexpr int kFileX = 40;
constexpr int kEditX = 118;
constexpr int kTextX = 190;
constexpr int kFirstItemY = kMenuBarY + 21;
// Item text colours: enabled black, greyed dark grey.
constexpr unsigned kEnabledText = 0x000000;
constexpr unsigned kGreyedText = 0x808080;

bool HasColorInRow(const backend::RgbImage& image, int y, int left, int right, unsigned color) {
    for (int x = left; x < right; ++x) {
        if (PixelAt(image, x, y) == color) return true;
    }
    return false;
}

}  // namespace

TEST(MenusWithNoStack, OnlyQuitIsEnabledAndEachMenuDrawsSo) {
    struct Row {
        const char* name;
        int x;
    };
    const Row rows[] = {{"FileMenuWithNoStack", kFileX}, {"EditMenuWithNoStack", kEditX},
                        {"TextMenuWithNoStack", kTextX}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PlayerRun run = RunPlayer({"wait 200", "click " + std::to_string(row.x) + " " + std::to_string(kMenuBarY),
                                   "wait 100", "snapshot menu.png", "quit"});
        ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
        backend::RgbImage screen = ReadSnapshot(run, "menu.png");
        ExpectGoldenImage("tests/e2e/golden", row.name, screen);
        // The first item's text: the quit item in black, every other first
        // item in grey.
        const bool isFile = row.x == kFileX;
        EXPECT_EQ(HasColorInRow(screen, kFirstItemY, row.x - 8, row.x + 30, kEnabledText), isFile);
        EXPECT_EQ(HasColorInRow(screen, kFirstItemY, row.x - 8, row.x + 30, kGreyedText), !isFile);
    }
}
