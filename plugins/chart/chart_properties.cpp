// plugins/chart/chart_properties.cpp: the chart's object properties, which it
// answers by the atoms its names were registered under; every other atom
// goes to the card object. A getter leaves its value in the Accumulator.
#include <cstring>
#include <string>
#include <vector>

#include "plugins/chart/chart_object.h"

namespace qrvchart {
namespace {

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

// Types of script values as the host reports them.
constexpr intptr_t kValueTextType = 0;
constexpr intptr_t kValueIntegerType = 2;
constexpr intptr_t kValueSliceType = 4;
constexpr intptr_t kValueUnsignedType = 6;

}  // namespace

// The position in the class data's atom list is the property number itself, so that list must keep
// the order of the kProp constants. Without class data no atom is recognised, and both handlers
// then pass the request on to the card object.
int PropertyOf(intptr_t atom) {
    const ChartClassData* data = ChartClassDataOf(ChartClassRecord());
    if (data == nullptr) return -1;
    for (int k = 0; k < kPropertyCount; ++k) {
        if (data->propertyAtoms[k] == static_cast<uint32_t>(atom)) return k;
    }
    return -1;
}

// A table held in the class data takes precedence over the built-in one. Getters and setters both
// come through here, so a name that is answered can be set again.
const ValueName* Table(ValueTable table) {
    const ChartClassData* data = ChartClassDataOf(ChartClassRecord());
    return data != nullptr && data->valueTables[table] != nullptr ? data->valueTables[table] : ValueNames(table);
}

intptr_t Accumulator(intptr_t object) { return PluginCall(object, kHostGetAccumulator); }

void ResultInteger(intptr_t object, int32_t value) {
    PluginCall(object, kHostSetValueInteger, value, Accumulator(object), 1);
}
void ResultBoolean(intptr_t object, bool value) {
    PluginCall(object, kHostSetValueBoolean, value ? 1 : 0, Accumulator(object), 1);
}
// The text travels in a host handle that this function makes and frees itself, after the host has
// been asked to take a copy. A failed allocation raises and leaves the Accumulator unset.
void ResultText(intptr_t object, const std::string& text) {
    HostHandle handle = NewHandle(object, static_cast<int32_t>(text.size()));
    if (handle == 0) {
        RaiseChartError(object, kChartErrorPropertyFailed);
        return;
    }
    if (!text.empty()) std::memcpy(HandleBytes(handle), text.data(), text.size());
    PluginCall(object, kHostSetValueTextCopy, handle, Accumulator(object), 1);
    FreeHandle(object, handle);
}

// A slice counts as text as well; a caller that tested only for the text type would refuse it.
bool IsText(intptr_t object, intptr_t value) {
    const intptr_t type = PluginCall(object, kHostGetValueType, value);
    return type == kValueTextType || type == kValueSliceType;
}

// The value's text, whatever its length.
std::string ValueText(intptr_t object, intptr_t value) {
    intptr_t text = 0;
    intptr_t companion = 0;
    intptr_t container = 0;
    // The handle form is tried first because it carries any length. The Pascal form below is the
    // fallback and can hold no more than 255 bytes, its length being the first byte.
    if (PluginCall(object, kHostGetValueTextHandle, value, Unit(&text), Unit(&companion), Unit(&container)) != 0) {
        const int32_t size = HandleSize(object, text);
        if (size <= 0) return {};
        return std::string(reinterpret_cast<const char*>(HandleBytes(text)), static_cast<size_t>(size));
    }
    uint8_t pascal[256] = {0};
    PluginCall(object, kHostGetValuePascalText, value, Unit(pascal));
    return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
}

bool ValueInteger(intptr_t object, intptr_t value, int32_t* out) {
    return PluginCall(object, kHostGetValueInteger, value, Unit(out)) != 0;
}

// A table value, or -1: an integer, or a text the player reads as one,
// counts as itself when numbers are allowed; else a text names its value.
int32_t ValueFromNameOrNumber(intptr_t object, intptr_t value, const ValueName* table, bool numbersAllowed) {
    const intptr_t type = PluginCall(object, kHostGetValueType, value);
    // An integer is never looked up by name: with numbers not allowed it fails at once. With
    // numbers allowed a negative one comes back as itself, which callers that test for below zero
    // treat like a missing value.
    if (type == kValueIntegerType || type == kValueUnsignedType) {
        int32_t number = 0;
        if (numbersAllowed && ValueInteger(object, value, &number)) return number;
        return -1;
    }
    if (type != kValueTextType && type != kValueSliceType) return -1;
    const std::string text = ValueText(object, value);
    // Longer texts skip the number reading and go straight to the table. With numbers allowed,
    // "12" gives 12; without them it counts only if the table has an entry of that name.
    if (numbersAllowed && text.size() <= 255) {
        int32_t number = 0;
        if (PluginCall(object, kHostTextToInteger, Unit(text.data()), static_cast<intptr_t>(text.size()), Unit(&number)) !=
            0) {
            return number;
        }
    }
    return ValueOfName(table, text);
}

// Used for colours and text styles, while PartChanged serves the settings block. Callers invoke
// either one only after a stored value really differs, so setting a property to what it already
// holds causes no redraw.
void DataChanged(intptr_t object) {
    SendToCardObject(object, msgSetDataChanged, 1);
    PostRedraw(object);
}
void PartChanged(intptr_t object) {
    SendToCardObject(object, msgSetPartChanged, 1);
    PostRedraw(object);
}

uint8_t* Settings(intptr_t object) { return FieldsOf(object)->settings; }

// The colour index of a colour value; raises when it is none.
uint8_t ColorIndexOf(intptr_t object, intptr_t value) {
    const int32_t code = ValueFromNameOrNumber(object, value, Table(kColorNames), true);
    if (code < 0) {
        RaiseScriptError(object, kErrorColorNeeded);
        return 0;
    }
    // A code outside the table has no colour of its own and reads as black.
    ColorRgb rgb{0, 0, 0};
    ChartColorToRgb(code, &rgb);
    // What gets stored is the index of the nearest colour, not the code the script gave. The
    // colour getters answer that index, so a script can read back a different number from the one
    // it set.
    return static_cast<uint8_t>(NearestColorIndex(object, rgb));
}

namespace {

// Sets the same byte of all six text styles; answers whether any changed.
template <typename Field>
bool SetAllStyles(intptr_t object, Field ChartTextStyle::*field, Field value) {
    // Every style is written even after the first difference is found; the flag only tells the
    // caller whether to announce a change.
    bool changed = false;
    for (ChartTextStyle& style : FieldsOf(object)->textStyles) {
        changed |= style.*field != value;
        style.*field = value;
    }
    return changed;
}

// The settings byte of each named-value property, and its table.
struct NamedSetting {
    int property;
    size_t offset;
    ValueTable table;
};
constexpr NamedSetting kNamedSettings[] = {
    {kPropStyle, kStyle, kStyleNames},
    {kPropChartStyle, kChartStyle, kChartStyleNames},
    {kPropEffect, kEffect, kEffectNames},
    {kPropBarStyle, kBarStyle, kBarStyleNames},
    {kPropBarOrientation, kBarOrientation, kOrientationNames},
    {kPropPointStyle, kPointStyle, kPointStyleNames},
    {kPropPieStyle, kPieStyle, kPieStyleNames},
};
// A null answer is the normal case for other properties: GetProperty and SetProperty then try the
// flags and after them their own switch. A property placed in this table therefore never reaches a
// case in the switch.
const NamedSetting* NamedSettingOf(int property) {
    for (const NamedSetting& setting : kNamedSettings) {
        if (setting.property == property) return &setting;
    }
    return nullptr;
}

struct FlagSetting {
    int property;
    size_t offset;
};
constexpr FlagSetting kFlagSettings[] = {
    {kPropBarAutowidth, kBarAutowidth},
    {kPropAutoScale, kAutoScale},
    {kPropShowName, kShowName},
    {kPropRoundValues, kRoundValues},
};
// The bytes found here are plain truth values: the setter stores 0 or 1, and the getter takes
// anything other than 0 as true.
const FlagSetting* FlagSettingOf(int property) {
    for (const FlagSetting& setting : kFlagSettings) {
        if (setting.property == property) return &setting;
    }
    return nullptr;
}

// The name list of a property: its handles and how many.
HostHandle* NameListOf(intptr_t object, int property, int* count) {
    // The result points into the object's own fields, so a caller can replace a handle through it.
    // The info list is as long as the column names. An unknown property gives a count of 0, which
    // keeps the callers' loops from touching the null pointer.
    ChartFields* fields = FieldsOf(object);
    switch (property) {
    case kPropRowNames: *count = kRowNameCount; return fields->rowNames;
    case kPropColNames: *count = kColumnNameCount; return fields->colNames;
    case kPropInfo: *count = kColumnNameCount; return fields->colInfos;
    default: *count = 0; return nullptr;
    }
}

// Each slot gives one line, also when it is empty, so a line's position stays the slot's number:
// names A, none and C give "A", an empty line and "C". No return follows the last slot.
std::string NameListText(intptr_t object, int property) {
    int count = 0;
    NameListOf(object, property, &count);
    std::string text;
    for (int k = 0; k < count; ++k) {
        int ignored = 0;
        text += NameText(object, NameListOf(object, property, &ignored)[k]);
        if (k + 1 < count) text += '\r';
    }
    return text;
}

// Line k of the text goes to slot k, and slots beyond the last line are emptied. Lines beyond the
// last slot are dropped. Only slots whose text differs get a new handle.
void SetNameList(intptr_t object, int property, const std::string& text) {
    int count = 0;
    NameListOf(object, property, &count);
    bool changed = false;
    size_t at = 0;
    for (int k = 0; k < count; ++k) {
        std::string line;
        // After the last line the position lies one past the end, which marks the text as used up.
        // For "A\rB", of size 3, it goes 0, 2, 4, and from 4 on the slots get empty lines.
        if (at <= text.size()) {
            size_t end = text.find('\r', at);
            if (end == std::string::npos) end = text.size();
            line = text.substr(at, end - at);
            at = end + 1;
        }
        if (line.size() > kNameLineLimit) line.resize(kNameLineLimit);
        int ignored = 0;
        const HostHandle old = NameListOf(object, property, &ignored)[k];
        // An equal text keeps its handle, and an empty line over an empty slot counts as equal
        // too. An empty line over a named slot goes on and stores 0 as its handle.
        if (line == NameText(object, old) && (old != 0 || line.empty())) continue;
        HostHandle name = 0;
        if (!line.empty()) {
            // The new handle is made while the old one is still in place, so a failed allocation
            // leaves this slot with its former name.
            name = NewNameHandle(object, line.data(), line.size());
            if (name == 0) {
                RaiseChartError(object, kChartErrorPropertyFailed);
                return;
            }
        }
        // The slot is switched over before the old handle is freed, so it never refers to a freed
        // one.
        NameListOf(object, property, &ignored)[k] = name;
        FreeHandle(object, old);
        changed = true;
    }
    if (!changed) return;
    Send(object, msgSetDataChanged, 1);
    PostRedraw(object);
    // Only row names go further: the settings also keep the number of the last named row, counted
    // from 1. Names in rows 1 and 4 give 4, and no names at all give 0. Gaps count, so this is not
    // the number of names.
    if (property != kPropRowNames) return;
    uint8_t last = 0;
    for (int k = 0; k < kRowNameCount; ++k) {
        if (FieldsOf(object)->rowNames[k] != 0) last = static_cast<uint8_t>(k + 1);
    }
    if (Settings(object)[kRowNameCountByte] != last) {
        Settings(object)[kRowNameCountByte] = last;
        PartChanged(object);
    }
}

// Each limit is kept twice, as the text the getter answers and as the real used in comparisons.
// Both are written together after the checks, so a refused value leaves the old pair whole.
void SetLimit(intptr_t object, intptr_t value, bool isMin) {
    double real = 0;
    if (PluginCall(object, kHostGetValueReal, value, Unit(&real)) == 0) {
        RaiseScriptError(object, kErrorNumberNeeded);
        return;
    }
    uint8_t text[256] = {0};
    PluginCall(object, kHostRealToText, Unit(&real), Unit(text));
    const size_t textOffset = isMin ? kYMinText : kYMaxText;
    const size_t length = SettingsTextLength(Settings(object), textOffset, kLimitTextSize);
    // Sameness is judged on the host's written form, not on the reals, so two numbers that are
    // written alike count as no change.
    if (length == text[0] && std::memcmp(Settings(object) + textOffset, text + 1, length) == 0) return;
    // Equal limits are accepted: with a maximum of 100, a minimum of 100 passes and 101 raises. A
    // script that moves both limits upward past the old maximum therefore has to set the maximum
    // first.
    if (isMin && !(SettingsReal(Settings(object), kYMax) >= real)) {
        RaiseChartError(object, kChartErrorMinAboveMax);
        return;
    }
    if (!isMin && real < SettingsReal(Settings(object), kYMin)) {
        RaiseChartError(object, kChartErrorMaxBelowMin);
        return;
    }
    SetSettingsText(Settings(object), textOffset, kLimitTextSize, reinterpret_cast<const char*>(text + 1), text[0]);
    SetSettingsReal(Settings(object), isMin ? kYMin : kYMax, real);
    PartChanged(object);
}

// A settings byte whose name comes back empty raises an error rather than answering an empty text.
void GetNamedSetting(intptr_t object, const NamedSetting& setting) {
    const char* name = NameForValue(Table(setting.table), Settings(object)[setting.offset]);
    if (*name == '\0') {
        RaiseChartError(object, kChartErrorPropertyFailed);
        return;
    }
    ResultText(object, name);
}

void SetNamedSetting(intptr_t object, const NamedSetting& setting, intptr_t value) {
    // Numbers are not allowed here, so a script has to give the name and cannot set the raw byte.
    const int32_t v = ValueFromNameOrNumber(object, value, Table(setting.table), false);
    if (v < 0) {
        if (setting.property == kPropStyle) {
            RaiseScriptError(object, kErrorStyleNeeded);
        } else {
            RaiseChartError(object, kChartErrorBadValue);
        }
        return;
    }
    // The style goes through its own function because it changes more than its byte: the name's
    // colour and the plot area follow it.
    if (setting.property == kPropStyle) {
        if (SetChartStyleValue(object, static_cast<uint8_t>(v))) PartChanged(object);
        return;
    }
    uint8_t* settings = Settings(object);
    if (settings[setting.offset] == static_cast<uint8_t>(v)) return;
    settings[setting.offset] = static_cast<uint8_t>(v);
    // Choosing another chart style drops all highlight bits. Setting the style already in force
    // returned above and keeps them.
    if (setting.property == kPropChartStyle) std::memset(settings + kHiliteBits, 0, kHiliteBytes);
    PartChanged(object);
}

// True means the request was dealt with, even if an error was raised on the way. False makes the
// handler pass it on to the card object, so a new property needs a case here or an entry in one of
// the tables.
bool GetProperty(intptr_t object, int property) {
    const ChartFields* fields = FieldsOf(object);
    const ChartTextStyle& chartStyle = fields->textStyles[kChartTextStyle];
    if (const NamedSetting* named = NamedSettingOf(property)) {
        GetNamedSetting(object, *named);
        return true;
    }
    if (const FlagSetting* flag = FlagSettingOf(property)) {
        ResultBoolean(object, fields->settings[flag->offset] != 0);
        return true;
    }
    switch (property) {
    case kPropForeColor: ResultInteger(object, fields->elementColors[kForeColor]); return true;
    case kPropBackColor: ResultInteger(object, fields->settings[kBackColor]); return true;
    case kPropTextColor: ResultInteger(object, chartStyle.color); return true;
    case kPropTextSize: ResultInteger(object, chartStyle.size); return true;
    case kPropTextFont: {
        uint8_t name[256] = {0};
        PluginCall(object, kHostFontNameFromNumber, 0, chartStyle.font, Unit(name));
        ResultText(object, std::string(reinterpret_cast<const char*>(name + 1), name[0]));
        return true;
    }
    case kPropTextStyle: ResultText(object, StyleBitsToText(chartStyle.style)); return true;
    case kPropScale: return true;  // no value of its own: the result stays as it was
    case kPropYMin:
    case kPropYMax: {
        // Answers the stored text and not the real, so the script sees the limit as it was written
        // when it was set.
        const size_t offset = property == kPropYMin ? kYMinText : kYMaxText;
        const size_t length = SettingsTextLength(fields->settings, offset, kLimitTextSize);
        ResultText(object, std::string(reinterpret_cast<const char*>(fields->settings + offset), length));
        return true;
    }
    case kPropLineSize: ResultInteger(object, fields->settings[kLineSize]); return true;
    case kPropBarWidth:
        // The width is stored as 16 unsigned bits but answered as a signed number: a width set to
        // -1 is held as 65535 and reads as -1 again.
        ResultInteger(object, static_cast<int16_t>(SettingsU16(fields->settings, kBarWidth)));
        return true;
    case kPropRowNames:
    case kPropColNames: ResultText(object, NameListText(object, property)); return true;
    default: return false;
    }
}

// Follows the same rule as GetProperty: true also after a refused value, so that the card object
// is not asked to set a property that has already raised an error.
bool SetProperty(intptr_t object, int property, intptr_t value) {
    if (const NamedSetting* named = NamedSettingOf(property)) {
        SetNamedSetting(object, *named, value);
        return true;
    }
    if (const FlagSetting* flag = FlagSettingOf(property)) {
        uint8_t truth = 0;
        if (PluginCall(object, kHostGetValueBoolean, value, Unit(&truth)) == 0) {
            RaiseScriptError(object, kErrorBooleanNeeded);
            return true;
        }
        // Reduced to 0 or 1 first, so that the comparison with the stored byte is not misled by
        // another nonzero truth value.
        const uint8_t stored = truth != 0 ? 1 : 0;
        if (Settings(object)[flag->offset] == stored) return true;
        Settings(object)[flag->offset] = stored;
        PartChanged(object);
        return true;
    }
    switch (property) {
    case kPropForeColor: {
        const uint8_t index = ColorIndexOf(object, value);
        ChartFields* fields = FieldsOf(object);
        bool changed = false;
        for (int k = 0; k < kElementColorCount; ++k) {
            // Tick marks keep their own colour. The others all take the new one, though the getter
            // reads back only the foreground entry.
            if (k == kTickmarksColor) continue;
            changed |= fields->elementColors[k] != index;
            fields->elementColors[k] = index;
        }
        if (changed) DataChanged(object);
        return true;
    }
    case kPropBackColor: {
        const uint8_t index = ColorIndexOf(object, value);
        if (Settings(object)[kBackColor] == index) return true;
        Settings(object)[kBackColor] = index;
        PartChanged(object);
        return true;
    }
    case kPropTextColor:
        if (SetAllStyles(object, &ChartTextStyle::color, ColorIndexOf(object, value))) DataChanged(object);
        return true;
    case kPropTextFont: {
        if (!IsText(object, value)) {
            RaiseChartError(object, kChartErrorTextNeeded);
            return true;
        }
        std::string name = ValueText(object, value);
        // A Pascal text has a single length byte, so a longer name is cut to what that byte can
        // count.
        if (name.size() > 255) name.resize(255);
        uint8_t pascal[256];
        pascal[0] = static_cast<uint8_t>(name.size());
        std::memcpy(pascal + 1, name.data(), name.size());
        uint16_t font = 0;
        PluginCall(object, kHostFontNumberFromName, 0, Unit(pascal), Unit(&font));
        // The font is kept by number; the getter turns it back into a name through the host.
        if (SetAllStyles(object, &ChartTextStyle::font, font)) DataChanged(object);
        return true;
    }
    case kPropTextSize: {
        int32_t size = 0;
        if (!ValueInteger(object, value, &size)) {
            RaiseScriptError(object, kErrorNumberNeeded);
            return true;
        }
        if (SetAllStyles(object, &ChartTextStyle::size, static_cast<uint8_t>(size))) DataChanged(object);
        return true;
    }
    case kPropTextStyle: {
        if (!IsText(object, value)) {
            RaiseChartError(object, kChartErrorTextNeeded);
            return true;
        }
        const int bits = ParseTextStyleList(ValueText(object, value));
        // A negative result means the list could not be read as styles. Zero is a valid answer and
        // is stored like any other.
        if (bits < 0) {
            RaiseScriptError(object, kErrorStyleNeeded);
            return true;
        }
        if (SetAllStyles(object, &ChartTextStyle::style, static_cast<uint8_t>(bits))) DataChanged(object);
        return true;
    }
    case kPropYMin:
    case kPropYMax: SetLimit(object, value, property == kPropYMin); return true;
    case kPropLineSize: {
        int32_t size = 0;
        if (!ValueInteger(object, value, &size)) {
            RaiseScriptError(object, kErrorNumberNeeded);
            return true;
        }
        // A size that does not fit the byte is ignored without an error, and the old sizes stay.
        if (size < 0 || size > 255) return true;
        uint8_t* settings = Settings(object);
        bool changed = false;
        // One property drives six line sizes, while the getter reads only the first. The sizes of
        // tick marks and of the single series are left alone.
        for (size_t offset : {kLineSize, kBaselineLineSize, kHgridLineSize, kVgridLineSize, kOutlinesLineSize,
                              kPlotBorderLineSize}) {
            changed |= settings[offset] != size;
            settings[offset] = static_cast<uint8_t>(size);
        }
        if (changed) PartChanged(object);
        return true;
    }
    case kPropBarWidth: {
        int32_t width = 0;
        if (!ValueInteger(object, value, &width)) {
            RaiseScriptError(object, kErrorNumberNeeded);
            return true;
        }
        // Narrowed before the comparison, so that it is checked in the form in which it is stored.
        const auto stored = static_cast<uint16_t>(width);
        if (SettingsU16(Settings(object), kBarWidth) == stored) return true;
        SetSettingsU16(Settings(object), kBarWidth, stored);
        PartChanged(object);
        return true;
    }
    // The info list can be set here, but reading it is left to the card object.
    case kPropRowNames:
    case kPropColNames:
    case kPropInfo: SetNameList(object, property, ValueText(object, value)); return true;
    default: return false;
    }
}

}  // namespace

// Styles 0 and 3 set the name's colour index to 255, styles 1 and 2 set it to 0. Only style 0
// hides the plot area. Any other value changes the style byte alone. Nothing is announced from
// here: a caller that gets true has to do that, as SetNamedSetting does with PartChanged.
bool SetChartStyleValue(intptr_t object, uint8_t value) {
    uint8_t* settings = Settings(object);
    if (settings[kStyle] == value) return false;
    settings[kStyle] = value;
    ChartTextStyle& name = FieldsOf(object)->textStyles[kNameStyle];
    if (value == 0) {
        name.color = 255;
        settings[kShowPlotArea] = 0;
    } else if (value == 3) {
        name.color = 255;
        settings[kShowPlotArea] = 1;
    } else if (value == 1 || value == 2) {
        name.color = 0;
        settings[kShowPlotArea] = 1;
    }
    return true;
}

// (atom, modifier, and the player's further arguments)
QRV_PLUGIN_HANDLER(ChartGetProperty) {
    const intptr_t object = Self(receiver);
    const int property = PropertyOf(a1);
    if (property >= 0) {
        // These properties belong to the card object even though the chart knows their atoms. The
        // list differs from the setter's: info is passed on only when read, and scale only when
        // set.
        const bool mine = property != kPropHilite && property != kPropVisible && property != kPropPattern &&
                          property != kPropName && property != kPropInfo && property != kPropLocation &&
                          property != kPropLoc;
        if (mine) {
            // The modifier is the low 16 bits of the argument, read as signed. A negative value
            // means none was given; zero or more raises, since the chart's own properties take no
            // modifier.
            if (static_cast<int16_t>(a2) >= 0) {
                RaiseScriptError(object, kErrorModifier);
                return 1;
            }
            if (GetProperty(object, property)) return 1;
        }
    }
    // Reached for unknown atoms, for the card object's properties and for those GetProperty
    // declined. All arguments go on unchanged.
    return SendToCardObject(object, msgGetProperty, a1, a2, a3, a4, a5, a6, a7, a8);
}

// (atom, value, modifier)
QRV_PLUGIN_HANDLER(ChartSetProperty) {
    const intptr_t object = Self(receiver);
    const int property = PropertyOf(a1);
    if (property >= 0) {
        const bool mine = property != kPropHilite && property != kPropVisible && property != kPropPattern &&
                          property != kPropName && property != kPropLocation && property != kPropLoc &&
                          property != kPropScale;
        if (mine) {
            // Here the modifier is the third argument, because the value takes the second place.
            if (static_cast<int16_t>(a3) >= 0) {
                RaiseScriptError(object, kErrorModifier);
                return 1;
            }
            if (SetProperty(object, property, a2)) return 1;
        }
    }
    return SendToCardObject(object, msgSetProperty, a1, a2, a3, a4, a5, a6, a7, a8);
}

}  // namespace qrvchart
