// text/key_editing.cpp: typed keys, the caret keys, deleting the selection
// and the one routine that replaces text, by whole characters, within the
// 32,767-byte limit, with the runs, the layout and the screen kept up.
#include <algorithm>
#include <cstring>

#include "core/system/clipboard.h"
#include "core/sjis/sjis_text.h"
#include "shell/events/cursors.h"
#include "shell/events/events.h"
#include "text/text_internal.h"

namespace {

// How far a caret key pushes back the next blink, in CurrentTicks units, so that a caret on the
// move stays lit.
constexpr uint32_t kCaretShowTicks = 32;

// After a key a caret on a soft line break shows at the next line's start.
void CaretToLineStart(Handle record) {
    HidePointerWhileTyping();
    if (EditFields(record)->caretAtLineStart != 0) return;
    EditPortState state{};
    EnterEditPort(&state, true, record);
    // The caret is taken off its old place while the flag still names it, then drawn at the new
    // one. Setting the flag before the first toggle would leave the old caret on the screen.
    EditToggleCaret(record);
    EditFields(record)->caretAtLineStart = 1;
    EditToggleCaret(record);
    LeaveEditPort(&state);
}

// The clipboard's data of a type in a new block; null when it has none.
Handle ReadClipboardBlock(uint32_t type) {
    // The caller owns the returned block and frees it.
    Handle block = AllocateHandle(0);
    if (block == nullptr) return nullptr;
    intptr_t system = 0;
    const int32_t size = ReadClipboardData(block, type, &system);
    // A reported text size above the block's own means the text did not arrive whole, and that
    // counts as having none. Other types fail on a negative size alone.
    if (size < 0 || (type == kTextScrap && HandleSize(block) < size)) {
        FreeHandle(block);
        return nullptr;
    }
    // EditPutText takes the block's size as the text's length, so spare bytes after the text must
    // go.
    if (type == kTextScrap) ResizeHandle(block, size);
    return block;
}

}  // namespace

namespace engine {

// Sorts a key into three paths: a caret key moves, an ordinary byte replaces the selection, and a
// delete key first widens a bare caret to one character and then deletes the selection like any
// other.
void EditTypeKey(uint8_t key, Handle record) {
    CaretToLineStart(record);
    if (key >= kKeyLeft && key <= kKeyDown) {
        EditMoveCaret(key, 0, record);
        return;
    }
    if (key != kKeyBackspace && key != kKeyDelete) {
        // Typed text goes in at the selection's start and replaces nothing by itself, so the
        // selection has to be deleted first.
        if (EditFields(record)->selectionStart != EditFields(record)->selectionEnd) EditDeleteSelection(record);
        EditInsertText(&key, 1, record);
        return;
    }
    EditRecord* r = EditFields(record);
    r->textLength = static_cast<uint16_t>(std::clamp<int32_t>(HandleSize(r->text), 0, kMaxEditTextLength));
    if (r->selectionStart == r->selectionEnd) {
        const uint8_t* text = EditTextBytes(record);
        const uint16_t caret = r->selectionStart;
        if (key == kKeyBackspace && caret > 0) {
            // The character before the caret is selected whole. With the caret at 5 after a
            // double-byte character, 3 to 5 is selected; after a single byte, 4 to 5.
            engine::EditSetSelection(IsDoubleByteBefore(text, caret) ? caret - 2 : caret - 1, caret, record);
        } else if (key == kKeyDelete && caret < r->textLength) {
            // Two bytes are taken when both lie inside the text; a lead byte that ends the text
            // goes alone.
            const int32_t step = r->textLength - caret >= 2 && IsDbcsLeadByte(text[caret]) ? 2 : 1;
            engine::EditSetSelection(caret, caret + step, record);
        }
    }
    // Backspace at offset 0 and delete at the text's end leave the selection empty, and this call
    // then does nothing.
    EditDeleteSelection(record);
}

}  // namespace engine

