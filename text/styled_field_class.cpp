// text/styled_field_class.cpp: 'STEF' itself: creation and disposal, the
// commit that makes or drops the scroll bar and lays the text out in its
// area, drawing by frame style, and the class's registration.
#include "text/styled_field_internal.h"
#include "text/text_internal.h"

namespace {

// Gives the field its lifetime, layout and drawing, and hangs these and the other handlers on a
// class derived from the rect view. A change is stored first and takes effect in the commit, which
// settles the scroll bar, wrapping, text rectangles and scroll position in that order and then
// hands the widened change flags to the superclass. Drawing relies on that layout and paints in
// layers: frame, bar, text, ruled lines, then the disabled grey. Redraw requests go up to the
// owner, and a field without one draws itself. The edit record and the bar belong to the instance
// and go when it does.
constexpr uint16_t kStyledFieldMethodHint = 72;
constexpr uint16_t kNewFieldTextFlags = kTextOptionKeepHorizontal | kTextOptionNoHorizontal;
constexpr uint16_t kWrapTextFlags = kTextOptionKeepHorizontal | kTextOptionNoHorizontal;
constexpr CoordRect kNewFieldBounds{0, 0, 100, 140};
constexpr int16_t kWhiteIndex = 0;
constexpr int16_t kBlackIndex = 255;
constexpr int16_t kDimBackIndex = 247;

// Takes the bar out of service in a fixed order: both dependency links are cut while both objects
// still exist, then the field forgets the bar, then the bar is disposed. Clearing the pointer
// before msgDispose means that code running during the disposal finds no bar in the field. Does
// nothing when there is no bar.
void DropScrollBar(ObjectHandle self) {
    ObjectHandle bar = StyledFieldOf(self)->scrollBar;
    if (bar == nullptr) return;
    Send(self, msgRemoveDependent, bar);
    Send(bar, msgRemoveDependent, self);
    StyledFieldOf(self)->scrollBar = nullptr;
    Send(bar, msgDispose);
}

// Creates the bar and brings it in line with the field's present state, since a bar made late has
// missed earlier visibility and activation messages. If creation fails, the field simply stays
// without a bar, so users of the pointer must test it even when the settings call for one.
void MakeScrollBar(ObjectHandle self) {
    auto bar = reinterpret_cast<ObjectHandle>(SendToClassId(kScrollBarClassCode, msgNew));
    if (bar == nullptr) return;
    StyledFieldOf(self)->scrollBar = bar;
    Send(bar, msgSetOwner, self);
    Send(bar, msgSetVisible, StyledFieldOf(self)->visible);
    // The bar starts out active just when the field is both active and enabled.
    if (Send(self, msgIsActive) != 0 && (StyledFieldOf(self)->options & kFieldOptionEnabled) != 0) {
        Send(bar, msgActivate, 1);
    }
    // The links run both ways: the field's scroll notices reach the bar, and the bar's notices
    // come back through FieldChangeNotice. DropScrollBar has to undo both.
    Send(self, msgAddDependent, bar);
    Send(bar, msgAddDependent, self);
}

CoordPoint Origin(ObjectHandle self) { return StyledFieldOf(self)->view.origin; }

// The text area of a rectangle without the wide margins: what the disabled
// grey covers.
void InsetForFrame(const StyledFieldObject* field, CoordRect* rect) {
    // One pixel on each side for the frame, taken whatever the style, so switching between opaque
    // and rectangle does not shift the text.
    RectInset(rect, 1, 1);
    if (field->frameStyle == kFieldStyleShadow) {
        rect->bottom = static_cast<int16_t>(rect->bottom - 1);
        rect->right = static_cast<int16_t>(rect->right - 1);
    }
    // The bar costs 15 here because the inset above already took one pixel of its 16-pixel strip.
    // With a right edge of 140 and no shadow, the text ends at 139 - 15 = 124, which is where the
    // strip laid out by the commit begins (140 - 16).
    if (FieldShowsBar(field)) rect->right = static_cast<int16_t>(rect->right - kFieldBarTextInset);
}

void DrawFrame(const StyledFieldObject* field) {
    CoordRect r = field->view.bounds;
    switch (field->frameStyle) {
        case kFieldStyleOpaque:
            RectErase(&r);
            break;
        case kFieldStyleRectangle:
            RectErase(&r);
            RectFrame(&r);
            break;
        case kFieldStyleShadow:
            // The box gives up its last row and column to the shadow. With a right edge of 140,
            // r.right becomes 139: the frame's right side is drawn in column 138, inside the
            // rectangle, and the shadow line in column 139. The shadow starts 2 pixels in from the
            // top and the left, which makes it look offset.
            r.bottom = static_cast<int16_t>(r.bottom - 1);
            r.right = static_cast<int16_t>(r.right - 1);
            RectErase(&r);
            MovePenTo(PackPoint(r.right, static_cast<int16_t>(r.top + 2)));
            DrawLineTo(r.right, r.bottom);
            DrawLineTo(static_cast<int16_t>(r.left + 2), r.bottom);
            RectFrame(&r);
            break;
        default:
            break;
    }
}

// Ruled lines under every line of the view, on below the text's end with
// the last line's metrics.
void DrawShowLines(Handle record, const CoordRect& update) {
    CoordRect v{};
    // Leaves before the pen pattern is touched, so there is nothing to restore on this path.
    if (!RectIntersect(EditFields(record)->viewRect, update, &v) || RectIsEmpty(v)) return;
    Pattern8 grey{};
    GetPatternByIndex(kGreyPatternIndex, &grey);
    SetPenPattern(grey);
    // Starts from the destination rectangle, which moves with scrolling, so the rules travel with
    // the text. The sum is kept in 32 bits because line heights added up over a long text can pass
    // the 16-bit coordinate range.
    int32_t lineTop = EditFields(record)->destinationRect.top;
    for (int16_t line = 0;; ++line) {
        // The rule lies one pixel below the baseline. With a line top of 10, an ascent of 9 and a
        // height of 12, the first rule is at 20 and the next at 32.
        const int32_t y = lineTop + EditLineAscent(line, record) + 1;
        if (y >= v.bottom) break;
        // Lines scrolled off above the area are stepped over but still measured, since each line's
        // position depends on the heights before it.
        if (y >= v.top) {
            MovePenTo(PackPoint(v.left, static_cast<int16_t>(y)));
            DrawLineTo(static_cast<int16_t>(v.right - 1), static_cast<int16_t>(y));
        }
        const int16_t height = EditLineHeight(line, record);
        // A height of zero or less would keep y from advancing and the loop from ending, and the
        // second test stops the 16-bit line number from overflowing.
        if (height <= 0 || line == INT16_MAX) break;
        lineTop += height;
    }
    // Puts the pen back to solid black so that later drawing in this port does not come out grey.
    Pattern8 black{};
    for (uint8_t& row : black.rows) row = 0xFF;
    SetPenPattern(black);
}

}  // namespace

