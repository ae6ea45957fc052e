// stack/part_record_io.cpp: writing a part's record into a record buffer
// and storing it, and reading it back, shared by the stack, its
// backgrounds and its cards.
#include <cstring>

#include "stack/record_directory.h"
#include "stack/stack_internal.h"

// Moves a part's record between the part and its store, writing only when the content has changed.
// StorePartRecord fetches the stored record, has ChangedRecordBuffer build and compare a new one,
// then releases the old buffer, writes the new one, or writes it together with a new name key.
// FillPartRecordBuffer calls msgGetRecord twice, first for the size and then to write, and zeroes
// what lies past the written end. A size of zero or less means nothing to store: it returns
// kNoError with filled false, so callers must test both.
ErrorCode FillPartRecordBuffer(ObjectHandle part, uint32_t classCode, Handle buffer, bool* filled) {
    *filled = false;
    auto size = static_cast<int32_t>(Send(part, msgGetRecord, 1, buffer, kRecordContentStart, 0));
    if (size <= 0) return kNoError;
    ErrorCode code = ResizeRecordBuffer(buffer, static_cast<uint32_t>(size), 0);
    if (code != kNoError) return code;
    WriteBe32(static_cast<uint8_t*>(HandleData(buffer)) + kBlockTypeAt, classCode);
    auto written = static_cast<int32_t>(Send(part, msgGetRecord, 0, buffer, kRecordContentStart, 0));
    int32_t end = kRecordContentStart + written;
    if (HandleSize(buffer) > end) FillBytes(static_cast<uint8_t*>(HandleData(buffer)) + end, HandleSize(buffer) - end, 0);
    *filled = true;
    return kNoError;
}

// Compares type and content, treating the shorter record as if padded with zeros. Contents of 10
// and 14 bytes are equal when the first 10 match and the last 4 are zero; one nonzero byte among
// those 4 makes them differ. A null buffer is never equal, so a part without stored content counts
// as changed.
bool SameRecordContent(Handle stored, Handle written) {
    if (stored == nullptr || written == nullptr) return false;
    auto contentEnd = [](Handle buffer) {
        int64_t end = BlockSizeField(buffer);
        return end < HandleSize(buffer) ? end : static_cast<int64_t>(HandleSize(buffer));
    };
    if (HandleSize(stored) < kRecordContentStart || HandleSize(written) < kRecordContentStart) return false;
    const uint8_t* a = BlockBytes(stored);
    const uint8_t* b = BlockBytes(written);
    if (ReadBe32(a + kBlockTypeAt) != ReadBe32(b + kBlockTypeAt)) return false;
    const int64_t endA = contentEnd(stored);
    const int64_t endB = contentEnd(written);
    const int64_t common = endA < endB ? endA : endB;
    if (std::memcmp(a + kRecordContentStart, b + kRecordContentStart,
                    static_cast<size_t>(common > kRecordContentStart ? common - kRecordContentStart : 0)) != 0) {
        return false;
    }
    // What follows the written content is zero in both.
    const uint8_t* longer = endA > endB ? a : b;
    for (int64_t i = common; i < (endA > endB ? endA : endB); ++i) {
        if (longer[i] != 0) return false;
    }
    return true;
}

// The caller owns *fresh when it is set. Null with kNoError means unchanged or nothing to store;
// null with another code means failure.
ErrorCode ChangedRecordBuffer(ObjectHandle part, uint32_t classCode, Handle stored, Handle* fresh) {
    *fresh = nullptr;
    Handle buffer = nullptr;
    ErrorCode code = NewRecordBuffer(classCode, 0, 0, &buffer);
    bool filled = false;
    if (code == kNoError) code = FillPartRecordBuffer(part, classCode, buffer, &filled);
    if (code != kNoError || !filled || SameRecordContent(stored, buffer)) {
        if (buffer != nullptr) DisposeBuffer(buffer);
        return code;
    }
    *fresh = buffer;
    return kNoError;
}

