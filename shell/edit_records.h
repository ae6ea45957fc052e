// shell/edit_records.h: edit records, the text engine's editable texts in a
// rectangle, as far as the dialogs use them: one text in one font, laid out
// in lines that break at returns and, unless told not to, at word ends (or
// between characters where a line has no blank), a selection or caret, keys
// and clicks. Texts are Shift-JIS bytes; no edit splits a double-byte
// character.
//
// FIXME: these belong to the text engine, which does not exist yet; this is
// the least its edit records must do for the dialogs' edit-text and static
// items. Multiple clicks (a word, a line) select as a single click does.
#pragma once
#include <cstdint>

#include "core/core.h"

// A relocatable block. The destination rectangle is where the text is laid
// out (its left side is where lines start), the view what is shown of it.
struct EditRecord {
    CoordRect destRect;
    CoordRect viewRect;
    int16_t selStart;      // offsets into the text, selStart <= selEnd
    int16_t selEnd;
    uint8_t active;        // the selection or caret is shown
    Handle text;           // the text: the whole block
    int16_t textLength;
    int16_t noWrap;        // -1: lines break only at returns
    int16_t textFont;
    uint8_t textFace;
    int16_t textMode;
    int16_t textSize;      // a styled record's is negative; these are never styled
    void (*clickLoop)(CoordPoint* pointer, Handle record);  // called on each pass of a click
    uint8_t caretShown;    // the caret is drawn now
    uint32_t caretTicks;   // when the caret last changed
};

constexpr int16_t kEditNoWrap = -1;
// The caret blinks at this many ticks.
constexpr uint32_t kCaretBlinkTicks = 32;
// Alignments of DrawTextInRect.
constexpr int16_t kAlignLeft = 0;
constexpr int16_t kAlignCentre = 1;
constexpr int16_t kAlignRight = -1;

// Made with the current port's font, face, mode and size; null when memory
// runs out. Each call draws in the current port.
Handle NewEditRecord(const CoordRect& destRect, const CoordRect& viewRect);
void DisposeEditRecord(Handle record);
// A copy of the text; the selection goes to its end.
void EditSetText(const uint8_t* text, int32_t length, Handle record);
// Clamped to the text, start at most end; never inside a double-byte character.
void EditSetSelection(int32_t start, int32_t end, Handle record);
void EditActivate(Handle record);
void EditDeactivate(Handle record);
// Draws the lines that meet rect, erasing first, then the selection or caret.
void EditDrawArea(const CoordRect& rect, Handle record);
void EditScrollBy(int16_t dh, int16_t dv, Handle record);
// 28 to 31 move the caret, 8 and 127 delete, others replace the selection.
void EditTypeKey(uint8_t character, Handle record);
// Follows the pointer while the button is held.
void EditTrackClick(CoordPoint point, bool isExtended, Handle record);
void EditSetClickLoopHook(void (*hook)(CoordPoint* pointer, Handle record), Handle record);
void EditBlinkCaret(Handle record);
// The height of a line and the ascent of the record's font.
int16_t EditLineHeight(Handle record);

// A text drawn inside a rectangle of the current port: one that fits on a
// line and holds no return directly, after erasing the rectangle; any other
// through a passing edit record, without wrapping in a rectangle under two
// lines high.
void DrawTextInRect(const uint8_t* text, int32_t length, const CoordRect& rect, int16_t alignment);
