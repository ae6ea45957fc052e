// paint/paint_layer.cpp: the paint layer class 'BMAP', a rectangular view
// holding a picture world and an optional one-bit mask world. It draws under
// the card objects, is hit only where its mask is set, grows its worlds with
// its rectangle and is cut to size when its owner leaves edit mode, and
// keeps one undoable pixel change at a time.
#include <algorithm>
#include <cstddef>

#include "paint/paint_internal.h"
#include "paint/tools_internal.h"
#include "stack/stack.h"

// NewPictureLayer reads a failed msgInit from the stand-in's stream field.
static_assert(offsetof(PaintLayerObject, picture) == offsetof(PictureLayerObject, stream));

namespace {

// A size hint for CreateClass, set above the 55 handlers that RegisterPaintLayerClass adds.
constexpr uint16_t kLayerMethodHint = 64;
constexpr int16_t kEditMenu = 3;
constexpr int16_t kEditUndoItem = 1;
constexpr int16_t kEditPasteItem = 5;
constexpr int16_t kEditSelectAllItem = 8;
constexpr int16_t kPaintMenu = 15;
constexpr int16_t kMagnifyMenu = 16;
constexpr int16_t kPaintOptionsMenu = 17;
constexpr int16_t kContentsKindPicture = 3;
// Scales of the magnify menu, indexed by item - 1: item 1 is scale 1, item 4 is scale 8. Both the
// check marks and the command read this table, so its length must match the items 1 to 5 they use.
constexpr int16_t kMagnifications[] = {1, 2, 4, 8, 16};

// One state for all layers, not one per layer: saving a copy for one layer replaces the copy saved
// for another. It owns the worlds and the saved selection it points to.
PaintUndoState gUndo{};

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

// Looks the handler up in the rectangle view class and calls it directly on the layer. An override
// reaches the inherited behaviour this way; Send would come back to the override itself and
// recurse.
intptr_t SendToRectView(void* receiver, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0) {
    return MethodOfClassId(0, kRectViewClassCode, selector)(receiver, selector, a1, a2, a3, 0, 0, 0, 0, 0);
}

// Keeps the size and drops the position: top 10, left 20, bottom 110, right 220 becomes 0, 0, 100,
// 200. Worlds are sized with such rectangles.
CoordRect AtOrigin(const CoordRect& rect) {
    return {0, 0, static_cast<int16_t>(rect.bottom - rect.top), static_cast<int16_t>(rect.right - rect.left)};
}

// Tells whether the layer has the stretch option. The stretchedNow field is separate: it records
// that the rectangle has changed since the pixels were last resampled.
bool IsStretched(ObjectHandle layer) { return (PaintLayerOf(layer)->options & kLayerStretched) != 0; }

// Empties the holder before the world goes, so the layer or undo state is not left pointing at a
// disposed world.
void DisposeWorld(Handle* world) {
    Handle old = *world;
    *world = nullptr;
    DisposeOffscreenWorld(old);
}

// A copy of the world, pixels and all; null for null.
Handle DuplicateWorld(Handle world) {
    if (world == nullptr) return nullptr;
    Handle copy = NewOffscreenWorld();
    CopyOffscreenWorld(world, copy);
    return copy;
}

bool IsOwnerEditing(ObjectHandle layer) { return SendUnlessNull(LayerOwner(layer), msgGetEditMode) != 0; }

// The order matters: the inherited set-up comes first, then empty worlds, then the fields, and the
// rectangle last. Sending msgSetRect runs LayerSetRect, which grows the worlds to the default size
// only if the stretch option is already clear.
QRV_METHOD(LayerInit) {
    ObjectHandle layer = Self(receiver);
    SendToRectView(receiver, msgInit);
    int16_t display = DisplayDepthCode();
    // A display of thousands or millions of colours still gets a 256-colour picture; any other
    // depth is taken as it is.
    int16_t depth = display == kDepthThousands || display == kDepthMillions ? kDepthColor256 : display;
    NewLayerWorlds(layer, depth);
    PaintLayerObject* fields = PaintLayerOf(layer);
    fields->inkEffect = 0;
    fields->inkLevel = kDefaultInkLevel;
    fields->options = 0;
    fields->stretchedNow = 0;
    fields->paintText = nullptr;
    const CoordRect rect{0, 0, kNewLayerHeight, kNewLayerWidth};
    Send(layer, msgSetRect, &rect);
    return PaintLayerOf(layer)->picture != nullptr ? 0 : kMemNotEnough;
}

// (selector of the change).
QRV_METHOD(LayerChangeNotice) {
    ObjectHandle layer = Self(receiver);
    auto changed = static_cast<Selector>(a1);
    // Only the two colour changes reach the open paint text, and only while the layer takes
    // typing. Any change at all posts the update below.
    if ((changed == msgSetAppForeColor || changed == msgSetAppBackColor) && Send(layer, msgTakesTyping) != 0) {
        SendUnlessNull(PaintLayerOf(layer)->paintText, msgChangeNotice, a1);
    }
    PostUpdateFlags(layer, kChangeChanged);
    return 0;
}

QRV_METHOD(LayerDispose) {
    ObjectHandle layer = Self(receiver);
    // Highlight ownership is given up while the worlds still exist, because giving it up can call
    // back into the layer.
    if (IsHighlightOwner(layer) && GetHighlightOwner() != nullptr) ClearHighlightOwner();
    DisposeLayerWorlds(layer);
    return SendToRectView(receiver, msgDispose);
}

// (0 leaving edit mode, 1 entering).
QRV_METHOD(LayerEditModeChanged) {
    ObjectHandle layer = Self(receiver);
    // Entering edit mode changes no pixels. On leaving, a stretched layer is committed and
    // redrawn, while a plain one has its worlds cut to its rectangle; CropLayerWorlds returns at
    // once for a stretched layer, so calling it for both is harmless.
    if (a1 == 0) {
        if (IsStretched(layer)) {
            Send(layer, msgCommitChanges, 0);
            PostRedraw(layer);
        }
        CropLayerWorlds(layer);
    }
    ObjectHandle owner = LayerOwner(layer);
    if (owner != nullptr && IsKindOf(owner, kBitmapObjectClassCode)) PostRedraw(layer);
    return 0;
}

QRV_METHOD(LayerCompactForPurge) {
    ObjectHandle layer = Self(receiver);
    CompressOffscreenWorld(PaintLayerOf(layer)->picture);
    CompressOffscreenWorld(PaintLayerOf(layer)->mask);
    // A world counts as held when it is absent or no longer live after compressing. The answer is
    // 1 only if this is true of both worlds.
    auto isHeld = [](Handle world) { return world == nullptr || WorldState(world) != kWorldLive; };
    return isHeld(PaintLayerOf(layer)->picture) && isHeld(PaintLayerOf(layer)->mask) ? 1 : 0;
}

QRV_METHOD(LayerDraw) {
    DrawPaintLayer(Self(receiver), reinterpret_cast<CoordRect*>(a1));
    return 0;
}

// (CoordRect*).
QRV_METHOD(LayerSetRect) {
    ObjectHandle layer = Self(receiver);
    const CoordRect rect = *reinterpret_cast<const CoordRect*>(a1);
    // Compared before the inherited handler runs, since afterwards the view's bounds may already
    // be the new rectangle and no move would be seen.
    bool isMoved = !RectsEqual(rect, RectViewOf(layer)->bounds);
    Send(layer, msgDrawingBatch, kBatchBegin);
    SendToRectView(receiver, msgSetRect, reinterpret_cast<intptr_t>(&rect));
    if (IsStretched(layer)) {
        // The same rectangle again (a commit) leaves resampled pixels as they are.
        if (isMoved && PaintLayerOf(layer)->stretchedNow == 0) {
            // Only the first move after a resample sets the flag and compresses the worlds;
            // further moves of a stretched layer leave the pixels alone until LayerResamplePicture
            // fits them.
            PaintLayerOf(layer)->stretchedNow = 1;
            CompressOffscreenWorld(PaintLayerOf(layer)->picture);
            CompressOffscreenWorld(PaintLayerOf(layer)->mask);
        }
    } else {
        // Only the size counts here, and the worlds never shrink: making the layer smaller keeps
        // the pixels outside it until CropLayerWorlds cuts them off.
        GrowLayerWorlds(layer, static_cast<int16_t>(rect.bottom - rect.top), static_cast<int16_t>(rect.right - rect.left));
    }
    Send(layer, msgDrawingBatch, kBatchEnd);
    return 0;
}

// (CoordPoint* in the owner's coordinates).
QRV_METHOD(LayerContainsPoint) {
    return PaintLayerHit(Self(receiver), *reinterpret_cast<const CoordPoint*>(a1)) ? 1 : 0;
}

// Turns a layer-local rectangle into the owner's coordinates by adding the top left corner of the
// layer's area. With an area at top 20, left 30, a rectangle starting at top 5, left 5 then starts
// at 25, 35. Without the flag it comes back unchanged.
CoordRect OffsetByArea(ObjectHandle layer, const CoordRect& rect, bool isLocal) {
    CoordRect moved = rect;
    if (isLocal) {
        CoordRect area = LayerOwnerArea(layer);
        RectOffset(&moved, area.left, area.top);
    }
    return moved;
}

// (CoordRect*, layer-local flag).
QRV_METHOD(LayerRedrawArea) {
    ObjectHandle layer = Self(receiver);
    ObjectHandle owner = LayerOwner(layer);
    if (owner == nullptr || a1 == 0) return 0;
    CoordRect rect = OffsetByArea(layer, *reinterpret_cast<const CoordRect*>(a1), a2 != 0);
    // The flag passed on is 0 because the rectangle is now in the owner's coordinates; passing 1
    // would ask for a second shift.
    return Send(owner, msgRedrawArea, &rect, 0);
}

// (old CoordRect*, new CoordRect*, layer-local flag).
QRV_METHOD(LayerAreaChanged) {
    ObjectHandle layer = Self(receiver);
    ObjectHandle owner = LayerOwner(layer);
    // Both rectangles are needed; with either missing, or without an owner, nothing is passed on
    // and the answer is 0.
    if (owner == nullptr || a1 == 0 || a2 == 0) return 0;
    CoordRect oldRect = OffsetByArea(layer, *reinterpret_cast<const CoordRect*>(a1), a3 != 0);
    CoordRect newRect = OffsetByArea(layer, *reinterpret_cast<const CoordRect*>(a2), a3 != 0);
    return Send(owner, msgAreaChanged, &oldRect, &newRect, 0);
}

// (CoordRect*, horizontal distance, vertical distance, layer-local flag).
QRV_METHOD(LayerScrollArea) {
    ObjectHandle layer = Self(receiver);
    ObjectHandle owner = LayerOwner(layer);
    if (owner == nullptr || a1 == 0) return 0;
    CoordRect rect = OffsetByArea(layer, *reinterpret_cast<const CoordRect*>(a1), a4 != 0);
    // The distances go on unchanged, since moving the origin changes positions but not distances.
    return Send(owner, msgScrollArea, &rect, a2, a3, 0);
}

// Puts the card window back to scale 1, undoing any magnification chosen from the menu.
QRV_METHOD(LayerEndEditing) {
    SendUnlessNull(CardWindowFrameView(), msgSetScale, 1);
    return 1;
}

// Needs both the owner in edit mode and the text tool chosen. LayerChangeNotice relies on this
// before it sends colour changes to the text.
QRV_METHOD(LayerTakesTyping) {
    ObjectHandle layer = Self(receiver);
    return IsOwnerEditing(layer) && SendUnlessNull(ApplicationObject(), msgGetTool) == kTextTool ? 1 : 0;
}

// (change flags).
QRV_METHOD(LayerCommitChanges) {
    ObjectHandle layer = Self(receiver);
    SendToRectView(receiver, msgCommitChanges, a1);
    // Clears a flag left over from a time when the layer still had the stretch option; a layer
    // that has it keeps the flag until it is resampled.
    if (!IsStretched(layer)) PaintLayerOf(layer)->stretchedNow = 0;
    const CoordRect bounds = RectViewOf(layer)->bounds;
    // Sets the layer's own rectangle again. For a plain layer this grows worlds that are too
    // small; for a stretched one it is no move, so stretchedNow stays as it was.
    Send(layer, msgSetRect, &bounds);
    return 0;
}

bool IsSelectionActive() {
    ObjectHandle selection = ProgramPaintSelection();
    return selection != nullptr && Send(selection, msgIsActive) != 0;
}

// The open paint text comes first, then an active selection, and the layer itself only when there
// is neither.
QRV_METHOD(LayerGetTarget) {
    ObjectHandle layer = Self(receiver);
    ObjectHandle text = PaintLayerOf(layer)->paintText;
    if (text != nullptr) return Send(text, msgGetTarget);
    if (IsSelectionActive()) return Send(ProgramPaintSelection(), msgGetTarget);
    return reinterpret_cast<intptr_t>(layer);
}

// While a selection is active no delete target is named, so a delete is not aimed at the layer as
// a whole.
QRV_METHOD(LayerGetDeleteTarget) {
    if (IsSelectionActive()) return 0;
    return SendToRectView(receiver, msgGetDeleteTarget, a1, a2, a3);
}

QRV_METHOD(AnswerZero) { return 0; }

// (kind out, second value out).
QRV_METHOD(LayerGetContentsKind) {
    if (a1 != 0) *reinterpret_cast<int16_t*>(a1) = kContentsKindPicture;
    if (a2 != 0) *reinterpret_cast<int16_t*>(a2) = 0;
    return 1;
}

QRV_METHOD(LayerGetTextFont) { return SendUnlessNull(ApplicationObject(), msgGetTextFont); }
QRV_METHOD(LayerGetTextSize) { return SendUnlessNull(ApplicationObject(), msgGetTextSize); }

// The font goes to the application only while a paint text is open; otherwise the message is
// dropped and the answer is still 0. LayerSetTextSize follows the same rule.
QRV_METHOD(LayerSetTextFont) {
    if (PaintLayerOf(Self(receiver))->paintText != nullptr) SendUnlessNull(ApplicationObject(), msgSetTextFont, a1);
    return 0;
}

QRV_METHOD(LayerSetTextSize) {
    if (PaintLayerOf(Self(receiver))->paintText != nullptr) SendUnlessNull(ApplicationObject(), msgSetTextSize, a1);
    return 0;
}

// Leaves the mask null, a state the layer may stay in: BeginMaskDrawing then answers false and
// drawing goes to the picture alone.
QRV_METHOD(LayerDropPaintMask) {
    DisposeWorld(&PaintLayerOf(Self(receiver))->mask);
    return 0;
}

QRV_METHOD(LayerGetColorDepth) { return OffscreenWorldDepth(PaintLayerOf(Self(receiver))->picture); }

// (depth code).
QRV_METHOD(LayerSetColorDepth) {
    ObjectHandle layer = Self(receiver);
    auto depth = static_cast<int16_t>(a1);
    auto current = static_cast<int16_t>(Send(layer, msgGetColorDepth));
    if (depth == current) return 0;
    // Colours of a one-bit picture stay: black and white are in every depth.
    if (depth != kDepthColor256 && current != kDepthBlackWhite) {
        SendUnlessNull(ApplicationObject(), msgSetAppForeColor, 255);
        SendUnlessNull(ApplicationObject(), msgSetAppBackColor, 0);
    }
    // Only the picture changes depth; the mask stays at one bit.
    SetOffscreenWorldDepth(PaintLayerOf(layer)->picture, depth);
    PostRedraw(layer);
    MarkLayerModified(layer);
    SendUnlessNull(LayerOwner(layer), msgSetPartChanged, 1);
    return 0;
}

// (path, file type, data handle, offset, length): the path, a
// PascalString or null, serves the kinds read from the file itself.
QRV_METHOD(LayerImportFile) {
    return ImportPictureData(Self(receiver), static_cast<uint32_t>(a2), reinterpret_cast<Handle>(a3),
                             static_cast<int32_t>(a4), static_cast<int32_t>(a5), reinterpret_cast<const uint8_t*>(a1))
               ? 1
               : 0;
}

// (CoordRect* out).
QRV_METHOD(LayerGetPaintRect) {
    if (a1 != 0) *reinterpret_cast<CoordRect*>(a1) = RectViewOf(Self(receiver))->bounds;
    return 0;
}

QRV_METHOD(LayerSetDataChanged) {
    ObjectHandle layer = Self(receiver);
    // Only the low byte is kept, so a value of 256 is stored as 0. The layer's own flag and the
    // modified state are set from the same byte to stay in step.
    PaintLayerOf(layer)->dataChanged = static_cast<uint8_t>(a1);
    Send(layer, msgSetModified, static_cast<uint8_t>(a1));
    return 0;
}

QRV_METHOD(LayerGetDataChanged) { return PaintLayerOf(Self(receiver))->dataChanged; }

// (block, offset, length: 0 for no data). Answers the length taken, or the
// damage code.
QRV_METHOD(LayerReadObjectStream) {
    ObjectHandle layer = Self(receiver);
    Send(layer, msgDrawingBatch, kBatchBegin);
    ErrorCode code =
        ReadPaintLayer(layer, reinterpret_cast<Handle>(a1), static_cast<int32_t>(a2), static_cast<int32_t>(a3));
    // Posted whether or not the read succeeded, and inside the batch, which has to be closed on
    // both paths.
    PostAllChanges(layer);
    Send(layer, msgDrawingBatch, kBatchEnd);
    // Success answers the length the caller passed in, so a caller has to tell an error code from
    // a length.
    return code != kNoError ? code : a3;
}

// Judges emptiness by compressed size, so each world is compressed before it is measured. Asking
// therefore has a side effect: the picture is left compressed, and the mask too if the picture
// proved empty.
QRV_METHOD(LayerIsEmpty) {
    ObjectHandle layer = Self(receiver);
    auto isEmpty = [](Handle world) {
        CompressOffscreenWorld(world);
        return world == nullptr || CompressedPixelsSize(world) == 0;
    };
    return isEmpty(PaintLayerOf(layer)->picture) && isEmpty(PaintLayerOf(layer)->mask) ? 1 : 0;
}

// (measure-only flag, block, offset).
QRV_METHOD(LayerWriteObjectStream) {
    ObjectHandle layer = Self(receiver);
    // With the flag set only the size is worked out, and the block and offset are not looked at. A
    // caller can measure first and then write into a block that is large enough.
    if (a1 != 0) return MeasurePaintLayer(layer);
    return WritePaintLayer(layer, reinterpret_cast<Handle>(a2), static_cast<int32_t>(a3));
}

// Stores the value and nothing more: no redraw is posted and the layer is not marked modified. The
// level and options setters work the same way.
QRV_METHOD(LayerSetInkEffect) {
    PaintLayerOf(Self(receiver))->inkEffect = static_cast<uint8_t>(a1);
    return 0;
}

QRV_METHOD(LayerSetInkLevel) {
    PaintLayerOf(Self(receiver))->inkLevel = static_cast<int16_t>(a1);
    return 0;
}

QRV_METHOD(LayerSetOptions) {
    // Replaces the whole option byte, so a caller must include the bits it wants to keep. Turning
    // the stretch option off does not clear stretchedNow; the next commit does.
    PaintLayerOf(Self(receiver))->options = static_cast<uint8_t>(a1);
    return 0;
}

QRV_METHOD(LayerGetPictureHandle) {
    // Hands out the layer's own handle, not a copy. It goes stale when cropping, resampling or an
    // undo puts another world in its place.
    if (a1 != 0) *reinterpret_cast<Handle*>(a1) = PaintLayerOf(Self(receiver))->picture;
    return 0;
}

QRV_METHOD(LayerGetMaskHandle) {
    if (a1 != 0) *reinterpret_cast<Handle*>(a1) = PaintLayerOf(Self(receiver))->mask;
    return 0;
}

// (CoordRect* out).
QRV_METHOD(LayerGetPictureBounds) {
    if (a1 != 0) GetOffscreenWorldContentRect(PaintLayerOf(Self(receiver))->picture, reinterpret_cast<CoordRect*>(a1));
    return 0;
}

QRV_METHOD(LayerResamplePicture) {
    ObjectHandle layer = Self(receiver);
    // Nothing has been stretched since the last resample, so the pixels already fit; scaling them
    // again would only cost quality.
    if (PaintLayerOf(layer)->stretchedNow == 0) return 0;
    ResampleWorldToLayer(layer, &PaintLayerOf(layer)->picture);
    ResampleWorldToLayer(layer, &PaintLayerOf(layer)->mask);
    // Cleared before the commit, so the handlers that run from it see a layer whose pixels fit its
    // rectangle.
    PaintLayerOf(layer)->stretchedNow = 0;
    Send(layer, msgCommitChanges, 0);
    PostRedraw(layer);
    return 0;
}

QRV_METHOD(LayerGetObjectSize) {
    ObjectHandle layer = Self(receiver);
    intptr_t size = SendToRectView(receiver, msgGetObjectSize);
    // Adds the worlds, and below the open paint text, to the size the inherited handler gives,
    // since they lie outside the object's own record.
    for (Handle world : {PaintLayerOf(layer)->picture, PaintLayerOf(layer)->mask}) {
        if (world != nullptr) size += OffscreenWorldHandleSize(world, 0, 0);
    }
    return size + SendUnlessNull(PaintLayerOf(layer)->paintText, msgGetObjectSize);
}

QRV_METHOD(LayerGetClassNumber) { return kPaintLayerClassNumber; }

// (resource id out, count out).
QRV_METHOD(LayerGetResourceInfo) {
    if (a1 != 0) *reinterpret_cast<int16_t*>(a1) = kPaintLayerResourceId;
    if (a2 != 0) *reinterpret_cast<int16_t*>(a2) = 1;
    return 1;
}

// (phase).
QRV_METHOD(LayerUndoPaintPixels) {
    ObjectHandle layer = Self(receiver);
    // Text still being typed is ended before any phase, so copies and swaps work on a layer with
    // no open text.
    EndPaintText(layer);
    PaintLayerObject* fields = PaintLayerOf(layer);
    switch (static_cast<int32_t>(a1)) {
    case kHighlightBecomeOwner: {
        // Says that nothing has been drawn since the copy was made. BeginPictureDrawing and a
        // paste set it back to 0.
        gUndo.pictureUnchanged = 1;
        gUndo.noUndo = 0;
        // The copies of the previous change go first; this is why only one change can be undone.
        DisposeWorld(&gUndo.undoPicture);
        DisposeWorld(&gUndo.undoMask);
        Handle picture = DuplicateWorld(PaintLayerOf(layer)->picture);
        gUndo.undoPicture = picture;
        Handle mask = DuplicateWorld(PaintLayerOf(layer)->mask);
        gUndo.undoMask = mask;
        break;
    }
    case kHighlightBlinkShow:
    case kHighlightBlinkHide:
        // A change without a copy (nothing was saved) has nothing to swap in.
        if (gUndo.undoPicture == nullptr) break;
        // Undo and redo are the same exchange: the first swap brings back the old pixels and keeps
        // the new ones, the second reverses it. A null mask is exchanged too, so a dropped mask
        // comes back.
        std::swap(fields->picture, gUndo.undoPicture);
        std::swap(fields->mask, gUndo.undoMask);
        // The worlds just taken out of the layer are compressed, since they are only kept for the
        // next swap.
        CompressOffscreenWorld(gUndo.undoPicture);
        CompressOffscreenWorld(gUndo.undoMask);
        PostRedraw(layer);
        break;
    case kHighlightStopOwning:
        DisposeWorld(&gUndo.undoPicture);
        DisposeWorld(&gUndo.undoMask);
        break;
    default:
        break;
    }
    MarkLayerModified(layer);
    return 0;
}

// (phase): the selection and a copy saved at phase 0 change places.
QRV_METHOD(LayerUndoPaint) {
    ObjectHandle layer = Self(receiver);
    EndPaintText(layer);
    ObjectHandle application = ApplicationObject();
    switch (static_cast<int32_t>(a1)) {
    case kHighlightBecomeOwner: {
        // A selection saved for an earlier change is disposed here, or it would be lost when the
        // field is overwritten.
        if (gUndo.savedSelection != nullptr) Send(gUndo.savedSelection, msgDispose);
        gUndo.savedSelection = CopyPaintSelectionObject(ProgramPaintSelection());
        // The flag is 1 after saving, 0 after the first swap, 1 after the second, and so on.
        // RegisterSelectionUndo acts only while it is 0.
        gUndo.selectionSwapped = 1;
        break;
    }
    case kHighlightBlinkShow:
    case kHighlightBlinkHide: {
        if (gUndo.savedSelection == nullptr) break;
        Send(layer, msgDrawingBatch, kBatchBegin);
        ObjectHandle current = ProgramPaintSelection();
        // The outgoing selection is redrawn while it is still the program's, and the incoming one
        // once it has taken over, so both areas are refreshed in one batch.
        RedrawPaintSelection(current);
        SendUnlessNull(application, msgRemoveDependent, current);
        SetProgramPaintSelection(gUndo.savedSelection);
        // Ownership passes to the undo state, so the outgoing selection is not disposed and can be
        // swapped back.
        gUndo.savedSelection = current;
        gUndo.selectionSwapped = gUndo.selectionSwapped != 0 ? 0 : 1;
        SendUnlessNull(application, msgAddDependent, ProgramPaintSelection());
        RedrawPaintSelection(ProgramPaintSelection());
        Send(layer, msgDrawingBatch, kBatchEnd);
        break;
    }
    case kHighlightStopOwning:
        if (gUndo.savedSelection != nullptr) Send(gUndo.savedSelection, msgDispose);
        gUndo.savedSelection = nullptr;
        break;
    default:
        break;
    }
    Send(layer, msgMarkModified);
    Send(layer, msgSetDataChanged, 1);
    return 0;
}

// (CoordRect*, FloatingSelection).
QRV_METHOD(LayerCopyPaintRegion) {
    ObjectHandle layer = Self(receiver);
    if (a1 == 0 || a2 == 0) return 0;
    // Reads from both the picture and the mask into the floating selection. The layer is not
    // marked modified.
    LiftPaintRegion(PaintLayerOf(layer)->picture, PaintLayerOf(layer)->mask, *reinterpret_cast<const CoordRect*>(a1),
                    reinterpret_cast<Handle>(a2));
    return 0;
}

// (CoordRect*, FloatingSelection). A stretched layer takes the pixels as a
// picture of their own, as an import brings one.
QRV_METHOD(LayerPastePaintRegion) {
    ObjectHandle layer = Self(receiver);
    if (a1 == 0 || a2 == 0) return 0;
    const CoordRect destination = *reinterpret_cast<const CoordRect*>(a1);
    auto floating = reinterpret_cast<Handle>(a2);
    // Cleared by hand, because DropPaintRegion is given the worlds directly and
    // BeginPictureDrawing, which normally clears it, is not called here.
    CurrentPaintUndoState().pictureUnchanged = 0;
    if (IsStretched(layer)) {
        LayerImportState state{};
        BeginPaintLayerImport(layer, &state, &destination);
        // The worlds are fetched from the layer only after the import has begun, so any world it
        // puts in place is the one that receives the pixels.
        DropPaintRegion(floating, destination, PaintLayerOf(layer)->picture, PaintLayerOf(layer)->mask);
        EndPaintLayerImport(layer, &state);
    } else {
        DropPaintRegion(floating, destination, PaintLayerOf(layer)->picture, PaintLayerOf(layer)->mask);
    }
    MarkLayerModified(layer);
    return 0;
}

// (CoordRect*).
QRV_METHOD(LayerErasePaintRegion) {
    ObjectHandle layer = Self(receiver);
    if (a1 == 0) return 0;
    const CoordRect rect = *reinterpret_cast<const CoordRect*>(a1);
    // Clears the rectangle in the picture and then, if there is one, in the mask. Each drawing has
    // to be ended before the next begins, so that the two worlds are not mixed up.
    BeginPictureDrawing(layer);
    ResetColors();
    CoordRect erased = rect;
    RectErase(&erased);
    EndWorldDrawing();
    if (BeginMaskDrawing(layer)) {
        // Restored from the untouched copy, since RectErase takes a pointer it could write
        // through.
        erased = rect;
        RectErase(&erased);
        EndWorldDrawing();
    }
    MarkLayerModified(layer);
    return 0;
}

// (one-bit world, CoordRect*).
QRV_METHOD(LayerClearPaintUnderMask) {
    ObjectHandle layer = Self(receiver);
    auto world = reinterpret_cast<Handle>(a1);
    if (world == nullptr || a2 == 0) return 0;
    const CoordRect rect = *reinterpret_cast<const CoordRect*>(a2);
    CoordRect source;
    GetOffscreenWorldBounds(world, &source);
    BeginPictureDrawing(layer);
    ResetColors();
    // Bit-clear mode: where the one-bit world is set the picture is cleared, elsewhere it is kept.
    // The whole world is mapped onto the rectangle, so its shape is scaled if the sizes differ.
    DrawOffscreenWorld(world, &source, &rect, kModeBic);
    EndWorldDrawing();
    if (BeginMaskDrawing(layer)) {
        ResetColors();
        DrawOffscreenWorld(world, &source, &rect, kModeBic);
        EndWorldDrawing();
    }
    MarkLayerModified(layer);
    return 0;
}

QRV_METHOD(LayerImportPictureCommand) {
    ImportPictureCommand(Self(receiver));
    return 0;
}

// Paint services for the graphics layer and the core.

bool ServiceBeginMaskDrawing(ObjectHandle layer) {
    // The services are called from outside with any object, so each checks that it is alive and
    // then that it is a paint layer before touching the layer's fields.
    return IsLiveObject(layer) && IsKindOf(layer, kPaintLayerClassCode) && BeginMaskDrawing(layer);
}

Handle ServiceLayerPictureWorld(ObjectHandle layer) {
    if (!IsLiveObject(layer) || !IsKindOf(layer, kPaintLayerClassCode)) return nullptr;
    return PaintLayerOf(layer)->picture;
}

uint8_t ServiceLayerFlags(ObjectHandle layer) {
    if (!IsLiveObject(layer) || !IsKindOf(layer, kPaintLayerClassCode)) return 0;
    // Only the import bit is passed out; the other options stay private to the layer.
    return PaintLayerOf(layer)->options & kLayerImportKeepsRect;
}

void ServiceBeginLayerImport(ObjectHandle layer, LayerImportState* state, const CoordRect* pictureRect) {
    if (!IsLiveObject(layer) || !IsKindOf(layer, kPaintLayerClassCode) || state == nullptr || pictureRect == nullptr) {
        return;
    }
    BeginPaintLayerImport(layer, state, pictureRect);
}

void ServiceEndLayerImport(ObjectHandle layer, const LayerImportState* state) {
    // Checked again although the import's start was checked too, since the layer may have been
    // disposed in between.
    if (!IsLiveObject(layer) || !IsKindOf(layer, kPaintLayerClassCode) || state == nullptr) return;
    EndPaintLayerImport(layer, state);
}

void ServiceFinishPaintText(ObjectHandle layer) {
    if (IsLiveObject(layer) && IsKindOf(layer, kPaintLayerClassCode)) EndPaintText(layer);
}

}  // namespace

