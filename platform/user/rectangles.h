// platform/user/rectangles.h: the rectangle and point helpers USER exports.
// Right and bottom are exclusive. Included by platform/user/user.h.
#pragma once
#include "platform/win_types.h"

void SetRect(RECT* rect, int left, int top, int right, int bottom);
void SetRectEmpty(RECT* rect);
void CopyRect(RECT* destination, const RECT* source);
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* rect, POINT point);
void OffsetRect(RECT* rect, int dx, int dy);
void InflateRect(RECT* rect, int dx, int dy);
// Both answer FALSE and leave an empty rectangle when the result is empty.
BOOL IntersectRect(RECT* destination, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* destination, const RECT* a, const RECT* b);
// a less b when that is still a rectangle, else a itself.
BOOL SubtractRect(RECT* destination, const RECT* a, const RECT* b);
