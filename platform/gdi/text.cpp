// platform/gdi/text.cpp: text output and measuring. Text is drawn in the
// text colour over an optional cell background in the background colour,
// always copied (the ROP2 does not apply to text).
#include <algorithm>
#include <cstring>

#include "platform/gdi/font_internal.h"
#include "platform/gdi/shape_geometry.h"

namespace gdi {

namespace {

constexpr uint8_t kPatCopy = 0xF0;

// The DC's font with its height in device pixels.
RealizedFont* DcFont(DeviceContext& dc) {
    FontObject* font = Lookup<FontObject>(HandleIndex(dc.state.font), ObjectKind::Font);
    if (!font) font = Lookup<FontObject>(HandleIndex(GetStockObject(SYSTEM_FONT)), ObjectKind::Font);
    if (!font) return nullptr;
    LOGFONT logFont = font->logFont;
    if (dc.state.mapMode != MM_TEXT && logFont.lfHeight != 0) {
        int device = std::abs(ToDevice(dc, POINT{0, logFont.lfHeight}).y - ToDevice(dc, POINT{0, 0}).y);
        logFont.lfHeight = logFont.lfHeight < 0 ? -std::max(1, device) : std::max(1, device);
    }
    if (!font->realized || font->realizedHeight != logFont.lfHeight) {
        font->realized = RealizeFont(logFont);
        font->realizedHeight = logFont.lfHeight;
    }
    return font->realized;
}

struct Run {
    std::vector<unsigned> codes;
    std::vector<int> advances;  // device pixels
    int width = 0;
};

Run Measure(DeviceContext& dc, RealizedFont& font, const char* text, int count, const int* dx) {
    Run run;
    run.codes = ShiftJisCodes(text, count);
    int extra = ScaleWidthToDevice(dc, dc.state.charExtra);
    for (size_t i = 0; i < run.codes.size(); ++i) {
        int advance = dx ? ScaleWidthToDevice(dc, dx[i]) : FontGlyph(font, run.codes[i]).advance + extra;
        run.advances.push_back(advance);
        run.width += advance;
    }
    return run;
}

RegionData GlyphPixels(RealizedFont& font, const Run& run, int x, int baseline) {
    std::vector<pixman_box32_t> boxes;
    int pen = x;
    for (size_t i = 0; i < run.codes.size(); ++i) {
        const Glyph& glyph = FontGlyph(font, run.codes[i]);
        for (int gy = 0; gy < glyph.rows; ++gy) {
            int y = baseline - glyph.top + gy;
            int start = -1;
            for (int gx = 0; gx <= glyph.width; ++gx) {
                bool isSet = gx < glyph.width && ((glyph.bits[static_cast<size_t>(gy * glyph.pitch + (gx >> 3))] >> (7 - (gx & 7))) & 1);
                if (isSet && start < 0) start = gx;
                if (!isSet && start >= 0) {
                    AddBox(boxes, pen + glyph.left + start, y, pen + glyph.left + gx, y + 1);
                    start = -1;
                }
            }
        }
        pen += run.advances[i];
    }
    return RegionFromBoxes(boxes);
}

void FillSurface(DeviceContext& dc, RegionData area, COLORREF color, const RegionData* clipTo) {
    area.Offset(dc.originX, dc.originY);
    if (clipTo) area.Intersect(*clipTo);
    area.Intersect(EffectiveClip(dc));
    if (area.IsEmpty()) return;
    FillRegion(*dc.surface, area, SolidPaint(dc, color), kPatCopy);
    NoteDrawnRegion(dc, area);
}

BOOL DrawText(HDC handle, int x, int y, UINT options, const RECT* rect, const char* text, int count, const int* dx) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || count < 0 || (!text && count > 0)) return FALSE;
    RealizedFont* font = DcFont(*dc);
    if (!font) return FALSE;
    const TEXTMETRIC& m = FontMetrics(*font);
    Run run = Measure(*dc, *font, text, count, dx);
    UINT align = dc->state.textAlign;
    bool usesCurrent = (align & TA_UPDATECP) != 0;
    POINT reference = ToDevice(*dc, usesCurrent ? dc->state.currentPos : POINT{x, y});
    int left = reference.x;
    switch (align & TA_CENTER) {
    case TA_RIGHT: left = reference.x - run.width; break;
    case TA_CENTER: left = reference.x - run.width / 2; break;
    default: break;
    }
    int baseline = reference.y + m.tmAscent;
    if ((align & TA_BASELINE) == TA_BASELINE) baseline = reference.y;
    else if (align & TA_BOTTOM) baseline = reference.y - m.tmDescent;
    if (usesCurrent && (align & TA_CENTER) != TA_CENTER) {
        POINT moved{(align & TA_CENTER) == TA_RIGHT ? reference.x - run.width : reference.x + run.width, reference.y};
        dc->state.currentPos = ToLogical(*dc, moved);
    }
    if (!dc->surface) return TRUE;
    RegionData clipRect;
    bool clips = false;
    if (rect) {
        RECT r = RectToDevice(*dc, rect->left, rect->top, rect->right, rect->bottom);
        RegionData box(r.left, r.top, r.right, r.bottom);
        if (options & ETO_OPAQUE) FillSurface(*dc, box, dc->state.bkColor, nullptr);
        if (options & ETO_CLIPPED) {
            clipRect = box;
            clipRect.Offset(dc->originX, dc->originY);
            clips = true;
        }
    }
    if (dc->state.bkMode == OPAQUE) {
        RegionData cell(left, baseline - m.tmAscent, left + run.width, baseline + m.tmDescent);
        FillSurface(*dc, cell, dc->state.bkColor, clips ? &clipRect : nullptr);
    }
    RegionData ink = GlyphPixels(*font, run, left, baseline);
    int underline = 0, strike = 0, thickness = 1;
    FontLines(*font, &underline, &strike, &thickness);
    if (m.tmUnderlined) ink.UnionRect(left, baseline + underline, left + run.width, baseline + underline + thickness);
    if (m.tmStruckOut) ink.UnionRect(left, baseline + strike, left + run.width, baseline + strike + thickness);
    FillSurface(*dc, ink, dc->state.textColor, clips ? &clipRect : nullptr);
    return TRUE;
}

}  // namespace

}  // namespace gdi

