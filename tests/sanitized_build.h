// tests/sanitized_build.h: QRV_SANITIZED_BUILD is defined when the tests are
// built under the address sanitizer, by either compiler.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define QRV_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QRV_SANITIZED_BUILD 1
#endif
#endif
