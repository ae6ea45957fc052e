// core/memory/verify.h: always-on assertions for what only our own bug can break
// (a double free, a frame popped out of order). Bad outside input never
// reaches one: it is checked and answered with a code first.
#pragma once

[[noreturn]] void VerifyFailed(const char* condition, const char* file, int line);

#define QRV_VERIFY(condition) \
    ((condition) ? static_cast<void>(0) : VerifyFailed(#condition, __FILE__, __LINE__))
