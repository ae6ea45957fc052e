// platform/mmsystem/mmsystem.h: MMSYSTEM. Wave output to the audio device,
// reading RIFF files, the millisecond clock and the simple sound player.
//
// Wave output: one device (id 0, also reached as WAVE_MAPPER) that one
// handle at a time may hold. Written headers play in order; a header whose
// samples have all played comes back with WHDR_DONE and a WOM_DONE callback.
// Callbacks run on the audio thread (platform/backend/audio.h), never inside
// the player's loop; a callback may write, pause, reset or close. WOM_OPEN,
// WOM_CLOSE and the WOM_DONEs of a reset are delivered before the call that
// caused them returns.
#pragma once
#include "platform/win_types.h"

QRV_DECLARE_HANDLE(HWAVEOUT);
QRV_DECLARE_HANDLE(HMMIO);
using LPHWAVEOUT = HWAVEOUT*;
using MMRESULT = UINT;
using DWORD_PTR = uintptr_t;
using FOURCC = DWORD;
using HPSTR = char*;

// Errors answered by the wave-output and multimedia-file calls.
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;

// Device ids.
constexpr UINT WAVE_MAPPER = static_cast<UINT>(-1);

// Wave-output messages to the callback.
constexpr UINT WOM_OPEN = 0x3BB;
constexpr UINT WOM_CLOSE = 0x3BC;
constexpr UINT WOM_DONE = 0x3BD;

// waveOutOpen flags. Only function callbacks (or none) are offered.
constexpr DWORD CALLBACK_TYPEMASK = 0x00070000;
constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_FUNCTION = 0x00030000;
constexpr DWORD WAVE_FORMAT_QUERY = 0x0001;

// Format bits of WAVEOUTCAPS.dwFormats: rate 1 = 11025, 2 = 22050, 4 = 44100 Hz;
// M mono, S stereo; 08 or 16 bits.
constexpr DWORD WAVE_FORMAT_1M08 = 0x001;
constexpr DWORD WAVE_FORMAT_1S08 = 0x002;
constexpr DWORD WAVE_FORMAT_1M16 = 0x004;
constexpr DWORD WAVE_FORMAT_1S16 = 0x008;
constexpr DWORD WAVE_FORMAT_2M08 = 0x010;
constexpr DWORD WAVE_FORMAT_2S08 = 0x020;
constexpr DWORD WAVE_FORMAT_2M16 = 0x040;
constexpr DWORD WAVE_FORMAT_2S16 = 0x080;
constexpr DWORD WAVE_FORMAT_4M08 = 0x100;
constexpr DWORD WAVE_FORMAT_4S08 = 0x200;
constexpr DWORD WAVE_FORMAT_4M16 = 0x400;
constexpr DWORD WAVE_FORMAT_4S16 = 0x800;
// Bits of WAVEOUTCAPS.dwSupport.
constexpr DWORD WAVECAPS_VOLUME = 0x0004;
constexpr DWORD WAVECAPS_LRVOLUME = 0x0008;

constexpr WORD WAVE_FORMAT_PCM = 1;
constexpr int MAXPNAMELEN = 32;

struct WAVEOUTCAPS {
    WORD wMid;
    WORD wPid;
    UINT vDriverVersion;  // major in the high byte
    char szPname[MAXPNAMELEN];
    DWORD dwFormats;
    WORD wChannels;
    DWORD dwSupport;
};

struct WAVEFORMAT {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;  // bytes per frame
};

// The form waveOutOpen reads for WAVE_FORMAT_PCM.
struct PCMWAVEFORMAT {
    WAVEFORMAT wf;
    WORD wBitsPerSample;  // 8 (unsigned samples) or 16 (signed, little-endian)
};

