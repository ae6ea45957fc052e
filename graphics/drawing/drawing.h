// graphics/drawing/drawing.h: the drawing primitives of the current port, in logical
// coordinates: the pen, the port's colours and text settings, pen movement
// and lines, text, and rectangles, round rectangles and ovals framed,
// painted, erased, filled, inverted and highlighted. Each is carried out at
// the port's DC through device_mapping.h.
#pragma once
#include <cstdint>

#include "core/coords.h"
#include "graphics/colors/color.h"
#include "graphics/ports/geometry.h"
#include "graphics/ports/port.h"

// A copy of the pen of a port.
struct PenSnapshot {
    CoordPoint penLocation;
    CoordPoint penSize;  // v = height, h = width
    int16_t penMode;
    Pattern8 penPattern;
};

// The pen mode of a reset port, and the text size a port starts with.
constexpr int16_t kDefaultPenMode = 8;
constexpr int16_t kDefaultTextSize = 12;
// Not a listed transfer mode, so the copy entry of the mode tables.
constexpr int16_t kDottedFramePenMode = 3211;

// The pen. Null snapshots are ignored.
void SavePenState(PenSnapshot* snapshot);
void RestorePenState(const PenSnapshot* snapshot);
void GetPenLocation(CoordPoint* out);
void SetPenSize(int16_t width, int16_t height);
// An unchanged mode leaves the DC alone, except while the port is set up.
void SetPenMode(int16_t mode);
void SetBackPattern(const Pattern8& pattern);
void SetPenPattern(const Pattern8& pattern);
// Pen 1 x 1, mode 8, black pen pattern, white back pattern, pen shown.
void ResetPen();
// Hides nest: the pen draws again after as many resumes as suspends.
void SuspendPenDrawing();
void ResumePenDrawing();

// Colours of the current port. The pen carries the fore colour.
void SetForeColor(PortColor color);
void SetBackColor(PortColor color);
void ApplyForeColorRgb(const ColorRgb& rgb);
void ApplyBackColorRgb(const ColorRgb& rgb);

// Text settings; space extra is 16.16 fixed point.
void SetPortTextMode(int16_t mode);
void SetSpaceExtra(int32_t spaceExtra);
int16_t DefaultTextSize();

// Pen movement and lines. Packed points hold h in the low word, v in the high.
void MovePenTo(PackedPoint point);
void MovePenBy(PackedPoint delta);
void DrawLineTo(int16_t h, int16_t v);
void DrawLineBy(int16_t dh, int16_t dv);

// Text in the documents' character set, drawn at the pen, which moves past
// it. Widths in logical units.
void DrawTextRun(const uint8_t* text, int16_t startOffset, int16_t count);
void DrawPascalText(const uint8_t* text);
void DrawCharacter(uint8_t character);
int16_t TextRunWidth(const uint8_t* text, int16_t startOffset, int16_t count);
int16_t PascalTextWidth(const uint8_t* text);

// Shapes. Each rectangle is normalised in place first (NormalizeRect); a
// shape whose rectangle misses the clip draws nothing. corner is the corner
// ellipse of a round rectangle in device units: width in the high word,
// height in the low word. Verbs are those of DrawDCShape.
void NormalizeRect(CoordRect* rect);
bool RectTouchesClip(CoordRect* rect);
void ShapeRect(CoordRect* rect, int32_t corner, int16_t verb);
void ShapeOval(CoordRect* rect, int16_t verb);
void RectFrame(CoordRect* rect);
void RectPaint(CoordRect* rect);
void RectErase(CoordRect* rect);
void RectFill(CoordRect* rect, const Pattern8& pattern);
void RectInvert(CoordRect* rect);
void RectHilite(CoordRect* rect);
void RoundRectFrame(CoordRect* rect, int32_t corner);
void RoundRectPaint(CoordRect* rect, int32_t corner);
void RoundRectErase(CoordRect* rect, int32_t corner);
void RoundRectFill(CoordRect* rect, int32_t corner, const Pattern8& pattern);
void RoundRectInvert(CoordRect* rect, int32_t corner);
void OvalFrame(CoordRect* rect);
void OvalPaint(CoordRect* rect);
void OvalErase(CoordRect* rect);
void OvalFill(CoordRect* rect, const Pattern8& pattern);
void OvalInvert(CoordRect* rect);
// The outline of rect less its bottom row and right column, pen 1 x 1 in
// the copy mode; the pen is put back after.
void DrawDottedFrame(const CoordRect& rect);

// The drawing services of plug-ins. Every argument is one pointer-sized unit:
// the first is ignored; packed units hold two 16-bit values, low word first;
// rect, pattern, snapshot and text are addresses. Answers 0 unless a value is
// asked for.
intptr_t DefaultTextSizeForHost(intptr_t ignored);
intptr_t MovePenToForHost(intptr_t ignored, intptr_t packedPoint);
intptr_t DrawLineToForHost(intptr_t ignored, intptr_t packedPoint);
intptr_t MovePenByForHost(intptr_t ignored, intptr_t packedDelta);
intptr_t DrawLineByForHost(intptr_t ignored, intptr_t packedDelta);
intptr_t DrawTextForHost(intptr_t ignored, intptr_t text, intptr_t packedOffsetCount);
intptr_t TextWidthForHost(intptr_t ignored, intptr_t text, intptr_t packedOffsetCount);
intptr_t SavePenStateForHost(intptr_t ignored, intptr_t snapshot);
intptr_t RestorePenStateForHost(intptr_t ignored, intptr_t snapshot);
intptr_t SetColorIndexesForHost(intptr_t ignored, intptr_t packedBackFore);
intptr_t ResetColorsForHost(intptr_t ignored);
intptr_t RectEraseForHost(intptr_t ignored, intptr_t rect);
intptr_t RectFrameForHost(intptr_t ignored, intptr_t rect);
intptr_t RectFillForHost(intptr_t ignored, intptr_t rect, intptr_t pattern);
intptr_t RectPaintForHost(intptr_t ignored, intptr_t rect);
intptr_t RectInvertForHost(intptr_t ignored, intptr_t rect);
intptr_t SetPenPatternForHost(intptr_t ignored, intptr_t pattern);
// The mode is in the high word.
intptr_t SetPortTextModeForHost(intptr_t ignored, intptr_t packedMode);
intptr_t SetPenModeForHost(intptr_t ignored, intptr_t packedMode);
intptr_t SetPenSizeForHost(intptr_t ignored, intptr_t packedWidthHeight);
intptr_t ResetPenForHost(intptr_t ignored);
