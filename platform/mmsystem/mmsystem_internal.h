// platform/mmsystem/mmsystem_internal.h: what the MMSYSTEM files share. The
// mixer is the audio device's one source: it sums the wave streams (each a
// queue of headers in one PCM format) and the voices, and hands finished
// headers to their callbacks once its lock is released.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/backend/audio.h"
#include "platform/mmsystem/mmsystem.h"

namespace mmsystem {

// The highest rate a stream may play at.
constexpr uint32_t kMaxStreamRate = 192000;

struct PcmFormat {
    int channels = 1;       // 1 or 2
    int bitsPerSample = 8;  // 8 or 16
    uint32_t sampleRate = 11025;
    int BlockAlign() const { return channels * bitsPerSample / 8; }
};

// Checks a format given to waveOutOpen; false for anything but 8- or 16-bit
// PCM, 1 or 2 channels, a rate of 1 to kMaxStreamRate and a block alignment
// that fits them.
bool ReadPcmFormat(const WAVEFORMAT* format, PcmFormat& out);

// A header that finished, and the stream it played on.
struct FinishedHeader {
    uint64_t streamId = 0;
    WAVEHDR* header = nullptr;
};

// One queue of headers, converted to the device rate by linear
// interpolation (sample for sample at the same rate). Every method runs
// under the mixer's lock.
class WaveStream {
public:
    WaveStream(uint64_t id, const PcmFormat& format, int deviceRate);
    uint64_t Id() const { return id_; }

    void Write(WAVEHDR* header);
    bool HasQueued() const { return !queue_.empty(); }
    // Nothing queued and no frame in hand: it mixes nothing.
    bool IsIdle() const { return queue_.empty() && !hasA_; }
    void SetPaused(bool isPaused) { isPaused_ = isPaused; }
    bool IsPaused() const { return isPaused_; }
    // Every queued header comes back done, in order; playing starts afresh.
    void Reset(std::vector<FinishedHeader>& finished);
    // Adds frameCount device frames, scaled by the volume (left low word,
    // right high word), to `mix`.
    void Mix(int32_t* mix, int frameCount, DWORD volume, std::vector<FinishedHeader>& finished);

private:
    bool NextSourceFrame(int32_t frame[2], std::vector<FinishedHeader>& finished);
    void Finish(WAVEHDR* header, std::vector<FinishedHeader>& finished);

    uint64_t id_;
    PcmFormat format_;
    uint64_t step_;  // source frames per device frame, 32.32 fixed point
    std::deque<WAVEHDR*> queue_;
    // Place in the queue: the header playing and the byte in it. While a
    // loop plays, it starts at queue_[0] and the headers up to current_
    // stay queued.
    size_t current_ = 0;
    DWORD byteOffset_ = 0;
    bool isLooping_ = false;
    DWORD loopsLeft_ = 0;
    bool loopPassHadFrames_ = false;
    bool isPaused_ = false;
    // Interpolation between source frames a and b, `fraction` of the way.
    int32_t a_[2] = {0, 0};
    int32_t b_[2] = {0, 0};
    bool hasA_ = false;
    bool hasB_ = false;
    uint64_t fraction_ = 0;
};

// Who hears of a stream's headers.
struct StreamCallback {
    WAVEOUTPROC proc = nullptr;
    HWAVEOUT handle = nullptr;
    DWORD_PTR instance = 0;
};

// The audio device's source. Its lock guards every stream, voice and the
// device volume.
class WaveMixer final : public backend::AudioSource {
public:
    // Starts the audio device at the first call.
    static WaveMixer& Get();
    std::mutex& Lock() { return lock_; }
    int DeviceRate() const { return deviceRate_; }

    // Under the lock. The mixer does not own the streams; ids are unique
    // among all streams ever made.
    uint64_t NewStreamId() { return nextStreamId_++; }
    void AddStream(WaveStream* stream, const StreamCallback& callback);
    void RemoveStream(WaveStream* stream);
    DWORD DeviceVolume() const { return deviceVolume_; }
    void SetDeviceVolume(DWORD volume) { deviceVolume_ = volume; }

    // Not under the lock.
    void AddVoice(WaveVoice* voice);
    void RemoveVoice(WaveVoice* voice);
    // Tells each callback of its finished headers, on the audio thread,
    // skipping streams removed since. Takes the lock for each look-up.
    void Deliver(const std::vector<FinishedHeader>& finished);
    // Runs a task on the audio thread and waits for it.
    void RunOnAudioThread(const std::function<void()>& task);

    // On the audio thread: mixes, then delivers what finished.
    void Render(int16_t* frames, int frameCount) override;
    // No voice playing and no stream with anything to play.
    bool IsSilent() override;

private:
    WaveMixer();
    ~WaveMixer() override;
    struct StreamEntry {
        WaveStream* stream;
        StreamCallback callback;
    };

    std::mutex lock_;
    int deviceRate_;
    DWORD deviceVolume_ = 0xFFFFFFFF;
    uint64_t nextStreamId_ = 1;
    std::vector<StreamEntry> streams_;
    std::vector<WaveVoice*> voices_;
    std::vector<int32_t> mix_;
    std::vector<FinishedHeader> finished_;
};

}  // namespace mmsystem
