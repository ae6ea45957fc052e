// platform/backend/settings.cpp: each setting's check mirrors how its reader
// takes the value; unset and empty settings mean their defaults.
#include "platform/backend/settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/backend/backend_internal.h"
#include "platform/qtw/movie_engine.h"

namespace backend {

namespace {

// Tests the QRV_* environment variables in a fixed order and ends the process at the first
// unusable value. CheckSettings asks FirstBadSetting for a message and stops only when it is not
// empty. FirstBadSetting passes each value that is set to a comparison, a parser or one of the
// small predicates, and Quoted builds the start of the message. Parsed results are dropped, so a
// change in how a setting is read elsewhere has to be repeated in its check here.
std::string Quoted(const std::string& name, const char* value) {
    return "qrv: " + name + "=\"" + EscapedForMessage(value) + "\"";
}

// stat follows symbolic links, so a link to a folder counts as one; a path that cannot be examined
// does not.
bool IsFolder(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsByteCount(const char* text) {
    // strtoull itself would skip leading blanks and accept a sign, turning "-1" into a huge
    // number, so the first character must be a digit.
    if (*text < '0' || *text > '9') return false;
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an older error would
    // otherwise reject a good number.
    errno = 0;
    std::strtoull(text, &end, 10);
    return errno == 0 && *end == '\0';
}

// Entries "L=/folder" separated by ';' (empty entries are skipped), each
// letter once: a second folder for a drive would be taken without a word.
bool IsDriveList(const std::string& text) {
    bool isNamed[26] = {};
    size_t start = 0;
    // In "C=/;D=/cd" the entries start at 0 and 4; the last one ends at the text's size, 9, so
    // start becomes 10 and the loop stops.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string entry = text.substr(start, end - start);
        start = end + 1;
        if (entry.empty()) continue;
        char letter = entry[0];
        bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
        if (entry.size() < 3 || !isLetter || entry[1] != '=' || entry[2] != '/') return false;
        // Setting bit 0x20 folds upper case to lower: "C" (0x43) and "c" (0x63) both give index 2,
        // so "C=/;c=/x" is refused as a repeat.
        bool& named = isNamed[(letter | 0x20) - 'a'];
        if (named) return false;
        named = true;
    }
    return true;
}

// Absolute folders separated by ';' (empty entries are skipped).
bool IsFolderList(const std::string& text) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string entry = text.substr(start, end - start);
        start = end + 1;
        if (!entry.empty() && entry[0] != '/') return false;
    }
    return true;
}

}  // namespace

std::string FirstBadSetting() {
    // Gives null for an empty variable as for an unset one, so the checks below need a single
    // test.
    auto value = [](const char* name) -> const char* {
        const char* text = std::getenv(name);
        return text != nullptr && *text != '\0' ? text : nullptr;
    };
    if (const char* text = value("QRV_BACKEND");
        text != nullptr && std::strcmp(text, "sdl") != 0 && std::strcmp(text, "headless") != 0) {
        return Quoted("QRV_BACKEND", text) + " is not a backend: use sdl or headless";
    }
    ScreenMode mode;
    // Only the success of the parse counts here; mode is not used afterwards.
    if (const char* text = value("QRV_SCREEN"); text != nullptr && !ParseScreenMode(text, mode)) {
        return Quoted("QRV_SCREEN", text) + " is not a screen: use WxH or WxHxDEPTH with depth 8 or 24";
    }
    if (const char* text = value("QRV_CLOCK"); text != nullptr && std::strcmp(text, "virtual") != 0) {
        return Quoted("QRV_CLOCK", text) + " is not a clock: use virtual, or leave it unset for the real clock";
    }
    if (const char* text = value("QRV_MOVIE_ENGINE"); text != nullptr) {
        if (const std::string problem = qtw::MovieEngineSettingProblem(text); !problem.empty()) {
            return Quoted("QRV_MOVIE_ENGINE", text) + " is not a movie engine: " + problem;
        }
    }
    if (const char* text = value("QRV_GLOBAL_LIMIT"); text != nullptr && !IsByteCount(text)) {
        return Quoted("QRV_GLOBAL_LIMIT", text) + " is not a number of bytes (0 to 18446744073709551615)";
    }
    if (const char* text = value("QRV_DRIVES"); text != nullptr && !IsDriveList(text)) {
        return Quoted("QRV_DRIVES", text) + " is not a drive list: use LETTER=/absolute/folder;... as in C=/;D=/media/cd, each letter once";
    }
    if (const char* text = value("QRV_TRUSTED_FOLDERS"); text != nullptr && !IsFolderList(text)) {
        return Quoted("QRV_TRUSTED_FOLDERS", text) + " is not a folder list: use /absolute/folder;... as in /opt/stacks;/media/cd";
    }
    for (const char* name : {"QRV_WINDIR", "QRV_PRINT_DIR"}) {
        if (const char* text = value(name); text != nullptr && !IsFolder(text)) {
            return Quoted(name, text) + " is not an existing folder";
        }
    }
    return {};
}

void CheckSettings() {
    std::string line = FirstBadSetting();
    if (!line.empty()) StopProcess(kExitBadSetting, line);
}

}  // namespace backend
