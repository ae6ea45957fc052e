// plugins/lists/qrvlst_p/pick_list_storage.cpp: the object-data block after
// the card object's, and the cells as the object's contents.
// The object-data block, big-endian:
//   OFFSET  SIZE  FIELD
//      0      4   version, 0x02000003
//      4      2   length up to and including offset 559 (560), hilites not counted
//      6      1   listStyle
//      7      1   reserved
//      8      1   scrollHorizontal
//      9      1   scrollVertical
//     10      1   showHorizontalGrid
//     11      1   showVerticalGrid
//     12      1   showColumnLabels
//     13      1   multiHilite
//     14      1   autoHilite
//     15      1   reserved
//     16      2   backColor
//     18      2   reserved
//     20      2   rowHeight
//     22    512   columnWidths, 256 values
//    534      2   rowLimit
//    536      2   columnLimit
//    538      2   rowHiliteCount (n)
//    540      4   no meaning: written 0, ignored when read
//    544      1   dataScroll
//    545      1   colResize (the opposite sense before version 0x02000003)
//    546      2   labelBackColor
//    548      1   enabled
//    549      1   reserved
//    550      1   wordWrap
//    551      1   wideMargins
//    552      2   rowDelimiter
//    554      2   columnDelimiter
//    556      1   lockText
//    557      1   editEnabled
//    558      1   dontSave
//    559      1   reserved
//    560      n   row hilites, one byte (0 or 1) per row
// Each value after the prefix is one field; a reader stops after the field
// that brings its count to the stored length less 6 (older, shorter blocks),
// and reads them all when no field does.
// The cells are the cell table's stored form ("KBCELL10"), written and read
// by the host's cell suite; a buffer without that signature reads as
// delimited text.
#include "plugins/lists/qrvlst_p/pick_list_storage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "plugins/lists/qrvlst_p/pick_list_view.h"

