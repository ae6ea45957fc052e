// text/text_view_class.cpp: the text view 'TEHD', one plain edit record inside
// margins, with no frame, scroll bar or stored form of its own. Every request
// goes to the text-object operations.
#include "text/text_internal.h"

namespace {

// Connects the messages a text view receives to the shared text-object operations, with
// RegisterTextViewClass tying each selector to its handler. A handler mostly unpacks its untyped
// arguments and passes the object on; what the class decides for itself is its margins, its option
// flags and how a prompt gives way to real text. Margins and origin are only stored until a
// geometry commit turns them into the record's rectangles. Where the rect view's behavior is still
// needed, its handler is called by class code.
constexpr uint16_t kTextViewMethodHint = 27;

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }
TextViewObject* Fields(void* receiver) { return TextViewOf(Self(receiver)); }

// Looks the handler up in the rect view class itself. Sending the message to the receiver would
// find the handler of this class or a subclass again and never reach the rect view.
intptr_t CallRectView(void* receiver, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0,
                      intptr_t a4 = 0) {
    return MethodOfClassId(0, kRectViewClassCode, selector)(receiver, selector, a1, a2, a3, a4, 0, 0, 0, 0);
}

// A prompt shown in the view gives way to the first typing, paste or insertion.
void ReplacePrompt(ObjectHandle self) {
    if ((TextViewOf(self)->textFlags & kTextOptionPrompt) == 0) return;
    static const uint8_t kEmpty[1] = {0};
    // The text goes before the flag, so the focus check that clearing the flag sets off already
    // sees an empty view. With the flag clear, the next call returns at once and leaves the typed
    // text alone.
    Send(self, msgSetText, kEmpty, 0);
    Send(self, msgSetTextFlags, kTextOptionPrompt, 0);
}

// The record is made by the object's own class record, so a subclass that inherits this handler
// needs a class record that begins like TextViewClassRecord.
QRV_METHOD(ViewInit) {
    ObjectHandle self = Self(receiver);
    CallRectView(receiver, msgInit);
    auto* classRecord = reinterpret_cast<TextViewClassRecord*>(HeaderOf(self)->classRecord);
    const bool styled = classRecord->wantsStyled != 0;
    // The request holds for one object, and it is cleared before the record is made so that it
    // cannot carry over to the next one.
    classRecord->wantsStyled = 0;
    TextObjectNewRecord(self, 0, styled);
    Fields(receiver)->textFlags = 0;
    Fields(receiver)->view.handler.wantsIdle = 1;
    // Sent as a message rather than stored directly, so a subclass with its own msgSetMargins
    // handler gets to see it.
    Send(self, msgSetMargins, 0, 0, 0, 0);
    return 0;
}

// The edit record goes first, while the fields that hold its handle still exist.
QRV_METHOD(ViewDispose) {
    TextObjectDisposeRecord(Self(receiver));
    return CallRectView(receiver, msgDispose);
}

QRV_METHOD(ViewIdle) {
    TextObjectBlinkCaret(Self(receiver));
    return 0;
}

// Answers 1 when it has set the beam cursor. An inactive or unselected view answers 0 and leaves
// the cursor alone.
QRV_METHOD(ViewAdjustCursor) {
    ObjectHandle self = Self(receiver);
    if (Send(self, msgIsActive) == 0 || Send(self, msgGetSelected) == 0) return 0;
    UseCursor(&TextBeamCursorImage());
    return 1;
}

// Clears the prompt flag but keeps the text, so a clicked prompt becomes ordinary text that can be
// selected and edited.
QRV_METHOD(ViewMouseDown) {
    ObjectHandle self = Self(receiver);
    Send(self, msgSetTextFlags, kTextOptionPrompt, 0);
    TextObjectClick(self, *reinterpret_cast<const CoordPoint*>(a1), static_cast<uint16_t>(a3));
    return 0;
}

// The prompt is emptied before the key is typed: with "Name?" shown as a prompt, typing J leaves
// just "J".
QRV_METHOD(ViewKey) {
    ObjectHandle self = Self(receiver);
    ReplacePrompt(self);
    TextObjectTypeKey(self, static_cast<uint8_t>(a1));
    return 0;
}

// Like a click, a control key keeps the prompt's text and only ends its being a prompt. Keys the
// operation does not take go on to the rect view.
QRV_METHOD(ViewControlKey) {
    ObjectHandle self = Self(receiver);
    Send(self, msgSetTextFlags, kTextOptionPrompt, 0);
    return TextObjectControlKey(self, static_cast<uint8_t>(a1), static_cast<uint16_t>(a2), kRectViewClassCode);
}

