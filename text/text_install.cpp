// text/text_install.cpp: the engine put behind the text seam.
#include "text/text_internal.h"

namespace {

// Passes its arguments through unchanged; it gives the table a function with exactly these three
// parameters and no result.
void SetText(const uint8_t* text, int32_t length, Handle record) { engine::EditSetText(text, length, record); }

// The spec is built on the stack, so the pointer given to the engine is good only for the length
// of the call. style is read without a null test and must point to a record.
void SetSelectionStyle(int16_t mode, const TextStyleRecord* style, uint8_t redraw, Handle record) {
    // A style record starts with the styleSpec the runs are compared on.
    const TextStyleSpec styleSpec{style->fontNumber, style->face, style->reserved, style->size, style->color};
    engine::EditSetSelectionStyle(mode, &styleSpec, redraw, record);
}

// Only the low byte of keyCode goes on, so 0x0124 arrives as 0x24. modifiers keeps all 16 bits and
// only loses its sign: -32768 arrives as 0x8000.
bool ShortcutKey(ObjectHandle object, uint8_t character, int16_t keyCode, int16_t modifiers) {
    return TextObjectShortcutKey(object, character, static_cast<uint8_t>(keyCode), static_cast<uint16_t>(modifiers));
}

}  // namespace

// Three slots take the adapters above, whose parameters differ from or wrap the engine's; the
// others point straight at engine or text object functions.
void InstallTextEngine() {
    TextServices services;
    services.initTextScrap = engine::InitTextScrap;
    services.loadTextScrapFromClipboard = engine::LoadTextScrapFromClipboard;
    services.newEditRecord = engine::NewEditRecord;
    services.disposeEditRecord = engine::DisposeEditRecord;
    services.editSetText = SetText;
    services.editSetSelection = engine::EditSetSelection;
    services.editActivate = engine::EditActivate;
    services.editDeactivate = engine::EditDeactivate;
    services.editDrawArea = engine::EditDrawArea;
    services.editScrollBy = engine::EditScrollBy;
    services.editTypeKey = engine::EditTypeKey;
    services.editTrackClick = engine::EditTrackClick;
    services.editSetClickLoopHook = engine::EditSetClickLoopHook;
    services.editBlinkCaret = engine::EditBlinkCaret;
    services.editSetSelectionStyle = SetSelectionStyle;
    services.drawTextInRect = engine::DrawTextInRect;
    services.createSharedTextView = TextObjectCreateSharedTextView;
    services.beginTextUpdate = TextObjectBeginUpdate;
    services.endTextUpdate = TextObjectEndUpdate;
    services.handleTextShortcutKey = ShortcutKey;
    services.detachSharedTextView = TextObjectDetachSharedTextView;
    services.insertTextIntoObject = engine::InsertTextIntoObject;
    services.setTextObjectSelection = engine::SetTextObjectSelection;
    services.duplicateEditRecord = engine::DuplicateEditRecord;
    services.copyEditStyleData = engine::CopyEditStyleData;
    // Comes last because the table is filled slot by slot above.
    InstallTextServices(services);
}
