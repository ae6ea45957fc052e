// core/services/text_services.cpp: the text engine's routines as the other layers call
// them.
#include "core/services/text_services.h"

namespace {

void NoScrap() {}
// The 0 is also the answer for success, so a caller testing for a clipboard error simply goes on
// with an empty scrap.
int16_t EmptyClipboardText() { return 0; }
ObjectHandle NoTextView() { return nullptr; }
Handle NoRecord(const CoordRect*, const CoordRect*) { return nullptr; }
void NoRecordToUse(Handle) {}
void NoText(const uint8_t*, int32_t, Handle) {}
void NoSelection(int32_t, int32_t, Handle) {}
void NoArea(const CoordRect*, Handle) {}
void NoScroll(int16_t, int16_t, Handle) {}
void NoKey(uint8_t, Handle) {}
void NoClick(CoordPoint, uint8_t, Handle) {}
void NoHook(EditClickLoopHook, Handle) {}
void NoStyle(int16_t, const TextStyleRecord*, uint8_t, Handle) {}
void NoTextDrawn(const uint8_t*, int32_t, const CoordRect*, int16_t) {}
// Fills both ends of the update bracket and also detachSharedTextView, since all three take one
// object and answer nothing.
void NoUpdate(ObjectHandle) {}
// False tells the caller that the key was not taken as a shortcut.
bool NoShortcut(ObjectHandle, uint8_t, int16_t, int16_t) { return false; }
void NoInsertion(ObjectHandle, const uint8_t*, int32_t) {}
void NoObjectSelection(ObjectHandle, int32_t, int32_t) {}
// Answers null rather than the record it was given, so a caller never holds the same block twice
// believing it has a copy.
Handle NoDuplicate(Handle) { return nullptr; }
void NoStyleData(Handle, Handle) {}

TextServices gText{.initTextScrap = NoScrap,
                   .loadTextScrapFromClipboard = EmptyClipboardText,
                   .createSharedTextView = NoTextView,
                   .newEditRecord = NoRecord,
                   .disposeEditRecord = NoRecordToUse,
                   .editSetText = NoText,
                   .editSetSelection = NoSelection,
                   .editActivate = NoRecordToUse,
                   .editDeactivate = NoRecordToUse,
                   .editDrawArea = NoArea,
                   .editScrollBy = NoScroll,
                   .editTypeKey = NoKey,
                   .editTrackClick = NoClick,
                   .editSetClickLoopHook = NoHook,
                   .editBlinkCaret = NoRecordToUse,
                   .editSetSelectionStyle = NoStyle,
                   .drawTextInRect = NoTextDrawn,
                   .beginTextUpdate = NoUpdate,
                   .endTextUpdate = NoUpdate,
                   .handleTextShortcutKey = NoShortcut,
                   .detachSharedTextView = NoUpdate,
                   .insertTextIntoObject = NoInsertion,
                   .setTextObjectSelection = NoObjectSelection,
                   .duplicateEditRecord = NoDuplicate,
                   .copyEditStyleData = NoStyleData};

// T is deduced from both arguments, so a routine offered to an entry of another signature does not
// compile. Entries with the same signature, such as editActivate and editDeactivate, can still be
// crossed unnoticed, so check the names on both sides of each Keep line.
template <typename T>
void Keep(T& installed, T offered) {
    if (offered != nullptr) installed = offered;
}

}  // namespace

