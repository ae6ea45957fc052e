// tests/core/system/sound_services_test.cpp: the volume in percent, tunes played
// into the headless audio device, and sound files.
#include "core/system/sound_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/memory/memory.h"
#include "tests/core/memory/memory_fixture.h"
#include "platform/backend/audio.h"
#include "platform/kernel/kernel.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/sound/sound.h"
#include "tests/core/bytes/text_fixture.h"

namespace {

// The sample rate the expected positions are worked out from: 22050 frames for a quarter note, so
// a frame index converts directly to a time in the capture.
constexpr size_t kFramesPerSecond = 44100;
// A quarter note at tempo 120 lasts half a second and, in the normal mode,
// sounds for 7/8 of it.
constexpr size_t kNoteFrames = kFramesPerSecond / 2;
// Integer arithmetic, multiplied first: 22050 * 7 / 8 is 154350 / 8, cut to 19293. The tune test
// takes this both as the end of the sound and as the start of the silence, so it has to be exact
// to the frame.
constexpr size_t kSoundingFrames = kNoteFrames * 7 / 8;
// The voice at volume 255.
constexpr int16_t kFullVolumeAmplitude = 255 * 32;

// The capture interleaves left and right samples, so the even indices are the left channel. The
// result has one sample a frame, which makes its indices frame numbers.
std::vector<int16_t> LeftChannel(const std::vector<int16_t>& capture) {
    std::vector<int16_t> left;
    for (size_t i = 0; i < capture.size(); i += 2) left.push_back(capture[i]);
    return left;
}

// Rising edges of a square wave in samples [from, to).
int RisingEdges(const std::vector<int16_t>& samples, size_t from, size_t to) {
    int edges = 0;
    // An edge needs a negative sample directly followed by a positive one, so a wave starting out
    // of silence at `from` adds no edge. Starting at from + 1 keeps the look back inside the
    // range.
    for (size_t i = from + 1; i < to; ++i) edges += samples[i - 1] < 0 && samples[i] > 0;
    return edges;
}

// The frames in [from, to) whose sample is not `amplitude` in size.
size_t FramesOtherThan(const std::vector<int16_t>& samples, size_t from, size_t to, int16_t amplitude) {
    size_t count = 0;
    // Both halves of a square wave match through the absolute value, and an amplitude of 0 asks
    // for silence.
    for (size_t i = from; i < to; ++i) count += std::abs(samples[i]) != amplitude;
    return count;
}

// Copied into a handle as raw bytes, so the field sizes and order are the list's format: 2 + 2 + 4
// bytes without padding.
struct NoteRecord {
    int16_t kind;
    int16_t duration;
    int32_t noteNumber;
};

// The caller frees the handle. An empty vector gives a list of 0 bytes, which the empty list test
// relies on.
Handle NoteList(const std::vector<NoteRecord>& records) {
    static_assert(sizeof(NoteRecord) == kNoteRecordBytes);
    return HandleFromBytes(records.data(), static_cast<int32_t>(records.size() * sizeof(NoteRecord)));
}

// Runs each tune test with memory set up first and the sound driver open on top of it. TearDown
// undoes this in reverse, silencing the voice before the driver closes.
class Notes : public FreshMemory {
protected:
    void SetUp() override {
        FreshMemory::SetUp();
        ASSERT_EQ(OpenSound(), 1);
    }
    void TearDown() override {
        StopSound();
        CloseSound();
        FreshMemory::TearDown();
    }
};

}  // namespace

TEST(SoundVolume, SetsBothChannelsToTheLevelByteOfThePercentage) {
    struct Row {
        int32_t percent;
        DWORD volume;
    };
    // The level is percent * 256 / 100 cut to a whole number and held to 255: 50 gives 128 (0x80),
    // 1 gives 2, 99 gives 253 (0xFD), and 100 would give 256 but stays 0xFF. Percentages outside 0
    // to 100 are clamped.
    const Row rows[] = {{100, 0xFF00FF00}, {50, 0x80008000}, {150, 0xFF00FF00}, {-5, 0},
                        {0, 0},            {1, 0x02000200},  {99, 0xFD00FD00},  {25, 0x40004000}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.percent);
        SetSoundVolume(row.percent);
        // A value no row expects, so a volume that was not written cannot pass.
        DWORD volume = 0x12345678;
        ASSERT_EQ(waveOutGetVolume(0, &volume), MMSYSERR_NOERROR);
        EXPECT_EQ(volume, row.volume);
    }
}

