// text/text_view_ops.cpp: a text object scrolls by its scroll origin: the
// record's destination rectangle is the view rectangle moved by minus the
// origin. Vertically it scrolls by whole lines; horizontally in the strip
// that unwrapped plain text is laid out in.
#include <algorithm>

#include "text/text_internal.h"

namespace {

// Turns scroll requests, caret moves and pointer drags into a new scroll origin for a text object,
// and also reads and restyles its text. TextObjectScroll and FollowCaret work out a wanted origin
// and send it with msgSetOrigin; TextObjectSetOrigin applies the axis locks, stores the origin and
// derives the record's destination rectangle from it. The view's origin is thus the shared state,
// and the rectangle follows it. FieldDragHook tries to scroll the window first and the field
// second. Without an edit record the functions do nothing or answer zero, false or null, except
// that an origin is still stored.
constexpr int16_t kHorizontalLine = 16;

CoordPoint OriginOf(ObjectHandle object) {
    CoordPoint origin{0, 0};
    Send(object, msgGetOrigin, &origin);
    return origin;
}
CoordRect BoundsOf(ObjectHandle object) {
    CoordRect bounds{0, 0, 0, 0};
    Send(object, msgGetRect, &bounds);
    return bounds;
}
uint16_t TextFlagsOf(ObjectHandle object) { return static_cast<uint16_t>(Send(object, msgGetTextFlags)); }

// Widths in the record's font, with the port's text settings kept.
int16_t PlainTextWidth(Handle record, uint16_t start, uint16_t count) {
    const EditRecord* r = EditFields(record);
    TextStyle style{};
    style.fontNumber = r->fontNumber;
    style.face = r->face;
    style.size = r->size;
    GraphicsPort* previous = SwapCurrentPort(r->port);
    TextSnapshot saved{};
    SaveTextState(&saved);
    ApplyTextStyleToPort(style, false);
    Handle text = EditFields(record)->text;
    LockHandle(text);
    const int16_t width = TextRunWidth(static_cast<const uint8_t*>(HandleData(text)), static_cast<int16_t>(start),
                                       static_cast<int16_t>(count));
    UnlockHandle(text);
    RestoreTextState(&saved);
    SetCurrentPort(previous);
    return width;
}

// Needs start <= end, both within the text: the length is their plain difference and nothing is
// clamped here. The text stays locked while a raw pointer into it is in use.
void CopyRange(Handle record, uint16_t start, uint16_t end, Handle out) {
    Handle text = EditFields(record)->text;
    LockHandle(text);
    SetHandleBytes(static_cast<const uint8_t*>(HandleData(text)) + start, out, end - start);
    UnlockHandle(text);
}

// The ascent is the height less a quarter, the quarter rounded down: 16 gives 12, and 18 gives 18
// - 4 = 14.
void SetLineHeight(Handle record, int16_t height) {
    EditRecord* r = EditFields(record);
    r->lineHeight = height;
    r->ascent = static_cast<int16_t>(height - height / 4);
}

}  // namespace

// Only the axis named by bar can change. An unknown bar or part returns before any message is
// sent.
void TextObjectScroll(ObjectHandle object, intptr_t bar, intptr_t part, intptr_t value) {
    Handle record = TextObjectRecord(object);
    if (record == nullptr) return;
    const CoordPoint origin = OriginOf(object);
    CoordPoint moved = origin;
    if (bar == kScrollBarVertical) {
        static constexpr int16_t kKinds[] = {kEditScrollLineUp, kEditScrollLineDown, kEditScrollPageUp,
                                             kEditScrollPageDown};
        // The subtraction indexes kKinds, so the four part codes must stay consecutive and in the
        // table's order: line up, line down, page up, page down.
        if (part >= kTextScrollLineUp && part <= kTextScrollPageDown) {
            moved.v = EditScrollOffsetFor(kKinds[part - kTextScrollLineUp], 0, record);
        } else if (part == kTextScrollToLine) {
            moved.v = EditScrollOffsetFor(kEditScrollToLine, static_cast<int16_t>(value), record);
        } else if (part == kTextScrollToValue) {
            // Here the value is the vertical origin itself, not a line number. Negative values
            // become 0; no upper limit is applied at this point.
            moved.v = static_cast<int16_t>(std::max<intptr_t>(value, 0));
        } else {
            return;
        }
    } else if (bar == kScrollBarHorizontal) {
        const CoordRect bounds = BoundsOf(object);
        const int32_t w = bounds.right - bounds.left;
        // One less than the maximum TextObjectScrollInfo gives the bar
        // (kTextStripWidth - w).
        const int32_t m = kTextStripWidth - 1 - w;
        const int32_t h = origin.h;
        int32_t next = h;
        switch (part) {
            case kTextScrollLineUp: next = std::max<int32_t>(h - kHorizontalLine, 0); break;
            case kTextScrollLineDown: next = std::min<int32_t>(h + kHorizontalLine, m); break;
            // A page keeps 16 units of the previous view in sight. With w = 200 and h = 300, page
            // up gives 300 - 200 + 16 = 116 and page down gives 484, or m if that is smaller.
            case kTextScrollPageUp: next = std::max<int32_t>(h - w + kHorizontalLine, 0); break;
            case kTextScrollPageDown: next = std::min<int32_t>(h + w - kHorizontalLine, m); break;
            // On this axis the "line" is the wanted origin itself. The limit m is applied before
            // 0, so 0 wins when the view is wider than the strip and m is negative.
            case kTextScrollToLine: next = std::max<int32_t>(std::min<intptr_t>(value, m), 0); break;
            default: return;
        }
        moved.h = static_cast<int16_t>(next);
    } else {
        return;
    }
    if (moved.v != origin.v || moved.h != origin.h) Send(object, msgSetOrigin, &moved);
}

