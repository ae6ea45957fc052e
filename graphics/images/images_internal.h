// graphics/images/images_internal.h: what the readers of images from outside share:
// icon and cursor resources and picture files come from files nobody here
// wrote, so every read goes through a bounded view of the bytes, and damage
// is answered through one helper that names, in debug builds, the reader and
// line that saw it.
#pragma once
#include <cstdint>

#include "core/bytes/byte_order.h"
#include "core/error_codes.h"

// A read-only view of outside bytes. Has() is asked before every read; the
// readers below trust it and do not check again.
struct ImageBytes {
    const uint8_t* data;
    int32_t size;

    bool Has(int64_t offset, int64_t count) const {
        return offset >= 0 && count >= 0 && offset <= size && count <= size - offset;
    }
    uint8_t U8(int32_t at) const { return data[at]; }
    uint16_t Be16(int32_t at) const { return static_cast<uint16_t>(data[at] << 8 | data[at + 1]); }
    uint32_t Be32(int32_t at) const { return static_cast<uint32_t>(Be16(at)) << 16 | Be16(at + 2); }
    uint16_t Le16(int32_t at) const { return static_cast<uint16_t>(data[at] | data[at + 1] << 8); }
    uint32_t Le32(int32_t at) const { return Le16(at) | static_cast<uint32_t>(Le16(at + 2)) << 16; }
    const uint8_t* At(int32_t at) const { return data + at; }
};

// The one place image damage is reported; answers code.
ErrorCode ImageDamage(ErrorCode code, const char* reader, int line);
#define QRV_IMAGE_DAMAGE(code, reader) ImageDamage((code), (reader), __LINE__)

// The icon and cursor caches, made on their first use.
struct IconCellCache;
IconCellCache* IconCacheMadeIfNeeded();
IconCellCache* CursorCacheMadeIfNeeded();
