// tests/plugins/chart_events_test.cpp: the shipped chart library's mouse
// messages, which name the element under the mouse, and its edit-mode Font,
// Style and Size menus, which change all six text styles at once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/libraries/plugins.h"
#include "core/lists/record_list.h"
#include "plugin_host_fixture.h"
#include "plugins/chart/chart_object.h"
#include "shell/views/views.h"

namespace {

using namespace qrvchart;

// Sends mouse and menu messages to live charts and checks what they ask of the host. The fixture
// puts replacement services into the host's slots. These append to gMessages and gMenuCalls, or
// answer from gEditMode, gPickedColor and gChosenFont. A test sets those globals, sends messages,
// then compares the logs and the chart's own text styles. The globals outlive a fixture, so SetUp
// resets the logs and answers before the test body runs.
intptr_t U(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }
std::string Text(intptr_t pascal) {
    if (pascal == 0) return "<none>";
    const auto* bytes = reinterpret_cast<const uint8_t*>(pascal);
    return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]);
}

// The port as the layout measures it: 6 units a character, ascent 10,
// descent 2, leading 1.
intptr_t Ignore() { return 0; }
// The width depends on the count alone, so three characters measure 18 whatever they are.
intptr_t MeasureText(intptr_t, intptr_t, intptr_t, intptr_t count) { return count * 6; }
// The four 16-bit words go out in a fixed order, so out must have room for eight bytes.
intptr_t FontMetrics(intptr_t out) {
    auto* record = reinterpret_cast<int16_t*>(out);
    record[0] = 10;
    record[1] = 2;
    record[2] = 6;
    record[3] = 1;
    return 0;
}

// The script messages sent, as "name parameter".
std::vector<std::string> gMessages;
// The name is a Pascal string but the parameter is a C string, so the two are decoded differently.
// A return character at the parameter's end is kept, and the expected texts include it.
intptr_t RecordMessage(intptr_t, intptr_t name, intptr_t parameter) {
    gMessages.push_back(Text(name) + " " + (parameter != 0 ? std::string(reinterpret_cast<const char*>(parameter)) : "<none>"));
    return 1;
}

// The owner that says whether the card is edited, and the application
// object that gives the menu numbers the player uses.
intptr_t gEditMode = 0;
// Read at the moment of the call, so a test can switch edit mode on for a chart that already
// exists.
QRV_METHOD(OwnerEditMode) { return gEditMode; }
// These answers are the menu numbers the tests send with msgMenuCommand: 11, 14 and 13. Any other
// request gets -1.
QRV_METHOD(StandardMenuNumber) {
    switch (a1) {
    case 1: return 11;
    case 2: return 14;
    case 4: return 13;
    default: return -1;
    }
}
// Only item 20 has a number here, 10, and that is why the colour command is sent as menu 11, item
// 10.
QRV_METHOD(StandardMenuItem) { return a1 == 20 ? 10 : -1; }
ObjectHandle gApplication = nullptr;
// Looks the global up on each call, so it can go into the suite before SetUp has made the
// application object.
intptr_t StandInApplication() { return U(gApplication); }

