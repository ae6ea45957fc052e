// text/text_undo.cpp: undo of text objects by snapshot. A step saves the
// whole text, its style runs and styles and the selection; undo and redo
// both swap the snapshot with the current state. The style data is one
// block, kept in memory only:
//   OFFSET  SIZE  FIELD
//      0      4   size s of the EditStyleRecord, runs included
//      4      4   size t of the style table
//      8      s   the EditStyleRecord's bytes
//    8 + s    t   the style table's bytes
// rounded up to an even size. The line metrics and the pending style are
// not kept: the layout is rebuilt after a restore.
#include <cstring>

#include "core/memory/verify.h"
#include "text/text_internal.h"

namespace {

// Runs an undo step as a series of exchanges. TextObjectUndo takes a snapshot when the step
// begins, swaps it with the live state at each show or hide phase, and frees it when the step
// ends. Between those calls the snapshot is reached through the handle kept in the caller's shared
// block, so that block must last as long as the step. PackStyleData and RestoreStyleData are the
// two directions of the style block and must agree on its layout.
constexpr int32_t kStyleDataHeader = 8;

TextObjectState* StateOf(Handle state) { return static_cast<TextObjectState*>(HandleData(state)); }

void FreeIfAny(Handle handle) {
    if (handle != nullptr) FreeHandle(handle);
}

// The TextObjectState handle a step keeps at the start of the shared handle.
Handle StoredState(Handle shared) {
    // A null or too short block means nothing is stored; the swap and the dispose both accept the
    // null this gives.
    if (shared == nullptr || HandleSize(shared) < static_cast<int32_t>(sizeof(Handle))) return nullptr;
    Handle stored = nullptr;
    std::memcpy(&stored, HandleData(shared), sizeof stored);
    return stored;
}
// Only the handle is written: a state already named there is not freed, so it has to be disposed
// of first.
void StoreState(Handle shared, Handle state) {
    ResizeHandle(shared, sizeof(Handle));
    std::memcpy(HandleData(shared), &state, sizeof state);
}

// The record must be styled and must already hold the restored text, because the runs copied in
// belong to that text.
void RestoreStyleData(Handle record, Handle data) {
    const auto* bytes = static_cast<const uint8_t*>(HandleData(data));
    int32_t recordSize = 0;
    int32_t tableSize = 0;
    std::memcpy(&recordSize, bytes, sizeof recordSize);
    std::memcpy(&tableSize, bytes + 4, sizeof tableSize);
    EditStyleRecord* style = StyleRecordOf(record);
    // These three handles have to be read before the copy below overwrites the whole style record,
    // the fields that hold them included.
    const Handle table = style->styleTable;
    const Handle metrics = style->lineMetrics;
    const Handle pending = style->pendingStyle;
    Handle styleRecord = EditFields(record)->styleRecord;
    ResizeHandle(styleRecord, recordSize);
    ResizeHandle(table, tableSize);
    // Fetched again after the two resizes, in case they moved blocks in memory.
    bytes = static_cast<const uint8_t*>(HandleData(data));
    std::memcpy(HandleData(styleRecord), bytes + kStyleDataHeader, static_cast<size_t>(recordSize));
    std::memcpy(HandleData(table), bytes + kStyleDataHeader + recordSize, static_cast<size_t>(tableSize));
    // The saved copy names the blocks of its time; the record keeps its own.
    style = StyleRecordOf(record);
    style->styleTable = table;
    style->lineMetrics = metrics;
    style->pendingStyle = pending;
    EditInvalidateLines(record);
}

}  // namespace

// Meant to be called twice: once with measureOnly to learn the size, when destination is not
// touched, then again to write at offset. The answer is the size of the block alone, without
// offset.
int32_t PackStyleData(Handle record, bool measureOnly, Handle destination, int32_t offset) {
    // The 0 for a plain record makes SaveTextObjectState leave styleData null.
    if (!IsStyledEdit(record)) return 0;
    const Handle styleRecord = EditFields(record)->styleRecord;
    const int32_t recordSize = HandleSize(styleRecord);
    const int32_t tableSize = HandleSize(StyleRecordOf(record)->styleTable);
    const int32_t total = kStyleDataHeader + recordSize + tableSize;
    // An odd total gains one byte: a 30-byte record and a 21-byte table give 8 + 30 + 21 = 59,
    // rounded to 60, and byte 59 is then set to 0.
    const int32_t rounded = total + (total & 1);
    if (measureOnly) return rounded;
    QRV_VERIFY(HandleSize(destination) >= offset + rounded);
    auto* out = static_cast<uint8_t*>(HandleData(destination)) + offset;
    std::memcpy(out, &recordSize, sizeof recordSize);
    std::memcpy(out + 4, &tableSize, sizeof tableSize);
    std::memcpy(out + kStyleDataHeader, HandleData(styleRecord), static_cast<size_t>(recordSize));
    std::memcpy(out + kStyleDataHeader + recordSize, HandleData(StyleRecordOf(record)->styleTable),
                static_cast<size_t>(tableSize));
    if (rounded != total) out[total] = 0;
    return rounded;
}

