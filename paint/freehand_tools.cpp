// paint/freehand_tools.cpp: the tools that follow the pointer: select and
// lasso (through the paint selection), pencil, brush, eraser, spray can,
// bucket, text, eyedropper and magnifier.
#include <cstdlib>

#include "paint/tools_internal.h"
#include "stack/stack.h"
#include "text/text.h"
#include "text/text_objects.h"

namespace {

// Turns each pointer phase into a change to a layer's picture and mask, or into messages to the
// paint selection. Strokes run from the layer's lastPoint, which is read here but not set, to the
// current point, which Shift may first rewrite in place. Brush and spray build a one-bit shape and
// hand it to PaintStampedShape; pencil, eraser and bucket open the picture and the mask in turn.
// Typed text stays a separate object in the layer's paintText until EndPaintText draws it into
// both worlds.
constexpr int16_t kEraserSide = 16;
constexpr int16_t kStampSide = 16;
constexpr int16_t kSprayRestart = 3;
constexpr int16_t kLargestMagnification = 16;
constexpr uint16_t kPaintTextOptions = 0x0A;
constexpr intptr_t kAllTextSettings = -1;

// The spray's shape is copied once found: the resource may go with its file.
uint8_t gSprayNotLoaded = 1;
// Holds a usable image only while gSprayNotLoaded is 0.
CursorImage gSprayShape{};
int16_t gSprayCountdown = 0;

bool IsShiftHeld(uint32_t phaseWord) { return (ModifiersOf(phaseWord) & kModifierShift) != 0; }

// Alt stored without Control.
bool IsAltAlone(ObjectHandle layer) {
    return IsStoredModifier(layer, kModifierAlt) && !IsStoredModifier(layer, kModifierControl);
}

// Shift seen first in a stroke keeps the stroke on one axis from there.
void FollowStrokeShift(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord) {
    NoteStrokeShift(layer, ModifiersOf(phaseWord), false);
    if (IsStoredModifier(layer, kModifierShift)) LockStrokeAxis(layer, &point);
}

// A point that LockStrokeAxis has put back on its line can equal lastPoint, so drift across the
// axis draws nothing.
bool IsMoved(ObjectHandle layer, const CoordPoint& point) {
    return !PointsEqual(point, PaintLayerOf(layer)->lastPoint);
}

// The background index goes first, then the foreground.
void SetPaintColors() { SetColorIndexes(AppSetting(msgGetAppBackColor), AppSetting(msgGetAppForeColor)); }

void RedrawLocal(ObjectHandle layer, const CoordRect& rect) {
    CoordRect area = rect;
    Send(layer, msgRedrawArea, &area, 1);
}

// A one-bit world holding a shape stamped at rect goes into the layer: into
// the mask cleared (Alt alone) or set, and into the picture in the paint
// colours with the white pattern (Alt) or the fill pattern.
void PaintStampedShape(ObjectHandle layer, Handle shape, const CoordRect& rect) {
    CoordRect source = rect;
    CoordRect target = rect;
    if (BeginMaskDrawing(layer)) {
        // Source and target are the same rectangle because the world's bounds are already in layer
        // coordinates. Bic clears the mask under the shape, Or sets it.
        DrawOffscreenWorld(shape, &source, &target, IsAltAlone(layer) ? kModeBic : kModeOr);
        EndWorldDrawing();
    }
    // Alt gives white with or without Control. Alt alone also clears the mask, so the spot turns
    // transparent; Alt with Control leaves opaque white.
    const Pattern8 pattern = IsStoredModifier(layer, kModifierAlt) ? WhitePattern() : CurrentStrokePatterns().fill;
    // This path writes the picture's pixels without BeginPictureDrawing, so the undo state is told
    // of the change here.
    CurrentPaintUndoState().pictureUnchanged = 0;
    PixelBits bits{};
    LockOffscreenWorld(shape, &bits);
    PaintMaskWithPattern(PaintLayerOf(layer)->picture, &bits, rect, pattern);
    UnlockOffscreenWorld(shape);
}

// The caller owns the world and disposes of it. Its bounds are the given rectangle itself, so
// drawing in layer coordinates lands in the right place.
Handle NewOneBitWorld(const CoordRect& rect) {
    Handle world = NewOffscreenWorld();
    SetOffscreenWorldBounds(world, &rect, kDepthBlackWhite);
    return world;
}

}  // namespace

// Makes the next spray event look the shape up again.
void ForgetSprayShape() {
    gSprayNotLoaded = 1;
    gSprayShape = CursorImage{};
    gSprayCountdown = 0;
}