// Menu services: what the chart asked and what it is answered.
std::vector<std::string> gMenuCalls;
// The menu services share one log, so a test can check the order of the calls as well as their
// values.
intptr_t RecordFontMenu(intptr_t enabled, intptr_t font) {
    gMenuCalls.push_back("font " + std::to_string(enabled) + " " + std::to_string(font));
    return 0;
}
intptr_t RecordStyleMenu(intptr_t enabled, intptr_t bits) {
    gMenuCalls.push_back("style " + std::to_string(enabled) + " " + std::to_string(bits));
    return 0;
}
intptr_t RecordSizeMenu(intptr_t enabled, intptr_t size, intptr_t) {
    gMenuCalls.push_back("size " + std::to_string(enabled) + " " + std::to_string(size));
    return 0;
}
intptr_t RecordEnable(intptr_t menu, intptr_t item, intptr_t enable) {
    gMenuCalls.push_back("enable " + std::to_string(menu) + " " + std::to_string(item) + " " + std::to_string(enable));
    return 0;
}
// Size item n is 10 + n; style item n adds bit n - 1.
intptr_t SizeForItem(intptr_t item, intptr_t, intptr_t) { return 10 + item; }
// Items count from 1: item 2 with bits 4 gives 4 | 2 = 6. Item 0 would shift by a negative amount.
intptr_t StyleForItem(intptr_t item, intptr_t bits) { return bits | (1 << (item - 1)); }
// Writes a Pascal string into the caller's buffer. Menu 14, item 3 gives "menu 14 item 3", whose
// 14 characters matter to FontNumber.
intptr_t MenuItemText(intptr_t, intptr_t menu, intptr_t item, intptr_t out) {
    const std::string name = "menu " + std::to_string(menu) + " item " + std::to_string(item);
    auto* pascal = reinterpret_cast<uint8_t*>(out);
    pascal[0] = static_cast<uint8_t>(name.size());
    std::memcpy(pascal + 1, name.data(), name.size());
    return 1;
}
// Font n is named "font n".
intptr_t FontNumber(intptr_t, intptr_t name, intptr_t out) {
    // The number handed back is the length of the name, whatever digits it contains: "menu 14 item
    // 3" gives 14 and "xxxxxxx" gives 7.
    const std::string text = Text(name);
    *reinterpret_cast<uint16_t*>(out) = static_cast<uint16_t>(text.size());
    // Logging the lookup lets a test see that a cancelled font choice makes none.
    gMenuCalls.push_back("font number of " + text);
    return 0;
}
intptr_t FontName(intptr_t, intptr_t font, intptr_t out) {
    const std::string name = "font " + std::to_string(font);
    auto* pascal = reinterpret_cast<uint8_t*>(out);
    pascal[0] = static_cast<uint8_t>(name.size());
    std::memcpy(pascal + 1, name.data(), name.size());
    return 0;
}
// The picker's answer; -1 stands for a cancelled pick.
intptr_t gPickedColor = -1;
intptr_t gPickedAt = 0;
// Packs the point into one number, first word times 1000 plus the second, so 100,200 is kept as
// 100200. The packing is unambiguous while the second word stays within 0 to 999.
intptr_t PickColor(intptr_t point, intptr_t current, intptr_t, intptr_t, intptr_t) {
    const auto* at = reinterpret_cast<const int16_t*>(point);
    gPickedAt = at[0] * 1000 + at[1];
    gMenuCalls.push_back("pick from " + std::to_string(current));
    return gPickedColor;
}
// The length of the name the dialog will return, or a negative number to cancel.
intptr_t gChosenFont = -1;
// Logs the starting name before overwriting it in place. A choice of 7 writes seven x's, which
// FontNumber turns back into 7, so the test picks the font number directly.
intptr_t ChooseFont(intptr_t name) {
    gMenuCalls.push_back("choose " + Text(name));
    if (gChosenFont < 0) return -1;
    const std::string chosen(static_cast<size_t>(gChosenFont), 'x');
    auto* pascal = reinterpret_cast<uint8_t*>(name);
    pascal[0] = static_cast<uint8_t>(chosen.size());
    std::memcpy(pascal + 1, chosen.data(), chosen.size());
    return 0;
}
// Changes the point in place with a different offset for each axis, so swapped coordinates would
// show: 0,0 becomes 100,200.
intptr_t ToGlobal(intptr_t point) {
    auto* at = reinterpret_cast<int16_t*>(point);
    at[0] = static_cast<int16_t>(at[0] + 100);
    at[1] = static_cast<int16_t>(at[1] + 200);
    return 0;
}

// Passed to the chart by address, so the field order is the layout the message reads.
struct Bounds {
    int16_t top, left, bottom, right;
};
// Vertical comes first, in the same order as the arguments of Click.
struct MousePoint {
    int16_t v, h;
};

