// text/line_layout.cpp: the line starts laid out lazily and incrementally,
// the line metrics of styled records, and the line and scroll queries.
#include <algorithm>
#include <vector>

#include "core/sjis/sjis_text.h"
#include "text/text_internal.h"

namespace {

// The height sums of the queries stop here.
int16_t CappedHeight(int32_t height) { return static_cast<int16_t>(std::min<int32_t>(height, kMaxEditHeight)); }

// A laid-out styled line's metrics from the runs over [start, end): the run
// holding its start and every run starting before its end.
LineMetricsEntry MetricsOfRange(uint16_t start, uint16_t end, Handle record) {
    // Relies on the runs being sorted by start. The loop takes the first run whatever its length,
    // so an empty range still gets metrics.
    int16_t run = EditRunAtOffset(start, nullptr, nullptr, record);
    const EditStyleRecord* style = StyleRecordOf(record);
    const StyleEntry* entries = StyleEntriesOf(record);
    int16_t ascent = 0;
    int16_t rest = 0;
    for (;; ++run) {
        const TextStyle& s = entries[style->runs[run].styleIndex].style;
        // Ascent and the rest of the height are maximised apart, since all runs share a baseline.
        // Ascent 12 of height 16 beside ascent 10 of height 18 gives ascent 12 and height 12 + 8 =
        // 20, taller than either.
        ascent = std::max(ascent, s.ascent);
        rest = std::max<int16_t>(rest, static_cast<int16_t>(s.lineHeight - s.ascent));
        if (run + 1 >= style->runCount || style->runs[run + 1].start >= end) break;
    }
    return LineMetricsEntry{static_cast<int16_t>(ascent + rest), ascent, 0};
}

// The active and the other end of the selection, as the last caret-key
// move left them.
uint16_t ActiveEnd(const EditRecord* r) {
    // Unless the last move extended the selection by its end, the start counts as active.
    return r->lastMoveExtended != 0 && r->movingEndIsStart == 0 ? r->selectionEnd : r->selectionStart;
}
uint16_t OtherEnd(const EditRecord* r) {
    return r->lastMoveExtended != 0 && r->movingEndIsStart != 0 ? r->selectionStart : r->selectionEnd;
}

int16_t LineTop(int16_t line, Handle record) { return EditHeightOfLines(0, line, record); }
int16_t LineBottom(int16_t line, Handle record) {
    return CappedHeight(int32_t{LineTop(line, record)} + EditLineHeight(line, record));
}

}  // namespace

void EnsureEditLayout(Handle record) {
    // A negative count is the mark of a missing layout, set by EditInvalidateLines. The queries
    // come through here, so the layout is made when first asked for.
    if (EditFields(record)->lineCount >= 0) return;
    EditPortState state{};
    EnterEditPort(&state, false, record);
    EditRecalcAllLines(record);
    LeaveEditPort(&state);
}

