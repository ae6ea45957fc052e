// platform/qtw/movie_engine.h: what an engine gives the movie toolbox and
// controller: a movie source opened from a file, which knows its time scale,
// duration, size and frames, and may hold sound. Everything else (boxes,
// clocks, rates, loops, selection, the bar) is the toolbox's and the
// controller's, the same for every engine.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace qtw {

// A frame: width x height pixels, top row first, 0x00RRGGBB each.
struct MovieFrame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

class MovieSource {
public:
    virtual ~MovieSource() = default;
    virtual int32_t TimeScale() const = 0;
    virtual int32_t Duration() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // The time units one frame lasts; steps move by it.
    virtual int32_t FrameDuration() const = 0;
    // The frame showing at time t (clamped to the movie); false when it
    // cannot be decoded.
    virtual bool FrameAt(int32_t t, MovieFrame& frame) = 0;
    // Sound: 16-bit stereo samples at 44100 Hz from time t on; false when
    // the movie has none there.
    virtual bool HasSound() const { return false; }
    virtual size_t SoundAt(int32_t t, int16_t* samples, size_t frames) {
        (void)t;
        (void)samples;
        (void)frames;
        return 0;
    }
};

struct MovieEngine {
    const char* name;
    int32_t startError;  // 0 when the engine works here
    uint32_t version;
    uint32_t usedMessages[4];  // window messages its controllers use; 0 for none
    // Null when the file cannot be opened as a movie.
    std::unique_ptr<MovieSource> (*open)(const std::string& linuxPath);
};

// Whether the engine's controllers use this window message.
bool UsedWindowMessage(UINT message);

// The engine StartMovieEngine chose; null before it ran.
const MovieEngine* CurrentMovieEngine();
// The engines built in.
const MovieEngine& TestMovieEngine();
const MovieEngine* FfmpegMovieEngine();  // null where it is not built

// A test movie's description, a text file:
//   qrv test movie
//   scale 600          time units a second (default 600)
//   duration 1200      in time units (default 600)
//   size 160 120       the natural box (default 160 x 120)
//   frames 4           equal frames over the duration (default 1)
//   colors FF0000 00FF00 ...   frame i is colour i (cycled; default a
//                              list of eight)
//   tone 440           a sine tone in Hz under the whole movie (default none)
//
// QRV_MOVIE_ENGINE=test may add ":error=N,version=V,used=M+M..." (any of
// them; at most four used messages).
// The checker of QRV_MOVIE_ENGINE's value: empty when good.
std::string MovieEngineSettingProblem(const char* value);

}  // namespace qtw
