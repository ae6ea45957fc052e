// paint/paint_selection.cpp: the paint selection 'PSel', the one object
// through which the select and lasso tools pick up a layer's pixels. The
// lifted pixels float over the layer in a FloatingSelection (a picture and
// a one-bit mask in layer coordinates) until they are dropped back; a press
// inside drags them, Alt leaves a copy behind, Control on a rectangle
// selection re-anchors it so that the drag scales them.
#include <iterator>

#include "paint/selection_internal.h"
#include "stack/stack.h"

namespace {

constexpr uint16_t kSelectionMethodHint = 20;
constexpr uint8_t kArrowUp = 30;
constexpr uint8_t kArrowLeft = 28;
constexpr uint8_t kArrowRight = 29;
constexpr uint8_t kArrowDown = 31;

// Handed out by ProgramPaintSelection. It is a bare handle, so SelectionDispose resets it to null
// when the object it names goes away; otherwise callers would be given a disposed object.
ObjectHandle gProgramSelection = nullptr;
// Module state of a press.
uint8_t gReanchor = 0;
// Set by a re-anchoring press. It lets the next still-down run even when the pointer is exactly on
// the anchor, where the point equals current and the pass would otherwise return early.
uint8_t gStillDownOwed = 0;
// Set by an Alt press inside the selection and cleared by the first still-down that moves it. One
// drag therefore leaves one copy, and a press without movement leaves none.
uint8_t gCopyDrag = 0;

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }
CoordPoint PointAt(intptr_t address) { return *reinterpret_cast<const CoordPoint*>(address); }

// Calls the rectangle view's own method by class code. Using Send with the same message would
// reach the override in this class again and recurse.
intptr_t SendToRectView(void* receiver, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0) {
    return MethodOfClassId(0, kRectViewClassCode, selector)(receiver, selector, a1, a2, a3, 0, 0, 0, 0, 0);
}

void Batch(ObjectHandle selection, intptr_t phase) { Send(selection, msgDrawingBatch, phase); }

CoordPoint TopLeft(const CoordRect& rect) { return CoordPoint{rect.top, rect.left}; }

// Starts an outline with both corners on the point. Setting newOutline makes the next still-downs
// resize the rectangle instead of dragging it. The floating pixels are left alone: a fresh
// selection must drop them first, while a re-anchoring press keeps them so that they are drawn
// scaled into the new rectangle.
void StartPaintMarquee(ObjectHandle selection, CoordPoint point) {
    PaintSelectionObject* fields = PaintSelectionOf(selection);
    fields->outline = 1;
    fields->anchor = point;
    fields->current = point;
    fields->newOutline = 1;
    RectFromPoints(&fields->rect, point, point, false);
    fields->noSelection = 0;
}

// Remembers where inside the rectangle the press fell, so the rectangle does not jump to the
// pointer. With top 20 and left 35, a press at v 30, h 50 stores the offset v 10, h 15; when the
// pointer reaches v 33, h 52, the still-down puts the corner at v 23, h 37. Undo is registered
// before anything moves.
void StartPaintDrag(ObjectHandle selection, CoordPoint point) {
    RegisterSelectionUndo(SelectionLayer(selection));
    PaintSelectionObject* fields = PaintSelectionOf(selection);
    fields->newOutline = 0;
    fields->dragOffset =
        CoordPoint{static_cast<int16_t>(point.v - fields->rect.top), static_cast<int16_t>(point.h - fields->rect.left)};
}

QRV_METHOD(SelectionInit) {
    SendToRectView(receiver, msgInit);
    PaintSelectionObject* fields = PaintSelectionOf(Self(receiver));
    // Both pixel handles must start as null, because null is how the rest of the class tells that
    // nothing is floating or masked, and DiscardSelectionPixels hands on whatever they hold.
    fields->noSelection = 1;
    fields->outline = 0;
    fields->floating = nullptr;
    fields->lassoMode = 0;
    fields->lassoMask = nullptr;
    return 0;
}