// Gives the shared state itself, so what a caller changes takes effect at once.
PaintUndoState& CurrentPaintUndoState() { return gUndo; }

void ClearPaintUndoState() {
    for (Handle* world : {&gUndo.undoPicture, &gUndo.undoMask, &gUndo.previewPicture, &gUndo.previewMask}) {
        DisposeWorld(world);
    }
    // The saved selection is an object that may already have been disposed elsewhere, hence the
    // check for a live one.
    if (gUndo.savedSelection != nullptr && IsLiveObject(gUndo.savedSelection)) Send(gUndo.savedSelection, msgDispose);
    // Resets the flags as well. It must follow the disposals, since it wipes the handles they
    // need.
    gUndo = PaintUndoState{};
}

ObjectHandle LayerOwner(ObjectHandle layer) { return reinterpret_cast<ObjectHandle>(Send(layer, msgGetOwner)); }

// The owner's paint rectangle if the owner answers that message, otherwise the layer's own bounds.
// It is set again when nobody handled the message, so a partly written answer is not used.
CoordRect LayerOwnerArea(ObjectHandle layer) {
    CoordRect area = RectViewOf(layer)->bounds;
    ObjectHandle owner = LayerOwner(layer);
    uint8_t handled = 0;
    if (owner != nullptr) SendIfResponds(owner, &handled, msgGetPaintRect, reinterpret_cast<intptr_t>(&area));
    if (!handled) area = RectViewOf(layer)->bounds;
    return area;
}