// Calls the rect view's own handler directly with the same receiver. Sending the selector to the
// object instead would arrive at this class's override again and recurse.
intptr_t CallFieldSuper(void* receiver, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4) {
    return MethodOfClassId(0, kRectViewClassCode, selector)(receiver, selector, a1, a2, a3, a4, 0, 0, 0, 0);
}

QRV_METHOD(FieldInit) {
    ObjectHandle self = FieldSelf(receiver);
    // The superclass initialises its part first; the bounds and the idle flag set further down
    // would otherwise be at its mercy.
    CallFieldSuper(receiver, msgInit);
    StyledFieldObject* field = FieldOf(receiver);
    field->editRecord = nullptr;
    field->scrollBar = nullptr;
    field->options = kFieldOptionEnabled;
    field->wideMargins = 0;
    field->lockText = 0;
    field->autoTab = 0;
    field->frameStyle = kFieldStyleRectangle;
    field->alignment = static_cast<int8_t>(kTextAlignLeft);
    field->textFont = kApplicationFontNumber;
    field->textColor = kBlackIndex;
    field->textSize = static_cast<uint8_t>(DefaultTextSize());
    field->backColor = kWhiteIndex;
    field->textFace = 0;
    field->textHeight = -1;
    field->scrolling = 0;
    field->multiFont = 0;
    field->highlightMode = 0;
    field->visible = 1;
    // Font number, size and face are set up in the shared text port, and the caller's port is put
    // back afterwards. The port may be null, hence the test.
    GraphicsPort* previous = SwapCurrentPort(SharedTextPort());
    if (CurrentPort() != nullptr) {
        SetPortFontNumber(0, field->textFont);
        SetPortFontSize(0, field->textSize);
        SetPortFontFace(0, 0);
    }
    SetCurrentPort(previous);
    // The field pointer is fetched again after the port calls, as elsewhere in this code after
    // calls that may move memory: a pointer into a handle's block holds only until the block
    // moves.
    field = FieldOf(receiver);
    field->view.bounds = kNewFieldBounds;
    field->textFlags = kNewFieldTextFlags;
    field->view.handler.wantsIdle = 1;
    // Comes last because the helper is given just the object, so the settings it may look up there
    // have to be in place.
    TextObjectNewRecord(self, kKeepTextMode, false);
    return 0;
}

