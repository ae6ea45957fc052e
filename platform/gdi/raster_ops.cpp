// platform/gdi/raster_ops.cpp: raster operations on rows of raw pixel bits,
// and area fills. A ROP3 is a truth table over (pattern, source, dest) bits,
// applied bit by bit to pixel values, so it works on indexes as on colours.
// Each of the 256 tables has its own row loop, built at compile time, so the
// general path runs as straight-line word operations.
#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// Byte loops over unaliased rows, which the compiler turns into vector
// code; on x86-64 a second copy of each loop uses AVX2 where it is present.
#if defined(__GNUC__) && !defined(__clang__)
#define QRV_VECTORIZE __attribute__((optimize("tree-vectorize")))
#else
#define QRV_VECTORIZE
#endif
#define QRV_INLINE inline __attribute__((always_inline))

template <uint8_t R>
QRV_INLINE void CombineBody(const uint8_t* __restrict p, const uint8_t* __restrict s, uint8_t* __restrict d, size_t n) {
    if constexpr (UsesP(R) && UsesS(R)) {
        for (size_t i = 0; i < n; ++i) d[i] = Eval<R, uint8_t>(p[i], s[i], d[i]);
    } else if constexpr (UsesP(R)) {
        for (size_t i = 0; i < n; ++i) d[i] = Eval<R, uint8_t>(p[i], 0, d[i]);
    } else if constexpr (UsesS(R)) {
        for (size_t i = 0; i < n; ++i) d[i] = Eval<R, uint8_t>(0, s[i], d[i]);
    } else {
        for (size_t i = 0; i < n; ++i) d[i] = Eval<R, uint8_t>(0, 0, d[i]);
    }
}

// Pixel rows are bytes; words that may alias them let a fill store whole pixels.
using AliasedWord = uint32_t __attribute__((may_alias, aligned(1)));

QRV_INLINE void Fill32Body(uint8_t* __restrict d, size_t count, uint32_t value) {
    auto* words = reinterpret_cast<AliasedWord*>(d);
    for (size_t i = 0; i < count; ++i) words[i] = value;
}

template <uint8_t R>
QRV_VECTORIZE void CombineRowT(const uint8_t* __restrict p, const uint8_t* __restrict s, uint8_t* __restrict d, size_t n) {
    CombineBody<R>(p, s, d, n);
}

QRV_VECTORIZE void Fill32Plain(uint8_t* __restrict d, size_t count, uint32_t value) { Fill32Body(d, count, value); }

using RowFunction = void (*)(const uint8_t*, const uint8_t*, uint8_t*, size_t);
using FillFunction = void (*)(uint8_t*, size_t, uint32_t);

template <size_t... I> constexpr std::array<RowFunction, 256> MakeTable(std::index_sequence<I...>) {
    return {&CombineRowT<static_cast<uint8_t>(I)>...};
}

#if defined(__x86_64__)
#define QRV_HAS_AVX2_COPY 1
template <uint8_t R>
__attribute__((target("avx2"))) QRV_VECTORIZE void CombineRowAvx2(const uint8_t* __restrict p, const uint8_t* __restrict s,
                                                                  uint8_t* __restrict d, size_t n) {
    CombineBody<R>(p, s, d, n);
}

__attribute__((target("avx2"))) QRV_VECTORIZE void Fill32Avx2(uint8_t* __restrict d, size_t count, uint32_t value) {
    Fill32Body(d, count, value);
}

template <size_t... I> constexpr std::array<RowFunction, 256> MakeAvx2Table(std::index_sequence<I...>) {
    return {&CombineRowAvx2<static_cast<uint8_t>(I)>...};
}
#endif

// A one-bit source row straight into 32-bit pixels: each pixel's bit picks
// its keep and flip words. Bits are read from the first, most significant.
QRV_INLINE void MonoPixel32(const MonoRopTerms& terms, const uint8_t* bits, int bit, uint8_t* d) {
    const int isOne = (bits[bit >> 3] >> (7 - (bit & 7))) & 1;
    uint32_t pixel;
    std::memcpy(&pixel, d, 4);
    pixel = (pixel & terms.keep[isOne]) ^ terms.flip[isOne];
    std::memcpy(d, &pixel, 4);
}

void CombineMono32Plain(const MonoRopTerms& terms, const uint8_t* bits, int x, int count, uint8_t* d) {
    for (int i = 0; i < count; ++i) MonoPixel32(terms, bits, x + i, d + 4 * i);
}

using MonoFunction = void (*)(const MonoRopTerms&, const uint8_t*, int, int, uint8_t*);

#if defined(QRV_HAS_AVX2_COPY)
// Each byte's eight pixels as words of all ones (bit set) or all zeros,
// most significant bit first: the sign of each word picks in a blend.
constexpr std::array<std::array<uint32_t, 8>, 256> MakeMonoLanes() {
    std::array<std::array<uint32_t, 8>, 256> lanes{};
    for (int b = 0; b < 256; ++b) {
        for (int k = 0; k < 8; ++k) lanes[b][k] = (b >> (7 - k)) & 1 ? 0xFFFFFFFFu : 0u;
    }
    return lanes;
}
alignas(32) constexpr std::array<std::array<uint32_t, 8>, 256> kMonoLanes = MakeMonoLanes();

