// platform/qtw/movie_startup.cpp: choosing the movie engine by
// QRV_MOVIE_ENGINE and starting it. "none", or an engine not built here,
// starts with an error; the test engine's start-up answers can be chosen.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/qtw/movie_engine.h"
#include "platform/qtw/qtw.h"

namespace qtw {
namespace {

// The error of an engine that is not here to start.
constexpr int32_t kEngineMissing = 2;

const MovieEngine* gEngine = nullptr;

// Reads "M+M..." into the engine's used messages.
bool ParseUsedMessages(const std::string& text, MovieEngine& engine) {
    size_t at = 0;
    for (uint32_t& used : engine.usedMessages) used = 0;
    for (uint32_t& used : engine.usedMessages) {
        const size_t plus = text.find('+', at);
        const std::string number = text.substr(at, plus == std::string::npos ? std::string::npos : plus - at);
        char* end = nullptr;
        const unsigned long parsed = std::strtoul(number.c_str(), &end, 0);
        if (number.empty() || *end != 0 || parsed == 0 || parsed > 0xFFFF) return false;
        used = static_cast<uint32_t>(parsed);
        if (plus == std::string::npos) return true;
        at = plus + 1;
    }
    return false;
}

// Reads "test[:error=N][,version=V]" into engine; false when it is not that.
// Each choice is named once: a second one would leave unclear which holds.
bool ParseTestChoice(const char* value, MovieEngine& engine) {
    engine = TestMovieEngine();
    if (std::strcmp(value, "test") == 0) return true;
    if (std::strncmp(value, "test:", 5) != 0 || value[5] == '\0') return false;
    std::string rest = value + 5;
    std::string seen = ",";
    for (bool isLast = false; !isLast;) {
        const size_t comma = rest.find(',');
        isLast = comma == std::string::npos;
        const std::string item = rest.substr(0, comma);
        rest = isLast ? "" : rest.substr(comma + 1);
        const size_t equals = item.find('=');
        if (equals == std::string::npos) return false;
        const std::string key = item.substr(0, equals);
        const std::string number = item.substr(equals + 1);
        if (seen.find("," + key + ",") != std::string::npos) return false;
        seen += key + ",";
        if (key == "used") {
            if (!ParseUsedMessages(number, engine)) return false;
            continue;
        }
        char* end = nullptr;
        const long long parsed = std::strtoll(number.c_str(), &end, 0);
        if (number.empty() || *end != 0 || parsed < INT32_MIN || parsed > UINT32_MAX) return false;
        if (key == "error") {
            engine.startError = static_cast<int32_t>(parsed);
        } else if (key == "version" && parsed >= 0) {
            engine.version = static_cast<uint32_t>(parsed);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

const MovieEngine* CurrentMovieEngine() { return gEngine; }

bool UsedWindowMessage(UINT message) {
    if (gEngine == nullptr || message == 0) return false;
    for (uint32_t used : gEngine->usedMessages) {
        if (used == message) return true;
    }
    return false;
}


std::string MovieEngineSettingProblem(const char* value) {
    if (value == nullptr || std::strcmp(value, "ffmpeg") == 0 || std::strcmp(value, "none") == 0) return {};
    MovieEngine engine{};
    if (ParseTestChoice(value, engine)) return {};
    return "use ffmpeg, test (test:error=N,version=V,used=M+M) or none";
}

}  // namespace qtw

int32_t StartMovieEngine(uint32_t* version) {
    using namespace qtw;
    static MovieEngine chosen{};
    const char* value = std::getenv("QRV_MOVIE_ENGINE");
    if (value == nullptr) value = "ffmpeg";
    if (ParseTestChoice(value, chosen)) {
        gEngine = &chosen;
    } else if (std::strcmp(value, "ffmpeg") == 0 && FfmpegMovieEngine() != nullptr) {
        chosen = *FfmpegMovieEngine();
        gEngine = &chosen;
    } else {
        gEngine = nullptr;
    }
    if (version != nullptr) *version = gEngine != nullptr ? gEngine->version : 0;
    if (gEngine == nullptr) return kEngineMissing;
    return gEngine->startError;
}