TEST(SoundVolume, ReadsThePercentageFromTheLeftChannelsHighByte) {
    struct Row {
        DWORD volume;
        int16_t percent;
    };
    // The rows agree with high byte * 100 / 255, cut: 0x80 gives 12800 / 255 = 50, 0xFD gives 99
    // and 0x01 gives 0. The right channel alone (0xFFFF0000) and the low byte alone (0x000000FF)
    // both read as 0.
    const Row rows[] = {{0x00008000, 50}, {0x0000FFFF, 100}, {0, 0},           {0xFFFF0000, 0},
                        {0x000000FF, 0},  {0x00004000, 25},  {0x0000FD00, 99}, {0x12340100, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.volume);
        ASSERT_EQ(waveOutSetVolume(0, row.volume), MMSYSERR_NOERROR);
        EXPECT_EQ(GetSoundVolume(), row.percent);
    }
    EXPECT_TRUE(WaveVolumeSupported());
}

TEST_F(Notes, PlayTheListAsQuarterNotesAtTempo120OnVoiceOne) {
    // An accent left by someone else: the tune sets its own.
    ASSERT_EQ(SetVoiceAccent(1, 240, 10, S_LEGATO, 12), 0);
    // The unknown record takes no time, so the second note starts at 2 * kNoteFrames, straight
    // after the first note and the rest.
    Handle notes = NoteList({
        {kNoteRecordKind, 1000, 69},  // A, 440 Hz; the duration is not used
        {kRestRecordKind, 1000, 0},
        {99, 0, 60},                  // neither a note nor a rest
        {kNoteRecordKind, 20, 72},    // C, 523 Hz
    });
    // Capturing starts before the tune, so frame 0 is the first note's first frame.
    backend::StartHeadlessAudioCapture();
    PlayNotes(true, notes);
    // Freed before anything is rendered: the tune must not depend on the caller's list once
    // PlayNotes has returned.
    FreeHandle(notes);
    EXPECT_FALSE(NotesFinished());
    // Three half-second slots take 1500 ms; the other 100 ms show the silence after the last note.
    backend::RenderHeadlessAudio(1600);
    const std::vector<int16_t> left = LeftChannel(backend::HeadlessAudioCapture());
    ASSERT_GE(left.size(), 3 * kNoteFrames + 1000);

    EXPECT_EQ(FramesOtherThan(left, 0, kSoundingFrames, kFullVolumeAmplitude), 0u);
    // 440 Hz for 7/16 of a second is 192 whole periods. The tolerance of 2 takes up the cut ends
    // and the rounding of the pitch.
    EXPECT_NEAR(RisingEdges(left, 0, kSoundingFrames), 440 * 7 / 16, 2);
    // The rest of the note and the whole rest are silent.
    EXPECT_EQ(FramesOtherThan(left, kSoundingFrames, 2 * kNoteFrames, 0), 0u);
    EXPECT_EQ(FramesOtherThan(left, 2 * kNoteFrames, 2 * kNoteFrames + kSoundingFrames, kFullVolumeAmplitude), 0u);
    EXPECT_NEAR(RisingEdges(left, 2 * kNoteFrames, 2 * kNoteFrames + kSoundingFrames), 523 * 7 / 16, 2);
    // Nothing follows the last note.
    EXPECT_EQ(FramesOtherThan(left, 2 * kNoteFrames + kSoundingFrames, left.size(), 0), 0u);
    EXPECT_TRUE(NotesFinished());
}

TEST_F(Notes, PlayingWithoutTheFlagOrTheListStopsTheVoice) {
    Handle notes = NoteList({{kNoteRecordKind, 0, 60}, {kNoteRecordKind, 0, 62}, {kNoteRecordKind, 0, 64}});
    struct Row {
        const char* name;
        bool isPlaying;
        Handle list;
    };
    const Row rows[] = {{"no flag", false, notes}, {"no list", true, nullptr}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PlayNotes(true, notes);
        backend::RenderHeadlessAudio(100);
        // The first note lasts 500 ms, so after 100 ms it still counts and all three are there to
        // be stopped.
        EXPECT_EQ(CountVoiceNotes(1), 3);
        PlayNotes(row.isPlaying, row.list);
        EXPECT_TRUE(NotesFinished());
        // A new capture leaves out the 100 ms that did sound, so any sample other than 0 comes
        // from a voice that was not stopped.
        backend::StartHeadlessAudioCapture();
        backend::RenderHeadlessAudio(200);
        const std::vector<int16_t> left = LeftChannel(backend::HeadlessAudioCapture());
        EXPECT_EQ(FramesOtherThan(left, 0, left.size(), 0), 0u);
    }
    PlayNotes(true, notes);
    StopNotes();
    EXPECT_TRUE(NotesFinished());
    FreeHandle(notes);
}

