// plugins/common/movie_helpers.h: moving bytes and rectangles between the
// card's conventions and the platform's, shared by the movie object library
// and its player library. A card rectangle is top, left, bottom, right; the
// platform's is left, top, right, bottom, and a point is v, h against h, v.
#pragma once
#include <cstdint>

// Copies count bytes forward, one at a time, at any alignment; a count of 0
// or less copies nothing. The areas may overlap only where a forward copy
// keeps the source intact.
void CopyFarBytes(const void* source, void* destination, int32_t count);
// In place, answering the rectangle: each pair of 16-bit values is
// exchanged, so the conversion is its own inverse and keeps every value.
int16_t* MacRectToWinRect(int16_t* rect);
int16_t* WinRectToMacRect(int16_t* rect);
// In place, answering the point: its two 16-bit values exchanged.
int16_t* SwapPointHalves(int16_t* point);
