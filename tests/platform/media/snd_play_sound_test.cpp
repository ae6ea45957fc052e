// tests/platform/media/snd_play_sound_test.cpp: the simple sound player on the
// headless device and the virtual clock.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backend/audio.h"
#include "platform/backend/clock.h"
#include "platform/mmsystem/mmsystem.h"
#include "tests/platform/media/media_fixture.h"

using namespace media_test;

namespace {

// Each test writes its wave files into a folder of its own and plays them from there by path.
// TearDown runs before folder_ is destroyed, so a looping or asynchronous sound is stopped while
// its file still exists and doesn't sound into the next test.
class SndPlaySound : public testing::Test {
protected:
    void TearDown() override { sndPlaySound(nullptr, 0); }
    std::string WriteWave(const std::string& name, const std::string& bytes) {
        const std::string path = folder_.File(name);
        WriteBytes(path, bytes);
        return path;
    }
    // The tone is 16-bit mono at 44100 Hz, the rate at which the device renders, so a capture can
    // be compared with Tone440 sample for sample, with no rate conversion between them.
    std::string ToneFile(size_t frames) {
        return WriteWave("tone.wav", RiffWave(Chunk("fmt ", FormatContent(1, 16, 44100)) +
                                              Chunk("data", Bytes16(Tone440(frames)))));
    }
    TempFolder folder_;
};

std::vector<int16_t> Prefix(const std::vector<int16_t>& samples, size_t count) {
    // The count is cut to the size, so a capture that came out too short gives a shorter vector
    // and fails the comparison instead of being read past its end.
    return std::vector<int16_t>(samples.begin(), samples.begin() + static_cast<long>(std::min(count, samples.size())));
}

bool IsSilentFrom(const std::vector<int16_t>& samples, size_t from) {
    // When from lies at or past the end the answer is true, so the tests also check the size or
    // the sound before it.
    for (size_t i = from; i < samples.size(); ++i) {
        if (samples[i] != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

TEST_F(SndPlaySound, PlaysAFileSynchronouslyByMovingTheClockAndRendersItsSamplesExactly) {
    const std::string path = ToneFile(4410);
    backend::StartHeadlessAudioCapture();
    const uint32_t before = timeGetTime();
    ASSERT_TRUE(sndPlaySound(path.c_str(), SND_SYNC | SND_NODEFAULT));
    // 4410 frames at 44100 Hz last 100 ms. The synchronous call has to move the clock by at least
    // that much before it returns, and the unsigned difference holds even if the counter wraps.
    EXPECT_GE(timeGetTime() - before, 100u);
    const std::vector<int16_t> capture = backend::HeadlessAudioCapture();
    EXPECT_EQ(Prefix(Channel(capture, 0), 4410), Tone440(4410));
    // A mono file sounds on both channels alike.
    EXPECT_EQ(Channel(capture, 1), Channel(capture, 0));
    EXPECT_TRUE(IsSilentFrom(Channel(capture, 0), 4410));
}

TEST_F(SndPlaySound, PlaysAsynchronouslyAsTheClockMovesAndStopsOnANullName) {
    const std::string path = ToneFile(44100);
    backend::StartHeadlessAudioCapture();
    ASSERT_TRUE(sndPlaySound(path.c_str(), SND_ASYNC | SND_NODEFAULT));
    // The asynchronous call returns before a single frame is rendered; sound comes only as the
    // clock is moved below.
    EXPECT_TRUE(backend::HeadlessAudioCapture().empty());
    AdvanceVirtualClock(100);
    timeGetTime();
    // Another sound may not cut in with SND_NOSTOP while this one plays.
    EXPECT_FALSE(sndPlaySound(path.c_str(), SND_ASYNC | SND_NODEFAULT | SND_NOSTOP));
    // A null name stops the sound about a tenth of the way through its one second, and counts as
    // success.
    ASSERT_TRUE(sndPlaySound(nullptr, 0));
    AdvanceVirtualClock(100);
    timeGetTime();
    const std::vector<int16_t> left = Channel(backend::HeadlessAudioCapture(), 0);
    // Two steps of 100 ms give 2 * 4410 = 8820 frames: the first half is the tone, the second half
    // shows that the stop took effect and that the refused call left nothing waiting to play.
    ASSERT_EQ(left.size(), 8820u);
    EXPECT_EQ(Prefix(left, 4410), Tone440(4410));
    EXPECT_TRUE(IsSilentFrom(left, 4410));
}

TEST_F(SndPlaySound, LoopsUntilStopped) {
    const std::vector<int16_t> tone = Tone440(441);
    const std::string path = WriteWave("short.wav", RiffWave(Chunk("fmt ", FormatContent(1, 16, 44100)) +
                                                             Chunk("data", Bytes16(tone))));
    // A synchronous loop would never return, so the pair of flags is refused even though the file
    // is good.
    EXPECT_FALSE(sndPlaySound(path.c_str(), SND_SYNC | SND_LOOP | SND_NODEFAULT));
    backend::StartHeadlessAudioCapture();
    ASSERT_TRUE(sndPlaySound(path.c_str(), SND_ASYNC | SND_LOOP | SND_NODEFAULT));
    // One pass is 441 frames, or 10 ms, so 50 ms hold five whole passes (2205 frames). The 10 ms
    // after the stop add 441 more, which makes the 2646 checked below.
    backend::RenderHeadlessAudio(50);
    sndPlaySound(nullptr, 0);
    backend::RenderHeadlessAudio(10);
    const std::vector<int16_t> left = Channel(backend::HeadlessAudioCapture(), 0);
    ASSERT_EQ(left.size(), 2646u);
    for (size_t i = 0; i < 2205; ++i) {
        // The index wraps at the end of the tone: frame 441 must be tone[0] again, so a gap or a
        // doubled sample where two passes meet fails here.
        ASSERT_EQ(left[i], tone[i % 441]) << "at frame " << i;
    }
    EXPECT_TRUE(IsSilentFrom(left, 2205));
}

TEST_F(SndPlaySound, PlaysEightBitStereoAfterOtherChunksAndWhatADamagedSizeLeaves) {
    const std::string fact = Chunk("fact", std::string(4, '\x02'));
    // Two stereo frames of unsigned 8-bit samples, left first, with 0x80 as the middle. On the
    // left, 0x90 gives (0x90 - 0x80) * 256 = 4096 and 0xA0 gives 8192; on the right, 0x70 and 0x60
    // give -4096 and -8192.
    const std::string data = std::string("\x90\x70\xA0\x60", 4);
    struct Row {
        const char* name;
        std::string bytes;
        std::vector<int16_t> left;
    };
    // The closing 0 in each expected row is the silence after the second frame. In the last row
    // the size field says 256 while five bytes follow: the two whole frames play, and the lone
    // 0x90 is dropped, or it would show as 4096 in the third place.
    const Row rows[] = {
        {"a fact chunk before the data", RiffWave(Chunk("fmt ", FormatContent(2, 8, 44100)) + fact + Chunk("data", data)),
         {4096, 8192, 0}},
        {"a longer format, a list first",
         RiffWave(Chunk("LIST", "INFOab") + Chunk("fmt ", FormatContent(2, 8, 44100) + std::string(2, '\0')) + Chunk("data", data)),
         {4096, 8192, 0}},
        {"a data size past the end, a half frame at it",
         RiffWave(Chunk("fmt ", FormatContent(2, 8, 44100)) + "data" + std::string("\x00\x01\x00\x00", 4) + data + "\x90"),
         {4096, 8192, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = WriteWave("eight.wav", row.bytes);
        backend::StartHeadlessAudioCapture();
        ASSERT_TRUE(sndPlaySound(path.c_str(), SND_SYNC | SND_NODEFAULT));
        const std::vector<int16_t> capture = backend::HeadlessAudioCapture();
        EXPECT_EQ(Prefix(Channel(capture, 0), row.left.size()), row.left);
        EXPECT_EQ(Prefix(Channel(capture, 1), 3), (std::vector<int16_t>{-4096, -8192, 0}));
    }
}

TEST_F(SndPlaySound, RefusesWhatIsNotAPcmWaveAndBeepsInsteadWhenAllowed) {
    const std::string fmt = Chunk("fmt ", FormatContent(1, 16, 22050));
    const std::string data = Chunk("data", Bytes16(Tone440(100)));
    struct Row {
        const char* name;
        std::string bytes;
    };
    // Each row spoils one thing in a wave that is otherwise well formed. The letters at offset 8
    // are the form type, after the RIFF tag and its size. Cutting the format to 14 bytes takes
    // away the bits per sample, which a PCM format holds in its last two bytes.
    const Row rows[] = {
        {"not RIFF", "RIFX" + RiffWave(fmt + data).substr(4)},
        {"not WAVE", RiffWave(fmt + data).replace(8, 4, "AVI ")},
        {"ADPCM", RiffWave(Chunk("fmt ", FormatContent(1, 16, 22050, 2)) + data)},
        {"twelve bits", RiffWave(Chunk("fmt ", FormatContent(1, 12, 22050)) + data)},
        {"a format of 14 bytes", RiffWave(Chunk("fmt ", FormatContent(1, 16, 22050).substr(0, 14)) + data)},
        {"no data chunk", RiffWave(fmt)},
        {"data before the format", RiffWave(data + fmt)},
        {"empty", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = WriteWave("bad.wav", row.bytes);
        EXPECT_FALSE(sndPlaySound(path.c_str(), SND_SYNC | SND_NODEFAULT));
    }
    EXPECT_FALSE(sndPlaySound(folder_.File("missing.wav").c_str(), SND_ASYNC | SND_NODEFAULT));
    // With SND_MEMORY the first argument points at the wave image itself and not at a name, and
    // the bare tag is not enough of one.
    EXPECT_FALSE(sndPlaySound("RIFF", SND_ASYNC | SND_MEMORY | SND_NODEFAULT));

    // The alert beep's tenth of a second, and nothing after it.
    backend::StartHeadlessAudioCapture();
    // Without SND_NODEFAULT a missing file is answered by the beep, and the call then reports
    // success.
    EXPECT_TRUE(sndPlaySound(folder_.File("missing.wav").c_str(), SND_ASYNC));
    backend::RenderHeadlessAudio(110);
    const std::vector<int16_t> left = Channel(backend::HeadlessAudioCapture(), 0);
    // 110 ms give 4851 frames: 4410 of beep and 441 to show that it ends.
    ASSERT_EQ(left.size(), 4851u);
    for (size_t i = 0; i < 4410; ++i) {
        // The beep is a square wave, so the magnitude stays at 8192 in both halves of a period,
        // and a silent frame inside it would fail.
        ASSERT_EQ(std::abs(left[i]), 8192) << "at frame " << i;
    }
    EXPECT_TRUE(IsSilentFrom(left, 4410));
}
