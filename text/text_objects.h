// text/text_objects.h: text objects, the objects that hold an edit record and
// answer msgGetEditRecord with it, and the shared operations their handlers
// do their work through: the update bracket that defers drawing during a
// change, typing, clicks, the clipboard and Edit menu, undo snapshots,
// scrolling by scroll-bar parts and the caret kept in view. The text view
// 'TEHD', the entry text view 'ETEH' over it and the paint text 'PTEH' are
// made here. Every operation takes the object, not the record.
#pragma once
#include <cstdint>

#include "core/core.h"
#include "shell/shell.h"

constexpr uint32_t kTextViewClassCode = FourCharCode("TEHD");
constexpr uint32_t kStyledTextFieldClassCode = FourCharCode("STEF");

// Text option bits (msgGetTextFlags).
constexpr uint16_t kTextOptionKeepVertical = 0x01;    // a new scroll origin keeps the old v
constexpr uint16_t kTextOptionKeepHorizontal = 0x02;  // ... and the old h
constexpr uint16_t kTextOptionNoDragVertical = 0x04;  // no vertical scrolling while dragging
constexpr uint16_t kTextOptionNoHorizontal = 0x08;    // no horizontal scrolling, dragging or following
constexpr uint16_t kTextOptionPrompt = 0x10;          // of a text view: the text shown is a prompt

// Change flags beside those of core/objects/object.h.
constexpr int32_t kChangeRelayout = 8;
constexpr int32_t kChangeTextOrSelection = 16;

// The largest text and the scroll strip of unwrapped text.
constexpr int32_t kTextObjectMaxLength = 32767;
constexpr int16_t kTextStripWidth = 2000;
// The text mode TextObjectNewRecord leaves as the port has it.
constexpr int16_t kKeepTextMode = -100;

// msgScroll parts of a text object (bar kScrollBarVertical or Horizontal),
// those of a scroll bar's pending scroll.
constexpr intptr_t kTextScrollLineUp = kScrollLineUp;
constexpr intptr_t kTextScrollLineDown = kScrollLineDown;
constexpr intptr_t kTextScrollPageUp = kScrollPageUp;
constexpr intptr_t kTextScrollPageDown = kScrollPageDown;
constexpr intptr_t kTextScrollToLine = kScrollThumbReleased;
constexpr intptr_t kTextScrollToValue = kScrollToValue;  // vertical only
// The notice code of a scroll bar being tracked; one that is set sends
// kScrollPendingCode.
constexpr intptr_t kScrollBarTrackedCode = 0;

// Instance layouts. Each follows its superclass's fields.
struct TextViewObject {
    RectViewObject view;
    Handle editRecord;   // owned
    uint16_t textFlags;  // kTextOption*
    int16_t marginLeft;  // insets of the view rectangle inside the bounds,
    int16_t marginRight; // in the order msgSetMargins takes them
    int16_t marginTop;
    int16_t marginBottom;
};
// The class record of 'TEHD' and its subclasses.
struct TextViewClassRecord {
    ClassRecord host;
    uint8_t wantsStyled;  // the next msgInit makes a styled record; nothing sets it
};
struct EntryTextViewObject {
    TextViewObject text;
    EntryTextFields entry;  // last, where the message box finds them
};
struct PaintTextObject {
    TextViewObject text;
    CoordPoint anchor;  // written by the paint layer after creation
};
inline TextViewObject* TextViewOf(ObjectHandle object) { return static_cast<TextViewObject*>(HandleData(object)); }
inline PaintTextObject* PaintTextOf(ObjectHandle object) { return static_cast<PaintTextObject*>(HandleData(object)); }

// What this layer needs of the card events and the typing-focus tracker,
// which the document model provides. sendArrowKey answers whether a script
// took "arrowkey" for the key (28 left, 29 right, 30 up, 31 down); the
// default sends it to the current card. trackSelectionHolder re-checks which
// object holds the typing focus; the default is the document model's tracker.
struct TextObjectHooks {
    bool (*sendArrowKey)(uint8_t key) = nullptr;
    void (*trackSelectionHolder)() = nullptr;
};
// A null entry puts the default back.
void SetTextObjectHooks(const TextObjectHooks& hooks);
bool SendTextArrowKey(uint8_t key);
void TrackTextSelectionHolder();

// The port text objects are made, measured and drawn in: the main window's,
// or the current port while there is no main window.
GraphicsPort* SharedTextPort();
Handle TextObjectRecord(ObjectHandle object);
bool IsPaintText(ObjectHandle object);

// The bracket and its helpers.
void TextObjectBeginUpdate(ObjectHandle object);
void TextObjectEndUpdate(ObjectHandle object);
bool TextObjectHasRoomFor(ObjectHandle object, int32_t count);
void RememberTypingOffset(ObjectHandle object);
uint16_t TypingOffset();
void PointRecordAtCurrentPort(Handle record);

