// graphics/transfer/arithmetic_modes.cpp: transfer modes 32 to 39, which combine
// source and destination pixels channel by channel. GDI has no such
// operation, so source, destination and mask are read whole as DIBs, the
// result is computed in a buffer of its own and drawn into the destination
// 1:1. Rows of the DIBs count from the bottom. At 8 bits the channels are
// those of the standard colour table's entries and results go back to an
// index through the inverse colour table; at 24 bits they are the pixel's
// bytes (blue, green, red).
#include <algorithm>
#include <cstring>

#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/selectors.h"
#include "graphics/transfer/bit_transfer.h"
#include "graphics/transfer/bitmap_copy.h"
#include "graphics/colors/color.h"
#include "graphics/ports/gdi_tracking.h"
#include "graphics/worlds/offscreen_world.h"
#include "platform/gdi/gdi.h"

int16_t ArithmeticColorIndex = 0;
int16_t ArithmeticColumnOffset = 0;
int16_t ArithmeticRowOffset = 0;

namespace {

// Pixels of one bitmap read as a DIB, with the header to draw such pixels
// (the system's colour table behind the bitmap's own header).
class DibImage {
public:
    DibImage() = default;
    DibImage(const DibImage&) = delete;
    DibImage& operator=(const DibImage&) = delete;
    ~DibImage() {
        if (pixels) FreePointer(pixels);
    }

    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int16_t bitsPerPixel = 0;  // of the pixels: 16-bit bitmaps are read as 24
    int32_t stride = 0;        // GDI pads rows to 4 bytes
    BitmapInfo8 header{};      // as many colours as the depth has, at most 256

