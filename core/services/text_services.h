// core/services/text_services.h: what the core, the graphics layer and the shell ask
// of the text engine: the text scrap at start-up, the edit records of dialog
// text items, the text-style exchange of the Text menu, and the bracket that
// defers a text object's drawing. The engine installs its routines with
// InstallTextServices at start-up; until it does, the player has a text
// engine with no records: no edit record can be made (NewEditRecord answers
// null, as when memory runs out), the scrap is empty, nothing is drawn, and
// the routines on records do nothing.
#pragma once
#include <cstdint>

#include "core/color_rgb.h"
#include "core/coords.h"
#include "core/memory/memory.h"

using ObjectHandle = Handle;

// A text style exchanged by msgGetTextStyleRecord and msgSetTextStyleRecord,
// with a mask of the fields that count. Its first twelve bytes are the style
// the text engine compares runs on (font, face, size, colour).
struct TextStyleRecord {
    int16_t fontNumber = 0;
    uint8_t face = 0;        // style bits
    uint8_t reserved = 0;
    int16_t size = 0;        // points
    ColorRgb color{};
    int16_t alignment = 0;   // kTextAlign*
    int16_t lineHeight = 0;  // -1: the height follows the font
};
static_assert(sizeof(TextStyleRecord) == 16);
constexpr int16_t kTextStyleFont = 0x01;
constexpr int16_t kTextStyleFace = 0x02;
constexpr int16_t kTextStyleSize = 0x04;
constexpr int16_t kTextStyleColor = 0x08;
// Asked: whether a fixed line height is set; given: as kTextStyleLineHeight.
constexpr int16_t kTextStyleFixedHeight = 0x10;
constexpr int16_t kTextStyleAlignment = 0x20;
constexpr int16_t kTextStyleLineHeight = 0x40;

constexpr int16_t kTextAlignLeft = 0;
constexpr int16_t kTextAlignCentre = 1;
constexpr int16_t kTextAlignRight = -1;
constexpr int16_t kTextAlignJustified = 2;

struct GraphicsPort;

// Called on each pass of EditTrackClick with the pointer's place.
using EditClickLoopHook = void (*)(CoordPoint* pointer, Handle record);
// Widens [start, end] to the word wanted around a double click.
using EditWordBreakHook = void (*)(Handle text, uint16_t length, uint16_t* start, uint16_t* end);

// The text engine's edit record: one Shift-JIS text of at most 32,767 bytes
// with its rectangles, selection, caret state and line starts, in a
// relocatable block that grows with its line-start table. Other layers read
// and write the fields by name; only the engine resizes the block.
struct EditRecord {
    CoordRect destinationRect;  // lines are broken to its width and hang from its top
    CoordRect viewRect;         // where the text is seen; drawing is clipped to it
    CoordRect updateRect;       // collected while drawing is deferred
    int16_t lineHeight;         // a plain record's; -1 when styled
    int16_t ascent;             // -1 when styled
    int16_t descent;            // -1 when styled
    EditWordBreakHook wordBreakHook;  // null: the default word rule
    uint16_t selectionStart;
    uint16_t selectionEnd;      // start <= end <= text length; equal for a caret
    uint8_t active;             // cleared before EditActivate when a dialog is redrawn
    uint8_t editFlags;          // kEditFlag*
    void* spareHook;            // kept for the holder, never called
    EditClickLoopHook clickLoopHook;
    uint8_t movingEndIsStart;   // which end the caret keys move
    uint8_t lastMoveExtended;   // the last caret-key move extended with Shift
    uint32_t clickTime;         // ticks when the last click ended
    uint16_t clickOffset;
    uint32_t nextBlinkTime;     // ticks
    uint8_t caretShown;
    int16_t alignment;          // kTextAlign*; others draw as left
    uint16_t textLength;        // equal to the text block's size
    Handle text;                // the characters, from offset 0; owned
    int8_t hitSide;             // of the last hit test: -1 beyond, 0 left, 1 right
    uint8_t caretAtLineStart;   // a caret on a soft break: 1 next line's start, 0 line end
    int16_t noWrap;             // 0 breaks at the destination's width; else only at returns
    union {                     // the text font
        struct {
            int16_t fontNumber;
            uint8_t face;
            uint8_t fontReserved;
        };
        Handle styleRecord;     // of a styled record: its EditStyleRecord
    };
    int16_t textMode;
    int16_t size;               // a plain record's text size; -1 marks a styled record
    GraphicsPort* port;         // borrowed: where the text is drawn and measured
    int16_t lineCount;          // -1 while the layout is stale
    uint16_t lineStarts[1];     // line count + 1 entries; the last is the text length
};
constexpr int16_t kEditNoWrap = -1;
constexpr int16_t kEditStyledSize = -1;
constexpr uint8_t kEditFlagMade = 0x01;
constexpr uint8_t kEditFlagAutoScroll = 0x02;
constexpr uint8_t kEditFlagNoErase = 0x04;
constexpr uint8_t kEditFlagDeferred = 0x10;
constexpr uint8_t kEditFlagInvert = 0x20;
constexpr uint8_t kEditFlagMultiClick = 0x80;