using namespace gdi;

UINT SetTextAlign(HDC handle, UINT align) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return 0;
    return std::exchange(dc->state.textAlign, align);
}

UINT GetTextAlign(HDC handle) {
    DeviceContext* dc = LookupDC(handle);
    return dc ? dc->state.textAlign : 0;
}

int SetTextCharacterExtra(HDC handle, int extra) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return 0x80000000;
    return std::exchange(dc->state.charExtra, extra);
}

int GetTextCharacterExtra(HDC handle) {
    DeviceContext* dc = LookupDC(handle);
    return dc ? dc->state.charExtra : 0x80000000;
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) { return DrawText(dc, x, y, 0, nullptr, text, count, nullptr); }

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* dx) {
    return DrawText(dc, x, y, options, rect, text, static_cast<int>(std::min<UINT>(count, 0x7FFF)), dx);
}

BOOL GetTextExtentPoint(HDC handle, LPCSTR text, int count, SIZE* size) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !size || count < 0 || (!text && count > 0)) return FALSE;
    RealizedFont* font = DcFont(*dc);
    if (!font) return FALSE;
    Run run = Measure(*dc, *font, text, count, nullptr);
    POINT zero = ToLogical(*dc, POINT{0, 0});
    POINT far = ToLogical(*dc, POINT{run.width, FontMetrics(*font).tmHeight});
    *size = SIZE{std::abs(far.x - zero.x), std::abs(far.y - zero.y)};
    return TRUE;
}

DWORD GetTextExtent(HDC dc, LPCSTR text, int count) {
    SIZE size{};
    if (!GetTextExtentPoint(dc, text, count, &size)) return 0;
    return MAKELONG(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy));
}

BOOL GetTextMetrics(HDC handle, TEXTMETRIC* metrics) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !metrics) return FALSE;
    RealizedFont* font = DcFont(*dc);
    if (!font) return FALSE;
    *metrics = FontMetrics(*font);
    if (dc->state.mapMode != MM_TEXT) {
        // Heights and widths in logical units.
        auto height = [&](int v) { return std::abs(ToLogical(*dc, POINT{0, v}).y - ToLogical(*dc, POINT{0, 0}).y); };
        auto width = [&](int v) { return std::abs(ToLogical(*dc, POINT{v, 0}).x - ToLogical(*dc, POINT{0, 0}).x); };
        metrics->tmHeight = height(metrics->tmHeight);
        metrics->tmAscent = height(metrics->tmAscent);
        metrics->tmDescent = height(metrics->tmDescent);
        metrics->tmInternalLeading = height(metrics->tmInternalLeading);
        metrics->tmExternalLeading = height(metrics->tmExternalLeading);
        metrics->tmAveCharWidth = width(metrics->tmAveCharWidth);
        metrics->tmMaxCharWidth = width(metrics->tmMaxCharWidth);
    }
    return TRUE;
}

int GetTextFace(HDC handle, int count, LPSTR faceName) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !faceName || count <= 0) return 0;
    FontObject* font = Lookup<FontObject>(HandleIndex(dc->state.font), ObjectKind::Font);
    if (!font) return 0;
    size_t length = std::min(strnlen(font->logFont.lfFaceName, LF_FACESIZE), static_cast<size_t>(count - 1));
    std::memcpy(faceName, font->logFont.lfFaceName, length);
    faceName[length] = '\0';
    return static_cast<int>(length);
}
