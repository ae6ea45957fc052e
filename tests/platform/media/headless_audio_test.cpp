// tests/platform/media/headless_audio_test.cpp: the headless device at the
// virtual clock's pace, and the WAVE file it writes for QRV_AUDIO_OUT.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/backend/audio.h"
#include "platform/backend/clock.h"
#include "platform/mmsystem/mmsystem.h"
#include "tests/platform/media/media_fixture.h"

// Checks sound output at two devices. The headless one is driven by the virtual clock, so the
// frames it captures can be compared one by one, and its WAVE output is compared byte by byte. The
// file named by QRV_AUDIO_OUT is tested in a second process, because the setting has to be there
// when the device starts; parent and child run the same test body and part ways on an environment
// variable. The SDL device is checked for the thread on which it runs tasks and pulls its source.
extern char** environ;

using namespace media_test;

TEST(HeadlessAudio, PlaysWhatIsWrittenFromTheClockTimeItWasWritten) {
    CallbackRecorder recorder;
    HWAVEOUT handle = OpenRecorded(recorder, PcmFormat(1, 16, 44100));
    ASSERT_NE(handle, nullptr);
    Buffer16 first(Ramp(1, 100));
    Buffer16 second(Ramp(1000, 100));
    backend::StartHeadlessAudioCapture();
    ASSERT_EQ(waveOutWrite(handle, &first.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    AdvanceVirtualClock(20);
    // Written 20 ms on: the device first plays those 20 ms.
    ASSERT_EQ(waveOutWrite(handle, &second.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_TRUE(first.header.dwFlags & WHDR_DONE);
    EXPECT_FALSE(second.header.dwFlags & WHDR_DONE);
    AdvanceVirtualClock(10);
    // The flag is read only after this call, which lets the device catch up with the 10 ms just
    // added.
    timeGetTime();
    EXPECT_TRUE(second.header.dwFlags & WHDR_DONE);
    // Asking again without the clock moving renders nothing more.
    timeGetTime();

    const std::vector<int16_t> left = Channel(backend::HeadlessAudioCapture(), 0);
    // At 44100 Hz, 20 ms are 882 frames and the further 10 ms are 441, together 1323.
    ASSERT_EQ(left.size(), 1323u);
    for (size_t i = 0; i < left.size(); ++i) {
        // Frames 0 to 99 hold the first buffer, 882 to 981 the second, and the gap between and the
        // tail after them are silence.
        const int16_t expected = i < 100 ? first.samples[i]
                                 : i >= 882 && i < 982 ? second.samples[i - 882]
                                                       : 0;
        ASSERT_EQ(left[i], expected) << "at frame " << i;
    }
    waveOutClose(handle);
}

TEST(HeadlessAudio, WritesFramesAsAPcmWaveFile) {
    TempFolder folder;
    // Six interleaved samples make three stereo frames; the extremes and the negative values would
    // show a wrong byte order or sign.
    const std::vector<int16_t> frames = {1, -1, 300, -300, 32767, -32768};
    ASSERT_TRUE(backend::WriteWaveFile(folder.File("out.wav"), frames, 44100));
    const std::string expected = RiffWave(Chunk("fmt ", FormatContent(2, 16, 44100)) + Chunk("data", Bytes16(frames)));
    EXPECT_EQ(ReadBytes(folder.File("out.wav")), expected);
    EXPECT_FALSE(backend::WriteWaveFile(folder.File("no/such/folder.wav"), frames, 44100));
}

namespace {

// Carries the tone's path to the child and, by being set at all, tells the test body that it is
// the child.
constexpr char kChildTone[] = "QRV_MEDIA_TEST_TONE";

// Runs this test alone in a new process with QRV_AUDIO_OUT set; answers its
// exit status.
int RunChild(const std::string& tonePath, const std::string& outPath) {
    const std::string filter = std::string("--gtest_filter=") +
                               testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
                               testing::UnitTest::GetInstance()->current_test_info()->name();
    std::vector<std::string> settings = {"QRV_AUDIO_OUT=" + outPath, std::string(kChildTone) + "=" + tonePath,
                                         "QRV_BACKEND=headless", "QRV_CLOCK=virtual"};
    // These pointers lead into the strings of settings, which must stay unchanged and alive until
    // the spawn.
    std::vector<char*> environment;
    for (std::string& setting : settings) {
        environment.push_back(setting.data());
    }
    // Inherited QRV_ variables are dropped, so the child sees just the four settings above and no
    // second value for one of them.
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::strncmp(*variable, "QRV_", 4) != 0) {
            environment.push_back(*variable);
        }
    }
    environment.push_back(nullptr);
    std::string program = "/proc/self/exe";
    char* arguments[] = {program.data(), const_cast<char*>(filter.c_str()), nullptr};
    pid_t child = 0;
    // posix_spawn answers an error number directly, so anything but 0 means no child was started.
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environment.data()) != 0) {
        return -1;
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit status; -1 keeps it from passing for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(HeadlessAudio, WritesWhatPlayedToTheFileQrvAudioOutNames) {
    // The child must return from this branch, or it would start a child of its own.
    if (const char* tonePath = std::getenv(kChildTone)) {
        // The child: its device starts with QRV_AUDIO_OUT set.
        ASSERT_TRUE(sndPlaySound(tonePath, SND_SYNC | SND_NODEFAULT));
        return;
    }
    TempFolder folder;
    const std::vector<int16_t> tone = Tone440(4410);
    WriteBytes(folder.File("tone.wav"),
               RiffWave(Chunk("fmt ", FormatContent(1, 16, 44100)) + Chunk("data", Bytes16(tone))));
    ASSERT_EQ(RunChild(folder.File("tone.wav"), folder.File("out.wav")), 0);

    // 101 ms played: the tone's 4410 frames in both channels, then silence.
    std::vector<int16_t> expected;
    // 101 ms at 44100 Hz are 4454.1 frames, cut to 4454: 4410 of tone and 44 of silence.
    for (size_t i = 0; i < 4454; ++i) {
        const int16_t sample = i < tone.size() ? tone[i] : 0;
        expected.push_back(sample);
        expected.push_back(sample);
    }
    EXPECT_EQ(ReadBytes(folder.File("out.wav")),
              RiffWave(Chunk("fmt ", FormatContent(2, 16, 44100)) + Chunk("data", Bytes16(expected))));
}

namespace {

// Counts the frames pulled and the thread that pulled them.
class CountingSource final : public backend::AudioSource {
public:
    void Render(int16_t* frames, int frameCount) override {
        std::fill(frames, frames + frameCount * backend::kAudioChannels, int16_t{0});
        frameCount_ += frameCount;
        thread_ = std::this_thread::get_id();
    }
    // Atomic because Render writes them on the audio thread while the test reads them.
    std::atomic<int64_t> frameCount_{0};
    std::atomic<std::thread::id> thread_{};
};

}  // namespace

// SDL's dummy sound driver needs no card; its callback thread is the audio
// thread. Tasks run between two pulls, so two of them bracket one.
TEST(SdlAudio, RunsTasksAndPullsTheSourceOnSdlsThread) {
    // Declared before the device, so the old driver setting comes back only after the device is
    // gone.
    ScopedEnvironment environment;
    environment.Set("SDL_AUDIODRIVER", "dummy");
    std::unique_ptr<backend::AudioDevice> device = backend::OpenSdlAudioDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_STREQ(device->Name(), "sdl");
    EXPECT_EQ(device->SampleRate(), 44100);
    EXPECT_FALSE(device->OnAudioThread());
    CountingSource source;
    device->SetSource(&source);
    std::thread::id taskThread;
    bool wasOnAudioThread = false;
    device->RunOnAudioThread([&] {
        taskThread = std::this_thread::get_id();
        wasOnAudioThread = device->OnAudioThread();
    });
    device->RunOnAudioThread([] {});
    EXPECT_TRUE(wasOnAudioThread);
    EXPECT_NE(taskThread, std::this_thread::get_id());
    EXPECT_GT(source.frameCount_.load(), 0);
    EXPECT_EQ(source.thread_.load(), taskThread);
    // The source is destroyed before the device, being declared later, so the device has to let go
    // of it first.
    device->SetSource(nullptr);
}
