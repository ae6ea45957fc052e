// graphics/worlds/world_decompression.cpp: checking and decoding the stored stream
// of compressed pixel rows (its layout heads world_compression.cpp). The
// stream comes from stack files, so it is checked whole against its size and
// its rows before one row is decoded, and the decoder keeps every write
// inside its row buffer and every output inside the target's rows.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/bytes/byte_order.h"
#include "core/memory/verify.h"
#include "graphics/worlds/pixel_rows_internal.h"
#include "graphics/worlds/world_compression.h"

namespace {

// Two fill units in front of the decoded row serve references 2 and 3.
constexpr int32_t kRowSpare = 8;

// The one place damage is reported: in debug builds it names the line that saw it.
ErrorCode StreamDamage(ErrorCode code, int line) {
#ifndef NDEBUG
    std::fprintf(stderr, "compressed pixels damaged (%s:%d)\n", __FILE__, line);
#else
    (void)line;
#endif
    return code;
}
#define QRV_STREAM_DAMAGE(code) StreamDamage(code, __LINE__)

// The two header bytes share the record's item length: the low 5 bits of b0 count 512-byte steps
// and b1 counts 2-byte steps. Bytes 0xA1 and 3 give 1 x 512 + 3 x 2 = 518; the largest length is
// 31 x 512 + 510 = 16382.
int32_t ItemBytes(uint8_t b0, uint8_t b1) { return (b0 & 0x1F) * 512 + b1 * 2; }
// The top 3 bits select the reference, so 0xA1 gives 5 - 4 = 1, the row above. The result is 0 to
// 3 only for bytes from 0x80 up; smaller ones go negative.
int Reference(uint8_t b0) { return (b0 >> 5) - 4; }
// A literal count of 0 is taken as 1, by the check and the decoder alike.
int32_t LiteralCount(uint8_t c) { return c == 0 ? 1 : c; }

// Walks the items as ApplyItems does, without decoding. Each item is a skip byte, a count byte and
// count 4-byte literals, and must end within length. Skips and literals together may not pass the
// row: in a 16-byte row, skip 2 with 2 literals fills all 4 units, and a further item fails
// because it brings at least one literal. Items may stop short of the row's end.
ErrorCode CheckItems(const uint8_t* items, int32_t length, int32_t rowBytes) {
    int32_t at = 0;
    int64_t units = 0;
    while (at < length) {
        if (length - at < 2) return QRV_STREAM_DAMAGE(kPixelStreamItemsMisfit);
        const int32_t literals = LiteralCount(items[at + 1]);
        if (length - at - 2 < 4 * literals) return QRV_STREAM_DAMAGE(kPixelStreamItemsMisfit);
        units += items[at] + literals;
        if (units * 4 > rowBytes) return QRV_STREAM_DAMAGE(kPixelStreamItemsOverrun);
        at += 2 + 4 * literals;
    }
    return kNoError;
}

// Applies one predicted record's items to the decoded row, whose kRowSpare
// bytes in front hold the fill unit.
void ApplyItems(uint8_t* row, int32_t units, int reference, const uint8_t* items, int32_t length, uint32_t fill) {
    int32_t k = 0;
    auto predict = [&](int32_t unit) {
        switch (reference) {
        case 0: StoreUnit(row + 4 * unit, fill); break;
        case 1: break;  // the row above is already there
        case 2: StoreUnit(row + 4 * unit, LoadUnit(row + 4 * (unit - 1))); break;
        default: StoreUnit(row + 4 * unit, LoadUnit(row + 4 * (unit - 2))); break;
        }
    };
    // With reference 0 a literal is the unit itself; with the others it is the XOR difference from
    // the prediction, which is therefore stored first and then combined. With reference 2, a left
    // neighbour of 5 and a literal of 3 give 5 ^ 3 = 6.
    auto literal = [&](int32_t unit, uint32_t value) {
        if (reference == 0) {
            StoreUnit(row + 4 * unit, value);
        } else {
            predict(unit);
            StoreUnit(row + 4 * unit, LoadUnit(row + 4 * unit) ^ value);
        }
    };
    for (int32_t at = 0; at < length;) {
        const int32_t skip = items[at];
        const int32_t literals = LiteralCount(items[at + 1]);
        at += 2;
        // Skipped units still have to be predicted: for every reference but 1 the buffer holds
        // stale values from the previous row there.
        for (int32_t i = 0; i < skip; ++i) predict(k++);
        for (int32_t i = 0; i < literals; ++i, at += 4) literal(k++, LoadUnit(items + at));
    }
    while (k < units) predict(k++);
}

// Whether a record stands without the row above.
bool StandsAlone(uint8_t b0) {
    // Repeated rows and reference 1 need the buffer left by earlier records, so decoding cannot
    // begin at them. References 2 and 3 look only to the left, where the spare units hold the
    // fill.
    return b0 == kRecordRaw || b0 == kRecordBlankRows || (b0 >= kFirstPredictedRecord && Reference(b0) != 1);
}

// The byte length of a record of a checked stream.
int32_t RecordBytes(const uint8_t* record, int32_t rowBytes) {
    // Only for a checked stream: the two header bytes are read without a size test. Must agree
    // with the steps CheckCompressedPixels takes, or the scan and the decoder would land inside a
    // record.
    if (record[0] == kRecordRaw) return 2 + rowBytes;
    if (record[0] == kRecordBlankRows || record[0] == kRecordRepeatedRows) return 2;
    return 2 + ItemBytes(record[0], record[1]);
}

// A run may have a count of 0; it then takes up 2 bytes and covers no row.
int32_t RecordRows(const uint8_t* record) {
    return record[0] == kRecordBlankRows || record[0] == kRecordRepeatedRows ? record[1] : 1;
}

}  // namespace

