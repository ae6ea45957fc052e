// tests/platform/media/sound_driver_test.cpp: the SOUND driver's voice and the
// alert beep, rendered on the headless device.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backend/audio.h"
#include "platform/sound/sound.h"
#include "tests/platform/media/media_fixture.h"

using namespace media_test;

namespace {

// A voice's amplitude is its volume times 32, so the highest volume, 255, gives 8160. The quieter
// note below uses the same rule: 100 * 32 = 3200.
constexpr int16_t kFullVolumeAmplitude = 255 * 32;

// The driver is held open for the length of each test. A failed ASSERT in SetUp skips the test's
// body but still runs TearDown, which empties the queue before closing so that no note is carried
// into the next test.
class SoundDriver : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(OpenSound(), 1); }
    void TearDown() override {
        StopSound();
        CloseSound();
    }
    // Starts the voice and answers the left channel of the next `ms`.
    static std::vector<int16_t> StartAndPlay(uint32_t ms) {
        // The capture starts before the voice does, so that index 0 of the answer is the first
        // frame of the first note.
        backend::StartHeadlessAudioCapture();
        StartSound();
        backend::RenderHeadlessAudio(ms);
        return Channel(backend::HeadlessAudioCapture(), 0);
    }
};

// Rising edges of a square wave in samples [from, to).
int RisingEdges(const std::vector<int16_t>& samples, size_t from, size_t to) {
    int edges = 0;
    // An edge is a direct step from below zero to above it. A wave that starts high has no edge at
    // its start, and one that rises out of silence isn't counted either. The caller keeps to
    // within the size of samples.
    for (size_t i = from + 1; i < to; ++i) {
        edges += samples[i - 1] < 0 && samples[i] > 0;
    }
    return edges;
}

}  // namespace

TEST_F(SoundDriver, NotesAtTempo120LastTheirLengthWithTheModesShareSounding) {
    // The column frames is the whole length of the note and soundingFrames the part of it that is
    // heard; the rest of the length is silence.
    struct Row {
        const char* name;
        int length;
        int dots;
        int mode;
        size_t frames;
        size_t soundingFrames;
    };
    // At tempo 120 a quarter lasts half a second, 22050 frames. One dot makes it 1.5 times as long
    // (33075) and two dots 1.75 times (a half: 44100 to 77175). The sounding share is rounded
    // down: 7/8 of 22050 is 19293.75, so 19293 frames sound.
    const Row rows[] = {
        {"quarter, normal: 7/8", 4, 0, S_NORMAL, 22050, 19293},
        {"half, legato: all", 2, 0, S_LEGATO, 44100, 44100},
        {"eighth, staccato: 3/4", 8, 0, S_STACCATO, 11025, 8268},
        {"dotted quarter", 4, 1, S_NORMAL, 33075, 28940},
        {"double-dotted half, legato", 2, 2, S_LEGATO, 77175, 77175},
        {"whole", 1, 0, S_LEGATO, 88200, 88200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(SetVoiceAccent(1, 120, 255, row.mode, 0), 0);
        ASSERT_EQ(SetVoiceNote(1, 69, row.length, row.dots), 0);
        // A quieter note after it shows where the first one ends.
        ASSERT_EQ(SetVoiceAccent(1, 120, 100, S_LEGATO, 0), 0);
        ASSERT_EQ(SetVoiceNote(1, 69, 4, 0), 0);
        // Dividing by 44 instead of 44.1 and adding 20 ms overshoots the note on purpose, so that
        // the start of the second one is in the capture: 22050 / 44 + 20 = 521 ms, or 22976
        // frames.
        const std::vector<int16_t> left = StartAndPlay(static_cast<uint32_t>(row.frames / 44 + 20));
        ASSERT_GT(left.size(), row.frames + 1);
        size_t sounding = 0;
        // The count stops at the first frame of another magnitude: the silence inside the note, or
        // for legato the quieter note itself, in which case the loop over the silence below has
        // nothing to do.
        while (sounding < left.size() && std::abs(left[sounding]) == kFullVolumeAmplitude) {
            ++sounding;
        }
        EXPECT_EQ(sounding, row.soundingFrames);
        for (size_t i = sounding; i < row.frames; ++i) {
            ASSERT_EQ(left[i], 0) << "at frame " << i;
        }
        // The second note starts on the very frame where the first one's length ends, in the high
        // half of its wave.
        EXPECT_EQ(left[row.frames], 100 * 32);
        // The quieter note is still sounding; stopping drops it, so the next row begins with an
        // empty queue.
        StopSound();
    }
}

TEST_F(SoundDriver, CountsTheNotesLeftAsEachEndsAndOnlyOnceStarted) {
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(SetVoiceNote(1, 60 + i, 4, 0), 0);
    }
    EXPECT_EQ(CountVoiceNotes(1), 3);
    // Rendering alone uses up nothing: the notes wait until StartSound.
    backend::RenderHeadlessAudio(500);
    EXPECT_EQ(CountVoiceNotes(1), 3);
    StartSound();
    // No accent was set, and each quarter lasts 500 ms. A note that is sounding still counts, so
    // after 490 ms the number is unchanged and it falls with the last 10 ms.
    for (int left = 2; left >= 0; --left) {
        backend::RenderHeadlessAudio(490);
        EXPECT_EQ(CountVoiceNotes(1), left + 1);
        backend::RenderHeadlessAudio(10);
        EXPECT_EQ(CountVoiceNotes(1), left);
    }
    // Started and empty, a new note plays at once.
    ASSERT_EQ(SetVoiceNote(1, 0, 4, 0), 0);
    EXPECT_EQ(CountVoiceNotes(1), 1);
    backend::RenderHeadlessAudio(500);
    EXPECT_EQ(CountVoiceNotes(1), 0);
}

