// paint/paint_selection_transforms.cpp: the floating selection's pixels:
// lifting them from a layer and dropping them back, drawing them over it,
// the Edit, Paint and Rotate menu commands of a selection and the
// transforms (fill, invert, flips, quarter turns, recolour, opaque,
// transparent); and the filled rectangle of the shape and bucket tools.
#include "paint/selection_internal.h"

namespace {

constexpr int16_t kEditMenu = 3;
constexpr int16_t kPaintMenu = 15;
constexpr int16_t kRotateMenu = 18;
// Recolour is offered only when the display has at least this many bits per pixel.
constexpr int16_t kLeastRecolorBits = 4;

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

intptr_t SendToRectView(void* receiver, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0) {
    return MethodOfClassId(0, kRectViewClassCode, selector)(receiver, selector, a1, a2, a3, 0, 0, 0, 0, 0);
}

CoordRect BoundsOf(Handle world) {
    CoordRect bounds;
    GetOffscreenWorldBounds(world, &bounds);
    return bounds;
}

// A rectangle with width and height exchanged, centred in the old one.
CoordRect QuarterTurned(const CoordRect& rect) {
    // The centre is kept so that a turn happens in place: a rectangle 40 wide and 20 high becomes
    // 20 wide and 40 high around the same middle. A square keeps its size, and SelectionTransform
    // then sees no change of rect.
    CoordRect turned{0, 0, static_cast<int16_t>(rect.right - rect.left), static_cast<int16_t>(rect.bottom - rect.top)};
    RectCenterIn(&turned, rect);
    return turned;
}

// Mirrors a world one column or row at a time, reading from a duplicate so that no strip is read
// after it was overwritten. For bounds from left 10 to right 15, column 10 goes to 14, 11 to 13
// and 14 to 10; the middle column 12 stays.
void FlipWorld(Handle world, bool isHorizontal) {
    if (world == nullptr) return;
    Handle copy = DuplicateWorld(world);
    const CoordRect bounds = BoundsOf(world);
    if (BeginWorldDrawing(world) == world) {
        ResetColors();
        const int16_t count = isHorizontal ? static_cast<int16_t>(bounds.right - bounds.left)
                                           : static_cast<int16_t>(bounds.bottom - bounds.top);
        for (int16_t i = 0; i < count; ++i) {
            CoordRect from = bounds;
            CoordRect to = bounds;
            if (isHorizontal) {
                from.left = static_cast<int16_t>(bounds.left + i);
                from.right = static_cast<int16_t>(from.left + 1);
                to.left = static_cast<int16_t>(bounds.right - 1 - i);
                to.right = static_cast<int16_t>(to.left + 1);
            } else {
                from.top = static_cast<int16_t>(bounds.top + i);
                from.bottom = static_cast<int16_t>(from.top + 1);
                to.top = static_cast<int16_t>(bounds.bottom - 1 - i);
                to.bottom = static_cast<int16_t>(to.top + 1);
            }
            DrawOffscreenWorld(copy, &from, &to, kModeCopy);
        }
        EndWorldDrawing();
    }
    DisposeOffscreenWorld(copy);
}

// Turns a world by a quarter, pixel by pixel, from a duplicate. The duplicate and the old bounds
// must be taken before SetOffscreenWorldBounds gives the world its exchanged width and height. The
// number of draws is width times height, so large selections take long.
void TurnWorld(Handle world, bool isClockwise) {
    if (world == nullptr) return;
    Handle copy = DuplicateWorld(world);
    const CoordRect bounds = BoundsOf(world);
    const CoordRect turned = QuarterTurned(bounds);
    SetOffscreenWorldBounds(world, &turned, kDepthRequestedSupported);
    if (BeginWorldDrawing(world) == world) {
        ResetColors();
        const int16_t height = static_cast<int16_t>(bounds.bottom - bounds.top);
        const int16_t width = static_cast<int16_t>(bounds.right - bounds.left);
        for (int16_t i = 0; i < height; ++i) {
            for (int16_t j = 0; j < width; ++j) {
                CoordRect from{static_cast<int16_t>(bounds.top + i), static_cast<int16_t>(bounds.left + j),
                               static_cast<int16_t>(bounds.top + i + 1), static_cast<int16_t>(bounds.left + j + 1)};
                // Source row i becomes a column and source column j a row. Clockwise, the top-left
                // pixel (i 0, j 0) lands in the top-right corner, at turned.right - 1 and
                // turned.top; the other way it lands bottom-left, at turned.left and turned.bottom
                // - 1.
                const int16_t h =
                    isClockwise ? static_cast<int16_t>(turned.right - 1 - i) : static_cast<int16_t>(turned.left + i);
                const int16_t v =
                    isClockwise ? static_cast<int16_t>(turned.top + j) : static_cast<int16_t>(turned.bottom - 1 - j);
                CoordRect to{v, h, static_cast<int16_t>(v + 1), static_cast<int16_t>(h + 1)};
                DrawOffscreenWorld(copy, &from, &to, kModeCopy);
            }
        }
        EndWorldDrawing();
    }
    DisposeOffscreenWorld(copy);
}

void FillWorld(Handle world, const Pattern8& pattern, int16_t back, int16_t fore) {
    if (world == nullptr || BeginWorldDrawing(world) != world) return;
    SetColorIndexes(back, fore);
    CoordRect bounds = BoundsOf(world);
    RectFill(&bounds, pattern);
    EndWorldDrawing();
}

// Rebuilds the picture in one colour. The old picture is first reduced to a one-bit shape, which
// is then drawn with the current foreground colour into a new world of the same depth, on
// background index 0. The new world replaces the old one, which is disposed of.
void Recolor(Handle floating) {
    Handle picture = FloatingOf(floating)->picture;
    if (picture == nullptr) return;
    const CoordRect bounds = BoundsOf(picture);
    Handle recolored = NewOffscreenWorld();
    SetOffscreenWorldBounds(recolored, &bounds, OffscreenWorldDepth(picture));
    Handle shape = NewOffscreenWorld();
    SetOffscreenWorldBounds(shape, &bounds, kDepthBlackWhite);
    CoordRect rect = bounds;
    if (BeginWorldDrawing(shape) == shape) {
        ResetColors();
        DrawOffscreenWorld(picture, &rect, &rect, kModeCopy);
        EndWorldDrawing();
    }
    if (BeginWorldDrawing(recolored) == recolored) {
        SetColorIndexes(0, 255);
        RectErase(&rect);
        SetColorIndexes(0, AppSetting(msgGetAppForeColor));
        DrawOffscreenWorld(shape, &rect, &rect, kModeCopy);
        EndWorldDrawing();
    }
    DisposeOffscreenWorld(shape);
    DisposeOffscreenWorld(picture);
    FloatingOf(floating)->picture = recolored;
}

// Works on the pixels only; SelectionTransform looks after undo, the selection's rect and
// redrawing. The local floating is a copy of the record, so a change to the record itself, such as
// a new rect or picture, must be written through floatingHandle.
void RunTransform(Handle floatingHandle, intptr_t code) {
    FloatingSelection floating = *FloatingOf(floatingHandle);
    switch (code) {
    case kTransformFill: {
        Pattern8 pattern{};
        StackPattern(pattern.rows, AppSetting(msgGetAppPattern));
        FillWorld(floating.picture, pattern, AppSetting(msgGetAppBackColor), AppSetting(msgGetAppForeColor));
        // A fill covers the whole rectangle, so the mask is made black all over; otherwise the
        // parts that were transparent would stay so and hide the pattern.
        if (floating.mask != nullptr && floating.picture != nullptr &&
            BeginWorldDrawing(floating.mask) == floating.mask) {
            ResetColors();
            CoordRect bounds = BoundsOf(floating.picture);
            RectFill(&bounds, BlackPattern());
            EndWorldDrawing();
        }
        break;
    }
    case kTransformInvert:
        if (floating.picture != nullptr && BeginWorldDrawing(floating.picture) == floating.picture) {
            ResetColors();
            CoordRect bounds = BoundsOf(floating.picture);
            RectInvert(&bounds);
            EndWorldDrawing();
        }
        break;
    case kTransformFlipHorizontal:
    case kTransformFlipVertical:
        FlipWorld(floating.picture, code == kTransformFlipHorizontal);
        FlipWorld(floating.mask, code == kTransformFlipHorizontal);
        break;
    case kTransformRotateLeft:
    case kTransformRotateRight:
        TurnWorld(floating.picture, code == kTransformRotateRight);
        TurnWorld(floating.mask, code == kTransformRotateRight);
        // The quarter turns are the only transforms that change the rect. It is turned separately
        // from the worlds because a dragged selection has a new rect while its picture keeps the
        // bounds it was lifted with.
        FloatingOf(floatingHandle)->rect = QuarterTurned(floating.rect);
        break;
    case kTransformRecolor:
    case kTransformRecolorToo: Recolor(floatingHandle); break;
    case kTransformOpaque: FillWorld(floating.mask, BlackPattern(), 0, 255); break;
    case kTransformTransparent:
        if (floating.mask != nullptr && floating.picture != nullptr &&
            BeginWorldDrawing(floating.mask) == floating.mask) {
            ResetColors();
            CoordRect bounds = BoundsOf(floating.mask);
            // Copying the picture into the one-bit mask leaves white pixels white there, so they
            // no longer cover what lies below when the selection is drawn.
            DrawOffscreenWorld(floating.picture, &bounds, &bounds, kModeCopy);
            EndWorldDrawing();
            DiscardWorldBackup(floating.mask);
        }
        break;
    default: break;
    }
}

void Transform(ObjectHandle selection, intptr_t code) { Send(selection, msgTransformSelection, code, 0); }

}  // namespace