// Expects the text, and in a styled record the runs, already changed: the old bytes from start to
// oldEnd have given way to inserted new ones, while the line table still describes the old text.
// New starts are collected until one meets an old start shifted into the new text; from there on
// the old lines are kept.
void EditRecalcLines(uint16_t start, uint16_t oldEnd, uint16_t inserted, bool redraw, Handle record) {
    EditRecord* r = EditFields(record);
    if (r->lineCount < 0) {
        // With no layout there is nothing to patch. A silent edit leaves it missing for the next
        // query to make.
        if (redraw) EditRecalcAllLines(record);
        return;
    }
    const int16_t n = r->lineCount;
    const uint16_t length = r->textLength;
    const bool isStyled = r->size < 0;
    start = std::min(start, length);

    // Begin a line early: an edit can pull a word back onto the line before.
    int16_t i = 0;
    // Leaves i two lines before the one holding start, or at 0 when there are not that many.
    for (int16_t k = 0; k + 2 <= n && r->lineStarts[k + 2] <= start; ++k) i = k;
    int16_t first = i;
    if (i + 1 <= n && r->lineStarts[i + 1] <= start &&
        EditWalkLine(kWalkBreak, static_cast<int16_t>(r->lineStarts[i]), i, record) == r->lineStarts[i + 1]) {
        first = static_cast<int16_t>(i + 1);
    }
    // The walk may have moved the record, so the pointer is fetched again.
    r = EditFields(record);

    // Old lines from j on are kept, shifted into the new text's offsets.
    const int32_t delta = (int32_t{oldEnd} - start) - inserted;
    // Old starts below oldEnd lie before or inside the replaced text and cannot be met again, so
    // they are passed over.
    int16_t j = static_cast<int16_t>(first + 1);
    while (j <= n && r->lineStarts[j] < oldEnd) ++j;
    std::vector<uint16_t> kept;
    // Replacing 20 to 25 by 2 bytes makes delta 3, and an old start at 40 becomes 37. An insertion
    // makes delta negative and moves the starts up.
    for (int16_t k = j; k <= n; ++k) kept.push_back(static_cast<uint16_t>(r->lineStarts[k] - delta));
    if (j > n) kept.push_back(length);  // no old line is left to meet
    // The last entry is the text's end and starts no line, hence one line fewer than entries.
    const int16_t keptLines = static_cast<int16_t>(kept.size() - 1);

    int16_t top = 0;
    if (redraw) {
        // Lines above first keep their heights, so their sum can be taken from the old table,
        // before it is rewritten.
        top = static_cast<int16_t>(r->destinationRect.top + EditHeightOfLines(0, first, record));
        r = EditFields(record);
    }

    std::vector<uint16_t> collected;
    size_t at = 0;  // index into kept
    uint16_t pos = r->lineStarts[first];
    for (;;) {
        // The number of lines there would be if the walk stopped now: those before first, those
        // collected and the old ones still ahead.
        const int32_t count = first + static_cast<int32_t>(collected.size()) + (keptLines - static_cast<int32_t>(at));
        // From a shared start the remaining text is the same as before, so its breaks are too.
        // Meeting one does not end the walk while the total is over the line limit; it goes on
        // until the last permitted line takes the rest.
        if (kept[at] == pos && count <= kMaxEditLines) break;
        collected.push_back(pos);
        if (first + static_cast<int32_t>(collected.size()) >= kMaxEditLines) {
            pos = length;  // the last line takes the rest
        } else {
            pos = static_cast<uint16_t>(EditWalkLine(kWalkBreak, static_cast<int16_t>(pos), 0, record));
        }
        while (at + 1 < kept.size() && kept[at] < pos) ++at;
    }
    // Same sum as inside the loop. Empty text meets its end at once and has 0 lines.
    const int16_t lineCount = static_cast<int16_t>(first + collected.size() + keptLines - at);
    // The old line where both layouts meet. The cap covers the case with no old line left, where j
    // is already n + 1.
    const int16_t oldChangedEnd = static_cast<int16_t>(std::min<int32_t>(j + static_cast<int32_t>(at), n));
    // Has to be measured before the table changes, for comparison with the new height further
    // down.
    const int16_t oldHeight = redraw ? EditHeightOfLines(first, oldChangedEnd, record) : 0;

    // The table, then its lines moved and written.
    std::vector<LineMetricsEntry> keptMetrics;
    // The kept metrics go through a copy because their place in the table can shift either way.
    // Index n is included: it is the entry after the last line, whose height EditVisibleLineSlots
    // uses.
    if (isStyled) {
        const LineMetricsEntry* metrics = LineMetricsOf(record);
        const int16_t from = std::min<int16_t>(static_cast<int16_t>(j + at), n);
        for (int16_t k = from; k <= n; ++k) keptMetrics.push_back(metrics[k]);
    }
    // The starts sit inside the record's own block, so the block must be large enough before any
    // start is written.
    const int32_t needed = EditRecordSize(lineCount);
    if (HandleSize(record) < needed) ResizeHandle(record, needed);
    r = EditFields(record);
    if (HandleSize(record) < needed) return;  // out of memory: the old layout stands
    std::copy(collected.begin(), collected.end(), r->lineStarts + first);
    std::copy(kept.begin() + static_cast<std::ptrdiff_t>(at), kept.end(), r->lineStarts + first + collected.size());
    r->lineCount = lineCount;
    // Less than 8 spare bytes are left in place, which saves a resize when the count changes by
    // little.
    if (HandleSize(record) - needed >= 8) ResizeHandle(record, needed);
    r = EditFields(record);

    // At the line limit the last lines hold at most 255 bytes each.
    int16_t firstChanged = first;
    if (lineCount == kMaxEditLines) {
        const uint8_t* text = EditTextBytes(record);
        // Counts back from the text's end: at length 20,000 the last line may start no earlier
        // than 19,745 and the one before it no earlier than 19,490.
        for (int32_t k = 0; length - 255 * k >= 255; ++k) {
            uint16_t& lineStart = r->lineStarts[kMaxEditLines - k];
            const uint16_t least = static_cast<uint16_t>(length - 255 * k);
            if (lineStart < least) {
                lineStart = least;
                // Raised by arithmetic alone, a start may land on a trail byte.
                if (IsInsideDoubleByte(text, lineStart)) ++lineStart;
                // Raising a start lengthens the line before it, so that line's metrics must be
                // made again as well.
                firstChanged = std::min<int16_t>(firstChanged, static_cast<int16_t>(kMaxEditLines - k - 1));
            }
        }
    }

    if (isStyled) {
        Handle table = StyleRecordOf(record)->lineMetrics;
        // One entry more than there are lines. If the table cannot grow, its old contents are left
        // untouched.
        ResizeWithSlack(table, (lineCount + 1) * static_cast<int32_t>(sizeof(LineMetricsEntry)), 16);
        if (HandleSize(table) >= (lineCount + 1) * static_cast<int32_t>(sizeof(LineMetricsEntry))) {
            auto* metrics = static_cast<LineMetricsEntry*>(HandleData(table));
            const int16_t newEnd = static_cast<int16_t>(first + collected.size());
            std::copy(keptMetrics.begin(), keptMetrics.end(), metrics + newEnd);
            // Starts at firstChanged and not at first, because the line limit may have altered
            // lines before the edit.
            for (int16_t k = std::max<int16_t>(firstChanged, 0); k < newEnd; ++k) {
                metrics[k] = MetricsOfRange(r->lineStarts[k], r->lineStarts[k + 1], record);
            }
        }
    }

    if (redraw) {
        r = EditFields(record);
        const int16_t changedEnd = static_cast<int16_t>(first + collected.size());
        const int16_t newHeight = EditHeightOfLines(first, changedEnd, record);
        CoordRect area{top, -32767, 0, 32767};
        r = EditFields(record);
        // A caret drawn at the end of the line before is drawn again too.
        if (first > 0 && r->selectionStart <= r->lineStarts[first] + 1) {
            area.top = static_cast<int16_t>(area.top - EditLineHeight(static_cast<int16_t>(first - 1), record));
        }
        // With equal heights the lines below have not moved, and the changed ones are enough.
        // Otherwise everything underneath has shifted and is drawn down to the height limit.
        area.bottom = newHeight == oldHeight ? CappedHeight(int32_t{top} + newHeight) : kMaxEditHeight;
        engine::EditDrawArea(&area, record);
    }
}

