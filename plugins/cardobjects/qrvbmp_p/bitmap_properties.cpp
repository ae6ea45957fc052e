// plugins/cardobjects/qrvbmp_p/bitmap_properties.cpp: the bitmap's fifteen
// properties through the host's property adapters, the colour depth, and
// the label's text properties as properties of the element "label"; every
// other property is the card object's.
#include "plugins/cardobjects/qrvbmp_p/bitmap_object.h"
#include "plugins/common/chunk_link.h"
#include "plugins/common/own_properties.h"

namespace qrvbmp {
namespace {

// The adapters' name tables: a name, then its code; a null name ends them.
struct CodeName {
    const char* name;
    int16_t code;
};
constexpr CodeName kStyleNames[] = {
    {"transparent", kTransparent}, {"opaque", kOpaque}, {"rectangle", kRectangle},
    {"shadow", kShadow},           {"gray", kShadow},   {nullptr, 0},
};
// The first name of each code is the one it reads as.
constexpr CodeName kInkNames[] = {
    {"none", 0},      {"transparent", 36}, {"blend", 32}, {"add", 33},    {"addpin", 33},
    {"subtract", 35}, {"subpin", 35},      {"invert", 4}, {"notcopy", 4}, {"lighter", 37},
    {"admax", 37},    {"darker", 39},      {"admin", 39}, {nullptr, 0},
};

int Own(intptr_t atom) { return OwnProperty(ClassData()->propertyAtoms, atom); }

void SetColorDepth(intptr_t object, intptr_t value) {
    const auto code = static_cast<int16_t>(PluginSuiteCall(object, kHostTvalSuite, kTvalGetColorDepth, value));
    if (code == kDepthDyuv) {
        Raise(object, kScriptErrorBadDepth);
        return;
    }
    if (code < 0) return;
    if (code != static_cast<int16_t>(SendTo(object, FieldsOf(object)->paintLayer, msgGetColorDepth))) {
        ChangeLayerDepth(object, code);
    }
}

void GetColorDepth(intptr_t object) {
    const auto code = static_cast<int16_t>(SendTo(object, FieldsOf(object)->paintLayer, msgGetColorDepth));
    const intptr_t name = Misc(object, kMiscDepthCodeName, code);
    const intptr_t accumulator = PluginCall(object, kHostGetAccumulator);
    PluginCall(object, kHostSetValuePascalText, name, accumulator, 1);
}

// The text properties the bitmap and its label element share; false for
// any other. The label element's back colour is the label's alone.
bool SetTextProperty(intptr_t object, int property, intptr_t value, intptr_t index, bool element) {
    switch (property) {
    case kPropTextStyle: Lang(object, kLangSetTextStyleProperty, object, msgSetFontFace, value, index); return true;
    case kPropTextFont: Lang(object, kLangSetFontProperty, object, msgSetFontNumber, value, index); return true;
    case kPropTextSize: Lang(object, kLangSetIntegerProperty, object, msgSetFontSize, value, index); return true;
    case kPropTextColor: Lang(object, kLangSetColorProperty, object, msgSetLabelTextColor, value, index); return true;
    case kPropTextAlign: Lang(object, kLangSetTextAlignProperty, object, msgSetTextJustify, value, index); return true;
    case kPropBackColor:
        Lang(object, kLangSetColorProperty, object, element ? msgSetRunBackColor : msgSetBackColor, value, index);
        return true;
    default: return false;
    }
}

bool GetTextProperty(intptr_t object, int property, intptr_t index, bool element) {
    switch (property) {
    case kPropTextStyle: Lang(object, kLangGetTextStyleProperty, object, msgGetFontFace, index); return true;
    case kPropTextFont: Lang(object, kLangGetFontProperty, object, msgGetFontNumber, index); return true;
    case kPropTextSize: Lang(object, kLangGetIntegerProperty, object, msgGetFontSize, index); return true;
    case kPropTextColor: Lang(object, kLangGetColorProperty, object, msgGetLabelTextColor, index); return true;
    case kPropTextAlign: Lang(object, kLangGetTextAlignProperty, object, msgGetTextJustify, index); return true;
    case kPropBackColor:
        Lang(object, kLangGetColorProperty, object, element ? msgGetRunBackColor : msgGetBackColor, index);
        return true;
    default: return false;
    }
}

// The chunk list names the element "label" first. A host that did not
// register the word answers 0, the index of another chunk name: nothing
// matches then.
bool NamesLabel(intptr_t object, intptr_t chunkList) {
    if (ClassData()->labelWord <= 0) return false;
    ChunkLink link{-1, 0, 0, 0, 0, 0};
    return GetChunkLink(object, chunkList, 0, &link) && link.name == ClassData()->labelWord;
}

}  // namespace

// (atom, value, index)
QRV_PLUGIN_HANDLER(BitmapSetProperty) {
    const intptr_t object = Self(receiver);
    const int property = Own(a1);
    if (property < 0) return SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    if (HasIndex(a3)) {
        // The raise returns only when no frame is pushed: nothing changes then.
        Raise(object, kScriptErrorBadModifier);
        return 1;
    }
    if (SetTextProperty(object, property, a2, a3, false)) return 1;
    switch (property) {
    case kPropForeColor:
    case kPropInkColor: Lang(object, kLangSetColorProperty, object, msgSetForeColor, a2, a3); break;
    case kPropInkEffect:
        Lang(object, kLangSetEnumProperty, object, msgSetInkEffect, a2, a3, Unit(kInkNames), 0, kScriptErrorNeedStyle);
        break;
    case kPropStyle:
        Lang(object, kLangSetEnumProperty, object, msgSetStyle, a2, a3, Unit(kStyleNames), 0, kScriptErrorNeedStyle);
        break;
    case kPropScaleToFit:
    case kPropAutoAlign: Lang(object, kLangSetBooleanProperty, object, msgSetScaleToFit, a2, a3); break;
    case kPropAutoResize: Lang(object, kLangSetBooleanProperty, object, msgSetAutoResize, a2, a3); break;
    case kPropShowName: Lang(object, kLangSetBooleanProperty, object, msgSetShowName, a2, a3); break;
    default: SetColorDepth(object, a2); break;
    }
    return 1;
}

// (atom, index)
QRV_PLUGIN_HANDLER(BitmapGetProperty) {
    const intptr_t object = Self(receiver);
    const int property = Own(a1);
    if (property < 0) return SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    if (GetTextProperty(object, property, a2, false)) return 1;
    switch (property) {
    case kPropForeColor:
    case kPropInkColor: Lang(object, kLangGetColorProperty, object, msgGetForeColor, a2); break;
    case kPropInkEffect: Lang(object, kLangGetEnumProperty, object, msgGetInkEffect, a2, Unit(kInkNames)); break;
    case kPropStyle: Lang(object, kLangGetEnumProperty, object, msgGetStyle, a2, Unit(kStyleNames)); break;
    case kPropScaleToFit:
    case kPropAutoAlign: Lang(object, kLangGetBooleanProperty, object, msgGetScaleToFit, a2); break;
    case kPropAutoResize: Lang(object, kLangGetBooleanProperty, object, msgGetAutoResize, a2); break;
    case kPropShowName: Lang(object, kLangGetBooleanProperty, object, msgGetShowName, a2); break;
    default:
        if (HasIndex(a2)) {
            Raise(object, kScriptErrorBadModifier);
            return 1;
        }
        GetColorDepth(object);
        break;
    }
    return 1;
}

// (atom, value, index, chunk list)
QRV_PLUGIN_HANDLER(BitmapSetElementProperty) {
    const intptr_t object = Self(receiver);
    if (!NamesLabel(object, a4)) return 0;
    const int property = Own(a1);
    if (property < 0) return 0;
    return SetTextProperty(object, property, a2, a3, true) ? 1 : 0;
}

// (atom, index, chunk list)
QRV_PLUGIN_HANDLER(BitmapGetElementProperty) {
    const intptr_t object = Self(receiver);
    if (!NamesLabel(object, a3)) return 0;
    const int property = Own(a1);
    if (property < 0) return 0;
    return GetTextProperty(object, property, a2, true) ? 1 : 0;
}

}  // namespace qrvbmp
