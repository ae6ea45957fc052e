// graphics/colors/color.h: colours and palettes. Stacks choose colours by index in a
// 256-entry colour table (index 0 white, 255 black), the Windows table or the
// Macintosh one. The layer detects what the display can do, keeps the
// current tables and one logical palette built from them, realizes it in
// every tracked DC, answers the nearest index of any colour, and gives up the
// static system colours while a stack wants all 256 entries.
#pragma once
#include <cstdint>

#include "core/color_rgb.h"
#include "graphics/ports/port.h"
#include "platform/win_types.h"


// A 4-byte colour-table entry, in the order of the RCDATA tables and of the
// logical palette's entries (flags as PALETTEENTRY's peFlags).
struct ColorTableEntry {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t flags;
};
static_assert(sizeof(ColorTableEntry) == 4);

// Depth codes, with their script names.
constexpr int16_t kDepthBlackWhite = 0;  // "blackwhite": one bit
constexpr int16_t kDepthColor256 = 1;    // "color256": 8-bit palette
constexpr int16_t kDepthColor16 = 3;     // "color16": 16 colours
constexpr int16_t kDepthThousands = 4;   // "thousands": 16 bits
constexpr int16_t kDepthMillions = 5;    // "millions": 24 or 32 bits

// Colour platforms.
constexpr int16_t kColorPlatformMacintosh = 0;
constexpr int16_t kColorPlatformWindows = 1;

// RCDATA colour tables of the program: 4 bytes an entry (red, green, blue, 0).
constexpr int16_t kWindowsColorTableId = 1001;    // 256 entries
constexpr int16_t kMacintoshColorTableId = 1002;  // 256 entries
constexpr int16_t kSixteenColorTableId = 2001;    // 16 entries
constexpr int16_t kColorTableEntries = 256;
constexpr int16_t kSixteenColorEntries = 16;

// The inverse table: cell r4 << 8 | g4 << 4 | b4 of 4-bit components holds a
// palette index.
constexpr int32_t kInverseTableSize = 4096;

// Static colours: 20 on palette displays, 16 on 16-colour ones, 2 on
// monochrome ones. kSavedSystemColors system colours are given up at most.
constexpr int16_t kDefaultStaticColors = 20;
constexpr int16_t kSavedSystemColors = 21;

// SetPaletteFromColorTable's mode that lets the palette use all entries.
constexpr int16_t kPaletteModeNoStatic = 2;

// Start and stop (graphics start-up and shutdown call these).
void ColorStartup();
void ColorShutdown();

// Where the program lives: the frame window (sent WM_PALETTECHANGED after
// palette changes) and whether it runs inside a host window (palettes go in
// the background, the system colours stay). Set by the window manager.
void SetGraphicsWindowContext(HWND frameWindow, bool insideHostWindow);

// Queries.
int16_t DisplayDepthCode();
int16_t SupportedDepthCode(int16_t depthCode);
int16_t StaticColorCount();
bool HasLogicalPalette();
HPALETTE LogicalPalette();
bool IsPaletteForeground();
// The 256-entry and 16-entry tables in use; null without colour tables.
const ColorTableEntry* CurrentColorTable();
const ColorTableEntry* SixteenColorTable();
const uint8_t* InverseColorTable();
// The entry of the 256-entry table whose colour is 0xRRGGBB exactly (the
// lowest such index), or -1.
int16_t ExactColorIndex(uint32_t rgb);
// The ColorRgb of entry index of the 256-entry table.
void ColorTableRgb(int16_t index, ColorRgb* out);
int16_t NearestColorIndex(const ColorRgb& rgb);
int16_t NearestPaletteIndex(COLORREF color);
// redGreen: red in the low byte, green in the high byte (an entry's first
// two bytes); the first of equal distances wins.
int16_t NearestOf16(uint16_t redGreen, uint8_t blue);
PortColor PaletteRgb(COLORREF rgb);

// Colour platforms. name is a PascalString compared without case; -1 for an
// unknown name. ColorPlatformName leaves out unchanged for an unknown value.
int16_t GetColorPlatform();
bool ColorPlatformSupported();
bool ReservedFalse();
void ColorHook();
int16_t ColorPlatformFromName(const uint8_t* name);
void ColorPlatformName(uint8_t* out, int16_t platform);

// Palette changes. table holds ColorRgbs; LoadColorTableResource answers a
// new block of 256 ColorRgbs, 0 when the resource or the memory is missing.
void SetColorPlatform(int16_t platform);
void SetPaletteFromColorTable(int16_t count, Handle table, intptr_t ignored, int16_t mode);
Handle LoadColorTableResource(int16_t id);
void ApplyColorTable(int16_t count, const ColorRgb* table, intptr_t ignored);
void SetPaletteColors(const ColorTableEntry* entries, int16_t count);
HPALETTE CreateLogicalPalette(const ColorTableEntry* entries, int16_t count);
void AdjustForStaticColors(ColorTableEntry* entries);
void BuildInverseTable(const ColorTableEntry* entries, int16_t count, uint8_t* table);
void RealizePaletteEverywhere();
void RealizePaletteInDC(HDC dc);
LRESULT HandlePaletteMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void SendToChildWindows(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void ChangeSystemColors(bool noStatic);

// Colours of the current port.
void GetForeColorRgb(ColorRgb* out);
void GetBackColorRgb(ColorRgb* out);
// A ColorRgb as the colour the DC gives it; a 0x00BBGGRR as the nearest
// palette entry (palette-relative). Nothing without a current port.
void SetForeColorRgb(const ColorRgb& rgb);
void SetBackColorRgb(const ColorRgb& rgb);
void SetForeColorPaletteRgb(COLORREF rgb);
void SetBackColorPaletteRgb(COLORREF rgb);
void SetColorIndexes(int16_t back, int16_t fore);
void SetColorIndexesRgb(int16_t back, int16_t fore);
void SetColorIndexesGrey(int16_t back, int16_t fore);
void ResetColors();
void SetDCColorIndexes(HDC dc, int16_t back, int16_t fore);
// The PortColor SetColorIndexes gives an index on this display.
PortColor ColorIndexPortColor(int16_t index);
