// plugins/timed/qrvsnd_p/sound_player.cpp: the wave-output engine: opening a
// device for the sound's format, the three buffers and their refill, repeats,
// pause, seek, end of play, volume, fades and the play clock.
#include "plugins/timed/qrvsnd_p/sound_player.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/backend/clock.h"

namespace qrvsnd {
namespace {

// Plays a sound through three wave buffers used in turn: two are queued at the device while the
// third waits filled. FillHeader moves position through the loop range. Each completion queues the
// waiting buffer and frees the finished one, which is refilled at once from memory or later,
// through SoundPlayerRefill, from a file. repeatsLeft at 0 means the last pass is filled, and its
// final buffer may wait in pending. The fill lock guards this state against the callbacks, and
// stopping keeps a reset's completions from queueing more. The play position is worked out from
// ticks, not asked of the device.
constexpr UINT kWaveMapper = static_cast<UINT>(-1);
// The count is compared unsigned, so a negative number of repeats is also too many.
constexpr uint32_t kRepeatsTooManyToBlock = 0x00FFFFFF;
// Beyond the playing time of every pass, a blocking play waits this long for
// the device before it gives up.
constexpr uint32_t kBlockingMarginMs = 2000;

int32_t RateOf(int32_t rateCode) { return rateCode == 1 ? 11025 : rateCode == 2 ? 22050 : 44100; }

int32_t Clamp32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

bool IsDone(const WAVEHDR& header) { return (header.dwFlags & WHDR_DONE) != 0; }

PCMWAVEFORMAT FormatFor(int32_t formatCode, int32_t rate, int32_t frameBytes) {
    PCMWAVEFORMAT format{};
    const WORD channels = formatCode == 1 || formatCode == 4 ? 1 : 2;
    format.wf.wFormatTag = WAVE_FORMAT_PCM;
    format.wf.nChannels = channels;
    format.wf.nSamplesPerSec = static_cast<DWORD>(rate);
    format.wf.nAvgBytesPerSec = static_cast<DWORD>(rate * frameBytes);
    format.wf.nBlockAlign = static_cast<WORD>(frameBytes);
    // The sample width follows from the frame size: 4 bytes in 2 channels give 16 bits.
    format.wBitsPerSample = static_cast<WORD>(frameBytes * 8 / channels);
    return format;
}

// n comes in as the frames wanted and goes out as the frames copied, cut where the sound ends. A
// start at or past the end is an error, not an empty buffer.
int32_t FillFromMemory(SoundPlayer* p, WAVEHDR& header, int32_t from, int32_t& n) {
    if (from >= p->frameCount) return kEngineStartBeyondSound;
    n = std::min(n, p->frameCount - from);
    const SoundRecord* s = p->sound;
    const int64_t offset = int64_t{s->dataOffset} + int64_t{from} * p->device->frameBytes;
    std::memcpy(header.lpData, s->source.data + offset, static_cast<size_t>(n) * p->device->frameBytes);
    return 0;
}

int32_t FillFromFile(SoundPlayer* p, WAVEHDR& header, int32_t from, int32_t& n) {
    if (from >= p->frameCount) return kEngineStartBeyondSound;
    n = std::min(n, p->frameCount - from);
    WaveDeviceBlock* d = p->device;
    const int64_t offset = int64_t{p->sound->dataOffset} + int64_t{from} * d->frameBytes;
    const LONG bytes = n * d->frameBytes;
    // mmioSeek takes a 32-bit offset, so data lying further into the file is refused. The seek is
    // made for each fill because a repeat or a seek moves the position.
    if (offset > INT32_MAX || mmioSeek(d->fileHandle, static_cast<LONG>(offset), 0) == -1) return kEngineFailed;
    if (mmioRead(d->fileHandle, header.lpData, bytes) != bytes) return kEngineFailed;
    // The three letters match both AIFF and AIFC. Their samples are converted in place, as the
    // device was opened for plain PCM wave data.
    if (std::memcmp(p->sound->kind, "AIF", 3) == 0) {
        ConvertAiffSamples(reinterpret_cast<uint8_t*>(header.lpData), static_cast<size_t>(bytes),
                           static_cast<uint32_t>(p->formatCode));
    }
    return 0;
}

// Fills header k from the fill position; ended is set when the range has now
// been queued for its last pass. Called with p->fill held.
int32_t FillHeader(SoundPlayer* p, int k, bool& ended) {
    WaveDeviceBlock* d = p->device;
    WAVEHDR& header = d->header[k];
    // A buffer stops at the end of the pass and does not run on into the next. With room for 10000
    // frames, position 20000 and loopEnd 25000, it gets 5000.
    int32_t n = std::min(p->bufferBytes / d->frameBytes, p->loopEnd - p->position);
    const int32_t error =
        p->fromFile ? FillFromFile(p, header, p->position, n) : FillFromMemory(p, header, p->position, n);
    if (error != 0) return error;
    p->position += n;
    header.dwBufferLength = static_cast<DWORD>(n * d->frameBytes);
    // Marks the buffer that ends a pass with another to follow, for OnBufferDone to report once it
    // has been played. With repeatsLeft at 3, the first two passes end in a marked buffer, and the
    // third ends unmarked with ended set.
    header.dwUser = p->position >= p->loopEnd && p->repeatsLeft >= 2 ? 1 : 0;
    ended = false;
    if (p->position >= p->loopEnd) {
        p->position = p->loopStart;
        if (p->repeatsLeft <= 1) {
            p->repeatsLeft = 0;
            ended = true;
        } else {
            --p->repeatsLeft;
        }
    }
    return 0;
}

// Used for a buffer's first trip to the device. Later trips in the callback skip the prepare step,
// since header and memory stay the same.
void Queue(SoundPlayer* p, int k) {
    WaveDeviceBlock* d = p->device;
    if (d->header[k].dwBufferLength == 0) return;
    waveOutPrepareHeader(d->waveOut, &d->header[k], sizeof(WAVEHDR));
    waveOutWrite(d->waveOut, &d->header[k], sizeof(WAVEHDR));
}

void ReadDeviceLevel(SoundPlayer* p) {
    UINT id = 0;
    DWORD level = 0;
    if (waveOutGetID(p->device->waveOut, &id) == MMSYSERR_NOERROR && waveOutGetVolume(id, &level) == MMSYSERR_NOERROR) {
        // The high word is the right channel's level; 0xFFFF becomes 255. It serves as full volume
        // for this play and is put back when the device closes.
        p->deviceLevel = static_cast<int32_t>((level >> 16) / 256);
    }
}

// Fills the buffers in order until one ends the last pass, then queues at most two. A third is
// held back so that the first completion has something to queue at once.
int32_t StartPlaying(SoundPlayer* p) {
    WaveDeviceBlock* d = p->device;
    int stoppedAt = -1;
    {
        std::lock_guard<std::mutex> lock(p->fill);
        for (int k = 0; k < kSoundBufferCount; ++k) {
            d->header[k].dwBytesRecorded = 0;
            d->header[k].dwFlags = 0;
            d->header[k].dwLoops = 0;
            bool ended = false;
            const int32_t error = FillHeader(p, k, ended);
            if (error != 0) return error;
            if (ended) {
                stoppedAt = k;
                break;
            }
        }
    }
    // When the third buffer ends the sound, repeatsLeft is already 0, and OnBufferDone then looks
    // for its next buffer in pending alone.
    d->pending = stoppedAt == 2 ? &d->header[2] : nullptr;
    ReadDeviceLevel(p);
    SoundPlayerApplyVolume(p);
    if (stoppedAt == 0) {
        // Unused headers are marked done because the play counts as finished once all three are.
        d->header[1].dwFlags = d->header[2].dwFlags = WHDR_DONE;
        Queue(p, 0);
    } else if (stoppedAt == 1) {
        d->header[2].dwFlags = WHDR_DONE;
        Queue(p, 0);
        Queue(p, 1);
    } else {
        Queue(p, 0);
        Queue(p, 1);
        waveOutPrepareHeader(d->waveOut, &d->header[2], sizeof(WAVEHDR));
    }
    if (p->fromFile) {
        // All buffers are full at this point, so no refill is due until the callback asks for one.
        d->refillIndex = 0;
        d->spareReady = 1;
    }
    return 0;
}

int32_t StartFromMemory(SoundPlayer* p) { return StartPlaying(p); }

int32_t StartFromFile(SoundPlayer* p) {
    WaveDeviceBlock* d = p->device;
    // The file stays open over a seek, which resets the device without closing it, so a restart
    // finds the handle here.
    if (d->fileHandle == nullptr) {
        MMIOINFO info{};
        d->fileHandle = mmioOpen(const_cast<char*>(p->sound->source.path), &info, MMIO_READ);
        if (d->fileHandle == nullptr) return kEngineCannotOpenFile;
    }
    return StartPlaying(p);
}

int32_t StartAgain(SoundPlayer* p) { return p->fromFile ? StartFromFile(p) : StartFromMemory(p); }

// Answers 0, or the failed call's code; the device stays open unless asked.
MMRESULT ResetDevice(SoundPlayer* p, bool close) {
    WaveDeviceBlock* d = p->device;
    if (d->waveOut == nullptr) return MMSYSERR_NOERROR;
    // The reset hands back the queued buffers marked done and calls the callback for them, which
    // is why callers set stopping first. A failure leaves device, file and buffers as they are.
    MMRESULT result = waveOutReset(d->waveOut);
    if (result != MMSYSERR_NOERROR) return result;
    for (WAVEHDR& header : d->header) {
        if (!IsDone(header)) continue;
        result = waveOutUnprepareHeader(d->waveOut, &header, sizeof(WAVEHDR));
        if (result != MMSYSERR_NOERROR) return result;
        header.dwFlags = 0;
    }
    d->pending = nullptr;
    if (close) {
        UINT id = 0;
        if (waveOutGetID(d->waveOut, &id) == MMSYSERR_NOERROR) {
            // Puts back the level found at the start, in both channels: 255 gives 0xFF00FF00. It
            // comes before the close because the device number is asked through the open handle.
            const DWORD level = static_cast<DWORD>(p->deviceLevel * 256);
            waveOutSetVolume(id, level | level << 16);
        }
        if (d->fileHandle != nullptr) {
            mmioClose(d->fileHandle, 0);
            d->fileHandle = nullptr;
        }
        waveOutClose(d->waveOut);
        d->waveOut = nullptr;
    }
    return MMSYSERR_NOERROR;
}

void CloseDevice(SoundPlayer* p) {
    // While the device could not be reset it may still use the buffers, so they are kept.
    // Otherwise data and headers go together, as each lpData points into its data.
    if (ResetDevice(p, true) != MMSYSERR_NOERROR) return;
    for (int k = 0; k < kSoundBufferCount; ++k) {
        p->device->data[k] = {};
        p->device->header[k] = WAVEHDR{};
    }
}

bool DeviceSupportsFormat(SoundPlayer* p, UINT device) {
    WAVEOUTCAPS caps{};
    if (waveOutGetDevCaps(device, &caps, sizeof caps) != MMSYSERR_NOERROR) return false;
    // The format codes 1, 2, 4 and 8 are the capability bits for 11025 Hz, and each higher rate
    // lies four bits further up. Code 8 at 22050 Hz gives 128, the bit for 16-bit stereo at that
    // rate.
    const DWORD scale = p->sampleRate == 11025 ? 1 : p->sampleRate == 22050 ? 16 : 256;
    if ((caps.dwFormats & static_cast<DWORD>(p->formatCode) * scale) == 0) return false;
    if (caps.dwSupport & WAVECAPS_VOLUME) p->device->volumeControl = 1;
    return true;
}

WAVEOUTPROC CallbackOf(const SoundPlayer* p) { return p->fromFile ? SoundStreamCallback : SoundMemoryCallback; }

// The callback is picked by fromFile, so that field has to be set before a device is opened. The
// device block goes along as the instance value, through which the callback finds the player.
MMRESULT Open(SoundPlayer* p, HWAVEOUT* handle, UINT device, const PCMWAVEFORMAT& format) {
    return waveOutOpen(handle, device, &format.wf, reinterpret_cast<DWORD_PTR>(CallbackOf(p)),
                       reinterpret_cast<DWORD_PTR>(p->device), CALLBACK_FUNCTION);
}

// Finds the device behind the mapper by holding the mapper open and trying the others: the one
// that answers as allocated is taken to be it. If of three devices only 1 is allocated, 1 is
// preferred; if 0 and 2 both are, the answer is unclear and stays -1.
int32_t FindMapperDevice(SoundPlayer* p) {
    WaveDeviceBlock* d = p->device;
    const PCMWAVEFORMAT probe = FormatFor(1, 11025, 1);
    HWAVEOUT mapper = nullptr;
    const MMRESULT opened = Open(p, &mapper, kWaveMapper, probe);
    if (opened != MMSYSERR_NOERROR) return opened == MMSYSERR_ALLOCATED ? kEngineDeviceBusy : kEngineNoDevice;
    int busy = 0;
    for (int k = 0; k < d->deviceCount && busy < 2; ++k) {
        HWAVEOUT other = nullptr;
        const MMRESULT result = Open(p, &other, static_cast<UINT>(k), probe);
        if (result == MMSYSERR_NOERROR) {
            waveOutClose(other);
        } else if (result == MMSYSERR_ALLOCATED) {
            ++busy;
            d->preferredDevice = static_cast<int16_t>(k);
        }
    }
    if (busy >= 2) d->preferredDevice = -1;
    waveOutClose(mapper);
    return 0;
}

// The preferred device is tried first, then the rest in order. With a single device there is
// nothing to fall back on, so a busy one is told apart from a missing one.
int32_t OpenWaveDevice(SoundPlayer* p, const PCMWAVEFORMAT& format) {
    WaveDeviceBlock* d = p->device;
    if (d->preferredDevice != -1) {
        const UINT preferred = static_cast<UINT>(d->preferredDevice);
        MMRESULT result = MMSYSERR_ERROR;
        if (DeviceSupportsFormat(p, preferred)) {
            result = Open(p, &d->waveOut, preferred, format);
            if (result == MMSYSERR_NOERROR) return 0;
        }
        if (d->deviceCount == 1) return result == MMSYSERR_ALLOCATED ? kEngineDeviceBusy : kEngineNoDevice;
    }
    for (int k = 0; k < d->deviceCount; ++k) {
        if (k == d->preferredDevice) continue;
        if (DeviceSupportsFormat(p, static_cast<UINT>(k)) &&
            Open(p, &d->waveOut, static_cast<UINT>(k), format) == MMSYSERR_NOERROR) {
            return 0;
        }
    }
    // With no handle, the CloseDevice that follows skips the reset and just releases the buffers.
    d->waveOut = nullptr;
    return kEngineNoDevice;
}

// Waits for a blocking play from memory to play out, as long as all its
// passes take and a margin; the virtual clock is moved so that the device
// plays. Answers false when the device never finished.
bool AwaitFinish(SoundPlayer* p, int32_t passes) {
    const int64_t range = p->loopEnd - p->loopStart;
    // One pass counts as the least. A range of 44100 frames at 44100 Hz in 3 passes takes 3000 ms,
    // so the wait gives up after 5000.
    const int64_t playMs = range * std::max(passes, 1) * 1000 / p->sampleRate;
    const int64_t deadline = int64_t{timeGetTime()} + playMs + kBlockingMarginMs;
    while (p->state != kPlayerFinished) {
        if (int64_t{timeGetTime()} >= deadline) return false;
        SoundPlayerWait();
    }
    return true;
}

int32_t OpenAndStart(SoundPlayer* p, int32_t passes) {
    WaveDeviceBlock* d = p->device;
    d->frameBytes = static_cast<int32_t>(SoundFrameBytes(static_cast<uint32_t>(p->formatCode)));
    d->pending = nullptr;
    if (d->waveOut != nullptr) {
        // An earlier play may still have buffers queued; their completions must not start
        // refilling for the new one.
        p->stopping = 1;
        ResetDevice(p, true);
        p->stopping = 0;
    }
    // Buffers of an earlier play of another size go; the device is closed.
    if (!d->data[0].empty() && d->data[0].size() != static_cast<size_t>(p->bufferBytes)) {
        for (std::vector<char>& buffer : d->data) buffer = {};
    }
    if (d->data[0].empty()) {
        try {
            for (int k = 0; k < kSoundBufferCount; ++k) d->data[k].assign(static_cast<size_t>(p->bufferBytes), 0);
        } catch (const std::bad_alloc&) {
            // Also releases the buffers that had been allocated before memory ran out.
            CloseDevice(p);
            return kEngineNoMemory;
        }
        for (int k = 0; k < kSoundBufferCount; ++k) {
            d->header[k] = WAVEHDR{};
            d->header[k].lpData = d->data[k].data();
        }
    }
    const PCMWAVEFORMAT format = FormatFor(p->formatCode, p->sampleRate, d->frameBytes);
    if (d->deviceCount == 1) {
        d->preferredDevice = 0;
    } else if (d->preferredDevice == -1) {
        const int32_t error = FindMapperDevice(p);
        if (error != 0) return error;
    }
    int32_t error = OpenWaveDevice(p, format);
    if (error != 0) {
        CloseDevice(p);
        return error;
    }
    // Comes after the opening because the stream callback sets the state to finished on any
    // message, the open message included, that arrives while no spare is ready. It comes before
    // the start because a completion is ignored in the finished state.
    if (p->fromFile || !p->blocking) p->state = kPlayerPlaying;
    error = StartAgain(p);
    if (error != 0) {
        p->stopping = 1;
        CloseDevice(p);
        p->stopping = 0;
        return error;
    }
    if (p->blocking && !p->fromFile) {
        const bool finished = AwaitFinish(p, passes);
        // Set after a timeout as well, since SoundPlayerFinish does nothing for an idle player and
        // would leave the device open.
        p->state = kPlayerFinished;
        SoundPlayerFinish(p, p->sound);
        if (!finished) return kEngineFailed;
    }
    return 0;
}

// The callbacks' common part: queues the waiting buffer after header done.
// Answers the finished header's index for a refill, or -1.
int OnBufferDone(SoundPlayer* p, WAVEHDR* done) {
    WaveDeviceBlock* d = p->device;
    // A blocking play has nobody to answer a repeat, so the flag is not raised for it.
    if (done != nullptr && done->dwUser != 0 && !p->blocking) {
        p->repeated = 1;
        done->dwUser = 0;
    }
    if (p->repeatsLeft == 0) {
        // The exchange takes the pending buffer in one step, so it is queued once. When none is
        // left, the play ends as soon as all three headers are done.
        if (WAVEHDR* pending = d->pending.exchange(nullptr)) {
            pending->dwFlags = WHDR_PREPARED;
            waveOutWrite(d->waveOut, pending, sizeof(WAVEHDR));
        } else if (std::all_of(std::begin(d->header), std::end(d->header), IsDone)) {
            p->state = kPlayerFinished;
        }
        return -1;
    }
    int i = 0;
    while (i < kSoundBufferCount && !IsDone(d->header[i])) ++i;
    if (i == kSoundBufferCount) return -1;
    // The buffers go round in order, so the one two places on is the one held back. When 0
    // finishes, 1 is playing and 2 is queued; when 1 finishes next, the refilled 0 follows.
    const int c = (i + 2) % kSoundBufferCount;
    d->header[c].dwFlags = WHDR_PREPARED;
    waveOutWrite(d->waveOut, &d->header[c], sizeof(WAVEHDR));
    d->header[i].dwBytesRecorded = 0;
    // Cleared so that the next completion does not take this header for the finished one again.
    d->header[i].dwFlags = 0;
    d->header[i].dwLoops = 0;
    return i;
}

// Runs inside the callback, which suits a sound in memory as it needs just a copy. If this was the
// last data, the buffer waits in pending for the next completion.
void Refill(SoundPlayer* p, int i) {
    bool ended = false;
    if (FillHeader(p, i, ended) != 0) return;
    if (ended) p->device->pending = &p->device->header[i];
}

}  // namespace

// A virtual clock stands still unless it is moved, so a loop that merely slept would wait for
// ever.
void SoundPlayerWait() {
    if (ClockIsVirtual()) AdvanceVirtualClock(10);
    else std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int32_t SoundCurrentTicks() {
    // Wide enough for any uptime; a tick count wraps as the clock does.
    return static_cast<int32_t>(static_cast<uint32_t>(uint64_t{timeGetTime()} * 60 / 1000));
}

SoundPlayer* SoundPlayerNew() {
    auto* player = new SoundPlayer{};
    player->volume = 100;
    player->device = new WaveDeviceBlock{};
    player->device->owner = player;
    player->device->preferredDevice = -1;
    WAVEOUTCAPS caps{};
    // With several devices the flag waits for DeviceSupportsFormat, which looks at the device
    // about to be opened.
    if (waveOutGetNumDevs() == 1 && waveOutGetDevCaps(0, &caps, sizeof caps) == MMSYSERR_NOERROR &&
        caps.dwFormats >= 0x0FFF && (caps.dwSupport & WAVECAPS_VOLUME) != 0) {
        player->device->volumeControl = 1;
    }
    return player;
}

void SoundPlayerFree(SoundPlayer* player) {
    if (player == nullptr) return;
    // Stays set, as the player is going away. The device is closed before its block is deleted
    // because the callbacks reach the player through that block.
    player->stopping = 1;
    CloseDevice(player);
    delete player->device;
    delete player;
}

int32_t SoundPlayerStart(SoundPlayer* p, const SoundRecord* sound, int32_t playStart, int32_t playDuration,
                         int32_t repeats, int32_t bufferFrames, bool blocking, int32_t effectCount,
                         const SoundEffectEntry* effects) {
    // A paused player goes on with its old play, and the other arguments are not looked at.
    if (p->state == kPlayerPaused) return SoundPlayerResume(p);
    p->sound = sound;
    p->frameCount = static_cast<int32_t>(sound->frames);
    p->rateCode = static_cast<int32_t>(sound->source.rateCode);
    p->formatCode = static_cast<int32_t>(sound->source.formatCode);
    if (blocking && static_cast<uint32_t>(repeats) >= kRepeatsTooManyToBlock) return kEngineBlockingForever;
    p->rangeStart = playStart;
    p->rangeEnd = Clamp32(int64_t{playStart} + playDuration);
    p->repeatsLeft = repeats;
    p->blocking = blocking ? 1 : 0;
    // The range is cut to the sound: with 100000 frames, a start of 90000 and a duration of 20000,
    // rangeEnd is 110000 but loopEnd is 100000.
    p->loopStart = p->position = std::min(p->rangeStart, p->frameCount);
    p->loopEnd = std::min(p->rangeEnd, p->frameCount);
    p->endFadeKind = kFadeNone;
    p->restartPending = 0;
    p->repeated = 0;
    p->sampleRate = RateOf(p->rateCode);
    p->effects.clear();
    if (effectCount > 0 && effects != nullptr) {
        try {
            p->effects.assign(effects, effects + effectCount);
        } catch (const std::bad_alloc&) {
            return kEngineNoMemory;
        }
        // A fade-in at the very start begins silent; otherwise full volume would be heard until
        // the first fade step.
        if (p->effects[0].kind == kFadeIn && p->effects[0].position == 0) p->volume = 0;
    }
    p->fromFile = (sound->source.kind & kSoundSourceMemory) == 0 ? 1 : 0;
    p->pausedTicks = 0;
    p->passStartTicks = SoundCurrentTicks();
    int32_t frames = p->fromFile ? bufferFrames : p->sampleRate / 2;
    if (frames < 1) frames = 1;
    const int32_t range = p->loopEnd - p->loopStart;
    // Spreads the remainder over the full buffers, so that a long sound does not end in a very
    // short one. For 230000 frames in buffers of 22050, ten fit and 9500 remain; 9500 / 10 + 1
    // adds 951, and ten buffers of 23001 hold it all.
    if (range > int64_t{3} * frames) frames += (range % frames) / (range / frames) + 1;
    p->bufferBytes = frames * static_cast<int32_t>(SoundFrameBytes(static_cast<uint32_t>(p->formatCode)));
    const int32_t error = OpenAndStart(p, repeats);
    if (error != 0) {
        p->state = kPlayerFinished;
        return error;
    }
    if (p->blocking && !p->fromFile) CloseDevice(p);
    return 0;
}

void SoundPlayerPause(SoundPlayer* p) {
    if (p->state != kPlayerPlaying) return;
    waveOutPause(p->device->waveOut);
    // Keeps the time played in this pass, from which the position is worked out while the clock is
    // not followed.
    p->pausedTicks = SoundCurrentTicks() - p->passStartTicks;
    p->state = kPlayerPaused;
}

int32_t SoundPlayerResume(SoundPlayer* p) {
    if (p->state != kPlayerPaused) return 0;
    // A seek during the pause has emptied the device and left stopping set, so the buffers are
    // filled again from the new position rather than the output restarted.
    if (p->restartPending) {
        p->stopping = 0;
        const int32_t error = StartAgain(p);
        if (error != 0) return error;
    } else {
        waveOutRestart(p->device->waveOut);
    }
    p->restartPending = 0;
    // Moves the start of the pass so that the pause does not count: paused after 90 ticks and
    // resumed at tick 1000, it becomes 910.
    p->passStartTicks = SoundCurrentTicks() - p->pausedTicks;
    p->state = kPlayerPlaying;
    return 0;
}

void SoundPlayerFinish(SoundPlayer* p, const SoundRecord* sound) {
    // A sound other than the one loaded here cannot end this play, and a second call finds the
    // player idle and does nothing.
    if (p->sound != sound || p->state == kPlayerIdle) return;
    p->stopping = 1;
    CloseDevice(p);
    p->stopping = 0;
    p->state = kPlayerIdle;
}

int32_t SoundPlayerAckRepeat(SoundPlayer* p) {
    if (!p->repeated || p->state != kPlayerPlaying) return -1;
    p->repeated = 0;
    // The position counts within one pass, so the clock starts over with each repeat.
    p->passStartTicks = SoundCurrentTicks();
    return 0;
}

int32_t SoundPlayerSeek(SoundPlayer* p, int32_t frames) {
    const int16_t state = p->state;
    if (state != kPlayerPlaying && state != kPlayerPaused) return 0;
    {
        std::lock_guard<std::mutex> lock(p->fill);
        p->position = Clamp32(int64_t{p->rangeStart} + frames);
    }
    // The new place in ticks, for both the paused position and the restarted clock: 44100 frames
    // at 44100 Hz give 60.
    p->pausedTicks = static_cast<int32_t>(int64_t{frames} * 60 / p->sampleRate);
    // The device is already empty from an earlier seek in this pause, so the new position is all
    // that changes.
    if (p->restartPending) return 0;
    p->stopping = 1;
    ResetDevice(p, false);
    int32_t error = 0;
    if (state == kPlayerPlaying) {
        // Cleared before the restart, or the completions of the new buffers would be ignored and
        // the play would stall.
        p->stopping = 0;
        error = StartAgain(p);
        // The reset's completions may have ended a file play that waited for
        // its refill; it plays on from the new position.
        if (error == 0) p->state = kPlayerPlaying;
        p->passStartTicks = SoundCurrentTicks() - p->pausedTicks;
    } else {
        p->restartPending = 1;
    }
    return error;
}

void SoundPlayerEndPlay(SoundPlayer* p, const SoundEffectEntry& effect, int32_t milliseconds) {
    {
        std::lock_guard<std::mutex> lock(p->fill);
        // Makes the pass now being filled the last one; a count already at 0 stays there.
        p->repeatsLeft = std::min(p->repeatsLeft, 1);
    }
    if (effect.kind == kFadeIn || effect.kind == kFadeOut) {
        p->endFadeKind = effect.kind;
        p->endFadeStart = SoundPlayerPosition(p, p->sound);
        // The rate is first reduced to whole frames per millisecond: 44100 gives 44, so 2000 ms
        // become 88000 frames.
        p->endFadeLength = Clamp32(int64_t{milliseconds} * (p->sampleRate / 1000));
    }
}

// Answers frames from rangeStart within the current pass, held to the range's end should the clock
// run past it. 90 ticks at 44100 Hz give 66150. An idle player, or a sound it is not playing,
// gives 0.
int32_t SoundPlayerPosition(const SoundPlayer* p, const SoundRecord* sound) {
    if (sound == nullptr || p->sound != sound) return 0;
    int64_t frames = 0;
    switch (p->state) {
    case kPlayerPlaying: frames = int64_t{SoundCurrentTicks() - p->passStartTicks} * p->sampleRate / 60; break;
    case kPlayerFinished: frames = p->loopEnd - p->rangeStart; break;
    case kPlayerPaused: frames = int64_t{p->sampleRate} * p->pausedTicks / 60; break;
    default: break;
    }
    return Clamp32(std::min<int64_t>(frames, p->loopEnd - p->rangeStart));
}

void SoundPlayerApplyVolume(SoundPlayer* p) {
    WaveDeviceBlock* d = p->device;
    if (!d->volumeControl || d->waveOut == nullptr) return;
    UINT id = 0;
    if (waveOutGetID(d->waveOut, &id) != MMSYSERR_NOERROR) return;
    // volume is a percentage of the level found at the start, so 100 restores that level. Half of
    // 255 gives 127, sent as 0x7F00 to both channels.
    const DWORD level = static_cast<DWORD>(p->volume * p->deviceLevel / 100 * 256);
    waveOutSetVolume(id, level | level << 16);
}

int32_t SoundPlayerRefill(SoundPlayer* p) {
    WaveDeviceBlock* d = p->device;
    std::lock_guard<std::mutex> lock(p->fill);
    const int i = d->refillIndex;
    bool ended = false;
    const int32_t error = FillHeader(p, i, ended);
    // spareReady stays 0 after an error, so a later tick tries again, but a buffer that finishes
    // before then ends the play.
    if (error != 0) return error;
    if (ended) d->pending = &d->header[i];
    // Set last, because the callback takes it to mean that the waiting header is complete.
    d->spareReady = 1;
    return 0;
}

void SoundFadeStep(SoundPlayer* p, int32_t base) {
    const int64_t q = SoundPlayerPosition(p, p->sound);
    // An end fade takes the place of the sound's own effects. A fade-out from base 80 over 400
    // frames, starting at 1000, stands at 80 * 300 / 400 = 60 at frame 1100.
    if (p->endFadeKind == kFadeIn || p->endFadeKind == kFadeOut) {
        const int64_t start = p->endFadeStart, length = p->endFadeLength;
        if (q < start || q >= start + length || length <= 0) return;
        p->volume = static_cast<int32_t>(p->endFadeKind == kFadeIn ? base * (q - start) / length
                                                                   : base * (start + length - q) / length);
        SoundPlayerApplyVolume(p);
        return;
    }
    for (const SoundEffectEntry& effect : p->effects) {
        const int64_t start = effect.position, length = effect.length;
        // The last frame is included, so a fade lands exactly on base or 0. Outside an effect the
        // volume keeps its last value, and where effects overlap the later one in the list wins.
        if (q < start || q > start + length || length <= 0) continue;
        if (effect.kind == kFadeIn) p->volume = static_cast<int32_t>(base * (q - start) / length);
        else if (effect.kind == kFadeOut) p->volume = static_cast<int32_t>(base * (start + length - q) / length);
        else p->volume = 0;
        SoundPlayerApplyVolume(p);
    }
}

void SoundMemoryCallback(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR) {
    if (message != WOM_DONE) return;
    SoundPlayer* p = reinterpret_cast<WaveDeviceBlock*>(instance)->owner;
    // Tested before the lock is taken: completions that come from a reset or after the end must
    // not touch the fill state.
    if (p->stopping || p->state == kPlayerFinished) return;
    std::lock_guard<std::mutex> lock(p->fill);
    const int i = OnBufferDone(p, reinterpret_cast<WAVEHDR*>(p1));
    if (i >= 0) Refill(p, i);
}

void SoundStreamCallback(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR) {
    WaveDeviceBlock* d = reinterpret_cast<WaveDeviceBlock*>(instance);
    SoundPlayer* p = d->owner;
    if (message == WOM_DONE && !p->stopping && p->state != kPlayerFinished && d->spareReady) {
        std::lock_guard<std::mutex> lock(p->fill);
        const int i = OnBufferDone(p, reinterpret_cast<WAVEHDR*>(p1));
        if (i >= 0) {
            // Reading the file is left to SoundPlayerRefill, called from the tick; the callback
            // just notes which buffer is free.
            d->refillIndex = i;
            d->spareReady = 0;
        }
        return;
    }
    // A message that finds the spare still unfilled means the refill came too late, and the play
    // ends.
    if (!d->spareReady) p->state = kPlayerFinished;
}

}  // namespace qrvsnd

// The wave-output callback of a sound in memory, under its exported name.
QRV_EXPORT void MYPLAYBACKCALLBACK(HWAVEOUT hwo, UINT message, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR p2) {
    qrvsnd::SoundMemoryCallback(hwo, message, instance, p1, p2);
}