// The record comes cleared, so picture and mask start as null; the lifting and pasting code tests
// for that to decide whether to create a world.
Handle NewFloatingSelection() { return AllocateClearedHandle(sizeof(FloatingSelection)); }

// The worlds go before the record that holds their handles. Null is accepted, so a selection
// without floating pixels can be discarded the same way.
void DisposeFloatingSelection(Handle floating) {
    if (floating == nullptr) return;
    DisposeOffscreenWorld(FloatingOf(floating)->picture);
    DisposeOffscreenWorld(FloatingOf(floating)->mask);
    FreeHandle(floating);
}

// Copies a region of a layer into the floating record, in layer coordinates, so the same rectangle
// serves as source and destination. The layer itself is not changed here. Existing worlds are
// resized and reused.
void LiftPaintRegion(Handle picture, Handle mask, const CoordRect& rect, Handle floating) {
    if (picture == nullptr || floating == nullptr) return;
    FloatingOf(floating)->rect = rect;
    if (FloatingOf(floating)->picture == nullptr) {
        Handle world = NewOffscreenWorld();
        FloatingOf(floating)->picture = world;
    }
    Handle lifted = FloatingOf(floating)->picture;
    SetOffscreenWorldBounds(lifted, &rect, OffscreenWorldDepth(picture));
    CoordRect inside{};
    const bool overlapsPicture = RectIntersect(rect, BoundsOf(picture), &inside);
    if (BeginWorldDrawing(lifted) == lifted) {
        ResetColors();
        CoordRect erased = rect;
        RectErase(&erased);
        // Only the part that overlaps the picture is copied and the rest stays white from the
        // erase. With a region from h -5 to 10 over a picture starting at 0, columns 0 to 9 are
        // copied and -5 to -1 stay white.
        if (overlapsPicture) DrawOffscreenWorld(picture, &inside, &inside, kModeCopy);
        EndWorldDrawing();
    }
    if (FloatingOf(floating)->mask == nullptr) {
        Handle world = NewOffscreenWorld();
        FloatingOf(floating)->mask = world;
    }
    Handle liftedMask = FloatingOf(floating)->mask;
    SetOffscreenWorldBounds(liftedMask, &rect, kDepthBlackWhite);
    if (BeginWorldDrawing(liftedMask) != liftedMask) return;
    ResetColors();
    CoordRect whole = rect;
    if (mask != nullptr) {
        RectErase(&whole);
        CoordRect maskInside{};
        if (RectIntersect(rect, BoundsOf(mask), &maskInside))
            DrawOffscreenWorld(mask, &maskInside, &maskInside, kModeCopy);
    } else {
        // Without a layer mask the picture's non-white pixels cover.
        RectFill(&whole, BlackPattern());
        if (overlapsPicture) DrawOffscreenWorld(lifted, &inside, &inside, kModeNotBic);
    }
    EndWorldDrawing();
}

