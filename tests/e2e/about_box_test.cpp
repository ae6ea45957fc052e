// tests/e2e/about_box_test.cpp: the About box in the real player headless,
// opened by the test build QRVPLAY_ABOUT (about_player_main.cpp): it shows
// the program's logo, all of it, and goes away on a click or a key.
#include <gtest/gtest.h>

#include "tests/e2e/player_fixture.h"
#include "tests/golden_image.h"
#include "tests/logo_file.h"

namespace {

constexpr int kShutdownStatus = 255;

std::string AboutPlayer() { return std::string(QRV_BINARY_DIR) + "/tests/QRVPLAY_ABOUT"; }

bool LogoIsAt(const backend::RgbImage& screen, const LogoFile& logo, int left, int top) {
    for (int y = 0; y < logo.height; ++y) {
        for (int x = 0; x < logo.width; ++x) {
            if (PixelAt(screen, left + x, top + y) != logo.At(x, y)) return false;
        }
    }
    return true;
}

// Where the whole logo shows on the screen; {-1, -1} when nowhere.
std::pair<int, int> FindLogo(const backend::RgbImage& screen, const LogoFile& logo) {
    for (int top = 0; top + logo.height <= screen.height; ++top) {
        for (int left = 0; left + logo.width <= screen.width; ++left) {
            if (PixelAt(screen, left, top) == logo.At(0, 0) && LogoIsAt(screen, logo, left, top)) return {left, top};
        }
    }
    return {-1, -1};
}

}  // namespace

TEST(AboutBox, ShowsTheWholeLogoAndGoesOnAClickOrAKey) {
    const LogoFile logo = ReadLogoFile();
    ASSERT_GT(logo.width, 0);
    struct Row {
        const char* name;
        std::string closing;
    };
    const Row rows[] = {{"click", "click 320 240"}, {"key", "key SPACE"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PlayerRun run = RunProgram(AboutPlayer(), {"wait 700", "snapshot about.png", row.closing, "wait 200",
                                                   "snapshot closed.png", "quit"});
        ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
        backend::RgbImage shown = ReadSnapshot(run, "about.png");
        ExpectGoldenImage("tests/e2e/golden", "AboutBoxShowsTheLogo", shown);
        // All of the logo shows, uncut and unscaled, below the top of the
        // frame window (row 42) that the box is centred over.
        auto [left, top] = FindLogo(shown, logo);
        EXPECT_GT(left, 0);
        EXPECT_GT(top, 42);
        backend::RgbImage closed = ReadSnapshot(run, "closed.png");
        EXPECT_EQ(FindLogo(closed, logo).first, -1);
    }
}
