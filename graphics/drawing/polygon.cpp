// graphics/drawing/polygon.cpp: polygons recorded in the current port from the pen's
// locations, and drawn as outlines or filled shapes.
#include <algorithm>
#include <vector>

#include "core/coords.h"
#include "core/error_codes.h"
#include "core/memory/memory.h"
#include "graphics/ports/device_mapping.h"
#include "graphics/drawing/drawing.h"
#include "graphics/ports/geometry.h"

namespace {

// Records a polygon while lines are drawn, then draws it from the stored points. PolygonBegin
// hangs a new record on the port, line drawing calls AddPenLocationToPolygon after each segment,
// and PolygonEnd detaches the record, which the caller holds by the handle PolygonBegin returned
// and frees with PolygonDispose. The record lives in a movable block, so pointers into it must be
// fetched again after anything that may allocate.
PolygonRecord* Record(Handle polygon) { return static_cast<PolygonRecord*>(HandleData(polygon)); }

}  // namespace

Handle PolygonBegin() {
    GraphicsPort* port = CurrentPort();
    if (!port) return nullptr;
    // PolygonEnd undoes this. It is needed even when the allocation fails and null is returned,
    // since the pen is already suspended by then.
    SuspendPenDrawing();
    Handle polygon = AllocateClearedHandle(kNewPolygonSize);
    if (polygon) Record(polygon)->size = kNewPolygonSize;
    // A recording still open on the port is freed here, so its earlier handle must not be used
    // again.
    if (port->polygonSave) FreeHandle(port->polygonSave);
    port->polygonSave = polygon;
    port->recordingPolygon = 1;
    return polygon;
}

void AddPenLocationToPolygon() {
    GraphicsPort* port = CurrentPort();
    if (!port || !port->polygonSave) return;
    Handle polygon = port->polygonSave;
    // The last slot holds a closing copy of the first point. The new point overwrites it and the
    // copy moves one slot on: after A the list is A, A; after B it is A, B, A.
    int16_t k = static_cast<int16_t>(PolygonPointCount(Record(polygon)) - 1);
    int16_t size = static_cast<int16_t>(Record(polygon)->size + 4);
    // If the block cannot grow, this point is dropped and the record stays as it was.
    if (ResizeHandle(polygon, size) != kNoError) return;
    PolygonRecord* record = Record(polygon);
    record->size = size;
    CoordPoint* points = PolygonPoints(record);
    CoordPoint location = port->penLocation;
    points[k] = location;
    points[k + 1] = points[0];
    if (k == 0) {
        // The first point sets the bounds outright; taking the minimum with the cleared zeros
        // would stretch them to the origin.
        record->bounds = CoordRect{location.v, location.h, location.v, location.h};
    } else {
        record->bounds.top = std::min(record->bounds.top, location.v);
        record->bounds.left = std::min(record->bounds.left, location.h);
        record->bounds.bottom = std::max(record->bounds.bottom, location.v);
        record->bounds.right = std::max(record->bounds.right, location.h);
    }
}

void PolygonEnd() {
    GraphicsPort* port = CurrentPort();
    if (!port) return;
    ResumePenDrawing();
    port->recordingPolygon = 0;
    // Detached but not freed: from here on the handle is the caller's alone.
    port->polygonSave = nullptr;
}

void PolygonDispose(Handle polygon) {
    if (polygon) FreeHandle(polygon);
}

void PolygonFrame(Handle polygon) { DrawPolygon(polygon, false); }

void PolygonPaint(Handle polygon) {
    GraphicsPort* port = CurrentPort();
    if (!port) return;
    POINT position;
    // Filling leaves the DC position where it was, so it keeps agreeing with penLocation.
    GetDCPenPosition(port->dc, &position);
    DrawPolygon(polygon, true);
    MoveDCTo(port->dc, position);
}

void PolygonFill(Handle polygon, const Pattern8& pattern) {
    GraphicsPort* port = CurrentPort();
    if (!port) return;
    Pattern8 saved = port->penPattern;
    SetPenPattern(pattern);
    PolygonPaint(polygon);
    SetPenPattern(saved);
}

void DrawPolygon(Handle polygon, bool filled) {
    GraphicsPort* port = CurrentPort();
    if (!port || !polygon || HandleSize(polygon) < 15 || Record(polygon)->size < 15) return;
    // A size beyond the block is damage: draw only the points it holds.
    int16_t count = static_cast<int16_t>(
        std::min<int32_t>(PolygonPointCount(Record(polygon)), (HandleSize(polygon) - kPolygonHeaderSize) / 4));
    if (!filled) {
        // Lines may allocate (a polygon being recorded grows), which can move
        // the record: draw from a copy of the points.
        std::vector<CoordPoint> points(PolygonPoints(Record(polygon)), PolygonPoints(Record(polygon)) + count);
        MovePenTo(PackPoint(points[0].h, points[0].v));
        for (int16_t i = 1; i < count; ++i) DrawLineTo(points[i].h, points[i].v);
        // A complete record already ends on its first point, which makes this line zero length; it
        // closes the outline when count was cut short.
        DrawLineTo(points[0].h, points[0].v);
        return;
    }
    std::vector<POINT> devicePoints(static_cast<size_t>(count));
    for (int16_t i = 0; i < count; ++i) PointToDeviceAlt(PolygonPoints(Record(polygon))[i], &devicePoints[i]);
    int16_t width = port->penSize.h;
    // Moves the fill by half the pen's width, rounded down, on both axes: width 3 adds 1, width 4
    // adds 2, and width 1 leaves the points alone.
    if (width > 1) {
        for (POINT& point : devicePoints) {
            point.x += width / 2;
            point.y += width / 2;
        }
    }
    FillDCPolygon(port->dc, devicePoints.data(), count);
}
