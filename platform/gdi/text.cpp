// platform/gdi/text.cpp: text output and measuring over the font engine. The
// engine draws the line as one 1-bit picture on a baseline; here it is
// placed by the DC's alignment, clipped, and copied in the text colour over
// the opaque cell, if any.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <numeric>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gdi/shape_geometry.h"

namespace gdi {

namespace {

// Text and its background are copied whatever the DC's ROP2.
constexpr uint8_t kPatCopy = 0xF0;

// Takes area in device units and moves it to surface coordinates before intersecting, since clipTo
// and the DC's effective clip are already in surface coordinates. Area is passed by value, so the
// caller's region keeps its device units. When nothing is left after clipping, nothing is filled
// or noted as drawn.
void FillSurface(DeviceContext& dc, RegionData area, COLORREF color, const RegionData* clipTo) {
    area.Offset(dc.originX, dc.originY);
    if (clipTo) area.Intersect(*clipTo);
    area.Intersect(EffectiveClip(dc));
    if (area.IsEmpty()) return;
    FillRegion(*dc.surface, area, SolidPaint(dc, color), kPatCopy);
    NoteDrawnRegion(dc, area);
}

// The ink of a mask whose pen starts at (penX, baseline), device units.
RegionData InkRegion(const font::MonoMask& mask, int penX, int baseline) {
    std::vector<pixman_box32_t> boxes;
    int left = penX + mask.offsetX;
    int top = baseline + mask.offsetY;
    for (int y = 0; y < mask.height; ++y) {
        int start = -1;
        // x runs one step past the last column, where isInk is false, so that a run touching the
        // right edge is still closed. With width 5 and ink in columns 3 and 4, start becomes 3 and
        // the box from 3 to 5 is added at x = 5.
        for (int x = 0; x <= mask.width; ++x) {
            bool isInk = x < mask.width && mask.IsSet(x, y);
            if (isInk && start < 0) start = x;
            if (!isInk && start >= 0) {
                AddBox(boxes, left + start, top + y, left + x, top + y + 1);
                start = -1;
            }
        }
    }
    return RegionFromBoxes(boxes);
}

// The pen's whole move over the text: the sum of dx, or the advances with
// the character extra.
int TextAdvance(font::RealizedFont& font, std::string_view sjis, int charExtra, std::span<const int> dx) {
    if (!dx.empty()) {
        // Summed in 64 bits and then clamped, because many large entries could overflow an int.
        long long sum = std::accumulate(dx.begin(), dx.end(), 0LL);
        return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
    }
    return font::TextExtent(font, sjis, charExtra).cx;
}

// Works in a fixed order: measure the text, place the pen and baseline, move the current position,
// fill the opaque rectangle, fill the text cell, then draw the ink. Each fill covers what lies
// under it, so the ink must come last. Positions stay in device units until FillSurface adds the
// DC's origin.
BOOL DrawText(HDC handle, int x, int y, UINT options, const RECT* rect, const char* text, int count, const int* dx) {
    DeviceContext* dc = LookupDC(handle);
    // A null text is accepted only with a count of 0; the view below is then built on an empty
    // literal instead of the null pointer.
    if (!dc || count < 0 || (!text && count > 0)) return FALSE;
    font::RealizedFont* font = DcFont(*dc);
    if (!font) return FALSE;
    const TEXTMETRIC& tm = font::FontTextMetrics(*font);
    std::string_view sjis(text ? text : "", static_cast<size_t>(count));
    std::vector<int> deviceDx;
    if (dx) {
        deviceDx.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) deviceDx.push_back(ScaleWidthToDevice(*dc, dx[i]));
    }
    int charExtra = ScaleWidthToDevice(*dc, dc->state.charExtra);
    int advance = TextAdvance(*font, sjis, charExtra, deviceDx);

    UINT align = dc->state.textAlign;
    bool usesCurrent = (align & TA_UPDATECP) != 0;
    POINT reference = ToDevice(*dc, usesCurrent ? dc->state.currentPos : POINT{x, y});
    int penX = reference.x;
    // TA_CENTER includes the TA_RIGHT bit, so it is compared as a whole and tested first;
    // otherwise centred text would be taken as right-aligned. With the reference at 100 and an
    // advance of 41, centred text starts at 80 and right-aligned text at 59.
    if ((align & TA_CENTER) == TA_CENTER) {
        penX = reference.x - advance / 2;
    } else if (align & TA_RIGHT) {
        penX = reference.x - advance;
    }
    // Starts from top alignment, where the reference is the top of the cell. TA_BASELINE includes
    // the TA_BOTTOM bit and so is tested first. With y 50, ascent 12 and descent 4, the baseline
    // is 62 for top, 50 for baseline and 46 for bottom.
    int baseline = reference.y + tm.tmAscent;
    if ((align & TA_BASELINE) == TA_BASELINE) {
        baseline = reference.y;
    } else if (align & TA_BOTTOM) {
        baseline = reference.y - tm.tmDescent;
    }
    // Centred text leaves the current position alone. Right-aligned text moves it left by the
    // advance, other text moves it right, and the device y stays the same.
    if (usesCurrent && (align & TA_CENTER) != TA_CENTER) {
        int movedX = (align & TA_RIGHT) ? reference.x - advance : reference.x + advance;
        dc->state.currentPos = ToLogical(*dc, POINT{movedX, reference.y});
    }
    // Comes after the position update, so a DC without a surface still moves its current position
    // and reports success.
    if (!dc->surface) return TRUE;

