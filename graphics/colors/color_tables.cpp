// graphics/colors/color_tables.cpp: colour start-up and shutdown, the colour tables
// from the program's resources, the colour platform and the colour queries.
#include <algorithm>
#include <climits>
#include <cstring>

#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "graphics/colors/color.h"
#include "graphics/colors/color_conversion.h"
#include "graphics/ports/gdi_tracking.h"
#include "graphics/graphics_internal.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"

namespace {

// The one instance of the area's state. Other files reach it through Colors(), so a change made
// here is seen by the palette code at once.
ColorState colorState;

// A one-plane display is judged by its bits per pixel, and four planes of one bit also make 16
// colours. Any other combination, such as 15 bits in one plane, counts as 256 colours.
int16_t DetectDepthCode(HDC info) {
    int planes = GetDeviceCaps(info, PLANES);
    int bits = GetDeviceCaps(info, BITSPIXEL);
    if (planes == 1) {
        switch (bits) {
        case 1: return kDepthBlackWhite;
        case 4: return kDepthColor16;
        case 8: return kDepthColor256;
        case 16: return kDepthThousands;
        case 24:
        case 32: return kDepthMillions;
        default: return kDepthColor256;
        }
    }
    if (planes == 4 && bits == 1) return kDepthColor16;
    return kDepthColor256;
}

// The static colours of the system palette: its first and last halves when
// there are 20 (or 2), its first 16 when there are 16.
void SaveStaticColors(HDC screen) {
    ColorState& state = Colors();
    // The count must already be set, since it fixes both the size of the block and which system
    // entries are read.
    int16_t count = state.staticCount;
    state.staticColors = static_cast<ColorTableEntry*>(AllocateClearedPointer(count * 4));
    // Without the block staticColors stays null, and AdjustForStaticColors then leaves entries 1
    // to 254 as they are.
    if (!state.staticColors) return;
    // Cleared first, so entries the system does not supply read as black and not as stack
    // contents.
    PALETTEENTRY system[256] = {};
    GetSystemPaletteEntries(screen, 0, 256, system);
    for (int16_t i = 0; i < count; ++i) {
        // With 20 colours, 0 to 9 come from system entries 0 to 9 and 10 to 19 from 246 to 255.
        // With 2 colours, they come from entries 0 and 255.
        int source = (count == kSixteenColorEntries || i < count / 2) ? i : 256 - count + i;
        state.staticColors[i] = ColorTableEntry{system[source].peRed, system[source].peGreen,
                                                system[source].peBlue, 0};
    }
}

// An RCDATA colour table of at least count 4-byte entries, copied into out;
// false when it is missing or too short.
bool ReadColorTableResource(int16_t id, int16_t count, ColorTableEntry* out) {
    // The failing paths leave out untouched, so a caller can give up without having a half-filled
    // table.
    HINSTANCE module = GetModuleHandle(nullptr);
    HRSRC found = FindResource(module, MAKEINTRESOURCE(static_cast<uint16_t>(id)), RT_RCDATA);
    if (!found) return false;
    // A short table is damage: use nothing of it.
    if (SizeofResource(module, found) < static_cast<DWORD>(count) * 4) return false;
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (bytes) std::memcpy(out, bytes, static_cast<size_t>(count) * 4);
    if (loaded) {
        UnlockResource(loaded);
        FreeResource(loaded);
    }
    return bytes != nullptr;
}

ColorTableEntry* NewTable(int16_t count) {
    return static_cast<ColorTableEntry*>(AllocateClearedPointer(static_cast<int32_t>(count) * 4));
}

// Takes the pointer by reference and clears it, so a second call on the same table does nothing.
void FreeTable(ColorTableEntry*& table) {
    if (table) FreePointer(table);
    table = nullptr;
}

// ASCII letters fold; nothing else does.
bool EqualsWordWithoutCase(const uint8_t* name, const char* word) {
    // Only name is folded, so word has to be given in capitals. The length byte is compared first,
    // which keeps the loop inside both strings.
    size_t length = std::strlen(word);
    if (!name || name[0] != length) return false;
    for (size_t i = 0; i < length; ++i) {
        uint8_t c = name[i + 1];
        if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
        if (c != static_cast<uint8_t>(word[i])) return false;
    }
    return true;
}

}  // namespace

