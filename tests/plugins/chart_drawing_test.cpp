// tests/plugins/chart_drawing_test.cpp: the shipped chart library drawing a
// bar chart through the host's pen, rectangle, polygon and text services,
// recorded by stand-ins in the host table.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory.h"
#include "graphics/graphics.h"
#include "platform/gdi/window_dc.h"
#include "tests/fake_backend.h"
#include "tests/golden_image.h"
#include "core/object.h"
#include "core/plugins.h"
#include "core/record_list.h"
#include "plugin_host_fixture.h"
#include "plugins/chart/chart_object.h"

namespace {

using namespace qrvchart;

intptr_t U(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }

struct Rect {
    int16_t top, left, bottom, right;
    bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "{" << r.top << "," << r.left << "," << r.bottom << "," << r.right << "}";
}

// What the chart asked of the port, in order.
struct Call {
    std::string what;
    Rect rect{};
    int16_t h = 0;
    int16_t v = 0;
    std::string text;
    int fore = 0;
    int back = 0;
};
std::vector<Call> gCalls;
int gFore = 0;
int gBack = 0;
int16_t gPenH = 0;
int16_t gPenV = 0;
constexpr int kCharWidth = 6;

Rect RectAt(intptr_t unit) { return *reinterpret_cast<const Rect*>(unit); }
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
intptr_t RecordColors(intptr_t, intptr_t back, intptr_t fore) {
    gFore = static_cast<int>(fore);
    gBack = static_cast<int>(back);
    return 0;
}
intptr_t RecordMove(intptr_t, intptr_t h, intptr_t v) {
    gPenH = static_cast<int16_t>(h);
    gPenV = static_cast<int16_t>(v);
    return 0;
}
intptr_t RecordLine(intptr_t, intptr_t h, intptr_t v) {
    Call call;
    call.what = "line";
    call.rect = {gPenV, gPenH, static_cast<int16_t>(v), static_cast<int16_t>(h)};
    call.fore = gFore;
    gCalls.push_back(call);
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
    gCalls.back().text.assign(reinterpret_cast<const char*>(text) + offset, static_cast<size_t>(count));
    return 0;
}
intptr_t MeasureText(intptr_t, intptr_t, intptr_t, intptr_t count) { return count * kCharWidth; }
// Ascent 10, descent 2, leading 1.
intptr_t FontMetrics(intptr_t out) {
    auto* record = reinterpret_cast<int16_t*>(out);
    record[0] = 10;
    record[1] = 2;
    record[2] = kCharWidth;
    record[3] = 1;
    return 0;
}
intptr_t Ignore() { return 0; }
intptr_t RecordPolygonBegin() {
    Record("polygon");
    return 1;
}
intptr_t RecordPolygonPaint(intptr_t) {
    Record("polygon paint");
    return 0;
}

struct SlotSwap {
    int offset;
    HostSlot standIn;
    HostSlot saved = nullptr;
};

class ChartDrawing : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        Install();
        ASSERT_NE(LookUpClass(kChartClassCode), nullptr);
        for (SlotSwap& swap : swaps_) {
            HostSlot& slot = GetHostInterface()->slots[HostSlotIndex(swap.offset)];
            swap.saved = slot;
            slot = swap.standIn;
        }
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
    static void Install() {
        PluginHost::InstallShipped({"QRVCHRTP"});
    }

    // A chart of the bounds with the grid's text, and nothing shown around
    // its bars but what a test turns on.
    ObjectHandle NewChart(Rect bounds, const std::string& grid) {
        auto chart = reinterpret_cast<ObjectHandle>(SendToClassId(kChartClassCode, msgNew));
        if (chart == nullptr) return nullptr;
        made_.push_back(chart);
        ::Send(chart, msgSetRect, &bounds);
        Handle text = AllocateHandle(static_cast<int32_t>(grid.size()));
        std::memcpy(HandleData(text), grid.data(), grid.size());
        ::Send(chart, msgSetTextData, kGridTextKind, text, 0, static_cast<intptr_t>(grid.size()));
        FreeHandle(text);
        uint8_t* s = Fields(chart)->settings;
        for (size_t flag : {kShowLegend, kShowHgrid, kShowVgrid, kShowValues, kShowPlotBorder, kShowBaseline,
                            kShowName, kShowXaxis, kShowYaxis, kShowTickmarks, kShowPlotArea}) {
            s[flag] = 0;
        }
        s[kStyle] = 0;
        s[kEffect] = 2;
        return chart;
    }
    static ChartFields* Fields(ObjectHandle chart) { return FieldsOf(U(chart)); }
    static void Draw(ObjectHandle chart) {
        gCalls.clear();
        ::Send(chart, msgDraw, 0);
    }
    static std::vector<Call> Calls(const char* what) {
        std::vector<Call> out;
        std::copy_if(gCalls.begin(), gCalls.end(), std::back_inserter(out),
                     [&](const Call& call) { return call.what == what; });
        return out;
    }
    static std::vector<Rect> Rects(const char* what) {
        std::vector<Rect> out;
        for (const Call& call : Calls(what)) out.push_back(call.rect);
        return out;
    }

