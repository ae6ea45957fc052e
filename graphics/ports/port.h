// graphics/ports/port.h: graphics ports. A port is the drawing state of one
// surface: its bits, rectangle and regions, pen, patterns, text settings and
// colours, and the device context that carries them out. Exactly one port is
// current; every drawing operation works on it. Offscreen drawing borrows a
// scratch port per nesting level of the port stack.
#pragma once
#include <cstdint>

#include "core/coords.h"
#include "core/memory/memory.h"
#include "platform/win_types.h"

struct HandleRecord;
using Handle = HandleRecord*;

// 8 x 8 one-bit pattern, one byte a row from the top, most significant bit
// leftmost; 1-bits draw in the fore colour, 0-bits in the back colour.
struct Pattern8 {
    uint8_t rows[8];
};
static_assert(sizeof(Pattern8) == 8);

// A Windows colour reference, given to the DC unchanged:
//   0x00BBGGRR       an explicit colour
//   0x01000000 | i   entry i of the logical palette (0 white, 255 black)
//   0x02BBGGRR       the nearest entry of the logical palette
using PortColor = uint32_t;
constexpr PortColor kPortBlack = 0x00000000;
constexpr PortColor kPortWhite = 0x00FFFFFF;
constexpr PortColor kPaletteIndexFlag = 0x01000000;
constexpr PortColor kPaletteRelativeFlag = 0x02000000;

// Drawable pixels. The pixels live in the GDI bitmap; the bitmap is drawn
// through dc while it is selected there. Handles are pointer-sized here (16
// bits in the original record).
struct PixelBits {
    intptr_t base;           // always 0; pointer-sized, a far pointer once
    int16_t rowWidth;        // width in pixels for bits of InitPixelBits; 1 in the screen template
    CoordRect bounds;        // the pixels in the coordinates of whoever draws into them
    HBITMAP bitmap;          // 0 for the screen
    HBITMAP previousBitmap;  // what dc held before bitmap was selected; 0 when not selected
    HDC dc;                  // memory DC holding bitmap; 0 when detached
};

// Kinds of InitPixelBits.
constexpr int16_t kPixelBitsScreenCompatible = 0;
constexpr int16_t kPixelBitsOneBit = 1;

// The port record; window ports live inside window records, scratch ports in
// blocks of their own. The regions and the polygon are handles the port owns.
// GDI and window handles are pointer-sized here (16 bits in the original).
struct GraphicsPort {
    HDC device;              // output device the port stands for (scales coordinates); 0 the screen
    PixelBits portBits;
    CoordRect portRect;      // local coordinates
    Handle visRegion;        // RegionRecord
    Handle clipRegion;       // RegionRecord
    Pattern8 backPattern;
    Pattern8 fillPattern;
    CoordPoint penLocation;
    CoordPoint penSize;      // v = pen height, h = pen width
    int16_t penMode;         // transfer-mode code
    Pattern8 penPattern;
    int16_t penVisible;      // 0 shown; each hide -1, each show +1; draws nothing while negative
    int16_t textFont;        // font number
    uint8_t textFace;        // style bits
    int16_t textMode;        // transfer-mode code for text
    int16_t textSize;        // points
    int32_t spaceExtra;      // 16.16 fixed point
    PortColor foreColor;
    PortColor backColor;
    int16_t colorBit;        // not used
    int16_t patternStretch;  // not used
    intptr_t pictureSave;    // not used; pointer-sized (32 bits in the original)
    Handle regionSave;       // an empty RegionRecord from creation to close
    Handle polygonSave;      // PolygonRecord being recorded, 0 when none
    intptr_t drawingProcs;   // not used; pointer-sized (32 bits in the original)
    HWND window;             // 0 for memory ports
    HDC dc;                  // the DC all drawing goes to
    uint8_t recordingPolygon;
    uint8_t settingUp;       // 1 only inside InitGraphicsPort: SetPenMode applies an unchanged mode
    HBITMAP patternBitmap;   // 8 x 8 one-bit bitmap of the pen pattern
    HBRUSH patternBrush;     // made from patternBitmap
    HGDIOBJ reservedObjects[3];  // always 0; released at close when set
    uint8_t reserved[16];
    HFONT font;              // GDI font selected for the port
    int16_t fontCacheSlot;
    uint8_t fontDirty;       // font number, face or size changed since the font was selected
    uint8_t penDirty;        // the GDI pen must be rebuilt before the next line
    uint8_t penIsStock;      // the pen in dc is a stock object, not deleted when replaced
    uint8_t reserved2;
    int16_t selectedSize;    // of the last font selection
    int16_t selectedFont;
    int16_t selectedFace;
    HDC ownDC;               // memory DC the port made for itself
    HFONT savedFont;         // what SelectPortFont replaced in dc
};

// The port stack of offscreen drawing: three levels, each with its own
// scratch ports so that inner drawing never disturbs an outer level.
constexpr int16_t kPortStackLevels = 3;
struct PortStack {
    int16_t level;                                 // nested BeginWorldDrawing calls
    GraphicsPort* savedPorts[kPortStackLevels];    // current when each level began
    Handle worlds[kPortStackLevels];               // OffscreenWorld of each level
    GraphicsPort* monoScratch[kPortStackLevels];   // serves worlds of depth code 0
    GraphicsPort* colourScratch[kPortStackLevels]; // serves every other depth
};
PortStack& GraphicsPortStack();

// The template copied into every new port, filled at graphics start-up.
PixelBits& ScreenPixelBitsTemplate();

// Port lifecycle. InitGraphicsPort answers the port's own DC.
HDC InitGraphicsPort(GraphicsPort* port);
void CloseGraphicsPort(GraphicsPort* port, bool deleteDC);

// The current port; null at start and after the current port is closed.
GraphicsPort* CurrentPort();
void SetCurrentPort(GraphicsPort* port);
void GetCurrentPort(GraphicsPort** out);
GraphicsPort* SwapCurrentPort(GraphicsPort* port);

// Origin and window coordinates. PortPointToGlobal and GlobalPointToPort
// answer false when the port has no live window.
void SetPortOrigin(int16_t h, int16_t v);
void ShiftPortOrigin(const CoordPoint& from, const CoordPoint& to, CoordRect* rectA, CoordRect* rectB);
bool PortPointToGlobal(CoordPoint* point);
bool GlobalPointToPort(CoordPoint* point);
// delta is packed (dh low, dv high); updateRegion receives the uncovered area.
void RectScrollPixels(const CoordRect& rect, int32_t delta, Handle updateRegion);
// Sets dc's window origin to the current port's bits origin in device units
// and realizes the logical palette in it; 0 is ignored.
void ApplyPortOrigin(HDC dc);

// Pixels; point is packed (h low, v high).
struct ColorRgb;
void GetPortPixelColor(int32_t point, ColorRgb* out);
bool PortPixelIsSet(int32_t point);
void AttachPixelBitsToPort(PixelBits* bits);
void DetachPixelBitsFromPort();

// PixelBits. DisposePixelBits answers the last GDI result; SelectPixelBits
// answers in its low byte whether a bitmap was selected.
void InitPixelBits(PixelBits* bits, const CoordRect& rect, int16_t kind);
int32_t DisposePixelBits(PixelBits* bits);
int16_t SelectPixelBits(PixelBits* bits);
void DeselectPixelBits(PixelBits* bits);

// Scratch ports of the port stack, made at start-up and closed at shutdown.
void CreateScratchPorts();
void DisposeScratchPorts();
