// platform/gdi/font_objects.cpp: font objects and what GDI answers about
// fonts. The font engine (font/font_engine.h) realises, measures and
// enumerates in device pixels; this file turns a DC's logical sizes into
// them and its answers back into logical units, as the mapping mode says.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/gdi/gdi_internal.h"

namespace gdi {

namespace {

// Keeps each font as a LOGFONT in logical units and realizes it only when a DC needs it. DcFont
// does that: it takes the DC's selected font, scales its size by the extents and keeps the latest
// realization in the FontObject, which DCs using the same font share. GetTextMetrics and
// GetTextFace both start from DcFont, while EnumFontFamilies takes its entries straight from the
// engine. In MM_TEXT a logical unit is one pixel, so the scaling is skipped both ways.
constexpr int kStockFontIndexes[] = {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT,
                                     SYSTEM_FONT,    DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT};

// Saturates where a plain cast would wrap: 40000 becomes 32767, not -25536.
int16_t Clamp16(int value) { return static_cast<int16_t>(std::clamp(value, INT16_MIN, INT16_MAX)); }

// A font size in logical units as device pixels, the sign kept (it says
// cell or character height); 0 stays the default, and a non-zero size never
// shrinks to it.
int16_t DeviceSize(int logical, int viewportExtent, int windowExtent) {
    if (logical == 0) return 0;
    // The absolute value drops a sign that comes from extents of opposite direction, so only the
    // caller's sign counts. A height of -240 with extents -96 and 1440 scales to 16 and is
    // returned as -16.
    int device = std::clamp(std::abs(MulDiv(logical, viewportExtent, windowExtent)), 1, static_cast<int>(INT16_MAX));
    return static_cast<int16_t>(logical < 0 ? -device : device);
}

// Subtracting the converted origin cancels the window and viewport origins, leaving a pure
// distance; the absolute value handles a y axis that points up.
int16_t LogicalHeight(const DeviceContext& dc, int device) {
    return Clamp16(std::abs(ToLogical(dc, POINT{0, device}).y - ToLogical(dc, POINT{0, 0}).y));
}

int16_t LogicalWidth(const DeviceContext& dc, int device) {
    return Clamp16(std::abs(ToLogical(dc, POINT{device, 0}).x - ToLogical(dc, POINT{0, 0}).x));
}

// A realised font's metrics as a DC of another mapping mode sees them.
void MetricsToLogical(const DeviceContext& dc, TEXTMETRIC& tm) {
    if (dc.state.mapMode == MM_TEXT) return;
    tm.tmHeight = LogicalHeight(dc, tm.tmHeight);
    tm.tmAscent = LogicalHeight(dc, tm.tmAscent);
    tm.tmDescent = LogicalHeight(dc, tm.tmDescent);
    tm.tmInternalLeading = LogicalHeight(dc, tm.tmInternalLeading);
    tm.tmExternalLeading = LogicalHeight(dc, tm.tmExternalLeading);
    tm.tmAveCharWidth = LogicalWidth(dc, tm.tmAveCharWidth);
    tm.tmMaxCharWidth = LogicalWidth(dc, tm.tmMaxCharWidth);
    tm.tmOverhang = LogicalWidth(dc, tm.tmOverhang);
}

FontObject* FontOf(HFONT font) { return Lookup<FontObject>(HandleIndex(font), ObjectKind::Font); }

}  // namespace

// The result of GetStockFontLogFont is not looked at, so an index added to kStockFontIndexes needs
// an entry in its table too.
void MakeStockFonts(uintptr_t* stock) {
    for (int index : kStockFontIndexes) {
        auto font = std::make_unique<FontObject>();
        font::GetStockFontLogFont(index, font->logFont);
        font->isStock = true;
        stock[index] = AddObject(std::move(font));
    }
}

int GetFontObject(GdiObject* object, int size, void* buffer) {
    const LOGFONT& logFont = static_cast<FontObject*>(object)->logFont;
    if (!buffer) return static_cast<int>(sizeof logFont);
    int count = std::min(size, static_cast<int>(sizeof logFont));
    std::memcpy(buffer, &logFont, static_cast<size_t>(count));
    return count;
}

// Falls back to the system font when the DC's own handle finds no font, and returns null if that
// fails too or nothing can be realized. The FontObject holds the realization, so do not keep the
// pointer across a later call that may realize another size.
font::RealizedFont* DcFont(DeviceContext& dc) {
    FontObject* object = FontOf(dc.state.font);
    if (!object) object = FontOf(reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    if (!object) return nullptr;
    // Works on a copy, so the object keeps its logical sizes for GetFontObject and for DCs with
    // other mappings.
    LOGFONT logFont = object->logFont;
    if (dc.state.mapMode != MM_TEXT) {
        const DcState& s = dc.state;
        logFont.lfHeight = DeviceSize(logFont.lfHeight, s.viewportExt.y, s.windowExt.y);
        logFont.lfWidth = DeviceSize(logFont.lfWidth, s.viewportExt.x, s.windowExt.x);
    }
    // Only one size is remembered: two DCs that scale the same font differently cause a new
    // RealizeFont call at each switch. A failed realization stays null and is tried again next
    // time.
    if (!object->realized || object->realizedHeight != logFont.lfHeight || object->realizedWidth != logFont.lfWidth) {
        object->realized = font::RealizeFont(logFont);
        object->realizedHeight = logFont.lfHeight;
        object->realizedWidth = logFont.lfWidth;
    }
    return object->realized.get();
}

}  // namespace gdi

using namespace gdi;

HFONT CreateFontIndirect(const LOGFONT* logFont) {
    if (!logFont) return nullptr;
    auto font = std::make_unique<FontObject>();
    font->logFont = *logFont;
    return HandleFromIndex<HFONT>(AddObject(std::move(font)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                 BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                 BYTE pitchAndFamily, LPCSTR faceName) {
    // Clamped because the LOGFONT fields are 16 bits wide while the arguments are ints.
    LOGFONT font{Clamp16(height), Clamp16(width), Clamp16(escapement), Clamp16(orientation),
                 Clamp16(weight), italic, underline, strikeOut, charSet, outPrecision, clipPrecision, quality,
                 pitchAndFamily, {}};
    // At most LF_FACESIZE - 1 bytes go into the zeroed array, so the name always ends in a zero.
    if (faceName) std::memcpy(font.lfFaceName, faceName, strnlen(faceName, LF_FACESIZE - 1));
    return CreateFontIndirect(&font);
}

// Moves the DC's reference from the old font to the new one, after both handles have been checked,
// and returns the old font.
HFONT SelectObject(HDC handle, HFONT font) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !FontOf(font)) return nullptr;
    RetainObject(HandleIndex(dc->state.font), -1);
    RetainObject(HandleIndex(font), +1);
    return std::exchange(dc->state.font, font);
}

BOOL GetTextMetrics(HDC handle, TEXTMETRIC* metrics) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !metrics) return FALSE;
    font::RealizedFont* font = DcFont(*dc);
    if (!font) return FALSE;
    *metrics = font::FontTextMetrics(*font);
    // Converts the caller's copy, so the shared realization keeps its device pixels.
    MetricsToLogical(*dc, *metrics);
    return TRUE;
}

