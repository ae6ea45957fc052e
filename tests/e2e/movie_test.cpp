// tests/e2e/movie_test.cpp: a stack built here holds a movie of the MP4
// that Debian's ffmpeg made (tests/platform/qtw/movies/make_movie.sh); the
// real player, headless on a 24-bit screen and the virtual clock, shows
// the movie's frames where the card's script prepares and seeks it, as
// ffmpeg decodes them at those times.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/backend/png_image.h"
#include "plugins/timed/qrvmov_p/movie_model.h"
#include "tests/e2e/player_fixture.h"

namespace {

constexpr int kShutdownStatus = 255;
// The 400 x 300 card window is centred; its card starts here on the screen.
constexpr int kCardLeft = 124;
constexpr int kCardTop = 151;
// The movie sits at its own size (96 x 72) at the top left of its rectangle.
constexpr int kMovieTop = 20;
constexpr int kMovieLeft = 30;

std::string MovieFolder() { return std::string(QRV_SOURCE_DIR) + "/tests/platform/qtw/movies/"; }

std::string Hex(const uint8_t* bytes, size_t count) {
    std::string text = "hex:";
    char pair[3];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        text += pair;
    }
    return text;
}

// The worst difference of one colour component between the movie's place on
// the screen and the frame ffmpeg decoded, over a grid of points.
int WorstDifference(const backend::RgbImage& screen, const backend::RgbImage& frame) {
    int worst = 0;
    for (int y = 0; y < frame.height; y += 5) {
        for (int x = 0; x < frame.width; x += 5) {
            const unsigned shown = PixelAt(screen, kCardLeft + kMovieLeft + x, kCardTop + kMovieTop + y);
            const uint8_t* want = &frame.rgb[static_cast<size_t>((y * frame.width + x) * 3)];
            worst = std::max({worst, std::abs(static_cast<int>(shown >> 16) - want[0]),
                              std::abs(static_cast<int>((shown >> 8) & 0xFF) - want[1]),
                              std::abs(static_cast<int>(shown & 0xFF) - want[2])});
        }
    }
    return worst;
}

}  // namespace

TEST(MovieOnACard, TheScriptsPreparedAndSeekedFramesAreShownAsFfmpegDecodesThem) {
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("qrv-movie-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    using namespace qrvmovie;
    MovieSettings settings = DefaultMovieSettings(1, kPlayerMvqt);
    settings.style = kStyleTransparent;
    const std::string movieFile = MovieFolder() + "four_colours.mp4";
    ASSERT_LT(movieFile.size(), 256u);
    settings.movieFile[0] = static_cast<uint8_t>(movieFile.size());
    movieFile.copy(reinterpret_cast<char*>(settings.movieFile) + 1, movieFile.size());
    uint8_t block[kMovieSettingsBytes] = {};
    WriteMovieSettingsBlock(settings, true, block);

    // Ticks are the movie's units: 75 ticks are 1.25 s, the blue quarter.
    std::ofstream(folder / "movie.txt") << "stack\n"
                                           "background 1001\n"
                                           "  set width 400\n"
                                           "  set height 300\n"
                                           "card 2001 background 1001\n"
                                           "  script <<END\n"
                                           "on opencard\n"
                                           "  prepare movie 1\n"
                                           "end opencard\n"
                                           "on mouseup\n"
                                           "  seek movie 1 to 75\n"
                                           "end mouseup\n"
                                           "END\n"
                                           "  object MOOV 3\n"
                                           "    rect 20 30 140 190\n"
                                           "    info "
                                        << Hex(block, sizeof block) << "\n  end\n";
    const std::string stack = (folder / "MOVIE.STA").string();
    const std::string build = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack build " +
                              (folder / "movie.txt").string() + " " + stack;
    ASSERT_EQ(std::system(build.c_str()), 0);

    const std::string click = "click " + std::to_string(kCardLeft + 300) + " " + std::to_string(kCardTop + 250);
    PlayerRun run = RunPlayer({"wait 500", "snapshot prepared.png", click, "wait 300", "snapshot seeked.png", "quit"},
                              {stack}, {"QRV_SCREEN=640x480x24", "QRV_MOVIE_ENGINE=ffmpeg"});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    const struct {
        const char* snapshot;
        const char* frame;
    } rows[] = {{"prepared.png", "frame_250.png"}, {"seeked.png", "frame_1250.png"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.snapshot);
        const backend::RgbImage shown = ReadSnapshot(run, row.snapshot);
        backend::RgbImage frame;
        std::string error;
        ASSERT_TRUE(backend::ReadPng(MovieFolder() + row.frame, frame, error)) << error;
        EXPECT_LE(WorstDifference(shown, frame), 8);
        // The card around the movie is untouched.
        EXPECT_EQ(PixelAt(shown, kCardLeft + kMovieLeft + 120, kCardTop + kMovieTop + 30), 0xFFFFFFu);
    }
    std::filesystem::remove_all(folder);
}
