// text/text_object.cpp: the update bracket, records, typing, clicks and the
// clipboard commands of text objects, and the shared text view.
#include <algorithm>
#include <cstring>

#include "stack/navigation.h"
#include "text/text_internal.h"

namespace {

// Serves as both destination and view rectangle of a new record.
constexpr CoordRect kNewRecordRect{0, 0, 30000, 30000};
constexpr uint8_t kKeyHome = 1;
constexpr uint8_t kKeyEnd = 4;
constexpr uint8_t kKeyPageUp = 11;
constexpr uint8_t kKeyPageDown = 12;
constexpr uint8_t kKeyNone = 0;
constexpr uint8_t kKeyReturn = 13;

// The selection start at the last RememberTypingOffset call; an object without a record leaves the
// earlier value standing.
uint16_t gTypingOffset = 0;
// Set by TextObjectClick and kept after the click ends, so it names the object clicked last, not
// one being tracked now.
ObjectHandle gTrackedObject = nullptr;
// May outlive the view it names, so read it through SharedTextView, which tests that the object is
// live.
ObjectHandle gSharedTextView = nullptr;
// A null member means that the built-in function is used instead.
TextObjectHooks gHooks;

// Returns false without a current card. Otherwise the result tells whether the card took the key,
// and a true result makes TextObjectControlKey leave the caret alone.
bool SendArrowKeyToCard(uint8_t key) {
    ObjectHandle card = CurrentCard();
    if (card == nullptr) return false;
    // The first byte is the length, 8 for "arrowkey". The literal is split because the a would
    // otherwise be read as another hex digit of the escape; the d of "down" below has the same
    // problem.
    static const uint8_t kArrowKey[] = "\x08" "arrowkey";
    // The parameter is script text, evaluated when the handler takes it; the
    // service takes it as a PascalString.
    const char* name = key == kKeyLeft    ? "\x04" "left"
                       : key == kKeyRight ? "\x05" "right"
                       : key == kKeyUp    ? "\x02" "up"
                                          : "\x04" "down";
    return SendMessageToObject(card, kArrowKey, reinterpret_cast<const uint8_t*>(name));
}

// Relies on the four arrow codes being consecutive, with kKeyLeft the lowest and kKeyDown the
// highest.
bool IsArrowKey(uint8_t key) { return key >= kKeyLeft && key <= kKeyDown; }
bool IsMovementKey(uint8_t key) {
    return key == kKeyHome || key == kKeyEnd || key == kKeyPageUp || key == kKeyPageDown;
}

// Registers the undo step unless the object is a paint text.
void RegisterUndo(ObjectHandle object, Selector handler) {
    if (!IsPaintText(object)) SetHighlightOwner(object, handler);
}
// Runs after the edit, so the offset it remembers is the selection start that the typing left
// behind. Paint texts take no part, just as in RegisterUndo.
void SettleTyping(ObjectHandle object) {
    if (IsPaintText(object)) return;
    SettleHighlightOwner();
    RememberTypingOffset(object);
}

// Runs body on the object's record inside the bracket; nothing without one.
template <typename Body>
bool InBracket(ObjectHandle object, Body body) {
    // False means that body did not run. TextObjectEndUpdate looks the record up again through the
    // object, so body should not give the object another record.
    Handle record = TextObjectRecord(object);
    if (record == nullptr) return false;
    TextObjectBeginUpdate(object);
    body(record);
    TextObjectEndUpdate(object);
    return true;
}

}  // namespace

void SetTextObjectHooks(const TextObjectHooks& hooks) { gHooks = hooks; }
// A true result means that the key has been dealt with and the caret must not move.
bool SendTextArrowKey(uint8_t key) {
    return (gHooks.sendArrowKey != nullptr ? gHooks.sendArrowKey : SendArrowKeyToCard)(key);
}
void TrackTextSelectionHolder() {
    (gHooks.trackSelectionHolder != nullptr ? gHooks.trackSelectionHolder : TrackSelectionHolder)();
}

