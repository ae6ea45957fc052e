// tests/test_defaults.cpp: every test program runs headless on the virtual
// clock unless its environment says otherwise, however it is started.
#include <cstdlib>

namespace {
const bool kDefaultsSet = [] {
    setenv("QRV_BACKEND", "headless", 0);
    setenv("QRV_CLOCK", "virtual", 0);
    return true;
}();
}  // namespace