// Draws in two steps into whatever world or port is current: the mask in Bic mode cuts a white
// hole in its shape, then Or puts the picture into it. Or without the hole would mix the picture
// with the pixels below. Source and target may differ in size, which scales the result.
void DrawFloatingSelection(Handle floating, const CoordRect& destination) {
    if (floating == nullptr) return;
    const FloatingSelection lifted = *FloatingOf(floating);
    if (lifted.picture == nullptr) return;
    CoordRect source = BoundsOf(lifted.picture);
    CoordRect target = destination;
    ResetColors();
    if (lifted.mask != nullptr) DrawOffscreenWorld(lifted.mask, &source, &target, kModeBic);
    DrawOffscreenWorld(lifted.picture, &source, &target, kModeOr);
}

// Merges the floating pixels into a layer. The mask is combined with Or, so a drop adds coverage
// and takes none away. If either mask is missing that step is skipped and the picture is still
// drawn.
void DropPaintRegion(Handle floating, const CoordRect& destination, Handle picture, Handle mask) {
    if (floating == nullptr || picture == nullptr) return;
    const FloatingSelection lifted = *FloatingOf(floating);
    if (lifted.picture == nullptr) return;
    CoordRect source = BoundsOf(lifted.picture);
    CoordRect target = destination;
    if (mask != nullptr && lifted.mask != nullptr && BeginWorldDrawing(mask) == mask) {
        ResetColors();
        DrawOffscreenWorld(lifted.mask, &source, &target, kModeOr);
        EndWorldDrawing();
        DiscardWorldBackup(mask);
    }
    if (BeginWorldDrawing(picture) != picture) return;
    // BeginWorldDrawing has made the layer's picture the target, so the routine that shows the
    // floating selection on screen also writes it into the layer, with the same scaling.
    DrawFloatingSelection(floating, destination);
    EndWorldDrawing();
}