ErrorCode CheckCompressedPixels(const uint8_t* stream, int32_t rowBytes, int32_t rowCount, int32_t size) {
    int32_t at = 0;
    // Goes below zero when the last run reaches past rowCount, which is accepted; the decoder cuts
    // such a run short. Bytes after the last row needed are not looked at, so a caller may ask for
    // fewer rows than the stream holds.
    int64_t rowsLeft = rowCount;
    while (rowsLeft >= 1 && at < size) {
        if (size - at < 2) return QRV_STREAM_DAMAGE(kPixelStreamTruncated);
        const uint8_t b0 = stream[at];
        const uint8_t b1 = stream[at + 1];
        if (b0 == kRecordRaw) {
            // Compares against the bytes left rather than adding to the position, so that a large
            // length cannot overflow the sum.
            if (size - at - 2 < rowBytes) return QRV_STREAM_DAMAGE(kPixelStreamTruncated);
            at += 2 + rowBytes;
            rowsLeft -= 1;
        } else if (b0 == kRecordBlankRows || b0 == kRecordRepeatedRows) {
            at += 2;
            rowsLeft -= b1;
        } else if (b0 < kFirstPredictedRecord) {
            return QRV_STREAM_DAMAGE(kPixelStreamBadRecord);
        } else {
            const int32_t length = ItemBytes(b0, b1);
            if (size - at - 2 < length) return QRV_STREAM_DAMAGE(kPixelStreamTruncated);
            const ErrorCode items = CheckItems(stream + at + 2, length, rowBytes);
            if (items != kNoError) return items;
            at += 2 + length;
            rowsLeft -= 1;
        }
    }
    // The stream ended first. An empty stream fails here when rows are wanted and passes when
    // rowCount is 0.
    if (rowsLeft > 0) return QRV_STREAM_DAMAGE(kPixelStreamTooFewRows);
    return kNoError;
}

bool ValidateCompressedPixels(const uint8_t* stream, int32_t rowBytes, int32_t rowCount, int32_t size) {
    return CheckCompressedPixels(stream, rowBytes, rowCount, size) == kNoError;
}