ColorState& Colors() { return colorState; }

// Has to run after each change to table256, or both lookups keep answering for the old colours. A
// failed allocation of the inverse table only skips that half.
void RebuildColorLookups(ColorState& state) {
    if (state.inverseTable) BuildInverseTable(state.table256, kColorTableEntries, state.inverseTable);
    state.exactColors.clear();
    if (!state.table256) return;
    for (int32_t i = 0; i < kColorTableEntries; ++i) {
        const ColorTableEntry& entry = state.table256[i];
        // The colour fills the upper 24 bits and the index the low byte: yellow (255, 255, 0) at
        // entry 5 becomes 0xFFFF0005. Sorting then orders by colour first and by index among equal
        // colours.
        state.exactColors.push_back(static_cast<uint32_t>(entry.red) << 24 | entry.green << 16 | entry.blue << 8 |
                                    static_cast<uint32_t>(i));
    }
    std::sort(state.exactColors.begin(), state.exactColors.end());
}

// Takes red in the high byte, 0xRRGGBB, which is the reverse of a COLORREF. Searching for the
// colour with index byte 0 lands on its first key, so duplicates answer their lowest index.
// Answers -1 when no entry has exactly this colour or the list is empty.
int16_t ExactColorIndex(uint32_t rgb) {
    const std::vector<uint32_t>& colors = colorState.exactColors;
    auto found = std::lower_bound(colors.begin(), colors.end(), (rgb & 0xFFFFFF) << 8);
    if (found == colors.end() || (*found >> 8) != (rgb & 0xFFFFFF)) return -1;
    return static_cast<int16_t>(*found & 0xFF);
}

void SetGraphicsWindowContext(HWND frameWindow, bool insideHostWindow) {
    colorState.frameWindow = frameWindow;
    colorState.insideHostWindow = insideHostWindow;
}

HWND GraphicsFrameWindow() { return colorState.frameWindow; }
bool GraphicsInsideHostWindow() { return colorState.insideHostWindow; }

// The steps depend on each other: the depth code sets the static count, the static colours are
// saved before the table is adjusted to them, and the lookups and the palette are built from the
// adjusted table. The name indexes come last because they are looked up in the result.
void ColorStartup() {
    ColorState& state = colorState;
    HDC info = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    state.depthCode = DetectDepthCode(info);
    state.staticCount = state.depthCode == kDepthBlackWhite ? 2
                        : state.depthCode == kDepthColor16  ? kSixteenColorEntries
                                                            : kDefaultStaticColors;
    state.background = false;
    state.table256 = NewTable(kColorTableEntries);
    state.table16 = NewTable(kSixteenColorEntries);
    if (!state.table256 || !state.table16 ||
        !ReadColorTableResource(kWindowsColorTableId, kColorTableEntries, state.table256) ||
        !ReadColorTableResource(kSixteenColorTableId, kSixteenColorEntries, state.table16)) {
        // Both tables go even if only one failed, so the rest of the code sees all or nothing. The
        // palette stays null, and HasLogicalPalette answers false.
        FreeTable(state.table256);
        FreeTable(state.table16);
        DeleteDC(info);
        return;
    }
    SaveStaticColors(info);
    DeleteDC(info);
    AdjustForStaticColors(state.table256);
    // The result may be null: RebuildColorLookups checks for it, and NearestColorIndex then asks
    // the palette instead.
    state.inverseTable = static_cast<uint8_t*>(AllocateClearedPointer(kInverseTableSize));
    RebuildColorLookups(state);
    // A 16-colour display gets a palette of the 16-entry table, so its indexes are not indexes
    // into table256. NearestColorIndex therefore uses the inverse table at that depth.
    state.palette = state.depthCode == kDepthColor16
                        ? CreateLogicalPalette(state.table16, kSixteenColorEntries)
                        : CreateLogicalPalette(state.table256, kColorTableEntries);
    FillBitmapInfoTemplates(state.table16, state.table256);
    UpdateColorNameIndexes();
}

