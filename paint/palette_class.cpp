// paint/palette_class.cpp: the palette class 'Pale', 256 entries in the
// palette-entry layout {red, green, blue, flags} that the program can make
// the system's logical palette. Its kind holds entries at both ends for
// fixed or static colours; the rest can be changed. The class record keeps
// the one installed palette.
//
// The stored form, numbers big-endian, offsets from the position:
//   OFFSET  SIZE  FIELD
//      0      4   code "Pale"
//      4      4   format version, 4 when written
//      8      4   total length, 28 + 4 x count
//     12      4   count
//     16      4   first changeable entry
//     20      4   entries reserved at the end
//     24      4   kind
//     28  4 x count  the entries: red, green, blue, flags
// Version 5 and later put the oldest version able to read the data (4 or
// less) after the version and a header length after the total length;
// version 5 has its entries after the kind (offset 36), version 6 and later
// at the header length.
#include <algorithm>
#include <cstring>
#include <vector>

#include "paint/paint_internal.h"

namespace {

constexpr uint16_t kPaletteMethodHint = 23;
constexpr int32_t kEntryBytes = 4;
constexpr int32_t kWrittenVersion = 4;
constexpr int32_t kVersionWithHeaderLength = 5;
constexpr int32_t kVersionWithEntriesAtHeader = 6;
constexpr int32_t kFieldsBytes = 28;  // through the kind, version 4
constexpr int32_t kLongFieldsBytes = 36;  // through the kind, version 5 on
constexpr int32_t kColorTableRecordHeader = 8;  // a 32-bit and a 16-bit field, the count
constexpr int32_t kColorTableRecordEntry = 8;  // value, red, green, blue

struct PaletteClassRecord {
    ClassRecord base;
    ObjectHandle installedPalette;  // null while none is
};

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

PaletteClassRecord* PaletteClass() { return reinterpret_cast<PaletteClassRecord*>(LookUpClass(kPaletteClassCode)); }

ObjectHandle InstalledPalette() {
    PaletteClassRecord* record = PaletteClass();
    return record != nullptr ? record->installedPalette : nullptr;
}

void SetInstalledPalette(ObjectHandle palette) {
    PaletteClassRecord* record = PaletteClass();
    if (record != nullptr) record->installedPalette = palette;
}

intptr_t SendToRoot(void* receiver, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0) {
    return MethodOfClassId(0, kRootClassCode, selector)(receiver, selector, a1, a2, 0, 0, 0, 0, 0, 0);
}

// The entries block always holds 256 entries, whatever the count.
uint8_t* EntryAt(ObjectHandle palette, int32_t index) {
    return static_cast<uint8_t*>(HandleData(PaletteOf(palette)->entries)) + index * kEntryBytes;
}

bool IsChangeable(const PaletteObject& palette, int32_t index) {
    return index >= palette.first && index < palette.count - palette.reserved;
}

void SetEntryColor(ObjectHandle palette, int32_t index, uint8_t red, uint8_t green, uint8_t blue) {
    uint8_t* entry = EntryAt(palette, index);
    entry[0] = red;
    entry[1] = green;
    entry[2] = blue;
}

void NotifyColorsChanged(ObjectHandle palette) { Send(palette, msgNotifyDependents, kPaletteColorsChanged, 0); }

int16_t KindOfPlatform(int16_t platform) {
    return platform == kColorPlatformMacintosh ? kPaletteKindMacintosh : kPaletteKindWindows;
}

QRV_METHOD(PaletteInit) {
    ObjectHandle palette = Self(receiver);
    SendToRoot(receiver, msgInit);
    Handle entries = AllocateClearedHandle(kPaletteEntryCount * kEntryBytes);
    PaletteObject* fields = PaletteOf(palette);
    fields->attached = nullptr;
    fields->entries = entries;
    // Without its block a palette has no entries to read or change.
    fields->count = entries != nullptr ? kPaletteEntryCount : 0;
    fields->kind = -1;
    if (entries == nullptr) return kMemNotEnough;
    Send(palette, msgSetPaletteKind, KindOfPlatform(GetColorPlatform()));
    Send(palette, msgRealize, 1, 1);
    return 0;
}

QRV_METHOD(PaletteDispose) {
    ObjectHandle palette = Self(receiver);
    if (InstalledPalette() == palette) SetInstalledPalette(nullptr);
    Handle entries = PaletteOf(palette)->entries;
    PaletteOf(palette)->entries = nullptr;
    PaletteOf(palette)->count = 0;
    if (entries != nullptr) FreeHandle(entries);
    return SendToRoot(receiver, msgDispose);
}

// (object).
QRV_METHOD(PaletteAttach) {
    ObjectHandle palette = Self(receiver);
    auto object = reinterpret_cast<ObjectHandle>(a1);
    if (object == PaletteOf(palette)->attached) return 0;
    PaletteOf(palette)->attached = object;
    if (object != nullptr) Send(palette, msgAddDependent, object);
    return PaletteOf(palette)->kind;
}

// Applies the kind: its changeable range and its fixed entries.
QRV_METHOD(PaletteCommitChanges) {
    ObjectHandle palette = Self(receiver);
    PaletteObject* fields = PaletteOf(palette);
    switch (fields->kind) {
    case kPaletteKindMacintosh:
        fields->first = 1;
        fields->reserved = 1;
        SetEntryColor(palette, 0, 255, 255, 255);
        SetEntryColor(palette, kPaletteEntryCount - 1, 0, 0, 0);
        break;
    case kPaletteKindWindows:
        fields->first = kDefaultStaticColors / 2;
        fields->reserved = kDefaultStaticColors / 2;
        break;
    case kPaletteKindHalf:
        fields->first = 0;
        fields->reserved = kPaletteEntryCount / 2;
        for (int32_t index = kPaletteEntryCount / 2; index < kPaletteEntryCount; ++index) {
            SetEntryColor(palette, index, 0, 0, 0);
        }
        break;
    default: RaiseFailure(kScriptErrorUnknownType); break;
    }
    return 0;
}

// Entry i takes colour i when i is changeable and inside is set, or fixed
// and outside is set.
void TakeColors(ObjectHandle palette, const std::vector<ColorRgb>& colors, intptr_t outside, intptr_t inside) {
    const PaletteObject fields = *PaletteOf(palette);
    int32_t limit = std::min<int32_t>(fields.count, static_cast<int32_t>(colors.size()));
    for (int32_t index = 0; index < limit; ++index) {
        if ((IsChangeable(fields, index) ? inside : outside) == 0) continue;
        const ColorRgb& color = colors[static_cast<size_t>(index)];
        SetEntryColor(palette, index, static_cast<uint8_t>(color.red >> 8), static_cast<uint8_t>(color.green >> 8),
                      static_cast<uint8_t>(color.blue >> 8));
    }
    NotifyColorsChanged(palette);
}

// (colour table record handle, outside flag, inside flag). The record: a
// 32-bit and a 16-bit field, a 16-bit count, then 8-byte entries {value,
// red, green, blue}, 16-bit numbers in native order.
QRV_METHOD(PaletteSetColorsFromPalette) {
    auto record = reinterpret_cast<Handle>(a1);
    std::vector<ColorRgb> colors;
    if (record != nullptr && HandleSize(record) >= kColorTableRecordHeader) {
        const auto* bytes = static_cast<const uint8_t*>(HandleData(record));
        uint16_t count;
        std::memcpy(&count, bytes + 6, sizeof count);
        // Entries past the record's end are not there.
        int32_t held = (HandleSize(record) - kColorTableRecordHeader) / kColorTableRecordEntry;
        colors.resize(static_cast<size_t>(std::min<int32_t>(count, held)));
        for (size_t index = 0; index < colors.size(); ++index) {
            std::memcpy(&colors[index], bytes + kColorTableRecordHeader + index * kColorTableRecordEntry + 2,
                        sizeof(ColorRgb));
        }
    }
    TakeColors(Self(receiver), colors, a2, a3);
    return 0;
}

// (pointer to ColorRgbs, number of colours, outside flag, inside flag).
QRV_METHOD(PaletteSetColorsFromTable) {
    const auto* table = reinterpret_cast<const ColorRgb*>(a1);
    auto count = static_cast<int32_t>(a2);
    std::vector<ColorRgb> colors;
    if (table != nullptr && count > 0) colors.assign(table, table + count);
    TakeColors(Self(receiver), colors, a3, a4);
    return 0;
}

// (outside flag, inside flag): the kind's standard colours. A raise returns
// when no frame is pushed: nothing then goes on with a missing table.
QRV_METHOD(PaletteRealize) {
    ObjectHandle palette = Self(receiver);
    Send(palette, msgCommitChanges, 0);
    int16_t tableId = 0;
    switch (PaletteOf(palette)->kind) {
    case kPaletteKindMacintosh: tableId = kMacintoshColorTableId; break;
    case kPaletteKindWindows: tableId = kWindowsColorTableId; break;
    default: RaiseFailure(kScriptErrorUnknownType); return 0;
    }
    Handle table = LoadColorTableResource(tableId);
    if (table == nullptr) {
        RaiseFailure(kScriptErrorPointerNotAllocated);
        return 0;
    }
    // Copied out, so that a failure while the colours are set leaks nothing.
    const auto* rgb = static_cast<const ColorRgb*>(HandleData(table));
    std::vector<ColorRgb> colors(rgb, rgb + HandleSize(table) / static_cast<int32_t>(sizeof(ColorRgb)));
    FreeHandle(table);
    Send(palette, msgSetColorsFromTable, colors.data(), static_cast<int32_t>(colors.size()), a1, a2);
    return 0;
}

QRV_METHOD(PaletteEndOfScript) {
    Send(Self(receiver), msgRealize, 1, 1);
    return 0;
}

QRV_METHOD(PaletteGetColorCount) { return PaletteOf(Self(receiver))->count; }
QRV_METHOD(PaletteGetFirstColor) { return PaletteOf(Self(receiver))->first; }
QRV_METHOD(PaletteGetReservedColors) { return PaletteOf(Self(receiver))->reserved; }
QRV_METHOD(PaletteGetKind) { return PaletteOf(Self(receiver))->kind; }

// (kind). The entries outside the new changeable range take the standard
// colours; the changeable ones stay.
QRV_METHOD(PaletteSetKind) {
    ObjectHandle palette = Self(receiver);
    auto kind = static_cast<int16_t>(a1);
    if (kind == PaletteOf(palette)->kind) return 0;
    PaletteOf(palette)->kind = kind;
    Send(palette, msgCommitChanges, 0);
    Send(palette, msgRealize, 1, 0);
    NotifyColorsChanged(palette);
    return 1;
}

// (index, number): a pointer to the entry, valid until the block moves.
QRV_METHOD(PaletteGetColorRange) {
    ObjectHandle palette = Self(receiver);
    int64_t index = static_cast<int32_t>(a1);
    int64_t number = static_cast<int32_t>(a2);
    if (index < 0 || index + number > PaletteOf(palette)->count) {
        RaiseFailure(kScriptErrorChunkDimension);
        return 0;
    }
    return reinterpret_cast<intptr_t>(EntryAt(palette, static_cast<int32_t>(index)));
}

// (index).
QRV_METHOD(PaletteGetColorEntry) {
    ObjectHandle palette = Self(receiver);
    auto index = static_cast<int32_t>(a1);
    if (index < 0 || index >= PaletteOf(palette)->count) {
        RaiseFailure(kScriptErrorChunkDimension);
        return 0;
    }
    return reinterpret_cast<intptr_t>(EntryAt(palette, index));
}

// (index, number, pointer to number entries): only the changeable entries
// take them.
QRV_METHOD(PaletteSetColorRange) {
    ObjectHandle palette = Self(receiver);
    const PaletteObject fields = *PaletteOf(palette);
    const auto givenIndex = static_cast<int32_t>(a1);
    int64_t index = givenIndex;
    int64_t number = static_cast<int32_t>(a2);
    const auto* source = reinterpret_cast<const uint8_t*>(a3);
    int64_t skipped = 0;
    if (index < fields.first) {
        // The source entries skipped are not copied either: the copy would
        // read past the entries given.
        skipped = fields.first - index;
        number -= skipped;
        index = fields.first;
    }
    int64_t end = fields.count - fields.reserved;
    if (index + number > end) number = end - index;
    if (number > 0 && source != nullptr) {
        std::memcpy(EntryAt(palette, static_cast<int32_t>(index)), source + skipped * kEntryBytes,
                    static_cast<size_t>(number * kEntryBytes));
    }
    NotifyColorsChanged(palette);
    // An index outside the table has no entry to point at.
    if (givenIndex < 0 || givenIndex >= PaletteOf(palette)->count) return 0;
    return reinterpret_cast<intptr_t>(EntryAt(palette, givenIndex));
}

// (index, pointer to one entry).
QRV_METHOD(PaletteSetColorEntry) {
    ObjectHandle palette = Self(receiver);
    auto index = static_cast<int32_t>(a1);
    const auto* source = reinterpret_cast<const uint8_t*>(a2);
    if (!IsChangeable(*PaletteOf(palette), index) || source == nullptr) return 0;
    std::memcpy(EntryAt(palette, index), source, kEntryBytes);
    NotifyColorsChanged(palette);
    return reinterpret_cast<intptr_t>(EntryAt(palette, index));
}

QRV_METHOD(AnswerZero) { return 0; }

// (code, argument). The installed palette's new colours reach the system
// before its dependents hear of them.
QRV_METHOD(PaletteNotifyDependents) {
    ObjectHandle palette = Self(receiver);
    if (a1 == kPaletteColorsChanged && InstalledPalette() == palette) Send(palette, msgUpdateSystemPalette);
    return SendToRoot(receiver, msgNotifyDependents, a1, a2);
}

QRV_METHOD(PaletteUpdateSystemPalette) {
    ObjectHandle palette = Self(receiver);
    const PaletteObject fields = *PaletteOf(palette);
    Handle table = AllocateClearedHandle(std::max<int32_t>(fields.count, 0) * static_cast<int32_t>(sizeof(ColorRgb)));
    if (table == nullptr) return kMemNotEnough;
    auto* rgb = static_cast<ColorRgb*>(HandleData(table));
    for (int32_t index = 0; index < fields.count; ++index) {
        const uint8_t* entry = EntryAt(palette, index);
        rgb[index] = ColorRgb{static_cast<uint16_t>(entry[0] << 8), static_cast<uint16_t>(entry[1] << 8),
                              static_cast<uint16_t>(entry[2] << 8)};
    }
    SetPaletteFromColorTable(fields.count, table, 0, static_cast<int16_t>(fields.first + fields.reserved));
    FreeHandle(table);
    ObjectHandle previous = InstalledPalette();
    if (previous == palette) return 0;
    if (previous != nullptr && IsLiveObject(previous)) {
        Send(previous, msgNotifyDependents, kPaletteNoLongerInstalled, 0);
    }
    SetInstalledPalette(palette);
    Send(palette, msgNotifyDependents, kPaletteJustInstalled, 0);
    return 0;
}

QRV_METHOD(PaletteIsInstalled) { return InstalledPalette() == Self(receiver) ? 1 : 0; }

// (size-only flag, block, position).
QRV_METHOD(PaletteWriteObjectStream) {
    ObjectHandle palette = Self(receiver);
    const int32_t count = PaletteOf(palette)->count;
    const int32_t length = kFieldsBytes + kEntryBytes * count;
    if (a1 != 0) return length;
    auto block = reinterpret_cast<Handle>(a2);
    auto position = static_cast<int32_t>(a3);
    if (block == nullptr || position < 0) return 0;
    // Never written past the block: one too short is grown first.
    if (HandleSize(block) < static_cast<int64_t>(position) + length &&
        ResizeHandle(block, position + length) != kNoError) {
        return 0;
    }
    const PaletteObject fields = *PaletteOf(palette);
    uint8_t* at = static_cast<uint8_t*>(HandleData(block)) + position;
    WriteBe32(at, kPaletteClassCode);
    WriteBe32(at + 4, kWrittenVersion);
    WriteBe32(at + 8, static_cast<uint32_t>(length));
    WriteBe32(at + 12, static_cast<uint32_t>(fields.count));
    WriteBe32(at + 16, static_cast<uint32_t>(static_cast<int32_t>(fields.first)));
    WriteBe32(at + 20, static_cast<uint32_t>(static_cast<int32_t>(fields.reserved)));
    WriteBe32(at + 24, static_cast<uint32_t>(static_cast<int32_t>(fields.kind)));
    if (count > 0) std::memcpy(at + kFieldsBytes, EntryAt(palette, 0), static_cast<size_t>(count * kEntryBytes));
    return length;
}

// (block, contents offset, contents length, position, length): answers 1
// when read, 0 when refused. A refused stream changes nothing.
QRV_METHOD(PaletteReadObjectStream) {
    ObjectHandle palette = Self(receiver);
    auto block = reinterpret_cast<Handle>(a1);
    auto contentsLength = static_cast<int32_t>(a3);
    auto position = static_cast<int32_t>(a4);
    auto length = static_cast<int32_t>(a5);
    if (contentsLength != 0 || block == nullptr || length <= 0 || position < 0 ||
        static_cast<int64_t>(position) + length > HandleSize(block) || length < kFieldsBytes) {
        return 0;
    }
    const uint8_t* at = static_cast<const uint8_t*>(HandleData(block)) + position;
    auto field = [at](int32_t offset) { return static_cast<int32_t>(ReadBe32(at + offset)); };
    if (ReadBe32(at) != kPaletteClassCode) return 0;
    const int32_t version = field(4);
    if (version < kWrittenVersion) return 0;
    int32_t fieldsAt = 8;  // the total length
    int32_t headerLength = kFieldsBytes;
    if (version >= kVersionWithHeaderLength) {
        if (length < kLongFieldsBytes || field(8) > kWrittenVersion) return 0;
        fieldsAt = 12;
        headerLength = field(16);
    }
    if (field(fieldsAt) != length) return 0;
    const int32_t countAt = version >= kVersionWithHeaderLength ? 20 : 12;
    int32_t count = field(countAt);
    const int32_t first = field(countAt + 4);
    const int32_t reserved = field(countAt + 8);
    const int32_t kind = field(countAt + 12);
    if (count < 0) return 0;
    count = std::min<int32_t>(count, kPaletteEntryCount);
    int32_t entriesAt = countAt + 16;
    if (version >= kVersionWithEntriesAtHeader) {
        if (headerLength < entriesAt) return 0;
        entriesAt = headerLength;
    }
    if (headerLength < 0 || headerLength > length) return 0;
    if (static_cast<int64_t>(entriesAt) + static_cast<int64_t>(count) * kEntryBytes > length) return 0;
    // A changeable range outside the table would let the set operations
    // write past the entries.
    if (first < 0 || reserved < 0 || static_cast<int64_t>(first) + reserved > count) return 0;
    PaletteObject* fields = PaletteOf(palette);
    fields->count = static_cast<int16_t>(count);
    fields->first = static_cast<int16_t>(first);
    fields->reserved = static_cast<int16_t>(reserved);
    fields->kind = static_cast<int16_t>(kind);
    if (count > 0) std::memcpy(EntryAt(palette, 0), at + entriesAt, static_cast<size_t>(count * kEntryBytes));
    return 1;
}

}  // namespace

