// platform/sound/sound.h: the SOUND driver. One voice plays a queue of
// notes as a square wave, as the PC's speaker voice sounded, mixed into wave
// output. Notes queue from OpenSound on and play once StartSound is called;
// notes queued later, while started, follow at once.
//
// A note value n from 1 to 132 sounds at 440 x 2^((n + pitch - 69) / 12) Hz,
// so 60 is middle C and each step a semitone; 0 is a rest. A note of length
// L (1 whole, 2 half, 4 quarter, ... up to 256) lasts 4 / L beats at the
// tempo (beats a minute), and each dot adds half of the time before it. The
// accent mode keeps it sounding for 7/8 of that time (normal), all of it
// (legato) or 3/4 (staccato); silence fills the rest.
#pragma once
#include "platform/win_types.h"

// Answers of the driver's calls (0 is success).
constexpr int S_SERDVNA = -1;  // no such voice, or the driver is not open
constexpr int S_SEROFM = -2;
constexpr int S_SERMACT = -3;
constexpr int S_SERQFUL = -4;  // the queue holds kVoiceQueueNotes notes
constexpr int S_SERBDNT = -5;  // note value (with the pitch) out of range
constexpr int S_SERDLN = -6;   // note length
constexpr int S_SERDCC = -7;   // dot count
constexpr int S_SERDTP = -8;   // tempo
constexpr int S_SERDVL = -9;   // volume
constexpr int S_SERDMD = -10;  // mode
constexpr int S_SERDPT = -12;  // pitch

// Accent modes.
constexpr int S_NORMAL = 0;
constexpr int S_LEGATO = 1;
constexpr int S_STACCATO = 2;

constexpr int kVoiceCount = 1;
constexpr int kVoiceQueueNotes = 4096;

// Opening and closing. OpenSound answers the number of voices, or S_SERDVNA
// when already open. CloseSound drops the queue.
int OpenSound();
void CloseSound();

// Voice 1. The accent (tempo 32 to 255, default 120; volume 0 to 255,
// default 255; mode; pitch 0 to 83 semitones added to each note, default 0)
// applies to the notes queued after it. Dots: 0 to 4.
int SetVoiceAccent(int nVoice, int nTempo, int nVolume, int nMode, int nPitch);
int SetVoiceNote(int nVoice, int nValue, int nLength, int nCdots);
// The notes still to play, the sounding one included.
int CountVoiceNotes(int nVoice);

// Playing. StopSound ends the sounding note and empties the queue.
int StartSound();
int StopSound();

// Platform-internal: the alert beep, a short tone that MessageBeep plays.
// Returns at once; a beep that sounds starts again.
void PlayBeepTone();
