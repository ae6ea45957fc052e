// graphics/colors/palette.cpp: the logical palette. It is built from the current
// colour table, kept clear of the static system colours unless a stack wants
// all 256 entries, and realized in every tracked DC when it changes.
#include <algorithm>
#include <vector>

#include "graphics/colors/color.h"
#include "graphics/colors/color_conversion.h"
#include "graphics/ports/gdi_tracking.h"
#include "graphics/graphics_internal.h"
#include "graphics/images/icon_images.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

bool IsPaletteDisplay() { return Colors().depthCode == kDepthColor256; }

// The flags are left out: a PC_NOCOLLAPSE entry still equals a static colour with the same
// components.
bool SameColor(const ColorTableEntry& a, const ColorTableEntry& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

struct RealizeContext {
    HPALETTE palette;
    // Filled from insideHostWindow, not from the state's own background flag, which affects only
    // wantedUse.
    bool background;
    UINT wantedUse;
};

void RealizeInTrackedDC(HDC dc, void* context) {
    const RealizeContext& realize = *static_cast<const RealizeContext*>(context);
    SelectPalette(dc, realize.palette, realize.background ? TRUE : FALSE);
    // After a change of use the old mapping no longer fits. UnrealizeObject makes the
    // RealizePalette below map the whole palette afresh; without it GDI could keep the earlier
    // mapping.
    if (GetSystemPaletteUse(dc) != realize.wantedUse) {
        SetSystemPaletteUse(dc, realize.wantedUse);
        UnrealizeObject(realize.palette);
    }
    RealizePalette(dc);
}

// Set while a palette message is handled: the message travels on to the
// children and the frame window, whose procedures hand it back here.
bool isHandlingPaletteMessage = false;

}  // namespace

// Works in place and needs all 256 entries, since it writes up to entry 255. On a display that is
// not 256-colour it changes nothing, not even the two ends.
void AdjustForStaticColors(ColorTableEntry* entries) {
    ColorState& state = Colors();
    if (!IsPaletteDisplay() || !entries) return;
    if (state.noStatic) {
        // With the static colours given up, entries 1 to 254 are the program's own. The flag asks
        // GDI for a separate slot for each, not a match with a colour already there.
        for (int i = 1; i <= 254; ++i) entries[i].flags = PC_NOCOLLAPSE;
    } else if (state.staticColors && state.staticCount == kDefaultStaticColors) {
        const ColorTableEntry* statics = state.staticColors;
        for (int i = 1; i <= 9; ++i) entries[i] = ColorTableEntry{statics[i].red, statics[i].green, statics[i].blue, 0};
        for (int i = 10; i <= 245; ++i) entries[i].flags = PC_NOCOLLAPSE;
        for (int i = 246; i <= 254; ++i) {
            // Maps 246 to static colour 10 and 254 to 18. Static colours 0 and 19 are not copied,
            // because entries 0 and 255 are set below.
            const ColorTableEntry& s = statics[i - 236];
            entries[i] = ColorTableEntry{s.red, s.green, s.blue, 0};
        }
        // An entry that equals a static colour would collapse onto it; it is
        // nudged off by one red step for each static colour it equals.
        for (int i = 10; i <= 245; ++i) {
            // Counted in full before the entry moves, so the steps depend only on its colour as it
            // was on entry.
            int matches = 0;
            for (int s = 0; s < state.staticCount; ++s) matches += SameColor(entries[i], statics[s]);
            for (int step = 0; step < matches; ++step) {
                // Red 255 steps down: wrapping to 0 would show another colour.
                entries[i].red = entries[i].red == 255 ? 254 : static_cast<uint8_t>(entries[i].red + 1);
            }
        }
    }
    // White at 0 and black at 255 hold in each mode on a 256-colour display; ContrastingColorIndex
    // answers with these two indexes.
    entries[0] = ColorTableEntry{255, 255, 255, 0};
    entries[255] = ColorTableEntry{0, 0, 0, 0};
}

