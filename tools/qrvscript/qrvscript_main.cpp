// tools/qrvscript/qrvscript_main.cpp:
//   qrvscript [--sjis] [--stack FILE] [--to OBJECT] [--steps N] [FILE | -e TEXT]
// runs the text as the body of a handler and prints what it answers. Text
// in and out is UTF-8 with LF line ends, Shift-JIS with CR in the engine;
// --sjis passes the bytes as they are. Exit status 0 whatever the script
// did, 2 for a harness error.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/kernel/codepage.h"
#include "tools/qrvscript/script_harness.h"

namespace {

constexpr char kUsage[] = "usage: qrvscript [--sjis] [--stack FILE] [--to OBJECT] [--steps N] [FILE | -e TEXT]\n";

// A line the run printed, as the terminal reads it; bytes that are no
// Shift-JIS stay as they are.
std::string Printed(const std::string& line, bool keepBytes) {
    std::string text = line;
    if (!keepBytes) {
        std::string utf8;
        if (SjisToUtf8(text, utf8)) text = utf8;
        for (char& c : text) {
            if (c == '\r') c = '\n';
        }
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    // No run waits on the wall clock.
    setenv("QRV_CLOCK", "virtual", 0);
    qrvscript::Options options;
    std::string file;
    bool haveText = false;
    bool keepBytes = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--sjis") {
            keepBytes = true;
        } else if (argument == "--steps" && i + 1 < argc) {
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
            std::cerr << kUsage;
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
    if (!keepBytes) {
        std::string shiftJis;
        if (!Utf8ToSjis(options.text, shiftJis)) {
            std::cerr << "qrvscript: the text is not UTF-8 that Shift-JIS can spell (--sjis takes its bytes as they are)\n";
            return 2;
        }
        options.text = shiftJis;
    }
    // Script lines end with a carriage return; CR LF is one line end.
    std::string lines;
    for (size_t i = 0; i < options.text.size(); ++i) {
        const char c = options.text[i];
        if (c == '\r' && i + 1 < options.text.size() && options.text[i + 1] == '\n') continue;
        lines += c == '\n' ? '\r' : c;
    }
    options.text = lines;
    if (!options.target.empty() && options.stack.empty()) {
        std::cerr << "qrvscript: --to needs --stack\n";
        return 2;
    }
    // An input script of the user's answers the dialogs itself.
    const char* userInput = std::getenv("QRV_INPUT");
    if (userInput == nullptr || *userInput == '\0') qrvscript::PrintCommandDialogs();
    qrvscript::Outcome outcome;
    if (options.stack.empty()) {
        if (!qrvscript::UseQuietInput(false)) {
            std::cerr << "qrvscript: cannot make a folder for the run\n";
            return 2;
        }
        outcome = qrvscript::RunScript(options);
    } else {
        std::string problem;
        if (!qrvscript::RunScriptInStack(options, &outcome, &problem)) {
            std::cerr << "qrvscript: " << problem << "\n";
            qrvscript::RemoveStackCopy();
            std::_Exit(2);
        }
    }
    for (const std::string& line : outcome.lines) std::cout << Printed(line, keepBytes) << "\n";
    if (options.stack.empty()) {
        qrvscript::RemoveStackCopy();
        return 0;
    }
    // The player's own shutdown would end the process with its status and
    // save the copy; the harness ends with its own.
    std::cout.flush();
    qrvscript::RemoveStackCopy();
    std::_Exit(0);
}
