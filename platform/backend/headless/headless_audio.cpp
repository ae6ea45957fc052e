// platform/backend/headless/headless_audio.cpp: the audio device without a
// sound card. Its own thread is the audio thread: at real pace it renders
// every 10 ms what the time since the last render holds; on the virtual
// clock it renders only when asked to catch up with the clock or by a test,
// and returns when done. What it renders can go to a WAVE file (QRV_AUDIO_OUT) and to
// memory (tests). Also chooses the process's device.
//
// The WAVE files written:
//   OFFSET  SIZE  FIELD
//      0      4   "RIFF"
//      4      4   36 + data bytes
//      8      4   "WAVE"
//     12      4   "fmt "
//     16      4   16, the size of the format
//     20      2   1, PCM
//     22      2   2 channels
//     24      4   frames a second
//     28      4   bytes a second, 4 a frame
//     32      2   4, bytes a frame
//     34      2   16, bits a sample
//     36      4   "data"
//     40      4   data bytes
//     44          frames: left then right, 16-bit signed
// Numbers are little-endian.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/backend/audio.h"
#include "platform/backend/clock.h"

namespace backend {
namespace {

constexpr int kHeadlessRate = 44100;
constexpr int kChunkFrames = kHeadlessRate / 100;  // the pieces a render is cut into
constexpr auto kPacePeriod = std::chrono::milliseconds(10);
constexpr size_t kWaveHeaderBytes = 44;

void PutLittle16(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void PutLittle32(uint8_t* at, uint32_t value) {
    PutLittle16(at, value);
    PutLittle16(at + 2, value >> 16);
}

void MakeWaveHeader(uint8_t* header, int sampleRate, uint32_t dataBytes) {
    std::memcpy(header, "RIFF", 4);
    PutLittle32(header + 4, 36 + dataBytes);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    PutLittle32(header + 16, 16);
    PutLittle16(header + 20, 1);
    PutLittle16(header + 22, kAudioChannels);
    PutLittle32(header + 24, static_cast<uint32_t>(sampleRate));
    PutLittle32(header + 28, static_cast<uint32_t>(sampleRate) * 2 * kAudioChannels);
    PutLittle16(header + 32, 2 * kAudioChannels);
    PutLittle16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    PutLittle32(header + 40, dataBytes);
}

// A WAVE file that grows as frames come; its header is brought up to date
// by Flush, so the file can be read at any time.
class WaveFileWriter {
public:
    ~WaveFileWriter() { Close(); }
    bool Open(const std::string& path, int sampleRate) {
        file_ = std::fopen(path.c_str(), "wb");
        sampleRate_ = sampleRate;
        dataBytes_ = 0;
        return file_ != nullptr && Flush();
    }
    bool IsOpen() const { return file_ != nullptr; }
    bool Append(const int16_t* samples, size_t sampleCount) {
        uint8_t bytes[2 * kChunkFrames * kAudioChannels];
        while (sampleCount > 0) {
            const size_t count = std::min(sampleCount, sizeof(bytes) / 2);
            for (size_t i = 0; i < count; ++i) {
                PutLittle16(bytes + 2 * i, static_cast<uint16_t>(samples[i]));
            }
            // A WAVE file cannot describe more than 4 GB of data.
            if (uint64_t{dataBytes_} + 2 * count > 0xFFFFFFFFull - 36 ||
                std::fwrite(bytes, 2, count, file_) != count) {
                return false;
            }
            dataBytes_ += static_cast<uint32_t>(2 * count);
            samples += count;
            sampleCount -= count;
        }
        return true;
    }
    bool Flush() {
        uint8_t header[kWaveHeaderBytes];
        MakeWaveHeader(header, sampleRate_, dataBytes_);
        const long end = std::ftell(file_);
        return end >= 0 && std::fseek(file_, 0, SEEK_SET) == 0 &&
               std::fwrite(header, 1, sizeof(header), file_) == sizeof(header) &&
               std::fseek(file_, std::max<long>(end, kWaveHeaderBytes), SEEK_SET) == 0 &&
               std::fflush(file_) == 0;
    }
    void Close() {
        if (file_ != nullptr) {
            std::fclose(file_);
            file_ = nullptr;
        }
    }

private:
    std::FILE* file_ = nullptr;
    int sampleRate_ = 0;
    uint32_t dataBytes_ = 0;
};

class HeadlessAudioDevice final : public AudioDevice {
public:
    explicit HeadlessAudioDevice(bool isRealPace)
        : isRealPace_(isRealPace), clockSeenMs_(ClockNowMs()), clockRenderedToMs_(clockSeenMs_) {
        const char* outPath = std::getenv("QRV_AUDIO_OUT");
        if (outPath != nullptr && *outPath != '\0' && !file_.Open(outPath, kHeadlessRate)) {
            std::fprintf(stderr, "qrv: cannot write the audio output file %s\n", outPath);
            file_.Close();
        }
        keepsSound_ = file_.IsOpen();
        thread_ = std::thread([this] { Loop(); });
    }

    ~HeadlessAudioDevice() override {
        {
            std::lock_guard<std::mutex> hold(lock_);
            isQuitting_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    const char* Name() const override { return "headless"; }
    int SampleRate() const override { return kHeadlessRate; }
    void SetSource(AudioSource* source) override {
        RunOnAudioThread([&] { source_ = source; });
        sourceSeen_ = source;
    }
    bool OnAudioThread() const override { return std::this_thread::get_id() == thread_.get_id(); }

    void RunOnAudioThread(const std::function<void()>& task) override {
        if (OnAudioThread()) {
            task();
            return;
        }
        Request request{&task};
        std::unique_lock<std::mutex> hold(lock_);
        requests_.push_back(&request);
        wake_.notify_all();
        done_.wait(hold, [&] { return request.isDone; });
    }

    // Renders ms more milliseconds, counted apart from the real pace.
    void RenderMs(uint64_t ms) {
        RunOnAudioThread([&] {
            toldMs_ += ms;
            const uint64_t target = toldMs_ * kHeadlessRate / 1000;
            RenderFrames(target - toldFrames_);
            toldFrames_ = target;
        });
    }

    // Renders the clock's time since the last catch-up.
    void CatchUpToClock() {
        const uint32_t now = ClockNowMs();
        if (isRealPace_ || OnAudioThread() || clockSeenMs_.exchange(now) == now) {
            return;
        }
        // Silence that nobody keeps is only counted, and here: a round trip
        // to the audio thread for every millisecond the virtual clock moves
        // would cost the player's every step.
        AudioSource* source = sourceSeen_.load();
        if (!keepsSound_.load() && (source == nullptr || source->IsSilent())) {
            CountClockFrames(now, false);
            return;
        }
        RunOnAudioThread([&] { CountClockFrames(now, true); });
    }

    uint64_t FramesRendered() const { return framesRendered_.load(); }

    bool IsCapturing() {
        std::lock_guard<std::mutex> hold(captureLock_);
        return isCapturing_;
    }

    void StartCapture() {
        std::lock_guard<std::mutex> hold(captureLock_);
        capture_.clear();
        isCapturing_ = true;
        keepsSound_ = true;
    }

    std::vector<int16_t> Capture() {
        std::lock_guard<std::mutex> hold(captureLock_);
        return capture_;
    }

private:
    struct Request {
        const std::function<void()>* task;
        bool isDone = false;
    };

    // The clock's time since the last count, rendered or only counted.
    void CountClockFrames(uint32_t now, bool isRendered) {
        uint64_t frames = 0;
        {
            std::lock_guard<std::mutex> hold(clockLock_);
            // The clock only moves on; a difference of 32 bits survives its wrap.
            const uint32_t elapsedMs = now - clockRenderedToMs_;
            if (elapsedMs == 0 || elapsedMs > 0x7FFFFFFF) {
                return;
            }
            clockRenderedToMs_ = now;
            clockMs_ += elapsedMs;
            const uint64_t target = clockMs_ * kHeadlessRate / 1000;
            frames = target - clockFrames_;
            clockFrames_ = target;
        }
        if (isRendered) {
            RenderFrames(frames);
        } else {
            framesRendered_ += frames;
        }
    }

    void Loop() {
        const auto start = std::chrono::steady_clock::now();
        uint64_t paceFrames = 0;
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            if (!requests_.empty()) {
                Request* request = requests_.front();
                requests_.pop_front();
                hold.unlock();
                (*request->task)();
                hold.lock();
                request->isDone = true;
                done_.notify_all();
                continue;
            }
            if (isQuitting_) {
                return;
            }
            if (!isRealPace_) {
                wake_.wait(hold);
                continue;
            }
            if (wake_.wait_for(hold, kPacePeriod) == std::cv_status::no_timeout) {
                continue;
            }
            hold.unlock();
            const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now() - start);
            const uint64_t target = static_cast<uint64_t>(elapsed.count()) * kHeadlessRate / 1000000;
            RenderFrames(target - paceFrames);
            paceFrames = target;
            hold.lock();
        }
    }

    // On the audio thread.
    void RenderFrames(uint64_t frameCount) {
        // Silence that nobody keeps is only counted: a long idle wait on the
        // virtual clock then costs nothing.
        if ((source_ == nullptr || source_->IsSilent()) && !file_.IsOpen() && !IsCapturing()) {
            framesRendered_ += frameCount;
            return;
        }
        int16_t frames[kChunkFrames * kAudioChannels];
        while (frameCount > 0) {
            const int count = static_cast<int>(std::min<uint64_t>(frameCount, kChunkFrames));
            const size_t sampleCount = static_cast<size_t>(count) * kAudioChannels;
            if (source_ != nullptr) {
                source_->Render(frames, count);
            } else {
                std::memset(frames, 0, sampleCount * sizeof(int16_t));
            }
            {
                std::lock_guard<std::mutex> hold(captureLock_);
                if (isCapturing_) {
                    capture_.insert(capture_.end(), frames, frames + sampleCount);
                }
            }
            if (file_.IsOpen() && !file_.Append(frames, sampleCount)) {
                std::fprintf(stderr, "qrv: the audio output file is full or cannot be written\n");
                file_.Close();
            }
            framesRendered_ += static_cast<uint64_t>(count);
            frameCount -= static_cast<uint64_t>(count);
        }
        if (file_.IsOpen()) {
            file_.Flush();
        }
    }

    const bool isRealPace_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Request*> requests_;
    bool isQuitting_ = false;
    std::atomic<uint32_t> clockSeenMs_;  // the latest time asked for
    // Audio thread only.
    AudioSource* source_ = nullptr;
    uint64_t toldMs_ = 0;
    uint64_t toldFrames_ = 0;
    uint32_t clockRenderedToMs_;
    uint64_t clockMs_ = 0;  // rendered since the device started
    uint64_t clockFrames_ = 0;
    std::mutex clockLock_;
    std::atomic<bool> keepsSound_{false};  // an output file or a capture
    std::atomic<AudioSource*> sourceSeen_{nullptr};
    WaveFileWriter file_;
    std::atomic<uint64_t> framesRendered_{0};
    std::mutex captureLock_;
    bool isCapturing_ = false;
    std::vector<int16_t> capture_;
    std::thread thread_;
};

bool IsDisplayPresent() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

std::unique_ptr<AudioDevice> ChooseDevice() {
    const char* choice = std::getenv("QRV_BACKEND");
    const bool wantsSdl = choice != nullptr && *choice != '\0' ? std::strcmp(choice, "sdl") == 0
                                                               : IsDisplayPresent();
    if (wantsSdl) {
        if (std::unique_ptr<AudioDevice> device = OpenSdlAudioDevice()) {
            return device;
        }
        std::fprintf(stderr, "qrv: no sound card could be opened; sound plays silently\n");
        return OpenHeadlessAudioDevice(true);
    }
    return OpenHeadlessAudioDevice(!ClockIsVirtual());
}

// Set once the device has started, so that the clock's hook does not start it.
std::atomic<AudioDevice*> startedDevice{nullptr};

HeadlessAudioDevice* StartedHeadlessDevice() {
    return dynamic_cast<HeadlessAudioDevice*>(startedDevice.load());
}

}  // namespace

std::unique_ptr<AudioDevice> OpenHeadlessAudioDevice(bool isRealPace) {
    return std::make_unique<HeadlessAudioDevice>(isRealPace);
}

AudioDevice& TheAudioDevice() {
    static std::unique_ptr<AudioDevice> device = [] {
        std::unique_ptr<AudioDevice> chosen = ChooseDevice();
        startedDevice = chosen.get();
        return chosen;
    }();
    return *device;
}

void CatchUpAudioToClock() {
    if (HeadlessAudioDevice* device = StartedHeadlessDevice()) {
        device->CatchUpToClock();
    }
}

void RenderHeadlessAudio(uint32_t ms) {
    if (auto* device = dynamic_cast<HeadlessAudioDevice*>(&TheAudioDevice())) {
        device->RenderMs(ms);
    }
}

uint64_t HeadlessAudioFramesRendered() {
    auto* device = dynamic_cast<HeadlessAudioDevice*>(&TheAudioDevice());
    return device != nullptr ? device->FramesRendered() : 0;
}

void StartHeadlessAudioCapture() {
    if (auto* device = dynamic_cast<HeadlessAudioDevice*>(&TheAudioDevice())) {
        device->StartCapture();
    }
}

std::vector<int16_t> HeadlessAudioCapture() {
    auto* device = dynamic_cast<HeadlessAudioDevice*>(&TheAudioDevice());
    return device != nullptr ? device->Capture() : std::vector<int16_t>{};
}

bool WriteWaveFile(const std::string& path, const std::vector<int16_t>& frames, int sampleRate) {
    WaveFileWriter writer;
    return writer.Open(path, sampleRate) && writer.Append(frames.data(), frames.size()) &&
           writer.Flush();
}

}  // namespace backend
