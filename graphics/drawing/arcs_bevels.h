// graphics/drawing/arcs_bevels.h: arcs, pie wedges and chords of the oval inscribed
// in a rectangle, for charts and round controls; and the bevelled boxes and
// frames of buttons, fields and dialogs in white, black and two greys.
// Angles are whole degrees; rectangles are logical and drawn in the current
// port.
#pragma once
#include <cstdint>

#include "core/coords.h"
#include "graphics/ports/port.h"
#include "platform/win_types.h"

// DrawArcShape's shapes and verbs. A verb other than these two leaves the
// DC's brush and background mode as they are.
constexpr int16_t kArcShapePie = 0;
constexpr int16_t kArcShapeChord = 1;
constexpr int16_t kArcShapeArc = 2;
constexpr int16_t kArcVerbOutline = 0;  // null brush, transparent background
constexpr int16_t kArcVerbFilled = 1;   // the pen pattern, opaque background
// With the base angle 90, kArcSweep sweeps counter-clockwise from the start
// angle, counted counter-clockwise from three o'clock, by the arc angle; and
// kArcRest draws the rest of the turn, from start + arc on to start + 360.
constexpr int16_t kArcRest = 0;
constexpr int16_t kArcSweep = 1;
constexpr int16_t kArcBaseAngle = 90;

// The greys of the bevels, palette-relative.
constexpr PortColor kBevelLightGrey = 0x02C0C0C0;
constexpr PortColor kBevelDarkGrey = 0x02808080;
constexpr PortColor kBevelWhite = 0x02FFFFFF;

// DrawBevelBox flags.
constexpr int16_t kBevelPressed = 1;    // one pixel, shadow at the top and left
constexpr int16_t kBevelRounded = 2;    // the black outline with 4 x 4 corners
constexpr int16_t kBevelNoOutline = 4;  // neither shrink nor outline the rectangle

// Arcs. Packed angles hold the start angle in the low word and the arc angle
// in the high word; an arc angle of 0 draws nothing, 360 the whole oval.
void DrawArcShape(HDC dc, int16_t shape, const RECT& deviceRect, int16_t startAngle, int16_t arcAngle,
                  int16_t direction, int16_t baseAngle, int16_t verb);
void DrawPie(const CoordRect& rect, int32_t packedAngles, int16_t verb);
void DrawChord(const CoordRect& rect, int32_t packedAngles, int16_t verb);
void DrawArc(const CoordRect& rect, int32_t packedAngles, int16_t verb);
// rect is normalised in place and must touch the clip.
void ShapeArc(CoordRect* rect, int32_t packedAngles, int16_t verb);
void FrameArc(CoordRect* rect, int16_t startAngle, int16_t arcAngle);
void EraseArc(CoordRect* rect, int16_t startAngle, int16_t arcAngle);
void PaintArc(CoordRect* rect, int16_t startAngle, int16_t arcAngle);
void FillArc(CoordRect* rect, int16_t startAngle, int16_t arcAngle, const Pattern8& pattern);
void InvertArc(CoordRect* rect, int16_t startAngle, int16_t arcAngle);

// A two-ring sunken oval: outer ring white lower right and dark grey upper
// left, inner ring light grey and black. The port's colours are kept; the
// table form takes its greys from colour-table entries and ends black on
// white.
void DrawSunkenOval(const CoordRect& rect);
void DrawSunkenOvalTableColors(const CoordRect& rect);

// Bevels, in the current port's DC. The ResetColors forms end black on
// white; packedFlagsWidth holds the flags in the low word and the width in
// the high word.
void DrawBevelBox(const CoordRect& rect, int16_t flags, int16_t width);
void DrawBevelBoxResetColors(const CoordRect& rect, int32_t packedFlagsWidth);
// A two-pixel sunken frame inside rect.
void DrawBevelFrame(const CoordRect& rect);
void DrawBevelFrameResetColors(const CoordRect& rect);
// Fills deviceRect with the selected brush, opaque and without a pen.
void FillRectOpaque(HDC dc, const RECT& deviceRect);

// The drawing services of plug-ins (see drawing.h): rect is an address.
intptr_t DrawSunkenOvalForHost(intptr_t ignored, intptr_t rect);
intptr_t DrawBevelButtonForHost(intptr_t ignored, intptr_t rect, intptr_t flags, intptr_t width);
intptr_t DrawBevelFrameForHost(intptr_t ignored, intptr_t rect);
