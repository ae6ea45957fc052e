// plugins/cardobjects/qrvshp_p/shape_properties.cpp: the shape's thirteen
// own properties through the host's property adapters; every other property
// is the card object's.
#include "plugins/cardobjects/qrvshp_p/shape_object.h"
#include "plugins/common/own_properties.h"

namespace qrvshp {
namespace {

constexpr int16_t kScriptErrorNeedBoolean = 10;
// Raised for an own property that is given an index, as none of them has parts to pick from.
constexpr int16_t kScriptErrorBadModifier = 11;
// Not raised here but handed to the enum adapter along with the table of kinds.
constexpr int16_t kScriptErrorNeedKind = 18;

// The adapters' name table: a name, then its code; a null name ends it.
struct KindName {
    const char* name;
    int16_t code;
};
// Setting and getting share this table, so a kind reads back under the name that set it: "oval"
// stores 2, and 2 gives "oval". The closing row's code equals kRectangle, so only the null name
// can mark the end.
constexpr KindName kKindNames[] = {
    {"rectangle", kRectangle},
    {"roundrect", kRoundRect},
    {"oval", kOval},
    {"upline", kUpLine},
    {"downline", kDownLine},
    {"horizontalline", kHorizontalLine},
    {"verticalline", kVerticalLine},
    {nullptr, 0},
};

// Turns an atom into its place in propertyAtoms, which is its ShapeProperty value because
// KLVOINSTALL filled the slots that way. A negative result means the property is not the shape's
// own.
int Own(intptr_t atom) { return OwnProperty(ClassData()->propertyAtoms, atom); }
// Returns only when no failure frame is pushed.
void Raise(intptr_t object, int16_t code) { PluginCall(object, kHostRaiseFailure, code); }

// Everything but kPropStartArrow yields the end bit, so call it only for the two arrow properties.
uint8_t ArrowBit(int property) { return property == kPropStartArrow ? kStartArrow : kEndArrow; }

// Both arrows live in one byte, so one is changed while the other is kept. With arrows at 1,
// turning the end arrow on gives 1 | 2 = 3; turning the start arrow off then gives 3 & ~1 = 2.
void SetArrow(intptr_t object, int property, intptr_t value) {
    uint8_t on = 0;
    if (PluginCall(object, kHostGetValueBoolean, value, Unit(&on)) == 0) {
        Raise(object, kScriptErrorNeedBoolean);
        // Raise can come back, and without this return the untouched zero in "on" would switch the
        // arrow off.
        return;
    }
    const auto arrows = static_cast<uint8_t>(Send(object, msgGetArrows));
    const uint8_t bit = ArrowBit(property);
    const auto changed = static_cast<uint8_t>(on != 0 ? arrows | bit : arrows & ~bit);
    // Setting an arrow to the state it already has sends nothing, so the setter does no work for
    // it.
    if (changed != arrows) Send(object, msgSetArrows, changed);
}

// A value that is not four numbers leaves the shape as it was.
void SetEndpoints(intptr_t object, intptr_t value) {
    // ShapeEndpoints has the layout of a rectangle, so the host can fill it directly: 10, 20, 30,
    // 40 becomes first point v 10, h 20 and second point v 30, h 40.
    ShapeEndpoints points{};
    if (PluginSuiteCall(object, kHostTvalSuite, kTvalGetRect, value, Unit(&points)) == 0) return;
    Send(object, msgSetEndpoints, Unit(&points));
}

}  // namespace

// (atom, value, index)
QRV_PLUGIN_HANDLER(ShapeSetProperty) {
    const intptr_t object = Self(receiver);
    const int property = Own(a1);
    if (property < 0) return SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    // Tested before the switch, so an index is refused for each own property. The getter tests it
    // only for arrows and endpoints and leaves the rest to the adapters.
    if (HasIndex(a3)) {
        Raise(object, kScriptErrorBadModifier);
        // The result is 1 even after a failure, because the property is the shape's and must not
        // go on to the card object.
        return 1;
    }
    switch (property) {
    case kPropPattern: Lang(object, kLangSetIntegerProperty, object, msgSetPattern, a2, a3); break;
    case kPropLinePattern: Lang(object, kLangSetIntegerProperty, object, msgSetLinePattern, a2, a3); break;
    case kPropLineSize: Lang(object, kLangSetIntegerProperty, object, msgSetLineSize, a2, a3); break;
    // Colours are set through the colour adapter but read back through the integer one, so a
    // script gets the stored number.
    case kPropLineColor: Lang(object, kLangSetColorProperty, object, msgSetForeColor, a2, a3); break;
    case kPropHiliteColor: Lang(object, kLangSetColorProperty, object, msgSetShapeHiliteColor, a2, a3); break;
    case kPropAutoHilite: Lang(object, kLangSetBooleanProperty, object, msgSetAutoHilite, a2, a3); break;
    case kPropFilled: Lang(object, kLangSetBooleanProperty, object, msgSetFilled, a2, a3); break;
    case kPropNoEvents: Lang(object, kLangSetBooleanProperty, object, msgSetNoEvents, a2, a3); break;
    case kPropShowName: Lang(object, kLangSetBooleanProperty, object, msgSetShowName, a2, a3); break;
    case kPropStyle:
        Lang(object, kLangSetEnumProperty, object, msgSetStyle, a2, a3, Unit(kKindNames), 0, kScriptErrorNeedKind);
        break;
    case kPropStartArrow:
    case kPropEndArrow: SetArrow(object, property, a2); break;
    // Only kPropEndpoints is left here. A new property without a case of its own would be treated
    // as endpoints.
    default: SetEndpoints(object, a2); break;
    }
    return 1;
}

// (atom, index)
QRV_PLUGIN_HANDLER(ShapeGetProperty) {
    const intptr_t object = Self(receiver);
    const int property = Own(a1);
    if (property < 0) return SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    switch (property) {
    case kPropPattern: Lang(object, kLangGetIntegerProperty, object, msgGetPattern, a2); break;
    case kPropLinePattern: Lang(object, kLangGetIntegerProperty, object, msgGetLinePattern, a2); break;
    case kPropLineSize: Lang(object, kLangGetIntegerProperty, object, msgGetLineSize, a2); break;
    case kPropLineColor: Lang(object, kLangGetIntegerProperty, object, msgGetForeColor, a2); break;
    case kPropHiliteColor: Lang(object, kLangGetIntegerProperty, object, msgGetShapeHiliteColor, a2); break;
    case kPropAutoHilite: Lang(object, kLangGetBooleanProperty, object, msgGetAutoHilite, a2); break;
    case kPropFilled: Lang(object, kLangGetBooleanProperty, object, msgGetFilled, a2); break;
    case kPropNoEvents: Lang(object, kLangGetBooleanProperty, object, msgGetNoEvents, a2); break;
    case kPropShowName: Lang(object, kLangGetBooleanProperty, object, msgGetShowName, a2); break;
    case kPropStyle: Lang(object, kLangGetEnumProperty, object, msgGetStyle, a2, Unit(kKindNames)); break;
    case kPropStartArrow:
    case kPropEndArrow: {
        if (HasIndex(a2)) {
            Raise(object, kScriptErrorBadModifier);
            return 1;
        }
        // The mask leaves 0, 1 or 2, so the comparison is needed to get a plain yes or no for the
        // host.
        const bool on = (Send(object, msgGetArrows) & ArrowBit(property)) != 0;
        // The answer is written into the host's accumulator; the handler's own result says only
        // that the property was handled.
        PluginCall(object, kHostSetValueBoolean, on ? 1 : 0, PluginCall(object, kHostGetAccumulator), 1);
        break;
    }
    default: {
        if (HasIndex(a2)) {
            Raise(object, kScriptErrorBadModifier);
            return 1;
        }
        ShapeEndpoints points{};
        // The getter message fills the local points, which are then handed to the host as a
        // rectangle, the reverse of SetEndpoints.
        Send(object, msgGetEndpoints, Unit(&points));
        PluginSuiteCall(object, kHostTvalSuite, kTvalSetRect, Unit(&points), PluginCall(object, kHostGetAccumulator),
                        1);
        break;
    }
    }
    return 1;
}

}  // namespace qrvshp