void FillPaintShape(const CoordRect& rect, const CoordRect&, int32_t colorPair, Handle maskWorld,
                    const Pattern8& pattern) {
    // The low 16 bits hold the background index and the high 16 bits the foreground: 0x00050002
    // gives background 2 and foreground 5.
    const auto back = static_cast<int16_t>(colorPair & 0xFFFF);
    const auto fore = static_cast<int16_t>(static_cast<uint32_t>(colorPair) >> 16);
    SetColorIndexes(back, fore);
    CoordRect filled = rect;
    // Without a mask world the rectangle itself is the shape. With one, its pixels are locked for
    // the duration of the paint, and each lock must be matched by the unlock at the end.
    if (maskWorld == nullptr) {
        RectFill(&filled, pattern);
        return;
    }
    PixelBits bits{};
    LockOffscreenWorld(maskWorld, &bits);
    PaintMaskWithPattern(nullptr, &bits, filled, pattern);
    UnlockOffscreenWorld(maskWorld);
}

// (code, a 16-bit word always 0).
QRV_METHOD(SelectionTransform) {
    ObjectHandle selection = Self(receiver);
    Handle floating = PaintSelectionOf(selection)->floating;
    if (floating == nullptr) return 0;
    ShowWatchCursor();
    // Undo is registered before RunTransform alters the pixels. A selection with nothing floating
    // has already returned, so it leaves no undo step.
    RegisterSelectionUndo(SelectionLayer(selection));
    Send(selection, msgDrawingBatch, kBatchBegin);
    const CoordRect before = FloatingOf(floating)->rect;
    RunTransform(floating, a1);
    const CoordRect after = FloatingOf(PaintSelectionOf(selection)->floating)->rect;
    // A changed rect, as after turning a 40 by 20 selection, is taken over by the selection, and
    // the old area is redrawn here since RedrawPaintSelection below covers just the new one.
    if (!RectsEqual(before, after)) {
        PaintSelectionOf(selection)->rect = after;
        CoordRect old = before;
        Send(selection, msgRedrawArea, &old);
    }
    PaintSelectionOf(selection)->outline = 1;
    RedrawPaintSelection(selection);
    Send(selection, msgDrawingBatch, kBatchEnd);
    return 0;
}

