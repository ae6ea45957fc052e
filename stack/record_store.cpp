// stack/record_store.cpp: the record store's operations. Each change runs,
// then commits; a change that fails reverts the store to its last commit.
#include <cstring>

#include "stack/record_directory.h"
#include "stack/stack_internal.h"

namespace {

RecordStore* StoreOf(RecordStoreHandle store) { return static_cast<RecordStore*>(HandleData(store)); }
RecordRef* RefOf(RecordRefHandle ref) { return static_cast<RecordRef*>(HandleData(ref)); }

bool IsLiveStore(RecordStoreHandle store) { return store != nullptr && StoreOf(store)->rootBlock != 0; }
// The empty reference that RecordFind makes for a record not found has number 0 and fails here, so
// using it answers kStoreNoStore instead of reaching block 0.
bool IsLiveRef(RecordRefHandle ref) { return ref != nullptr && RefOf(ref)->blockNumber != 0; }

// Makes the record of a file not yet opened, holding only its path. *out is null after a failure,
// which the callers' cleanup relies on.
ErrorCode NewFileRecord(const char* path, Handle* out) {
    *out = nullptr;
    size_t length = strnlen(path, sizeof(OpenFileRecord::path));
    // A length equal to the field size means that no end was found within it. The path and its
    // zero byte must both fit, so a field of n bytes takes at most n - 1 characters.
    if (length >= sizeof(OpenFileRecord::path)) return kBadFileReference;
    Handle record = nullptr;
    if (ErrorCode code = AllocateBuffer(static_cast<int32_t>(sizeof(OpenFileRecord)), &record)) return code;
    std::memcpy(static_cast<OpenFileRecord*>(HandleData(record))->path, path, length + 1);
    *out = record;
    return kNoError;
}

// Frees a StackFile with its buffers, closing its file.
void DisposeStackFile(StackFileHandle stackFile) {
    if (stackFile == nullptr) return;
    DisposeStackFileBuffers(stackFile);
    // The file record is reachable only through the StackFile, so its handle is taken out before
    // the StackFile is freed.
    Handle record = StackFileOf(stackFile)->file;
    if (record != nullptr) {
        if (FileRecordIsOpen(record)) FileRecordClose(record);
        FreeHandle(record);
    }
    FreeHandle(stackFile);
}

// On failure the StackFile still belongs to the caller, which has to dispose of it.
ErrorCode NewStore(StackFileHandle stackFile, uint32_t root, RecordStoreHandle* store) {
    if (ErrorCode code = AllocateBuffer(static_cast<int32_t>(sizeof(RecordStore)), store)) return code;
    *StoreOf(*store) = RecordStore{root, stackFile};
    return kNoError;
}

// The number may be 0: RecordFind uses that for an empty reference, RecordAdd for one that is
// filled in later.
ErrorCode NewRef(StackFileHandle stackFile, uint32_t number, RecordRefHandle* ref) {
    if (ErrorCode code = AllocateBuffer(static_cast<int32_t>(sizeof(RecordRef)), ref)) return code;
    *RefOf(*ref) = RecordRef{number, stackFile};
    return kNoError;
}

}  // namespace

// Ends a change: commit after success, unless a batch is open; revert
// after failure, which takes back the open batch's changes too.
ErrorCode ConcludeStackFileChange(StackFileHandle stackFile, ErrorCode code) {
    if (code != kNoError) {
        RevertStackFile(stackFile);
        StackFile* file = StackFileOf(stackFile);
        // Only the first failure of a batch is kept. If one operation fails with code A and a
        // later one with B, each answers its own code, but the outermost StoreEndBatch reports A.
        // The depth is left alone, so the batch goes on.
        if (file->batchDepth > 0 && file->batchFailure == kNoError) file->batchFailure = code;
        return code;
    }
    // Inside a batch a success stays in the cache, and a later failure in the same batch can still
    // take it back.
    if (StackFileOf(stackFile)->batchDepth > 0) return kNoError;
    return CommitStackFile(stackFile);
}