void EditRecalcAllLines(Handle record) {
    EditRecord* r = EditFields(record);
    // Sets up a table without lines and passes the whole text as inserted, so that one routine
    // serves both full and partial layout. The count of 0 also tells EnsureEditLayout that a
    // layout exists, or the height queries would start another one from within.
    r->lineCount = 0;
    r->lineStarts[0] = 0;
    EditRecalcLines(0, 0, r->textLength, false, record);
}

// The starts are left stale until a query asks for them; nothing is laid out or drawn here.
void EditInvalidateLines(Handle record) { EditFields(record)->lineCount = -1; }

int16_t EditLineCount(Handle record) {
    EnsureEditLayout(record);
    return EditFields(record)->lineCount;
}

namespace {

// Null when there are no lines; otherwise a line outside the text gets the nearest one's metrics.
// The pointer leads into a movable block, so it should be read at once.
const LineMetricsEntry* StyledLine(int16_t line, Handle record) {
    EnsureEditLayout(record);
    const int16_t count = EditFields(record)->lineCount;
    if (count <= 0) return nullptr;
    return LineMetricsOf(record) + std::clamp<int16_t>(line, 0, static_cast<int16_t>(count - 1));
}

}  // namespace

int16_t EditLineHeight(int16_t line, Handle record) {
    if (!IsStyledEdit(record)) return EditFields(record)->lineHeight;
    const LineMetricsEntry* entry = StyledLine(line, record);
    return entry != nullptr ? entry->lineHeight : kEmptyStyledLineHeight;
}

int16_t EditLineAscent(int16_t line, Handle record) {
    if (!IsStyledEdit(record)) return EditFields(record)->ascent;
    const LineMetricsEntry* entry = StyledLine(line, record);
    return entry != nullptr ? entry->ascent : kEmptyStyledAscent;
}

int16_t EditLineDescent(int16_t line, Handle record) {
    if (!IsStyledEdit(record)) return EditFields(record)->descent;
    const LineMetricsEntry* entry = StyledLine(line, record);
    return entry != nullptr ? entry->descent : kEmptyStyledDescent;
}

