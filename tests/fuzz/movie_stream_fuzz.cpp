// tests/fuzz/movie_stream_fuzz.cpp: a movie's object stream and settings
// block as a damaged stack may hold them. A stream read either refuses, or
// answers pieces inside the input that write back to a stream reading the
// same again; a settings block that is not taken leaves the settings.
#include <cstdlib>
#include <cstring>
#include <vector>

// The movie's stored forms live in the plug-in, outside the program's
// libraries, so their sources are built into this target.
#include "plugins/common/element_range.cpp"  // NOLINT(bugprone-suspicious-include)
#include "plugins/timed/qrvmov_p/movie_model.cpp"  // NOLINT(bugprone-suspicious-include)

using namespace qrvmovie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;

    MovieSettings settings = DefaultMovieSettings(1, kPlayerMvqt);
    uint8_t before[kMovieSettingsBytes];
    EncodeMovieSettings(settings, before);
    bool automatic = true;
    if (!ReadMovieSettingsBlock(data, size, settings, automatic).taken) {
        uint8_t after[kMovieSettingsBytes];
        EncodeMovieSettings(settings, after);
        if (std::memcmp(before, after, sizeof before) != 0 || !automatic) std::abort();
    }
    if (settings.version != kMovieSettingsVersion) std::abort();

    MovieStreamParts parts;
    if (ParseMovieStream(data, size, parts) != StreamRead::kRead) return 0;
    const uint8_t* end = data + size;
    if (parts.hasContents &&
        (parts.contents < data || parts.contentsSize > static_cast<size_t>(end - parts.contents))) {
        std::abort();
    }
    for (const StreamMessage& m : parts.messages) {
        if (m.name < data || m.name >= end || m.name[0] >= end - m.name) std::abort();
    }
    if (!parts.hasMessages && !parts.messages.empty()) std::abort();

    const int64_t contentsSize = parts.hasContents ? static_cast<int64_t>(parts.contentsSize) : 0;
    std::vector<uint8_t> written(static_cast<size_t>(MovieStreamBytes(contentsSize, parts.messages)));
    WriteMovieStream(parts.contents, contentsSize, parts.messages, written.data());
    MovieStreamParts again;
    if (ParseMovieStream(written.data(), written.size(), again) != StreamRead::kRead) std::abort();
    if (again.contentsSize != static_cast<size_t>(contentsSize) || again.messages.size() != parts.messages.size()) {
        std::abort();
    }
    return 0;
}