// Vertical values count lines, while horizontal ones are distances in the strip. The minimum stays
// 0, and a missing record or unknown bar gives three zeros. Each output pointer may be null.
void TextObjectScrollInfo(ObjectHandle object, intptr_t bar, int16_t* minimum, int16_t* maximum, int16_t* value) {
    int16_t values[3] = {0, 0, 0};
    Handle record = TextObjectRecord(object);
    if (record != nullptr && bar == kScrollBarVertical) {
        values[1] = EditMaxFirstLine(record);
        values[2] = EditFirstVisibleLine(record);
    } else if (record != nullptr && bar == kScrollBarHorizontal) {
        const CoordRect bounds = BoundsOf(object);
        values[1] = static_cast<int16_t>(kTextStripWidth - (bounds.right - bounds.left));
        values[2] = OriginOf(object).h;
    }
    if (minimum != nullptr) *minimum = values[0];
    if (maximum != nullptr) *maximum = values[1];
    if (value != nullptr) *value = values[2];
}

// Passes on only the two tracking codes, and only from a real scroll bar. The axis and part are
// read from the bar object, so they must still describe the current action when the notice
// arrives.
void TextObjectScrollBarNotice(ObjectHandle object, ObjectHandle scrollBar, intptr_t code, intptr_t value) {
    if (code != kScrollBarTrackedCode && code != kScrollPendingCode) return;
    if (!IsKindOf(scrollBar, kScrollBarClassCode)) return;
    const ScrollBarObject* bar = ScrollBarOf(scrollBar);
    Send(object, msgScroll, bar->kind, bar->scrollPart, value);
}

// Answers true only if the origin changed after the locks were applied; with both axes locked it
// is always false.
bool TextObjectSetOrigin(ObjectHandle object, CoordPoint origin, bool redraw) {
    const CoordPoint old = OriginOf(object);
    const uint16_t flags = TextFlagsOf(object);
    if ((flags & kTextOptionKeepVertical) != 0) origin.v = old.v;
    if ((flags & kTextOptionKeepHorizontal) != 0) origin.h = old.h;
    if (origin.v == old.v && origin.h == old.h) return false;
    RectViewOf(object)->origin = origin;
    Handle record = TextObjectRecord(object);
    if (record != nullptr) {
        EditRecord* r = EditFields(record);
        // Rebuilt from the view rectangle each time, so earlier offsets never add up. A view at
        // left 10, top 20 with origin h 30, v 48 gives a destination at left -20, top -28.
        r->destinationRect = r->viewRect;
        RectOffset(&r->destinationRect, static_cast<int16_t>(-origin.h), static_cast<int16_t>(-origin.v));
    }
    if (redraw) {
        CoordRect bounds = BoundsOf(object);
        // The distance is old minus new: going from v 0 to v 16 passes -16, which moves the
        // contents up.
        Send(object, msgScrollArea, &bounds, old.h - origin.h, old.v - origin.v, object);
    }
    return true;
}

bool TextObjectSetOriginAndRedraw(ObjectHandle object, CoordPoint origin) {
    return TextObjectSetOrigin(object, origin, true);
}