// Whole source bytes eight pixels at a time, two bytes a step.
__attribute__((target("avx2"))) void CombineMono32Avx2(const MonoRopTerms& terms, const uint8_t* bits, int x, int count,
                                                      uint8_t* d) {
    int i = 0;
    for (; i < count && ((x + i) & 7) != 0; ++i) MonoPixel32(terms, bits, x + i, d + 4 * i);
    const __m256 keepZero = _mm256_castsi256_ps(_mm256_set1_epi32(static_cast<int>(terms.keep[0])));
    const __m256 keepOne = _mm256_castsi256_ps(_mm256_set1_epi32(static_cast<int>(terms.keep[1])));
    const __m256 flipZero = _mm256_castsi256_ps(_mm256_set1_epi32(static_cast<int>(terms.flip[0])));
    const __m256 flipOne = _mm256_castsi256_ps(_mm256_set1_epi32(static_cast<int>(terms.flip[1])));
    auto combine = [&](uint8_t byte, uint8_t* at) __attribute__((target("avx2"))) {
        const __m256 isOne = _mm256_load_ps(reinterpret_cast<const float*>(kMonoLanes[byte].data()));
        const __m256i keep = _mm256_castps_si256(_mm256_blendv_ps(keepZero, keepOne, isOne));
        const __m256i flip = _mm256_castps_si256(_mm256_blendv_ps(flipZero, flipOne, isOne));
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_xor_si256(_mm256_and_si256(pixels, keep), flip));
    };
    const uint8_t* byte = bits + ((x + i) >> 3);
    uint8_t* at = d + 4 * i;
    const int wholeBytes = (count - i) / 8;
    int k = 0;
    for (; k + 2 <= wholeBytes; k += 2, at += 64) {
        combine(byte[k], at);
        combine(byte[k + 1], at + 32);
    }
    if (k < wholeBytes) combine(byte[k], at);
    for (i += 8 * wholeBytes; i < count; ++i) MonoPixel32(terms, bits, x + i, d + 4 * i);
}
#endif

struct RowKernels {
    std::array<RowFunction, 256> combine;
    FillFunction fill32;
    MonoFunction mono32;
};

const RowKernels& Kernels() {
    static const RowKernels kernels = [] {
#if defined(QRV_HAS_AVX2_COPY)
        if (__builtin_cpu_supports("avx2")) {
            return RowKernels{MakeAvx2Table(std::make_index_sequence<256>{}), &Fill32Avx2, &CombineMono32Avx2};
        }
#endif
        return RowKernels{MakeTable(std::make_index_sequence<256>{}), &Fill32Plain, &CombineMono32Plain};
    }();
    return kernels;
}

void FillBytes(uint8_t* d, size_t count, uint32_t value, int bytesPerPixel) {
    if (count == 0) return;
    if (bytesPerPixel == 1) {
        std::memset(d, static_cast<int>(value), count);
        return;
    }
    if (bytesPerPixel == 4) {
        Kernels().fill32(d, count, value);
        return;
    }
    // One pixel, then copies of what is done, doubling each time.
    for (int b = 0; b < bytesPerPixel; ++b) d[b] = static_cast<uint8_t>(value >> (8 * b));
    size_t total = count * static_cast<size_t>(bytesPerPixel), done = static_cast<size_t>(bytesPerPixel);
    while (done < total) {
        size_t chunk = std::min(done, total - done);
        std::memcpy(d + done, d, chunk);
        done += chunk;
    }
}

}  // namespace

bool Rop3UsesSource(uint8_t rop) { return UsesS(rop); }
bool Rop3UsesPattern(uint8_t rop) { return UsesP(rop); }
bool Rop3UsesDest(uint8_t rop) { return UsesD(rop); }

void CombineRow(uint8_t rop, const uint8_t* p, const uint8_t* s, uint8_t* d, size_t bytes) {
    Kernels().combine[rop](p, s, d, bytes);
}

MonoRopTerms MakeMonoRopTerms(uint8_t rop, uint32_t zeroPixel, uint32_t onePixel, uint32_t patternPixel) {
    MonoRopTerms terms{};
    const uint32_t sources[2] = {zeroPixel, onePixel};
    const auto* pattern = reinterpret_cast<const uint8_t*>(&patternPixel);
    for (int isOne = 0; isOne < 2; ++isOne) {
        // The general row loop on a destination of all zeros and of all ones.
        uint32_t fromZeros = 0, fromOnes = ~0u;
        CombineRow(rop, pattern, reinterpret_cast<const uint8_t*>(&sources[isOne]), reinterpret_cast<uint8_t*>(&fromZeros), 4);
        CombineRow(rop, pattern, reinterpret_cast<const uint8_t*>(&sources[isOne]), reinterpret_cast<uint8_t*>(&fromOnes), 4);
        terms.flip[isOne] = fromZeros;
        terms.keep[isOne] = fromZeros ^ fromOnes;
    }
    return terms;
}

