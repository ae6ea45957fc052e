// tests/platform/kernel/task_test.cpp
#include "platform/kernel/task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks what a task sees of its system: the error mode, the version GetVersion packs into one
// DWORD, and the DOS environment.
TEST(Task, KeepsTheErrorModeItIsGiven) {
    // SetErrorMode answers the previous mode, so the second call both restores the old one and
    // reveals what was kept.
    UINT before = SetErrorMode(SEM_FAILCRITICALERRORS);
    EXPECT_EQ(SetErrorMode(before), SEM_FAILCRITICALERRORS);
}

TEST(Task, ReportsWindows310OnDos5) {
    DWORD version = GetVersion();
    EXPECT_EQ(LOBYTE(LOWORD(version)), 3);
    EXPECT_EQ(HIBYTE(LOWORD(version)), 10);
    EXPECT_EQ(HIBYTE(HIWORD(version)), 5);
    EXPECT_EQ(LOBYTE(HIWORD(version)), 0);
}

TEST(Task, GivesTheEnvironmentInShiftJis) {
    setenv("QRV_TASK_TEST", "\xE5\x80\xA4", 1);  // a kanji, Shift-JIS 0x92 0x6C
    setenv("QRV_TASK_EMOJI", "\xF0\x9F\x98\x80", 1);
    std::vector<std::string> entries;
    // The block is a run of zero-terminated strings closed by an empty one.
    for (const char* entry = GetDOSEnvironment(); *entry != '\0'; entry += std::strlen(entry) + 1) {
        entries.push_back(entry);
    }
    unsetenv("QRV_TASK_TEST");
    unsetenv("QRV_TASK_EMOJI");
    EXPECT_NE(std::find(entries.begin(), entries.end(), "QRV_TASK_TEST=\x92\x6C"), entries.end());
    // An emoji has no Shift-JIS form, so its entry is absent.
    for (const std::string& entry : entries) EXPECT_NE(entry.rfind("QRV_TASK_EMOJI=", 0), 0u);
}

}  // namespace
