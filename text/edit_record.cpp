// text/edit_record.cpp: edit records made, given text and disposed, their
// small settings, and the port bracket every measuring or drawing runs in.
#include <algorithm>
#include <cstring>

#include "core/memory/verify.h"
#include "graphics/colors/color.h"
#include "graphics/colors/color_conversion.h"
#include "graphics/ports/device_mapping.h"
#include "graphics/drawing/drawing.h"
#include "graphics/ports/region.h"
#include "text/text_internal.h"

namespace {

// A block that cannot be had leaves nothing behind.
void FreeIfAny(Handle handle) {
    if (handle != nullptr) FreeHandle(handle);
}

// All five blocks are had before any is linked to another, so a failure can free each one by
// itself and answer null. After that the style record owns the table, metrics and pending style,
// and the pending style owns the scrap. DisposeEditRecord frees them along the same links.
Handle NewStyleRecord(uint16_t length, const LineMetricsEntry& spare) {
    Handle styleRecord = AllocateClearedHandle(EditStyleRecordSize(1));
    Handle table = AllocateClearedHandle(sizeof(StyleEntry));
    Handle metrics = AllocateClearedHandle(sizeof(LineMetricsEntry));
    Handle pending = AllocateClearedHandle(sizeof(PendingStyle));
    Handle scrap = AllocateClearedHandle(StyleScrapSize(1));
    if (styleRecord == nullptr || table == nullptr || metrics == nullptr || pending == nullptr || scrap == nullptr) {
        FreeIfAny(styleRecord), FreeIfAny(table), FreeIfAny(metrics), FreeIfAny(pending), FreeIfAny(scrap);
        return nullptr;
    }
    auto* style = static_cast<EditStyleRecord*>(HandleData(styleRecord));
    style->styleTable = table;
    InitStyleRecord(styleRecord, length);
    style->lineMetrics = metrics;
    *static_cast<LineMetricsEntry*>(HandleData(metrics)) = spare;
    style->pendingStyle = pending;
    static_cast<PendingStyle*>(HandleData(pending))->scrap = scrap;
    return styleRecord;
}

}  // namespace

// The pointer leads into the block itself. Take it again after a call that may resize the block,
// as EditSetText does once the text is copied.
EditRecord* EditFields(Handle record) { return static_cast<EditRecord*>(HandleData(record)); }

// The sign of size tells the two kinds of record apart. A styled record has a negative marker
// there in place of the port's text size.
bool IsStyledEdit(Handle record) { return EditFields(record)->size < 0; }

// The height is the sum of the three: ascent 9, descent 2 and leading 1 give 12. Any of the
// pointers may be null if its value is not wanted.
void GetPortLineMetrics(int16_t* height, int16_t* ascent, int16_t* descent) {
    PortFontMetrics metrics{};
    GetPortFontMetrics(&metrics);
    if (height != nullptr) *height = static_cast<int16_t>(metrics.ascent + metrics.descent + metrics.leading);
    if (ascent != nullptr) *ascent = metrics.ascent;
    if (descent != nullptr) *descent = metrics.descent;
}

namespace engine {

// The text starts as an empty block, not as null, so its size can be asked at once. With no
// current port the font fields and line metrics stay zero from the cleared block.
Handle NewEditRecord(const CoordRect* destination, const CoordRect* view) {
    Handle record = AllocateClearedHandle(EditRecordSize(0));
    Handle text = AllocateHandle(0);
    if (record == nullptr || text == nullptr) {
        FreeIfAny(record), FreeIfAny(text);
        return nullptr;
    }
    EditRecord* r = EditFields(record);
    r->destinationRect = *destination;
    r->viewRect = *view;
    r->editFlags = kEditFlagMade;
    r->text = text;
    GraphicsPort* port = CurrentPort();
    r->port = port;
    if (port != nullptr) {
        r->fontNumber = port->textFont;
        r->face = port->textFace;
        r->textMode = port->textMode;
        r->size = port->textSize;
        GetPortLineMetrics(&r->lineHeight, &r->ascent, &r->descent);
    }
    return record;
}

void DisposeEditRecord(Handle record) {
    if (record == nullptr) return;
    EditRecord* r = EditFields(record);
    if (r->size < 0 && r->styleRecord != nullptr) {
        EditStyleRecord* style = StyleRecordOf(record);
        FreeIfAny(style->styleTable);
        FreeIfAny(style->lineMetrics);
        // The scrap is reached only through the pending style, so it has to be freed first.
        if (style->pendingStyle != nullptr) {
            FreeIfAny(static_cast<PendingStyle*>(HandleData(style->pendingStyle))->scrap);
            FreeHandle(style->pendingStyle);
        }
        FreeHandle(r->styleRecord);
    }
    FreeIfAny(r->text);
    FreeHandle(record);
}

int16_t EditSetText(const uint8_t* text, int32_t length, Handle record) {
    // Offsets are 16-bit: a longer text would wrap them.
    length = std::clamp<int32_t>(length, 0, kMaxEditTextLength);
    EditRecord* r = EditFields(record);
    // The selection ends up as an insertion point after the last character.
    r->selectionStart = r->selectionEnd = r->textLength = static_cast<uint16_t>(length);
    if (r->size < 0) {
        Handle styleRecord = r->styleRecord;
        EditStyleRecord* style = StyleRecordOf(record);
        Handle table = style->styleTable;
        if (style->runCount != 1) {
            ResizeHandle(styleRecord, EditStyleRecordSize(1));
            // Resizing may move the block, so the pointer into it is taken again.
            style = StyleRecordOf(record);
        }
        style->runCount = 1;
        style->styleCount = 1;
        style->runs[0] = RunEntry{0, 0};
        // A closing entry follows the one real run, starting one past the text's end and naming
        // style -1: a text of 5 characters gives 6. The whole new text takes the first style of
        // the table, which is cut down to that entry.
        style->runs[1] = RunEntry{static_cast<uint16_t>(length + 1), -1};
        ResizeHandle(table, sizeof(StyleEntry));
        static_cast<StyleEntry*>(HandleData(table))->useCount = 1;
    }
    int16_t result = SetHandleBytes(text, r->text, length);
    // The count is reset whatever the copy answered, so the old text's line count is never kept.
    EditFields(record)->lineCount = -1;
    return result;
}

}  // namespace engine