QRV_METHOD(FieldDispose) {
    ObjectHandle self = FieldSelf(receiver);
    // The record and the bar go while the instance is still whole; the superclass disposal comes
    // last because both steps read the instance's fields.
    TextObjectDisposeRecord(self);
    DropScrollBar(self);
    return CallFieldSuper(receiver, msgDispose);
}

QRV_METHOD(FieldSetEditRecord) {
    // Only swaps the pointer: the previous record is not disposed and the new one is not laid out,
    // so both are up to the sender.
    FieldOf(receiver)->editRecord = reinterpret_cast<Handle>(a1);
    return 0;
}
QRV_METHOD(FieldGetEditRecord) { return reinterpret_cast<intptr_t>(FieldOf(receiver)->editRecord); }
QRV_METHOD(FieldGetText) { return reinterpret_cast<intptr_t>(TextObjectTextHandle(FieldSelf(receiver))); }

// Applies stored settings to the bar and the edit record. The incoming flags grow on the way: a
// new bar adds a geometry change, a changed text width adds a relayout, and a relayout adds a
// redraw. Each test therefore has to follow the steps that can set its flag, and the superclass
// comes after all of them.
QRV_METHOD(FieldCommitChanges) {
    ObjectHandle self = FieldSelf(receiver);
    auto flags = static_cast<int32_t>(a1);
    const bool wantsBar = FieldShowsBar(FieldOf(receiver));
    if (wantsBar && FieldOf(receiver)->scrollBar == nullptr) {
        MakeScrollBar(self);
        // The new bar narrows the text area and needs its own rectangle, both of which the
        // geometry step below sets.
        flags |= kChangeGeometry;
    } else if (!wantsBar && FieldOf(receiver)->scrollBar != nullptr) {
        DropScrollBar(self);
    }
    Handle record = FieldOf(receiver)->editRecord;
    if (record != nullptr) {
        EditFields(record)->alignment = FieldOf(receiver)->alignment;
        const bool wrap = (FieldOf(receiver)->options & kFieldOptionWrap) != 0;
        // Wrapped text fits the width, so a leftover horizontal scroll would hide the start of the
        // lines. The vertical position is read first and kept.
        if (wrap && Origin(self).h != 0) {
            CoordPoint origin{};
            Send(self, msgGetOrigin, &origin);
            origin.h = 0;
            Send(self, msgSetOrigin, &origin);
        }
        EditFields(record)->noWrap = wrap ? 0 : kEditNoWrap;
        // The two horizontal flags go on and off together, following the wrap option.
        Send(self, msgSetTextFlags, kWrapTextFlags, wrap ? 1 : 0);
        if ((flags & kChangeGeometry) != 0) {
            EditRecord* r = EditFields(record);
            // The old width has to be read before the view rectangle is overwritten, as it decides
            // whether the lines must be broken again.
            const int32_t oldWidth = r->viewRect.right - r->viewRect.left;
            CoordRect area = FieldOf(receiver)->view.bounds;
            // The area goes in as the full bounds and is shrunk in place to the text area.
            Send(self, msgGetPaintRect, &area);
            const CoordPoint origin = Origin(self);
            r = EditFields(record);
            r->viewRect = area;
            r->destinationRect = area;
            // The text is shifted against the scroll position while the view stays put. With an
            // area top of 1 and a vertical origin of 30, the destination top becomes -29.
            RectOffset(&r->destinationRect, static_cast<int16_t>(-origin.h), static_cast<int16_t>(-origin.v));
            // Line breaks depend on the width alone, so a change in height keeps them. For bounds
            // from 0 to 140, gaining a bar takes the width from 138 (1 to 139) to 123 (1 to 124)
            // and forces a relayout.
            if (area.right - area.left != oldWidth) flags |= kChangeRelayout;
            if (ObjectHandle bar = FieldOf(receiver)->scrollBar; bar != nullptr) {
                // The strip is cut from the full bounds rather than the text area, so the bar
                // covers the frame's right edge and runs the whole height.
                CoordRect strip = FieldOf(receiver)->view.bounds;
                strip.left = static_cast<int16_t>(strip.right - kFieldBarWidth);
                Send(bar, msgSetRect, &strip);
            }
        }
        if ((flags & kChangeRelayout) != 0) {
            EditInvalidateLines(record);
            flags |= kChangeRedraw;
        }
        if ((flags & kChangeTextOrSelection) != 0) {
            // The caret is followed just in a selected field that takes typing; elsewhere a text
            // change leaves the scroll position alone.
            if (Send(self, msgTakesTyping) != 0 && FieldOf(receiver)->view.selected != 0) FollowCaret(self);
            Send(self, msgNotifyDependents, kScrollPositionChangedCode, 0);
            ObjectHandle bar = FieldOf(receiver)->scrollBar;
            // A maximum of 0 means there is nothing to scroll. If text was deleted while the field
            // was scrolled down, the origin goes back to the top, or the remaining text could sit
            // out of view.
            if (bar != nullptr && ScrollBarOf(bar)->maximum == 0 && Origin(self).v != 0) {
                CoordPoint origin = Origin(self);
                origin.v = 0;
                Send(self, msgSetOrigin, &origin);
            }
        }
    }
    CallFieldSuper(receiver, msgCommitChanges, flags);
    ObjectHandle owner = FieldOf(receiver)->view.handler.owner;
    // Runs only when the owner is live and has an owner itself, that is, when the field sits in an
    // attached chain. The owner is checked for life before its fields are read.
    if (owner != nullptr && IsLiveObject(owner) && EventHandlerOf(owner)->owner != nullptr) TrackTextSelectionHolder();
    return 0;
}

