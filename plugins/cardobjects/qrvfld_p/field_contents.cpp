// plugins/cardobjects/qrvfld_p/field_contents.cpp: values put into, after or
// before a field or a chunk of its text, the whole contents read back (with
// their styles for a multifont field), and the small editing entries.
#include <cstring>

#include "plugins/cardobjects/qrvfld_p/field_object.h"

namespace qrvfld {
namespace {

constexpr intptr_t kChunkService = 2;
// This is the largest signed 16-bit value. It stands for the end of the text in a selection, and
// FieldImportFile uses it as the most bytes the field may hold.
constexpr int32_t kWholeTextEnd = 32767;
constexpr intptr_t kPlaceAfter = 1;
constexpr intptr_t kPlaceBefore = 2;
constexpr intptr_t kTextChange = 16;
constexpr int16_t kMaskLineHeightOnly = 0x40;

bool IsMultiFont(intptr_t object) { return (SettingsOf(object)->optionFlags & kOptionMultiFont) != 0; }
// A null list counts as empty without asking the host, so callers can pass 0 to mean the whole
// text.
bool ChunkListEmpty(intptr_t object, intptr_t chunkList) {
    return chunkList == 0 || PluginCall(object, kHostChunkListIsEmpty, chunkList) != 0;
}
// The service is looked up again on each call and comes back as 0 when there is no application
// object. Callers must test the result before they send to it.
intptr_t ChunkService(intptr_t object) {
    const intptr_t app = Obut(object, kObutGetApplicationObject);
    return app != 0 ? SendTo(object, app, msgGetServiceObject, kChunkService) : 0;
}

// The text and its styles behind it in one block, read by the text object.
// The value's own handles are left as they are: it may still be used.
intptr_t PutStyled(intptr_t object, intptr_t value) {
    intptr_t text = 0;
    intptr_t styles = 0;
    intptr_t container = 0;
    PluginCall(object, kHostGetValueTextHandle, value, Unit(&text), Unit(&styles), Unit(&container));
    // A missing handle counts as size 0, which skips its copy below. A value without styles
    // therefore still goes in as text alone.
    const intptr_t textSize = text != 0 ? PluginCall(object, kHostHandleSize, text) : 0;
    const intptr_t styleSize = styles != 0 ? PluginCall(object, kHostHandleSize, styles) : 0;
    // The extra byte is for the closing zero, so the request is never for an empty block. With 5
    // bytes of text and 20 of styles the block has 26 bytes: text at 0, styles at 5 and the zero
    // at 25.
    const intptr_t block = PluginCall(object, kHostAllocateHandle, textSize + styleSize + 1);
    if (block == 0) return 0;
    auto* bytes = *reinterpret_cast<uint8_t**>(block);
    if (textSize > 0) std::memcpy(bytes, *reinterpret_cast<uint8_t**>(text), static_cast<size_t>(textSize));
    if (styleSize > 0) {
        std::memcpy(bytes + textSize, *reinterpret_cast<uint8_t**>(styles), static_cast<size_t>(styleSize));
    }
    bytes[textSize + styleSize] = 0;
    Send(object, msgDrawingBatch, 1);
    // The two pairs are offset and length: the text at 0 for textSize bytes, then the styles at
    // textSize for styleSize bytes. They must match the layout copied above.
    Send(object, msgReadObjectStream, block, 0, textSize, textSize, styleSize);
    Send(object, msgDrawingBatch, 0);
    PluginCall(object, kHostFreeHandle, block);
    return 1;
}

// 1 done, 0 the chunk could not be resolved.
intptr_t PutIntoChunk(intptr_t object, intptr_t chunkList, intptr_t placement, intptr_t value) {
    // A field without a text object has nowhere to put the value, and this is reported as done and
    // not as an unresolved chunk.
    if (TextObjectOf(object) == 0) return 1;
    const intptr_t text = SendToText(object, msgGetText);
    // These defaults select the whole text and stay in force when the chunk list is empty.
    // Otherwise the chunk service overwrites both.
    int32_t first = 0;
    int32_t last = kWholeTextEnd;
    if (!ChunkListEmpty(object, chunkList)) {
        const intptr_t service = ChunkService(object);
        if (service == 0 || SendTo(object, service, msgCountChunks, text, chunkList, Unit(&first), Unit(&last), 1,
                                   TextObjectOf(object)) == 0) {
            return 0;
        }
    } else if (placement == 0 && IsMultiFont(object)) {
        return PutStyled(object, value);
    }
    Send(object, msgDrawingBatch, 1);
    // A placement shrinks the range to a caret, so nothing is replaced. For a chunk at 4 to 9,
    // "after" gives 9 to 9 and "before" gives 4 to 4, while placement 0 keeps 4 to 9 and the new
    // text takes its place.
    if (placement == kPlaceAfter) first = last;
    if (placement == kPlaceBefore) last = first;
    RemoveFoundHighlight(object);
    SendToText(object, msgSetSelection, first, last);
    // The handle starts empty and the host fills it with the value's text, so its size can only be
    // read after that call. This copy belongs to this function and is freed once the text is
    // inserted.
    const intptr_t copy = PluginCall(object, kHostAllocateHandle, 0);
    if (copy != 0) {
        PluginCall(object, kHostGetValueTextInto, value, copy);
        const intptr_t size = PluginCall(object, kHostHandleSize, copy);
        Send(object, msgInsertText, Unit(*reinterpret_cast<uint8_t**>(copy)), size, placement);
        PluginCall(object, kHostFreeHandle, copy);
    }
    // The batch is closed on the path where the allocation failed too, because each
    // msgDrawingBatch 1 needs its matching 0.
    Send(object, msgDrawingBatch, 0);
    return copy != 0 ? 1 : 0;
}

// The whole contents; 0 when a multifont field's styles cannot be had.
intptr_t ReadContents(intptr_t object, intptr_t value) {
    const intptr_t text = SendToText(object, msgGetText);
    if (text == 0) {
        PluginCall(object, kHostSetValueEmpty, value, 1);
        return 1;
    }
    PluginCall(object, kHostSetValueTextCopy, text, value, 1);
    if (!IsMultiFont(object)) return 1;
    const intptr_t size = PluginCall(object, kHostHandleSize, text);
    const intptr_t copy = PluginCall(object, kHostAllocateHandle, size);
    if (copy == 0) return 0;
    if (size > 0) {
        std::memcpy(*reinterpret_cast<uint8_t**>(copy), *reinterpret_cast<uint8_t**>(SendToText(object, msgGetText)),
                    static_cast<size_t>(size));
    }
    // The stream is written in two passes. With 1 as the first argument the call only yields the
    // size of the styles, and with 0 it fills the handle allocated to that size.
    const intptr_t styleSize = Send(object, msgWriteObjectStream, 1, 0, 0);
    const intptr_t styles = PluginCall(object, kHostAllocateHandle, styleSize);
    if (styles == 0) {
        // The text copy has not been handed to the value yet, so it has to be freed here.
        PluginCall(object, kHostFreeHandle, copy);
        return 0;
    }
    Send(object, msgWriteObjectStream, 0, styles, 0);
    // Both handles now go into the value, so unlike on the failure path above they are not freed
    // here.
    PluginCall(object, kHostSetValueTextHandle, copy, styles, 0, value, 1);
    return 1;
}

// A value's text, its companion and its container, as the chunk service
// reads and fills them.
struct TextPayload {
    intptr_t text, companion, container;
};

// The chunk, extracted from a copy of the text by the chunk service, which
// is then the value's container; 0 when it cannot be extracted.
intptr_t ReadChunk(intptr_t object, intptr_t chunkList, intptr_t value) {
    // The value doubles as working space: it receives the whole text, its handles serve as the
    // service's source, and the extracted chunk then replaces them. When extraction fails, the
    // value is left holding the whole text, or empty if there was none.
    const intptr_t text = SendToText(object, msgGetText);
    if (text == 0) {
        PluginCall(object, kHostSetValueEmpty, value, 1);
    } else {
        PluginCall(object, kHostSetValueTextCopy, text, value, 1);
    }
    const intptr_t service = ChunkService(object);
    if (service == 0) return 0;
    TextPayload source{};
    PluginCall(object, kHostGetValueTextHandle, value, Unit(&source.text), Unit(&source.companion),
               Unit(&source.container));
    // The payload starts out as zeros, so after a failed extraction the tests below can tell which
    // handles the service did create and free just those.
    TextPayload chunk{};
    if (SendTo(object, service, msgGetContents, Unit(&source), chunkList, Unit(&chunk)) == 0) {
        if (chunk.text != 0) PluginCall(object, kHostFreeHandle, chunk.text);
        if (chunk.companion != 0) PluginCall(object, kHostFreeHandle, chunk.companion);
        return 0;
    }
    PluginCall(object, kHostSetValueTextHandle, chunk.text, chunk.companion, service, value, 1);
    return 1;
}

}  // namespace

// (chunk list, value out)
QRV_PLUGIN_HANDLER(FieldGetContents) {
    const intptr_t object = Self(receiver);
    if (ChunkListEmpty(object, a1)) {
        ReadContents(object, a2);
        return 1;
    }
    return ReadChunk(object, a1, a2);
}

// (placement, chunk list, value), as the player sends it.
QRV_PLUGIN_HANDLER(FieldPutContents) {
    const intptr_t object = Self(receiver);
    // Anything but a plain replacement of the whole text takes two rounds. The value is first put
    // at its place, then the whole contents are read back into the same value and put again as a
    // whole. Putting "c" after "ab" thus leaves "abc" in both the field and the caller's value, so
    // callers must not expect the value to come back unchanged.
    if (!ChunkListEmpty(object, a2) || a1 != 0) {
        if (PutIntoChunk(object, a2, a1, a3) == 0) return 0;
        ReadContents(object, a3);
        return PutIntoChunk(object, 0, 0, a3);
    }
    return PutIntoChunk(object, 0, 0, a3);
}

// (text, length, placement)
QRV_PLUGIN_HANDLER(FieldInsertText) {
    const intptr_t object = Self(receiver);
    SendToText(object, msgInsertText, a1, a2, a3);
    PluginCall(object, kHostPostChanges, object, kTextChange);
    // FieldEndEditing reads this mark when the field closes to decide whether "closefield" is
    // sent.
    Send(object, msgSetDataChanged, 1);
    return 0;
}

// (start, end)
QRV_PLUGIN_HANDLER(FieldSetSelection) {
    const intptr_t object = Self(receiver);
    // A range that ends before it starts is ignored and the old selection stays. Equal ends are
    // accepted and set a caret.
    if (a2 >= a1) SendToText(object, msgSetSelection, a1, a2);
    return 0;
}

// The arguments go to the text object as they come. The change mark, the posted changes and the
// line height follow inside the same drawing batch.
QRV_PLUGIN_HANDLER(FieldReadObjectStream) {
    const intptr_t object = Self(receiver);
    Send(object, msgDrawingBatch, 1);
    SendToText(object, msgReadObjectStream, a1, a2, a3, a4, a5, a6, a7, a8);
    Send(object, msgSetDataChanged, 1);
    PostAllChanges(object);
    if (IsMultiFont(object)) {
        TextStyleRecord record{};
        // The line height is set again from the field's own settings after the styles are read.
        // The other members of the record are left at their defaults, and the mask keeps the call
        // to the line height alone.
        record.lineHeight = SettingsOf(object)->textHeight;
        SendToText(object, msgSetTextStyleRecord, kMaskLineHeightOnly, Unit(&record));
    }
    Send(object, msgDrawingBatch, 0);
    return 0;
}

}  // namespace qrvfld

