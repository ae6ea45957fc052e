// tests/fuzz/profile_fuzz.cpp: WIN.INI as the profile calls read it. The
// input is the file in the Windows directory; every section it lists and
// its first keys are read into buffers of several sizes, the international
// records are made from its [Intl] keys and dates formatted with them, and
// one key of the first section is written and read back.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/numbers/dates.h"
#include "core/numbers/intl_records.h"
#include "core/bytes/pascal_string.h"
#include "platform/kernel/profile.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

constexpr size_t kMaxNames = 32;
// Keys read per input: each read parses the whole file, and reading every
// key of every section made an input of a few hundred bytes cost
// milliseconds, which kept the fuzzer to short files.
constexpr size_t kMaxKeysRead = 48;

// A list answer: names ended by zeros, one more zero after the last (a
// cut list: two zeros at its end).
std::vector<std::string> ReadList(const char* section) {
    std::vector<char> buffer(4096, '\x7F');
    int length = GetProfileString(section, nullptr, "", buffer.data(), static_cast<int>(buffer.size()));
    FuzzCheck(length >= 0 && length <= static_cast<int>(buffer.size()) - 2);
    FuzzCheck(buffer[length] == '\0' && (length == 0 || buffer[length - 1] == '\0'));
    std::vector<std::string> names;
    for (int at = 0; at < length && names.size() < kMaxNames; at += static_cast<int>(names.back().size()) + 1) {
        names.emplace_back(buffer.data() + at);
    }
    for (int size : {1, 2, 3, 7}) {
        std::vector<char> small(size + 1, '\x7F');
        int cut = GetProfileString(section, nullptr, "", small.data(), size);
        FuzzCheck(cut >= 0 && cut <= std::max(size - 1, 0) && small[cut] == '\0' && small[size] == '\x7F');
    }
    return names;
}

void ReadKey(const std::string& section, const std::string& key) {
    for (int size : {1, 5, 256}) {
        std::vector<char> buffer(size + 1, '\x7F');
        int length = GetProfileString(section.c_str(), key.c_str(), "default ", buffer.data(), size);
        FuzzCheck(length >= 0 && length <= size - 1 && buffer[length] == '\0' && buffer[size] == '\x7F');
    }
    GetProfileInt(section.c_str(), key.c_str(), -7);
}

void FormatDates() {
    IntlFormatRecord formatResource {};
    formatResource.decimalPoint = '.';
    formatResource.dateSeparator = '/';
    formatResource.timeSeparator = ':';
    IntlNamesRecord namesResource {};
    const char* days[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    for (int day = 0; day < 7; ++day) CToPascal(days[day], namesResource.dayNames[day]);
    for (int month = 0; month < 12; ++month) CToPascal("Month", namesResource.monthNames[month]);
    namesResource.abbreviationLength = 3;
    IntlFormatRecord format;
    IntlNamesRecord names;
    MakeIntlRecords(reinterpret_cast<const uint8_t*>(&formatResource), reinterpret_cast<const uint8_t*>(&namesResource),
                    &format, &names);
    for (uint32_t seconds : {0u, 86399u, 2082844800u, 0xFFFFFFFFu}) {
        PascalString text;
        for (int16_t form : {kShortDate, kLongDate, kAbbreviatedDate}) FormatDateFromRecords(seconds, form, format, names, text);
        FormatTimeFromRecord(seconds, true, format, text);
    }
}

// Writes a key of a listed section and reads it back.
void WriteAndReadBack(const std::string& section, const std::string& key) {
    if (WriteProfileString(section.c_str(), key.c_str(), "written") == FALSE) return;
    char buffer[16];
    GetProfileString(section.c_str(), key.c_str(), "", buffer, sizeof buffer);
    FuzzCheck(std::strcmp(buffer, "written") == 0);
    WriteProfileString(section.c_str(), key.c_str(), nullptr);
    WriteProfileString(section.c_str(), nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    // The file is scratch: waiting for the disk on each write held the
    // target to a few runs a second, and reading it from disk at each of
    // the hundreds of calls an input makes to a few hundred.
    SetProfileWritesDurable(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x10000) return 0;
    WriteFuzzFile("WIN.INI", data, size);
    SetProfilesInMemory(true);
    std::vector<std::string> sections = ReadList(nullptr);
    size_t keysRead = 0;
    for (const std::string& section : sections) {
        for (const std::string& key : ReadList(section.c_str())) {
            if (keysRead++ < kMaxKeysRead) ReadKey(section, key);
        }
    }
    FormatDates();
    if (!sections.empty()) {
        std::vector<std::string> keys = ReadList(sections[0].c_str());
        WriteAndReadBack(sections[0], keys.empty() ? std::string("NewKey") : keys[0]);
    }
    return 0;
}