    // What can show, in surface coordinates: the DC's clip, and the
    // rectangle when ETO_CLIPPED.
    RegionData shown(EffectiveClip(*dc));
    if (rect) {
        RECT r = RectToDevice(*dc, rect->left, rect->top, rect->right, rect->bottom);
        RegionData box(r.left, r.top, r.right, r.bottom);
        // The rectangle is filled whether or not any text can show, so this precedes the empty
        // check below. No extra clip is passed because FillSurface applies the DC's own clip.
        if (options & ETO_OPAQUE) FillSurface(*dc, box, dc->state.bkColor, nullptr);
        if (options & ETO_CLIPPED) {
            box.Offset(dc->originX, dc->originY);
            shown.Intersect(box);
        }
    }
    if (shown.IsEmpty()) return TRUE;
    if (dc->state.bkMode == OPAQUE) {
        // The advance can be negative when dx holds negative widths, so the edges are put in
        // order: a pen at 100 with an advance of -30 gives a cell from 70 to 100.
        RegionData cell(std::min(penX, penX + advance), baseline - tm.tmAscent, std::max(penX, penX + advance),
                        baseline + tm.tmDescent);
        FillSurface(*dc, cell, dc->state.bkColor, &shown);
    }
    // The engine draws only what can show, so long or large text that is
    // mostly clipped costs little.
    RECT shownBox = shown.Box();
    int maskLeft = dc->originX + penX;
    int maskBaseline = dc->originY + baseline;
    // The rasterizer's clip is relative to the pen start and baseline, not to the surface. With
    // the shown box starting at 10, an origin of 5 and a pen at 20, the clip's left edge is -15.
    RECT maskClip{shownBox.left - maskLeft, shownBox.top - maskBaseline, shownBox.right - maskLeft,
                  shownBox.bottom - maskBaseline};
    font::MonoMask mask;
    font::RasterizeText(*font, sjis, charExtra, deviceDx, &maskClip, mask);
    // InkRegion gets penX and baseline without the origin, because FillSurface adds it; passing
    // maskLeft and maskBaseline would shift the text twice.
    FillSurface(*dc, InkRegion(mask, penX, baseline), dc->state.textColor, &shown);
    return TRUE;
}

}  // namespace

}  // namespace gdi

using namespace gdi;

// Returns the previous alignment so that a caller can restore it. The 0 for an unknown DC is also
// the value of TA_LEFT with TA_TOP.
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
    // As an int this is the lowest value, which sets failure apart from an ordinary extra of 0.
    if (!dc) return 0x80000000;
    return std::exchange(dc->state.charExtra, extra);
}

int GetTextCharacterExtra(HDC handle) {
    DeviceContext* dc = LookupDC(handle);
    return dc ? dc->state.charExtra : 0x80000000;
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) { return DrawText(dc, x, y, 0, nullptr, text, count, nullptr); }

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* dx) {
    // The cap is applied while count is still unsigned, so a huge value cannot turn negative in
    // the cast and be refused by DrawText. Longer text is cut at 32767 bytes.
    return DrawText(dc, x, y, options, rect, text, static_cast<int>(std::min<UINT>(count, 0x7FFF)), dx);
}

BOOL GetTextExtentPoint(HDC handle, LPCSTR text, int count, SIZE* size) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !size || count < 0 || (!text && count > 0)) return FALSE;
    font::RealizedFont* font = DcFont(*dc);
    if (!font) return FALSE;
    std::string_view sjis(text ? text : "", static_cast<size_t>(count));
    SIZE device = font::TextExtent(*font, sjis, ScaleWidthToDevice(*dc, dc->state.charExtra));
    // A size has no position, so two points are mapped and subtracted, which cancels the mapping's
    // origins. The absolute values below keep the size positive when an axis is flipped.
    POINT zero = ToLogical(*dc, POINT{0, 0});
    POINT far = ToLogical(*dc, POINT{device.cx, device.cy});
    *size = SIZE{std::abs(far.x - zero.x), std::abs(far.y - zero.y)};
    return TRUE;
}

// Packs the width into the low word and the height into the high word; 0 reports failure.
DWORD GetTextExtent(HDC dc, LPCSTR text, int count) {
    SIZE size{};
    if (!GetTextExtentPoint(dc, text, count, &size)) return 0;
    return MAKELONG(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy));
}
