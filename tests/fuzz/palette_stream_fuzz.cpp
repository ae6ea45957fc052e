// tests/fuzz/palette_stream_fuzz.cpp: the palette's stored form, as a
// palette card object keeps it. The input is the stream. A refused stream
// leaves the palette as it was; a taken one has its changeable range inside
// its entries, writes back a form that reads again to the same bytes, and
// takes the set operations, realizing and installing without fault.
#include <vector>

#include "core/memory/failure.h"
#include "paint/paint.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

std::vector<uint8_t> Written(ObjectHandle palette) {
    auto length = static_cast<int32_t>(Send(palette, msgWriteObjectStream, 1, nullptr, 0));
    Handle block = AllocateHandle(length);
    FuzzCheck(block != nullptr);
    FuzzCheck(Send(palette, msgWriteObjectStream, 0, block, 0) == length);
    const auto* bytes = static_cast<const uint8_t*>(HandleData(block));
    std::vector<uint8_t> written(bytes, bytes + HandleSize(block));
    FreeHandle(block);
    return written;
}

intptr_t Read(ObjectHandle palette, const uint8_t* data, size_t size) {
    Handle block = AllocateHandle(static_cast<int32_t>(size));
    FuzzCheck(block != nullptr);
    if (size > 0) MoveBytes(data, HandleData(block), static_cast<int32_t>(size));
    intptr_t answer = Send(palette, msgReadObjectStream, block, 0, 0, 0, static_cast<intptr_t>(size));
    FreeHandle(block);
    return answer;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    GraphicsStartup();
    GraphicsObjectsStartup();
    InitObjectRuntime();
    FuzzCheck(CreateRootClass() != nullptr);
    FuzzCheck(RegisterPaletteClass() != nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    ObjectHandle palette = NewObject(kPaletteClassCode);
    FuzzCheck(palette != nullptr);
    const std::vector<uint8_t> before = Written(palette);
    intptr_t answer = Read(palette, data, size);
    FuzzCheck(answer == 0 || answer == 1);
    if (answer == 0) {
        FuzzCheck(Written(palette) == before);
        Send(palette, msgDispose);
        return 0;
    }
    const auto count = static_cast<int32_t>(Send(palette, msgGetColorCount));
    const auto first = static_cast<int32_t>(Send(palette, msgGetFirstColor));
    const auto reserved = static_cast<int32_t>(Send(palette, msgGetReservedColors));
    FuzzCheck(count >= 0 && count <= kPaletteEntryCount);
    FuzzCheck(first >= 0 && reserved >= 0 && first + reserved <= count);
    const std::vector<uint8_t> written = Written(palette);
    FuzzCheck(written.size() == static_cast<size_t>(28 + 4 * count));
    ObjectHandle again = NewObject(kPaletteClassCode);
    FuzzCheck(again != nullptr);
    FuzzCheck(Read(again, written.data(), written.size()) == 1);
    FuzzCheck(Written(again) == written);
    Send(again, msgDispose);

    // Exactly count source entries: a copy that reads past them is caught.
    std::vector<uint8_t> source(static_cast<size_t>(4 * count), 0x5A);
    Send(palette, msgSetColorRange, first - 2, count, source.data());
    Send(palette, msgSetColorRange, count - reserved - 1, count, source.data());
    for (int32_t index : {-1, first, count - reserved - 1, count}) {
        Send(palette, msgSetColorEntry, index, source.data());
    }
    RunProtected([&] { Send(palette, msgRealize, 1, 1); });
    Send(palette, msgUpdateSystemPalette);
    Send(palette, msgDispose);
    return 0;
}
