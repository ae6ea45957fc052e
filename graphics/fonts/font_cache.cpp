// graphics/fonts/font_cache.cpp: the font cache. Font handles are the scarce GDI
// resource, so at most 24 fonts exist at a time; once 12 are in use an idle
// one (held by no port) is reused before a new slot is taken, round robin.
// With every slot held, a request is drawn with slot 0's font.
#include <cstring>

#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/bytes/pascal_string.h"
#include "graphics/fonts/fonts_internal.h"

namespace {

// Allocated at the first start-up and kept for the whole run.
FontCacheRecord* gCache = nullptr;

// Doubles as the answer of FindOrCreateCachedFont when there is no cache block or no installed
// family, so callers must test for it before indexing a slot.
constexpr int16_t kNoSlot = -1;
constexpr int16_t kFallbackSlot = 0;

// A null font marks the slot as empty. The old number, face and size stay behind, which is
// harmless to lookups because they test the font first. cache.count is left alone, so the other
// slots keep their indices.
void DeleteSlotFont(FontCacheRecord& cache, int16_t slot)
{
    if (cache.font[slot] != nullptr) {
        DeleteObject(cache.font[slot]);
    }
    cache.font[slot] = nullptr;
    cache.useCount[slot] = 0;
}

// A slot for a new font, or kNoSlot when all 24 are in use by ports.
int16_t ChooseSlot(FontCacheRecord& cache)
{
    if (cache.count >= kFontCacheReuseFrom) {
        for (int16_t looked = 0; looked < cache.count; ++looked) {
            // The count can shrink between calls. With 13 slots and roundRobin at 12, a reused
            // slot 12 whose family is missing is given back, leaving count 12 and roundRobin one
            // past the end.
            if (cache.roundRobin < 0 || cache.roundRobin >= cache.count) {
                cache.roundRobin = 0;
            }
            const int16_t slot = cache.roundRobin;
            if (cache.useCount[slot] == 0) {
                DeleteSlotFont(cache, slot);
                return slot;
            }
            // The position moves on past held slots alone. A slot handed out stays the starting
            // point, and the next search passes it if a port holds it by then.
            cache.roundRobin = static_cast<int16_t>(slot + 1 < cache.count ? slot + 1 : 0);
        }
    }
    if (cache.count >= kFontCacheLimit) {
        return kNoSlot;
    }
    return cache.count++;
}

// The family record supplies the face name and character set, and the style and size fields are
// overwritten. The height is negative because GDI then matches it against the character height
// instead of the cell height, which includes internal leading.
LOGFONT RequestedLogFont(const LOGFONT& family, int16_t face, int16_t deviceSize)
{
    LOGFONT logFont = family;
    logFont.lfHeight = static_cast<int16_t>(-deviceSize);
    logFont.lfWidth = 0;
    logFont.lfEscapement = 0;
    logFont.lfOrientation = 0;
    logFont.lfWeight = static_cast<int16_t>((face & kFaceBold) != 0 ? FW_BOLD : FW_NORMAL);
    logFont.lfItalic = static_cast<BYTE>(face & kFaceItalic);
    logFont.lfUnderline = static_cast<BYTE>(face & kFaceUnderline);
    logFont.lfStrikeOut = 0;
    logFont.lfOutPrecision = 0;
    logFont.lfClipPrecision = 0;
    logFont.lfQuality = 0;
    return logFont;
}

}  // namespace

FontCacheRecord* FontCache()
{
    return gCache;
}

void ResetFontCache()
{
    if (gCache == nullptr) {
        gCache = static_cast<FontCacheRecord*>(AllocateClearedPointer(sizeof(FontCacheRecord)));
        return;
    }
    for (int16_t slot = 0; slot < gCache->count; ++slot) {
        DeleteSlotFont(*gCache, slot);
    }
    // Clearing comes after the deletes, since it wipes the handles they need. It also returns
    // count and roundRobin to 0.
    std::memset(gCache, 0, sizeof(FontCacheRecord));
}

