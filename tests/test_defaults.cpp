// tests/test_defaults.cpp: every test program runs headless on the virtual
// clock unless its environment says otherwise, however it is started; a
// sanitizer's report reaches the program's own stderr.
#include <cstdint>
#include <cstdlib>

#include "tests/sanitized_build.h"

#ifdef QRV_SANITIZED_BUILD
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>
#endif

namespace {
const bool kDefaultsSet = [] {
    setenv("QRV_BACKEND", "headless", 0);
    setenv("QRV_CLOCK", "virtual", 0);
    setenv("QRV_MOVIE_ENGINE", "test", 0);
#ifdef QRV_SANITIZED_BUILD
    // A test that captures stderr would otherwise keep the report to itself
    // and die without a word: reports go to a copy of the stderr the program
    // started with.
    int reportFd = dup(2);
    if (reportFd >= 0) __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(reportFd)));
#endif
    return true;
}();
}  // namespace