int GetTextFace(HDC handle, int count, LPSTR faceName) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !faceName || count <= 0) return 0;
    font::RealizedFont* font = DcFont(*dc);
    if (!font) return 0;
    std::string_view name = font::FontFaceName(*font);
    size_t length = 0;
    while (length < name.size()) {
        font::CharCode code = 0;
        size_t step = static_cast<size_t>(font::NextCharacter(name, length, code));
        // Stops before a character that would not fit whole, leaving one byte for the terminator.
        // With count = 4 and a double-byte name, the second character would need 4 bytes of the 3
        // available, so 2 bytes are copied and 2 is returned.
        if (length + step > static_cast<size_t>(count - 1)) break;
        length += step;
    }
    std::memcpy(faceName, name.data(), length);
    faceName[length] = '\0';
    return static_cast<int>(length);
}

int EnumFontFamilies(HDC handle, LPCSTR family, FONTENUMPROC proc, LPARAM data) {
    DeviceContext* dc = handle ? LookupDC(handle) : nullptr;
    if (!proc || (handle && !dc)) return 0;
    int answer = 1;
    for (font::FontFamilyEntry& entry : font::EnumerateFontFamilies(family)) {
        LOGFONT& logFont = entry.logFont.elfLogFont;
        TEXTMETRIC& metrics = entry.textMetric.textMetric;
        // Without a DC there is no mapping to apply, so the callback gets device pixels.
        // LogicalHeight also drops the sign, so a converted lfHeight is never negative.
        if (dc && dc->state.mapMode != MM_TEXT) {
            logFont.lfHeight = LogicalHeight(*dc, logFont.lfHeight);
            logFont.lfWidth = LogicalWidth(*dc, logFont.lfWidth);
            MetricsToLogical(*dc, metrics);
        }
        answer = proc(&logFont, &metrics, entry.fontType, data);
        // A zero from the callback ends the listing and is returned; if there are no entries, the
        // initial 1 is returned.
        if (answer == 0) break;
    }
    return answer;
}
