// graphics/polygon.cpp: polygons recorded in the current port from the pen's
// locations, and drawn as outlines or filled shapes.
#include <algorithm>
#include <vector>

#include "core/core.h"
#include "graphics/device_mapping.h"
#include "graphics/geometry.h"

namespace {

PolygonRecord* Record(Handle polygon) { return static_cast<PolygonRecord*>(HandleData(polygon)); }

}  // namespace

Handle PolygonBegin() {
    GraphicsPort* port = CurrentPort();
    if (!port) return nullptr;
    // FIXME: SuspendPenDrawing of the drawing primitives hides the pen while
    // the polygon is recorded; wire it here.
    Handle polygon = AllocateClearedHandle(kNewPolygonSize);
    if (polygon) Record(polygon)->size = kNewPolygonSize;
    if (port->polygonSave) FreeHandle(port->polygonSave);
    port->polygonSave = polygon;
    port->recordingPolygon = 1;
    return polygon;
}

void AddPenLocationToPolygon() {
    GraphicsPort* port = CurrentPort();
    if (!port || !port->polygonSave) return;
    Handle polygon = port->polygonSave;
    int16_t k = static_cast<int16_t>(PolygonPointCount(Record(polygon)) - 1);
    int16_t size = static_cast<int16_t>(Record(polygon)->size + 4);
    if (ResizeHandle(polygon, size) != kNoError) return;
    PolygonRecord* record = Record(polygon);
    record->size = size;
    CoordPoint* points = PolygonPoints(record);
    CoordPoint location = port->penLocation;
    points[k] = location;
    points[k + 1] = points[0];
    if (k == 0) {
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
    // FIXME: ResumePenDrawing of the drawing primitives shows the pen again.
    port->recordingPolygon = 0;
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
    GetDCPenPosition(port->dc, &position);
    DrawPolygon(polygon, true);
    MoveDCTo(port->dc, position);
}

void PolygonFill(Handle polygon, const Pattern8&) {
    // FIXME: SetPenPattern(pattern) of the drawing primitives before the fill
    // and SetPenPattern(the saved pen pattern) after it; until it is wired the
    // fill uses the pen pattern.
    PolygonPaint(polygon);
}

void DrawPolygon(Handle polygon, bool filled) {
    GraphicsPort* port = CurrentPort();
    if (!port || !polygon || HandleSize(polygon) < 15 || Record(polygon)->size < 15) return;
    // A size beyond the block is damage: draw only the points it holds.
    int16_t count = static_cast<int16_t>(
        std::min<int32_t>(PolygonPointCount(Record(polygon)), (HandleSize(polygon) - kPolygonHeaderSize) / 4));
    if (!filled) {
        // FIXME: MovePenTo(point 0), DrawLineTo(points 1 to n - 1) and
        // DrawLineTo(point 0) of the drawing primitives draw the outline.
        return;
    }
    std::vector<POINT> devicePoints(static_cast<size_t>(count));
    for (int16_t i = 0; i < count; ++i) PointToDeviceAlt(PolygonPoints(Record(polygon))[i], &devicePoints[i]);
    int16_t width = port->penSize.h;
    if (width > 1) {
        for (POINT& point : devicePoints) {
            point.x += width / 2;
            point.y += width / 2;
        }
    }
    FillDCPolygon(port->dc, devicePoints.data(), count);
}
