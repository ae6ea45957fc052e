// tests/platform/qtw/movie_engine_test.cpp: the ffmpeg movie engine through
// the toolbox and controller dispatchers: an MP4 made by Debian's ffmpeg
// (movies/make_movie.sh) opens with its duration, time scale and box; its
// frames at chosen times match, within a small tolerance, the frames ffmpeg
// itself decodes there; its sound is the tone under it; a controller plays
// it on the virtual clock; files that are no movie fail to open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "platform/backend/audio.h"
#include "platform/backend/clock.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/backend/png_image.h"
#include "platform/qtw/movie_engine.h"
#include "platform/qtw/qtw.h"
#include "tests/platform/gdi/gdi_fixture.h"

using namespace gdi_test;

namespace {

// Drives the ffmpeg engine through numbered toolbox and controller calls and compares the answers
// with known times, decoded pictures and a known tone. The fixture starts the engine, enters the
// toolbox and keeps the handle of each movie and registered controller, so that cleanup can
// release them after a test that stopped early. Movie time counts 600 units a second and the
// sample movie lasts 1200. Playback is moved only by advancing the virtual clock, which makes the
// positions exact. Sound is checked twice: read straight from the engine, and captured from wave
// output while a controller plays.
std::string MoviePath(const char* name) { return std::string(QRV_SOURCE_DIR) + "/tests/platform/qtw/movies/" + name; }

class FfmpegMovies : public testing::Test {
protected:
    // The variable names ffmpeg while the engine starts and is set to test before the toolbox is
    // entered. An ASSERT that fails here keeps the test body from running.
    void SetUp() override {
        setenv("QRV_MOVIE_ENGINE", "ffmpeg", 1);
        uint32_t version = 0;
        ASSERT_EQ(StartMovieEngine(&version), 0);
        EXPECT_GE(version, 0x2001u);
        setenv("QRV_MOVIE_ENGINE", "test", 1);
        ASSERT_EQ(MovieToolboxCall(11), 0);
    }
    void TearDown() override {
        // Controllers are released before the movies, since each was made on one of them.
        for (uint32_t controller : controllers_) MovieToolboxCall(55, controller);
        for (uint32_t movie : movies_) MovieToolboxCall(7, movie);
    }
    // The movie of the file, or 0 with the failing entry's answer in error.
    uint32_t Open(const std::string& path, intptr_t* error = nullptr) {
        // Stays 0 when the file does not open; the call below fills it in through its address.
        uint16_t file = 0;
        intptr_t answer = MovieToolboxCall(44, reinterpret_cast<intptr_t>(path.c_str()), reinterpret_cast<intptr_t>(&file), 0);
        uint32_t movie = 0;
        if (answer == 0) {
            // Reached only when the file opened, so a failed open keeps its own answer instead of
            // being overwritten by this one.
            answer = MovieToolboxCall(42, reinterpret_cast<intptr_t>(&movie), file, 0, 0, 0, 0, 0, 0);
            // The file is closed whether or not a movie came of it. A movie that did open must
            // therefore go on working without this file number.
            EXPECT_EQ(MovieToolboxCall(2, file), 0);
        }
        if (error != nullptr) *error = answer;
        // A zero is not recorded, so TearDown never releases a movie that did not open.
        if (movie != 0) movies_.push_back(movie);
        return movie;
    }
    std::vector<uint32_t> movies_;
    std::vector<uint32_t> controllers_;
};

TEST_F(FfmpegMovies, AnMp4OpensWithItsDurationTimeScaleAndBox) {
    UseScreen(64, 48, 24);
    const uint32_t movie = Open(MoviePath("four_colours.mp4"));
    ASSERT_NE(movie, 0u);
    EXPECT_EQ(MovieToolboxCall(28, movie), 600);
    // 1200 units at 600 a second make two seconds.
    EXPECT_EQ(MovieToolboxCall(18, movie), 1200);
    RECT box{};
    ASSERT_EQ(MovieToolboxCall(15, movie, reinterpret_cast<intptr_t>(&box)), 0);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 96);
    EXPECT_EQ(box.bottom, 72);
}

