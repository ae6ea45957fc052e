// tests/core/memory/failure_frame_test.cpp
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/memory/failure.h"
#include "memory_fixture.h"

namespace {

// Cleanup callbacks receive a single integer and no context, so the order of calls is gathered
// here and cleared before each test.
std::vector<intptr_t> gCalls;

void RecordCall(intptr_t data) { gCalls.push_back(data); }

// Records itself before raising, because nothing after the raise would run.
void RaiseFromCleanup(intptr_t data) {
    gCalls.push_back(data);
    RaiseFailure(77);
}

class FailureFrames : public FreshMemory {
protected:
    void SetUp() override {
        FreshMemory::SetUp();
        gCalls.clear();
    }
};

}  // namespace

TEST_F(FailureFrames, ARegionThatEndsNormallyAnswersZeroAndPopsItsFrame) {
    bool ran = false;
    EXPECT_EQ(RunProtected([&] { ran = true; }), 0);
    EXPECT_TRUE(ran);
    // The region must take its own frame off on every way out. One left behind would receive later
    // raises meant for someone else.
    EXPECT_EQ(NewestFailureFrame(), nullptr);
    EXPECT_EQ(CurrentFailureCode(), 0);
}

TEST_F(FailureFrames, ARaiseStopsTheBodyAndHandsTheCodeToTheRegion) {
    bool after = false;
    int16_t code = RunProtected([&] {
        RaiseFailure(42);
        after = true;
    });
    EXPECT_EQ(code, 42);
    EXPECT_FALSE(after);
    // The code can still be read after the region has ended and its frame is gone.
    EXPECT_EQ(CurrentFailureCode(), 42);
    EXPECT_EQ(NewestFailureFrame(), nullptr);
}

TEST_F(FailureFrames, RaisingZeroArrivesAsOne) {
    // 0 is the answer of a region that ended normally, so a raise of 0 has to arrive as another
    // code or the failure would go unnoticed.
    EXPECT_EQ(RunProtected([] { RaiseFailure(0); }), 1);
}

TEST_F(FailureFrames, ARaiseWithNoFrameReturnsToItsCaller) {
    // The test depends on there being no frame: with one, the raise would leave this body before
    // the flag is set.
    ASSERT_EQ(NewestFailureFrame(), nullptr);
    bool after = false;
    RaiseFailure(5);
    RaiseFailureCode(6);
    after = true;
    EXPECT_TRUE(after);
}

TEST_F(FailureFrames, CleanupRecordsRunNewestFirstOnARaise) {
    Handle first = nullptr;
    Handle second = nullptr;
    int16_t code = RunProtected([&] {
        first = PushCleanup(RecordCall, 'A');
        second = PushCleanup(RecordCall, 'B');
        RaiseFailure(3);
    });
    EXPECT_EQ(code, 3);
    EXPECT_EQ(gCalls, (std::vector<intptr_t>{'B', 'A'}));
    // Each record was freed after it ran.
    EXPECT_EQ(HandleSize(first), 0);
    // A size of 0 alone could also mean an empty block, so the error is what proves the handle is
    // gone. It has to be read right after the call, before another memory call sets it.
    EXPECT_EQ(LastMemoryError(), kMemBadHandle);
    EXPECT_EQ(HandleSize(second), 0);
    EXPECT_EQ(LastMemoryError(), kMemBadHandle);
}

TEST_F(FailureFrames, PoppingAFrameFreesItsRecordsWithoutRunningThem) {
    Handle first = nullptr;
    Handle second = nullptr;
    EXPECT_EQ(RunProtected([&] {
                  first = PushCleanup(RecordCall, 'A');
                  second = PushCleanup(RecordCall, 'B');
              }),
              0);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(HandleSize(first), 0);
    EXPECT_EQ(LastMemoryError(), kMemBadHandle);
    EXPECT_EQ(HandleSize(second), 0);
    EXPECT_EQ(LastMemoryError(), kMemBadHandle);
}

// Both the callback and the data must match, and just the newest record is looked at. In the first
// region neither call matches, so B and A both run; in the second, B is taken off and the raise
// runs A alone.
TEST_F(FailureFrames, PopCleanupRemovesOnlyAMatchingFirstRecord) {
    int16_t code = RunProtected([&] {
        PushCleanup(RecordCall, 'A');
        PushCleanup(RecordCall, 'B');
        PopCleanup(RecordCall, 'A');  // matches the second record: nothing changes
        PopCleanup(RecordCall, 'C');  // same callback, other data: nothing changes
        RaiseFailure(9);
    });
    EXPECT_EQ(code, 9);
    EXPECT_EQ(gCalls, (std::vector<intptr_t>{'B', 'A'}));

    gCalls.clear();
    RunProtected([&] {
        PushCleanup(RecordCall, 'A');
        PushCleanup(RecordCall, 'B');
        PopCleanup(RecordCall, 'B');
        RaiseFailure(9);
    });
    EXPECT_EQ(gCalls, (std::vector<intptr_t>{'A'}));
}

