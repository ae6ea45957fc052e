// core/system/scrap_types.cpp: the clipboard format of each scrap type.
#include <cstring>

#include "core/system/clipboard.h"
#include "platform/user/user.h"

uint32_t ClipboardFormatOf(uint32_t scrapType) {
    switch (scrapType) {
    case kTextScrap:
        return CF_TEXT;
    case kPictureScrap:
        return CF_BITMAP;
    case kDibScrap:
        return CF_DIB;
    case kPaletteScrap:
        return CF_PALETTE;
    default:
        break;
    }
    // Every copy of the player registers the same name and so sees the
    // others' data.
    char name[5];
    std::memcpy(name, &scrapType, 4);
    name[4] = '\0';
    return RegisterClipboardFormat(name);
}