// Draws into whatever port is current, which need not be the one the record normally belongs to.
QRV_METHOD(ViewDraw) {
    Handle record = Fields(receiver)->editRecord;
    if (record == nullptr) return 0;
    PointRecordAtCurrentPort(record);
    EditChangeFlags(kEditFlagNoErase, true, record);
    engine::EditDrawArea(reinterpret_cast<const CoordRect*>(a1), record);
    // Put back after every draw, so that later measuring and editing do not use a port that was
    // current only for this drawing.
    EditFields(record)->port = SharedTextPort();
    return 0;
}

QRV_METHOD(ViewSetRect) {
    TextObjectSetBounds(Self(receiver), *reinterpret_cast<const CoordRect*>(a1), kRectViewClassCode);
    return 0;
}

QRV_METHOD(ViewSetOrigin) {
    ObjectHandle self = Self(receiver);
    TextObjectSetOriginAndRedraw(self, *reinterpret_cast<const CoordPoint*>(a1));
    // Sent after the origin has changed, so a dependent that asks for scroll information in reply
    // gets the new position.
    Send(self, msgNotifyDependents, kScrollPositionChangedCode, 0);
    return 0;
}

QRV_METHOD(ViewChangeNotice) {
    TextObjectScrollBarNotice(Self(receiver), reinterpret_cast<ObjectHandle>(a1), a2, a3);
    return 0;
}

QRV_METHOD(ViewScroll) {
    TextObjectScroll(Self(receiver), a1, a2, a3);
    return 0;
}

QRV_METHOD(ViewGetScrollInfo) {
    TextObjectScrollInfo(Self(receiver), a1, reinterpret_cast<int16_t*>(a2), reinterpret_cast<int16_t*>(a3),
                         reinterpret_cast<int16_t*>(a4));
    return 0;
}

// Margins take effect here, at a geometry commit.
QRV_METHOD(ViewCommitChanges) {
    ObjectHandle self = Self(receiver);
    // The flags are widened below and then handed to the rect view, so its handler also sees a
    // relayout that geometry brought about.
    intptr_t flags = a1;
    Handle record = Fields(receiver)->editRecord;
    if (record != nullptr) {
        if ((flags & kChangeGeometry) != 0) {
            flags |= kChangeRelayout;
            const TextViewObject* view = Fields(receiver);
            const CoordRect& bounds = view->view.bounds;
            const CoordPoint origin = view->view.origin;
            EditRecord* r = EditFields(record);
            // The bounds less the margins. Bounds of top 10, left 20, bottom 110, right 220 with
            // margins of 4 at the sides and 2 above and below give 12, 24, 108, 216.
            r->viewRect = CoordRect{static_cast<int16_t>(bounds.top + view->marginTop),
                                    static_cast<int16_t>(bounds.left + view->marginLeft),
                                    static_cast<int16_t>(bounds.bottom - view->marginBottom),
                                    static_cast<int16_t>(bounds.right - view->marginRight)};
            r->destinationRect = r->viewRect;
            // The destination is the view rectangle moved against the scroll origin. With a view
            // top of 12 and an origin of v 30 the text starts at -18, 30 above the visible area.
            RectOffset(&r->destinationRect, static_cast<int16_t>(-origin.h), static_cast<int16_t>(-origin.v));
        }
        // Has to come before FollowCaret, which would otherwise place the caret by lines laid out
        // for the old width.
        if ((flags & kChangeRelayout) != 0) EditInvalidateLines(record);
        if ((flags & (kChangeRelayout | kChangeTextOrSelection)) != 0) FollowCaret(self);
    }
    return CallRectView(receiver, msgCommitChanges, flags);
}

// A prompt is not the user's text, so while one is shown there is nothing to delete and the answer
// is 0.
QRV_METHOD(ViewGetDeleteTarget) {
    return (Fields(receiver)->textFlags & kTextOptionPrompt) != 0 ? 0 : reinterpret_cast<intptr_t>(receiver);
}

// Shared by msgIsEditable and msgCanEditText, which this class answers with yes whatever its
// state.
QRV_METHOD(AnswerOne) { return 1; }

QRV_METHOD(ViewSetText) {
    TextObjectSetText(Self(receiver), reinterpret_cast<const uint8_t*>(a1), static_cast<int32_t>(a2));
    return 0;
}

QRV_METHOD(ViewGetText) { return reinterpret_cast<intptr_t>(TextObjectTextHandle(Self(receiver))); }

QRV_METHOD(ViewSetSelection) {
    engine::SetTextObjectSelection(Self(receiver), static_cast<int32_t>(a1), static_cast<int32_t>(a2));
    return 0;
}

