// tests/fuzz/pixel_stream_fuzz.cpp: the compressed pixel stream that stack
// files store. The first byte picks the mode.
//   0  a stored stream decoded into a target: source depth (1), target
//      depth (1), flags (1, bit 0 zero fill), content rectangle and target
//      bounds (4 big-endian 16-bit values each, top left bottom right),
//      then the stream. The target's rows are exactly as large as its
//      bounds need; a damaged stream must leave them as they were.
//   1  rows compressed and decoded back: depth (1, any of the five), width
//      in alignment units (1), height (1), then the pixel bytes. The stream
//      made in the rows' own block must equal the one made apart, must be
//      valid, and must give the rows back.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/memory/memory.h"
#include "graphics/graphics.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

constexpr int16_t kDepths[] = {kDepthBlackWhite, kDepthColor256, kDepthColor16, kDepthThousands, kDepthMillions};
constexpr int64_t kMaxTargetBytes = 1 << 20;

int32_t RowBitsOf(int16_t depth) {
    switch (depth) {
    case kDepthBlackWhite: return 1;
    case kDepthColor256: return 8;
    case kDepthThousands: return 16;
    case kDepthMillions: return 32;
    default: return 4;
    }
}

int32_t UnitPixelsOf(int16_t depth) {
    switch (depth) {
    case kDepthBlackWhite: return 32;
    case kDepthColor256: return 8;
    case kDepthThousands:
    case kDepthMillions: return 4;
    default: return 16;
    }
}

int16_t Be16(const uint8_t* p) { return static_cast<int16_t>(p[0] << 8 | p[1]); }

CoordRect RectAt(const uint8_t* p) { return {Be16(p), Be16(p + 2), Be16(p + 4), Be16(p + 6)}; }

bool IsDamageCode(ErrorCode code) {
    return code == kPixelStreamTruncated || code == kPixelStreamBadRecord || code == kPixelStreamItemsMisfit ||
           code == kPixelStreamItemsOverrun || code == kPixelStreamTooFewRows;
}

void DecodeStoredStream(const uint8_t* data, size_t size) {
    constexpr size_t kHeader = 3 + 8 + 8;
    if (size < kHeader) return;
    const auto sourceDepth = static_cast<int16_t>(static_cast<int8_t>(data[0]));
    const auto targetDepth = static_cast<int16_t>(data[1] % 8);
    const bool zeroFill = (data[2] & 1) != 0;
    const CoordRect content = RectAt(data + 3);
    const CoordRect bounds = RectAt(data + 11);
    const int64_t width = int64_t{bounds.right} - bounds.left;
    const int64_t height = int64_t{bounds.bottom} - bounds.top;
    if (width <= 0 || height <= 0) return;
    const int64_t rowBytes = (width * RowBitsOf(targetDepth) + 7) / 8;
    if (rowBytes > 0x7FFF || rowBytes * height > kMaxTargetBytes) return;
    std::vector<uint8_t> rows(static_cast<size_t>(rowBytes * height), 0x5A);
    const std::vector<uint8_t> before = rows;
    Handle stream = HandleFromBytes(data + kHeader, static_cast<int32_t>(size - kHeader));
    FuzzCheck(stream != nullptr);
    const PixelRowsTarget target{rows.data(), static_cast<int32_t>(rowBytes), bounds};
    const ErrorCode answer = DecompressWorldPixels(stream, &target, &content, sourceDepth, targetDepth, zeroFill);
    FuzzCheck(answer == kNoError || IsDamageCode(answer));
    if (answer != kNoError) FuzzCheck(rows == before);
    FuzzCheck((GetHandleFlags(stream) & kHandleLocked) == 0);
    FreeHandle(stream);
}

