// text/styled_field_input.cpp: how 'STEF' decides whether it takes typing,
// and its mouse, keys, selection, editing, undo, menus and scrolling. The
// work is the text-object operations'; this says which, in which order, and
// what the owner, the card and the next handler hear.
#include "core/sjis/sjis_text.h"
#include "core/objects/user_level.h"
#include "text/styled_field_internal.h"
#include "text/text_internal.h"

namespace {

// FieldControlKey and the other typing handlers depend on this level through TypingAllowed, where
// a true answer from CheckUserLevel blocks typing.
constexpr int32_t kTypingLevel = 2;
constexpr uint16_t kTabShiftModifier = 0x0200;
constexpr uint8_t kKeyTab = 9;
constexpr uint8_t kKeyEnter = 3;
// The largest signed 16-bit value. As both ends of a range it asks for a bare caret at the end,
// and with a start of 0 it asks for the whole text.
constexpr int32_t kSelectAllEnd = 32767;

// One flag for all fields, not a setting of each: a change made through one field is what the next
// one reads. It starts out on.
bool DragScrolls = true;

// The answer can be null, so callers either test it or send through SendUnlessNull.
ObjectHandle OwnerOf(void* receiver) { return FieldOf(receiver)->view.handler.owner; }

// Looks at the field's own lock and the user level, not at the owner or the edit mode. A locked
// field is refused before the user level is checked.
bool TypingAllowed(void* receiver) {
    return FieldOf(receiver)->lockText == 0 && !CheckUserLevel(kTypingLevel, false);
}

// Asks by message instead of calling TypingAllowed, because the full answer also depends on the
// edit mode and, failing that, on the owner.
bool TakesTyping(ObjectHandle self) { return Send(self, msgTakesTyping) != 0; }

void PassToNextHandler(void* receiver, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4) {
    ObjectHandle next = FieldOf(receiver)->view.handler.nextHandler;
    SendUnlessNull(next, selector, a1, a2, a3, a4);
}

// Both tests are needed: the settings may call for a bar that has not been made, and a bar may
// exist while the settings hide it. The point must be in the same coordinates as the bar's bounds.
bool InBar(void* receiver, const CoordPoint& point) {
    const StyledFieldObject* field = FieldOf(receiver);
    if (!FieldShowsBar(field) || field->scrollBar == nullptr) return false;
    return RectContainsPoint(point, RectViewOf(field->scrollBar)->bounds);
}

// Goes through the message, unlike MarkModified in the properties file, which writes the header
// flag directly.
void Modified(ObjectHandle self) { Send(self, msgSetModified, 1); }

}  // namespace

bool DragScrollsWindow() { return DragScrolls; }

ObjectHandle FieldCard() { return CurrentCard(); }

// The sense is reversed: 1 means that the owner does not allow text editing. An owner answering 0
// gives 1, an owner answering 1 gives 0, and a field without an owner counts as being in edit
// mode.
QRV_METHOD(FieldGetEditMode) {
    ObjectHandle owner = OwnerOf(receiver);
    if (owner == nullptr) return 1;
    return Send(owner, msgAllowsTextEditing) == 0 ? 1 : 0;
}

QRV_METHOD(FieldCanEditText) { return Send(FieldSelf(receiver), msgGetEditMode) == 0 ? 1 : 0; }

// Edit mode widens this answer, while it narrows FieldCanEditText. A locked field gives 1 in edit
// mode and 0 outside it; an unlocked one at a sufficient user level gives 1 in both.
QRV_METHOD(FieldIsEditable) {
    if (TypingAllowed(receiver)) return 1;
    return Send(FieldSelf(receiver), msgGetEditMode) != 0 ? 1 : 0;
}

// The field decides alone only when it is unlocked, the user level allows typing and edit mode is
// off. In the remaining cases the owner's answer is returned unchanged, so callers compare it with
// 0 and not with 1.
QRV_METHOD(FieldTakesTyping) {
    if (TypingAllowed(receiver) && Send(FieldSelf(receiver), msgGetEditMode) == 0) return 1;
    return SendUnlessNull(OwnerOf(receiver), msgTakesTyping);
}

// Tab order leaves out hidden and locked fields. Neither the owner nor the edit mode is asked
// here.
QRV_METHOD(FieldAcceptsTabFocus) {
    return TypingAllowed(receiver) && FieldOf(receiver)->visible != 0 ? 1 : 0;
}

