// program/qrvplay_main.cpp: the start-up code. The command line reaches the
// program as one text, its words separated by blanks.
#include <string>

#include "platform/backend/settings.h"
#include "platform/kernel/module.h"
#include "program/player.h"

int main(int argc, char** argv) {
    // A setting the platform cannot use stops the run before anything starts.
    backend::CheckSettings();
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    WinMain(GetModuleHandle(nullptr), nullptr, commandLine.data(), 1);
}