ErrorCode DecodeCompressedRows(const RowDecodeRequest& request) {
    const int32_t rowBytes = request.rowBytes;
    // The row is handled as whole 4-byte units, so a partial last unit would be written past the
    // buffer.
    QRV_VERIFY(rowBytes > 0 && rowBytes % 4 == 0);
    // Everything below indexes the stream without testing its size and depends on this check
    // having used the same rowBytes and rowCount.
    const ErrorCode check = CheckCompressedPixels(request.stream, rowBytes, request.rowCount, request.streamSize);
    if (check != kNoError) return check;
    const int16_t sourceDepth = request.sourceDepth;
    const int16_t targetDepth = request.targetDepth;
    // The fill is in the source depth because the buffer holds undecorated source pixels;
    // conversion happens only on output.
    const uint32_t fill = request.zeroFill ? 0 : BlankUnitOfDepth(sourceDepth);

    PointerBlock buffer(kRowSpare + rowBytes);
    if (buffer.Data() == nullptr) return kMemNotEnough;
    uint8_t* row = buffer.Data() + kRowSpare;
    // Unit 0 reads row - 4 with reference 2 and row - 8 with reference 3; unit 1 reads row - 4
    // with reference 3. These units stay the fill throughout.
    StoreUnit(row - 8, fill);
    StoreUnit(row - 4, fill);
    // Gives a first record with reference 1 a blank row above to predict from.
    for (int32_t at = 0; at < rowBytes; at += 4) StoreUnit(row + at, fill);

    // Start at the last record before the first row that stands without the
    // row above.
    const uint8_t* stream = request.stream;
    int32_t at = 0;
    int32_t rowIndex = 0;
    // Walks record by record up to the one covering firstRow, keeping the last starting point
    // seen. If row 4 uses reference 2, row 5 reference 1 and firstRow is 5, decoding starts at row
    // 4, which is decoded but not output.
    for (int32_t scan = 0, scanRow = 0; scanRow <= request.firstRow && scanRow < request.rowCount;) {
        if (StandsAlone(stream[scan])) {
            at = scan;
            rowIndex = scanRow;
        }
        scanRow += RecordRows(stream + scan);
        scan += RecordBytes(stream + scan, rowBytes);
    }

    uint8_t* target = request.targetRow;
    // Finishes one row. The target pointer begins at firstRow's place, so it may move only once
    // that row is reached; it moves even without a conversion, to stay in step with rowIndex. Rows
    // are bottom-up, so the next row down lies at a lower address.
    auto output = [&] {
        if (rowIndex >= request.firstRow) {
            if (IsConvertibleDepthPair(sourceDepth, targetDepth)) {
                ConvertPixelRow(row, request.skipPixels, sourceDepth, target, request.targetPixel, targetDepth,
                                request.pixelCount);
            }
            target -= request.targetRowBytes;
        }
        ++rowIndex;
    };
    while (rowIndex < request.rowCount) {
        const uint8_t b0 = stream[at];
        const uint8_t b1 = stream[at + 1];
        if (b0 == kRecordRaw) {
            std::memcpy(row, stream + at + 2, rowBytes);
            output();
        } else if (b0 == kRecordBlankRows) {
            // The target already holds blank pixels there.
            for (int32_t i = 0; i < b1 && rowIndex < request.rowCount; ++i) {
                if (rowIndex >= request.firstRow) target -= request.targetRowBytes;
                ++rowIndex;
            }
        } else if (b0 == kRecordRepeatedRows) {
            // The buffer is left as it is and output again; the row limit cuts a run that goes
            // past rowCount.
            for (int32_t i = 0; i < b1 && rowIndex < request.rowCount; ++i) output();
        } else {
            ApplyItems(row, rowBytes / 4, Reference(b0), stream + at + 2, ItemBytes(b0, b1), fill);
            output();
        }
        at += RecordBytes(stream + at, rowBytes);
    }
    return kNoError;
}