// Answers 1 when editing may end and 0 when it may not. A nonzero a1 keeps the selection and drops
// the modified mark instead of acting on it. The steps run from edit mode to highlight to a1, and
// the first that applies settles the answer.
QRV_METHOD(FieldEndEditing) {
    ObjectHandle self = FieldSelf(receiver);
    TrackTextSelectionHolder();
    if (Send(self, msgGetEditMode) != 0) {
        PostRedraw(self);
        return 1;
    }
    // Start and end are equal, so this leaves a caret and no selected range.
    if (a1 == 0) engine::SetTextObjectSelection(self, kSelectAllEnd, kSelectAllEnd);
    if (FieldOf(receiver)->highlightMode != 0) {
        // A highlight is no edit, so the card's hilited chunk is cleared and the modified flag is
        // left as it was.
        SendUnlessNull(FieldCard(), msgSetHilitedChunk, 0);
        FieldOf(receiver)->highlightMode = 0;
        return 1;
    }
    if (a1 != 0) {
        HeaderOf(self)->modified = 0;
        return 1;
    }
    const bool alwaysClose = SendUnlessNull(ApplicationObject(), msgGetAlwaysClose) != 0;
    // An unmodified field ends at once, unless the application's always-close setting sends it on
    // to the selection test.
    if (!alwaysClose && HeaderOf(self)->modified == 0) return 1;
    Handle record = FieldOf(receiver)->editRecord;
    if (record == nullptr) return 1;
    // Refuses only while a range is still selected; a bare caret has equal ends and gives 1.
    return EditFields(record)->selectionStart < EditFields(record)->selectionEnd ? 0 : 1;
}

// Answers 1 when it has set a cursor and 0 when the choice is left to others. The text rectangle
// is tested before the bar.
QRV_METHOD(FieldAdjustCursor) {
    ObjectHandle self = FieldSelf(receiver);
    const CoordPoint point = *reinterpret_cast<const CoordPoint*>(a1);
    Handle record = FieldOf(receiver)->editRecord;
    if (record != nullptr && RectContainsPoint(point, EditFields(record)->viewRect)) {
        // Over text that takes no typing the cursor is left untouched, and the bar is not tried
        // either.
        if (!TakesTyping(self)) return 0;
        UseCursor(&TextBeamCursorImage());
        return 1;
    }
    if (!InBar(receiver, point)) return 0;
    UseArrowCursor();
    return 1;
}

// (where, event part, modifiers, click count).
QRV_METHOD(FieldMouseDown) {
    ObjectHandle self = FieldSelf(receiver);
    ObjectHandle owner = OwnerOf(receiver);
    // The owner is asked directly, since this answer decides whether the selection rules of the
    // card apply to the click.
    const bool ownerTakes = SendUnlessNull(owner, msgTakesTyping) != 0;
    ObjectHandle card = FieldCard();
    const auto selected = reinterpret_cast<ObjectHandle>(SendUnlessNull(card, msgGetSelectedPart));
    // The owner makes itself the card's selected part first.
    if (selected != owner && FieldOf(receiver)->highlightMode == 0 && ownerTakes) return 0;
    // Done before the click reaches the bar or the text, and only for an owner that takes typing.
    if (ownerTakes) TrackTextSelectionHolder();
    ObjectHandle bar = FieldOf(receiver)->scrollBar;
    // A press in the bar stops here, so it cannot move the caret as well.
    if (bar != nullptr && Send(bar, msgContainsPoint, a1) != 0) {
        Send(bar, msgMouseDown, a1, a2, a3, a4);
        return 0;
    }
    // The text gets the point and the modifiers; the click count in a4 goes no further than the
    // bar.
    TextObjectClick(self, *reinterpret_cast<const CoordPoint*>(a1), static_cast<uint16_t>(a3));
    return 0;
}

// Only the bar follows a held button through this handler; without a bar the message has no
// effect.
QRV_METHOD(FieldMouseStillDown) {
    SendUnlessNull(FieldOf(receiver)->scrollBar, msgMouseStillDown, a1, a2, a3, a4);
    return 0;
}
QRV_METHOD(FieldMouseUp) {
    SendUnlessNull(FieldOf(receiver)->scrollBar, msgMouseUp, a1, a2, a3, a4);
    return 0;
}

