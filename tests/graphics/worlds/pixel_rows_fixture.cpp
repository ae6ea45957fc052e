// tests/graphics/worlds/pixel_rows_fixture.cpp: hand-made pixel rows and streams.
#include "tests/graphics/worlds/pixel_rows_fixture.h"

namespace {

int32_t Width(const CoordRect& rect) { return rect.right - rect.left; }
int32_t Height(const CoordRect& rect) { return rect.bottom - rect.top; }

// Treats the whole buffer as one long row, which works because each row fills whole bytes. Bits
// that pad a row's end become blank too.
void FillBlankRows(std::vector<uint8_t>& bytes, int16_t depth) {
    const int32_t bits = RowBitsOf(depth);
    const int32_t pixels = static_cast<int32_t>(bytes.size() * 8 / bits);
    for (int32_t i = 0; i < pixels; ++i) WriteRowPixel(bytes.data(), i, depth, BlankPixelOf(depth));
}

}  // namespace

// Codes outside the four listed fall to 4 bits, which is how kDepthColor16 gets its size.
int32_t RowBitsOf(int16_t depth) {
    switch (depth) {
    case kDepthBlackWhite: return 1;
    case kDepthColor256: return 8;
    case kDepthThousands: return 16;
    case kDepthMillions: return 32;
    default: return 4;
    }
}

// Blank is white in the direct colour depths, with the unused top bits clear, and value 0 in the
// others.
uint32_t BlankPixelOf(int16_t depth) {
    if (depth == kDepthThousands) return 0x7FFF;
    if (depth == kDepthMillions) return 0x00FFFFFF;
    return 0;
}

// x counts from the row's left edge and must not be negative. The leftmost pixel sits in a byte's
// highest bits: at one bit, x = 43 is byte 5, shift 4, mask 0x10.
uint32_t ReadRowPixel(const uint8_t* row, int32_t x, int16_t depth) {
    switch (RowBitsOf(depth)) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F;
    case 8: return row[x];
    case 16: return static_cast<uint32_t>(row[2 * x] << 8 | row[2 * x + 1]);
    default: {
        const uint8_t* p = row + 4 * x;
        // The first byte is widened before its shift, since moving a set high bit up 24 places
        // would not fit a signed int.
        return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    }
    }
}

// Depths below 8 bits share bytes, so the neighbours' bits are kept. Writing 5 at x = 3 over 0xAB
// gives 0xA5; at x = 2 it gives 0x5B.
void WriteRowPixel(uint8_t* row, int32_t x, int16_t depth, uint32_t value) {
    switch (RowBitsOf(depth)) {
    case 1: {
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
        row[x / 8] = static_cast<uint8_t>(value != 0 ? row[x / 8] | bit : row[x / 8] & ~bit);
        break;
    }
    case 4: {
        const int shift = x % 2 == 0 ? 4 : 0;
        row[x / 2] = static_cast<uint8_t>((row[x / 2] & ~(0x0F << shift)) | (value & 0x0F) << shift);
        break;
    }
    case 8: row[x] = static_cast<uint8_t>(value); break;
    case 16:
        row[2 * x] = static_cast<uint8_t>(value >> 8);
        row[2 * x + 1] = static_cast<uint8_t>(value);
        break;
    default:
        row[4 * x] = static_cast<uint8_t>(value >> 24);
        row[4 * x + 1] = static_cast<uint8_t>(value >> 16);
        row[4 * x + 2] = static_cast<uint8_t>(value >> 8);
        row[4 * x + 3] = static_cast<uint8_t>(value);
        break;
    }
}

// The division does not round up, so width times bits must be a multiple of 8. rowBytes is
// declared before bytes because it sizes that buffer.
PixelRows::PixelRows(int16_t depthCode, const CoordRect& area)
    : depth(depthCode), rect(area), rowBytes(Width(area) * RowBitsOf(depthCode) / 8),
      bytes(static_cast<size_t>(rowBytes) * Height(area)) {
    FillBlankRows(bytes, depth);
}

uint32_t PixelRows::Get(int32_t h, int32_t v) const { return ReadRowPixel(Row(v), h - rect.left, depth); }
void PixelRows::Set(int32_t h, int32_t v, uint32_t value) { WriteRowPixel(Row(v), h - rect.left, depth, value); }

// The content starts as the full rectangle and the compressor narrows it in place.
Compressed CompressRows(const PixelRows& rows) {
    Compressed result;
    result.content = rows.rect;
    // Room for a stream of raw rows, and a guard past it.
    result.stream.assign(rows.bytes.size() + 2 * Height(rows.rect) + 64, 0xEE);
    // The compressor takes bits per pixel here, not the depth code.
    const int32_t length = CompressPixelRows(rows.bytes.data(), result.stream.data(), rows.rowBytes,
                                             static_cast<int16_t>(RowBitsOf(rows.depth)), &result.content);
    EXPECT_GE(length, 0);
    EXPECT_EQ(length % 4, 0);
    EXPECT_EQ(result.stream[length], 0xEE) << "the compressor wrote past its answer";
    result.stream.resize(length);
    return result;
}

// Rounds a partial byte up, so any width fits: 58 one-bit pixels take 8 bytes.
DecodeTarget::DecodeTarget(int16_t depthCode, const CoordRect& area)
    : depth(depthCode), bounds(area), rowBytes((Width(area) * RowBitsOf(depthCode) + 7) / 8),
      bytes(static_cast<size_t>(rowBytes) * Height(area)) {
    FillBlankRows(bytes, depth);
}

// The bottom row is stored first: with bounds from 0 to 4, v = 3 is at offset 0 and v = 0 at three
// rows in.
uint32_t DecodeTarget::Get(int32_t h, int32_t v) const {
    const uint8_t* row = bytes.data() + static_cast<size_t>(bounds.bottom - 1 - v) * rowBytes;
    return ReadRowPixel(row, h - bounds.left, depth);
}

ErrorCode DecodeTarget::Decode(const std::vector<uint8_t>& stream, const CoordRect& content, int16_t sourceDepth) {
    Handle handle = HandleFromBytes(stream.data(), static_cast<int32_t>(stream.size()));
    EXPECT_NE(handle, nullptr);
    const PixelRowsTarget target = Descriptor();
    const ErrorCode answer = DecompressWorldPixels(handle, &target, &content, sourceDepth, depth, false);
    FreeHandle(handle);
    return answer;
}

// rowBytes is the length of a raw row as stored, which trimming can make shorter than the source
// row. The walk stops once rowCount rows are covered, so padding is not taken for a head.
std::vector<RecordHead> RecordHeads(const std::vector<uint8_t>& stream, int32_t rowBytes, int32_t rowCount) {
    std::vector<RecordHead> heads;
    size_t at = 0;
    for (int32_t rows = 0; rows < rowCount && at + 2 <= stream.size();) {
        const RecordHead head{stream[at], stream[at + 1]};
        heads.push_back(head);
        if (head.b0 == 0) {
            at += 2 + rowBytes;
            rows += 1;
        } else if (head.b0 == 1 || head.b0 == 2) {
            at += 2;
            rows += head.b1;
        } else {
            // The item length is the low five bits of b0 times 512 plus twice b1: 0x80, 0x03 means
            // 6 bytes, so the next head is 8 bytes on.
            at += 2 + (head.b0 & 0x1F) * 512 + head.b1 * 2;
            rows += 1;
        }
    }
    return heads;
}