// Remembers the charts it makes so that TearDown can detach and dispose of them, and keeps the one
// suite entry it patches by hand.
class ChartEvents : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        InstallShipped({"QRVCHRTP"});
        // A fatal failure here keeps the test body from running without a chart class.
        ASSERT_NE(LookUpClass(kChartClassCode), nullptr);
        for (int slot : {kHostResetPen, kHostSetPenSize, kHostResetColors, kHostSetPortFontSize,
                         kHostSetPortFontNumber, kHostSetPortFontFace, kHostSetColorIndexes, kHostPostRedraw}) {
            Replace(slot, Ignore);
        }
        Replace(kHostMeasureTextRun, MeasureText);
        Replace(kHostGetFontMetrics, FontMetrics);
        Replace(kHostSendScriptMessage, RecordMessage);
        Replace(kHostUpdateFontMenu, RecordFontMenu);
        Replace(kHostUpdateStyleMenu, RecordStyleMenu);
        Replace(kHostUpdateSizeMenu, RecordSizeMenu);
        Replace(kHostSetMenuItemEnabled, RecordEnable);
        Replace(kHostSizeForSizeMenuItem, SizeForItem);
        Replace(kHostApplyStyleMenuItem, StyleForItem);
        Replace(kHostMenuResourceItemText, MenuItemText);
        Replace(kHostFontNumberFromName, FontNumber);
        Replace(kHostFontNameFromNumber, FontName);
        Replace(kHostPickColor, PickColor);
        Replace(kHostRunListChoiceDialog, ChooseFont);
        Replace(kHostPortPointToGlobal, ToGlobal);
        // A reference into the host's suite table, so the assignment below patches the host
        // itself; the old entry has to be saved before that.
        HostSlot& application = SuiteEntries(HostSuite(Table(), kHostObutSuite))[SuiteEntryIndex(kObutGetApplicationObject)];
        savedApplication_ = application;
        application = reinterpret_cast<HostSlot>(StandInApplication);

        // The owner and the application are real objects of small classes under the root class, so
        // the chart's messages to them are dispatched in the ordinary way.
        ClassRecord* owner = CreateClass(FourCharCode("CHOW"), kRootClassCode, sizeof(ClassRecord), 2, sizeof(RootHeader));
        ASSERT_NE(owner, nullptr);
        AddMethod(owner, msgGetEditMode, OwnerEditMode);
        ClassRecord* app = CreateClass(FourCharCode("CHAP"), kRootClassCode, sizeof(ClassRecord), 2, sizeof(RootHeader));
        ASSERT_NE(app, nullptr);
        AddMethod(app, msgGetStandardMenuNumber, StandardMenuNumber);
        AddMethod(app, msgGetStandardMenuItem, StandardMenuItem);
        owner_ = NewObject(FourCharCode("CHOW"));
        gApplication = NewObject(FourCharCode("CHAP"));
        gEditMode = 0;
        gMessages.clear();
        gMenuCalls.clear();
        gPickedColor = -1;
        gChosenFont = -1;
    }
    void TearDown() override {
        for (ObjectHandle object : made_) {
            // The shared owner is unlinked before the chart is disposed of, and the owner itself
            // goes only after the last chart.
            EventHandlerOf(object)->owner = nullptr;
            ::Send(object, msgDispose);
        }
        ::Send(owner_, msgDispose);
        ::Send(gApplication, msgDispose);
        // Cleared so that StandInApplication cannot hand out the disposed object.
        gApplication = nullptr;
        SuiteEntries(HostSuite(Table(), kHostObutSuite))[SuiteEntryIndex(kObutGetApplicationObject)] = savedApplication_;
        PluginHost::TearDown();
    }

    // A bar chart 300 x 180 with nothing around its bars: bar 1,1 spans
    // {134, 17, 173, 65}, bar 2,2 {18, 212, 173, 261}.
    ObjectHandle NewChart(const std::string& grid = "10\t20\r30\t40") {
        auto chart = reinterpret_cast<ObjectHandle>(SendToClassId(kChartClassCode, msgNew));
        if (chart == nullptr) return nullptr;
        // Recorded before the chart is set up any further, so TearDown disposes of it however the
        // rest goes.
        made_.push_back(chart);
        EventHandlerOf(chart)->owner = owner_;
        const Bounds bounds{0, 0, 180, 300};
        ::Send(chart, msgSetRect, U(&bounds));
        // The block belongs to the fixture and is freed once the message returns. The length
        // travels separately because the text has no ending zero.
        Handle text = AllocateHandle(static_cast<int32_t>(grid.size()));
        std::memcpy(HandleData(text), grid.data(), grid.size());
        ::Send(chart, msgSetTextData, kGridTextKind, text, 0, static_cast<intptr_t>(grid.size()));
        FreeHandle(text);
        uint8_t* s = FieldsOf(U(chart))->settings;
        // With these parts off nothing takes room around the bars, and the rectangles given above
        // hold.
        for (size_t flag : {kShowLegend, kShowHgrid, kShowVgrid, kShowValues, kShowPlotBorder, kShowBaseline,
                            kShowName, kShowXaxis, kShowYaxis, kShowTickmarks, kShowPlotArea}) {
            s[flag] = 0;
        }
        s[kEffect] = 2;
        return chart;
    }
    // One call sends three messages at the same point, so a chart that reports them all adds three
    // log entries. The click count goes with the mouse-down alone.
    static void Click(ObjectHandle chart, int16_t v, int16_t h, intptr_t clicks = 1) {
        const MousePoint point{v, h};
        ::Send(chart, msgMouseDown, U(&point), 0, 0, clicks);
        ::Send(chart, msgMouseStillDown, U(&point));
        ::Send(chart, msgMouseUp, U(&point));
    }
    // Points at the chart's live styles, so a read after a message sees its effect.
    static const ChartTextStyle* Styles(ObjectHandle chart) { return FieldsOf(U(chart))->textStyles; }

    std::vector<ObjectHandle> made_;
    ObjectHandle owner_ = nullptr;
    HostSlot savedApplication_ = nullptr;
};