QRV_METHOD(SelectionSetUpMenus) {
    ObjectHandle selection = Self(receiver);
    SendToRectView(receiver, msgSetUpMenus, a1, a2, a3);
    const PaintSelectionObject* fields = PaintSelectionOf(selection);
    // Cut, copy and clear need a selection of either kind, while the Paint and Rotate items need a
    // rectangle selection. Paste depends only on a picture being on the clipboard, so it is
    // available with nothing selected.
    const bool isSelection = fields->noSelection == 0;
    const bool isRectangle = isSelection && fields->lassoMode == 0;
    for (int16_t item : {3, 4, 6}) EnableMenuCommand(kEditMenu, item, isSelection);
    EnableMenuCommand(kEditMenu, 5, ClipboardHasData(kPictureScrap));
    for (int16_t item : {3, 5, 6, 7, 9, 10}) EnableMenuCommand(kPaintMenu, item, isRectangle);
    EnableMenuCommand(kPaintMenu, 8, isRectangle && DepthBits(DisplayDepthCode()) >= kLeastRecolorBits);
    for (int16_t item = 0; item <= 5; ++item) EnableMenuCommand(kRotateMenu, item, isRectangle);
    return 0;
}

// (menu, item).
QRV_METHOD(SelectionMenuCommand) {
    ObjectHandle selection = Self(receiver);
    const auto menu = static_cast<int16_t>(a1);
    const auto item = static_cast<int16_t>(a2);
    // Item 3 is the first handled, hence the subtraction: item 5 picks selectors[2], msgPaste. The
    // commands are sent as messages, so they take the same path as when sent from elsewhere. Order
    // and range of the table must follow the menu.
    if (menu == kEditMenu && item >= 3 && item <= 6) {
        const Selector selectors[] = {msgCut, msgCopy, msgPaste, msgClear};
        Send(selection, selectors[item - 3]);
        return 1;
    }
    if (menu == kRotateMenu && item >= 1 && item <= 5) {
        if (item == 5) {
            // A half turn is done as two flips, which gives the same result and leaves the rect
            // unchanged. The outer batch encloses the batches that the two transforms open
            // themselves.
            Send(selection, msgDrawingBatch, kBatchBegin);
            Transform(selection, kTransformFlipHorizontal);
            Transform(selection, kTransformFlipVertical);
            Send(selection, msgDrawingBatch, kBatchEnd);
            return 1;
        }
        const intptr_t codes[] = {kTransformFlipVertical, kTransformFlipHorizontal, kTransformRotateLeft,
                                  kTransformRotateRight};
        Transform(selection, codes[item - 1]);
        return 1;
    }
    if (menu == kPaintMenu && item >= 5 && item <= 10) {
        const intptr_t codes[] = {kTransformFill,    kTransformInvert, 4,
                                  kTransformRecolor, kTransformOpaque, kTransformTransparent};
        // Item 5 is the first entry, so item 8 gives codes[3], recolour, the same item that
        // SelectionSetUpMenus ties to the display depth.
        Transform(selection, codes[item - 5]);
        return 1;
    }
    // Commands outside the three ranges go on to the rectangle view, whose answer is returned; the
    // handled ones answer 1.
    return SendToRectView(receiver, msgMenuCommand, a1, a2, a3);
}
