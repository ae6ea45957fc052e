// platform/launch/win_exec.cpp: WinExec and its argument-vector form: the
// command line split into words, DOS paths mapped, Shift-JIS made UTF-8.
#include <cctype>

#include "platform/kernel/codepage.h"
#include "platform/kernel/dos_path.h"
#include "platform/launch/launch.h"

namespace {

// Spaces and tabs separate words; double quotes keep a run of text in one
// word and are dropped. Shift-JIS trail bytes are never a space, a tab or a
// quote, so bytes can be taken one by one.
std::vector<std::string> SplitCommandLine(const char* line) {
    std::vector<std::string> words;
    std::string word;
    bool hasWord = false;
    bool isQuoted = false;
    for (const char* at = line; *at != '\0'; ++at) {
        if (*at == '"') {
            isQuoted = !isQuoted;
            hasWord = true;
        } else if (!isQuoted && (*at == ' ' || *at == '\t')) {
            if (hasWord) {
                words.push_back(word);
            }
            word.clear();
            hasWord = false;
        } else {
            word += *at;
            hasWord = true;
        }
    }
    if (hasWord) {
        words.push_back(word);
    }
    return words;
}

bool HasDrive(const std::string& text) {
    return text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
}

// Shift-JIS text as UTF-8; bytes that are not Shift-JIS pass as they are.
std::string ToUtf8(const std::string& text) {
    std::string utf8;
    return SjisToUtf8(text, utf8) ? utf8 : text;
}

std::string MapArgument(const std::string& argument) {
    std::string linuxPath;
    if (HasDrive(argument) && DosPathToLinux(argument.c_str(), linuxPath)) {
        return linuxPath;
    }
    return ToUtf8(argument);
}

UINT Start(const std::string& program, const std::vector<std::string>& arguments) {
    std::string linuxProgram;
    if (HasDrive(program) || program.find('\\') != std::string::npos) {
        if (!DosPathToLinux(program.c_str(), linuxProgram)) {
            return kExecPathNotFound;
        }
    } else {
        linuxProgram = ToUtf8(program);
    }
    std::vector<std::string> mapped;
    for (const std::string& argument : arguments) {
        mapped.push_back(MapArgument(argument));
    }
    return StartLinuxProgram(linuxProgram, mapped);
}

}  // namespace

UINT WinExec(LPCSTR lpCmdLine, UINT) {
    if (lpCmdLine == nullptr) {
        return kExecFileNotFound;
    }
    std::vector<std::string> words = SplitCommandLine(lpCmdLine);
    if (words.empty()) {
        return kExecFileNotFound;
    }
    const std::string program = words.front();
    words.erase(words.begin());
    return Start(program, words);
}

UINT WinExecArgv(LPCSTR lpProgram, const LPCSTR* arguments, int argumentCount, UINT) {
    if (lpProgram == nullptr || argumentCount < 0 || (arguments == nullptr && argumentCount > 0)) {
        return kExecFileNotFound;
    }
    std::vector<std::string> words;
    for (int i = 0; i < argumentCount; ++i) {
        words.emplace_back(arguments[i] != nullptr ? arguments[i] : "");
    }
    return Start(lpProgram, words);
}
