// tests/e2e/shape_click_test.cpp: a click on a shape in the real player. A
// push button lies under a rectangle shape; with the shape's noevents set the
// click passes through to the button, whose "mouseup" hides the shape;
// without it the shape takes the click and its own "mouseup" fills it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/player_fixture.h"

namespace {

// A run that the input script's quit has ended exits with this status, so both tests check it
// before they read the snapshots; another status means the run ended some other way.
constexpr int kShutdownStatus = 255;
constexpr unsigned kWhite = 0xFFFFFF;
constexpr unsigned kBlack = 0x000000;

// A 400 x 300 card of a white picture, centred on the screen at 123, 151: a
// native push button at 100, 150 - 130, 250 and over it a rectangle shape at
// 90, 140 - 140, 260.
class ShapeClick : public testing::Test {
protected:
    // The value of noevents goes into the description and also into the folder's name, so that the
    // stacks built with "true" and "false" in one process lie apart. A failed step is recorded
    // with EXPECT, since a function that returns a value cannot use ASSERT; the path comes back
    // even then.
    std::string Build(const char* noEvents) {
        const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) /
                                             ("qrv-shape-click-" + std::to_string(getpid()) + "-" + noEvents);
        std::filesystem::create_directories(folder);
        folders_.push_back(folder);
        backend::RgbImage white;
        white.width = 400;
        white.height = 300;
        // Three bytes a pixel make 360000 bytes, all 0xFF: an even white card, on which a pixel
        // that is not white must come from one of the objects.
        white.rgb.assign(static_cast<size_t>(400 * 300 * 3), 0xFF);
        std::string error;
        EXPECT_TRUE(backend::WritePng((folder / "white.png").string(), white, error)) << error;
        // The description names the picture without a folder, and the picture is written beside it
        // before the build. The stream is a temporary, closed at the end of this statement, so the
        // builder finds the whole text on the disk.
        std::ofstream(folder / "shape.txt") << "stack\n"
                                               "background 1001\n"
                                               "  set width 400\n"
                                               "  set height 300\n"
                                               "  picture \"white.png\"\n"
                                               "card 2001 background 1001\n"
                                               "  object +BUT 1\n"
                                               "    rect 100 150 130 250\n"
                                               "    name \"Press\"\n"
                                               "    property style native\n"
                                               "    property textsize 12\n"
                                               "    script <<END\n"
                                               "on mouseup\n"
                                               "  set the visible of shp \"Cover\" to false\n"
                                               "end mouseup\n"
                                               "END\n"
                                               "  end\n"
                                               "  object +RGr 2\n"
                                               "    rect 90 140 140 260\n"
                                               "    name \"Cover\"\n"
                                               "    property noevents "
                                            << noEvents
                                            << "\n"
                                               "    script <<END\n"
                                               "on mouseup\n"
                                               "  set the filled of shp \"Cover\" to true\n"
                                               "end mouseup\n"
                                               "END\n"
                                               "  end\n";
        const std::string stack = (folder / "SHAPE.STA").string();
        const std::string objects = std::string(QRV_BINARY_DIR) + "/bin/objects/";
        const std::string build = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack --plugin " + objects +
                                  "QRVBTN_P.KBX --plugin " + objects + "QRVSHP_P.KBX build " +
                                  (folder / "shape.txt").string() + " " + stack;
        EXPECT_EQ(std::system(build.c_str()), 0);
        return stack;
    }
    void TearDown() override {
        // The folders go whether the test passed or failed.
        for (const auto& folder : folders_) std::filesystem::remove_all(folder);
    }

    std::vector<std::filesystem::path> folders_;
};

// Clicks and snapshots count from the screen's corner, the description's rects from the card's, so
// the card's corner is added to each point below.
constexpr int kCardLeft = 123;
constexpr int kCardTop = 151;
// The rects give top, left, bottom, right. The button's 100 150 130 250 has its middle at 200
// across and 115 down, on the screen 323, 266. The shape's 90 140 140 260 holds that point too, so
// one click can go to either object.
constexpr int kMiddleX = kCardLeft + 200;
constexpr int kMiddleY = kCardTop + 115;
// The shape's outline, and a point inside it beside the button.
constexpr int kOutlineX = kCardLeft + 200;
// The shape's top edge is at 90, ten above the button's, so this pixel is black just while the
// shape shows.
constexpr int kOutlineY = kCardTop + 90;
// 145 lies between the shape's left edge at 140 and the button's at 150, and 95 between their tops
// at 90 and 100, so the button never colours this point. Together the two points tell the shape's
// states apart: outline black and inside white when unfilled, inside not white when filled, both
// white when hidden.
constexpr int kInsideX = kCardLeft + 145;
constexpr int kInsideY = kCardTop + 95;

// Both tests send the same click, so their results differ by the noevents setting alone. The
// second wait gives the handler time to change the card before the second snapshot.
PlayerRun Click(const std::string& stack) {
    const std::string click = "click " + std::to_string(kMiddleX) + " " + std::to_string(kMiddleY);
    return RunPlayer({"wait 300", "snapshot before.png", click, "wait 300", "snapshot after.png", "quit"}, {stack});
}

}  // namespace

TEST_F(ShapeClick, WithNoEventsTheClickReachesTheButtonBeneath) {
    PlayerRun run = Click(Build("true"));
    // ASSERT ends the test here, since snapshots of a run that went wrong would say nothing about
    // the click.
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    const backend::RgbImage before = ReadSnapshot(run, "before.png");
    const backend::RgbImage after = ReadSnapshot(run, "after.png");
    // The shape has to show first, or the white found after the click would prove nothing.
    EXPECT_EQ(PixelAt(before, kOutlineX, kOutlineY), kBlack);
    // The button's handler hid the shape.
    EXPECT_EQ(PixelAt(after, kOutlineX, kOutlineY), kWhite);
    EXPECT_EQ(PixelAt(after, kInsideX, kInsideY), kWhite);
}

TEST_F(ShapeClick, WithoutNoEventsTheShapeTakesTheClick) {
    PlayerRun run = Click(Build("false"));
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    const backend::RgbImage before = ReadSnapshot(run, "before.png");
    const backend::RgbImage after = ReadSnapshot(run, "after.png");
    // White inside beforehand shows that the shape starts unfilled, so that a change there comes
    // from its handler.
    EXPECT_EQ(PixelAt(before, kInsideX, kInsideY), kWhite);
    // Its own handler filled it; it still shows.
    EXPECT_NE(PixelAt(after, kInsideX, kInsideY), kWhite);
    // Had the button taken the click as well, its handler would have hidden the shape and left
    // white here.
    EXPECT_EQ(PixelAt(after, kOutlineX, kOutlineY), kBlack);
}
