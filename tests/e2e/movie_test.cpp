// tests/e2e/movie_test.cpp: a stack built here holds a movie of the MP4
// that Debian's ffmpeg made (tests/platform/qtw/movies/make_movie.sh); the
// real player, headless on a 24-bit screen and the virtual clock, shows
// the movie's frames where the card's script prepares and seeks it, as
// ffmpeg decodes them at those times; played by the script, the frames as
// it plays, its tone in the sound captured, and the movie's messages to the
// script, which writes them down as its card's name in a copy of the stack.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// A stack of one card holding movie 3 of four_colours.mp4 at 20, 30, with
// the card's script given; answers the stack's path.
std::string BuildMovieStack(const std::filesystem::path& folder, const std::string& cardScript) {
    using namespace qrvmovie;
    MovieSettings settings = DefaultMovieSettings(1, kPlayerMvqt);
    settings.style = kStyleTransparent;
    const std::string movieFile = MovieFolder() + "four_colours.mp4";
    EXPECT_LT(movieFile.size(), 256u);
    settings.movieFile[0] = static_cast<uint8_t>(movieFile.size());
    movieFile.copy(reinterpret_cast<char*>(settings.movieFile) + 1, movieFile.size());
    uint8_t block[kMovieSettingsBytes] = {};
    WriteMovieSettingsBlock(settings, true, block);
    std::ofstream(folder / "movie.txt") << "stack\n"
                                           "background 1001\n"
                                           "  set width 400\n"
                                           "  set height 300\n"
                                           "card 2001 background 1001\n"
                                           "  script <<END\n"
                                        << cardScript
                                        << "END\n"
                                           "  object MOOV 3\n"
                                           "    rect 20 30 140 190\n"
                                           "    info "
                                        << Hex(block, sizeof block) << "\n  end\n";
    const std::string stack = (folder / "MOVIE.STA").string();
    const std::string build = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack build " +
                              (folder / "movie.txt").string() + " " + stack;
    EXPECT_EQ(std::system(build.c_str()), 0);
    return stack;
}

// The samples of a 16-bit stereo WAVE file as the headless capture writes
// it (a 44-byte header, then the data), left and right interleaved.
std::vector<int16_t> ReadCapture(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
        samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    }
    return samples;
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

// The click's "mouseup" plays the movie; the movie's messages come back to
// the card's script, which keeps them in order as its card's name and saves
// a copy of the stack when the play has stopped.
TEST(MovieOnACard, PlayedByTheScriptItShowsItsFramesSoundsItsToneAndTellsTheScript) {
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("qrv-movie-play-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string stack = BuildMovieStack(folder,
                                              "on mouseup\n"
                                              "  play movie 1\n"
                                              "end mouseup\n"
                                              "on streamarrived\n"
                                              "  heard \"streamarrived\"\n"
                                              "end streamarrived\n"
                                              "on playstarted\n"
                                              "  heard \"playstarted\"\n"
                                              "end playstarted\n"
                                              "on playstopped\n"
                                              "  heard \"playstopped\"\n"
                                              "end playstopped\n"
                                              "on heard what\n"
                                              "  global gHeard\n"
                                              "  put what & \",\" after gHeard\n"
                                              "  set the name of this card to gHeard\n"
                                              "  if what is \"playstopped\" then save a copy as \"HEARD.STA\"\n"
                                              "end heard\n");
    ASSERT_FALSE(HasFailure());

    const std::string click = "click " + std::to_string(kCardLeft + 300) + " " + std::to_string(kCardTop + 250);
    PlayerRun run = RunPlayer({"wait 500", click, "wait 750", "snapshot green.png", "wait 500", "snapshot blue.png",
                               "wait 500", "snapshot yellow.png", "wait 1500", "snapshot after.png", "quit"},
                              {stack},
                              {"QRV_SCREEN=640x480x24", "QRV_MOVIE_ENGINE=ffmpeg", "QRV_AUDIO_OUT=capture.wav"});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    // Each snapshot falls in the middle of a colour's half second.
    const struct {
        const char* snapshot;
        const char* frame;
    } rows[] = {{"green.png", "frame_750.png"}, {"blue.png", "frame_1250.png"}, {"yellow.png", "frame_1750.png"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.snapshot);
        const backend::RgbImage shown = ReadSnapshot(run, row.snapshot);
        backend::RgbImage frame;
        std::string error;
        ASSERT_TRUE(backend::ReadPng(MovieFolder() + row.frame, frame, error)) << error;
        EXPECT_LE(WorstDifference(shown, frame), 8);
    }

    // The script heard each message once, "playstopped" last, before the
    // run's end. The start comes on a tick, and ticks come while a script
    // runs too, so "playstarted" may be heard within the handler of
    // "streamarrived", before its first line is done.
    const std::string heard = ListStack(run.folder + "/HEARD.STA");
    const bool inOrder = heard.find("name \"streamarrived,playstarted,playstopped,\"") != std::string::npos;
    const bool startedWithin = heard.find("name \"playstarted,streamarrived,playstopped,\"") != std::string::npos;
    EXPECT_TRUE(inOrder || startedWithin) << heard;

    // The capture holds the movie's 440 Hz tone: about 880 sign changes a
    // second over its two seconds, in the left channel.
    const std::vector<int16_t> sound = ReadCapture(run.folder + "/capture.wav");
    int crossings = 0;
    int loudest = 0;
    size_t firstHeard = sound.size();
    size_t lastHeard = 0;
    for (size_t i = 2; i < sound.size(); i += 2) {
        if ((sound[i - 2] < 0) != (sound[i] < 0)) ++crossings;
        loudest = std::max(loudest, std::abs(int{sound[i]}));
        if (sound[i] != 0) {
            firstHeard = std::min(firstHeard, i);
            lastHeard = i;
        }
    }
    ASSERT_LT(firstHeard, lastHeard);
    const double heardSeconds = static_cast<double>(lastHeard - firstHeard) / 2 / 44100;
    EXPECT_NEAR(heardSeconds, 2.0, 0.1);
    EXPECT_NEAR(crossings / heardSeconds, 880, 30);
    EXPECT_GT(loudest, 1000);
    std::filesystem::remove_all(folder);
}
