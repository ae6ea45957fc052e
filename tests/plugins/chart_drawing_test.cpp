// tests/plugins/chart_drawing_test.cpp: the shipped chart library drawing a
// bar chart through the host's pen, rectangle, polygon and text services,
// recorded by stand-ins in the host table.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "core/lists/dyn_array.h"
#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "core/services/script_value.h"
#include "graphics/graphics.h"
#include "platform/gdi/window_dc.h"
#include "tests/dc_picture.h"
#include "tests/fake_backend.h"
#include "tests/golden_image.h"
#include "core/objects/object.h"
#include "core/libraries/plugins.h"
#include "core/lists/record_list.h"
#include "plugin_host_fixture.h"
#include "plugins/chart/chart_object.h"
#include "script/chunks/chunks.h"

namespace {

using namespace qrvchart;

// Host services and messages take their arguments as pointer-sized integers, so object and data
// pointers pass through this cast.
intptr_t U(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }

// Laid directly over the rectangles the chart passes to the host, and sent to it as its bounds, so
// it must stay four 16-bit fields in the order top, left, bottom, right.
struct Rect {
    int16_t top, left, bottom, right;
    bool operator==(const Rect&) const = default;
};
// Lets a failed comparison print the four numbers in the same order as the expected values are
// written.
std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "{" << r.top << "," << r.left << "," << r.bottom << "," << r.right << "}";
}

// What the chart asked of the port, in order.
struct Call {
    std::string what;
    Rect rect{};
    // The pen's position when the call was made. Pie records use the pair for angles instead, and
    // line records leave it 0 because their rectangle holds both ends.
    int16_t h = 0;
    int16_t v = 0;
    std::string text;
    // Colour indexes in force at the call. The tests give elements distinct indexes and then tell
    // their drawing apart by this field.
    int fore = 0;
    int back = 0;
};
std::vector<Call> gCalls;
int gFore = 0;
int gBack = 0;
int16_t gPenH = 0;
int16_t gPenV = 0;
// Each character has the same width, which makes text positions countable by hand: "Jan" is 3 x 6
// = 18 wide.
constexpr int kCharWidth = 6;

// Copies the rectangle during the call, so the record stays right even if the chart reuses its own
// variable for the next shape.
Rect RectAt(intptr_t unit) { return *reinterpret_cast<const Rect*>(unit); }
// Takes a snapshot of the pen and colours along with the shape, because later calls change the
// globals.
void Record(const char* what, Rect rect = {}) {
    Call call;
    call.what = what;
    call.rect = rect;
    call.h = gPenH;
    call.v = gPenV;
    call.fore = gFore;
    call.back = gBack;
    gCalls.push_back(call);
}
// The background index comes before the foreground one, the reverse of the field order in a Call.
intptr_t RecordColors(intptr_t, intptr_t back, intptr_t fore) {
    gFore = static_cast<int>(fore);
    gBack = static_cast<int>(back);
    return 0;
}
// Moving draws nothing and so leaves no record; it only sets where the next line or text starts.
intptr_t RecordMove(intptr_t, intptr_t h, intptr_t v) {
    gPenH = static_cast<int16_t>(h);
    gPenV = static_cast<int16_t>(v);
    return 0;
}
// The rectangle is used as two points, not as an area: top and left are the start, bottom and
// right the end. A rising line therefore has top greater than bottom, as in {67, 5, 38, 55} from h
// 5, v 67 to h 55, v 38.
intptr_t RecordLine(intptr_t, intptr_t h, intptr_t v) {
    Call call;
    call.what = "line";
    call.rect = {gPenV, gPenH, static_cast<int16_t>(v), static_cast<int16_t>(h)};
    call.fore = gFore;
    gCalls.push_back(call);
    // The pen stays at the line's end, so lines drawn one after another chain without a move
    // between them.
    gPenH = static_cast<int16_t>(h);
    gPenV = static_cast<int16_t>(v);
    return 0;
}
intptr_t RecordFill(intptr_t, intptr_t rect, intptr_t) {
    Record("fill", RectAt(rect));
    return 0;
}
intptr_t RecordFrame(intptr_t, intptr_t rect) {
    Record("frame", RectAt(rect));
    return 0;
}
intptr_t RecordPaint(intptr_t, intptr_t rect) {
    Record("paint", RectAt(rect));
    return 0;
}
intptr_t RecordText(intptr_t, intptr_t text, intptr_t offset, intptr_t count) {
    Record("text");
    // The run is given by an offset and a count within the text, so exactly that many characters
    // are taken and no terminator is looked for.
    gCalls.back().text.assign(reinterpret_cast<const char*>(text) + offset, static_cast<size_t>(count));
    return 0;
}
intptr_t MeasureText(intptr_t, intptr_t, intptr_t, intptr_t count) { return count * kCharWidth; }
// Ascent 10, descent 2, leading 1.
intptr_t FontMetrics(intptr_t out) {
    // The results go out through the pointer as four 16-bit words: ascent, descent, character
    // width and leading. The layout tests count on 10 + 2 = 12 for a line of text.
    auto* record = reinterpret_cast<int16_t*>(out);
    record[0] = 10;
    record[1] = 2;
    record[2] = kCharWidth;
    record[3] = 1;
    return 0;
}
// The oval services get the rectangle as their first argument, unlike the rectangle services
// above, where another argument precedes it.
intptr_t RecordOvalPaint(intptr_t rect) {
    Record("oval paint", RectAt(rect));
    return 0;
}
intptr_t RecordOvalFrame(intptr_t rect) {
    Record("oval frame", RectAt(rect));
    return 0;
}
// A wedge: its rectangle, start angle in h and arc in v.
intptr_t RecordPie(intptr_t rect, intptr_t start, intptr_t arc, intptr_t fill) {
    Record(fill == 1 ? "pie fill" : "pie frame", RectAt(rect));
    // Replaces the pen position that Record stored. Angles count counterclockwise from the right:
    // 90 is straight up and 270 straight down.
    gCalls.back().h = static_cast<int16_t>(start);
    gCalls.back().v = static_cast<int16_t>(arc);
    return 0;
}
int16_t gChunkNames = 0;
// Hands out 41, 42 and so on, a different number for each registration, so the chart can tell its
// keywords apart by number alone. The counter is not reset between tests; nothing depends on the
// actual values.
intptr_t NumberedChunkName(intptr_t, intptr_t) { return 40 + ++gChunkNames; }
// For services whose effect the tests do not read. Pen sizes and patterns set through it leave no
// trace in the record, and a pattern lookup gets 0.
intptr_t Ignore() { return 0; }
intptr_t RecordPolygonBegin() {
    Record("polygon");
    // Gives the chart a non-zero polygon to hold. The outline is not kept here; it shows only as
    // the line calls made after this one.
    return 1;
}
intptr_t RecordPolygonPaint(intptr_t) {
    Record("polygon paint");
    return 0;
}