// Records.
void TextObjectNewRecord(ObjectHandle object, int16_t textMode, bool styled);
void TextObjectDisposeRecord(ObjectHandle object);
bool TextObjectConvertRecord(ObjectHandle object, bool styled);

// Typing and keys. TextObjectControlKey passes a key it does not take to the
// msgControlKey handler of `superclass`.
void TextObjectTypeKey(ObjectHandle object, uint8_t key);
intptr_t TextObjectControlKey(ObjectHandle object, uint8_t key, uint16_t modifiers, uint32_t superclass);
void TextObjectTypeString(ObjectHandle object, const uint8_t* text, int32_t length);
bool TextObjectShortcutKey(ObjectHandle object, uint8_t character, uint8_t keyCode, uint16_t modifiers);

// Clicks.
void TextObjectClick(ObjectHandle object, CoordPoint point, uint16_t modifiers);
void TextObjectTypeReturnsTo(ObjectHandle object, CoordPoint point);
ObjectHandle TrackedTextObject();

// Selection, clipboard and Edit menu.
void TextObjectCut(ObjectHandle object);
void TextObjectCopy(ObjectHandle object);
void TextObjectPaste(ObjectHandle object);
void TextObjectClear(ObjectHandle object);
void TextObjectSetText(ObjectHandle object, const uint8_t* text, int32_t length);
void SetUpTextEditMenu(ObjectHandle object);
bool DoTextEditMenuCommand(ObjectHandle object, int16_t menuId, int16_t item);

// Activation and blinking; the shared text view.
void TextObjectActivate(ObjectHandle object, bool on);
void TextObjectBlinkCaret(ObjectHandle object);
ObjectHandle TextObjectCreateSharedTextView();
ObjectHandle SharedTextView();
void TextObjectDetachSharedTextView(ObjectHandle object);

// View operations. Scroll info outs are 16-bit.
void TextObjectScroll(ObjectHandle object, intptr_t bar, intptr_t part, intptr_t value);
void TextObjectScrollInfo(ObjectHandle object, intptr_t bar, int16_t* minimum, int16_t* maximum, int16_t* value);
void TextObjectScrollBarNotice(ObjectHandle object, ObjectHandle scrollBar, intptr_t code, intptr_t value);
bool TextObjectSetOrigin(ObjectHandle object, CoordPoint origin, bool redraw);
bool TextObjectSetOriginAndRedraw(ObjectHandle object, CoordPoint origin);
void TextObjectSetBounds(ObjectHandle object, const CoordRect& bounds, uint32_t superclass);
void FollowCaret(ObjectHandle object);
bool IsCaretOnLastVisibleLine(ObjectHandle object);
int16_t TextObjectHeightOfLines(ObjectHandle object, int16_t from, int16_t to);
Handle TextObjectTextHandle(ObjectHandle object);
void TextObjectGetSelectedText(ObjectHandle object, Handle out);
void TextObjectLineRange(ObjectHandle object, int16_t* start, int16_t* end);
void TextObjectGetLineText(ObjectHandle object, Handle out);
void TextObjectApplyStyleRecord(ObjectHandle object, int16_t mask, const TextStyleRecord& style);
void TextObjectGetStyleRecord(ObjectHandle object, int16_t* mask, TextStyleRecord* style);
bool ScrollWindowToCaretLine(ObjectHandle field, const CoordPoint* point, bool below);
void FieldDragHook(CoordPoint* point, Handle record);

// Undo snapshots and the four handlers' shared body.
struct TextObjectState {
    Handle textCopy;
    Handle styleData;  // a StyleDataCopy; null for a plain record
    int32_t selectionStart;
    int32_t selectionEnd;
};
Handle SaveTextObjectState(ObjectHandle object);
int32_t PackStyleData(Handle record, bool measureOnly, Handle destination, int32_t offset);
void SwapTextObjectState(ObjectHandle object, Handle state);
void DisposeTextObjectState(Handle state);
intptr_t TextObjectUndo(ObjectHandle object, Selector handler, intptr_t phase, Handle sharedState);

// Registration, each after its superclass; null when it is missing or
// memory runs out. Nothing in start-up calls them.
ClassRecord* RegisterTextViewClass();
ClassRecord* RegisterEntryTextViewClass();
ClassRecord* RegisterPaintTextClass();

// The seam's text-object routines as the engine gives them; InstallTextEngine
// puts them behind core/services/text_services.h, whose names other layers call.
namespace engine {
void InsertTextIntoObject(ObjectHandle object, const uint8_t* text, int32_t length);
void SetTextObjectSelection(ObjectHandle object, int32_t start, int32_t end);
Handle DuplicateEditRecord(Handle record);
void CopyEditStyleData(Handle from, Handle to);
}  // namespace engine
