// platform/kernel/task.cpp: the error mode, the version and the environment.
#include "platform/kernel/task.h"

#include <atomic>
#include <mutex>
#include <string>

#include "platform/kernel/codepage.h"

// Swaps the error mode in one atomic step, answers a fixed version number and rebuilds the
// environment block in one shared string, with a mutex to keep two rebuilds from mixing.
extern char** environ;

namespace {

constexpr DWORD kWindowsVersion = 0x0A03;  // 3.10
constexpr DWORD kDosVersion = 0x0500;      // 5.00

std::atomic<UINT> gErrorMode{0};
std::mutex gEnvironmentMutex;
std::string gEnvironmentBlock;

}  // namespace

UINT SetErrorMode(UINT mode) { return gErrorMode.exchange(mode); }

// Gives 0x05000A03: 3 in the lowest byte, 10 (0x0A) in the next, 5 in the highest.
DWORD GetVersion() { return (kDosVersion << 16) | kWindowsVersion; }

LPSTR GetDOSEnvironment() {
    std::lock_guard lock(gEnvironmentMutex);
    gEnvironmentBlock.clear();
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        std::string sjis;
        if (!Utf8ToSjis(*entry, sjis)) continue;
        gEnvironmentBlock += sjis;
        gEnvironmentBlock += '\0';
    }
    gEnvironmentBlock += '\0';
    return gEnvironmentBlock.data();
}