// One host service to be replaced. The saved entry is filled in when the swap is made and written
// back after the test, as the table is shared with whatever runs next.
struct SlotSwap {
    int offset;
    HostSlot standIn;
    HostSlot saved = nullptr;
};

// Runs the shipped library with its drawing services replaced by the recorders above. Tests set
// the chart's fields directly, draw once and compare the recorded calls with numbers worked out
// from the layout.
class ChartDrawing : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        // In place before the library is installed and its class looked up, so the keywords get
        // distinct numbers whenever the class registers them.
        ReplaceUnbuilt(kHostRegisterChunkName, NumberedChunkName);
        Install();
        ASSERT_NE(LookUpClass(kChartClassCode), nullptr);
        for (SlotSwap& swap : swaps_) {
            // A reference into the live table: the old entry has to be saved before the assignment
            // overwrites it.
            HostSlot& slot = GetHostInterface()->slots[HostSlotIndex(swap.offset)];
            swap.saved = slot;
            slot = swap.standIn;
        }
        // The pie and polygon services sit in a suite with a table of its own, whose offsets
        // convert to indexes by a different function than the main table's.
        HostSlot* plgr = SuiteEntries(HostSuite(Table(), kHostPlgrSuite));
        for (SlotSwap& swap : plgrSwaps_) {
            HostSlot& slot = plgr[SuiteEntryIndex(swap.offset)];
            swap.saved = slot;
            slot = swap.standIn;
        }
        gCalls.clear();
    }
    void TearDown() override {
        for (ObjectHandle object : made_) ::Send(object, msgDispose);
        for (SlotSwap& swap : swaps_) GetHostInterface()->slots[HostSlotIndex(swap.offset)] = swap.saved;
        HostSlot* plgr = SuiteEntries(HostSuite(Table(), kHostPlgrSuite));
        for (SlotSwap& swap : plgrSwaps_) plgr[SuiteEntryIndex(swap.offset)] = swap.saved;
        PluginHost::TearDown();
    }
    // Separate from SetUp so that the picture tests can install the same library without swapping
    // any service.
    static void Install() {
        PluginHost::InstallShipped({"QRVCHRTP"});
    }

    // A chart of the bounds with the grid's text, and nothing shown around
    // its bars but what a test turns on.
    ObjectHandle NewChart(Rect bounds, const std::string& grid) {
        auto chart = reinterpret_cast<ObjectHandle>(SendToClassId(kChartClassCode, msgNew));
        if (chart == nullptr) return nullptr;
        // Kept for disposal in TearDown, so a test that stops at a failed assertion still gives up
        // its charts.
        made_.push_back(chart);
        ::Send(chart, msgSetRect, &bounds);
        // Holds exactly the text's bytes with no terminator, which is why the message below
        // carries the length too.
        Handle text = AllocateHandle(static_cast<int32_t>(grid.size()));
        std::memcpy(HandleData(text), grid.data(), grid.size());
        ::Send(chart, msgSetTextData, kGridTextKind, text, 0, static_cast<intptr_t>(grid.size()));
        // The handle remains the test's own and is released as soon as the message returns.
        FreeHandle(text);
        uint8_t* s = Fields(chart)->settings;
        // With these off, the plot is the bounds less plain margins and only bars are drawn, so
        // each test can count on what it turns on itself.
        for (size_t flag : {kShowLegend, kShowHgrid, kShowVgrid, kShowValues, kShowPlotBorder, kShowBaseline,
                            kShowName, kShowXaxis, kShowYaxis, kShowTickmarks, kShowPlotArea}) {
            s[flag] = 0;
        }
        s[kStyle] = 0;
        // The effects, as the picture tests name them: 1 shadowed, 2 plain, 3 three-dimensional.
        // Plain keeps the recorded rectangles free of extra shapes.
        s[kEffect] = 2;
        return chart;
    }
    static ChartFields* Fields(ObjectHandle chart) { return FieldsOf(U(chart)); }
    static void Draw(ObjectHandle chart) {
        // Drops what earlier draws recorded, so the counts in a test belong to this one drawing.
        gCalls.clear();
        ::Send(chart, msgDraw, 0);
    }
    // Copies the calls of one kind in the order they were made; the tests rely on that order to
    // match calls with rows and series.
    static std::vector<Call> Calls(const char* what) {
        std::vector<Call> out;
        std::copy_if(gCalls.begin(), gCalls.end(), std::back_inserter(out),
                     [&](const Call& call) { return call.what == what; });
        return out;
    }
    // The location of a cell as the chart's locate step gives it, or the
    // failure raised.
    std::string Location(ObjectHandle chart, int32_t row, int32_t column) {
        // The number of the cell keyword has to come from the class, since it is assigned at
        // registration. The element reference leads through two handles to the class record, where
        // the chart's own data follow the host's part of fixed size.
        const ChartClassData* data = ChartClassDataOf(U(LookUpClass(kChartClassCode)));
        auto* block = *reinterpret_cast<uint8_t**>(data->elementReference);
        auto* classRecord = *reinterpret_cast<uint8_t**>(block);
        const int16_t cell =
            reinterpret_cast<const ElementReferenceClassData*>(classRecord + kHostObjectClassPartSize)->keywordIndexes[kKeyCell];
        Handle chunks = NewDynArray(kChunkDescriptorWords, kChunkListGrowth);
        // A reference with two indexes, each a range of one: first and last row, then first and
        // last column.
        const ChunkDescriptor link{cell, 2, row, row, column, column};
        DynArrayAppend(chunks, &link);
        // The protected call turns a raised failure into a code, so the chunk list is freed on
        // either path before the result is looked at.
        const int16_t code = RunProtected(
            [&] { ::Send(chart, msgGetElementProperty, data->propertyAtoms[kPropLocation], -1, U(chunks)); });
        FreeHandle(chunks);
        if (code != 0) return "error " + std::to_string(code);
        // The property comes back in the host's accumulator as text of the form "h,v", horizontal
        // first, unlike the rectangles here.
        const auto* result = reinterpret_cast<const ScriptValue*>(PluginCall(Root(), kHostGetAccumulator));
        if (result->type != kValueText || result->text.text == nullptr) return "<not text>";
        return std::string(static_cast<const char*>(HandleData(result->text.text)), HandleSize(result->text.text));
    }
    static std::vector<Rect> Rects(const char* what) {
        std::vector<Rect> out;
        for (const Call& call : Calls(what)) out.push_back(call.rect);
        return out;
    }

    std::vector<ObjectHandle> made_;
    SlotSwap swaps_[18] = {
        {kHostOvalPaint, reinterpret_cast<HostSlot>(RecordOvalPaint)},
        {kHostOvalFrame, reinterpret_cast<HostSlot>(RecordOvalFrame)},
        {kHostResetPen, reinterpret_cast<HostSlot>(Ignore)},
        {kHostSetPenSize, reinterpret_cast<HostSlot>(Ignore)},
        {kHostResetColors, reinterpret_cast<HostSlot>(Ignore)},
        {kHostSetPortFontSize, reinterpret_cast<HostSlot>(Ignore)},
        {kHostSetPortFontNumber, reinterpret_cast<HostSlot>(Ignore)},
        {kHostSetColorIndexes, reinterpret_cast<HostSlot>(RecordColors)},
        {kHostMovePenTo, reinterpret_cast<HostSlot>(RecordMove)},
        {kHostDrawLineTo, reinterpret_cast<HostSlot>(RecordLine)},
        {kHostRectFill, reinterpret_cast<HostSlot>(RecordFill)},
        {kHostRectFrame, reinterpret_cast<HostSlot>(RecordFrame)},
        {kHostRectPaint, reinterpret_cast<HostSlot>(RecordPaint)},
        {kHostDrawTextRun, reinterpret_cast<HostSlot>(RecordText)},
        {kHostMeasureTextRun, reinterpret_cast<HostSlot>(MeasureText)},
        {kHostGetFontMetrics, reinterpret_cast<HostSlot>(FontMetrics)},
        {kHostSetPortFontFace, reinterpret_cast<HostSlot>(Ignore)},
        {kHostSetPenPattern, reinterpret_cast<HostSlot>(Ignore)},
    };
    // Framing a polygon is ignored while painting it is recorded, so polygon checks go by the
    // paint calls and the lines of the outline.
    SlotSwap plgrSwaps_[7] = {
        {kPlgrDrawPie, reinterpret_cast<HostSlot>(RecordPie)},
        {kPlgrPolygonBegin, reinterpret_cast<HostSlot>(RecordPolygonBegin)},
        {kPlgrPolygonEnd, reinterpret_cast<HostSlot>(Ignore)},
        {kPlgrPolygonDispose, reinterpret_cast<HostSlot>(Ignore)},
        {kPlgrPolygonFrame, reinterpret_cast<HostSlot>(Ignore)},
        {kPlgrPolygonPaint, reinterpret_cast<HostSlot>(RecordPolygonPaint)},
        {kPlgrPatternByIndex, reinterpret_cast<HostSlot>(Ignore)},
    };
};