QRV_METHOD(SelectionDispose) {
    ObjectHandle selection = Self(receiver);
    // The floating pixels are discarded here, not pasted back. A caller that wants them kept on
    // the layer has to drop the selection before disposing of it.
    DiscardSelectionPixels(selection);
    if (gProgramSelection == selection) gProgramSelection = nullptr;
    return SendToRectView(receiver, msgDispose);
}

QRV_METHOD(AnswerZero) { return 0; }

// (CoordPoint* layer-local).
QRV_METHOD(SelectionAdjustCursor) {
    ObjectHandle selection = Self(receiver);
    // The arrow shows exactly where a press would drag, since SelectionMouseDown uses the same hit
    // test. Elsewhere the cursor shows that a new outline would start.
    if (a1 != 0 && PaintSelectionHitTest(selection, PointAt(a1))) {
        UseCursor(&ArrowCursorImage());
        return 1;
    }
    Handle cursor = CursorById(PaintSelectionOf(selection)->lassoMode != 0 ? kLassoCursorId : kCrosshairCursorId);
    // If the cursor resource cannot be had, the crosshair image stands in, in lasso mode too.
    UseCursor(cursor != nullptr ? static_cast<const CursorImage*>(HandleData(cursor)) : &CrosshairCursorImage());
    return 1;
}

// (CoordPoint*, event part, modifiers, click count).
QRV_METHOD(SelectionMouseDown) {
    ObjectHandle selection = Self(receiver);
    if (a1 == 0) return 0;
    const CoordPoint point = PointAt(a1);
    const auto modifiers = static_cast<uint16_t>(a3);
    PaintSelectionObject* fields = PaintSelectionOf(selection);
    gCopyDrag = 0;
    // Re-anchoring needs Control, an existing selection and rectangle mode. It is tested before
    // the hit test, so the press may fall anywhere, and the old top-left corner becomes the fixed
    // anchor while the opposite corner follows the pointer.
    gReanchor = (modifiers & kModifierControl) != 0 && fields->noSelection == 0 && fields->lassoMode == 0 ? 1 : 0;
    if (gReanchor != 0) {
        // Undo is registered before StartPaintMarquee collapses the rectangle to a point. The old
        // rectangle is copied for the same reason: msgAreaChanged needs both areas.
        RegisterSelectionUndo(SelectionLayer(selection));
        CoordRect oldRect = PaintSelectionOf(selection)->rect;
        StartPaintMarquee(selection, TopLeft(oldRect));
        CoordRect newRect = PaintSelectionOf(selection)->rect;
        Send(selection, msgAreaChanged, &oldRect, &newRect);
        gStillDownOwed = 1;
    } else if (PaintSelectionHitTest(selection, point)) {
        if ((modifiers & kModifierAlt) != 0) gCopyDrag = 1;
        StartPaintDrag(selection, point);
    } else {
        // The drop must come first, because it pastes the pixels at the current rect, which
        // StartPaintMarquee then overwrites.
        DropPaintSelection(selection);
        StartPaintMarquee(selection, point);
    }
    return 0;
}

