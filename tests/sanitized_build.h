// tests/sanitized_build.h: QRV_SANITIZED_BUILD is defined when the tests are
// built under the address sanitizer, by either compiler; a check of the
// processor time a run costs skips itself there.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define QRV_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QRV_SANITIZED_BUILD 1
#endif
#endif

// A sanitizer's own bookkeeping costs more than the shares those checks allow.
#ifdef QRV_SANITIZED_BUILD
#define SKIP_PROCESSOR_TIME_WHEN_SANITIZED() \
    GTEST_SKIP() << "the sanitizer's own cost is measured in a sanitized build"
#else
#define SKIP_PROCESSOR_TIME_WHEN_SANITIZED() (void)0
#endif
