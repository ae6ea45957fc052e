// plugins/timed/qrvsnd_p/sound_readers.h: the sound file readers. AIFF and
// AIFF-C without compression, and RIFF WAVE with PCM data; 8 or 16 bits,
// mono or stereo. A reader checks the file, finds the sample data and
// describes it in a SoundRecord; it decodes nothing.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qrvsnd {

// Where a sound comes from. kind 1 a file at path, 2 an image in memory at
// data. The loader fills the last three.
enum : uint32_t { kSoundSourceFile = 1, kSoundSourceMemory = 2 };
struct SoundSourceInfo {
    uint32_t kind;
    char path[256];      // zero-ended
    uint8_t* data;
    uint32_t frameCount;
    uint32_t rateCode;   // 1 11025 Hz, 2 22050 Hz, 4 44100 Hz
    uint32_t formatCode; // 1 8-bit mono, 2 8-bit stereo, 4 16-bit mono, 8 16-bit stereo
};

struct SoundRecord {
    char kind[4];        // "AIF" or "WAV"
    SoundSourceInfo source;
    uint32_t frameBytes; // 1, 2, 2, 4 for the four format codes
    uint32_t frames;
    uint32_t dataOffset; // of the first sample byte, from the start of the image or file
    uint32_t scratch;    // the engine's, while copying
};

// The readers answer 0 when they accept the sound, -1 when they do not; the
// file readers also -11 when the file cannot be opened. A memory image is
// imageSize bytes long: no chunk and no sample is taken from beyond it.
int32_t ReadAiffFromMemory(SoundRecord& record, size_t imageSize);
int32_t ReadWaveFromMemory(SoundRecord& record, size_t imageSize);
int32_t ReadAiffFromFile(SoundRecord& record);
int32_t ReadWaveFromFile(SoundRecord& record);

// The rate code of an 80-bit extended rate from its exponent and the top 16
// bits of its mantissa: 1, 2 or 4 within 5 % of 11025, 22050 or 44100 Hz,
// else 0.
uint32_t AiffRateCode(uint16_t exponent, uint16_t mantissaTop);

uint32_t SoundFrameBytes(uint32_t formatCode);

// Loads a sound into record from source: an image is tried as AIFF and then
// as WAVE, and an accepted AIFF image has its samples made playable in
// place; a file is only described. On success source gets the parsed facts
// and the answer is true.
bool SoundLoadRecord(SoundSourceInfo& source, size_t imageSize, SoundRecord& record);

// Stored AIFF samples to playable ones and back (the same step both ways):
// 8-bit samples have their top bit inverted, 16-bit ones their bytes swapped.
// bytes are the sample bytes of one block.
void ConvertAiffSamples(uint8_t* samples, size_t bytes, uint32_t formatCode);

}  // namespace qrvsnd