// 300 x 180: margins 15, 15, 18 and 8 (9 less one for an even plot), so the
// plot is {18, 15, 172, 285}; the range 40 over 154 units. Bars 48 wide,
// gaps 52, groups 148 apart from 15 + 2.
TEST_F(ChartDrawing, VerticalAdjacentBarsStandOnTheZeroLine) {
    // The margins follow the bounds throughout these tests: a tenth of the height on top, a
    // twentieth below and at the sides. Here that is 18, 9 and 15. The scale starts at zero
    // although the smallest value is 10, which gives 154 / 40 = 3.85 units for each 1.
    ObjectHandle chart = NewChart({0, 0, 180, 300}, "10\t20\r30\t40");
    ASSERT_NE(chart, nullptr);
    Fields(chart)->seriesForeColors[0] = 3;
    Fields(chart)->seriesForeColors[1] = 4;
    Draw(chart);
    // Series by series, not row by row: 10 and 30 from column 1, then 20 and 40 from column 2. The
    // value 20 stands 77 above 172, so its top is 95. Bottoms are one past the zero line, and
    // neighbours share an edge: the first bar ends at 65 and the next starts at 64.
    const std::vector<Rect> expected = {
        {134, 17, 173, 65}, {57, 165, 173, 213}, {95, 64, 173, 113}, {18, 212, 173, 261}};
    EXPECT_EQ(Rects("fill"), expected);
    // The outline uses the very rectangle of the fill, so the two lists must match in order as
    // well as in numbers.
    EXPECT_EQ(Rects("frame"), expected);
    const auto fills = Calls("fill");
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[0].fore, 3);
    EXPECT_EQ(fills[1].fore, 3);
    EXPECT_EQ(fills[2].fore, 4);
    EXPECT_EQ(fills[3].fore, 4);
    EXPECT_TRUE(Calls("text").empty());
}

// Horizontal: margins left 15, right 15, top 18, bottom 8; the groups go up
// from the plot's bottom, values right from its left.
TEST_F(ChartDrawing, HorizontalStackedBarsRunRightAndShareEdges) {
    ObjectHandle chart = NewChart({0, 0, 180, 300}, "10\t-5\t20");
    ASSERT_NE(chart, nullptr);
    // Orientation 0 lays the bars sideways and bar style 1 stacks them. Positive and negative
    // values stack apart from each other: 10 + 20 = 30 sets the scale on both sides of zero, at
    // 135 / 30 = 4.5 units for each 1.
    Fields(chart)->settings[kBarOrientation] = 0;
    Fields(chart)->settings[kBarStyle] = 1;
    Draw(chart);
    // Range 30 over 135 units right of the middle, 150; one bar 121 wide
    // (152 / 1.25) whose lower edge is 2 above the plot's bottom.
    const std::vector<Rect> rects = Rects("fill");
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0], (Rect{49, 150, 170, 196}));  // 10: 45 units
    EXPECT_EQ(rects[1], (Rect{49, 128, 170, 151}));  // -5: 22 units left, the half kept
    // 5 x 4.5 = 22.5 would reach 127.5; the bar starts at 128 and ends one past zero. The
    // following bar starts at 195, where the first positive one ended, not at this one.
    EXPECT_EQ(rects[2], (Rect{49, 195, 170, 286}));  // 20: 90 more, uncut on an automatic scale
}

