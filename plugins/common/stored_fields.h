// plugins/common/stored_fields.h: a card object's record of plain instance
// fields in its stored block, written and read field by field in the order
// listed through the host's stream calls: a one-byte field as one byte, a
// two- or four-byte field big-endian. A library names its record once:
//     using ButtonRecord = StoredFields<&ButtonFields::foreColor, ...>;
// and its write and read handlers put the record after the card object's
// block (WriteRecordAfterCardObject, ReadRecordAfterCardObject).
#pragma once
#include <cstdint>
#include <type_traits>

#include "plugins/common/card_object_support.h"

namespace card_objects {

void WriteBe32(intptr_t object, intptr_t block, int32_t* at, uint32_t value, intptr_t sizeOnly);
uint32_t ReadBe32(intptr_t object, intptr_t block, int32_t* at);

template <typename Field>
void WriteStoredField(intptr_t object, intptr_t block, int32_t* at, Field value, intptr_t sizeOnly) {
    static_assert(std::is_integral_v<Field> && (sizeof(Field) == 1 || sizeof(Field) == 2 || sizeof(Field) == 4));
    if constexpr (sizeof(Field) == 1) {
        WriteByte(object, block, at, static_cast<uint8_t>(value), sizeOnly);
    } else if constexpr (sizeof(Field) == 2) {
        WriteBe16(object, block, at, static_cast<int16_t>(value), sizeOnly);
    } else {
        WriteBe32(object, block, at, static_cast<uint32_t>(value), sizeOnly);
    }
}
template <typename Field>
Field ReadStoredField(intptr_t object, intptr_t block, int32_t* at) {
    if constexpr (sizeof(Field) == 1) {
        return static_cast<Field>(ReadByte(object, block, at));
    } else if constexpr (sizeof(Field) == 2) {
        return static_cast<Field>(ReadBe16(object, block, at));
    } else {
        return static_cast<Field>(ReadBe32(object, block, at));
    }
}

template <auto... Members>
struct StoredFields {
    template <auto Member>
    struct FieldOf;
    template <typename Fields, typename Field, Field Fields::*Member>
    struct FieldOf<Member> {
        using Type = Field;
    };
    // The record's length in the block.
    static constexpr int32_t kSize = (0 + ... + static_cast<int32_t>(sizeof(typename FieldOf<Members>::Type)));

    template <typename Fields>
    static void Write(intptr_t object, intptr_t block, int32_t* at, const Fields& fields, intptr_t sizeOnly) {
        (WriteStoredField(object, block, at, fields.*Members, sizeOnly), ...);
    }
    // Into the caller's copy; fields the record does not list stay as they are.
    template <typename Fields>
    static void Read(intptr_t object, intptr_t block, int32_t* at, Fields& fields) {
        ((fields.*Members = ReadStoredField<typename FieldOf<Members>::Type>(object, block, at)), ...);
    }
};

// msgWriteObjectData (measure only, block, position): the card object's
// block, then the record; the card object's length alone when the block
// cannot be made long enough.
template <typename Record, auto FieldsOf>
intptr_t WriteRecordAfterCardObject(intptr_t object, intptr_t measureOnly, intptr_t block, intptr_t position) {
    const intptr_t base = SendToCardObject(object, msgWriteObjectData, measureOnly, block, position);
    const intptr_t sizeOnly = measureOnly != 0 ? 1 : 0;
    if (sizeOnly == 0 && !MakeBlockRoom(object, block, position, base, Record::kSize)) return base;
    const auto fields = *FieldsOf(object);
    auto at = static_cast<int32_t>(position + base);
    Record::Write(object, block, &at, fields, sizeOnly);
    return base + Record::kSize;
}

// The record at start in the block, taken into the fields all at once;
// false, the fields as they were, when the block does not hold all of it.
template <typename Record, auto FieldsOf>
bool ReadRecordAt(intptr_t object, intptr_t block, int64_t start) {
    if (block == 0 || start < 0 || start + Record::kSize > PluginCall(object, kHostHandleSize, block)) return false;
    auto at = static_cast<int32_t>(start);
    auto fields = *FieldsOf(object);
    Record::Read(object, block, &at, fields);
    *FieldsOf(object) = fields;
    return true;
}

// msgReadObjectData (block, position, ...): the card object's block, then
// the record after it, between a begin and an end of update; answers the
// length of both.
template <typename Record, auto FieldsOf, auto AfterRead>
intptr_t ReadRecordAfterCardObject(intptr_t object, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5,
                                   intptr_t a6, intptr_t a7, intptr_t a8) {
    PluginCall(object, kHostBeginUpdate, object);
    const intptr_t base = SendToCardObject(object, msgReadObjectData, a1, a2, a3, a4, a5, a6, a7, a8);
    ReadRecordAt<Record, FieldsOf>(object, a1, int64_t{a2} + base);
    AfterRead(object);
    PluginCall(object, kHostEndUpdate, object);
    return base + Record::kSize;
}

// An AfterRead that does nothing.
inline void NothingAfterRead(intptr_t /*object*/) {}

}  // namespace card_objects