QRV_METHOD(FieldSetRect) {
    TextObjectSetBounds(FieldSelf(receiver), *reinterpret_cast<const CoordRect*>(a1), kRectViewClassCode);
    return 0;
}

QRV_METHOD(FieldSetOrigin) {
    ObjectHandle self = FieldSelf(receiver);
    // Dependents are told only when the helper answers true, so a request it turns down raises no
    // notice.
    if (TextObjectSetOriginAndRedraw(self, *reinterpret_cast<const CoordPoint*>(a1))) {
        Send(self, msgNotifyDependents, kScrollPositionChangedCode, 0);
    }
    return 0;
}

QRV_METHOD(FieldChangeNotice) {
    TextObjectScrollBarNotice(FieldSelf(receiver), reinterpret_cast<ObjectHandle>(a1), a2, a3);
    return 0;
}

QRV_METHOD(FieldGetPaintRect) {
    auto* rect = reinterpret_cast<CoordRect*>(a1);
    const StyledFieldObject* field = FieldOf(receiver);
    InsetForFrame(field, rect);
    if (field->wideMargins != 0) RectInset(rect, 3, 3);
    // A narrow field can come out inverted: a width of 10 with a bar goes from 1..9 to 1..-6. The
    // right edge is then put one past the left, giving 1..2, so the text keeps a width of at least
    // one. The height gets no such treatment.
    if (rect->left >= rect->right) rect->right = static_cast<int16_t>(rect->left + 1);
    return 0;
}

// (area, out area copy, out opaque part).
QRV_METHOD(FieldGetOpaqueArea) {
    const auto* area = reinterpret_cast<const CoordRect*>(a1);
    auto* copy = reinterpret_cast<CoordRect*>(a2);
    auto* opaque = reinterpret_cast<CoordRect*>(a3);
    const StyledFieldObject* field = FieldOf(receiver);
    if (copy != nullptr) *copy = *area;
    if (opaque == nullptr) return 0;
    *opaque = CoordRect{0, 0, 0, 0};
    // A transparent field covers nothing, so the empty rectangle set above stands and what lies
    // behind must be drawn.
    if (field->frameStyle == kFieldStyleTransparent) return 0;
    CoordRect bounds = field->view.bounds;
    // The shadow's row and column are left out because the shadow does not fill them: the
    // background shows at its two open ends.
    if (field->frameStyle == kFieldStyleShadow) {
        bounds.bottom = static_cast<int16_t>(bounds.bottom - 1);
        bounds.right = static_cast<int16_t>(bounds.right - 1);
    }
    // Without an overlap the result is set to empty explicitly, so it does not depend on what the
    // failed intersection left there.
    if (!RectIntersect(*area, bounds, opaque)) *opaque = CoordRect{0, 0, 0, 0};
    return 0;
}

