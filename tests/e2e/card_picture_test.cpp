// tests/e2e/card_picture_test.cpp: a stack whose background and card
// pictures the stack builder wrote from PNG files shows them both, the
// card's over the background's, in the real player.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/player_fixture.h"
#include "tests/golden_image.h"

namespace {

constexpr int kShutdownStatus = 255;

backend::RgbImage Filled(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    backend::RgbImage image;
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < image.rgb.size(); i += 3) {
        image.rgb[i] = r;
        image.rgb[i + 1] = g;
        image.rgb[i + 2] = b;
    }
    return image;
}

void Paint(backend::RgbImage& image, int left, int top, int right, int bottom, uint8_t r, uint8_t g, uint8_t b) {
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            uint8_t* at = image.rgb.data() + (static_cast<size_t>(y) * image.width + x) * 3;
            at[0] = r, at[1] = g, at[2] = b;
        }
    }
}

}  // namespace

TEST(CardPicture, TheBuildersPicturesOfBackgroundAndCardAreShown) {
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("qrv-card-picture-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The background: a red band across the top and a blue block at the
    // bottom right on white; the card: a black square over the middle.
    backend::RgbImage background = Filled(400, 300, 255, 255, 255);
    Paint(background, 0, 0, 400, 40, 255, 0, 0);
    Paint(background, 300, 220, 400, 300, 0, 0, 255);
    backend::RgbImage card = Filled(400, 300, 255, 255, 255);
    Paint(card, 150, 100, 250, 200, 0, 0, 0);
    std::string error;
    ASSERT_TRUE(backend::WritePng((folder / "background.png").string(), background, error)) << error;
    ASSERT_TRUE(backend::WritePng((folder / "card.png").string(), card, error)) << error;
    std::ofstream(folder / "pictures.txt") << "stack\n"
                                              "background 1001\n"
                                              "  set width 400\n"
                                              "  set height 300\n"
                                              "  picture \"background.png\"\n"
                                              "card 2001 background 1001\n"
                                              "  picture \"card.png\"\n";
    const std::string stack = (folder / "PICTURES.STA").string();
    const std::string build = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack build " +
                              (folder / "pictures.txt").string() + " " + stack;
    ASSERT_EQ(std::system(build.c_str()), 0);

    PlayerRun run = RunPlayer({"wait 300", "snapshot shown.png", "quit"}, {stack});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    const backend::RgbImage shown = ReadSnapshot(run, "shown.png");
    // The 400 x 300 card window is centred; its card starts at 123, 151.
    EXPECT_EQ(PixelAt(shown, 123 + 200, 151 + 20), 0xFF0000u) << "the background's band";
    EXPECT_EQ(PixelAt(shown, 123 + 350, 151 + 260), 0x0000FFu) << "the background's block";
    EXPECT_EQ(PixelAt(shown, 123 + 200, 151 + 150), 0x000000u) << "the card's square";
    EXPECT_EQ(PixelAt(shown, 123 + 50, 151 + 150), 0xFFFFFFu);
    ExpectGoldenImage("tests/e2e/golden", "CardAndBackgroundPictures", shown);
    std::filesystem::remove_all(folder);
}