// (CoordPoint*).
QRV_METHOD(SelectionMouseStillDown) {
    ObjectHandle selection = Self(receiver);
    if (a1 == 0) return 0;
    CoordPoint point = PointAt(a1);
    ObjectHandle layer = SelectionLayer(selection);
    PaintSelectionObject* fields = PaintSelectionOf(selection);
    // A press leaves one of two states behind: newOutline set, where the rectangle grows between
    // anchor and current, or clear, where the whole rectangle moves. Only the growing outline is
    // held to the layer; a dragged selection may go partly off it.
    if (fields->newOutline != 0) {
        if (PointsEqual(point, fields->current) && gStillDownOwed == 0) return 0;
        gStillDownOwed = 0;
        Batch(selection, kBatchBegin);
        // The redraw is asked for twice, before and after the rectangle changes, so that both the
        // area it leaves and the area it takes are refreshed. The batch brackets the pair.
        RedrawPaintSelection(selection);
        if (layer != nullptr) {
            // A growing outline stays on the layer, edges included.
            const CoordRect local = LayerLocalRect(layer);
            if (!RectContainsPointInclusive(point, local)) PinPointToRect(&point, local);
        }
        fields = PaintSelectionOf(selection);
        fields->current = point;
        RectFromPoints(&fields->rect, fields->anchor, fields->current, false);
        RedrawPaintSelection(selection);
        Batch(selection, kBatchEnd);
        return 0;
    }
    // The outline is hidden during a drag, and mouse-up turns it on again.
    fields->outline = 0;
    const CoordPoint corner{static_cast<int16_t>(point.v - fields->dragOffset.v),
                            static_cast<int16_t>(point.h - fields->dragOffset.h)};
    // Nothing has moved, so there is nothing to redraw. Returning before the copy step also keeps
    // an Alt press without movement from pasting a copy.
    if (PointsEqual(corner, TopLeft(fields->rect))) return 0;
    if (gCopyDrag != 0) {
        // One copy stays where the drag began.
        CoordRect start = fields->rect;
        if (layer != nullptr && fields->floating != nullptr) Send(layer, msgPastePaintRegion, &start, fields->floating);
        gCopyDrag = 0;
    }
    Batch(selection, kBatchBegin);
    RedrawPaintSelection(selection);
    fields = PaintSelectionOf(selection);
    RectOffset(&fields->rect, static_cast<int16_t>(corner.h - fields->rect.left),
               static_cast<int16_t>(corner.v - fields->rect.top));
    RedrawPaintSelection(selection);
    Batch(selection, kBatchEnd);
    return 0;
}

QRV_METHOD(SelectionMouseUp) {
    ObjectHandle selection = Self(receiver);
    // Runs one last still-down with the release point, so the final rectangle includes it even if
    // no still-down came for that position.
    Send(selection, msgMouseStillDown, a1, a2, a3);
    PaintSelectionObject* fields = PaintSelectionOf(selection);
    // A rectangle without height or width counts as no selection, and whatever was floating is
    // discarded.
    if (fields->rect.bottom == fields->rect.top || fields->rect.right == fields->rect.left) {
        fields->noSelection = 1;
        fields->outline = 0;
        DiscardSelectionPixels(selection);
    } else {
        fields->outline = 1;
        // Only a newly drawn outline lifts pixels. After a drag or a re-anchoring press they are
        // already floating, and lifting again would replace them with what lies on the layer
        // below.
        if (fields->newOutline != 0 && gReanchor == 0) LiftPaintSelection(selection);
        fields = PaintSelectionOf(selection);
        // Brings the floating record level with the moved or resized rectangle. The lasso hit test
        // and the transforms read the position from there, not from the selection's own rect.
        if (fields->floating != nullptr) FloatingOf(fields->floating)->rect = fields->rect;
    }
    gReanchor = 0;
    PaintSelectionOf(selection)->newOutline = 0;
    return 0;
}

QRV_METHOD(SelectionDraw) {
    ObjectHandle selection = Self(receiver);
    PaintSelectionObject* fields = PaintSelectionOf(selection);
    if (fields->noSelection != 0) return 0;
    // The picture is drawn from its own bounds into rect, so a rect of another size scales the
    // pixels without altering the stored picture.
    if (fields->floating != nullptr) DrawFloatingSelection(fields->floating, fields->rect);
    fields = PaintSelectionOf(selection);
    if (fields->outline != 0 && fields->lassoMode != 0) {
        if (fields->floating == nullptr) {
            LiftPaintSelection(selection);
            fields = PaintSelectionOf(selection);
            if (fields->floating != nullptr) FloatingOf(fields->floating)->rect = fields->rect;
        }
        // Makes the lasso mask's pixels live for the outline.
        PixelBits bits{};
        LockOffscreenWorld(PaintSelectionOf(selection)->lassoMask, &bits);
        UnlockOffscreenWorld(PaintSelectionOf(selection)->lassoMask);
    }
    return 0;
}

