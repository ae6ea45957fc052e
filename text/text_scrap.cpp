// text/text_scrap.cpp: the program's one text scrap, copying a selection to
// it and to the clipboard, and the clipboard form of a style scrap:
//   OFFSET    SIZE  FIELD
//      0        2   entry count n (signed)
//   2 + 20k     4   start of entry k, from the copied text's first character
//   6 + 20k     2   line height (signed)
//   8 + 20k     2   ascent (signed)
//  10 + 20k     2   font number
//  12 + 20k     1   face bits
//  13 + 20k     1   reserved, 0
//  14 + 20k     2   size (signed)
//  16 + 20k     6   red, green, blue (16 bits each)
// Numbers are little-endian. A reader measures line height and ascent again
// and uses only the low 16 bits of a start.
#include <algorithm>
#include <vector>

#include "core/bytes/byte_order.h"
#include "core/system/clipboard.h"
#include "text/text_internal.h"

namespace {

constexpr int32_t kStylHeaderSize = 2;
constexpr int32_t kStylEntrySize = 20;

Handle gScrap = nullptr;
int16_t gScrapLength = 0;

void PutLe16(std::vector<uint8_t>& out, int32_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

}  // namespace

Handle TextScrapHandle() {
    if (gScrap == nullptr) engine::InitTextScrap();
    return gScrap;
}

int16_t TextScrapLength() { return gScrapLength; }

void SetTextScrapLength(int16_t length) { gScrapLength = std::max<int16_t>(length, 0); }

namespace engine {

void InitTextScrap() {
    if (gScrap != nullptr) FreeHandle(gScrap);
    gScrap = AllocateHandle(0);
    gScrapLength = 0;
}

int16_t LoadTextScrapFromClipboard() {
    Handle scrap = TextScrapHandle();
    intptr_t system = 0;
    const int32_t size = ReadClipboardData(scrap, kTextScrap, &system);
    if (size < 0 || HandleSize(scrap) < size) {
        gScrapLength = 0;
        return static_cast<int16_t>(size < 0 ? size : 0);
    }
    gScrapLength = static_cast<int16_t>(std::min<int32_t>(size, kMaxEditTextLength));
    return 0;
}

}  // namespace engine

int16_t SaveTextScrapToClipboard() {
    Handle scrap = TextScrapHandle();
    LockHandle(scrap);
    const int16_t result = WriteClipboardData(gScrapLength, kTextScrap, HandleData(scrap));
    UnlockHandle(scrap);
    return result;
}

Handle StyleScrapToClipboardForm(Handle scrap) {
    const StyleScrap* styles = ScrapOf(scrap);
    std::vector<uint8_t> out;
    PutLe16(out, styles->count);
    for (int16_t k = 0; k < styles->count; ++k) {
        const StyleScrapEntry& entry = styles->entries[k];
        PutLe16(out, entry.start & 0xFFFF);
        PutLe16(out, (entry.start >> 16) & 0xFFFF);
        PutLe16(out, entry.style.lineHeight);
        PutLe16(out, entry.style.ascent);
        PutLe16(out, entry.style.fontNumber);
        out.push_back(entry.style.face);
        out.push_back(0);
        PutLe16(out, entry.style.size);
        PutLe16(out, entry.style.color.red);
        PutLe16(out, entry.style.color.green);
        PutLe16(out, entry.style.color.blue);
    }
    return HandleFromBytes(out.data(), static_cast<int32_t>(out.size()));
}

Handle StyleScrapFromClipboardForm(const uint8_t* bytes, int32_t size) {
    if (bytes == nullptr || size < kStylHeaderSize) return nullptr;
    const int16_t count = static_cast<int16_t>(ReadLe16(bytes));
    // A count the data does not hold is damage: no styles rather than a guess.
    if (count < 0 || kStylHeaderSize + count * kStylEntrySize > size) return nullptr;
    Handle scrap = AllocateClearedHandle(StyleScrapSize(std::max<int16_t>(count, 1)));
    if (scrap == nullptr) return nullptr;
    ScrapOf(scrap)->count = count;
    for (int16_t k = 0; k < count; ++k) {
        const uint8_t* at = bytes + kStylHeaderSize + k * kStylEntrySize;
        TextStyle style{};
        style.fontNumber = static_cast<int16_t>(ReadLe16(at + 8));
        style.face = at[10];
        style.size = static_cast<int16_t>(ReadLe16(at + 12));
        style.color = ColorRgb{ReadLe16(at + 14), ReadLe16(at + 16), ReadLe16(at + 18)};
        ApplyTextStyleToPort(style, false);
        GetPortLineMetrics(&style.lineHeight, &style.ascent, nullptr);
        ScrapOf(scrap)->entries[k] = StyleScrapEntry{ReadLe16(at), style};
    }
    return scrap;
}

void EditCopySelection(Handle record) {
    const EditRecord* r = EditFields(record);
    const uint16_t start = r->selectionStart;
    const uint16_t end = r->selectionEnd;
    Handle scrap = TextScrapHandle();
    if (SetHandleBytes(EditTextBytes(record) + start, scrap, end - start) == 0) {
        gScrapLength = static_cast<int16_t>(end - start);
    }
    if (!IsStyledEdit(record)) return;
    ClearClipboard();
    if (start != end) {
        Handle styles = EditSelectionStyleScrap(record);
        if (styles != nullptr) {
            Handle form = StyleScrapToClipboardForm(styles);
            if (form != nullptr) {
                WriteClipboardData(HandleSize(form), kStyleScrap, HandleData(form));
                FreeHandle(form);
            }
            FreeHandle(styles);
        }
    }
    SaveTextScrapToClipboard();
}

void EditCutSelection(Handle record) {
    EditCopySelection(record);
    EditDeleteSelection(record);
}
