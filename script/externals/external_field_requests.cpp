// script/externals/external_field_requests.cpp: the requests on the fields of the
// current card, by name, number or ID: their texts ('+TXT') and the edit
// records of word-processing fields ('+WP ', a class a plug-in may add).
// Low byte of in[0] non-zero: a card field, zero: a background field.
#include <cstring>

#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/bytes/pascal_string.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "core/services/text_services.h"
#include "script/externals/external_state.h"
#include "script/script.h"

namespace {

// Serves the requests by which an external routine reads or replaces the text or the edit record
// of a field on the current card. The functions at the end only choose a FieldKey; the four
// workers find the field through LookUpField and do the transfer. Input comes from requestIn, and
// the getters hand back a new handle in requestOut[0]. requestResult is written only on failure,
// so on success it keeps the value it had on entry.
constexpr uint32_t kTextFieldClassCode = FourCharCode("+TXT");
constexpr uint32_t kWordProcessingFieldClassCode = FourCharCode("+WP ");
constexpr intptr_t kCardLayer = 1;
constexpr intptr_t kBackgroundLayer = 2;

// Decides how requestIn[1] is read: passed on unchanged for a name, cut to 16 bits for a number or
// an ID.
enum class FieldKey { kName, kNumber, kId };

// Answers null when there is no current card, which the workers report as a failed request just
// like a field that was not found.
ObjectHandle LookUpField(ExternalCallBlock* block, FieldKey key, uint32_t classCode) {
    ObjectHandle card = CurrentCard();
    if (card == nullptr) return nullptr;
    // Only the low byte counts: 0x0100 still means a background field.
    const bool onCard = (block->requestIn[0] & 0xFF) != 0;
    const intptr_t layer = onCard ? kCardLayer : kBackgroundLayer;
    switch (key) {
        case FieldKey::kName:
            return reinterpret_cast<ObjectHandle>(Send(card, msgGetPartByName, layer, classCode, block->requestIn[1]));
        case FieldKey::kNumber: {
            const auto number = static_cast<int16_t>(block->requestIn[1]);
            return reinterpret_cast<ObjectHandle>(Send(card, msgGetPartByNumber, layer, classCode, number));
        }
        case FieldKey::kId: {
            // Card-layer parts go by their negated IDs.
            const auto id = static_cast<int16_t>(block->requestIn[1]);
            // No layer is passed here because the sign carries it: ID 12 is looked up as -12 on
            // the card and as 12 on the background.
            return reinterpret_cast<ObjectHandle>(Send(card, msgGetPartByID, classCode, onCard ? -id : id));
        }
    }
    return nullptr;
}

void GetFieldText(ExternalCallBlock* block, FieldKey key) {
    ObjectHandle field = LookUpField(block, key, kTextFieldClassCode);
    // Cleared before the first exit, so a failed request never leaves an old handle in the output.
    block->requestOut[0] = 0;
    if (field == nullptr) {
        block->requestResult = kRequestFailed;
        return;
    }
    ScriptValue value;
    InitValue(&value);
    SetValueEmpty(&value, false);
    SendWhileInUse(field, msgGetContents, 0, reinterpret_cast<intptr_t>(&value));
    ValueToTextHandle(&value);
    Handle text = value.text.text;
    // Detaching the handle keeps DisposeValue from releasing the text, which from here on belongs
    // to this function and, on success, to the requester.
    value.text.text = nullptr;
    DisposeValue(&value);
    // -1 marks a missing handle, so one test covers both that and a failed resize; an empty text
    // has size 0 and passes.
    const int32_t size = text != nullptr ? HandleSize(text) : -1;
    if (size < 0 || ResizeHandle(text, size + 1) != 0) {
        if (text != nullptr) FreeHandle(text);
        block->requestResult = kRequestFailed;
        return;
    }
    // The handle ends up one byte longer than the text: "abc" comes back as 4 bytes.
    static_cast<uint8_t*>(HandleData(text))[size] = 0;
    block->requestOut[0] = reinterpret_cast<intptr_t>(text);
}

// The requester's handle is only read and stays its own; the field receives a value built from a
// copy.
void SetFieldText(ExternalCallBlock* block, FieldKey key) {
    ObjectHandle field = LookUpField(block, key, kTextFieldClassCode);
    auto source = reinterpret_cast<Handle>(block->requestIn[2]);
    if (field == nullptr || source == nullptr) {
        block->requestResult = kRequestFailed;
        return;
    }
    const int32_t size = HandleSize(source);
    const auto* bytes = static_cast<const uint8_t*>(HandleData(source));
    const void* zero = size > 0 ? std::memchr(bytes, 0, static_cast<size_t>(size)) : nullptr;
    // The text stops at the first zero byte, or at the handle's end if there is none: the 6 bytes
    // of "abc", zero, "xy" give length 3. An empty handle skips the search.
    const int32_t length = zero != nullptr ? static_cast<int32_t>(static_cast<const uint8_t*>(zero) - bytes) : size;
    Handle copy = length > 0 ? HandleFromBytes(bytes, length) : AllocateHandle(0);
    if (copy == nullptr) {
        block->requestResult = kRequestFailed;
        return;
    }
    ScriptValue value;
    InitValue(&value);
    SetValueTextHandles(copy, nullptr, nullptr, &value, false);
    SendWhileInUse(field, msgPutContents, kPutInto, 0, reinterpret_cast<intptr_t>(&value));
    // The value carries copy, so no separate FreeHandle is needed.
    DisposeValue(&value);
}

void GetFieldEditRecord(ExternalCallBlock* block, FieldKey key) {
    ObjectHandle field = LookUpField(block, key, kWordProcessingFieldClassCode);
    block->requestOut[0] = 0;
    if (field == nullptr) {
        block->requestResult = kRequestFailed;
        return;
    }
    auto record = reinterpret_cast<Handle>(SendWhileInUse(field, msgGetEditRecord));
    // The requester gets a duplicate, so its changes reach the field only through
    // SetFieldEditRecord.
    Handle copy = record != nullptr ? DuplicateEditRecord(record) : nullptr;
    if (copy == nullptr) {
        block->requestResult = kRequestFailed;
        return;
    }
    block->requestOut[0] = reinterpret_cast<intptr_t>(copy);
}

void SetFieldEditRecord(ExternalCallBlock* block, FieldKey key) {
    ObjectHandle field = LookUpField(block, key, kWordProcessingFieldClassCode);
    auto given = reinterpret_cast<Handle>(block->requestIn[2]);
    if (field == nullptr || given == nullptr) {
        block->requestResult = kRequestFailed;
        return;
    }
    // The field is held in use by hand because its record is worked on across several calls; every
    // path from here must reach EndObjectUse.
    BeginObjectUse(field);
    auto record = reinterpret_cast<Handle>(Send(field, msgGetEditRecord));
    if (record != nullptr) {
        CopyEditStyleData(given, record);
        auto* fields = static_cast<EditRecord*>(HandleData(record));
        const auto* from = static_cast<const EditRecord*>(HandleData(given));
        // If either record lacks a text handle, the field keeps its text, but the styles are still
        // copied and the redraw still happens.
        if (from->text != nullptr && fields->text != nullptr) {
            CopyHandleContents(from->text, fields->text);
            // Copying may resize the text and move memory, so the record's pointer is fetched
            // again before it is written through.
            fields = static_cast<EditRecord*>(HandleData(record));
            fields->textLength = static_cast<uint16_t>(HandleSize(fields->text));
            // The end is limited first, then the start against the new end: with 10 characters, a
            // selection of 12 to 20 becomes 10 to 10. In the other order the start would stay at
            // 12, past the end.
            if (fields->selectionEnd > fields->textLength) fields->selectionEnd = fields->textLength;
            if (fields->selectionStart > fields->selectionEnd) fields->selectionStart = fields->selectionEnd;
        }
        // The line layout is stale until it is next asked.
        fields->lineCount = -1;
        PostRedraw(field);
    } else {
        block->requestResult = kRequestFailed;
    }
    EndObjectUse(field);
}

}  // namespace