Handle NewStyledEditRecord(const CoordRect* destination, const CoordRect* view) {
    Handle record = engine::NewEditRecord(destination, view);
    if (record == nullptr) return nullptr;
    LineMetricsEntry spare{};
    GetPortLineMetrics(&spare.lineHeight, &spare.ascent, &spare.descent);
    Handle styleRecord = NewStyleRecord(0, spare);
    if (styleRecord == nullptr) {
        // The record still has no style record at this point, so it is disposed as a plain one.
        engine::DisposeEditRecord(record);
        return nullptr;
    }
    EditRecord* r = EditFields(record);
    // A styled record keeps no single line height. The port's metrics went into the style record's
    // spare entry instead.
    r->lineHeight = r->ascent = r->descent = -1;
    r->size = kEditStyledSize;
    r->styleRecord = styleRecord;
    return record;
}

Handle EditTextHandle(Handle record) { return EditFields(record)->text; }

Handle EditStyleHandle(Handle record) { return IsStyledEdit(record) ? EditFields(record)->styleRecord : nullptr; }

int16_t EditSetAlignment(int16_t alignment, Handle record) { return EditFields(record)->alignment = alignment; }

void EditSetSpareHook(void* pointer, Handle record) { EditFields(record)->spareHook = pointer; }

void EditSetWordBreakHook(EditWordBreakHook hook, Handle record) { EditFields(record)->wordBreakHook = hook; }

// Answers the flags after the change: with 5 set, turning 4 off gives 1.
uint8_t EditChangeFlags(uint8_t bits, bool on, Handle record) {
    EditRecord* r = EditFields(record);
    r->editFlags = static_cast<uint8_t>(on ? (r->editFlags | bits) : (r->editFlags & ~bits));
    return r->editFlags;
}

void EditSetAutoScroll(bool on, Handle record) { EditChangeFlags(kEditFlagAutoScroll, on, record); }

void EnterEditPort(EditPortState* state, bool draw, Handle record) {
    EditRecord* r = EditFields(record);
    if ((r->editFlags & kEditFlagDeferred) != 0) draw = false;
    state->isDrawing = draw;
    // The text's handle is given out by EditTextHandle, so its length may have changed since the
    // last call. The end is limited first and the start by the end: a selection of 4 to 8 in a
    // text cut to 6 becomes 4 to 6, and in one cut to 3 becomes 3 to 3.
    r->textLength = static_cast<uint16_t>(std::clamp<int32_t>(HandleSize(r->text), 0, kMaxEditTextLength));
    r->selectionEnd = std::min(r->selectionEnd, r->textLength);
    r->selectionStart = std::min(r->selectionStart, r->selectionEnd);
    // The port is changed before anything is saved, so the saved text state is that of the
    // record's own port.
    state->previousPort = SwapCurrentPort(r->port);
    SaveTextState(&state->text);
    if (draw) {
        GraphicsPort* port = CurrentPort();
        state->textMode = port != nullptr ? port->textMode : 0;
        SetPortTextMode(r->textMode);
        GetForeColorRgb(&state->foreColor);
        PushClipRect(r->viewRect);
    }
}

// Undoes EnterEditPort with the same state. The record's port must stay current until its colour,
// mode, clip and text state are back, so the earlier port returns last.
void LeaveEditPort(const EditPortState* state) {
    if (state->isDrawing) {
        ApplyForeColorRgb(state->foreColor);
        SetPortTextMode(state->textMode);
        PopClip();
    }
    RestoreTextState(&state->text);
    SetCurrentPort(state->previousPort);
}

void ResizeWithSlack(Handle block, int32_t size, int32_t slack) {
    int32_t current = HandleSize(block);
    // With size 100 and slack 20, a block of 90 grows to 100, one of 120 is left alone and one of
    // 121 shrinks to 100. Small changes thus cost no resize.
    if (current < size || current - size > slack) ResizeHandle(block, size);
}
