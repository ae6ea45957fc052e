// tests/core/memory/memory_fixture.h: a test that starts from fresh heaps, with no
// capacity limit on the platform's global heap left over from another test.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/memory/memory_internal.h"
#include "platform/kernel/global_memory.h"

// Caps the bytes of live global blocks (QRV_GLOBAL_LIMIT); 0 removes the cap.
inline void SetPlatformHeapLimit(int64_t bytes) {
    if (bytes == 0) {
        unsetenv("QRV_GLOBAL_LIMIT");
    } else {
        setenv("QRV_GLOBAL_LIMIT", std::to_string(bytes).c_str(), 1);
    }
}

class FreshMemory : public ::testing::Test {
protected:
    void SetUp() override {
        SetPlatformHeapLimit(0);
        ASSERT_EQ(InitMemoryServices(), kNoError);
    }
    void TearDown() override { SetPlatformHeapLimit(0); }

    // The bytes of live global blocks, read under a passing limit.
    static int64_t LiveGlobalBytes() {
        constexpr int64_t kProbeLimit = int64_t{1} << 30;
        SetPlatformHeapLimit(kProbeLimit);
        int64_t live = kProbeLimit - static_cast<int64_t>(GetFreeSpace(0));
        SetPlatformHeapLimit(0);
        return live;
    }
    // Leaves the global heap room for `bytes` more bytes than are live now.
    static void LimitPlatformHeapTo(int64_t bytes) {
        SetPlatformHeapLimit(LiveGlobalBytes() + bytes);
    }
};
