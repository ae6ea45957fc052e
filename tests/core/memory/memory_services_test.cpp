// tests/core/memory/memory_services_test.cpp: the copy services and the stack
// space queries.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstring>
#include <string>

#include "memory_fixture.h"

namespace {

// Checks the services that copy bytes between handles and the queries that measure stack space.
// The copy tests build handles from literals with Text, run one service and read the result back
// as a string with Contents, on fresh heaps. The stack tests use no heap fixture: one starts a
// thread with a known stack size, whose entry function notes the space left and then recurses
// until the stack is reported low. The thread writes its readings into a StackProbe owned by the
// test, which reads them after joining.
std::string Contents(Handle handle) {
    return std::string(static_cast<const char*>(handle->data), static_cast<size_t>(HandleSize(handle)));
}

// Leaves out the terminating zero, so a handle's size is the text's length: "abcde" and "xyz"
// append to 8 bytes.
Handle Text(const char* text) { return HandleFromBytes(text, static_cast<int32_t>(std::strlen(text))); }

using MemoryServices = FreshMemory;

}  // namespace

TEST_F(MemoryServices, CopyHandleIntoWithANullSourceFreesTheDestination) {
    Handle destination = Text("abc");
    EXPECT_EQ(CopyHandleInto(nullptr, destination), nullptr);
    // A size of 0 with the bad-handle error shows that the destination was freed, not merely
    // emptied; the caller must not use it again.
    EXPECT_EQ(HandleSize(destination), 0);
    EXPECT_EQ(LastMemoryError(), kMemBadHandle);
    EXPECT_EQ(CopyHandleInto(nullptr, nullptr), nullptr);
}

TEST_F(MemoryServices, CopyHandleIntoResizesTheDestinationOrMakesOne) {
    Handle source = Text("hello");
    Handle destination = Text("a much longer text");
    // The destination keeps its record while its size drops from 18 to 5, so no tail of the longer
    // text may remain.
    EXPECT_EQ(CopyHandleInto(source, destination), destination);
    EXPECT_EQ(Contents(destination), "hello");
    Handle made = CopyHandleInto(source, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, source);
    EXPECT_EQ(Contents(made), "hello");
}

TEST_F(MemoryServices, AppendHandlePutsTheSourceBehindTheDestination) {
    Handle source = Text("xyz");
    Handle destination = Text("abcde");
    EXPECT_EQ(AppendHandle(source, destination), kNoError);
    EXPECT_EQ(HandleSize(destination), 8);
    EXPECT_EQ(Contents(destination), "abcdexyz");
    EXPECT_EQ(Contents(source), "xyz");
    // Onto itself: the source is read after the resize that may move it.
    EXPECT_EQ(AppendHandle(source, source), kNoError);
    EXPECT_EQ(Contents(source), "xyzxyz");
}

TEST_F(MemoryServices, TheByteServicesCopyIntoHandles) {
    Handle handle = Text("ab");
    EXPECT_EQ(AppendBytes("cd", handle, 2), kNoError);
    EXPECT_EQ(Contents(handle), "abcd");
    // Setting replaces the contents and the size, 4 to 6 here, whereas appending adds to the size.
    EXPECT_EQ(SetHandleBytes("wxyz12", handle, 6), kNoError);
    EXPECT_EQ(Contents(handle), "wxyz12");
    Handle clone = CloneHandle(handle);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, handle);
    EXPECT_EQ(Contents(clone), "wxyz12");
    EXPECT_EQ(CloneHandle(nullptr), nullptr);
    EXPECT_EQ(LastMemoryError(), kMemBadHandle);
}

TEST_F(MemoryServices, ACopyWhoseResizeFailsCopiesNothing) {
    // With the fatal mode on, a failed allocation can end the program instead of answering an
    // error.
    SetMemoryFatalMode(0);
    Handle handle = Text("keep");
    // Set after the handle is made, so that just the 20000-byte requests fail.
    LimitPlatformHeapTo(1000);
    std::string big(20000, 'b');
    EXPECT_EQ(SetHandleBytes(big.data(), handle, 20000), kMemNotEnough);
    EXPECT_EQ(AppendBytes(big.data(), handle, 20000), kMemNotEnough);
    EXPECT_EQ(Contents(handle), "keep");
    EXPECT_EQ(HandleFromBytes(big.data(), 20000), nullptr);
    EXPECT_EQ(LastMemoryError(), kMemNotEnough);
}

namespace {

struct StackProbe {
    int depth = 0;
    int32_t leftAtStart = 0;
    int32_t leftWhenLow = 0;
};

// Recurses with a kilobyte frame until the stack is reported low.
__attribute__((noinline)) void Descend(StackProbe& probe) {
    char frame[1024];
    std::memset(frame, probe.depth, sizeof frame);
    // Keeps the frame in memory: the compiler may not drop or shrink it.
    asm volatile("" : : "r"(frame) : "memory");
    // Read before the check, so the value stored is the one measured in the frame that found the
    // stack low. That frame is not counted in depth.
    int32_t left = StackBytesLeft();
    if (StackIsLow()) {
        probe.leftWhenLow = left;
        return;
    }
    probe.depth++;
    Descend(probe);
    // Using the frame after the call also keeps the recursion from becoming a tail call that
    // reuses one frame.
    asm volatile("" : : "r"(frame) : "memory");
}

void* ProbeThread(void* argument) {
    auto& probe = *static_cast<StackProbe*>(argument);
    probe.leftAtStart = StackBytesLeft();
    Descend(probe);
    return nullptr;
}

}  // namespace

TEST(StackSpace, TheRealStackRunsLowBeforeItRunsOut) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    StackProbe probe;
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, ProbeThread, &probe), 0);
    // The probe lives on this thread's stack and is written without a lock, so it may be read only
    // once the other thread has ended.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_GT(probe.leftAtStart, 200 * 1024);
    EXPECT_LE(probe.leftAtStart, 256 * 1024);
    // Each level takes a kilobyte frame and a little more: the depth reached
    // matches the space measured.
    int32_t descended = probe.leftAtStart - kLowStackBytes;
    // A level takes between 1024 and 1280 bytes. A descent of 102400 bytes, for example, must give
    // 80 to 100 levels.
    EXPECT_LE(probe.depth, descended / 1024);
    EXPECT_GE(probe.depth, descended / (1024 + 256));
    EXPECT_LT(probe.leftWhenLow, kLowStackBytes + 1024 + 256);
    EXPECT_GT(probe.leftWhenLow, 0);
}

TEST(StackSpace, TheMainStackIsNotLow) {
    EXPECT_GT(StackBytesLeft(), kLowStackBytes);
    EXPECT_FALSE(StackIsLow());
}