namespace qrvfld {
namespace {

constexpr int16_t kNoSuchChunk = 8;
constexpr intptr_t kCardClassCode = 0x43524448;  // 'CRDH'
constexpr intptr_t kPlainTextKind = 1;
constexpr uint32_t kTextFileType = 0x54455854;  // 'TEXT'

void Raise(intptr_t object, int16_t code) { PluginCall(object, kHostRaiseFailure, code); }

// The user's editing commands only where the user may modify the field.
intptr_t EditCommand(intptr_t object, Selector selector) {
    if (Obut(object, kObutMayModifyForUser, object) == 0) return 0;
    SendToText(object, selector);
    if ((SettingsOf(object)->editFlags & kEditNoWrap) != 0) Send(object, msgSelectionChanged);
    Send(object, msgSetDataChanged, 1);
    return 0;
}

}  // namespace

// (chunk list, placement)
QRV_PLUGIN_HANDLER(FieldSelectChunk) {
    const intptr_t object = Self(receiver);
    int32_t first = 0;
    int32_t last = 0;
    const intptr_t service = ChunkService(object);
    if (service == 0 || SendTo(object, service, msgCountChunks, SendToText(object, msgGetText), a1, Unit(&first),
                               Unit(&last), 0, TextObjectOf(object)) == 0) {
        PluginCall(object, kHostDisposeChunkList, a1);
        Raise(object, kNoSuchChunk);
        return 0;
    }
    // Without a placement the whole chunk is selected. "Before" and "after" shrink it to a caret
    // at its start or end, as in PutIntoChunk.
    if (a2 == kPlaceBefore) last = first;
    if (a2 == kPlaceAfter) first = last;
    // For a field that is not editable, the owner is told here to make it the selected part. The
    // card class flag is raised only around that one call, and must be lowered again even when
    // there is no owner.
    if (Send(object, msgIsEditable) == 0) {
        const intptr_t owner = Send(object, msgGetOwner);
        PluginCall(object, kHostSendClassMessage, kCardClassCode, msgSetCardClassFlag, 1, 0, 0, 0, 0, 0, 0, 0);
        if (owner != 0) Send(owner, msgSetSelectedPart, object);
        PluginCall(object, kHostSendClassMessage, kCardClassCode, msgSetCardClassFlag, 0, 0, 0, 0, 0, 0, 0, 0);
    }
    Send(object, msgSetSelection, first, last);
    RemoveFoundHighlight(object);
    return 1;
}

// (chunk list): the chunk is cut, so it lands on the clipboard.
QRV_PLUGIN_HANDLER(FieldDeleteElement) {
    const intptr_t object = Self(receiver);
    // An empty list deletes nothing and still counts as done. It does not mean the whole text
    // here, as it does for a put or a get.
    if (ChunkListEmpty(object, a1)) return 1;
    int32_t first = 0;
    int32_t last = 0;
    const intptr_t service = ChunkService(object);
    if (service == 0 || SendTo(object, service, msgFindChunk, SendToText(object, msgGetText), a1, Unit(&first),
                               Unit(&last), 0, 1, TextObjectOf(object)) == 0) {
        Raise(object, kNoSuchChunk);
        return 0;
    }
    // The cut works on the selection, so the chunk's range has to be selected first.
    SendToText(object, msgSetSelection, first, last);
    SendToText(object, msgCut);
    return 1;
}

QRV_PLUGIN_HANDLER(FieldIsSearchable) { return 1; }

// (-, out kind, out second)
QRV_PLUGIN_HANDLER(FieldGetContentsKind) {
    // Either out pointer may be null when the caller does not want that answer.
    if (a2 != 0) *reinterpret_cast<int16_t*>(a2) = static_cast<int16_t>(kPlainTextKind);
    if (a3 != 0) *reinterpret_cast<int32_t*>(a3) = 0;
    return 1;
}

// Cut, Paste and Clear share EditCommand and differ only in the selector that reaches the text
// object.
QRV_PLUGIN_HANDLER(FieldCut) { return EditCommand(Self(receiver), msgCut); }
QRV_PLUGIN_HANDLER(FieldPaste) { return EditCommand(Self(receiver), msgPaste); }
QRV_PLUGIN_HANDLER(FieldClear) { return EditCommand(Self(receiver), msgClear); }

// (file, type, data handle, offset, length): text is cut to the room left.
QRV_PLUGIN_HANDLER(FieldImportFile) {
    const intptr_t object = Self(receiver);
    if (static_cast<uint32_t>(a2) != kTextFileType || a3 == 0) return 0;
    const intptr_t text = SendToText(object, msgGetText);
    const intptr_t used = text != 0 ? PluginCall(object, kHostHandleSize, text) : 0;
    // With 32000 bytes in the field, 767 are left, so an import of 1000 bytes is cut to 767. A
    // field at or over the limit has room 0, never a negative number.
    const intptr_t room = used < kWholeTextEnd ? kWholeTextEnd - used : 0;
    const intptr_t size = PluginCall(object, kHostHandleSize, a3);
    intptr_t length = a5;
    // The offset is checked before it is subtracted from the size, so the length computed next
    // cannot go below zero. An offset equal to the size is allowed and leaves nothing to insert.
    if (a4 < 0 || a4 > size) return 0;
    if (length > size - a4) length = size - a4;
    if (length > room) length = room;
    // Nothing to insert, whether the data ended or the field is full, is still reported as a
    // handled import.
    if (length <= 0) return 1;
    // The insertion gets a raw pointer into the data, so the handle stays locked until that send
    // is over; otherwise the block could move under it.
    PluginCall(object, kHostLockHandle, a3);
    Send(object, msgInsertText, Unit(*reinterpret_cast<uint8_t**>(a3) + a4), length, 1);
    PluginCall(object, kHostUnlockHandle, a3);
    return 1;
}

}  // namespace qrvfld