TEST_F(ChartDrawing, TheLocationOfACellIsTheOuterEndOfItsBar) {
    ObjectHandle chart = NewChart({0, 0, 180, 300}, "10\t20\r30\t40");
    ASSERT_NE(chart, nullptr);
    // Bar 1,1 reaches up to 134; along the axis the middle is counted from
    // the plot's left edge, without the 2 the bars start further in.
    EXPECT_EQ(Location(chart, 1, 1), "39,134");
    // Second group and second bar: 15 + 148 + 48 + 24, half a bar, makes 235. The value 40 fills
    // the range, so the end is the plot's top, 18.
    EXPECT_EQ(Location(chart, 2, 2), "235,18");
    // The grid has two rows, so a cell in row 3 has no bar to locate and the request raises.
    EXPECT_EQ(Location(chart, 3, 1), "error 4");
    // Locating goes through the drawing code in another mode. The mode has to be back to normal
    // even after the failed request, or the next draw would paint nothing; the empty record below
    // shows that no bar was filled meanwhile.
    EXPECT_EQ(Fields(chart)->drawMode, kDrawModeDraw);
    EXPECT_TRUE(Calls("fill").empty());
}

TEST_F(ChartDrawing, AxisTicksLabelsAndBaseline) {
    const struct {
        int16_t height;
        const char* grid;
        size_t labels;
        size_t ticks;
        bool baseline;
    } cases[] = {
        {180, "0\r50", 3, 5, false},
        {250, "0\r50", 5, 9, false},
        {30, "0\r50", 2, 4, false},
        {180, "-20\r50", 3, 5, true},
    };
    for (const auto& c : cases) {
        ObjectHandle chart = NewChart({0, 0, c.height, 300}, c.grid);
        ASSERT_NE(chart, nullptr);
        uint8_t* s = Fields(chart)->settings;
        s[kShowTickmarks] = 1;
        s[kShowYaxis] = 1;
        s[kShowBaseline] = 1;
        // Two indexes used by no other element here, so ticks and baseline can be counted from the
        // line calls by colour.
        Fields(chart)->elementColors[kTickmarksColor] = 7;
        Fields(chart)->elementColors[kBaselineColor] = 9;
        Draw(chart);
        size_t ticks = 0;
        size_t baselines = 0;
        for (const Call& line : Calls("line")) {
            if (line.fore == 7) ++ticks;
            if (line.fore == 9) ++baselines;
        }
        EXPECT_EQ(Calls("text").size(), c.labels) << c.height << " " << c.grid;
        EXPECT_EQ(ticks, c.ticks) << c.height << " " << c.grid;
        EXPECT_EQ(baselines, c.baseline ? 1u : 0u) << c.height << " " << c.grid;
    }
}

TEST_F(ChartDrawing, ValueLabelsStandRightAlignedBesideTheLongTicks) {
    // The quarters of the range -20 to 50 are 17.5 apart: 50, 32.5, 15, -2.5 and -20. The widest
    // texts have four characters, 4 x 6 = 24, and the side margin of 15 becomes 39.
    ObjectHandle chart = NewChart({0, 0, 180, 300}, "-20\r50");
    ASSERT_NE(chart, nullptr);
    Fields(chart)->settings[kShowYaxis] = 1;
    Draw(chart);
    // Labels -50 to 50 from the top down. The margin is measured on the
    // texts of the data's range, -20 to 50: "32.5" and "-2.5" widen it by
    // 24, so the plot is {18, 39, 172, 285}.
    const auto texts = Calls("text");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "50");
    EXPECT_EQ(texts[1].text, "0");
    EXPECT_EQ(texts[2].text, "-50");
    // All labels end at 31, which is 8 left of the plot: "50" is 12 wide and starts at 19, "-50"
    // is 18 wide and starts at 13. Baselines lie 5 below the tick's height.
    EXPECT_EQ(texts[0].h, 39 - 8 - 12);
    EXPECT_EQ(texts[0].v, 18 + 5);
    EXPECT_EQ(texts[1].v, 95 + 5);
    EXPECT_EQ(texts[2].h, 39 - 8 - 18);
    EXPECT_EQ(texts[2].v, 172 + 5);
}

TEST_F(ChartDrawing, TheLegendListsAtMostFiftySeries) {
    std::string row;
    // A single row of 60 cells makes 60 series, as each column is one.
    for (int k = 0; k < 60; ++k) row += (k == 0 ? "" : "\t") + std::to_string(k + 1);
    ObjectHandle chart = NewChart({0, 0, 1000, 600}, row);
    ASSERT_NE(chart, nullptr);
    Fields(chart)->settings[kShowLegend] = 1;
    Draw(chart);
    // Swatches are the 10 x 10 frames. The legend runs from 100 to 975:
    // gap (875 - 600) / 60 = 4, pitch 14, room for 62.
    std::vector<Rect> swatches;
    for (const Rect& r : Rects("frame")) {
        // Bars are framed too, so the swatches are picked out by their size.
        if (r.bottom - r.top == 10 && r.right - r.left == 10) swatches.push_back(r);
    }
    ASSERT_EQ(swatches.size(), 50u);
    // Half the gap of 4 stands above the first swatch. There would be room for 62 entries, so it
    // is the limit of 50 that ends the list.
    EXPECT_EQ(swatches[0].top, 100 + 2);
    EXPECT_EQ(swatches[1].top - swatches[0].top, 14);
}

TEST_F(ChartDrawing, ThreeLegendItemsInANinetyHighRectangle) {
    ObjectHandle chart = NewChart({0, 0, 102, 200}, "1\t2\t3");
    ASSERT_NE(chart, nullptr);
    Fields(chart)->settings[kShowLegend] = 1;
    Draw(chart);
    std::vector<Rect> swatches;
    for (const Rect& r : Rects("frame")) {
        if (r.bottom - r.top == 10 && r.right - r.left == 10) swatches.push_back(r);
    }
    ASSERT_EQ(swatches.size(), 3u);
    // 102 high: top 10, bottom 5 (4 for an even plot), so the legend runs
    // from 10 to 100: gap (90 - 30) / 3 = 20, pitch 30.
    EXPECT_EQ(swatches[0].top, 10 + 10);
    EXPECT_EQ(swatches[1].top, 10 + 10 + 30);
    EXPECT_EQ(swatches[2].top, 10 + 10 + 60);
    EXPECT_EQ(swatches[0].left, 150 + 5 + 1);
}

TEST_F(ChartDrawing, AFixedScaleCutsTheBarAndMarksIt) {
    ObjectHandle chart = NewChart({0, 0, 180, 300}, "80");
    ASSERT_NE(chart, nullptr);
    uint8_t* s = Fields(chart)->settings;
    // Without this the fixed limits would be passed over, since an automatic scale takes its range
    // from the data.
    s[kAutoScale] = 0;
    SetSettingsReal(s, kYMin, 0.0);
    SetSettingsReal(s, kYMax, 50.0);
    Draw(chart);
    const std::vector<Rect> fills = Rects("fill");
    ASSERT_EQ(fills.size(), 1u);
    // At 154 / 50 units for each 1, the value 80 would rise 246 and leave the chart at -74; the
    // bar is cut at the plot's top instead.
    EXPECT_EQ(fills[0].top, 18);
    EXPECT_EQ(fills[0].bottom, 173);
    // The mark: a triangle from the bar's top edge pointing 5 up.
    int16_t highest = 32767;
    // Lines may run either way, so both ends are compared; starting from the largest 16-bit value
    // lets the first line replace it.
    for (const Call& line : Calls("line")) highest = std::min({highest, line.rect.top, line.rect.bottom});
    EXPECT_EQ(highest, 18 - 5);
}