TEST_F(ChartEvents, AClickNamesTheElementUnderTheMouse) {
    ObjectHandle chart = NewChart();
    ASSERT_NE(chart, nullptr);
    // 150,30 lies inside bar 1,1, between 134 and 173 down and 17 and 65 across. That bar is 39
    // high against 155 for the value 40, about a quarter, as 10 is of 40.
    Click(chart, 150, 30);
    EXPECT_EQ(gMessages, (std::vector<std::string>{"mousedown 1,1\r", "mousestilldown 1,1\r", "mouseup 1,1\r"}));
    gMessages.clear();
    Click(chart, 100, 230);
    EXPECT_EQ(gMessages.front(), "mousedown 2,2\r");
    gMessages.clear();
    // Above bar 1,1 and outside the chart's plot: no parameter.
    Click(chart, 100, 30);
    Click(chart, 5, 5);
    EXPECT_EQ(gMessages, (std::vector<std::string>{"mousedown <none>", "mousestilldown <none>", "mouseup <none>",
                                                   "mousedown <none>", "mousestilldown <none>", "mouseup <none>"}));
    // 31 is also the value a new chart starts with, so finding the element must leave the drawing
    // mode as it was.
    EXPECT_EQ(FieldsOf(U(chart))->drawMode, 31);
}

TEST_F(ChartEvents, EachChartStyleNamesItsOwnElements) {
    ObjectHandle line = NewChart("10\r20\r30");
    ASSERT_NE(line, nullptr);
    FieldsOf(U(line))->settings[kChartStyle] = kLineChart;
    // 300 x 180, plot {18, 15, 172, 285}: points 134 apart, 10 at 51 above
    // the bottom, 20 at 102.
    Click(line, 172 - 51, 15);
    EXPECT_EQ(gMessages.front(), "mousedown 1,1\r");
    ObjectHandle pie = NewChart("1\r1\r2");
    ASSERT_NE(pie, nullptr);
    FieldsOf(U(pie))->settings[kChartStyle] = kPieChart;
    // Drops the line chart's entries, so the indexes below count from the first click on the pie.
    gMessages.clear();
    // The pie's centre is 150,95 (the square plot {18, 74, 172, 227} less
    // 3 all round).
    Click(pie, 93, 152);
    Click(pie, 93, 148);
    Click(pie, 120, 150);
    // The values 1, 1 and 2 make two quarters and a half: wedge 1 is hit up and right of the
    // centre, wedge 2 up and left, wedge 3 below. With three messages a click, the mouse-downs are
    // entries 0, 3 and 6.
    EXPECT_EQ(gMessages[0], "mousedown 1\r");
    EXPECT_EQ(gMessages[3], "mousedown 2\r");
    EXPECT_EQ(gMessages[6], "mousedown 3\r");
}

TEST_F(ChartEvents, DoubleClicksInvisibleChartsAndQuietMouse) {
    ObjectHandle chart = NewChart();
    ASSERT_NE(chart, nullptr);
    Click(chart, 150, 30, 2);
    EXPECT_EQ(gMessages.front(), "doubleclick 1,1\r");
    EXPECT_EQ(FieldsOf(U(chart))->clickCount, 2);
    gMessages.clear();
    ::Send(chart, msgSetVisible, 0);
    ASSERT_EQ(::Send(chart, msgGetVisible), 0);
    Click(chart, 150, 30);
    // An invisible chart leaves out the mouse-down message but still sends the other two.
    EXPECT_EQ(gMessages, (std::vector<std::string>{"mousestilldown 1,1\r", "mouseup 1,1\r"}));
    // The count was 2 before this click, so the change to 1 shows that the chart still handled the
    // mouse-down.
    EXPECT_EQ(FieldsOf(U(chart))->clickCount, 1);
    gMessages.clear();
    ::Send(chart, msgSetVisible, 1);
    // The chart is visible again by now, so the silence below comes from this setting.
    FieldsOf(U(chart))->settings[kQuietMouse] = 1;
    Click(chart, 150, 30);
    EXPECT_TRUE(gMessages.empty());
}

