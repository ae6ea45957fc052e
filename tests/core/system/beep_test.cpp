// tests/core/system/beep_test.cpp: alert beeps heard on the headless audio device,
// their spacing in ticks, the user abort, and tick waits, all on the
// virtual clock.
#include "core/system/sound_services.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/services/script_services.h"
#include "platform/backend/audio.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr size_t kFramesPerMs = 44;  // of 44.1

bool isAbortPending = false;
bool AbortFlag() { return isAbortPending; }

uint32_t Ticks() { return static_cast<uint32_t>(GetTickCount() * 3u) / 50u; }

// The frames at which a beep starts: a sounding frame after at least a
// millisecond of silence, or the first frame.
std::vector<size_t> BeepStarts(const std::vector<int16_t>& capture) {
    std::vector<size_t> starts;
    size_t silentFrames = kFramesPerMs;
    for (size_t frame = 0; 2 * frame < capture.size(); ++frame) {
        if (capture[2 * frame] == 0) {
            ++silentFrames;
            continue;
        }
        if (silentFrames >= kFramesPerMs) starts.push_back(frame);
        silentFrames = 0;
    }
    return starts;
}

class Beeps : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptServices services;
        services.abortRequested = AbortFlag;
        InstallScriptServices(services);
        isAbortPending = false;
        // Starts on a tick's first millisecond, so that waits are whole ticks.
        WaitTicks(1, nullptr);
    }
    void TearDown() override { isAbortPending = false; }

    // Runs body and lets the last beep finish; answers the beeps' starts.
    template <typename Body>
    static std::vector<size_t> Heard(Body body) {
        backend::StartHeadlessAudioCapture();
        body();
        backend::RenderHeadlessAudio(150);
        return BeepStarts(backend::HeadlessAudioCapture());
    }
};

}  // namespace

TEST_F(Beeps, BeepTimesBeepsTwelveTicksApartWithNoWaitAfterTheLast) {
    struct Row {
        int32_t count;
        uint32_t ticks;
    };
    const Row rows[] = {{3, 24}, {1, 0}, {2, 12}, {0, 0}, {-4, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        WaitTicks(1, nullptr);
        uint32_t elapsed = 0;
        const std::vector<size_t> starts = Heard([&] {
            const uint32_t before = Ticks();
            BeepTimes(row.count);
            elapsed = Ticks() - before;
        });
        EXPECT_EQ(elapsed, row.ticks);
        ASSERT_EQ(starts.size(), static_cast<size_t>(std::max(row.count, 0)));
        for (size_t i = 1; i < starts.size(); ++i) {
            // 12 ticks are 200 ms.
            EXPECT_NEAR(static_cast<double>(starts[i] - starts[i - 1]), 8820.0, 45.0);
        }
    }
}

TEST_F(Beeps, AUserAbortRaisesTheSilentCancelAfterTheFirstBeep) {
    isAbortPending = true;
    uint32_t elapsed = 99;
    int16_t code = 0;
    const std::vector<size_t> starts = Heard([&] {
        const uint32_t before = Ticks();
        code = RunProtected([] { BeepTimes(5); });
        elapsed = Ticks() - before;
    });
    EXPECT_EQ(code, kScriptErrorSilentCancel);
    EXPECT_EQ(starts.size(), 1u);
    EXPECT_EQ(elapsed, 0u);
}

TEST_F(Beeps, AlertBeepBeepsOnceWhateverTheCount) {
    int16_t answer = -1;
    const std::vector<size_t> starts = Heard([&] { answer = AlertBeep(7); });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(starts.size(), 1u);
}

TEST_F(Beeps, WaitTicksWaitsTheTicksAndAnswersTheCountThen) {
    struct Row {
        int32_t ticks;
        uint32_t waited;
    };
    const Row rows[] = {{30, 30}, {1, 1}, {0, 0}, {-10, 0}, {60, 60}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ticks);
        WaitTicks(1, nullptr);
        const uint32_t before = Ticks();
        uint32_t out = 0;
        const uint32_t answer = WaitTicks(row.ticks, &out);
        EXPECT_EQ(answer, Ticks());
        EXPECT_EQ(out, answer);
        EXPECT_EQ(answer - before, row.waited);
    }
}