// EditSetSelectionStyle's mode bits; kStyleToggleFace makes a face of 0 plain.
constexpr int16_t kStyleModeFont = 0x01;
constexpr int16_t kStyleModeFace = 0x02;
constexpr int16_t kStyleModeSize = 0x04;
constexpr int16_t kStyleModeColor = 0x08;
constexpr int16_t kStyleRelativeSize = 0x10;
constexpr int16_t kStyleAddFace = 0x80;
constexpr int16_t kStyleToggleFace = 0x100;

struct TextServices {
    // Start-up: the empty private scrap; the clipboard's text into it (0 or
    // the clipboard's error); the shared text view, null while its class is
    // not registered.
    void (*initTextScrap)() = nullptr;
    int16_t (*loadTextScrapFromClipboard)() = nullptr;
    ObjectHandle (*createSharedTextView)() = nullptr;
    // Edit records. A new one is plain, empty, selection 0, in the current
    // port's font, face, mode and size; null when memory runs out.
    Handle (*newEditRecord)(const CoordRect* destination, const CoordRect* view) = nullptr;
    void (*disposeEditRecord)(Handle record) = nullptr;
    void (*editSetText)(const uint8_t* text, int32_t length, Handle record) = nullptr;
    void (*editSetSelection)(int32_t start, int32_t end, Handle record) = nullptr;
    void (*editActivate)(Handle record) = nullptr;
    void (*editDeactivate)(Handle record) = nullptr;
    void (*editDrawArea)(const CoordRect* area, Handle record) = nullptr;
    void (*editScrollBy)(int16_t dh, int16_t dv, Handle record) = nullptr;
    void (*editTypeKey)(uint8_t character, Handle record) = nullptr;
    void (*editTrackClick)(CoordPoint point, uint8_t extend, Handle record) = nullptr;
    void (*editSetClickLoopHook)(EditClickLoopHook hook, Handle record) = nullptr;
    void (*editBlinkCaret)(Handle record) = nullptr;
    void (*editSetSelectionStyle)(int16_t mode, const TextStyleRecord* style, uint8_t redraw,
                                  Handle record) = nullptr;
    // A text in a rectangle of the current port, aligned kTextAlign*.
    void (*drawTextInRect)(const uint8_t* text, int32_t length, const CoordRect* rect, int16_t alignment) = nullptr;
    // Brackets a change to a text object's edit record: drawn once, at the end.
    void (*beginTextUpdate)(ObjectHandle textObject) = nullptr;
    void (*endTextUpdate)(ObjectHandle textObject) = nullptr;
    // A card object's font and size shortcut keys: Ctrl+Shift+'.' and ','
    // the next and previous font, Ctrl+'.' and ',' the next larger and
    // smaller size; true when one matched. Until the engine installs it no
    // key matches.
    bool (*handleTextShortcutKey)(ObjectHandle object, uint8_t character, int16_t keyCode, int16_t modifiers) = nullptr;
    // The shared text view lets go of the object when it is its owner.
    void (*detachSharedTextView)(ObjectHandle object) = nullptr;
    // A text object's text changed at its selection, and the selection set
    // (32767 is the end); nothing happens to an object without an edit
    // record, or when the text would pass 32,767 bytes.
    void (*insertTextIntoObject)(ObjectHandle object, const uint8_t* text, int32_t length) = nullptr;
    void (*setTextObjectSelection)(ObjectHandle object, int32_t start, int32_t end) = nullptr;
    // A new record with the same rectangles, text and styles (null when
    // memory runs out, or until the engine installs it); the style data of
    // one record copied into another of the same kind.
    Handle (*duplicateEditRecord)(Handle record) = nullptr;
    void (*copyEditStyleData)(Handle from, Handle to) = nullptr;
};

// Replaces the routines; a null entry keeps the one in place.
void InstallTextServices(const TextServices& services);

void InitTextScrap();
int16_t LoadTextScrapFromClipboard();
ObjectHandle CreateSharedTextView();
Handle NewEditRecord(const CoordRect* destination, const CoordRect* view);
void DisposeEditRecord(Handle record);
void EditSetText(const uint8_t* text, int32_t length, Handle record);
void EditSetSelection(int32_t start, int32_t end, Handle record);
void EditActivate(Handle record);
void EditDeactivate(Handle record);
void EditDrawArea(const CoordRect* area, Handle record);
void EditScrollBy(int16_t dh, int16_t dv, Handle record);
void EditTypeKey(uint8_t character, Handle record);
void EditTrackClick(CoordPoint point, uint8_t extend, Handle record);
void EditSetClickLoopHook(EditClickLoopHook hook, Handle record);
void EditBlinkCaret(Handle record);
void EditSetSelectionStyle(int16_t mode, const TextStyleRecord* style, uint8_t redraw, Handle record);
void DrawTextInRect(const uint8_t* text, int32_t length, const CoordRect* rect, int16_t alignment);
void BeginTextUpdate(ObjectHandle textObject);
void EndTextUpdate(ObjectHandle textObject);
bool HandleTextShortcutKey(ObjectHandle object, uint8_t character, int16_t keyCode, int16_t modifiers);
void DetachSharedTextView(ObjectHandle object);
void InsertTextIntoObject(ObjectHandle object, const uint8_t* text, int32_t length);
void SetTextObjectSelection(ObjectHandle object, int32_t start, int32_t end);
Handle DuplicateEditRecord(Handle record);
void CopyEditStyleData(Handle from, Handle to);
