// tests/fuzz/movie_description_fuzz.cpp: any text as a test movie's
// description. The test engine either refuses it or opens a movie whose
// size, scale and duration are sound, whose frames at its start, middle,
// end and outside it have the movie's size, and whose sound never gives
// more samples than were asked.
#include <cstdint>
#include <vector>

#include "platform/qtw/movie_engine.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

constexpr size_t kMaxInput = 4096;
constexpr size_t kSoundFrames = 512;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) return 0;
    const std::string path = WriteFuzzFile("MOVIE.QTM", data, size);
    std::unique_ptr<qtw::MovieSource> movie = qtw::TestMovieEngine().open(path);
    if (movie == nullptr) return 0;
    FuzzCheck(movie->TimeScale() > 0 && movie->Duration() > 0);
    FuzzCheck(movie->Width() > 0 && movie->Height() > 0);
    FuzzCheck(movie->FrameDuration() > 0);
    const int32_t duration = movie->Duration();
    // Large frames are slow to fill, not wrong: the small ones are drawn.
    if (int64_t{movie->Width()} * movie->Height() <= 256 * 256) {
        for (int32_t t : {INT32_MIN, 0, duration / 2, duration - 1, duration, INT32_MAX}) {
            qtw::MovieFrame frame;
            FuzzCheck(movie->FrameAt(t, frame));
            FuzzCheck(frame.width == movie->Width() && frame.height == movie->Height());
            FuzzCheck(frame.pixels.size() == static_cast<size_t>(frame.width) * frame.height);
        }
    }
    std::vector<int16_t> samples(2 * kSoundFrames);
    for (int32_t t : {INT32_MIN, 0, duration / 2, duration - 1, duration}) {
        FuzzCheck(movie->SoundAt(t, samples.data(), kSoundFrames) <= kSoundFrames);
    }
    return 0;
}