namespace qrvlst {
namespace {

constexpr int kCellEntryClearTable = 0x058;
constexpr int kCellEntrySetRowDelimiter = 0x05C;
constexpr int kCellEntrySetColumnDelimiter = 0x064;
constexpr int kCellEntryStoredSize = 0x088;
constexpr int kCellEntryWriteTable = 0x08C;
constexpr int kCellEntryReadTable = 0x090;
constexpr int32_t kCellAnswerTruncated = -12;  // delimited text past the limits: the rest was dropped
// The fields' count once rowHiliteCount (offset 538) or colResize (offset
// 545) has been read.
constexpr int32_t kCountThroughHiliteCount = 540 - kObjectDataPrefixSize;
constexpr int32_t kCountThroughColResize = 546 - kObjectDataPrefixSize;

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }
uint8_t* BytesOf(intptr_t handle) { return handle == 0 ? nullptr : *reinterpret_cast<uint8_t**>(handle); }
int64_t SizeOf(intptr_t object, intptr_t handle) {
    return handle == 0 ? 0 : static_cast<int64_t>(PluginCall(object, kHostHandleSize, handle));
}
void FreeHandle(intptr_t object, intptr_t handle) {
    if (handle != 0) PluginCall(object, kHostFreeHandle, handle);
}

// Damage answers through one place, which names in debug builds the line
// that saw it.
intptr_t StoredFormDamage(int line) {
#ifndef NDEBUG
    std::fprintf(stderr, "pick list stored form damaged (line %d)\n", line);
#else
    (void)line;
#endif
    return kStoredFormRefused;
}
#define Damaged() StoredFormDamage(__LINE__)

// Grows the block to end bytes when it is shorter; false when it cannot.
bool MakeRoom(intptr_t object, intptr_t block, int64_t end) {
    if (block == 0 || end < 0 || end > INT32_MAX) return false;
    return SizeOf(object, block) >= end || PluginCall(object, kHostResizeHandle, block, static_cast<int32_t>(end)) == 0;
}

// The stored fields from offset 6 in their order; visit takes each as a
// reference and stores it with its own width.
template <typename Visit>
void ForEachStoredField(PickListFields& f, Visit&& visit) {
    visit(f.listStyle);
    visit(f.reserved1);
    visit(f.scrollHorizontal);
    visit(f.scrollVertical);
    visit(f.showHorizontalGrid);
    visit(f.showVerticalGrid);
    visit(f.showColumnLabels);
    visit(f.multiHilite);
    visit(f.autoHilite);
    visit(f.reserved2);
    visit(f.backColor);
    visit(f.reserved3);
    visit(f.rowHeight);
    for (int16_t& width : f.columnWidths) visit(width);
    visit(f.rowLimit);
    visit(f.columnLimit);
    visit(f.rowHiliteCount);
    uint32_t unused = 0;
    visit(unused);
    visit(f.dataScroll);
    visit(f.colResize);
    visit(f.labelBackColor);
    visit(f.enabled);
    visit(f.reserved4);
    visit(f.wordWrap);
    visit(f.wideMargins);
    visit(f.rowDelimiter);
    visit(f.columnDelimiter);
    visit(f.lockText);
    visit(f.editEnabled);
    visit(f.dontSave);
    visit(f.reserved5);
}

// The bytes of fields a block of this stored length holds.
int32_t StoredFieldBytes(int32_t storedLength) {
    const int32_t stop = storedLength - kObjectDataPrefixSize;
    PickListFields scratch{};
    int32_t count = 0;
    bool stopped = false;
    ForEachStoredField(scratch, [&](auto& field) {
        if (stopped) return;
        count += static_cast<int32_t>(sizeof field);
        stopped = count == stop;
    });
    return count;
}

// Reads the first byteCount bytes of fields, which the caller has checked
// lie in the block.
void ReadStoredFields(const uint8_t* bytes, int32_t byteCount, PickListFields* fields) {
    int32_t count = 0;
    ForEachStoredField(*fields, [&](auto& field) {
        using Field = std::remove_reference_t<decltype(field)>;
        if (count >= byteCount) return;
        const uint8_t* at = bytes + count;
        if constexpr (sizeof(Field) == 1) {
            field = static_cast<Field>(at[0]);
        } else if constexpr (sizeof(Field) == 2) {
            field = static_cast<Field>(PluginReadBe16(at));
        } else {
            field = static_cast<Field>(PluginReadBe32(at));
        }
        count += static_cast<int32_t>(sizeof(Field));
    });
}

int32_t WriteStoredFields(intptr_t object, intptr_t block, int32_t* at, PickListFields& fields, intptr_t sizeOnly) {
    int32_t written = 0;
    ForEachStoredField(fields, [&](auto& field) {
        using Field = std::remove_reference_t<decltype(field)>;
        if constexpr (sizeof(Field) == 1) {
            written += static_cast<int32_t>(
                PluginCall(object, kHostStreamWriteByte, block, Unit(at), static_cast<uint8_t>(field), sizeOnly));
        } else if constexpr (sizeof(Field) == 2) {
            written += static_cast<int32_t>(
                PluginCall(object, kHostStreamWriteBE16, block, Unit(at), static_cast<uint16_t>(field), sizeOnly));
        } else {
            written += static_cast<int32_t>(
                PluginCall(object, kHostStreamWriteBE32, block, Unit(at), static_cast<uint32_t>(field), sizeOnly));
        }
    });
    return written;
}

// The table follows the list's delimiters.
void SetTableDelimiters(intptr_t object) {
    const PickListFields* fields = FieldsOf(object);
    if (fields->viewState == nullptr || fields->viewState->cellTable == 0) return;
    const intptr_t table = fields->viewState->cellTable;
    const uint16_t rowDelimiter = fields->rowDelimiter;
    const uint16_t columnDelimiter = fields->columnDelimiter;
    CellCall(object, kCellEntrySetRowDelimiter, table, rowDelimiter);
    CellCall(object, kCellEntrySetColumnDelimiter, table, columnDelimiter);
}

intptr_t CellTableOf(intptr_t object) {
    const PickListViewState* view = FieldsOf(object)->viewState;
    return view == nullptr ? 0 : view->cellTable;
}

void DropCachedContents(intptr_t object) {
    PickListViewState* view = FieldsOf(object)->viewState;
    if (view == nullptr || view->cachedContents == 0) return;
    const intptr_t cached = view->cachedContents;
    view->cachedContents = 0;
    FreeHandle(object, cached);
}

}  // namespace

