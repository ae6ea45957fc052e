// text/styled_field.h: the styled text field 'STEF', the text surface card
// fields and pick lists are made of: one edit record drawn in a frame, an
// optional scroll-bar companion along its right edge, mouse and key input,
// and the settings and styles it stores in its owner's object data. It has
// no script name; its owner reaches it by selector, and it talks back to the
// owner (msgTakesTyping, msgAllowsTextEditing, the redraw requests).
#pragma once
#include <cstdint>

#include "core/core.h"
#include "shell/shell.h"
#include "text/text_objects.h"

// Frame styles (msgSetStyle). Any other value draws no frame and no
// background yet counts as opaque.
constexpr int8_t kFieldStyleTransparent = 0;
constexpr int8_t kFieldStyleOpaque = 1;
constexpr int8_t kFieldStyleRectangle = 2;
constexpr int8_t kFieldStyleShadow = 4;
constexpr int8_t kFieldStyleScrolling = 7;

// The option byte; other bits are kept and mean nothing.
constexpr uint8_t kFieldOptionShowLines = 0x01;
constexpr uint8_t kFieldOptionWrap = 0x10;
constexpr uint8_t kFieldOptionEnabled = 0x20;
constexpr uint8_t kFieldAutoTabBit = 0x01;

// The stored forms.
constexpr int32_t kFieldSettingsSize = 16;
constexpr int32_t kFieldStyleHeaderSize = 28;  // H and S, then the header words up to the runs
constexpr int32_t kFieldStyleRunSize = 4;
constexpr int32_t kFieldStyleEntrySize = 18;

// The strip the scroll bar takes at the right edge, and what it costs the
// text area.
constexpr int16_t kFieldBarWidth = 16;
constexpr int16_t kFieldBarTextInset = 15;

// The instance: the rect view's fields, then these. Fields from options to
// multiFont are those of the settings block.
struct StyledFieldObject {
    RectViewObject view;
    Handle editRecord;  // owned; styled while multiFont
    uint16_t textFlags; // kTextOption*
    ObjectHandle scrollBar;  // owned 'SBar', exactly while style 7 or scrolling
    uint8_t options;         // kFieldOption*
    uint8_t wideMargins;
    uint8_t lockText;
    uint8_t autoTab;         // kFieldAutoTabBit
    int8_t frameStyle;       // kFieldStyle*
    int8_t alignment;        // kTextAlign*
    int16_t textFont;        // the plain-field copies of the text attributes
    uint8_t textColor;       // colour index; 255 black
    uint8_t textSize;
    uint8_t backColor;       // colour index; 0 white
    uint8_t textFace;
    int16_t textHeight;      // -1: the line height follows the font
    uint8_t scrolling;
    uint8_t multiFont;
    uint8_t highlightMode;   // a range shown by msgHiliteTextRange
    uint8_t visible;
};
inline StyledFieldObject* StyledFieldOf(ObjectHandle object) {
    return static_cast<StyledFieldObject*>(HandleData(object));
}

// The program-wide flag a selection drag asks before it scrolls the card
// window; initially on.
bool DragScrollsWindow();

// Registration, after 'REVH'; null when it is missing or memory runs out.
ClassRecord* RegisterStyledFieldClass();

// The style data of a styled record (runs, styles and the record's stored
// value) in its stored byte form at position, growing the block as needed;
// with measureOnly nothing is written. Answers the length, 0 for a plain
// record, -1 when the block cannot grow.
int32_t WriteFieldStyleData(Handle record, bool measureOnly, Handle block, int32_t position);
// Reads style data of `available` bytes at position into a styled record
// whose text is already set. The counts and runs are checked against the
// bytes and the text first; a stream that fails changes nothing and answers
// false.
bool ReadFieldStyleData(Handle record, Handle block, int32_t position, int32_t available);
