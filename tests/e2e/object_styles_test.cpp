// tests/e2e/object_styles_test.cpp: how the real player, every shipped
// library loaded, draws each style of a group and of a movie (one without a
// movie file, so that only its own drawing shows), each with its name shown
// and without, over a grey picture that a transparent style lets through.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/player_fixture.h"
#include "tests/golden_image.h"

namespace {

namespace fs = std::filesystem;

constexpr int kShutdownStatus = 255;

class ObjectStyles : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(testing::TempDir()) / ("qrv-object-styles-" + std::to_string(getpid()));
        fs::create_directories(folder_);
        // Light grey with a darker band across, so that what a style covers
        // shows.
        backend::RgbImage picture;
        picture.width = 400;
        picture.height = 300;
        picture.rgb.assign(static_cast<size_t>(400 * 300 * 3), 0xE0);
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 400; ++x) {
                if ((x + y) % 40 < 8) {
                    for (int c = 0; c < 3; ++c) picture.rgb[static_cast<size_t>((y * 400 + x) * 3 + c)] = 0x80;
                }
            }
        }
        std::string error;
        ASSERT_TRUE(backend::WritePng((folder_ / "band.png").string(), picture, error)) << error;
    }
    void TearDown() override { fs::remove_all(folder_); }

    // One card of the objects, built with every shipped library.
    fs::path Build(const std::string& objects) {
        std::ofstream(folder_ / "card.txt") << "stack\n"
                                               "background 1001\n"
                                               "  set width 400\n"
                                               "  set height 300\n"
                                               "  picture \"band.png\"\n"
                                               "card 2001 background 1001\n" +
                                                   objects;
        const fs::path stack = folder_ / "STYLES.STA";
        std::string build = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack";
        for (const auto& entry : fs::directory_iterator(std::string(QRV_BINARY_DIR) + "/bin/objects")) {
            if (entry.path().extension() == ".KBX") build += " --plugin " + entry.path().string();
        }
        build += " build " + (folder_ / "card.txt").string() + " " + stack.string() + " >/dev/null";
        EXPECT_EQ(std::system(build.c_str()), 0);
        return stack;
    }

    // Each style in a column of its own, the name shown in the lower row;
    // the card's script gives each object its style as the card opens.
    static std::string Objects(const char* classCode, const char* kindWord, const std::vector<std::string>& styles,
                               int width, int height) {
        std::string script = "  script <<END\non opencard\n";
        std::string objects;
        int id = 1;
        for (size_t column = 0; column < styles.size(); ++column) {
            for (int shown = 0; shown < 2; ++shown) {
                const int top = 20 + shown * (height + 30);
                const int left = 10 + static_cast<int>(column) * (width + 10);
                const std::string object = std::string(kindWord) + " " + std::to_string(id);
                script += "  set the style of " + object + " to \"" + styles[column] + "\"\n";
                script += "  set the showname of " + object + " to " + (shown != 0 ? "true" : "false") + "\n";
                objects += "  object " + std::string(classCode) + " " + std::to_string(id) + "\n" +
                           "    name \"" + styles[column] + "\"\n" + "    rect " + std::to_string(top) + " " +
                           std::to_string(left) + " " + std::to_string(top + height) + " " +
                           std::to_string(left + width) + "\n" + "  end\n";
                ++id;
            }
        }
        return script + "end opencard\nEND\n" + objects;
    }

    fs::path folder_;
};

}  // namespace

TEST_F(ObjectStyles, EachGroupStyleDrawsWithItsNameAndWithout) {
    const fs::path stack = Build(Objects("GRPO", "group", {"frame", "rectangle", "opaque", "transparent"}, 80, 80));
    PlayerRun run = RunPlayer({"wait 500", "snapshot groups.png", "quit"}, {stack.string()});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    ExpectGoldenImage("tests/e2e/golden", "GroupStyles", ReadSnapshot(run, "groups.png"));
}

TEST_F(ObjectStyles, EachMovieStyleDrawsWithItsNameAndWithout) {
    const fs::path stack =
        Build(Objects("MOOV", "movie", {"transparent", "opaque", "rectangle", "shadow", "etched", "control"}, 50, 70));
    PlayerRun run = RunPlayer({"wait 500", "snapshot movies.png", "quit"}, {stack.string()});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    ExpectGoldenImage("tests/e2e/golden", "MovieStyles", ReadSnapshot(run, "movies.png"));
}
