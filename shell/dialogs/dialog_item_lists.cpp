// shell/dialogs/dialog_item_lists.cpp: item lists read from 'DITL' resources into
// native lists, and the items of a list by number.
//
// A 'DITL' resource, big-endian:
//   OFFSET  SIZE  FIELD
//      0      2   count of items less 1 (-1: no items)
//   then per item:
//      0      4   placeholder, 0
//      4      8   rectangle: top, left, bottom, right
//     12      1   type (kItem*, bit 0x80 disabled)
//     13      1   data length n
//     14      n   data, padded to an even length: a text, or for items of
//                 type exactly 7 or with bit 0x20 or 0x40 a 16-bit resource id
// The native list keeps the order with a pointer-sized handle in place of
// the placeholder (kDialogItemHeaderSize), the count, rectangles and data
// words in native order.
#include <cstdio>

#include "core/memory/verify.h"
#include "shell/dialogs/dialogs_internal.h"

namespace {

constexpr int32_t kStoredItemHeaderSize = 14;
constexpr uint8_t kItemWordBits = kItemIcon | kItemPicture;

ErrorCode lastTemplateError = kNoError;

int32_t PaddedLength(uint8_t length) { return (length + 1) & ~1; }

bool CarriesDataWord(uint8_t type) { return type == kItemControl || (type & kItemWordBits) != 0; }

uint8_t* ListBytes(Handle list) { return static_cast<uint8_t*>(HandleData(list)); }

}  // namespace

ErrorCode LastDialogTemplateError() { return lastTemplateError; }
void SetLastDialogTemplateError(ErrorCode code) { lastTemplateError = code; }

ErrorCode TemplateDamage(uint32_t type, int16_t id, ErrorCode code, int line) {
#ifndef NDEBUG
    const auto* name = reinterpret_cast<const char*>(&type);
    std::fprintf(stderr, "'%.4s' %d is damaged (%d, %s:%d)\n", name, id, code, __FILE__, line);
#else
    (void)type, (void)id, (void)line;
#endif
    lastTemplateError = code;
    return code;
}

// The walk takes every item's data by its length byte, user items too, so
// that no item can make the walk lose its place; an item that must carry a
// data word but is shorter is damage.
Handle DialogItemList(int16_t id) {
    Handle resource = GetResourceAny(kItemListType, id);
    if (resource == nullptr) {
        lastTemplateError = kResourceNotFound;
        return nullptr;
    }
    int32_t size = HandleSize(resource);
    const uint8_t* bytes = static_cast<const uint8_t*>(HandleData(resource));
    if (size < kItemListHeaderSize) {
        QRV_TEMPLATE_DAMAGE(kItemListType, id, kTemplateTooShort);
        return nullptr;
    }
    auto countLess1 = static_cast<int16_t>(ReadBe16(bytes));
    if (countLess1 < -1) {
        QRV_TEMPLATE_DAMAGE(kItemListType, id, kTemplateBadItemCount);
        return nullptr;
    }
    int32_t count = countLess1 + 1;
    int32_t at = kItemListHeaderSize;
    int32_t nativeSize = kItemListHeaderSize;
    for (int32_t index = 0; index < count; ++index) {
        if (size - at < kStoredItemHeaderSize) {
            QRV_TEMPLATE_DAMAGE(kItemListType, id, kTemplateItemTruncated);
            return nullptr;
        }
        uint8_t type = bytes[at + 12];
        uint8_t length = bytes[at + 13];
        if (size - at - kStoredItemHeaderSize < length) {
            QRV_TEMPLATE_DAMAGE(kItemListType, id, kTemplateItemTruncated);
            return nullptr;
        }
        if (CarriesDataWord(type) && length < 2) {
            QRV_TEMPLATE_DAMAGE(kItemListType, id, kTemplateNoDataWord);
            return nullptr;
        }
        at += kStoredItemHeaderSize + PaddedLength(length);
        nativeSize += kDialogItemHeaderSize + PaddedLength(length);
    }

    Handle list = AllocateClearedHandle(nativeSize);
    if (list == nullptr) {
        lastTemplateError = kMemNotEnough;
        return nullptr;
    }
    // The allocation may have moved the resource's block.
    bytes = static_cast<const uint8_t*>(HandleData(resource));
    uint8_t* out = ListBytes(list);
    MoveBytes(&countLess1, out, 2);
    at = kItemListHeaderSize;
    int32_t to = kItemListHeaderSize;
    for (int32_t index = 0; index < count; ++index) {
        DialogItem header{};
        header.rect = CoordRect{static_cast<int16_t>(ReadBe16(bytes + at + 4)),
                                static_cast<int16_t>(ReadBe16(bytes + at + 6)),
                                static_cast<int16_t>(ReadBe16(bytes + at + 8)),
                                static_cast<int16_t>(ReadBe16(bytes + at + 10))};
        header.type = bytes[at + 12];
        header.dataLength = bytes[at + 13];
        MoveBytes(&header, out + to, kDialogItemHeaderSize);
        MoveBytes(bytes + at + kStoredItemHeaderSize, out + to + kDialogItemHeaderSize, header.dataLength);
        if (CarriesDataWord(header.type)) {
            auto word = static_cast<int16_t>(ReadBe16(bytes + at + kStoredItemHeaderSize));
            MoveBytes(&word, out + to + kDialogItemHeaderSize, 2);
        }
        at += kStoredItemHeaderSize + PaddedLength(header.dataLength);
        to += kDialogItemHeaderSize + PaddedLength(header.dataLength);
    }
    lastTemplateError = kNoError;
    return list;
}

