// core/services/paint_services.cpp: the paint layer's routines as their callers reach
// them.
#include "core/services/paint_services.h"

#include "core/error_codes.h"
#include "core/memory/failure.h"

namespace {

// Routes calls to the paint layer through one table of function pointers, gPaint, whose entries
// start as do-nothing defaults or, for the two redraws, as null. InstallPaintServices overwrites
// single entries, and each wrapper then calls whatever its entry holds at that moment. Wrappers
// whose entry has a default call it unchecked; the redraw wrappers test for null at every call. A
// routine installed late therefore takes effect from the next call on, but calls already answered
// by a default are not repeated.
bool NoMaskWorld(ObjectHandle) { return false; }
// Leaves *state unwritten, which works because NoImportEnd never reads it. The begin and end
// entries therefore belong together and should be installed together.
void NoImport(ObjectHandle, LayerImportState*, const CoordRect*) {}
void NoImportEnd(ObjectHandle, const LayerImportState*) {}
void NoPaintText(ObjectHandle) {}
Handle NoPictureWorld(ObjectHandle) { return nullptr; }
// With no bits set, kLayerImportKeepsRect reads as clear.
uint8_t NoFlags(ObjectHandle) { return 0; }

// Leaves *outHandler as it was, so a caller must test the answer before using the handler.
bool NoEffect(const uint8_t*, EffectHandler*) { return false; }
void NoPendingEffect(const EffectRequest*) {}
bool NoEffectNames(Handle) { return false; }
// This false makes PaintToolName raise its failure for every tool number until a routine is
// installed.
bool NoToolName(int16_t, const uint8_t**, const uint8_t**) { return false; }
void NoSelection(uint8_t) {}

// The redraws stay null until the visual effects install theirs.
PaintServices gPaint{NoMaskWorld, NoImport,       NoImportEnd,     NoPaintText, NoPictureWorld, NoFlags,
                     nullptr,     nullptr,        NoEffect,        NoPendingEffect, NoEffectNames, NoToolName, NoSelection};

}  // namespace

// Merges entry by entry, so several calls can each supply part of the table, and the last non-null
// routine for an entry wins. Null cannot put a default back. A new member of PaintServices needs
// its own line here, or its routine is ignored, and its value at the matching place in gPaint's
// initializer, which is filled by position.
void InstallPaintServices(const PaintServices& services) {
    if (services.beginLayerMaskDrawing != nullptr) gPaint.beginLayerMaskDrawing = services.beginLayerMaskDrawing;
    if (services.beginLayerImport != nullptr) gPaint.beginLayerImport = services.beginLayerImport;
    if (services.endLayerImport != nullptr) gPaint.endLayerImport = services.endLayerImport;
    if (services.finishLayerPaintText != nullptr) gPaint.finishLayerPaintText = services.finishLayerPaintText;
    if (services.layerPictureWorld != nullptr) gPaint.layerPictureWorld = services.layerPictureWorld;
    if (services.layerFlags != nullptr) gPaint.layerFlags = services.layerFlags;
    if (services.redrawWindowRect != nullptr) gPaint.redrawWindowRect = services.redrawWindowRect;
    if (services.redrawRectsWithEffect != nullptr) gPaint.redrawRectsWithEffect = services.redrawRectsWithEffect;
    if (services.findEffect != nullptr) gPaint.findEffect = services.findEffect;
    if (services.setPendingEffect != nullptr) gPaint.setPendingEffect = services.setPendingEffect;
    if (services.effectNamesText != nullptr) gPaint.effectNamesText = services.effectNamesText;
    if (services.paintToolName != nullptr) gPaint.paintToolName = services.paintToolName;
    if (services.setProgramSelectionMode != nullptr) gPaint.setProgramSelectionMode = services.setProgramSelectionMode;
}

bool BeginLayerMaskDrawing(ObjectHandle layer) { return gPaint.beginLayerMaskDrawing(layer); }
void BeginLayerImport(ObjectHandle layer, LayerImportState* state, const CoordRect* pictureRect) {
    gPaint.beginLayerImport(layer, state, pictureRect);
}
void EndLayerImport(ObjectHandle layer, const LayerImportState* state) { gPaint.endLayerImport(layer, state); }
void FinishLayerPaintText(ObjectHandle layer) { gPaint.finishLayerPaintText(layer); }
Handle LayerPictureWorld(ObjectHandle layer) { return gPaint.layerPictureWorld(layer); }
uint8_t LayerFlags(ObjectHandle layer) { return gPaint.layerFlags(layer); }
// Both redraws must be present: with only one installed this answers false, although that one's
// wrapper would still call it.
bool IsEffectRedrawInstalled() { return gPaint.redrawWindowRect != nullptr && gPaint.redrawRectsWithEffect != nullptr; }
// Draws nothing when no routine is installed and does not report it, so a caller that needs the
// window shown has to ask IsEffectRedrawInstalled and do its own copy.
void RedrawWindowRect(ObjectHandle window, const CoordRect* rect) {
    if (gPaint.redrawWindowRect != nullptr) gPaint.redrawWindowRect(window, rect);
}
void RedrawRectsWithEffect(ObjectHandle window, const CoordRect* first, const CoordRect* second) {
    if (gPaint.redrawRectsWithEffect != nullptr) gPaint.redrawRectsWithEffect(window, first, second);
}
bool FindEffect(const uint8_t* name, EffectHandler* outHandler) { return gPaint.findEffect(name, outHandler); }
void SetPendingEffect(const EffectRequest* request) { gPaint.setPendingEffect(request); }
bool EffectNamesText(Handle text) { return gPaint.effectNamesText(text); }
// The wrapper returns nothing, so the raised failure is the only sign that the tool has no name.
void PaintToolName(int16_t tool, const uint8_t** first, const uint8_t** second) {
    if (!gPaint.paintToolName(tool, first, second)) RaiseFailure(kScriptErrorNoSuchTool);
}
void SetProgramSelectionMode(uint8_t isLasso) { gPaint.setProgramSelectionMode(isLasso); }
