// graphics/images/image_damage.cpp: the report of damaged outside images.
#include <cstdio>

#include "graphics/images/images_internal.h"

ErrorCode ImageDamage(ErrorCode code, const char* reader, int line) {
#ifndef NDEBUG
    std::fprintf(stderr, "%s image damaged (code %d, line %d)\n", reader, code, line);
#else
    (void)reader;
    (void)line;
#endif
    return code;
}
