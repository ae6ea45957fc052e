// graphics/worlds/world_compression.cpp: the compressor of pixel rows into the
// stored stream. The stream has no header; its owner keeps the content
// rectangle it covers, and each row holds R bytes from that rectangle's left
// edge rounded down to the alignment unit to its right edge rounded up.
//   STREAM  row records one after another, then zero bytes up to a multiple of 4
//   RECORD  b0     b1        then
//           0x00   0x00      R bytes: the row as it is
//           0x01   n 1-255   nothing: n blank rows
//           0x02   n 1-255   nothing: n rows, each equal to the row above
//           0x80+  (below)   L bytes of items: one row predicted from reference P
//     predicted: b0 = (4 + P) << 5 | L >> 9, b1 = (L >> 1) AND 0xFF; L is even, at most 16,382
//     P       0 the blank unit; 1 unit k of the row above; 2 unit k - 1; 3 unit k - 2
//             (units before the row's start are blank)
//     ITEM    skip s (0-255), count c (1-255), c literal units of 4 bytes: s units
//             equal to their reference, then c units, each its literal (P = 0) or
//             its literal XOR its reference (P = 1 to 3). Units after the last
//             item equal their reference.
// Units are the 32-bit groups of a row's bytes in memory order.
#include "graphics/worlds/world_compression.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/coords.h"
#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/memory/verify.h"
#include "graphics/worlds/pixel_rows_internal.h"

namespace {

constexpr int32_t kMaxRecordRows = 255;
constexpr int32_t kMaxItemBytes = 16382;
constexpr int32_t kMaxSkip = 255;
constexpr int32_t kMaxLiterals = 255;
// The row above is tried as reference for at most this many rows in a row, so
// that decoding from any row needs only a short run of earlier rows.
constexpr int32_t kMaxRowsAgainstAbove = 15;
// Two blank units in front of each scratch row serve references 2 and 3.
constexpr int32_t kSlotSpare = 8;

int16_t DepthOfBits(int16_t bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1: return kDepthBlackWhite;
    case 8: return kDepthColor256;
    case 4: return kDepthColor16;
    case 16: return kDepthThousands;
    case 24:
    case 32: return kDepthMillions;
    default: VerifyFailed("a bits per pixel of 1, 4, 8, 16, 24 or 32", __FILE__, __LINE__);
    }
}

bool UnitsAreBlank(const uint8_t* bytes, int32_t count, uint32_t blank) {
    for (int32_t at = 0; at < count; at += 4) {
        if (LoadUnit(bytes + at) != blank) return false;
    }
    return true;
}

// The rows that remain after trimming, and the bytes of each that are kept.
struct Trimmed {
    const uint8_t* rows;
    int32_t rowBytes;
    int32_t firstRow, endRow;    // rows [firstRow, endRow)
    int32_t startByte, endByte;  // bytes [startByte, endByte) of each row
    const uint8_t* Row(int32_t row) const { return rows + static_cast<intptr_t>(row) * rowBytes; }
};

bool ColumnIsBlank(const Trimmed& trim, int32_t at, int32_t columnBytes, uint32_t blank) {
    for (int32_t row = trim.firstRow; row < trim.endRow; ++row) {
        if (!UnitsAreBlank(trim.Row(row) + at, columnBytes, blank)) return false;
    }
    return true;
}

// The OR of every remaining row's count bytes from at, for depths whose blank is 0.
void OrOfRows(const Trimmed& trim, int32_t at, int32_t count, uint8_t* out) {
    std::memset(out, 0, count);
    for (int32_t row = trim.firstRow; row < trim.endRow; ++row) {
        for (int32_t i = 0; i < count; ++i) out[i] |= trim.Row(row)[at + i];
    }
}

// The first remaining row whose 8 bytes from at are not all blank, or null.
const uint8_t* FirstRowNotBlankAt(const Trimmed& trim, int32_t at, uint32_t blank) {
    for (int32_t row = trim.firstRow; row < trim.endRow; ++row) {
        if (!UnitsAreBlank(trim.Row(row) + at, 8, blank)) return trim.Row(row);
    }
    return nullptr;
}

bool PixelIsBlank(const uint8_t* pixel, int16_t depth) {
    if (depth == kDepthThousands) return pixel[0] == 0x7F && pixel[1] == 0xFF;
    return pixel[0] == 0x00 && pixel[1] == 0xFF && pixel[2] == 0xFF && pixel[3] == 0xFF;
}

