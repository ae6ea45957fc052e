// graphics/drawing/paint_helpers.cpp: pen shortcuts, text snapshots, the pattern
// palette, frames, selection handles, dimming, mask painting and the paint
// settings' defaults.
#include "core/coords.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/selectors.h"
#include "graphics/transfer/bit_transfer.h"
#include "graphics/colors/color.h"
#include "graphics/drawing/drawing.h"
#include "graphics/fonts/fonts.h"
#include "graphics/ports/gdi_tracking.h"
#include "graphics/ports/geometry.h"
#include "graphics/worlds/offscreen_world.h"
#include "graphics/drawing/paint_helpers.h"
#include "graphics/ports/region.h"

namespace {

// Small drawing jobs composed from the current port's pen, rectangle and colour calls, plus
// painting through a one-bit mask by way of offscreen worlds. Most of them act on shared port
// state, so what each leaves behind matters: RectDim restores the pen it found, while the handle
// and edge helpers reset pen or colours to defaults instead of the caller's values. Rectangles
// that come in as const are copied before a shape call, because those calls reorder edges in
// place. The paint colours and settings belong to the application object and are reached by
// messages.
constexpr int16_t kWhiteIndex = 0;
constexpr int16_t kBlackIndex = 255;

bool IsUniformPattern(const Pattern8& pattern, uint8_t value) {
    for (uint8_t row : pattern.rows) {
        if (row != value) return false;
    }
    return true;
}

// True when rect strictly encloses the bounds of the current port's clip.
bool EnclosesClip(const CoordRect& rect) {
    GraphicsPort* port = CurrentPort();
    // With no port or no clip there is nothing to compare, and false lets the caller go on and
    // draw.
    if (!port || !port->clipRegion) return false;
    CoordRect clip = RegionBounds(port->clipRegion);
    // All four comparisons are strict, so a frame lying exactly on the clip's edge is still drawn.
    // With a clip from 0 to 100 both ways, a rectangle from -1 to 101 counts as enclosing and one
    // from 0 to 100 does not.
    return rect.left < clip.left && clip.right < rect.right && rect.top < clip.top && clip.bottom < rect.bottom;
}

CoordRect HandleAt(int16_t top, int16_t left) {
    return CoordRect{top, left, static_cast<int16_t>(top + kHandleSide), static_cast<int16_t>(left + kHandleSide)};
}

// The start of a middle handle on a side of extent from near to far.
int16_t MiddleHandleStart(int16_t far, int16_t extent) {
    // Half the space left beside the handle is kept between it and the far edge. For a side from
    // 60 to 100, far is 100 and extent 40: 100 - 17 - 6 = 77, so the handle covers 77 to 83 around
    // the middle, 80.
    return static_cast<int16_t>(far - (extent - kHandleSide) / 2 - kHandleSide);
}

int16_t PaintColorIndex(Selector selector) {
    return static_cast<int16_t>(SendUnlessNull(ApplicationObject(), selector));
}

}  // namespace

void DrawLineH(int16_t dh) { DrawLineBy(dh, 0); }
void DrawLineV(int16_t dv) { DrawLineBy(0, dv); }

// Passing the pen's own v back keeps the line horizontal. Without a port the call does nothing.
void DrawLineToH(int16_t h) {
    GraphicsPort* port = CurrentPort();
    if (port) DrawLineTo(h, port->penLocation.v);
}

void DrawLineToV(int16_t v) {
    GraphicsPort* port = CurrentPort();
    if (port) DrawLineTo(port->penLocation.h, v);
}

// PackPoint takes h first, whereas CoordPoint is built with v first; swapping them here would turn
// the move onto the other axis.
void MovePenH(int16_t dh) { MovePenBy(PackPoint(dh, 0)); }
void MovePenV(int16_t dv) { MovePenBy(PackPoint(0, dv)); }

void MovePenToH(int16_t h) {
    GraphicsPort* port = CurrentPort();
    if (port) MovePenTo(PackPoint(h, port->penLocation.v));
}

void MovePenToV(int16_t v) {
    GraphicsPort* port = CurrentPort();
    if (port) MovePenTo(PackPoint(port->penLocation.h, v));
}

