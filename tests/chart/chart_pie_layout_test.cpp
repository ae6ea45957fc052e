// A pie's geometry: its rectangle and wall, the whole degrees of its
// wedges, the wedge under a point and the rim point of a wedge.
#include <gtest/gtest.h>

#include <numeric>

#include "plugins/chart/chart_layout.h"

namespace qrvchart {
namespace {

ChartValues Column(std::initializer_list<std::optional<double>> cells) {
    ChartValues out;
    for (const auto& cell : cells) out.push_back({cell});
    return out;
}

std::vector<int32_t> Arcs(const ChartValues& values) {
    std::vector<int32_t> out;
    for (const auto& wedge : PieWedges(values)) out.push_back(wedge ? wedge->arc : -1);
    return out;
}

TEST(PieLayout, TheRectangleIsInsetByThreeAndAThreeDPieKeepsEightyFivePercent) {
    const PieShape flat = PieRectangle({0, 0, 200, 200}, false);
    EXPECT_EQ(flat.box.top, 3);
    EXPECT_EQ(flat.box.left, 3);
    EXPECT_EQ(flat.box.bottom, 197);
    EXPECT_EQ(flat.box.right, 197);
    EXPECT_EQ(flat.depth, 0);
    EXPECT_EQ(flat.cx, 100);
    EXPECT_EQ(flat.hR, 97);
    const PieShape deep = PieRectangle({10, 0, 210, 350}, true);
    EXPECT_EQ(deep.depth, 30);
    EXPECT_EQ(deep.box.bottom - deep.box.top, 170 - 6);
    EXPECT_EQ(deep.cy, (13 + 177) / 2);
    EXPECT_EQ(deep.vR, 82);
}

TEST(PieLayout, ArcsAreRoundedHalfUpAndNeedNotAddUpTo360) {
    const struct {
        ChartValues values;
        std::vector<int32_t> arcs;
    } cases[] = {
        {Column({1.0, 1.0, 2.0}), {90, 90, 180}},
        {Column({3.0, -1.0}), {270, 90}},
        {Column({1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0}), {51, 51, 51, 51, 51, 51, 51}},
        {Column({1.0, 2.0, 3.0}), {60, 120, 180}},
        {Column({1.0, 719.0}), {1, 360}},  // 0.5 and 359.5 go up: 361 in all
        {Column({1.0, std::nullopt, 3.0}), {90, -1, 270}},
        {Column({0.0, 0.0}), {360, 360}},
    };
    for (const auto& c : cases) EXPECT_EQ(Arcs(c.values), c.arcs);
    EXPECT_DOUBLE_EQ(PieValueTotal(Column({3.0, -1.0, std::nullopt})), 4.0);
    // A row that is no number takes no angle: row 3 starts where row 1 ended.
    EXPECT_EQ(PieWedges(Column({1.0, std::nullopt, 3.0}))[2]->start, 90);
}

TEST(PieLayout, TheHitTestFindsTheWedgeByItsAngle) {
    const PieShape pie = PieRectangle({0, 0, 200, 200}, false);  // centre 100,100, limit 96
    const ChartValues quarters = Column({1.0, 1.0, 2.0});
    const ChartValues sevenths = Column({1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0});
    const struct {
        const ChartValues* values;
        int16_t h;
        int16_t v;
        const char* hit;
    } cases[] = {
        {&quarters, 102, 98, "1\r"},   // just above and right of the centre
        {&quarters, 98, 98, "2\r"},
        {&quarters, 100, 150, "3\r"},
        {&quarters, 150, 100, "1\r"},  // on the boundary at 0
        {&quarters, 100, 50, "1\r"},   // 90 belongs to the wedge before it
        {&quarters, 196, 100, "1\r"},  // 96 from the centre
        {&quarters, 197, 100, ""},     // 97
        {&quarters, 100, 100, ""},     // the centre itself
        {&quarters, 2, 100, ""},       // outside the rectangle
        {&sevenths, 150, 101, ""},     // 358 degrees: the gap the rounding leaves
        {&sevenths, 150, 103, "7\r"},  // 356
    };
    for (const auto& c : cases) EXPECT_EQ(HitTestPie(*c.values, pie, false, c.h, c.v), c.hit) << c.h << "," << c.v;
    EXPECT_EQ(HitTestPie({}, pie, false, 102, 98), "");
}

TEST(PieLayout, TheThreeDHitTestFollowsTheOval) {
    const PieShape pie = PieRectangle({0, 0, 200, 350}, true);  // {3, 3, 167, 347}: centre 175,85; 172 x 82
    const ChartValues quarters = Column({1.0, 1.0, 2.0});
    const struct {
        int16_t h;
        int16_t v;
        const char* hit;
    } cases[] = {
        {177, 83, "1\r"}, {173, 83, "2\r"}, {175, 120, "3\r"}, {175, 166, "3\r"}, {300, 84, "1\r"},
        {175, 167, ""},  // 82 below: the limit there truncates to 81
        {175, 85, ""},   {340, 20, ""},  // outside the oval, inside the rectangle
    };
    for (const auto& c : cases) EXPECT_EQ(HitTestPie(quarters, pie, true, c.h, c.v), c.hit) << c.h << "," << c.v;
}

TEST(PieLayout, LocateGivesTheRimPointInTheMiddleOfTheWedge) {
    const PieShape pie = PieRectangle({0, 0, 200, 200}, false);
    const ChartValues quarters = Column({1.0, 1.0, 2.0});
    // Row 1: 45 degrees, 97 x 0.7071 = 68.59 up and right of the centre.
    EXPECT_EQ(LocatePieWedge(quarters, pie, 1, 1), "168,31");
    // Row 3 at 270: the sine falls just short of 1, so 196 rather than 197.
    EXPECT_EQ(LocatePieWedge(quarters, pie, 3, 1), "100,196");
    EXPECT_EQ(LocatePieWedge(quarters, pie, 1, 2), "");
    EXPECT_EQ(LocatePieWedge(quarters, pie, 4, 1), "");
    // A row without a wedge writes nothing rather than an earlier row's arc.
    EXPECT_EQ(LocatePieWedge(Column({1.0, std::nullopt, 3.0}), pie, 2, 1), "");
    EXPECT_EQ(LocatePieWedge(Column({std::nullopt, 3.0}), pie, 1, 1), "");
    const PiePoint wrapped = PieRimPoint(405, pie);
    const PiePoint plain = PieRimPoint(45, pie);
    EXPECT_EQ(wrapped.h, plain.h);
    EXPECT_EQ(wrapped.v, plain.v);
}

TEST(PieLayout, WedgeLabelsSitAtTheMiddleAngleOnTheirRadius) {
    const PieShape pie = PieRectangle({0, 0, 200, 200}, false);
    // 45 degrees: 40 x 0.7071 right, 30 x 0.7071 up.
    const PiePoint upper = WedgeLabelPoint(PieWedge{0, 90}, pie, 40, 30);
    EXPECT_EQ(upper.h, 128);
    EXPECT_EQ(upper.v, 78);
    // 150 + 101 div 2 = 200 degrees: down and to the left.
    const PiePoint lower = WedgeLabelPoint(PieWedge{150, 101}, pie, 40, 30);
    EXPECT_EQ(lower.h, 62);
    EXPECT_EQ(lower.v, 110);
}

}  // namespace
}  // namespace qrvchart
