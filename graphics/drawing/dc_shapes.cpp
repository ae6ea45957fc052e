// graphics/drawing/dc_shapes.cpp: the DC-level verbs under the drawing primitives:
// rectangles, round rectangles and ovals in device units, filled polygons,
// thin lines, highlighting and the DC clip. Each verb re-asserts the port's
// colours at the DC instead of rebuilding brushes, and puts back the pen and
// brush it borrowed so that the port's own objects stay deletable.
#include "graphics/colors/color.h"
#include "graphics/ports/device_mapping.h"
#include "graphics/drawing/drawing.h"
#include "graphics/graphics_internal.h"
#include "platform/gdi/gdi.h"

namespace {

// One region serves every SetDCClipRect call: null until the first, then resized in place.
// SelectClipRgn gives the DC a copy, so this one stays ours to change and delete.
HRGN sharedClipRegion = nullptr;

HGDIOBJ NullPen() { return GetStockObject(NULL_PEN); }
HGDIOBJ NullBrush() { return GetStockObject(NULL_BRUSH); }

void SetColorsAgain(HDC dc, const GraphicsPort* port) {
    SetDCTextColor(dc, port->foreColor);
    SetDCBackColor(dc, port->backColor);
}

// The brush is read from the port at the moment of the call, so a verb that wants another pattern
// sets it with SetPenPattern first. A port without a brush fills nothing.
void FillWithPatternBrush(HDC dc, const RECT& rect, const GraphicsPort* port) {
    SetColorsAgain(dc, port);
    if (port->patternBrush) FillRect(dc, &rect, port->patternBrush);
}

// A palette-index colour as the palette-relative colour of its table entry,
// so that colours of either form compare by what they show.
COLORREF ComparableColor(COLORREF color) {
    // Only colours flagged as palette indexes need the table; the low byte is the index, and the
    // table's 16-bit channels keep their high byte, so 0xFFFF becomes 255.
    if ((color & 0xFF000000u) != kPaletteIndexFlag) return color;
    ColorRgb rgb{};
    ColorTableRgb(static_cast<int16_t>(color & 0xFF), &rgb);
    return kPaletteRelativeFlag | RGB(static_cast<BYTE>(rgb.red >> 8), static_cast<BYTE>(rgb.green >> 8),
                                      static_cast<BYTE>(rgb.blue >> 8));
}

bool IsBlackRgb(COLORREF color) { return (color & 0x00FFFFFFu) == 0; }
bool IsWhiteRgb(COLORREF color) { return (color & 0x00FFFFFFu) == 0x00FFFFFFu; }

// Pixels of the DC's background colour become the highlight colour.
void HighlightRect(HDC dc, const RECT& rect) {
    constexpr COLORREF kHighlight = kPaletteRelativeFlag;  // black, palette-relative
    constexpr DWORD kDestAndNotSource = 0x00220326;
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return;
    COLORREF savedText = GetTextColor(dc);
    COLORREF savedBack = GetBkColor(dc);
    COLORREF text = ComparableColor(savedText);
    COLORREF back = ComparableColor(savedBack);
    COLORREF highlight = kHighlight;

    // Pixels of the background colour become 1, all others 0.
    HDC maskDC = CreateCompatibleDC(dc);
    HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    HBITMAP oldMask = SelectObject(maskDC, mask);
    RealizePaletteInDC(maskDC);
    // A copy from colour to monochrome compares each pixel with dc's background colour, so it has
    // to run before the SetBkColor calls below.
    BitBlt(maskDC, 0, 0, width, height, dc, rect.left, rect.top, SRCCOPY);

    // Copied back, 0 bits take the text colour and 1 bits the background colour. For black text on
    // yellow, yellow pixels turn black and all others yellow, so the two colours swap in one
    // opaque copy.
    if (highlight == text && highlight != back) {
        SetTextColor(dc, savedBack);
        SetBkColor(dc, highlight);
        BitBlt(dc, rect.left, rect.top, width, height, maskDC, 0, 0, SRCCOPY);
    } else if (highlight == back && highlight != text) {
        // The same swap for a background that already is the highlight colour: its pixels take the
        // text colour and all others the highlight.
        SetTextColor(dc, highlight);
        SetBkColor(dc, savedText);
        BitBlt(dc, rect.left, rect.top, width, height, maskDC, 0, 0, SRCCOPY);
    } else {
        // With text and background both equal to the highlight, nothing would show, so the
        // opposite of black or white is used.
        if (highlight == text && highlight == back) highlight = IsBlackRgb(highlight) ? kPortWhite : kPortBlack;
        // Black for 0 and white for 1 make the mask neutral outside the background pixels: a black
        // source changes nothing under either raster operation, while white sets a pixel with
        // SRCPAINT and clears it with the other.
        SetTextColor(dc, kPortBlack);
        SetBkColor(dc, kPortWhite);
        bool isWhite = IsWhiteRgb(highlight);
        BitBlt(dc, rect.left, rect.top, width, height, maskDC, 0, 0, isWhite ? SRCPAINT : kDestAndNotSource);
        if (!isWhite && !IsBlackRgb(highlight)) {
            // The background pixels were just cleared to black, so OR-ing the highlight into them
            // gives exactly that colour.
            SetBkColor(dc, highlight);
            BitBlt(dc, rect.left, rect.top, width, height, maskDC, 0, 0, SRCPAINT);
        }
    }
    SetTextColor(dc, savedText);
    SetBkColor(dc, savedBack);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(maskDC, oldMask);
    DeleteObject(mask);
    DeleteDC(maskDC);
}

}  // namespace

