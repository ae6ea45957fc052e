// text/selection.cpp: points mapped to offsets and back, the selection set
// with only its changed strips redrawn, click tracking with multiple clicks
// and Shift, and the Shift-JIS aware word rule.
#include <algorithm>

#include "core/sjis/sjis_text.h"
#include "shell/events/events.h"
#include "shell/events/press_serial.h"
#include "text/text_internal.h"

namespace {

// The record of the last click and the press count after it, for pairing
// multiple clicks.
Handle gLastClickRecord = nullptr;
uint32_t gLastClickSerial = 0;

bool IsAsciiLetter(uint8_t byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'); }
bool IsAsciiDigit(uint8_t byte) { return byte >= '0' && byte <= '9'; }
bool IsAsciiAlnum(uint8_t byte) { return IsAsciiLetter(byte) || IsAsciiDigit(byte); }
constexpr uint8_t kIdeographicSpaceLead = 0x81;
constexpr uint8_t kIdeographicSpaceTrail = 0x40;

// The class a word move starts from: that of the character at offset, 0
// at the end of the text.
int16_t ClassAt(const uint8_t* text, uint16_t length, uint16_t offset) {
    if (offset >= length) return kSeparatorClass;
    if (IsDbcsLeadByte(text[offset]) && !IsInsideDoubleByte(text, offset)) return kLeadByteClass;
    // The second byte of a double-byte character can have the value of an ASCII letter. Giving it
    // the class of its lead keeps it from being judged as that letter.
    if (IsInsideDoubleByte(text, offset)) return kLeadByteClass;
    return CharacterClass(text[offset]);
}

// Whether a word goes on over the single byte at `at`, with its neighbours.
bool ContinuesOverByte(const uint8_t* text, uint16_t length, uint16_t at, int16_t k) {
    const uint8_t byte = text[at];
    // The separator class is accepted too, so a word can be picked up backwards from the end of
    // the text, where ClassAt reports that class.
    if (IsAsciiAlnum(byte)) return k == kSeparatorClass || k == kWordCharClass;
    if (IsHalfwidthKana(byte)) return k == kHalfwidthKanaClass;
    if (k == kLeadByteClass || k == kHalfwidthKanaClass) return false;
    // A missing neighbour is -1, which the three tests below all reject, so a mark at either end
    // of the text does not join on that side.
    const int before = at > 0 ? text[at - 1] : -1;
    const int after = at + 1 < length ? text[at + 1] : -1;
    auto letterOrLead = [](int b) { return b >= 0 && (IsAsciiLetter(static_cast<uint8_t>(b)) || IsDbcsLeadByte(static_cast<uint8_t>(b))); };
    auto alnumOrLead = [](int b) { return b >= 0 && (IsAsciiAlnum(static_cast<uint8_t>(b)) || IsDbcsLeadByte(static_cast<uint8_t>(b))); };
    auto digit = [](int b) { return b >= 0 && IsAsciiDigit(static_cast<uint8_t>(b)); };
    switch (byte) {
        case '$':
        case '%':
        case '\\': return true;
        // The hyphen in "re-read" joins its two halves, while the one in "3-4" ends the word
        // because digits do not count here.
        case '-': return letterOrLead(before) && letterOrLead(after);
        case '_': return alnumOrLead(before) && alnumOrLead(after);
        // The comma in "1,000" has a digit on both sides and joins. The point needs one only after
        // it, so ".5" holds together as well as "3.14".
        case ',': return digit(before) && digit(after);
        case '.': return digit(after);
        default: return false;
    }
}

// Reads two bytes, so the caller must make sure that at + 1 is still inside the text.
bool IsIdeographicSpace(const uint8_t* text, uint16_t at) {
    return text[at] == kIdeographicSpaceLead && text[at + 1] == kIdeographicSpaceTrail;
}

void SavedHitSide(Handle record, int8_t side) { EditFields(record)->hitSide = side; }

}  // namespace

// Gives two results: the offset as return value and hitSide in the record. A point above the first
// line gives offset 0 and side 0, one below the last line gives the text length and side -1, and
// otherwise EditWalkLine finds the offset.
uint16_t EditHitTestPoint(CoordPoint point, Handle record) {
    const int16_t line =
        EditLineAtHeight(static_cast<int16_t>(point.v - EditFields(record)->destinationRect.top), record);
    EditRecord* r = EditFields(record);
    r->hitSide = 0;
    if (line < 0) return 0;
    if (line >= r->lineCount) {
        r->hitSide = -1;
        return r->textLength;
    }
    return static_cast<uint16_t>(
        EditWalkLine(kWalkHit, static_cast<int16_t>(point.h - r->destinationRect.left), line, record));
}

int16_t EditOffsetAtPoint(CoordPoint point, Handle record) {
    EditPortState state{};
    EnterEditPort(&state, false, record);
    // The hit test overwrites hitSide, so this query keeps the old value and puts it back, leaving
    // the state of a click in progress as it was.
    const int8_t saved = EditFields(record)->hitSide;
    const uint16_t hit = EditHitTestPoint(point, record);
    const int8_t side = EditFields(record)->hitSide;
    SavedHitSide(record, saved);
    LeaveEditPort(&state);
    if (side == -1) return -1;
    // Side 1 moves the result one past the hit. A hit of 4 gives 5 with side 1, and 4 with side 0.
    return static_cast<int16_t>(side == 1 ? hit + 1 : hit);
}

int16_t EditCharNumberAtPoint(CoordPoint point, Handle record) {
    EditPortState state{};
    EnterEditPort(&state, false, record);
    const int8_t saved = EditFields(record)->hitSide;
    const uint16_t hit = EditHitTestPoint(point, record);
    const int8_t side = EditFields(record)->hitSide;
    SavedHitSide(record, saved);
    LeaveEditPort(&state);
    // Counts from 1 and disregards side 1, unlike EditOffsetAtPoint: a hit of 4 gives 5 on either
    // side. Below the last line the answer is -1.
    return side == -1 ? -1 : static_cast<int16_t>(hit + 1);
}

CoordPoint EditCaretTopPoint(uint16_t offset, Handle record) {
    EditPortState state{};
    EnterEditPort(&state, false, record);
    CoordRect caret{};
    EditCaretRect(&caret, offset, true, record);
    LeaveEditPort(&state);
    return CoordPoint{caret.top, caret.left};
}

CoordPoint EditCaretBottomPoint(uint16_t offset, Handle record) {
    EditPortState state{};
    EnterEditPort(&state, false, record);
    CoordRect caret{};
    EditCaretRect(&caret, offset, true, record);
    LeaveEditPort(&state);
    return CoordPoint{static_cast<int16_t>(caret.bottom - 1), caret.right};
}

// Stores the new range in any case, but an inactive record gets no highlighting. The caller hides
// the caret beforehand, as nothing here deals with it.
void EditChangeSelection(uint16_t a, uint16_t b, Handle record) {
    EditRecord* r = EditFields(record);
    uint16_t c = r->selectionStart;
    uint16_t d = r->selectionEnd;
    r->selectionStart = a;
    r->selectionEnd = b;
    if (r->active == 0) return;
    // An empty range is collapsed onto an end of the other one so that it adds nothing to the
    // difference. Going from a caret at 3 to 6..9 sorts as 6, 6, 6, 9 and highlights just 6..9.
    if (c == d) c = d = a;
    if (a == b) a = b = c;
    // The symmetric difference of the two ranges, as two pieces.
    uint16_t ends[4] = {c, d, a, b};
    std::sort(ends, ends + 4);
    // Equal middle ends mean the pieces touch, so one call does for both: 2..5 changed to 5..8
    // gives 2..8. From 2..5 to 2..8 the pieces are the empty 2..2 and 5..8.
    if (ends[1] == ends[2]) {
        EditHiliteRange(ends[0], ends[3], record);
        return;
    }
    EditHiliteRange(ends[0], ends[1], record);
    EditHiliteRange(ends[2], ends[3], record);
}

void DefaultWordRange(uint16_t* start, uint16_t* end, Handle record) {
    const uint8_t* text = EditTextBytes(record);
    const uint16_t length = EditFields(record)->textLength;
    uint16_t s = std::min(*start, length);
    uint16_t e = std::min(*end, length);
    // A caret just before a space takes the whole run of spaces around it instead of a word.
    if (s == e && s < length && text[s] == kSpaceByte) {
        while (s > 0 && text[s - 1] == kSpaceByte) --s;
        while (e < length && text[e] == kSpaceByte) ++e;
        *start = s;
        *end = e;
        return;
    }
    // The class comes from the character at the start and stays fixed for the whole backward walk.
    // With the caret at the end of "ab cd", offset 5, the walk passes d and c, stops at the space
    // and gives 3..5.
    const int16_t backClass = ClassAt(text, length, s);
    while (s > 0) {
        if (IsDoubleByteBefore(text, s) && s >= 2) {
            // Double-byte characters join only a word that began on one, and the ideographic space
            // ends the word like a plain space.
            if (IsIdeographicSpace(text, static_cast<uint16_t>(s - 2)) || backClass != kLeadByteClass) break;
            s = static_cast<uint16_t>(s - 2);
            continue;
        }
        if (!ContinuesOverByte(text, length, static_cast<uint16_t>(s - 1), backClass)) break;
        --s;
    }
    // The forward walk takes its class anew at the end offset, since a range that is not empty may
    // end on another kind of character.
    const int16_t forwardClass = ClassAt(text, length, e);
    while (e < length) {
        if (IsDbcsLeadByte(text[e]) && e + 1 < length) {
            if (IsIdeographicSpace(text, e) || forwardClass != kLeadByteClass) break;
            e = static_cast<uint16_t>(e + 2);
            continue;
        }
        if (!ContinuesOverByte(text, length, e, forwardClass)) break;
        ++e;
    }
    // At least one character, a double-byte one whole.
    if (s == e && e < length) e = static_cast<uint16_t>(IsDbcsLeadByte(text[e]) && e + 1 < length ? e + 2 : e + 1);
    *start = s;
    *end = e;
}

void EditExpandClickRange(uint16_t* start, uint16_t* end, int16_t kind, Handle record) {
    if (kind == kClickLines) {
        *start = EditLineStart(EditLineOfOffset(*start, record), record);
        *end = EditLineStart(static_cast<int16_t>(EditLineOfOffset(*end, record) + 1), record);
    } else if (kind == kClickWords) {
        const EditRecord* r = EditFields(record);
        // A hook replaces the default rule entirely and changes both offsets in place.
        if (r->wordBreakHook != nullptr) r->wordBreakHook(r->text, r->textLength, start, end);
        else DefaultWordRange(start, end, record);
    }
}

namespace engine {

void EditSetSelection(int32_t start, int32_t end, Handle record) {
    EditRecord* r = EditFields(record);
    // The length is taken afresh from the text handle, so the limits below follow the text as it
    // now is.
    r->textLength = static_cast<uint16_t>(std::clamp<int32_t>(HandleSize(r->text), 0, kMaxEditTextLength));
    // A negative offset turns into a huge unsigned number and is cut to the limit. With 10 bytes
    // of text, (0, -1) selects 0..10, and (8, 3) becomes a caret at 3 because the start may not
    // pass the end.
    const uint16_t newEnd = static_cast<uint16_t>(std::min<uint32_t>(static_cast<uint32_t>(end), r->textLength));
    const uint16_t newStart = static_cast<uint16_t>(std::min<uint32_t>(static_cast<uint32_t>(start), newEnd));
    // A negative size marks a styled record. Its pending style is dropped even when the selection
    // turns out unchanged, since this comes before the early return.
    if (r->size < 0) ScrapOf(PendingScrapOf(record))->count = 0;
    r = EditFields(record);
    if (newStart == r->selectionStart && newEnd == r->selectionEnd) return;
    if (r->active == 0) {
        r->selectionStart = newStart;
        r->selectionEnd = newEnd;
        return;
    }
    EditPortState state{};
    EnterEditPort(&state, true, record);
    EditToggleCaret(record);
    EditChangeSelection(newStart, newEnd, record);
    EditToggleCaret(record);
    LeaveEditPort(&state);
}

void EditSetClickLoopHook(EditClickLoopHook hook, Handle record) { EditFields(record)->clickLoopHook = hook; }

void EditTrackClick(CoordPoint point, uint8_t extend, Handle record) {
    EditPortState state{};
    EnterEditPort(&state, true, record);
    uint16_t hit = EditHitTestPoint(point, record);
    uint16_t cur = static_cast<uint16_t>(EditFields(record)->hitSide == 1 ? hit + 1 : hit);
    EditRecord* r = EditFields(record);
    int16_t kind = kClickCharacters;
    // A multiple click pairs with the press just before, in this record:
    // not across a press elsewhere or a card change.
    const bool isPressBefore = record == gLastClickRecord && PressSerial() - gLastClickSerial <= 1;
    // clickTime is stamped when tracking ends, so the interval runs from the end of one click to
    // the start of the next.
    if (cur == r->clickOffset && CurrentTicks() - r->clickTime <= kMultiClickTicks && isPressBefore) {
        // The flag remembers that the previous click was already a multiple one. The second click
        // selects words, the third lines, and further ones stay with lines.
        kind = (r->editFlags & kEditFlagMultiClick) != 0 ? kClickLines : kClickWords;
    }
    r->editFlags = static_cast<uint8_t>(r->editFlags & ~kEditFlagMultiClick);
    if (kind != kClickCharacters) r->editFlags |= kEditFlagMultiClick;
    r->clickOffset = cur;
    EditSetPendingStyleAt(hit, record);
    EditToggleCaret(record);

    r = EditFields(record);
    uint16_t anchor = cur;
    if (extend != 0) {
        const uint16_t s = r->selectionStart;
        const uint16_t e = r->selectionEnd;
        // Shift keeps the farther end fixed. With 10..20 selected, a click at 12 anchors at 20 and
        // one at 18 anchors at 10. At 15, an even distance, the anchor is 20.
        if (cur <= s) anchor = e;
        else if (cur > e) anchor = s;
        else anchor = cur - s < e - cur ? e : (cur - s > e - cur ? s : e);
    }
    // The selection is set before the button is tested, so a press already released still takes
    // effect once.
    for (;;) {
        r = EditFields(record);
        r->caretAtLineStart = r->hitSide == -1 ? 0 : 1;
        uint16_t start = std::min(anchor, cur);
        uint16_t end = std::max(anchor, cur);
        // Each pass expands afresh from the raw anchor and pointer offsets, so dragging back
        // shrinks a word or line selection again.
        EditExpandClickRange(&start, &end, kind, record);
        EditChangeSelection(start, end, record);
        if (!PointerButtonHeld()) break;
        CoordPoint next{};
        EditClickLoopHook hook = EditFields(record)->clickLoopHook;
        // The hook takes the place of reading the pointer, and the point it leaves in next is what
        // gets hit tested.
        if (hook != nullptr) hook(&next, record);
        else ReadPointerLocation(&next);
        hit = EditHitTestPoint(next, record);
        cur = static_cast<uint16_t>(EditFields(record)->hitSide == 1 ? hit + 1 : hit);
    }
    EditToggleCaret(record);
    EditFields(record)->clickTime = CurrentTicks();
    gLastClickRecord = record;
    gLastClickSerial = PressSerial();
    LeaveEditPort(&state);
}

}  // namespace engine
