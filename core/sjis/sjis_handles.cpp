// core/sjis/sjis_handles.cpp: folded comparison and search over text handles.
#include <cstring>

#include "core/memory/memory.h"
#include "core/sjis/sjis_text.h"

namespace {

// The pointer leads into the handle's own block, so callers here fetch it afresh and keep it only
// for the one comparison or search.
const uint8_t* TextOf(Handle text)
{
    return static_cast<const uint8_t*>(HandleData(text));
}

} // namespace

bool HandleTrimmedEquals(Handle text, const char* word)
{
    return TrimmedTextEqualsC(TextOf(text), HandleSize(text), word);
}

bool HandleEqualsTextFolded(Handle text, const uint8_t* address, int32_t count)
{
    // The size is compared first, so the fold never reads past the handle's text.
    return HandleSize(text) == count && EqualTextFolded(TextOf(text), address, count);
}

int32_t FindInHandle(Handle text, int32_t start, Handle pattern, bool exact)
{
    if (start < 0 || text == nullptr || pattern == nullptr) {
        return -1;
    }
    const int32_t size = HandleSize(text);
    const int32_t patternSize = HandleSize(pattern);
    // Measured from the end: a start near the largest offset would overflow.
    if (start > size - patternSize) {
        // A pattern longer than the text also ends here, because the difference is then negative
        // and start is not.
        return -1;
    }
    const uint8_t* bytes = TextOf(text);
    const uint8_t* key = TextOf(pattern);
    const int16_t mode = exact ? kCompareExact : PatternCompareMode(key, patternSize);
    for (int32_t offset = start; offset + patternSize <= size;) {
        if (CompareByMode(bytes + offset, key, patternSize, mode)) {
            return offset;
        }
        // Stepping over whole characters keeps a match off a second byte: in 0x83 0x41 0x41 the
        // pattern "A" is found at 2, not 1. This holds only if start is itself the beginning of a
        // character.
        offset += IsDbcsLeadByte(bytes[offset]) ? 2 : 1;
    }
    return -1;
}
