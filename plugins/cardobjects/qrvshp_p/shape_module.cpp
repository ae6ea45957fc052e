// plugins/cardobjects/qrvshp_p/shape_module.cpp: the library's install entry,
// which makes the shape class ("shape", synonyms "shp", "drawobject" and
// "drw"), names its thirteen properties and adds its handlers, and the host
// calls the handlers share.
#include "plugins/cardobjects/qrvshp_p/shape_object.h"
#include "plugins/common/pascal_literal.h"

namespace qrvshp {
namespace {

// The names are bound by reference to the literals' own storage, so the byte pointers in kSynonyms
// stay valid for as long as the library is loaded.
constexpr const auto& kScriptName = "shape"_pascal;
constexpr const auto& kDisplayName = "Shape"_pascal;
constexpr const auto& kShp = "shp"_pascal;
constexpr const auto& kDrawObject = "drawobject"_pascal;
constexpr const auto& kDrw = "drw"_pascal;
constexpr const uint8_t* kSynonyms[] = {kShp, kDrawObject, kDrw};

// Zero until KLVOINSTALL has created the class. ClassData() finds the class record through it, so
// it must be set before an atom is stored or a property handler runs.
intptr_t gShapeClass = 0;

// One handler is generated for each field named in the table, so a plain field needs no function
// of its own.
template <auto Member>
constexpr auto Getter = FieldGetter<FieldsOf, Member>;
// PostFieldRedraw is the step that goes with the store; a field whose change needs other work gets
// its own handler or another step.
template <auto Member>
constexpr auto Setter = FieldSetter<FieldsOf, Member, PostFieldRedraw>;
// The three colour fields are one byte wide, so they go through the low-byte form of the setter.
template <auto Member>
constexpr auto ColorSetter = LowByteFieldSetter<FieldsOf, Member, PostFieldRedraw>;

// Plain fields use the generated accessors, while style, text size, text height, line size, arrows
// and endpoints have setters of their own. noEvents takes MarkFieldChanged in place of
// PostFieldRedraw; ShapeContainsPoint reads it outside edit mode. Fore colour stands for lineColor
// and back colour for fillColor. The property handlers reach the fields by sending these messages,
// so removing an entry here also cuts off the property that relies on it.
constexpr HandlerEntry kHandlers[] = {
    {msgInit, ShapeInit},
    {msgDispose, ShapeDispose},
    {msgCommitChanges, PassCommitToCardObject},
    {msgMouseDown, ShapeMouseDown},
    {msgMouseStillDown, ShapeMouseStillDown},
    {msgMouseUp, ShapeMouseUp},
    {msgDraw, ShapeDraw},
    {msgContainsPoint, ShapeContainsPoint},
    {msgGetDrawRect, ShapeGetDrawRect},
    {msgWriteObjectData, ShapeWriteObjectData},
    {msgReadObjectData, ShapeReadObjectData},
    {msgReadAndUpgradeObjectData, ShapeReadAndUpgradeObjectData},
    {msgSetProperty, ShapeSetProperty},
    {msgGetProperty, ShapeGetProperty},
    {msgReadObjectStream, ShapeReadObjectStream},
    {msgGetContentsKind, ShapeGetContentsKind},
    {msgSetForeColor, ColorSetter<&ShapeFields::lineColor>},
    {msgSetBackColor, ColorSetter<&ShapeFields::fillColor>},
    {msgSetShapeHiliteColor, ColorSetter<&ShapeFields::hiliteColor>},
    {msgSetAutoHilite, Setter<&ShapeFields::autoHilite>},
    {msgSetHilite, Setter<&ShapeFields::hilite>},
    {msgSetShowName, Setter<&ShapeFields::showName>},
    {msgSetStyle, ShapeSetStyle},
    {msgSetTextAlign, Setter<&ShapeFields::textAlign>},
    {msgSetTextFont, Setter<&ShapeFields::textFont>},
    {msgSetTextHeight, ShapeSetTextHeight},
    {msgSetTextSize, ShapeSetTextSize},
    {msgSetTextStyle, Setter<&ShapeFields::textStyle>},
    {msgSetPattern, Setter<&ShapeFields::pattern>},
    {msgSetLinePattern, Setter<&ShapeFields::linePattern>},
    {msgSetLineSize, ShapeSetLineSize},
    {msgSetArrows, ShapeSetArrows},
    {msgSetEndpoints, ShapeSetEndpoints},
    {msgSetFilled, Setter<&ShapeFields::filled>},
    {msgSetNoEvents, FieldSetter<FieldsOf, &ShapeFields::noEvents, MarkFieldChanged>},
    {msgGetForeColor, Getter<&ShapeFields::lineColor>},
    {msgGetBackColor, Getter<&ShapeFields::fillColor>},
    {msgGetShapeHiliteColor, Getter<&ShapeFields::hiliteColor>},
    {msgGetAutoHilite, Getter<&ShapeFields::autoHilite>},
    {msgGetHilite, Getter<&ShapeFields::hilite>},
    {msgGetShowName, Getter<&ShapeFields::showName>},
    {msgGetStyle, Getter<&ShapeFields::style>},
    {msgGetTextAlign, Getter<&ShapeFields::textAlign>},
    {msgGetTextFont, Getter<&ShapeFields::textFont>},
    {msgGetTextHeight, Getter<&ShapeFields::textHeight>},
    {msgGetTextSize, Getter<&ShapeFields::textSize>},
    {msgGetTextStyle, Getter<&ShapeFields::textStyle>},
    {msgGetPattern, Getter<&ShapeFields::pattern>},
    {msgGetLinePattern, Getter<&ShapeFields::linePattern>},
    {msgGetLineSize, Getter<&ShapeFields::lineSize>},
    {msgGetArrows, Getter<&ShapeFields::arrows>},
    {msgGetEndpoints, ShapeGetEndpoints},
    {msgGetFilled, Getter<&ShapeFields::filled>},
    {msgGetNoEvents, Getter<&ShapeFields::noEvents>},
    {msgSetTextStyleRecord, SetTextStyleFromRecord},
    {msgGetTextStyleRecord, GetTextStyleRecordOfFields<FieldsOf>},
    {msgGetClassNumber, ShapeGetClassNumber},
};

// Registered in this order; each atom goes to its place in the class data.
struct PropertyName {
    const uint8_t* name;
    // Needed because the registration order is not the enum's: "startarrow" is registered ninth
    // but belongs in slot 11, and "endpoints" is registered eleventh but belongs in slot 8.
    ShapeProperty slot;
};
// A new property needs an enum value and a row here together. With a row too few the array would
// still compile, and its last element would have a null name and slot 0, which is the place of
// "autohilite".
constexpr PropertyName kPropertyNames[kPropertyCount] = {
    {"autohilite"_pascal, kPropAutoHilite},   {"showname"_pascal, kPropShowName},       {"style"_pascal, kPropStyle},
    {"pattern"_pascal, kPropPattern},         {"linepattern"_pascal, kPropLinePattern}, {"linecolor"_pascal, kPropLineColor},
    {"hilitecolor"_pascal, kPropHiliteColor}, {"linesize"_pascal, kPropLineSize},       {"startarrow"_pascal, kPropStartArrow},
    {"endarrow"_pascal, kPropEndArrow},       {"endpoints"_pascal, kPropEndpoints},     {"filled"_pascal, kPropFilled},
    {"noevents"_pascal, kPropNoEvents},
};

}  // namespace

// Looks the record up at each call instead of keeping a pointer. It gives a usable result only
// after gShapeClass is set.
ShapeClassData* ClassData() { return OwnClassData<ShapeClassData>(gShapeClass); }

// The object is passed twice: once as the one making the host call and once as the thing to
// redraw.
void PostRedraw(intptr_t object) { PluginCall(object, kHostPostRedraw, object); }

QRV_PLUGIN_HANDLER(ShapeGetClassNumber) { return kShapeClassNumber; }

}  // namespace qrvshp