TEST_F(ChartEvents, EditModeMenusShowTheNamesStyle) {
    ObjectHandle chart = NewChart();
    ASSERT_NE(chart, nullptr);
    // Only the name's style gets these values, so the log shows which of the six styles the menus
    // are filled from.
    ChartTextStyle& name = FieldsOf(U(chart))->textStyles[kNameStyle];
    name.font = 5;
    name.style = 3;
    name.size = 14;
    ::Send(chart, msgSetUpMenus);
    EXPECT_TRUE(gMenuCalls.empty());
    gEditMode = 1;
    ::Send(chart, msgSetUpMenus);
    // The numbers 11 and 10 are the answers of StandardMenuNumber for 1 and StandardMenuItem for
    // 20.
    EXPECT_EQ(gMenuCalls, (std::vector<std::string>{"font 1 5", "style 1 3", "size 1 14", "enable 11 10 1"}));
}

TEST_F(ChartEvents, EditModeMenuCommandsSetAllSixStyles) {
    ObjectHandle chart = NewChart();
    ASSERT_NE(chart, nullptr);
    // Takes a pointer to a member and collects that field from all six styles, so one comparison
    // covers them.
    auto all = [&](auto field) {
        std::vector<int> out;
        for (int k = 0; k < kTextStyleCount; ++k) out.push_back(static_cast<int>(Styles(chart)[k].*field));
        return out;
    };
    // Outside edit mode the card object has the menus.
    const std::vector<int> sizes = all(&ChartTextStyle::size);
    ::Send(chart, msgMenuCommand, 13, 4);
    EXPECT_EQ(all(&ChartTextStyle::size), sizes);
    gEditMode = 1;
    ::Send(chart, msgMenuCommand, 13, 4);
    // SizeForItem gives 10 + 4 = 14.
    EXPECT_EQ(all(&ChartTextStyle::size), std::vector<int>(6, 14));
    // Style item 2 adds bit 1 to the name's bits, for every style.
    FieldsOf(U(chart))->textStyles[kNameStyle].style = 4;
    ::Send(chart, msgMenuCommand, 11, 2);
    // Only the name had bits 4, yet every style ends with 4 | 2 = 6: the new bits are worked out
    // once from the name and then copied to the rest.
    EXPECT_EQ(all(&ChartTextStyle::style), std::vector<int>(6, 6));
    // A font of the Font menu by its item's text.
    ::Send(chart, msgMenuCommand, 14, 3);
    EXPECT_EQ(all(&ChartTextStyle::font), std::vector<int>(6, 14));  // "menu 14 item 3"
    // The colour item opens the picker at the chart's corner in global
    // units; a cancelled pick changes nothing.
    gMenuCalls.clear();
    const std::vector<int> colors = all(&ChartTextStyle::color);
    ::Send(chart, msgMenuCommand, 11, 10);
    EXPECT_EQ(all(&ChartTextStyle::color), colors);
    // The chart's corner 0,0 passed through ToGlobal is 100,200.
    EXPECT_EQ(gPickedAt, 100 * 1000 + 200);
    gPickedColor = 42;
    ::Send(chart, msgMenuCommand, 11, 10);
    EXPECT_EQ(all(&ChartTextStyle::color), std::vector<int>(6, 42));
    // Item 6 chooses a font starting from the chart text's own.
    FieldsOf(U(chart))->textStyles[kChartTextStyle].font = 9;
    gMenuCalls.clear();
    ::Send(chart, msgMenuCommand, 11, 6);
    // No "font number of" entry follows, so a cancelled dialog ends the command before any lookup.
    EXPECT_EQ(gMenuCalls, (std::vector<std::string>{"choose font 9"}));
    EXPECT_EQ(all(&ChartTextStyle::font), (std::vector<int>{14, 14, 14, 14, 14, 9}));
    gChosenFont = 7;
    ::Send(chart, msgMenuCommand, 11, 6);
    EXPECT_EQ(all(&ChartTextStyle::font), std::vector<int>(6, 7));
}

TEST_F(ChartEvents, AHandledMenuCommandMarksTheDataChanged) {
    ObjectHandle chart = NewChart();
    ASSERT_NE(chart, nullptr);
    // Outside edit mode the command would be ignored and the changed mark would stay 0.
    gEditMode = 1;
    ::Send(chart, msgSetDataChanged, 0);
    ::Send(chart, msgMenuCommand, 13, 2);
    // The card object keeps the changed mark: a commit would now write.
    EXPECT_EQ(Styles(chart)[kValueStyle].size, 12);
    EXPECT_NE(::Send(chart, msgGetDataChanged), 0);
}

}  // namespace