// Every picture drawing should start here, since this is where the undo state learns that the
// picture changed. The caller must finish with EndWorldDrawing.
void BeginPictureDrawing(ObjectHandle layer) {
    gUndo.pictureUnchanged = 0;
    BeginWorldDrawing(PaintLayerOf(layer)->picture);
}

// A false answer means no drawing was begun, so EndWorldDrawing may be called only after true.
bool BeginMaskDrawing(ObjectHandle layer) {
    Handle mask = PaintLayerOf(layer)->mask;
    if (mask == nullptr) return false;
    BeginWorldDrawing(mask);
    return true;
}

// A bitmap card object as owner is marked too; any other owner is left alone.
void MarkLayerModified(ObjectHandle layer) {
    Send(layer, msgMarkModified);
    ObjectHandle owner = LayerOwner(layer);
    if (owner != nullptr && IsKindOf(owner, kBitmapObjectClassCode)) Send(owner, msgMarkModified);
}

// Makes both worlds empty; they get their size from the next msgSetRect. Worlds already in the
// layer are overwritten, not disposed, so they have to be gone beforehand.
void NewLayerWorlds(ObjectHandle layer, int16_t depthCode) {
    const CoordRect none{0, 0, 0, 0};
    Handle picture = NewOffscreenWorld();
    SetOffscreenWorldBounds(picture, &none, depthCode);
    PaintLayerOf(layer)->picture = picture;
    Handle mask = NewOffscreenWorld();
    SetOffscreenWorldBounds(mask, &none, kDepthBlackWhite);
    PaintLayerOf(layer)->mask = mask;
}

