// plugins/cardobjects/qrvbmp_p/bitmap_object.h: the bitmap as the library
// sees it: its class-wide data and instance fields after the host's parts,
// the style and ink codes, the host calls its handlers share, and the
// handlers. The bitmap owns a picture layer of the player and, while its
// name shows, a label; most picture work is forwarded to them.
#pragma once
#include <cstdint>

#include "plugins/common/card_object_support.h"
#include "plugins/common/install_support.h"
#include "plugins/common/plugin_support.h"
#include "plugins/common/property_accessors.h"

namespace qrvbmp {

using namespace card_objects;

constexpr uint32_t kBitmapClassCode = 0x2B42694F;  // '+BiO'
constexpr intptr_t kPaintLayerClassCode = 0x424D4150;  // 'BMAP'
constexpr intptr_t kLabelClassCode = 0x4C626C20;  // 'Lbl '
constexpr uint32_t kDataTag = 0x64617461;  // 'data'
constexpr uint32_t kDyuvKind = 0x44595556;  // 'DYUV'
constexpr uint32_t kBitmapKind = 0x424D4150;  // 'BMAP'
constexpr uint32_t kBareStreamFileType = 0x44435054;  // 'DCPT'
constexpr uint32_t kChunkFileType = 0x44424D50;  // 'DBMP'
constexpr intptr_t kBitmapClassNumber = 2500;
constexpr uint16_t kMethodCountHint = 37;
constexpr int32_t kChunkVersion = 0x01000108;
constexpr int32_t kExportHeaderSize = 16;

// Depth codes of the picture layers.
constexpr int16_t kDepthColor256 = 1;
constexpr int16_t kDepthDyuv = 6;

// Frame styles.
enum BitmapStyle : int8_t { kTransparent = 0, kOpaque = 1, kRectangle = 2, kShadow = 4 };

// sizeFlags and flags.
constexpr uint8_t kAutoResizeBit = 0x01;
constexpr uint8_t kScaleToFitBit = 0x01;
constexpr uint8_t kShowNameBit = 0x02;
constexpr uint8_t kLongBlockBit = 0x04;

// The commit flag the picture layer does not take.
constexpr intptr_t kRedrawCommitBit = 2;

// The label's number when it asks for its place, and the picture's.
constexpr int32_t kNamePart = 1;
constexpr int32_t kPicturePart = 2;

// The host's own shapes, as the host interface passes them.
struct BitmapRect {
    int16_t top, left, bottom, right;
};
struct BitmapPoint {
    int16_t v, h;
};

// The instance fields; the stored order is the stored form's (see
// bitmap_storage.cpp), the two owned objects follow.
struct BitmapFields {
    uint8_t inkEffect;
    int8_t style;
    int16_t foreColor;
    int16_t backColor;
    uint8_t sizeFlags;
    uint8_t flags;
    uint8_t stamp[10];
    uint8_t labelFace;
    int8_t labelAlign;
    uint8_t labelBackColor;
    uint8_t labelTextColor;
    int16_t labelFont;
    int16_t labelSize;
    intptr_t paintLayer;
    intptr_t nameLabel;
};
constexpr int32_t kShortStoredSize = 8;
constexpr int32_t kStoredSize = 26;

// Atoms in registration order, then the element word.
enum BitmapProperty : int {
    kPropStyle,
    kPropForeColor,
    kPropInkColor,
    kPropScaleToFit,
    kPropShowName,
    kPropAutoAlign,
    kPropAutoResize,
    kPropColorDepth,
    kPropInkEffect,
    kPropTextStyle,
    kPropTextFont,
    kPropTextSize,
    kPropTextColor,
    kPropBackColor,
    kPropTextAlign,
    kPropertyCount
};
struct BitmapClassData {
    int16_t propertyAtoms[kPropertyCount];
    int16_t labelWord;
};

constexpr uint32_t kBitmapClassRecordSize = kHostCardObjectClassPartSize + sizeof(BitmapClassData);
constexpr uint32_t kBitmapInstanceSize = kHostCardObjectInstancePartSize + sizeof(BitmapFields);

// Found again after every call that may move blocks.
inline BitmapFields* FieldsOf(intptr_t object) { return OwnInstanceFields<BitmapFields>(object); }
BitmapClassData* ClassData();

// Host calls.
// To another object; nothing for null.
intptr_t SendTo(intptr_t object, intptr_t target, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0,
                intptr_t a4 = 0, intptr_t a5 = 0, intptr_t a6 = 0);
bool RespondsTo(intptr_t object, intptr_t target, Selector selector);
void Raise(intptr_t object, int16_t code);
void PostRedraw(intptr_t object);
void DrawingBatch(intptr_t object, bool begin);
inline BitmapRect RectOf(intptr_t object) { return card_objects::RectOf<BitmapRect>(object); }
bool RectHasPoint(intptr_t object, const BitmapPoint& point, const BitmapRect& rect);
bool InEditMode(intptr_t object);
// The label's attributes read back into the fields.
void KeepLabelAttributes(intptr_t object);
// The layer turned into the class of the depth; see bitmap_class.cpp.
void ChangeLayerDepth(intptr_t object, int16_t depthCode);

constexpr int16_t kScriptErrorBadModifier = 11;
constexpr int16_t kScriptErrorNeedStyle = 18;
constexpr int16_t kScriptErrorNeedColor = 61;
constexpr int16_t kScriptErrorBadDepth = 84;

// Handlers: life and fields.
QRV_PLUGIN_HANDLER(BitmapInit);
QRV_PLUGIN_HANDLER(BitmapDispose);
QRV_PLUGIN_HANDLER(BitmapCommitChanges);
QRV_PLUGIN_HANDLER(BitmapSetVisible);
QRV_PLUGIN_HANDLER(BitmapSetRect);
QRV_PLUGIN_HANDLER(BitmapGetObjectSize);
QRV_PLUGIN_HANDLER(BitmapSetDataChanged);
QRV_PLUGIN_HANDLER(BitmapGetDataChanged);
QRV_PLUGIN_HANDLER(BitmapEndEditing);
QRV_PLUGIN_HANDLER(BitmapGetTarget);
QRV_PLUGIN_HANDLER(BitmapIsPictureTransparent);
QRV_PLUGIN_HANDLER(BitmapCompactForPurge);
QRV_PLUGIN_HANDLER(BitmapGetContentsKind);
QRV_PLUGIN_HANDLER(BitmapGetClassNumber);
QRV_PLUGIN_HANDLER(BitmapSetInkEffect);
QRV_PLUGIN_HANDLER(BitmapSetStyle);
QRV_PLUGIN_HANDLER(BitmapSetForeColor);
QRV_PLUGIN_HANDLER(BitmapSetBackColor);
QRV_PLUGIN_HANDLER(BitmapSetScaleToFit);
QRV_PLUGIN_HANDLER(BitmapSetShowName);
QRV_PLUGIN_HANDLER(BitmapSetAutoResize);
QRV_PLUGIN_HANDLER(BitmapSetFontNumber);
QRV_PLUGIN_HANDLER(BitmapSetFontFace);
QRV_PLUGIN_HANDLER(BitmapSetTextJustify);
QRV_PLUGIN_HANDLER(BitmapSetFontSize);
QRV_PLUGIN_HANDLER(BitmapSetLabelTextColor);
QRV_PLUGIN_HANDLER(BitmapSetRunBackColor);
QRV_PLUGIN_HANDLER(BitmapGetScaleToFit);
QRV_PLUGIN_HANDLER(BitmapGetShowName);
QRV_PLUGIN_HANDLER(BitmapGetAutoResize);
QRV_PLUGIN_HANDLER(BitmapGetFontNumber);
QRV_PLUGIN_HANDLER(BitmapGetFontSize);
QRV_PLUGIN_HANDLER(BitmapGetFontFace);
QRV_PLUGIN_HANDLER(BitmapGetTextJustify);
QRV_PLUGIN_HANDLER(BitmapGetLabelTextColor);
QRV_PLUGIN_HANDLER(BitmapGetRunBackColor);
QRV_PLUGIN_HANDLER(BitmapGetLineHeight);
// Properties.
QRV_PLUGIN_HANDLER(BitmapSetProperty);
QRV_PLUGIN_HANDLER(BitmapGetProperty);
QRV_PLUGIN_HANDLER(BitmapSetElementProperty);
QRV_PLUGIN_HANDLER(BitmapGetElementProperty);
// Stored form.
QRV_PLUGIN_HANDLER(BitmapWriteObjectData);
QRV_PLUGIN_HANDLER(BitmapReadObjectData);
// Drawing, hit testing, mouse and menus.
QRV_PLUGIN_HANDLER(BitmapDraw);
QRV_PLUGIN_HANDLER(BitmapContainsPoint);
QRV_PLUGIN_HANDLER(BitmapGetPaintRect);
QRV_PLUGIN_HANDLER(BitmapGetChildRect);
QRV_PLUGIN_HANDLER(BitmapMouseDown);
QRV_PLUGIN_HANDLER(BitmapMouseStillDown);
QRV_PLUGIN_HANDLER(BitmapMouseUp);
QRV_PLUGIN_HANDLER(BitmapSetUpMenus);
QRV_PLUGIN_HANDLER(BitmapMenuCommand);
QRV_PLUGIN_HANDLER(BitmapDisableEditItems);
// Content transfer.
QRV_PLUGIN_HANDLER(BitmapGetContents);
QRV_PLUGIN_HANDLER(BitmapPutContents);
QRV_PLUGIN_HANDLER(BitmapReadObjectStream);
QRV_PLUGIN_HANDLER(BitmapForwardToLayer);
QRV_PLUGIN_HANDLER(BitmapGetChunk);
QRV_PLUGIN_HANDLER(BitmapSetChunk);
QRV_PLUGIN_HANDLER(BitmapExportFile);
QRV_PLUGIN_HANDLER(BitmapImportFile);
QRV_PLUGIN_HANDLER(BitmapFitToPicture);
QRV_PLUGIN_HANDLER(BitmapPrepareImportedPicture);

}  // namespace qrvbmp