// Header flags.
constexpr DWORD WHDR_DONE = 0x01;       // played (or returned by a reset)
constexpr DWORD WHDR_PREPARED = 0x02;
constexpr DWORD WHDR_BEGINLOOP = 0x04;  // first header of a loop; dwLoops counts its passes
constexpr DWORD WHDR_ENDLOOP = 0x08;    // last header of a loop (may be the first too)
constexpr DWORD WHDR_INQUEUE = 0x10;    // written and not yet done

// A buffer of samples. lpNext and reserved belong to the device. The headers
// of a loop come back done, in order, once its last pass has played; a
// dwLoops of 0 plays the loop once.
struct WAVEHDR {
    LPSTR lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    WAVEHDR* lpNext;
    DWORD_PTR reserved;
};
using LPWAVEHDR = WAVEHDR*;

// The callback: (handle, WOM_* message, instance data given to waveOutOpen,
// for WOM_DONE the WAVEHDR*, 0).
using WAVEOUTPROC = void (*)(HWAVEOUT hwo, UINT uMsg, DWORD_PTR dwInstance, DWORD_PTR dwParam1,
                             DWORD_PTR dwParam2);

// Wave-output devices.
UINT waveOutGetNumDevs();
MMRESULT waveOutGetDevCaps(UINT uDeviceID, WAVEOUTCAPS* lpCaps, UINT cbCaps);
// lpFormat points to a PCMWAVEFORMAT. dwCallback is a WAVEOUTPROC for
// CALLBACK_FUNCTION. The device plays (it is not paused) once open.
MMRESULT waveOutOpen(LPHWAVEOUT lphWaveOut, UINT uDeviceID, const WAVEFORMAT* lpFormat,
                     DWORD_PTR dwCallback, DWORD_PTR dwInstance, DWORD dwFlags);
// WAVERR_STILLPLAYING while headers are queued.
MMRESULT waveOutClose(HWAVEOUT hWaveOut);
MMRESULT waveOutGetID(HWAVEOUT hWaveOut, UINT* lpuDeviceID);

// Headers.
MMRESULT waveOutPrepareHeader(HWAVEOUT hWaveOut, LPWAVEHDR lpWaveOutHdr, UINT cbWaveOutHdr);
MMRESULT waveOutUnprepareHeader(HWAVEOUT hWaveOut, LPWAVEHDR lpWaveOutHdr, UINT cbWaveOutHdr);
// The header needs WHDR_PREPARED (set by the call above or by hand).
MMRESULT waveOutWrite(HWAVEOUT hWaveOut, LPWAVEHDR lpWaveOutHdr, UINT cbWaveOutHdr);

// Playing. Pause and restart keep the queue and the place in it; a reset
// returns every queued header done, forgets the place and ends a pause.
MMRESULT waveOutPause(HWAVEOUT hWaveOut);
MMRESULT waveOutRestart(HWAVEOUT hWaveOut);
MMRESULT waveOutReset(HWAVEOUT hWaveOut);

// Volume of a device: left channel in the low word, right in the high word,
// 0xFFFF full. It stays with the device across opens and applies to every
// wave sound it plays.
MMRESULT waveOutGetVolume(UINT uDeviceID, DWORD* lpdwVolume);
MMRESULT waveOutSetVolume(UINT uDeviceID, DWORD dwVolume);

// The millisecond clock.
DWORD timeGetTime();

// Multimedia files: buffered reading of a file through a handle, and the
// RIFF chunks in it. Only reading is offered.
constexpr DWORD MMIO_READ = 0x00000000;
constexpr DWORD MMIO_ALLOCBUF = 0x00010000;
constexpr DWORD MMIO_DENYWRITE = 0x00000020;
constexpr DWORD MMIO_DENYNONE = 0x00000040;
constexpr UINT MMIO_FINDCHUNK = 0x0010;
constexpr UINT MMIO_FINDRIFF = 0x0020;
constexpr UINT MMIO_FINDLIST = 0x0040;
constexpr UINT MMIOERR_BASE = 256;
constexpr UINT MMIOERR_FILENOTFOUND = MMIOERR_BASE + 1;
constexpr UINT MMIOERR_CANNOTREAD = MMIOERR_BASE + 5;
constexpr UINT MMIOERR_CANNOTSEEK = MMIOERR_BASE + 7;
constexpr UINT MMIOERR_CHUNKNOTFOUND = MMIOERR_BASE + 9;

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
    return static_cast<BYTE>(a) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 8) |
           (static_cast<DWORD>(static_cast<BYTE>(c)) << 16) |
           (static_cast<DWORD>(static_cast<BYTE>(d)) << 24);
}
constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');

