// plugins/timed/qrvsnd_p/sound_bytes.h: what the readers read from, a memory
// image or a file, as bytes at offsets. Shared by the reader files only.
#pragma once
#include <cstdint>

#include "plugins/timed/qrvsnd_p/sound_readers.h"

namespace qrvsnd {

class SoundBytes {
public:
    virtual ~SoundBytes() = default;
    // Fills out with count bytes at offset; false when fewer are there.
    virtual bool Read(uint64_t offset, void* out, uint32_t count) = 0;
    // The real length, which no read passes.
    virtual uint64_t Length() const = 0;
    // Whether the FORM or RIFF size bounds the chunk walk too (memory), or
    // the end of the data alone does (file).
    virtual bool BoundedByForm() const = 0;
};

int32_t ReadAiff(SoundBytes& bytes, SoundRecord& record);
int32_t ReadWave(SoundBytes& bytes, SoundRecord& record);

}  // namespace qrvsnd
