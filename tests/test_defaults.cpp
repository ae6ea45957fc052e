// tests/test_defaults.cpp: every test program runs headless on the virtual
// clock unless its environment says otherwise, however it is started; a
// sanitizer's report reaches the program's own stderr.
#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define QRV_TESTS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QRV_TESTS_SANITIZED 1
#endif
#endif

#ifdef QRV_TESTS_SANITIZED
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>
#endif

namespace {
const bool kDefaultsSet = [] {
    setenv("QRV_BACKEND", "headless", 0);
    setenv("QRV_CLOCK", "virtual", 0);
    setenv("QRV_MOVIE_ENGINE", "test", 0);
#ifdef QRV_TESTS_SANITIZED
    // A test that captures stderr would otherwise keep the report to itself
    // and die without a word: reports go to a copy of the stderr the program
    // started with.
    int reportFd = dup(2);
    if (reportFd >= 0) __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(reportFd)));
#endif
    return true;
}();
}  // namespace
