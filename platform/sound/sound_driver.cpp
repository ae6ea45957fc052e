// platform/sound/sound_driver.cpp: the SOUND driver's voice, a queue of
// notes synthesised into wave output. Each call first lets the device play
// the time that has passed, so that a change is heard from now on and a
// count is of now.
#include <deque>
#include <mutex>

#include "platform/backend/audio.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/sound/sound.h"
#include "platform/sound/sound_internal.h"

namespace sound {
namespace {

// The highest note a tune can name: B sharp in octave 9 (9 x 12 + 13 + 11).
constexpr int kMaxNoteValue = 132;
// The shortest note, 1/256 of a whole note; the limit is inclusive.
constexpr int kMaxLength = 256;
constexpr int kMaxDots = 4;
constexpr int32_t kAmplitudePerVolume = 32;  // volume 255 is a quarter of full scale

// Copied into each note as it is queued, so a later change leaves the notes already waiting as
// they were.
struct Accent {
    int tempo = 120;
    int volume = 255;
    int mode = S_NORMAL;
    int pitch = 0;
};

struct Note {
    int value;  // 0 a rest; the pitch is added
    int length;
    int dots;
    Accent accent;
    // Set when it starts to sound.
    bool hasStarted = false;
    // The frames of the whole note, its closing silence included; soundingFramesLeft counts only
    // the audible part at its start.
    uint64_t framesLeft = 0;
    uint64_t soundingFramesLeft = 0;
};

// Shared by the driver's calls, which fill and empty the queue, and the mixer, which plays it
// through Mix. The queue, accent and isStarted are touched only under lock.
class NoteVoice final : public WaveVoice {
public:
    // The voice's own lock; Mix takes it under the mixer's.
    std::mutex lock;
    std::deque<Note> queue;
    Accent accent;
    bool isStarted = false;

    void Mix(int32_t* mix, int frameCount, int sampleRate) override {
        std::lock_guard<std::mutex> hold(lock);
        int done = 0;
        // One block may span several notes: with 300 frames left in the first and 1000 wanted, the
        // next note supplies up to 700 in the same call, so no gap falls between them.
        while (isStarted && done < frameCount && !queue.empty()) {
            Note& note = queue.front();
            if (!note.hasStarted) {
                Begin(note, sampleRate);
            }
            const uint64_t count = std::min<uint64_t>(note.framesLeft, frameCount - done);
            for (uint64_t i = 0; i < count; ++i, ++done) {
                // Once the sounding part is used up, done still advances but nothing is added,
                // which leaves silence from this voice.
                if (note.soundingFramesLeft > 0) {
                    const int32_t sample = wave_.NextSample();
                    // Added to what is there, since other voices share the buffer.
                    mix[2 * done] += sample;
                    mix[2 * done + 1] += sample;
                    --note.soundingFramesLeft;
                }
            }
            note.framesLeft -= count;
            // A note leaves the queue only when its silence has passed too, so CountVoiceNotes
            // includes it until then. The reference note is invalid after the pop.
            if (note.framesLeft == 0) {
                queue.pop_front();
            }
        }
    }

    bool IsSilent() override {
        std::lock_guard<std::mutex> hold(lock);
        return !isStarted || queue.empty();
    }

private:
    // Runs when the note reaches the front, since its length in frames depends on the sample rate
    // that Mix is given. The caller holds lock.
    void Begin(Note& note, int sampleRate) {
        note.hasStarted = true;
        note.framesLeft = NoteFrames(sampleRate, note.accent.tempo, note.length, note.dots);
        // Eighths of the note that sound. Of 22050 frames, normal keeps 19293, staccato 16537 and
        // legato all of them.
        const uint64_t held = note.accent.mode == S_LEGATO      ? 8
                              : note.accent.mode == S_STACCATO ? 6
                                                               : 7;
        note.soundingFramesLeft = note.value == 0 ? 0 : note.framesLeft * held / 8;
        // A rest has no frequency, so the wave is left alone and only the frames are counted down.
        if (note.value != 0) {
            wave_.Start(NoteFrequencyHz(note.value + note.accent.pitch), sampleRate,
                        note.accent.volume * kAmplitudePerVolume);
        }
    }

