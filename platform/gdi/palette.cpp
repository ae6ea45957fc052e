// platform/gdi/palette.cpp: logical palettes and the system palette of an
// 8-bit screen. A realized palette maps each logical entry to a system
// palette index; the foreground palette may take every non-static entry
// (entries 10-245, or 1-254 once the static colours are given up), a
// background palette only the entries nobody holds.
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi_internal.h"

namespace gdi {

namespace {

// Bookkeeping behind the system palette; the colours themselves live in SystemPalette(). Realize
// writes the owner entries and AnimatePalette checks them before touching a colour, so a palette
// can only animate entries it still holds.
struct SystemPaletteState {
    UINT use = SYSPAL_STATIC;
    std::array<uintptr_t, 256> owner{};  // palette holding each entry; 0 static or free
    uintptr_t foreground = 0;
};

SystemPaletteState& State() {
    static SystemPaletteState state;
    return state;
}

// Set once by MakeStockPalette; LookupPalette falls back to it for a null handle.
uintptr_t defaultPalette = 0;

// Both places that create palettes, MakeStockPalette and CreatePalette, build this type, and the
// downcasts in LookupPalette and UnrealizePalette depend on that. A new creator must do the same.
struct RealizedPalette : PaletteObject {
    std::vector<uint8_t> mapping;  // logical entry -> system index, empty until realized
};

// A null handle resolves to the default palette, so callers that must refuse null test the handle
// before calling.
RealizedPalette* LookupPalette(HPALETTE palette) {
    uintptr_t handle = palette ? HandleIndex(palette) : defaultPalette;
    return static_cast<RealizedPalette*>(Lookup<PaletteObject>(handle, ObjectKind::Palette));
}

uint32_t EntryRrggbb(const PALETTEENTRY& e) {
    return (static_cast<uint32_t>(e.peRed) << 16) | (static_cast<uint32_t>(e.peGreen) << 8) | e.peBlue;
}

// Entries 0 and 255 stay static in both modes. Under SYSPAL_STATIC 9 and 246 are static too, while
// 10 and 245 can be taken.
bool IsStaticIndex(int index, UINT use) {
    if (index == 0 || index == 255) return true;
    return use == SYSPAL_STATIC && (index < 10 || index > 245);
}

bool IsPaletteScreen() { return ScreenSurfaceRef().bitsPixel == 8; }

uint8_t NearestSystemIndex(uint32_t rrggbb) {
    const auto& palette = SystemPalette();
    // NearestInTable wants its colour with red in the low byte, the reverse of the table's own
    // layout, hence the repacking.
    COLORREF rgb = RGB(static_cast<BYTE>(rrggbb >> 16), static_cast<BYTE>(rrggbb >> 8), static_cast<BYTE>(rrggbb));
    return static_cast<uint8_t>(NearestInTable(palette.data(), 256, rgb));
}

// Maps every entry and answers how many system entries changed colour.
int Realize(RealizedPalette& pal, uintptr_t handle, bool isBackground) {
    SystemPaletteState& state = State();
    auto& system = SystemPalette();
    int changed = 0;
    // A foreground palette clears every owner, so all non-static entries are up for taking. The
    // old colours stay until a slot is overwritten, and other palettes keep their mappings until
    // they are realized again.
    if (!isBackground) {
        state.owner.fill(0);
        state.foreground = handle;
    } else {
        // A background palette gives back only its own entries, so realizing it repeatedly does
        // not use up more slots each time.
        for (auto& owner : state.owner) {
            if (owner == handle) owner = 0;
        }
    }
    pal.mapping.assign(pal.entries.size(), 0);
    // The cursor only moves forward within one call, so each slot is considered once. With the
    // static colours in place and no owners, the first slot handed out is 10 and the last is 245.
    int nextFree = 1;
    auto takeFree = [&]() -> int {
        for (; nextFree < 255; ++nextFree) {
            if (!IsStaticIndex(nextFree, state.use) && state.owner[static_cast<size_t>(nextFree)] == 0) return nextFree++;
        }
        return -1;
    };
    for (size_t i = 0; i < pal.entries.size(); ++i) {
        const PALETTEENTRY& e = pal.entries[i];
        uint32_t color = EntryRrggbb(e);
        // An entry with either flag skips the search for an equal colour and asks for a slot of
        // its own. A reserved entry needs that because AnimatePalette will later rewrite its slot.
        bool mayShare = !(e.peFlags & (PC_NOCOLLAPSE | PC_RESERVED));
        int found = -1;
        if (e.peFlags & PC_EXPLICIT) {
            // An explicit entry holds a system index instead of a colour. The mask leaves just the
            // red byte: red 12 and green 1 give 0x10C, which becomes 12. No slot is taken and no
            // owner recorded.
            found = (e.peRed | (e.peGreen << 8)) & 0xFF;
        } else if (mayShare) {
            for (int s = 0; s < 256 && found < 0; ++s) {
                // A background palette may share what others realized.
                uintptr_t owner = state.owner[static_cast<size_t>(s)];
                // A matching colour in an unowned entry does not count, because a later entry in
                // this same loop could take that slot and overwrite it.
                bool inUse = IsStaticIndex(s, state.use) || owner == handle || (isBackground && owner != 0);
                if (inUse && system[static_cast<size_t>(s)] == color) found = s;
            }
        }
        if (found < 0) {
            int slot = takeFree();
            if (slot >= 0) {
                // Only real colour changes are counted. Realizing the same foreground palette
                // twice, with nothing altered in between, hands out the same slots again and
                // answers 0 the second time.
                if (system[static_cast<size_t>(slot)] != color) ++changed;
                system[static_cast<size_t>(slot)] = color;
                state.owner[static_cast<size_t>(slot)] = handle;
                found = slot;
            } else {
                // No slot is left, so the entry borrows the closest of all 256 colours without
                // becoming its owner.
                found = NearestSystemIndex(color);
            }
        }
        pal.mapping[i] = static_cast<uint8_t>(found);
    }
    // Pushed once, after the whole loop, and skipped when the screen already shows the right
    // colours.
    if (changed > 0) PushSystemPalette();
    return changed;
}

}  // namespace

void MakeStockPalette(uintptr_t* stock) {
    auto palette = std::make_unique<RealizedPalette>();
    const uint32_t* low = StaticColorsLow();
    const uint32_t* high = StaticColorsHigh();
    for (int i = 0; i < 20; ++i) {
        uint32_t c = i < 10 ? low[i] : high[i - 10];
        palette->entries.push_back(PALETTEENTRY{static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c), 0});
        // The mapping is filled in here because RealizePalette passes over stock palettes. Entries
        // 0-9 map to themselves and 10-19 to 246-255, for example 10 + 236 = 246.
        palette->mapping.push_back(static_cast<uint8_t>(i < 10 ? i : i + 236));
    }
    palette->isStock = true;
    defaultPalette = AddObject(std::move(palette));
    stock[DEFAULT_PALETTE] = defaultPalette;
}