    const uint8_t* Row(int32_t row) const { return pixels + static_cast<size_t>(stride) * row; }
    bool Holds(int32_t row, int32_t column) const { return row >= 0 && row < height && column >= 0 && column < width; }
};

int32_t DibStride(int32_t width, int32_t bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

// The read and write headers of the tracking block for a depth.
void HeadersOf(int16_t bitsPerPixel, BITMAPINFOHEADER** read, const void** write, size_t* writeSize) {
    GdiTrackingBlock* block = GdiTracking();
    switch (bitsPerPixel) {
    case 1:
        *read = &block->oneBit[kReadTemplate].header;
        *write = &block->oneBit[kWriteTemplate];
        *writeSize = sizeof(BitmapInfo1);
        break;
    case 4:
        *read = &block->fourBit[kReadTemplate].header;
        *write = &block->fourBit[kWriteTemplate];
        *writeSize = sizeof(BitmapInfo4);
        break;
    case 8:
        *read = &block->eightBit[kReadTemplate].header;
        *write = &block->eightBit[kWriteTemplate];
        *writeSize = sizeof(BitmapInfo8);
        break;
    default:
        *read = &block->twentyFourBit[kReadTemplate].header;
        *write = &block->twentyFourBit[kWriteTemplate];
        *writeSize = sizeof(BitmapInfo24);
        break;
    }
}

// Reads the whole bitmap of bits. Palette indexes are remapped to the
// standard table. The DC's window origin survives the read.
void ReadDibForArithmetic(PixelBits* bits, DibImage* out) {
    if (!bits || !bits->bitmap || !GdiTracking()) return;
    BITMAP info{};
    if (GetObject(bits->bitmap, sizeof(info), &info) != sizeof(info)) return;
    int16_t depth = static_cast<int16_t>(info.bmPlanes * info.bmBitsPixel);
    if (depth == 16) depth = 24;
    out->width = info.bmWidth;
    out->height = info.bmHeight;
    out->bitsPerPixel = depth;
    out->stride = DibStride(out->width, depth);
    int32_t size = out->stride * out->height;
    if (size <= 0) return;
    out->pixels = static_cast<uint8_t*>(AllocatePointer(size));
    if (!out->pixels) return;
    BITMAPINFOHEADER* read = nullptr;
    const void* write = nullptr;
    size_t writeSize = 0;
    HeadersOf(depth, &read, &write, &writeSize);
    read->biWidth = out->width;
    read->biHeight = out->height;
    read->biBitCount = static_cast<WORD>(depth);
    HDC dc = bits->dc ? bits->dc : WorkPixelBits(kWorkSource)->dc;
    POINT origin{0, 0};
    GetWindowOrgEx(dc, &origin);
    bool wasSelected = bits->previousBitmap != nullptr;
    DeselectPixelBits(bits);
    GetDIBits(dc, bits->bitmap, 0, static_cast<UINT>(out->height), out->pixels, reinterpret_cast<BITMAPINFO*>(read),
              DIB_RGB_COLORS);
    if (depth <= 8) RemapDibIndexes(out->pixels, out->height, out->stride, depth);
    std::memcpy(&out->header, write, writeSize);
    std::memcpy(&out->header.header, read, sizeof(BITMAPINFOHEADER));
    if (wasSelected) SelectPixelBits(bits);
    SetWindowOrg(dc, origin.x, origin.y);
}

struct Rgb8 {
    int red;
    int green;
    int blue;
};

// Where each routine reads and writes; see ApplyArithmeticMode.
struct ArithmeticJob {
    const DibImage* source;
    const DibImage* destination;
    const DibImage* mask;  // null without a mask
    uint8_t* output;
    int32_t outputStride;
    int32_t x;             // source origin column
    int32_t width;
    int32_t height;
    int32_t sourceRowBase;
    int32_t destinationRowBase;
    int32_t destinationColumn;  // of output column 0
    Rgb8 op;
    uint8_t opIndex;
};

// A mask bit of 0 keeps the destination pixel.
bool MaskAllows(const ArithmeticJob& job, int32_t k, int32_t j) {
    if (!job.mask) return true;
    int32_t row = job.sourceRowBase + k;
    int32_t column = job.x + j;
    if (!job.mask->Holds(row, column)) return false;
    return (job.mask->Row(row)[column / 8] >> (7 - column % 8)) & 1;
}

// Calls pixel(k, j, source, destination, out) for every output pixel whose
// source and destination lie inside their DIBs; bytes is 1 or 3.
template <typename PixelFn>
void ForEachPixel(const ArithmeticJob& job, int32_t bytes, PixelFn pixel) {
    for (int32_t k = 0; k < job.height; ++k) {
        int32_t sourceRow = job.sourceRowBase + k;
        int32_t destinationRow = job.destinationRowBase + k;
        uint8_t* out = job.output + static_cast<size_t>(job.outputStride) * k;
        for (int32_t j = 0; j < job.width; ++j) {
            int32_t sourceColumn = job.x + j;
            int32_t destinationColumn = job.destinationColumn + j;
            if (!job.source->Holds(sourceRow, sourceColumn)) continue;
            if (!job.destination->Holds(destinationRow, destinationColumn)) continue;
            const uint8_t* s = job.source->Row(sourceRow) + sourceColumn * bytes;
            const uint8_t* d = job.destination->Row(destinationRow) + destinationColumn * bytes;
            uint8_t* o = out + j * bytes;
            if (MaskAllows(job, k, j)) {
                pixel(s, d, o);
            } else {
                std::memcpy(o, d, static_cast<size_t>(bytes));
            }
        }
    }
}

Rgb8 TableColor(int32_t index) {
    const ColorTableEntry* table = CurrentColorTable();
    if (!table) return Rgb8{0, 0, 0};
    const ColorTableEntry& entry = table[index & 0xFF];
    return Rgb8{entry.red, entry.green, entry.blue};
}

uint8_t InverseIndex(int red, int green, int blue) {
    const uint8_t* inverse = InverseColorTable();
    if (!inverse) return 0;
    return inverse[(red >> 4) * 256 + (green >> 4) * 16 + (blue >> 4)];
}

template <typename ChannelFn>
void CombineIndexed(const ArithmeticJob& job, ChannelFn channel) {
    const Rgb8 op = job.op;
    ForEachPixel(job, 1, [&](const uint8_t* s, const uint8_t* d, uint8_t* o) {
        Rgb8 source = TableColor(*s);
        Rgb8 destination = TableColor(*d);
        *o = InverseIndex(channel(op.red, source.red, destination.red), channel(op.green, source.green, destination.green),
                          channel(op.blue, source.blue, destination.blue));
    });
}

template <typename ChannelFn>
void CombineDirect(const ArithmeticJob& job, ChannelFn channel) {
    const Rgb8 op = job.op;
    ForEachPixel(job, 3, [&](const uint8_t* s, const uint8_t* d, uint8_t* o) {
        o[0] = static_cast<uint8_t>(channel(op.blue, s[0], d[0]));
        o[1] = static_cast<uint8_t>(channel(op.green, s[1], d[1]));
        o[2] = static_cast<uint8_t>(channel(op.red, s[2], d[2]));
    });
}

// The weight of each channel is the operation colour itself: white keeps
// almost all of the source, black the destination.
int BlendChannel(int op, int s, int d) { return (op * s + (256 - op) * d) >> 8; }
int AddPinChannel(int op, int s, int d) { return std::min(op, s + d); }
int SubPinChannel(int op, int s, int d) { return std::max(s - d, op); }
int MaxChannel(int, int s, int d) { return std::max(s, d); }
int MinChannel(int, int s, int d) { return std::min(s, d); }

void BlendIndexed(const ArithmeticJob& job) { CombineIndexed(job, BlendChannel); }
void AddPinIndexed(const ArithmeticJob& job) { CombineIndexed(job, AddPinChannel); }
void SubPinIndexed(const ArithmeticJob& job) { CombineIndexed(job, SubPinChannel); }
void MaxIndexed(const ArithmeticJob& job) { CombineIndexed(job, MaxChannel); }
void MinIndexed(const ArithmeticJob& job) { CombineIndexed(job, MinChannel); }
void BlendDirect(const ArithmeticJob& job) { CombineDirect(job, BlendChannel); }
void AddPinDirect(const ArithmeticJob& job) { CombineDirect(job, AddPinChannel); }
void SubPinDirect(const ArithmeticJob& job) { CombineDirect(job, SubPinChannel); }
void MaxDirect(const ArithmeticJob& job) { CombineDirect(job, MaxChannel); }
void MinDirect(const ArithmeticJob& job) { CombineDirect(job, MinChannel); }

// Copies the source except where it is the operation colour exactly.
void TransparentIndexed(const ArithmeticJob& job) {
    uint8_t opIndex = job.opIndex;
    ForEachPixel(job, 1, [&](const uint8_t* s, const uint8_t* d, uint8_t* o) { *o = *s == opIndex ? *d : *s; });
}

void TransparentDirect(const ArithmeticJob& job) {
    const uint8_t op[3] = {static_cast<uint8_t>(job.op.blue), static_cast<uint8_t>(job.op.green),
                           static_cast<uint8_t>(job.op.red)};
    ForEachPixel(job, 3, [&](const uint8_t* s, const uint8_t* d, uint8_t* o) {
        std::memcpy(o, std::memcmp(s, op, 3) == 0 ? d : s, 3);
    });
}

using ArithmeticRoutine = void (*)(const ArithmeticJob&);

ArithmeticRoutine RoutineFor(int16_t mode, int16_t sourceBits) {
    if (sourceBits == 8) {
        switch (mode) {
        case kModeBlend: return BlendIndexed;
        case kModeAddPin: return AddPinIndexed;
        case kModeSubPin: return SubPinIndexed;
        case kModeTransparent: return TransparentIndexed;
        case kModeAdMax: return MaxIndexed;
        case kModeAdMin: return MinIndexed;
        default: return nullptr;
        }
    }
    if (sourceBits == 24) {
        switch (mode) {
        case kModeBlend: return BlendDirect;
        case kModeAddPin: return AddPinDirect;
        case kModeSubPin: return SubPinDirect;
        case kModeTransparent: return TransparentDirect;
        case kModeAdMax: return MaxDirect;
        case kModeAdMin: return MinDirect;
        default: return nullptr;
        }
    }
    return nullptr;
}

// At 24 bits the source column counts in the destination only at
// magnification 1; without a card window nothing is magnified.
bool IsUnmagnified() {
    ObjectHandle frameView = CardWindowFrameView();
    return !frameView || Send(frameView, msgGetScale) == 1;
}

}  // namespace

void ApplyArithmeticMode(PixelBits* destination, int dx, int dy, intptr_t, intptr_t, PixelBits* source,
                         PixelBits* mask, int sourceX, int sourceY, int w, int h, int16_t mode) {
    if (!destination || !source || !destination->dc || w <= 0 || h <= 0) return;
    DibImage maskImage;
    DibImage destinationImage;
    DibImage sourceImage;
    if (mask) ReadDibForArithmetic(mask, &maskImage);
    ReadDibForArithmetic(destination, &destinationImage);
    ReadDibForArithmetic(source, &sourceImage);
    // A destination without a bitmap (a window's DC) has no pixels to read:
    // nothing is drawn, rather than a black block of zero output.
    if (!sourceImage.pixels || !destinationImage.pixels) return;
    // The output is a w x h DIB of the source's depth, rows padded as GDI
    // reads them.
    int32_t outputStride = DibStride(w, sourceImage.bitsPerPixel);
    int32_t outputSize = outputStride * h;
    uint8_t* output = static_cast<uint8_t*>(AllocatePointer(outputSize));
    if (!output) return;
    int32_t width = std::min(w, destinationImage.width);
    int32_t height = std::min(h, destinationImage.height);
    int32_t heightOver = std::max(h - destinationImage.height, 0);
    int32_t widthOver = std::max(w - destinationImage.width, 0);
    int32_t columnOffset = std::max(ArithmeticColumnOffset - heightOver, 0);
    int32_t rowOffset = std::max(ArithmeticRowOffset - widthOver, 0);
    ArithmeticJob job{};
    job.source = &sourceImage;
    job.destination = &destinationImage;
    job.mask = maskImage.pixels ? &maskImage : nullptr;
    job.output = output;
    job.outputStride = outputStride;
    job.x = sourceX;
    job.width = width;
    job.height = height;
    job.sourceRowBase = std::max(sourceImage.height - (sourceY + height), 0);
    job.destinationRowBase = std::max(destinationImage.height - (sourceY + height + rowOffset), 0);
    bool addsSourceColumn = sourceImage.bitsPerPixel == 8 || IsUnmagnified();
    job.destinationColumn = columnOffset + (addsSourceColumn ? sourceX : 0);
    job.op = TableColor(ArithmeticColorIndex);
    job.opIndex = static_cast<uint8_t>(ArithmeticColorIndex);
    if (ArithmeticRoutine routine = RoutineFor(mode, sourceImage.bitsPerPixel)) routine(job);
    BITMAPINFOHEADER& header = sourceImage.header.header;
    header.biWidth = w;
    header.biHeight = h;
    header.biSizeImage = static_cast<DWORD>(outputSize);
    StretchDIBits(destination->dc, dx, dy, w, h, 0, 0, w, h, output, reinterpret_cast<BITMAPINFO*>(&sourceImage.header),
                  DIB_RGB_COLORS, SRCCOPY);
    FreePointer(output);
}
