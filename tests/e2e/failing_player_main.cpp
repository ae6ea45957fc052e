// tests/e2e/failing_player_main.cpp: QRVPLAY_FAILING, the player with one
// thing added for the tests of its main loop: a timer, set before the
// program starts, whose procedure raises failure 7 after 150 ms and then,
// after another second, failure -43, as a handler run from a platform
// message would; FAILING_PLAYER_FIRST gives another first failure. The
// shipped player has no such timer.
#include <cstdlib>
#include <string>

#include "core/core.h"
#include "platform/kernel/module.h"
#include "platform/user/user.h"
#include "program/player.h"

namespace {

constexpr UINT kFirstRaiseMs = 150;
constexpr UINT kSecondRaiseMs = 1000;
constexpr int16_t kFirstFailure = 7;
int16_t firstFailure = kFirstFailure;
constexpr int16_t kSecondFailure = kFileNotFound;

void RaiseSecond(HWND, UINT, UINT id, DWORD) {
    KillTimer(nullptr, id);
    RaiseFailure(kSecondFailure);
}

void RaiseFirst(HWND, UINT, UINT id, DWORD) {
    KillTimer(nullptr, id);
    SetTimer(nullptr, 0, kSecondRaiseMs, RaiseSecond);
    RaiseFailure(firstFailure);
}

}  // namespace

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    if (const char* first = std::getenv("FAILING_PLAYER_FIRST")) firstFailure = static_cast<int16_t>(std::atoi(first));
    SetTimer(nullptr, 0, kFirstRaiseMs, RaiseFirst);
    WinMain(GetModuleHandle(nullptr), nullptr, commandLine.data(), 1);
}
