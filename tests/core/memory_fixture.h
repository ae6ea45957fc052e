// tests/core/memory_fixture.h: a test that starts from fresh heaps, with no
// capacity limit left over from another test.
#pragma once
#include <gtest/gtest.h>

#include "core/memory_internal.h"

class FreshMemory : public ::testing::Test {
protected:
    void SetUp() override {
        SetPlatformHeapLimit(0);
        ASSERT_EQ(InitMemoryServices(), kNoError);
    }
    void TearDown() override { SetPlatformHeapLimit(0); }

    // Leaves the platform room for `bytes` more bytes than are live now.
    static void LimitPlatformHeapTo(int64_t bytes) { SetPlatformHeapLimit(PlatformHeapLiveBytes() + bytes); }
};
