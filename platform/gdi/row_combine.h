// platform/gdi/row_combine.h: rows of pixels combined by a ROP3 code, the
// general loop, the one-pass loop of one-bit sources into 32-bit pixels and
// the plain copy.
#pragma once
#include <cstddef>
#include <cstdint>

namespace gdi {

// Combines n pixels in working format (1 byte a pixel up to 8 bits, else
// the storage bytes): d = rop(p, s, d). p or s may be null when unused.
void CombineRow(uint8_t rop, const uint8_t* p, const uint8_t* s, uint8_t* d, size_t bytes);

// A ROP3 whose source is fixed at one of two pixels and whose pattern, when
// it has one, is one pixel throughout (a solid brush) keeps each destination
// bit, inverts, sets or clears it: d = (d & keep) ^ flip, the words indexed
// by the source bit. Derived from CombineRow, so equal to it.
struct MonoRopTerms {
    uint32_t keep[2];
    uint32_t flip[2];
};
MonoRopTerms MakeMonoRopTerms(uint8_t rop, uint32_t zeroPixel, uint32_t onePixel, uint32_t patternPixel = 0);
// One-bit source bits [x, x + count) of a row (most significant bit first)
// combined into count 32-bit pixels at d in one pass.
void CombineMonoRow32(const MonoRopTerms& terms, const uint8_t* bits, int x, int count, uint8_t* d);

// d = s for bytes that do not overlap: a row, or whole rows as one block.
void CopyBytes(uint8_t* d, const uint8_t* s, size_t bytes);

}  // namespace gdi
