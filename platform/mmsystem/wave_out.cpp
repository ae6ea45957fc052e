// platform/mmsystem/wave_out.cpp: the waveOut calls. One device, id 0, that
// WAVE_MAPPER also names; a handle holds it from open to close.
#include <cstring>
#include <map>
#include <memory>

#include "platform/mmsystem/mmsystem_internal.h"

namespace mmsystem {
namespace {

// Calls on a handle look up its record under the mixer's lock and change the stream there. One
// flag in the table keeps a second open out until the first handle is closed. The open and close
// messages go through the audio thread once the lock is released, and a reset does its whole work
// on that thread. Headers stay the caller's memory, and their flags record whether they are
// prepared, queued or done.
constexpr UINT kDeviceCount = 1;
constexpr DWORD kAllFormats = 0x0FFF;
constexpr char kDeviceName[] = "Quorvel Wave Output";

// Owns the stream, while the mixer holds only a pointer to it, so RemoveStream must come before
// the record is erased.
struct WaveOutHandle {
    std::unique_ptr<WaveStream> stream;
    StreamCallback callback;
};

// Open handles by index; under the mixer's lock.
struct HandleTable {
    std::map<uintptr_t, WaveOutHandle> handles;
    // Only ever goes up, so a closed handle's index is not found again after a later open. Index 0
    // is never given out.
    uintptr_t nextIndex = 1;
    bool isDeviceHeld = false;
};

// Never destroyed: a callback on the audio thread may still reach it while
// the process exits.
HandleTable& Table() {
    static HandleTable* table = new HandleTable;
    return *table;
}

// Call it with the mixer's lock held, and use the result only under that same hold: a close on
// another thread erases the record. Null means the handle is unknown or already closed.
WaveOutHandle* FindHandle(HWAVEOUT handle) {
    auto found = Table().handles.find(HandleIndex(handle));
    return found == Table().handles.end() ? nullptr : &found->second;
}

bool IsDevice(UINT deviceId) { return deviceId == 0 || deviceId == WAVE_MAPPER; }

// Must be called without the mixer's lock. The audio thread may be waiting for that lock in
// Render, and this call waits for the audio thread, so holding it would stop both. The wait also
// keeps the captured references alive.
void SendCallback(const StreamCallback& callback, UINT message) {
    if (callback.proc == nullptr) {
        return;
    }
    WaveMixer::Get().RunOnAudioThread(
        [&] { callback.proc(callback.handle, message, callback.instance, 0, 0); });
}

// Runs `change` on the stream of an open handle, under the lock. Like every
// call here, it first lets the device play the time that has passed, so
// that what changes now is heard from now on.
template <typename Change>
MMRESULT WithStream(HWAVEOUT handle, Change change) {
    // Comes before the lock is taken, because catching up can run Render, which takes the same
    // lock.
    backend::CatchUpAudioToClock();
    std::lock_guard<std::mutex> hold(WaveMixer::Get().Lock());
    WaveOutHandle* open = FindHandle(handle);
    if (open == nullptr) {
        return MMSYSERR_INVALHANDLE;
    }
    return change(*open->stream);
}

}  // namespace
}  // namespace mmsystem

using namespace mmsystem;

UINT waveOutGetNumDevs() { return kDeviceCount; }

