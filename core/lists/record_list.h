// core/lists/record_list.h: the system's general list: an ordered, doubly linked
// list of fixed-size records in one relocatable block (the exit list, the
// event queue, resource files, the font cache, libraries, view lists...).
// A record is reached by its slot index, which holds while it stays in the
// list; free slots are reused before the block grows, and the block grows
// and shrinks by groups of 16 slots.
//
// Block layout (native order; the list never leaves memory):
//   OFFSET  SIZE  FIELD
//      0      2   record size (at least 1)
//      2      2   count of records
//      4      2   slot size: the record size rounded up to 8, + 8
//      6      2   slots allocated, a multiple of 16
//      8      2   free head, -1 when none
//     10      2   first record's slot, -1 when empty
//     12      2   last record's slot, -1 when empty
//     16          the slots; slot i at 16 + i x slot size: an 8-byte link
//                 (next, previous, free flag, a group free count, reserved),
//                 then the record. The link of slot g also keeps how many of
//                 group g's slots (16g to 16g + 15) are free.
#pragma once
#include <cstdint>

struct HandleRecord;
using Handle = HandleRecord*;

constexpr int16_t kRecordListGroup = 16;

// A ForEach procedure and a Find test get a copy of each record.
using RecordListProc = void (*)(void* record, intptr_t userData);
using RecordListTest = int32_t (*)(void* record, intptr_t userData);

// Lists.
// Null when the size is 0 or less or the block cannot be had.
Handle NewRecordList(int16_t recordSize);
void DisposeRecordList(Handle list);
void ClearRecordList(Handle list);

// Records. Slot arguments that are -1, not below the slots allocated, or
// free answer false or -1 and change nothing.
// With reference -1 the record goes at the end (after set) or the front;
// otherwise after or before the reference. Answers the new slot, or -1 for a
// bad reference or a block that cannot grow (fatal mode off).
int16_t RecordListInsert(Handle list, const void* record, uint8_t after, int16_t reference);
bool RecordListGet(Handle list, int16_t slot, void* out);
bool RecordListPut(Handle list, int16_t slot, const void* record);
// Locks the block and answers the slot's record.
void* RecordListLockRecord(Handle list, int16_t slot);
void RecordListUnlock(Handle list);
bool RecordListRemove(Handle list, int16_t slot);

// Walking.
int16_t RecordListFirst(Handle list);
int16_t RecordListLast(Handle list);
int16_t RecordListNext(Handle list, int16_t slot);
int16_t RecordListPrevious(Handle list, int16_t slot);
// The n-th record's slot from the front (1-based; n of 1 or less gives the
// first), -1 past the end.
int16_t RecordListNth(Handle list, int16_t n);
// 0 for a null list.
int16_t RecordListCount(Handle list);
int16_t RecordListLength(Handle list);
void RecordListForEach(Handle list, RecordListProc procedure, intptr_t userData);
// From start (or from the first going forwards, the last going backwards),
// the first slot whose test answers non-zero; -1 when none or when start is
// invalid.
int16_t RecordListFind(Handle list, RecordListTest test, uint8_t forward, int16_t start, intptr_t userData);
// Copies up to maximum records in list order to consecutive places.
int16_t RecordListCopyOut(Handle list, void* destination, int16_t maximum);
