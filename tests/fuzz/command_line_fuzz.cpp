// tests/fuzz/command_line_fuzz.cpp: the program's command line as the
// program entry reads it. The input is the text (cut at its first zero). Its
// words are the runs of characters other than blank and tab, each cut to 255
// bytes; "-npp " finds the launch option, whose digits give the launch value
// when they fit in 32 bits and 0 when they do not.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/bytes/pascal_string.h"
#include "core/system/program_services.h"
#include "shell/events/program_entry.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

// Words looked at: a line of blanks and letters may hold thousands.
constexpr size_t kMaxWordsRead = 64;

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        const size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
        if (at > start) words.push_back(line.substr(start, at - start));
    }
    return words;
}

// The launch value the option's digits give, or -1 without the option.
int64_t ExpectedLaunchValue(const std::string& line) {
    const size_t option = line.find("-npp ");
    if (option == std::string::npos) return -1;
    uint64_t number = 0;
    for (size_t at = option + 5; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at) {
        number = number * 10 + static_cast<uint64_t>(line[at] - '0');
        if (number > UINT32_MAX) return 0;
    }
    return static_cast<int64_t>(number);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x10000) return 0;
    const std::string line(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));

    SetCommandLine(line.c_str());
    const std::vector<std::string_view> words = Words(line);
    const int16_t count = CountCommandLineWords();
    FuzzCheck(count == static_cast<int16_t>(std::min<size_t>(words.size(), INT16_MAX)));
    PascalString word;
    for (int16_t number = 1; number <= count && static_cast<size_t>(number) <= kMaxWordsRead; ++number) {
        std::memset(word, 0xEE, sizeof word);
        CommandLineWord(number, word);
        const std::string_view expected = words[static_cast<size_t>(number) - 1];
        FuzzCheck(word[0] == std::min<size_t>(expected.size(), kPascalMaximum));
        FuzzCheck(std::memcmp(word + 1, expected.data(), word[0]) == 0);
    }
    word[0] = 7;
    CommandLineWord(0, word);
    FuzzCheck(word[0] == 7);
    if (count < INT16_MAX) {
        CommandLineWord(static_cast<int16_t>(count + 1), word);
        FuzzCheck(word[0] == 0);
    }

    SetLaunchValue(0);
    const int64_t launchValue = ExpectedLaunchValue(line);
    FuzzCheck(ScanLaunchOption(line.c_str()) == (launchValue >= 0));
    FuzzCheck(GetLaunchValue() == (launchValue >= 0 ? launchValue : 0));
    SetLaunchValue(0);
    SetCommandLine(nullptr);
    FuzzCheck(CountCommandLineWords() == 0);
    return 0;
}