TEST_F(ChartDrawing, TheValueLabelCacheLastsUntilTheDataChange) {
    ObjectHandle chart = NewChart({0, 0, 180, 300}, "-10\r30");
    ASSERT_NE(chart, nullptr);
    // The texts are made while drawing, so a chart that has not been drawn has no cache.
    EXPECT_EQ(Fields(chart)->valueLabelCache, 0);
    Draw(chart);
    // Reads the cache as the chart keeps it: a handle to five text handles, 0 standing for a
    // missing one. Without a cache it gives an empty list, which matches none of the expected
    // lists.
    auto labels = [&] {
        std::vector<std::string> out;
        const intptr_t cache = Fields(chart)->valueLabelCache;
        if (cache == 0) return out;
        const auto* entries = static_cast<const intptr_t*>(HandleData(reinterpret_cast<Handle>(cache)));
        for (int i = 0; i < 5; ++i) {
            out.push_back(entries[i] == 0 ? "<none>"
                                          : static_cast<const char*>(HandleData(reinterpret_cast<Handle>(entries[i]))));
        }
        return out;
    };
    // The data's range, max to min by quarters.
    const std::vector<std::string> first = {"30", "20", "10", "0", "-10"};
    EXPECT_EQ(labels(), first);
    // A new range alone keeps the texts; a change of the data frees them.
    SetSettingsReal(Fields(chart)->settings, kYMax, 99.0);
    Fields(chart)->settings[kAutoScale] = 0;
    Draw(chart);
    // The texts describe the data's own range, -10 to 30 in steps of 10, so the fixed maximum of
    // 99 set above does not show in them.
    EXPECT_EQ(labels(), first);
    ::Send(chart, msgSetDataChanged, 1);
    EXPECT_EQ(Fields(chart)->valueLabelCache, 0);
    Fields(chart)->settings[kAutoScale] = 1;
    // Four bytes for "0", a return and "80", again without a terminator.
    Handle text = AllocateHandle(4);
    std::memcpy(HandleData(text), "0\r80", 4);
    ::Send(chart, msgSetTextData, kGridTextKind, text, 0, 4);
    FreeHandle(text);
    Draw(chart);
    EXPECT_EQ(labels(), (std::vector<std::string>{"80", "60", "40", "20", "0"}));
}

// A line chart 112 x 100 with nothing around its lines: margins 5, 5, 10
// and 4 (5 less one for an even plot), so the plot is {10, 5, 96, 107},
// 102 wide: three points 50 apart. The range 30 over 86 units.
class LineDrawing : public ChartDrawing {
protected:
    // Gives the first series a pen of 4 and colour 3, markers colour 6 and an outline of 1, the
    // numbers behind the rectangles in the tests below. Markers are off until a test wants them,
    // and null is passed on when no chart could be made.
    ObjectHandle NewLineChart(const std::string& grid) {
        ObjectHandle chart = NewChart({0, 0, 100, 112}, grid);
        if (chart == nullptr) return nullptr;
        uint8_t* s = Fields(chart)->settings;
        s[kChartStyle] = kLineChart;
        s[kShowPoints] = 0;
        s[kOutlinesLineSize] = 1;
        s[kSeriesLineSizes] = 4;
        Fields(chart)->seriesForeColors[0] = 3;
        Fields(chart)->elementColors[kLinepointsColor] = 6;
        return chart;
    }
    // Takes rows counted from 1 and stores the name with its terminator. The handle stays in the
    // chart's field and must not be freed by the caller, as the chart reads it when drawing. The
    // count only grows, so names may be set in any order.
    static void SetRowName(ObjectHandle chart, int row, const char* name) {
        Handle text = AllocateHandle(static_cast<int32_t>(std::strlen(name) + 1));
        std::memcpy(HandleData(text), name, std::strlen(name) + 1);
        Fields(chart)->rowNames[row - 1] = reinterpret_cast<intptr_t>(text);
        if (Fields(chart)->settings[kRowNameCountByte] < row) Fields(chart)->settings[kRowNameCountByte] = static_cast<uint8_t>(row);
    }
};

TEST_F(LineDrawing, ThreeRowsDrawTwoSegmentsFiftyApart) {
    ObjectHandle chart = NewLineChart("10\r20\r30");
    ASSERT_NE(chart, nullptr);
    Draw(chart);
    const std::vector<Call> lines = Calls("line");
    ASSERT_EQ(lines.size(), 2u);
    // 10, 20 and 30 stand 28, 57 and 86 above the plot's bottom.
    EXPECT_EQ(lines[0].rect, (Rect{67, 5, 38, 55}));
    EXPECT_EQ(lines[1].rect, (Rect{38, 55, 10, 105}));
    EXPECT_EQ(lines[0].fore, 3);
    EXPECT_TRUE(Calls("paint").empty());
}

TEST_F(LineDrawing, MarkersCoverThePenSquareInEachPointStyle) {
    const struct {
        uint8_t style;
        const char* paint;
        // Three points give four markers: each of the two segments marks both its ends, so the
        // middle point is painted twice.
        size_t paints;
    } cases[] = {{0, "paint", 4}, {1, "oval paint", 4}, {2, "polygon paint", 4}};
    for (const auto& c : cases) {
        ObjectHandle chart = NewLineChart("10\r20\r30");
        ASSERT_NE(chart, nullptr);
        Fields(chart)->settings[kShowPoints] = 1;
        Fields(chart)->settings[kPointStyle] = c.style;
        Draw(chart);
        const std::vector<Call> paints = Calls(c.paint);
        ASSERT_EQ(paints.size(), c.paints) << int(c.style);
        EXPECT_EQ(paints[0].fore, 6) << int(c.style);
        if (c.style != 2) {
            // The pen's 4 x 4 square at (5, 67) with 1 around it.
            EXPECT_EQ(paints[0].rect, (Rect{66, 4, 72, 10})) << int(c.style);
            EXPECT_EQ(paints[3].rect, (Rect{9, 104, 15, 110})) << int(c.style);
        } else {
            // g 5, r 4 (3.54 rounds up), centred at (6, 68): the first
            // polygon's sides follow the segment's line.
            const std::vector<Call> lines = Calls("line");
            // The first line is the segment itself; the next four are the diamond's sides, from
            // its left corner over the top, right and bottom back to the left. Polygon records
            // carry no rectangle, so the shape can only be checked this way.
            ASSERT_GE(lines.size(), 5u);
            EXPECT_EQ(lines[1].rect, (Rect{68, 2, 64, 6}));
            EXPECT_EQ(lines[2].rect, (Rect{64, 6, 68, 10}));
            EXPECT_EQ(lines[3].rect, (Rect{68, 10, 72, 6}));
            EXPECT_EQ(lines[4].rect, (Rect{72, 6, 68, 2}));
        }
    }
}

