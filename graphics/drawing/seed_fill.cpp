// graphics/drawing/seed_fill.cpp: the mask of a one-bit image. The image is framed
// in white, the white area connected to the frame is filled from a seed on
// the frame, and every pixel the fill did not reach is in the mask: the black
// pixels and the white ones they enclose. The fill moves across edges only
// (4-connected), a span of a row at a time, keeping the spans still to look
// at on a bounded stack.
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/transfer/bit_transfer.h"

namespace {

// The work and result images: rows of 4 more bytes than the image (a white
// 16-bit word each side) and 2 more rows (one white row above and below).
// 1 is black, the first pixel in the most significant bit.
struct FramedImage {
    std::vector<uint8_t> bytes;
    int32_t rowBytes;
    int32_t rowCount;

    int32_t Columns() const { return rowBytes * 8; }
    bool Pixel(int32_t row, int32_t column) const {
        return (bytes[static_cast<size_t>(row) * rowBytes + column / 8] >> (7 - column % 8)) & 1;
    }
    void SetPixels(int32_t row, int32_t left, int32_t right) {
        uint8_t* line = &bytes[static_cast<size_t>(row) * rowBytes];
        int32_t x = left;
        for (; x <= right && x % 8 != 0; ++x) line[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        // Whole bytes in the middle of the span at once.
        if (right - x + 1 >= 8) {
            int32_t count = (right - x + 1) / 8;
            std::memset(line + x / 8, 0xFF, static_cast<size_t>(count));
            x += count * 8;
        }
        for (; x <= right; ++x) line[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
};

// Directions of a span entry: towards the row above (1) or below (0).
constexpr int16_t kTowardsAbove = 1;
constexpr int16_t kTowardsBelow = 0;

// Coordinates are 32-bit: a framed row of 32,767 bytes has more columns
// than 16 bits count.
struct SpanEntry {
    int32_t row;
    int32_t left;
    int32_t right;
    int16_t direction;
};

// Never drops a push: a dropped span leaves pixels it alone reaches in the
// mask. Every push follows the marking of a new run, so the entries stay
// fewer than twice the image's pixels.
class SpanStack {
public:
    SpanStack() { entries_.reserve(kSpanStackStep); }
    void Push(int32_t row, int32_t left, int32_t right, int16_t direction) {
        entries_.push_back(SpanEntry{row, left, right, direction});
    }
    bool Pop(SpanEntry* out) {
        if (entries_.empty()) return false;
        *out = entries_.back();
        entries_.pop_back();
        return true;
    }

private:
    std::vector<SpanEntry> entries_;
};

int16_t Other(int16_t direction) { return direction == kTowardsAbove ? kTowardsBelow : kTowardsAbove; }

class SeedFill {
public:
    SeedFill(FramedImage& work, FramedImage& result) : work_(work), result_(result) {}

    void From(int32_t column, int32_t row) {
        if (row < 0 || row >= work_.rowCount || column < 0 || column >= work_.Columns()) return;
        if (work_.Pixel(row, column)) {
            for (uint8_t& byte : work_.bytes) byte = static_cast<uint8_t>(~byte);
        }
        int32_t left = RunStart(row, column);
        int32_t right = RunEnd(row, column);
        Fill(row, left, right);
        stack_.Push(row, left, right, kTowardsAbove);
        stack_.Push(row, left, right, kTowardsBelow);
        ProcessStack();
    }

private:
    // The ends of the white run through column, which is white.
    int32_t RunStart(int32_t row, int32_t column) const {
        while (column > 0 && !work_.Pixel(row, column - 1)) --column;
        return column;
    }
    int32_t RunEnd(int32_t row, int32_t column) const {
        int32_t last = work_.Columns() - 1;
        while (column < last && !work_.Pixel(row, column + 1)) ++column;
        return column;
    }
    // Filled pixels turn black in the work image, so no span is visited twice.
    void Fill(int32_t row, int32_t left, int32_t right) {
        work_.SetPixels(row, left, right);
        result_.SetPixels(row, left, right);
    }

    void ProcessStack() {
        SpanEntry entry;
        while (stack_.Pop(&entry)) {
            int32_t row = entry.direction == kTowardsAbove ? entry.row - 1 : entry.row + 1;
            if (row < 0 || row >= work_.rowCount) continue;
            int16_t direction = entry.direction;
            int32_t left = entry.left;
            int32_t right = entry.right;
            int32_t x = left;
            int32_t lastEnd = -1;
            if (!work_.Pixel(row, left)) {
                int32_t start = RunStart(row, left);
                lastEnd = RunEnd(row, left);
                Fill(row, start, lastEnd);
                stack_.Push(row, start, lastEnd, direction);
                // The part overhanging the parent span on the left looks back too.
                if (start <= left - 2) stack_.Push(row, start, left - 2, Other(direction));
                x = lastEnd + 1;
            } else {
                x = left + 1;
            }
            int32_t columns = work_.Columns();
            while (x <= right && x < columns) {
                while (x <= right && x < columns && work_.Pixel(row, x)) ++x;
                if (x > right || x >= columns) break;
                lastEnd = RunEnd(row, x);
                Fill(row, x, lastEnd);
                stack_.Push(row, x, lastEnd, direction);
                x = lastEnd + 1;
            }
            if (lastEnd >= 0 && right + 2 <= lastEnd) stack_.Push(row, right + 2, lastEnd, Other(direction));
        }
    }

    FramedImage& work_;
    FramedImage& result_;
    SpanStack stack_;
};

}  // namespace

void CalculateMask(const uint8_t* sourceRows, uint8_t* destinationRows, int16_t rowBytes, intptr_t, int16_t rowCount,
                   intptr_t) {
    if (rowBytes <= 0 || rowCount <= 0) return;
    int32_t framedBytes = rowBytes + 4;
    int32_t framedRows = rowCount + 2;
    FramedImage work{std::vector<uint8_t>(static_cast<size_t>(framedBytes) * framedRows), framedBytes, framedRows};
    FramedImage result{std::vector<uint8_t>(work.bytes.size()), framedBytes, framedRows};
    for (int32_t row = 0; row < rowCount; ++row) {
        std::memcpy(&work.bytes[static_cast<size_t>(row + 1) * framedBytes + 2],
                    sourceRows + static_cast<size_t>(row) * rowBytes, static_cast<size_t>(rowBytes));
    }
    SeedFill(work, result).From(0, rowCount - 1);
    for (int32_t row = 0; row < rowCount; ++row) {
        const uint8_t* filled = &result.bytes[static_cast<size_t>(row + 1) * framedBytes + 2];
        uint8_t* out = destinationRows + static_cast<size_t>(row) * rowBytes;
        for (int32_t i = 0; i < rowBytes; ++i) out[i] = static_cast<uint8_t>(~filled[i]);
    }
}
