// core/paint_services.cpp: the paint layer's routines as their callers reach
// them.
#include "core/paint_services.h"

namespace {

bool NoMaskWorld(ObjectHandle) { return false; }
void NoImport(ObjectHandle, LayerImportState*, const CoordRect*) {}
void NoImportEnd(ObjectHandle, const LayerImportState*) {}
void NoPaintText(ObjectHandle) {}

PaintServices gPaint{NoMaskWorld, NoImport, NoImportEnd, NoPaintText};

}  // namespace

void InstallPaintServices(const PaintServices& services) {
    if (services.beginLayerMaskDrawing != nullptr) gPaint.beginLayerMaskDrawing = services.beginLayerMaskDrawing;
    if (services.beginLayerImport != nullptr) gPaint.beginLayerImport = services.beginLayerImport;
    if (services.endLayerImport != nullptr) gPaint.endLayerImport = services.endLayerImport;
    if (services.finishLayerPaintText != nullptr) gPaint.finishLayerPaintText = services.finishLayerPaintText;
}

bool BeginLayerMaskDrawing(ObjectHandle layer) { return gPaint.beginLayerMaskDrawing(layer); }
void BeginLayerImport(ObjectHandle layer, LayerImportState* state, const CoordRect* pictureRect) {
    gPaint.beginLayerImport(layer, state, pictureRect);
}
void EndLayerImport(ObjectHandle layer, const LayerImportState* state) { gPaint.endLayerImport(layer, state); }
void FinishLayerPaintText(ObjectHandle layer) { gPaint.finishLayerPaintText(layer); }