ErrorCode DecompressWorldPixels(Handle compressed, const PixelRowsTarget* target, const CoordRect* contentRect,
                                int16_t sourceDepth, int16_t targetDepth, bool zeroFill) {
    PixelRowsTarget rows = *target;
    if (rows.rowBytes < 0) {
        // Only base and rowBytes come from the second descriptor; the bounds stay those of the
        // outer one.
        const auto* inner = reinterpret_cast<const PixelRowsTarget*>(rows.base);
        rows.base = inner->base;
        rows.rowBytes = inner->rowBytes & 0x3FFF;
    }
    const int32_t sourceBits = RowBitsOfDepth(sourceDepth);
    const int32_t targetBits = RowBitsOfDepth(targetDepth);
    const int32_t unit = AlignmentPixelsOfDepth(sourceDepth);
    // Stored rows cover whole alignment units, so both edges widen. With a unit of 4 pixels at 8
    // bits, edges 5 and 10 become 4 and 12, making 8 bytes a row.
    const int32_t sourceLeft = RoundDownToUnit(contentRect->left, unit);
    int32_t sourceRight = RoundUpToUnit(contentRect->right, unit);
    const int32_t rowBytes = (sourceRight - sourceLeft) * sourceBits / 8;
    if (rowBytes <= 0) return kNoError;

    // Rows above the target's top are decoded and not output; the original
    // wrote them past the end of the target's rows.
    const int32_t rowCount = std::min<int32_t>(rows.bounds.bottom, contentRect->bottom) - contentRect->top;
    if (rowCount <= 0) return kNoError;
    // For content rows 10 to 50 and target rows 20 to 40, rowCount is 30, firstRow 10 and firstY
    // 20, the target's top row.
    const int32_t firstRow = std::max<int32_t>(0, rows.bounds.top - contentRect->top);
    if (firstRow >= rowCount) return kNoError;
    const int32_t firstY = contentRect->top + firstRow;

    // Just one of skipPixels and targetPixel can be nonzero. Target left 20 with source left 16
    // skips 4 decoded pixels; the reverse starts 4 pixels into the target row.
    const int32_t offset = rows.bounds.left - sourceLeft;
    const int32_t targetPixel = offset < 0 ? -offset : 0;
    const int32_t skipPixels = offset < 0 ? 0 : offset;
    sourceRight = std::min<int32_t>(sourceRight, rows.bounds.right);
    const int32_t pixelCount = sourceRight - sourceLeft - skipPixels;
    if (pixelCount <= 0) return kNoError;
    QRV_VERIFY(static_cast<int64_t>(rows.rowBytes) * 8 >=
               static_cast<int64_t>(rows.bounds.right - rows.bounds.left) * targetBits);

    if (compressed == nullptr) return kMemBadHandle;
    // The stream is read through a plain pointer while the decoder allocates its row, so the block
    // must not move. A handle that was already locked stays locked afterwards.
    const int16_t wasLocked = GetHandleFlags(compressed) & kHandleLocked;
    LockHandle(compressed);
    RowDecodeRequest request{};
    request.stream = static_cast<const uint8_t*>(HandleData(compressed));
    request.streamSize = HandleSize(compressed);
    request.rowBytes = rowBytes;
    request.targetRow = rows.base + static_cast<intptr_t>(rows.bounds.bottom - 1 - firstY) * rows.rowBytes;
    request.targetRowBytes = rows.rowBytes;
    request.sourceDepth = sourceDepth;
    request.targetDepth = targetDepth;
    request.rowCount = rowCount;
    request.firstRow = firstRow;
    request.skipPixels = skipPixels;
    request.pixelCount = pixelCount;
    request.targetPixel = targetPixel;
    request.zeroFill = zeroFill;
    const ErrorCode answer = DecodeCompressedRows(request);
    if (wasLocked == 0) UnlockHandle(compressed);
    return answer;
}

uint32_t ReadDwordLE(const uint8_t* address) { return ReadLe32(address); }

void WriteDwordLE(uint8_t* address, uint16_t lowWord, uint16_t highWord) {
    WriteLe32Halves(address, lowWord, highWord);
}
