// platform/gdi/gdi_internal.h: what the GDI files share and nobody else sees:
// the object table, surfaces, device contexts and the span rasteriser.
#pragma once
#include <pixman.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/font/font_engine.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/row_combine.h"

namespace gdi {

// A set of pixels as y-x banded rectangles, right and bottom exclusive.
class RegionData {
public:
    RegionData() { pixman_region32_init(&region_); }
    RegionData(int left, int top, int right, int bottom);
    RegionData(const RegionData& other);
    RegionData& operator=(const RegionData& other);
    ~RegionData() { pixman_region32_fini(&region_); }

    void SetRect(int left, int top, int right, int bottom);
    void SetEmpty() { pixman_region32_clear(&region_); }
    void Intersect(const RegionData& other);
    void IntersectRect(int left, int top, int right, int bottom);
    void Union(const RegionData& other);
    void UnionRect(int left, int top, int right, int bottom);
    void Subtract(const RegionData& other);
    void Xor(const RegionData& other);
    void Offset(int dx, int dy) { pixman_region32_translate(&region_, dx, dy); }
    bool IsEmpty() const { return !pixman_region32_not_empty(const_cast<pixman_region32_t*>(&region_)); }
    bool Contains(int x, int y) const;
    bool Touches(int left, int top, int right, int bottom) const;
    bool Equals(const RegionData& other) const;
    RECT Box() const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Kind() const;
    int RectCount() const { return pixman_region32_n_rects(const_cast<pixman_region32_t*>(&region_)); }
    const pixman_box32_t* Rects(int* count) const {
        return pixman_region32_rectangles(const_cast<pixman_region32_t*>(&region_), count);
    }
    pixman_region32_t* Raw() { return &region_; }
    const pixman_region32_t* Raw() const { return &region_; }

private:
    pixman_region32_t region_;
};

// Pixels of a bitmap or of the screen. Rows are top-down, `pitch` bytes
// apart. At 1, 4 and 8 bits a pixel is an index into ColorTable(); 16 bits
// is x-5-5-5 (red highest); 24 bits blue, green, red; 32 bits blue, green,
// red and an unused byte. Raster operations work on the raw bits, so the
// unused bits may hold anything; ReadPixel masks them off.
struct Surface {
    int width = 0;
    int height = 0;
    int bitsPixel = 1;
    int pitch = 0;
    uint8_t* bits = nullptr;
    std::vector<uint8_t> storage;  // empty when bits belong to the screen
    bool isScreen = false;
};

// Device bitmap rows are padded to 16 bits, as GetBitmapBits hands them out.
int DeviceRowBytes(int width, int bitsPixel);
void AllocateSurface(Surface& surface, int width, int height, int bitsPixel);

// 0x00RRGGBB colour tables of indexed surfaces: 1 bit black and white, 4 bits
// the 16 VGA colours, 8 bits the system palette.
const uint32_t* ColorTable(const Surface& surface, int* count);
uint32_t ReadPixel(const Surface& surface, int x, int y);
void WritePixel(Surface& surface, int x, int y, uint32_t value);
// Colour of a pixel value as 0x00BBGGRR.
COLORREF PixelToRgb(const Surface& surface, uint32_t value);
// The surface's pixel value nearest to an explicit 0x00BBGGRR colour.
uint32_t RgbToPixel(const Surface& surface, COLORREF rgb);
uint32_t NearestInTable(const uint32_t* table, int count, COLORREF rgb);
uint32_t PixelMask(int bitsPixel);

// The system palette (0x00RRGGBB): the screen's palette on an 8-bit screen,
// and the table of every 8-bit device bitmap.
std::array<uint32_t, 256>& SystemPalette();
extern const uint32_t kVga16[16];

// GDI objects.
enum class ObjectKind : uint8_t { DC, Bitmap, Pen, Brush, Font, Region, Palette };

struct GdiObject {
    explicit GdiObject(ObjectKind k) : kind(k) {}
    virtual ~GdiObject() = default;
    ObjectKind kind;
    bool isStock = false;
    int selectCount = 0;  // DCs it is selected into (or, for a bitmap, 0 or 1)
};

struct BitmapObject : GdiObject {
    BitmapObject() : GdiObject(ObjectKind::Bitmap) {}
    Surface surface;
};

struct PenObject : GdiObject {
    PenObject() : GdiObject(ObjectKind::Pen) {}
    LOGPEN pen{};
};

// A brush keeps its pattern as pixel values of its own source format, so a
// copy to the same format keeps indexes exactly.
struct BrushObject : GdiObject {
    BrushObject() : GdiObject(ObjectKind::Brush) {}
    LOGBRUSH brush{};
    int patternBitsPixel = 0;            // 0 unless BS_PATTERN
    std::array<uint32_t, 64> pattern{};  // 8 x 8 pixel values, rows top-down
    std::array<COLORREF, 64> patternRgb{};
};

struct RegionObject : GdiObject {
    RegionObject() : GdiObject(ObjectKind::Region) {}
    RegionData region;
};

// A font object keeps the LOGFONT it was made from, and its last
// realisation with the device sizes (lfHeight, lfWidth) it was made for.
struct FontObject : GdiObject {
    FontObject() : GdiObject(ObjectKind::Font) {}
    LOGFONT logFont{};
    font::FontRef realized;
    int16_t realizedHeight = 0;
    int16_t realizedWidth = 0;
};

struct PaletteObject : GdiObject {
    PaletteObject() : GdiObject(ObjectKind::Palette) {}
    std::vector<PALETTEENTRY> entries;
};

GdiObject* LookupObject(uintptr_t handle);
template <typename T> T* Lookup(uintptr_t handle, ObjectKind kind) {
    GdiObject* object = LookupObject(handle);
    return object && object->kind == kind ? static_cast<T*>(object) : nullptr;
}
// Answers the new handle, 0 when the table is full.
uintptr_t AddObject(std::unique_ptr<GdiObject> object);
void RemoveObject(uintptr_t handle);
// Counts a selection of the object (delta +1) or its end (-1).
void RetainObject(uintptr_t handle, int delta);
void EnsureStockObjects();
HBITMAP DefaultMemoryBitmap();
// A zeroed bitmap; null for a size or depth GDI refuses.
HBITMAP NewBitmap(int width, int height, int bitsPixel);
const RegionData* RegionOf(HRGN region);
RegionData* MutableRegionOf(HRGN region);

// Fonts (font_objects.cpp).
void MakeStockFonts(uintptr_t* stock);
int GetFontObject(GdiObject* font, int size, void* buffer);

// Palettes (palette.cpp). A null palette handle is the default palette.
void MakeStockPalette(uintptr_t* stock);
void ResetPaletteState();
void UnrealizePalette(GdiObject* palette);
COLORREF PaletteEntryRgb(HPALETTE palette, int entry);
int NearestPaletteEntry(HPALETTE palette, COLORREF rgb);
uint32_t PaletteEntryToSystemIndex(HPALETTE palette, int entry);
int PaletteEntryCount(HPALETTE palette);
// The logical entry drawn with a system index: the first mapped to it, else
// the nearest in colour.
int SystemIndexToPaletteEntry(HPALETTE palette, uint32_t systemIndex);
// The static colours (0x00RRGGBB) of system entries 0-9 and 246-255.
const uint32_t* StaticColorsLow();
const uint32_t* StaticColorsHigh();
void ResetSystemPalette();
// Copies the system palette to an 8-bit screen and tells the backend.
void PushSystemPalette();
uint32_t NearestStatic(COLORREF rgb);

// Device contexts.
enum class DcKind : uint8_t { Screen, Window, Memory, Info, Printer };

struct DcState {
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HPALETTE palette = nullptr;
    HBITMAP bitmap = nullptr;
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0};
    POINT windowExt{1, 1};
    POINT viewportOrg{0, 0};
    POINT viewportExt{1, 1};
    POINT brushOrg{0, 0};
    POINT currentPos{0, 0};
    UINT textAlign = 0;
    int charExtra = 0;
    bool paletteBackground = false;
    bool hasClip = false;
    RegionData clip;  // device units, when hasClip
};