void DisposeLayerWorlds(ObjectHandle layer) {
    DisposeWorld(&PaintLayerOf(layer)->picture);
    DisposeWorld(&PaintLayerOf(layer)->mask);
}

void GrowLayerWorlds(ObjectHandle layer, int16_t height, int16_t width) {
    CoordRect bounds;
    GetOffscreenWorldBounds(PaintLayerOf(layer)->picture, &bounds);
    int16_t oldHeight = static_cast<int16_t>(bounds.bottom - bounds.top);
    int16_t oldWidth = static_cast<int16_t>(bounds.right - bounds.left);
    if (oldHeight >= height && oldWidth >= width) return;
    // Each side grows on its own: a world 100 high and 200 wide under a layer of 150 by 120
    // becomes 150 by 200, so no pixels are lost.
    const CoordRect grown{0, 0, std::max(oldHeight, height), std::max(oldWidth, width)};
    for (Handle world : {PaintLayerOf(layer)->picture, PaintLayerOf(layer)->mask}) {
        if (world == nullptr) continue;
        DiscardWorldBackup(world);
        CompressOffscreenWorld(world);
    }
    // The picture keeps the depth it was asked for, while the mask is one bit whatever the
    // picture's depth is.
    SetOffscreenWorldBounds(PaintLayerOf(layer)->picture, &grown, kDepthRequested);
    SetOffscreenWorldBounds(PaintLayerOf(layer)->mask, &grown, kDepthBlackWhite);
}

