// tests/platform/media/media_fixture.h: helpers of the media tests: a
// recorder of wave-output callbacks and PCM buffers to play.
#pragma once
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/mmsystem/mmsystem.h"

namespace media_test {

// What one callback was told, and on which thread.
struct CallbackEvent {
    UINT message;
    DWORD_PTR instance;
    WAVEHDR* header;
    std::thread::id thread;
    uint64_t framesRendered;  // by the device when the callback ran
};

// Records every callback; pass &recorder as the instance data and
// &CallbackRecorder::Proc as the callback.
class CallbackRecorder {
public:
    static void Proc(HWAVEOUT hwo, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR);
    std::vector<CallbackEvent> Events();
    std::vector<WAVEHDR*> DoneHeaders();

private:
    std::mutex lock_;
    std::vector<CallbackEvent> events_;
};

// A 16-bit PCM buffer of frames and a header over it, prepared by hand.
struct Buffer16 {
    std::vector<int16_t> samples;
    WAVEHDR header{};
    explicit Buffer16(std::vector<int16_t> values, DWORD flags = 0, DWORD loops = 0);
};

PCMWAVEFORMAT PcmFormat(int channels, int bitsPerSample, DWORD rate);
// Opens device 0 with the recorder as callback; fails the test when it cannot.
HWAVEOUT OpenRecorded(CallbackRecorder& recorder, const PCMWAVEFORMAT& format);
// The left (0) or right (1) samples of a capture.
std::vector<int16_t> Channel(const std::vector<int16_t>& capture, int channel);
// `count` mono samples of constant value.
std::vector<int16_t> Constant(int16_t value, size_t count);
// 0, 1, 2, ... count - 1, plus `first`.
std::vector<int16_t> Ramp(int16_t first, size_t count);

}  // namespace media_test
