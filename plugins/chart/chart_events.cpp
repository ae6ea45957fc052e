// plugins/chart/chart_events.cpp: the chart's mouse presses become script
// messages naming the element under the mouse; in edit mode the Font,
// Style and Size menus show and change all of the chart's text styles.
#include <cstring>
#include <string>

#include "plugins/chart/chart_drawing.h"
#include "plugins/common/pascal_literal.h"

namespace qrvchart {
namespace {

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

// The vertical coordinate comes first. Mouse messages pass the address of such a point and the
// host calls below take one, so swapping the two fields would exchange rows and columns.
struct Point {
    int16_t v;
    int16_t h;
};

// The class-wide menu numbers, asked of the application object.
enum MenuNumber : int { kStyleMenu, kFontMenu, kSizeMenu, kColorItem };
// This Style menu item has a fixed number, unlike the colour item, whose number is asked for at
// run time.
constexpr int kChooseFontItem = 6;

// Zero marks a number not asked for yet. The first request fetches all four numbers and stores
// them in the class data, so later charts read them without messages. The result is 0 when the
// class data or the application object can't be had.
int16_t MenuNumberOf(intptr_t object, int which) {
    ChartClassData* data = ChartClassDataOf(ChartClassRecord());
    if (data == nullptr) return 0;
    if (data->menuNumbers[which] == 0) {
        const intptr_t application = PluginSuiteCall(object, kHostObutSuite, kObutGetApplicationObject);
        if (application == 0) return 0;
        auto ask = [&](Selector selector, intptr_t value) {
            return static_cast<int16_t>(PluginCall(object, kHostSendMessage, application, selector, value, 0, 0, 0, 0,
                                                   0, 0, 0));
        };
        const int16_t style = ask(msgGetStandardMenuNumber, 1);
        const int16_t font = ask(msgGetStandardMenuNumber, 2);
        const int16_t size = ask(msgGetStandardMenuNumber, 4);
        const int16_t color = ask(msgGetStandardMenuItem, 20);
        // The class data is looked up again after the messages instead of holding the earlier
        // pointer across them.
        data = ChartClassDataOf(ChartClassRecord());
        data->menuNumbers[kStyleMenu] = style;
        data->menuNumbers[kFontMenu] = font;
        data->menuNumbers[kSizeMenu] = size;
        data->menuNumbers[kColorItem] = color;
    }
    return data->menuNumbers[which];
}

bool InEditMode(intptr_t object) { return Send(object, msgGetEditMode) != 0; }

// hitPoint takes the point, the style's hit test names what lies there, and
// the message carries that description when there is one.
void SendChartMouseMessage(intptr_t object, Selector selector, intptr_t point, intptr_t clicks) {
    const Point at = point != 0 ? *reinterpret_cast<const Point*>(point) : Point{0, 0};
    ChartFields* f = FieldsOf(object);
    f->hitPoint[0] = at.v;
    f->hitPoint[1] = at.h;
    f->drawMode = kDrawModeHitTest;
    DrawChartStyle(object, nullptr);
    // The hit test borrows the normal drawing path, so the mode must go back at once; otherwise
    // the next redraw would run as a hit test.
    FieldsOf(object)->drawMode = kDrawModeDraw;
    const uint8_t* name = "mouseup"_pascal;
    if (selector == msgMouseStillDown) name = "mousestilldown"_pascal;
    // Only a count of exactly 2 gives "doubleclick"; a third quick press is sent as "mousedown"
    // again.
    if (selector == msgMouseDown) name = clicks == 2 ? "doubleclick"_pascal : "mousedown"_pascal;
    // The parameter text is zero-ended.
    const std::string text = FieldsOf(object)->hitText;
    // The text is a local copy, so it stays valid while the script runs. An empty description is
    // sent as 0, that is, without a parameter.
    PluginCall(object, kHostSendScriptMessage, object, Unit(name), text.empty() ? 0 : Unit(text.c_str()));
}

// The member pointer and the value must agree on one type, which is why callers cast the value to
// the field's exact type. The comparison comes before the write, so the result is true if at least
// one style differed.
template <typename Field>
bool SetAllTextStyles(intptr_t object, Field ChartTextStyle::*field, Field value) {
    bool changed = false;
    for (ChartTextStyle& style : FieldsOf(object)->textStyles) {
        changed |= style.*field != value;
        style.*field = value;
    }
    return changed;
}

// The colour picker at the chart's top-left corner; -1 when cancelled.
int32_t PickChartColor(intptr_t object, int current) {
    ChartBox rect{};
    Send(object, msgGetRect, Unit(&rect));
    // The host wants global coordinates, so the corner is built in the chart's own system and
    // converted in place.
    Point corner{rect.top, rect.left};
    PluginCall(object, kHostPortPointToGlobal, Unit(&corner));
    const intptr_t depth = PluginCall(object, kHostGetDisplayDepth);
    // Narrowing to 16 bits and widening again keeps the sign, so a cancelled pick reaches the
    // caller as a negative number.
    return static_cast<int16_t>(PluginCall(object, kHostPickColor, Unit(&corner), current, 0, 0, depth));
}

// The font choice with the current font selected; -1 when cancelled.
int32_t ChooseChartFont(intptr_t object, uint16_t current) {
    uint8_t name[256] = {0};
    PluginCall(object, kHostFontNameFromNumber, 0, current, Unit(name));
    // The first byte is the length of the name, so lowering it to 31 cuts a longer name without
    // moving bytes.
    if (name[0] > 31) name[0] = 31;
    if (PluginCall(object, kHostRunListChoiceDialog, Unit(name)) < 0) return -1;
    uint16_t font = 0;
    PluginCall(object, kHostFontNumberFromName, 0, Unit(name), Unit(&font));
    return font;
}

}  // namespace

// (point, event part, modifiers, click count)
QRV_PLUGIN_HANDLER(ChartMouseDown) {
    const intptr_t object = Self(receiver);
    if (Send(object, msgGetVisible) != 0 && FieldsOf(object)->settings[kQuietMouse] == 0) {
        SendChartMouseMessage(object, selector, a1, a4);
    }
    // The count is stored even when the chart is hidden or quiet and no message went out.
    FieldsOf(object)->clickCount = static_cast<int16_t>(a4);
    return 0;
}

QRV_PLUGIN_HANDLER(ChartMouseStillDown) {
    const intptr_t object = Self(receiver);
    if (FieldsOf(object)->settings[kQuietMouse] == 0) SendChartMouseMessage(object, selector, a1, 0);
    return 0;
}

QRV_PLUGIN_HANDLER(ChartMouseUp) {
    const intptr_t object = Self(receiver);
    if (FieldsOf(object)->settings[kQuietMouse] == 0) SendChartMouseMessage(object, selector, a1, 0);
    return 0;
}

// The menus show the name's text style.
QRV_PLUGIN_HANDLER(ChartSetUpMenus) {
    const intptr_t object = Self(receiver);
    // The card goes first, so the chart's own menu marks are set after whatever the card did, and
    // the card's answer is still what is returned.
    const intptr_t answer = SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    if (!InEditMode(object)) return answer;
    const ChartTextStyle name = FieldsOf(object)->textStyles[kNameStyle];
    PluginCall(object, kHostUpdateFontMenu, 1, name.font);
    PluginCall(object, kHostUpdateStyleMenu, 1, name.style);
    PluginCall(object, kHostUpdateSizeMenu, 1, name.size, 0);
    PluginCall(object, kHostSetMenuItemEnabled, MenuNumberOf(object, kStyleMenu), MenuNumberOf(object, kColorItem), 1);
    return answer;
}

// (menu number, item number): a change goes to all six text styles.
QRV_PLUGIN_HANDLER(ChartMenuCommand) {
    const intptr_t object = Self(receiver);
    const auto menu = static_cast<int16_t>(a1);
    const auto item = static_cast<int16_t>(a2);
    if (!InEditMode(object)) return SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    // This is a copy, so the branches below work from the style as it was before the command.
    const ChartTextStyle name = FieldsOf(object)->textStyles[kNameStyle];
    if (menu == MenuNumberOf(object, kFontMenu)) {
        uint8_t text[256] = {0};
        PluginCall(object, kHostMenuResourceItemText, 0, menu, item, Unit(text));
        uint16_t font = 0;
        PluginCall(object, kHostFontNumberFromName, 0, Unit(text), Unit(&font));
        SetAllTextStyles(object, &ChartTextStyle::font, font);
    } else if (menu == MenuNumberOf(object, kStyleMenu)) {
        if (item == MenuNumberOf(object, kColorItem)) {
            const int32_t color = PickChartColor(object, name.color);
            // A cancelled choice counts as handled: it returns before the redraw and the
            // data-changed message, and no style is touched.
            if (color < 0) return 0;
            SetAllTextStyles(object, &ChartTextStyle::color, static_cast<uint8_t>(color));
        } else if (item == kChooseFontItem) {
            const int32_t font = ChooseChartFont(object, FieldsOf(object)->textStyles[kChartTextStyle].font);
            if (font < 0) return 0;
            SetAllTextStyles(object, &ChartTextStyle::font, static_cast<uint16_t>(font));
        } else {
            // The new bits are worked out from the name's style alone and then given to every
            // style, so texts that differed before end up alike. Size below works the same way.
            const auto bits = PluginCall(object, kHostApplyStyleMenuItem, item, name.style);
            SetAllTextStyles(object, &ChartTextStyle::style, static_cast<uint8_t>(bits));
        }
    } else if (menu == MenuNumberOf(object, kSizeMenu)) {
        const auto size = PluginCall(object, kHostSizeForSizeMenuItem, item, name.size, 0);
        SetAllTextStyles(object, &ChartTextStyle::size, static_cast<uint8_t>(size));
    } else {
        return SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    }
    // Only the branches that set a style arrive here; cancelled choices and foreign menus have
    // already returned.
    PostRedraw(object);
    return SendToCardObject(object, msgSetDataChanged, 1);
}

}  // namespace qrvchart
