// program/qrvplay_main.cpp: the start-up code. The command line reaches the
// program as one text, its words separated by blanks; the stack's path, the
// first argument, goes apart and whole, as the system's drive path.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/system/program_services.h"
#include "platform/backend/settings.h"
#include "platform/backend/stack_argument.h"
#include "platform/kernel/module.h"
#include "program/command_line_help.h"
#include "program/player.h"

int main(int argc, char** argv) {
    if (argc == 2 && PrintCommandLineHelp(argv[1], stdout)) return 0;
    // A setting the platform cannot use stops the run before anything starts.
    backend::CheckSettings();
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (i == 1 && !word.empty() && word[0] != '-') {
            const backend::StackArgument stack = backend::ConvertStackArgument(word);
            if (!stack.problem.empty()) {
                std::fprintf(stderr, "QRVPLAY: %s\n", stack.problem.c_str());
                return backend::kExitBadStackArgument;
            }
            word = stack.dosPath;
            SetStackArgument(word.c_str());
        }
        if (i > 1) commandLine += ' ';
        commandLine += word;
    }
    WinMain(GetModuleHandle(nullptr), nullptr, commandLine.data(), 1);
}