Handle NewEmptyItemList() {
    Handle list = AllocateClearedHandle(kItemListHeaderSize);
    if (list == nullptr) return nullptr;
    int16_t none = -1;
    MoveBytes(&none, ListBytes(list), 2);
    return list;
}

void AppendDialogItem(Handle list, int16_t top, int16_t left, int16_t bottom, int16_t right, uint8_t type,
                      uint8_t dataLength, const void* data) {
    int32_t oldSize = HandleSize(list);
    int32_t added = kDialogItemHeaderSize + PaddedLength(dataLength);
    if (ResizeHandle(list, oldSize + added) != kNoError) return;
    uint8_t* bytes = ListBytes(list);
    DialogItem header{0, CoordRect{top, left, bottom, right}, type, dataLength};
    MoveBytes(&header, bytes + oldSize, kDialogItemHeaderSize);
    FillBytes(bytes + oldSize + kDialogItemHeaderSize, PaddedLength(dataLength), 0);
    if (data != nullptr) MoveBytes(data, bytes + oldSize + kDialogItemHeaderSize, dataLength);
    int16_t countLess1 = 0;
    MoveBytes(bytes, &countLess1, 2);
    ++countLess1;
    MoveBytes(&countLess1, bytes, 2);
}

int16_t CountDialogItems(Handle list) {
    if (list == nullptr || HandleSize(list) < kItemListHeaderSize) return 0;
    int16_t countLess1 = 0;
    MoveBytes(ListBytes(list), &countLess1, 2);
    return static_cast<int16_t>(countLess1 + 1);
}

int32_t DialogItemOffset(Handle list, int16_t item) {
    if (item < 1 || item > CountDialogItems(list)) return 0;
    int32_t size = HandleSize(list);
    const uint8_t* bytes = ListBytes(list);
    int32_t at = kItemListHeaderSize;
    for (int16_t index = 1; index < item; ++index) {
        QRV_VERIFY(size - at >= kDialogItemHeaderSize);
        at += kDialogItemHeaderSize + PaddedLength(bytes[at + kDialogItemHeaderSize - 1]);
    }
    QRV_VERIFY(size - at >= kDialogItemHeaderSize);
    return at;
}

bool ReadDialogItem(Handle list, int16_t item, DialogItem* header) {
    int32_t at = DialogItemOffset(list, item);
    if (at == 0) return false;
    MoveBytes(ListBytes(list) + at, header, kDialogItemHeaderSize);
    return true;
}

void WriteDialogItem(Handle list, int16_t item, const DialogItem& header) {
    int32_t at = DialogItemOffset(list, item);
    if (at != 0) MoveBytes(&header, ListBytes(list) + at, kDialogItemHeaderSize);
}

int16_t DialogItemDataWord(Handle list, int16_t item) {
    int32_t at = DialogItemOffset(list, item);
    if (at == 0) return 0;
    const uint8_t* bytes = ListBytes(list) + at;
    if (bytes[kDialogItemHeaderSize - 1] < 2) return 0;
    int16_t word = 0;
    MoveBytes(bytes + kDialogItemHeaderSize, &word, 2);
    return word;
}

bool ReadItem(DialogWindow* dialog, int16_t item, DialogItem* header) {
    return dialog != nullptr && ReadDialogItem(dialog->items, item, header);
}

void WriteItem(DialogWindow* dialog, int16_t item, const DialogItem& header) {
    if (dialog != nullptr) WriteDialogItem(dialog->items, item, header);
}

int16_t ItemCount(DialogWindow* dialog) { return dialog != nullptr ? CountDialogItems(dialog->items) : 0; }