ErrorCode StoreCreate(const char* path, RecordStoreHandle* store, Handle rootBuffer) {
    *store = nullptr;
    Handle record = nullptr;
    ErrorCode code = NewFileRecord(path, &record);
    StackFileHandle stackFile = nullptr;
    if (code == kNoError) code = FileRecordCreate(record);
    if (code == kNoError) code = NewStackFile(record, &stackFile);
    // There is no StackFile yet to own the file record, so it is closed and freed here; from the
    // next step on, DisposeStackFile does both.
    if (code != kNoError) {
        if (record != nullptr) {
            if (FileRecordIsOpen(record)) FileRecordClose(record);
            FreeHandle(record);
        }
        if (rootBuffer != nullptr) DisposeBuffer(rootBuffer);
        return code;
    }
    uint32_t root = 0;
    code = CreateStackFileLayout(stackFile, &root);
    if (code == kNoError && rootBuffer != nullptr) {
        code = PlaceNewBlock(stackFile, root, rootBuffer, kPriorityRecord);
        if (code != kNoError) DisposeBuffer(rootBuffer);
        rootBuffer = nullptr;
        // The root's content is placed after the layout was made, so it needs a commit of its own
        // to reach the file.
        if (code == kNoError) code = CommitStackFile(stackFile);
    } else if (rootBuffer != nullptr) {
        DisposeBuffer(rootBuffer);
    }
    if (code == kNoError) code = NewStore(stackFile, root, store);
    if (code != kNoError) DisposeStackFile(stackFile);
    return code;
}

ErrorCode StoreOpen(const char* path, int16_t mode, RecordStoreHandle* store, Handle* rootBuffer) {
    *store = nullptr;
    if (rootBuffer != nullptr) *rootBuffer = nullptr;
    Handle record = nullptr;
    ErrorCode code = NewFileRecord(path, &record);
    StackFileHandle stackFile = nullptr;
    if (code == kNoError) code = FileRecordOpen(record, mode);
    if (code == kNoError) code = NewStackFile(record, &stackFile);
    if (code != kNoError) {
        if (record != nullptr) {
            if (FileRecordIsOpen(record)) FileRecordClose(record);
            FreeHandle(record);
        }
        return code;
    }
    uint32_t root = 0;
    code = OpenStackFileLayout(stackFile, mode, &root);
    if (code == kNoError) code = NewStore(stackFile, root, store);
    if (code != kNoError) {
        DisposeStackFile(stackFile);
        return code;
    }
    if (rootBuffer == nullptr) return kNoError;
    code = FetchBlock(stackFile, root, rootBuffer, 0, kPriorityRecord);
    // A root that was never written is no reason to close: the code is answered and the caller
    // keeps a live store. Other fetch failures take the store down again, so *store is null after
    // them.
    if (code == kNoError || code == kStoreNeverWritten) return code;
    FreeHandle(*store);
    *store = nullptr;
    DisposeStackFile(stackFile);
    return code;
}

ErrorCode StoreClose(RecordStoreHandle store) {
    if (store == nullptr) return kStoreNoStore;
    StackFileHandle stackFile = StoreOf(store)->stackFile;
    // The commit comes before anything is freed, so after a failure the store and its pending
    // changes are still there and the caller can try again.
    if (ErrorCode code = CommitStackFile(stackFile)) return code;
    DisposeStackFile(stackFile);
    FreeHandle(store);
    return kNoError;
}

ErrorCode StoreBeginBatch(RecordStoreHandle store) {
    if (store == nullptr) return kStoreNoStore;
    StackFile* file = StackFileOf(StoreOf(store)->stackFile);
    // Only the outermost begin clears the failure. Going from depth 1 to 2 keeps it, so a nested
    // batch cannot hide what failed before it.
    if (file->batchDepth++ == 0) file->batchFailure = kNoError;
    return kNoError;
}