// Chooses the offset that moves, p, shifts it by a character or a line, then builds the new
// selection from p and the end that stays. Without shift both ends become p.
void EditMoveCaret(uint8_t key, uint16_t modifiers, Handle record) {
    CaretToLineStart(record);
    EditRecord* r = EditFields(record);
    r->nextBlinkTime = CurrentTicks() + kCaretShowTicks;
    if (r->caretShown == 0) {
        EditPortState state{};
        EnterEditPort(&state, true, record);
        EditFields(record)->caretShown = 1;
        EditToggleCaret(record);
        LeaveEditPort(&state);
    }
    r = EditFields(record);
    const uint16_t s = r->selectionStart;
    const uint16_t e = r->selectionEnd;
    const bool shift = (modifiers & kShiftModifier) != 0;
    // A run of shifted moves keeps hold of the end it began with. When the last move was not a
    // shifted one, the key's direction picks the end instead.
    const bool extendedEnd = r->lastMoveExtended != 0 && r->movingEndIsStart == 0;
    const bool extendedStart = r->lastMoveExtended != 0 && r->movingEndIsStart != 0;
    enum class Move { collapse, start, end } move = Move::collapse;
    int32_t p = 0;
    const bool isBackward = key == kKeyLeft || key == kKeyUp;
    if (isBackward) {
        // Without shift the move starts at the selection's edge on the key's side: with 3 to 7
        // selected, Left goes to 2 and Right to 8.
        if (!shift) p = s;
        else if (extendedEnd) p = e, move = Move::end;
        else p = s, move = Move::start;
    } else {
        if (!shift) p = e;
        else if (extendedStart) p = s, move = Move::start;
        else p = e, move = Move::end;
    }
    const uint8_t* text = EditTextBytes(record);
    const uint16_t length = r->textLength;
    switch (key) {
        case kKeyLeft:
            if (p > 0) p -= IsDoubleByteBefore(text, p) ? 2 : 1;
            break;
        case kKeyRight:
            // The bounds test comes first because p may equal the length, where there is no byte
            // to read. A lone lead byte at the end counts as one step.
            if (p < length) p += IsDbcsLeadByte(text[p]) && p + 1 < length ? 2 : 1;
            break;
        case kKeyUp:
        case kKeyDown: {
            CoordPoint point{};
            if (key == kKeyUp) {
                // Up and Down look one unit beyond the caret's top or bottom and let the hit test
                // find the offset in the neighbouring line.
                point = EditCaretTopPoint(static_cast<uint16_t>(p), record);
                point.v = static_cast<int16_t>(point.v - 1);
            } else {
                point = EditCaretBottomPoint(static_cast<uint16_t>(p), record);
                point.v = static_cast<int16_t>(point.v + 1);
            }
            EditPortState state{};
            EnterEditPort(&state, false, record);
            const uint16_t hit = EditHitTestPoint(point, record);
            // Side 1 means the point lies in the right half of what was hit, so the caret goes
            // after it. It is read at once because the next hit test overwrites it.
            p = EditFields(record)->hitSide == 1 ? hit + 1 : hit;
            LeaveEditPort(&state);
            break;
        }
        default: break;
    }
    r = EditFields(record);
    r->lastMoveExtended = shift ? 1 : 0;
    int32_t newStart = move == Move::end ? s : p;
    int32_t newEnd = move == Move::start ? e : p;
    bool movesStart = move != Move::end;
    // The moving end may cross the fixed one. With 5 to 6 selected and the end moving up to 2, the
    // pair becomes 2 to 5 and the start is now the moving end.
    if (newEnd < newStart) {
        std::swap(newStart, newEnd);
        movesStart = !movesStart;
    }
    r->movingEndIsStart = movesStart ? 1 : 0;
    engine::EditSetSelection(newStart, newEnd, record);
}

void EditDeleteSelection(Handle record) {
    if (EditFields(record)->selectionStart == EditFields(record)->selectionEnd) return;
    EditPortState state{};
    EnterEditPort(&state, true, record);
    EditRecord* r = EditFields(record);
    const uint16_t start = r->selectionStart;
    const uint16_t end = r->selectionEnd;
    // A negative size marks a styled record. When the deletion begins exactly at a run's start,
    // that run may vanish, so its style is made pending beforehand; otherwise the run keeps text
    // before the start and the pending style is dropped.
    if (r->size < 0) {
        uint16_t runStart = 0;
        EditRunAtOffset(start, &runStart, nullptr, record);
        if (runStart == start) EditSetPendingStyleAt(start, record);
        else ScrapOf(PendingScrapOf(record))->count = 0;
    }
    r = EditFields(record);
    auto* bytes = static_cast<uint8_t*>(HandleData(r->text));
    // Deleting 3 to 5 from 10 bytes moves the 5 bytes from offset 5 down to 3 and leaves 8. The
    // block is shrunk afterwards, or the tail would be cut off before it moved.
    std::memmove(bytes + start, bytes + end, r->textLength - end);
    r->textLength = static_cast<uint16_t>(r->textLength - (end - start));
    ResizeHandle(r->text, r->textLength);
    r = EditFields(record);
    r->selectionEnd = start;
    if (r->size < 0) EditRemoveRunRange(record, start, end);
    // Text and runs must already be in their new state here, since the line walk measures from
    // both.
    EditRecalcLines(start, end, 0, true, record);
    LeaveEditPort(&state);
    EditAutoScroll(record);
}

