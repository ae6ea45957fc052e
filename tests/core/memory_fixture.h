// tests/core/memory_fixture.h: a test that starts from fresh heaps, with no
// capacity limit on the platform's global heap left over from another test.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/memory_internal.h"
#include "platform/kernel/global_memory.h"

class FreshMemory : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("QRV_GLOBAL_LIMIT");
        ASSERT_EQ(InitMemoryServices(), kNoError);
    }
    void TearDown() override { unsetenv("QRV_GLOBAL_LIMIT"); }

    // The bytes of live global blocks, read under a passing limit.
    static int64_t LiveGlobalBytes() {
        constexpr int64_t kProbeLimit = int64_t{1} << 30;
        setenv("QRV_GLOBAL_LIMIT", std::to_string(kProbeLimit).c_str(), 1);
        int64_t live = kProbeLimit - static_cast<int64_t>(GetFreeSpace(0));
        unsetenv("QRV_GLOBAL_LIMIT");
        return live;
    }
    // Leaves the global heap room for `bytes` more bytes than are live now.
    static void LimitPlatformHeapTo(int64_t bytes) {
        std::string limit = std::to_string(LiveGlobalBytes() + bytes);
        setenv("QRV_GLOBAL_LIMIT", limit.c_str(), 1);
    }
};
