// paint/paint_internal.h: what the files of the paint subsystem share: the
// installing of the effect redraw, and the arithmetic and copies of the
// built-in effects.
#pragma once
#include <cstdint>

#include "graphics/graphics.h"
#include "paint/paint.h"

// Puts the effect table, the pending effect and the redraw through it into
// the core's paint services.
void InstallEffectServices();

// Durations are signed 16-bit counts of ms; a longer or a shorter one would
// overflow the effects' divisions or divide by zero.
constexpr int32_t kShortestEffectMs = 1;
constexpr int32_t kLongestEffectMs = 32767;
int32_t ClampEffectDuration(int32_t durationMs);

// An operation with anything in its high word does nothing.
bool IsIgnoredOperation(intptr_t operation);

// The state a built-in effect keeps from set-up to end: five 16-bit words in
// a zero-filled 10-byte handle, numbered from 1.
constexpr int32_t kEffectStateBytes = 10;
void NewEffectState(Handle* slot, int16_t word1, int16_t word2, int16_t word3, int16_t word4, int16_t word5);
int16_t EffectStateWord(Handle* slot, int index);
// False when set-up could not make the state: the step then copies the whole
// area and finishes.
bool HasEffectState(Handle* slot);
void FreeEffectState(Handle* slot);
// Elapsed ms of a step: the duration in word 1 less the remaining time,
// never negative.
int32_t ElapsedMs(Handle* slot, intptr_t remainingMs);

// A 32-bit coordinate, and a rectangle of 32-bit edges, held to the 16-bit
// range.
int16_t HeldCoordinate(int32_t value);
CoordRect MakeRect(int32_t top, int32_t left, int32_t bottom, int32_t right);
int32_t RectWidthOf(const CoordRect& rect);
int32_t RectHeightOf(const CoordRect& rect);
// The world's pixels of rect onto the same rect of the window; an empty rect
// draws nothing.
void CopyWorldRect(Handle world, const CoordRect& rect);
// rect cut to area, then copied.
void CopyWorldRectWithin(Handle world, const CoordRect& rect, const CoordRect& area);

// The four directions "down" 1, "left" 2, "right" 3, "up" 4 of the wipe,
// zip, scroll and blinds; 0 for none of them.
int32_t ParseFourDirections(const uint8_t* word);

// The paint layer's drawing and hit test (layer_drawing.cpp) and its worlds'
// growth with its rectangle.
void DrawPaintLayer(ObjectHandle layer, CoordRect* updateRect);
bool PaintLayerHit(ObjectHandle layer, CoordPoint point);
void GrowLayerWorlds(ObjectHandle layer, int16_t height, int16_t width);
// The bitmap card object, whose layer tells it of changes.
constexpr uint32_t kBitmapObjectClassCode = FourCharCode("+BiO");
// What runs alert 1071 (RunPlainAlert unless a test puts its own).
using PictureAlertRunner = int16_t (*)(int16_t alertId, DialogFilterProc filter);
void SetPictureAlertRunner(PictureAlertRunner runner);
