// stack/part_record_io.cpp: writing a part's record into a record buffer
// and storing it, and reading it back, shared by the stack, its
// backgrounds and its cards.
#include "stack/stack_internal.h"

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

ErrorCode StorePartRecord(ObjectHandle part, uint32_t classCode, RecordStoreHandle store) {
    if (store == nullptr) return kStoreNoStore;
    Handle buffer = nullptr;
    bool isNew = false;
    ErrorCode code = kNoError;
    if (PartOf(part)->recordRef == nullptr) {
        RecordDescriptor descriptor;
        InitRecordDescriptor(&descriptor);
        descriptor.kind = kFindById;
        descriptor.type = classCode;
        descriptor.id = static_cast<uint32_t>(HeaderOf(part)->id);
        RecordRefHandle ref = nullptr;
        code = RecordFind(store, descriptor, &ref, &buffer);
        if (code == kStoreNotFound) {
            if (ref != nullptr) RecordRefDispose(ref);
            code = NewRecordBuffer(classCode, 0, 0, &buffer);
            isNew = true;
        } else if (code == kNoError) {
            PartOf(part)->recordRef = ref;
        } else if (ref != nullptr) {
            RecordRefDispose(ref);
        }
    } else {
        code = RecordRead(PartOf(part)->recordRef, &buffer);
        if (code == kStoreNeverWritten) code = kNoError;
    }
    if (code != kNoError) return code;
    bool filled = false;
    code = FillPartRecordBuffer(part, classCode, buffer, &filled);
    if (code != kNoError || !filled) {
        if (isNew) {
            DisposeBuffer(buffer);
        } else {
            RecordRelease(PartOf(part)->recordRef, buffer);
        }
        return code;
    }
    if (isNew) {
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
    return RecordWrite(PartOf(part)->recordRef, buffer);
}

intptr_t ReadPartRecordBuffer(ObjectHandle part, Handle buffer, int32_t start) {
    intptr_t read = Send(part, msgSetRecord, buffer, start);
    RecordRelease(PartOf(part)->recordRef, buffer);
    if (read >= 0) return 0;
    Send(part, msgClose);
    return kStackUnsupportedVersion;
}
