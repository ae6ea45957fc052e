// text/text_drawing.cpp: an edit record's lines drawn over an area, the
// selection's whole-height bands and the caret toggled on the pixels (never
// by drawing text again, so showing and hiding are one operation), the
// blink, activation, scrolling, deferred drawing, and texts drawn in a
// rectangle.
#include <algorithm>

#include "graphics/ports/device_mapping.h"
#include "graphics/drawing/drawing.h"
#include "graphics/ports/geometry.h"
#include "graphics/ports/port.h"
#include "graphics/ports/region.h"
#include "shell/events/events.h"
#include "text/text_internal.h"

namespace {

// The time between two toggles, so a full cycle of shown and hidden takes twice this.
constexpr uint32_t kBlinkTicks = 32;

// Answers the horizontal distance from the line's origin; callers add the destination's left edge.
// It measures text, so it needs the port bracket.
int16_t PositionInLine(uint16_t offset, int16_t line, Handle record) {
    return EditWalkLine(kWalkPosition, static_cast<int16_t>(offset), line, record);
}

// The band of lines [la, lb) between left and right, toggled.
void ToggleBand(int16_t la, int16_t lb, int16_t left, int16_t right, Handle record) {
    const EditRecord* r = EditFields(record);
    CoordRect band{};
    band.top = static_cast<int16_t>(r->destinationRect.top + EditHeightOfLines(0, la, record));
    band.bottom = static_cast<int16_t>(band.top + EditHeightOfLines(la, lb, record));
    band.left = left;
    band.right = right;
    r = EditFields(record);
    if (!RectIntersect(band, r->viewRect, &band)) return;
    if ((r->editFlags & kEditFlagDeferred) != 0) EditAccumulateUpdate(&band, record);
    else if ((r->editFlags & kEditFlagInvert) != 0) RectInvert(&band);
    else RectHilite(&band);
}

}  // namespace

void EditAccumulateUpdate(const CoordRect* area, Handle record) {
    if (RectIsEmpty(*area)) return;
    EditRecord* r = EditFields(record);
    // The first area is taken as it is, without being joined to an empty rectangle. Later ones
    // widen it to the rectangle around both, which may cover pixels that neither asked for.
    if (RectIsEmpty(r->updateRect)) r->updateRect = *area;
    else RectUnion(r->updateRect, *area, &r->updateRect);
}

void EditHiliteRange(uint16_t a, uint16_t b, Handle record) {
    if (a >= b) return;
    int16_t la = EditLineOfOffset(a, record);
    int16_t lb = EditLineOfOffset(b, record);
    const EditRecord* r = EditFields(record);
    // The caret occupies the one column at the text position; the band begins one pixel further
    // right.
    const int16_t origin = static_cast<int16_t>(r->destinationRect.left + 1);
    int16_t left = r->viewRect.left;
    int16_t right = r->viewRect.right;
    // The range stays in one line, or ends exactly where the next line starts. In the second case
    // the band reaches the view's right edge instead of stopping at the last character.
    if (la == lb || b == EditLineStart(static_cast<int16_t>(la + 1), record)) {
        if (a > EditLineStart(la, record)) left = static_cast<int16_t>(origin + PositionInLine(a, la, record));
        if (la == lb) right = static_cast<int16_t>(origin + PositionInLine(b, la, record));
        lb = static_cast<int16_t>(la + 1);
    } else {
        if (a > EditLineStart(la, record)) {
            // This call ends at the start of the next line, so it takes the single-line branch
            // above and goes no deeper.
            EditHiliteRange(a, EditLineStart(static_cast<int16_t>(la + 1), record), record);
            ++la;
        }
        if (b > EditLineStart(lb, record)) EditHiliteRange(EditLineStart(lb, record), b, record);
        // Nothing is left between the partial lines. With lines starting at 0 and 10, the range 4
        // to 15 is already complete here.
        if (la == lb) return;
    }
    ToggleBand(la, lb, left, right, record);
}

int16_t EditCaretRect(CoordRect* out, uint16_t offset, bool atLineStart, Handle record) {
    int16_t line = EditLineOfOffset(offset, record);
    const EditRecord* r = EditFields(record);
    offset = std::min(offset, r->textLength);
    if (line > 0 && offset == EditLineStart(line, record) && EditTextBytes(record)[offset - 1] != kReturnByte &&
        !atLineStart) {
        --line;
    }
    r = EditFields(record);
    out->top = static_cast<int16_t>(r->destinationRect.top + EditHeightOfLines(0, line, record));
    out->bottom = static_cast<int16_t>(out->top + EditLineHeight(line, record));
    out->left = static_cast<int16_t>(EditFields(record)->destinationRect.left + PositionInLine(offset, line, record));
    out->right = static_cast<int16_t>(out->left + 1);
    return line;
}