// A printer and its job; the page is the DC's surface.
struct PrinterDevice {
    bool isInfo = false;
    DEVMODE settings{};
    SIZE paper{};      // the whole sheet in pixels
    SIZE printable{};  // the page: the sheet less a margin all round
    Surface page;
    ABORTPROC abortProc = nullptr;
    bool isPrinting = false;
    bool isBanding = false;  // NEXTBAND has handed out the page's band
    int job = 0;
    int pageNumber = 0;
    std::string document;
};

struct DeviceContext : GdiObject {
    DeviceContext() : GdiObject(ObjectKind::DC) {}
    ~DeviceContext() override;
    DcKind kind = DcKind::Memory;
    Surface* surface = nullptr;  // null for an information context
    int originX = 0;             // device (0, 0) on the surface
    int originY = 0;
    bool hasVisible = false;
    RegionData visible;  // surface coordinates, when hasVisible
    DcState state;
    std::vector<DcState> saved;
    bool clipDirty = true;
    RegionData effectiveClip;  // surface coordinates
    std::unique_ptr<PrinterDevice> printer;  // printer DCs and ICs only
};

// Printers (printer.cpp).
// Null unless driver or device names the printer of WIN.INI. devMode, when
// not null, is a DEVMODE whose settings go over the printer's saved ones.
HDC CreatePrinterDC(LPCSTR driver, LPCSTR device, const void* devMode, bool isInfo);
int PrinterCaps(const DeviceContext& dc, int index);