void TrackSelect(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord) {
    ObjectHandle selection = ProgramPaintSelection();
    if (selection == nullptr) return;
    SetPaintSelectionMode(selection, 0);
    ActivatePaintSelection(layer);
    const int32_t phase = PhaseOf(phaseWord);
    const uint16_t modifiers = ModifiersOf(phaseWord);
    if (phase == kPhaseDown) {
        if (IsShiftHeld(phaseWord)) MakeSquareConstraint(layer, &point);
        Send(selection, msgMouseDown, &point, 0, modifiers, 1);
        return;
    }
    if (IsShiftHeld(phaseWord)) {
        // A new outline is kept square by Shift, while an existing selection being dragged is kept
        // on one axis.
        if (IsDrawingNewOutline(selection)) MakeSquareConstraint(layer, &point);
        else LockStrokeAxis(layer, &point);
    }
    if (phase == kPhaseStillDown) {
        // An unmoved pointer is still reported when a still-down is owed.
        if (IsMoved(layer, point) || IsStillDownOwed()) Send(selection, msgMouseStillDown, &point, 0, modifiers);
        return;
    }
    // Asked before mouse up is sent, because finishing the outline may change the answer. Only a
    // new outline takes over undo here; the end of a drag does not.
    const bool wasNewOutline = IsDrawingNewOutline(selection);
    Send(selection, msgMouseUp, &point, 0, modifiers);
    if (wasNewOutline) SetHighlightOwner(layer, msgUndoPaint);
}

// A press inside the current selection drags it through messages. A press elsewhere starts a
// polygon that grows with each move and on release becomes the mask for lifting pixels.
void TrackLasso(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord) {
    ObjectHandle selection = ProgramPaintSelection();
    if (selection == nullptr) return;
    SetPaintSelectionMode(selection, 1);
    ActivatePaintSelection(layer);
    NoteStrokeShift(layer, ModifiersOf(phaseWord), true);
    const int32_t phase = PhaseOf(phaseWord);
    const uint16_t modifiers = ModifiersOf(phaseWord);
    StrokePatternState& patterns = CurrentStrokePatterns();
    if (phase == kPhaseDown) {
        if (PaintSelectionHitTest(selection, point)) {
            Send(selection, msgMouseDown, &point, 0, modifiers, 1);
            return;
        }
        DropPaintSelection(selection);
        SetHighlightOwner(layer, msgUndoPaintPixels);
        BeginPathPolygon();
        patterns.stroke = BlackPattern();
        patterns.fill = BlackPattern();
        SetDrawingNewOutline(selection, 1);
        return;
    }
    ObjectHandle application = ApplicationObject();
    const intptr_t savedLineSize = SendUnlessNull(application, msgGetAppLineSize);
    // The outline is traced one pixel wide whatever line size the user chose. The saved size goes
    // back on the last line, so no branch below may return early.
    SendUnlessNull(application, msgSetAppLineSize, 1);
    const bool isOutline = IsDrawingNewOutline(selection);
    if (IsShiftHeld(phaseWord) && !isOutline) LockStrokeAxis(layer, &point);
    const CoordPoint last = PaintLayerOf(layer)->lastPoint;
    if (phase == kPhaseStillDown) {
        if (IsMoved(layer, point)) {
            if (isOutline) AddPathSegment(layer, last, point, false);
            else Send(selection, msgMouseStillDown, &point, 0, modifiers);
        }
    } else if (isOutline) {
        SetDrawingNewOutline(selection, 0);
        // The outline closes from lastPoint to the anchor; the release point itself is not added.
        AddPathSegment(layer, last, PaintLayerOf(layer)->anchor, true);
        RestoreShapePreview(layer, kPhaseUp);
        const CoordRect bounds = CurrentPath().bounds;
        // Bounds turned inside out, with right less than left or bottom less than top, lift
        // nothing, but the polygon is still disposed of below.
        if (bounds.right >= bounds.left && bounds.bottom >= bounds.top) {
            Handle shape = NewOneBitWorld(bounds);
            if (BeginWorldDrawing(shape) == shape) {
                // The fill covers the inside and the one-pixel frame adds the traced line, so even
                // a very thin outline selects something.
                PolygonFill(CurrentPath().polygon, patterns.fill);
                SetPenSize(1, 1);
                SetPenPattern(patterns.stroke);
                PolygonFrame(CurrentPath().polygon);
                EndWorldDrawing();
            }
            LiftPaintSelectionUnderMask(selection, shape, true);
            // The shape is only lent to the selection for the lift and ends here.
            DisposeOffscreenWorld(shape);
            SetHighlightOwner(layer, msgUndoPaint);
        }
        DisposePathPolygon();
    } else {
        Send(selection, msgMouseUp, &point, 0, modifiers);
    }
    SendUnlessNull(application, msgSetAppLineSize, savedLineSize);
}