// Does nothing unless the record is active, the selection is empty and caretShown is set. Code
// that hides the caret must therefore call this before it clears those fields, and code that shows
// it must call it after setting them.
void EditToggleCaret(Handle record) {
    const EditRecord* r = EditFields(record);
    if (r->active == 0 || r->selectionStart != r->selectionEnd || r->caretShown == 0) return;
    CoordRect caret{};
    EditCaretRect(&caret, r->selectionStart, EditFields(record)->caretAtLineStart != 0, record);
    if ((EditFields(record)->editFlags & kEditFlagDeferred) != 0) EditAccumulateUpdate(&caret, record);
    else RectInvert(&caret);
}

namespace engine {

void EditDrawArea(const CoordRect* area, Handle record) {
    CoordRect drawn{};
    if (!RectIntersect(*area, EditFields(record)->viewRect, &drawn)) return;
    if ((EditFields(record)->editFlags & kEditFlagDeferred) != 0) {
        EditAccumulateUpdate(&drawn, record);
        return;
    }
    EditPortState state{};
    EnterEditPort(&state, true, record);
    if ((EditFields(record)->editFlags & kEditFlagNoErase) == 0) RectErase(&drawn);
    // Copied, since the calls below may move the record's memory.
    const CoordRect destination = EditFields(record)->destinationRect;
    RectOffset(&drawn, static_cast<int16_t>(-destination.left), static_cast<int16_t>(-destination.top));
    int16_t line = std::max<int16_t>(EditLineAtHeight(drawn.top, record), 0);
    int32_t y = EditHeightOfLines(0, line, record);
    const int16_t count = EditLineCount(record);
    while (y < drawn.bottom && line < count) {
        // Sets the baseline: the line's top plus its own ascent, which may differ from line to
        // line. The horizontal position is passed as 0 here.
        MovePenTo(PackPoint(0, static_cast<int16_t>(destination.top + y + EditLineAscent(line, record))));
        EditWalkLine(kWalkDraw, 0, line, record);
        y += EditLineHeight(line, record);
        ++line;
    }
    const EditRecord* r = EditFields(record);
    if (r->active != 0) {
        EditHiliteRange(r->selectionStart, r->selectionEnd, record);
        EditToggleCaret(record);
    }
    LeaveEditPort(&state);
}

void EditBlinkCaret(Handle record) {
    EditRecord* r = EditFields(record);
    if (r->active == 0 || r->selectionStart != r->selectionEnd) return;
    const uint32_t now = CurrentTicks();
    const bool isActive = IsPlayerActive();
    // The signed difference still works when the tick counter wraps: now 5 and due 0xFFFFFFF0
    // gives 21, so the blink is due.
    const bool isDue = static_cast<int32_t>(now - r->nextBlinkTime) >= 0 && isActive;
    // When the player is no longer active, a shown caret is hidden at once without waiting for its
    // time, and a hidden one stays hidden.
    if (!isDue && !(r->caretShown != 0 && !isActive)) return;
    // Counted from now and not from the missed time, so a late call doesn't set off a burst of
    // blinks.
    r->nextBlinkTime = now + kBlinkTicks;
    EditPortState state{};
    EnterEditPort(&state, true, record);
    // Toggling acts only on a shown caret: a shown one goes, a hidden one comes.
    EditToggleCaret(record);
    EditFields(record)->caretShown ^= 1;
    EditToggleCaret(record);
    LeaveEditPort(&state);
}

void EditActivate(Handle record) {
    // A second activation must stop here, because toggling the highlight again would remove it.
    if (EditFields(record)->active != 0) return;
    EditPortState state{};
    EnterEditPort(&state, true, record);
    EditRecord* r = EditFields(record);
    r->movingEndIsStart = 1;
    r->lastMoveExtended = 0;
    r->active = 1;
    // The caret starts hidden and appears with the next blink that is due.
    r->caretShown = 0;
    EditHiliteRange(r->selectionStart, r->selectionEnd, record);
    LeaveEditPort(&state);
}

void EditDeactivate(Handle record) {
    if (EditFields(record)->active == 0) return;
    EditPortState state{};
    EnterEditPort(&state, true, record);
    if (EditFields(record)->caretShown != 0) {
        // Must run while active and caretShown are still set; otherwise the toggle does nothing
        // and the caret's pixels stay behind.
        EditToggleCaret(record);
        EditFields(record)->caretShown = 0;
    }
    EditFields(record)->active = 0;
    const EditRecord* r = EditFields(record);
    // The same toggle that put the highlight up on activation now takes it off.
    EditHiliteRange(r->selectionStart, r->selectionEnd, record);
    EditRecord* w = EditFields(record);
    w->movingEndIsStart = 1;
    w->lastMoveExtended = 0;
    LeaveEditPort(&state);
}

void EditScrollBy(int16_t dh, int16_t dv, Handle record) {
    if (dh == 0 && dv == 0) return;
    RectOffset(&EditFields(record)->destinationRect, dh, dv);
    // The pixels move even while drawing is deferred.
    EditRecord* r = EditFields(record);
    const uint8_t flags = r->editFlags;
    // The flag is cleared only while the port is entered and is put back right after, so the final
    // EditDrawArea still defers the text of the uncovered part.
    r->editFlags = static_cast<uint8_t>(flags & ~kEditFlagDeferred);
    EditPortState state{};
    EnterEditPort(&state, true, record);
    EditFields(record)->editFlags = flags;
    Handle region = RegionNew();
    RectScrollPixels(EditFields(record)->viewRect, PackPoint(dh, dv), region);
    // Only the bounds are kept. A move in both directions uncovers an L shape, whose bounds can be
    // the whole view.
    const CoordRect uncovered = RegionBounds(region);
    RegionDispose(region);
    LeaveEditPort(&state);
    // Comes after LeaveEditPort because EditDrawArea opens a port bracket of its own.
    engine::EditDrawArea(&uncovered, record);
}

void DrawTextInRect(const uint8_t* text, int32_t length, const CoordRect* rect, int16_t alignment) {
    if (length < 0) return;
    // The cap also keeps the length within the int16_t that the width and draw calls take.
    length = std::min<int32_t>(length, kMaxEditTextLength);
    // A plain byte search is enough: the second byte of a Shift-JIS character is never as low as
    // the return byte.
    const bool hasReturn = std::find(text, text + length, kReturnByte) != text + length;
    if (!hasReturn) {
        const int16_t width = TextRunWidth(text, 0, static_cast<int16_t>(length));
        // One pixel is kept free at the left. In a rectangle from 0 to 100, a text 60 wide leaves
        // 39: right-aligned it starts at 40 and ends at 100, centred it starts at 20. A negative
        // slack means the text doesn't fit on one line and goes through a record instead.
        int16_t slack = static_cast<int16_t>(rect->right - width - rect->left - 1);
        if (slack >= 0) {
            CoordRect erased = *rect;
            RectErase(&erased);
            if (length == 0) return;
            if (alignment == kTextAlignCentre) slack = static_cast<int16_t>(slack / 2);
            else if (alignment != kTextAlignRight) slack = 0;
            PortFontMetrics metrics{};
            GetPortFontMetrics(&metrics);
            MovePenTo(PackPoint(static_cast<int16_t>(rect->left + slack + 1),
                                static_cast<int16_t>(rect->top + metrics.ascent)));
            DrawTextRun(text, 0, static_cast<int16_t>(length));
            return;
        }
    }
    // A temporary record breaks and aligns the longer texts. It is disposed of below, and nothing
    // is drawn if it can't be made.
    Handle record = engine::NewEditRecord(rect, rect);
    if (record == nullptr) return;
    EditSetAlignment(alignment, record);
    engine::EditSetText(text, length, record);
    int16_t lineHeight = 0;
    GetPortLineMetrics(&lineHeight, nullptr, nullptr);
    // There is no room for two full lines, for example 30 high with lines of 16, so the record is
    // marked as not wrapping.
    if (rect->bottom - rect->top < 2 * lineHeight) EditFields(record)->noWrap = kEditNoWrap;
    engine::EditDrawArea(rect, record);
    engine::DisposeEditRecord(record);
}

}  // namespace engine