    std::vector<ObjectHandle> made_;
    SlotSwap swaps_[16] = {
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
    SlotSwap plgrSwaps_[6] = {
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
    ObjectHandle chart = NewChart({0, 0, 180, 300}, "10\t20\r30\t40");
    ASSERT_NE(chart, nullptr);
    Fields(chart)->seriesForeColors[0] = 3;
    Fields(chart)->seriesForeColors[1] = 4;
    Draw(chart);
    const std::vector<Rect> expected = {
        {134, 17, 173, 65}, {57, 165, 173, 213}, {95, 64, 173, 113}, {18, 212, 173, 261}};
    EXPECT_EQ(Rects("fill"), expected);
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
    Fields(chart)->settings[kBarOrientation] = 0;
    Fields(chart)->settings[kBarStyle] = 1;
    Draw(chart);
    // Range 30 over 135 units right of the middle, 150; one bar 121 wide
    // (152 / 1.25) whose lower edge is 2 above the plot's bottom.
    const std::vector<Rect> rects = Rects("fill");
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0], (Rect{49, 150, 170, 196}));  // 10: 45 units
    EXPECT_EQ(rects[1], (Rect{49, 128, 170, 151}));  // -5: 22 units left, the half kept
    EXPECT_EQ(rects[2], (Rect{49, 195, 170, 286}));  // 20: 90 more, uncut on an automatic scale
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
    EXPECT_EQ(texts[0].h, 39 - 8 - 12);
    EXPECT_EQ(texts[0].v, 18 + 5);
    EXPECT_EQ(texts[1].v, 95 + 5);
    EXPECT_EQ(texts[2].h, 39 - 8 - 18);
    EXPECT_EQ(texts[2].v, 172 + 5);
}

TEST_F(ChartDrawing, TheLegendListsAtMostFiftySeries) {
    std::string row;
    for (int k = 0; k < 60; ++k) row += (k == 0 ? "" : "\t") + std::to_string(k + 1);
    ObjectHandle chart = NewChart({0, 0, 1000, 600}, row);
    ASSERT_NE(chart, nullptr);
    Fields(chart)->settings[kShowLegend] = 1;
    Draw(chart);
    // Swatches are the 10 x 10 frames. The legend runs from 100 to 975:
    // gap (875 - 600) / 60 = 4, pitch 14, room for 62.
    std::vector<Rect> swatches;
    for (const Rect& r : Rects("frame")) {
        if (r.bottom - r.top == 10 && r.right - r.left == 10) swatches.push_back(r);
    }
    ASSERT_EQ(swatches.size(), 50u);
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
    s[kAutoScale] = 0;
    SetSettingsReal(s, kYMin, 0.0);
    SetSettingsReal(s, kYMax, 50.0);
    Draw(chart);
    const std::vector<Rect> fills = Rects("fill");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].top, 18);
    EXPECT_EQ(fills[0].bottom, 173);
    // The mark: a triangle from the bar's top edge pointing 5 up.
    int16_t highest = 32767;
    for (const Call& line : Calls("line")) highest = std::min({highest, line.rect.top, line.rect.bottom});
    EXPECT_EQ(highest, 18 - 5);
}

TEST_F(ChartDrawing, TheValueLabelCacheLastsUntilTheDataChange) {
    ObjectHandle chart = NewChart({0, 0, 180, 300}, "-10\r30");
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(Fields(chart)->valueLabelCache, 0);
    Draw(chart);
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
    EXPECT_EQ(labels(), first);
    ::Send(chart, msgSetDataChanged, 1);
    EXPECT_EQ(Fields(chart)->valueLabelCache, 0);
    Fields(chart)->settings[kAutoScale] = 1;
    Handle text = AllocateHandle(4);
    std::memcpy(HandleData(text), "0\r80", 4);
    ::Send(chart, msgSetTextData, kGridTextKind, text, 0, 4);
    FreeHandle(text);
    Draw(chart);
    EXPECT_EQ(labels(), (std::vector<std::string>{"80", "60", "40", "20", "0"}));
}

// The real host drawing into white bits: the pictures checked by eye
// against the layout's numbers, then kept.
class ChartPicture : public ChartDrawing {
protected:
    void SetUp() override {
        // Kept for the process: GDI keeps the screen it was given.
        static std::vector<std::unique_ptr<test_backend::FakeBackend>> screens;
        screens.push_back(std::make_unique<test_backend::FakeBackend>(640, 480, 24));
        GdiUseBackend(*screens.back());
        PluginHost::SetUp();
        GraphicsObjectsStartup();
        ColorStartup();
        Install();
        ASSERT_NE(LookUpClass(kChartClassCode), nullptr);
        InitGraphicsPort(&port_);
        InitPixelBits(&bits_, kArea, kPixelBitsScreenCompatible);
        AttachPixelBitsToPort(&bits_);
        port_.portRect = kArea;
        SetClipToRect(kArea);
        PaintWhite();
    }
    void TearDown() override {
        for (ObjectHandle object : made_) ::Send(object, msgDispose);
        made_.clear();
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
    backend::RgbImage Capture() {
        backend::RgbImage image;
        image.width = kArea.right;
        image.height = kArea.bottom;
        image.rgb.resize(static_cast<size_t>(image.width * image.height * 3));
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const COLORREF color = GetPixel(port_.dc, x, y);
                uint8_t* pixel = &image.rgb[static_cast<size_t>((y * image.width + x) * 3)];
                pixel[0] = GetRValue(color);
                pixel[1] = GetGValue(color);
                pixel[2] = GetBValue(color);
            }
        }
        return image;
    }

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
        PaintWhite();
        ObjectHandle chart = NewChart({0, 0, 180, 300}, "10\t-4\t7\r6\t8\t-3\r12\t5\t9");
        ASSERT_NE(chart, nullptr);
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
        ExpectGoldenImage("tests/plugins/golden", std::string("Chart") + c.name, Capture());
    }
}

}  // namespace
