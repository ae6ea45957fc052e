// tools/stackbuild/qrvstack_main.cpp: qrvstack build DESCRIPTION STACK
// makes a stack file from a description (FORMAT.md); qrvstack list STACK
// prints a stack file as a description. A build loads the libraries of the
// program's objects folder, as the player does: --plugin FILE.KBX adds one,
// --no-plugins starts without them.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/stackbuild/stack_description.h"

namespace {

constexpr char kUsage[] =
    "usage: qrvstack [--no-plugins] [--plugin FILE.KBX]... build DESCRIPTION STACK | qrvstack list STACK\n";

// The shipped libraries unless bare, then the ones named, each once.
std::vector<std::string> BuildLibraries(bool bare, const std::vector<std::string>& named) {
    std::vector<std::string> libraries = bare ? std::vector<std::string>() : stackbuild::ShippedLibraries();
    std::vector<std::string> seen;
    for (const std::string& library : libraries) seen.push_back(std::filesystem::weakly_canonical(library).string());
    for (const std::string& library : named) {
        const std::string canonical = std::filesystem::weakly_canonical(library).string();
        if (std::find(seen.begin(), seen.end(), canonical) != seen.end()) continue;
        seen.push_back(canonical);
        libraries.push_back(library);
    }
    return libraries;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> named;
    bool bare = false;
    int at = 1;
    for (; at < argc; ++at) {
        const std::string option = argv[at];
        if (option == "--plugin" && at + 1 < argc) {
            named.push_back(argv[++at]);
        } else if (option == "--no-plugins") {
            bare = true;
        } else {
            break;
        }
    }
    const std::string mode = at < argc ? argv[at] : "";
    const int operands = argc - at - 1;
    try {
        if (mode == "build" && operands == 2) {
            const std::string source = argv[at + 1];
            std::ifstream file(source, std::ios::binary);
            if (!file) throw stackbuild::DescriptionError("cannot read " + source);
            std::ostringstream text;
            text << file.rdbuf();
            const std::string folder = std::filesystem::path(source).parent_path().string();
            const stackbuild::StackDescription description =
                stackbuild::ReadDescription(text.str(), folder.empty() ? "." : folder);
            stackbuild::UsePluginLibraries(BuildLibraries(bare, named));
            stackbuild::BuildStack(description, argv[at + 2]);
            return 0;
        }
        if (mode == "list" && operands == 1) {
            // A listing gives every object's stored bytes, which no class reads.
            stackbuild::UsePluginLibraries({});
            std::cout << stackbuild::WriteDescription(stackbuild::ListStack(argv[at + 1]));
            return 0;
        }
    } catch (const stackbuild::DescriptionError& error) {
        std::cerr << "qrvstack: " << argv[at + 1] << ": " << error.what() << "\n";
        return 1;
    }
    std::cerr << kUsage;
    return 2;
}