TEST_F(FfmpegMovies, FramesMatchWhatFfmpegDecodesAtTheSameTimes) {
    UseScreen(200, 200, 24);
    const uint32_t movie = Open(MoviePath("four_colours.mp4"));
    ASSERT_NE(movie, 0u);
    // In order and out of order: decoding on and seeking back.
    for (int ms : {250, 750, 1250, 1750, 250, 1250, 750}) {
        SCOPED_TRACE(ms);
        backend::RgbImage expected;
        std::string error;
        ASSERT_TRUE(backend::ReadPng(MoviePath(("frame_" + std::to_string(ms) + ".png").c_str()), expected, error))
            << error;
        MemoryCanvas canvas(96, 72, 24);
        // Milliseconds become movie time before the call: 250 gives 150 and 1750 gives 1050.
        const intptr_t picture = MovieToolboxCall(20, movie, ms * 600 / 1000);
        ASSERT_NE(picture, 0);
        const RECT at{0, 0, 96, 72};
        ASSERT_EQ(MovieToolboxCall(9, reinterpret_cast<intptr_t>(canvas.dc), picture, reinterpret_cast<intptr_t>(&at), 0, 0), 0);
        EXPECT_EQ(MovieToolboxCall(40, picture), 0);
        int worst = 0;
        // Every seventh pixel each way is enough: 11 rows of 14 columns, 154 pixels a frame.
        for (int y = 0; y < 72; y += 7) {
            for (int x = 0; x < 96; x += 7) {
                const COLORREF got = GetPixel(canvas.dc, x, y);
                // Three bytes a pixel with no padding between rows: in a picture 96 wide, pixel
                // (7, 7) starts at (7 * 96 + 7) * 3 = 2037.
                const uint8_t* want = &expected.rgb[static_cast<size_t>((y * expected.width + x) * 3)];
                worst = std::max({worst, std::abs(GetRValue(got) - want[0]), std::abs(GetGValue(got) - want[1]),
                                  std::abs(GetBValue(got) - want[2])});
            }
        }
        // worst is the largest difference in a single channel of the sampled pixels, not an
        // average, so one badly wrong pixel fails the frame.
        EXPECT_LE(worst, 8);
    }
}

TEST_F(FfmpegMovies, TheSoundIsTheToneUnderTheMovie) {
    // Goes to the engine without the toolbox, so the movie is owned by this pointer and not by the
    // fixture's list.
    const std::unique_ptr<qtw::MovieSource> movie = qtw::FfmpegMovieEngine()->open(MoviePath("four_colours.mp4"));
    ASSERT_NE(movie, nullptr);
    ASSERT_TRUE(movie->HasSound());
    // One second from half a second in: 440 cycles, 880 crossings of zero.
    std::vector<int16_t> samples(44100 * 2);
    // The count is in frames of a left and a right sample, so 44100 frames fill all 88200 places
    // in the vector.
    ASSERT_EQ(movie->SoundAt(300, samples.data(), 44100), 44100u);
    int crossings = 0;
    int loudest = 0;
    // Steps over the right channel: i is a left sample and i - 2 the left sample before it.
    for (size_t i = 2; i < samples.size(); i += 2) {
        if ((samples[i - 2] < 0) != (samples[i] < 0)) ++crossings;
        loudest = std::max(loudest, std::abs(int{samples[i]}));
        // The tone is expected to be the same on both sides, which is why counting crossings on
        // the left is enough.
        EXPECT_EQ(samples[i], samples[i + 1]);
    }
    EXPECT_NEAR(crossings, 880, 6);
    EXPECT_GT(loudest, 2000);
    // Past the end there is none.
    EXPECT_EQ(movie->SoundAt(1200, samples.data(), 100), 0u);
}

TEST_F(FfmpegMovies, AControllerPlaysTheMovieOnTheVirtualClockAndStopsAtItsEnd) {
    ASSERT_TRUE(ClockIsVirtual());
    UseScreen(64, 48, 24);
    const uint32_t movie = Open(MoviePath("four_colours.mp4"));
    ASSERT_NE(movie, 0u);
    RECT rect{0, 0, 96, 90};
    // The rectangle is 90 high although the movie is 72, so the box read below shows how the
    // controller shares out the height.
    const auto controller = static_cast<uint32_t>(MovieToolboxCall(56, movie, reinterpret_cast<intptr_t>(&rect), 2, 0, 0));
    ASSERT_NE(controller, 0u);
    controllers_.push_back(controller);
    EXPECT_EQ(MovieControllerCall(8, controller), 1);
    RECT box{};
    MovieToolboxCall(15, movie, reinterpret_cast<intptr_t>(&box));
    // The movie gets what the bar leaves of the rectangle, not its own 72 lines.
    EXPECT_EQ(box.bottom, 90 - kMovieControllerBarHeight);
    // The rate is fixed point with 16 fraction bits: 0x10000 is normal speed, 0x20000 double.
    ASSERT_EQ(MovieControllerCall(1, controller, 8, 0x10000), 0);
    AdvanceVirtualClock(1000);
    MovieControllerCall(9, controller);
    // 1000 ms at normal speed are 600 units.
    EXPECT_EQ(MovieToolboxCall(54, movie, 0), 600);
    int32_t flags = 0;
    MovieControllerCall(5, controller, reinterpret_cast<intptr_t>(&flags));
    EXPECT_EQ(flags & kMovieInfoPlaying, kMovieInfoPlaying);
    AdvanceVirtualClock(1500);
    // There is no periodic call between the clock's step and this query, yet the playing flag must
    // already be clear.
    MovieControllerCall(5, controller, reinterpret_cast<intptr_t>(&flags));
    EXPECT_EQ(flags & kMovieInfoPlaying, 0);
    // 2500 ms would be 1500 units; the time is held at the movie's end, 1200.
    EXPECT_EQ(MovieToolboxCall(54, movie, 0), 1200);
    // Stepping back one frame from the end lands a tenth of a second before it.
    MovieControllerCall(1, controller, 18, -1);
    EXPECT_EQ(MovieToolboxCall(54, movie, 0), 1140);
}

