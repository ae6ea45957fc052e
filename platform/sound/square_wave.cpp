// platform/sound/square_wave.cpp: the tone of the driver's voice and beep.
#include <cmath>

#include "platform/sound/sound_internal.h"

namespace sound {

void SquareWave::Start(double frequencyHz, int sampleRate, int32_t amplitude) {
    phase_ = 0;
    step_ = static_cast<uint32_t>(std::llround(frequencyHz / sampleRate * 4294967296.0));
    amplitude_ = amplitude;
}

double NoteFrequencyHz(int noteValue) { return 440.0 * std::exp2((noteValue - 69) / 12.0); }

uint64_t NoteFrames(int sampleRate, int tempo, int length, int dots) {
    // A whole note is 4 beats of 60 / tempo seconds; dots make it
    // (2^(dots + 1) - 1) / 2^dots as long.
    const uint64_t dotted = (uint64_t{2} << dots) - 1;
    return uint64_t(sampleRate) * 240 * dotted / (uint64_t(tempo) * length * (uint64_t{1} << dots));
}

}  // namespace sound