// (measure-only flag, block, position).
QRV_PLUGIN_HANDLER(PickListWriteObjectData) {
    const intptr_t object = Self(receiver);
    const intptr_t base = SendToCardObject(object, msgWriteObjectData, a1, a2, a3);
    const intptr_t sizeOnly = a1 != 0 ? 1 : 0;
    const int32_t hiliteCount = FieldsOf(object)->rowHiliteCount;
    const int64_t start = int64_t{a3} + base;
    if (sizeOnly == 0 && !MakeRoom(object, a2, start + kObjectDataSize + hiliteCount)) return base;

    PickListFields fields = *FieldsOf(object);
    const auto prefix = static_cast<int32_t>(start);
    int32_t at = prefix + kObjectDataPrefixSize;
    const int32_t written = WriteStoredFields(object, a2, &at, fields, sizeOnly);
    if (sizeOnly == 0) FieldsOf(object)->dataLength = static_cast<uint16_t>(written + kObjectDataPrefixSize);
    int32_t prefixAt = prefix;
    PluginCall(object, kHostStreamWriteBE32, a2, Unit(&prefixAt), FieldsOf(object)->dataVersion, sizeOnly);
    PluginCall(object, kHostStreamWriteBE16, a2, Unit(&prefixAt), FieldsOf(object)->dataLength, sizeOnly);
    if (sizeOnly == 0 && hiliteCount > 0) {
        uint8_t* out = BytesOf(a2) + start + kObjectDataSize;
        const uint8_t* hilites = FieldsOf(object)->rowHilites;
        if (hilites != nullptr) {
            PluginCall(object, kHostMoveBytes, Unit(hilites), Unit(out), hiliteCount);
        } else {
            std::memset(out, 0, static_cast<size_t>(hiliteCount));
        }
    }
    return base + kObjectDataSize + hiliteCount;
}

// (block, position). The block is outside input: its stored length and
// hilite count are held to the bytes the block has, and a block that does
// not hold what they claim is refused whole, the list keeping its settings.
QRV_PLUGIN_HANDLER(PickListReadObjectData) {
    const intptr_t object = Self(receiver);
    const intptr_t base = SendToCardObject(object, msgReadObjectData, a1, a2);
    const int64_t start = int64_t{a2} + base;
    const int64_t blockSize = SizeOf(object, a1);
    // Without the card object's block there is nothing of ours after it.
    if (a1 == 0 || base <= 0 || start < 0 || start + kObjectDataPrefixSize > blockSize) return Damaged();
    const uint8_t* prefix = BytesOf(a1) + start;
    const uint32_t version = PluginReadBe32(prefix);
    const int32_t storedLength = PluginReadBe16(prefix + 4);
    int32_t fieldBytes = 0;
    int32_t hiliteBytes = 0;
    if (version <= kDataVersion) {
        fieldBytes = StoredFieldBytes(storedLength);
        const int64_t fieldsStart = start + kObjectDataPrefixSize;
        if (fieldsStart + fieldBytes > blockSize) return Damaged();
        PickListFields fields = *FieldsOf(object);
        ReadStoredFields(BytesOf(a1) + fieldsStart, fieldBytes, &fields);
        // Rows are counted by their pitch, rowHeight + 1: it must be above 0.
        if (fields.rowHeight < 0) return Damaged();
        if (version < kColResizeSenseVersion && fieldBytes >= kCountThroughColResize) {
            fields.colResize = fields.colResize != 0 ? 0 : 1;
        }
        // A block too short for the count stores no hilites: the list keeps
        // its own with their count.
        if (fieldBytes >= kCountThroughHiliteCount) {
            hiliteBytes = fields.rowHiliteCount;
            if (hiliteBytes > kMostRows || fieldsStart + fieldBytes + hiliteBytes > blockSize) return Damaged();
            uint8_t* hilites = nullptr;
            if (hiliteBytes > 0) {
                hilites = reinterpret_cast<uint8_t*>(PluginCall(object, kHostAllocatePointer, hiliteBytes));
                if (hilites != nullptr) {
                    std::memcpy(hilites, BytesOf(a1) + fieldsStart + fieldBytes, static_cast<size_t>(hiliteBytes));
                } else {
                    fields.rowHiliteCount = 0;
                }
            }
            uint8_t* old = FieldsOf(object)->rowHilites;
            if (old != nullptr) PluginCall(object, kHostFreePointer, Unit(old));
            fields.rowHilites = hilites;
        }
        *FieldsOf(object) = fields;
        // Stored hilites are a row selection: without it the next deselect
        // would leave them lit.
        const uint8_t* read = FieldsOf(object)->rowHilites;
        PickListViewState* view = FieldsOf(object)->viewState;
        if (view != nullptr && read != nullptr &&
            std::any_of(read, read + FieldsOf(object)->rowHiliteCount, [](uint8_t flag) { return flag != 0; })) {
            view->selectionKind = kRowsSelected;
        }
    }
    if (FieldsOf(object)->viewState != nullptr) ReclampColumns(object);
    SetTableDelimiters(object);
    FieldsOf(object)->dataVersion = kDataVersion;
    return base + kObjectDataPrefixSize + fieldBytes + hiliteBytes;
}

