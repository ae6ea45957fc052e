// stack/font_table.cpp: the byte form of a stack's stored font table, the
// FONT chunk's content. The font manager (graphics/fonts/fonts.h) builds and
// reads the table a stack keeps; these helpers write and read its entries
// one by one for the host services.
#include <cstring>

#include "stack/stack_internal.h"

namespace {

constexpr int32_t kVersionBytes = 4;
constexpr int32_t kEntryFixedBytes = 12;

}  // namespace

int32_t FontTableEntrySize(int32_t nameLength) { return kEntryFixedBytes + ((nameLength + 4) & ~3); }

int32_t WriteFontTableVersion(Handle table) {
    if (table == nullptr || ResizeHandle(table, kVersionBytes) != 0) return 0;
    auto* bytes = static_cast<uint8_t*>(HandleData(table));
    WriteBe16(bytes, 1);
    WriteBe16(bytes + 2, 0);
    return kVersionBytes;
}

bool AppendFontTableEntry(Handle table, int32_t* offset, const StoredFontTableEntry& entry) {
    if (table == nullptr || offset == nullptr || *offset != HandleSize(table)) return false;
    int32_t length = entry.name[0] > kStoredFontNameMaximum ? kStoredFontNameMaximum : entry.name[0];
    int32_t size = FontTableEntrySize(length);
    if (ResizeHandle(table, *offset + size) != 0) return false;
    auto* at = static_cast<uint8_t*>(HandleData(table)) + *offset;
    std::memset(at, 0, static_cast<size_t>(size));
    WriteBe32(at, entry.number);
    WriteBe32(at + 4, entry.carried);
    WriteBe32(at + 8, entry.reserved);
    at[12] = static_cast<uint8_t>(length);
    std::memcpy(at + 13, entry.name + 1, static_cast<size_t>(length));
    *offset += size;
    return true;
}

int32_t ReadFontTableVersion(Handle table) {
    return table != nullptr && HandleSize(table) >= kVersionBytes ? kVersionBytes : 0;
}

bool ReadFontTableEntry(Handle table, int32_t* offset, StoredFontTableEntry* entry) {
    if (table == nullptr || offset == nullptr || entry == nullptr || *offset < 0) return false;
    int64_t size = HandleSize(table);
    if (*offset + int64_t{kEntryFixedBytes} + 1 > size) return false;
    const auto* at = static_cast<const uint8_t*>(HandleData(table)) + *offset;
    int32_t stored = at[12];
    if (*offset + int64_t{kEntryFixedBytes} + 1 + stored > size) return false;
    // A longer name than the entry's field holds is cut before it is copied.
    int32_t length = stored > kStoredFontNameMaximum ? kStoredFontNameMaximum : stored;
    entry->number = ReadBe32(at);
    entry->carried = ReadBe32(at + 4);
    entry->reserved = ReadBe32(at + 8);
    entry->name[0] = static_cast<uint8_t>(length);
    std::memcpy(entry->name + 1, at + 13, static_cast<size_t>(length));
    *offset += FontTableEntrySize(stored);
    return true;
}

bool FontTableHasData(Handle table) { return table != nullptr; }
bool FontTableReadable(Handle table) { return table != nullptr; }