// (flag).
QRV_METHOD(SelectionActivate) {
    ObjectHandle selection = Self(receiver);
    const bool isActive = Send(selection, msgIsActive) != 0;
    // Activating an active selection, or the reverse, does nothing, so the drop below runs once
    // per deactivation.
    if (isActive == (a1 != 0)) return 0;
    SendToRectView(receiver, msgActivate, a1);
    if (a1 == 0) {
        // The drop must come before the owner is cleared: SelectionLayer is the owner, and without
        // it the floating pixels would be discarded instead of pasted into the layer.
        DropPaintSelection(selection);
        PaintSelectionOf(selection)->noSelection = 1;
        Send(selection, msgSetOwner, nullptr);
    }
    return 0;
}

// (character).
QRV_METHOD(SelectionControlKey) {
    ObjectHandle selection = Self(receiver);
    int16_t dh = 0;
    int16_t dv = 0;
    switch (static_cast<uint8_t>(a1)) {
    case kArrowLeft: dh = -1; break;
    case kArrowRight: dh = 1; break;
    case kArrowUp: dv = -1; break;
    case kArrowDown: dv = 1; break;
    default: return 0;
    }
    // An arrow key moves the rectangle by one pixel, with the old and the new area both redrawn
    // inside one batch.
    Batch(selection, kBatchBegin);
    RedrawPaintSelection(selection);
    RectOffset(&PaintSelectionOf(selection)->rect, dh, dv);
    RedrawPaintSelection(selection);
    Batch(selection, kBatchEnd);
    return 0;
}

QRV_METHOD(SelectionCut) {
    ObjectHandle selection = Self(receiver);
    // The copy has to come first, since msgClear discards the floating pixels that msgCopy puts on
    // the clipboard.
    Send(selection, msgCopy);
    Send(selection, msgClear);
    return 0;
}

QRV_METHOD(SelectionClear) {
    ObjectHandle selection = Self(receiver);
    ObjectHandle layer = SelectionLayer(selection);
    if (PaintSelectionOf(selection)->noSelection != 0 || layer == nullptr) return 0;
    RegisterSelectionUndo(layer);
    // Lifting has already erased these pixels from the layer, so discarding the floating copy is
    // enough to clear them. Undo is registered before that, while they still exist.
    DiscardSelectionPixels(selection);
    PaintSelectionObject* fields = PaintSelectionOf(selection);
    fields->noSelection = 1;
    fields->outline = 0;
    RedrawPaintSelection(selection);
    DiscardWorldBackup(PaintLayerOf(layer)->picture);
    DiscardWorldBackup(PaintLayerOf(layer)->mask);
    return 0;
}

// (CoordRect*).
QRV_METHOD(SelectionSelectRect) {
    ObjectHandle selection = Self(receiver);
    if (a1 == 0) return 0;
    const CoordRect rect = *reinterpret_cast<const CoordRect*>(a1);
    // Drops the old selection at its old rectangle before the new one is stored. noSelection is
    // then cleared ahead of LiftPaintSelection, which does nothing while it is set.
    DropPaintSelection(selection);
    PaintSelectionObject* fields = PaintSelectionOf(selection);
    fields->rect = rect;
    fields->noSelection = 0;
    LiftPaintSelection(selection);
    PaintSelectionOf(selection)->outline = 1;
    RedrawPaintSelection(selection);
    return 0;
}

}  // namespace

ObjectHandle SelectionLayer(ObjectHandle selection) { return EventHandlerOf(selection)->owner; }

