// graphics/graphics_internal.h: what the files of the graphics layer share
// and no other subsystem sees.
#pragma once
#include <vector>
#include "core/memory/memory.h"
#include "graphics/colors/color.h"
#include "graphics/ports/region.h"
#include "platform/win_types.h"

// A region's record; handles are read again after anything that allocates.
inline RegionRecord* RegionData(Handle region) { return static_cast<RegionRecord*>(HandleData(region)); }

// The one GDI rectangle region SetDCClipRect selects as every DC's clip,
// made on first use and deleted at graphics shutdown.
void DeleteSharedClipRegion();

// The frame window and hosted mode, as SetGraphicsWindowContext left them.
HWND GraphicsFrameWindow();
bool GraphicsInsideHostWindow();

// Start-up leaves no port current.
void ClearCurrentPort();

// The colour state the colour and palette files share.
struct ColorState {
    int16_t depthCode = kDepthColor256;  // of the display, detected at colour start-up
    int16_t staticCount = kDefaultStaticColors;  // static colours of the system palette
    int16_t platform = kColorPlatformWindows;  // kColorPlatformWindows or kColorPlatformMacintosh
    bool noStatic = false;           // the palette may use all 256 entries
    bool background = false;         // the palette is realized in the background
    ColorTableEntry* table256 = nullptr;  // pointer blocks; null without colour tables
    ColorTableEntry* table16 = nullptr;
    ColorTableEntry* staticColors = nullptr;  // staticCount entries of the system palette
    uint8_t* inverseTable = nullptr;  // kInverseTableSize cells
    // The 256-entry table's colours as 0xRRGGBB << 8 | index, ascending, so
    // that a colour of the table finds its own entry.
    std::vector<uint32_t> exactColors;
    HPALETTE palette = nullptr;
    bool hasSavedSystemColors = false;
    uint32_t savedSystemColors[kSavedSystemColors] = {};
    HWND frameWindow = nullptr;
    bool insideHostWindow = false;
};
ColorState& Colors();
// The inverse table and the exact colours, after the 256-entry table changed.
void RebuildColorLookups(ColorState& state);

// Headers and default colours of the bitmap-information templates.
void FillBitmapInfoTemplates(const ColorTableEntry* table16, const ColorTableEntry* table256);
// The colour tables of the templates after the palette changed.
void SetTemplateColors(const ColorTableEntry* entries, int16_t count);