TEST_F(Notes, AnEmptyListOrAClosedDriverPlaysNothing) {
    Handle empty = NoteList({});
    PlayNotes(true, empty);
    EXPECT_TRUE(NotesFinished());
    CloseSound();
    Handle notes = NoteList({{kNoteRecordKind, 0, 60}});
    PlayNotes(true, notes);
    EXPECT_TRUE(NotesFinished());
    FreeHandle(notes);
    FreeHandle(empty);
    // Opened again so that TearDown finds the driver in the state SetUp left it.
    ASSERT_EQ(OpenSound(), 1);
}

TEST(SoundFile, PlaysAFileAndWaitsForItUnlessAsynchronous) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qrv-core-sound";
    std::filesystem::create_directories(folder);
    // 4410 frames, a tenth of a second, of a constant mono 16-bit sample.
    std::string data;
    // The bytes E8 03 are 1000, low byte first. The explicit length gives two bytes a frame, 8820
    // in all.
    for (int i = 0; i < 4410; ++i) data += std::string("\xE8\x03", 2);
    auto le = [](uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
        return out;
    };
    // Format 1 (PCM), one channel, 44100 frames and 88200 bytes a second, 2 bytes a frame, 16 bits
    // a sample.
    const std::string format = le(1, 2) + le(1, 2) + le(44100, 4) + le(88200, 4) + le(2, 2) + le(16, 2);
    const std::string chunks = "fmt " + le(16, 4) + format + "data" + le(static_cast<uint32_t>(data.size()), 4) + data;
    const std::string path = (folder / "tone.wav").string();
    // The RIFF size counts "WAVE" and the chunks but not its own 8 bytes: 4 + 8852 = 8856. The
    // temporary stream closes at the end of the statement, so the file is complete before it is
    // played.
    std::ofstream(path, std::ios::binary) << "RIFF" + le(static_cast<uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;

    const DWORD before = GetTickCount();
    backend::StartHeadlessAudioCapture();
    EXPECT_TRUE(PlaySoundFile(MakePascal(path), false));
    // Waited: the sound's tenth of a second has passed and played.
    EXPECT_GE(GetTickCount() - before, 100u);
    const std::vector<int16_t> played = LeftChannel(backend::HeadlessAudioCapture());
    ASSERT_GE(played.size(), 4410u);
    // Here the count is of frames that are not silent, and it must be all 4410.
    EXPECT_EQ(FramesOtherThan(played, 0, 4410, 0), 4410u);

    const DWORD asyncStart = GetTickCount();
    EXPECT_TRUE(PlaySoundFile(MakePascal(path), true));
    // Equality, not a bound: an asynchronous call must return without the tick count moving.
    EXPECT_EQ(GetTickCount(), asyncStart);
    // A null name stops the sound still playing before its file is removed.
    sndPlaySound(nullptr, 0);
    std::filesystem::remove_all(folder);
}

TEST(SoundFile, AFileThatCannotPlayIsRefusedWithoutTheDefaultBeep) {
    backend::StartHeadlessAudioCapture();
    EXPECT_FALSE(PlaySoundFile(MakePascal("/nonexistent/qrv/missing.wav"), false));
    EXPECT_FALSE(PlaySoundFile(MakePascal("C:\\NO\\SUCH.WAV"), true));
    // Windows plays a default sound for a missing file unless told not to, so the refusals must
    // also leave the capture silent.
    backend::RenderHeadlessAudio(200);
    const std::vector<int16_t> left = LeftChannel(backend::HeadlessAudioCapture());
    EXPECT_EQ(FramesOtherThan(left, 0, left.size(), 0), 0u);
    EXPECT_TRUE(SoundAvailable(MakePascal("anything")));
}