// (kind, measure-only flag, block, offset).
QRV_PLUGIN_HANDLER(PickListGetContentData) {
    const intptr_t object = Self(receiver);
    if (a1 != kCellContentsKind || FieldsOf(object)->dontSave != 0) return 0;
    const intptr_t table = CellTableOf(object);
    if (table == 0) return 0;
    int32_t size = 0;
    if (static_cast<int32_t>(CellCall(object, kCellEntryStoredSize, table, Unit(&size))) != 0 || size <= 0) return 0;
    if (a2 != 0) return size;
    if (a4 < 0 || !MakeRoom(object, a3, int64_t{a4} + size)) return 0;
    const intptr_t code = CellCall(object, kCellEntryWriteTable, table, Unit(BytesOf(a3) + a4), size);
    return static_cast<int32_t>(code) == 0 ? size : 0;
}

// (kind, block, offset, length). Bytes that do not lie in the block, or an
// image the cell table refuses, leave the cells as they were.
QRV_PLUGIN_HANDLER(PickListSetContentData) {
    const intptr_t object = Self(receiver);
    if (a1 != kCellContentsKind) return 0;
    const intptr_t table = CellTableOf(object);
    if (table == 0) return 0;
    const int64_t offset = a3;
    const int64_t length = a4;
    if (length != 0) {
        if (a2 == 0 || offset < 0 || length < 0 || offset + length > SizeOf(object, a2)) return Damaged();
        const intptr_t copy = PluginCall(object, kHostAllocateHandle, static_cast<int32_t>(length));
        if (copy == 0) return kStoredFormRefused;
        PluginCall(object, kHostLockHandle, copy);
        std::memcpy(BytesOf(copy), BytesOf(a2) + offset, static_cast<size_t>(length));
        const auto code =
            static_cast<int32_t>(CellCall(object, kCellEntryReadTable, table, Unit(BytesOf(copy)), length));
        PluginCall(object, kHostUnlockHandle, copy);
        FreeHandle(object, copy);
        if (code != 0 && code != kCellAnswerTruncated) return Damaged();
    } else {
        CellCall(object, kCellEntryClearTable, table);
    }
    // The stored image brings its own delimiters; the list's hold.
    SetTableDelimiters(object);
    Send(object, msgSetDataChanged, 1);
    ResizeRowHilites(object);
    return 0;
}

QRV_PLUGIN_HANDLER(PickListGetContentsHandle) {
    const intptr_t object = Self(receiver);
    if (FieldsOf(object)->viewState == nullptr) return 0;
    if (Send(object, msgGetDataChanged) != 0 || Send(object, msgGetID) > 0) DropCachedContents(object);
    const intptr_t cached = FieldsOf(object)->viewState->cachedContents;
    if (cached != 0) return cached;
    const intptr_t size = Send(object, msgGetContentData, kCellContentsKind, 1, 0, 0);
    if (size <= 0 || size > INT32_MAX) return 0;
    const intptr_t contents = PluginCall(object, kHostAllocateHandle, static_cast<int32_t>(size));
    if (contents == 0) return 0;
    // A write that does not fill the handle would store a zeroed image.
    if (SizeOf(object, contents) != size ||
        Send(object, msgGetContentData, kCellContentsKind, 0, contents, 0) != size) {
        FreeHandle(object, contents);
        return 0;
    }
    FieldsOf(object)->viewState->cachedContents = contents;
    return contents;
}

// (flag).
QRV_PLUGIN_HANDLER(PickListSetDataChanged) {
    const intptr_t object = Self(receiver);
    if (a1 != 0) DropCachedContents(object);
    return SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

}  // namespace qrvlst
