// stack/record_store.h: the record store, through which the stack,
// background and card classes keep their records in a stack file. Every
// operation that changes the file commits at once, or at the end of the
// batch it runs in: the changed blocks, the block table, the free list and
// last the header are written, so the file always holds the state after
// the last completed commit; an operation that fails half-way is reverted
// from the file. Each answers 0 or a code:
// kStore* (error_codes.h), a file-system or a memory code; kStoreNoStore for
// a null store or reference, or one whose block number is 0.
#pragma once
#include <cstdint>

#include "core/core.h"

// A RecordStore handle holds {root block number, StackFile}; the root block
// holds the stack's own record, and its directory lists every other record.
// A RecordRef handle holds {block number of one record, StackFile}; it
// stays valid across compaction.
struct RecordStore {
    uint32_t rootBlock;
    Handle stackFile;
};
struct RecordRef {
    uint32_t blockNumber;
    Handle stackFile;
};
using RecordStoreHandle = Handle;
using RecordRefHandle = Handle;

// The question that finds a record. Zero it first (InitRecordDescriptor):
// the whole name field is part of the name key.
constexpr uint32_t kFindByPosition = 1;      // among all records
constexpr uint32_t kFindByTypePosition = 2;  // among the records of a type
constexpr uint32_t kFindByName = 3;          // type and name
constexpr uint32_t kFindById = 5;
constexpr int32_t kRecordNameFieldSize = 64;  // a length byte and at most 63 characters
constexpr int32_t kAppendPosition = -1;
struct RecordDescriptor {
    uint32_t kind;
    uint32_t type;
    uint32_t id;
    int32_t position;  // 1-based
    uint8_t name[kRecordNameFieldSize];
};
// What adding a record takes. position is where the record goes among all
// records, kAppendPosition for the end; an empty name gives no name key.
struct RecordKey {
    uint32_t type;
    uint32_t id;
    int32_t position;
    uint8_t name[kRecordNameFieldSize];
};
void InitRecordDescriptor(RecordDescriptor* descriptor);
void ClearRecordDescriptor(RecordDescriptor* descriptor);

// Files. Paths are C paths of at most 256 characters; modes kFileRecordRead
// and kFileRecordReadWrite. A record buffer handed to StoreCreate or
// RecordAdd belongs to the store after the call, whatever it answers.
ErrorCode StoreCreate(const char* path, RecordStoreHandle* store, Handle rootBuffer);
// With rootBuffer, the root record is fetched into it: kStoreNeverWritten,
// with the store open, for a root that was never written.
ErrorCode StoreOpen(const char* path, int16_t mode, RecordStoreHandle* store, Handle* rootBuffer);
// Commits and closes; a failed commit is answered and the store stays open.
ErrorCode StoreClose(RecordStoreHandle store);
// Rewrites the file without free space. The copy goes to a new file of the
// same folder that replaces the stack file in one step; until then the
// stack file stays whole and in use.
ErrorCode StoreCompact(RecordStoreHandle store);
// A compacted copy at path, replacing what is there in one step; the store
// stays on its own file.
ErrorCode StoreSaveCopy(RecordStoreHandle store, const char* path);
// Batches: between StoreBeginBatch and StoreEndBatch the changing record
// operations do not commit; the outermost StoreEndBatch commits them all in
// one commit and answers its code. Batches nest. An operation that fails
// inside answers its code and reverts to the last commit, so every change
// the batch made before it is gone too; the batch goes on, and the
// outermost StoreEndBatch gives that first failure in *failureInside (0 for
// none; may be null). Closing, compacting and saving a copy commit whatever
// is pending, batch or not.
ErrorCode StoreBeginBatch(RecordStoreHandle store);
ErrorCode StoreEndBatch(RecordStoreHandle store, ErrorCode* failureInside);
// Drops every clean record block nobody uses; not freeing enough is no error.
ErrorCode StorePurge(RecordStoreHandle store, int32_t* bytesFreed);
ErrorCode StoreFileSize(RecordStoreHandle store, uint32_t* size);
ErrorCode StoreFreeBytes(RecordStoreHandle store, uint32_t* bytes);
// The leading word of the store's OpenFileRecord, kept for its owner.
ErrorCode StoreSetFileWord(RecordStoreHandle store, uint16_t value);
ErrorCode StoreGetFileWord(RecordStoreHandle store, uint16_t* value);

// Records. A fetched buffer is borrowed until RecordRelease or RecordWrite;
// RecordWrite takes the buffer (resized or not) as the record's content, and
// after a failure the buffer is gone.
// Not found answers kStoreNotFound with an empty reference (number 0).
ErrorCode RecordFind(RecordStoreHandle store, const RecordDescriptor& descriptor, RecordRefHandle* ref,
                     Handle* buffer);
ErrorCode RecordRead(RecordRefHandle ref, Handle* buffer);
ErrorCode RecordRelease(RecordRefHandle ref, Handle buffer);
ErrorCode RecordWrite(RecordRefHandle ref, Handle buffer);
ErrorCode RecordAdd(RecordStoreHandle store, const RecordKey& key, RecordRefHandle* ref, Handle buffer);
// Frees the reference when the record is gone.
ErrorCode RecordDelete(RecordStoreHandle store, RecordRefHandle ref);
// name is a PascalString; an empty one removes the name key.
ErrorCode RecordSetName(RecordStoreHandle store, RecordRefHandle ref, uint32_t type, const uint8_t* name);
void RecordRefDispose(RecordRefHandle ref);

// Record buffers: the record's content starts at kRecordContentStart. Each
// answers 0 or kStoreOutOfMemory.
constexpr int32_t kRecordContentStart = 16;
ErrorCode NewRecordBuffer(uint32_t type, uint32_t contentSize, int32_t spareBytes, Handle* out);
ErrorCode ResizeRecordBuffer(Handle buffer, uint32_t contentSize, int32_t spareBytes);
ErrorCode RecordBufferInfo(Handle buffer, int32_t* contentCapacity, int32_t* contentStart, uint32_t* type);
ErrorCode RecordBufferSpace(Handle buffer, int32_t* contentCapacity, int32_t* spareBytes);
ErrorCode DisposeBuffer(Handle buffer);

// Once at application start-up and shutdown; they do nothing.
ErrorCode RecordStoreStartup();
ErrorCode RecordStoreShutdown();