TEST_F(SoundDriver, StopSoundSilencesTheVoiceAndEmptiesItsQueue) {
    ASSERT_EQ(SetVoiceNote(1, 69, 1, 0), 0);
    ASSERT_EQ(SetVoiceNote(1, 72, 1, 0), 0);
    // A whole note lasts two seconds here, so after 100 ms the first is still sounding and the
    // second is waiting. StopSound has to drop both.
    const std::vector<int16_t> before = StartAndPlay(100);
    EXPECT_EQ(std::abs(before[0]), kFullVolumeAmplitude);
    EXPECT_EQ(StopSound(), 0);
    EXPECT_EQ(CountVoiceNotes(1), 0);
    backend::StartHeadlessAudioCapture();
    backend::RenderHeadlessAudio(100);
    for (int16_t sample : backend::HeadlessAudioCapture()) {
        ASSERT_EQ(sample, 0);
    }
}

TEST_F(SoundDriver, SoundsEachNoteAtItsPitch) {
    struct Row {
        int value;
        int pitch;
        int hertz;
    };
    // Values are semitones with 69 at 440 Hz, and the accent's pitch is added to them: 69 + 12 =
    // 81, which is 880 Hz. Value 60 lies nine semitones below 69, at 261.6 Hz, hence 262.
    const Row rows[] = {{69, 0, 440}, {81, 0, 880}, {57, 0, 220}, {69, 12, 880}, {60, 0, 262}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value * 100 + row.pitch);
        ASSERT_EQ(SetVoiceAccent(1, 120, 255, S_LEGATO, row.pitch), 0);
        ASSERT_EQ(SetVoiceNote(1, row.value, 1, 0), 0);
        const std::vector<int16_t> left = StartAndPlay(1000);
        // One second is rendered out of a two-second note, so the edges counted are the hertz. The
        // tolerance of 1 covers the first period, which starts high without an edge, and the
        // fractional pitch of value 60.
        EXPECT_NEAR(RisingEdges(left, 0, 44100), row.hertz, 1);
        StopSound();
    }
}

