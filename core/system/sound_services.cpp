// core/system/sound_services.cpp: sound files and the wave-output volume.
#include <algorithm>

#include "core/sjis/charset.h"
#include "core/bytes/pascal_string.h"
#include "core/system/sound_services.h"
#include "platform/mmsystem/mmsystem.h"

namespace {

constexpr UINT kWaveDevice = 0;

}  // namespace

bool PlaySoundFile(const uint8_t* name, bool isAsynchronous) {
    char path[256];
    PascalToCBuffer(name, path, sizeof path);
    DocumentToWindowsCString(path, path);
    // SND_SYNC holds the caller until the sound has ended, while SND_ASYNC returns once it has
    // started.
    const UINT flags = (isAsynchronous ? SND_ASYNC : SND_SYNC) | SND_NODEFAULT;
    return sndPlaySound(path, flags) != FALSE;
}

bool SoundAvailable(const uint8_t*) { return true; }

bool WaveVolumeSupported() {
    WAVEOUTCAPS caps{};
    // The order matters: the capabilities are asked for only when a device exists, and dwSupport
    // is read only when that call succeeded.
    return waveOutGetNumDevs() > 0 && waveOutGetDevCaps(kWaveDevice, &caps, sizeof caps) == MMSYSERR_NOERROR &&
           (caps.dwSupport & WAVECAPS_VOLUME) != 0;
}

int16_t GetSoundVolume() {
    DWORD volume = 0;
    if (waveOutGetVolume(kWaveDevice, &volume) != MMSYSERR_NOERROR) return 0;
    // The low word is the left channel. A level of 0x8000 gives 128, and 128 * 100 / 255 answers
    // 50.
    const int32_t level = HIBYTE(LOWORD(volume));
    return static_cast<int16_t>(std::clamp(level * 100 / 255, 0, 100));
}

void SetSoundVolume(int32_t percent) {
    const int32_t p = std::clamp(percent, 0, 100);
    // floor((p x 256 + 0.5) / 100) in integers.
    const int32_t level = std::min((p * 512 + 1) / 200, 255);
    // The level goes into the high byte, where GetSoundVolume reads it: 50 percent gives 25601 /
    // 200 = 128, so 0x8000. 100 percent gives 256, which is held to 255 because 256 would not fit
    // the byte.
    const WORD channel = static_cast<WORD>(level << 8);
    waveOutSetVolume(kWaveDevice, MAKELONG(channel, channel));
}
