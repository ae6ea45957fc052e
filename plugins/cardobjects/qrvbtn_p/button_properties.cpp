// plugins/cardobjects/qrvbtn_p/button_properties.cpp: the button's four own
// properties through the host's property adapters; every other property is
// the card object's.
#include <cmath>

#include "plugins/cardobjects/qrvbtn_p/button_object.h"
#include "plugins/common/own_properties.h"

namespace qrvbtn {
namespace {

constexpr int16_t kScriptErrorBadModifier = 11;
constexpr int16_t kScriptErrorNeedStyle = 18;

// The adapters' name tables: a name, then its code; a null name ends them.
struct StyleName {
    const char* name;
    int16_t code;
};
constexpr StyleName kSetNames[] = {
    {"transparent", kTransparent},
    {"opaque", kOpaque},
    {"rectangle", kRectangle},
    {"shadow", kRectangle},
    {"checkbox", kCheckBox},
    {"radiobutton", kRadioButton},
    {"gray", kGray},
    {"grey", kGray},
    {"native", kNative},
    {"default", kDefault},
    {nullptr, 0},
};
constexpr StyleName kGetNames[] = {
    {"transparent", kTransparent}, {"opaque", kOpaque},           {"rectangle", kRectangle},
    {"checkBox", kCheckBox},       {"radioButton", kRadioButton}, {"gray", kGray},
    {"native", kNative},           {"default", kDefault},         {nullptr, 0},
};

int Own(intptr_t atom) { return OwnProperty(ClassData()->propertyAtoms, atom); }

// A number is the id (a real one truncated towards zero); a text names an
// 'ICON' along the resource chain, and an unknown name changes nothing.
void SetIcon(intptr_t object, intptr_t value) {
    if (PluginSuiteCall(object, kHostTvalSuite, kTvalMakeNumeric, value) != 0) {
        double number = 0;
        PluginCall(object, kHostGetValueReal, value, Unit(&number));
        const double truncated = std::trunc(number);
        const double clamped = truncated < INT32_MIN ? INT32_MIN : truncated > INT32_MAX ? INT32_MAX : truncated;
        Send(object, msgSetIcon, static_cast<int32_t>(clamped));
        return;
    }
    uint8_t name[256] = {0};
    PluginSuiteCall(object, kHostTvalSuite, kTvalGetPascalText, value, Unit(name), 255);
    int16_t id = 0;
    if (PluginSuiteCall(object, kHostMiscSuite, kMiscFindNamedResource, kIconResourceType, Unit(name), Unit(&id)) !=
        0) {
        Send(object, msgSetIcon, id);
    }
}

}  // namespace

// (atom, value, index)
QRV_PLUGIN_HANDLER(ButtonSetProperty) {
    const intptr_t object = Self(receiver);
    const int property = Own(a1);
    if (property < 0) return SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    if (HasIndex(a3)) {
        // The raise returns only when no frame is pushed: nothing changes then.
        PluginCall(object, kHostRaiseFailure, kScriptErrorBadModifier);
        return 1;
    }
    switch (property) {
    case kPropAutoHilite: Lang(object, kLangSetBooleanProperty, object, msgSetAutoHilite, a2, a3); break;
    case kPropShowName: Lang(object, kLangSetBooleanProperty, object, msgSetShowName, a2, a3); break;
    case kPropIcon: SetIcon(object, a2); break;
    default:
        Lang(object, kLangSetEnumProperty, object, msgSetStyle, a2, a3, Unit(kSetNames), 0, kScriptErrorNeedStyle);
        break;
    }
    return 1;
}

// (atom, index)
QRV_PLUGIN_HANDLER(ButtonGetProperty) {
    const intptr_t object = Self(receiver);
    const int property = Own(a1);
    if (property < 0) return SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    switch (property) {
    case kPropAutoHilite: Lang(object, kLangGetBooleanProperty, object, msgGetAutoHilite, a2); break;
    case kPropShowName: Lang(object, kLangGetBooleanProperty, object, msgGetShowName, a2); break;
    case kPropIcon: Lang(object, kLangGetIntegerProperty, object, msgGetIcon, a2); break;
    default: Lang(object, kLangGetEnumProperty, object, msgGetStyle, a2, Unit(kGetNames)); break;
    }
    return 1;
}

}  // namespace qrvbtn
