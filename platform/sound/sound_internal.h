// platform/sound/sound_internal.h: what the SOUND files share: the square
// wave both the note voice and the beep are made of.
#pragma once
#include <cstdint>

namespace sound {

// A square wave: high for the first half of each period, low for the other.
class SquareWave {
public:
    void Start(double frequencyHz, int sampleRate, int32_t amplitude);
    int32_t NextSample() {
        const int32_t sample = phase_ < 0x80000000u ? amplitude_ : -amplitude_;
        phase_ += step_;
        return sample;
    }

private:
    uint32_t phase_ = 0;  // a whole period is 2^32
    uint32_t step_ = 0;
    int32_t amplitude_ = 0;
};

// The frequency of a note value, 69 being 440 Hz.
double NoteFrequencyHz(int noteValue);

// Frames of a note of `length` (4 a quarter) with `dots` at `tempo` beats a
// minute.
uint64_t NoteFrames(int sampleRate, int tempo, int length, int dots);

}  // namespace sound
