// graphics/ports/geometry.h: arithmetic on logical points and rectangles, the merge
// of a window's two pending update rectangles, and polygons recorded from pen
// movement in the current port. A rectangle is empty when top >= bottom or
// left >= right; it holds a point when left <= h < right and top <= v < bottom.
#pragma once
#include <cstdint>

#include "core/coords.h"
#include "core/memory/memory.h"
#include "graphics/ports/port.h"

// A point packed into 32 bits: h in the low word, v in the high word.
using PackedPoint = int32_t;
constexpr PackedPoint PackPoint(int16_t h, int16_t v) {
    return static_cast<PackedPoint>(static_cast<uint32_t>(static_cast<uint16_t>(h)) |
                                    static_cast<uint32_t>(static_cast<uint16_t>(v)) << 16);
}
constexpr int16_t PackedH(PackedPoint point) { return static_cast<int16_t>(static_cast<uint32_t>(point) & 0xFFFF); }
constexpr int16_t PackedV(PackedPoint point) { return static_cast<int16_t>(static_cast<uint32_t>(point) >> 16); }

// A polygon in a handle: size = 10 + 4 x the number of points. The last point
// of a recorded polygon is always a copy of its first.
struct PolygonRecord {
    int16_t size;        // bytes of the whole record
    CoordRect bounds;
    CoordPoint points[1];  // (size - 10) / 4 points; reach them through PolygonPoints
};
static_assert(sizeof(PolygonRecord) == 14);
constexpr int16_t kPolygonHeaderSize = 10;
constexpr int16_t kNewPolygonSize = 14;  // the header and one point slot
inline CoordPoint* PolygonPoints(PolygonRecord* polygon) {
    return reinterpret_cast<CoordPoint*>(reinterpret_cast<uint8_t*>(polygon) + kPolygonHeaderSize);
}
inline int16_t PolygonPointCount(const PolygonRecord* polygon) {
    return static_cast<int16_t>((polygon->size - kPolygonHeaderSize) / 4);
}

// Points. PointAdd and PointSubtract change b.
void PointAdd(const CoordPoint& a, CoordPoint* b);
void PointSubtract(const CoordPoint& a, CoordPoint* b);
void PointSet(CoordPoint* point, int16_t h, int16_t v);
bool PointsEqual(const CoordPoint& a, const CoordPoint& b);
// Edges inclusive.
void PinPointToRect(CoordPoint* point, const CoordRect& rect);
void StepPointToward(const CoordPoint& from, const CoordPoint& to, int16_t step, CoordPoint* out);

// Rectangles. Outputs may be one of the inputs.
void RectSet(CoordRect* rect, int16_t left, int16_t top, int16_t right, int16_t bottom);
void RectSetTLBR(CoordRect* rect, int16_t top, int16_t left, int16_t bottom, int16_t right);
void RectSetFromCorners(CoordRect* rect, PackedPoint topLeft, PackedPoint bottomRight);
void RectSetFromOriginSize(CoordRect* rect, int16_t top, int16_t left, int16_t height, int16_t width);
void RectZero(CoordRect* rect);
void RectMakeEmpty(CoordRect* rect);
void RectOffset(CoordRect* rect, int16_t dh, int16_t dv);
void RectOffsetPacked(CoordRect* rect, PackedPoint delta);
// An empty result becomes all zero.
void RectInset(CoordRect* rect, int16_t dh, int16_t dv);
void RectInsetPacked(CoordRect* rect, PackedPoint delta);
// An empty intersection is all zero and answers false.
bool RectIntersect(const CoordRect& a, const CoordRect& b, CoordRect* out);
bool RectIntersectForHost(const CoordRect& a, const CoordRect& b, CoordRect* out);
// Empty inputs count like any other.
void RectUnion(const CoordRect& a, const CoordRect& b, CoordRect* out);
void RectUnionNonEmpty(const CoordRect& source, CoordRect* destination);
int32_t RectArea(const CoordRect& rect);
bool RectIsEmpty(const CoordRect& rect);
bool RectsEqual(const CoordRect& a, const CoordRect& b);
bool RectContainsPoint(const CoordPoint& point, const CoordRect& rect);
bool RectHasPoint(const CoordPoint& point, const CoordRect& rect);
bool RectContainsPointInclusive(const CoordPoint& point, const CoordRect& rect);
// An empty inner rectangle is always contained.
bool RectContainsRect(const CoordRect& outer, const CoordRect& inner);
bool RectContainsRectInset(const CoordRect& outer, const CoordRect& inner, int16_t margin);
bool RectsSameSize(const CoordRect& a, const CoordRect& b);
bool RectsSameSizeAlt(const CoordRect& a, const CoordRect& b);
void RectMoveTo(CoordRect* rect, const CoordPoint& topLeft);
void RectGetSize(const CoordRect& rect, int16_t* outWidth, int16_t* outHeight);
void RectCenterIn(CoordRect* rect, const CoordRect& frame);
void RectCenterInAlt(CoordRect* rect, const CoordRect& frame);
// Centred: p is the centre and q one corner.
void RectFromPoints(CoordRect* rect, const CoordPoint& p, const CoordPoint& q, bool centred);
void RectFromThreePoints(CoordRect* rect, const CoordPoint& p, const CoordPoint& q, const CoordPoint& r,
                         bool centred);
// Merges rect into a window's two pending update rectangles; a rectangle
// whose top equals its bottom is a free slot.
void AddToUpdateRects(const CoordRect& rect, CoordRect* a, CoordRect* b);

// Polygons, recorded in the current port from PolygonBegin to PolygonEnd;
// the caller owns the handle afterwards. Lines drawn while recording call
// AddPenLocationToPolygon.
Handle PolygonBegin();
void AddPenLocationToPolygon();
void PolygonEnd();
void PolygonDispose(Handle polygon);
void PolygonFrame(Handle polygon);
void PolygonPaint(Handle polygon);
void PolygonFill(Handle polygon, const Pattern8& pattern);
void DrawPolygon(Handle polygon, bool filled);

// Rows 0, 2, 4, 6 get even, rows 1, 3, 5, 7 odd; answers odd.
uint8_t FillPattern8(Pattern8* pattern, uint8_t even, uint8_t odd);