// Prefers the main window's port, so that text is measured and drawn there whichever port is
// current. Without a live main window, or before it has a window record, the current port has to
// do, and that may be null.
GraphicsPort* SharedTextPort() {
    ObjectHandle main = MainWindowObject();
    if (IsLiveObject(main)) {
        WindowPortRecord* record = static_cast<WindowObject*>(HandleData(main))->windowRecord;
        if (record != nullptr) return &record->port;
    }
    return CurrentPort();
}

// The liveness test comes first so that no message goes to a dead object. Callers take null to
// mean that there is nothing to edit.
Handle TextObjectRecord(ObjectHandle object) {
    if (!IsLiveObject(object)) return nullptr;
    return reinterpret_cast<Handle>(Send(object, msgGetEditRecord));
}

bool IsPaintText(ObjectHandle object) { return IsKindOf(object, kPaintTextClassCode); }

// Empties the update rectangle so that TextObjectEndUpdate sees only what changed inside this
// bracket. Brackets do not nest: a second begin would wipe the area collected so far, and the
// first end would clear the deferred flag for both.
void TextObjectBeginUpdate(ObjectHandle object) {
    Handle record = TextObjectRecord(object);
    if (record == nullptr) return;
    EditRecord* r = EditFields(record);
    r->port = SharedTextPort();
    r->updateRect = CoordRect{0, 0, 0, 0};
    EditChangeFlags(kEditFlagDeferred, true, record);
}

void TextObjectEndUpdate(ObjectHandle object) {
    Handle record = TextObjectRecord(object);
    if (record == nullptr) return;
    EditChangeFlags(kEditFlagDeferred, false, record);
    CoordRect bounds{};
    Send(object, msgGetRect, &bounds);
    CoordRect area{};
    // Only the part of the changed area inside the object's own rectangle counts; a change wholly
    // outside it sends no message.
    if (!RectIntersect(EditFields(record)->updateRect, bounds, &area) || RectIsEmpty(area)) return;
    // The ruled lines below a styled text's end are drawn by its holder.
    if (IsStyledEdit(record) && Send(object, msgGetShowLines) != 0 &&
        EditTextHeight(record) + EditFields(record)->destinationRect.top <= area.bottom) {
        // Reached when the changed area extends to the end of the text or past it. With a
        // destination top of 10, a text height of 48 and an area bottom of 60, the text ends at
        // 58, so the strip from 60 down to the bottom of bounds is reported along with the area.
        CoordRect below = bounds;
        below.top = area.bottom;
        Send(object, msgAreaChanged, &below, &area, 0);
        return;
    }
    Send(object, msgRedrawArea, &area, 0);
}

// The selected characters are subtracted because new text replaces them: a text at the limit with
// 3 characters selected has room for 3 more but not for 4. An object without a record has no room,
// which also stops the callers that test this first.
bool TextObjectHasRoomFor(ObjectHandle object, int32_t count) {
    Handle record = TextObjectRecord(object);
    if (record == nullptr) return false;
    const EditRecord* r = EditFields(record);
    const int32_t length = HandleSize(r->text);
    return length - (r->selectionEnd - r->selectionStart) + count <= kTextObjectMaxLength;
}

void RememberTypingOffset(ObjectHandle object) {
    Handle record = TextObjectRecord(object);
    if (record != nullptr) gTypingOffset = EditFields(record)->selectionStart;
}

uint16_t TypingOffset() { return gTypingOffset; }

// Holds only until the next TextObjectBeginUpdate, which puts the shared text port back.
void PointRecordAtCurrentPort(Handle record) { EditFields(record)->port = CurrentPort(); }