// Blank bits in front of the first pixel that is not blank, within the first
// non-blank column.
int32_t LeadingBlankBits(const Trimmed& trim, int16_t depth, uint32_t blank) {
    const int32_t available = std::min<int32_t>(8, trim.endByte - trim.startByte);
    int32_t bits = 0;
    if (depth == kDepthBlackWhite || depth == kDepthColor256 || depth == kDepthColor16) {
        uint8_t seen[8];
        OrOfRows(trim, trim.startByte, available, seen);
        int32_t at = 0;
        if (available == 8 && LoadUnit(seen) == 0) {
            bits += 32;
            at = 4;
        }
        const int32_t end = std::min(at + 4, available);
        while (at < end && seen[at] == 0) {
            bits += 8;
            ++at;
        }
        if (at < end) {
            if (depth == kDepthColor16 && (seen[at] >> 4) == 0) bits += 4;
            if (depth == kDepthBlackWhite) bits += std::countl_zero(seen[at]);
        }
        return bits;
    }
    const uint8_t* row = FirstRowNotBlankAt(trim, trim.startByte, blank);
    if (row == nullptr) return 0;
    const uint8_t* pixel = row + trim.startByte;
    if (depth == kDepthThousands) {
        for (int32_t i = 0; i < 3 && PixelIsBlank(pixel + 2 * i, depth); ++i) bits += 16;
    } else if (PixelIsBlank(pixel, depth)) {
        bits += 32;
    }
    return bits;
}

// Blank bits after the last pixel that is not blank, within the last
// non-blank column.
int32_t TrailingBlankBits(const Trimmed& trim, int16_t depth, uint32_t blank) {
    const int32_t available = std::min<int32_t>(8, trim.endByte - trim.startByte);
    int32_t bits = 0;
    if (depth == kDepthBlackWhite || depth == kDepthColor256 || depth == kDepthColor16) {
        uint8_t seen[8];
        OrOfRows(trim, trim.endByte - available, available, seen);
        int32_t end = available;
        if (available == 8 && LoadUnit(seen + 4) == 0) {
            bits += 32;
            end = 4;
        }
        const int32_t start = std::max(end - 4, 0);
        while (end > start && seen[end - 1] == 0) {
            bits += 8;
            --end;
        }
        if (end > start) {
            if (depth == kDepthColor16 && (seen[end - 1] & 0x0F) == 0) bits += 4;
            if (depth == kDepthBlackWhite) bits += std::countr_zero(seen[end - 1]);
        }
        return bits;
    }
    const uint8_t* row = FirstRowNotBlankAt(trim, trim.endByte - 8, blank);
    if (row == nullptr) return 0;
    const uint8_t* end = row + trim.endByte;
    if (depth == kDepthThousands) {
        for (int32_t i = 1; i <= 3 && PixelIsBlank(end - 2 * i, depth); ++i) bits += 16;
    } else if (PixelIsBlank(end - 4, depth)) {
        bits += 32;
    }
    return bits;
}

// One row against one reference.
struct RowCoding {
    const uint8_t* row;    // kSlotSpare blank bytes lie in front of it
    const uint8_t* above;  // the row above, for reference 1
    int32_t units;
    uint32_t blank;
    int reference;

    uint32_t Unit(int32_t k) const { return LoadUnit(row + 4 * k); }
    uint32_t Reference(int32_t k) const {
        switch (reference) {
        case 0: return blank;
        case 1: return LoadUnit(above + 4 * k);
        case 2: return LoadUnit(row + 4 * (k - 1));
        default: return LoadUnit(row + 4 * (k - 2));
        }
    }
    bool Predicted(int32_t k) const { return Unit(k) == Reference(k); }
    // The literal that gives unit k back from its reference.
    uint32_t Literal(int32_t k) const { return reference == 0 ? Unit(k) : Unit(k) ^ Reference(k); }
    // The literal that gives back the reference itself.
    uint32_t ReferenceLiteral() const { return reference == 0 ? blank : 0; }

    // Calls run(equal, differing, k) for each run of units equal to their
    // reference followed by units that differ, up to the last differing unit.
    template <typename Run>
    void ForEachRun(Run&& run) const {
        int32_t k = 0;
        while (k < units) {
            int32_t equal = 0;
            while (k + equal < units && Predicted(k + equal)) ++equal;
            if (k + equal == units) return;
            int32_t differing = 0;
            while (k + equal + differing < units && !Predicted(k + equal + differing)) ++differing;
            run(equal, differing, k + equal);
            k += equal + differing;
        }
    }

    int32_t ItemLength() const {
        int32_t length = 0;
        ForEachRun([&](int32_t equal, int32_t differing, int32_t) {
            length += 6 * (equal / (kMaxSkip + 1));
            length += (2 + 4 * kMaxLiterals) * (differing / kMaxLiterals);
            if (differing % kMaxLiterals != 0) length += 2 + 4 * (differing % kMaxLiterals);
        });
        return length;
    }

    // Answers the bytes written.
    int32_t WriteItems(uint8_t* out) const {
        int32_t length = 0;
        auto put = [&](uint8_t byte) { out[length++] = byte; };
        auto putUnit = [&](uint32_t unit) {
            StoreUnit(out + length, unit);
            length += 4;
        };
        ForEachRun([&](int32_t equal, int32_t differing, int32_t k) {
            for (int32_t full = equal / (kMaxSkip + 1); full > 0; --full) {
                put(kMaxSkip);
                put(1);
                putUnit(ReferenceLiteral());
            }
            int32_t skip = equal % (kMaxSkip + 1);
            while (differing > 0) {
                const int32_t count = std::min(differing, kMaxLiterals);
                put(static_cast<uint8_t>(skip));
                put(static_cast<uint8_t>(count));
                for (int32_t i = 0; i < count; ++i) putUnit(Literal(k + i));
                k += count;
                differing -= count;
                skip = 0;
            }
        });
        return length;
    }
};

}  // namespace

