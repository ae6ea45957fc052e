// paint/layer_drawing.cpp: the paint layer drawn into the current port over
// its owner's area, and hit where its mask is set. A transparent picture is
// its mask whitening what lies below, then the picture over it; a stretched
// layer scales its worlds into the whole area.
#include <algorithm>

#include "paint/paint_internal.h"

namespace {

CoordRect AtOrigin(const CoordRect& rect) {
    return {0, 0, static_cast<int16_t>(rect.bottom - rect.top), static_cast<int16_t>(rect.right - rect.left)};
}

// The pixels of one 32-bit unit at the display's depth, less one.
int16_t DisplayAlignmentMask() {
    switch (DisplayDepthCode()) {
    case kDepthBlackWhite: return 31;
    case kDepthColor16: return 7;
    case kDepthColor256: return 3;
    case kDepthThousands: return 1;
    default: return 0;
    }
}

// Where in the destination bitmap the arithmetic transfers combine pixels.
void SetArithmeticOffsets(const GraphicsPort* port, const CoordRect& area) {
    CoordRect visible = RegionBounds(port->visRegion);
    RectOffset(&visible, port->portBits.bounds.left, port->portBits.bounds.top);
    CoordRect shown;
    if (!RectIntersect(visible, area, &shown)) shown = visible;
    ArithmeticRowOffset = static_cast<int16_t>(shown.top - visible.top + std::min<int16_t>(area.top, 0));
    ArithmeticColumnOffset = static_cast<int16_t>(shown.left - (visible.left & ~DisplayAlignmentMask()) +
                                                  std::min<int16_t>(area.left, 0));
}

}  // namespace

void DrawPaintLayer(ObjectHandle layer, CoordRect* updateRect) {
    const CoordRect area = LayerOwnerArea(layer);
    const PaintLayerObject fields = *PaintLayerOf(layer);
    CoordRect update = updateRect != nullptr ? *updateRect : area;
    if (fields.stretchedNow) {
        update = area;
        if (updateRect != nullptr) *updateRect = area;
    }
    CoordRect drawn;
    GraphicsPort* port = CurrentPort();
    if (port == nullptr || !RectIntersect(area, update, &drawn)) return;
    SetArithmeticOffsets(port, area);
    PushClipRect(drawn);
    const CoordPoint corner{area.top, area.left};
    const CoordPoint origin{0, 0};
    ShiftPortOrigin(corner, origin, nullptr, nullptr);
    CoordRect source;
    CoordRect destination;
    if (fields.stretchedNow) {
        GetOffscreenWorldContentRect(fields.picture, &source);
        destination = AtOrigin(area);
    } else {
        source = drawn;
        RectOffset(&source, static_cast<int16_t>(-area.left), static_cast<int16_t>(-area.top));
        destination = source;
    }
    bool isTransparent = SendUnlessNull(LayerOwner(layer), msgIsPictureTransparent) != 0;
    ResetColors();
    if (fields.inkEffect != 0) {
        ArithmeticColorIndex = fields.inkLevel;
        DrawOffscreenWorldThroughMask(fields.picture, isTransparent ? fields.mask : nullptr, &source, &destination,
                                      fields.inkEffect, 0);
    } else {
        // On paper the mask pass is left out: the paper is white already.
        if (isTransparent && !IsPrintingCard()) {
            CoordRect maskSource = source;
            if (fields.stretchedNow) GetOffscreenWorldContentRect(fields.mask, &maskSource);
            DrawOffscreenWorld(fields.mask, &maskSource, &destination, kModeBic);
        }
        DrawOffscreenWorld(fields.picture, &source, &destination, isTransparent ? kModeOr : kModeCopy);
    }
    if (fields.paintText != nullptr) Send(fields.paintText, msgDraw, &destination);
    ShiftPortOrigin(origin, corner, nullptr, nullptr);
    PopClip();
}

bool PaintLayerHit(ObjectHandle layer, CoordPoint point) {
    Handle mask = PaintLayerOf(layer)->mask;
    if (mask == nullptr) return false;
    const CoordRect area = LayerOwnerArea(layer);
    if (point.h < area.left || point.h >= area.right || point.v < area.top || point.v >= area.bottom) return false;
    int32_t h = point.h - area.left;
    int32_t v = point.v - area.top;
    if (PaintLayerOf(layer)->stretchedNow) {
        CoordRect content;
        GetOffscreenWorldContentRect(mask, &content);
        h = content.left + h * (content.right - content.left) / (area.right - area.left);
        v = content.top + v * (content.bottom - content.top) / (area.bottom - area.top);
    }
    CoordRect bounds;
    GetOffscreenWorldBounds(mask, &bounds);
    // The world answers for its right and bottom edges too: they lie outside.
    if (h < bounds.left || h >= bounds.right || v < bounds.top || v >= bounds.bottom) return false;
    if (BeginWorldDrawing(mask) != mask) return false;
    bool isSet = PortPixelIsSet(PackPoint(static_cast<int16_t>(h), static_cast<int16_t>(v)));
    EndWorldDrawing();
    return isSet;
}
