// graphics/fonts/installed_families.cpp: the font families Windows has installed,
// gathered once at start-up into a table of LOGFONTs sorted by face name in
// byte order, one per name. The family index used everywhere is the
// position in this table. Families installed later are not seen until the
// next start.
#include <algorithm>
#include <cstring>

#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/bytes/pascal_string.h"
#include "graphics/fonts/fonts_internal.h"
#include "platform/user/user.h"

namespace {

constexpr const char* kMsGothic = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
constexpr const char* kMsMincho = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";                  // ＭＳ 明朝
// Variants 0 to 4 each match their own row for this face in FontNumberForFaceName and give 16701,
// 0, 1, 16436 and 16640, so one installed family serves five built-in numbers. The two variants of
// the other face give 16700 and 16641.
constexpr int16_t kMsGothicVariants = 5;
constexpr int16_t kMsMinchoVariants = 2;

constexpr LPARAM kCountPass = 0;
constexpr LPARAM kFillPass = 1;

LOGFONT* gFamilies = nullptr;   // a pointer block of gCapacity entries
int16_t gCapacity = 0;
int16_t gFamilyCount = 0;
// Shared by both passes: callbacks counted in the first, table entries filled in the second.
int16_t gFillCount = 0;

void FreeFamilyArray()
{
    if (gFamilies != nullptr) {
        FreePointer(gFamilies);
    }
    gFamilies = nullptr;
    gCapacity = 0;
}

int16_t VariantsOf(const uint8_t* name)
{
    const char* text = PascalToStaticC(name);
    if (std::strcmp(text, kMsGothic) == 0) {
        return kMsGothicVariants;
    }
    if (std::strcmp(text, kMsMincho) == 0) {
        return kMsMinchoVariants;
    }
    return 1;
}

}  // namespace

// Windows goes on enumerating while the callback returns nonzero, so each pass returns its running
// count, and 0 ends the walk.
QRV_EXPORT int ENUMFUNC(const LOGFONT* logFont, const TEXTMETRIC*, int, LPARAM data)
{
    if (data == kCountPass) {
        return ++gFillCount;
    }
    // Stopping at a full table also keeps the shift below inside the block, since it needs one
    // free entry past gFillCount.
    if (data != kFillPass || gFillCount >= gCapacity) {
        return 0;
    }
    int16_t position = 0;
    while (position < gFillCount &&
           std::strncmp(gFamilies[position].lfFaceName, logFont->lfFaceName, LF_FACESIZE) < 0) {
        ++position;
    }
    // A repeated name keeps the entry that came first. The count returned is at least 1 here, so
    // the enumeration goes on.
    if (position < gFillCount && std::strncmp(gFamilies[position].lfFaceName, logFont->lfFaceName, LF_FACESIZE) == 0) {
        return gFillCount;
    }
    // Opens a gap at the sorted position: with 5 entries and position 2, entries 2 to 4 move to 3
    // to 5.
    std::memmove(&gFamilies[position + 1], &gFamilies[position],
                 static_cast<size_t>(gFillCount - position) * sizeof(LOGFONT));
    std::memcpy(&gFamilies[position], logFont, sizeof(LOGFONT));
    return ++gFillCount;
}

// The known-font list must exist before this runs, because AddInstalledFamily does nothing without
// it.
void EnumerateInstalledFamilies()
{
    HDC screen = GetDC(nullptr);
    // A flat address space needs no procedure instance: the callback is
    // handed over as it is.
    gFillCount = 0;
    EnumFontFamilies(screen, nullptr, ENUMFUNC, kCountPass);
    // An upper bound for the table: the counting pass also counts repeated names, which the
    // filling pass drops.
    const int16_t counted = gFillCount;
    FreeFamilyArray();
    if (counted > 0) {
        const uint8_t wasFatal = SetMemoryFatalMode(0);
        gFamilies = static_cast<LOGFONT*>(AllocateClearedPointer(static_cast<int32_t>(counted) * sizeof(LOGFONT)));
        SetMemoryFatalMode(wasFatal);
        // After a failed allocation the capacity stays 0, so the filling pass stops at its first
        // callback and no family is recorded.
        gCapacity = gFamilies != nullptr ? counted : 0;
    }
    gFillCount = 0;
    EnumFontFamilies(screen, nullptr, ENUMFUNC, kFillPass);
    gFamilyCount = gFillCount;

    PascalString name;
    int16_t cursor;
    FirstFontFamily(&cursor);
    while (cursor != -1) {
        // NextFontFamily fills in the name for the cursor passed in but returns the following one,
        // so the index is kept first.
        const int16_t family = cursor;
        cursor = NextFontFamily(cursor, name);
        const int16_t variants = VariantsOf(name);
        for (int16_t variant = 0; variant < variants; ++variant) {
            AddInstalledFamily(name, family, variant);
        }
    }
    ReleaseDC(nullptr, screen);
}

void DisposeInstalledFamilies()
{
    FreeFamilyArray();
    gFamilyCount = 0;
}

int16_t InstalledFamilyCount()
{
    return gFamilyCount;
}

// The pointer leads into the table itself and holds only until the families are enumerated again
// or disposed of.
const LOGFONT* InstalledFamily(int16_t family)
{
    if (family < 0 || family >= gFamilyCount) {
        return nullptr;
    }
    return &gFamilies[family];
}

void FirstFontFamily(int16_t* cursor)
{
    *cursor = 0;
}

void FaceNameOfFamily(int16_t family, uint8_t* name)
{
    const LOGFONT* logFont = InstalledFamily(family);
    if (logFont == nullptr) {
        name[0] = 0;
        return;
    }
    // The scan stops at LF_FACESIZE even without a terminator, and the cut to 31 fits the name's
    // length byte and 31 characters.
    const size_t length = std::min<size_t>(strnlen(logFont->lfFaceName, LF_FACESIZE), kFontNameMaximum);
    BytesToPascal(reinterpret_cast<const uint8_t*>(logFont->lfFaceName), static_cast<int32_t>(length), name);
}

int16_t NextFontFamily(int16_t cursor, uint8_t* name)
{
    FaceNameOfFamily(cursor, name);
    if (InstalledFamily(cursor) == nullptr) {
        return -1;
    }
    return cursor + 1 < gFamilyCount ? static_cast<int16_t>(cursor + 1) : static_cast<int16_t>(-1);
}
