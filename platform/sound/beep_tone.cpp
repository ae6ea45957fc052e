// platform/sound/beep_tone.cpp: the alert beep, a short square-wave tone of
// its own beside the driver's voice, so that a beep never disturbs a tune.
#include <mutex>

#include "platform/backend/audio.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/sound/sound.h"
#include "platform/sound/sound_internal.h"

namespace sound {
namespace {

constexpr double kBeepHz = 880.0;
constexpr int kBeepMs = 100;
constexpr int32_t kBeepAmplitude = 8192;

class BeepVoice final : public WaveVoice {
public:
    void Restart() {
        std::lock_guard<std::mutex> hold(lock_);
        isStarting_ = true;
    }

    void Mix(int32_t* mix, int frameCount, int sampleRate) override {
        std::lock_guard<std::mutex> hold(lock_);
        if (isStarting_) {
            isStarting_ = false;
            framesLeft_ = sampleRate * kBeepMs / 1000;
            wave_.Start(kBeepHz, sampleRate, kBeepAmplitude);
        }
        for (int i = 0; i < frameCount && framesLeft_ > 0; ++i, --framesLeft_) {
            const int32_t sample = wave_.NextSample();
            mix[2 * i] += sample;
            mix[2 * i + 1] += sample;
        }
    }

    bool IsSilent() override {
        std::lock_guard<std::mutex> hold(lock_);
        return !isStarting_ && framesLeft_ == 0;
    }

private:
    std::mutex lock_;
    bool isStarting_ = false;
    int framesLeft_ = 0;
    SquareWave wave_;
};

}  // namespace
}  // namespace sound

void PlayBeepTone() {
    // Never destroyed: the mixer may pull it until the process ends.
    static sound::BeepVoice* beep = [] {
        auto* voice = new sound::BeepVoice;
        AddWaveVoice(voice);
        return voice;
    }();
    backend::CatchUpAudioToClock();
    beep->Restart();
}