// Sums the lines from the first up to but not including the second. In a styled record lines past
// the last count with the last one's height.
int16_t EditHeightOfLines(int16_t from, int16_t to, Handle record) {
    if (to <= from) return 0;
    EnsureEditLayout(record);
    // Multiplied in 32 bits and capped afterwards, since the product can exceed 16.
    if (!IsStyledEdit(record)) return CappedHeight(int32_t{EditFields(record)->lineHeight} * (to - from));
    const int16_t count = EditFields(record)->lineCount;
    int32_t sum = 0;
    for (int16_t line = std::max<int16_t>(from, 0); line < to && sum <= kMaxEditHeight; ++line) {
        sum += EditLineHeight(std::min<int16_t>(line, static_cast<int16_t>(count - 1)), record);
    }
    return CappedHeight(sum);
}

// Empty text is as high as one line, the place of its caret.
int16_t EditTextHeight(Handle record) {
    const int16_t count = EditLineCount(record);
    return count == 0 ? EditLineHeight(0, record) : EditHeightOfLines(0, count, record);
}

int16_t EditLineAtHeight(int16_t height, Handle record) {
    if (height < 0) return -1;
    const int16_t count = EditLineCount(record);
    if (!IsStyledEdit(record)) {
        const int16_t lineHeight = EditFields(record)->lineHeight;
        if (lineHeight == 0) return 1;
        return static_cast<int16_t>(std::min<int32_t>(height / lineHeight, count));
    }
    const LineMetricsEntry* metrics = LineMetricsOf(record);
    int32_t bottom = 0;
    for (int16_t line = 0; line < count; ++line) {
        bottom += metrics[line].lineHeight;
        if (bottom > height) return line;
    }
    return count;
}

int16_t EditLineOfOffset(uint16_t offset, Handle record) {
    const int16_t count = EditLineCount(record);
    const EditRecord* r = EditFields(record);
    if (offset >= r->textLength) {
        // After a closing return the caret stands on an empty line beyond the last one, so the
        // answer is the count itself; otherwise it is the last line.
        const bool endsWithReturn = r->textLength > 0 && EditTextBytes(record)[r->textLength - 1] == kReturnByte;
        return r->textLength == 0 || endsWithReturn ? count : static_cast<int16_t>(count - 1);
    }
    int16_t lo = 0;
    int16_t hi = count;
    for (;;) {
        const int16_t mid = static_cast<int16_t>((lo + hi) / 2);
        if (mid == lo) return lo;
        if (offset < r->lineStarts[mid]) hi = mid;
        else lo = mid;
    }
}

uint16_t EditLineStart(int16_t line, Handle record) {
    const int16_t count = EditLineCount(record);
    // Index count is valid and holds the text's end.
    return EditFields(record)->lineStarts[std::clamp<int16_t>(line, 0, count)];
}

int16_t EditFirstVisibleLine(Handle record) {
    const EditRecord* r = EditFields(record);
    // The distance scrolled is the view's top less the text's top. It is negative when the text
    // begins below the view's top, and the result is then -1, which callers have to allow for.
    return EditLineAtHeight(static_cast<int16_t>(r->viewRect.top - r->destinationRect.top), record);
}

// Counts lines that fit whole from the first visible one down. A line cut by the view's bottom is
// left out; one that ends exactly there counts.
int16_t EditVisibleLineCount(Handle record) {
    const int16_t count = EditLineCount(record);
    const EditRecord* r = EditFields(record);
    const int32_t viewHeight = r->viewRect.bottom - r->viewRect.top;
    int16_t line = std::max<int16_t>(EditFirstVisibleLine(record), 0);
    int32_t sum = 0;
    int16_t lines = 0;
    for (; line < count; ++line, ++lines) {
        sum += EditLineHeight(line, record);
        if (sum > viewHeight) break;
    }
    return lines;
}

// Like EditVisibleLineCount, but goes on past the text with the spare height: two lines of 16 in a
// view of 80 give 5 slots.
int16_t EditVisibleLineSlots(Handle record) {
    const int16_t count = EditLineCount(record);
    const EditRecord* r = EditFields(record);
    const int32_t viewHeight = r->viewRect.bottom - r->viewRect.top;
    const bool isStyled = r->size < 0;
    const int16_t spareHeight = isStyled ? LineMetricsOf(record)[count].lineHeight : r->lineHeight;
    int16_t line = std::max<int16_t>(EditFirstVisibleLine(record), 0);
    int32_t sum = 0;
    int16_t slots = 0;
    for (; slots < kMaxEditLines; ++line, ++slots) {
        const int16_t height = line < count ? EditLineHeight(line, record) : spareHeight;
        if (height <= 0 && line >= count) break;  // no height: no more slots to count
        sum += height;
        if (sum > viewHeight) break;
    }
    return slots;
}