TEST_F(SoundDriver, RefusesWhatIsOutOfRange) {
    // SetUp already holds the driver, and a second open is refused.
    EXPECT_EQ(OpenSound(), S_SERDVNA);
    struct Row {
        const char* name;
        int answer;
        int expected;
    };
    // The calls are made in order while the array is being built, and they depend on one another:
    // the accepted "tempo 32" row leaves pitch 83 in force for the notes after it. So 50 + 83 =
    // 133 is too high and 49 + 83 = 132 is accepted, while a rest has no pitch to exceed. Moving a
    // row can change what others answer.
    const Row rows[] = {
        {"voice 2 accent", SetVoiceAccent(2, 120, 255, S_NORMAL, 0), S_SERDVNA},
        {"tempo 31", SetVoiceAccent(1, 31, 255, S_NORMAL, 0), S_SERDTP},
        {"tempo 256", SetVoiceAccent(1, 256, 255, S_NORMAL, 0), S_SERDTP},
        {"volume 256", SetVoiceAccent(1, 120, 256, S_NORMAL, 0), S_SERDVL},
        {"mode 3", SetVoiceAccent(1, 120, 255, 3, 0), S_SERDMD},
        {"pitch 84", SetVoiceAccent(1, 120, 255, S_NORMAL, 84), S_SERDPT},
        {"tempo 32", SetVoiceAccent(1, 32, 0, S_STACCATO, 83), 0},
        {"voice 0 note", SetVoiceNote(0, 60, 4, 0), S_SERDVNA},
        {"length 0", SetVoiceNote(1, 60, 0, 0), S_SERDLN},
        {"length 257", SetVoiceNote(1, 60, 257, 0), S_SERDLN},
        {"five dots", SetVoiceNote(1, 60, 4, 5), S_SERDCC},
        {"value -1", SetVoiceNote(1, -1, 4, 0), S_SERBDNT},
        {"value 50 with pitch 83", SetVoiceNote(1, 50, 4, 0), S_SERBDNT},
        {"value 49 with pitch 83", SetVoiceNote(1, 49, 4, 0), 0},
        {"rest with pitch 83", SetVoiceNote(1, 0, 4, 0), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.answer, row.expected);
    }
    // Just the last two rows queued something; a refused note leaves the queue as it was.
    EXPECT_EQ(CountVoiceNotes(1), 2);
    CloseSound();
    EXPECT_EQ(SetVoiceNote(1, 60, 4, 0), S_SERDVNA);
    EXPECT_EQ(CountVoiceNotes(1), 0);
    // A closed driver can be opened again, and TearDown then finds it open as it does after the
    // other tests.
    EXPECT_EQ(OpenSound(), 1);
}

TEST(BeepTone, SoundsATenthOfASecondAndStartsAgainWhenRepeated) {
    backend::StartHeadlessAudioCapture();
    PlayBeepTone();
    backend::RenderHeadlessAudio(50);
    PlayBeepTone();
    backend::RenderHeadlessAudio(200);
    const std::vector<int16_t> left = Channel(backend::HeadlessAudioCapture(), 0);
    // The second call comes at frame 2205, halfway through the first beep. It must sound its full
    // 4410 frames from there, so the tone ends at 6615 and not at 4410 or 8820.
    const size_t restart = 50 * 441 / 10;
    const size_t beepFrames = 4410;
    for (size_t i = 0; i < restart + beepFrames; ++i) {
        ASSERT_EQ(std::abs(left[i]), 8192) << "at frame " << i;
    }
    for (size_t i = restart + beepFrames; i < left.size(); ++i) {
        ASSERT_EQ(left[i], 0) << "at frame " << i;
    }
    // The repeated beep begins at the start of its wave, in the high half.
    EXPECT_EQ(left[restart], 8192);
    // 88 periods of 880 Hz, each starting high: 87 rising edges between them.
    EXPECT_EQ(RisingEdges(left, restart, restart + beepFrames), 87);
}