TEST_F(LineDrawing, ASegmentToAValueAboveThePlotStopsAtItsTopWithOneMarker) {
    ObjectHandle chart = NewLineChart("10\r20\r60");
    ASSERT_NE(chart, nullptr);
    uint8_t* s = Fields(chart)->settings;
    s[kAutoScale] = 0;
    SetSettingsReal(s, kYMin, 0.0);
    SetSettingsReal(s, kYMax, 30.0);
    s[kShowPoints] = 1;
    s[kPointStyle] = 0;
    Draw(chart);
    const std::vector<Call> lines = Calls("line");
    ASSERT_EQ(lines.size(), 2u);
    // 60 lies at -76: cut at the top, 28 up and 28 x 50 / 114 = 12 along.
    EXPECT_EQ(lines[1].rect, (Rect{38, 55, 10, 67}));
    std::vector<int16_t> marked;
    // The marker reaches 1 beyond the pen square, so adding 1 to its left edge gives back the
    // point's position.
    for (const Rect& r : Rects("paint")) marked.push_back(static_cast<int16_t>(r.left + 1));
    // The first segment marks 5 and 55. The second marks only its start at 55, because its cut end
    // at 67 is not a data point.
    EXPECT_EQ(marked, (std::vector<int16_t>{5, 55, 55}));
}

TEST_F(LineDrawing, OneRowDrawsOnlyItsLabel) {
    ObjectHandle chart = NewLineChart("10");
    ASSERT_NE(chart, nullptr);
    Fields(chart)->settings[kShowXaxis] = 1;
    Fields(chart)->settings[kShowPoints] = 1;
    SetRowName(chart, 1, "Jan");
    Draw(chart);
    // Lines need two rows, and markers are drawn as part of the segments, so a lone point shows
    // nothing even with markers turned on.
    EXPECT_TRUE(Calls("line").empty());
    EXPECT_TRUE(Calls("paint").empty());
    const std::vector<Call> texts = Calls("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Jan");
    // The x-axis labels take 26 below, one less for an even plot: the plot
    // is {10, 5, 70, 107}; centred on the point at 5, the baseline half the
    // margin below the plot and the leading further.
    EXPECT_EQ(texts[0].h, 5 - 9);
    EXPECT_EQ(texts[0].v, 70 + 15 + 1);
}

TEST_F(LineDrawing, RowLabelsThatDoNotAllFitAlternateBetweenTwoLines) {
    ObjectHandle chart = NewLineChart("1\r2\r3");
    ASSERT_NE(chart, nullptr);
    Fields(chart)->settings[kShowXaxis] = 1;
    for (int row = 1; row <= 3; ++row) SetRowName(chart, row, "abcdefghijk");  // 66 wide, room 49
    Draw(chart);
    const std::vector<Call> texts = Calls("text");
    ASSERT_EQ(texts.size(), 3u);
    // One line of text is ascent 10 plus descent 2. The first and third labels take the lower line
    // and the second the upper one, so neighbours do not overlap.
    EXPECT_EQ(texts[0].v - texts[1].v, 12);
    EXPECT_EQ(texts[2].v, texts[0].v);
}

TEST_F(LineDrawing, TheLocationOfACellIsItsDrawnPoint) {
    ObjectHandle chart = NewLineChart("10\r20\r30");
    ASSERT_NE(chart, nullptr);
    // The same points as the drawn segments of this grid, given horizontal first.
    EXPECT_EQ(Location(chart, 1, 1), "5,67");
    EXPECT_EQ(Location(chart, 2, 1), "55,38");
    EXPECT_EQ(Location(chart, 3, 1), "105,10");
}

TEST_F(LineDrawing, AHilitedSeriesSwapsItsColours) {
    ObjectHandle chart = NewLineChart("10\t5\r20\t6");
    ASSERT_NE(chart, nullptr);
    Fields(chart)->seriesBackColors[1] = 8;
    Fields(chart)->seriesForeColors[1] = 9;
    // One byte for each series, starting at series 1, hence the offset of 1 for the second.
    Fields(chart)->settings[kHiliteBits + 1] = 1;  // line 2
    Draw(chart);
    const std::vector<Call> lines = Calls("line");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].fore, 3);
    // The hilited line takes its background index 8 in place of its foreground 9, while the first
    // line keeps its own colour 3.
    EXPECT_EQ(lines[1].fore, 8);
}

// A pie chart 300 x 200 with nothing around it: margins 15, 15, 20 and 10,
// widened to a square plot {20, 65, 190, 235}; the pie {23, 68, 187, 232}.
class PieDrawing : public ChartDrawing {
protected:
    ObjectHandle NewPieChart(const std::string& grid) {
        ObjectHandle chart = NewChart({0, 0, 200, 300}, grid);
        if (chart == nullptr) return nullptr;
        Fields(chart)->settings[kChartStyle] = kPieChart;
        // Each row's wedge gets its own index, 20 for row 1, 21 for row 2 and so on, so a recorded
        // fill can be traced to its row.
        for (int k = 0; k < 8; ++k) Fields(chart)->seriesForeColors[k] = static_cast<uint8_t>(20 + k);
        Fields(chart)->elementColors[kOutlinesColor] = 5;
        return chart;
    }
    // Gives start angle and arc for each wedge, which pie records hold in place of a pen position.
    static std::vector<std::pair<int, int>> Wedges(const char* what) {
        std::vector<std::pair<int, int>> out;
        for (const Call& call : Calls(what)) out.emplace_back(call.h, call.v);
        return out;
    }
};

