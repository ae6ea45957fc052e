// tests/fuzz/riff_wave_fuzz.cpp: a RIFF file as MMSYSTEM reads it. The input
// is written to a file, walked chunk by chunk (into every RIFF and LIST
// chunk) with mmioDescend, mmioRead and mmioAscend, searched for a WAVE
// form's "fmt " and "data" chunks, and played with sndPlaySound on the
// headless device for a few milliseconds of the virtual clock.
#include <cstdio>
#include <vector>

#include "platform/backend/audio.h"
#include "platform/kernel/clock.h"
#include "platform/mmsystem/mmsystem.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

// A list met at this depth is read as plain bytes. The chunk limit covers the whole walk, not each
// level.
constexpr int kMaxDepth = 4;
constexpr int kMaxChunks = 64;
constexpr LONG kMaxRead = 4096;

// Visits the chunks at one level, calling itself for lists. The counter is shared by reference, so
// nested levels use up the same allowance.
void Walk(HMMIO file, const MMCKINFO* parent, int depth, size_t fileSize, int& chunks) {
    while (chunks < kMaxChunks) {
        MMCKINFO chunk {};
        if (mmioDescend(file, &chunk, parent, 0) != MMSYSERR_NOERROR) return;
        ++chunks;
        FuzzCheck(chunk.dwDataOffset >= 8 && chunk.dwDataOffset <= fileSize);
        if (parent != nullptr) {
            // The child's header must start inside the parent's data. A RIFF at 0 has its data at
            // 8 and its form type there, so the first child starts at 12 with data at 20. The sum
            // is 64-bit because cksize may be close to 4 GB.
            FuzzCheck(chunk.dwDataOffset - 8 >= parent->dwDataOffset &&
                      chunk.dwDataOffset <= uint64_t {parent->dwDataOffset} + parent->cksize);
        }
        bool isList = chunk.ckid == FOURCC_RIFF || chunk.ckid == FOURCC_LIST;
        if (isList && depth < kMaxDepth) {
            Walk(file, &chunk, depth + 1, fileSize, chunks);
        } else {
            std::vector<char> bytes(kMaxRead);
            // Compared unsigned before the cast, so a claimed size of 0xFFFFFFFF becomes 4096 and
            // not -1.
            LONG want = chunk.cksize < static_cast<DWORD>(kMaxRead) ? static_cast<LONG>(chunk.cksize) : kMaxRead;
            LONG got = mmioRead(file, bytes.data(), want);
            FuzzCheck(got >= 0 && got <= want);
        }
        // Moves to the chunk's end however much of it was read, ready for the next sibling.
        if (mmioAscend(file, &chunk, 0) != MMSYSERR_NOERROR) return;
    }
}

void FindWave(HMMIO file) {
    // The walk may stop anywhere, so the search starts again from the beginning.
    FuzzCheck(mmioSeek(file, 0, SEEK_SET) == 0);
    MMCKINFO riff {};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) return;
    FuzzCheck(riff.ckid == FOURCC_RIFF && riff.fccType == mmioFOURCC('W', 'A', 'V', 'E'));
    // The second search goes on from the end of "fmt ", so a "data" chunk that comes earlier is
    // not found.
    for (FOURCC id : {mmioFOURCC('f', 'm', 't', ' '), mmioFOURCC('d', 'a', 't', 'a')}) {
        MMCKINFO chunk {};
        chunk.ckid = id;
        if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return;
        FuzzCheck(chunk.ckid == id);
        char bytes[16];
        mmioRead(file, bytes, sizeof bytes);
        mmioAscend(file, &chunk, 0);
    }
    MMCKINFO list {};
    list.fccType = mmioFOURCC('I', 'N', 'F', 'O');
    mmioDescend(file, &list, &riff, MMIO_FINDLIST);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x100000) return 0;
    std::string path = WriteFuzzFile("SOUND.WAV", data, size);
    MMIOINFO info {};
    HMMIO file = mmioOpen(path.data(), &info, MMIO_READ);
    FuzzCheck(file != nullptr);
    int chunks = 0;
    Walk(file, nullptr, 0, size, chunks);
    FindWave(file);
    FuzzCheck(mmioSeek(file, 0, SEEK_END) == static_cast<LONG>(size));
    FuzzCheck(mmioSeek(file, -1, SEEK_SET) == -1);
    FuzzCheck(mmioClose(file, 0) == MMSYSERR_NOERROR);

    // An asynchronous play returns at once, so the clock has to be advanced and the audio caught
    // up before any sound is processed.
    if (sndPlaySound(path.c_str(), SND_ASYNC | SND_NODEFAULT)) {
        AdvanceVirtualClock(20);
        backend::CatchUpAudioToClock();
    }
    // A null name stops the sound before the next input rewrites the file.
    sndPlaySound(nullptr, 0);
    return 0;
}