DeviceContext* LookupDC(HDC dc);
HDC NewDC(DcKind kind, Surface* surface);
void SetDCBitmap(DeviceContext& dc, HBITMAP bitmap, BitmapObject* object);
// The DC's drawable area on its surface: surface ∩ visible ∩ clip.
const RegionData& EffectiveClip(DeviceContext& dc);
void MarkClipDirty(DeviceContext& dc);
// Logical to device units (relative to the DC origin), and back.
POINT ToDevice(const DeviceContext& dc, POINT point);
POINT ToLogical(const DeviceContext& dc, POINT point);
int ScaleWidthToDevice(const DeviceContext& dc, int width);
// Device rectangle of two logical corners, normalised.
RECT RectToDevice(const DeviceContext& dc, int left, int top, int right, int bottom);
// Tell the backend what a drawing on the screen touched (surface coordinates).
void NoteDrawn(DeviceContext& dc, int left, int top, int right, int bottom);
void NoteDrawnRegion(DeviceContext& dc, const RegionData& region);
Surface& ScreenSurfaceRef();
int ScreenLogPixels();

// The DC's font realised at its device size (font_objects.cpp); the system
// font's when the DC holds none. Null when no face can be opened.
font::RealizedFont* DcFont(DeviceContext& dc);

// Colour resolution for a DC (palette forms through its logical palette).
COLORREF ResolveRgb(DeviceContext& dc, COLORREF color);
uint32_t ColorToPixel(DeviceContext& dc, const Surface& surface, COLORREF color);

// The paint of a span: a solid pixel or an 8 x 8 pattern of pixel values
// aligned to a device origin, with an optional mask (transparent hatches).
struct Paint {
    bool isSolid = true;
    uint32_t solid = 0;
    std::array<uint32_t, 64> pattern{};
    bool hasMask = false;
    std::array<uint8_t, 64> mask{};  // 1 = painted
    int originX = 0;                 // surface coordinates of pattern cell (0, 0)
    int originY = 0;
};

// Realises the DC's brush, pen colour or a given colour as a Paint for its
// surface. Answers false for a null brush or pen.
bool BrushPaint(DeviceContext& dc, HBRUSH brush, Paint& paint);
Paint SolidPaint(DeviceContext& dc, COLORREF color);
// The ROP3 truth table byte equal to a ROP2 with the pen as pattern.
uint8_t Rop2ToRop3(int rop2);
bool Rop3UsesSource(uint8_t rop);
bool Rop3UsesPattern(uint8_t rop);
bool Rop3UsesDest(uint8_t rop);

// Applies a ROP3 with the paint to every pixel of `area` (surface
// coordinates), already clipped by the caller.
void FillRegion(Surface& surface, const RegionData& area, const Paint& paint, uint8_t rop);
void FillRect(Surface& surface, int left, int top, int right, int bottom, const Paint& paint, uint8_t rop);
int WorkBytesPerPixel(int bitsPixel);
// Row in working format, and back. For 8 bits and more the working row is
// the storage itself.
void LoadRow(const Surface& surface, int y, int x, int count, uint8_t* out);
void StoreRow(Surface& surface, int y, int x, int count, const uint8_t* row);
void PaintRow(const Surface& surface, const Paint& paint, int y, int x, int count, uint8_t* out);
// The paint's rows for the span [x, x + count), made once per call: one row
// for a solid paint, eight for a pattern.
struct PatternRows {
    PatternRows(const Surface& surface, const Paint& paint, int x, int count);
    const uint8_t* Row(int y) const;
    std::array<std::vector<uint8_t>, 8> rows;
    bool isSolid;
    int originY;
};

// Shapes as pixel sets, then filled once so XOR pens touch each pixel once.
void FillWithPen(DeviceContext& dc, const RegionData& deviceArea);
void FillWithBrush(DeviceContext& dc, const RegionData& deviceArea);
// The pixels of a 1-pixel line from a to b, end excluded, into area.
void LinePixels(POINT a, POINT b, int width, RegionData& area);

}  // namespace gdi
