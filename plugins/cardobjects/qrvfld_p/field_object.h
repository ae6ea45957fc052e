// plugins/cardobjects/qrvfld_p/field_object.h: the field as the library sees
// it: its class-wide data and instance fields after the host's parts, its
// settings, the text pattern record, the host calls its handlers share, and
// the handlers. The field lays out and draws no text itself: its styled text
// object does, driven by selectors.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "plugins/common/card_object_support.h"
#include "plugins/common/install_support.h"
#include "plugins/common/own_properties.h"
#include "plugins/common/plugin_support.h"
#include "plugins/common/property_accessors.h"
#include "plugins/common/text_style_record.h"

namespace qrvfld {

using namespace card_objects;

constexpr uint32_t kFieldClassCode = 0x2B545854;  // '+TXT'
constexpr intptr_t kTextObjectClassCode = 0x53544546;  // 'STEF'
constexpr intptr_t kFieldClassNumber = 2503;
constexpr intptr_t kFieldResourceKind = 3;
constexpr uint16_t kMethodCountHint = 119;
// The source kind of a word-processor field being upgraded.
constexpr intptr_t kWordProcessorSource = 0x2B575020;  // '+WP '

// optionFlags.
constexpr uint8_t kOptionShowLines = 0x01;
constexpr uint8_t kOptionShowName = 0x02;
constexpr uint8_t kOptionDisabled = 0x04;
constexpr uint8_t kOptionMultiFont = 0x08;
constexpr uint8_t kOptionComplete = 0x80;
// editFlags.
constexpr uint8_t kEditAutoTab = 0x01;
constexpr uint8_t kEditNoWrap = 0x02;
// style: the frame in the low seven bits, the scroll bar above them.
constexpr uint8_t kStyleFrameBits = 0x7F;
constexpr uint8_t kStyleScrollBar = 0x80;
enum FrameStyle : uint8_t {
    kTransparent = 0,
    kOpaque = 1,
    kRectangle = 2,
    kShadow = 4,
    kScrollingName = 7,  // a name for the scroll bar, and an older stored form
};

// The host's own shapes, as the host interface passes them.
struct FieldRect {
    int16_t top, left, bottom, right;
};
// The text style record the text object exchanges is the card objects'
// (text_style_record.h); the field names the mask bits the text object adds.
using card_objects::TextStyleRecord;
constexpr int16_t kMaskFont = kStyleMaskFont;
constexpr int16_t kMaskFace = kStyleMaskFace;
constexpr int16_t kMaskSize = kStyleMaskSize;
constexpr int16_t kMaskColor = 0x08;
constexpr int16_t kMaskWholeField = 0x10;  // asked: the field-wide style, with a fixed height
constexpr int16_t kMaskAlignment = kStyleMaskAlignment;
constexpr int16_t kMaskLineHeight = kStyleMaskLineHeight;
constexpr int16_t kMaskFixedHeight = 0x80;
constexpr int16_t kMaskFaceReplace = 0x100;
constexpr int16_t kMaskContentBits = 0x0F;

// The settings, in stored order (field_storage.cpp gives the bytes).
struct FieldSettings {
    uint8_t optionFlags;
    uint8_t wideMargins;
    uint8_t lockText;
    uint8_t editFlags;
    uint8_t style;
    int8_t textAlign;
    uint16_t textFont;
    uint8_t textColor;
    uint8_t textSize;
    uint8_t backColor;
    uint8_t textStyle;
    int16_t textHeight;
    uint32_t stampWord;
    uint8_t stampBytes[4];
    uint16_t stampCount;
    int8_t labelAlign;
    uint8_t labelSpare;
    uint16_t labelFont;
    uint16_t labelLineHeight;
    uint8_t labelColor;
    uint8_t labelSize;
    uint8_t labelFace;
    uint8_t labelBackColor;
};
constexpr int32_t kStoredSize = 34;
constexpr int32_t kOldStoredSize = 14;
constexpr uint32_t kStampWord = 0x11335577;
constexpr uint8_t kStampBytes[4] = {1, 0, 0, 1};
constexpr uint16_t kStampCount = 54;

// The instance fields, after the card object's.
struct FieldFields {
    intptr_t textObject;  // owned; null only when it could not be made
    FieldSettings settings;
    TextStyleRecord typingStyle;  // the field-wide style multifont goes back to
    int16_t clickTracking;
    uint8_t chunkHilited;
    uint8_t styleEditState;
    uint8_t openingField;
    uint8_t closingField;
    uint8_t isValid;
};

// The text pattern in the part's trailing data: a PascalString of up to 8
// bytes, compiled or as typed. A compiled one: length 8, byte 1 the typed
// first character, byte 2 the marker, byte 3 the blank flag (1 no pattern),
// then the kind and the count, 16 bits each, native in memory.
constexpr int kPatternMarkerAt = 2;
constexpr int kPatternBlankAt = 3;
constexpr int kPatternKindAt = 4;
constexpr int kPatternCountAt = 6;
constexpr uint8_t kCompiledLength = 8;
constexpr uint8_t kPatternMarker = 0x40;
enum PatternKind : uint16_t { kAsTyped = 0, kLowerCase = 1, kUpperCase = 2 };

// Atoms in the order of the class-wide data; registration runs in another.
enum FieldProperty : int {
    kPropStyle,
    kPropScrolling,
    kPropShowLines,
    kPropShowName,
    kPropWideMargins,
    kPropLockText,
    kPropScrollPosition,
    kPropScrollLine,
    kPropSelection,
    kPropAutoTab,
    kPropWordWrap,
    kPropEnable,
    kPropForeColor,
    kPropBackColor,
    kPropTextColor,
    kPropTextAlign,
    kPropTextFont,
    kPropTextHeight,
    kPropTextSize,
    kPropTextStyle,
    kFirstAtomCount,
};
enum FieldLateProperty : int { kPropIsValid, kPropMultiFont, kLateAtomCount };
struct FieldClassData {
    int16_t propertyAtoms[kFirstAtomCount];
    int16_t labelChunkName;
    int16_t lateAtoms[kLateAtomCount];
};
constexpr int kPropertyCount = int{kFirstAtomCount} + int{kLateAtomCount};

constexpr uint32_t kFieldClassRecordSize = kHostCardObjectClassPartSize + sizeof(FieldClassData);
constexpr uint32_t kFieldInstanceSize = kHostCardObjectInstancePartSize + sizeof(FieldFields);

// Found again after every call that may move blocks.
inline FieldFields* FieldsOf(intptr_t object) { return OwnInstanceFields<FieldFields>(object); }
inline FieldSettings* SettingsOf(intptr_t object) { return &FieldsOf(object)->settings; }
inline intptr_t TextObjectOf(intptr_t object) { return FieldsOf(object)->textObject; }
FieldClassData* ClassData();

// Host calls beside the shared ones.
intptr_t SendTo(intptr_t object, intptr_t target, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0,
                intptr_t a3 = 0, intptr_t a4 = 0, intptr_t a5 = 0, intptr_t a6 = 0, intptr_t a7 = 0, intptr_t a8 = 0);
// To the text object; nothing, answering 0, while there is none.
intptr_t SendToText(intptr_t object, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0,
                    intptr_t a4 = 0, intptr_t a5 = 0, intptr_t a6 = 0, intptr_t a7 = 0, intptr_t a8 = 0);
inline FieldRect BoundsOf(intptr_t object) { return RectOf<FieldRect>(object); }
void MarkPartChanged(intptr_t object);
void Redraw(intptr_t object);
void PostAllChanges(intptr_t object);
int16_t LabelLineHeight(intptr_t object, uint16_t font, uint8_t face, uint8_t size);
// The text settings copied from the text object's field-wide style.
void RefreshSettings(intptr_t object);
TextStyleRecord WholeFieldStyle(intptr_t object);
// The style a field goes back to: the application font, plain, the default
// size, black, left, the font's line height.
TextStyleRecord DefaultTypingStyle(intptr_t object);
// The whole text as a script value, and a value as the whole text.
void ReadWholeText(intptr_t object, intptr_t value);
intptr_t PutWholeText(intptr_t object, intptr_t value);

// Handlers: the class (field_class.cpp).
QRV_PLUGIN_HANDLER(FieldInit);
QRV_PLUGIN_HANDLER(FieldDispose);
QRV_PLUGIN_HANDLER(FieldGetClassNumber);
QRV_PLUGIN_HANDLER(FieldGetResourceInfo);
QRV_PLUGIN_HANDLER(FieldGetPartChanged);
QRV_PLUGIN_HANDLER(FieldGetObjectSize);
QRV_PLUGIN_HANDLER(FieldSetText);
QRV_PLUGIN_HANDLER(FieldGetContents);
QRV_PLUGIN_HANDLER(FieldPutContents);
QRV_PLUGIN_HANDLER(ForwardToText);
QRV_PLUGIN_HANDLER(ForwardToTextAnswerZero);
QRV_PLUGIN_HANDLER(ForwardToCardObject);
QRV_PLUGIN_HANDLER(ForwardToBoth);

// Properties (field_properties.cpp).
QRV_PLUGIN_HANDLER(FieldSetProperty);
QRV_PLUGIN_HANDLER(FieldGetProperty);
QRV_PLUGIN_HANDLER(FieldSetElementProperty);
QRV_PLUGIN_HANDLER(FieldGetElementProperty);

// Drawing (field_drawing.cpp).
QRV_PLUGIN_HANDLER(FieldDraw);
QRV_PLUGIN_HANDLER(FieldGetOpaqueArea);
QRV_PLUGIN_HANDLER(FieldGetPaintRect);
QRV_PLUGIN_HANDLER(FieldSetRect);
QRV_PLUGIN_HANDLER(FieldCommitChanges);
QRV_PLUGIN_HANDLER(FieldActivate);
QRV_PLUGIN_HANDLER(FieldSetVisible);
QRV_PLUGIN_HANDLER(FieldContainsPoint);

// Keys, opening and closing, and the editing queries (field_keys.cpp).
QRV_PLUGIN_HANDLER(FieldEndEditing);
QRV_PLUGIN_HANDLER(FieldKey);
QRV_PLUGIN_HANDLER(FieldKeyString);
QRV_PLUGIN_HANDLER(FieldControlKey);
QRV_PLUGIN_HANDLER(FieldIsEditable);
QRV_PLUGIN_HANDLER(FieldTakesTyping);
QRV_PLUGIN_HANDLER(FieldCanEditText);
QRV_PLUGIN_HANDLER(FieldAcceptsTabFocus);
QRV_PLUGIN_HANDLER(FieldGetDeleteTarget);

// The found-chunk highlight, chunk reports, imports by path (field_chunks.cpp).
QRV_PLUGIN_HANDLER(FieldHiliteChunk);
QRV_PLUGIN_HANDLER(FieldGetChunkLevels);
QRV_PLUGIN_HANDLER(FieldGetChunkDescription);
QRV_PLUGIN_HANDLER(FieldImportFileByPath);
// Takes a found-chunk highlight away, keeping the text object's selection.
void RemoveFoundHighlight(intptr_t object);

// The text menus (field_menus.cpp).
QRV_PLUGIN_HANDLER(FieldSetUpMenus);
QRV_PLUGIN_HANDLER(FieldMenuCommand);

// Contents (field_contents.cpp).
QRV_PLUGIN_HANDLER(FieldInsertText);
QRV_PLUGIN_HANDLER(FieldSetSelection);
QRV_PLUGIN_HANDLER(FieldReadObjectStream);
QRV_PLUGIN_HANDLER(FieldSelectChunk);
QRV_PLUGIN_HANDLER(FieldDeleteElement);
QRV_PLUGIN_HANDLER(FieldIsSearchable);
QRV_PLUGIN_HANDLER(FieldGetContentsKind);
QRV_PLUGIN_HANDLER(FieldCut);
QRV_PLUGIN_HANDLER(FieldPaste);
QRV_PLUGIN_HANDLER(FieldClear);
QRV_PLUGIN_HANDLER(FieldImportFile);

// Mouse and pointer (field_mouse.cpp).
QRV_PLUGIN_HANDLER(FieldMouseDown);
QRV_PLUGIN_HANDLER(FieldMouseStillDown);
QRV_PLUGIN_HANDLER(FieldMouseUp);
QRV_PLUGIN_HANDLER(FieldAdjustCursor);
// The word of a text that holds the character at a 0-based index, counting
// words from 1; without a word, the number a click there stands for.
struct WordAt {
    bool hasWord;
    size_t start, end;
    int number;
};
WordAt FindWordAt(const uint8_t* text, size_t length, size_t click);
// The parameter of a locked field's mouse messages for the character at a
// 1-based offset (-1 for none): "word",number and a return.
std::string WordParameter(const uint8_t* text, size_t length, intptr_t offset);

// Settings (field_settings.cpp).
QRV_PLUGIN_HANDLER(FieldSetTextFont);
QRV_PLUGIN_HANDLER(FieldSetTextStyle);
QRV_PLUGIN_HANDLER(FieldSetTextSize);
QRV_PLUGIN_HANDLER(FieldSetTextColor);
QRV_PLUGIN_HANDLER(FieldSetTextAlign);
QRV_PLUGIN_HANDLER(FieldSetTextHeight);
QRV_PLUGIN_HANDLER(FieldGetTextFont);
QRV_PLUGIN_HANDLER(FieldGetTextSize);
QRV_PLUGIN_HANDLER(FieldGetTextStyle);
QRV_PLUGIN_HANDLER(FieldGetTextAlign);
QRV_PLUGIN_HANDLER(FieldGetTextHeight);
QRV_PLUGIN_HANDLER(FieldGetTextColor);
QRV_PLUGIN_HANDLER(FieldSetForeColor);
QRV_PLUGIN_HANDLER(FieldGetForeColor);
QRV_PLUGIN_HANDLER(FieldSetTextStyleRecord);
QRV_PLUGIN_HANDLER(FieldSetBackColor);
QRV_PLUGIN_HANDLER(FieldGetBackColor);
QRV_PLUGIN_HANDLER(FieldSetStyle);
QRV_PLUGIN_HANDLER(FieldGetStyle);
QRV_PLUGIN_HANDLER(FieldSetScrolling);
QRV_PLUGIN_HANDLER(FieldGetScrolling);
QRV_PLUGIN_HANDLER(FieldSetShowLines);
QRV_PLUGIN_HANDLER(FieldGetShowLines);
QRV_PLUGIN_HANDLER(FieldSetShowName);
QRV_PLUGIN_HANDLER(FieldGetShowName);
QRV_PLUGIN_HANDLER(FieldSetWideMargins);
QRV_PLUGIN_HANDLER(FieldGetWideMargins);
QRV_PLUGIN_HANDLER(FieldSetAutoTab);
QRV_PLUGIN_HANDLER(FieldGetAutoTab);
QRV_PLUGIN_HANDLER(FieldSetWordWrap);
QRV_PLUGIN_HANDLER(FieldGetWordWrap);
QRV_PLUGIN_HANDLER(FieldSetEnable);
QRV_PLUGIN_HANDLER(FieldGetEnable);
QRV_PLUGIN_HANDLER(FieldSetLockText);
QRV_PLUGIN_HANDLER(FieldGetLockText);
QRV_PLUGIN_HANDLER(FieldSetMultiFont);
QRV_PLUGIN_HANDLER(FieldGetMultiFont);
QRV_PLUGIN_HANDLER(FieldSetIsValid);
QRV_PLUGIN_HANDLER(FieldGetIsValid);
QRV_PLUGIN_HANDLER(FieldSetScrollLine);
QRV_PLUGIN_HANDLER(FieldGetScrollLine);
QRV_PLUGIN_HANDLER(FieldSetScrollPosition);
QRV_PLUGIN_HANDLER(FieldGetScrollPosition);
QRV_PLUGIN_HANDLER(FieldSetLabelFont);
QRV_PLUGIN_HANDLER(FieldSetLabelFace);
QRV_PLUGIN_HANDLER(FieldSetLabelSize);
QRV_PLUGIN_HANDLER(FieldSetLabelColor);
QRV_PLUGIN_HANDLER(FieldSetLabelBackColor);
QRV_PLUGIN_HANDLER(FieldSetLabelAlign);
QRV_PLUGIN_HANDLER(FieldGetLabelFont);
QRV_PLUGIN_HANDLER(FieldGetLabelFace);
QRV_PLUGIN_HANDLER(FieldGetLabelSize);
QRV_PLUGIN_HANDLER(FieldGetLabelColor);
QRV_PLUGIN_HANDLER(FieldGetLabelBackColor);
QRV_PLUGIN_HANDLER(FieldGetLabelAlign);
QRV_PLUGIN_HANDLER(FieldGetLabelLineHeight);

// Stored data and the text pattern (field_storage.cpp, text_pattern.cpp).
QRV_PLUGIN_HANDLER(FieldWriteObjectData);
QRV_PLUGIN_HANDLER(FieldReadObjectData);
QRV_PLUGIN_HANDLER(FieldReadAndUpgradeObjectData);
QRV_PLUGIN_HANDLER(FieldSetTrailingData);
QRV_PLUGIN_HANDLER(FieldGetTrailingData);
QRV_PLUGIN_HANDLER(FieldSetTextPattern);
QRV_PLUGIN_HANDLER(FieldGetTextPattern);
// In place; true when the record is (now) a valid compiled one.
bool CompileTextPattern(uint8_t* record);

}  // namespace qrvfld