MMRESULT waveOutGetDevCaps(UINT uDeviceID, WAVEOUTCAPS* lpCaps, UINT cbCaps) {
    if (!IsDevice(uDeviceID)) {
        return MMSYSERR_BADDEVICEID;
    }
    // The whole structure is written below, so a smaller buffer is refused rather than partly
    // filled.
    if (lpCaps == nullptr || cbCaps < sizeof(WAVEOUTCAPS)) {
        return MMSYSERR_INVALPARAM;
    }
    *lpCaps = WAVEOUTCAPS{};
    lpCaps->vDriverVersion = 0x0100;
    // Copies at most MAXPNAMELEN - 1 characters into the structure just cleared, so the name keeps
    // its closing zero.
    std::strncpy(lpCaps->szPname, kDeviceName, MAXPNAMELEN - 1);
    lpCaps->dwFormats = kAllFormats;
    lpCaps->wChannels = 2;
    lpCaps->dwSupport = WAVECAPS_VOLUME | WAVECAPS_LRVOLUME;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutOpen(LPHWAVEOUT lphWaveOut, UINT uDeviceID, const WAVEFORMAT* lpFormat,
                     DWORD_PTR dwCallback, DWORD_PTR dwInstance, DWORD dwFlags) {
    backend::CatchUpAudioToClock();
    if (!IsDevice(uDeviceID)) {
        return MMSYSERR_BADDEVICEID;
    }
    const DWORD callbackType = dwFlags & CALLBACK_TYPEMASK;
    if (callbackType != CALLBACK_NULL && callbackType != CALLBACK_FUNCTION) {
        return MMSYSERR_INVALFLAG;
    }
    PcmFormat format;
    if (!ReadPcmFormat(lpFormat, format)) {
        return WAVERR_BADFORMAT;
    }
    // A query ends here, after the format check but before the handle pointer and the device are
    // looked at. It therefore works with a null lphWaveOut and while another handle holds the
    // device.
    if (dwFlags & WAVE_FORMAT_QUERY) {
        return MMSYSERR_NOERROR;
    }
    if (lphWaveOut == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    WaveMixer& mixer = WaveMixer::Get();
    StreamCallback callback;
    {
        std::lock_guard<std::mutex> hold(mixer.Lock());
        HandleTable& table = Table();
        // Tested and set under one hold of the lock, so of two threads opening at once only one
        // gets the device.
        if (table.isDeviceHeld) {
            return MMSYSERR_ALLOCATED;
        }
        const uintptr_t index = table.nextIndex++;
        WaveOutHandle& open = table.handles[index];
        open.stream = std::make_unique<WaveStream>(mixer.NewStreamId(), format, mixer.DeviceRate());
        open.callback.handle = HandleFromIndex<HWAVEOUT>(index);
        // Without CALLBACK_FUNCTION proc stays null, and both SendCallback and Deliver then skip
        // the call.
        if (callbackType == CALLBACK_FUNCTION) {
            open.callback.proc = reinterpret_cast<WAVEOUTPROC>(dwCallback);
            open.callback.instance = dwInstance;
        }
        mixer.AddStream(open.stream.get(), open.callback);
        table.isDeviceHeld = true;
        // A copy, since another thread may close the handle and erase the record once the lock is
        // gone. The caller's variable is filled before WOM_OPEN goes out, so the callback can
        // already use it.
        callback = open.callback;
        *lphWaveOut = callback.handle;
    }
    SendCallback(callback, WOM_OPEN);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT hWaveOut) {
    backend::CatchUpAudioToClock();
    WaveMixer& mixer = WaveMixer::Get();
    std::unique_ptr<WaveStream> stream;
    StreamCallback callback;
    {
        std::lock_guard<std::mutex> hold(mixer.Lock());
        WaveOutHandle* open = FindHandle(hWaveOut);
        if (open == nullptr) {
            return MMSYSERR_INVALHANDLE;
        }
        // Paused headers and those held by a loop count as queued too, so the caller has to reset
        // such a stream before closing it.
        if (open->stream->HasQueued()) {
            return WAVERR_STILLPLAYING;
        }
        mixer.RemoveStream(open->stream.get());
        // Moved to a local so that erasing the record does not destroy the stream; it lives until
        // this call returns.
        stream = std::move(open->stream);
        callback = open->callback;
        Table().handles.erase(HandleIndex(hWaveOut));
        // Freed before WOM_CLOSE is sent, so a callback that opens the device again does not find
        // it held.
        Table().isDeviceHeld = false;
    }
    SendCallback(callback, WOM_CLOSE);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetID(HWAVEOUT hWaveOut, UINT* lpuDeviceID) {
    if (lpuDeviceID == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    // The id is 0 for any open handle; the look-up is there to refuse a closed or unknown one.
    return WithStream(hWaveOut, [&](WaveStream&) {
        *lpuDeviceID = 0;
        return MMSYSERR_NOERROR;
    });
}

MMRESULT waveOutPrepareHeader(HWAVEOUT hWaveOut, LPWAVEHDR lpWaveOutHdr, UINT cbWaveOutHdr) {
    if (lpWaveOutHdr == nullptr || cbWaveOutHdr < sizeof(WAVEHDR)) {
        return MMSYSERR_INVALPARAM;
    }
    return WithStream(hWaveOut, [&](WaveStream&) {
        // Setting the flag is all that preparing does, so preparing a header twice changes
        // nothing.
        lpWaveOutHdr->dwFlags |= WHDR_PREPARED;
        return MMSYSERR_NOERROR;
    });
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT hWaveOut, LPWAVEHDR lpWaveOutHdr, UINT cbWaveOutHdr) {
    if (lpWaveOutHdr == nullptr || cbWaveOutHdr < sizeof(WAVEHDR)) {
        return MMSYSERR_INVALPARAM;
    }
    return WithStream(hWaveOut, [&](WaveStream&) {
        // Read under the lock because the audio thread clears this flag, also under the lock, when
        // the header finishes.
        if (lpWaveOutHdr->dwFlags & WHDR_INQUEUE) {
            return WAVERR_STILLPLAYING;
        }
        lpWaveOutHdr->dwFlags &= ~WHDR_PREPARED;
        return MMSYSERR_NOERROR;
    });
}

// The queue keeps the pointer, not a copy, so the header and its samples must stay in place until
// it is done. Null data is accepted with a length of 0; such a header finishes without a sound.
MMRESULT waveOutWrite(HWAVEOUT hWaveOut, LPWAVEHDR lpWaveOutHdr, UINT cbWaveOutHdr) {
    if (lpWaveOutHdr == nullptr || cbWaveOutHdr < sizeof(WAVEHDR) ||
        (lpWaveOutHdr->lpData == nullptr && lpWaveOutHdr->dwBufferLength != 0)) {
        return MMSYSERR_INVALPARAM;
    }
    return WithStream(hWaveOut, [&](WaveStream& stream) {
        if (!(lpWaveOutHdr->dwFlags & WHDR_PREPARED)) {
            return WAVERR_UNPREPARED;
        }
        // A header queued twice would be marked done after its first playing while its second
        // place in the queue still pointed to it.
        if (lpWaveOutHdr->dwFlags & WHDR_INQUEUE) {
            return WAVERR_STILLPLAYING;
        }
        stream.Write(lpWaveOutHdr);
        return MMSYSERR_NOERROR;
    });
}

MMRESULT waveOutPause(HWAVEOUT hWaveOut) {
    return WithStream(hWaveOut, [](WaveStream& stream) {
        // Render then passes the stream by: its place is kept and no header finishes until a
        // restart or a reset.
        stream.SetPaused(true);
        return MMSYSERR_NOERROR;
    });
}

MMRESULT waveOutRestart(HWAVEOUT hWaveOut) {
    return WithStream(hWaveOut, [](WaveStream& stream) {
        stream.SetPaused(false);
        return MMSYSERR_NOERROR;
    });
}

MMRESULT waveOutReset(HWAVEOUT hWaveOut) {
    backend::CatchUpAudioToClock();
    WaveMixer& mixer = WaveMixer::Get();
    MMRESULT result = MMSYSERR_NOERROR;
    // On the audio thread, so that no render runs between taking the
    // headers back and telling the callback of them.
    mixer.RunOnAudioThread([&] {
        std::vector<FinishedHeader> finished;
        result = WithStream(hWaveOut, [&](WaveStream& stream) {
            stream.Reset(finished);
            return MMSYSERR_NOERROR;
        });
        // WithStream has released the lock by now, as Deliver needs. For a bad handle the list is
        // empty and no callback runs.
        mixer.Deliver(finished);
    });
    return result;
}

MMRESULT waveOutGetVolume(UINT uDeviceID, DWORD* lpdwVolume) {
    backend::CatchUpAudioToClock();
    if (!IsDevice(uDeviceID)) {
        return MMSYSERR_BADDEVICEID;
    }
    if (lpdwVolume == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    WaveMixer& mixer = WaveMixer::Get();
    std::lock_guard<std::mutex> hold(mixer.Lock());
    *lpdwVolume = mixer.DeviceVolume();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(UINT uDeviceID, DWORD dwVolume) {
    backend::CatchUpAudioToClock();
    if (!IsDevice(uDeviceID)) {
        return MMSYSERR_BADDEVICEID;
    }
    WaveMixer& mixer = WaveMixer::Get();
    std::lock_guard<std::mutex> hold(mixer.Lock());
    // Applies to the streams of the simple sound player as well, since Render passes this one
    // value to each stream it mixes.
    mixer.SetDeviceVolume(dwVolume);
    return MMSYSERR_NOERROR;
}