int32_t CompressPixelRows(const uint8_t* rows, uint8_t* out, int32_t rowBytes, int16_t bitsPerPixel,
                          CoordRect* rect) {
    if (out == nullptr) return 4;
    const int16_t depth = DepthOfBits(bitsPerPixel);
    const int32_t bits = RowBitsOfDepth(depth);
    const uint32_t blank = BlankUnitOfDepth(depth);
    const int32_t columnBytes = AlignmentPixelsOfDepth(depth) * bits / 8;
    QRV_VERIFY(rowBytes >= 0 && rowBytes % columnBytes == 0);

    Trimmed trim{rows, rowBytes, 0, std::max(rect->bottom - rect->top, 0), 0, rowBytes};
    while (trim.firstRow < trim.endRow && UnitsAreBlank(trim.Row(trim.firstRow), rowBytes, blank)) ++trim.firstRow;
    if (trim.firstRow == trim.endRow) {
        *rect = CoordRect{};
        return 0;
    }
    while (UnitsAreBlank(trim.Row(trim.endRow - 1), rowBytes, blank)) --trim.endRow;
    // A row that is not blank leaves at least one column that is not blank.
    while (ColumnIsBlank(trim, trim.startByte, columnBytes, blank)) trim.startByte += columnBytes;
    while (ColumnIsBlank(trim, trim.endByte - columnBytes, columnBytes, blank)) trim.endByte -= columnBytes;

    const int32_t leftBits = trim.startByte * 8 + LeadingBlankBits(trim, depth, blank);
    const int32_t rightBits = (rowBytes - trim.endByte) * 8 + TrailingBlankBits(trim, depth, blank);
    const int16_t top = rect->top;
    rect->top = static_cast<int16_t>(top + trim.firstRow);
    rect->bottom = static_cast<int16_t>(top + trim.endRow);
    rect->left = static_cast<int16_t>(rect->left + leftBits / bits);
    rect->right = static_cast<int16_t>(rect->right - rightBits / bits);

    const int32_t width = trim.endByte - trim.startByte;
    const int32_t slotBytes = kSlotSpare + width;
    PointerBlock scratch(2 * slotBytes + 4);
    if (scratch.Data() == nullptr) {
        RaiseFailure(kMemNotEnough);
        return kMemNotEnough;
    }
    int32_t length = 0;
    int32_t lastRecord = -1;  // offset of the last record written
    int32_t rowsAgainstAbove = 255;
    int slot = 0;
    auto grows = [&](uint8_t kind) {
        return lastRecord >= 0 && out[lastRecord] == kind && out[lastRecord + 1] < kMaxRecordRows;
    };
    auto startRecord = [&](uint8_t b0, uint8_t b1) {
        lastRecord = length;
        out[length++] = b0;
        out[length++] = b1;
    };
    for (int32_t row = trim.firstRow; row < trim.endRow; ++row, slot ^= 1) {
        uint8_t* current = scratch.Data() + slot * slotBytes + kSlotSpare;
        const uint8_t* above = scratch.Data() + (slot ^ 1) * slotBytes + kSlotSpare;
        std::memcpy(current, trim.Row(row) + trim.startByte, width);
        if (UnitsAreBlank(current, width, blank)) {
            if (grows(kRecordBlankRows)) {
                ++out[lastRecord + 1];
            } else {
                startRecord(kRecordBlankRows, 1);
            }
            rowsAgainstAbove = 0;
            continue;
        }
        StoreUnit(current - 8, blank);
        StoreUnit(current - 4, blank);
        RowCoding coding{current, above, width / 4, blank, 0};
        int32_t best = coding.ItemLength();
        int bestReference = 0;
        bool isRepeated = false;
        for (int reference = 1; reference <= 3; ++reference) {
            if (reference == 1 && rowsAgainstAbove >= kMaxRowsAgainstAbove) continue;
            coding.reference = reference;
            const int32_t candidate = coding.ItemLength();
            if (candidate == 0) {
                isRepeated = true;
                break;
            }
            if (candidate < best) {
                best = candidate;
                bestReference = reference;
            }
        }
        if (isRepeated) {
            if (grows(kRecordRepeatedRows)) {
                ++out[lastRecord + 1];
            } else {
                startRecord(kRecordRepeatedRows, 1);
            }
            continue;
        }
        // The length field holds at most 16,382 bytes; a longer coding is kept raw.
        if (best >= width || best > kMaxItemBytes) {
            startRecord(kRecordRaw, 0);
            std::memcpy(out + length, current, width);
            length += width;
            rowsAgainstAbove = 0;
            continue;
        }
        startRecord(static_cast<uint8_t>((4 + bestReference) * 32 + (best >> 9)), static_cast<uint8_t>((best >> 1) & 0xFF));
        coding.reference = bestReference;
        length += coding.WriteItems(out + length);
        rowsAgainstAbove = bestReference == 1 ? rowsAgainstAbove + 1 : 0;
    }
    while (length % 4 != 0) out[length++] = 0;
    return length;
}