QRV_METHOD(ViewCut) {
    TextObjectCut(Self(receiver));
    return 0;
}
QRV_METHOD(ViewCopy) {
    TextObjectCopy(Self(receiver));
    return 0;
}
QRV_METHOD(ViewClear) {
    TextObjectClear(Self(receiver));
    return 0;
}
QRV_METHOD(ViewPaste) {
    ReplacePrompt(Self(receiver));
    TextObjectPaste(Self(receiver));
    return 0;
}
QRV_METHOD(ViewInsertText) {
    ReplacePrompt(Self(receiver));
    engine::InsertTextIntoObject(Self(receiver), reinterpret_cast<const uint8_t*>(a1), static_cast<int32_t>(a2));
    return 0;
}

QRV_METHOD(ViewCopySelectedText) {
    TextObjectGetSelectedText(Self(receiver), reinterpret_cast<Handle>(a1));
    return 0;
}
QRV_METHOD(ViewCopyCaretLineText) {
    TextObjectGetLineText(Self(receiver), reinterpret_cast<Handle>(a1));
    return 0;
}
QRV_METHOD(ViewGetCaretLineRange) {
    TextObjectLineRange(Self(receiver), reinterpret_cast<int16_t*>(a1), reinterpret_cast<int16_t*>(a2));
    return 0;
}

QRV_METHOD(ViewSelectionChanged) {
    FollowCaret(Self(receiver));
    return 0;
}

// The first argument selects bits and the second says whether to set or clear them; other bits
// keep their values. Clearing 0x10 in 0x18 leaves 0x08.
QRV_METHOD(ViewSetTextFlags) {
    const auto bits = static_cast<uint16_t>(a1);
    uint16_t& flags = Fields(receiver)->textFlags;
    flags = static_cast<uint16_t>(a2 != 0 ? (flags | bits) : (flags & ~bits));
    // Tests the bits asked for, not whether the value changed, so naming the prompt bit always has
    // the typing focus checked again. The reference into the object's block is not used after this
    // call.
    if ((bits & kTextOptionPrompt) != 0) TrackTextSelectionHolder();
    return 0;
}
QRV_METHOD(ViewGetTextFlags) { return Fields(receiver)->textFlags; }

QRV_METHOD(ViewSetTextStyleRecord) {
    TextObjectApplyStyleRecord(Self(receiver), static_cast<int16_t>(a1), *reinterpret_cast<const TextStyleRecord*>(a2));
    return 0;
}
QRV_METHOD(ViewGetTextStyleRecord) {
    TextObjectGetStyleRecord(Self(receiver), reinterpret_cast<int16_t*>(a1), reinterpret_cast<TextStyleRecord*>(a2));
    return 0;
}

// Only the handle is replaced. The previous record is not freed and the new one is not laid out,
// so both are up to the sender.
QRV_METHOD(ViewSetEditRecord) {
    Fields(receiver)->editRecord = reinterpret_cast<Handle>(a1);
    return 0;
}
QRV_METHOD(ViewGetEditRecord) { return reinterpret_cast<intptr_t>(Fields(receiver)->editRecord); }

QRV_METHOD(ViewSetMargins) {
    TextViewObject* view = Fields(receiver);
    view->marginLeft = static_cast<int16_t>(a1);
    view->marginRight = static_cast<int16_t>(a2);
    view->marginTop = static_cast<int16_t>(a3);
    view->marginBottom = static_cast<int16_t>(a4);
    return 0;
}
QRV_METHOD(ViewGetMargins) {
    const TextViewObject* view = Fields(receiver);
    const int16_t margins[] = {view->marginLeft, view->marginRight, view->marginTop, view->marginBottom};
    // The outs come in the same order as the values above, and a null one is skipped, so a caller
    // can ask for a single margin.
    const intptr_t outs[] = {a1, a2, a3, a4};
    for (int i = 0; i < 4; ++i) {
        if (outs[i] != 0) *reinterpret_cast<int16_t*>(outs[i]) = margins[i];
    }
    return 0;
}

// Adjusts the caller's rectangle in place so that it is at least one unit wide: left 50 with right
// 50 or 40 becomes right 51. Top and bottom are left as they are.
QRV_METHOD(ViewGetPaintRect) {
    auto* rect = reinterpret_cast<CoordRect*>(a1);
    if (rect->left >= rect->right) rect->right = static_cast<int16_t>(rect->left + 1);
    return 0;
}

