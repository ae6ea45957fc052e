// core/system/sound_services.h: the sound the script's commands make: sound files
// through the platform's simple player, the wave-output volume as a
// percentage, tunes of notes on the sound driver's voice 1, alert beeps, and
// waits on the tick clock (ticks are 1/60 second).
//
// A note list is a handle of 8-byte records, as many as its size / 8:
//   OFFSET  SIZE  FIELD
//      0      2   kind: kNoteRecordKind or kRestRecordKind
//      2      2   duration (not used here)
//      4      4   note number, 60 middle C (only the low 16 bits are used)
// Fields are in the processor's order. The sound driver's voices are opened
// at toolbox start-up and closed at shutdown.
#pragma once
#include <cstdint>

struct HandleRecord;
using Handle = HandleRecord*;

constexpr int16_t kNoteRecordKind = 40;
constexpr int16_t kRestRecordKind = 41;
constexpr int32_t kNoteRecordBytes = 8;

// Every note of a tune is a quarter note at this tempo (beats a minute).
constexpr int kNoteTempo = 120;
// Ticks from the start of one beep to the start of the next.
constexpr uint32_t kBeepSpacingTicks = 12;

// Sound files. name is a PascalString path; the default system sound never
// plays in its place. True when the player took it.
bool PlaySoundFile(const uint8_t* name, bool isAsynchronous);
// Any sound name is taken to be playable.
bool SoundAvailable(const uint8_t* name);

// Volume of wave-output device 0 in percent, 0 to 100. The device's level
// is 16 bits a channel; the high byte of the left channel is read, and
// both channels are set.
bool WaveVolumeSupported();
int16_t GetSoundVolume();
void SetSoundVolume(int32_t percent);

// Notes. Without isPlaying or without a list the voices stop; otherwise
// every record is queued on voice 1 and the voices start.
void PlayNotes(bool isPlaying, Handle notes);
void StopNotes();
bool NotesFinished();

// Beeps. BeepTimes raises kScriptErrorSilentCancel after a beep when the
// script engine's user abort is pending. AlertBeep's count is not used; it
// answers 0.
void BeepTimes(int32_t count);
int16_t AlertBeep(int16_t count);

// Waits until `ticks` ticks have passed; answers the tick count then, also
// in *tickCount when it is not null.
uint32_t WaitTicks(int32_t ticks, uint32_t* tickCount);