// Replaces the selection when the text comes from a scrap, and otherwise inserts at the
// selection's start. It works in the order text, runs, caret, lines, because each later step reads
// what the earlier ones left.
void EditPutText(const uint8_t* text, int32_t length, bool fromScrap, bool withStyles, Handle record) {
    const bool isStyled = IsStyledEdit(record);
    Handle clipboardText = nullptr;
    if (fromScrap) {
        if (isStyled) {
            clipboardText = ReadClipboardBlock(kTextScrap);
            if (clipboardText == nullptr) return;
            length = HandleSize(clipboardText);
        } else {
            text = static_cast<const uint8_t*>(HandleData(TextScrapHandle()));
            length = TextScrapLength();
        }
    }
    EditPortState state{};
    EnterEditPort(&state, true, record);
    Handle styles = nullptr;
    if (withStyles && isStyled) {
        Handle raw = ReadClipboardBlock(kStyleScrap);
        if (raw != nullptr && HandleSize(raw) > 0) {
            styles = StyleScrapFromClipboardForm(static_cast<const uint8_t*>(HandleData(raw)), HandleSize(raw));
        }
        if (raw != nullptr) FreeHandle(raw);
    }
    // The pointer is taken after the style scrap has been read and the block is locked, so that
    // growing the record's text below cannot move the source.
    if (clipboardText != nullptr) LockHandle(clipboardText), text = static_cast<const uint8_t*>(HandleData(clipboardText));
    EditRecord* r = EditFields(record);
    const uint16_t start = r->selectionStart;
    const uint16_t end = fromScrap ? r->selectionEnd : start;
    const int32_t kept = r->textLength - (end - start);
    int32_t n = std::clamp<int32_t>(length, 0, kMaxEditTextLength);
    // With 32,760 bytes kept and 20 offered, 7 go in.
    if (kept + n > kMaxEditTextLength) n = kMaxEditTextLength - kept;
    const int32_t newLength = kept + n;
    Handle textHandle = r->text;
    // Growing comes before any byte moves, so a failure leaves the text whole. A 10-byte paste
    // over 4 selected bytes then puts in its first 4, and a plain insertion puts in none.
    if (n > end - start && ResizeHandle(textHandle, newLength) != 0) n = end - start;  // no room: nothing grows
    auto* bytes = static_cast<uint8_t*>(HandleData(textHandle));
    const int32_t oldLength = r->textLength;
    // The tail moves before the new bytes are written, or they would overwrite it when the text
    // grows. A shrinking block is cut after the move for the same reason.
    std::memmove(bytes + start + n, bytes + end, oldLength - end);
    if (n > 0) std::memmove(bytes + start, text, n);
    if (n < end - start) ResizeHandle(textHandle, kept + n);
    if (clipboardText != nullptr) FreeHandle(clipboardText);
    r = EditFields(record);
    r->textLength = static_cast<uint16_t>(kept + n);
    if (isStyled) EditReplaceTextRuns(start, end, static_cast<uint16_t>(n), styles, record);
    if (styles != nullptr) FreeHandle(styles);
    r = EditFields(record);
    r->selectionStart = r->selectionEnd = static_cast<uint16_t>(start + n);
    EditRecalcLines(start, end, static_cast<uint16_t>(n), true, record);
    LeaveEditPort(&state);
}

void EditInsertText(const uint8_t* text, int32_t length, Handle record) {
    EditPutText(text, length, false, false, record);
}

void EditPasteScrapText(Handle record) { EditPutText(nullptr, 0, true, false, record); }

// The styles take effect in a styled record alone; elsewhere this pastes like EditPasteScrapText.
void EditPasteStyledScrap(Handle record) { EditPutText(nullptr, 0, true, true, record); }