// The record is created while the shared port is current and carries the wanted text mode, then
// both are put back. kKeepTextMode leaves the port's own mode in force.
void TextObjectNewRecord(ObjectHandle object, int16_t textMode, bool styled) {
    GraphicsPort* previous = SwapCurrentPort(SharedTextPort());
    GraphicsPort* port = CurrentPort();
    const int16_t savedMode = port != nullptr ? port->textMode : 0;
    if (textMode != kKeepTextMode && port != nullptr) SetPortTextMode(textMode);
    Handle record = styled ? NewStyledEditRecord(&kNewRecordRect, &kNewRecordRect)
                           : engine::NewEditRecord(&kNewRecordRect, &kNewRecordRect);
    // SetPortTextMode names no port, so the mode has to be restored before the previous port is
    // made current again.
    if (port != nullptr) SetPortTextMode(savedMode);
    SetCurrentPort(previous);
    // Raised only after mode and port are restored, so a failure does not leave the caller drawing
    // in the wrong port.
    if (record == nullptr) RaiseFailure(static_cast<int16_t>(LastMemoryError()));
    EditSetSpareHook(nullptr, record);
    Send(object, msgSetEditRecord, record);
}

// The record is fetched first because the object no longer leads to it once msgSetEditRecord has
// stored null.
void TextObjectDisposeRecord(ObjectHandle object) {
    Handle record = TextObjectRecord(object);
    if (!IsPaintText(object) && GetHighlightOwner() != nullptr && IsHighlightOwner(object)) ClearHighlightOwner();
    // The object lets go of the record before it is freed, so code called from here on cannot
    // reach it through the object.
    Send(object, msgSetEditRecord, nullptr);
    if (record == nullptr) return;
    // The active flag lives in the record and must be read before the record is disposed.
    if (EditFields(record)->active != 0) TrackTextSelectionHolder();
    engine::DisposeEditRecord(record);
}

// Switches between plain and styled by building a new record. Text, text mode and active flag
// carry over; styles do not, and the selection goes to the start. False means there was no record
// or it was already of the wanted kind.
bool TextObjectConvertRecord(ObjectHandle object, bool styled) {
    Handle record = TextObjectRecord(object);
    if (record == nullptr || IsStyledEdit(record) == styled) return false;
    // The text is cloned before the old record is disposed, and a failed clone is raised while the
    // object still has its old record.
    Handle copy = CloneHandle(EditFields(record)->text);
    if (copy == nullptr) RaiseFailure(static_cast<int16_t>(LastMemoryError()));
    const uint8_t active = EditFields(record)->active;
    const int16_t textMode = EditFields(record)->textMode;
    TextObjectDisposeRecord(object);
    TextObjectNewRecord(object, textMode, styled);
    record = TextObjectRecord(object);
    // Locked because EditSetText gets a raw pointer into the block and may allocate while it
    // reads.
    LockHandle(copy);
    engine::EditSetText(static_cast<const uint8_t*>(HandleData(copy)), HandleSize(copy), record);
    UnlockHandle(copy);
    engine::EditSetSelection(0, 0, record);
    EditFields(record)->active = active;
    FreeHandle(copy);
    return true;
}

namespace engine {

// Returns null when the new record cannot be made; otherwise the caller owns the copy. The
// selection is not carried over.
Handle DuplicateEditRecord(Handle record) {
    const EditRecord* r = EditFields(record);
    // Both rectangles are copied out because r points into the record's block, which creating
    // another record could move.
    const CoordRect destination = r->destinationRect;
    const CoordRect view = r->viewRect;
    GraphicsPort* previous = SwapCurrentPort(r->port);
    Handle copy = IsStyledEdit(record) ? NewStyledEditRecord(&destination, &view)
                                       : engine::NewEditRecord(&destination, &view);
    SetCurrentPort(previous);
    if (copy == nullptr) return nullptr;
    Handle text = EditFields(record)->text;
    LockHandle(text);
    engine::EditSetText(static_cast<const uint8_t*>(HandleData(text)), HandleSize(text), copy);
    UnlockHandle(text);
    engine::CopyEditStyleData(record, copy);
    // Follows the style copy, which has just changed the line height and styles that the lines
    // depend on.
    EditInvalidateLines(copy);
    return copy;
}

}  // namespace engine

namespace {

void CopyBlockContents(Handle from, Handle to) {
    if (from == nullptr || to == nullptr) return;
    SetHandleBytes(static_cast<const uint8_t*>(HandleData(from)), to, HandleSize(from));
}

}  // namespace