// Answers 0 for the text area, 1 for the scroll bar and 2 for the rest, such as the frame. The
// text area is tested first, so it wins where the two overlap.
QRV_METHOD(FieldGetPointPart) {
    const CoordPoint point = *reinterpret_cast<const CoordPoint*>(a1);
    // The field's bounds are the starting value that msgGetPaintRect then narrows to the area of
    // the text.
    CoordRect area = FieldOf(receiver)->view.bounds;
    Send(FieldSelf(receiver), msgGetPaintRect, &area);
    if (RectContainsPoint(point, area)) return 0;
    return InBar(receiver, point) ? 1 : 2;
}

QRV_METHOD(FieldGetCharIndexAtPoint) {
    Handle record = FieldOf(receiver)->editRecord;
    // Without a record the answer is -1, which cannot be confused with index 0.
    if (record == nullptr) return -1;
    return EditCharNumberAtPoint(*reinterpret_cast<const CoordPoint*>(a1), record);
}

// Reads the same bit as FieldGetAutoTab, so setting auto-tab changes this answer too.
QRV_METHOD(FieldGetExtendOnClick) { return (FieldOf(receiver)->autoTab & kFieldAutoTabBit) != 0 ? 1 : 0; }

// The receiver is not used: the flag changes for all fields at once.
QRV_METHOD(FieldSetDragScrollsWindow) {
    DragScrolls = a1 != 0;
    return 0;
}
QRV_METHOD(FieldGetDragScrollsWindow) { return DragScrolls ? 1 : 0; }

// In highlight mode a key ends the highlight's hold on the card and goes on.
QRV_METHOD(FieldKey) {
    ObjectHandle self = FieldSelf(receiver);
    if (FieldOf(receiver)->highlightMode != 0) {
        // The card lets go of its selected part before the key travels on, so the next handler
        // finds the selection already cleared.
        SendUnlessNull(FieldCard(), msgSetSelectedPart, 0);
        PassToNextHandler(receiver, msgKey, a1, a2, a3, a4);
        return 0;
    }
    if (!TakesTyping(self)) {
        // A key that the field does not take is handed on instead of being lost.
        PassToNextHandler(receiver, msgKey, a1, a2, a3, a4);
        return 0;
    }
    // Only the low byte of a1 is typed: 0x0141 types 0x41.
    TextObjectTypeKey(self, static_cast<uint8_t>(a1));
    Modified(self);
    return 0;
}

QRV_METHOD(FieldKeyString) {
    ObjectHandle self = FieldSelf(receiver);
    if (FieldOf(receiver)->highlightMode != 0) {
        SendUnlessNull(FieldCard(), msgSetSelectedPart, 0);
        PassToNextHandler(receiver, msgKeyString, a1, a2, a3, a4);
        return 0;
    }
    // Unlike FieldKey, this does not hand the string to the next handler.
    if (!TakesTyping(self)) return 0;
    TextObjectTypeString(self, reinterpret_cast<const uint8_t*>(a1), static_cast<int32_t>(a2));
    Modified(self);
    return 0;
}

QRV_METHOD(FieldControlKey) {
    ObjectHandle self = FieldSelf(receiver);
    // A field that takes no typing leaves Tab, Enter and the rest to its superclass, and returns
    // that answer.
    if (!TakesTyping(self)) return CallFieldSuper(receiver, msgControlKey, a1, a2, a3, a4);
    const auto key = static_cast<uint8_t>(a1);
    const auto modifiers = static_cast<uint16_t>(a2);
    // Tab moves to another part and puts no character into the text, so the object is not marked
    // modified.
    if (key == kKeyTab) {
        ObjectHandle card = FieldCard();
        if (card == nullptr) return 0;
        // The card knows the owner as its part, so the search starts from the owner; a field
        // without one stands for itself.
        ObjectHandle from = OwnerOf(receiver) != nullptr ? OwnerOf(receiver) : self;
        const bool backwards = (modifiers & kTabShiftModifier) != 0;
        auto next = reinterpret_cast<ObjectHandle>(Send(card, msgGetNextTabPart, from, backwards ? 1 : 0));
        const auto selected = reinterpret_cast<ObjectHandle>(Send(card, msgGetSelectedPart));
        // With no other stop, or when the search comes back to the part already selected, the
        // selection stays as it is.
        if (next == nullptr || next == selected) return 0;
        // The new part's text is selected before the card is told that the part is selected.
        SendWhileInUse(next, msgSetSelection, 0, kSelectAllEnd);
        Send(card, msgSetSelectedPart, next);
        return 0;
    }
    // Enter is used up here without any change, ahead of the modified mark below.
    if (key == kKeyEnter) return 0;
    Modified(self);
    TextObjectControlKey(self, key, modifiers, kRectViewClassCode);
    // With the wrap bit set, FieldSetWordWrap has turned on the edit record's auto-scroll. Without
    // it the field has to follow the caret itself, which msgSelectionChanged does.
    if ((FieldOf(receiver)->options & kFieldOptionWrap) == 0) Send(self, msgSelectionChanged);
    return 0;
}

