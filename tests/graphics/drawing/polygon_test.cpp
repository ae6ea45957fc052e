// tests/graphics/drawing/polygon_test.cpp: polygons recorded from the pen location
// and drawn filled.
#include <gtest/gtest.h>

#include "tests/graphics/graphics_fixture.h"

using graphics_test::PortOnBits;
using graphics_test::Rows;

namespace {

// Walks a polygon from PolygonBegin, through one AddPenLocationToPolygon for each point, to
// PolygonEnd, then checks the stored record or the pixels that drawing leaves. Points travel
// through the shared port: a test writes port.penLocation and the add call picks it up, while
// port.polygonSave and port.recordingPolygon show whether a recording is open. The tests dispose
// of the polygons they finish.
PolygonRecord* Record(Handle polygon) { return static_cast<PolygonRecord*>(HandleData(polygon)); }

class Polygons : public PortOnBits {
protected:
    // Records the pen visiting each point, as lines drawn while recording do.
    Handle RecordPolygon(std::initializer_list<CoordPoint> points) {
        Handle polygon = PolygonBegin();
        for (const CoordPoint& point : points) {
            port.penLocation = point;
            AddPenLocationToPolygon();
        }
        PolygonEnd();
        // PolygonEnd has cleared port.polygonSave by now, so the handle kept from PolygonBegin is
        // the one to hand on. The caller must dispose of it.
        return polygon;
    }
};

}  // namespace

TEST_F(Polygons, RecordingKeepsEveryPenLocationAndClosesOnTheFirst) {
    Handle polygon = PolygonBegin();
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(port.polygonSave, polygon);
    EXPECT_EQ(port.recordingPolygon, 1);
    EXPECT_EQ(Record(polygon)->size, kNewPolygonSize);
    const CoordPoint visited[] = {{4, 2}, {1, 9}, {6, 5}};  // {v, h}
    for (const CoordPoint& point : visited) {
        port.penLocation = point;
        AddPenLocationToPolygon();
    }
    PolygonEnd();
    EXPECT_EQ(port.polygonSave, nullptr);
    EXPECT_EQ(port.recordingPolygon, 0);
    PolygonRecord* record = Record(polygon);
    // Ten bytes of size and bounds, then four bytes a point: three visits plus the closing copy of
    // the first give 26. The handle itself must have that size too, not the size it had when
    // recording began.
    ASSERT_EQ(record->size, 10 + 4 * 4);
    ASSERT_EQ(HandleSize(polygon), 26);
    const CoordPoint want[] = {{4, 2}, {1, 9}, {6, 5}, {4, 2}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PolygonPoints(record)[i].v, want[i].v);
        EXPECT_EQ(PolygonPoints(record)[i].h, want[i].h);
    }
    // Bounds run from the least to the greatest v and h with nothing added: v spans 1 to 6 and h
    // spans 2 to 9.
    EXPECT_TRUE(RectsEqual(record->bounds, CoordRect{1, 2, 6, 9}));
    PolygonDispose(polygon);
}

TEST_F(Polygons, TheFirstPointAloneSetsTheBounds) {
    Handle polygon = RecordPolygon({{-3, 7}});
    // One visit still gets its closing copy, so the size is 10 + 2 * 4 = 18.
    EXPECT_EQ(Record(polygon)->size, 18);
    EXPECT_TRUE(RectsEqual(Record(polygon)->bounds, CoordRect{-3, 7, -3, 7}));
    PolygonDispose(polygon);
}

TEST_F(Polygons, BeginningAgainDropsThePolygonBeingRecorded) {
    Handle first = PolygonBegin();
    Handle second = PolygonBegin();
    EXPECT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(port.polygonSave, second);
    PolygonEnd();
    PolygonDispose(second);
    // Disposing of a null handle must be harmless.
    PolygonDispose(nullptr);
}

TEST_F(Polygons, PaintingFillsThePointsInDeviceUnitsAndKeepsThePenPosition) {
    UseBlackPattern();
    Handle polygon = RecordPolygon({{1, 1}, {1, 7}, {5, 7}, {5, 1}});
    MoveToEx(port.dc, 3, 2, nullptr);
    PolygonPaint(polygon);
    // The corners at v 1 and 5, h 1 and 7 fill rows 1 to 4 and columns 1 to 6; the bottom and
    // right edges stay white.
    EXPECT_EQ(Picture(9, 6), Rows({".........", ".######..", ".######..", ".######..", ".######..",
                                   "........."}));
    DWORD position = GetCurrentPosition(port.dc);
    EXPECT_EQ(LOWORD(position), 3);
    EXPECT_EQ(HIWORD(position), 2);
    PolygonDispose(polygon);
}

TEST_F(Polygons, AThickPenMovesTheFilledPointsByHalfItsWidth) {
    UseBlackPattern();
    Handle polygon = RecordPolygon({{0, 0}, {0, 3}, {2, 3}, {2, 0}});
    // Set after recording, so the shift comes from drawing: rows 0 to 1 and columns 0 to 2 land on
    // rows 2 to 3 and columns 2 to 4.
    port.penSize = CoordPoint{5, 5};  // w / 2 = 2 right and down
    DrawPolygon(polygon, true);
    EXPECT_EQ(Picture(7, 5), Rows({".......", ".......", "..###..", "..###..", "......."}));
    PolygonDispose(polygon);
}

TEST_F(Polygons, APolygonOfFewerThanTwoPointsDrawsNothing) {
    UseBlackPattern();
    Handle polygon = PolygonBegin();
    PolygonEnd();
    DrawPolygon(polygon, true);
    DrawPolygon(nullptr, true);
    EXPECT_EQ(Picture(12, 8).find('#'), std::string::npos);
    PolygonDispose(polygon);
}
