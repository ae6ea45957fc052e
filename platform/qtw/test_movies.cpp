// platform/qtw/test_movies.cpp: the test engine's movies, read from a short
// description (platform/qtw/movie_engine.h): solid frames of listed
// colours over equal spans, and a tone, so that what plays at any time is
// known exactly.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/qtw/movie_engine.h"

namespace qtw {
namespace {

// Makes movies whose picture and sound are computed from the time asked for, with nothing decoded
// or stored. OpenTestMovie checks the first line of the description, lets each later line replace
// one default of a TestMovie, and answers null if a line or the final set of values is unusable.
// The checks there keep scale, duration and frames above zero and the colour list filled, which
// the divisions in FrameAt and SoundAt rely on. TestMovieEngine hands that opener to the engine's
// users.
constexpr uint32_t kTestEngineVersion = 0x2100;
constexpr int kLargestSide = 4096;
// Sample pairs a second, whatever the movie's own time scale.
constexpr int32_t kSoundRate = 44100;

class TestMovie : public MovieSource {
public:
    // The defaults make one second (600 units at 600 a second) of a single red frame without
    // sound.
    int32_t scale = 600;
    int32_t duration = 600;
    int width = 160;
    int height = 120;
    int frames = 1;
    std::vector<uint32_t> colors{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0xFFFFFF, 0x808080};
    int tone = 0;

    int32_t TimeScale() const override { return scale; }
    int32_t Duration() const override { return duration; }
    int Width() const override { return width; }
    int Height() const override { return height; }
    // Rounds down but never to 0: 600 units over 7 frames gives 85, and 3 units over 10 frames
    // gives 1.
    int32_t FrameDuration() const override { return std::max<int32_t>(1, duration / frames); }
    bool FrameAt(int32_t t, MovieFrame& frame) override {
        const int64_t clamped = std::clamp<int64_t>(t, 0, duration);
        // With duration 600 and 4 frames, time 299 gives frame 1 and 300 gives frame 2. Time 600
        // would give 4, one past the last, so it is held at 3.
        const int index = std::min<int64_t>(frames - 1, clamped * frames / duration);
        frame.width = width;
        frame.height = height;
        // Colours repeat when there are more frames than colours: with the default eight, frame 8
        // is red again.
        frame.pixels.assign(static_cast<size_t>(width) * height, colors[index % colors.size()]);
        return true;
    }
    bool HasSound() const override { return tone > 0; }
    // count is in stereo pairs, so samples must have room for twice as many values. Answers the
    // pairs written, fewer near the end and 0 outside the movie.
    size_t SoundAt(int32_t t, int16_t* samples, size_t count) override {
        if (tone <= 0 || t < 0 || t >= duration) return 0;
        // Times become sample positions: at scale 600, time 300 is sample 22050.
        const int64_t first = int64_t{t} * kSoundRate / scale;
        const int64_t last = int64_t{duration} * kSoundRate / scale;
        const size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), last - first));
        for (size_t i = 0; i < n; ++i) {
            // The phase comes from the position in the movie, not from the start of the call, so
            // blocks that follow one another join without a jump.
            const double phase = 2.0 * M_PI * tone * static_cast<double>(first + static_cast<int64_t>(i)) / kSoundRate;
            const auto value = static_cast<int16_t>(std::lround(8000.0 * std::sin(phase)));
            samples[2 * i] = value;
            samples[2 * i + 1] = value;
        }
        return n;
    }
};

std::unique_ptr<MovieSource> OpenTestMovie(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line) || line.rfind("qrv test movie", 0) != 0) return nullptr;
    auto movie = std::make_unique<TestMovie>();
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        // Blank lines and lines starting with # are passed over.
        if (!(words >> key) || key[0] == '#') continue;
        if (key == "scale") {
            words >> movie->scale;
        } else if (key == "duration") {
            words >> movie->duration;
        } else if (key == "size") {
            words >> movie->width >> movie->height;
        } else if (key == "frames") {
            words >> movie->frames;
        } else if (key == "tone") {
            words >> movie->tone;
        } else if (key == "colors") {
            // A colour list replaces the default one and does not add to it.
            movie->colors.clear();
            std::string hex;
            while (words >> hex) movie->colors.push_back(static_cast<uint32_t>(std::strtoul(hex.c_str(), nullptr, 16)));
        } else {
            return nullptr;
        }
        // The colour loop always finishes by failing at the end of the line, so a failure there is
        // accepted. A failure with text still unread means a malformed number and refuses the
        // movie.
        if (words.fail() && !words.eof()) return nullptr;
    }
    // A description that cannot make a movie is no movie.
    if (movie->scale <= 0 || movie->duration <= 0 || movie->frames <= 0 || movie->colors.empty() ||
        movie->width <= 0 || movie->height <= 0 || movie->width > kLargestSide || movie->height > kLargestSide) {
        return nullptr;
    }
    return movie;
}

}  // namespace

const MovieEngine& TestMovieEngine() {
    static const MovieEngine engine{"test", 0, kTestEngineVersion, {}, OpenTestMovie};
    return engine;
}

}  // namespace qtw