int16_t EditMaxFirstLine(Handle record) {
    const int16_t count = EditLineCount(record);
    const EditRecord* r = EditFields(record);
    const int32_t viewHeight = r->viewRect.bottom - r->viewRect.top;
    int32_t sum = 0;
    for (int16_t line = static_cast<int16_t>(count - 1); line >= 0; --line) {
        sum += EditLineHeight(line, record);
        if (sum > viewHeight) return std::min<int16_t>(static_cast<int16_t>(line + 1), static_cast<int16_t>(count - 1));
    }
    return 0;
}

// Returns how far the text should be scrolled, without scrolling it. New positions go through
// offsetFor and so fall on a line's top no later than maxFirst; a kind that needs no move returns
// the present scroll unchanged.
int16_t EditScrollOffsetFor(int16_t kind, int16_t line, Handle record) {
    const int16_t maxFirst = EditMaxFirstLine(record);
    if (maxFirst == 0) return 0;
    const EditRecord* r = EditFields(record);
    const int16_t viewHeight = static_cast<int16_t>(r->viewRect.bottom - r->viewRect.top);
    const int16_t scroll = static_cast<int16_t>(r->viewRect.top - r->destinationRect.top);
    const int16_t firstLine = EditFirstVisibleLine(record);
    auto offsetFor = [&](int16_t chosen) {
        return EditHeightOfLines(0, std::clamp<int16_t>(chosen, 0, maxFirst), record);
    };
    // Kinds 3 and -3: an end's line into view, the least move that does it.
    auto endIntoView = [&](uint16_t end) -> int16_t {
        const int16_t endLine = EditLineOfOffset(end, record);
        if (LineTop(endLine, record) < scroll) return offsetFor(endLine);
        if (LineBottom(endLine, record) <= scroll + viewHeight) return scroll;
        int16_t chosen = endLine;
        int32_t room = viewHeight - EditLineHeight(endLine, record);
        while (chosen > 0 && room - EditLineHeight(static_cast<int16_t>(chosen - 1), record) >= 0) {
            room -= EditLineHeight(static_cast<int16_t>(chosen - 1), record);
            --chosen;
        }
        return offsetFor(chosen);
    };
    switch (kind) {
        case kEditScrollToLine: return offsetFor(line);
        case kEditScrollLineDown: return offsetFor(static_cast<int16_t>(firstLine + 1));
        case kEditScrollLineUp: return offsetFor(static_cast<int16_t>(firstLine - 1));
        case kEditScrollPageDown: return offsetFor(static_cast<int16_t>(firstLine + EditVisibleLineCount(record)));
        case kEditScrollPageUp: {
            int16_t chosen = static_cast<int16_t>(firstLine - 1);
            if (chosen > 0) {
                int32_t room = viewHeight - EditLineHeight(static_cast<int16_t>(chosen + 1), record) -
                               EditLineHeight(chosen, record);
                while (chosen > 0) {
                    room -= EditLineHeight(static_cast<int16_t>(chosen - 1), record);
                    if (room < 0) break;
                    --chosen;
                }
            }
            return offsetFor(chosen);
        }
        case kEditScrollActiveEnd: return endIntoView(ActiveEnd(r));
        case kEditScrollOtherEnd: return endIntoView(OtherEnd(r));
        case kEditScrollSelection: {
            const int16_t activeLine = EditLineOfOffset(ActiveEnd(r), record);
            const int16_t otherLine = EditLineOfOffset(OtherEnd(r), record);
            if (LineBottom(activeLine, record) > scroll + viewHeight || otherLine == activeLine) {
                return endIntoView(OtherEnd(EditFields(record)));
            }
            if (LineTop(otherLine, record) < scroll) return endIntoView(ActiveEnd(EditFields(record)));
            return scroll;
        }
        default: return 0;
    }
}

int16_t EditHeightOfLineRange(int16_t lineA, int16_t lineB, Handle record) {
    const int16_t count = std::max<int16_t>(EditLineCount(record), 1);
    lineA = std::clamp<int16_t>(lineA, 1, count);
    lineB = std::clamp<int16_t>(lineB, 1, count);
    return EditHeightOfLines(static_cast<int16_t>(std::min(lineA, lineB) - 1), std::max(lineA, lineB), record);
}