QRV_METHOD(FieldIdle) {
    ObjectHandle self = FieldSelf(receiver);
    if (TakesTyping(self)) TextObjectBlinkCaret(self);
    return 0;
}

// The superclass acts first, then the bar follows the same state. Only activation posts a change
// of text or selection; deactivation posts none here.
QRV_METHOD(FieldActivate) {
    ObjectHandle self = FieldSelf(receiver);
    CallFieldSuper(receiver, msgActivate, a1, a2, a3, a4);
    SendUnlessNull(FieldOf(receiver)->scrollBar, msgActivate, a1);
    if (a1 != 0) PostUpdateFlags(self, kChangeTextOrSelection);
    return 0;
}

// Selecting the field also activates its text, by message, so that FieldActivateText does the work
// in one place.
QRV_METHOD(FieldSetSelected) {
    CallFieldSuper(receiver, msgSetSelected, a1, a2, a3, a4);
    Send(FieldSelf(receiver), msgActivateText, a1);
    return 0;
}

QRV_METHOD(FieldActivateText) {
    TextObjectActivate(FieldSelf(receiver), a1 != 0);
    return 0;
}

// Takes (start, end). The range 0, 0 turns the highlight off; any other turns it on, even an empty
// one: 0, 5 and 3, 3 both give mode 1. A field without an owner ignores the call.
QRV_METHOD(FieldHiliteTextRange) {
    ObjectHandle self = FieldSelf(receiver);
    if (OwnerOf(receiver) == nullptr) return 0;
    const uint8_t mode = (a1 != 0 || a2 != 0) ? 1 : 0;
    // Stored before the messages below, so that whatever they reach already sees the new mode.
    FieldOf(receiver)->highlightMode = mode;
    TrackTextSelectionHolder();
    Send(self, msgSetSelection, a1, a2);
    Send(self, msgSetSelected, mode);
    Send(self, msgSelectionChanged);
    Send(self, msgSetSelected, mode);
    return 0;
}

// A backward range is ignored and not swapped: 5, 2 changes nothing, while 5, 5 places a caret.
QRV_METHOD(FieldSetSelection) {
    if (a2 >= a1) engine::SetTextObjectSelection(FieldSelf(receiver), static_cast<int32_t>(a1), static_cast<int32_t>(a2));
    return 0;
}

// Gives byte offsets into the text. Either pointer may be null. Without a record nothing is
// written, so callers should set their variables beforehand.
QRV_METHOD(FieldGetSelection) {
    Handle record = FieldOf(receiver)->editRecord;
    if (record == nullptr) return 0;
    if (a1 != 0) *reinterpret_cast<int32_t*>(a1) = EditFields(record)->selectionStart;
    if (a2 != 0) *reinterpret_cast<int32_t*>(a2) = EditFields(record)->selectionEnd;
    return 0;
}