namespace engine {

// Does nothing when one record is plain and the other styled, since the two keep their styles in
// different places.
void CopyEditStyleData(Handle from, Handle to) {
    const bool fromStyled = IsStyledEdit(from);
    const bool toStyled = IsStyledEdit(to);
    if (fromStyled != toStyled) return;
    if (fromStyled) {
        // The target keeps its own blocks; the copied record names them.
        EditStyleRecord* target = StyleRecordOf(to);
        // The target's four handles are saved before its style record is overwritten. If the
        // source's table is A and the target's is B, the overwritten record names A; A's bytes
        // then go into B, and B is put back at the end. Without that, both records would own A.
        const Handle table = target->styleTable;
        const Handle metrics = target->lineMetrics;
        const Handle pending = target->pendingStyle;
        const Handle pendingScrap = PendingScrapOf(to);
        CopyBlockContents(EditFields(from)->styleRecord, EditFields(to)->styleRecord);
        // Fetched again, as are the pointers below, because copying into a block can move it.
        target = StyleRecordOf(to);
        const EditStyleRecord* source = StyleRecordOf(from);
        CopyBlockContents(source->styleTable, table);
        CopyBlockContents(source->lineMetrics, metrics);
        CopyBlockContents(source->pendingStyle, pending);
        CopyBlockContents(PendingScrapOf(from), pendingScrap);
        target = StyleRecordOf(to);
        target->styleTable = table;
        target->lineMetrics = metrics;
        target->pendingStyle = pending;
        // The pending block was copied whole, source scrap handle included, so the target's own
        // scrap has to be put back here too.
        static_cast<PendingStyle*>(HandleData(pending))->scrap = pendingScrap;
    } else {
        EditRecord* t = EditFields(to);
        const EditRecord* f = EditFields(from);
        t->fontNumber = f->fontNumber;
        t->face = f->face;
        t->size = f->size;
    }
    EditRecord* t = EditFields(to);
    const EditRecord* f = EditFields(from);
    // These fields apply to plain and styled records alike. The rectangles, port and selection
    // stay the target's own.
    t->lineHeight = f->lineHeight;
    t->ascent = f->ascent;
    t->alignment = f->alignment;
    t->noWrap = f->noWrap;
    t->textMode = f->textMode;
}

}  // namespace engine

// Undo is registered before the text changes and typing is settled after it; TextObjectControlKey
// and TextObjectTypeString keep the same order.
void TextObjectTypeKey(ObjectHandle object, uint8_t key) {
    if (!TextObjectHasRoomFor(object, 1)) return;
    RegisterUndo(object, msgUndoTyping);
    InBracket(object, [&](Handle record) { engine::EditTypeKey(key, record); });
    PostUpdateFlags(object, kChangeTextOrSelection);
    SettleTyping(object);
}

// Handled keys return 0, even when they change nothing; the others return what the superclass
// method gives.
intptr_t TextObjectControlKey(ObjectHandle object, uint8_t key, uint16_t modifiers, uint32_t superclass) {
    const bool isArrow = IsArrowKey(key);
    const bool isMovement = IsMovementKey(key);
    bool handles = key != kKeyNone;
    // Arrow and movement keys belong to the text only while the application's text arrows setting
    // is on; otherwise they go to the superclass, as does kKeyNone.
    if (handles && (isArrow || isMovement)) handles = Send(ApplicationObject(), msgGetTextArrows) != 0;
    if (!handles) {
        // Calls the superclass's method directly, because sending the message would start again at
        // the object's own class.
        return MethodOfClassId(0, superclass, msgControlKey)(object, msgControlKey, key, modifiers, 0, 0, 0, 0, 0, 0);
    }
    // A full text still accepts keys that add nothing. With even one character selected there is
    // room, and any key gets through.
    if (!TextObjectHasRoomFor(object, 1) && key != kKeyBackspace && !isArrow && !isMovement) return 0;
    RegisterUndo(object, msgUndoTyping);
    // The arrow key is offered elsewhere first, and only if refused does it move the caret.
    // Skipped keys touch neither text nor caret but still count as handled.
    const bool skipped = key == 5 || key == 27 || isMovement || (isArrow && SendTextArrowKey(key));
    if (!skipped) {
        InBracket(object, [&](Handle record) {
            if (isArrow) {
                EditMoveCaret(key, modifiers, record);
            } else {
                engine::EditTypeKey(key, record);
            }
        });
        PostUpdateFlags(object, kChangeTextOrSelection);
        if (IsKindOf(object, kStyledTextFieldClassCode)) {
            // Keys that go back pass false and keys that go forward pass true; an ordinary
            // character does not scroll here.
            if (key == kKeyBackspace || key == kKeyLeft || key == kKeyUp) {
                ScrollWindowToCaretLine(object, nullptr, false);
            } else if (key == kKeyReturn || key == kKeyRight || key == kKeyDown) {
                ScrollWindowToCaretLine(object, nullptr, true);
            }
        }
    }
    SettleTyping(object);
    return 0;
}