using namespace qrvshp;

// The order matters: check the host, create the class, remember it, then name its properties and
// attach its handlers, and finish last. Both refusals come before anything is stored in
// gShapeClass.
QRV_EXPORT int32_t KLVOINSTALL(intptr_t rootObject) {
    if (!PluginHostAccepted(rootObject)) return kInstallRefused;
    // The record size covers the host's part plus ShapeClassData, which gives the atoms stored
    // below their room. The instance size covers the host's part plus ShapeFields in the same way.
    const intptr_t shape = CreateClassFromDescription(rootObject, {.classCode = kShapeClassCode,
                                                                   .classRecordSize = kShapeClassRecordSize,
                                                                   .methodCountHint = kMethodCountHint,
                                                                   .instanceSize = kShapeInstanceSize,
                                                                   .scriptName = kScriptName,
                                                                   .displayName = kDisplayName});
    if (shape == 0) return kInstallRefused;
    // Must come before the property loop, since ClassData() reads it there.
    gShapeClass = shape;
    AddClassSynonyms(rootObject, kScriptName, kSynonyms);
    for (const PropertyName& property : kPropertyNames) {
        // The right side of an assignment is evaluated first, so the class record is looked up
        // after RegisterProperty has returned and no pointer to it is held across that call. The
        // atom is kept in 16 bits.
        ClassData()->propertyAtoms[property.slot] = static_cast<int16_t>(RegisterProperty(rootObject, property.name));
    }
    AddHandlers(rootObject, shape, kHandlers);
    FinishInstall(rootObject);
    return kInstallDone;
}
