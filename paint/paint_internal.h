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

// The elapsed ms at which the effect's next step can show a new picture,
// after a step at elapsedMs. Each built-in effect with a state draws what
// elapsed / the unit in its word 3 gives; any other handler may change its
// picture every ms.
int32_t NextEffectPictureMs(EffectHandler handler, Handle* slot, int32_t elapsedMs);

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

// What the still-picture layers 'DYUV' and 'MPEG' share
// (still_picture_layer.cpp). Both keep their bytes right after the view.
Handle& StillPictureBytes(ObjectHandle layer);
uint8_t& StillDataChanged(ObjectHandle layer);
// The new bytes become the picture inside a drawing batch, the old ones are
// freed, the data is marked changed and the redraw posted; 'DYUV' decodes
// them and 'MPEG' asks for deferred processing.
void TakeStillPictureBytes(ObjectHandle layer, Handle bytes);
// Asks the application to keep the layer for deferred processing (flag 1)
// or to forget it (0).
void QueueStillDeferred(ObjectHandle layer, intptr_t flag);
// Reads the stored form at (block, offset, length) as the layer's bytes:
// none for an empty form or the class's marker. Answers 0, kImageTruncated
// for a range outside the block (nothing changes), kMemNotEnough.
intptr_t ReadStillPicture(ObjectHandle layer, uint32_t marker, Handle block, int32_t offset, int32_t length);
// Decodes the bytes into a 'DYUV' layer's world; without bytes, or with
// bytes that do not decode, the world is blank at the layer's size.
void DecodeDyuvLayer(ObjectHandle layer);
// The class under 'REVH' with its handlers in order.
struct StillHandler {
    Selector selector;
    MethodHandler handler;
};
ClassRecord* CreateStillLayerClass(uint32_t classCode, uint16_t extraRecordBytes, uint16_t instanceBytes,
                                   const StillHandler* handlers, size_t handlerCount);
// The handlers both classes share.
QRV_METHOD(StillChangeNotice);
QRV_METHOD(StillSetUpMenus);
QRV_METHOD(StillMenuCommand);
QRV_METHOD(StillSetRect);
QRV_METHOD(StillRedrawArea);
QRV_METHOD(StillAreaChanged);
QRV_METHOD(StillScrollArea);
QRV_METHOD(StillImportFile);
QRV_METHOD(StillGetPaintRect);
QRV_METHOD(StillSetDataChanged);
QRV_METHOD(StillGetDataChanged);
QRV_METHOD(StillEditModeChanged);
QRV_METHOD(StillIsEmpty);
QRV_METHOD(StillWriteObjectStream);
QRV_METHOD(StillAnswerZero);
QRV_METHOD(StillGetClassNumber);
QRV_METHOD(StillImportPictureCommand);
// The 'REVH' handler of the selector, called on the layer.
intptr_t SendStillToRectView(void* receiver, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0);