QRV_METHOD(FieldDraw) {
    const StyledFieldObject* field = FieldOf(receiver);
    if (field->visible == 0) return 0;
    // A null area means the whole field. The rectangle is copied, so it stays good while the calls
    // below run.
    const CoordRect update = a1 != 0 ? *reinterpret_cast<const CoordRect*>(a1) : field->view.bounds;
    // The frame is black on the field's back colour, whatever the text colour; the text colours
    // are set after the bar has drawn.
    SetColorIndexes(field->backColor, kBlackIndex);
    DrawFrame(field);
    if (FieldShowsBar(field) && field->scrollBar != nullptr) Send(field->scrollBar, msgDraw, &update);
    field = FieldOf(receiver);
    SetColorIndexes(field->backColor, field->textColor);
    Handle record = field->editRecord;
    if (record != nullptr) {
        GraphicsPort* own = EditFields(record)->port;
        // The record draws into whichever port is current, then gets its own port back, so drawing
        // elsewhere does not redirect later editing.
        PointRecordAtCurrentPort(record);
        // DrawFrame has already dealt with the background. An erase by the text engine would wipe
        // out what shows through a transparent field.
        EditChangeFlags(kEditFlagNoErase, true, record);
        // Text in the same colour as its background would be invisible, so a multi-font field
        // draws it inverted. The flag is set or cleared on each draw and follows colour changes.
        EditChangeFlags(kEditFlagInvert, field->textColor == field->backColor && field->multiFont != 0, record);
        engine::EditDrawArea(&update, record);
        EditFields(record)->port = own;
    }
    SetColorIndexes(kWhiteIndex, kBlackIndex);
    field = FieldOf(receiver);
    if ((field->options & kFieldOptionShowLines) != 0 && record != nullptr) DrawShowLines(record, update);
    field = FieldOf(receiver);
    if ((field->options & kFieldOptionEnabled) == 0) {
        SetColorIndexes(kDimBackIndex, kBlackIndex);
        CoordRect area = field->view.bounds;
        // The grey covers the wide margins as well but leaves out the frame and the bar strip. It
        // comes last so that it lies over text and rules.
        InsetForFrame(field, &area);
        RectDim(area);
        ResetColors();
    }
    return 0;
}

QRV_METHOD(FieldContainsPoint) {
    if (FieldOf(receiver)->visible == 0) return 0;
    return CallFieldSuper(receiver, msgContainsPoint, a1, a2, a3, a4);
}

namespace {

// Forwards the request under its own selector and answers what happened: -1 hidden, 0 no owner, 1
// sent. Callers that draw for themselves do so on 0 alone, so a hidden field neither bothers its
// owner nor draws.
intptr_t PassToOwner(void* receiver, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4) {
    const StyledFieldObject* field = FieldOf(receiver);
    if (field->visible == 0) return -1;
    ObjectHandle owner = field->view.handler.owner;
    if (owner == nullptr) return 0;
    Send(owner, selector, a1, a2, a3, a4);
    return 1;
}

}  // namespace

QRV_METHOD(FieldRedrawArea) {
    if (PassToOwner(receiver, selector, a1, a2, a3, a4) == 0) Send(FieldSelf(receiver), msgDraw, a1);
    return 0;
}

// (new area, old area, ...): without an owner both are drawn.
QRV_METHOD(FieldAreaChanged) {
    if (PassToOwner(receiver, selector, a1, a2, a3, a4) == 0) {
        // The old area is drawn before the new one, so where they overlap the new state ends up on
        // top. Either may be null.
        if (a2 != 0) Send(FieldSelf(receiver), msgDraw, a2);
        if (a1 != 0) Send(FieldSelf(receiver), msgDraw, a1);
    }
    return 0;
}

