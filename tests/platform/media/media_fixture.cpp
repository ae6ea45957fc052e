// tests/platform/media/media_fixture.cpp: helpers of the media tests.
#include "tests/platform/media/media_fixture.h"

#include <gtest/gtest.h>

#include "platform/backend/audio.h"

namespace media_test {

void CallbackRecorder::Proc(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                            DWORD_PTR) {
    auto* self = reinterpret_cast<CallbackRecorder*>(instance);
    std::lock_guard<std::mutex> hold(self->lock_);
    self->events_.push_back({message, instance, reinterpret_cast<WAVEHDR*>(param1),
                             std::this_thread::get_id(), backend::HeadlessAudioFramesRendered()});
}

std::vector<CallbackEvent> CallbackRecorder::Events() {
    std::lock_guard<std::mutex> hold(lock_);
    return events_;
}

std::vector<WAVEHDR*> CallbackRecorder::DoneHeaders() {
    std::vector<WAVEHDR*> done;
    for (const CallbackEvent& event : Events()) {
        if (event.message == WOM_DONE) {
            done.push_back(event.header);
        }
    }
    return done;
}

Buffer16::Buffer16(std::vector<int16_t> values, DWORD flags, DWORD loops)
    : samples(std::move(values)) {
    header.lpData = reinterpret_cast<LPSTR>(samples.data());
    header.dwBufferLength = static_cast<DWORD>(samples.size() * sizeof(int16_t));
    header.dwFlags = WHDR_PREPARED | flags;
    header.dwLoops = loops;
}

PCMWAVEFORMAT PcmFormat(int channels, int bitsPerSample, DWORD rate) {
    PCMWAVEFORMAT format{};
    format.wf.wFormatTag = WAVE_FORMAT_PCM;
    format.wf.nChannels = static_cast<WORD>(channels);
    format.wf.nSamplesPerSec = rate;
    format.wf.nBlockAlign = static_cast<WORD>(channels * bitsPerSample / 8);
    format.wf.nAvgBytesPerSec = rate * format.wf.nBlockAlign;
    format.wBitsPerSample = static_cast<WORD>(bitsPerSample);
    return format;
}

HWAVEOUT OpenRecorded(CallbackRecorder& recorder, const PCMWAVEFORMAT& format) {
    HWAVEOUT handle = nullptr;
    EXPECT_EQ(waveOutOpen(&handle, 0, &format.wf, reinterpret_cast<DWORD_PTR>(&CallbackRecorder::Proc),
                          reinterpret_cast<DWORD_PTR>(&recorder), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    return handle;
}

std::vector<int16_t> Channel(const std::vector<int16_t>& capture, int channel) {
    std::vector<int16_t> samples;
    for (size_t i = static_cast<size_t>(channel); i < capture.size(); i += 2) {
        samples.push_back(capture[i]);
    }
    return samples;
}

std::vector<int16_t> Constant(int16_t value, size_t count) { return std::vector<int16_t>(count, value); }

std::vector<int16_t> Ramp(int16_t first, size_t count) {
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        samples[i] = static_cast<int16_t>(first + static_cast<int16_t>(i));
    }
    return samples;
}

}  // namespace media_test
