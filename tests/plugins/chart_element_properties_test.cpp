// tests/plugins/chart_element_properties_test.cpp: properties of a chart's
// parts named by element references: colours, text styles, line sizes,
// show flags, hilite bits, names, infos and patterns, read and set.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chart_script_fixture.h"

namespace {

using namespace qrvchart;
using chart_test::U;

// Fonts named by their numbers.
intptr_t NumberedFontName(intptr_t, intptr_t font, intptr_t out) {
    // The name is written as a Pascal string: a length byte, then the characters with no
    // terminator. For font 3 the out buffer gets 6 followed by "font 3", so it must hold one byte
    // more than the text. The length fits its byte, because a 64-bit number adds at most 20
    // characters to the prefix.
    const std::string name = "font " + std::to_string(font);
    auto* pascal = reinterpret_cast<uint8_t*>(out);
    pascal[0] = static_cast<uint8_t>(name.size());
    std::memcpy(pascal + 1, name.data(), name.size());
    return 0;
}

// Builds the charts and element references that the tests share. Row, column and series numbers in
// a reference count from 1, while the arrays the tests inspect count from 0, so series 3 is
// checked at index 2.
class ChartElements : public chart_test::ChartScript {
protected:
    // The text gives a chart of two rows and two columns, with a tab between columns and a return
    // between rows. The style is written straight into the settings, so no property handler takes
    // part in the setup. A failed creation comes back as null, which each caller must check before
    // using Fields.
    ObjectHandle NewStyledChart(uint8_t style) {
        ObjectHandle chart = NewChart("1\t2\r3\t4");
        if (chart != nullptr) Fields(chart)->settings[kChartStyle] = style;
        return chart;
    }
    // With first left at 0 the second member is 0, which marks a keyword without a number, as in a
    // plain legend or hgrid. Otherwise it is 1, and a missing last repeats first, so
    // Word(kKeyLine, 3) spans 3 to 3. A caller may pass last below first to make a backward range.
    static ChunkDescriptor Word(int keyword, int32_t first = 0, int32_t last = 0) {
        return {NameOf(keyword), static_cast<int16_t>(first == 0 ? 0 : 1), first, last == 0 ? first : last, 0, 0};
    }
    // A bar reference carries two numbers, a row range followed by a column range. A last value
    // left at 0 repeats its first, so Bar(2, 1) covers row 2 to 2 and column 1 to 1.
    static ChunkDescriptor Bar(int32_t row, int32_t column, int32_t lastRow = 0, int32_t lastColumn = 0) {
        return {NameOf(kKeyBar), 2, row, lastRow == 0 ? row : lastRow, column, lastColumn == 0 ? column : lastColumn};
    }
};

TEST_F(ChartElements, SeriesColoursAnswerToLineWedgeBargroupAndElement) {
    ObjectHandle chart = NewStyledChart(kBarChart);
    ASSERT_NE(chart, nullptr);
    // Each slot gets its own value, and the fore and back ranges do not overlap, so a wrong index
    // or the wrong array shows up in the number read. Series 3 must give 100 + 2 and series 5 must
    // give 150 + 4.
    for (int k = 0; k < 6; ++k) {
        Fields(chart)->seriesForeColors[k] = static_cast<uint8_t>(100 + k);
        Fields(chart)->seriesBackColors[k] = static_cast<uint8_t>(150 + k);
    }
    for (int keyword : {kKeyLine, kKeyWedge, kKeyBargroup, kKeyElement}) {
        ASSERT_EQ(GetElement(chart, kPropForeColor, Chunks({Word(keyword, 3)})), 0) << keyword;
        EXPECT_EQ(ResultInteger(), 102) << keyword;
        ASSERT_EQ(GetElement(chart, kPropBackColor, Chunks({Word(keyword, 5)})), 0) << keyword;
        EXPECT_EQ(ResultInteger(), 154) << keyword;
    }
    // A get names one series; a set takes a range either way round.
    EXPECT_EQ(GetElement(chart, kPropForeColor, Chunks({Word(kKeyLine, 2, 3)})), kErrorBadChunk);
    EXPECT_EQ(GetElement(chart, kPropForeColor, Chunks({Word(kKeyLine, 257)})), kErrorBadChunk);
    // The range 4 to 2 runs backward and must still colour series 2, 3 and 4, which are indexes 1
    // to 3. The three stored bytes are compared with each other, and the neighbours at indexes 0
    // and 4 must keep 100 and 104.
    ASSERT_EQ(SetElement(chart, kPropForeColor, Chunks({Word(kKeyElement, 4, 2)}), Integer(7)), 0);
    const uint8_t seven = Fields(chart)->seriesForeColors[1];
    EXPECT_EQ(Fields(chart)->seriesForeColors[2], seven);
    EXPECT_EQ(Fields(chart)->seriesForeColors[3], seven);
    EXPECT_EQ(Fields(chart)->seriesForeColors[0], 100);
    EXPECT_EQ(Fields(chart)->seriesForeColors[4], 104);
    // Series numbers start at 1, so a range that begins at 0 is refused even though its end is
    // valid.
    EXPECT_EQ(SetElement(chart, kPropForeColor, Chunks({Word(kKeyElement, 0, 2)}), Integer(7)), kErrorBadChunk);
    EXPECT_EQ(SetElement(chart, kPropForeColor, Chunks({Word(kKeyElement, 1)}), Value("mauve")), 61);
}

TEST_F(ChartElements, ElementColoursAndTheirBackColours) {
    ObjectHandle chart = NewStyledChart(kLineChart);
    ASSERT_NE(chart, nullptr);
    // Points and linepoints name the same colour slot, so the table lists that slot twice.
    const struct {
        int keyword;
        int color;
    } cases[] = {{kKeyPlotborder, kPlotborderColor}, {kKeyBaseline, kBaselineColor}, {kKeyOutlines, kOutlinesColor},
                 {kKeyChartShadow, kChartShadowColor}, {kKeyHgrid, kHgridColor},   {kKeyVgrid, kVgridColor},
                 {kKeyPlotarea, kPlotareaColor},     {kKeyLinepoints, kLinepointsColor},
                 {kKeyPoints, kLinepointsColor},     {kKeyTickmarks, kTickmarksColor}};
    for (const auto& c : cases) {
        // The value is derived from the slot number, so reading a neighbouring slot would give a
        // different answer. The sum has to stay within 255 to survive the cast to a byte.
        Fields(chart)->elementColors[c.color] = static_cast<uint8_t>(200 + c.color);
        ASSERT_EQ(GetElement(chart, kPropForeColor, Chunks({Word(c.keyword)})), 0) << c.keyword;
        EXPECT_EQ(ResultInteger(), 200 + c.color) << c.keyword;
    }
    // These two back colours have fields of their own outside elementColors. An element with a
    // fore colour need not have a back colour: hgrid answers for the first and is an unknown chunk
    // for the second, on both get and set.
    Fields(chart)->nameBackColor = 33;
    Fields(chart)->plotAreaBackColor = 44;
    ASSERT_EQ(GetElement(chart, kPropBackColor, Chunks({Word(kKeyLabel)})), 0);
    EXPECT_EQ(ResultInteger(), 33);
    ASSERT_EQ(GetElement(chart, kPropBackColor, Chunks({Word(kKeyPlotarea)})), 0);
    EXPECT_EQ(ResultInteger(), 44);
    EXPECT_EQ(GetElement(chart, kPropBackColor, Chunks({Word(kKeyHgrid)})), kErrorUnknownChunk);
    EXPECT_EQ(SetElement(chart, kPropBackColor, Chunks({Word(kKeyHgrid)}), Integer(1)), kErrorUnknownChunk);
    EXPECT_EQ(GetElement(chart, kPropForeColor, Chunks({Word(kKeyLegend)})), kErrorUnknownChunk);
    // Both handlers refuse a modifier and an empty reference.
    EXPECT_EQ(GetElement(chart, kPropForeColor, Chunks({Word(kKeyHgrid)}), 0), kErrorModifier);
    // An empty list of chunks and a null list lead to the same error.
    EXPECT_EQ(SetElement(chart, kPropForeColor, Chunks({}), Integer(1)), kErrorChunkNeeded);
    EXPECT_EQ(GetElement(chart, kPropForeColor, nullptr), kErrorChunkNeeded);
}

// Row and column labels have no text style of their own; the chart style decides which one they
// borrow. In a pie the row labels use the legend style and column labels raise a chart error. In a
// bar chart the row labels use the x label style and the column labels use the legend style.
TEST_F(ChartElements, LabelKeywordsNameTheAxisOrLegendThatShowsThem) {
    ObjectHandle pie = NewStyledChart(kPieChart);
    ASSERT_NE(pie, nullptr);
    // Legend and x label get different sizes, and later different fonts, so the answer tells which
    // style was consulted.
    Fields(pie)->textStyles[kLegendStyle].size = 21;
    Fields(pie)->textStyles[kXLabelStyle].size = 11;
    ASSERT_EQ(GetElement(pie, kPropTextSize, Chunks({Word(kKeyRowLabels)})), 0);
    EXPECT_EQ(ResultInteger(), 21);
    Fields(pie)->textStyles[kLegendStyle].font = 3;
    Fields(pie)->textStyles[kXLabelStyle].font = 4;
    // The chart stores a font as a number and asks the host for its name. This replacement makes
    // the answer predictable without relying on installed fonts.
    Replace(kHostFontNameFromNumber, NumberedFontName);
    ASSERT_EQ(GetElement(pie, kPropTextFont, Chunks({Word(kKeyRowLabels)})), 0);
    EXPECT_EQ(ResultText(), "font 3");
    EXPECT_TRUE(RaisedChartError(GetElement(pie, kPropTextFont, Chunks({Word(kKeyColLabels)})),
                                 kChartErrorNoColumnLabels));
    ObjectHandle bars = NewStyledChart(kBarChart);
    ASSERT_NE(bars, nullptr);
    Fields(bars)->textStyles[kLegendStyle].size = 22;
    Fields(bars)->textStyles[kXLabelStyle].size = 12;
    ASSERT_EQ(GetElement(bars, kPropTextSize, Chunks({Word(kKeyRowLabels)})), 0);
    EXPECT_EQ(ResultInteger(), 12);
    ASSERT_EQ(GetElement(bars, kPropTextSize, Chunks({Word(kKeyColLabels)})), 0);
    EXPECT_EQ(ResultInteger(), 22);
}

TEST_F(ChartElements, TextPropertiesSetOneStyleOnly) {
    ObjectHandle chart = NewStyledChart(kBarChart);
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(SetElement(chart, kPropTextStyle, Chunks({Word(kKeyValues)}), Value("bold, italic")), 0);
    ASSERT_EQ(SetElement(chart, kPropTextSize, Chunks({Word(kKeyYaxis)}), Integer(18)), 0);
    const ChartTextStyle* styles = Fields(chart)->textStyles;
    // Bold counts 1 and italic 2 in the style byte, so both together are stored as 3.
    EXPECT_EQ(styles[kValueStyle].style, 3);
    EXPECT_EQ(styles[kYLabelStyle].size, 18);
    // These are the styles that neither set addressed. They must show neither the new style bits
    // nor the new size, which proves that a set reaches only the style its keyword names.
    for (int k : {kXLabelStyle, kLegendStyle, kNameStyle, kChartTextStyle}) {
        EXPECT_EQ(styles[k].style, 0) << k;
        EXPECT_NE(styles[k].size, 18) << k;
    }
    ASSERT_EQ(GetElement(chart, kPropTextStyle, Chunks({Word(kKeyValues)})), 0);
    EXPECT_EQ(ResultText(), "bold, italic");
    // The trailing space is enough to make the word unrecognised as a style name.
    EXPECT_EQ(SetElement(chart, kPropTextStyle, Chunks({Word(kKeyLabel)}), Value("bold ")), kErrorStyleNeeded);
    EXPECT_EQ(SetElement(chart, kPropTextSize, Chunks({Word(kKeyPlotarea)}), Integer(9)), kErrorUnknownChunk);
    EXPECT_EQ(GetElement(chart, kPropTextColor, Chunks({Word(kKeyHgrid)})), kErrorUnknownChunk);
}

TEST_F(ChartElements, HiliteBitsNeedTheirChartStyle) {
    ObjectHandle line = NewStyledChart(kLineChart);
    ASSERT_NE(line, nullptr);
    // Each kind of reference is tied to one chart style: bars to a bar chart, wedges to a pie,
    // lines to a line chart. A mismatch raises a chart error of its own instead of returning an
    // ordinary error code.
    EXPECT_TRUE(RaisedChartError(SetElement(line, kPropHilite, Chunks({Bar(2, 1)}), Boolean(true)),
                                 kChartErrorNotBarStyle));
    EXPECT_TRUE(RaisedChartError(GetElement(line, kPropHilite, Chunks({Word(kKeyWedge, 1)})), kChartErrorNotPieStyle));
    ObjectHandle bars = NewStyledChart(kBarChart);
    ASSERT_NE(bars, nullptr);
    EXPECT_TRUE(RaisedChartError(GetElement(bars, kPropHilite, Chunks({Word(kKeyLine, 1)})), kChartErrorNotLineStyle));
    ASSERT_EQ(SetElement(bars, kPropHilite, Chunks({Bar(2, 1)}), Boolean(true)), 0);
    // Bars are numbered row by row with 50 to a row, so row 2, column 1 is element (2 - 1) * 50 +
    // 0 = 50. The pointer is kept across the later sets, so the settings must stay in place for
    // the rest of the test.
    const uint8_t* bits = Fields(bars)->settings + kHiliteBits;
    EXPECT_EQ(bits[50], 1);
    ASSERT_EQ(GetElement(bars, kPropHilite, Chunks({Bar(2, 1)})), 0);
    EXPECT_EQ(ResultBoolean(), "true");
    ASSERT_EQ(GetElement(bars, kPropHilite, Chunks({Bar(1, 2)})), 0);
    EXPECT_EQ(ResultBoolean(), "false");
    // Row 41 and column 51 lie outside the grid. A get also refuses a range of bars, since it
    // answers with a single boolean.
    EXPECT_EQ(GetElement(bars, kPropHilite, Chunks({Bar(41, 1)})), kErrorBadChunk);
    EXPECT_EQ(GetElement(bars, kPropHilite, Chunks({Bar(1, 1, 2, 1)})), kErrorBadChunk);
    EXPECT_EQ(SetElement(bars, kPropHilite, Chunks({Bar(1, 51)}), Boolean(true)), kErrorBadChunk);
    EXPECT_EQ(SetElement(bars, kPropHilite, Chunks({Bar(1, 1)}), Integer(3)), kErrorBooleanNeeded);
    // A run of bars crosses row ends: 1,49 to 2,2 is elements 48 to 51.
    ASSERT_EQ(SetElement(bars, kPropHilite, Chunks({Bar(1, 49, 2, 2)}), Boolean(true)), 0);
    // The run is filled in element order, not as a rectangle: (1 - 1) * 50 + 48 = 48 up to (2 - 1)
    // * 50 + 1 = 51. Elements 47 and 52 are checked as the untouched neighbours.
    for (int k = 47; k <= 52; ++k) EXPECT_EQ(bits[k], (k >= 48 && k <= 51) ? 1 : 0) << k;
    // Element 50 was also set by itself earlier, and clearing the run clears it too.
    ASSERT_EQ(SetElement(bars, kPropHilite, Chunks({Bar(1, 49, 2, 2)}), Boolean(false)), 0);
    EXPECT_EQ(bits[50], 0);

    ObjectHandle pie = NewStyledChart(kPieChart);
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(SetElement(pie, kPropHilite, Chunks({Word(kKeyWedge, 300)}), Boolean(true)), 0);
    const uint8_t* pieBits = Fields(pie)->settings + kHiliteBits;
    // Wedge 300 is element 299. It lands in byte 299 - 256 = 43 as bit 1, value 2, so the first
    // 256 elements use bit 0 of successive bytes and the next 256 use bit 1. With 8 bits in each
    // of 256 bytes there is room for 2048 wedges, which is why 2049 is refused below.
    EXPECT_EQ(pieBits[43], 2);
    for (int k = 0; k < 256; ++k) {
        if (k != 43) {
            EXPECT_EQ(pieBits[k], 0) << k;
        }
    }
    EXPECT_EQ(SetElement(pie, kPropHilite, Chunks({Word(kKeyWedge, 2049)}), Boolean(true)), kErrorBadChunk);
    // An element without this property gives different errors by direction: a set reports that a
    // chunk is needed, a get reports an unknown chunk. Line sizes behave the same way.
    EXPECT_EQ(SetElement(pie, kPropHilite, Chunks({Word(kKeyLegend)}), Boolean(true)), kErrorChunkNeeded);
    EXPECT_EQ(GetElement(pie, kPropHilite, Chunks({Word(kKeyLegend)})), kErrorUnknownChunk);
}

TEST_F(ChartElements, LineSizesAndShowFlags) {
    ObjectHandle chart = NewStyledChart(kLineChart);
    ASSERT_NE(chart, nullptr);
    uint8_t* s = Fields(chart)->settings;
    ASSERT_EQ(SetElement(chart, kPropLineSize, Chunks({Word(kKeyLine, 2)}), Integer(3)), 0);
    EXPECT_EQ(s[kSeriesLineSizes + 1], 3);
    // A size of 256 does not fit the byte that holds it. The call still returns 0, but the earlier
    // size of 3 stays.
    ASSERT_EQ(SetElement(chart, kPropLineSize, Chunks({Word(kKeyLine, 2)}), Integer(256)), 0);
    EXPECT_EQ(s[kSeriesLineSizes + 1], 3);
    // A range sets its first line only.
    ASSERT_EQ(SetElement(chart, kPropLineSize, Chunks({Word(kKeyLine, 5, 4)}), Integer(9)), 0);
    EXPECT_EQ(s[kSeriesLineSizes + 3], 9);
    EXPECT_EQ(s[kSeriesLineSizes + 4], 4);
    ASSERT_EQ(GetElement(chart, kPropLineSize, Chunks({Word(kKeyLine, 4)})), 0);
    EXPECT_EQ(ResultInteger(), 9);
    EXPECT_EQ(GetElement(chart, kPropLineSize, Chunks({Word(kKeyLine, 51)})), kErrorBadChunk);
    EXPECT_EQ(SetElement(chart, kPropLineSize, Chunks({Word(kKeyLine, 1)}), Value("thin")), kErrorNumberNeeded);
    // Tick marks have one size for the whole chart, stored apart from the sizes of the series.
    ASSERT_EQ(SetElement(chart, kPropLineSize, Chunks({Word(kKeyTickmarks)}), Integer(6)), 0);
    EXPECT_EQ(s[kTickmarksLineSize], 6);
    EXPECT_EQ(SetElement(chart, kPropLineSize, Chunks({Word(kKeyLegend)}), Integer(6)), kErrorChunkNeeded);
    EXPECT_EQ(GetElement(chart, kPropLineSize, Chunks({Word(kKeyLegend)})), kErrorUnknownChunk);

    // Points and linepoints share one show flag, as they share one colour.
    const struct {
        int keyword;
        size_t flag;
    } flags[] = {{kKeyLegend, kShowLegend},       {kKeyHgrid, kShowHgrid},       {kKeyVgrid, kShowVgrid},
                 {kKeyValues, kShowValues},       {kKeyPoints, kShowPoints},     {kKeyPlotborder, kShowPlotBorder},
                 {kKeyBaseline, kShowBaseline},   {kKeyXaxis, kShowXaxis},       {kKeyYaxis, kShowYaxis},
                 {kKeyTickmarks, kShowTickmarks}, {kKeyPlotarea, kShowPlotArea}, {kKeyLinepoints, kShowPoints}};
    for (const auto& f : flags) {
        // Turning the flag on and then off checks both directions whatever its initial value. It
        // also leaves the shared points flag off, so the later linepoints entry has to switch it
        // on again.
        for (const bool on : {true, false}) {
            ASSERT_EQ(SetElement(chart, kPropVisible, Chunks({Word(f.keyword)}), Boolean(on)), 0) << f.keyword;
            EXPECT_EQ(s[f.flag], on ? 1 : 0) << f.keyword;
            ASSERT_EQ(GetElement(chart, kPropVisible, Chunks({Word(f.keyword)})), 0) << f.keyword;
            EXPECT_EQ(ResultBoolean(), on ? "true" : "false") << f.keyword;
        }
    }
    // Outlines have a colour but no show flag, so the set is refused.
    EXPECT_EQ(SetElement(chart, kPropVisible, Chunks({Word(kKeyOutlines)}), Boolean(true)), kErrorChunkNeeded);
    EXPECT_EQ(SetElement(chart, kPropVisible, Chunks({Word(kKeyLegend)}), Integer(2)), kErrorBooleanNeeded);
}

TEST_F(ChartElements, PatternsArePositiveUpToForty) {
    ObjectHandle chart = NewStyledChart(kBarChart);
    ASSERT_NE(chart, nullptr);
    // Patterns run from 1 to 40. Zero raises a chart error, while 41 and text that is not a number
    // return ordinary error codes.
    EXPECT_TRUE(RaisedChartError(SetElement(chart, kPropPattern, Chunks({Word(kKeyElement, 1)}), Integer(0)),
                                 kChartErrorPatternNotPositive));
    EXPECT_EQ(SetElement(chart, kPropPattern, Chunks({Word(kKeyElement, 1)}), Integer(41)), kErrorNumberTooBig);
    EXPECT_EQ(SetElement(chart, kPropPattern, Chunks({Word(kKeyElement, 1)}), Value("x")), kErrorNumberNeeded);
    ASSERT_EQ(SetElement(chart, kPropPattern, Chunks({Word(kKeyBargroup, 2, 3)}), Integer(40)), 0);
    // Unlike a line size, a pattern set covers its whole range: bar groups 2 and 3 fill indexes 1
    // and 2. Index 3 keeps the 12 it had from the chart's creation.
    EXPECT_EQ(Fields(chart)->seriesPatterns[1], 40);
    EXPECT_EQ(Fields(chart)->seriesPatterns[2], 40);
    EXPECT_EQ(Fields(chart)->seriesPatterns[3], 12);
    ASSERT_EQ(SetElement(chart, kPropPattern, Chunks({Word(kKeyPlotarea)}), Integer(5)), 0);
    EXPECT_EQ(Fields(chart)->plotAreaPattern, 5);
    // The pattern was set through bargroup and is read here through line, since both keywords
    // reach the same series array.
    ASSERT_EQ(GetElement(chart, kPropPattern, Chunks({Word(kKeyLine, 3)})), 0);
    EXPECT_EQ(ResultInteger(), 40);
    EXPECT_EQ(SetElement(chart, kPropPattern, Chunks({Word(kKeyLegend)}), Integer(5)), kErrorChunkNeeded);
}

TEST_F(ChartElements, NamesAndInfosOfRowsAndColumns) {
    ObjectHandle chart = NewStyledChart(kBarChart);
    ASSERT_NE(chart, nullptr);
    // The value is split at returns and handed out in order: row 2 gets b, row 3 an empty name and
    // row 4 d. The fourth item has no row left in the range and is dropped. The name count becomes
    // 4, the last row with a name.
    ASSERT_EQ(SetElement(chart, kPropName, Chunks({Word(kKeyRow, 2, 4)}), Value("b\r\rd\rignored")), 0);
    EXPECT_EQ(Fields(chart)->settings[kRowNameCountByte], 4);
    ASSERT_EQ(GetElement(chart, kPropName, Chunks({Word(kKeyRow, 1, 4)})), 0);
    // Row 1 was never named, so the answer opens with an empty item before the first return.
    EXPECT_EQ(ResultText(), "\rb\r\rd");
    // A backward range is read from row 4 down to row 2, so the names come out in reverse order.
    ASSERT_EQ(GetElement(chart, kPropName, Chunks({Word(kKeyRow, 4, 2)})), 0);
    EXPECT_EQ(ResultText(), "d\r\rb");
    // Setting row names takes a last row above 100 as 100; a get does not.
    ASSERT_EQ(SetElement(chart, kPropName, Chunks({Word(kKeyRow, 4, 300)}), Value("")), 0);
    // Emptying the names from row 4 on leaves row 2 as the last named one, because row 3 was
    // already empty. The count therefore drops from 4 to 2 rather than to 3.
    EXPECT_EQ(Fields(chart)->settings[kRowNameCountByte], 2);
    EXPECT_EQ(GetElement(chart, kPropName, Chunks({Word(kKeyRow, 101)})), kErrorBadChunk);
    // Column 50 is the highest accepted, and 51 is refused below. The short and long column
    // keywords are mixed between set and get to show that they reach the same entry, and name and
    // info are stored separately.
    ASSERT_EQ(SetElement(chart, kPropName, Chunks({Word(kKeyColumn, 50)}), Value("last")), 0);
    ASSERT_EQ(SetElement(chart, kPropInfo, Chunks({Word(kKeyCol, 50)}), Value("about it")), 0);
    ASSERT_EQ(GetElement(chart, kPropName, Chunks({Word(kKeyCol, 50)})), 0);
    EXPECT_EQ(ResultText(), "last");
    ASSERT_EQ(GetElement(chart, kPropInfo, Chunks({Word(kKeyColumn, 50)})), 0);
    EXPECT_EQ(ResultText(), "about it");
    EXPECT_EQ(SetElement(chart, kPropName, Chunks({Word(kKeyCol, 51)}), Value("x")), kErrorBadChunk);
    // Only columns have an info among these two; for a row it is an unknown chunk.
    EXPECT_EQ(SetElement(chart, kPropInfo, Chunks({Word(kKeyRow, 1)}), Value("x")), kErrorUnknownChunk);
    EXPECT_EQ(GetElement(chart, kPropName, Chunks({Word(kKeyLegend)})), kErrorUnknownChunk);
}

TEST_F(ChartElements, ALocationCannotBeSetAndOtherAtomsGoToTheCardObject) {
    ObjectHandle chart = NewStyledChart(kBarChart);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(SetElement(chart, kPropLocation, Chunks({Cell(1, 1)}), Value("1,1")), kErrorCannotSet);
    EXPECT_EQ(SetElement(chart, kPropLoc, Chunks({Cell(1, 1)}), Value("1,1")), kErrorCannotSet);
    // The chart has two rows and two columns, so row 3 and column 3 are both out of range.
    EXPECT_EQ(GetElement(chart, kPropLocation, Chunks({Cell(3, 1)})), kErrorBadChunk);
    EXPECT_EQ(GetElement(chart, kPropLoc, Chunks({Cell(1, 3)})), kErrorBadChunk);
    // Starting from -1 shows that the 0 checked below was really returned by the send.
    // RunProtected reports any raised error separately, and code 0 means there was none.
    intptr_t answer = -1;
    const int16_t code = RunProtected([&] {
        answer = ::Send(chart, msgGetElementProperty, Atom(kPropYMin), -1, U(Chunks({Cell(1, 1)})));
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(answer, 0);
}

}  // namespace
