// graphics/fonts/font_chunk.cpp: the stored form of a font map, a stack's "FONT"
// chunk content.
//   OFFSET  SIZE  FIELD
//      0      2   version, 1
//      2      2   0
//      4          entries, in the map's name order, numbers 0 and 1 left out:
//     +0      4   font number, sign-extended from 16 bits
//     +4      4   carried value, kept for the stack unchanged
//     +8      4   reserved, written as 0, ignored on reading
//    +12      1   name length n
//    +13      n   name, then zero bytes, so that length byte, name and
//                 padding take (n + 4) rounded down to a multiple of 4
// An entry is thus 16 + 4 * (n div 4) bytes. Numbers are big-endian.
//
// The content comes from a stack file: reading checks each entry against the
// content's end before reading it and stops at the first damaged entry,
// keeping the entries before it.
#include <algorithm>
#include <cstdio>

#include "core/bytes/byte_stream.h"
#include "core/error_codes.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/bytes/pascal_string.h"
#include "core/lists/record_list.h"
#include "core/sjis/sjis_text.h"
#include "graphics/fonts/fonts_internal.h"

namespace {

constexpr uint16_t kChunkVersion = 1;
constexpr int32_t kHeaderBytes = 4;
constexpr int32_t kEntryFixedBytes = 12;       // number, carried value, reserved
constexpr int32_t kShortestEntryBytes = 13;    // the fixed part and a length byte
// A map's entry list is a RecordList, whose slot numbers are 16-bit; the
// stored entries are limited so that the known fonts always fit beside them.
constexpr int32_t kStoredEntryLimit = 16384;

int32_t NameAreaBytes(int32_t length)
{
    return (length + 4) & ~3;
}

// The bytes of name kept within maximum: a double-byte character that would
// not fit whole goes, so the kept name never ends in a lone lead byte.
uint8_t WholeCharacterLength(const uint8_t* name, int32_t maximum)
{
    int32_t kept = 0;
    while (kept < name[0]) {
        const int32_t step = IsDbcsLeadByte(name[1 + kept]) && kept + 1 < name[0] ? 2 : 1;
        if (kept + step > maximum) {
            break;
        }
        kept += step;
    }
    return static_cast<uint8_t>(kept);
}

// The one place damage is reported: in debug builds it names the line that saw it.
bool ChunkDamage(StoredFontReader& reader, int16_t status, int line)
{
#ifndef NDEBUG
    std::fprintf(stderr, "font table damaged (%s:%d)\n", __FILE__, line);
#else
    (void)line;
#endif
    reader.status = status;
    reader.position = reader.end;
    return false;
}
#define QRV_FONT_CHUNK_DAMAGE(reader, status) ChunkDamage(reader, status, __LINE__)

}  // namespace

void StartStoredFontReader(StoredFontReader& reader, Handle content)
{
    reader.content = content;
    reader.position = 0;
    reader.end = content != nullptr ? HandleSize(content) : 0;
    reader.status = kFontChunkWhole;
    reader.entriesRead = 0;
    if (reader.end == 0) {
        return;
    }
    if (reader.end < kHeaderBytes) {
        QRV_FONT_CHUNK_DAMAGE(reader, kFontChunkShortHeader);
        return;
    }
    reader.position = kHeaderBytes;
}

bool ReadStoredFontEntry(StoredFontReader& reader, FontMapEntry* entry)
{
    const int32_t remaining = reader.end - reader.position;
    if (remaining <= 0) {
        return false;
    }
    if (remaining < kShortestEntryBytes) {
        return QRV_FONT_CHUNK_DAMAGE(reader, kFontChunkShortEntry);
    }
    if (reader.entriesRead >= kStoredEntryLimit) {
        return QRV_FONT_CHUNK_DAMAGE(reader, kFontChunkTooManyEntries);
    }
    const int32_t start = reader.position;
    uint8_t length = 0;
    int32_t at = start + kEntryFixedBytes;
    StreamReadByte(reader.content, &at, &length);
    if (1 + length > remaining - kEntryFixedBytes) {
        return QRV_FONT_CHUNK_DAMAGE(reader, kFontChunkNameOverrun);
    }
    uint32_t number = 0;
    uint32_t carried = 0;
    at = start;
    StreamReadBe32(reader.content, &at, &number);
    StreamReadBe32(reader.content, &at, &carried);
    at += 4 + 1;
    PascalString name;
    name[0] = length;
    StreamReadBytes(reader.content, &at, length, name + 1);

    *entry = FontMapEntry{};
    entry->number = static_cast<int16_t>(number & 0xFFFF);
    entry->family = kNoFontFamily;
    name[0] = WholeCharacterLength(name, kFontNameMaximum);
    CopyPascal(name, entry->name, kFontNameMaximum);
    entry->carried = carried;
    ++reader.entriesRead;
    // A last entry without its padding is whole; the reading ends after it.
    reader.position = std::min(reader.end, start + kEntryFixedBytes + NameAreaBytes(length));
    return true;
}

Handle BuildStoredFontTable(Handle entries)
{
    const uint8_t wasFatal = SetMemoryFatalMode(0);
    Handle table = AllocateHandle(kHeaderBytes);
    if (table == nullptr) {
        SetMemoryFatalMode(wasFatal);
        return nullptr;
    }
    int32_t position = 0;
    StreamWriteBe16(table, &position, kChunkVersion, 0);
    StreamWriteBe16(table, &position, 0, 0);
    FontMapEntry entry;
    for (int16_t slot = RecordListFirst(entries); slot != -1; slot = RecordListNext(entries, slot)) {
        RecordListGet(entries, slot, &entry);
        if (entry.number == kSystemFontNumber || entry.number == kApplicationFontNumber) {
            continue;
        }
        const int32_t length = entry.name[0];
        const int32_t area = NameAreaBytes(length);
        // Appending stops at the first entry the handle cannot grow for.
        if (ResizeHandle(table, position + kEntryFixedBytes + area) != kNoError) {
            break;
        }
        const uint8_t zeros[4] = {};
        StreamWriteBe32(table, &position, static_cast<uint32_t>(static_cast<int32_t>(entry.number)), 0);
        StreamWriteBe32(table, &position, entry.carried, 0);
        StreamWriteBe32(table, &position, 0, 0);
        StreamWriteBytes(table, &position, 1 + length, entry.name, 0);
        StreamWriteBytes(table, &position, area - 1 - length, zeros, 0);
    }
    SetMemoryFatalMode(wasFatal);
    return table;
}
