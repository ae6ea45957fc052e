// shell/edit_records.cpp: the stand-in edit records, laid out and drawn in
// the current port with the record's font. Lines are worked out again for
// each call from a copy of the text, since measuring can allocate and move
// the record.
#include "shell/edit_records.h"

#include <vector>

#include "core/core.h"
#include "graphics/graphics.h"
#include "shell/events.h"

namespace {

constexpr uint8_t kReturn = 13;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kDelete = 127;
constexpr uint8_t kLeftArrow = 28;
constexpr uint8_t kRightArrow = 29;
constexpr uint8_t kUpArrow = 30;
constexpr uint8_t kDownArrow = 31;

// The seam's fields first, then the stand-in's own.
struct StandInRecord {
    EditRecord fields;
    int16_t textMode;
    EditClickLoopHook clickLoop;
    uint8_t caretShown;   // the caret is drawn now
    uint32_t caretTicks;  // when the caret last changed
};

// The caret blinks at this many ticks.
constexpr uint32_t kCaretBlinkTicks = 32;

// Record and Own look at the same block, which works because fields is the first member of
// StandInRecord. Either pointer is good only until the block moves, so fetch it again after
// anything that may allocate.
EditRecord* Record(Handle record) { return static_cast<EditRecord*>(HandleData(record)); }
StandInRecord* Own(Handle record) { return static_cast<StandInRecord*>(HandleData(record)); }

std::vector<uint8_t> TextOf(Handle record) {
    const EditRecord* r = Record(record);
    const auto* bytes = static_cast<const uint8_t*>(HandleData(r->text));
    return std::vector<uint8_t>(bytes, bytes + r->textLength);
}

// The port's text settings become the record's for the length of a scope.
class RecordFont {
public:
    // The port's own settings are saved first and put back by the destructor, so the same port
    // must be current at both ends of the scope. The metrics are read while the font is selected
    // and stay usable afterwards.
    explicit RecordFont(Handle record) {
        GraphicsPort* port = CurrentPort();
        font_ = port->textFont, face_ = port->textFace, size_ = port->textSize, mode_ = port->textMode;
        const EditRecord* r = Record(record);
        SetPortFontNumber(0, r->fontNumber);
        SetPortFontFace(0, r->face);
        SetPortFontSize(0, r->size);
        SetPortTextMode(Own(record)->textMode);
        SelectPortFont();
        GetPortFontMetrics(&metrics);
        DeselectPortFont();
    }
    ~RecordFont() {
        SetPortFontNumber(0, font_);
        SetPortFontFace(0, face_);
        SetPortFontSize(0, size_);
        SetPortTextMode(mode_);
    }
    RecordFont(const RecordFont&) = delete;
    RecordFont& operator=(const RecordFont&) = delete;
    int16_t LineHeight() const { return static_cast<int16_t>(metrics.ascent + metrics.descent + metrics.leading); }
    PortFontMetrics metrics{};

private:
    int16_t font_, size_, mode_;
    uint8_t face_;
};

// A lead byte that ends the text counts as one byte, so a step never leaves the text.
int16_t CharBytes(const std::vector<uint8_t>& text, int32_t at) {
    return IsDbcsLeadByte(text[at]) && at + 1 < static_cast<int32_t>(text.size()) ? 2 : 1;
}

int16_t Width(const std::vector<uint8_t>& text, int32_t start, int32_t end) {
    if (end <= start) return 0;
    return TextRunWidth(text.data(), static_cast<int16_t>(start), static_cast<int16_t>(end - start));
}

// Offsets where lines start, and the text's length last.
std::vector<int32_t> LineStarts(Handle record, const std::vector<uint8_t>& text) {
    const EditRecord r = *Record(record);
    int32_t limit = r.destinationRect.right - r.destinationRect.left;
    auto length = static_cast<int32_t>(text.size());
    // "ab", a return and "c" give {0, 3, 4}: a line is the span between two neighbours, its return
    // included. Empty text leaves {0}, which is no line at all, and callers must allow for that.
    std::vector<int32_t> starts{0};
    int32_t lineStart = 0;
    int32_t lastBreak = -1;
    int32_t at = 0;
    while (at < length) {
        if (text[at] == kReturn) {
            ++at;
            starts.push_back(lineStart = at);
            lastBreak = -1;
            continue;
        }
        int16_t step = CharBytes(text, at);
        // The test at > lineStart lets each line take at least one character, however narrow the
        // rectangle; without it the loop would not advance.
        if (r.noWrap != kEditNoWrap && at > lineStart && Width(text, lineStart, at + step) > limit) {
            // The line breaks after its last blank, or before the character that does not fit if
            // it has none. Going back to the blank means the characters after it are measured
            // again on the new line.
            at = lastBreak > lineStart ? lastBreak : at;
            starts.push_back(lineStart = at);
            lastBreak = -1;
            continue;
        }
        at += step;
        if (text[at - 1] == ' ') lastBreak = at;
    }
    if (starts.back() != length) starts.push_back(length);
    return starts;
}

// An offset where a line starts belongs to that line, also at a wrap. The text's end belongs to
// the last line, and empty text answers 0.
int32_t LineOf(const std::vector<int32_t>& starts, int32_t offset) {
    int32_t lines = static_cast<int32_t>(starts.size()) - 1;
    for (int32_t line = 0; line < lines; ++line) {
        if (offset < starts[line + 1]) return line;
    }
    return lines > 0 ? lines - 1 : 0;
}

// The end of a line's visible text: before its return.
int32_t LineTextEnd(const std::vector<uint8_t>& text, const std::vector<int32_t>& starts, int32_t line) {
    int32_t end = starts[line + 1];
    if (end > starts[line] && text[end - 1] == kReturn) --end;
    return end;
}

struct Place {
    int32_t line;
    int16_t h;
};

Place PlaceOf(Handle record, const std::vector<uint8_t>& text, const std::vector<int32_t>& starts, int32_t offset) {
    int32_t line = LineOf(starts, offset);
    // An offset just after a return begins the next line.
    if (offset > 0 && offset == static_cast<int32_t>(text.size()) && text[offset - 1] == kReturn) ++line;
    // After a final return the line lies one past the last in starts, so there is no start to
    // read. Taking the offset itself gives width 0 and the left edge; the same holds for empty
    // text.
    int32_t start = line < static_cast<int32_t>(starts.size()) - 1 ? starts[line] : offset;
    return {line, static_cast<int16_t>(Record(record)->destinationRect.left + Width(text, start, offset))};
}

int32_t OffsetAt(Handle record, const std::vector<uint8_t>& text, const std::vector<int32_t>& starts,
                 int16_t lineHeight, CoordPoint point) {
    const EditRecord r = *Record(record);
    int32_t lines = static_cast<int32_t>(starts.size()) - 1;
    if (lines <= 0) return 0;
    int32_t line = lineHeight > 0 ? (point.v - r.destinationRect.top) / lineHeight : 0;
    if (point.v < r.destinationRect.top) line = 0;
    if (line >= lines) line = lines - 1;
    // The return is left out, so a point right of the text gives the offset before the return and
    // not the start of the next line.
    int32_t end = LineTextEnd(text, starts, line);
    int32_t at = starts[line];
    while (at < end) {
        int16_t step = CharBytes(text, at);
        // A character is split at its middle: if it spans 10 to 18 from the left edge, a point at
        // 13 gives the offset before it and one at 14 the offset after it.
        int32_t middle = r.destinationRect.left + (Width(text, starts[line], at) + Width(text, starts[line], at + step)) / 2;
        if (point.h < middle) break;
        at += step;
    }
    return at;
}

// The selection shown or hidden: inverting twice puts the pixels back.
void InvertSelection(Handle record) {
    std::vector<uint8_t> text = TextOf(record);
    RecordFont font(record);
    std::vector<int32_t> starts = LineStarts(record, text);
    const EditRecord r = *Record(record);
    int16_t lineHeight = font.LineHeight();
    // Both ends are turned into a line and a place across. The first band starts at from.h and the
    // last ends at to.h; lines between run from the destination's left to the view's right.
    Place from = PlaceOf(record, text, starts, r.selectionStart);
    Place to = PlaceOf(record, text, starts, r.selectionEnd);
    PushClipRect(r.viewRect);
    for (int32_t line = from.line; line <= to.line; ++line) {
        auto top = static_cast<int16_t>(r.destinationRect.top + line * lineHeight);
        CoordRect band{top, line == from.line ? from.h : r.destinationRect.left, static_cast<int16_t>(top + lineHeight),
                       line == to.line ? to.h : r.viewRect.right};
        // An empty selection would make a band of no width; one unit makes it the caret.
        if (r.selectionStart == r.selectionEnd) band.right = static_cast<int16_t>(band.left + 1);
        RectInvert(&band);
    }
    PopClip();
}

// Inverts without asking whether the selection is already shown, so a second call in a row takes
// it off the screen again. The caret's fields are set before InvertSelection, which may move the
// record.
void ShowSelection(Handle record) {
    StandInRecord* own = Own(record);
    EditRecord* r = &own->fields;
    if (r->selectionStart == r->selectionEnd) {
        own->caretShown = 1;
        own->caretTicks = CurrentTicks();
    }
    InvertSelection(record);
}

void HideSelection(Handle record) {
    StandInRecord* own = Own(record);
    EditRecord* r = &own->fields;
    if (r->selectionStart == r->selectionEnd) {
        // A caret in the dark half of its blink is already off the screen, and inverting would
        // draw it. A range has no such flag, so callers hide one only while it is shown.
        if (own->caretShown == 0) return;
        own->caretShown = 0;
    }
    InvertSelection(record);
}

// Changes the text and the selection but draws nothing; the caller hides the selection before and
// redraws after. A count of 0 deletes the range, and the caret ends up behind the inserted bytes.
void ReplaceSelection(Handle record, const uint8_t* bytes, int32_t count) {
    EditRecord* r = Record(record);
    int32_t start = r->selectionStart;
    ReplaceInHandle(r->text, start, r->selectionEnd - start, count, bytes);
    // Changing the size of the text may move the record, so the pointer is fetched again.
    r = Record(record);
    r->textLength = static_cast<int16_t>(HandleSize(r->text));
    r->selectionStart = r->selectionEnd = static_cast<int16_t>(start + count);
}

// Scans from the start of the text, because a byte looked at alone does not tell whether it is the
// second half of a character. Offset 0 answers 0.
int32_t PreviousCharStart(const std::vector<uint8_t>& text, int32_t offset) {
    int32_t at = 0;
    int32_t previous = 0;
    while (at < offset) {
        previous = at;
        at += CharBytes(text, at);
    }
    return previous;
}

int32_t NextCharEnd(const std::vector<uint8_t>& text, int32_t offset) {
    if (offset >= static_cast<int32_t>(text.size())) return offset;
    return offset + CharBytes(text, offset);
}

// A caret moved a line up or down keeps its place across as well as it can.
int32_t OffsetOnLine(Handle record, int32_t offset, int32_t lineDelta) {
    std::vector<uint8_t> text = TextOf(record);
    RecordFont font(record);
    std::vector<int32_t> starts = LineStarts(record, text);
    Place place = PlaceOf(record, text, starts, offset);
    int32_t line = place.line + lineDelta;
    int32_t lines = static_cast<int32_t>(starts.size()) - 1;
    // Up from the first line goes to the start of the text, and down from the last one to its end.
    if (line < 0) return 0;
    if (line >= lines) return static_cast<int32_t>(text.size());
    const EditRecord r = *Record(record);
    // The point lies on the top edge of the wanted line, so the division in OffsetAt gives back
    // exactly that line.
    CoordPoint point{static_cast<int16_t>(r.destinationRect.top + line * font.LineHeight()), place.h};
    return OffsetAt(record, text, starts, font.LineHeight(), point);
}


// The record owns its text handle, and neither is left behind if the other cannot be made. Cleared
// memory makes a new record empty, inactive and without a click-loop hook; its font settings are
// those of the current port.
Handle StandInNewRecord(const CoordRect* destination, const CoordRect* view) {
    Handle text = AllocateClearedHandle(0);
    if (text == nullptr) return nullptr;
    Handle record = AllocateClearedHandle(static_cast<int32_t>(sizeof(StandInRecord)));
    if (record == nullptr) {
        FreeHandle(text);
        return nullptr;
    }
    EditRecord* r = Record(record);
    GraphicsPort* port = CurrentPort();
    r->destinationRect = *destination;
    r->viewRect = *view;
    r->text = text;
    r->fontNumber = port->textFont;
    r->face = port->textFace;
    Own(record)->textMode = port->textMode;
    r->size = port->textSize;
    return record;
}

void StandInDispose(Handle record) {
    if (record == nullptr) return;
    // The text goes first, since its handle is reached through the record.
    FreeHandle(Record(record)->text);
    FreeHandle(record);
}

void StandInSetText(const uint8_t* text, int32_t length, Handle record) {
    if (length < 0) length = 0;
    if (length > INT16_MAX) length = INT16_MAX;
    // On failure the old length and selection stay, matching the old text. On success the caret
    // goes to the end; nothing is drawn here.
    if (SetHandleBytes(text, Record(record)->text, length) != kNoError) return;
    EditRecord* r = Record(record);
    r->textLength = static_cast<int16_t>(length);
    r->selectionStart = r->selectionEnd = static_cast<int16_t>(length);
}

void StandInSetSelection(int32_t start, int32_t end, Handle record) {
    std::vector<uint8_t> text = TextOf(record);
    auto length = static_cast<int32_t>(text.size());
    auto clamp = [&](int32_t offset) {
        if (offset < 0) offset = 0;
        if (offset > length) offset = length;
        // Never inside a double-byte character.
        int32_t at = 0;
        while (at < offset) {
            int32_t next = at + CharBytes(text, at);
            // With a double-byte character at 0 and 1, offset 1 becomes 0.
            if (next > offset) return at;
            at = next;
        }
        return at;
    };
    start = clamp(start);
    end = clamp(end);
    // Ends in the wrong order are not swapped but collapse to the end: 5 and 2 give a caret at 2.
    if (start > end) start = end;
    bool isActive = Record(record)->active != 0;
    // The old selection must be taken off while the record still holds its offsets, and the new
    // one shown once they are stored; otherwise the wrong pixels are inverted.
    if (isActive) HideSelection(record);
    EditRecord* r = Record(record);
    r->selectionStart = static_cast<int16_t>(start);
    r->selectionEnd = static_cast<int16_t>(end);
    if (isActive) ShowSelection(record);
}

void StandInActivate(Handle record) {
    // Showing the selection a second time would invert it away, so an active record is left alone.
    if (Record(record)->active != 0) return;
    Record(record)->active = 1;
    ShowSelection(record);
}

void StandInDeactivate(Handle record) {
    if (Record(record)->active == 0) return;
    HideSelection(record);
    Record(record)->active = 0;
}

void StandInDrawArea(const CoordRect* rect, Handle record) {
    std::vector<uint8_t> text = TextOf(record);
    const EditRecord r = *Record(record);
    CoordRect area{};
    if (!RectIntersect(*rect, r.viewRect, &area)) return;
    {
        RecordFont font(record);
        std::vector<int32_t> starts = LineStarts(record, text);
        int16_t lineHeight = font.LineHeight();
        PushClipRect(area);
        RectErase(&area);
        int32_t lines = static_cast<int32_t>(starts.size()) - 1;
        for (int32_t line = 0; line < lines; ++line) {
            int32_t top = r.destinationRect.top + line * lineHeight;
            // Lines outside the area are skipped, but top still follows from the line number, so
            // the others keep their places.
            if (top >= area.bottom || top + lineHeight <= area.top) continue;
            // The pen goes on the baseline, which is the ascent below the line's top.
            MovePenTo(PackPoint(r.destinationRect.left, static_cast<int16_t>(top + font.metrics.ascent)));
            int32_t end = LineTextEnd(text, starts, line);
            if (end > starts[line]) {
                DrawTextRun(text.data(), static_cast<int16_t>(starts[line]), static_cast<int16_t>(end - starts[line]));
            }
        }
        PopClip();
    }
    if (r.active != 0) {
        Own(record)->caretShown = 0;
        ShowSelection(record);
    }
}

void StandInScrollBy(int16_t dh, int16_t dv, Handle record) {
    // The text moves with the destination rectangle while the view stays in place; then the whole
    // view is redrawn.
    RectOffset(&Record(record)->destinationRect, dh, dv);
    // A copy, because drawing measures text and may move the record that a pointer to viewRect
    // would point into.
    CoordRect view = Record(record)->viewRect;
    StandInDrawArea(&view, record);
}

void StandInTypeKey(uint8_t character, Handle record) {
    std::vector<uint8_t> text = TextOf(record);
    const EditRecord r = *Record(record);
    switch (character) {
    case kLeftArrow:
        // With a range selected, left only collapses it to its start; a caret moves back one whole
        // character. Right does the same toward the end.
        StandInSetSelection(r.selectionStart == r.selectionEnd ? PreviousCharStart(text, r.selectionStart) : r.selectionStart,
                         r.selectionStart == r.selectionEnd ? PreviousCharStart(text, r.selectionStart) : r.selectionStart, record);
        return;
    case kRightArrow:
        StandInSetSelection(r.selectionStart == r.selectionEnd ? NextCharEnd(text, r.selectionEnd) : r.selectionEnd,
                         r.selectionStart == r.selectionEnd ? NextCharEnd(text, r.selectionEnd) : r.selectionEnd, record);
        return;
    case kUpArrow:
    case kDownArrow: {
        // Both keys count from the selection's start, so with a range selected, down goes to the
        // line below its first line.
        int32_t offset = OffsetOnLine(record, r.selectionStart, character == kUpArrow ? -1 : 1);
        StandInSetSelection(offset, offset, record);
        return;
    }
    default:
        break;
    }
    // Must come before the edit, as the pixels to invert are worked out from the old text and
    // offsets.
    if (r.active != 0) HideSelection(record);
    if (character == kBackspace || character == kDelete) {
        // A caret is first widened over the character before or after it, both bytes of a
        // double-byte one, and then deleted like a range. Backspace at the start and delete at the
        // end widen nothing and remove nothing.
        if (r.selectionStart == r.selectionEnd) {
            EditRecord* w = Record(record);
            if (character == kBackspace) {
                w->selectionStart = static_cast<int16_t>(PreviousCharStart(text, r.selectionStart));
            } else {
                w->selectionEnd = static_cast<int16_t>(NextCharEnd(text, r.selectionEnd));
            }
        }
        ReplaceSelection(record, nullptr, 0);
    } else if (r.textLength < INT16_MAX) {
        ReplaceSelection(record, &character, 1);
    }
    CoordRect view = Record(record)->viewRect;
    uint8_t wasActive = Record(record)->active;
    // StandInDrawArea shows the selection of an active record. Clearing active for the redraw
    // leaves that to the single call below; done twice, the caret would be inverted away.
    Record(record)->active = 0;
    StandInDrawArea(&view, record);
    Record(record)->active = wasActive;
    if (wasActive != 0) ShowSelection(record);
}

void StandInTrackClick(CoordPoint point, uint8_t extend, Handle record) {
    // -1 means no anchor yet: the first pass takes the offset under the press. When extending, the
    // selection's start stays fixed instead.
    int16_t anchor = extend != 0 ? Record(record)->selectionStart : -1;
    CoordPoint at = point;
    do {
        // Text and lines are worked out afresh on each pass, so a hook that scrolls the record is
        // taken into account by the next one.
        std::vector<uint8_t> text = TextOf(record);
        int32_t offset = 0;
        {
            RecordFont font(record);
            std::vector<int32_t> starts = LineStarts(record, text);
            offset = OffsetAt(record, text, starts, font.LineHeight(), at);
        }
        if (anchor < 0) anchor = static_cast<int16_t>(offset);
        // The ends are put in order because StandInSetSelection would collapse them otherwise:
        // dragging back from 8 to 3 selects 3 to 8.
        int32_t start = anchor < offset ? anchor : offset;
        int32_t end = anchor < offset ? offset : anchor;
        const EditRecord r = *Record(record);
        // An unchanged selection is not set again, which spares hiding and showing it on each
        // pass.
        if (r.selectionStart != start || r.selectionEnd != end) StandInSetSelection(start, end, record);
        // Asked after the selection is set, so a press already released still places the caret.
        if (!PointerButtonHeld()) break;
        ReadPointerLocation(&at);
        auto hook = Own(record)->clickLoop;
        if (hook != nullptr) hook(&at, record);
    } while (true);
}

void StandInSetClickLoopHook(EditClickLoopHook hook, Handle record) {
    Own(record)->clickLoop = hook;
}

void StandInBlinkCaret(Handle record) {
    const StandInRecord r = *Own(record);
    if (r.fields.active == 0 || r.fields.selectionStart != r.fields.selectionEnd) return;
    if (CurrentTicks() - r.caretTicks < kCaretBlinkTicks) return;
    // Inverting switches the caret either way, so the flag is simply flipped afterwards, on a
    // pointer fetched anew.
    InvertSelection(record);
    StandInRecord* w = Own(record);
    w->caretShown = w->caretShown != 0 ? 0 : 1;
    w->caretTicks = CurrentTicks();
}

void StandInDrawTextInRect(const uint8_t* text, int32_t length, const CoordRect* where, int16_t alignment) {
    const CoordRect& rect = *where;
    if (length < 0) length = 0;
    if (length > INT16_MAX) length = INT16_MAX;
    PortFontMetrics metrics{};
    SelectPortFont();
    GetPortFontMetrics(&metrics);
    DeselectPortFont();
    int16_t lineHeight = static_cast<int16_t>(metrics.ascent + metrics.descent + metrics.leading);
    bool hasReturn = FindByte(text, kReturn, length) >= 0;
    int16_t width = length > 0 ? TextRunWidth(text, 0, static_cast<int16_t>(length)) : 0;
    CoordRect area = rect;
    // Text without a return that fits across is drawn directly as one line; other text goes
    // through a temporary record, which breaks it into lines from the left edge.
    if (!hasReturn && width <= rect.right - rect.left) {
        RectErase(&area);
        int16_t h = rect.left;
        // In a rectangle from 100 to 200 a width of 40 leaves 60 over, so the text starts at 130.
        if (alignment == kTextAlignCentre) h = static_cast<int16_t>(rect.left + (rect.right - rect.left - width) / 2);
        if (alignment == kTextAlignRight) h = static_cast<int16_t>(rect.right - width);
        PushClipRect(rect);
        MovePenTo(PackPoint(h, static_cast<int16_t>(rect.top + metrics.ascent)));
        if (length > 0) DrawTextRun(text, 0, static_cast<int16_t>(length));
        PopClip();
        return;
    }
    Handle record = StandInNewRecord(&rect, &rect);
    if (record == nullptr) return;
    // With room for less than two lines, wrapping would push the overflow out of sight; unwrapped,
    // the line is cut at the rectangle's edge instead. Returns still start new lines.
    if (rect.bottom - rect.top < 2 * lineHeight) Record(record)->noWrap = kEditNoWrap;
    StandInSetText(text, length, record);
    StandInDrawArea(&rect, record);
    StandInDispose(record);
}

}  // namespace

void InstallEditRecordStandIn() {
    TextServices services{};
    services.newEditRecord = StandInNewRecord;
    services.disposeEditRecord = StandInDispose;
    services.editSetText = StandInSetText;
    services.editSetSelection = StandInSetSelection;
    services.editActivate = StandInActivate;
    services.editDeactivate = StandInDeactivate;
    services.editDrawArea = StandInDrawArea;
    services.editScrollBy = StandInScrollBy;
    services.editTypeKey = StandInTypeKey;
    services.editTrackClick = StandInTrackClick;
    services.editSetClickLoopHook = StandInSetClickLoopHook;
    services.editBlinkCaret = StandInBlinkCaret;
    services.drawTextInRect = StandInDrawTextInRect;
    InstallTextServices(services);
}
