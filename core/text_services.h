// core/text_services.h: what the core, the graphics layer and the shell ask
// of the text engine: the text scrap at start-up, the edit records of dialog
// text items, the text-style exchange of the Text menu, and the bracket that
// defers a text object's drawing. The engine installs its routines with
// InstallTextServices at start-up; until it does, the player has a text
// engine with no records: no edit record can be made (NewEditRecord answers
// null, as when memory runs out), the scrap is empty, nothing is drawn, and
// the routines on records do nothing.
#pragma once
#include <cstdint>

#include "core/coords.h"
#include "core/memory.h"

using ObjectHandle = Handle;

// A text style exchanged by msgGetTextStyleRecord and msgSetTextStyleRecord,
// with a mask of the fields that count.
struct TextStyleRecord {
    int16_t fontNumber;
    uint8_t face;       // style bits
    int16_t size;
    int16_t alignment;  // kTextAlign*
};
constexpr int16_t kTextStyleFont = 0x01;
constexpr int16_t kTextStyleFace = 0x02;
constexpr int16_t kTextStyleSize = 0x04;
constexpr int16_t kTextStyleAlignment = 0x20;

constexpr int16_t kTextAlignLeft = 0;
constexpr int16_t kTextAlignCentre = 1;
constexpr int16_t kTextAlignRight = -1;
constexpr int16_t kTextAlignJustified = 2;

// The fields of the text engine's edit record that the other layers read or
// write; the engine keeps the record in a relocatable block, these first.
struct EditRecord {
    CoordRect destinationRect;  // its left side measures the selection's place
    CoordRect viewRect;
    int16_t selectionStart;
    int16_t selectionEnd;
    uint8_t active;             // cleared before EditActivate when a dialog is redrawn
    Handle text;                // the characters, from offset 0
    int16_t textLength;
    int16_t noWrap;             // -1: lines break only at returns; 0: at word ends
    int16_t fontNumber;
    uint8_t face;
    int16_t size;               // negative for a styled record
};
constexpr int16_t kEditNoWrap = -1;

// EditSetSelectionStyle's mode bits; kStyleToggleFace makes a face of 0 plain.
constexpr int16_t kStyleModeFont = 0x01;
constexpr int16_t kStyleModeFace = 0x02;
constexpr int16_t kStyleModeSize = 0x04;
constexpr int16_t kStyleModeColor = 0x08;
constexpr int16_t kStyleToggleFace = 0x100;

// Called on each pass of EditTrackClick with the pointer's place.
using EditClickLoopHook = void (*)(CoordPoint* pointer, Handle record);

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
