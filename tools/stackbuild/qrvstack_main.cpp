// tools/stackbuild/qrvstack_main.cpp: qrvstack build DESCRIPTION STACK
// makes a stack file from a description (FORMAT.md); qrvstack list STACK
// prints a stack file as a description. Any number of --plugin FILE.KBX
// before the mode installs those plug-in libraries first.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/stackbuild/stack_description.h"

int main(int argc, char** argv) {
    std::vector<std::string> plugins;
    while (argc > 2 && std::string(argv[1]) == "--plugin") {
        plugins.push_back(argv[2]);
        argc -= 2;
        argv += 2;
    }
    stackbuild::UsePluginLibraries(plugins);
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "build" && argc == 4) {
            std::ifstream file(argv[2], std::ios::binary);
            if (!file) throw stackbuild::DescriptionError(std::string("cannot read ") + argv[2]);
            std::ostringstream text;
            text << file.rdbuf();
            const std::string folder = std::filesystem::path(argv[2]).parent_path().string();
            stackbuild::BuildStack(stackbuild::ReadDescription(text.str(), folder.empty() ? "." : folder), argv[3]);
            return 0;
        }
        if (mode == "list" && argc == 3) {
            std::cout << stackbuild::WriteDescription(stackbuild::ListStack(argv[2]));
            return 0;
        }
    } catch (const stackbuild::DescriptionError& error) {
        std::cerr << "qrvstack: " << (argc > 2 ? argv[2] : "") << ": " << error.what() << "\n";
        return 1;
    }
    std::cerr << "usage: qrvstack [--plugin FILE.KBX]... build DESCRIPTION STACK | qrvstack list STACK\n";
    return 2;
}
