// shell/qrvplay_main.cpp: the start-up code. The command line reaches the
// program as one text, its words separated by blanks.
#include <string>

#include "platform/kernel/module.h"
#include "shell/program_entry.h"
#include "text/text.h"

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    // FIXME: the toolbox start-up should install the text engine itself,
    // before it makes the text scrap; the program's root does it meanwhile.
    InstallTextEngine();
    WinMain(GetModuleHandle(nullptr), nullptr, commandLine.data(), 1);
}