// The caller owns the palette; ColorShutdown deletes the one kept in the state. Works on a copy,
// so the table passed in stays unadjusted.
HPALETTE CreateLogicalPalette(const ColorTableEntry* entries, int16_t count) {
    if (!entries || count <= 0) return nullptr;
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + static_cast<size_t>(count) * sizeof(PALETTEENTRY));
    LOGPALETTE* palette = reinterpret_cast<LOGPALETTE*>(block.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(count);
    std::vector<ColorTableEntry> adjusted(entries, entries + count);
    for (ColorTableEntry& entry : adjusted) entry.flags = 0;
    // Only a full table may be adjusted: with 16 entries the writes up to entry 255 would run past
    // the vector.
    if (count == kColorTableEntries) AdjustForStaticColors(adjusted.data());
    for (int16_t i = 0; i < count; ++i) {
        palette->palPalEntry[i] = PALETTEENTRY{adjusted[i].red, adjusted[i].green, adjusted[i].blue, adjusted[i].flags};
    }
    return CreatePalette(palette);
}

void SetPaletteColors(const ColorTableEntry* entries, int16_t count) {
    ColorState& state = Colors();
    if (!entries || count <= 0) return;
    if (state.palette) {
        std::vector<PALETTEENTRY> palette(static_cast<size_t>(count));
        for (int16_t i = 0; i < count; ++i) {
            palette[i] = PALETTEENTRY{entries[i].red, entries[i].green, entries[i].blue, entries[i].flags};
        }
        // This changes only the logical palette. The screen follows when the palette is next
        // realized.
        SetPaletteEntries(state.palette, 0, static_cast<UINT>(count), palette.data());
    }
    SetTemplateColors(entries, count);
}

void ApplyColorTable(int16_t count, const ColorRgb* table, intptr_t) {
    ColorState& state = Colors();
    if (!table || count <= 0) return;
    count = std::min<int16_t>(count, kColorTableEntries);
    std::vector<ColorTableEntry> entries(kColorTableEntries);
    // Entries from count upward keep their current colours, so a short table replaces only the
    // beginning. The vector has the full 256 entries whatever count is, as AdjustForStaticColors
    // requires.
    if (state.table256) std::copy(state.table256, state.table256 + kColorTableEntries, entries.begin());
    for (int16_t i = 0; i < count; ++i) {
        entries[i] = ColorTableEntry{static_cast<uint8_t>(table[i].red >> 8), static_cast<uint8_t>(table[i].green >> 8),
                                     static_cast<uint8_t>(table[i].blue >> 8), 0};
    }
    // At this depth table256 and the palette stay as they are. Only the inverse table takes the
    // new colours, and it must be rebuilt before the index updates, because NearestColorIndex
    // reads it here.
    if (state.depthCode == kDepthColor16) {
        if (state.inverseTable) BuildInverseTable(entries.data(), count, state.inverseTable);
        UpdateStandard16Indexes();
        UpdateColorNameIndexes();
        FlushCursorCache();
        FlushIconCache();
        return;
    }
    AdjustForStaticColors(entries.data());
    if (!state.table256) return;
    // The order matters from here on: the lookups are rebuilt from the new table, then the palette
    // gets the colours, and the index updates at the end follow both. Run earlier, they would find
    // indexes for the old colours.
    std::copy(entries.begin(), entries.end(), state.table256);
    RebuildColorLookups(state);
    SetPaletteColors(state.table256, kColorTableEntries);
    if (state.frameWindow && IsWindow(state.frameWindow)) {
        SendMessage(state.frameWindow, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(state.frameWindow), 0);
    }
    FlushCursorCache();
    FlushIconCache();
    UpdateStandard16Indexes();
    UpdateColorNameIndexes();
}