// The caller owns the result and frees it with DisposeTextObjectState. Null means the object has
// no edit record; running out of memory raises a failure instead.
Handle SaveTextObjectState(ObjectHandle object) {
    Handle record = TextObjectRecord(object);
    if (record == nullptr) return nullptr;
    Handle state = AllocateClearedHandle(sizeof(TextObjectState));
    if (state == nullptr) RaiseFailure(static_cast<int16_t>(LastMemoryError()));
    Handle text = CloneHandle(EditFields(record)->text);
    Handle styleData = nullptr;
    const int32_t size = PackStyleData(record, true, nullptr, 0);
    if (size > 0) {
        styleData = AllocateHandle(size);
        if (styleData != nullptr) PackStyleData(record, false, styleData, 0);
    }
    // A styled record whose style copy could not be made counts as a failure too, so no step is
    // kept that would bring back text without its styles. The parts already made are freed first,
    // since nobody else knows of them.
    if (text == nullptr || (size > 0 && styleData == nullptr)) {
        FreeIfAny(text), FreeIfAny(styleData), FreeHandle(state);
        RaiseFailure(static_cast<int16_t>(LastMemoryError()));
    }
    const EditRecord* r = EditFields(record);
    *StateOf(state) = TextObjectState{text, styleData, r->selectionStart, r->selectionEnd};
    return state;
}

void DisposeTextObjectState(Handle state) {
    if (state == nullptr) return;
    FreeIfAny(StateOf(state)->textCopy);
    FreeIfAny(StateOf(state)->styleData);
    FreeHandle(state);
}

// Undo and redo are the same call. If the object shows "abc" and the step holds "ab", the first
// swap shows "ab" and keeps "abc", and the next one reverses that.
void SwapTextObjectState(ObjectHandle object, Handle state) {
    Handle record = TextObjectRecord(object);
    if (record == nullptr || state == nullptr) return;
    // Taken before anything changes, so a failure for lack of memory leaves both the object and
    // the step as they were.
    Handle current = SaveTextObjectState(object);
    Send(object, msgDrawingBatch, kBatchBegin);
    record = TextObjectRecord(object);
    PointRecordAtCurrentPort(record);
    const TextObjectState saved = *StateOf(state);
    // With both texts empty there is nothing to replace and no selection to move, so only the
    // styles are left to restore.
    if (HandleSize(saved.textCopy) != 0 || HandleSize(EditFields(record)->text) != 0) {
        LockHandle(saved.textCopy);
        engine::EditSetText(static_cast<const uint8_t*>(HandleData(saved.textCopy)), HandleSize(saved.textCopy),
                            record);
        UnlockHandle(saved.textCopy);
        engine::EditSetSelection(saved.selectionStart, saved.selectionEnd, record);
    }
    // Comes after the text and selection calls, so that the saved runs replace whatever those
    // calls left in the style record.
    if (saved.styleData != nullptr && IsStyledEdit(record)) RestoreStyleData(record, saved.styleData);
    Send(object, msgDrawingBatch, kBatchEnd);
    PostAllChanges(object);
    // The step now holds what the swap replaced, for the next swap.
    *StateOf(state) = *StateOf(current);
    *StateOf(current) = saved;
    // After the exchange this holds the old snapshot's blocks, already copied into the record, so
    // freeing it leaves the step's new contents alone.
    DisposeTextObjectState(current);
}

intptr_t TextObjectUndo(ObjectHandle object, Selector handler, intptr_t phase, Handle sharedState) {
    if (phase > 0xFFFF) return phase;
    switch (phase) {
        case kHighlightBecomeOwner:
            StoreState(sharedState, SaveTextObjectState(object));
            if (handler == msgUndoTyping) RememberTypingOffset(object);
            return 0;
        case kHighlightBlinkShow:
        case kHighlightBlinkHide: {
            Handle record = TextObjectRecord(object);
            if (record == nullptr) return 0;
            if (handler == msgUndoTyping) {
                // The swap points the record at the current port; making the record's own port
                // current first keeps a typing undo in that port.
                GraphicsPort* previous = SwapCurrentPort(EditFields(record)->port);
                SwapTextObjectState(object, StoredState(sharedState));
                SetCurrentPort(previous);
            } else {
                SwapTextObjectState(object, StoredState(sharedState));
            }
            return 0;
        }
        case kHighlightStopOwning:
            DisposeTextObjectState(StoredState(sharedState));
            // Clearing the stored handle keeps a second stop from freeing the same state twice.
            // When nothing was stored, the shared block, which may be null, is not resized.
            if (StoredState(sharedState) != nullptr) StoreState(sharedState, nullptr);
            return 0;
        case kHighlightActivatedAgain:
            if (handler == msgUndoTyping) {
                Handle record = TextObjectRecord(object);
                const EditRecord* r = record != nullptr ? EditFields(record) : nullptr;
                // Typing goes on in the same step only while the caret is where it was remembered.
                // With 12 remembered, a caret at 12 continues the step, while a caret at 5 or a
                // selected range starts a new one.
                if (r != nullptr && r->selectionStart == r->selectionEnd && r->selectionStart == TypingOffset()) {
                    return 0;
                }
                ClearHighlightOwner();
                SetHighlightOwner(object, msgUndoTyping);
                return 0;
            }
            return phase - 3;
        default:
            return phase - 3;
    }
}
