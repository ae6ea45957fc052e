// tests/e2e/failing_player_main.cpp: QRVPLAY_FAILING, the player with one
// thing added for the tests of its main loop: a timer, set before the
// program starts, whose procedure raises failure 7 after 150 ms and then,
// after another second, failure -43, as a handler run from a platform
// message would. The shipped player has no such timer.
#include <string>

#include "core/core.h"
#include "platform/kernel/module.h"
#include "platform/user/user.h"
#include "shell/program_entry.h"
#include "text/text.h"

namespace {

constexpr UINT kFirstRaiseMs = 150;
constexpr UINT kSecondRaiseMs = 1000;
constexpr int16_t kFirstFailure = 7;
constexpr int16_t kSecondFailure = kFileNotFound;

void RaiseSecond(HWND, UINT, UINT id, DWORD) {
    KillTimer(nullptr, id);
    RaiseFailure(kSecondFailure);
}

void RaiseFirst(HWND, UINT, UINT id, DWORD) {
    KillTimer(nullptr, id);
    SetTimer(nullptr, 0, kSecondRaiseMs, RaiseSecond);
    RaiseFailure(kFirstFailure);
}

}  // namespace

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    SetTimer(nullptr, 0, kFirstRaiseMs, RaiseFirst);
    // FIXME: the toolbox start-up should install the text engine itself,
    // before it makes the text scrap; the program's root does it meanwhile.
    InstallTextEngine();
    WinMain(GetModuleHandle(nullptr), nullptr, commandLine.data(), 1);
}
