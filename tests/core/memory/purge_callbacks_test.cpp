// tests/core/memory/purge_callbacks_test.cpp: the out-of-memory ladder and the purge
// callbacks under a capacity limit, and the fatal mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/services/script_services.h"
#include "memory_fixture.h"

namespace {

// Exercises what happens when the platform's global heap runs short: registered callbacks are
// asked to free memory, the allocation is tried again, and if it still fails the caller gets an
// error or the program ends. A typical test sets a limit, fills gCache with blocks that use up
// most of it, registers callbacks and makes a request that no longer fits. The callbacks report
// through the globals here, with gOrder collecting their tags in the order of the calls. The
// fixture resets these globals and turns the fatal mode off; the death tests turn it on
// themselves.
std::vector<char> gOrder;
std::vector<Handle> gCache;
// What HandleBeingResized answered during the latest FreeOneCached call.
Handle gSeenBeingResized = nullptr;
Handle gAllocatedInCallback = nullptr;

// Frees one block of the cache a call, answering its size.
int32_t FreeOneCached(int32_t, intptr_t tag) {
    gOrder.push_back(static_cast<char>(tag));
    gSeenBeingResized = HandleBeingResized();
    // Answering 0 says that nothing was freed, so the next callback gets its turn.
    if (gCache.empty()) return 0;
    Handle block = gCache.back();
    gCache.pop_back();
    // The size has to be read before the block is freed, since a freed handle answers 0 and that
    // would look like no help.
    int32_t size = HandleSize(block);
    FreeHandle(block);
    return size;
}

int32_t FreeNothing(int32_t, intptr_t tag) {
    gOrder.push_back(static_cast<char>(tag));
    return 0;
}

// Allocates in the middle of a shortage. The outcome depends on the fatal mode, and two tests
// below run it both ways.
int32_t AllocateWhilePurging(int32_t, intptr_t) {
    gAllocatedInCallback = AllocateHandle(16);
    return FreeOneCached(0, 'X');
}

void FillCache(int count, int32_t size) {
    for (int i = 0; i < count; ++i) gCache.push_back(AllocateHandle(size));
}

class PurgeCallbacks : public FreshMemory {
protected:
    void SetUp() override {
        // The base comes first because it sets up the heaps. The cache is then just emptied, not
        // freed, as its handles come from before that setup.
        FreshMemory::SetUp();
        gOrder.clear();
        gCache.clear();
        gSeenBeingResized = nullptr;
        gAllocatedInCallback = nullptr;
        SetMemoryFatalMode(0);
    }
};

}  // namespace

TEST_F(PurgeCallbacks, AShortageAsksByPriorityThenInRegistrationOrder) {
    LimitPlatformHeapTo(30000);
    FillCache(1, 20000);
    ASSERT_EQ(RegisterPurgeCallback(FreeOneCached, 5, 'A'), kNoError);
    ASSERT_EQ(RegisterPurgeCallback(FreeNothing, 1, 'B'), kNoError);
    ASSERT_EQ(RegisterPurgeCallback(FreeNothing, 5, 'C'), kNoError);
    // The cached block takes 20016 of the 30000 bytes and leaves 9984, so this request fails until
    // A has freed it. B is asked first because 1 comes before 5.
    Handle handle = AllocateHandle(20000);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(LastMemoryError(), kNoError);
    // B answered nothing, A freed the cache, so C was never asked.
    EXPECT_EQ(gOrder, (std::vector<char>{'B', 'A'}));
    EXPECT_TRUE(gCache.empty());
}

TEST_F(PurgeCallbacks, PrioritiesOutsideOneToTenAreNeverAsked) {
    LimitPlatformHeapTo(30000);
    FillCache(1, 20000);
    RegisterPurgeCallback(FreeOneCached, 0, 'Z');
    RegisterPurgeCallback(FreeOneCached, 11, 'E');
    EXPECT_EQ(AllocateHandle(20000), nullptr);
    EXPECT_EQ(LastMemoryError(), kMemNotEnough);
    EXPECT_TRUE(gOrder.empty());
    // The cached block would have been enough, so the failure shows that neither callback was
    // asked.
    EXPECT_EQ(gCache.size(), 1u);
}

TEST_F(PurgeCallbacks, TheLadderAsksAgainAfterEachRetryThatStillFails) {
    // The three cached blocks take 10016 each and leave 12000. The request needs 30016: one freed
    // block gives 22016, still too little, and a second gives 32032. So A is asked twice and one
    // block stays cached.
    LimitPlatformHeapTo(3 * 10016 + 12000);
    FillCache(3, 10000);
    RegisterPurgeCallback(FreeOneCached, 1, 'A');
    void* block = AllocatePointer(30000);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(gOrder, (std::vector<char>{'A', 'A'}));
    EXPECT_EQ(gCache.size(), 1u);
    FreePointer(block);
}

// The entries start with room for five, so the sixth registration makes room for ten and doubles
// the handle's size.
TEST_F(PurgeCallbacks, TheSixthRegistrationGrowsTheEntriesByFive) {
    int32_t initial = HandleSize(PurgeRegistryEntries());
    ASSERT_GT(initial, 0);
    for (int i = 0; i < 5; ++i) RegisterPurgeCallback(FreeNothing, 10, 'N');
    EXPECT_EQ(HandleSize(PurgeRegistryEntries()), initial);
    RegisterPurgeCallback(FreeNothing, 10, 'N');
    EXPECT_EQ(HandleSize(PurgeRegistryEntries()), 2 * initial);
}

