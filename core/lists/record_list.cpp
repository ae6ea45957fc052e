// core/lists/record_list.cpp: slots, their links and the free list. The free list
// is a stack (last freed, first reused), linked both ways so that a
// released group's slots can be taken off it wherever they lie.
#include "core/lists/record_list.h"

#include <array>
#include <vector>

#include "core/memory/memory.h"
#include "core/lists/record_list_internal.h"
#include "core/memory/verify.h"

namespace {

// Threads two chains through the same next and previous fields of one block: live records run from
// first to last, unused slots from freeHead. An insert takes a slot from the free chain or grows
// the block, copies the record in and links it; a remove does the reverse and may shrink the
// block. Links are slot numbers, so they survive a move of the block. Addresses do not, so no
// pointer may be kept across a resize.
constexpr int32_t kHeaderBytes = sizeof(RecordListHeader);
constexpr int16_t kNone = -1;

RecordListHeader* HeaderOf(Handle list)
{
    return static_cast<RecordListHeader*>(HandleData(list));
}

SlotLink* LinkOf(Handle list, int16_t slot)
{
    // With 10-byte records slotSize is 24, so slot 3's link is at 16 + 3 x 24 = 88 and its record
    // at 96.
    return reinterpret_cast<SlotLink*>(static_cast<uint8_t*>(HandleData(list)) + kHeaderBytes +
                                       static_cast<int32_t>(slot) * HeaderOf(list)->slotSize);
}

uint8_t* RecordOf(Handle list, int16_t slot)
{
    return reinterpret_cast<uint8_t*>(LinkOf(list, slot)) + sizeof(SlotLink);
}

// A group's free count lives in the link of the slot numbered as the group.
uint8_t& GroupFreeCount(Handle list, int16_t group)
{
    // Slot 37 is in group 2, so its count is in slot 2's link, whether slot 2 is live or free.
    // Code that relinks a slot must therefore leave this field alone.
    return LinkOf(list, group)->groupFreeCount;
}

bool IsLiveSlot(Handle list, int16_t slot)
{
    // The range test must come first, because LinkOf would otherwise read a flag outside the
    // block.
    return slot >= 0 && slot < HeaderOf(list)->slots && LinkOf(list, slot)->isFree == 0;
}

int32_t BlockBytes(int32_t slots, int32_t slotSize)
{
    return kHeaderBytes + slots * slotSize;
}

void PushFree(Handle list, int16_t slot)
{
    RecordListHeader* header = HeaderOf(list);
    SlotLink* link = LinkOf(list, slot);
    link->isFree = 1;
    // A previous of -1 is how UnlinkFree recognises the head. The group's free count is left to
    // the caller.
    link->previous = kNone;
    link->next = header->freeHead;
    if (header->freeHead != kNone) {
        LinkOf(list, header->freeHead)->previous = slot;
    }
    header->freeHead = slot;
}

void UnlinkFree(Handle list, int16_t slot)
{
    SlotLink* link = LinkOf(list, slot);
    if (link->previous != kNone) {
        LinkOf(list, link->previous)->next = link->next;
    } else {
        HeaderOf(list)->freeHead = link->next;
    }
    if (link->next != kNone) {
        LinkOf(list, link->next)->previous = link->previous;
    }
}

// A free slot, growing the block by a group when none is left; -1 when the
// block cannot grow.
int16_t TakeSlot(Handle list)
{
    int16_t slot = HeaderOf(list)->freeHead;
    if (slot == kNone) {
        const int16_t oldSlots = HeaderOf(list)->slots;
        // Drops a lock left by RecordListLockRecord before the resize; a record pointer from it
        // must not be used after an insert.
        UnlockHandle(list);
        if (ResizeHandle(list, BlockBytes(oldSlots + kRecordListGroup, HeaderOf(list)->slotSize)) != kNoError) {
            return kNone;
        }
        HeaderOf(list)->slots = static_cast<int16_t>(oldSlots + kRecordListGroup);
        // Pushed from the top down so that the lowest slot ends up at the head: growing from 16 to
        // 32 slots pushes 31 to 17 and hands out 16 directly, so group 1 starts with 15 free.
        for (int16_t freed = static_cast<int16_t>(oldSlots + kRecordListGroup - 1); freed > oldSlots; --freed) {
            PushFree(list, freed);
        }
        slot = oldSlots;
        GroupFreeCount(list, static_cast<int16_t>(oldSlots / kRecordListGroup)) = kRecordListGroup - 1;
    } else {
        UnlinkFree(list, slot);
        --GroupFreeCount(list, static_cast<int16_t>(slot / kRecordListGroup));
    }
    LinkOf(list, slot)->isFree = 0;
    ++HeaderOf(list)->count;
    return slot;
}

// Links slot between a and c; either may be -1.
void LinkBetween(Handle list, int16_t a, int16_t slot, int16_t c)
{
    SlotLink* link = LinkOf(list, slot);
    // a and c must already be neighbours or the list's ends; with both -1 the slot becomes first
    // and last.
    link->previous = a;
    link->next = c;
    RecordListHeader* header = HeaderOf(list);
    if (a != kNone) {
        LinkOf(list, a)->next = slot;
    } else {
        header->first = slot;
    }
    if (c != kNone) {
        LinkOf(list, c)->previous = slot;
    } else {
        header->last = slot;
    }
}

// Releases the last group when it and the one before it are wholly free.
void ShrinkIfSpare(Handle list)
{
    const int16_t slots = HeaderOf(list)->slots;
    if (slots <= kRecordListGroup) {
        return;
    }
    const int16_t lastGroup = static_cast<int16_t>(slots / kRecordListGroup - 1);
    // Waiting for two free groups keeps one spare, so inserts and removes around a group boundary
    // do not resize the block every time. With 48 slots, groups 1 and 2 must both count 16 free;
    // then 32 slots stay.
    if (GroupFreeCount(list, lastGroup) != kRecordListGroup ||
        GroupFreeCount(list, static_cast<int16_t>(lastGroup - 1)) != kRecordListGroup) {
        return;
    }
    // The slots must leave the free chain while their links can still be read, or freeHead or a
    // kept slot could point past the end. The group counts stay as they are, so they still hold if
    // the resize fails.
    for (int16_t slot = static_cast<int16_t>(slots - kRecordListGroup); slot < slots; ++slot) {
        UnlinkFree(list, slot);
    }
    UnlockHandle(list);
    const int16_t kept = static_cast<int16_t>(slots - kRecordListGroup);
    if (ResizeHandle(list, BlockBytes(kept, HeaderOf(list)->slotSize)) == kNoError) {
        HeaderOf(list)->slots = kept;
    } else {
        // The block stays as it was: put the slots back so no slot is lost.
        for (int16_t slot = static_cast<int16_t>(slots - 1); slot >= kept; --slot) {
            PushFree(list, slot);
        }
    }
}

// A copy of a record for a procedure that may change the list.
struct RecordCopy {
    // The buffer lies outside the block, so it stays put when a procedure makes the block move.
    explicit RecordCopy(int16_t size) : bytes(size > 256 ? size : 256) {}
    std::vector<uint8_t> bytes;
};

} // namespace

