// tests/fuzz/field_styles_fuzz.cpp: a styled text field's stored style data
// from a stack file. The input gives a text (its length in the first byte)
// and then the style bytes; the reader either refuses them and leaves the
// record as it was, or takes them, and then the runs rise from 0 to the
// text's end, name existing styles, and the record lays out and measures.
#include <cstring>

#include "core/memory/memory.h"
#include "graphics/graphics.h"
#include "tests/fuzz/fuzz_environment.h"
#include "text/styled_field.h"
#include "text/text_internal.h"

namespace {

GraphicsPort gPort{};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    GraphicsStartup();
    GraphicsObjectsStartup();
    FontStartup();
    InitGraphicsPort(&gPort);
    InstallTextEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t textLength = std::min<size_t>(data[0], size - 1);
    const uint8_t* text = data + 1;
    const auto styleLength = static_cast<int32_t>(size - 1 - textLength);
    const CoordRect rect{0, 0, 200, 200};
    Handle record = NewStyledEditRecord(&rect, &rect);
    if (record == nullptr) return 0;
    engine::EditSetText(text, static_cast<int32_t>(textLength), record);
    Handle block = AllocateHandle(styleLength);
    if (block == nullptr) {
        engine::DisposeEditRecord(record);
        return 0;
    }
    if (styleLength > 0) std::memcpy(HandleData(block), text + textLength, static_cast<size_t>(styleLength));
    const int16_t runsBefore = StyleRecordOf(record)->runCount;
    if (ReadFieldStyleData(record, block, 0, styleLength)) {
        const EditStyleRecord* styles = StyleRecordOf(record);
        FuzzCheck(styles->runCount >= 1);
        FuzzCheck(styles->runs[0].start == 0);
        for (int16_t index = 0; index < styles->runCount; ++index) {
            FuzzCheck(styles->runs[index].styleIndex >= 0 && styles->runs[index].styleIndex < styles->styleCount);
            FuzzCheck(styles->runs[index + 1].start > styles->runs[index].start);
        }
        FuzzCheck(styles->runs[styles->runCount].start == textLength + 1);
        EditLineCount(record);
        EditLineHeight(0, record);
    } else {
        FuzzCheck(StyleRecordOf(record)->runCount == runsBefore);
    }
    FreeHandle(block);
    engine::DisposeEditRecord(record);
    return 0;
}
