// core/text_services.h: what the core, the graphics layer and the shell ask
// of the text engine: the text scrap at start-up, the shared text view, the
// text-style exchange of the Text menu, and the bracket that defers a text
// object's drawing. The engine installs its routines with
// InstallTextServices at start-up; until it does, the player has a text
// engine with no text objects: the scrap is empty, there is no shared view,
// and the routines on records and objects do nothing. The edit records of
// dialog text items are the dialog manager's own until the engine exists
// (shell/edit_records.h).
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

// EditSetSelectionStyle's mode bits; kStyleToggleFace makes a face of 0 plain.
constexpr int16_t kStyleModeFont = 0x01;
constexpr int16_t kStyleModeFace = 0x02;
constexpr int16_t kStyleModeSize = 0x04;
constexpr int16_t kStyleModeColor = 0x08;
constexpr int16_t kStyleToggleFace = 0x100;

struct TextServices {
    // Start-up: the empty private scrap; the clipboard's text into it (0 or
    // the clipboard's error); the shared text view, null while its class is
    // not registered.
    void (*initTextScrap)() = nullptr;
    int16_t (*loadTextScrapFromClipboard)() = nullptr;
    ObjectHandle (*createSharedTextView)() = nullptr;
    // Applies a style to the selection of a styled edit record by the mode
    // bits; a record that is not styled is left alone.
    void (*editSetSelectionStyle)(int16_t mode, const TextStyleRecord* style, uint8_t redraw,
                                  Handle record) = nullptr;
    // Brackets a change to a text object's edit record: drawn once, at the end.
    void (*beginTextUpdate)(ObjectHandle textObject) = nullptr;
    void (*endTextUpdate)(ObjectHandle textObject) = nullptr;
};

// Replaces the routines; a null entry keeps the one in place.
void InstallTextServices(const TextServices& services);

void InitTextScrap();
int16_t LoadTextScrapFromClipboard();
ObjectHandle CreateSharedTextView();
void EditSetSelectionStyle(int16_t mode, const TextStyleRecord* style, uint8_t redraw, Handle record);
void BeginTextUpdate(ObjectHandle textObject);
void EndTextUpdate(ObjectHandle textObject);
