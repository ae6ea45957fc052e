// plugins/cardobjects/qrvbtn_p/button_module.cpp: the library's install entry,
// which makes the button class ("button", synonym "btn"), names its four
// properties and adds its handlers, and the host calls the handlers share.
#include "plugins/cardobjects/qrvbtn_p/button_object.h"
#include "plugins/common/pascal_literal.h"

namespace qrvbtn {
namespace {

// Installs the button class and supplies the helpers its handlers share. KLVOINSTALL creates the
// class, keeps the result in gButtonClass, and then fills the class data and attaches the handler
// table. ClassData reaches that data through gButtonClass, so the store has to come first. The
// property atoms saved at install are what the set and get property handlers later match against.
constexpr const auto& kScriptName = "button"_pascal;
constexpr const auto& kDisplayName = "Button"_pascal;
constexpr const auto& kShortName = "btn"_pascal;

// Zero until KLVOINSTALL has created the class; ClassData depends on it.
intptr_t gButtonClass = 0;

// Makes a handler out of a member pointer, so a field that needs no extra work on access has no
// function of its own.
template <auto Member>
constexpr auto Getter = FieldGetter<FieldsOf, Member>;
template <auto Member>
constexpr auto Setter = FieldSetter<FieldsOf, Member>;

// Style and text size are read straight from their fields but set through their own functions.
// Hilite and enable need functions both ways, because they are bits 0x01 and 0x02 of the shared
// stateFlags byte and a whole-field accessor would overwrite the other bit.
constexpr HandlerEntry kHandlers[] = {
    {msgInit, ButtonInit},
    {msgCommitChanges, PassCommitToCardObject},
    {msgMouseDown, ButtonMouseDown},
    {msgMouseStillDown, ButtonMouseStillDown},
    {msgMouseUp, ButtonMouseUp},
    {msgDraw, ButtonDraw},
    {msgGetOpaqueArea, ButtonGetOpaqueArea},
    {msgContainsPoint, ContainsPointWhenVisible},
    {msgSetProperty, ButtonSetProperty},
    {msgGetProperty, ButtonGetProperty},
    {msgWriteObjectData, ButtonWriteObjectData},
    {msgReadObjectData, ButtonReadObjectData},
    {msgReadAndUpgradeObjectData, ButtonReadAndUpgradeObjectData},
    {msgSetUpMenus, ButtonSetUpMenus},
    {msgMenuCommand, ButtonMenuCommand},
    {msgGetDrawRect, ButtonGetDrawRect},
    {msgSetForeColor, Setter<&ButtonFields::foreColor>},
    {msgSetBackColor, Setter<&ButtonFields::backColor>},
    {msgSetAutoHilite, Setter<&ButtonFields::autoHilite>},
    {msgSetHilite, ButtonSetHilite},
    {msgSetEnable, ButtonSetEnable},
    {msgSetIcon, Setter<&ButtonFields::icon>},
    {msgSetShowName, Setter<&ButtonFields::showName>},
    {msgSetStyle, ButtonSetStyle},
    {msgSetTextAlign, Setter<&ButtonFields::textAlign>},
    {msgSetTextFont, Setter<&ButtonFields::textFont>},
    {msgSetTextHeight, Setter<&ButtonFields::textHeight>},
    {msgSetTextSize, ButtonSetTextSize},
    {msgSetTextStyle, Setter<&ButtonFields::textStyle>},
    {msgGetForeColor, Getter<&ButtonFields::foreColor>},
    {msgGetBackColor, Getter<&ButtonFields::backColor>},
    {msgGetAutoHilite, Getter<&ButtonFields::autoHilite>},
    {msgGetHilite, ButtonGetHilite},
    {msgGetEnable, ButtonGetEnable},
    {msgGetIcon, Getter<&ButtonFields::icon>},
    {msgGetShowName, Getter<&ButtonFields::showName>},
    {msgGetStyle, Getter<&ButtonFields::style>},
    {msgGetTextAlign, Getter<&ButtonFields::textAlign>},
    {msgGetTextFont, Getter<&ButtonFields::textFont>},
    {msgGetTextHeight, Getter<&ButtonFields::textHeight>},
    {msgGetTextSize, Getter<&ButtonFields::textSize>},
    {msgGetTextStyle, Getter<&ButtonFields::textStyle>},
    {msgSetTextStyleRecord, SetTextStyleFromRecord},
    {msgGetTextStyleRecord, GetTextStyleRecordOfFields<FieldsOf>},
    {msgGetClassNumber, ButtonGetClassNumber},
};

// Registration order is the atoms' order in the class data.
constexpr const uint8_t* kPropertyNames[kPropertyCount] = {"autohilite"_pascal, "icon"_pascal, "showname"_pascal, "style"_pascal};

}  // namespace

// Looked up on each call instead of being cached, and meaningful only once gButtonClass is set.
ButtonClassData* ClassData() { return OwnClassData<ButtonClassData>(gButtonClass); }

bool RectHasPoint(intptr_t object, const ButtonPoint& point, const ButtonRect& rect) {
    return Plgr(object, kPlgrRectHasPoint, Unit(&point), Unit(&rect)) != 0;
}

QRV_PLUGIN_HANDLER(ButtonGetClassNumber) { return kButtonClassNumber; }

}  // namespace qrvbtn

using namespace qrvbtn;

QRV_EXPORT int32_t KLVOINSTALL(intptr_t rootObject) {
    if (!PluginHostAccepted(rootObject)) return kInstallRefused;
    // Both sizes are the host's part plus the button's own: 10 class bytes (four 2-byte atoms and
    // pressedState) and 18 instance bytes.
    const intptr_t button = CreateClassFromDescription(rootObject, {.classCode = kButtonClassCode,
                                                                    .classRecordSize = kButtonClassRecordSize,
                                                                    .methodCountHint = kMethodCountHint,
                                                                    .instanceSize = kButtonInstanceSize,
                                                                    .scriptName = kScriptName,
                                                                    .displayName = kDisplayName});
    // Nothing has been registered yet, so a refusal here leaves gButtonClass unchanged.
    if (button == 0) return kInstallRefused;
    gButtonClass = button;
    AddClassSynonym(rootObject, kShortName, kScriptName);
    // The slots follow ButtonProperty: "autohilite" goes to slot 0 and "style" to slot 3, which is
    // kPropStyle. Reordering the names without the enum would make the property handlers act on
    // the wrong field.
    RegisterPropertyNames(rootObject, kPropertyNames, ClassData()->propertyAtoms);
    ClassData()->pressedState = 0;
    AddHandlers(rootObject, button, kHandlers);
    FinishInstall(rootObject);
    return kInstallDone;
}