// Equal bounds end the call before any drawing batch opens. A new width asks for a relayout, while
// a new height alone only marks the text or selection as changed.
void TextObjectSetBounds(ObjectHandle object, const CoordRect& bounds, uint32_t superclass) {
    const CoordRect old = BoundsOf(object);
    if (RectsEqual(old, bounds)) return;
    int32_t flags = kChangeRedraw | kChangeGeometry;
    if (bounds.right - bounds.left != old.right - old.left) flags |= kChangeRelayout | kChangeTextOrSelection;
    if (bounds.bottom - bounds.top != old.bottom - old.top) flags |= kChangeTextOrSelection;
    CoordRect copy = bounds;
    Send(object, msgDrawingBatch, kBatchBegin);
    BeginUpdateLock(object);
    // The method is looked up by the given superclass id instead of being sent to the object. It
    // gets a copy, so the caller's const rectangle cannot be altered. The flags are posted after
    // it, inside the update lock.
    MethodOfClassId(0, superclass, msgSetRect)(object, msgSetRect, reinterpret_cast<intptr_t>(&copy), 0, 0, 0, 0, 0,
                                               0, 0);
    PostUpdateFlags(object, flags);
    EndUpdateLock(object);
    Send(object, msgDrawingBatch, kBatchEnd);
}

void FollowCaret(ObjectHandle object) {
    Handle record = TextObjectRecord(object);
    if (record == nullptr) return;
    CoordPoint origin = OriginOf(object);
    origin.v = EditScrollOffsetFor(kEditScrollSelection, 0, record);
    // Styled text is left out because PlainTextWidth knows a single font; for it, only the
    // vertical origin follows the caret.
    if ((TextFlagsOf(object) & kTextOptionNoHorizontal) == 0 && !IsStyledEdit(record)) {
        const EditRecord* r = EditFields(record);
        const int32_t w = r->viewRect.right - r->viewRect.left;
        const uint16_t caret = r->selectionStart;
        const uint16_t length = static_cast<uint16_t>(HandleSize(r->text));
        const uint16_t lineStart = EditLineStart(EditLineOfOffset(caret, record), record);
        const int32_t x = PlainTextWidth(record, lineStart, static_cast<uint16_t>(caret - lineStart));
        // This is the whole text measured as one run, not the widest line. If it fits the view,
        // the horizontal origin goes back to 0.
        const int32_t t = PlainTextWidth(record, 0, length);
        if (t > w) {
            if (x < origin.h) {
                origin.h = static_cast<int16_t>(std::max<int32_t>(x - w, 0));
            } else if (x - origin.h >= w) {
                // Places the caret on the last unit inside the view: with w = 100 and x = 250 the
                // origin becomes 151, and the caret stands at 99.
                origin.h = static_cast<int16_t>(x - w + 1);
            }
        } else {
            origin.h = 0;
        }
    }
    Send(object, msgSetOrigin, &origin);
}

bool IsCaretOnLastVisibleLine(ObjectHandle object) {
    Handle record = TextObjectRecord(object);
    if (record == nullptr) return false;
    const int16_t line = EditLineOfOffset(EditFields(record)->selectionStart, record);
    return line >= EditFirstVisibleLine(record) + EditVisibleLineSlots(record) - 1;
}

int16_t TextObjectHeightOfLines(ObjectHandle object, int16_t from, int16_t to) {
    Handle record = TextObjectRecord(object);
    if (record == nullptr) return 0;
    // -1 stands for the end of the text and is replaced by the line count.
    if (to == -1) to = EditLineCount(record);
    return EditHeightOfLines(from, to, record);
}

// Answers the record's own handle, not a copy: the caller must not free it, and changes to its
// bytes change the record's text.
Handle TextObjectTextHandle(ObjectHandle object) {
    Handle record = TextObjectRecord(object);
    return record != nullptr ? EditFields(record)->text : nullptr;
}

void TextObjectGetSelectedText(ObjectHandle object, Handle out) {
    Handle record = TextObjectRecord(object);
    if (record == nullptr || out == nullptr) return;
    const EditRecord* r = EditFields(record);
    const uint16_t length = static_cast<uint16_t>(HandleSize(r->text));
    // The end is clamped to the text first, then the start to that end, which gives CopyRange an
    // ordered range. For 10 bytes, a selection of 4 to 15 copies 4 to 10, and 12 to 15 copies
    // nothing.
    const uint16_t end = std::min(r->selectionEnd, length);
    CopyRange(record, std::min(r->selectionStart, end), end, out);
}