ClassRecord* RegisterPaletteClass() {
    ClassRecord* record = CreateClass(kPaletteClassCode, kRootClassCode, sizeof(PaletteClassRecord), kPaletteMethodHint,
                                      sizeof(PaletteObject));
    if (record == nullptr) return nullptr;
    reinterpret_cast<PaletteClassRecord*>(record)->installedPalette = nullptr;
    const struct {
        Selector selector;
        MethodHandler handler;
    } methods[] = {
        {msgInit, PaletteInit},
        {msgDispose, PaletteDispose},
        {msgAttachPalette, PaletteAttach},
        {msgCommitChanges, PaletteCommitChanges},
        {msgSetColorsFromPalette, PaletteSetColorsFromPalette},
        {msgSetColorsFromTable, PaletteSetColorsFromTable},
        {msgRealize, PaletteRealize},
        {msgEndOfScript, PaletteEndOfScript},
        {msgGetColorCount, PaletteGetColorCount},
        {msgGetFirstColor, PaletteGetFirstColor},
        {msgGetReservedColors, PaletteGetReservedColors},
        {msgGetPaletteKind, PaletteGetKind},
        {msgSetPaletteKind, PaletteSetKind},
        {msgGetColorRange, PaletteGetColorRange},
        {msgGetColorEntry, PaletteGetColorEntry},
        {msgSetColorRange, PaletteSetColorRange},
        {msgSetColorEntry, PaletteSetColorEntry},
        {msgImportPictureCommand, AnswerZero},
        {msgNotifyDependents, PaletteNotifyDependents},
        {msgUpdateSystemPalette, PaletteUpdateSystemPalette},
        {msgIsInstalledPalette, PaletteIsInstalled},
        {msgWriteObjectStream, PaletteWriteObjectStream},
        {msgReadObjectStream, PaletteReadObjectStream},
    };
    static_assert(std::size(methods) == 23);
    for (const auto& method : methods) {
        if (!AddMethod(record, method.selector, method.handler)) return nullptr;
    }
    return record;
}