namespace {

// A world of exactly the rectangle at the depth holding what overlaps of
// the old one; the old one is disposed.
void CutWorld(Handle* holder, const CoordRect& rect, int16_t depthCode) {
    Handle old = *holder;
    if (old == nullptr) return;
    Handle cut = NewOffscreenWorld();
    SetOffscreenWorldBounds(cut, &rect, depthCode);
    CoordRect oldBounds;
    GetOffscreenWorldBounds(old, &oldBounds);
    CoordRect overlap;
    // Draws only if drawing really went to the new world; otherwise the pixels would land in some
    // other one.
    if (RectIntersect(oldBounds, rect, &overlap) && BeginWorldDrawing(cut) == cut) {
        ResetColors();
        // Source and destination are the same rectangle, so pixels keep their place and scale.
        // Cutting a world 150 high and 200 wide to 100 by 300 copies 100 by 200 and leaves the
        // right 100 columns without old pixels.
        DrawOffscreenWorld(old, &overlap, &overlap, kModeCopy);
        EndWorldDrawing();
    }
    *holder = cut;
    DisposeOffscreenWorld(old);
}

}  // namespace

void CropLayerWorlds(ObjectHandle layer) {
    // A stretched layer's world has a size of its own, unrelated to the rectangle, so cutting it
    // would lose part of the picture.
    if (IsStretched(layer)) return;
    const CoordRect size = AtOrigin(RectViewOf(layer)->bounds);
    CoordRect bounds;
    GetOffscreenWorldBounds(PaintLayerOf(layer)->picture, &bounds);
    if (RectsEqual(bounds, size)) return;
    // The undo copies still have the old size, so the undo is given up before the worlds are cut.
    // When the size already fits, the return above keeps it.
    if (IsHighlightOwner(layer) && GetHighlightOwner() != nullptr) ClearHighlightOwner();
    int16_t depth = OffscreenWorldDepth(PaintLayerOf(layer)->picture);
    CutWorld(&PaintLayerOf(layer)->picture, size, depth);
    CutWorld(&PaintLayerOf(layer)->mask, size, kDepthBlackWhite);
}