void TrackPencil(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord) {
    FollowStrokeShift(layer, point, phaseWord);
    const int32_t phase = PhaseOf(phaseWord);
    StrokePatternState& patterns = CurrentStrokePatterns();
    if (phase == kPhaseDown) {
        // Over the paint colour the pencil takes it away again.
        const bool isForeColor =
            GetOffscreenWorldPixel(PaintLayerOf(layer)->picture, point.h, point.v) == AppSetting(msgGetAppForeColor);
        // Chosen once at the press and kept in the shared stroke pattern, so crossing other
        // colours does not switch the pencil midway.
        patterns.stroke = isForeColor ? WhitePattern() : BlackPattern();
        return;
    }
    // Release goes on even when unmoved, so a plain click draws a line from the point to itself:
    // one dot.
    if (phase == kPhaseStillDown && !IsMoved(layer, point)) return;
    const CoordPoint last = PaintLayerOf(layer)->lastPoint;
    BeginPictureDrawing(layer);
    SetPaintColors();
    SetPenPattern(patterns.stroke);
    // PackPoint takes h before v, while CoordPoint and CoordRect list the vertical value first.
    MovePenTo(PackPoint(last.h, last.v));
    DrawLineTo(point.h, point.v);
    EndWorldDrawing();
    // The stroke pattern is not repeated for the mask, so a stroke that takes colour away is
    // marked there like any other.
    if (BeginMaskDrawing(layer)) {
        MovePenTo(PackPoint(last.h, last.v));
        DrawLineTo(point.h, point.v);
        EndWorldDrawing();
    }
    RedrawStrokeArea(layer, last, point, point, 1, false);
}

void TrackBrush(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord) {
    FollowStrokeShift(layer, point, phaseWord);
    if (PhaseOf(phaseWord) == kPhaseStillDown && !IsMoved(layer, point)) return;
    const CoordPoint last = PaintLayerOf(layer)->lastPoint;
    CoordRect rect;
    RectFromPoints(&rect, last, point, false);
    // Stamps reach right and down from their point, so the box grows by one stamp side: a move
    // from h 20 to h 50 needs columns 20 up to 66.
    rect.bottom = static_cast<int16_t>(rect.bottom + kStampSide);
    rect.right = static_cast<int16_t>(rect.right + kStampSide);
    Handle shape = NewOneBitWorld(rect);
    if (BeginWorldDrawing(shape) == shape) {
        // The application's brush number is an offset from the first brush cursor.
        StampLine(last, point, kStampBrushImage, static_cast<int16_t>(AppSetting(msgGetBrush) + kBrushCursorBase));
        EndWorldDrawing();
    }
    PaintStampedShape(layer, shape, rect);
    DisposeOffscreenWorld(shape);
    RedrawLocal(layer, rect);
}

void TrackEraser(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord) {
    FollowStrokeShift(layer, point, phaseWord);
    const int32_t phase = PhaseOf(phaseWord);
    // The press erases nothing, but release does even without a move, so a click erases once.
    if (phase == kPhaseDown || (phase == kPhaseStillDown && !IsMoved(layer, point))) return;
    // The eraser keeps its apparent size on screen: 16 pixels at scale 1, 4 at scale 4, 1 at scale
    // 16.
    const auto size = static_cast<int16_t>(kEraserSide / CurrentMagnification());
    const CoordPoint last = PaintLayerOf(layer)->lastPoint;
    BeginPictureDrawing(layer);
    SetPenPattern(WhitePattern());
    StampLine(last, point, kStampResetColors, size);
    EndWorldDrawing();
    // Alt whitens the picture and leaves the mask alone. Otherwise Control makes the erased area
    // opaque, and no modifier makes it transparent.
    if (!IsStoredModifier(layer, kModifierAlt) && BeginMaskDrawing(layer)) {
        // Copy mode is needed because white drawn in Or mode would leave set mask bits as they
        // are.
        SetPenMode(kModeCopy);
        SetPenPattern(IsStoredModifier(layer, kModifierControl) ? BlackPattern() : WhitePattern());
        StampLine(last, point, kStampResetColors, size);
        EndWorldDrawing();
    }
    RedrawStrokeArea(layer, last, point, point, size, false);
}