void ColorShutdown() {
    ColorState& state = colorState;
    // Cleared before realizing, so that the tracked DCs go back to SYSPAL_STATIC. This and the
    // return of the saved system colours must come while the palette still exists, before it is
    // deleted below.
    state.noStatic = false;
    RealizePaletteEverywhere();
    ChangeSystemColors(false);
    FreeTable(state.staticColors);
    if (state.inverseTable) FreePointer(state.inverseTable);
    state.inverseTable = nullptr;
    state.exactColors.clear();
    if (state.palette) DeleteObject(state.palette);
    state.palette = nullptr;
    FreeTable(state.table256);
    FreeTable(state.table16);
}

int16_t DisplayDepthCode() { return colorState.depthCode; }

// Black and white is granted on each display, and a thousands or millions display grants whatever
// is asked. A 256-colour display also grants 16 colours; otherwise the display's own depth is the
// answer, so thousands asked of a 256-colour display gives 256 colours.
int16_t SupportedDepthCode(int16_t depthCode) {
    int16_t display = colorState.depthCode;
    if (depthCode == kDepthBlackWhite) return kDepthBlackWhite;
    if (display == kDepthThousands || display == kDepthMillions) return depthCode;
    if (depthCode == kDepthColor16 && display == kDepthColor256) return kDepthColor16;
    return display;
}

int16_t StaticColorCount() { return colorState.staticCount; }
bool HasLogicalPalette() { return colorState.palette != nullptr; }
HPALETTE LogicalPalette() { return colorState.palette; }
bool IsPaletteForeground() { return !colorState.background; }
// This pointer and the two below are null until start-up has succeeded and again after shutdown.
// They point at the live tables, whose contents change when a new table is applied.
const ColorTableEntry* CurrentColorTable() { return colorState.table256; }
const ColorTableEntry* SixteenColorTable() { return colorState.table16; }
const uint8_t* InverseColorTable() { return colorState.inverseTable; }

// An 8-bit component goes into the high byte with a zero low byte, so 255 becomes 0xFF00, not
// 0xFFFF. Code that compares with full white must allow for that. An index out of range, or no
// table, gives black.
void ColorTableRgb(int16_t index, ColorRgb* out) {
    if (!out) return;
    const ColorTableEntry* table = colorState.table256;
    if (!table || index < 0 || index >= kColorTableEntries) {
        *out = ColorRgb{0, 0, 0};
        return;
    }
    const ColorTableEntry& entry = table[index];
    *out = ColorRgb{static_cast<uint16_t>(entry.red << 8), static_cast<uint16_t>(entry.green << 8),
                    static_cast<uint16_t>(entry.blue << 8)};
}

// The mask drops whatever the caller had in the top byte, so only the flag decides how GDI reads
// the colour.
PortColor PaletteRgb(COLORREF rgb) { return kPaletteRelativeFlag | (rgb & 0x00FFFFFFu); }

int16_t NearestColorIndex(const ColorRgb& rgb) {
    if (colorState.depthCode == kDepthColor16 && colorState.inverseTable) {
        // The top 4 bits of each component form the cell: red 0xFFFF, green 0x8080 and blue 0 give
        // 0xF80. The cell holds an index of the 256-entry layout.
        int cell = (rgb.red >> 12) << 8 | (rgb.green >> 12) << 4 | (rgb.blue >> 12);
        return colorState.inverseTable[cell];
    }
    COLORREF color = RGB(static_cast<BYTE>(rgb.red >> 8), static_cast<BYTE>(rgb.green >> 8),
                          static_cast<BYTE>(rgb.blue >> 8));
    return NearestPaletteIndex(PaletteRgb(color));
}

int16_t NearestPaletteIndex(COLORREF color) {
    if (!colorState.palette) return 0;
    // GDI reports failure as CLR_INVALID, which the cast turns into -1. Without a palette the
    // answer is 0.
    return static_cast<int16_t>(GetNearestPaletteIndex(colorState.palette, color));
}