void TextObjectTypeString(ObjectHandle object, const uint8_t* text, int32_t length) {
    if (!TextObjectHasRoomFor(object, length)) return;
    RegisterUndo(object, msgUndoTyping);
    // Needs no null test, since the room check above has already failed for an object without a
    // record.
    Handle record = TextObjectRecord(object);
    if (EditFields(record)->selectionStart != EditFields(record)->selectionEnd) {
        // The selection is deleted through the object's own key handling. The room check in
        // InsertTextIntoObject then agrees with the one above: 100 characters with 10 selected
        // plus 10 new make 100, and so do the remaining 90 plus 10.
        Send(object, msgControlKey, kKeyBackspace, 0, 0);
    }
    engine::InsertTextIntoObject(object, text, length);
    SettleTyping(object);
}

namespace engine {

// Registers no undo and settles no typing; a caller that wants either does it around this call, as
// TextObjectTypeString does.
void InsertTextIntoObject(ObjectHandle object, const uint8_t* text, int32_t length) {
    if (!TextObjectHasRoomFor(object, length)) return;
    InBracket(object, [&](Handle record) { EditInsertText(text, length, record); });
    PostUpdateFlags(object, kChangeTextOrSelection);
}

}  // namespace engine

// An unshifted click may first lengthen the text, so that the point has a line to land on. That
// step closes its own bracket before the tracking bracket opens.
void TextObjectClick(ObjectHandle object, CoordPoint point, uint16_t modifiers) {
    const bool extend = (modifiers & kShiftModifier) != 0;
    if (!extend && Send(object, msgGetExtendOnClick) != 0) TextObjectTypeReturnsTo(object, point);
    // Set before tracking starts, so that code called during the drag can ask TrackedTextObject
    // for it.
    gTrackedObject = object;
    InBracket(object, [&](Handle record) {
        engine::EditSetClickLoopHook(FieldDragHook, record);
        engine::EditTrackClick(point, extend ? 1 : 0, record);
    });
}

void TextObjectTypeReturnsTo(ObjectHandle object, CoordPoint point) {
    InBracket(object, [&](Handle record) {
        for (;;) {
            // Fetched anew on each pass, because typing a Return can move the record's block.
            const EditRecord* r = EditFields(record);
            const uint16_t length = static_cast<uint16_t>(HandleSize(r->text));
            // Ends the loop at the length limit even when the point has not been reached.
            if (length >= kTextObjectMaxLength) break;
            int16_t lines = EditLineCount(record);
            if (length == 0 || EditTextBytes(record)[length - 1] == kReturnByte) ++lines;
            const int16_t height = EditHeightOfLines(0, lines, record);
            if (point.v - EditFields(record)->viewRect.top < height) break;
            // The caret must be at the end, or the Return would replace the selection.
            engine::EditSetSelection(length, length, record);
            engine::EditTypeKey(kKeyReturn, record);
        }
    });
}

