// platform/mmsystem/wave_stream.cpp: one queue of wave headers, played in
// order with their loops and converted to the device's rate and format.
#include <algorithm>
#include <cstring>

#include "platform/mmsystem/mmsystem_internal.h"

namespace mmsystem {

namespace {

// Headers are read one source frame at a time, and mixing slides between two neighbouring frames
// by a fixed-point step. Reading past a header's end marks it done and lists it for the caller to
// report, except in a loop, which keeps its headers until the last pass. Samples of either width
// become stereo in the 16-bit range on the way.
constexpr uint64_t kOne = uint64_t{1} << 32;  // 1.0 in 32.32 fixed point

// Level 0xFFFF leaves the sample as it is; 0x8000 turns 10000 into 5000. The cast to 64 bits keeps
// the product signed, where int32_t times DWORD would be unsigned and spoil negative samples.
int32_t ApplyLevel(int32_t sample, DWORD level) {
    return static_cast<int32_t>(static_cast<int64_t>(sample) * level / 0xFFFF);
}

}  // namespace

bool ReadPcmFormat(const WAVEFORMAT* format, PcmFormat& out) {
    if (format == nullptr || format->wFormatTag != WAVE_FORMAT_PCM) {
        return false;
    }
    // The sample width lies behind the WAVEFORMAT part, so a caller with the PCM tag must pass a
    // whole PCMWAVEFORMAT.
    const auto* pcm = reinterpret_cast<const PCMWAVEFORMAT*>(format);
    PcmFormat facts;
    facts.channels = format->nChannels;
    facts.bitsPerSample = pcm->wBitsPerSample;
    facts.sampleRate = format->nSamplesPerSec;
    if ((facts.channels != 1 && facts.channels != 2) ||
        (facts.bitsPerSample != 8 && facts.bitsPerSample != 16) || facts.sampleRate == 0 ||
        facts.sampleRate > kMaxStreamRate || format->nBlockAlign != facts.BlockAlign()) {
        return false;
    }
    // Written only on success; a refused format leaves the caller's value alone.
    out = facts;
    return true;
}

// A stream of 11025 on a device of 44100 gets a step of 0.25, so each source frame spans four
// device frames.
WaveStream::WaveStream(uint64_t id, const PcmFormat& format, int deviceRate)
    : id_(id), format_(format), step_((uint64_t{format.sampleRate} << 32) / deviceRate) {}

void WaveStream::Write(WAVEHDR* header) {
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    queue_.push_back(header);
}

void WaveStream::Finish(WAVEHDR* header, std::vector<FinishedHeader>& finished) {
    header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    finished.push_back({id_, header});
}

void WaveStream::Reset(std::vector<FinishedHeader>& finished) {
    for (WAVEHDR* header : queue_) {
        Finish(header, finished);
    }
    queue_.clear();
    current_ = 0;
    byteOffset_ = 0;
    isLooping_ = false;
    // A reset also ends a pause, so headers written next play without a restart.
    isPaused_ = false;
    hasA_ = hasB_ = false;
    fraction_ = 0;
}

bool WaveStream::NextSourceFrame(int32_t frame[2], std::vector<FinishedHeader>& finished) {
    const DWORD blockAlign = static_cast<DWORD>(format_.BlockAlign());
    while (current_ < queue_.size()) {
        WAVEHDR* header = queue_[current_];
        // Outside a loop current_ is 0, so a loop starts at the queue's front. The isLooping_ test
        // keeps a rewind from setting the count again. A dwLoops of 0 plays once.
        if (byteOffset_ == 0 && !isLooping_ && (header->dwFlags & WHDR_BEGINLOOP)) {
            isLooping_ = true;
            loopsLeft_ = std::max<DWORD>(header->dwLoops, 1);
            loopPassHadFrames_ = false;
        }
        // The length is tested first because the unsigned subtraction would wrap. With 10 bytes
        // and frames of 4, offsets 0 and 4 play; 8 is past 6, so the last 2 bytes are dropped.
        if (header->dwBufferLength >= blockAlign &&
            byteOffset_ <= header->dwBufferLength - blockAlign) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(header->lpData) + byteOffset_;
            for (int channel = 0; channel < format_.channels; ++channel) {
                if (format_.bitsPerSample == 8) {
                    // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and
                    // 255 becomes 32512.
                    frame[channel] = (static_cast<int32_t>(bytes[channel]) - 128) * 256;
                } else {
                    int16_t sample;
                    // Copied bytewise, as the caller's buffer may not be aligned for 16-bit reads.
                    std::memcpy(&sample, bytes + 2 * channel, 2);
                    frame[channel] = sample;
                }
            }
            if (format_.channels == 1) {
                frame[1] = frame[0];
            }
            byteOffset_ += blockAlign;
            loopPassHadFrames_ = true;
            return true;
        }
        // This header is played out (a partial frame at its end is skipped).
        byteOffset_ = 0;
        if (!isLooping_) {
            Finish(header, finished);
            queue_.pop_front();
            continue;
        }
        if (!(header->dwFlags & WHDR_ENDLOOP)) {
            // If the loop's end is not written yet, current_ reaches the queue's size and reading
            // stops there until another header arrives.
            ++current_;
            continue;
        }
        // A loop of empty headers would never end: one pass of it is enough.
        if (--loopsLeft_ > 0 && loopPassHadFrames_) {
            // With dwLoops at 3 the count falls to 2 and 1, rewinding each time, then to 0: three
            // passes.
            current_ = 0;
            loopPassHadFrames_ = false;
            continue;
        }
        isLooping_ = false;
        // The loop's headers all finish together, in order, only after the last pass.
        for (size_t i = 0; i <= current_; ++i) {
            Finish(queue_.front(), finished);
            queue_.pop_front();
        }
        current_ = 0;
    }
    return false;
}

void WaveStream::Mix(int32_t* mix, int frameCount, DWORD volume,
                     std::vector<FinishedHeader>& finished) {
    const DWORD left = LOWORD(volume);
    const DWORD right = HIWORD(volume);
    for (int i = 0; i < frameCount; ++i) {
        if (!hasA_) {
            // Nothing more is queued: silence until the next write.
            if (!NextSourceFrame(a_, finished)) {
                return;
            }
            hasA_ = true;
            hasB_ = NextSourceFrame(b_, finished);
            fraction_ = 0;
        }
        int32_t frame[2];
        for (int channel = 0; channel < 2; ++channel) {
            // With no next frame the last one is held. Between 100 and 200 at a fraction of 0.25
            // the result is 125.
            const int64_t to = hasB_ ? b_[channel] : a_[channel];
            const int64_t delta = (to - a_[channel]) * static_cast<int64_t>(fraction_);
            frame[channel] = a_[channel] + static_cast<int32_t>(delta >> 32);
        }
        mix[2 * i] += ApplyLevel(frame[0], left);
        mix[2 * i + 1] += ApplyLevel(frame[1], right);
        fraction_ += step_;
        // A step above 1.0 can use up several source frames here. When b is missing, a runs out
        // too, and the next write starts with a fresh pair.
        while (fraction_ >= kOne && hasA_) {
            fraction_ -= kOne;
            a_[0] = b_[0];
            a_[1] = b_[1];
            hasA_ = hasB_;
            if (hasA_) {
                hasB_ = NextSourceFrame(b_, finished);
            }
        }
    }
}

}  // namespace mmsystem
