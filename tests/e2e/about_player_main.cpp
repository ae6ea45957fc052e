// tests/e2e/about_player_main.cpp: QRVPLAY_ABOUT, the player with one thing
// added for the About box's test: a timer, set before the program starts,
// that opens the box once 300 ms in, as a menu command would. The shipped
// player has no such timer, since nothing in it shows the box.
#include <string>

#include "platform/kernel/module.h"
#include "platform/user/user.h"
#include "program/player.h"
#include "shell/dialogs/modal_loops.h"

namespace {

constexpr UINT kOpenAfterMs = 300;

void OpenAboutBox(HWND, UINT, UINT id, DWORD) {
    KillTimer(nullptr, id);
    RunAboutBox();
}

}  // namespace

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    SetTimer(nullptr, 0, kOpenAfterMs, OpenAboutBox);
    WinMain(GetModuleHandle(nullptr), nullptr, commandLine.data(), 1);
}