void TrackSpray(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord) {
    FollowStrokeShift(layer, point, phaseWord);
    if (gSprayNotLoaded != 0) {
        // A failed lookup leaves the flag set, so the next event tries again.
        Handle shape = CursorById(kSprayCursorId);
        if (shape != nullptr) {
            gSprayShape = *static_cast<const CursorImage*>(HandleData(shape));
            gSprayNotLoaded = 0;
        }
    }
    const int32_t phase = PhaseOf(phaseWord);
    if (phase == kPhaseUp || (phase == kPhaseStillDown && !IsMoved(layer, point))) return;
    if (phase == kPhaseDown) gSprayCountdown = 0;
    --gSprayCountdown;
    const CoordPoint last = PaintLayerOf(layer)->lastPoint;
    // The press counts from 0 to -1 and stamps at once. Small moves then count 3 down to 2, 1 and
    // 0, so every third one stamps; a jump of 3 pixels or more on either axis stamps without
    // waiting.
    if (gSprayCountdown > 0 && std::abs(point.v - last.v) < 3 && std::abs(point.h - last.h) < 3) return;
    gSprayCountdown = kSprayRestart;
    // Without its shape the spray stamps nothing.
    if (gSprayNotLoaded != 0) return;
    const CoordRect rect{point.v, point.h, static_cast<int16_t>(point.v + kStampSide),
                         static_cast<int16_t>(point.h + kStampSide)};
    Handle shape = NewOneBitWorld(rect);
    if (BeginWorldDrawing(shape) == shape) {
        DrawCursorImage(gSprayShape.image, rect, false, kModeOr);
        EndWorldDrawing();
    }
    PaintStampedShape(layer, shape, rect);
    DisposeOffscreenWorld(shape);
    RedrawLocal(layer, rect);
}

void TrackBucket(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord) {
    if (PhaseOf(phaseWord) != kPhaseDown) return;
    ShowWatchCursor();
    Handle picture = PaintLayerOf(layer)->picture;
    CoordRect bounds;
    GetOffscreenWorldBounds(picture, &bounds);
    Handle fill = NewOneBitWorld(bounds);
    if (BeginWorldDrawing(fill) == fill) {
        SetPenPattern(BlackPattern());
        PixelBits colorBits{};
        // The picture stays locked while the fill reads its colours; the area found from the
        // clicked point is written into the one-bit world.
        LockOffscreenWorld(picture, &colorBits);
        FloodFillMask(&colorBits, &WorldData(fill)->pixelBits, 0, 0, PackPoint(point.h, point.v));
        UnlockOffscreenWorld(picture);
        EndWorldDrawing();
    }
    if (BeginMaskDrawing(layer)) {
        // The filled area becomes opaque, and mask bits already set elsewhere stay.
        DrawOffscreenWorld(fill, &bounds, &bounds, kModeOr);
        EndWorldDrawing();
    }
    BeginPictureDrawing(layer);
    FillPaintShape(bounds, bounds, AppColorPair(), fill, CurrentStrokePatterns().fill);
    EndWorldDrawing();
    DisposeOffscreenWorld(fill);
    RedrawLocal(layer, bounds);
    const CoordRect area = LayerOwnerArea(layer);
    // The watch cursor is still showing, so the cursor is chosen again at the click, moved to the
    // owner's coordinates: v 5 in an area with top 40 becomes 45.
    CoordPoint ownerPoint{static_cast<int16_t>(point.v + area.top), static_cast<int16_t>(point.h + area.left)};
    Send(layer, msgAdjustCursor, &ownerPoint);
}

void TrackText(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord) {
    if (PhaseOf(phaseWord) == kPhaseDown) BeginPaintText(layer, point);
}

void TrackEyedropper(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord) {
    Handle picture = PaintLayerOf(layer)->picture;
    CoordRect bounds;
    GetOffscreenWorldBounds(picture, &bounds);
    // Every phase picks, so the colour follows a drag. Outside the picture no pixel is read and
    // index 0 is used.
    const int16_t color = RectHasPoint(point, bounds) ? GetOffscreenWorldPixel(picture, point.h, point.v) : 0;
    SendUnlessNull(ApplicationObject(), IsShiftHeld(phaseWord) ? msgSetAppBackColor : msgSetAppForeColor, color);
}

void TrackMagnifier(ObjectHandle, CoordPoint&, uint32_t phaseWord) {
    if (PhaseOf(phaseWord) != kPhaseDown) return;
    int16_t scale = CurrentMagnification();
    // From 8, Shift goes to 4 and a plain click to 16. At 16 a plain click sends the same scale
    // again.
    if (IsShiftHeld(phaseWord) && scale > 1) scale = static_cast<int16_t>(scale / 2);
    else if (scale < kLargestMagnification) scale = static_cast<int16_t>(scale * 2);
    SendUnlessNull(CardWindowFrameView(), msgSetScale, scale);
}

