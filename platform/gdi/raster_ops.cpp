// platform/gdi/raster_ops.cpp: raster operations on rows of raw pixel bits,
// and area fills. A ROP3 is a truth table over (pattern, source, dest) bits,
// applied bit by bit to pixel values, so it works on indexes as on colours.
// Each of the 256 tables has its own row loop, built at compile time, so the
// general path runs as straight-line word operations.
#include <cstring>
#include <utility>

#include "platform/gdi/gdi_internal.h"

namespace gdi {

namespace {

constexpr bool UsesP(uint8_t r) { return ((r >> 4) ^ r) & 0x0F; }
constexpr bool UsesS(uint8_t r) { return ((r >> 2) ^ r) & 0x33; }
constexpr bool UsesD(uint8_t r) { return ((r >> 1) ^ r) & 0x55; }

template <uint8_t R, typename T> inline T Eval(T p, T s, T d) {
    T r = 0;
    if constexpr ((R & 0x01) != 0) r |= ~p & ~s & ~d;
    if constexpr ((R & 0x02) != 0) r |= ~p & ~s & d;
    if constexpr ((R & 0x04) != 0) r |= ~p & s & ~d;
    if constexpr ((R & 0x08) != 0) r |= ~p & s & d;
    if constexpr ((R & 0x10) != 0) r |= p & ~s & ~d;
    if constexpr ((R & 0x20) != 0) r |= p & ~s & d;
    if constexpr ((R & 0x40) != 0) r |= p & s & ~d;
    if constexpr ((R & 0x80) != 0) r |= p & s & d;
    return r;
}

template <uint8_t R> void CombineRowT(const uint8_t* p, const uint8_t* s, uint8_t* d, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t pw = 0, sw = 0, dw = 0;
        if constexpr (UsesP(R)) std::memcpy(&pw, p + i, 8);
        if constexpr (UsesS(R)) std::memcpy(&sw, s + i, 8);
        if constexpr (UsesD(R)) std::memcpy(&dw, d + i, 8);
        uint64_t out = Eval<R, uint64_t>(pw, sw, dw);
        std::memcpy(d + i, &out, 8);
    }
    for (; i < n; ++i) {
        uint8_t pb = UsesP(R) ? p[i] : 0, sb = UsesS(R) ? s[i] : 0;
        d[i] = Eval<R, uint8_t>(pb, sb, d[i]);
    }
}

using RowFunction = void (*)(const uint8_t*, const uint8_t*, uint8_t*, size_t);

template <size_t... I> constexpr std::array<RowFunction, 256> MakeTable(std::index_sequence<I...>) {
    return {&CombineRowT<static_cast<uint8_t>(I)>...};
}

constexpr std::array<RowFunction, 256> kRowFunctions = MakeTable(std::make_index_sequence<256>{});

void FillBytes(uint8_t* d, size_t count, uint32_t value, int bytesPerPixel) {
    switch (bytesPerPixel) {
    case 1: std::memset(d, static_cast<int>(value), count); return;
    case 4:
        for (size_t i = 0; i < count; ++i) std::memcpy(d + 4 * i, &value, 4);
        return;
    default:
        for (size_t i = 0; i < count; ++i) {
            for (int b = 0; b < bytesPerPixel; ++b) d[i * bytesPerPixel + b] = static_cast<uint8_t>(value >> (8 * b));
        }
        return;
    }
}

}  // namespace

bool Rop3UsesSource(uint8_t rop) { return UsesS(rop); }
bool Rop3UsesPattern(uint8_t rop) { return UsesP(rop); }
bool Rop3UsesDest(uint8_t rop) { return UsesD(rop); }

void CombineRow(uint8_t rop, const uint8_t* p, const uint8_t* s, uint8_t* d, size_t bytes) {
    kRowFunctions[rop](p, s, d, bytes);
}

uint8_t Rop2ToRop3(int rop2) {
    if (rop2 < R2_BLACK || rop2 > R2_WHITE) rop2 = R2_COPYPEN;
    int table = rop2 - 1;  // bit (pen << 1 | dest)
    uint8_t rop = 0;
    for (int i = 0; i < 8; ++i) {
        int pen = (i >> 2) & 1, dest = i & 1;
        if ((table >> (pen * 2 + dest)) & 1) rop = static_cast<uint8_t>(rop | (1 << i));
    }
    return rop;
}

void FillRect(Surface& surface, int left, int top, int right, int bottom, const Paint& paint, uint8_t rop) {
    if (left >= right || top >= bottom) return;
    int count = right - left;
    int bpp = WorkBytesPerPixel(surface.bitsPixel);
    bool inPlace = surface.bitsPixel >= 8;
    size_t rowBytes = static_cast<size_t>(count) * bpp;
    std::vector<uint8_t> work(inPlace ? 0 : rowBytes), pattern, keep;
    bool usesPattern = UsesP(rop);
    if (usesPattern) pattern.resize(rowBytes);
    // A solid pattern copy and the constant codes need no pattern row.
    uint32_t constant = 0;
    bool isConstant = false;
    if (!paint.hasMask) {
        if (rop == 0x00) isConstant = true, constant = 0;
        if (rop == 0xFF) isConstant = true, constant = PixelMask(surface.bitsPixel);
        if (rop == 0xF0 && paint.isSolid) isConstant = true, constant = paint.solid;
    }
    for (int y = top; y < bottom; ++y) {
        uint8_t* d = inPlace ? surface.bits + static_cast<ptrdiff_t>(y) * surface.pitch + static_cast<ptrdiff_t>(left) * bpp
                             : work.data();
        if (isConstant) {
            FillBytes(d, static_cast<size_t>(count), constant, bpp);
        } else {
            if (!inPlace && (UsesD(rop) || paint.hasMask)) LoadRow(surface, y, left, count, d);
            if (usesPattern && (y == top || !paint.isSolid)) PaintRow(surface, paint, y, left, count, pattern.data());
            if (paint.hasMask) {
                keep.assign(d, d + rowBytes);
                CombineRow(rop, pattern.data(), nullptr, d, rowBytes);
                int maskRow = ((y - paint.originY) % 8 + 8) % 8;
                for (int i = 0; i < count; ++i) {
                    int column = ((left + i - paint.originX) % 8 + 8) % 8;
                    if (!paint.mask[static_cast<size_t>(maskRow * 8 + column)]) {
                        std::memcpy(d + i * bpp, keep.data() + i * bpp, static_cast<size_t>(bpp));
                    }
                }
            } else {
                CombineRow(rop, pattern.data(), nullptr, d, rowBytes);
            }
        }
        if (!inPlace) StoreRow(surface, y, left, count, d);
    }
}

void FillRegion(Surface& surface, const RegionData& area, const Paint& paint, uint8_t rop) {
    int count = 0;
    const pixman_box32_t* boxes = area.Rects(&count);
    for (int i = 0; i < count; ++i) FillRect(surface, boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2, paint, rop);
}

}  // namespace gdi
