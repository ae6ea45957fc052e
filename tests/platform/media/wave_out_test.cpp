// tests/platform/media/wave_out_test.cpp: wave output on the headless device,
// driven frame by frame from the tests.
#include <gtest/gtest.h>

#include "platform/backend/audio.h"
#include "platform/mmsystem/mmsystem.h"
#include "tests/platform/media/media_fixture.h"

using namespace media_test;

namespace {

// Frames the headless device renders in `ms` milliseconds.
constexpr size_t FramesIn(uint32_t ms) { return ms * 441 / 10; }

// A test either leaves its handle in handle_ for TearDown to close or closes it and sets handle_
// to null. Most tests open through Open, which also has the device's callbacks recorded in
// recorder_.
class WaveOut : public testing::Test {
protected:
    void TearDown() override {
        if (handle_ != nullptr) {
            // The reset has to come first, because a device with headers still queued refuses to
            // close.
            waveOutReset(handle_);
            EXPECT_EQ(waveOutClose(handle_), MMSYSERR_NOERROR);
        }
        // The volume belongs to the device and outlives the handle, so it is put back to full for
        // the tests that follow.
        waveOutSetVolume(0, 0xFFFFFFFF);
    }
    // A failed ASSERT in this helper or in Write leaves only the helper, and the test goes on
    // after the call.
    void Open(const PCMWAVEFORMAT& format) {
        handle_ = OpenRecorded(recorder_, format);
        ASSERT_NE(handle_, nullptr);
    }
    void Write(WAVEHDR& header) { ASSERT_EQ(waveOutWrite(handle_, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR); }
    // Renders and answers the left channel of what was rendered.
    std::vector<int16_t> PlayLeft(uint32_t ms) {
        backend::StartHeadlessAudioCapture();
        backend::RenderHeadlessAudio(ms);
        return Channel(backend::HeadlessAudioCapture(), 0);
    }

    // The device holds a pointer to the recorder as its callback instance. TearDown closes the
    // handle before the members are destroyed, so the last callback still finds it.
    CallbackRecorder recorder_;
    HWAVEOUT handle_ = nullptr;
};

std::vector<int16_t> Join(std::initializer_list<std::vector<int16_t>> parts) {
    // The parts are copied into the list before the result is built, so a caller may assign the
    // result to one of the vectors it passed in.
    std::vector<int16_t> joined;
    for (const auto& part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

std::vector<int16_t> Prefix(const std::vector<int16_t>& samples, size_t count) {
    // A capture shorter than count gives what there is, so the comparison fails on the length
    // instead of reading past the end.
    return std::vector<int16_t>(samples.begin(), samples.begin() + static_cast<long>(std::min(count, samples.size())));
}

bool IsSilent(const std::vector<int16_t>& samples, size_t from = 0) {
    // Nothing to look at counts as silent, so this proves something only beside a check of the
    // sound or the size.
    for (size_t i = from; i < samples.size(); ++i) {
        if (samples[i] != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

TEST(WaveOutDevice, ReportsOneDeviceWithEveryStandardFormatAndVolume) {
    EXPECT_EQ(waveOutGetNumDevs(), 1u);
    // The mapper and device 0 lead to the same device and must describe it alike.
    for (UINT device : {0u, WAVE_MAPPER}) {
        WAVEOUTCAPS caps{};
        ASSERT_EQ(waveOutGetDevCaps(device, &caps, sizeof(caps)), MMSYSERR_NOERROR);
        EXPECT_EQ(caps.dwFormats, 0x0FFFu);
        EXPECT_TRUE(caps.dwSupport & WAVECAPS_VOLUME);
        EXPECT_EQ(caps.wChannels, 2);
    }
    WAVEOUTCAPS caps{};
    // Ids start at 0, so with one device 1 is the first that doesn't exist. The next call passes a
    // size one byte too small for the structure.
    EXPECT_EQ(waveOutGetDevCaps(1, &caps, sizeof(caps)), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(waveOutGetDevCaps(0, &caps, sizeof(caps) - 1), MMSYSERR_INVALPARAM);
}

TEST_F(WaveOut, AnswersAllocatedWhileTheMapperOrTheDeviceIsHeld) {
    const PCMWAVEFORMAT format = PcmFormat(1, 8, 11025);
    ASSERT_EQ(waveOutOpen(&handle_, WAVE_MAPPER, &format.wf, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    HWAVEOUT second = nullptr;
    // There is one device behind both ids, so holding it through the mapper also blocks id 0. An
    // id that doesn't exist is reported as such even while the device is held.
    EXPECT_EQ(waveOutOpen(&second, 0, &format.wf, 0, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED);
    EXPECT_EQ(waveOutOpen(&second, WAVE_MAPPER, &format.wf, 0, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED);
    EXPECT_EQ(waveOutOpen(&second, 1, &format.wf, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
    // 99 is no answer the device gives, so the 0 below must have been written by the call. A
    // handle opened through the mapper reports the real device.
    UINT device = 99;
    EXPECT_EQ(waveOutGetID(handle_, &device), MMSYSERR_NOERROR);
    EXPECT_EQ(device, 0u);

    ASSERT_EQ(waveOutClose(handle_), MMSYSERR_NOERROR);
    handle_ = nullptr;
    // The refused opens gave no handle that can be closed.
    EXPECT_EQ(waveOutClose(second), MMSYSERR_INVALHANDLE);
    // Closing freed the device, and this handle is left for TearDown.
    ASSERT_EQ(waveOutOpen(&handle_, 0, &format.wf, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
}

TEST(WaveOutFormat, RefusesWhatIsNotEightOrSixteenBitPcm) {
    struct Row {
        const char* name;
        WORD tag;
        int channels;
        int bits;
        DWORD rate;
        // Added to the block alignment that PcmFormat worked out, so 1 makes it disagree with the
        // channels and bits.
        int blockAlignChange;
        MMRESULT expected;
    };
    const Row rows[] = {
        {"8-bit mono 11025", WAVE_FORMAT_PCM, 1, 8, 11025, 0, MMSYSERR_NOERROR},
        {"16-bit stereo 44100", WAVE_FORMAT_PCM, 2, 16, 44100, 0, MMSYSERR_NOERROR},
        {"16-bit mono 8000", WAVE_FORMAT_PCM, 1, 16, 8000, 0, MMSYSERR_NOERROR},
        {"ADPCM", 2, 1, 16, 22050, 0, WAVERR_BADFORMAT},
        {"three channels", WAVE_FORMAT_PCM, 3, 16, 22050, 0, WAVERR_BADFORMAT},
        {"12-bit", WAVE_FORMAT_PCM, 1, 12, 22050, 0, WAVERR_BADFORMAT},
        {"rate 0", WAVE_FORMAT_PCM, 1, 8, 0, 0, WAVERR_BADFORMAT},
        {"block alignment off", WAVE_FORMAT_PCM, 2, 16, 22050, 1, WAVERR_BADFORMAT},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PCMWAVEFORMAT format = PcmFormat(row.channels, row.bits, row.rate);
        format.wf.wFormatTag = row.tag;
        format.wf.nBlockAlign = static_cast<WORD>(format.wf.nBlockAlign + row.blockAlignChange);
        // A query judges the format without opening anything: it needs no place for a handle and
        // doesn't hold the device, so the rows can follow one another with nothing to close.
        EXPECT_EQ(waveOutOpen(nullptr, 0, &format.wf, 0, 0, WAVE_FORMAT_QUERY), row.expected);
    }
    const PCMWAVEFORMAT good = PcmFormat(1, 8, 11025);
    HWAVEOUT handle = nullptr;
    // The format is a good one, so it is the kind of callback that is refused.
    EXPECT_EQ(waveOutOpen(&handle, 0, &good.wf, 0, 0, 0x00010000 /* a window callback */),
              MMSYSERR_INVALFLAG);
}

TEST_F(WaveOut, CallsBackOnTheAudioThreadWithTheInstanceData) {
    Open(PcmFormat(1, 16, 44100));
    Buffer16 buffer(Constant(7, 100));
    Write(buffer.header);
    // 100 frames last a little over 2 ms, so 10 ms are enough to finish the buffer and bring its
    // WOM_DONE.
    backend::RenderHeadlessAudio(10);
    // The test closes the device itself so that WOM_CLOSE is among the events read below.
    ASSERT_EQ(waveOutClose(handle_), MMSYSERR_NOERROR);
    handle_ = nullptr;

    const std::vector<CallbackEvent> events = recorder_.Events();
    // A fatal check, because the lines after it index the events.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].message, WOM_OPEN);
    EXPECT_EQ(events[1].message, WOM_DONE);
    EXPECT_EQ(events[1].header, &buffer.header);
    EXPECT_EQ(events[2].message, WOM_CLOSE);
    for (const CallbackEvent& event : events) {
        EXPECT_EQ(event.instance, reinterpret_cast<DWORD_PTR>(&recorder_));
        // Callbacks don't come on the thread that called the wave functions, so whatever they
        // share with it has to allow for that.
        EXPECT_NE(event.thread, std::this_thread::get_id());
    }
}

TEST_F(WaveOut, PlaysAQueueWithALoopInOrderAndReturnsEveryHeaderDone) {
    Open(PcmFormat(1, 16, 44100));
    Buffer16 a(Constant(100, 50));
    // The count is given at the header that begins the loop and covers everything up to the one
    // that ends it: b, c and d play three times in a row.
    Buffer16 b(Constant(200, 30), WHDR_BEGINLOOP, 3);
    Buffer16 c(Constant(300, 20));
    Buffer16 d(Constant(400, 10), WHDR_ENDLOOP);
    Buffer16 e(Constant(500, 40));
    backend::StartHeadlessAudioCapture();
    // The frame counter isn't reset by a new capture, so the events are measured from its value
    // here.
    const uint64_t start = backend::HeadlessAudioFramesRendered();
    for (Buffer16* buffer : {&a, &b, &c, &d, &e}) {
        Write(buffer->header);
        // A header counts as queued as soon as the write returns, before any of it is rendered.
        EXPECT_TRUE(buffer->header.dwFlags & WHDR_INQUEUE);
    }
    // A millisecond at a time, so that each callback tells when it came.
    for (int ms = 0; ms < 10; ++ms) {
        backend::RenderHeadlessAudio(1);
    }
    const std::vector<int16_t> pass = Join({b.samples, c.samples, d.samples});
    // 50 frames, three passes of 60 and then 40 make 270, well within the 441 frames that are
    // rendered.
    const std::vector<int16_t> expected = Join({a.samples, pass, pass, pass, e.samples});
    const std::vector<int16_t> left = Channel(backend::HeadlessAudioCapture(), 0);
    EXPECT_EQ(Prefix(left, expected.size()), expected);
    EXPECT_TRUE(IsSilent(left, expected.size()));
    EXPECT_EQ(Channel(backend::HeadlessAudioCapture(), 1), left);

    // Looped headers come back once each and not once per pass, in the order in which they were
    // written.
    EXPECT_EQ(recorder_.DoneHeaders(), (std::vector<WAVEHDR*>{&a.header, &b.header, &c.header, &d.header, &e.header}));
    for (Buffer16* buffer : {&a, &b, &c, &d, &e}) {
        // Being done sets one flag and clears another; the header stays prepared and could be
        // written again.
        EXPECT_EQ(buffer->header.dwFlags & (WHDR_DONE | WHDR_INQUEUE | WHDR_PREPARED), WHDR_DONE | WHDR_PREPARED);
    }
    // The loop's headers come back only after its third pass began (frame 170).
    const std::vector<CallbackEvent> events = recorder_.Events();
    // WOM_OPEN and one WOM_DONE for each of the five headers. The first to be done is a, whose 50
    // frames end within the second millisecond, so its stamp lies below 88.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_LT(events[1].framesRendered - start, FramesIn(2));
    for (int i = 2; i <= 4; ++i) {
        EXPECT_GE(events[i].framesRendered - start, 170u);
    }
}

TEST_F(WaveOut, PlaysALoopOfOneHeaderItsCountOfTimesAndOnceForACountOfZero) {
    struct Row {
        DWORD loops;
        int passes;
    };
    const Row rows[] = {{0, 1}, {1, 1}, {2, 2}, {5, 5}};
    // One handle serves all the rows. The longest loop is 5 * 30 = 150 frames, so the 441 rendered
    // for each row finish it before its buffer goes out of scope.
    Open(PcmFormat(1, 16, 44100));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.loops);
        // A header may both begin and end a loop. The count is the number of passes in total, not
        // of repeats, and 0 still plays once. The ramp makes a skipped or doubled frame show.
        Buffer16 looped(Ramp(1, 30), WHDR_BEGINLOOP | WHDR_ENDLOOP, row.loops);
        backend::StartHeadlessAudioCapture();
        Write(looped.header);
        backend::RenderHeadlessAudio(10);
        std::vector<int16_t> expected;
        for (int pass = 0; pass < row.passes; ++pass) {
            expected = Join({expected, looped.samples});
        }
        const std::vector<int16_t> left = Channel(backend::HeadlessAudioCapture(), 0);
        EXPECT_EQ(Prefix(left, expected.size()), expected);
        EXPECT_TRUE(IsSilent(left, expected.size()));
        EXPECT_TRUE(looped.header.dwFlags & WHDR_DONE);
    }
}

TEST_F(WaveOut, PauseHoldsThePlaceAndRestartGoesOnFromIt) {
    Open(PcmFormat(1, 16, 44100));
    // 2000 frames last about 45 ms: 441 of them play before the pause and the other 1559 need some
    // 35 ms of the 50 rendered after the restart.
    Buffer16 buffer(Ramp(1, 2000));
    backend::StartHeadlessAudioCapture();
    Write(buffer.header);
    backend::RenderHeadlessAudio(10);
    ASSERT_EQ(waveOutPause(handle_), MMSYSERR_NOERROR);
    backend::RenderHeadlessAudio(20);
    EXPECT_FALSE(buffer.header.dwFlags & WHDR_DONE);
    // Time spent paused doesn't count as playing, so no header is done.
    EXPECT_TRUE(recorder_.DoneHeaders().empty());
    ASSERT_EQ(waveOutRestart(handle_), MMSYSERR_NOERROR);
    backend::RenderHeadlessAudio(50);

    const std::vector<int16_t> left = Channel(backend::HeadlessAudioCapture(), 0);
    const size_t before = FramesIn(10);
    const size_t paused = FramesIn(20);
    ASSERT_GE(left.size(), before + paused + 2000);
    EXPECT_EQ(Prefix(left, before), Prefix(buffer.samples, before));
    EXPECT_TRUE(IsSilent(std::vector<int16_t>(left.begin() + before, left.begin() + before + paused)));
    // The rest of the ramp, 2000 - 441 = 1559 frames, follows the 882 silent ones and begins with
    // the very sample at which the pause came.
    const std::vector<int16_t> after(left.begin() + before + paused, left.begin() + before + paused + 2000 - before);
    EXPECT_EQ(after, std::vector<int16_t>(buffer.samples.begin() + before, buffer.samples.end()));
    EXPECT_EQ(recorder_.DoneHeaders(), std::vector<WAVEHDR*>{&buffer.header});
}

TEST_F(WaveOut, ResetReturnsEveryQueuedHeaderDoneBeforeItAnswersAndEndsAPause) {
    Open(PcmFormat(1, 16, 44100));
    Buffer16 a(Constant(100, 1000));
    Buffer16 b(Constant(200, 1000), WHDR_BEGINLOOP, 4);
    Buffer16 c(Constant(300, 1000), WHDR_ENDLOOP);
    for (Buffer16* buffer : {&a, &b, &c}) {
        Write(buffer->header);
    }
    // 441 frames are less than half of a, so at the reset one header is partly played and two are
    // untouched, with the loop not yet begun.
    backend::RenderHeadlessAudio(10);
    EXPECT_TRUE(recorder_.DoneHeaders().empty());
    ASSERT_EQ(waveOutReset(handle_), MMSYSERR_NOERROR);
    // Nothing is rendered between the reset and this check, so the callbacks must have come before
    // waveOutReset returned. The passes still owed to the loop are dropped, and each header comes
    // back once.
    EXPECT_EQ(recorder_.DoneHeaders(), (std::vector<WAVEHDR*>{&a.header, &b.header, &c.header}));
    for (Buffer16* buffer : {&a, &b, &c}) {
        EXPECT_EQ(buffer->header.dwFlags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
        EXPECT_EQ(waveOutUnprepareHeader(handle_, &buffer->header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    // What was left of a doesn't sound afterwards.
    EXPECT_TRUE(IsSilent(PlayLeft(10)));

    // A reset while paused: what is written next plays without a restart.
    Buffer16 d(Ramp(1, 100));
    ASSERT_EQ(waveOutPause(handle_), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutReset(handle_), MMSYSERR_NOERROR);
    Write(d.header);
    EXPECT_EQ(Prefix(PlayLeft(10), 100), d.samples);
    EXPECT_TRUE(d.header.dwFlags & WHDR_DONE);
}

TEST_F(WaveOut, KeepsHeadersThatAreNotPreparedOrStillQueued) {
    Open(PcmFormat(1, 16, 44100));
    Buffer16 buffer(Constant(5, 100));
    // This takes away the prepared flag with which a Buffer16 comes, and which lets the other
    // tests write it straight away.
    buffer.header.dwFlags = 0;
    EXPECT_EQ(waveOutWrite(handle_, &buffer.header, sizeof(WAVEHDR)), WAVERR_UNPREPARED);
    EXPECT_EQ(waveOutPrepareHeader(handle_, &buffer.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(buffer.header.dwFlags, WHDR_PREPARED);
    Write(buffer.header);
    // A queued header can't be written a second time, unprepared, or left behind by closing the
    // device. The refused close also leaves the handle usable, as the calls after it show.
    EXPECT_EQ(waveOutWrite(handle_, &buffer.header, sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutUnprepareHeader(handle_, &buffer.header, sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutClose(handle_), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutWrite(handle_, nullptr, sizeof(WAVEHDR)), MMSYSERR_INVALPARAM);
    EXPECT_EQ(waveOutWrite(nullptr, &buffer.header, sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
    backend::RenderHeadlessAudio(10);
    EXPECT_EQ(waveOutUnprepareHeader(handle_, &buffer.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    // Unprepare takes away the prepared flag and leaves the done flag.
    EXPECT_EQ(buffer.header.dwFlags, WHDR_DONE);
}

namespace {

// Queues two buffers ahead and writes the next from each WOM_DONE, as a
// streaming player does.
struct Rotation {
    // The queue refers to the headers inside these elements, so the vector has to be filled before
    // the first write: growing it later would move them.
    std::vector<Buffer16> buffers;
    // Shared between the test and the callback without a lock. That works because the test sets it
    // before it renders, and no WOM_DONE comes until then.
    size_t nextToWrite = 0;
    static void Proc(HWAVEOUT hwo, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
        auto* self = reinterpret_cast<Rotation*>(instance);
        // The message is tested before self is followed. TearDown closes the handle after the
        // test's own Rotation is gone, and WOM_CLOSE then still arrives with its address.
        if (message == WOM_DONE && self->nextToWrite < self->buffers.size()) {
            // The write is made from inside the callback, so the player has to accept it there
            // without waiting for the callback to return.
            waveOutWrite(hwo, &self->buffers[self->nextToWrite++].header, sizeof(WAVEHDR));
        }
    }
};

}  // namespace

TEST_F(WaveOut, PlaysHeadersWrittenFromTheCallbackWithoutAGap) {
    Rotation rotation;
    for (int i = 0; i < 5; ++i) {
        // Each ramp goes on where the one before it stopped (1, 601, 1201, 1801, 2401), so the
        // five together equal one ramp from 1 to 3000, and any gap, repeat or wrong order breaks
        // it.
        rotation.buffers.emplace_back(Ramp(static_cast<int16_t>(1 + 600 * i), 600));
    }
    const PCMWAVEFORMAT format = PcmFormat(1, 16, 44100);
    // Opened directly, because the callback here is Rotation's and not the recorder's.
    ASSERT_EQ(waveOutOpen(&handle_, 0, &format.wf, reinterpret_cast<DWORD_PTR>(&Rotation::Proc),
                          reinterpret_cast<DWORD_PTR>(&rotation), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    backend::StartHeadlessAudioCapture();
    Write(rotation.buffers[0].header);
    Write(rotation.buffers[1].header);
    // Two buffers are queued, so there is always one to go on with while the callback adds the
    // next.
    rotation.nextToWrite = 2;
    backend::RenderHeadlessAudio(100);
    const std::vector<int16_t> played = Channel(backend::HeadlessAudioCapture(), 0);
    EXPECT_EQ(Prefix(played, 3000), Ramp(1, 3000));
    for (const Buffer16& buffer : rotation.buffers) {
        EXPECT_TRUE(buffer.header.dwFlags & WHDR_DONE);
    }
}

TEST_F(WaveOut, VolumeScalesTheLeftAndRightChannelsApartAndStaysWithTheDevice) {
    // The low word is the left channel and the high word the right: half volume on the left, full
    // on the right.
    ASSERT_EQ(waveOutSetVolume(0, MAKELONG(0x8000, 0xFFFF)), MMSYSERR_NOERROR);
    DWORD volume = 0;
    ASSERT_EQ(waveOutGetVolume(0, &volume), MMSYSERR_NOERROR);
    EXPECT_EQ(volume, MAKELONG(0x8000, 0xFFFF));
    EXPECT_EQ(waveOutSetVolume(1, 0), MMSYSERR_BADDEVICEID);

    Open(PcmFormat(1, 16, 44100));
    // The volume was set before there was a handle, and opening the device must not put it back.
    ASSERT_EQ(waveOutGetVolume(0, &volume), MMSYSERR_NOERROR);
    EXPECT_EQ(volume, MAKELONG(0x8000, 0xFFFF));
    Buffer16 buffer(Constant(1000, 100));
    backend::StartHeadlessAudioCapture();
    Write(buffer.header);
    backend::RenderHeadlessAudio(10);
    const std::vector<int16_t> capture = backend::HeadlessAudioCapture();
    // 1000 * 0x8000 / 0xFFFF is 500 to the nearest whole number.
    EXPECT_EQ(Prefix(Channel(capture, 0), 100), Constant(500, 100));
    EXPECT_EQ(Prefix(Channel(capture, 1), 100), Constant(1000, 100));
}

TEST_F(WaveOut, ConvertsEachFormatToTheDeviceSamplesAndRate) {
    struct Row {
        const char* name;
        int channels;
        int bits;
        DWORD rate;
        std::vector<uint8_t> bytes;
        std::vector<int16_t> left;
        std::vector<int16_t> right;
    };
    // 8-bit samples are unsigned around 0x80: 0xFF gives 127 * 256 = 32512 and 0x00 gives -32768.
    // 16-bit samples are signed with the low byte first. Lower rates are filled in on a straight
    // line: at 11025 Hz the step from 0 to 400 becomes 0, 100, 200, 300. The last sample has
    // nothing to move towards and is held, so 400 comes four times and then silence.
    const Row rows[] = {
        {"8-bit mono", 1, 8, 44100, {0x80, 0xFF, 0x00, 0x81}, {0, 32512, -32768, 256}, {0, 32512, -32768, 256}},
        {"16-bit stereo", 2, 16, 44100, {0x10, 0x00, 0xF0, 0xFF, 0x00, 0x80, 0xFF, 0x7F},
         {16, -32768}, {-16, 32767}},
        {"8-bit stereo", 2, 8, 44100, {0x90, 0x70}, {4096}, {-4096}},
        {"22050 Hz, twice each, halfway between", 1, 16, 22050, {0x00, 0x00, 0xE8, 0x03, 0xD0, 0x07},
         {0, 500, 1000, 1500, 2000, 2000, 0}, {0, 500, 1000, 1500, 2000, 2000, 0}},
        {"11025 Hz, four times each", 1, 16, 11025, {0x00, 0x00, 0x90, 0x01},
         {0, 100, 200, 300, 400, 400, 400, 400, 0}, {0, 100, 200, 300, 400, 400, 400, 400, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Open(PcmFormat(row.channels, row.bits, row.rate));
        // The header needs a pointer it could write through, and the row is const, so the device
        // gets a copy. That copy must last until the header is done.
        std::vector<uint8_t> bytes = row.bytes;
        WAVEHDR header{};
        header.lpData = reinterpret_cast<LPSTR>(bytes.data());
        header.dwBufferLength = static_cast<DWORD>(bytes.size());
        // The flag is set by hand here in place of a call to waveOutPrepareHeader.
        header.dwFlags = WHDR_PREPARED;
        backend::StartHeadlessAudioCapture();
        Write(header);
        backend::RenderHeadlessAudio(10);
        const std::vector<int16_t> capture = backend::HeadlessAudioCapture();
        EXPECT_EQ(Prefix(Channel(capture, 0), row.left.size()), row.left);
        EXPECT_EQ(Prefix(Channel(capture, 1), row.right.size()), row.right);
        EXPECT_TRUE(header.dwFlags & WHDR_DONE);
        // The format is fixed when the device is opened, so each row closes it for the next. That
        // this succeeds also shows that no header is still queued.
        ASSERT_EQ(waveOutClose(handle_), MMSYSERR_NOERROR);
        handle_ = nullptr;
    }
}