void DeleteSharedClipRegion() {
    if (sharedClipRegion) DeleteObject(sharedClipRegion);
    // Null makes a second call harmless and lets the next SetDCClipRect create a new region.
    sharedClipRegion = nullptr;
}

// Without a port, or with a pen width of 0 or less, no verb draws, not even the fills and
// inversions. Only the round verbs look at corner.
void DrawDCShape(HDC dc, const RECT& deviceRect, int32_t corner, int16_t verb) {
    GraphicsPort* port = CurrentPort();
    if (!port || port->penSize.h <= 0) return;
    AlignPatternBrush(dc);
    switch (verb) {
    case kShapeFrameRect: {
        HGDIOBJ oldBrush = SelectObject(dc, NullBrush());
        RealizePortPen();
        Rectangle(dc, deviceRect.left, deviceRect.top, deviceRect.right, deviceRect.bottom);
        SelectObject(dc, oldBrush);
        break;
    }
    case kShapePaintRect: {
        SetBkMode(dc, OPAQUE);
        HGDIOBJ oldPen = SelectObject(dc, NullPen());
        HBRUSH oldBrush = SelectObject(dc, port->patternBrush);
        SetColorsAgain(dc, port);
        // A null pen leaves the right and bottom edges out; the + 1 puts them back.
        Rectangle(dc, deviceRect.left, deviceRect.top, deviceRect.right + 1, deviceRect.bottom + 1);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        break;
    }
    case kShapeEraseRect: {
        // The back pattern stands in as pen pattern for this one fill. The copy is needed because
        // SetPenPattern replaces the port's own.
        Pattern8 saved = port->penPattern;
        SetPenPattern(port->backPattern);
        FillWithPatternBrush(dc, deviceRect, port);
        SetPenPattern(saved);
        break;
    }
    case kShapeFillRect:
        FillWithPatternBrush(dc, deviceRect, port);
        break;
    case kShapeInvertRect:
        InvertRect(dc, &deviceRect);
        break;
    case kShapeFrameRound:
        DrawDCRoundRect(dc, deviceRect, corner, kRoundFramePen);
        break;
    case kShapePaintRound:
    case kShapeFillRound:
        DrawDCRoundRect(dc, deviceRect, corner, kRoundFillBrush);
        break;
    case kShapeEraseRound: {
        Pattern8 saved = port->penPattern;
        SetPenPattern(port->backPattern);
        DrawDCRoundRect(dc, deviceRect, corner, kRoundFillBrush);
        SetPenPattern(saved);
        break;
    }
    case kShapeInvertRound: {
        // R2_NOT flips the pixels already there whatever the brush holds, so a second call
        // restores them. The old mode must return, or later shapes would invert too.
        int oldRop2 = SetROP2(dc, R2_NOT);
        DrawDCRoundRect(dc, deviceRect, corner, kRoundFillBrush);
        SetROP2(dc, oldRop2);
        break;
    }
    case kShapeHighlightRect:
        HighlightRect(dc, deviceRect);
        break;
    default:
        break;
    }
}

