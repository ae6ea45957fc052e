// graphics/ports/gdi_tracking.h: graphics start-up and shutdown, and the tracking of
// every GDI object the layer makes. Each DC, bitmap, brush and cursor made
// here is entered in the tracking block, so that shutdown deletes what is
// still alive and palette changes reach every DC.
#pragma once
#include <cstdint>

#include "graphics/ports/port.h"
#include "platform/gdi/gdi.h"

struct HandleRecord;
using Handle = HandleRecord*;

// A set of one bit per GDI handle value: bit (n mod 8) of byte (n div 8).
// Handle values from kTrackedHandleLimit up cannot be tracked.
constexpr int32_t kTrackedHandleLimit = 32760;
constexpr int32_t kTrackedSetBytes = kTrackedHandleLimit / 8;  // 4,095

// Bitmap-information templates: a header and its colour table (blue, green,
// red, 0). Each header: size 40, width and height 0, 1 plane, its bit count.
// Index kWriteTemplate carries the system's colours for storing rows,
// kReadTemplate receives the colours GDI reports.
constexpr int kWriteTemplate = 0;
constexpr int kReadTemplate = 1;
struct BitmapInfo1 {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];  // black, white
};
struct BitmapInfo4 {
    BITMAPINFOHEADER header;
    RGBQUAD colors[16];  // the 16-entry colour table
};
struct BitmapInfo8 {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];  // the 256-entry colour table
};
struct BitmapInfo24 {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];  // the 256-entry colour table
};

// The tracking block, in zero-filled global memory locked for the program's
// life. Handles are pointer-sized here (16 bits in the original).
struct GdiTrackingBlock {
    HGLOBAL block;                                // the block's own global handle
    uint8_t trackedBitmaps[kTrackedSetBytes];
    uint8_t trackedBrushes[kTrackedSetBytes];     // brushes and other drawing objects
    uint8_t trackedDCs[kTrackedSetBytes];
    uint8_t trackedCursors[kTrackedSetBytes];
    HBITMAP reservedHandles[3];                   // always 0; deleted at shutdown when set
    BitmapInfo1 oneBit[2];
    BitmapInfo4 fourBit[2];
    BitmapInfo8 eightBit[2];
    BitmapInfo24 twentyFourBit[2];
};
// Null before StartGraphicsTracking and after StopGraphicsTracking.
GdiTrackingBlock* GdiTracking();

// The five standard patterns, filled at start-up.
struct StandardPatternSet {
    Pattern8 white;
    Pattern8 black;
    Pattern8 grey;
    Pattern8 lightGrey;
    Pattern8 darkGrey;
};
const StandardPatternSet& StandardPatterns();

// Profile value that chooses the logical resolution: 1 (default) 72 x 72,
// 0 the screen's own.
constexpr const char* kGraphicsProfileFile = "DASKIN.INI";
constexpr const char* kGraphicsProfileSection = "RUVEDI";
constexpr const char* kPortableFontsKey = "PortableFonts";

// Start-up in two steps and shutdown in two, in this order:
// GraphicsStartup, GraphicsObjectsStartup ... GraphicsObjectsShutdown,
// GraphicsShutdown.
void GraphicsStartup();
void GraphicsObjectsStartup();
void GraphicsObjectsShutdown();
void GraphicsShutdown();
void StartGraphicsTracking();
// Destroys the tracked cursors, then deletes brushes, bitmaps and DCs in
// that order, so nothing is deleted while selected into a live DC.
void StopGraphicsTracking();

// Tracking, done by each creator; each call ignores 0 and untrackable values.
void TrackBitmap(HBITMAP bitmap);
void UntrackBitmap(HBITMAP bitmap);
void TrackBrush(HGDIOBJ object);
void UntrackBrush(HGDIOBJ object);
void TrackDC(HDC dc);
void UntrackDC(HDC dc);
void TrackCursor(HCURSOR cursor);
void UntrackCursor(HCURSOR cursor);
bool IsTrackedBitmap(HBITMAP bitmap);
bool IsTrackedBrush(HGDIOBJ object);
bool IsTrackedDC(HDC dc);
bool IsTrackedCursor(HCURSOR cursor);
// Calls visit for every tracked DC, from handle 0 up.
void ForEachTrackedDC(void (*visit)(HDC dc, void* context), void* context);
template <typename H> inline void TrackBrush(H object) { TrackBrush(reinterpret_cast<HGDIOBJ>(object)); }
template <typename H> inline void UntrackBrush(H object) { UntrackBrush(reinterpret_cast<HGDIOBJ>(object)); }
template <typename H> inline bool IsTrackedBrush(H object) { return IsTrackedBrush(reinterpret_cast<HGDIOBJ>(object)); }

// The world list: a handle of OffscreenWorld handles, null slots free.
Handle WorldList();
void CreateWorldList();
void DisposeWorldList();
void AddWorldToList(Handle world);
void RemoveWorldFromList(Handle world);