// Characters, not bytes: a double-byte character and a half-width kana
// with its voiced mark each count once.
QRV_METHOD(FieldGetCharSelection) {
    Handle record = FieldOf(receiver)->editRecord;
    if (record == nullptr || a1 == 0) return 0;
    const EditRecord* r = EditFields(record);
    const uint8_t* text = EditTextBytes(record);
    const int32_t start = r->selectionStart;
    const int32_t end = r->selectionEnd;
    // The characters ahead of the selection are counted from the start of the text, since a byte
    // offset alone does not show where double-byte characters lie.
    const int32_t before = start == 0 ? 0 : CountCharactersBetween(text, text + start);
    int32_t count = 0;
    // Each pass counts one character and steps over its bytes. Five selected bytes holding a
    // double-byte character, a Latin letter and a kana with its voiced mark give 3; with 4
    // characters before them the results are 4 and 7.
    for (int32_t i = start; i < end; ++count) {
        const uint8_t byte = text[i];
        // The lead byte is tested first, because the second byte of a Shift-JIS pair can have the
        // value of a half-width kana. Stepping over both keeps it from being counted.
        if (IsDbcsLeadByte(byte)) {
            i += 2;
        } else if (IsHalfwidthKana(byte)) {
            i += 1;
            // The mark joins its kana only if it lies inside the selection; the test against end
            // also keeps the read within the range.
            if (i < end && (text[i] == kVoicedMark || text[i] == kSemiVoicedMark)) i += 1;
        } else {
            i += 1;
        }
    }
    *reinterpret_cast<int32_t*>(a1) = before;
    if (a2 != 0) *reinterpret_cast<int32_t*>(a2) = before + count;
    return 0;
}

QRV_METHOD(FieldGetSelectedText) {
    TextObjectGetSelectedText(FieldSelf(receiver), reinterpret_cast<Handle>(a1));
    return 0;
}

QRV_METHOD(FieldSelectionChanged) {
    FollowCaret(FieldSelf(receiver));
    return 0;
}

// Only reports the caret's place; it neither scrolls nor changes the selection.
QRV_METHOD(FieldIsCaretOnLastLine) { return IsCaretOnLastVisibleLine(FieldSelf(receiver)) ? 1 : 0; }

QRV_METHOD(FieldSetText) {
    ObjectHandle self = FieldSelf(receiver);
    // A length out of range is refused whole and not cut short: the old text stays and nothing is
    // marked modified. The maximum itself is accepted.
    if (a2 < 0 || a2 > kTextObjectMaxLength) return 0;
    TextObjectSetText(self, reinterpret_cast<const uint8_t*>(a1), static_cast<int32_t>(a2));
    Modified(self);
    return 0;
}

// (text, length, mode): mode 0 replaces a selected range, 1 puts the text
// after it, any other before it.
QRV_METHOD(FieldInsertText) {
    ObjectHandle self = FieldSelf(receiver);
    Handle record = FieldOf(receiver)->editRecord;
    if (record == nullptr) return 0;
    const auto* text = reinterpret_cast<const uint8_t*>(a1);
    const auto length = static_cast<int32_t>(a2);
    const bool range = EditFields(record)->selectionStart < EditFields(record)->selectionEnd;
    // Only mode 0 with a real range takes bytes away, so only then do they make room for the new
    // text.
    const int32_t removed = range && a3 == 0 ? EditFields(record)->selectionEnd - EditFields(record)->selectionStart : 0;
    // With 100 bytes of text, 10 selected and 30 to insert, mode 0 is checked as 120 bytes and
    // mode 1 as 130. This comes before the update begins, so a refusal leaves no update open.
    if (length < 0 || HandleSize(EditFields(record)->text) - removed + length > kTextObjectMaxLength) return 0;
    TextObjectBeginUpdate(self);
    // Read again after TextObjectBeginUpdate, so that the edits use the record the field holds
    // now.
    record = FieldOf(receiver)->editRecord;
    // These branches only prepare the caret. A selection that is already a bare caret passes them
    // all by, whatever the mode.
    if (range && a3 == 0) {
        EditDeleteSelection(record);
    } else if (range && a3 == 1) {
        const uint16_t end = EditFields(record)->selectionEnd;
        engine::EditSetSelection(end, end, record);
    } else if (range) {
        const uint16_t start = EditFields(record)->selectionStart;
        engine::EditSetSelection(start, start, record);
    }
    EditInsertText(text, length, record);
    TextObjectEndUpdate(self);
    PostUpdateFlags(self, kChangeTextOrSelection);
    Modified(self);
    return 0;
}