// Serves four undo selectors. The selector is passed along because TextObjectUndo treats
// msgUndoTyping differently from the others.
QRV_METHOD(ViewUndo) { return TextObjectUndo(Self(receiver), selector, a1, reinterpret_cast<Handle>(a2)); }

QRV_METHOD(ViewActivateText) {
    TextObjectActivate(Self(receiver), a1 != 0);
    return 0;
}

QRV_METHOD(ViewGetHeightOfLines) {
    return TextObjectHeightOfLines(Self(receiver), static_cast<int16_t>(a1), static_cast<int16_t>(a2));
}

QRV_METHOD(ViewSetUpMenus) {
    // The rect view sets up first, so the text view's own Edit menu settings are the ones that
    // stand.
    CallRectView(receiver, msgSetUpMenus, a1, a2, a3, a4);
    SetUpTextEditMenu(Self(receiver));
    return 0;
}

QRV_METHOD(ViewMenuCommand) {
    // The text commands get the first chance; a command they do not take goes to the rect view
    // with its arguments unchanged.
    if (DoTextEditMenuCommand(Self(receiver), static_cast<int16_t>(a1), static_cast<int16_t>(a2))) return 0;
    return CallRectView(receiver, msgMenuCommand, a1, a2, a3, a4);
}

struct MethodRow {
    Selector selector;
    MethodHandler handler;
};

}  // namespace

// The rect view class must be registered first. The new class asks for a larger class record,
// which makes room for wantsStyled, and for instances of TextViewObject's size.
ClassRecord* RegisterTextViewClass() {
    ClassRecord* parent = LookUpClass(kRectViewClassCode);
    if (parent == nullptr) return nullptr;
    ClassRecord* record = CreateClass(kTextViewClassCode, kRectViewClassCode, sizeof(TextViewClassRecord),
                                      kTextViewMethodHint, sizeof(TextViewObject));
    if (record == nullptr) return nullptr;
    reinterpret_cast<TextViewClassRecord*>(record)->wantsStyled = 0;
    const MethodRow methods[] = {
        {msgInit, ViewInit},
        {msgDispose, ViewDispose},
        {msgIdle, ViewIdle},
        {msgAdjustCursor, ViewAdjustCursor},
        {msgMouseDown, ViewMouseDown},
        {msgKey, ViewKey},
        {msgControlKey, ViewControlKey},
        {msgDraw, ViewDraw},
        {msgSetRect, ViewSetRect},
        {msgSetOrigin, ViewSetOrigin},
        {msgChangeNotice, ViewChangeNotice},
        {msgScroll, ViewScroll},
        {msgGetScrollInfo, ViewGetScrollInfo},
        {msgCommitChanges, ViewCommitChanges},
        {msgGetDeleteTarget, ViewGetDeleteTarget},
        {msgIsEditable, AnswerOne},
        {msgSetText, ViewSetText},
        {msgGetText, ViewGetText},
        {msgSetSelection, ViewSetSelection},
        {msgCut, ViewCut},
        {msgCopy, ViewCopy},
        {msgPaste, ViewPaste},
        {msgClear, ViewClear},
        {msgInsertText, ViewInsertText},
        {msgCopySelectedText, ViewCopySelectedText},
        {msgCopyCaretLineText, ViewCopyCaretLineText},
        {msgGetCaretLineRange, ViewGetCaretLineRange},
        {msgSelectionChanged, ViewSelectionChanged},
        {msgSetTextFlags, ViewSetTextFlags},
        {msgGetTextFlags, ViewGetTextFlags},
        {msgSetTextStyleRecord, ViewSetTextStyleRecord},
        {msgGetTextStyleRecord, ViewGetTextStyleRecord},
        {msgSetEditRecord, ViewSetEditRecord},
        {msgGetEditRecord, ViewGetEditRecord},
        {msgSetMargins, ViewSetMargins},
        {msgGetMargins, ViewGetMargins},
        {msgGetPaintRect, ViewGetPaintRect},
        {msgCanEditText, AnswerOne},
        {msgUndoTyping, ViewUndo},
        {msgUndoChange, ViewUndo},
        {msgUndoCut, ViewUndo},
        {msgUndoCopy, ViewUndo},
        {msgActivateText, ViewActivateText},
        {msgGetHeightOfLines, ViewGetHeightOfLines},
        {msgSetUpMenus, ViewSetUpMenus},
        {msgMenuCommand, ViewMenuCommand},
    };
    // A handler takes effect only through its row in this table. One that cannot be added makes
    // the whole registration answer null.
    for (const MethodRow& row : methods) {
        if (!AddMethod(record, row.selector, row.handler)) return nullptr;
    }
    return record;
}
