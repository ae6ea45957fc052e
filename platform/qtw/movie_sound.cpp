// platform/qtw/movie_sound.cpp: a movie's sound, played through wave output
// while the movie plays forward at normal speed, from the movie's time as
// the play started; other rates are silent. A device that another sound
// holds leaves the movie silent. Buffers are refilled by the controller's
// periodic work, so the sound keeps to the movie clock.
#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "platform/mmsystem/mmsystem.h"
#include "platform/qtw/movie_records.h"

namespace qtw {
namespace {

constexpr int32_t kSoundRate = 44100;
constexpr size_t kBufferFrames = 4410;  // 100 ms
constexpr int kBufferCount = 4;
constexpr int32_t kNormalRate = 0x10000;

struct MovieSound {
    HWAVEOUT out = nullptr;
    std::array<WAVEHDR, kBufferCount> headers{};
    std::array<std::vector<int16_t>, kBufferCount> samples;
    int64_t nextFrame = 0;  // the movie's sample frame the next buffer starts at
    bool ended = false;
};

std::map<uint32_t, MovieSound>& Sounds() {
    static std::map<uint32_t, MovieSound> sounds;
    return sounds;
}

// Fills and writes buffer i; false when the movie's sound has ended.
bool Queue(MovieRecord& m, MovieSound& s, int i) {
    std::vector<int16_t>& buffer = s.samples[i];
    buffer.assign(kBufferFrames * 2, 0);
    const int32_t scale = m.source->TimeScale();
    const auto t = static_cast<int32_t>(s.nextFrame * scale / kSoundRate);
    const size_t got = m.source->SoundAt(t, buffer.data(), kBufferFrames);
    if (got == 0) return false;
    for (int16_t& sample : buffer) sample = static_cast<int16_t>(sample * m.volume / 255);
    s.nextFrame += static_cast<int64_t>(got);
    WAVEHDR& h = s.headers[i];
    h = WAVEHDR{};
    h.lpData = reinterpret_cast<LPSTR>(buffer.data());
    h.dwBufferLength = static_cast<DWORD>(got * 4);
    waveOutPrepareHeader(s.out, &h, sizeof h);
    waveOutWrite(s.out, &h, sizeof h);
    return true;
}

}  // namespace

void FollowMovieSound(uint32_t movie) {
    MovieRecord* m = MovieOf(movie);
    if (m == nullptr || m->rate != kNormalRate || !m->source->HasSound()) {
        StopMovieSound(movie);
        return;
    }
    auto found = Sounds().find(movie);
    if (found == Sounds().end()) {
        MovieSound s;
        PCMWAVEFORMAT format{{WAVE_FORMAT_PCM, 2, kSoundRate, kSoundRate * 4, 4}, 16};
        // A busy device: the movie plays silent.
        if (waveOutOpen(&s.out, WAVE_MAPPER, &format.wf, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) s.out = nullptr;
        s.nextFrame = static_cast<int64_t>(m->anchorTime * kSoundRate / m->source->TimeScale());
        found = Sounds().emplace(movie, std::move(s)).first;
        if (found->second.out == nullptr) return;
        for (int i = 0; i < kBufferCount && !found->second.ended; ++i) found->second.ended = !Queue(*m, found->second, i);
        return;
    }
    MovieSound& s = found->second;
    if (s.out == nullptr) return;
    for (int i = 0; i < kBufferCount && !s.ended; ++i) {
        WAVEHDR& h = s.headers[i];
        if ((h.dwFlags & WHDR_DONE) == 0) continue;
        waveOutUnprepareHeader(s.out, &h, sizeof h);
        s.ended = !Queue(*m, s, i);
    }
}

void StopMovieSound(uint32_t movie) {
    const auto found = Sounds().find(movie);
    if (found == Sounds().end()) return;
    MovieSound& s = found->second;
    if (s.out != nullptr) {
        waveOutReset(s.out);
        for (WAVEHDR& h : s.headers) {
            if ((h.dwFlags & WHDR_PREPARED) != 0) waveOutUnprepareHeader(s.out, &h, sizeof h);
        }
        waveOutClose(s.out);
    }
    Sounds().erase(found);
}

}  // namespace qtw