void DisposeFontCache()
{
    if (gCache == nullptr) {
        return;
    }
    // The port gives up its font first, because GDI does not delete a font that is still selected
    // into a device context.
    ReleaseCurrentPortFont();
    for (int16_t slot = 0; slot < gCache->count; ++slot) {
        DeleteSlotFont(*gCache, slot);
    }
    FreePointer(gCache);
    gCache = nullptr;
}

int16_t FindOrCreateCachedFont(int16_t number, int16_t face, int16_t size)
{
    // Without its block the cache cannot work: every font is then the stock one.
    if (gCache == nullptr) {
        return kNoSlot;
    }
    FontCacheRecord& cache = *gCache;
    // The key holds the device size, so two requested sizes that scale to the same device size
    // share one font.
    const int16_t deviceSize = DeviceFontSize(size);
    for (int16_t slot = 0; slot < cache.count; ++slot) {
        if (cache.font[slot] != nullptr && cache.number[slot] == number && cache.face[slot] == face &&
            cache.deviceSize[slot] == deviceSize) {
            return slot;
        }
    }
    const int16_t slot = ChooseSlot(cache);
    if (slot == kNoSlot) {
        return kFallbackSlot;
    }
    const LOGFONT* family = InstalledFamily(CacheFamilyForFont(number));
    if (family == nullptr) {
        // A slot just added at the end is given back: with count 5 the new slot is 5 and count 6,
        // and count returns to 5. A reused slot in the middle stays counted but empty.
        if (slot == cache.count - 1) {
            --cache.count;
        }
        return kNoSlot;
    }
    const LOGFONT logFont = RequestedLogFont(*family, face, deviceSize);
    cache.number[slot] = number;
    cache.face[slot] = face;
    cache.deviceSize[slot] = deviceSize;
    cache.useCount[slot] = 0;
    HFONT font = CreateFontIndirect(&logFont);
    // The key is already written, but font[slot] is still null, so later lookups skip this slot
    // and try to create the font again.
    if (font == nullptr) {
        return kFallbackSlot;
    }
    cache.font[slot] = font;
    cache.logFont[slot] = logFont;
    return slot;
}

void DropCachedFont(int16_t slot)
{
    if (gCache != nullptr && slot >= 0 && slot < gCache->count) {
        DeleteSlotFont(*gCache, slot);
    }
}

// Run after the current map changes, when a cached number may stand for another face. The name the
// number has now is compared byte for byte with the face name the font was created with.
void DropStaleCachedFonts()
{
    if (gCache == nullptr) {
        return;
    }
    PascalString name;
    for (int16_t slot = 0; slot < gCache->count; ++slot) {
        if (gCache->font[slot] == nullptr) {
            continue;
        }
        FontNameFromNumber(0, gCache->number[slot], name);
        const char* face = gCache->logFont[slot].lfFaceName;
        // lfFaceName may fill its array without a terminator, so the length is bounded by
        // LF_FACESIZE.
        const size_t faceLength = strnlen(face, LF_FACESIZE);
        if (name[0] != faceLength || std::memcmp(name + 1, face, faceLength) != 0) {
            DropCachedFont(slot);
        }
    }
}

// Moves one port's hold from one font to another. Handles outside the cache match no slot and
// change nothing, and the test for a positive count keeps a slot emptied meanwhile from going
// below zero.
void UpdateFontUseCounts(HFONT previous, HFONT next)
{
    if (gCache == nullptr) {
        return;
    }
    FontCacheRecord& cache = *gCache;
    for (int16_t slot = 0; slot < cache.count; ++slot) {
        if (previous != nullptr && cache.font[slot] == previous && cache.useCount[slot] > 0) {
            --cache.useCount[slot];
            break;
        }
    }
    for (int16_t slot = 0; slot < cache.count; ++slot) {
        if (next != nullptr && cache.font[slot] == next) {
            ++cache.useCount[slot];
            break;
        }
    }
}