ErrorCode StoreEndBatch(RecordStoreHandle store, ErrorCode* failureInside) {
    if (failureInside != nullptr) *failureInside = kNoError;
    if (store == nullptr) return kStoreNoStore;
    StackFileHandle stackFile = StoreOf(store)->stackFile;
    StackFile* file = StackFileOf(stackFile);
    // An end without a begin stops at the first test and leaves the depth at 0. An inner end, from
    // 2 to 1, commits nothing and leaves *failureInside at 0 even if something failed; the
    // outermost end reports it.
    if (file->batchDepth == 0 || --file->batchDepth > 0) return kNoError;
    if (failureInside != nullptr) *failureInside = file->batchFailure;
    file->batchFailure = kNoError;
    // The commit runs even after a failure inside, because operations that succeeded after the
    // revert are still pending.
    return CommitStackFile(stackFile);
}

ErrorCode StorePurge(RecordStoreHandle store, int32_t* bytesFreed) {
    *bytesFreed = 0;
    if (store == nullptr) return kStoreNoStore;
    // INT32_MAX asks for more than the cache can free, so the eviction does not stop early at a
    // wanted amount.
    EvictCleanBlocks(StoreOf(store)->stackFile, INT32_MAX, kPriorityRecord, bytesFreed);
    return kNoError;
}

ErrorCode StoreFileSize(RecordStoreHandle store, uint32_t* size) {
    *size = 0;
    if (store == nullptr) return kStoreNoStore;
    *size = RecordedFileSize(StoreOf(store)->stackFile);
    return kNoError;
}

ErrorCode StoreFreeBytes(RecordStoreHandle store, uint32_t* bytes) {
    *bytes = 0;
    if (store == nullptr) return kStoreNoStore;
    *bytes = ReadBe32(BlockBytes(StackFileOf(StoreOf(store)->stackFile)->freeList) + kFreeTotalAt);
    return kNoError;
}

ErrorCode StoreSetFileWord(RecordStoreHandle store, uint16_t value) {
    if (store == nullptr) return kStoreNoStore;
    // The word is set only in the open file's record in memory; no change is concluded and nothing
    // is committed.
    static_cast<OpenFileRecord*>(HandleData(StackFileOf(StoreOf(store)->stackFile)->file))->ownerWord = value;
    return kNoError;
}

ErrorCode StoreGetFileWord(RecordStoreHandle store, uint16_t* value) {
    *value = 0;
    if (store == nullptr) return kStoreNoStore;
    *value = static_cast<OpenFileRecord*>(HandleData(StackFileOf(StoreOf(store)->stackFile)->file))->ownerWord;
    return kNoError;
}

ErrorCode RecordFind(RecordStoreHandle store, const RecordDescriptor& descriptor, RecordRefHandle* ref,
                     Handle* buffer) {
    *ref = nullptr;
    if (buffer != nullptr) *buffer = nullptr;
    if (!IsLiveStore(store)) return kStoreNoStore;
    StackFileHandle stackFile = StoreOf(store)->stackFile;
    uint32_t number = 0;
    ErrorCode code = FindChildRecord(stackFile, StoreOf(store)->rootBlock, &number, buffer, descriptor);
    // Not found is no failure here: it goes on to make an empty reference, while any other code
    // ends with *ref null.
    if (code != kNoError && code != kStoreNotFound) {
        if (buffer != nullptr && *buffer != nullptr) ReleaseBlock(stackFile, number);
        if (buffer != nullptr) *buffer = nullptr;
        return code;
    }
    if (ErrorCode failed = NewRef(stackFile, code == kNoError ? number : 0, ref)) {
        // Without a reference the caller could not release the fetched buffer, so its use is ended
        // here.
        if (buffer != nullptr && *buffer != nullptr) ReleaseBlock(stackFile, number);
        if (buffer != nullptr) *buffer = nullptr;
        return failed;
    }
    // kStoreNotFound comes with a reference that is not null, so the caller has to dispose of it
    // in that case too.
    return code;
}

ErrorCode RecordRead(RecordRefHandle ref, Handle* buffer) {
    *buffer = nullptr;
    if (!IsLiveRef(ref)) return kStoreNoStore;
    return FetchBlock(RefOf(ref)->stackFile, RefOf(ref)->blockNumber, buffer, 0, kPriorityRecord);
}