void InstallTextServices(const TextServices& services) {
    Keep(gText.initTextScrap, services.initTextScrap);
    Keep(gText.loadTextScrapFromClipboard, services.loadTextScrapFromClipboard);
    Keep(gText.createSharedTextView, services.createSharedTextView);
    Keep(gText.newEditRecord, services.newEditRecord);
    Keep(gText.disposeEditRecord, services.disposeEditRecord);
    Keep(gText.editSetText, services.editSetText);
    Keep(gText.editSetSelection, services.editSetSelection);
    Keep(gText.editActivate, services.editActivate);
    Keep(gText.editDeactivate, services.editDeactivate);
    Keep(gText.editDrawArea, services.editDrawArea);
    Keep(gText.editScrollBy, services.editScrollBy);
    Keep(gText.editTypeKey, services.editTypeKey);
    Keep(gText.editTrackClick, services.editTrackClick);
    Keep(gText.editSetClickLoopHook, services.editSetClickLoopHook);
    Keep(gText.editBlinkCaret, services.editBlinkCaret);
    Keep(gText.editSetSelectionStyle, services.editSetSelectionStyle);
    Keep(gText.drawTextInRect, services.drawTextInRect);
    Keep(gText.beginTextUpdate, services.beginTextUpdate);
    Keep(gText.endTextUpdate, services.endTextUpdate);
    Keep(gText.handleTextShortcutKey, services.handleTextShortcutKey);
    Keep(gText.detachSharedTextView, services.detachSharedTextView);
    Keep(gText.insertTextIntoObject, services.insertTextIntoObject);
    Keep(gText.setTextObjectSelection, services.setTextObjectSelection);
    Keep(gText.duplicateEditRecord, services.duplicateEditRecord);
    Keep(gText.copyEditStyleData, services.copyEditStyleData);
}

void InitTextScrap() { gText.initTextScrap(); }
int16_t LoadTextScrapFromClipboard() { return gText.loadTextScrapFromClipboard(); }
ObjectHandle CreateSharedTextView() { return gText.createSharedTextView(); }
// Callers must be ready for null, which is the only answer until a routine is installed.
Handle NewEditRecord(const CoordRect* destination, const CoordRect* view) {
    return gText.newEditRecord(destination, view);
}
void DisposeEditRecord(Handle record) { gText.disposeEditRecord(record); }
void EditSetText(const uint8_t* text, int32_t length, Handle record) { gText.editSetText(text, length, record); }
void EditSetSelection(int32_t start, int32_t end, Handle record) { gText.editSetSelection(start, end, record); }
void EditActivate(Handle record) { gText.editActivate(record); }
void EditDeactivate(Handle record) { gText.editDeactivate(record); }
void EditDrawArea(const CoordRect* area, Handle record) { gText.editDrawArea(area, record); }
void EditScrollBy(int16_t dh, int16_t dv, Handle record) { gText.editScrollBy(dh, dv, record); }
void EditTypeKey(uint8_t character, Handle record) { gText.editTypeKey(character, record); }
void EditTrackClick(CoordPoint point, uint8_t extend, Handle record) { gText.editTrackClick(point, extend, record); }
void EditSetClickLoopHook(EditClickLoopHook hook, Handle record) { gText.editSetClickLoopHook(hook, record); }
void EditBlinkCaret(Handle record) { gText.editBlinkCaret(record); }
void EditSetSelectionStyle(int16_t mode, const TextStyleRecord* style, uint8_t redraw, Handle record) {
    gText.editSetSelectionStyle(mode, style, redraw, record);
}
void DrawTextInRect(const uint8_t* text, int32_t length, const CoordRect* rect, int16_t alignment) {
    gText.drawTextInRect(text, length, rect, alignment);
}
// Begin and end each read their own entry at the time of the call, so installing new routines
// inside an open bracket could hand the end to an engine that never saw the beginning.
void BeginTextUpdate(ObjectHandle textObject) { gText.beginTextUpdate(textObject); }
void EndTextUpdate(ObjectHandle textObject) { gText.endTextUpdate(textObject); }
bool HandleTextShortcutKey(ObjectHandle object, uint8_t character, int16_t keyCode, int16_t modifiers) {
    return gText.handleTextShortcutKey(object, character, keyCode, modifiers);
}
void DetachSharedTextView(ObjectHandle object) { gText.detachSharedTextView(object); }
void InsertTextIntoObject(ObjectHandle object, const uint8_t* text, int32_t length) {
    gText.insertTextIntoObject(object, text, length);
}
void SetTextObjectSelection(ObjectHandle object, int32_t start, int32_t end) {
    gText.setTextObjectSelection(object, start, end);
}
Handle DuplicateEditRecord(Handle record) { return gText.duplicateEditRecord(record); }
void CopyEditStyleData(Handle from, Handle to) { gText.copyEditStyleData(from, to); }
