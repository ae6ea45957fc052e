// graphics/worlds/world_clipboard.h: pictures of objects and offscreen worlds on
// the clipboard (core/system/clipboard.h), worlds kept compressed under private
// types, and the bitmap, DIB and palette copies they use.
#pragma once
#include <cstdint>

#include "core/system/clipboard.h"
#include "core/coords.h"
#include "core/error_codes.h"
#include "platform/win_types.h"

struct HandleRecord;
using Handle = HandleRecord*;
using ObjectHandle = Handle;
struct PixelBits;

// Pictures. A picture goes on as "PICT" (a bitmap of the world's pixels),
// "BMP " (the same pixels as a packed DIB) and "RECT" (its CoordRect, 8
// bytes little-endian), after the caller's ResetClipboard. rect null means
// the world's bounds. Each answers kNoError or the first write's code.
ErrorCode PutWorldImageOnClipboard(Handle world, const CoordRect* rect);
// Draws the object (msgDraw of rect) into a new world of rect at the
// display's depth and puts that world's picture on; a raise in the drawing
// disposes the world and goes on.
ErrorCode CopyObjectImageToClipboard(ObjectHandle object, const CoordRect* rect);
// With "PICT" data: the world becomes white at "RECT" (else the bitmap's
// size in logical units), at its requested depth, and receives the bitmap
// read through "PAL " (else the default palette); *outRect is that
// rectangle. False, changing nothing, without "PICT".
bool PasteWorldImage(Handle world, CoordRect* outRect);

// Worlds kept compressed under a private type ("MPIC", "LASO"): the world's
// pixels from its top-left corner, at rect, with the bounds, depth code and
// content rectangle ahead of the stream. A paste makes the world white at
// rect with the block's depth and expands the pixels into it from rect's
// top-left; a block that is short or damaged is refused (false) before the
// world is touched, as is an absent one.
ErrorCode PutWorldOnClipboardCompressed(Handle world, uint32_t scrapType, const CoordRect* rect);
bool PasteCompressedWorld(Handle world, uint32_t scrapType, const CoordRect* rect);

// Bitmaps, DIBs and palettes. BitmapFromPixels answers a new bitmap of the
// format of bits' own, of sizeRect's size (else rect's, else bounds'),
// holding the pixels from rect's horizontal offset within bounds (the
// rectangle bits' bitmap covers); the bitmap is not tracked, being meant for
// the clipboard. DibFromBitmap answers a movable global block with a packed
// DIB of 1, 4, 8 or 24 bits (by planes x bits: up to 1, 4, 8, and above),
// read with the layer's palette selected; 0 for no bitmap or unreadable
// bits. CopyPalette makes *out a palette of the same entries; false, *out 0,
// for a missing or empty palette.
HBITMAP BitmapFromPixels(PixelBits* bits, const CoordRect* bounds, const CoordRect* rect, const CoordRect* sizeRect);
HGLOBAL DibFromBitmap(HBITMAP bitmap);
bool CopyPalette(HPALETTE palette, HPALETTE* out);