Handle NewRecordList(int16_t recordSize)
{
    if (recordSize <= 0) {
        return nullptr;
    }
    Handle list = AllocateHandle(kHeaderBytes);
    if (list == nullptr) {
        return nullptr;
    }
    RecordListHeader* header = HeaderOf(list);
    header->recordSize = recordSize;
    // Rounds the record up to 8 bytes and adds the link: 10 becomes 16 + 8 = 24.
    header->slotSize = static_cast<int16_t>(((recordSize + 7) & ~7) + sizeof(SlotLink));
    header->freeHead = kNone;
    header->first = kNone;
    header->last = kNone;
    return list;
}

void DisposeRecordList(Handle list)
{
    FreeHandle(list);
}

void ClearRecordList(Handle list)
{
    UnlockHandle(list);
    // The result can be ignored: even if the block kept its size, zero slots and empty chains
    // describe an empty list, and the next insert sizes the block anew.
    ResizeHandle(list, kHeaderBytes);
    RecordListHeader* header = HeaderOf(list);
    header->count = 0;
    header->slots = 0;
    header->freeHead = kNone;
    header->first = kNone;
    header->last = kNone;
}

int16_t RecordListInsert(Handle list, const void* record, uint8_t after, int16_t reference)
{
    // Checked before TakeSlot, so a bad reference costs no slot and no growth.
    if (reference != kNone && !IsLiveSlot(list, reference)) {
        return kNone;
    }
    const int16_t slot = TakeSlot(list);
    if (slot == kNone) {
        return kNone;
    }
    // TakeSlot may have moved the block, so record must not point into this same list.
    MoveBytes(record, RecordOf(list, slot), HeaderOf(list)->recordSize);
    if (reference == kNone) {
        if (after != 0) {
            LinkBetween(list, HeaderOf(list)->last, slot, kNone);
        } else {
            LinkBetween(list, kNone, slot, HeaderOf(list)->first);
        }
    } else if (after != 0) {
        LinkBetween(list, reference, slot, LinkOf(list, reference)->next);
    } else {
        LinkBetween(list, LinkOf(list, reference)->previous, slot, reference);
    }
    return slot;
}

bool RecordListGet(Handle list, int16_t slot, void* out)
{
    if (!IsLiveSlot(list, slot)) {
        return false;
    }
    MoveBytes(RecordOf(list, slot), out, HeaderOf(list)->recordSize);
    return true;
}