void DrawDCRoundRect(HDC dc, const RECT& deviceRect, int32_t corner, int16_t flags) {
    GraphicsPort* port = CurrentPort();
    if (!port) return;
    HGDIOBJ brush = (flags & kRoundFillBrush) ? static_cast<HGDIOBJ>(static_cast<void*>(port->patternBrush))
                                              : NullBrush();
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    // Stays null when the port's pen frames the shape, so the end of the function restores a pen
    // only if the null pen replaced one.
    HGDIOBJ oldPen = nullptr;
    if (flags & kRoundFramePen) {
        RealizePortPen();
    } else {
        oldPen = SelectObject(dc, NullPen());
    }
    SetColorsAgain(dc, port);
    if (corner == kOvalCorner) {
        Ellipse(dc, deviceRect.left, deviceRect.top, deviceRect.right, deviceRect.bottom);
    } else {
        // For example, 0x00100008 gives a corner ellipse 16 wide and 8 high. The oval marker is
        // tested before this, since it is no pair of sizes.
        uint32_t bits = static_cast<uint32_t>(corner);
        RoundRect(dc, deviceRect.left, deviceRect.top, deviceRect.right, deviceRect.bottom, HIWORD(bits),
                  LOWORD(bits));
    }
    if (oldPen) SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

// Gives an oval only with the round verbs; the rectangle verbs ignore the marker and draw the full
// rectangle.
void DrawDCOval(HDC dc, const RECT& deviceRect, int16_t verb) { DrawDCShape(dc, deviceRect, kOvalCorner, verb); }

void FillDCPolygon(HDC dc, const POINT* points, int16_t count) {
    GraphicsPort* port = CurrentPort();
    if (!port || !points || count <= 0) return;
    // Polygon neither uses nor moves the current position, so the DC is left at the first point.
    MoveToEx(dc, points[0].x, points[0].y, nullptr);
    AlignPatternBrush(dc);
    SetPolyFillMode(dc, ALTERNATE);
    HBRUSH oldBrush = SelectObject(dc, port->patternBrush);
    HGDIOBJ oldPen = SelectObject(dc, NullPen());
    Polygon(dc, points, count);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

void DrawThinLineTo(HDC dc, const POINT& target) {
    RealizePortPen();
    POINT position;
    GetDCPenPosition(dc, &position);
    if (position.x == target.x && position.y == target.y) {
        // GDI leaves out a line's last pixel, so a line from (5, 5) to itself would vanish;
        // running to (6, 5) draws just that dot.
        LineTo(dc, target.x + 1, target.y);
    } else {
        POINT line[2] = {position, target};
        Polyline(dc, line, 2);
    }
    // Polyline does not move the position and the dot overshoots by one, so both need this for the
    // next line to start at target.
    MoveToEx(dc, target.x, target.y, nullptr);
}

void SetDCClipRect(HDC dc, const RECT& rect) {
    if (!dc) return;
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    // Clip regions are in device units, whatever mapping the DC has.
    LPtoDP(dc, corners, 2);
    if (!sharedClipRegion) {
        sharedClipRegion = CreateRectRgn(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    } else {
        SetRectRgn(sharedClipRegion, corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    }
    SelectClipRgn(dc, sharedClipRegion);
}

COLORREF GetDCPixel(HDC dc, const POINT& point) { return GetPixel(dc, point.x, point.y); }

void MoveDCTo(HDC dc, const POINT& point) { MoveToEx(dc, point.x, point.y, nullptr); }

void GetDCPenPosition(HDC dc, POINT* out) {
    DWORD position = GetCurrentPosition(dc);
    *out = POINT{static_cast<int16_t>(LOWORD(position)), static_cast<int16_t>(HIWORD(position))};
}
