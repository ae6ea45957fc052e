// plugins/cardobjects/qrvbmp_p/bitmap_module.cpp: the library's install
// entry, which makes the bitmap class ("bitmap", synonyms "bmp",
// "paintobject", "pnt"), names the element word "label" and the fifteen
// properties and adds the handlers, and the host calls the handlers share.
#include "plugins/cardobjects/qrvbmp_p/bitmap_object.h"
#include "plugins/common/pascal_literal.h"

namespace qrvbmp {
namespace {

constexpr const auto& kScriptName = "bitmap"_pascal;
constexpr const auto& kDisplayName = "Bitmap"_pascal;
constexpr const uint8_t* kSynonyms[] = {"bmp"_pascal, "paintobject"_pascal, "pnt"_pascal};
constexpr const auto& kLabelWord = "label"_pascal;

// Zero until KLVOINSTALL has created the class. ClassData looks its record up by this value, so
// nothing may ask for the class data before then.
intptr_t gBitmapClass = 0;

// Makes a handler that answers one field of BitmapFields, for properties stored as a whole field.
// Show name and auto resize are single bits inside flag fields, so they have handlers of their own
// in the table.
template <auto Member>
constexpr auto Getter = FieldGetter<FieldsOf, Member>;

// Pairs each message with the function that answers it; KLVOINSTALL hands the whole table to
// AddHandlers. BitmapForwardToLayer can stand under several messages because it passes on the
// selector it was called with, and a message added for it needs only another row.
constexpr HandlerEntry kHandlers[] = {
    {msgInit, BitmapInit},
    {msgDispose, BitmapDispose},
    {msgCommitChanges, BitmapCommitChanges},
    {msgSetVisible, BitmapSetVisible},
    {msgSetRect, BitmapSetRect},
    {msgGetObjectSize, BitmapGetObjectSize},
    {msgSetDataChanged, BitmapSetDataChanged},
    {msgGetDataChanged, BitmapGetDataChanged},
    {msgEndEditing, BitmapEndEditing},
    {msgGetTarget, BitmapGetTarget},
    {msgIsPictureTransparent, BitmapIsPictureTransparent},
    {msgCompactForPurge, BitmapCompactForPurge},
    {msgGetContentsKind, BitmapGetContentsKind},
    {msgGetClassNumber, BitmapGetClassNumber},
    {msgSetInkEffect, BitmapSetInkEffect},
    {msgSetStyle, BitmapSetStyle},
    {msgSetForeColor, BitmapSetForeColor},
    {msgSetBackColor, BitmapSetBackColor},
    {msgSetScaleToFit, BitmapSetScaleToFit},
    {msgSetShowName, BitmapSetShowName},
    {msgSetAutoResize, BitmapSetAutoResize},
    {msgSetFontNumber, BitmapSetFontNumber},
    {msgSetFontFace, BitmapSetFontFace},
    {msgSetTextJustify, BitmapSetTextJustify},
    {msgSetFontSize, BitmapSetFontSize},
    {msgSetLabelTextColor, BitmapSetLabelTextColor},
    {msgSetRunBackColor, BitmapSetRunBackColor},
    {msgGetInkEffect, Getter<&BitmapFields::inkEffect>},
    {msgGetStyle, Getter<&BitmapFields::style>},
    {msgGetForeColor, Getter<&BitmapFields::foreColor>},
    {msgGetBackColor, Getter<&BitmapFields::backColor>},
    {msgGetScaleToFit, BitmapGetScaleToFit},
    {msgGetShowName, BitmapGetShowName},
    {msgGetAutoResize, BitmapGetAutoResize},
    {msgGetFontNumber, BitmapGetFontNumber},
    {msgGetFontSize, BitmapGetFontSize},
    {msgGetFontFace, BitmapGetFontFace},
    {msgGetTextJustify, BitmapGetTextJustify},
    {msgGetLabelTextColor, BitmapGetLabelTextColor},
    {msgGetRunBackColor, BitmapGetRunBackColor},
    {msgGetLineHeight, BitmapGetLineHeight},
    {msgSetProperty, BitmapSetProperty},
    {msgGetProperty, BitmapGetProperty},
    {msgSetElementProperty, BitmapSetElementProperty},
    {msgGetElementProperty, BitmapGetElementProperty},
    {msgWriteObjectData, BitmapWriteObjectData},
    {msgReadObjectData, BitmapReadObjectData},
    {msgDraw, BitmapDraw},
    {msgContainsPoint, BitmapContainsPoint},
    {msgGetPaintRect, BitmapGetPaintRect},
    {msgGetChildRect, BitmapGetChildRect},
    // The player's label asks its owner for its place by this selector.
    {msgGetLabelRect, BitmapGetChildRect},
    {msgMouseDown, BitmapMouseDown},
    {msgMouseStillDown, BitmapMouseStillDown},
    {msgMouseUp, BitmapMouseUp},
    {msgSetUpMenus, BitmapSetUpMenus},
    {msgMenuCommand, BitmapMenuCommand},
    {msgDisableEditItems, BitmapDisableEditItems},
    {msgGetContents, BitmapGetContents},
    {msgPutContents, BitmapPutContents},
    {msgReadObjectStream, BitmapReadObjectStream},
    {msgWriteObjectStream, BitmapForwardToLayer},
    {msgIsEmpty, BitmapForwardToLayer},
    {msgImportFileByPath, BitmapForwardToLayer},
    {msgGetChunk, BitmapGetChunk},
    {msgSetChunk, BitmapSetChunk},
    {msgExportFile, BitmapExportFile},
    {msgImportFile, BitmapImportFile},
    {msgFitToPicture, BitmapFitToPicture},
    {msgPrepareImportedPicture, BitmapPrepareImportedPicture},
};

// Registration order is the atoms' order in the class data.
constexpr const uint8_t* kPropertyNames[kPropertyCount] = {
    "style"_pascal,     "forecolor"_pascal,  "inkcolor"_pascal,   "scaletofit"_pascal, "showname"_pascal,
    "autoalign"_pascal, "autoresize"_pascal, "colordepth"_pascal, "inkeffect"_pascal,  "textstyle"_pascal,
    "textfont"_pascal,  "textsize"_pascal,   "textcolor"_pascal,  "backcolor"_pascal,  "textalign"_pascal,
};

}  // namespace

// The record holds the label word and the property atoms that KLVOINSTALL stores. It belongs to
// the class and is shared by all bitmap parts, so nothing about a single part can be kept in it.
BitmapClassData* ClassData() { return OwnClassData<BitmapClassData>(gBitmapClass); }

// The first object is the one through which the host is called, and the target is the one that
// gets the message. The host call has room for eight arguments; the last two are always zero here,
// so a message that needs more than six cannot go this way.
intptr_t SendTo(intptr_t object, intptr_t target, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                intptr_t a5, intptr_t a6) {
    return PluginCall(object, kHostSendUnlessNull, target, selector, a1, a2, a3, a4, a5, a6, 0, 0);
}

// A missing target answers false without asking the host, so callers such as PixelIndexAt can test
// a layer or label without checking it for zero first.
bool RespondsTo(intptr_t object, intptr_t target, Selector selector) {
    return target != 0 && Obut(object, kObutRespondsTo, target, selector) != 0;
}

void Raise(intptr_t object, int16_t code) { PluginCall(object, kHostRaiseFailure, code); }

void PostRedraw(intptr_t object) { PluginCall(object, kHostPostRedraw, object); }

// Every begin needs its end. BitmapReadObjectStream puts the layer's reading between the two, and
// a return between them would leave the batch open.
void DrawingBatch(intptr_t object, bool begin) { Send(object, msgDrawingBatch, begin ? 1 : 0); }

bool RectHasPoint(intptr_t object, const BitmapPoint& point, const BitmapRect& rect) {
    return Plgr(object, kPlgrRectHasPoint, Unit(&point), Unit(&rect)) != 0;
}

// The mode is asked for afresh each time and not remembered, so handlers follow a switch between
// editing and browsing at once.
bool InEditMode(intptr_t object) { return Send(object, msgGetEditMode) != 0; }

QRV_PLUGIN_HANDLER(BitmapGetClassNumber) { return kBitmapClassNumber; }

}  // namespace qrvbmp