void SaveTextState(TextSnapshot* snapshot) {
    GraphicsPort* port = CurrentPort();
    // On this early return the snapshot keeps whatever it held, so restoring it later would apply
    // those old values.
    if (!snapshot || !port) return;
    snapshot->textFont = GetPortTextFont();
    snapshot->textSize = port->textSize;
    snapshot->textFace = port->textFace;
}

void RestoreTextState(const TextSnapshot* snapshot) {
    if (!snapshot) return;
    SetPortFontNumber(0, snapshot->textFont);
    SetPortFontSize(0, snapshot->textSize);
    // Bits above the low byte are dropped before the face is set: 0x0103 applies 3.
    SetPortFontFace(0, static_cast<int16_t>(snapshot->textFace & 0xFF));
}

// The last branch takes every index not named before it, including 41, which lies between the
// stack patterns and the standard ones. A non-null out is therefore filled whatever the index.
bool GetPatternByIndex(int16_t index, Pattern8* out) {
    if (!out) return false;
    const StandardPatternSet& standard = StandardPatterns();
    if (index >= kFirstStackPatternIndex && index <= kLastStackPatternIndex) {
        StackPattern(out->rows, index);
    } else if (index == kWhitePatternIndex) {
        *out = standard.white;
    } else if (index == kGreyPatternIndex) {
        *out = standard.grey;
    } else if (index == kLightGreyPatternIndex) {
        *out = standard.lightGrey;
    } else if (index == kDarkGreyPatternIndex) {
        *out = standard.darkGrey;
    } else {
        *out = standard.black;
    }
    return true;
}

void RectFrameShadowed(const CoordRect& rect) {
    CoordRect frame = rect;
    // Giving up one row and one column leaves room for the shadow inside rect. For 10,10 to 50,40
    // (left, top, right, bottom) the frame becomes 10,10 to 49,39, and the shadow runs from
    // (49,12) to (49,39) and back to (12,39).
    frame.bottom = static_cast<int16_t>(frame.bottom - 1);
    frame.right = static_cast<int16_t>(frame.right - 1);
    if (EnclosesClip(frame)) return;
    // RectFrame may swap edges in what it is given, and the shadow lines below still need frame as
    // computed.
    CoordRect framed = frame;
    RectFrame(&framed);
    MovePenTo(PackPoint(frame.right, static_cast<int16_t>(frame.top + 2)));
    DrawLineTo(frame.right, frame.bottom);
    DrawLineTo(static_cast<int16_t>(frame.left + 2), frame.bottom);
}

void RectFrameUnlessEnclosing(const CoordRect& rect) {
    if (EnclosesClip(rect)) return;
    CoordRect framed = rect;
    RectFrame(&framed);
}

void DrawRightEdgeInColor(const CoordRect& rect, int16_t colorIndex) {
    SetForeColor(ColorIndexPortColor(colorIndex));
    MovePenTo(PackPoint(rect.right, rect.top));
    DrawLineTo(rect.right, static_cast<int16_t>(rect.bottom - 1));
    // This resets to the default colours and does not bring back those set before the call. The
    // pen also stays at the end of the line.
    ResetColors();
}

void DrawHandle(const CoordRect& rect) {
    ResetPen();
    // With both colours white the square comes out white whatever bits the pen pattern has. The
    // later black pair is left set on return, so callers clean up with ResetColors, as
    // DrawSelectionHandles does once after its last handle.
    SetColorIndexes(kWhiteIndex, kWhiteIndex);
    CoordRect painted = rect;
    RectPaint(&painted);
    SetColorIndexes(kBlackIndex, kBlackIndex);
    CoordRect framed = rect;
    RectFrame(&framed);
}

void DrawSelectionHandles(const CoordRect& rect) {
    ResetPen();
    // Right and bottom are the near edges of the far handles, pulled in by one handle side so that
    // the squares stay inside rect.
    const int16_t right = static_cast<int16_t>(rect.right - kHandleSide);
    const int16_t bottom = static_cast<int16_t>(rect.bottom - kHandleSide);
    DrawHandle(HandleAt(rect.top, rect.left));
    DrawHandle(HandleAt(rect.top, right));
    DrawHandle(HandleAt(bottom, rect.left));
    DrawHandle(HandleAt(bottom, right));
    const int16_t height = static_cast<int16_t>(rect.bottom - rect.top);
    const int16_t width = static_cast<int16_t>(rect.right - rect.left);
    // A side of exactly 24 gets corners only. At 25 the three handles start 0, 10 and 19 units
    // along the side, leaving gaps of 4 and 3.
    if (height > kMiddleHandleMinimum) {
        const int16_t top = MiddleHandleStart(rect.bottom, height);
        DrawHandle(HandleAt(top, rect.left));
        DrawHandle(HandleAt(top, right));
    }
    if (width > kMiddleHandleMinimum) {
        const int16_t left = MiddleHandleStart(rect.right, width);
        DrawHandle(HandleAt(rect.top, left));
        DrawHandle(HandleAt(bottom, left));
    }
    ResetColors();
}