void ResampleWorldToLayer(ObjectHandle layer, Handle* holder) {
    Handle old = *holder;
    if (old == nullptr) return;
    const CoordRect area = AtOrigin(LayerOwnerArea(layer));
    Handle resampled = NewOffscreenWorld();
    // The new world is as large as the owner's area and keeps the depth requested for the old one.
    SetOffscreenWorldBounds(resampled, &area, WorldData(old)->requestedDepth);
    CoordRect content;
    GetOffscreenWorldContentRect(old, &content);
    // A world without content has nothing to scale from, so its full bounds serve as the source.
    if (RectIsEmpty(content)) GetOffscreenWorldBounds(old, &content);
    if (BeginWorldDrawing(resampled) == resampled) {
        ResetColors();
        // Scales the content to fill the area: content of 50 by 50 in an area 100 high and 200
        // wide is doubled in height and made four times as wide.
        DrawOffscreenWorld(old, &content, &area, kModeCopy);
        EndWorldDrawing();
    }
    *holder = resampled;
    DisposeOffscreenWorld(old);
}

namespace {

void SetUpLayerMenus(ObjectHandle layer) {
    auto menu = [](int16_t id) { return MenuRef(MenuById(id)); };
    ObjectHandle application = ApplicationObject();
    auto enable = [&](int16_t id, int16_t item, bool isEnabled) {
        if (isEnabled) {
            EnableMenuItemAt(menu(id), item);
        } else {
            DisableMenuItemAt(menu(id), item);
        }
    };
    // Undo is offered only while this layer owns the highlight, which is how an undoable change is
    // held.
    enable(kEditMenu, kEditUndoItem, IsHighlightOwner(layer) && GetHighlightOwner() != nullptr);
    enable(kEditMenu, kEditPasteItem, IsOwnerEditing(layer) && ClipboardHasData(FourCharCode("PICT")));
    enable(kEditMenu, kEditSelectAllItem, true);
    bool isFullScreen = SendUnlessNull(application, msgGetFullScreen) != 0;
    enable(kPaintMenu, 1, !isFullScreen);
    if (!isFullScreen) {
        int16_t scale = static_cast<int16_t>(SendUnlessNull(CardWindowFrameView(), msgGetScale));
        for (int16_t item = 0; item <= 5; ++item) enable(kMagnifyMenu, item, true);
        // Starts at 1, unlike the loop above, because item 0 would read before the table. A scale
        // of 4 checks item 3; a scale that is not in the table checks none.
        for (int16_t item = 1; item <= 5; ++item) {
            CheckMenuItemAt(menu(kMagnifyMenu), item, kMagnifications[item - 1] == scale);
        }
    }
    for (int16_t item : {2, 12, 13, 15}) enable(kPaintMenu, static_cast<int16_t>(item), true);
    for (int16_t item = 0; item <= 3; ++item) enable(kPaintOptionsMenu, item, true);
    CheckMenuItemAt(menu(kPaintMenu), 12, SendUnlessNull(application, msgGetCentered) != 0);
    CheckMenuItemAt(menu(kPaintMenu), 13, SendUnlessNull(application, msgGetFilled) != 0);
}

QRV_METHOD(LayerSetUpMenus) {
    // The inherited set-up runs first, so the layer's own choices have the last word.
    SendToRectView(receiver, msgSetUpMenus, a1, a2, a3);
    SetUpLayerMenus(Self(receiver));
    return 0;
}

// (menu, item).
QRV_METHOD(LayerMenuCommand) {
    ObjectHandle layer = Self(receiver);
    auto menu = static_cast<int16_t>(a1);
    auto item = static_cast<int16_t>(a2);
    ObjectHandle application = ApplicationObject();
    switch (menu) {
    case kMagnifyMenu:
        // An item outside 1 to 5 falls back to scale 1 instead of reading past the table.
        SendUnlessNull(CardWindowFrameView(), msgSetScale, item >= 1 && item <= 5 ? kMagnifications[item - 1] : 1);
        return 1;
    case kPaintMenu:
        // Comparing the current state with 0 gives its opposite, so the command switches the
        // setting on or off. Item 13 works the same way.
        if (item == 12) SendUnlessNull(application, msgSetCentered, SendUnlessNull(application, msgGetCentered) == 0);
        if (item == 13) SendUnlessNull(application, msgSetFilled, SendUnlessNull(application, msgGetFilled) == 0);
        if (item == 15) ResetPaintSettings();
        return 1;
    case kPaintOptionsMenu:
        if (item == 1) {
            auto size = static_cast<int16_t>(SendUnlessNull(application, msgGetAppLineSize));
            // The current value is given to the picker and its answer is set; the brush and
            // polygon items follow the same pattern.
            SendUnlessNull(application, msgSetAppLineSize, PickLineSize(size));
        } else if (item == 2) {
            auto brush = static_cast<int16_t>(SendUnlessNull(application, msgGetBrush));
            SendUnlessNull(application, msgSetBrush, PickBrushShape(brush));
        } else if (item == 3) {
            auto sides = static_cast<int16_t>(SendUnlessNull(application, msgGetPolySides));
            SendUnlessNull(application, msgSetPolySides, PickPolygonSides(sides));
        }
        return 1;
    case kEditMenu:
        if (item == kEditUndoItem || item == kEditPasteItem || item == kEditSelectAllItem) {
            // A refused change still answers 1, so the command ends here and does not go on to the
            // inherited handler.
            if (!IsModifyAllowed(LayerOwner(layer))) return 1;
            if (item == kEditUndoItem) BlinkHighlight();
            // The conditions that enable the menu item are tested again, since the command need
            // not come from a freshly set-up menu.
            if (item == kEditPasteItem && IsOwnerEditing(layer) && ClipboardHasData(FourCharCode("PICT"))) {
                // The order counts: the selection tool first, then an active selection on this
                // layer, and only then the paste, which is sent to that selection.
                SendUnlessNull(application, msgSetTool, kSelectTool);
                ActivatePaintSelection(layer);
                SendUnlessNull(ProgramPaintSelection(), msgPaste);
            }
            if (item == kEditSelectAllItem) SelectWholeLayer(layer);
            return 1;
        }
        break;
    default:
        break;
    }
    // Other menus and the remaining edit items are left to the rectangle view.
    return SendToRectView(receiver, msgMenuCommand, a1, a2, a3);
}

}  // namespace