void RealizePaletteEverywhere() {
    ColorState& state = Colors();
    if (state.depthCode == kDepthColor16 || !state.palette) return;
    UINT wantedUse = SYSPAL_STATIC;
    // The static colours are given up only by a foreground program on a 256-colour display,
    // outside a host window, in the mode that asks for it. When one of these fails, the DCs are
    // set back to SYSPAL_STATIC.
    if (IsPaletteDisplay() && state.noStatic && !state.insideHostWindow && !state.background) {
        wantedUse = SYSPAL_NOSTATIC;
    }
    RealizeContext context{state.palette, state.insideHostWindow, wantedUse};
    ForEachTrackedDC(RealizeInTrackedDC, &context);
}

void RealizePaletteInDC(HDC dc) {
    ColorState& state = Colors();
    if (!dc || !state.palette) return;
    // Inside a host window the palette is selected as a background one, so that it does not
    // displace the host's colours.
    SelectPalette(dc, state.palette, state.insideHostWindow ? TRUE : FALSE);
    RealizePalette(dc);
}

void SendToChildWindows(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        SendMessage(child, message, wParam, lParam);
    }
}

LRESULT HandlePaletteMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ColorState& state = Colors();
    // Nested calls end here with 0. Without the guard, the messages sent below would come back and
    // start the whole round again.
    if (!state.palette || isHandlingPaletteMessage) return 0;
    isHandlingPaletteMessage = true;
    HDC dc = GetDC(window);
    SelectPalette(dc, state.palette, state.insideHostWindow ? TRUE : FALSE);
    // The flag must change before RealizePaletteEverywhere, which reads it to decide whether the
    // static colours may be given up.
    if (message == WM_QUERYNEWPALETTE) state.background = false;
    if (message == WM_PALETTECHANGED) state.background = true;
    RealizePaletteEverywhere();
    LRESULT answer = static_cast<LRESULT>(RealizePalette(dc));
    ReleaseDC(window, dc);
    SendToChildWindows(window, message, wParam, lParam);
    if (state.frameWindow && IsWindow(state.frameWindow)) {
        // Sent while the guard is still set. Otherwise, after WM_QUERYNEWPALETTE, the returning
        // WM_PALETTECHANGED would mark the program as background again.
        SendMessage(state.frameWindow, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(state.frameWindow), 0);
    }
    isHandlingPaletteMessage = false;
    return answer;
}

void ChangeSystemColors(bool noStatic) {
    ColorState& state = Colors();
    if (!IsPaletteDisplay() || state.insideHostWindow) return;
    int indexes[kSavedSystemColors];
    for (int i = 0; i < kSavedSystemColors; ++i) indexes[i] = i;
    if (noStatic) {
        // Saved once: a second give-up must not save the replacements.
        if (state.hasSavedSystemColors) return;
        for (int i = 0; i < kSavedSystemColors; ++i) state.savedSystemColors[i] = GetSysColor(i);
        state.hasSavedSystemColors = true;
        // Indexed by the COLOR_ constants, with text and ground kept opposite: COLOR_WINDOW (5) is
        // white and COLOR_WINDOWTEXT (8) black, COLOR_ACTIVECAPTION (2) black and
        // COLOR_CAPTIONTEXT (9) white. Black and white are the colours that remain once the static
        // ones are given up.
        static constexpr bool kIsBlack[kSavedSystemColors] = {false, false, true,  false, false, false, true,
                                                              true,  true,  false, true,  true,  false, true,
                                                              false, false, true,  false, true,  true,  true};
        COLORREF colors[kSavedSystemColors];
        for (int i = 0; i < kSavedSystemColors; ++i) colors[i] = kIsBlack[i] ? RGB(0, 0, 0) : RGB(255, 255, 255);
        SetSysColors(kSavedSystemColors, indexes, colors);
    } else if (state.hasSavedSystemColors) {
        SetSysColors(kSavedSystemColors, indexes, state.savedSystemColors);
        // Cleared so that the next switch saves the user's colours anew, and a second restore does
        // nothing.
        state.hasSavedSystemColors = false;
    }
}
