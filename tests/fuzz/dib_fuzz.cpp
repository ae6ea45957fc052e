// tests/fuzz/dib_fuzz.cpp: device-independent bitmaps as GDI reads them. The
// input gives a BITMAPINFOHEADER, the call and its numbers, then the colour
// table and the rows. The calls know no buffer sizes, so the target gives
// each the buffers its header describes (the header area of biSize bytes, a
// full colour table, every row of the image), and nothing more: GDI must
// read and write only inside them. Images of more than 1 MB of rows go
// only to the calls that read no rows.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

constexpr uint32_t kMaxHeaderArea = 4096;
constexpr uint64_t kMaxRowBytes = 1 << 20;
constexpr int kCanvasSide = 32;
constexpr size_t kColorTableBytes = 256 * 4;

HDC gScreen = nullptr;
HDC gCanvas = nullptr;
HBITMAP gCanvasBitmap = nullptr;

// The bytes of `rows` rows of the header's width at its bit count; 0 when
// the header gives no sensible row.
uint64_t RowBytes(const BITMAPINFOHEADER& header, uint64_t rows) {
    if (header.biWidth <= 0 || header.biBitCount == 0) return 0;
    uint64_t stride = (uint64_t {static_cast<uint32_t>(header.biWidth)} * header.biBitCount + 31) / 32 * 4;
    return stride * rows;
}

uint64_t HeightOf(const BITMAPINFOHEADER& header) {
    int64_t height = header.biHeight;
    return static_cast<uint64_t>(height < 0 ? -height : height);
}

// Mostly near the small images and canvas, sometimes anywhere.
int Coordinate(FuzzedDataProvider& input) {
    return input.ConsumeBool() ? input.ConsumeIntegral<int16_t>() : input.ConsumeIntegralInRange(-8, 64);
}

UINT ScanNumber(FuzzedDataProvider& input) {
    return input.ConsumeBool() ? input.ConsumeIntegralInRange<UINT>(0, 70000) : input.ConsumeIntegralInRange<UINT>(0, 40);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    gScreen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    gCanvas = CreateCompatibleDC(gScreen);
    gCanvasBitmap = CreateCompatibleBitmap(gScreen, kCanvasSide, kCanvasSide);
    SelectObject(gCanvas, gCanvasBitmap);
    FuzzCheck(gScreen != nullptr && gCanvas != nullptr && gCanvasBitmap != nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x40000) return 0;
    FuzzedDataProvider input(data, size);
    BITMAPINFOHEADER header {};
    std::vector<uint8_t> headerBytes = input.ConsumeBytes<uint8_t>(sizeof header);
    headerBytes.resize(sizeof header);
    std::memcpy(&header, headerBytes.data(), sizeof header);
    if (header.biSize > kMaxHeaderArea) return 0;
    const int call = input.ConsumeIntegralInRange(0, 4);
    const UINT usage = input.ConsumeIntegralInRange<UINT>(0, 2);
    const UINT startScan = ScanNumber(input);
    const UINT scanCount = ScanNumber(input);
    const int x = Coordinate(input), y = Coordinate(input), width = Coordinate(input), height = Coordinate(input);
    const int sourceX = Coordinate(input), sourceY = Coordinate(input);
    const int sourceWidth = Coordinate(input), sourceHeight = Coordinate(input);
    const auto rop = input.ConsumeIntegral<DWORD>();

    // The header area, then a whole colour table.
    std::vector<uint8_t> infoBytes(std::max<size_t>(header.biSize, sizeof header) + kColorTableBytes);
    std::memcpy(infoBytes.data(), &header, sizeof header);
    std::vector<uint8_t> rest = input.ConsumeBytes<uint8_t>(infoBytes.size() - sizeof header);
    if (!rest.empty()) std::memcpy(infoBytes.data() + sizeof header, rest.data(), rest.size());
    auto* info = reinterpret_cast<BITMAPINFO*>(infoBytes.data());

    const uint64_t rowBytes = RowBytes(header, HeightOf(header));
    if (rowBytes > kMaxRowBytes || rowBytes == 0) {
        if (HBITMAP bitmap = CreateDIBitmap(gScreen, &info->bmiHeader, 0, nullptr, info, usage)) DeleteObject(bitmap);
        GetDIBits(gScreen, gCanvasBitmap, startScan, scanCount, nullptr, info, usage);
        return 0;
    }
    std::vector<uint8_t> bits = input.ConsumeRemainingBytes<uint8_t>();
    bits.resize(rowBytes);
    switch (call) {
    case 0:
        if (HBITMAP bitmap = CreateDIBitmap(gScreen, &info->bmiHeader, CBM_INIT, bits.data(), info, usage)) {
            DeleteObject(bitmap);
        }
        break;
    case 1: {
        int moved = SetDIBits(gScreen, gCanvasBitmap, startScan, scanCount, bits.data(), info, usage);
        FuzzCheck(moved >= 0 && static_cast<uint64_t>(moved) <= HeightOf(header));
        break;
    }
    case 2: {
        // Written back: the header's rows, or the canvas's where it gives none.
        BITMAPINFOHEADER asked = info->bmiHeader;
        if (asked.biWidth <= 0) asked.biWidth = kCanvasSide;
        if (asked.biHeight == 0) asked.biHeight = kCanvasSide;
        uint64_t rows = std::min<uint64_t>(scanCount, HeightOf(asked));
        uint64_t outBytes = RowBytes(asked, rows);
        if (outBytes > kMaxRowBytes) break;
        std::vector<uint8_t> out(std::max<uint64_t>(outBytes, 1));
        GetDIBits(gScreen, gCanvasBitmap, startScan, scanCount, out.data(), info, usage);
        break;
    }
    case 3:
        SetDIBitsToDevice(gCanvas, x, y, width, height, sourceX, sourceY, startScan, scanCount, bits.data(), info,
                          usage);
        break;
    default:
        StretchDIBits(gCanvas, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, bits.data(), info,
                      usage, rop);
        break;
    }
    return 0;
}
