// tests/fuzz/settings_fuzz.cpp: the platform's settings as the environment
// may hold them. The input gives QRV_SCREEN, QRV_DRIVES, QRV_GLOBAL_LIMIT
// and a DOS path: a screen mode read must be one the screen can have, the
// settings check must answer one line or none, and a drive list it accepts
// must map the DOS path to an absolute Linux path or refuse it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

#include "platform/backend/backend_internal.h"
#include "platform/backend/settings.h"
#include "platform/kernel/dos_path.h"
#include "tests/fuzz/fuzz_environment.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    FuzzedDataProvider input(data, size);
    const std::string screen = input.ConsumeRandomLengthString(64);
    const std::string drives = input.ConsumeRandomLengthString(512);
    const std::string limit = input.ConsumeRandomLengthString(32);
    const std::string dosPath = input.ConsumeRemainingBytesAsString();

    backend::ScreenMode mode;
    if (backend::ParseScreenMode(screen, mode)) {
        FuzzCheck(mode.width >= 1 && mode.width <= backend::kMaxScreenSide);
        FuzzCheck(mode.height >= 1 && mode.height <= backend::kMaxScreenSide);
        FuzzCheck(mode.bitsPerPixel == 8 || mode.bitsPerPixel == 24);
    }

    setenv("QRV_SCREEN", screen.c_str(), 1);
    setenv("QRV_DRIVES", drives.c_str(), 1);
    setenv("QRV_GLOBAL_LIMIT", limit.c_str(), 1);
    const std::string bad = backend::FirstBadSetting();
    FuzzCheck(bad.find('\n') == std::string::npos);
    // The global memory limit stays off for the rest of the target's work.
    unsetenv("QRV_GLOBAL_LIMIT");
    unsetenv("QRV_SCREEN");
    if (bad.find("QRV_DRIVES") == std::string::npos) {
        std::string linuxPath;
        if (DosPathToLinux(dosPath.c_str(), linuxPath)) FuzzCheck(!linuxPath.empty() && linuxPath[0] == '/');
    }
    unsetenv("QRV_DRIVES");
    return 0;
}
