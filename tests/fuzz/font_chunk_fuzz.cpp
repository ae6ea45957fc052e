// tests/fuzz/font_chunk_fuzz.cpp: a stack's "FONT" chunk that may be damaged,
// read into a font map. The input is the chunk content, read whole and
// through an offset and length that reach past the data. Reading ends in one
// of the chunk statuses; the map made writes a table that reads back whole
// and writes the same bytes again, and names every number it is asked for
// within the name limit.
#include <cstring>
#include <vector>

#include "core/bytes/byte_order.h"
#include "core/memory/memory.h"
#include "graphics/graphics.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

std::vector<uint8_t> WrittenTable(FontMap map) {
    const int32_t length = WriteFontTable(map, true, nullptr, 0);
    FuzzCheck(length >= 4);
    Handle destination = AllocateClearedHandle(length);
    FuzzCheck(destination != nullptr);
    FuzzCheck(WriteFontTable(map, false, destination, 0) == length);
    const auto* bytes = static_cast<const uint8_t*>(HandleData(destination));
    std::vector<uint8_t> table(bytes, bytes + length);
    FreeHandle(destination);
    return table;
}

void CheckNames(FontMap map, const uint8_t* data, size_t size) {
    SetCurrentFontMap(map);
    std::vector<int16_t> numbers = {0, 1, 2, 3, 4, 21, 16384, -1};
    for (size_t at = 4; at + 13 <= size && numbers.size() < 24; at += 16) {
        numbers.push_back(static_cast<int16_t>(ReadBe32(data + at) & 0xFFFF));
    }
    for (int16_t number : numbers) {
        uint8_t name[256];
        std::memset(name, 0xEE, sizeof name);
        FontNameFromNumber(0, number, name);
        FuzzCheck(name[0] <= kFontNameMaximum);
        int16_t found = 0;
        if (name[0] > 0) FuzzCheck(FontNumberFromName(0, name, &found));
    }
    ApplicationFontNumber(0);
    SetCurrentFontMap(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    GraphicsStartup();
    GraphicsObjectsStartup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x20000) return 0;
    Handle chunk = HandleFromBytes(data, static_cast<int32_t>(size));
    if (chunk == nullptr) return 0;
    const auto length = static_cast<int32_t>(size);

    FontMap map = NewFontMap(chunk, 0, length);
    const int16_t status = LastFontChunkStatus();
    FuzzCheck(map != nullptr);
    FuzzCheck(status >= kFontChunkWhole && status <= kFontChunkTooManyEntries && status != kFontChunkPastBlock);
    const std::vector<uint8_t> table = WrittenTable(map);
    CheckNames(map, data, size);
    DisposeFontMap(map);

    // What the map wrote is a whole chunk that writes itself again.
    Handle written = HandleFromBytes(table.data(), static_cast<int32_t>(table.size()));
    FuzzCheck(written != nullptr);
    FontMap again = NewFontMap(written, 0, static_cast<int32_t>(table.size()));
    FuzzCheck(LastFontChunkStatus() == kFontChunkWhole);
    FuzzCheck(WrittenTable(again) == table);
    DisposeFontMap(again);
    FreeHandle(written);

    // A table said to reach past the data is read as far as the data goes.
    for (int32_t offset : {0, 2, length, length + 1, -1}) {
        FontMap cut = NewFontMap(chunk, offset, length + 8);
        FuzzCheck(cut != nullptr && LastFontChunkStatus() == kFontChunkPastBlock);
        DisposeFontMap(cut);
    }
    FreeHandle(chunk);
    return 0;
}
