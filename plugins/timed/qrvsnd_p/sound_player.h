// plugins/timed/qrvsnd_p/sound_player.h: the wave-output engine of one sound
// object. Three buffers take turns: two queued in the device while the third
// waits filled. Completion callbacks run on the audio thread; they queue the
// waiting buffer and refill the finished one from memory, or leave the refill
// of a linked file to the object's idle step.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/mmsystem/mmsystem.h"
#include "plugins/timed/qrvsnd_p/sound_readers.h"
#include "plugins/timed/qrvsnd_p/sound_stored_data.h"

namespace qrvsnd {

// Engine codes; SetResultForEngineError turns them into texts.
enum : int32_t {
    kEngineFailed = -1,
    kEngineBlockingForever = -2,
    kEngineNoMemory = -3,
    kEngineNoDevice = -7,
    kEngineStartBeyondSound = -10,
    kEngineCannotOpenFile = -11,
    kEngineDeviceBusy = -12,
};

enum : int16_t { kPlayerIdle = 0, kPlayerPlaying = 1, kPlayerFinished = 2, kPlayerPaused = 3 };
enum : int16_t { kFadeNone = 0, kFadeIn = 1, kFadeOut = 2 };

constexpr int kSoundBufferCount = 3;

struct SoundPlayer;

struct WaveDeviceBlock {
    SoundPlayer* owner;
    HWAVEOUT waveOut;
    int32_t frameBytes;
    uint8_t volumeControl;
    HMMIO fileHandle;
    std::atomic<uint8_t> spareReady;
    std::atomic<int32_t> refillIndex;
    WAVEHDR header[kSoundBufferCount];
    std::vector<char> data[kSoundBufferCount];
    std::atomic<WAVEHDR*> pending;
    int16_t deviceCount;
    int16_t preferredDevice;
};

struct SoundPlayer {
    WaveDeviceBlock* device;
    const SoundRecord* sound;
    int32_t volume;
    std::atomic<int16_t> state;
    std::atomic<uint8_t> repeated;
    std::atomic<uint8_t> stopping;
    uint8_t fromFile;
    int32_t rangeStart;
    int32_t rangeEnd;
    int32_t repeatsLeft;
    uint8_t blocking;
    std::vector<SoundEffectEntry> effects;
    int16_t endFadeKind;
    int32_t endFadeStart;
    int32_t endFadeLength;
    int32_t frameCount;
    int32_t rateCode;
    int32_t formatCode;
    uint8_t restartPending;
    int32_t loopStart;
    int32_t loopEnd;
    int32_t position;
    int32_t sampleRate;
    int32_t passStartTicks;
    int32_t pausedTicks;
    int32_t bufferBytes;
    int32_t deviceLevel;
    // Held by a callback while it refills, and by the player's thread while
    // it moves the fill position; never across a wave-output call of the
    // player's thread.
    std::mutex fill;
};

// Ticks are 1/60 second.
int32_t SoundCurrentTicks();

// A blocking play's wait between two looks at the device: the virtual clock
// moves on, so that the device plays, or the thread sleeps a moment.
void SoundPlayerWait();

SoundPlayer* SoundPlayerNew();
void SoundPlayerFree(SoundPlayer* player);
int32_t SoundPlayerStart(SoundPlayer* player, const SoundRecord* sound, int32_t playStart, int32_t playDuration,
                         int32_t repeats, int32_t bufferFrames, bool blocking, int32_t effectCount,
                         const SoundEffectEntry* effects);
void SoundPlayerPause(SoundPlayer* player);
int32_t SoundPlayerResume(SoundPlayer* player);
// Stops and closes; only for the player's own sound.
void SoundPlayerFinish(SoundPlayer* player, const SoundRecord* sound);
int32_t SoundPlayerAckRepeat(SoundPlayer* player);
int32_t SoundPlayerSeek(SoundPlayer* player, int32_t frames);
void SoundPlayerEndPlay(SoundPlayer* player, const SoundEffectEntry& effect, int32_t milliseconds);
// Frames from the start of the range in the current pass.
int32_t SoundPlayerPosition(const SoundPlayer* player, const SoundRecord* sound);
void SoundPlayerApplyVolume(SoundPlayer* player);
// The idle step's refill of a linked file's finished buffer; 0 or -1.
int32_t SoundPlayerRefill(SoundPlayer* player);
// The volume the fades ask for at the current position, from base volume.
void SoundFadeStep(SoundPlayer* player, int32_t baseVolume);

// MYPLAYBACKCALLBACK, exported under that name, and the file variant.
void SoundMemoryCallback(HWAVEOUT hwo, UINT message, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR p2);
void SoundStreamCallback(HWAVEOUT hwo, UINT message, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR p2);

}  // namespace qrvsnd