TEST_F(PieDrawing, WedgesAreFilledThenOutlinedInRowOrder) {
    ObjectHandle chart = NewPieChart("1\r1\r2");
    ASSERT_NE(chart, nullptr);
    Draw(chart);
    // The values add up to 4, so each 1 takes 360 / 4 = 90 degrees, and a wedge starts where the
    // one before it ended.
    const std::vector<std::pair<int, int>> expected = {{0, 90}, {90, 90}, {180, 180}};
    EXPECT_EQ(Wedges("pie fill"), expected);
    EXPECT_EQ(Wedges("pie frame"), expected);
    const std::vector<Call> fills = Calls("pie fill");
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0].rect, (Rect{23, 68, 187, 232}));
    EXPECT_EQ(fills[0].fore, 20);
    EXPECT_EQ(fills[2].fore, 22);
    for (const Call& frame : Calls("pie frame")) EXPECT_EQ(frame.fore, 5);
    // Ovals are painted only for the wall of a three-dimensional pie; a flat one consists of
    // wedges alone.
    EXPECT_TRUE(Calls("oval paint").empty());
}

TEST_F(PieDrawing, TheLocationOfARowIsTheRimInTheMiddleOfItsWedge) {
    ObjectHandle chart = NewPieChart("1\r1\r2");
    ASSERT_NE(chart, nullptr);
    // Centre 150,105, radius 82: 45 degrees is 57.98 right and up.
    EXPECT_EQ(Location(chart, 1, 1), "207,47");
    // A pie shows only the first column, so a cell in column 2 has no wedge and the request
    // raises, even for a row that exists.
    EXPECT_EQ(Location(chart, 1, 2), "error 4");
}

TEST_F(PieDrawing, NegativeValuesAndGapsTakeTheirMagnitude) {
    ObjectHandle chart = NewPieChart("3\r-1");
    ASSERT_NE(chart, nullptr);
    Draw(chart);
    // The sizes are 3 and 1 out of 4: the negative value takes 90 degrees like a positive 1 would,
    // and is not left out.
    EXPECT_EQ(Wedges("pie fill"), (std::vector<std::pair<int, int>>{{0, 270}, {270, 90}}));
    chart = NewPieChart("1\r1\r1\r1\r1\r1\r1");
    ASSERT_NE(chart, nullptr);
    Draw(chart);
    const auto sevenths = Wedges("pie fill");
    ASSERT_EQ(sevenths.size(), 7u);
    // 360 / 7 = 51.4 is cut to 51 for each wedge, and starts add up the cut arcs: 6 x 51 = 306.
    // The remainder is not given to the last wedge.
    EXPECT_EQ(sevenths.back(), (std::pair<int, int>{306, 51}));  // 357 painted in all
}

TEST_F(PieDrawing, AThreeDPieStandsOnItsWall) {
    ObjectHandle chart = NewPieChart("1\r2\r1");
    ASSERT_NE(chart, nullptr);
    Fields(chart)->settings[kEffect] = 3;
    Draw(chart);
    // 7 : 4: the plot {28, 15, 182, 285}, 154 high; depth 24, so the oval's
    // rectangle is {31, 18, 155, 282} and the wall's below it by 24.
    EXPECT_EQ(Rects("oval paint"), (std::vector<Rect>{{55, 18, 179, 282}, {43, 18, 167, 283}}));
    EXPECT_EQ(Rects("oval frame"), (std::vector<Rect>{{55, 18, 179, 282}}));
    const std::vector<Call> fills = Calls("pie fill");
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0].rect, (Rect{31, 18, 155, 282}));
    // The cylinder's sides, then the edge of the wedge ending at 270.
    std::vector<Rect> lines;
    for (const Call& line : Calls("line")) lines.push_back(line.rect);
    // The sides drop 24 from the oval's middle height, (31 + 155) / 2 = 93. The wedge for the
    // value 2 runs from 90 to 270 degrees and so ends straight down, at h 150, where its edge
    // faces the viewer and is drawn down the wall.
    EXPECT_EQ(lines, (std::vector<Rect>{{93, 18, 117, 18}, {93, 281, 117, 281}, {154, 150, 178, 150}}));
}

TEST_F(PieDrawing, WedgeLabelsShowTheRoundedArcAsAPercentage) {
    for (const uint8_t round : {uint8_t{0}, uint8_t{1}}) {
        ObjectHandle chart = NewPieChart("5\r5\r5");
        ASSERT_NE(chart, nullptr);
        uint8_t* s = Fields(chart)->settings;
        s[kShowValues] = 1;
        s[kPieStyle] = 1;
        s[kRoundValues] = round;
        Draw(chart);
        const std::vector<Call> texts = Calls("text");
        ASSERT_EQ(texts.size(), 3u);
        // Each arc is 120 of 360 degrees. Rounding drops the decimals from the text and so also
        // narrows it from 36 to 18, which the positions below take into account.
        for (const Call& text : texts) EXPECT_EQ(text.text, round == 1 ? "33%" : "33.33%");
        // Row 1's label at 60 degrees on a radius of 164 x 3 / 8 = 61,
        // centred: a box painted white behind it.
        const std::vector<Call> boxes = Calls("paint");
        ASSERT_EQ(boxes.size(), 3u);
        const int width = static_cast<int>(texts[0].text.size()) * 6;
        // 61 x cos 60 = 30 to the right and 61 x sin 60 = 52.8 up from the centre at 150, 105.
        // Half the text's width is taken off to centre it, and the baseline is 5 below that point.
        EXPECT_EQ(texts[0].h, 150 + 30 - width / 2);
        EXPECT_EQ(texts[0].v, 52 + 5);
        // The box covers the ascent of 10 above the baseline and the full width, with 1 more on
        // each side.
        EXPECT_EQ(boxes[0].rect, (Rect{static_cast<int16_t>(texts[0].v - 11), static_cast<int16_t>(texts[0].h - 1),
                                       static_cast<int16_t>(texts[0].v + 1),
                                       static_cast<int16_t>(texts[0].h + width + 1)}));
        EXPECT_EQ(boxes[0].fore, 0);
    }
}

TEST_F(PieDrawing, TheLegendGivesEachRowsShareBesideIt) {
    ObjectHandle chart = NewPieChart("1\r3");
    ASSERT_NE(chart, nullptr);
    uint8_t* s = Fields(chart)->settings;
    s[kShowLegend] = 1;
    s[kShowValues] = 1;
    // Style 3 moves the shares from the wedges to the legend, so the two percentages are the only
    // texts; 1 of 4 is 25% and 3 of 4 is 75%.
    s[kPieStyle] = 3;
    s[kRoundValues] = 1;
    Draw(chart);
    std::vector<std::string> texts;
    for (const Call& text : Calls("text")) texts.push_back(text.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"25%", "75%"}));
    EXPECT_EQ(Wedges("pie fill").size(), 2u);
}