// Runs on every phase of both selection tools, so it leaves early once the selection is active or
// when the owner is not being edited and selected.
void ActivatePaintSelection(ObjectHandle layer) {
    ObjectHandle selection = ProgramPaintSelection();
    ObjectHandle owner = LayerOwner(layer);
    if (selection == nullptr || owner == nullptr) return;
    if (Send(owner, msgGetEditMode) == 0) return;
    if (IsKindOf(owner, kCardClassCode) && Send(owner, msgIsHandledWhole) != 0) return;
    if (Send(owner, msgGetSelected) == 0) return;
    const int16_t tool = AppSetting(msgGetTool);
    if (tool != kSelectTool && tool != kLassoTool) return;
    if (Send(selection, msgIsActive) != 0) return;
    Send(selection, msgActivate, 1);
    Send(selection, msgSetOwner, layer);
    Send(selection, msgSetNextHandler, layer);
    TrackSelectionHolder();
}

void SelectWholeLayer(ObjectHandle layer) {
    // The tool is set first because ActivatePaintSelection refuses any tool but select and lasso.
    SendUnlessNull(ApplicationObject(), msgSetTool, kSelectTool);
    ActivatePaintSelection(layer);
    const CoordRect area = LayerOwnerArea(layer);
    CoordRect whole{0, 0, static_cast<int16_t>(area.bottom - area.top), static_cast<int16_t>(area.right - area.left)};
    SendUnlessNull(ProgramPaintSelection(), msgSelectPaintRect, &whole);
    SetHighlightOwner(layer, msgUndoPaint);
}

void BeginPaintText(ObjectHandle layer, CoordPoint point) {
    // A layer holds one text at a time: the earlier one becomes pixels before a new one starts.
    EndPaintText(layer);
    ObjectHandle text = NewObject(kPaintTextClassCode);
    if (text == nullptr) return;
    Send(text, msgSetTextFlags, kPaintTextOptions);
    int16_t ascent = 0;
    GraphicsPort* port = CardWindowPort();
    GraphicsPort* previous = CurrentPort();
    if (port != nullptr) {
        SetCurrentPort(port);
        SetPortFontNumber(0, AppSetting(msgGetTextFont));
        GetPortLineMetrics(nullptr, &ascent, nullptr);
        SetCurrentPort(previous);
    } else if (previous != nullptr) {
        // Without a card window the font is measured in the current port,
        // which keeps its own.
        const int16_t font = previous->textFont;
        SetPortFontNumber(0, AppSetting(msgGetTextFont));
        GetPortLineMetrics(nullptr, &ascent, nullptr);
        SetPortFontNumber(0, font);
    }
    // The click marks the baseline.
    PaintTextOf(text)->anchor = CoordPoint{static_cast<int16_t>(point.v - ascent), point.h};
    Send(text, msgApplyAppTextSettings, kAllTextSettings);
    Send(text, msgPlaceAtAnchor);
    Send(text, msgSetOwner, layer);
    Send(text, msgSetNextHandler, layer);
    Send(text, msgActivate, 1);
    Send(text, msgSetSelected, 1);
    SendUnlessNull(ApplicationObject(), msgAddDependent, text);
    // From here EndPaintText is what disposes of the text.
    PaintLayerOf(layer)->paintText = text;
}

void EndPaintText(ObjectHandle layer) {
    ObjectHandle text = PaintLayerOf(layer)->paintText;
    if (text == nullptr) return;
    // Cleared before any message goes out, so a nested call finds no text and cannot dispose of it
    // twice.
    PaintLayerOf(layer)->paintText = nullptr;
    TrackSelectionHolder();
    Send(text, msgSetSelected, 0);
    Send(text, msgSetOwner, nullptr);
    Send(text, msgSetNextHandler, nullptr);
    // Copied now because the redraw needs it after the text is gone.
    CoordRect rect = RectViewOf(text)->bounds;
    BeginPictureDrawing(layer);
    Send(text, msgDraw, &rect);
    EndWorldDrawing();
    if (BeginMaskDrawing(layer)) {
        // White text still covers the layer.
        if (AppSetting(msgGetAppForeColor) == 0) SetColorIndexes(0, 255);
        Send(text, msgDraw, &rect);
        EndWorldDrawing();
    }
    // The application must drop the text from its dependents before the text is disposed of.
    SendUnlessNull(ApplicationObject(), msgRemoveDependent, text);
    Send(text, msgDispose);
    RedrawLocal(layer, rect);
}