using namespace qrvbmp;

// Installs the class in steps that build on each other: accept the host, create the class,
// remember it, then fill in its names, properties and handlers. Both refusals come before anything
// is stored in this library, so a refused install leaves gBitmapClass at zero.
QRV_EXPORT int32_t KLVOINSTALL(intptr_t rootObject) {
    if (!PluginHostAccepted(rootObject)) return kInstallRefused;
    const intptr_t bitmap = CreateClassFromDescription(rootObject, {.classCode = kBitmapClassCode,
                                                                    .classRecordSize = kBitmapClassRecordSize,
                                                                    .methodCountHint = kMethodCountHint,
                                                                    .instanceSize = kBitmapInstanceSize,
                                                                    .scriptName = kScriptName,
                                                                    .displayName = kDisplayName,
                                                                    .holdsContentData = 1});
    if (bitmap == 0) return kInstallRefused;
    // This has to come before the first use of ClassData below, which finds the record through it.
    gBitmapClass = bitmap;
    AddClassSynonyms(rootObject, kScriptName, kSynonyms);
    // The host's number for the word is kept as 16 bits in the class data, so it is registered
    // once for the class and not for each part.
    ClassData()->labelWord = static_cast<int16_t>(PluginCall(rootObject, kHostRegisterChunkName, Unit(kLabelWord), 0));
    // The atoms are stored in the order of kPropertyNames: "style" lands at index 0 and
    // "textalign" at 14. Code that picks an atom by index depends on that order, so a name moved
    // or inserted in the list shifts the ones after it.
    RegisterPropertyNames(rootObject, kPropertyNames, ClassData()->propertyAtoms);
    // The handlers are added once the class data is filled, so a handler that looks up a property
    // atom or the label word finds it in place.
    AddHandlers(rootObject, bitmap, kHandlers);
    FinishInstall(rootObject);
    return kInstallDone;
}