// These entries share one signature and sit outside the unnamed namespace so that other sources
// can link to them; the key passed must match the function's name, as nothing else tells them
// apart.
void GetFieldTextByName(ExternalCallBlock* block) { GetFieldText(block, FieldKey::kName); }
void GetFieldTextByNumber(ExternalCallBlock* block) { GetFieldText(block, FieldKey::kNumber); }
void GetFieldTextById(ExternalCallBlock* block) { GetFieldText(block, FieldKey::kId); }
void SetFieldTextByName(ExternalCallBlock* block) { SetFieldText(block, FieldKey::kName); }
void SetFieldTextByNumber(ExternalCallBlock* block) { SetFieldText(block, FieldKey::kNumber); }
void SetFieldTextById(ExternalCallBlock* block) { SetFieldText(block, FieldKey::kId); }
void GetFieldEditRecordByName(ExternalCallBlock* block) { GetFieldEditRecord(block, FieldKey::kName); }
void GetFieldEditRecordByNumber(ExternalCallBlock* block) { GetFieldEditRecord(block, FieldKey::kNumber); }
void GetFieldEditRecordById(ExternalCallBlock* block) { GetFieldEditRecord(block, FieldKey::kId); }
void SetFieldEditRecordByName(ExternalCallBlock* block) { SetFieldEditRecord(block, FieldKey::kName); }
void SetFieldEditRecordByNumber(ExternalCallBlock* block) { SetFieldEditRecord(block, FieldKey::kNumber); }
void SetFieldEditRecordById(ExternalCallBlock* block) { SetFieldEditRecord(block, FieldKey::kId); }
