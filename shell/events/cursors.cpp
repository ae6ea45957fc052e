// shell/events/cursors.cpp: the current pointer shape, the standard images, cursors
// by id and the nested hiding of the pointer.
#include "shell/events/cursors.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "graphics/graphics.h"
#include "platform/user/user.h"
#include "shell/events/cursors_internal.h"
#include "shell/events/program_entry.h"

namespace {

CursorImage gArrowImage;
CursorImage gTextBeamImage;
CursorImage gCrosshairImage;
CursorImage gThickCrossImage;
CursorImage gWatchImage;

// A copy of the image made current last.
CursorImage gRememberedImage;
HCURSOR gCurrentCursor = nullptr;
HCURSOR gOwnedCursor = nullptr;

// 1 while the pointer is shown; gHideCount is how many platform hide calls
// made it invisible the last time.
int16_t gHideLevel = 1;
int16_t gHideCount = 0;

// The arrow answers CursorById like a resource: a master pointer to the
// arrow image, made on demand.
HandleRecord gArrowMaster;
Handle gArrowHandle = nullptr;

// The platform cursor's planes: 32 rows of 4 bytes. Static so that making a
// cursor allocates nothing.
constexpr int kPlaneRows = 32;
constexpr int kPlaneRowBytes = 4;
uint8_t gAndPlane[kPlaneRows * kPlaneRowBytes];
uint8_t gXorPlane[kPlaneRows * kPlaneRowBytes];

// A 'CURS' shorter than its format is damage: it answers as missing.
Handle CursorDamage(int16_t id, int line) {
#ifndef NDEBUG
    std::fprintf(stderr, "'CURS' %d damaged (%s:%d)\n", id, __FILE__, line);
#else
    (void)id;
    (void)line;
#endif
    return nullptr;
}

void CopyStandardImage(int16_t id, CursorImage& image) {
    Handle found = CursorById(id);
    if (found != nullptr) std::memcpy(&image, HandleData(found), sizeof image);
}

}  // namespace

CursorImage& ArrowCursorImage() { return gArrowImage; }
CursorImage& TextBeamCursorImage() { return gTextBeamImage; }
CursorImage& CrosshairCursorImage() { return gCrosshairImage; }
CursorImage& ThickCrossCursorImage() { return gThickCrossImage; }
CursorImage& WatchCursorImage() { return gWatchImage; }
HCURSOR CurrentCursorHandle() { return gCurrentCursor; }
HCURSOR OwnedCursorHandle() { return gOwnedCursor; }

void CursorStartup() {
    SetCursorHandle(LoadCursor(nullptr, IDC_WAIT), false);
    gRememberedImage = gWatchImage;
    gArrowHandle = nullptr;
    // The platform's display counter is probed: one show, undone at once.
    gHideCount = static_cast<int16_t>(ShowCursor(TRUE));
    ShowCursor(FALSE);
    gHideLevel = 1;
    ResetBusyCursorSteps();
}

void LoadStandardCursorImages() {
    CopyStandardImage(kTextBeamCursorId, gTextBeamImage);
    CopyStandardImage(kCrosshairCursorId, gCrosshairImage);
    CopyStandardImage(kThickCrossCursorId, gThickCrossImage);
    CopyStandardImage(kWatchCursorId, gWatchImage);
    // The watch is what start-up shows.
    gRememberedImage = gWatchImage;
}

void CursorShutdown() {
    if (gHideLevel < 1) {
        for (int16_t i = 0; i < gHideCount; ++i) ShowCursor(TRUE);
    }
    SetCursorHandle(nullptr, false);
}