// The line is the one holding the selection's start, even if the selection spans several. The end
// is the start of the following line, so it is exclusive.
void TextObjectLineRange(ObjectHandle object, int16_t* start, int16_t* end) {
    Handle record = TextObjectRecord(object);
    int16_t range[2] = {0, 0};
    if (record != nullptr) {
        const int16_t line = EditLineOfOffset(EditFields(record)->selectionStart, record);
        range[0] = static_cast<int16_t>(EditLineStart(line, record));
        range[1] = static_cast<int16_t>(EditLineStart(static_cast<int16_t>(line + 1), record));
    }
    if (start != nullptr) *start = range[0];
    if (end != nullptr) *end = range[1];
}

void TextObjectGetLineText(ObjectHandle object, Handle out) {
    Handle record = TextObjectRecord(object);
    if (record == nullptr || out == nullptr) return;
    int16_t start = 0;
    int16_t end = 0;
    TextObjectLineRange(object, &start, &end);
    // Casting back to unsigned undoes the signed form the offsets travelled in: 40000 passes
    // through as -25536 and comes out as 40000.
    CopyRange(record, static_cast<uint16_t>(start), static_cast<uint16_t>(end), out);
}

// In a styled record, font, face and size go to the selection, while line height and alignment
// belong to the whole record. In a plain record every field is record-wide, and the changes are
// gathered into one notice.
void TextObjectApplyStyleRecord(ObjectHandle object, int16_t mask, const TextStyleRecord& style) {
    Handle record = TextObjectRecord(object);
    if (record == nullptr) return;
    if (IsStyledEdit(record)) {
        if (style.size < 1) mask = static_cast<int16_t>(mask & ~kTextStyleSize);
        // -1 is the one value below 1 that survives, so the negative case further down sets both
        // line height and ascent to exactly -1.
        if (style.lineHeight < 1 && style.lineHeight != -1) mask = static_cast<int16_t>(mask & ~kTextStyleLineHeight);
        if ((mask & 0x0F) != 0) {
            // The mask is the engine's change mode (face bits added with
            // kStyleAddFace, toggled with kStyleToggleFace); its bits 0x10
            // to 0x40 are this record's own.
            TextObjectBeginUpdate(object);
            EditSetSelectionStyle(static_cast<int16_t>(mask & ~0x70), &style, 1, record);
            TextObjectEndUpdate(object);
            if (EditFields(record)->selectionStart != 0) {
                PostUpdateFlags(object, kChangeTextOrSelection);
            } else {
                PostAllChanges(object);
            }
        }
        if ((mask & kTextStyleLineHeight) != 0 && style.lineHeight != EditFields(record)->lineHeight) {
            if (style.lineHeight < 0) {
                EditFields(record)->lineHeight = EditFields(record)->ascent = -1;
            } else {
                SetLineHeight(record, style.lineHeight);
            }
            PostAllChanges(object);
        }
        if ((mask & kTextStyleAlignment) != 0 && style.alignment != EditFields(record)->alignment) {
            EditSetAlignment(style.alignment, record);
            PostAllChanges(object);
        }
        return;
    }
    bool changed = false;
    EditRecord* r = EditFields(record);
    if ((mask & kTextStyleFont) != 0 && style.fontNumber != r->fontNumber) {
        r->fontNumber = style.fontNumber;
        EditFitLineHeightToFont(record);
        changed = true;
    }
    // Fetched again after each step that may call EditFitLineHeightToFont, so no pointer from
    // before that call is used.
    r = EditFields(record);
    if ((mask & kTextStyleFace) != 0 && style.face != r->face) {
        r->face = style.face;
        changed = true;
    }
    if ((mask & kTextStyleSize) != 0 && style.size > 0 && style.size != r->size) {
        r->size = style.size;
        EditFitLineHeightToFont(record);
        changed = true;
    }
    r = EditFields(record);
    // Must follow the font and size steps, which refit the line height and would overwrite an
    // explicit one. A height of 20 ends as 20 with ascent 15; zero or less asks for the fitted
    // height.
    if ((mask & kTextStyleLineHeight) != 0 && style.lineHeight != r->lineHeight) {
        if (style.lineHeight > 0) {
            SetLineHeight(record, style.lineHeight);
        } else {
            EditFitLineHeightToFont(record);
        }
        changed = true;
    }
    r = EditFields(record);
    if ((mask & kTextStyleAlignment) != 0 && style.alignment != r->alignment) {
        r->alignment = style.alignment;
        changed = true;
    }
    if (changed || (mask & kTextStyleColor) != 0) PostAllChanges(object);
}