// Logical palettes keep their mappings, and the system colours are left alone.
void ResetPaletteState() {
    SystemPaletteState& state = State();
    state.use = SYSPAL_STATIC;
    state.owner.fill(0);
    state.foreground = 0;
}

void UnrealizePalette(GdiObject* object) {
    auto* palette = static_cast<RealizedPalette*>(object);
    // The stock mapping is fixed and nothing would rebuild it once cleared.
    if (palette->isStock) return;
    palette->mapping.clear();
}

COLORREF PaletteEntryRgb(HPALETTE handle, int entry) {
    RealizedPalette* palette = LookupPalette(handle);
    if (!palette || palette->entries.empty()) return 0;
    // An index out of range falls back to entry 0 instead of failing.
    if (entry < 0 || entry >= static_cast<int>(palette->entries.size())) entry = 0;
    const PALETTEENTRY& e = palette->entries[static_cast<size_t>(entry)];
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

int NearestPaletteEntry(HPALETTE handle, COLORREF rgb) {
    RealizedPalette* palette = LookupPalette(handle);
    if (!palette || palette->entries.empty()) return 0;
    std::vector<uint32_t> table;
    table.reserve(palette->entries.size());
    for (const PALETTEENTRY& e : palette->entries) table.push_back(EntryRrggbb(e));
    // The mask drops the high byte, which in a COLORREF marks the palette forms and is not part of
    // the colour.
    return static_cast<int>(NearestInTable(table.data(), static_cast<int>(table.size()), rgb & 0xFFFFFF));
}

uint32_t PaletteEntryToSystemIndex(HPALETTE handle, int entry) {
    RealizedPalette* palette = LookupPalette(handle);
    if (!palette || palette->entries.empty()) return 0;
    if (entry < 0 || entry >= static_cast<int>(palette->entries.size())) entry = 0;
    // The mapping is empty until the palette is realized, and again after UnrealizePalette or
    // ResizePalette, so its size is checked separately from the entry count.
    if (static_cast<size_t>(entry) < palette->mapping.size()) return palette->mapping[static_cast<size_t>(entry)];
    // Not realized yet: the entry's colour among the static colours.
    Surface probe;
    // The probe has no pixels; its depth alone tells RgbToPixel to answer an 8-bit index.
    probe.bitsPixel = 8;
    return RgbToPixel(probe, PaletteEntryRgb(handle, entry));
}

int PaletteEntryCount(HPALETTE handle) {
    RealizedPalette* palette = LookupPalette(handle);
    return palette ? static_cast<int>(palette->entries.size()) : 0;
}

int SystemIndexToPaletteEntry(HPALETTE handle, uint32_t systemIndex) {
    RealizedPalette* palette = LookupPalette(handle);
    if (!palette || palette->entries.empty()) return 0;
    // Several entries can share one system index because Realize collapses equal colours; the
    // lowest entry wins.
    for (size_t i = 0; i < palette->mapping.size(); ++i) {
        if (palette->mapping[i] == systemIndex) return static_cast<int>(i);
    }
    // The mask keeps the table access in range for values above 255, which can never match the
    // byte-sized mapping above.
    uint32_t c = SystemPalette()[systemIndex & 0xFF];
    return NearestPaletteEntry(handle, RGB(static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c)));
}

}  // namespace gdi