void UseCursor(const CursorImage* image) {
    if (image == nullptr) return;
    if (EqualBytes(image, &gRememberedImage, sizeof gRememberedImage)) {
        SetCursor(gCurrentCursor);
        return;
    }
    gRememberedImage = *image;
    LPCSTR systemCursor = nullptr;
    if (image == &gArrowImage) {
        systemCursor = IDC_ARROW;
    } else if (image == &gTextBeamImage) {
        systemCursor = IDC_IBEAM;
    } else if (image == &gWatchImage) {
        systemCursor = IDC_WAIT;
    }
    if (systemCursor != nullptr) {
        SetCursorHandle(LoadCursor(nullptr, systemCursor), false);
        return;
    }
    int16_t hotSpotV = static_cast<int16_t>(ReadBe16(image->hotSpotV));
    int16_t hotSpotH = static_cast<int16_t>(ReadBe16(image->hotSpotH));
    HCURSOR made =
        MakeCursorFromImage(ProgramInstance(), hotSpotH, hotSpotV, kCursorWidth, kCursorRows, image->image, image->mask);
    SetCursorHandle(made, true);
}

void UseArrowCursor() { UseCursor(&gArrowImage); }

void SetCursorHandle(HCURSOR cursor, bool isOwned) {
    SetCursor(cursor);
    gCurrentCursor = cursor;
    if (gOwnedCursor != nullptr) {
        DestroyCursor(gOwnedCursor);
        UntrackCursor(gOwnedCursor);
        gOwnedCursor = nullptr;
    }
    // Tracked, graphics shutdown destroys it if nothing else has.
    if (isOwned && cursor != nullptr) {
        TrackCursor(cursor);
        gOwnedCursor = cursor;
    }
}

// Mask 1: black where the image is 1, white where it is 0. Mask 0:
// transparent where the image is 0, inverting where it is 1. The stored
// big-endian rows already put the leftmost eight pixels first.
HCURSOR MakeCursorFromImage(HINSTANCE instance, int16_t hotSpotH, int16_t hotSpotV, int16_t width, int16_t rows,
                            const uint8_t* imageRows, const uint8_t* maskRows) {
    std::memset(gAndPlane, 0xFF, sizeof gAndPlane);
    std::memset(gXorPlane, 0x00, sizeof gXorPlane);
    int rowCount = std::clamp<int>(rows, 0, kPlaneRows);
    int rowBytes = std::clamp<int>(width / 8, 0, kPlaneRowBytes);
    for (int row = 0; row < rowCount; ++row) {
        for (int column = 0; column < rowBytes; ++column) {
            uint8_t image = imageRows[row * rowBytes + column];
            uint8_t mask = maskRows[row * rowBytes + column];
            gAndPlane[row * kPlaneRowBytes + column] = static_cast<uint8_t>(~mask);
            gXorPlane[row * kPlaneRowBytes + column] = static_cast<uint8_t>(image ^ mask);
        }
    }
    return CreateCursor(instance, hotSpotH, hotSpotV, kPlaneRowBytes * 8, kPlaneRows, gAndPlane, gXorPlane);
}

Handle CursorById(int16_t id) {
    if (id == kArrowCursorId || id == kArrowCursorAltId) {
        if (gArrowHandle == nullptr) {
            gArrowMaster = HandleRecord{&gArrowImage, 1, kHandleLocked, 0};
            gArrowHandle = &gArrowMaster;
        }
        return gArrowHandle;
    }
    Handle found = GetResourceAny(kCursorType, id);
    if (found == nullptr) return nullptr;
    if (HandleSize(found) < static_cast<int32_t>(sizeof(CursorImage))) return CursorDamage(id, __LINE__);
    return found;
}

void HidePointer() {
    --gHideLevel;
    if (gHideLevel != 0) return;
    // Hide until the platform's counter is negative, however high it was.
    gHideCount = 0;
    do {
        ++gHideCount;
    } while (ShowCursor(FALSE) >= 0);
}

void RevealPointer() {
    ++gHideLevel;
    if (gHideLevel != 1) return;
    for (int16_t i = 0; i < gHideCount; ++i) ShowCursor(TRUE);
}

int16_t PointerHideLevel() { return gHideLevel; }

void HidePointerWhileTyping() {}