QRV_METHOD(FieldScrollArea) {
    // The answer is ignored: a field without an owner does nothing here.
    PassToOwner(receiver, selector, a1, a2, a3, a4);
    return 0;
}

// Adds up the blocks the field owns on top of the superclass's figure: the record, its text, its
// style blocks and the bar. A new owned block has to be added here too.
QRV_METHOD(FieldGetObjectSize) {
    ObjectHandle self = FieldSelf(receiver);
    intptr_t size = CallFieldSuper(receiver, msgGetObjectSize);
    Handle record = FieldOf(receiver)->editRecord;
    if (record != nullptr) {
        size += HandleSize(record) + HandleSize(EditFields(record)->text);
        // Only a styled record has these further blocks; on a plain one the style pointers must
        // not be followed. The pending scrap is optional even then.
        if (IsStyledEdit(record)) {
            const EditStyleRecord* styles = StyleRecordOf(record);
            size += HandleSize(EditFields(record)->styleRecord) + HandleSize(styles->styleTable) +
                    HandleSize(styles->lineMetrics) + HandleSize(styles->pendingStyle);
            if (Handle scrap = PendingScrapOf(record); scrap != nullptr) size += HandleSize(scrap);
        }
    }
    if (ObjectHandle bar = StyledFieldOf(self)->scrollBar; bar != nullptr) size += Send(bar, msgGetObjectSize);
    return size;
}

namespace {

// One selector and its handler. Several selectors may share a handler, as the four undo messages
// do.
struct MethodRow {
    Selector selector;
    MethodHandler handler;
};

}  // namespace

