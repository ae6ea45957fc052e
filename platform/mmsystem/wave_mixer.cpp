// platform/mmsystem/wave_mixer.cpp: the audio device's one source. Sums
// every wave stream and voice into 16-bit stereo and tells the callbacks of
// the headers that finished, after letting go of the lock so that a
// callback may write, reset or close.
#include <algorithm>

#include "platform/mmsystem/mmsystem_internal.h"

namespace mmsystem {

// Each render zeroes a 32-bit sum, lets unpaused streams and then the voices add to it, clamps it
// to 16 bits, and carries the finished headers out of the lock before delivering them. Streams and
// voices are held as bare pointers, so an owner must remove one before freeing it. The mixer is
// built at first use, when it also makes itself the device's source.
WaveMixer& WaveMixer::Get() {
    static WaveMixer mixer;
    return mixer;
}

WaveMixer::WaveMixer() : deviceRate_(backend::TheAudioDevice().SampleRate()) {
    backend::TheAudioDevice().SetSource(this);
}

// The device outlives the mixer (it was started first), so it must stop
// pulling before the mixer goes.
WaveMixer::~WaveMixer() { backend::TheAudioDevice().SetSource(nullptr); }

void WaveMixer::AddStream(WaveStream* stream, const StreamCallback& callback) {
    streams_.push_back({stream, callback});
}

// Headers of this stream that already wait for delivery stay in their list; Deliver finds no entry
// with their id and drops them.
void WaveMixer::RemoveStream(WaveStream* stream) {
    std::erase_if(streams_, [stream](const StreamEntry& entry) { return entry.stream == stream; });
}

void WaveMixer::AddVoice(WaveVoice* voice) {
    std::lock_guard<std::mutex> hold(lock_);
    voices_.push_back(voice);
}

void WaveMixer::RemoveVoice(WaveVoice* voice) {
    std::lock_guard<std::mutex> hold(lock_);
    std::erase(voices_, voice);
}

void WaveMixer::RunOnAudioThread(const std::function<void()>& task) {
    backend::TheAudioDevice().RunOnAudioThread(task);
}

void WaveMixer::Deliver(const std::vector<FinishedHeader>& finished) {
    for (const FinishedHeader& done : finished) {
        StreamCallback callback;
        {
            std::lock_guard<std::mutex> hold(lock_);
            // Looked up afresh for each header, since the callback before may have closed the
            // stream. The id is compared, not the address, which a newer stream could have been
            // given.
            auto found = std::find_if(streams_.begin(), streams_.end(), [&](const StreamEntry& e) {
                return e.stream->Id() == done.streamId;
            });
            if (found == streams_.end()) {
                continue;
            }
            // Copied so that the call below runs unlocked: lock_ is not recursive, and a callback
            // that writes another header takes it again.
            callback = found->callback;
        }
        if (callback.proc != nullptr) {
            callback.proc(callback.handle, WOM_DONE, callback.instance,
                          reinterpret_cast<DWORD_PTR>(done.header), 0);
        }
    }
}

void WaveMixer::Render(int16_t* frames, int frameCount) {
    std::vector<FinishedHeader> finished;
    {
        std::lock_guard<std::mutex> hold(lock_);
        mix_.assign(static_cast<size_t>(frameCount) * backend::kAudioChannels, 0);
        for (const StreamEntry& entry : streams_) {
            if (!entry.stream->IsPaused()) {
                entry.stream->Mix(mix_.data(), frameCount, deviceVolume_, finished_);
            }
        }
        for (WaveVoice* voice : voices_) {
            voice->Mix(mix_.data(), frameCount, deviceRate_);
        }
        // Two streams at 30000 sum to 60000, which becomes 32767 here; a bare cast would wrap it
        // to -5536.
        for (size_t i = 0; i < mix_.size(); ++i) {
            frames[i] = static_cast<int16_t>(std::clamp<int32_t>(mix_[i], -32768, 32767));
        }
        finished.swap(finished_);
    }
    Deliver(finished);
}

bool WaveMixer::IsSilent() {
    std::lock_guard<std::mutex> hold(lock_);
    return finished_.empty() &&
           std::all_of(voices_.begin(), voices_.end(), [](WaveVoice* voice) { return voice->IsSilent(); }) &&
           std::all_of(streams_.begin(), streams_.end(), [](const StreamEntry& entry) {
               // A paused stream counts as silent even with headers queued, because Render skips
               // it.
               return entry.stream->IsPaused() || entry.stream->IsIdle();
           });
}

}  // namespace mmsystem

void AddWaveVoice(WaveVoice* voice) { mmsystem::WaveMixer::Get().AddVoice(voice); }

void RemoveWaveVoice(WaveVoice* voice) { mmsystem::WaveMixer::Get().RemoveVoice(voice); }