// Cut, paste and clear mark the object modified after the operation; copy leaves the text alone
// and does not.
QRV_METHOD(FieldCut) {
    TextObjectCut(FieldSelf(receiver));
    Modified(FieldSelf(receiver));
    return 0;
}
QRV_METHOD(FieldCopy) {
    TextObjectCopy(FieldSelf(receiver));
    return 0;
}
QRV_METHOD(FieldPaste) {
    TextObjectPaste(FieldSelf(receiver));
    Modified(FieldSelf(receiver));
    return 0;
}
QRV_METHOD(FieldClear) {
    TextObjectClear(FieldSelf(receiver));
    Modified(FieldSelf(receiver));
    return 0;
}

// The selector is passed along, so the text object can tell which message brought it here.
QRV_METHOD(FieldUndo) { return TextObjectUndo(FieldSelf(receiver), selector, a1, reinterpret_cast<Handle>(a2)); }

QRV_METHOD(FieldSetUpMenus) {
    ObjectHandle self = FieldSelf(receiver);
    CallFieldSuper(receiver, msgSetUpMenus, a1, a2, a3, a4);
    // In highlight mode the menus stay as the superclass left them.
    if (FieldOf(receiver)->highlightMode != 0) return 0;
    SetUpTextEditMenu(self);
    // Alignment, font, style and size menus are updated only for a field with mixed fonts.
    if (FieldOf(receiver)->multiFont != 0) {
        UpdateAlignMenuFor(self);
        UpdateFontMenuFor(self);
        UpdateStyleAndSizeMenus(self);
    }
    return 0;
}

QRV_METHOD(FieldMenuCommand) {
    ObjectHandle self = FieldSelf(receiver);
    // Edit commands are tried first; only what they do not take is compared with the text menus.
    if (DoTextEditMenuCommand(self, static_cast<int16_t>(a1), static_cast<int16_t>(a2))) return 0;
    // The range is checked before a1 is narrowed, so 0x10005 is not taken for menu 5.
    if (a1 >= 0 && a1 <= 0xFFFF) {
        const auto menu = static_cast<int16_t>(a1);
        const auto item = static_cast<int16_t>(a2);
        switch (menu) {
            case kTextMenuId:
                ApplyStyleMenuItem(self, item);
                return 0;
            case kAlignMenuId:
                ApplyAlignMenuItem(self, menu, item);
                return 0;
            case kSizeMenuId:
                ApplySizeMenuItem(self, menu, item);
                return 0;
            case kFontMenuId:
                ApplyFontMenuItem(self, menu, item);
                return 0;
            default:
                break;
        }
    }
    // Menus not handled above go to the superclass with their arguments unchanged.
    CallFieldSuper(receiver, msgMenuCommand, a1, a2, a3, a4);
    return 0;
}

QRV_METHOD(FieldScroll) {
    TextObjectScroll(FieldSelf(receiver), a1, a2, a3);
    return 0;
}

// a1 names the bar; a2, a3 and a4 receive the minimum, maximum and value, in the order
// FieldGetScrollLine uses.
QRV_METHOD(FieldGetScrollInfo) {
    TextObjectScrollInfo(FieldSelf(receiver), a1, reinterpret_cast<int16_t*>(a2), reinterpret_cast<int16_t*>(a3),
                         reinterpret_cast<int16_t*>(a4));
    return 0;
}

QRV_METHOD(FieldSetScrollLine) {
    ObjectHandle self = FieldSelf(receiver);
    Send(self, msgScroll, kScrollBarVertical, kTextScrollToLine, a1 - 1);
    PostRedraw(self);
    return 0;
}

QRV_METHOD(FieldGetScrollLine) {
    int16_t minimum = 0;
    int16_t maximum = 0;
    int16_t value = 0;
    Send(FieldSelf(receiver), msgGetScrollInfo, kScrollBarVertical, &minimum, &maximum, &value);
    return value + 1;
}

// Differs from FieldSetScrollLine in the scroll action: a1 - 1 is a scroll value here, not a line
// number.
QRV_METHOD(FieldSetScrollPosition) {
    ObjectHandle self = FieldSelf(receiver);
    Send(self, msgScroll, kScrollBarVertical, kTextScrollToValue, a1 - 1);
    PostRedraw(self);
    return 0;
}

// Read from the view's vertical origin and not from the scroll bar, with 1 added to match
// FieldSetScrollPosition: an origin of 0 reads as 1.
QRV_METHOD(FieldGetScrollPosition) { return FieldOf(receiver)->view.origin.v + 1; }