    SquareWave wave_;
};

// Made by OpenSound, gone after CloseSound. Not a static object: one left
// open at exit must stay whole while the mixer may still pull it.
NoteVoice*& OpenVoice() {
    static NoteVoice* voice = nullptr;
    return voice;
}

// Guards the pointer in OpenVoice, so the voice cannot be deleted during another call. Where both
// locks are needed, this one is taken before the voice's own.
std::mutex& DriverLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace
}  // namespace sound

using namespace sound;

int OpenSound() {
    std::lock_guard<std::mutex> hold(DriverLock());
    if (OpenVoice() != nullptr) {
        return S_SERDVNA;
    }
    OpenVoice() = new NoteVoice;
    // From here the mixer may call Mix; the voice is silent until StartSound.
    AddWaveVoice(OpenVoice());
    return kVoiceCount;
}

void CloseSound() {
    std::lock_guard<std::mutex> hold(DriverLock());
    if (OpenVoice() != nullptr) {
        // The mixer must let go of the voice before it is deleted, or it could pull freed memory.
        // Notes still queued go with it.
        RemoveWaveVoice(OpenVoice());
        delete OpenVoice();
        OpenVoice() = nullptr;
    }
}

// Every value is checked before any is stored, so a refused call leaves the accent unchanged. With
// several bad values, the first check to fail chooses the answer.
int SetVoiceAccent(int nVoice, int nTempo, int nVolume, int nMode, int nPitch) {
    // Comes before the voice's lock is taken: playing the passed time can run Mix, which takes
    // that same lock, and a std::mutex cannot be locked twice by one thread.
    backend::CatchUpAudioToClock();
    std::lock_guard<std::mutex> hold(DriverLock());
    NoteVoice* voice = OpenVoice();
    if (voice == nullptr || nVoice != 1) {
        return S_SERDVNA;
    }
    if (nTempo < 32 || nTempo > 255) {
        return S_SERDTP;
    }
    if (nVolume < 0 || nVolume > 255) {
        return S_SERDVL;
    }
    if (nMode != S_NORMAL && nMode != S_LEGATO && nMode != S_STACCATO) {
        return S_SERDMD;
    }
    if (nPitch < 0 || nPitch > 83) {
        return S_SERDPT;
    }
    std::lock_guard<std::mutex> holdVoice(voice->lock);
    voice->accent = Accent{nTempo, nVolume, nMode, nPitch};
    return 0;
}

int SetVoiceNote(int nVoice, int nValue, int nLength, int nCdots) {
    backend::CatchUpAudioToClock();
    std::lock_guard<std::mutex> hold(DriverLock());
    NoteVoice* voice = OpenVoice();
    if (voice == nullptr || nVoice != 1) {
        return S_SERDVNA;
    }
    if (nLength < 1 || nLength > kMaxLength) {
        return S_SERDLN;
    }
    if (nCdots < 0 || nCdots > kMaxDots) {
        return S_SERDCC;
    }
    std::lock_guard<std::mutex> holdVoice(voice->lock);
    // Read under the voice's lock because the accent's pitch counts: at pitch 83 the highest note
    // accepted is 49. A rest passes at any pitch.
    if (nValue < 0 || (nValue != 0 && nValue + voice->accent.pitch > kMaxNoteValue)) {
        return S_SERBDNT;
    }
    // A full queue refuses the new note and keeps those waiting.
    if (voice->queue.size() >= kVoiceQueueNotes) {
        return S_SERQFUL;
    }
    voice->queue.push_back(Note{nValue, nLength, nCdots, voice->accent});
    return 0;
}

int CountVoiceNotes(int nVoice) {
    backend::CatchUpAudioToClock();
    std::lock_guard<std::mutex> hold(DriverLock());
    NoteVoice* voice = OpenVoice();
    if (voice == nullptr || nVoice != 1) {
        // With no such voice the answer is 0, the same as for an empty queue, not an error number.
        return 0;
    }
    std::lock_guard<std::mutex> holdVoice(voice->lock);
    return static_cast<int>(voice->queue.size());
}

int StartSound() {
    backend::CatchUpAudioToClock();
    std::lock_guard<std::mutex> hold(DriverLock());
    if (NoteVoice* voice = OpenVoice()) {
        std::lock_guard<std::mutex> holdVoice(voice->lock);
        // Calling it again while started changes nothing, and without an open driver it still
        // answers 0.
        voice->isStarted = true;
    }
    return 0;
}

int StopSound() {
    backend::CatchUpAudioToClock();
    std::lock_guard<std::mutex> hold(DriverLock());
    if (NoteVoice* voice = OpenVoice()) {
        std::lock_guard<std::mutex> holdVoice(voice->lock);
        // Notes queued after this wait for the next StartSound. The accent is kept.
        voice->isStarted = false;
        voice->queue.clear();
    }
    return 0;
}
