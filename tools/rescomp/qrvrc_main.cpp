// tools/rescomp/qrvrc_main.cpp: the resource compiler.
//   qrvrc -o OUTPUT.cpp [--label NAME] SOURCE...   the module's C++ source
//   qrvrc --list SOURCE...                           a listing on stdout
// Sources are read in the order given. A fault in a source is reported as
// "file:line: message" on stderr with exit status 1; nothing is written then.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/rescomp/generated_source.h"
#include "tools/rescomp/source_lexer.h"

static int Usage()
{
    std::fputs("usage: qrvrc -o OUTPUT.cpp [--label NAME] SOURCE...\n"
               "       qrvrc --list SOURCE...\n",
               stderr);
    return 2;
}

int main(int argc, char** argv)
{
    std::string output, label;
    bool list = false;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-o" && i + 1 < argc) output = argv[++i];
        else if (arg == "--label" && i + 1 < argc) label = argv[++i];
        else if (arg == "--list") list = true;
        else if (!arg.empty() && arg[0] == '-') return Usage();
        else sources.push_back(arg);
    }
    if (list == !output.empty())
        return Usage();
    try {
        ModuleResources module;
        for (const std::string& source : sources)
            ParseSourceFile(source, module);
        std::vector<ModuleEntry> entries = AssembleModule(module);
        if (list) {
            std::fputs(ListModule(entries).c_str(), stdout);
            return 0;
        }
        // Written beside the output and renamed, so that a failed run never
        // leaves half a source for the build to compile.
        std::string partial = output + ".part";
        {
            std::ofstream file(partial, std::ios::binary | std::ios::trunc);
            file << GenerateModuleSource(entries, label.empty() ? output : label);
            if (!file.flush()) {
                std::fprintf(stderr, "qrvrc: cannot write %s\n", partial.c_str());
                return 1;
            }
        }
        if (std::rename(partial.c_str(), output.c_str()) != 0) {
            std::fprintf(stderr, "qrvrc: cannot write %s\n", output.c_str());
            return 1;
        }
        return 0;
    } catch (const SourceError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