ErrorCode RecordRelease(RecordRefHandle ref, Handle buffer) {
    (void)buffer;
    if (!IsLiveRef(ref)) return kStoreNoStore;
    // The release goes by the reference's block number, so the buffer argument has no effect.
    return ReleaseBlock(RefOf(ref)->stackFile, RefOf(ref)->blockNumber);
}

ErrorCode RecordWrite(RecordRefHandle ref, Handle buffer) {
    if (!IsLiveRef(ref)) return kStoreNoStore;
    StackFileHandle stackFile = RefOf(ref)->stackFile;
    uint32_t number = RefOf(ref)->blockNumber;
    if (!IsValidBlockNumber(stackFile, number)) return kStoreBadBlockNumber;
    // Read before the write, which may give the block a place. It tells after a failure how to
    // drop the buffer: a block written before is abandoned by number, and content for an unwritten
    // one is freed as a plain buffer.
    bool wasPlaced = ReadTableEntry(stackFile, number).offset != kOffsetUnwritten;
    ErrorCode code = WriteBackBlock(stackFile, number, buffer);
    if (code != kNoError) {
        if (wasPlaced) {
            AbandonBlock(stackFile, number);
        } else {
            DisposeBuffer(buffer);
        }
    }
    return ConcludeStackFileChange(stackFile, code);
}

ErrorCode RecordAdd(RecordStoreHandle store, const RecordKey& key, RecordRefHandle* ref, Handle buffer) {
    *ref = nullptr;
    if (!IsLiveStore(store)) {
        if (buffer != nullptr) DisposeBuffer(buffer);
        return kStoreNoStore;
    }
    StackFileHandle stackFile = StoreOf(store)->stackFile;
    RecordRefHandle made = nullptr;
    // The reference is made before the directory changes, so running out of memory for it cannot
    // leave a committed record that the caller has no reference to. Its number stays 0 until the
    // change has succeeded.
    ErrorCode code = NewRef(stackFile, 0, &made);
    uint32_t number = 0;
    if (code == kNoError) code = AddChildRecord(stackFile, StoreOf(store)->rootBlock, &number, buffer, key);
    // A buffer not placed is still ours to free.
    if (code != kNoError && buffer != nullptr && SlotHolding(stackFile, buffer) < 0) DisposeBuffer(buffer);
    // This runs even when only the reference could not be made, so inside a batch that failure
    // also reverts the batch's earlier changes.
    code = ConcludeStackFileChange(stackFile, code);
    if (code != kNoError) {
        if (made != nullptr) FreeHandle(made);
        return code;
    }
    RefOf(made)->blockNumber = number;
    *ref = made;
    return kNoError;
}

ErrorCode RecordDelete(RecordStoreHandle store, RecordRefHandle ref) {
    if (!IsLiveStore(store) || !IsLiveRef(ref)) return kStoreNoStore;
    StackFileHandle stackFile = StoreOf(store)->stackFile;
    ErrorCode code = DeleteChildRecord(stackFile, StoreOf(store)->rootBlock, RefOf(ref)->blockNumber);
    code = ConcludeStackFileChange(stackFile, code);
    // The reference is freed only on success; after a failure the record is still in the store and
    // the caller keeps its reference.
    if (code == kNoError) FreeHandle(ref);
    return code;
}

ErrorCode RecordSetName(RecordStoreHandle store, RecordRefHandle ref, uint32_t type, const uint8_t* name) {
    if (!IsLiveStore(store) || !IsLiveRef(ref)) return kStoreNoStore;
    StackFileHandle stackFile = StoreOf(store)->stackFile;
    ErrorCode code = SetRecordName(stackFile, StoreOf(store)->rootBlock, RefOf(ref)->blockNumber, type, name);
    return ConcludeStackFileChange(stackFile, code);
}

// Frees only the reference. The record stays in the store, and a buffer fetched through the
// reference has to be released before this, while its number is still known.
void RecordRefDispose(RecordRefHandle ref) {
    if (ref != nullptr) FreeHandle(ref);
}

ErrorCode RecordStoreStartup() { return kNoError; }
ErrorCode RecordStoreShutdown() { return kNoError; }