void RectDim(const CoordRect& rect) {
    PenSnapshot saved{};
    SavePenState(&saved);
    SetPenPattern(StandardPatterns().grey);
    SetPenMode(kModeWhitenPattern);
    CoordRect painted = rect;
    RectPaint(&painted);
    RestorePenState(&saved);
}

void PaintMaskWithPattern(Handle targetWorld, PixelBits* mask, const CoordRect& rect, const Pattern8& pattern) {
    const int16_t back = PaintColorIndex(msgGetAppBackColor);
    const int16_t fore = PaintColorIndex(msgGetAppForeColor);
    const bool isBlack = IsUniformPattern(pattern, 0xFF);
    const bool isWhite = IsUniformPattern(pattern, 0x00);
    Handle patterned = nullptr;
    // A solid pattern needs one colour through the mask, so the offscreen world is built only for
    // mixed patterns.
    if (!isBlack && !isWhite) {
        // The pattern left only where the mask is set, in a one-bit world.
        patterned = NewOffscreenWorld();
        SetOffscreenWorldBounds(patterned, &rect, kDepthBlackWhite);
        // A refused level (the stack is full) paints nothing rather than an unfilled pattern.
        if (BeginWorldDrawing(patterned) != patterned) {
            // The level was refused, so there is nothing to end; only the world itself is disposed
            // of.
            DisposeOffscreenWorld(patterned);
            return;
        }
        CoordRect filled = rect;
        RectFill(&filled, pattern);
        TransferBitsToPort(mask, rect, kModeNotBic);
        // This level must close before the target's opens, or with a null targetWorld the painting
        // would go into the pattern world and not the caller's port.
        EndWorldDrawing();
    }
    // Without its level the painting would land in the caller's world, and
    // the end would close a level that is not ours.
    if (targetWorld && BeginWorldDrawing(targetWorld) != targetWorld) {
        // For a solid pattern patterned is still null here, so this call and the one at the end
        // rely on DisposeOffscreenWorld accepting null.
        DisposeOffscreenWorld(patterned);
        return;
    }
    if (isBlack) {
        DrawBitsAsMask(mask, rect, 0, fore);
    } else if (isWhite) {
        DrawBitsAsMask(mask, rect, 0, back);
    } else {
        // The back colour covers every set pixel of the mask first, then the fore colour goes over
        // the pattern's 1-bits. The other order would hide the pattern.
        DrawBitsAsMask(mask, rect, 0, back);
        DrawWorldAsMask(patterned, &rect, 0, fore);
    }
    if (targetWorld) EndWorldDrawing();
    DisposeOffscreenWorld(patterned);
}

void ResetPaintSettings() {
    ObjectHandle application = ApplicationObject();
    if (!application) return;
    CoordPoint gridPoint{0, 0};
    Send(application, msgSetBrush, kDefaultBrush);
    Send(application, msgSetCentered, 0);
    Send(application, msgSetHiliteColor, 0);
    Send(application, msgSetSnapToGrid, 0);
    Send(application, msgSetAppLineSize, kDefaultLineSize);
    Send(application, msgSetAppPattern, kDefaultPaintPattern);
    Send(application, msgSetPolySides, kDefaultPolySides);
    Send(application, msgSetAppTextAlign, 0);
    Send(application, msgSetTextFont, ApplicationFontNumber(0));
    Send(application, msgSetAppTextStyle, 0);
    Send(application, msgSetTextSize, DefaultTextSize());
    Send(application, msgSetAppTextHeight, kDefaultPaintTextHeight);
    // The message carries the address of a local, which is valid only while this Send runs.
    Send(application, msgSetGridPoint, &gridPoint);
}