bool RecordListPut(Handle list, int16_t slot, const void* record)
{
    if (!IsLiveSlot(list, slot)) {
        return false;
    }
    MoveBytes(record, RecordOf(list, slot), HeaderOf(list)->recordSize);
    return true;
}

void* RecordListLockRecord(Handle list, int16_t slot)
{
    QRV_VERIFY(slot >= 0 && slot < HeaderOf(list)->slots);
    LockHandle(list);
    return RecordOf(list, slot);
}

void RecordListUnlock(Handle list)
{
    UnlockHandle(list);
}

bool RecordListRemove(Handle list, int16_t slot)
{
    if (!IsLiveSlot(list, slot)) {
        return false;
    }
    const SlotLink link = *LinkOf(list, slot);
    RecordListHeader* header = HeaderOf(list);
    // The neighbours must be joined before PushFree, which overwrites the slot's link with
    // free-chain values.
    if (link.previous != kNone) {
        LinkOf(list, link.previous)->next = link.next;
    } else {
        header->first = link.next;
    }
    if (link.next != kNone) {
        LinkOf(list, link.next)->previous = link.previous;
    } else {
        header->last = link.previous;
    }
    --header->count;
    PushFree(list, slot);
    // Must be counted before ShrinkIfSpare, which decides by these counts.
    ++GroupFreeCount(list, static_cast<int16_t>(slot / kRecordListGroup));
    ShrinkIfSpare(list);
    return true;
}

int16_t RecordListFirst(Handle list)
{
    return HeaderOf(list)->first;
}

int16_t RecordListLast(Handle list)
{
    return HeaderOf(list)->last;
}

int16_t RecordListNext(Handle list, int16_t slot)
{
    return IsLiveSlot(list, slot) ? LinkOf(list, slot)->next : kNone;
}

int16_t RecordListPrevious(Handle list, int16_t slot)
{
    return IsLiveSlot(list, slot) ? LinkOf(list, slot)->previous : kNone;
}

int16_t RecordListNth(Handle list, int16_t n)
{
    int16_t slot = HeaderOf(list)->first;
    for (int16_t step = 1; step < n && slot != kNone; ++step) {
        slot = LinkOf(list, slot)->next;
    }
    return slot;
}

int16_t RecordListCount(Handle list)
{
    return list == nullptr ? 0 : HeaderOf(list)->count;
}

int16_t RecordListLength(Handle list)
{
    return HeaderOf(list)->count;
}

void RecordListForEach(Handle list, RecordListProc procedure, intptr_t userData)
{
    RecordCopy copy(HeaderOf(list)->recordSize);
    // The saved next must still be in the list when the procedure returns, so the procedure may
    // remove its own record but not the one after it.
    for (int16_t slot = HeaderOf(list)->first; slot != kNone;) {
        // Read the next slot first: the procedure may remove this record.
        const int16_t next = LinkOf(list, slot)->next;
        MoveBytes(RecordOf(list, slot), copy.bytes.data(), HeaderOf(list)->recordSize);
        procedure(copy.bytes.data(), userData);
        slot = next;
    }
}

int16_t RecordListFind(Handle list, RecordListTest test, uint8_t forward, int16_t start, intptr_t userData)
{
    int16_t slot = start;
    // The search includes start itself. To go on after a match, pass the slot beyond it, but stop
    // at -1, which would start over.
    if (slot == kNone) {
        slot = forward != 0 ? HeaderOf(list)->first : HeaderOf(list)->last;
    } else if (!IsLiveSlot(list, slot)) {
        return kNone;
    }
    RecordCopy copy(HeaderOf(list)->recordSize);
    while (slot != kNone) {
        MoveBytes(RecordOf(list, slot), copy.bytes.data(), HeaderOf(list)->recordSize);
        if (test(copy.bytes.data(), userData) != 0) {
            return slot;
        }
        // Read after the test, unlike in RecordListForEach, so the test must not remove the record
        // it is given.
        slot = forward != 0 ? LinkOf(list, slot)->next : LinkOf(list, slot)->previous;
    }
    return kNone;
}

int16_t RecordListCopyOut(Handle list, void* destination, int16_t maximum)
{
    auto* out = static_cast<uint8_t*>(destination);
    const int16_t recordSize = HeaderOf(list)->recordSize;
    int16_t copied = 0;
    for (int16_t slot = HeaderOf(list)->first; slot != kNone && copied < maximum; slot = LinkOf(list, slot)->next) {
        // Records are packed without links or padding: 10-byte records land at 0, 10 and 20.
        MoveBytes(RecordOf(list, slot), out + static_cast<int32_t>(copied) * recordSize, recordSize);
        ++copied;
    }
    return copied;
}
