// paint/paint_selection_clipboard.cpp: a paint selection on the clipboard.
// A copy puts the lasso shape as 'LASO' (lasso selections only), the
// floating mask as 'MPIC' and the picture as 'PICT' with 'BMP ' and 'RECT';
// a paste reads them back and takes the tool that fits: a lasso shape
// makes the select tool the lasso, a plain mask the lasso the select tool.
#include "paint/selection_internal.h"

namespace {

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

void PastePaintSelection(ObjectHandle selection) {
    DropPaintSelection(selection);
    if (PaintSelectionOf(selection)->floating == nullptr) {
        Handle floating = NewFloatingSelection();
        if (floating == nullptr) return;
        PaintSelectionOf(selection)->floating = floating;
    }
    Handle floatingHandle = PaintSelectionOf(selection)->floating;
    if (FloatingOf(floatingHandle)->picture == nullptr) {
        Handle world = NewOffscreenWorld();
        FloatingOf(floatingHandle)->picture = world;
    }
    Handle oldMask = FloatingOf(floatingHandle)->mask;
    FloatingOf(floatingHandle)->mask = nullptr;
    DisposeOffscreenWorld(oldMask);
    Handle picture = FloatingOf(floatingHandle)->picture;
    SetOffscreenWorldDepth(picture, DisplayDepthCode());
    CoordRect pictureRect{};
    if (!PasteWorldImage(picture, &pictureRect)) {
        // The picture went from the clipboard: nothing to paste.
        DiscardSelectionPixels(selection);
        PaintSelectionOf(selection)->noSelection = 1;
        return;
    }
    CoordRect bounds;
    GetOffscreenWorldBounds(picture, &bounds);
    FloatingOf(floatingHandle)->rect = bounds;
    Handle mask = NewOffscreenWorld();
    FloatingOf(floatingHandle)->mask = mask;
    ObjectHandle application = ApplicationObject();
    // A damaged mask is read as none: the picture comes as an opaque rectangle.
    if (ClipboardHasData(kPaintSelectionScrap) && PasteCompressedWorld(mask, kPaintSelectionScrap, &bounds)) {
        if (ClipboardHasData(kLassoScrap)) {
            Handle lasso = NewOffscreenWorld();
            if (PasteCompressedWorld(lasso, kLassoScrap, &bounds)) {
                if (AppSetting(msgGetTool) == kSelectTool) SendUnlessNull(application, msgSetTool, kLassoTool);
                PaintSelectionOf(selection)->lassoMode = 1;
                LiftPaintSelectionUnderMask(selection, lasso, false);
            }
            DisposeOffscreenWorld(lasso);
        } else if (AppSetting(msgGetTool) == kLassoTool) {
            SendUnlessNull(application, msgSetTool, kSelectTool);
        }
    } else {
        SetOffscreenWorldBounds(mask, &bounds, kDepthBlackWhite);
        if (BeginWorldDrawing(mask) == mask) {
            ResetColors();
            CoordRect whole = bounds;
            RectFill(&whole, BlackPattern());
            EndWorldDrawing();
        }
    }
    // A picture that would land partly off the layer comes at its top-left.
    ObjectHandle layer = SelectionLayer(selection);
    CoordRect placed = FloatingOf(PaintSelectionOf(selection)->floating)->rect;
    if (layer != nullptr && !RectContainsRect(LayerLocalRect(layer), placed)) {
        RectMoveTo(&placed, CoordPoint{0, 0});
    }
    FloatingOf(PaintSelectionOf(selection)->floating)->rect = placed;
    PaintSelectionObject* fields = PaintSelectionOf(selection);
    fields->rect = placed;
    fields->noSelection = 0;
    fields->outline = 1;
    RedrawPaintSelection(selection);
}

}  // namespace

QRV_METHOD(SelectionCopy) {
    ObjectHandle selection = Self(receiver);
    PaintSelectionObject* fields = PaintSelectionOf(selection);
    if (fields->noSelection != 0 || SelectionLayer(selection) == nullptr || fields->floating == nullptr) return 0;
    fields->outline = 0;
    ResetClipboard();
    fields = PaintSelectionOf(selection);
    const FloatingSelection floating = *FloatingOf(fields->floating);
    const CoordRect rect = fields->rect;
    PutWorldsOnClipboard(0, floating.picture, floating.mask, fields->lassoMode != 0 ? fields->lassoMask : nullptr,
                         &rect);
    PaintSelectionOf(selection)->outline = 1;
    return 0;
}

QRV_METHOD(SelectionPaste) {
    ObjectHandle selection = Self(receiver);
    ObjectHandle layer = SelectionLayer(selection);
    if (layer == nullptr || !ClipboardHasData(kPictureScrap)) return 0;
    PastePaintSelection(selection);
    DiscardWorldBackup(PaintLayerOf(layer)->picture);
    DiscardWorldBackup(PaintLayerOf(layer)->mask);
    return 0;
}