ClassRecord* RegisterStyledFieldClass() {
    // The superclass must be registered first. Its instance fields head StyledFieldObject, which
    // is what lets inherited handlers work on the same block.
    if (LookUpClass(kRectViewClassCode) == nullptr) return nullptr;
    ClassRecord* record = CreateClass(kStyledTextFieldClassCode, kRectViewClassCode, sizeof(ClassRecord),
                                      kStyledFieldMethodHint, sizeof(StyledFieldObject));
    if (record == nullptr) return nullptr;
    const MethodRow methods[] = {
        {msgInit, FieldInit},
        {msgDispose, FieldDispose},
        {msgIsEditable, FieldIsEditable},
        {msgTakesTyping, FieldTakesTyping},
        {msgCommitChanges, FieldCommitChanges},
        {msgIdle, FieldIdle},
        {msgAdjustCursor, FieldAdjustCursor},
        {msgMouseDown, FieldMouseDown},
        {msgMouseStillDown, FieldMouseStillDown},
        {msgMouseUp, FieldMouseUp},
        {msgContainsPoint, FieldContainsPoint},
        {msgKey, FieldKey},
        {msgControlKey, FieldControlKey},
        {msgKeyString, FieldKeyString},
        {msgDraw, FieldDraw},
        {msgGetOpaqueArea, FieldGetOpaqueArea},
        {msgActivate, FieldActivate},
        {msgGetMultiFont, FieldGetMultiFont},
        {msgSetMultiFont, FieldSetMultiFont},
        {msgEndEditing, FieldEndEditing},
        {msgSetSelected, FieldSetSelected},
        {msgSetRect, FieldSetRect},
        {msgSetOrigin, FieldSetOrigin},
        {msgChangeNotice, FieldChangeNotice},
        {msgScroll, FieldScroll},
        {msgGetScrollInfo, FieldGetScrollInfo},
        {msgCanEditText, FieldCanEditText},
        {msgAcceptsTabFocus, FieldAcceptsTabFocus},
        {msgSetVisible, FieldSetVisible},
        {msgGetVisible, FieldGetVisible},
        {msgSetStyle, FieldSetStyle},
        {msgGetStyle, FieldGetStyle},
        {msgSetTextStyle, FieldSetTextStyle},
        {msgGetTextStyle, FieldGetTextStyle},
        {msgSetTextAlign, FieldSetTextAlign},
        {msgGetTextAlign, FieldGetTextAlign},
        {msgSetTextSize, FieldSetTextSize},
        {msgGetTextSize, FieldGetTextSize},
        {msgSetTextHeight, FieldSetTextHeight},
        {msgGetTextHeight, FieldGetTextHeight},
        {msgGetShowLines, FieldGetShowLines},
        {msgSetShowLines, FieldSetShowLines},
        {msgSetLockText, FieldSetLockText},
        {msgGetLockText, FieldGetLockText},
        {msgSetWideMargins, FieldSetWideMargins},
        {msgGetWideMargins, FieldGetWideMargins},
        {msgSetScrollLine, FieldSetScrollLine},
        {msgGetScrollLine, FieldGetScrollLine},
        {msgSetScrollPosition, FieldSetScrollPosition},
        {msgGetScrollPosition, FieldGetScrollPosition},
        {msgSetTextFont, FieldSetTextFont},
        {msgGetTextFont, FieldGetTextFont},
        {msgSetTextColor, FieldSetTextColor},
        {msgGetTextColor, FieldGetTextColor},
        {msgSetSelection, FieldSetSelection},
        {msgGetSelectedText, FieldGetSelectedText},
        {msgGetAutoTab, FieldGetAutoTab},
        {msgSetAutoTab, FieldSetAutoTab},
        {msgGetBackColor, FieldGetBackColor},
        {msgSetBackColor, FieldSetBackColor},
        {msgSetText, FieldSetText},
        {msgGetText, FieldGetText},
        {msgHasStyledText, FieldHasStyledText},
        {msgIsCaretOnLastLine, FieldIsCaretOnLastLine},
        {msgCut, FieldCut},
        {msgCopy, FieldCopy},
        {msgPaste, FieldPaste},
        {msgClear, FieldClear},
        {msgSetTextStyleRecord, FieldSetTextStyleRecord},
        {msgGetTextStyleRecord, FieldGetTextStyleRecord},
        {msgSetEditRecord, FieldSetEditRecord},
        {msgGetEditRecord, FieldGetEditRecord},
        {msgSetTextFlags, FieldSetTextFlags},
        {msgGetTextFlags, FieldGetTextFlags},
        {msgSelectionChanged, FieldSelectionChanged},
        {msgGetPaintRect, FieldGetPaintRect},
        {msgGetPointPart, FieldGetPointPart},
        {msgSetWideMargins, FieldSetWideMargins},
        {msgInsertText, FieldInsertText},
        {msgUndoTyping, FieldUndo},
        {msgUndoChange, FieldUndo},
        {msgUndoCut, FieldUndo},
        {msgUndoCopy, FieldUndo},
        {msgSetDragScrollsWindow, FieldSetDragScrollsWindow},
        {msgGetDragScrollsWindow, FieldGetDragScrollsWindow},
        {msgActivateText, FieldActivateText},
        {msgGetEditMode, FieldGetEditMode},
        {msgReadObjectData, FieldReadObjectData},
        {msgWriteObjectData, FieldWriteObjectData},
        {msgReadObjectStream, FieldReadObjectStream},
        {msgGetContentsHandle, FieldGetText},
        {msgWriteObjectStream, FieldWriteObjectStream},
        {msgSetWordWrap, FieldSetWordWrap},
        {msgGetWordWrap, FieldGetWordWrap},
        {msgSetEnable, FieldSetEnable},
        {msgGetEnable, FieldGetEnable},
        {msgGetExtendOnClick, FieldGetExtendOnClick},
        {msgGetSelection, FieldGetSelection},
        {msgGetCharSelection, FieldGetCharSelection},
        {msgChooseTextFont, FieldChooseTextFont},
        {msgRedrawArea, FieldRedrawArea},
        {msgAreaChanged, FieldAreaChanged},
        {msgScrollArea, FieldScrollArea},
        {msgSetScrolling, FieldSetScrolling},
        {msgGetScrolling, FieldGetScrolling},
        {msgGetObjectSize, FieldGetObjectSize},
        {msgGetCharIndexAtPoint, FieldGetCharIndexAtPoint},
        {msgHiliteTextRange, FieldHiliteTextRange},
        {msgSetUpMenus, FieldSetUpMenus},
        {msgMenuCommand, FieldMenuCommand},
    };
    // Breaks the build when a row is added or dropped without the count being changed to match.
    static_assert(std::size(methods) == 110);
    for (const MethodRow& row : methods) {
        if (!AddMethod(record, row.selector, row.handler)) return nullptr;
    }
    return record;
}