// wErrorRet answers why an open failed.
struct MMIOINFO {
    DWORD dwFlags;
    UINT wErrorRet;
};

// A chunk: id, size of its data, form type (RIFF and LIST only), file
// offset of its data.
struct MMCKINFO {
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;
    DWORD dwDataOffset;
    DWORD dwFlags;
};

// szFileName is a DOS or a Linux path. Answers 0 when the file cannot be
// opened (lpmmioinfo->wErrorRet says why) or when a mode other than reading
// is asked.
HMMIO mmioOpen(LPSTR szFileName, MMIOINFO* lpmmioinfo, DWORD dwOpenFlags);
MMRESULT mmioClose(HMMIO hmmio, UINT wFlags);
// Answers the bytes read (0 at the end of the file), or -1.
LONG mmioRead(HMMIO hmmio, HPSTR pch, LONG cch);
// iOrigin is SEEK_SET, SEEK_CUR or SEEK_END (0, 1, 2) of <cstdio>. Answers
// the new position, or -1 (before the start, or a bad origin).
LONG mmioSeek(HMMIO hmmio, LONG lOffset, int iOrigin);
// Finds the next chunk (within lpckParent when given) whose id (or, with
// MMIO_FINDRIFF / MMIO_FINDLIST, form type) is lpck's, or takes the next
// chunk without a find flag; leaves the file at its data.
MMRESULT mmioDescend(HMMIO hmmio, MMCKINFO* lpck, const MMCKINFO* lpckParent, UINT wFlags);
// Moves past the end of the chunk, and its pad byte when its size is odd.
MMRESULT mmioAscend(HMMIO hmmio, MMCKINFO* lpck, UINT wFlags);

// The simple sound player: a RIFF WAVE file of PCM samples. SND_SYNC waits
// until it has played (moving the virtual clock by its length); SND_ASYNC
// returns at once. A new sound stops the one playing unless SND_NOSTOP
// refuses. A null name stops the sound. Without SND_NODEFAULT a sound that
// cannot be played is replaced by the alert beep.
constexpr UINT SND_SYNC = 0x0000;
constexpr UINT SND_ASYNC = 0x0001;
constexpr UINT SND_NODEFAULT = 0x0002;
constexpr UINT SND_MEMORY = 0x0004;  // not offered: such a sound cannot be played
constexpr UINT SND_LOOP = 0x0008;    // with SND_ASYNC: until stopped
constexpr UINT SND_NOSTOP = 0x0010;
BOOL sndPlaySound(LPCSTR lpszSoundName, UINT fuSound);

// Platform-internal: a voice mixed into wave output beside the wave-output
// handles (the SOUND driver's notes, the alert beep). The device volume does
// not apply to it.
class WaveVoice {
public:
    virtual ~WaveVoice() = default;
    // Adds frameCount frames at sampleRate to `mix` (stereo, left then
    // right, 32-bit sums). Runs on the audio thread.
    virtual void Mix(int32_t* mix, int frameCount, int sampleRate) = 0;
    // On the audio thread: true when Mix would add nothing until the voice
    // is next told to play.
    virtual bool IsSilent() { return false; }
};
void AddWaveVoice(WaveVoice* voice);
// No Mix of the voice runs once this returns.
void RemoveWaveVoice(WaveVoice* voice);