ClassRecord* RegisterPaintLayerClass() {
    ClassRecord* record = CreateClass(kPaintLayerClassCode, kRectViewClassCode, sizeof(ClassRecord), kLayerMethodHint,
                                      sizeof(PaintLayerObject));
    if (record == nullptr) return nullptr;
    const struct {
        Selector selector;
        MethodHandler handler;
    } methods[] = {
        {msgInit, LayerInit},
        {msgChangeNotice, LayerChangeNotice},
        {msgDispose, LayerDispose},
        {msgEditModeChanged, LayerEditModeChanged},
        {msgAdjustCursor, LayerAdjustCursor},
        {msgMouseDown, LayerMouseDown},
        {msgMouseStillDown, LayerMouseStillDown},
        {msgMouseUp, LayerMouseUp},
        {msgCompactForPurge, LayerCompactForPurge},
        {msgDraw, LayerDraw},
        {msgSetUpMenus, LayerSetUpMenus},
        {msgMenuCommand, LayerMenuCommand},
        {msgSetRect, LayerSetRect},
        {msgContainsPoint, LayerContainsPoint},
        {msgRedrawArea, LayerRedrawArea},
        {msgAreaChanged, LayerAreaChanged},
        {msgScrollArea, LayerScrollArea},
        {msgEndEditing, LayerEndEditing},
        {msgTakesTyping, LayerTakesTyping},
        {msgCommitChanges, LayerCommitChanges},
        {msgGetTarget, LayerGetTarget},
        {msgGetDeleteTarget, LayerGetDeleteTarget},
        {msgGetPartFlag, AnswerZero},
        {msgGetContentsKind, LayerGetContentsKind},
        {msgGetTextFont, LayerGetTextFont},
        {msgSetTextFont, LayerSetTextFont},
        {msgGetTextSize, LayerGetTextSize},
        {msgSetTextSize, LayerSetTextSize},
        {msgDropPaintMask, LayerDropPaintMask},
        {msgGetColorDepth, LayerGetColorDepth},
        {msgSetColorDepth, LayerSetColorDepth},
        {msgImportFile, LayerImportFile},
        {msgGetPaintRect, LayerGetPaintRect},
        {msgSetDataChanged, LayerSetDataChanged},
        {msgGetDataChanged, LayerGetDataChanged},
        {msgReadObjectStream, LayerReadObjectStream},
        {msgIsEmpty, LayerIsEmpty},
        {msgWriteObjectStream, LayerWriteObjectStream},
        {msgSetInkEffect, LayerSetInkEffect},
        {msgSetInkLevel, LayerSetInkLevel},
        {msgSetPaintLayerOptions, LayerSetOptions},
        {msgGetPictureHandle, LayerGetPictureHandle},
        {msgGetMaskHandle, LayerGetMaskHandle},
        {msgGetPictureBounds, LayerGetPictureBounds},
        {msgResamplePicture, LayerResamplePicture},
        {msgGetObjectSize, LayerGetObjectSize},
        {msgGetClassNumber, LayerGetClassNumber},
        {msgGetResourceInfo, LayerGetResourceInfo},
        {msgUndoPaintPixels, LayerUndoPaintPixels},
        {msgUndoPaint, LayerUndoPaint},
        {msgCopyPaintRegion, LayerCopyPaintRegion},
        {msgPastePaintRegion, LayerPastePaintRegion},
        {msgErasePaintRegion, LayerErasePaintRegion},
        {msgClearPaintUnderMask, LayerClearPaintUnderMask},
        {msgImportPictureCommand, LayerImportPictureCommand},
    };
    // Guards the table against a lost or doubled line; change the number together with the
    // entries.
    static_assert(std::size(methods) == 55);
    for (const auto& method : methods) {
        // A failure leaves before the services are installed, so the core is not given services
        // for a class that is only half set up.
        if (!AddMethod(record, method.selector, method.handler)) return nullptr;
    }
    PaintServices services{};
    services.beginLayerMaskDrawing = ServiceBeginMaskDrawing;
    services.beginLayerImport = ServiceBeginLayerImport;
    services.endLayerImport = ServiceEndLayerImport;
    services.finishLayerPaintText = ServiceFinishPaintText;
    services.layerPictureWorld = ServiceLayerPictureWorld;
    services.layerFlags = ServiceLayerFlags;
    InstallPaintServices(services);
    InstallToolNameService();
    return record;
}

// Makes the layer the highlight owner for a selection change, with LayerUndoPaint receiving the
// phases. Nothing happens without a saved selection or while selectionSwapped is not 0.
void RegisterSelectionUndo(ObjectHandle layer) {
    if (layer == nullptr || gUndo.selectionSwapped != 0 || gUndo.savedSelection == nullptr) return;
    SetHighlightOwner(layer, msgUndoPaint);
}