// The layer's size as a rectangle starting at 0, 0. Bounds of top 40, left 60, bottom 140, right
// 260 give 0, 0, 100, 200.
CoordRect LayerLocalRect(ObjectHandle layer) {
    const CoordRect bounds = RectViewOf(layer)->bounds;
    return CoordRect{0, 0, static_cast<int16_t>(bounds.bottom - bounds.top),
                     static_cast<int16_t>(bounds.right - bounds.left)};
}

ObjectHandle ProgramPaintSelection() { return gProgramSelection; }
void SetProgramPaintSelection(ObjectHandle selection) { gProgramSelection = selection; }

void SetPaintSelectionMode(ObjectHandle selection, uint8_t lassoMode) {
    if (selection != nullptr) PaintSelectionOf(selection)->lassoMode = lassoMode;
}

bool IsDrawingNewOutline(ObjectHandle selection) { return PaintSelectionOf(selection)->newOutline != 0; }
void SetDrawingNewOutline(ObjectHandle selection, uint8_t flag) { PaintSelectionOf(selection)->newOutline = flag; }
bool IsStillDownOwed() { return gStillDownOwed != 0; }

// Clears the press flags. They belong to the module and not to one selection, so this affects
// whichever selection is being pressed.
void ResetPaintSelectionState() {
    gReanchor = 0;
    gStillDownOwed = 0;
    gCopyDrag = 0;
}

// Answers whether a point would grab the selection. An inactive or empty selection is never hit. A
// rectangle selection is tested by its rect alone; a lasso needs both floating pixels and a mask,
// and hits only where the mask's pixel is set.
bool PaintSelectionHitTest(ObjectHandle selection, CoordPoint point) {
    if (selection == nullptr || Send(selection, msgIsActive) == 0) return false;
    const PaintSelectionObject* fields = PaintSelectionOf(selection);
    if (fields->noSelection != 0) return false;
    if (fields->lassoMode == 0) return RectHasPoint(point, fields->rect);
    if (fields->floating == nullptr || fields->lassoMask == nullptr) return false;
    const CoordRect floatingRect = FloatingOf(fields->floating)->rect;
    if (!RectHasPoint(point, floatingRect)) return false;
    Handle mask = fields->lassoMask;
    CoordRect bounds;
    GetOffscreenWorldBounds(mask, &bounds);
    // The mask keeps its own coordinates while the selection moves, so the point is shifted back
    // into them. With the floating rect at left 50 and the mask at left 20, a point at h 57 is
    // looked up at h 27.
    const auto h = static_cast<int16_t>(point.h - floatingRect.left + bounds.left);
    const auto v = static_cast<int16_t>(point.v - floatingRect.top + bounds.top);
    // BeginWorldDrawing has succeeded only when it answers the world itself, and EndWorldDrawing
    // is called only then. Every drawing block here keeps that pairing.
    if (!RectHasPoint(CoordPoint{v, h}, bounds) || BeginWorldDrawing(mask) != mask) return false;
    const bool isSet = PortPixelIsSet(PackPoint(h, v));
    EndWorldDrawing();
    return isSet;
}

// Takes the pixels under rect off the layer into the floating record, which is reused if there is
// one. The copy must come before the erase, or blank pixels would be lifted.
void LiftPaintSelection(ObjectHandle selection) {
    ObjectHandle layer = SelectionLayer(selection);
    if (PaintSelectionOf(selection)->noSelection != 0 || layer == nullptr) return;
    if (PaintSelectionOf(selection)->floating == nullptr) {
        Handle floating = NewFloatingSelection();
        PaintSelectionOf(selection)->floating = floating;
    }
    CoordRect rect = PaintSelectionOf(selection)->rect;
    Send(layer, msgCopyPaintRegion, &rect, PaintSelectionOf(selection)->floating);
    Send(layer, msgErasePaintRegion, &rect);
}

