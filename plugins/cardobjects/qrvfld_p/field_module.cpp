// plugins/cardobjects/qrvfld_p/field_module.cpp: the library's install entry,
// which makes the field class ("field" and its five synonyms), adds its 138
// handlers, registers "label" and the 22 properties, and the host calls the
// handlers share.
#include "plugins/cardobjects/qrvfld_p/field_object.h"
#include "plugins/common/install_support.h"
#include "plugins/common/pascal_literal.h"

namespace qrvfld {
namespace {

// This name both creates the class and tells AddClassSynonyms which class the synonyms belong to,
// so the two uses must stay the same.
constexpr const auto& kScriptName = "field"_pascal;
constexpr const auto& kDisplayName = "Field"_pascal;
constexpr const uint8_t* kSynonyms[] = {"fld"_pascal, "wpfield"_pascal, "wpf"_pascal, "dbfield"_pascal, "dbf"_pascal};
constexpr const auto& kLabelName = "label"_pascal;

// Zero until KLVOINSTALL has made the class. ClassData() looks the class-wide data up through it,
// so nothing may call ClassData() before it is set.
intptr_t gFieldClass = 0;

// Registration order matters: each entry adds or replaces one, and the
// wide-margins setter comes twice.
constexpr HandlerEntry kHandlers[] = {
    {msgInit, FieldInit},
    {msgReadObjectStream, FieldReadObjectStream},
    {msgCommitChanges, FieldCommitChanges},
    {msgKey, FieldKey},
    {msgControlKey, FieldControlKey},
    {msgKeyString, FieldKeyString},
    {msgSetTextColor, FieldSetTextColor},
    {msgSetBackColor, FieldSetBackColor},
    {msgSetRunColor, FieldSetLabelColor},
    {msgSetRunBackColor, FieldSetLabelBackColor},
    {msgSetProperty, FieldSetProperty},
    {msgGetProperty, FieldGetProperty},
    {msgGetContentsHandle, ForwardToText},
    {msgReadObjectData, FieldReadObjectData},
    {msgReadAndUpgradeObjectData, FieldReadAndUpgradeObjectData},
    {msgGetContents, FieldGetContents},
    {msgPutContents, FieldPutContents},
    {msgIsSearchable, FieldIsSearchable},
    {msgHiliteChunk, FieldHiliteChunk},
    {msgGetChunkLevels, FieldGetChunkLevels},
    {msgGetChunkDescription, FieldGetChunkDescription},
    {msgGetChunkOwnerText, GetChunkOwnerText},
    {msgSetTextPattern, FieldSetTextPattern},
    {msgGetTextPattern, FieldGetTextPattern},
    {msgSetTrailingData, FieldSetTrailingData},
    {msgGetTrailingData, FieldGetTrailingData},
    {msgSetUpMenus, FieldSetUpMenus},
    {msgMenuCommand, FieldMenuCommand},
    {msgWriteObjectStream, ForwardToText},
    {msgWriteObjectData, FieldWriteObjectData},
    {msgCut, FieldCut},
    {msgCopy, ForwardToText},
    {msgPaste, FieldPaste},
    {msgClear, FieldClear},
    {msgGetContentsKind, FieldGetContentsKind},
    {msgSetIsValid, FieldSetIsValid},
    {msgGetIsValid, FieldGetIsValid},
    {msgEndEditing, FieldEndEditing},
    {msgImportFileByPath, FieldImportFileByPath},
    {msgSetMultiFont, FieldSetMultiFont},
    {msgGetMultiFont, FieldGetMultiFont},
    {msgHasStyledText, ForwardToText},
    {msgGetClassNumber, FieldGetClassNumber},
    {msgDispose, FieldDispose},
    {msgIsEditable, FieldIsEditable},
    {msgTakesTyping, FieldTakesTyping},
    {msgIdle, ForwardToTextAnswerZero},
    {msgAdjustCursor, FieldAdjustCursor},
    {msgMouseDown, FieldMouseDown},
    {msgDraw, FieldDraw},
    {msgGetOpaqueArea, FieldGetOpaqueArea},
    {msgActivate, FieldActivate},
    {msgSetRect, FieldSetRect},
    {msgSetOrigin, ForwardToTextAnswerZero},
    {msgMouseStillDown, FieldMouseStillDown},
    {msgMouseUp, FieldMouseUp},
    {msgContainsPoint, FieldContainsPoint},
    {msgChangeNotice, ForwardToTextAnswerZero},
    {msgScroll, ForwardToTextAnswerZero},
    {msgGetScrollInfo, ForwardToTextAnswerZero},
    {msgCanEditText, FieldCanEditText},
    {msgAcceptsTabFocus, FieldAcceptsTabFocus},
    {msgGetDeleteTarget, FieldGetDeleteTarget},
    {msgSetVisible, FieldSetVisible},
    {msgSetElementProperty, FieldSetElementProperty},
    {msgGetElementProperty, FieldGetElementProperty},
    {msgDeleteElement, FieldDeleteElement},
    {msgAllowsTextEditing, FieldCanEditText},
    {msgGetPartFlag, ForwardToCardObject},
    {msgGetFontNumber, FieldGetLabelFont},
    {msgGetFontSize, FieldGetLabelSize},
    {msgGetFontFace, FieldGetLabelFace},
    {msgGetLineHeight, FieldGetLabelLineHeight},
    {msgGetRunColor, FieldGetLabelColor},
    {msgGetRunBackColor, FieldGetLabelBackColor},
    {msgGetTextJustify, FieldGetLabelAlign},
    {msgSetFontNumber, FieldSetLabelFont},
    {msgSetFontSize, FieldSetLabelSize},
    {msgSetFontFace, FieldSetLabelFace},
    {msgSetTextJustify, FieldSetLabelAlign},
    {msgSetStyle, FieldSetStyle},
    {msgGetStyle, FieldGetStyle},
    {msgSetScrolling, FieldSetScrolling},
    {msgGetScrolling, FieldGetScrolling},
    {msgSetTextStyle, FieldSetTextStyle},
    {msgGetTextStyle, FieldGetTextStyle},
    {msgSetTextAlign, FieldSetTextAlign},
    {msgGetTextAlign, FieldGetTextAlign},
    {msgSetTextSize, FieldSetTextSize},
    {msgGetTextSize, FieldGetTextSize},
    {msgSetTextHeight, FieldSetTextHeight},
    {msgGetTextHeight, FieldGetTextHeight},
    {msgGetShowLines, FieldGetShowLines},
    {msgSetShowLines, FieldSetShowLines},
    {msgGetShowName, FieldGetShowName},
    {msgSetShowName, FieldSetShowName},
    {msgSetLockText, FieldSetLockText},
    {msgGetLockText, FieldGetLockText},
    {msgSetWideMargins, FieldSetWideMargins},
    {msgGetWideMargins, FieldGetWideMargins},
    {msgSetFieldScrollLine, FieldSetScrollLine},
    {msgGetFieldScrollLine, FieldGetScrollLine},
    {msgSetFieldScrollPosition, FieldSetScrollPosition},
    {msgSetScrollPosition, FieldSetScrollPosition},
    {msgGetFieldScrollPosition, FieldGetScrollPosition},
    {msgGetScrollPosition, FieldGetScrollPosition},
    {msgSetTextFont, FieldSetTextFont},
    {msgGetTextFont, FieldGetTextFont},
    {msgGetTextColor, FieldGetTextColor},
    {msgSetForeColor, FieldSetForeColor},
    {msgGetForeColor, FieldGetForeColor},
    {msgSetSelection, FieldSetSelection},
    {msgGetSelectedText, ForwardToText},
    {msgGetAutoTab, FieldGetAutoTab},
    {msgSetAutoTab, FieldSetAutoTab},
    {msgGetBackColor, FieldGetBackColor},
    {msgSetText, FieldSetText},
    {msgSetTextStyleRecord, FieldSetTextStyleRecord},
    {msgGetTextStyleRecord, ForwardToTextAnswerZero},
    {msgGetEditRecord, ForwardToText},
    {msgSetTextFlags, ForwardToTextAnswerZero},
    {msgGetTextFlags, ForwardToText},
    {msgSelectionChanged, ForwardToTextAnswerZero},
    {msgGetPaintRect, FieldGetPaintRect},
    {msgSetWideMargins, FieldSetWideMargins},
    {msgInsertText, FieldInsertText},
    {msgActivateText, ForwardToTextAnswerZero},
    {msgImportFile, FieldImportFile},
    {msgSetWordWrap, FieldSetWordWrap},
    {msgGetWordWrap, FieldGetWordWrap},
    {msgSetEnable, FieldSetEnable},
    {msgGetEnable, FieldGetEnable},
    {msgGetSelection, ForwardToTextAnswerZero},
    {msgGetCharSelection, ForwardToTextAnswerZero},
    {msgGetPartChanged, FieldGetPartChanged},
    {msgSelectChunk, FieldSelectChunk},
    {msgGetObjectSize, FieldGetObjectSize},
    {msgGetResourceInfo, FieldGetResourceInfo},
};
// Counts table entries, not distinct selectors: the second wide-margins entry is included. Adding
// or removing an entry means changing this number too. The method count hint given at creation is
// a separate, smaller value and is not checked against the table.
static_assert(sizeof(kHandlers) / sizeof(kHandlers[0]) == 138);

// Registration order; each answer goes to its place in the class data.
struct PropertyName {
    // A Pascal string, with its length in the first byte, passed to RegisterProperty as it stands.
    const uint8_t* name;
    // A function instead of a pointer, because the class data does not exist when this constant
    // table is built. The address is worked out only when the install loop calls it.
    int16_t* (*place)();
};
// Turns a FieldProperty index into a function without arguments, which is what the place member
// can hold. K must be below kFirstAtomCount.
template <int K>
int16_t* FirstAtom() {
    return &ClassData()->propertyAtoms[K];
}
// The same for the two atoms kept in an array of their own, since the label's chunk name lies
// between the two arrays in FieldClassData. K is a FieldLateProperty index here, and an index of
// the other enum would point to the wrong slot.
template <int K>
int16_t* LateAtom() {
    return &ClassData()->lateAtoms[K];
}
// The order here is the registration order, and the place function is what ties a name to its
// slot: "multifont" is registered first but lands in lateAtoms[1], and "isvalid" second in
// lateAtoms[0]. The size is 20 plus 2. A new enum member without a row here would still compile
// and leave an entry with a null name and a null function, which the install loop would call.
constexpr PropertyName kPropertyNames[kPropertyCount] = {
    {"multifont"_pascal, LateAtom<kPropMultiFont>},
    {"isvalid"_pascal, LateAtom<kPropIsValid>},
    {"style"_pascal, FirstAtom<kPropStyle>},
    {"scrolling"_pascal, FirstAtom<kPropScrolling>},
    {"showlines"_pascal, FirstAtom<kPropShowLines>},
    {"showname"_pascal, FirstAtom<kPropShowName>},
    {"widemargins"_pascal, FirstAtom<kPropWideMargins>},
    {"locktext"_pascal, FirstAtom<kPropLockText>},
    {"scrollposition"_pascal, FirstAtom<kPropScrollPosition>},
    {"scrollline"_pascal, FirstAtom<kPropScrollLine>},
    {"selection"_pascal, FirstAtom<kPropSelection>},
    {"autotab"_pascal, FirstAtom<kPropAutoTab>},
    {"wordwrap"_pascal, FirstAtom<kPropWordWrap>},
    {"enable"_pascal, FirstAtom<kPropEnable>},
    {"forecolor"_pascal, FirstAtom<kPropForeColor>},
    {"backcolor"_pascal, FirstAtom<kPropBackColor>},
    {"textcolor"_pascal, FirstAtom<kPropTextColor>},
    {"textalign"_pascal, FirstAtom<kPropTextAlign>},
    {"textfont"_pascal, FirstAtom<kPropTextFont>},
    {"textheight"_pascal, FirstAtom<kPropTextHeight>},
    {"textsize"_pascal, FirstAtom<kPropTextSize>},
    {"textstyle"_pascal, FirstAtom<kPropTextStyle>},
};

}  // namespace

// Looks the data up anew at each call, so callers need not hold a pointer across host calls.
FieldClassData* ClassData() { return OwnClassData<FieldClassData>(gFieldClass); }

// The object is the one on whose behalf the host is called, and the target is the one that
// receives the selector. They differ when the field talks to its text object or to the
// application.
intptr_t SendTo(intptr_t object, intptr_t target, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3,
                intptr_t a4, intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8) {
    // All eight arguments are passed on every time, with the defaults from the header filling the
    // unused ones with 0.
    return PluginCall(object, kHostSendMessage, target, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

// Most of the field's work on text goes through here. A caller cannot tell a 0 answered by the
// text object from the 0 given when there is none, so code that needs a real result must treat 0
// as nothing to work with, as WordParameterAt does with the text handle.
intptr_t SendToText(intptr_t object, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                    intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8) {
    const intptr_t text = TextObjectOf(object);
    if (text == 0) return 0;
    return SendTo(object, text, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

// Sent as a message to the field itself. The handler table has an entry for reading this mark but
// none for setting it, so setting is left to what the field inherits.
void MarkPartChanged(intptr_t object) { Send(object, msgSetPartChanged, 1); }
void Redraw(intptr_t object) { PluginCall(object, kHostPostRedraw, object); }
void PostAllChanges(intptr_t object) { PluginCall(object, kHostPostAllChanges, object); }

// The height depends on font, face and size together, so a stored label height goes stale when one
// of them changes. InLabel uses the stored height to decide which clicks fall on the name.
int16_t LabelLineHeight(intptr_t object, uint16_t font, uint8_t face, uint8_t size) {
    return static_cast<int16_t>(Plgr(object, kPlgrFontLineHeight, font, face, size));
}

// A fixed number, the same for every field, so the receiver is not looked at.
QRV_PLUGIN_HANDLER(FieldGetClassNumber) { return kFieldClassNumber; }

}  // namespace qrvfld

using namespace qrvfld;

// The order matters: the host is checked, the class made, its value stored, then names, handlers,
// the chunk name and properties are added, and the install is finished last. Each later step uses
// the class or the data that came with it.
QRV_EXPORT int32_t KLVOINSTALL(intptr_t rootObject) {
    // Tested before anything is registered, so a refused install leaves no class, name or handler
    // behind.
    if (!PluginHostAccepted(rootObject)) return kInstallRefused;
    // Both sizes are the host's part plus the field's own structure, which lies after it. Members
    // added to FieldClassData or FieldFields therefore enlarge the record or the instance without
    // a change here.
    const intptr_t field = CreateClassFromDescription(rootObject, {.classCode = kFieldClassCode,
                                                                   .classRecordSize = kFieldClassRecordSize,
                                                                   .methodCountHint = kMethodCountHint,
                                                                   .instanceSize = kFieldInstanceSize,
                                                                   .scriptName = kScriptName,
                                                                   .displayName = kDisplayName,
                                                                   .openCloseMessages = 1,
                                                                   .holdsText = 1,
                                                                   .holdsContentData = 1,
                                                                   .keepsValueTypes = 0});
    // Without a class there is nothing to attach names or handlers to, and gFieldClass keeps its
    // 0.
    if (field == 0) return kInstallRefused;
    // Must come before the first use of ClassData() below.
    gFieldClass = field;
    AddClassSynonyms(rootObject, kScriptName, kSynonyms);
    // The table is handed over in its own order, which decides the outcome where a selector comes
    // twice: the later entry replaces the earlier one.
    AddHandlers(rootObject, field, kHandlers);
    // The right side of an assignment is evaluated first, so the class data is looked up after the
    // host call has returned, and a block moved by that call does no harm. The property loop
    // relies on the same order. Splitting either line so that the address is taken first would
    // lose this.
    ClassData()->labelChunkName = static_cast<int16_t>(PluginCall(rootObject, kHostRegisterChunkName, Unit(kLabelName), 0));
    for (const PropertyName& property : kPropertyNames) {
        *property.place() = static_cast<int16_t>(RegisterProperty(rootObject, property.name));
    }
    FinishInstall(rootObject);
    return kInstallDone;
}
