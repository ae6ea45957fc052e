// platform/backend/audio.h: the audio-output seam under MMSYSTEM and SOUND.
// One device plays 16-bit signed stereo frames (left then right) at a fixed
// rate, pulled from one source on the device's audio thread. Two devices
// implement it: sdl (a real sound card, SDL converting to the card's rate)
// and headless (renders into memory, at the clock's pace).
//
// Threading rule:
// - AudioSource::Render runs on the audio thread only, one call at a time.
//   Wave-output callbacks (WOM_OPEN, WOM_DONE, WOM_CLOSE) run on that thread
//   too, outside the player's loop, as a driver's would.
// - RunOnAudioThread(task) runs the task on the audio thread between two
//   renders and returns once it has run; called on the audio thread itself it
//   runs the task at once. Never call it while holding a lock that Render
//   takes.
// - The headless device on the virtual clock renders only when told: when
//   the clock has moved (CatchUpAudioToClock, which the platform's sound
//   calls make on entry and the clock's advance should make too) or when a
//   test asks (RenderHeadlessAudio). Both return when the frames and the
//   callbacks they caused are done, so what a test sees is exact. A caller
//   that waits for sound to end under the virtual clock must move the clock,
//   or nothing plays.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace backend {

constexpr int kAudioChannels = 2;

// Fills `frameCount` frames at `frames` (kAudioChannels samples each).
class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual void Render(int16_t* frames, int frameCount) = 0;
    // On the audio thread: true when Render would give only silence and
    // cause nothing until the source is next changed, so that a device may
    // count such frames without making them.
    virtual bool IsSilent() { return false; }
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual const char* Name() const = 0;
    // Frames a second.
    virtual int SampleRate() const = 0;
    // The source pulled from now on; null plays silence. The source must
    // outlive the device or be replaced by null first.
    virtual void SetSource(AudioSource* source) = 0;
    virtual void RunOnAudioThread(const std::function<void()>& task) = 0;
    virtual bool OnAudioThread() const = 0;
};

// The audio device of this process, started at first use. QRV_BACKEND picks
// it as it picks the screen backend ("sdl" or "headless"; sdl when a display
// is present). An sdl device that cannot open a sound card says so on stderr
// once and plays silently at real pace instead.
AudioDevice& TheAudioDevice();

// The two devices that TheAudioDevice chooses from: a sound card through SDL
// (null when none opens), and the headless device, at real pace or
// rendering only when told.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice();
std::unique_ptr<AudioDevice> OpenHeadlessAudioDevice(bool isRealPace);

// The headless device on the virtual clock renders the frames up to the
// clock's time (ClockNowMs). Cheap when the clock has not moved. Does nothing
// on the audio thread, before the device has started, at real pace and on
// the sdl device.
// AdvanceVirtualClock calls it, so sound due in an idle wait plays on time.
void CatchUpAudioToClock();

// Headless device, for tests and for QRV_AUDIO_OUT=FILE.wav (every frame the
// device renders is appended to FILE.wav, kept valid after each render).
// Renders `ms` more milliseconds synchronously on the audio thread, apart
// from the clock's; does nothing on the sdl device.
void RenderHeadlessAudio(uint32_t ms);
// Frames rendered so far by the headless device (0 on the sdl device).
uint64_t HeadlessAudioFramesRendered();
// Keeps every frame rendered from now on, until the next call, in memory;
// HeadlessAudioCapture answers them (interleaved left, right).
void StartHeadlessAudioCapture();
std::vector<int16_t> HeadlessAudioCapture();
// Writes 16-bit stereo frames as a PCM WAVE file; false when it cannot.
bool WriteWaveFile(const std::string& path, const std::vector<int16_t>& frames, int sampleRate);

}  // namespace backend