TEST_F(PurgeCallbacks, CallbacksSeeTheHandleThatIsGrowing) {
    LimitPlatformHeapTo(70000);
    FillCache(1, 60000);
    RegisterPurgeCallback(FreeOneCached, 1, 'A');
    Handle small = AllocateHandle(100);
    // The cache leaves 9984 bytes and the new block needs 30016, so the callback runs while the
    // data moves from the small heap to a large block. The second resize below starts from a large
    // block and must publish the handle as well.
    ASSERT_EQ(ResizeHandle(small, 30000), kNoError);
    EXPECT_EQ(gSeenBeingResized, small);
    EXPECT_EQ(HandleBeingResized(), nullptr);

    FillCache(1, 35000);
    // Cleared so that the value from the first resize cannot satisfy the second check.
    gSeenBeingResized = nullptr;
    ASSERT_EQ(ResizeHandle(small, 60000), kNoError);
    EXPECT_EQ(gSeenBeingResized, small);
    EXPECT_EQ(HandleBeingResized(), nullptr);
}

TEST_F(PurgeCallbacks, AFailedResizeLeavesTheBlockAsItWas) {
    Handle large = AllocateHandle(10000);
    Handle small = AllocateHandle(100);
    std::memset(large->data, 0x33, 10000);
    std::memset(small->data, 0x44, 100);
    void* largeData = large->data;
    void* smallData = small->data;
    // Set once both blocks exist, so that only the resizes fail. The two handles cover growth of a
    // large block and a move out of the small heap; either must keep its address, size and last
    // byte.
    LimitPlatformHeapTo(1000);
    EXPECT_EQ(ResizeHandle(large, 50000), kMemNotEnough);
    EXPECT_EQ(ResizeHandle(small, 50000), kMemNotEnough);
    EXPECT_EQ(LastMemoryError(), kMemNotEnough);
    EXPECT_EQ(HandleBeingResized(), nullptr);
    EXPECT_EQ(large->data, largeData);
    EXPECT_EQ(small->data, smallData);
    EXPECT_EQ(HandleSize(large), 10000);
    EXPECT_EQ(HandleSize(small), 100);
    EXPECT_EQ(static_cast<uint8_t*>(large->data)[9999], 0x33);
    EXPECT_EQ(static_cast<uint8_t*>(small->data)[99], 0x44);
}

TEST_F(PurgeCallbacks, WithTheFatalModeOffACallbacksAllocationGoesAhead) {
    LimitPlatformHeapTo(30000);
    FillCache(1, 20000);
    RegisterPurgeCallback(AllocateWhilePurging, 1, 0);
    EXPECT_NE(AllocateHandle(20000), nullptr);
    EXPECT_NE(gAllocatedInCallback, nullptr);
}

TEST_F(PurgeCallbacks, AvailableMemoryFallsAsLargeBlocksAreTaken) {
    LimitPlatformHeapTo(100000);
    int32_t before = AvailableMemory();
    void* block = AllocatePointer(40000);
    ASSERT_NE(block, nullptr);
    // Compared as a bound because the block also costs its header and rounding, 40016 bytes in
    // all.
    EXPECT_LE(AvailableMemory(), before - 40000);
    FreePointer(block);
}

using PurgeCallbacksDeathTest = PurgeCallbacks;

TEST_F(PurgeCallbacksDeathTest, InTheFatalModeAnAllocationThatStillFailsEndsTheProgram) {
    SetMemoryFatalMode(1);
    LimitPlatformHeapTo(1000);
    // The statement runs in a child process, so the exit does not end the test run.
    EXPECT_EXIT(AllocateHandle(20000), ::testing::ExitedWithCode(255), "out of memory");
}

TEST_F(PurgeCallbacksDeathTest, InTheFatalModeACallbackThatAllocatesEndsTheProgram) {
    LimitPlatformHeapTo(30000);
    FillCache(1, 20000);
    RegisterPurgeCallback(AllocateWhilePurging, 1, 0);
    // Turned on last, so the setup runs without it. Freeing the cached block would have satisfied
    // the request; it is the callback's own allocation that ends the program.
    SetMemoryFatalMode(1);
    EXPECT_EXIT(AllocateHandle(20000), ::testing::ExitedWithCode(255), "out of memory");
}

TEST_F(PurgeCallbacksDeathTest, TheEndGoesThroughThePlayerShutdown) {
    SetMemoryFatalMode(1);
    LimitPlatformHeapTo(1000);
    SetPlayerShutdown([] { std::fputs("player shutdown ran\n", stderr); });
    EXPECT_EXIT(AllocatePointer(20000), ::testing::ExitedWithCode(255), "player shutdown ran");
    // The hook is global and would otherwise still be set for later tests.
    SetPlayerShutdown(nullptr);
}

TEST_F(PurgeCallbacksDeathTest, WhileAnExternalCommandDrawsAFailedLargeResizeIsAnswered) {
    Handle large = AllocateHandle(10000);
    LimitPlatformHeapTo(1000);
    SetMemoryFatalMode(1);
    // The resize happens in the child process, so the handle is still intact here for the second
    // attempt.
    EXPECT_EXIT(ResizeHandle(large, 50000), ::testing::ExitedWithCode(255), "out of memory");
    // This service answering true makes the same failed resize return an error although the fatal
    // mode is still on. It is set back to false at the end because it outlives the test.
    InstallScriptServices(ScriptServices{[] { return true; }});
    EXPECT_EQ(ResizeHandle(large, 50000), kMemNotEnough);
    EXPECT_EQ(HandleSize(large), 10000);
    InstallScriptServices(ScriptServices{[] { return false; }});
}
