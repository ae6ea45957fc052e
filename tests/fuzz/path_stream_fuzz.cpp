// tests/fuzz/path_stream_fuzz.cpp: a path's object stream and settings block
// as a damaged stack may hold them. A stream read either refuses or answers
// contents that write back to a stream reading the same again; the path's
// own blocks change only on a read that succeeded.
#include <cstdlib>
#include <span>
#include <vector>

#include "plugins/timed/qrvpat_p/path_model.h"

// The path's stored forms live in the plug-in, outside the program's
// libraries, so their sources are built into this target.
#include "plugins/timed/qrvpat_p/path_stored_forms.cpp"  // NOLINT(bugprone-suspicious-include)
#include "plugins/timed/qrvpat_p/path_time.cpp"  // NOLINT(bugprone-suspicious-include)

using namespace qrvpat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    std::span<const uint8_t> input(data, size);

    PathSettings settings;
    settings.duration = 77;
    if (!ReadPathSettings(input, settings)) {
        if (settings.duration != 77) std::abort();
    } else if (settings.settingsVersion != kPathVersion) {
        std::abort();
    }

    PathContents path;
    path.legs.resize(1);
    path.playListIds.push_back(9);
    PathStreamRead read(std::pmr::get_default_resource());
    if (ReadPathStream(input, read) != StreamReadStatus::kRead) return 0;
    if (read.bytesRead > size || read.contents.legs.empty()) std::abort();
    ReplacePathContents(path, read);

    std::vector<uint8_t> written(WritePathStream(path, {}));
    if (WritePathStream(path, written) != written.size()) std::abort();
    PathStreamRead again(std::pmr::get_default_resource());
    if (ReadPathStream(written, again) != StreamReadStatus::kRead) std::abort();
    if (again.bytesRead != written.size()) std::abort();
    const auto& legs = again.contents.legs;
    if (legs.size() != path.legs.size()) std::abort();
    for (size_t i = 0; i < legs.size(); ++i) {
        if (legs[i].startPoint != path.legs[i].startPoint || legs[i].legDurationMs != path.legs[i].legDurationMs ||
            legs[i].legFlipInterval != path.legs[i].legFlipInterval)
            std::abort();
    }
    if (again.contents.playListIds != path.playListIds) std::abort();
    if (again.contents.messages.size() != path.messages.size()) std::abort();
    return 0;
}