ObjectHandle TrackedTextObject() { return gTrackedObject; }

namespace engine {

void SetTextObjectSelection(ObjectHandle object, int32_t start, int32_t end) {
    InBracket(object, [&](Handle record) { engine::EditSetSelection(start, end, record); });
}

}  // namespace engine

// For a plain text the cut goes to the text scrap, and the clipboard is emptied before the scrap
// is saved to it. A styled text skips both steps.
void TextObjectCut(ObjectHandle object) {
    RegisterUndo(object, msgUndoCut);
    InBracket(object, [&](Handle record) {
        EditCutSelection(record);
        if (!IsStyledEdit(record)) {
            ResetClipboard();
            SaveTextScrapToClipboard();
        }
    });
    PostUpdateFlags(object, kChangeTextOrSelection);
}

// Posts no update flags, because neither text nor selection changes.
void TextObjectCopy(ObjectHandle object) {
    RegisterUndo(object, msgUndoCopy);
    InBracket(object, [&](Handle record) {
        EditCopySelection(record);
        if (!IsStyledEdit(record)) {
            ResetClipboard();
            SaveTextScrapToClipboard();
        }
    });
}

void TextObjectPaste(ObjectHandle object) {
    if (!TextObjectHasRoomFor(object, TextScrapLength())) return;
    RegisterUndo(object, msgUndoChange);
    InBracket(object, [&](Handle record) {
        if (IsStyledEdit(record)) {
            EditPasteStyledScrap(record);
        } else {
            // The plain paste takes its text from the text scrap, so the clipboard has to be
            // loaded into it first.
            engine::LoadTextScrapFromClipboard();
            EditPasteScrapText(record);
        }
    });
    PostUpdateFlags(object, kChangeTextOrSelection);
}

void TextObjectClear(ObjectHandle object) {
    RegisterUndo(object, msgUndoChange);
    InBracket(object, [&](Handle record) { EditDeleteSelection(record); });
    PostUpdateFlags(object, kChangeTextOrSelection);
}

// Works without undo or bracket and asks for a redraw through kChangeRedraw instead. A length
// outside 0 to kTextObjectMaxLength is ignored, and setting an empty text to empty posts no
// change.
void TextObjectSetText(ObjectHandle object, const uint8_t* text, int32_t length) {
    if (length < 0 || length > kTextObjectMaxLength) return;
    Handle record = TextObjectRecord(object);
    if (record == nullptr) return;
    if (length == 0 && HandleSize(EditFields(record)->text) == 0) return;
    engine::EditSetText(text, length, record);
    engine::EditSetSelection(0, 0, record);
    PostUpdateFlags(object, kChangeTextOrSelection | kChangeRedraw);
}

void TextObjectActivate(ObjectHandle object, bool on) {
    InBracket(object, [&](Handle record) {
        if (on) {
            engine::EditActivate(record);
        } else {
            engine::EditDeactivate(record);
        }
    });
}

void TextObjectBlinkCaret(ObjectHandle object) {
    Handle record = TextObjectRecord(object);
    // An inactive text returns before the bracket opens, so blinking leaves its port and update
    // rectangle untouched.
    if (record == nullptr || EditFields(record)->active == 0) return;
    InBracket(object, [&](Handle r) { engine::EditBlinkCaret(r); });
}

ObjectHandle TextObjectCreateSharedTextView() {
    gSharedTextView = reinterpret_cast<ObjectHandle>(SendToClassId(kTextViewClassCode, msgNew));
    return gSharedTextView;
}

ObjectHandle SharedTextView() { return IsLiveObject(gSharedTextView) ? gSharedTextView : nullptr; }

void TextObjectDetachSharedTextView(ObjectHandle object) {
    ObjectHandle view = SharedTextView();
    // A null object is refused because it would otherwise match a view that has no owner. A view
    // owned by some other object keeps its owner.
    if (view == nullptr || object == nullptr) return;
    if (reinterpret_cast<ObjectHandle>(Send(view, msgGetOwner)) == object) Send(view, msgSetOwner, nullptr);
}