void RoundTripRows(const uint8_t* data, size_t size) {
    if (size < 3) return;
    const int16_t depth = kDepths[data[0] % 5];
    const int32_t bits = RowBitsOf(depth);
    const int32_t width = (1 + data[1] % 16) * UnitPixelsOf(depth);
    const int32_t height = 1 + data[2] % 64;
    const int32_t rowBytes = width * bits / 8;
    const size_t rowsSize = static_cast<size_t>(rowBytes) * height;
    std::vector<uint8_t> pixels(rowsSize, 0);
    std::memcpy(pixels.data(), data + 3, std::min(rowsSize, size - 3));
    const CoordRect rect{-5, static_cast<int16_t>(-2 * UnitPixelsOf(depth)), static_cast<int16_t>(height - 5),
                         static_cast<int16_t>(width - 2 * UnitPixelsOf(depth))};

    std::vector<uint8_t> apart(rowsSize + 2 * height + 4, 0);
    CoordRect content = rect;
    const int32_t length = CompressPixelRows(pixels.data(), apart.data(), rowBytes, static_cast<int16_t>(bits), &content);
    FuzzCheck(length >= 0 && length % 4 == 0 && static_cast<size_t>(length) <= apart.size());

    // In the rows' own block, behind the leading area the offscreen worlds keep.
    const size_t leading = 2 * (rowBytes + 4) + 2 * ((height + 3) / 4 * 4);
    std::vector<uint8_t> block(leading + rowsSize);
    std::memcpy(block.data() + leading, pixels.data(), rowsSize);
    CoordRect sameBlockContent = rect;
    const int32_t sameBlockLength =
        CompressPixelRows(block.data() + leading, block.data(), rowBytes, static_cast<int16_t>(bits), &sameBlockContent);
    FuzzCheck(sameBlockLength == length);
    FuzzCheck(std::memcmp(block.data(), apart.data(), length) == 0);
    FuzzCheck(std::memcmp(&sameBlockContent, &content, sizeof content) == 0);
    if (length == 0) {
        FuzzCheck(content.top == 0 && content.left == 0 && content.bottom == 0 && content.right == 0);
        return;
    }
    FuzzCheck(content.top >= rect.top && content.bottom <= rect.bottom && content.top < content.bottom);
    FuzzCheck(content.left >= rect.left && content.right <= rect.right && content.left < content.right);

    const int32_t unit = UnitPixelsOf(depth);
    const int32_t left = content.left & ~(unit - 1);
    const int32_t right = (content.right + unit - 1) & ~(unit - 1);
    FuzzCheck(ValidateCompressedPixels(apart.data(), (right - left) * bits / 8, content.bottom - content.top, length));

    std::vector<uint8_t> decoded(rowsSize, 0);
    // Blank pixels first, as the offscreen worlds give them.
    const uint8_t blank16[2] = {0x7F, 0xFF};
    const uint8_t blank32[4] = {0x00, 0xFF, 0xFF, 0xFF};
    if (depth == kDepthThousands) {
        for (size_t at = 0; at < rowsSize; at += 2) std::memcpy(&decoded[at], blank16, 2);
    } else if (depth == kDepthMillions) {
        for (size_t at = 0; at < rowsSize; at += 4) std::memcpy(&decoded[at], blank32, 4);
    }
    Handle stream = HandleFromBytes(apart.data(), length);
    FuzzCheck(stream != nullptr);
    const PixelRowsTarget target{decoded.data(), rowBytes, rect};
    FuzzCheck(DecompressWorldPixels(stream, &target, &content, depth, depth, false) == kNoError);
    FreeHandle(stream);
    // The target is bottom-up; the rows were top-down.
    for (int32_t v = 0; v < height; ++v) {
        FuzzCheck(std::memcmp(&decoded[static_cast<size_t>(height - 1 - v) * rowBytes],
                              &pixels[static_cast<size_t>(v) * rowBytes], rowBytes) == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    // The fuzz program has no colour tables: the conversions then run on
    // black tables, which is all the bounds of their reads and writes need.
    GraphicsStartup();
    GraphicsObjectsStartup();
    BuildColorConversionBlock();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 0x20000) return 0;
    if (data[0] % 2 == 0) {
        DecodeStoredStream(data + 1, size - 1);
    } else {
        RoundTripRows(data + 1, size - 1);
    }
    return 0;
}
