// stack/store_damage.cpp: the report of damage found in a stack file.
#include <cstdio>

#include "stack/stack_internal.h"

ErrorCode StoreDamage(ErrorCode code, const char* file, int line) {
#ifndef NDEBUG
    std::fprintf(stderr, "stack file damaged (code %d, %s:%d)\n", code, file, line);
#else
    (void)file;
    (void)line;
#endif
    return code;
}