TEST_F(FailureFrames, OnlyTheNewestFramesRecordsRunOnARaise) {
    int16_t inner = 0;
    int16_t outer = RunProtected([&] {
        PushCleanup(RecordCall, 'O');
        inner = RunProtected([&] {
            PushCleanup(RecordCall, 'I');
            RaiseFailure(20);
        });
        // Checked inside the outer body, where just the inner record may have run: 'O' belongs to
        // a frame that hasn't failed yet.
        EXPECT_EQ(gCalls, (std::vector<intptr_t>{'I'}));
        RaiseFailure(21);
    });
    EXPECT_EQ(inner, 20);
    EXPECT_EQ(outer, 21);
    EXPECT_EQ(gCalls, (std::vector<intptr_t>{'I', 'O'}));
}

TEST_F(FailureFrames, AHandlerReraisesToTheNextOuterFrame) {
    int16_t outer = RunProtected([&] {
        PushCleanup(RecordCall, 'O');
        // The inner frame is already gone when the code is handled here, so raising it again
        // reaches the outer frame and runs its 'O' after the 'H'.
        if (RunProtected([] { RaiseFailure(31); }) != 0) {
            gCalls.push_back('H');
            ReraiseFailure();
        }
    });
    EXPECT_EQ(outer, 31);
    EXPECT_EQ(gCalls, (std::vector<intptr_t>{'H', 'O'}));
}

TEST_F(FailureFrames, ACleanupThatRaisesLetsTheRestRunAndTheFrameGetsTheNewerCode) {
    int16_t code = RunProtected([&] {
        PushCleanup(RecordCall, 'A');
        PushCleanup(RaiseFromCleanup, 'B');
        PushCleanup(RecordCall, 'C');
        RaiseFailure(5);
    });
    EXPECT_EQ(code, 77);
    // The raise from B starts a second round of cleanup, which goes on with A. B shows up once, so
    // its record can't still have been waiting when it raised. The region answers 77, the newer
    // code, and not 5.
    EXPECT_EQ(gCalls, (std::vector<intptr_t>{'C', 'B', 'A'}));
    EXPECT_EQ(NewestFailureFrame(), nullptr);
}

TEST_F(FailureFrames, AMessageIsKeptInTheBufferAndRaisedAsMinusOne) {
    // A PascalString says at most 255 characters, the buffer's whole size.
    std::vector<uint8_t> text(1 + 255);
    text[0] = 255;
    for (int i = 1; i <= 255; ++i) text[i] = static_cast<uint8_t>('a' + i % 26);
    int16_t code = RunProtected([&] { RaiseFailureMessage(text.data()); });
    EXPECT_EQ(code, kFailureMessageText);
    const uint8_t* message = FailureMessage();
    ASSERT_EQ(message[0], 255);
    EXPECT_EQ(std::memcmp(message + 1, text.data() + 1, 255), 0);

    const uint8_t shorter[] = {3, 'a', 'b', 'c'};
    RunProtected([&] { RaiseFailureMessage(shorter); });
    // Reads just as many characters as the new length byte says, so the long message before it
    // must not show through.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(FailureMessage() + 1), FailureMessage()[0]), "abc");
}

TEST_F(FailureFrames, PoppingWithNoFrameDoesNothing) {
    ASSERT_EQ(NewestFailureFrame(), nullptr);
    PopFailureFrame();
    EXPECT_EQ(NewestFailureFrame(), nullptr);
    // The extra pop must not have upset the frame chain: a region made afterwards still gets its
    // code.
    EXPECT_EQ(RunProtected([] { RaiseFailure(4); }), 4);
}

TEST_F(FailureFrames, SetFailureCodeStoresAndAnswersTheCode) {
    EXPECT_EQ(SetFailureCode(66), 66);
    EXPECT_EQ(CurrentFailureCode(), 66);
    // A region starts with the code 0; a handler that sets one passes it on.
    EXPECT_EQ(RunProtected([] { ReraiseFailure(); }), 1);
    EXPECT_EQ(RunProtected([] {
                  SetFailureCode(66);
                  ReraiseFailure();
              }),
              66);
}

TEST_F(FailureFrames, AStandardAllocationFailureBecomesTheMemoryCode) {
    int16_t code = RunProtected([] {
        PushCleanup(RecordCall, 'A');
        // The exception comes from outside the failure functions, yet it must run the cleanup
        // records and end the region just as a raise does.
        throw std::bad_alloc();
    });
    EXPECT_EQ(code, kMemNotEnough);
    EXPECT_EQ(gCalls, (std::vector<intptr_t>{'A'}));
    EXPECT_EQ(NewestFailureFrame(), nullptr);
}

TEST(MainLoopFlag, StopAndResumeTheRunningFlag) {
    // The flag belongs to the whole process and isn't reset by a fixture, so the test first puts
    // it in a known state and leaves it that way.
    ResumeMainLoop();
    EXPECT_FALSE(IsMainLoopStopped());
    StopMainLoop();
    EXPECT_TRUE(IsMainLoopStopped());
    ResumeMainLoop();
    EXPECT_FALSE(IsMainLoopStopped());
}