// Both pointers must be valid when there is a record; without one, neither is written, so callers
// need their own starting values.
void TextObjectGetStyleRecord(ObjectHandle object, int16_t* mask, TextStyleRecord* style) {
    Handle record = TextObjectRecord(object);
    if (record == nullptr) return;
    int16_t mode = 0x0F;
    TextStyleSpec styleSpec{};
    EditStyleContinuity(&mode, &styleSpec, record);
    style->fontNumber = styleSpec.fontNumber;
    style->face = styleSpec.face;
    style->size = styleSpec.size;
    style->alignment = EditFields(record)->alignment;
    style->lineHeight = EditLineHeight(0, record);
    *mask = kTextStyleFont | kTextStyleFace | kTextStyleSize | kTextStyleAlignment;
    if (IsStyledEdit(record)) {
        style->color = styleSpec.color;
        *mask = static_cast<int16_t>(*mask | kTextStyleColor);
    }
}

// True means the frame reported that it revealed the point; false leaves scrolling to the field.
// The below flag matters only when no point is given and the caret's line is used.
bool ScrollWindowToCaretLine(ObjectHandle field, const CoordPoint* point, bool below) {
    ObjectHandle frame = CurrentCardFrame();
    if (!IsLiveObject(frame) || Send(field, msgGetDragScrollsWindow) == 0) return false;
    const CoordRect fieldRect = BoundsOf(field);
    CoordRect visible{0, 0, 0, 0};
    Send(frame, msgGetVisibleContentRect, &visible);
    // A field that already lies wholly inside the visible content gives the window nothing to
    // reveal.
    if (fieldRect.top >= visible.top && fieldRect.bottom <= visible.bottom) return false;
    ObjectHandle activeView = IsKindOf(frame, kFrameClassCode) ? FrameOf(frame)->activeView : nullptr;
    if (point != nullptr) {
        CoordPoint shown = *point;
        return Send(frame, msgRevealViewPoint, &shown, activeView) != 0;
    }
    Handle record = TextObjectRecord(field);
    if (record == nullptr) return false;
    int16_t line = EditLineOfOffset(EditFields(record)->selectionStart, record);
    if (below) ++line;
    CoordPoint shown{static_cast<int16_t>(fieldRect.top + EditHeightOfLines(0, line, record)), fieldRect.left};
    // A target below the end of the text is refused, as when below steps past the last line.
    if (shown.v > fieldRect.top + EditTextHeight(record)) return false;
    return Send(frame, msgRevealViewPoint, &shown, activeView) != 0;
}

void FieldDragHook(CoordPoint* point, Handle record) {
    ObjectHandle object = TrackedTextObject();
    if (!IsLiveObject(object)) return;
    GraphicsPort* saved = CurrentPort();
    // The update is ended for the length of the hook and begun again at its end. The return for a
    // dead object comes before this, so the pair stays balanced.
    TextObjectEndUpdate(object);
    // The view chain answers the pointer's place in the asker's coordinates.
    Send(object, msgGetMouseLocation, point);
    bool scrolledWindow = false;
    ObjectHandle frame = CurrentCardFrame();
    if (IsKindOf(object, kStyledTextFieldClassCode) && IsLiveObject(frame)) {
        // The conversion works on a copy, because the view rectangle tests further down need the
        // point in the field's own coordinates.
        CoordPoint content = *point;
        Send(frame, msgViewPointToContent, &content);
        const CoordRect frameBounds = BoundsOf(frame);
        if (content.v < frameBounds.top) {
            scrolledWindow = ScrollWindowToCaretLine(object, point, false);
        } else if (content.v >= frameBounds.bottom) {
            scrolledWindow = ScrollWindowToCaretLine(object, point, true);
        }
    }
    if (!scrolledWindow) {
        const uint16_t flags = TextFlagsOf(object);
        if ((flags & kTextOptionNoDragVertical) == 0) {
            // Top and left are inside the view, bottom and right are outside: for a view from 20
            // to 120, v = 19 scrolls up, 119 does nothing and 120 scrolls down. The axes are
            // tested separately, so a corner drag can scroll both.
            if (point->v < EditFields(record)->viewRect.top) {
                Send(object, msgScroll, kScrollBarVertical, kTextScrollLineUp, 1);
            } else if (point->v >= EditFields(record)->viewRect.bottom) {
                Send(object, msgScroll, kScrollBarVertical, kTextScrollLineDown, 1);
            }
        }
        if ((flags & kTextOptionNoHorizontal) == 0) {
            if (point->h < EditFields(record)->viewRect.left) {
                Send(object, msgScroll, kScrollBarHorizontal, kTextScrollLineUp, 1);
            } else if (point->h >= EditFields(record)->viewRect.right) {
                Send(object, msgScroll, kScrollBarHorizontal, kTextScrollLineDown, 1);
            }
        }
    }
    TextObjectBeginUpdate(object);
    SetCurrentPort(saved);
}
