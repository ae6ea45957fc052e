// core/memory/verify.cpp: the end of a broken invariant.
#include "core/memory/verify.h"

#include <cstdio>
#include <cstdlib>

void VerifyFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: VERIFY(%s) failed\n", file, line, condition);
    std::abort();
}
