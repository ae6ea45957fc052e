// tests/fuzz/mac_resources_fuzz.cpp: the templates and images the program
// reads from resource forks and from its module. The first byte picks what
// the rest is:
//   0 'DLOG' 128 (its item list 128 is a good one), opened as a dialog
//   1 'ALRT' 128, the same, opened as an alert with the note icon
//   2 'STR ' 128, read as the base menu language
//   3 'ICON', read with its mask and drawn
//   4 'CURS', drawn as an image, into the cursor cache and taken as a cursor
//   5 an RT_GROUP_ICON (a length byte, then its bytes) and the RT_ICON
//     pictures 1 and 2 it may name (the rest), loaded and drawn
// Icons and cursors take ids by turns, so that the caches fill and reuse
// entries. A damaged template is refused with its template fault; images
// too short are not drawn; nothing reads past a resource's end.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/resources/menu_language.h"
#include "core/resources/resources.h"
#include "core/resources/resources_internal.h"
#include "graphics/graphics.h"
#include "platform/kernel/module.h"
#include "platform/kernel/resource.h"
#include "platform/user/user.h"
#include "program/startup.h"
#include "shell/events/cursors.h"
#include "shell/dialogs/dialogs.h"
#include "tests/fuzz/fuzz_environment.h"
#include "tests/fuzz/program_forks.h"

namespace {

// A button "OK" and a static text "Hi ^0".
const uint8_t kItemList[] = {0x00, 0x01,
                             0, 0, 0, 0, 0x00, 0x10, 0x00, 0x10, 0x00, 0x30, 0x00, 0x50, 0x04, 0x02, 'O', 'K',
                             0, 0, 0, 0, 0x00, 0x40, 0x00, 0x10, 0x00, 0x50, 0x00, 0x80, 0x08, 0x05, 'H', 'i', ' ',
                             '^', '0', 0x00};

constexpr int16_t kFirstImageId = 200;
constexpr int16_t kImageIds = 40;
int16_t gNextImage = 0;

Handle gCanvas = nullptr;

bool IsTemplateFault(ErrorCode code) {
    return code == kTemplateTooShort || code == kTemplateBadItemCount || code == kTemplateItemTruncated ||
           code == kTemplateNoDataWord || code == kResourceNotFound;
}

void CheckDialog(DialogWindow* dialog) {
    if (dialog == nullptr) {
        FuzzCheck(IsTemplateFault(LastDialogTemplateError()));
        return;
    }
    FuzzCheck(CountDialogItems(dialog->items) >= 2);
    InvalidateDialogWindow(dialog);
    DestroyDialog(dialog);
    FuzzCheck(TopModalDialog() == nullptr);
}

void ReadTemplates(int kind, const uint8_t* resource, uint32_t size) {
    const uint32_t type = kind == 0 ? kDialogType : kAlertType;
    std::vector<uint8_t> templates = ForkOfOne(type, resource, size);
    std::vector<uint8_t> items = ForkOfOne(kItemListType, kItemList, sizeof kItemList);
    SetProgramFork(SlotOfType(type), templates.data(), static_cast<uint32_t>(templates.size()));
    SetProgramFork(SlotOfType(kItemListType), items.data(), static_cast<uint32_t>(items.size()));
    if (InitResourceManager() == kNoError) {
        CheckDialog(kind == 0 ? OpenDialogFromTemplate(kForkOfOneId, nullptr, kFrontOfList)
                              : OpenAlertWindow(kForkOfOneId, kNoteIcon));
    }
}

void ReadString(const uint8_t* resource, uint32_t size) {
    std::vector<uint8_t> strings = ForkOfOne(kStringType, resource, size, kMenuLanguageStringId);
    SetProgramFork(SlotOfType(kStringType), strings.data(), static_cast<uint32_t>(strings.size()));
    if (InitResourceManager() == kNoError) {
        ReadBaseMenuLanguage();
        Handle language = BaseMenuLanguage();
        FuzzCheck(language != nullptr && HandleSize(language) <= 255);
        // A whole string is taken as it stands; anything else is the default.
        if (size >= 1 && resource[0] < size) {
            FuzzCheck(HandleSize(language) == resource[0] &&
                      std::memcmp(HandleData(language), resource + 1, resource[0]) == 0);
        }
    }
}

void ReadImage(int kind, const uint8_t* resource, uint32_t size) {
    const int16_t id = static_cast<int16_t>(kFirstImageId + gNextImage);
    gNextImage = static_cast<int16_t>((gNextImage + 1) % kImageIds);
    const uint32_t type = kind == 3 ? kIconType : kCursorType;
    std::vector<uint8_t> fork = ForkOfOne(type, resource, size, id);
    SetProgramFork(SlotOfType(type), fork.data(), static_cast<uint32_t>(fork.size()));
    if (InitResourceManager() != kNoError) return;
    FuzzCheck(BeginWorldDrawing(gCanvas) == gCanvas);
    const CoordRect rect{4, 4, 36, 36};
    if (kind == 3) {
        Handle icon = nullptr;
        Handle mask = nullptr;
        if (GetIconWithMask(id, &icon, &mask)) FuzzCheck(icon != nullptr && HandleSize(mask) == kIconImageBytes);
        for (int16_t flags = 0; flags < 4; ++flags) DrawIconById(id, rect, flags);
    } else {
        DrawCursImage(id, rect);
        DrawCursorIntoCell(id, rect);
        DrawCursorImageById(id, rect);
        Handle cursor = CursorById(id);
        FuzzCheck(cursor == nullptr || HandleSize(cursor) >= static_cast<int32_t>(sizeof(CursorImage)));
    }
    EndWorldDrawing();
}

void LoadModuleIcon(const uint8_t* data, size_t size) {
    const size_t groupSize = std::min<size_t>(data[0], size - 1);
    const uint8_t* group = data + 1;
    const uint8_t* pictures = group + groupSize;
    const auto picturesSize = static_cast<uint32_t>(size - 1 - groupSize);
    SetProgramResource(0, 14, 1, group, static_cast<uint32_t>(groupSize));  // RT_GROUP_ICON
    SetProgramResource(1, 3, 1, pictures, picturesSize);                    // RT_ICON
    SetProgramResource(2, 3, 2, pictures, picturesSize);
    HICON icon = LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(1));
    if (icon != nullptr) {
        HDC screen = GetDC(nullptr);
        FuzzCheck(DrawIcon(screen, 0, 0, icon));
        ReleaseDC(nullptr, screen);
        FuzzCheck(DestroyIcon(icon));
    }
    for (int entry = 0; entry < 3; ++entry) SetProgramResource(entry, 0, 0, nullptr, 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    ToolboxStartup();
    gCanvas = NewOffscreenWorld();
    const CoordRect bounds{0, 0, 40, 40};
    SetOffscreenWorldBounds(gCanvas, &bounds, kDepthColor256);
    FuzzCheck(gCanvas != nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 0x10000) return 0;
    const uint8_t* resource = data + 1;
    const auto resourceSize = static_cast<uint32_t>(size - 1);
    const int kind = data[0] % 6;
    switch (kind) {
    case 0:
    case 1: ReadTemplates(kind, resource, resourceSize); break;
    case 2: ReadString(resource, resourceSize); break;
    case 3:
    case 4: ReadImage(kind, resource, resourceSize); break;
    default:
        if (size >= 2) LoadModuleIcon(resource, resourceSize);
        break;
    }
    CloseAllResourceFiles();
    ClearProgramForks();
    return 0;
}
