// platform/mmsystem/snd_play_sound.cpp: the simple sound player. A RIFF WAVE
// file of PCM samples is read whole and played on a stream of its own, beside
// the wave-output device's handle, so that it never finds the device busy.
// The file's chunks, as read here:
//   "RIFF" <size> "WAVE", then within it, in any order with others skipped:
//   "fmt " <size >= 16> format tag (2), channels (2), frames a second (4),
//                       bytes a second (4), bytes a frame (2), bits a sample (2)
//   "data" <size>       the frames
// Numbers are little-endian. A data size past the file's end plays what is there.
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/backend/audio.h"
#include "platform/backend/clock.h"
#include "platform/mmsystem/mmsystem_internal.h"
#include "platform/sound/sound.h"

namespace mmsystem {
namespace {

constexpr LONG kReadPieceBytes = 65536;

struct SimpleSound {
    PcmFormat format;
    std::vector<char> samples;
    WAVEHDR header{};
    std::unique_ptr<WaveStream> stream;
    std::mutex lock;
    std::condition_variable ended;
    bool hasEnded = false;
};

struct PlayerState {
    std::mutex lock;
    std::unique_ptr<SimpleSound> playing;
};

// Never destroyed: its stream may be pulled until the process ends.
PlayerState& State() {
    static PlayerState* state = new PlayerState;
    return *state;
}

void OnSoundDone(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
    if (message != WOM_DONE) {
        return;
    }
    auto* sound = reinterpret_cast<SimpleSound*>(instance);
    std::lock_guard<std::mutex> hold(sound->lock);
    sound->hasEnded = true;
    sound->ended.notify_all();
}

bool HasEnded(SimpleSound& sound) {
    std::lock_guard<std::mutex> hold(sound.lock);
    return sound.hasEnded;
}

WORD Little16(const uint8_t* bytes) { return static_cast<WORD>(bytes[0] | (bytes[1] << 8)); }

DWORD Little32(const uint8_t* bytes) {
    return Little16(bytes) | (static_cast<DWORD>(Little16(bytes + 2)) << 16);
}

bool ReadWaveChunks(HMMIO file, PcmFormat& format, std::vector<char>& samples) {
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) {
        return false;
    }
    MMCKINFO chunk{};
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    uint8_t bytes[16];
    if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR || chunk.cksize < 16 ||
        mmioRead(file, reinterpret_cast<HPSTR>(bytes), 16) != 16) {
        return false;
    }
    PCMWAVEFORMAT described{};
    described.wf.wFormatTag = Little16(bytes);
    described.wf.nChannels = Little16(bytes + 2);
    described.wf.nSamplesPerSec = Little32(bytes + 4);
    described.wf.nAvgBytesPerSec = Little32(bytes + 8);
    described.wf.nBlockAlign = Little16(bytes + 12);
    described.wBitsPerSample = Little16(bytes + 14);
    if (!ReadPcmFormat(&described.wf, format) || mmioAscend(file, &chunk, 0) != MMSYSERR_NOERROR) {
        return false;
    }
    // Within the RIFF chunk, after the format.
    chunk = MMCKINFO{};
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) {
        return false;
    }
    // Read piece by piece so that a damaged size asks for no more memory
    // than the file holds.
    uint64_t left = chunk.cksize;
    while (left > 0) {
        const LONG want = static_cast<LONG>(std::min<uint64_t>(left, kReadPieceBytes));
        const size_t had = samples.size();
        samples.resize(had + static_cast<size_t>(want));
        const LONG got = mmioRead(file, samples.data() + had, want);
        if (got < 0) {
            return false;
        }
        samples.resize(had + static_cast<size_t>(got));
        if (got < want) {
            break;
        }
        left -= static_cast<uint64_t>(got);
    }
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(format.BlockAlign()));
    return true;
}

bool ReadWaveFile(LPCSTR path, PcmFormat& format, std::vector<char>& samples) {
    HMMIO file = mmioOpen(const_cast<LPSTR>(path), nullptr, MMIO_READ);
    if (file == nullptr) {
        return false;
    }
    const bool isRead = ReadWaveChunks(file, format, samples);
    mmioClose(file, 0);
    return isRead;
}

// Takes the sound off the device; no callback of it runs afterwards.
void Stop(std::unique_ptr<SimpleSound>& sound) {
    if (sound == nullptr) {
        return;
    }
    WaveMixer& mixer = WaveMixer::Get();
    mixer.RunOnAudioThread([&] {
        std::lock_guard<std::mutex> hold(mixer.Lock());
        mixer.RemoveStream(sound->stream.get());
    });
    sound.reset();
}

void Start(SimpleSound& sound, bool isLooping) {
    sound.header.lpData = sound.samples.data();
    sound.header.dwBufferLength = static_cast<DWORD>(sound.samples.size());
    sound.header.dwFlags = WHDR_PREPARED | (isLooping ? WHDR_BEGINLOOP | WHDR_ENDLOOP : 0);
    sound.header.dwLoops = isLooping ? 0xFFFFFFFF : 0;
    WaveMixer& mixer = WaveMixer::Get();
    std::lock_guard<std::mutex> hold(mixer.Lock());
    sound.stream = std::make_unique<WaveStream>(mixer.NewStreamId(), sound.format, mixer.DeviceRate());
    sound.stream->Write(&sound.header);
    mixer.AddStream(sound.stream.get(), {&OnSoundDone, nullptr, reinterpret_cast<DWORD_PTR>(&sound)});
}

// On the virtual clock the sound's length passes first, which plays it on
// the headless device; a sound card plays it in its own time.
void WaitForEnd(SimpleSound& sound) {
    if (ClockIsVirtual()) {
        const uint64_t frames = sound.samples.size() / static_cast<size_t>(sound.format.BlockAlign());
        AdvanceVirtualClock(static_cast<uint32_t>(frames * 1000 / sound.format.sampleRate + 1));
        backend::CatchUpAudioToClock();
    }
    std::unique_lock<std::mutex> hold(sound.lock);
    sound.ended.wait(hold, [&] { return sound.hasEnded; });
}

}  // namespace
}  // namespace mmsystem

using namespace mmsystem;

BOOL sndPlaySound(LPCSTR lpszSoundName, UINT fuSound) {
    backend::CatchUpAudioToClock();
    PlayerState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    if (lpszSoundName == nullptr) {
        Stop(state.playing);
        return TRUE;
    }
    if ((fuSound & SND_NOSTOP) && state.playing != nullptr && !HasEnded(*state.playing)) {
        return FALSE;
    }
    Stop(state.playing);
    const bool isAsync = (fuSound & SND_ASYNC) != 0;
    const bool isLooping = (fuSound & SND_LOOP) != 0;
    auto sound = std::make_unique<SimpleSound>();
    // A sound kept in memory is not offered; a looping one must not block.
    const bool isPlayable = !(fuSound & SND_MEMORY) && (isAsync || !isLooping) &&
                            ReadWaveFile(lpszSoundName, sound->format, sound->samples);
    if (!isPlayable) {
        if (fuSound & SND_NODEFAULT) {
            return FALSE;
        }
        PlayBeepTone();
        return TRUE;
    }
    Start(*sound, isLooping);
    state.playing = std::move(sound);
    if (!isAsync) {
        WaitForEnd(*state.playing);
        Stop(state.playing);
    }
    return TRUE;
}