namespace {

// The name (a PascalString into name, 256 bytes) that the record's NAME
// chunk holds; empty without one.
void StoredRecordName(Handle stored, uint8_t* name) {
    name[0] = 0;
    if (stored == nullptr) return;
    const int64_t end = HandleSize(stored);
    const uint8_t* bytes = BlockBytes(stored);
    for (int64_t at = kRecordContentStart; at + kChunkHeaderSize <= end;) {
        const uint32_t tag = ReadBe32(bytes + at);
        // Read as signed, so a length of 0x80000000 or more turns negative and ends the walk
        // below, as do zero and a chunk running past the buffer.
        const int64_t length = static_cast<int32_t>(ReadBe32(bytes + at + 4));
        at += kChunkHeaderSize;
        if (tag == kTagTail || length <= 0 || at + length > end) return;
        if (tag == kTagName) {
            // The length byte and its characters must fit the chunk: in a chunk of 6 bytes, a
            // length of 5 copies all 6, while a length of 6 leaves the name empty.
            if (bytes[at] < length) std::memcpy(name, bytes + at, bytes[at] + 1u);
            return;
        }
        at += length;
    }
}

// The record and its name key change in one commit: a file cut off at any
// moment finds each record by the name the record holds.
ErrorCode WriteRecordAndNameKey(RecordStoreHandle store, RecordRefHandle ref, Handle stored, Handle fresh,
                                uint32_t type, const uint8_t* key) {
    const RecordRef place = *static_cast<const RecordRef*>(HandleData(ref));
    const uint32_t root = static_cast<const RecordStore*>(HandleData(store))->rootBlock;
    // The key is changed first but becomes lasting only with CommitStackFile at the end, so a
    // failure in either step can revert both.
    ErrorCode code = SetRecordName(place.stackFile, root, place.blockNumber, type, key);
    if (code != kNoError) {
        DisposeBuffer(fresh);
        if (stored != nullptr) RecordRelease(ref, stored);
        RevertStackFile(place.stackFile);
        return code;
    }
    // Read before the write, since the cleanup after a failure depends on whether the block had a
    // place in the file beforehand.
    const bool wasPlaced = ReadTableEntry(place.stackFile, place.blockNumber).offset != kOffsetUnwritten;
    code = WriteBackBlock(place.stackFile, place.blockNumber, fresh);
    if (code != kNoError) {
        if (wasPlaced) {
            AbandonBlock(place.stackFile, place.blockNumber);
        } else {
            DisposeBuffer(fresh);
        }
        RevertStackFile(place.stackFile);
        return code;
    }
    return CommitStackFile(place.stackFile);
}

ErrorCode AddPartRecord(ObjectHandle part, uint32_t classCode, RecordStoreHandle store) {
    Handle buffer = nullptr;
    ErrorCode code = NewRecordBuffer(classCode, 0, 0, &buffer);
    if (code != kNoError) return code;
    bool filled = false;
    code = FillPartRecordBuffer(part, classCode, buffer, &filled);
    if (code != kNoError || !filled) {
        DisposeBuffer(buffer);
        return code;
    }
    RecordKey key{};
    key.type = classCode;
    key.id = static_cast<uint32_t>(HeaderOf(part)->id);
    key.position = kAppendPosition;
    uint8_t name[256];
    GetPartName(part, name);
    CopyLowerPascal(name, key.name, kRecordNameFieldSize - 1);
    RecordRefHandle ref = nullptr;
    code = RecordAdd(store, key, &ref, buffer);
    if (code == kNoError) PartOf(part)->recordRef = ref;
    return code;
}

}  // namespace

ErrorCode StorePartRecord(ObjectHandle part, uint32_t classCode, RecordStoreHandle store) {
    if (store == nullptr) return kStoreNoStore;
    Handle buffer = nullptr;
    ErrorCode code = kNoError;
    if (PartOf(part)->recordRef == nullptr) {
        // A part with no reference yet may still have a record, so the store is searched by type
        // and id before one is added.
        RecordDescriptor descriptor;
        InitRecordDescriptor(&descriptor);
        descriptor.kind = kFindById;
        descriptor.type = classCode;
        descriptor.id = static_cast<uint32_t>(HeaderOf(part)->id);
        RecordRefHandle ref = nullptr;
        code = RecordFind(store, descriptor, &ref, &buffer);
        if (code == kStoreNotFound) {
            if (ref != nullptr) RecordRefDispose(ref);
            return AddPartRecord(part, classCode, store);
        }
        if (code == kNoError) {
            PartOf(part)->recordRef = ref;
        } else if (ref != nullptr) {
            RecordRefDispose(ref);
        }
    } else {
        code = RecordRead(PartOf(part)->recordRef, &buffer);
        // A record that was never written is no failure here; with a null buffer, the comparison
        // below counts it as changed.
        if (code == kStoreNeverWritten) code = kNoError;
    }
    if (code != kNoError) return code;
    Handle fresh = nullptr;
    code = ChangedRecordBuffer(part, classCode, buffer, &fresh);
    if (fresh == nullptr) {
        if (buffer != nullptr) RecordRelease(PartOf(part)->recordRef, buffer);
        return code;
    }
    // A renamed part's name key goes with its record, not before it.
    uint8_t storedName[256];
    uint8_t name[256];
    StoredRecordName(buffer, storedName);
    GetPartName(part, name);
    uint8_t storedKey[kRecordNameFieldSize];
    uint8_t key[kRecordNameFieldSize];
    CopyLowerPascal(storedName, storedKey, kRecordNameFieldSize - 1);
    CopyLowerPascal(name, key, kRecordNameFieldSize - 1);
    // Keys are lower case, so "Home" to "HOME" leaves the key alone, while "Home" to "House"
    // differs in the length byte, 4 against 5. With no stored buffer there is no old name to
    // compare, so the key is written too.
    if (buffer == nullptr || storedKey[0] != key[0] || std::memcmp(storedKey + 1, key + 1, key[0]) != 0) {
        return WriteRecordAndNameKey(store, PartOf(part)->recordRef, buffer, fresh, classCode, key);
    }
    // The new buffer takes the fetched one's place in the cache.
    return RecordWrite(PartOf(part)->recordRef, fresh);
}

intptr_t ReadPartRecordBuffer(ObjectHandle part, Handle buffer, int32_t start) {
    intptr_t read = Send(part, msgSetRecord, buffer, start);
    // Released whatever the part answered; a negative answer then closes the part and is reported
    // as an unsupported version.
    RecordRelease(PartOf(part)->recordRef, buffer);
    if (read >= 0) return 0;
    Send(part, msgClose);
    return kStackUnsupportedVersion;
}