// The real host drawing into white bits: the pictures checked by eye
// against the layout's numbers, then kept.
class ChartPicture : public ChartDrawing {
protected:
    void SetUp() override {
        // Kept for the process: GDI keeps the screen it was given.
        static std::vector<std::unique_ptr<test_backend::FakeBackend>> screens;
        // Each test adds a screen and none is removed, so a pointer that is still held from an
        // earlier test stays valid.
        screens.push_back(std::make_unique<test_backend::FakeBackend>(640, 480, 24));
        GdiUseBackend(*screens.back());
        // Calls the plugin fixture's SetUp directly and not the recording one's, so the host keeps
        // its real drawing services.
        PluginHost::SetUp();
        GraphicsObjectsStartup();
        ColorStartup();
        Install();
        ASSERT_NE(LookUpClass(kChartClassCode), nullptr);
        InitGraphicsPort(&port_);
        InitPixelBits(&bits_, kArea, kPixelBitsScreenCompatible);
        // Once attached, the port draws into these bits; its rectangle and clip are then set to
        // the same area so that nothing of the chart is cut off.
        AttachPixelBitsToPort(&bits_);
        port_.portRect = kArea;
        SetClipToRect(kArea);
        PaintWhite();
    }
    void TearDown() override {
        // Goes straight to the plugin fixture at the end, like SetUp. The recording fixture's
        // TearDown would write back saved entries that were never filled in, leaving nulls in the
        // host's table.
        for (ObjectHandle object : made_) ::Send(object, msgDispose);
        made_.clear();
        // The port has to let go of the bits before they are disposed of, and the port itself is
        // closed before the graphics objects are shut down.
        DetachPixelBitsFromPort();
        bits_.dc = nullptr;
        DisposePixelBits(&bits_);
        CloseGraphicsPort(&port_, true);
        GraphicsObjectsShutdown();
        PluginHost::TearDown();
    }
    void PaintWhite() {
        CoordRect all = kArea;
        RectErase(&all);
    }
    // Reads the pixels back from the port's device context, 300 wide and 180 high, from the top
    // left corner.
    backend::RgbImage Capture() {
        return DcImage(port_.dc, kArea.right, kArea.bottom);
    }

    // The same bounds the picture tests give their charts, so a chart fills the captured image
    // exactly.
    static constexpr CoordRect kArea{0, 0, 180, 300};
    GraphicsPort port_{};
    PixelBits bits_{};
};

TEST_F(ChartPicture, BarChartsInBothOrientationsStylesAndEffects) {
    const struct {
        const char* name;
        uint8_t orientation;
        uint8_t barStyle;
        uint8_t effect;
    } cases[] = {
        {"VerticalAdjacentPlainBars", 1, 0, 2},
        {"VerticalStackedShadowedBars", 1, 1, 1},
        {"HorizontalAdjacentThreeDBars", 0, 0, 3},
        {"HorizontalStackedPlainBars", 0, 1, 2},
        {"VerticalAdjacentThreeDBars", 1, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one port, so the previous chart has to be wiped or it would show through
        // in the next picture.
        PaintWhite();
        ObjectHandle chart = NewChart({0, 0, 180, 300}, "10\t-4\t7\r6\t8\t-3\r12\t5\t9");
        ASSERT_NE(chart, nullptr);
        // Three rows of three series, with negative values in two of them, so bars stand on both
        // sides of zero.
        uint8_t* s = Fields(chart)->settings;
        s[kBarOrientation] = c.orientation;
        s[kBarStyle] = c.barStyle;
        s[kEffect] = c.effect;
        s[kShowLegend] = 1;
        s[kShowValues] = 1;
        s[kShowTickmarks] = 1;
        s[kShowYaxis] = 1;
        s[kShowXaxis] = 1;
        s[kShowHgrid] = 1;
        s[kShowBaseline] = 1;
        s[kShowPlotBorder] = 1;
        s[kStyle] = 2;
        ::Send(chart, msgDraw, 0);
        // The case's name is part of the picture's name, so renaming a case separates it from the
        // image kept for it.
        ExpectGoldenImage("tests/plugins/golden", std::string("Chart") + c.name, Capture());
    }
}

TEST_F(ChartPicture, LineChartsWithEachMarker) {
    const struct {
        const char* name;
        uint8_t pointStyle;
    } cases[] = {{"SquarePoints", 0}, {"CirclePoints", 1}, {"DiamondPoints", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PaintWhite();
        ObjectHandle chart = NewChart({0, 0, 180, 300}, "10\t-4\t7\r6\t8\t-3\r12\t5\t9\r3\t11\t2");
        ASSERT_NE(chart, nullptr);
        uint8_t* s = Fields(chart)->settings;
        s[kChartStyle] = kLineChart;
        s[kPointStyle] = c.pointStyle;
        s[kShowPoints] = 1;
        s[kShowLegend] = 1;
        s[kShowTickmarks] = 1;
        s[kShowYaxis] = 1;
        s[kShowHgrid] = 1;
        s[kShowBaseline] = 1;
        s[kShowPlotBorder] = 1;
        // The second series gets a thicker line than the others, so the pictures also show markers
        // growing with the pen.
        s[kSeriesLineSizes + 1] = 2;
        s[kStyle] = 2;
        ::Send(chart, msgDraw, 0);
        ExpectGoldenImage("tests/plugins/golden", std::string("ChartLine") + c.name, Capture());
    }
}

TEST_F(ChartPicture, FlatAndThreeDPiesInEachPieStyle) {
    const struct {
        const char* name;
        uint8_t effect;
        uint8_t pieStyle;
    } cases[] = {
        {"FlatPieInside", 2, 1}, {"FlatPieOutside", 2, 2}, {"FlatPieWithLegend", 2, 3},
        {"ThreeDPieInside", 3, 1}, {"ThreeDPieOutside", 3, 2}, {"ThreeDPieWithLegend", 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PaintWhite();
        // Magnitudes add up to 16, so the negative value takes 2 / 16 of the circle, 45 degrees.
        ObjectHandle chart = NewChart({0, 0, 180, 300}, "5\r3\r-2\r6");
        ASSERT_NE(chart, nullptr);
        uint8_t* s = Fields(chart)->settings;
        s[kChartStyle] = kPieChart;
        s[kEffect] = c.effect;
        s[kPieStyle] = c.pieStyle;
        s[kShowValues] = 1;
        // On in all cases, also where the shares stand in or beside the wedges, so the pie always
        // shares the width with a legend.
        s[kShowLegend] = 1;
        s[kStyle] = 2;
        ::Send(chart, msgDraw, 0);
        ExpectGoldenImage("tests/plugins/golden", std::string("Chart") + c.name, Capture());
    }
}

}  // namespace