// Red is the low byte of redGreen and green the high one: 0x80FF means red 255, green 128. The
// comparison is strict, so the lowest index wins among equal distances. The largest sum, 3 x 255 x
// 255 = 195075, fits easily in 32 bits.
int16_t NearestOf16(uint16_t redGreen, uint8_t blue) {
    const ColorTableEntry* table = colorState.table16;
    if (!table) return 0;
    int red = redGreen & 0xFF;
    int green = redGreen >> 8;
    int16_t best = 0;
    int32_t bestDistance = INT32_MAX;
    for (int16_t i = 0; i < kSixteenColorEntries; ++i) {
        int dr = table[i].red - red, dg = table[i].green - green, db = table[i].blue - blue;
        int32_t distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

int16_t GetColorPlatform() { return colorState.platform; }
bool ColorPlatformSupported() { return true; }
bool ReservedFalse() { return false; }
void ColorHook() {}

int16_t ColorPlatformFromName(const uint8_t* name) {
    if (EqualsWordWithoutCase(name, "WINDOWS")) return kColorPlatformWindows;
    if (EqualsWordWithoutCase(name, "MACINTOSH")) return kColorPlatformMacintosh;
    return -1;
}

// An unknown platform leaves out unwritten, so the caller must set it beforehand. "MACINTOSH", the
// longer name, takes 10 bytes.
void ColorPlatformName(uint8_t* out, int16_t platform) {
    const char* name = platform == kColorPlatformWindows     ? "WINDOWS"
                       : platform == kColorPlatformMacintosh ? "MACINTOSH"
                                                             : nullptr;
    if (!name || !out) return;
    out[0] = static_cast<uint8_t>(std::strlen(name));
    std::memcpy(out + 1, name, out[0]);
}

// The block is a bare array of 256 colours, without the header and entry values that FindColorSpec
// expects. The caller owns it and frees it with FreeHandle. The components sit in the high bytes,
// and ApplyColorTable shifts them back down without loss.
Handle LoadColorTableResource(int16_t id) {
    ColorTableEntry entries[kColorTableEntries];
    if (!ReadColorTableResource(id, kColorTableEntries, entries)) return nullptr;
    Handle table = AllocateClearedHandle(kColorTableEntries * static_cast<int32_t>(sizeof(ColorRgb)));
    if (!table) return nullptr;
    ColorRgb* rgb = static_cast<ColorRgb*>(HandleData(table));
    for (int i = 0; i < kColorTableEntries; ++i) {
        rgb[i] = ColorRgb{static_cast<uint16_t>(entries[i].red << 8), static_cast<uint16_t>(entries[i].green << 8),
                          static_cast<uint16_t>(entries[i].blue << 8)};
    }
    return table;
}

void SetColorPlatform(int16_t platform) {
    ColorState& state = colorState;
    // Only the two platforms exist; a stored value of any other kind changes nothing.
    if (platform != kColorPlatformWindows && platform != kColorPlatformMacintosh) return;
    if (platform == state.platform || state.depthCode == kDepthColor16) return;
    // Set before the table is applied, because AdjustForStaticColors reads it to choose which
    // entries are given to the static colours.
    state.noStatic = platform == kColorPlatformMacintosh;
    Handle table = LoadColorTableResource(platform == kColorPlatformMacintosh ? kMacintoshColorTableId
                                                                              : kWindowsColorTableId);
    if (!table) return;
    state.platform = platform;
    ApplyColorTable(kColorTableEntries, static_cast<const ColorRgb*>(HandleData(table)), 0);
    // The colours have been copied into the current table by now, so the block is no longer
    // needed.
    FreeHandle(table);
    RealizePaletteEverywhere();
    ChangeSystemColors(state.noStatic);
}

// A null table changes only the mode and realizes the palette again with the present colours.
void SetPaletteFromColorTable(int16_t count, Handle table, intptr_t, int16_t mode) {
    ColorState& state = colorState;
    bool wasNoStatic = state.noStatic;
    state.noStatic = mode == kPaletteModeNoStatic;
    if (table) {
        // Never read past the block the caller gave.
        int32_t available = HandleSize(table) / static_cast<int32_t>(sizeof(ColorRgb));
        // The smallest of the three limits wins: 300 asked from a block of 200 gives 200. A result
        // of 0 or less makes ApplyColorTable return without a change.
        int16_t used = static_cast<int16_t>(std::min<int32_t>({count, available, kColorTableEntries}));
        ApplyColorTable(used, static_cast<const ColorRgb*>(HandleData(table)), 0);
    }
    RealizePaletteEverywhere();
    // Only a change of mode touches the system colours; a new table in the same mode leaves them
    // alone.
    if (state.noStatic != wasNoStatic) ChangeSystemColors(state.noStatic);
}
