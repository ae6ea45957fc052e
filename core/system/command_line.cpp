// core/system/command_line.cpp: the words of the program's command line.
#include <string>
#include <string_view>
#include <vector>

#include "core/bytes/pascal_string.h"
#include "core/system/program_services.h"
#include "core/services/stack_services.h"

namespace {

// Function-local statics are built on first use, so the kept text is ready whenever the first call
// comes. CommandLineWords hands out views into this string, and they stay valid only until
// SetCommandLine replaces it.
std::string& KeptCommandLine() {
    static std::string commandLine;
    return commandLine;
}

std::string& KeptStackArgument() {
    static std::string path;
    return path;
}

// Splits afresh on each call and copies no characters. For " a\tb " it gives "a" and "b": blanks
// at either end and runs of blanks make no empty words.
std::vector<std::string_view> CommandLineWords() {
    const std::string_view line = KeptCommandLine();
    std::vector<std::string_view> words;
    size_t at = line.find_first_not_of(" \t");
    while (at != std::string_view::npos) {
        const size_t end = line.find_first_of(" \t", at);
        words.push_back(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        at = end == std::string_view::npos ? end : line.find_first_not_of(" \t", end);
    }
    return words;
}

}  // namespace

void SetCommandLine(const char* commandLine) { KeptCommandLine() = commandLine != nullptr ? commandLine : ""; }

int16_t CountCommandLineWords() {
    const size_t count = CommandLineWords().size();
    // The count stops at 32767, because a larger one would turn negative in 16 bits.
    return static_cast<int16_t>(count < INT16_MAX ? count : INT16_MAX);
}

void CommandLineWord(int16_t number, uint8_t* out) {
    if (number < 1) return;
    const std::vector<std::string_view> words = CommandLineWords();
    out[0] = 0;
    if (static_cast<size_t>(number) <= words.size()) {
        const std::string_view word = words[static_cast<size_t>(number) - 1];
        BytesToPascal(reinterpret_cast<const uint8_t*>(word.data()), static_cast<int32_t>(word.size()), out);
    }
}

void SetStackArgument(const char* path) { KeptStackArgument() = path != nullptr ? path : ""; }

bool OpenCommandLineStack() {
    PascalString path;
    // The stack argument comes first because it is whole: "C:\MY STACKS\A" taken as word 1 would
    // end at "C:\MY".
    const std::string& argument = KeptStackArgument();
    if (!argument.empty()) {
        BytesToPascal(reinterpret_cast<const uint8_t*>(argument.data()), static_cast<int32_t>(argument.size()), path);
    } else {
        CommandLineWord(1, path);
    }
    // A length byte of 0 means that neither source gave a name.
    if (path[0] == 0) return false;
    GoToStackByName(path, 0, 0);
    return true;
}