using namespace gdi;

HPALETTE CreatePalette(const LOGPALETTE* logical) {
    // Accepts 1 to 1024 entries. The new palette starts with an empty mapping and touches no
    // system entry until it is realized.
    if (!logical || logical->palVersion != 0x300 || logical->palNumEntries == 0 || logical->palNumEntries > 1024) {
        return nullptr;
    }
    auto palette = std::make_unique<RealizedPalette>();
    palette->entries.assign(logical->palPalEntry, logical->palPalEntry + logical->palNumEntries);
    return HandleFromIndex<HPALETTE>(AddObject(std::move(palette)));
}

UINT SetPaletteEntries(HPALETTE handle, UINT start, UINT count, const PALETTEENTRY* entries) {
    // Null is refused here, since LookupPalette would turn it into the default palette.
    RealizedPalette* palette = handle ? LookupPalette(handle) : nullptr;
    if (!palette || !entries || palette->isStock || start >= palette->entries.size()) return 0;
    // The check on start above keeps this subtraction from wrapping. With 16 entries, start 10 and
    // count 20, six are copied. The screen does not change until the palette is realized.
    count = std::min<UINT>(count, static_cast<UINT>(palette->entries.size()) - start);
    std::copy(entries, entries + count, palette->entries.begin() + start);
    return count;
}

UINT GetPaletteEntries(HPALETTE handle, UINT start, UINT count, PALETTEENTRY* entries) {
    RealizedPalette* palette = handle ? LookupPalette(handle) : nullptr;
    if (!palette) return 0;
    // A null buffer asks for the number of entries, whatever start is.
    if (!entries) return static_cast<UINT>(palette->entries.size());
    if (start >= palette->entries.size()) return 0;
    count = std::min<UINT>(count, static_cast<UINT>(palette->entries.size()) - start);
    std::copy(palette->entries.begin() + start, palette->entries.begin() + start + count, entries);
    return count;
}

BOOL ResizePalette(HPALETTE handle, UINT count) {
    RealizedPalette* palette = handle ? LookupPalette(handle) : nullptr;
    if (!palette || palette->isStock || count == 0 || count > 1024) return FALSE;
    palette->entries.resize(count, PALETTEENTRY{0, 0, 0, 0});
    // The old mapping no longer fits the new size, so lookups use the unrealized path until the
    // next RealizePalette. Added entries are black with no flags.
    palette->mapping.clear();
    return TRUE;
}

UINT GetNearestPaletteIndex(HPALETTE handle, COLORREF color) {
    // Checked here because NearestPaletteEntry answers 0 for a missing palette, which is also a
    // valid index.
    if (!LookupPalette(handle)) return CLR_INVALID;
    return static_cast<UINT>(NearestPaletteEntry(handle, color & 0xFFFFFF));
}

