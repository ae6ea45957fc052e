// shell/events/cursors.h: the pointer. Cursors are kept as 'CURS' images; exactly
// one shape is current, the system's own arrow, text beam and watch are
// shown with the platform's cursors and any other image becomes a platform
// cursor of the program's, destroyed as soon as another shape replaces it.
// The pointer hides and shows in nested pairs; the busy cursor steps through
// a family of numbered 'CURS' resources.
#pragma once
#include <cstdint>

#include "core/core.h"
#include "platform/win_types.h"

// The 'CURS' resource format, 68 bytes:
//   OFFSET  SIZE  FIELD
//      0     32   image: 16 rows of one big-endian 16-bit word, most
//                 significant bit leftmost; 1 = black
//     32     32   mask: 16 rows of the same form; 1 = part of the cursor
//     64      2   hot spot, vertical (row)
//     66      2   hot spot, horizontal (column)
struct CursorImage {
    uint8_t image[32];
    uint8_t mask[32];
    uint8_t hotSpotV[2];
    uint8_t hotSpotH[2];
};
static_assert(sizeof(CursorImage) == 68);

constexpr int16_t kCursorRows = 16;
constexpr int16_t kCursorWidth = 16;
// CursorById answers the arrow for both.
constexpr int16_t kArrowCursorId = 0;
constexpr int16_t kArrowCursorAltId = 1000;
// The standard images, read at start-up from the program's 'CURS' 1 to 4.
constexpr int16_t kTextBeamCursorId = 1;
constexpr int16_t kCrosshairCursorId = 2;
constexpr int16_t kThickCrossCursorId = 3;
constexpr int16_t kWatchCursorId = 4;
// The busy cursor shows each frame for this many steps.
constexpr int16_t kBusyStepsPerFrame = 3;
constexpr int16_t kBusyFrameCount = 8;

// The standard images. The arrow stays 68 zero bytes: it serves only by its
// identity, which UseCursor shows as the system arrow.
CursorImage& ArrowCursorImage();
CursorImage& TextBeamCursorImage();
CursorImage& CrosshairCursorImage();
CursorImage& ThickCrossCursorImage();
CursorImage& WatchCursorImage();

// Start-up and shutdown, right after the graphics layer's start-up and right
// before its shutdown. CursorStartup makes the system watch current;
// LoadStandardCursorImages then reads 'CURS' 1 to 4 into the text beam,
// crosshair, thick cross and watch, keeping an image whose resource is
// missing or damaged as it was. CursorShutdown shows a hidden pointer again
// and leaves no shape, destroying the program's cursor.
void CursorStartup();
void LoadStandardCursorImages();
void CursorShutdown();

// Making a shape current. Using an image equal in content to the last one
// only selects the current platform cursor again; a null image does nothing.
void UseCursor(const CursorImage* image);
void UseArrowCursor();
// The two steps of UseCursor. An owned cursor is the program's own: the one
// owned before is destroyed whenever the shape changes.
void SetCursorHandle(HCURSOR cursor, bool isOwned);
// A 32 x 32 platform cursor whose top-left rows x width pixels come from the
// image and mask rows (width / 8 bytes a row); the rest is transparent.
HCURSOR MakeCursorFromImage(HINSTANCE instance, int16_t hotSpotH, int16_t hotSpotV, int16_t width, int16_t rows,
                            const uint8_t* imageRows, const uint8_t* maskRows);
// The platform cursor made current last, and the program's own (0 for none).
HCURSOR CurrentCursorHandle();
HCURSOR OwnedCursorHandle();

// A handle of a CursorImage: ids 0 and 1000 answer the arrow's handle, any
// other the 'CURS' resource of that id along the resource-file chain. Null
// when no open file holds it, or when it is shorter than a CursorImage.
Handle CursorById(int16_t id);

// Nested hiding: the pointer is shown at level 1. HidePointer from level 1
// makes it certainly invisible; RevealPointer back to 1 undoes exactly that.
void HidePointer();
void RevealPointer();
int16_t PointerHideLevel();
// Typing does not hide the pointer.
void HidePointerWhileTyping();

// Shows the next frame of the application's busy cursor (its name base and
// frame number, "busy" and 1 to 8): each frame for three calls, counted from
// CursorStartup.
void AdvanceBusyCursor();