// Pastes the floating pixels into the layer at the current rect, then discards them. Without a
// layer they are just discarded. noSelection is left as it was, so callers set it or start a new
// selection themselves.
void DropPaintSelection(ObjectHandle selection) {
    if (selection == nullptr) return;
    ObjectHandle layer = SelectionLayer(selection);
    PaintSelectionObject* fields = PaintSelectionOf(selection);
    if (fields->floating != nullptr && layer != nullptr) {
        CoordRect rect = fields->rect;
        Send(layer, msgPastePaintRegion, &rect, fields->floating);
    }
    PaintSelectionOf(selection)->outline = 0;
    RedrawPaintSelection(selection);
    DiscardSelectionPixels(selection);
}

// The fields are set to null before the worlds are disposed of, so the object never holds a dead
// handle and a second call finds nothing to free twice.
void DiscardSelectionPixels(ObjectHandle selection) {
    PaintSelectionObject* fields = PaintSelectionOf(selection);
    Handle floating = fields->floating;
    Handle lassoMask = fields->lassoMask;
    fields->floating = nullptr;
    fields->lassoMask = nullptr;
    DisposeFloatingSelection(floating);
    DisposeOffscreenWorld(lassoMask);
}

void RedrawPaintSelection(ObjectHandle selection) {
    if (selection == nullptr || SelectionLayer(selection) == nullptr) return;
    CoordRect rect = PaintSelectionOf(selection)->rect;
    Send(selection, msgRedrawArea, &rect);
}

// Makes a selection in the shape of a one-bit world, which stays the caller's: the lasso mask is a
// copy. With isLift the pixels come from the layer and are cleared there; without it, as on paste,
// the floating pixels are already in place and the layer is not touched.
void LiftPaintSelectionUnderMask(ObjectHandle selection, Handle world, bool isLift) {
    if (selection == nullptr || world == nullptr) return;
    ObjectHandle layer = SelectionLayer(selection);
    CoordRect bounds;
    GetOffscreenWorldBounds(world, &bounds);
    if (PaintSelectionOf(selection)->floating == nullptr) {
        Handle floating = NewFloatingSelection();
        PaintSelectionOf(selection)->floating = floating;
    }
    PaintSelectionObject* fields = PaintSelectionOf(selection);
    fields->rect = bounds;
    fields->noSelection = 0;
    fields->outline = 1;
    CoordRect rect = bounds;
    if (isLift && layer != nullptr) Send(layer, msgCopyPaintRegion, &rect, fields->floating);
    if (PaintSelectionOf(selection)->lassoMask == nullptr) {
        Handle copy = NewOffscreenWorld();
        SetOffscreenWorldBounds(copy, &bounds, kDepthBlackWhite);
        CopyOffscreenWorld(world, copy);
        PaintSelectionOf(selection)->lassoMask = copy;
    } else {
        Handle mask = PaintSelectionOf(selection)->lassoMask;
        if (BeginWorldDrawing(mask) == mask) {
            ResetColors();
            // The two draws replace the old mask by the new one. Or adds the new black pixels,
            // then NotBic whitens whatever is white in the new shape: old 1100 with new 1010
            // becomes 1110, then 1010.
            DrawOffscreenWorld(world, &bounds, &bounds, kModeOr);
            DrawOffscreenWorld(world, &bounds, &bounds, kModeNotBic);
            EndWorldDrawing();
        }
    }
    if (isLift && layer != nullptr) {
        // Clearing waits until msgCopyPaintRegion has taken the pixels. Only those under the lasso
        // go, not the whole bounding rectangle.
        Send(layer, msgClearPaintUnderMask, world, &rect);
        RedrawPaintSelection(selection);
    }
    // White outside the lasso in both worlds.
    const FloatingSelection floating = *FloatingOf(PaintSelectionOf(selection)->floating);
    for (Handle target : {floating.picture, floating.mask}) {
        if (target == nullptr || BeginWorldDrawing(target) != target) continue;
        ResetColors();
        DrawOffscreenWorld(world, &bounds, &bounds, kModeNotBic);
        EndWorldDrawing();
    }
}

