// graphics/drawing/paint_helpers.h: small drawing helpers over the primitives of the
// current port: pen shortcuts, saving text settings, the pattern palette by
// index, shadowed frames, selection handles and dimming for editing, bits
// drawn into the port, a one-bit mask painted with the paint colours, and
// the paint tool settings put back to their defaults.
#pragma once
#include <cstdint>

#include "core/coords.h"
#include "core/memory/memory.h"
#include "graphics/ports/port.h"

// The text settings of a port; the face uses its low byte.
struct TextSnapshot {
    int16_t textFont;
    int16_t textSize;
    int16_t textFace;
};

// Pattern indexes: 1 to 40 the current stack's patterns; the standard
// white, grey, light grey and dark grey; every other index black, and 1 to
// 40 black too with no current stack.
constexpr int16_t kFirstStackPatternIndex = 1;
constexpr int16_t kLastStackPatternIndex = 40;
constexpr int16_t kWhitePatternIndex = 42;
constexpr int16_t kGreyPatternIndex = 43;
constexpr int16_t kLightGreyPatternIndex = 44;
constexpr int16_t kDarkGreyPatternIndex = 45;

// Selection handles are squares of this side inside the rectangle; a side
// longer than kMiddleHandleMinimum also gets one at its middle.
constexpr int16_t kHandleSide = 6;
constexpr int16_t kMiddleHandleMinimum = 24;

// The paint settings ResetPaintSettings gives the application object.
constexpr int32_t kDefaultBrush = 8;
constexpr int32_t kDefaultLineSize = 1;
constexpr int32_t kDefaultPaintPattern = 12;
constexpr int32_t kDefaultPolySides = 4;
constexpr int32_t kDefaultPaintTextHeight = 16;

// Pen shortcuts along one axis, from the pen or to a coordinate.
void DrawLineH(int16_t dh);
void DrawLineV(int16_t dv);
void DrawLineToH(int16_t h);
void DrawLineToV(int16_t v);
void MovePenH(int16_t dh);
void MovePenV(int16_t dv);
void MovePenToH(int16_t h);
void MovePenToV(int16_t v);

// Text settings of the current port; null snapshots are ignored.
void SaveTextState(TextSnapshot* snapshot);
void RestoreTextState(const TextSnapshot* snapshot);

// The 8 bytes of the pattern of an index; false only for a null out.
bool GetPatternByIndex(int16_t index, Pattern8* out);

// Frames. A rectangle that strictly encloses the port's clip bounds is not
// framed (its frame could not be seen).
void RectFrameShadowed(const CoordRect& rect);
void RectFrameUnlessEnclosing(const CoordRect& rect);
void DrawRightEdgeInColor(const CoordRect& rect, int16_t colorIndex);
// Handles: white squares framed in black; the pen is reset first.
void DrawHandle(const CoordRect& rect);
void DrawSelectionHandles(const CoordRect& rect);
// Whitens every other pixel of rect (the grey pen pattern in mode 11).
void RectDim(const CoordRect& rect);

// A one-bit mask's set pixels painted in rect of targetWorld (the current
// port when null) with the pattern: its 1-bits in the application's paint
// fore colour, its 0-bits in the paint back colour.
void PaintMaskWithPattern(Handle targetWorld, PixelBits* mask, const CoordRect& rect, const Pattern8& pattern);

// Sends the default of every paint setting to the application object.
void ResetPaintSettings();