void CombineMonoRow32(const MonoRopTerms& terms, const uint8_t* bits, int x, int count, uint8_t* d) {
    Kernels().mono32(terms, bits, x, count, d);
}

// Rows go through a vector loop, which beats the C library's copy at their
// length. A large block goes through the C library's copy, save where the
// destination begins less than 64 bytes past the source within a page (the
// screen's pixels and a bitmap's may; two bitmaps' cannot, see
// AllocateSurface): there its string-copy instruction runs many times slower
// on some processors, and a forward loop reads each line just after writing
// one with the same low address bits, so the block is copied from its end.
void CopyBytes(uint8_t* d, const uint8_t* s, size_t bytes) {
    constexpr size_t kBlockBytes = 64 * 1024;
    const uintptr_t lead = (reinterpret_cast<uintptr_t>(d) - reinterpret_cast<uintptr_t>(s)) % 4096;
    const bool isNear = lead != 0 && lead < 64;
    if (bytes >= kBlockBytes && !isNear) {
        std::memcpy(d, s, bytes);
        return;
    }
#if defined(__SSE2__)
    // Stores that cross cache lines run the loops at half speed: align them.
    if (bytes >= kBlockBytes) {
        size_t end = bytes - reinterpret_cast<uintptr_t>(d + bytes) % 16;
        std::memcpy(d + end, s + end, bytes - end);
        for (; end >= 64; end -= 64) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + end - 16));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + end - 32));
            __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + end - 48));
            __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + end - 64));
            _mm_store_si128(reinterpret_cast<__m128i*>(d + end - 16), a);
            _mm_store_si128(reinterpret_cast<__m128i*>(d + end - 32), b);
            _mm_store_si128(reinterpret_cast<__m128i*>(d + end - 48), c);
            _mm_store_si128(reinterpret_cast<__m128i*>(d + end - 64), e);
        }
        std::memcpy(d, s, end);
        return;
    }
    size_t i = std::min<size_t>(bytes, (16 - reinterpret_cast<uintptr_t>(d) % 16) % 16);
    std::memcpy(d, s, i);
    for (; i + 64 <= bytes; i += 64) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 16));
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 32));
        __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 48));
        _mm_store_si128(reinterpret_cast<__m128i*>(d + i), a);
        _mm_store_si128(reinterpret_cast<__m128i*>(d + i + 16), b);
        _mm_store_si128(reinterpret_cast<__m128i*>(d + i + 32), c);
        _mm_store_si128(reinterpret_cast<__m128i*>(d + i + 48), e);
    }
    std::memcpy(d + i, s + i, bytes - i);
#else
    std::memcpy(d, s, bytes);
#endif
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
    std::vector<uint8_t> work(inPlace ? 0 : rowBytes), keep;
    bool usesPattern = UsesP(rop);
    // A solid pattern copy and the constant codes need no pattern row.
    uint32_t constant = 0;
    bool isConstant = false;
    if (!paint.hasMask) {
        if (rop == 0x00) isConstant = true, constant = 0;
        if (rop == 0xFF) isConstant = true, constant = PixelMask(surface.bitsPixel);
        if (rop == 0xF0 && paint.isSolid) isConstant = true, constant = paint.solid;
    }
    if (isConstant && inPlace) {
        // Rows that meet end to end (the full width of an unpadded surface)
        // are one run; otherwise one run a row.
        uint8_t* first = surface.bits + static_cast<ptrdiff_t>(top) * surface.pitch + static_cast<ptrdiff_t>(left) * bpp;
        if (static_cast<size_t>(surface.pitch) == rowBytes) {
            FillBytes(first, static_cast<size_t>(count) * static_cast<size_t>(bottom - top), constant, bpp);
        } else {
            for (int y = top; y < bottom; ++y, first += surface.pitch) FillBytes(first, static_cast<size_t>(count), constant, bpp);
        }
        return;
    }
    PatternRows pattern(surface, usesPattern && !isConstant ? paint : Paint{}, left, usesPattern && !isConstant ? count : 0);
    for (int y = top; y < bottom; ++y) {
        uint8_t* d = inPlace ? surface.bits + static_cast<ptrdiff_t>(y) * surface.pitch + static_cast<ptrdiff_t>(left) * bpp
                             : work.data();
        if (isConstant) {
            FillBytes(d, static_cast<size_t>(count), constant, bpp);
        } else {
            if (!inPlace && (UsesD(rop) || paint.hasMask)) LoadRow(surface, y, left, count, d);
            if (paint.hasMask) {
                keep.assign(d, d + rowBytes);
                CombineRow(rop, usesPattern ? pattern.Row(y) : nullptr, nullptr, d, rowBytes);
                int maskRow = ((y - paint.originY) % 8 + 8) % 8;
                for (int i = 0; i < count; ++i) {
                    int column = ((left + i - paint.originX) % 8 + 8) % 8;
                    if (!paint.mask[static_cast<size_t>(maskRow * 8 + column)]) {
                        std::memcpy(d + i * bpp, keep.data() + i * bpp, static_cast<size_t>(bpp));
                    }
                }
            } else {
                CombineRow(rop, usesPattern ? pattern.Row(y) : nullptr, nullptr, d, rowBytes);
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
