// core/paint_services.cpp: the paint layer's routines as their callers reach
// them.
#include "core/paint_services.h"

namespace {

// The six routines from here on fill gPaint until others are installed. They do nothing or answer
// false, null or 0, so a call made before installation has no effect and needs no null check.
bool NoMaskWorld(ObjectHandle) { return false; }
void NoImport(ObjectHandle, LayerImportState*, const CoordRect*) {}
void NoImportEnd(ObjectHandle, const LayerImportState*) {}
void NoPaintText(ObjectHandle) {}
Handle NoPictureWorld(ObjectHandle) { return nullptr; }
uint8_t NoFlags(ObjectHandle) { return 0; }

// Filled by position, so the order here must match the members of PaintServices. No entry is ever
// null: all start set, and InstallPaintServices skips null members.
PaintServices gPaint{NoMaskWorld, NoImport, NoImportEnd, NoPaintText, NoPictureWorld, NoFlags};

}  // namespace

// Merges into the table instead of replacing it: a null member keeps the routine already there, so
// callers can install their parts separately, and the later of two non-null routines wins.
void InstallPaintServices(const PaintServices& services) {
    if (services.beginLayerMaskDrawing != nullptr) gPaint.beginLayerMaskDrawing = services.beginLayerMaskDrawing;
    if (services.beginLayerImport != nullptr) gPaint.beginLayerImport = services.beginLayerImport;
    if (services.endLayerImport != nullptr) gPaint.endLayerImport = services.endLayerImport;
    if (services.finishLayerPaintText != nullptr) gPaint.finishLayerPaintText = services.finishLayerPaintText;
    if (services.layerPictureWorld != nullptr) gPaint.layerPictureWorld = services.layerPictureWorld;
    if (services.layerFlags != nullptr) gPaint.layerFlags = services.layerFlags;
}

bool BeginLayerMaskDrawing(ObjectHandle layer) { return gPaint.beginLayerMaskDrawing(layer); }
// Under the default routine the state is left untouched, so a caller cannot count on it being
// filled.
void BeginLayerImport(ObjectHandle layer, LayerImportState* state, const CoordRect* pictureRect) {
    gPaint.beginLayerImport(layer, state, pictureRect);
}
void EndLayerImport(ObjectHandle layer, const LayerImportState* state) { gPaint.endLayerImport(layer, state); }
void FinishLayerPaintText(ObjectHandle layer) { gPaint.finishLayerPaintText(layer); }
Handle LayerPictureWorld(ObjectHandle layer) { return gPaint.layerPictureWorld(layer); }
uint8_t LayerFlags(ObjectHandle layer) { return gPaint.layerFlags(layer); }
