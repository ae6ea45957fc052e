// tests/fuzz/sound_readers_fuzz.cpp: the sound library's memory readers. The
// input is taken as a sound file image (AIFF, AIFF-C or WAVE), as a content
// stream and as stored settings. An accepted sound's samples lie inside the
// image, and writing its stream gives the input back.
#include <cstring>
#include <vector>

// Compiled into the target so that the fuzzer sees the readers' branches.
#include "plugins/timed/qrvsnd_p/sound_file_readers.cpp"
#include "plugins/timed/qrvsnd_p/sound_load.cpp"
#include "plugins/timed/qrvsnd_p/sound_readers.cpp"
#include "plugins/timed/qrvsnd_p/sound_stored_data.cpp"
#include "plugins/timed/qrvsnd_p/sound_units.cpp"
#include "tests/fuzz/fuzz_environment.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qrvsnd;
    std::vector<uint8_t> image(data, data + size);
    SoundSourceInfo info {};
    info.kind = kSoundSourceMemory;
    info.data = image.data();
    SoundRecord record {};
    if (SoundLoadRecord(info, image.size(), record)) {
        FuzzCheck(record.frameBytes == SoundFrameBytes(info.formatCode) && record.frameBytes != 0);
        FuzzCheck(record.dataOffset <= size);
        FuzzCheck(uint64_t {record.frames} * record.frameBytes <= size - record.dataOffset);
        FuzzCheck(info.rateCode == 1 || info.rateCode == 2 || info.rateCode == 4);
        std::vector<uint8_t> stream(size + 4);
        WriteSoundDataStream(image.data(), image.size(), record, stream.data());
        FuzzCheck(std::memcmp(stream.data() + 4, data, size) == 0);
    }

    size_t imageSize = 0;
    if (const uint8_t* streamed = SoundStreamImage(data, size, &imageSize)) {
        FuzzCheck(streamed == data + 4 && imageSize == size - 4);
    }

    SoundSettings settings;
    if (ReadSoundObjectData(data, size, settings)) {
        FuzzCheck(settings.playMuted == 0);
        FuzzCheck(SoundObjectDataLength(settings.messages.size(), settings.effects.size()) <= size + 10);
        UpgradeSoundSettings(settings, 22050);
        FuzzCheck(settings.dataVersion == kSoundDataVersion);
    }
    return 0;
}