// Crossings of zero in the left channel, and its loudest sample.
std::pair<int, int> ToneOf(const std::vector<int16_t>& frames) {
    int crossings = 0;
    int loudest = 0;
    // Starting at the second frame means that an empty or one-frame capture answers {0, 0} without
    // reading before the start.
    for (size_t i = 2; i < frames.size(); i += 2) {
        // Zero counts with the positive side, so a wave that passes exactly through zero is
        // counted once and not twice.
        if ((frames[i - 2] < 0) != (frames[i] < 0)) ++crossings;
        loudest = std::max(loudest, std::abs(int{frames[i]}));
    }
    return {crossings, loudest};
}

TEST_F(FfmpegMovies, ThePlayingMovieSoundsThroughWaveOutputOnlyAtNormalSpeedAndWhenTheDeviceIsFree) {
    struct Row {
        const char* name;
        int32_t rate;
        bool holdDevice;
        bool sounds;
    };
    const Row rows[] = {
        {"normal speed", 0x10000, false, true},
        {"double speed", 0x20000, false, false},
        {"another sound holds the device", 0x10000, true, false},
    };
    UseScreen(64, 48, 24);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row has a movie and controller of its own. The earlier ones stay open until
        // TearDown, but stand still.
        const uint32_t movie = Open(MoviePath("four_colours.mp4"));
        ASSERT_NE(movie, 0u);
        RECT rect{0, 0, 96, 72};
        const auto controller =
            static_cast<uint32_t>(MovieToolboxCall(56, movie, reinterpret_cast<intptr_t>(&rect), 10, 0, 0));
        ASSERT_NE(controller, 0u);
        controllers_.push_back(controller);
        HWAVEOUT other = nullptr;
        if (row.holdDevice) {
            // The block is two channels of 16 bits, 4 bytes, hence 44100 * 4 bytes a second.
            PCMWAVEFORMAT format{{WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4}, 16};
            // Taken before the movie starts, so that the controller finds the device busy when it
            // begins to play.
            ASSERT_EQ(waveOutOpen(&other, WAVE_MAPPER, &format.wf, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
        }
        // Capture starts ahead of the play action so that it takes in the first samples, and
        // afresh in each row.
        backend::StartHeadlessAudioCapture();
        MovieControllerCall(1, controller, 8, row.rate);
        // Half a second of periodic work, 10 ms apart.
        for (int i = 0; i < 50; ++i) {
            AdvanceVirtualClock(10);
            MovieControllerCall(9, controller);
        }
        // The time must advance even when nothing is heard: after 500 ms it is 300 at normal speed
        // and 600 at double.
        EXPECT_EQ(MovieToolboxCall(54, movie, 0), 300 * row.rate / 0x10000);
        const std::vector<int16_t> heard = backend::HeadlessAudioCapture();
        const auto [crossings, loudest] = ToneOf(heard);
        if (row.sounds) {
            // 440 Hz for about half a second: 440 crossings.
            EXPECT_NEAR(crossings, 440, 30);
            EXPECT_GT(loudest, 2000);
        } else {
            // Silence is judged by the loudest sample, so a capture that holds only zeros passes
            // as well as an empty one.
            EXPECT_EQ(loudest, 0);
        }
        // Rate 0 stops this movie; still playing, it could sound in the next row's capture.
        MovieControllerCall(1, controller, 8, 0);
        // Given back here because the next row may need the device free.
        if (other != nullptr) waveOutClose(other);
    }
}

TEST_F(FfmpegMovies, FilesThatAreNoMovieDoNotOpen) {
    const struct {
        const char* name;
        std::string path;
    } rows[] = {
        {"a text file", std::string(QRV_SOURCE_DIR) + "/tests/plugins/movies/three_colours.qtm"},
        {"a picture", MoviePath("frame_250.png")},
        {"missing", MoviePath("no_such.mp4")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        intptr_t error = 0;
        EXPECT_EQ(Open(row.path, &error), 0u);
        // The answer may come from either step of Open: opening the file or making a movie from
        // it. Only its being nonzero is required.
        EXPECT_NE(error, 0);
    }
}

}  // namespace
