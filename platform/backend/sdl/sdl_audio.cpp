// platform/backend/sdl/sdl_audio.cpp: the audio device on a sound card.
// SDL's callback thread is the audio thread: each callback first runs the
// tasks waiting for it, then pulls the source. The device is opened at
// 44100 Hz, 16-bit stereo; SDL converts that to the card's own format.
#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/backend/audio.h"

namespace backend {
namespace {

// The sound library that SDL loads prints its own lines on stderr for every
// card it tries and misses; the player says once, in its own words, that
// sound plays silently. Loaded here first, the library is the one SDL then
// finds, and its printer is replaced by one that prints nothing.
void IgnoreSoundLibraryError(const char*, int, const char*, int, const char*, ...) {}

void SilenceSoundLibraryErrors() {
    using ErrorPrinter = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetErrorPrinter = int (*)(ErrorPrinter);
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (library == nullptr) return;
    auto set = reinterpret_cast<SetErrorPrinter>(dlsym(library, "snd_lib_error_set_handler"));
    if (set != nullptr) set(&IgnoreSoundLibraryError);
    // Kept loaded: the printer must stay in place while SDL uses the library.
}

constexpr int kSdlRate = 44100;
constexpr Uint16 kCallbackFrames = 1024;

class SdlAudioDevice final : public AudioDevice {
public:
    ~SdlAudioDevice() override {
        if (device_ != 0) {
            SDL_CloseAudioDevice(device_);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    bool Open() {
        SilenceSoundLibraryErrors();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return false;
        }
        SDL_AudioSpec wanted{};
        wanted.freq = kSdlRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = kAudioChannels;
        wanted.samples = kCallbackFrames;
        wanted.callback = &SdlAudioDevice::Callback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device_ == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    const char* Name() const override { return "sdl"; }
    int SampleRate() const override { return kSdlRate; }

    void SetSource(AudioSource* source) override {
        // SDL's lock keeps the callback out while the source changes.
        SDL_LockAudioDevice(device_);
        source_ = source;
        SDL_UnlockAudioDevice(device_);
    }

    bool OnAudioThread() const override {
        return audioThread_.load() == std::this_thread::get_id();
    }

    void RunOnAudioThread(const std::function<void()>& task) override {
        if (OnAudioThread()) {
            task();
            return;
        }
        Request request{&task};
        std::unique_lock<std::mutex> hold(lock_);
        requests_.push_back(&request);
        done_.wait(hold, [&] { return request.isDone; });
    }

private:
    struct Request {
        const std::function<void()>* task;
        bool isDone = false;
    };

    static void Callback(void* userdata, Uint8* stream, int byteCount) {
        auto* self = static_cast<SdlAudioDevice*>(userdata);
        self->audioThread_ = std::this_thread::get_id();
        self->RunWaitingTasks();
        const int frameCount = byteCount / static_cast<int>(sizeof(int16_t) * kAudioChannels);
        if (self->source_ != nullptr) {
            self->source_->Render(reinterpret_cast<int16_t*>(stream), frameCount);
        } else {
            std::memset(stream, 0, static_cast<size_t>(byteCount));
        }
    }

    void RunWaitingTasks() {
        std::unique_lock<std::mutex> hold(lock_);
        while (!requests_.empty()) {
            Request* request = requests_.front();
            requests_.pop_front();
            hold.unlock();
            (*request->task)();
            hold.lock();
            request->isDone = true;
            done_.notify_all();
        }
    }

    SDL_AudioDeviceID device_ = 0;
    AudioSource* source_ = nullptr;  // read by the callback under SDL's lock
    std::atomic<std::thread::id> audioThread_{};
    std::mutex lock_;
    std::condition_variable done_;
    std::deque<Request*> requests_;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice() {
    auto device = std::make_unique<SdlAudioDevice>();
    if (!device->Open()) {
        return nullptr;
    }
    return device;
}

}  // namespace backend
