// core/services/paint_services.h: what the core, the graphics layer and the shell ask
// of the paint layer (the 'BMAP' class), and what they and the document
// model and the script engine ask of the visual effects. The paint layer
// installs its routines with InstallPaintServices at start-up; until it
// does, no object is a paint layer: none holds a mask world, imports prepare
// nothing, no paint text is being typed and no paint tool has a name; there
// are no visual effects: no name is found, no effect is pending and there
// are no names to list; and windows show their offscreen worlds by a plain
// copy of their own (IsEffectRedrawInstalled answers false).
#pragma once
#include <cstdint>

#include "core/coords.h"
#include "core/memory/memory.h"

using ObjectHandle = Handle;

// What BeginLayerImport keeps for EndLayerImport: the owner's paint
// rectangle and the layer's worlds from before the import.
struct LayerImportState {
    CoordRect savedRect;
    Handle savedPicture;  // OffscreenWorld
    Handle savedMask;     // OffscreenWorld
};

// A visual effect's handler (paint/paint.h tells its arguments): seven
// pointer-sized units in, one out.
using EffectHandler = intptr_t (*)(intptr_t window, intptr_t world, intptr_t area, intptr_t stateSlot,
                                   intptr_t parameter, intptr_t operation, intptr_t time);

// What a script asks for: the "visual" command fills one with the named
// effect, parameter 0, 1,500 ms and no area.
struct EffectRequest {
    EffectHandler handler;  // null for none
    int32_t parameter;      // the direction code the handler's parse answered
    int32_t duration;       // ms
    CoordRect area;         // content coordinates of the card window
    uint8_t areaGiven;      // 1 when area counts
};

struct PaintServices {
    // True when the layer holds a mask world, which is then the drawing
    // target (the caller ends with EndWorldDrawing); false and no change
    // otherwise.
    bool (*beginLayerMaskDrawing)(ObjectHandle layer) = nullptr;
    // Makes the layer's picture world the target of an import of a picture
    // of pictureRect, keeping what the import replaces in state.
    void (*beginLayerImport)(ObjectHandle layer, LayerImportState* state, const CoordRect* pictureRect) = nullptr;
    // Disposes the saved worlds and puts the layer's rectangle back.
    void (*endLayerImport)(ObjectHandle layer, const LayerImportState* state) = nullptr;
    // Commits paint text being typed into the layer and ends its editing.
    void (*finishLayerPaintText)(ObjectHandle layer) = nullptr;
    // The layer's picture world, null when it has none.
    Handle (*layerPictureWorld)(ObjectHandle layer) = nullptr;
    // The layer's flags byte; bit 0 (kLayerImportKeepsRect): an import keeps
    // the picture's own rectangle, through beginLayerImport.
    uint8_t (*layerFlags)(ObjectHandle layer) = nullptr;
    // Draws a rectangle of a window (content coordinates) into the window's
    // offscreen world and shows it, through the pending visual effect when
    // one applies.
    void (*redrawWindowRect)(ObjectHandle window, const CoordRect* rect) = nullptr;
    // The same for two changed rectangles, either of them null or empty.
    void (*redrawRectsWithEffect)(ObjectHandle window, const CoordRect* first, const CoordRect* second) = nullptr;
    // The effect of that name (a PascalString, compared exactly) into
    // *outHandler; false, *outHandler unchanged, when there is none.
    bool (*findEffect)(const uint8_t* name, EffectHandler* outHandler) = nullptr;
    // Makes the request the pending effect; null clears it.
    void (*setPendingEffect)(const EffectRequest* request) = nullptr;
    // The effect names, each once, joined by CR, into text; false without.
    bool (*effectNamesText)(Handle text) = nullptr;
    // The paint tool's one- or two-word name (PascalStrings; *second null
    // for one word); false for a number without a name.
    bool (*paintToolName)(int16_t tool, const uint8_t** first, const uint8_t** second) = nullptr;
    // Puts the program's paint selection, when there is one, in lasso mode
    // (1) or rectangle mode (0).
    void (*setProgramSelectionMode)(uint8_t isLasso) = nullptr;
};
constexpr uint8_t kLayerImportKeepsRect = 0x01;

// Replaces the routines; a null entry keeps the one in place.
void InstallPaintServices(const PaintServices& services);

bool BeginLayerMaskDrawing(ObjectHandle layer);
void BeginLayerImport(ObjectHandle layer, LayerImportState* state, const CoordRect* pictureRect);
void EndLayerImport(ObjectHandle layer, const LayerImportState* state);
void FinishLayerPaintText(ObjectHandle layer);
Handle LayerPictureWorld(ObjectHandle layer);
uint8_t LayerFlags(ObjectHandle layer);
bool IsEffectRedrawInstalled();
void RedrawWindowRect(ObjectHandle window, const CoordRect* rect);
void RedrawRectsWithEffect(ObjectHandle window, const CoordRect* first, const CoordRect* second);
bool FindEffect(const uint8_t* name, EffectHandler* outHandler);
void SetPendingEffect(const EffectRequest* request);
bool EffectNamesText(Handle text);
// Raises kScriptErrorNoSuchTool for a number without a name.
void PaintToolName(int16_t tool, const uint8_t** first, const uint8_t** second);
void SetProgramSelectionMode(uint8_t isLasso);