// Scrolls by the wanted amount but keeps the text within its range. With 40 scrolled off the top,
// room for 60 and dv -30, the wanted 70 is cut to 60 and the text moves by -20. A position already
// past the range is pulled back even when dh and dv are 0.
void EditPinScroll(int16_t dh, int16_t dv, Handle record) {
    const EditRecord* r = EditFields(record);
    const int32_t h = r->viewRect.left - r->destinationRect.left;
    const int32_t v = r->viewRect.top - r->destinationRect.top;
    const int32_t widthRoom = (r->destinationRect.right - r->destinationRect.left) - (r->viewRect.right - r->viewRect.left);
    const int32_t heightRoom = std::max<int32_t>(EditHeightOfLines(0, EditMaxFirstLine(record), record), 0);
    // Text narrower than the view gives a negative room; raising it to 0 keeps the clamp's bounds
    // in order and the text at the left edge.
    const int32_t wantedH = std::clamp<int32_t>(h - dh, 0, std::max<int32_t>(widthRoom, 0));
    const int32_t wantedV = std::clamp<int32_t>(v - dv, 0, heightRoom);
    engine::EditScrollBy(static_cast<int16_t>(h - wantedH), static_cast<int16_t>(v - wantedV), record);
}

void EditAutoScroll(Handle record) {
    if ((EditFields(record)->editFlags & kEditFlagAutoScroll) == 0) return;
    const int16_t target = EditScrollOffsetFor(kEditScrollOtherEnd, 0, record);
    const EditRecord* r = EditFields(record);
    // Moves the destination's top to the view's top less the target. With the view at 10, the
    // destination at -20 and a target of 48, the move is -18 and the new top -38. If it is already
    // there the move is 0 and EditScrollBy returns at once.
    engine::EditScrollBy(0, static_cast<int16_t>(r->viewRect.top - target - r->destinationRect.top), record);
}
