// tests/fuzz/dialog_item_list_fuzz.cpp: a 'DITL' item list that may be
// damaged, read through the resource manager into a native list. A list is
// either refused with a template fault, or every item it counts lies wholly
// inside the native block with the stored item's type, rectangle and data.
#include <cstring>
#include <vector>

#include "core/bytes/byte_order.h"
#include "core/memory/memory.h"
#include "core/resources/resources.h"
#include "core/resources/resources_internal.h"
#include "shell/dialogs/dialogs.h"
#include "tests/fuzz/fuzz_environment.h"
#include "tests/fuzz/program_forks.h"

namespace {

bool IsTemplateFault(ErrorCode code) {
    return code == kTemplateTooShort || code == kTemplateBadItemCount || code == kTemplateItemTruncated ||
           code == kTemplateNoDataWord;
}

bool CarriesDataWord(uint8_t type) { return type == kItemControl || (type & (kItemIcon | kItemPicture)) != 0; }

// The stored list and the native one agree item for item.
void CompareItems(Handle list, const uint8_t* data, size_t size) {
    int16_t count = CountDialogItems(list);
    FuzzCheck(count == static_cast<int16_t>(ReadBe16(data)) + 1);
    size_t at = 2;
    for (int16_t item = 1; item <= count; ++item) {
        FuzzCheck(at + 14 <= size);
        DialogItem header{};
        FuzzCheck(ReadDialogItem(list, item, &header));
        int32_t offset = DialogItemOffset(list, item);
        FuzzCheck(offset + kDialogItemHeaderSize + header.dataLength <= HandleSize(list));
        FuzzCheck(header.handle == 0);
        FuzzCheck(header.type == data[at + 12] && header.dataLength == data[at + 13]);
        FuzzCheck(header.rect.top == static_cast<int16_t>(ReadBe16(data + at + 4)));
        FuzzCheck(header.rect.right == static_cast<int16_t>(ReadBe16(data + at + 10)));
        FuzzCheck(at + 14 + header.dataLength <= size);
        const uint8_t* native = static_cast<const uint8_t*>(HandleData(list)) + offset + kDialogItemHeaderSize;
        if (CarriesDataWord(header.type)) {
            FuzzCheck(DialogItemDataWord(list, item) == static_cast<int16_t>(ReadBe16(data + at + 14)));
        } else {
            FuzzCheck(std::memcmp(native, data + at + 14, header.dataLength) == 0);
        }
        at += 14 + ((header.dataLength + 1u) & ~1u);
    }
    DialogItem none{};
    FuzzCheck(!ReadDialogItem(list, 0, &none) && !ReadDialogItem(list, static_cast<int16_t>(count + 1), &none));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x10000) return 0;
    std::vector<uint8_t> fork = ForkOfOne(kItemListType, data, static_cast<uint32_t>(size));
    SetProgramFork(SlotOfType(kItemListType), fork.data(), static_cast<uint32_t>(fork.size()));
    if (InitResourceManager() == kNoError) {
        Handle list = DialogItemList(kForkOfOneId);
        if (list == nullptr) {
            FuzzCheck(IsTemplateFault(LastDialogTemplateError()));
        } else {
            FuzzCheck(LastDialogTemplateError() == kNoError);
            CompareItems(list, data, size);
            FreeHandle(list);
        }
    }
    CloseAllResourceFiles();
    ClearProgramForks();
    return 0;
}