HPALETTE SelectPalette(HDC dcHandle, HPALETTE handle, BOOL forceBackground) {
    DeviceContext* dc = LookupDC(dcHandle);
    if (!dc || !Lookup<PaletteObject>(HandleIndex(handle), ObjectKind::Palette)) return nullptr;
    HPALETTE old = dc->state.palette;
    // The counts make DeleteObject refuse a palette while a DC holds it. Selecting the same
    // palette again leaves its count unchanged. No system entry moves until RealizePalette.
    RetainObject(HandleIndex(old), -1);
    RetainObject(HandleIndex(handle), +1);
    dc->state.palette = handle;
    dc->state.paletteBackground = forceBackground != FALSE;
    return old;
}

UINT RealizePalette(HDC dcHandle) {
    DeviceContext* dc = LookupDC(dcHandle);
    if (!dc) return 0;
    uintptr_t handle = HandleIndex(dc->state.palette);
    RealizedPalette* palette = LookupPalette(dc->state.palette);
    // The default palette needs no work because its mapping is fixed, and a screen of another
    // depth has no system palette to fill.
    if (!palette || palette->isStock || !IsPaletteScreen()) return 0;
    return static_cast<UINT>(Realize(*palette, handle, dc->state.paletteBackground));
}

UINT GetSystemPaletteEntries(HDC dcHandle, UINT start, UINT count, PALETTEENTRY* entries) {
    if (!LookupDC(dcHandle) || !IsPaletteScreen()) return 0;
    if (!entries) return 256;
    if (start >= 256) return 0;
    count = std::min<UINT>(count, 256 - start);
    const auto& system = SystemPalette();
    for (UINT i = 0; i < count; ++i) {
        uint32_t c = system[start + i];
        entries[i] = PALETTEENTRY{static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c), 0};
    }
    return count;
}

UINT SetSystemPaletteUse(HDC dcHandle, UINT use) {
    if (!LookupDC(dcHandle) || !IsPaletteScreen() || (use != SYSPAL_STATIC && use != SYSPAL_NOSTATIC)) {
        return SYSPAL_ERROR;
    }
    SystemPaletteState& state = State();
    UINT old = std::exchange(state.use, use);
    // Only the return to static colours rewrites the table. Giving them up changes no colour at
    // once; it just lets later calls to Realize take 1-9 and 246-254.
    if (use == SYSPAL_STATIC && old == SYSPAL_NOSTATIC) {
        // The static colours come back; whoever held those entries loses them.
        auto& system = SystemPalette();
        const uint32_t* low = StaticColorsLow();
        const uint32_t* high = StaticColorsHigh();
        for (int i = 0; i < 10; ++i) {
            system[static_cast<size_t>(i)] = low[i];
            system[static_cast<size_t>(246 + i)] = high[i];
            state.owner[static_cast<size_t>(i)] = 0;
            state.owner[static_cast<size_t>(246 + i)] = 0;
        }
        PushSystemPalette();
    }
    return old;
}

UINT GetSystemPaletteUse(HDC dcHandle) {
    if (!LookupDC(dcHandle) || !IsPaletteScreen()) return SYSPAL_ERROR;
    return State().use;
}

void AnimatePalette(HPALETTE handle, UINT start, UINT count, const PALETTEENTRY* entries) {
    RealizedPalette* palette = handle ? LookupPalette(handle) : nullptr;
    if (!palette || !entries || start >= palette->entries.size()) return;
    count = std::min<UINT>(count, static_cast<UINT>(palette->entries.size()) - start);
    bool systemChanged = false;
    for (UINT i = 0; i < count; ++i) {
        PALETTEENTRY& target = palette->entries[start + i];
        // Only entries made to be animated change.
        if (!(target.peFlags & PC_RESERVED)) continue;
        // The entry keeps its own flags and ignores the caller's, so it stays reserved and can be
        // animated again.
        target = PALETTEENTRY{entries[i].peRed, entries[i].peGreen, entries[i].peBlue, target.peFlags};
        if (start + i < palette->mapping.size() && IsPaletteScreen()) {
            size_t slot = palette->mapping[start + i];
            // Another palette may have taken the slot since this one was realized. The logical
            // entry still changes then, but the system colour is left to its present owner.
            if (State().owner[slot] == HandleIndex(handle)) {
                SystemPalette()[slot] = EntryRrggbb(target);
                systemChanged = true;
            }
        }
    }
    if (systemChanged) PushSystemPalette();
}