// Makes a second selection object with its own copies of the floating worlds and the lasso mask,
// so that either object can be disposed of or transformed without touching the other. Owner and
// next handler are shared, not copied.
ObjectHandle CopyPaintSelectionObject(ObjectHandle selection) {
    if (selection == nullptr) return nullptr;
    ObjectHandle copy = NewObject(kPaintSelectionClassCode);
    if (copy == nullptr) return nullptr;
    // The source is copied by value before the allocations below, so no pointer into it has to be
    // held across them.
    const PaintSelectionObject source = *PaintSelectionOf(selection);
    PaintSelectionObject* fields = PaintSelectionOf(copy);
    fields->view.handler.active = source.view.handler.active;
    fields->view.handler.owner = source.view.handler.owner;
    fields->view.handler.nextHandler = source.view.handler.nextHandler;
    fields->newOutline = source.newOutline;
    fields->noSelection = source.noSelection;
    fields->outline = source.outline;
    fields->rect = source.rect;
    fields->anchor = source.anchor;
    fields->current = source.current;
    fields->dragOffset = source.dragOffset;
    fields->lassoMode = source.lassoMode;
    if (source.floating != nullptr) {
        const FloatingSelection from = *FloatingOf(source.floating);
        Handle floating = NewFloatingSelection();
        if (floating != nullptr) {
            Handle picture = DuplicateWorld(from.picture);
            Handle mask = DuplicateWorld(from.mask);
            FloatingSelection* to = FloatingOf(floating);
            to->picture = picture;
            to->mask = mask;
            to->rect = from.rect;
        }
        PaintSelectionOf(copy)->floating = floating;
    }
    Handle lassoMask = DuplicateWorld(source.lassoMask);
    PaintSelectionOf(copy)->lassoMask = lassoMask;
    return copy;
}

// The new world belongs to the caller, who must dispose of it. Null gives null, so optional masks
// can be passed straight in.
Handle DuplicateWorld(Handle world) {
    if (world == nullptr) return nullptr;
    Handle copy = NewOffscreenWorld();
    CopyOffscreenWorld(world, copy);
    return copy;
}

// Registers the class under the rectangle view with its method table. Answers null if the class
// cannot be created or a method cannot be added.
ClassRecord* RegisterPaintSelectionClass() {
    ClassRecord* record = CreateClass(kPaintSelectionClassCode, kRectViewClassCode, sizeof(ClassRecord),
                                      kSelectionMethodHint, sizeof(PaintSelectionObject));
    if (record == nullptr) return nullptr;
    const struct {
        Selector selector;
        MethodHandler handler;
    } methods[] = {
        {msgInit, SelectionInit},
        {msgDispose, SelectionDispose},
        {msgIdle, AnswerZero},
        {msgAdjustCursor, SelectionAdjustCursor},
        {msgMouseDown, SelectionMouseDown},
        {msgMouseStillDown, SelectionMouseStillDown},
        {msgMouseUp, SelectionMouseUp},
        {msgDraw, SelectionDraw},
        {msgActivate, SelectionActivate},
        {msgSetUpMenus, SelectionSetUpMenus},
        {msgMenuCommand, SelectionMenuCommand},
        {msgKey, AnswerZero},
        {msgControlKey, SelectionControlKey},
        {msgGetDeleteTarget, AnswerZero},
        {msgCut, SelectionCut},
        {msgCopy, SelectionCopy},
        {msgPaste, SelectionPaste},
        {msgClear, SelectionClear},
        {msgTransformSelection, SelectionTransform},
        {msgSelectPaintRect, SelectionSelectRect},
    };
    // The check is against a literal, so a new row in the table means changing this number and
    // kSelectionMethodHint together.
    static_assert(std::size(methods) == 20);
    for (const auto& method : methods) {
        if (!AddMethod(record, method.selector, method.handler)) return nullptr;
    }
    return record;
}
