// tools/qrvscript/qrvscript_main.cpp:
//   qrvscript [--stack FILE] [--to OBJECT] [--steps N] [FILE | -e TEXT]
// runs the text as the body of a handler and prints what it answers. Exit
// status 0 whatever the script did, 2 for a harness error.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/qrvscript/script_harness.h"

int main(int argc, char** argv) {
    // No run waits on the wall clock.
    setenv("QRV_CLOCK", "virtual", 0);
    qrvscript::Options options;
    std::string file;
    bool haveText = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--steps" && i + 1 < argc) {
            try {
                options.steps = std::stoll(argv[++i]);
            } catch (const std::exception&) {
                std::cerr << "qrvscript: --steps takes a number\n";
                return 2;
            }
        } else if (argument == "--stack" && i + 1 < argc) {
            options.stack = argv[++i];
        } else if (argument == "--to" && i + 1 < argc) {
            options.target = argv[++i];
        } else if (argument == "-e" && i + 1 < argc) {
            options.text = argv[++i];
            haveText = true;
        } else if (!argument.empty() && argument[0] != '-' && file.empty()) {
            file = argument;
        } else {
            std::cerr << "usage: qrvscript [--stack FILE] [--to OBJECT] [--steps N] [FILE | -e TEXT]\n";
            return 2;
        }
    }
    if (!haveText) {
        std::ifstream in(file.empty() ? "/dev/stdin" : file, std::ios::binary);
        if (!in) {
            std::cerr << "qrvscript: cannot read " << file << "\n";
            return 2;
        }
        std::ostringstream text;
        text << in.rdbuf();
        options.text = text.str();
    }
    // Script lines end with a carriage return.
    for (char& c : options.text) {
        if (c == '\n') c = '\r';
    }
    if (!options.target.empty() && options.stack.empty()) {
        std::cerr << "qrvscript: --to needs --stack\n";
        return 2;
    }
    qrvscript::Outcome outcome;
    if (options.stack.empty()) {
        outcome = qrvscript::RunScript(options);
    } else {
        std::string problem;
        if (!qrvscript::RunScriptInStack(options, &outcome, &problem)) {
            std::cerr << "qrvscript: " << problem << "\n";
            qrvscript::RemoveStackCopy();
            std::_Exit(2);
        }
    }
    for (const std::string& line : outcome.lines) std::cout << line << "\n";
    if (options.stack.empty()) return 0;
    // The player's own shutdown would end the process with its status and
    // save the copy; the harness ends with its own.
    std::cout.flush();
    qrvscript::RemoveStackCopy();
    std::_Exit(0);
}
