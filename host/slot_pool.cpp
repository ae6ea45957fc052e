// host/slot_pool.cpp: the two slot pools of a cell table and the chains of
// slots that hold cell texts.
//   slot:  OFFSET  SIZE  FIELD
//             0      4   back link: a cell reference (first slot) or the SlotId before
//             4      4   next link: the next SlotId, -1 at the chain's end
//             8    size-8  text bytes; past the text whatever the slot held before
// Free lists hold slot numbers; slots are handed out lowest first, and a pool
// gives memory back only when all its free slots lie above its used ones, so
// used slots never move.
#include <algorithm>
#include <climits>
#include <functional>

#include "host/cell_table_internal.h"

namespace {

// Callers ask for this pointer again after each ResizeBlock of the list instead of keeping it
// across one.
int32_t* FreeEntries(SlotPool* pool) { return reinterpret_cast<int32_t*>(BlockBytes(pool->freeList)); }

// Copying byte by byte lets the address have any alignment. The value is in the machine's own byte
// order, so WriteNative32 is its exact counterpart.
int32_t ReadNative32(const uint8_t* address) {
    int32_t value;
    std::copy(address, address + 4, reinterpret_cast<uint8_t*>(&value));
    return value;
}

void WriteNative32(uint8_t* address, int32_t value) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
    std::copy(bytes, bytes + 4, address);
}

// Descending order puts the lowest free number at the end of the list, where TakeSlot can remove
// it by lowering freeCount alone. ReleaseSlot clears isSorted, so several releases in a row cost
// one sort at the next use.
void SortFreeListDescending(SlotPool* pool) {
    if (pool->isSorted) return;
    int32_t* entries = FreeEntries(pool);
    std::sort(entries, entries + pool->freeCount, std::greater<int32_t>());
    pool->isSorted = 1;
}

// field 0 is the back link and field 1 the next link. slotNumber is the bare index within the
// pool, without the small-pool flag that a SlotId may carry.
int32_t LinkAt(SlotPool* pool, int32_t slotNumber, int field) {
    return ReadNative32(SlotAddress(pool, slotNumber) + 4 * field);
}

void SetLinkAt(SlotPool* pool, int32_t slotNumber, int field, int32_t value) {
    WriteNative32(SlotAddress(pool, slotNumber) + 4 * field, value);
}

// A SlotId tells both the pool and the place in it: the flag picks the pool and the mask leaves
// the slot number. One chain can therefore run through slots of both pools.
int32_t NextOf(CellTable* table, int32_t slotId) {
    SlotPool* pool = PoolOfSlot(table, slotId);
    return LinkAt(pool, static_cast<int32_t>(slotId & pool->indexMask), 1);
}

void SetNext(CellTable* table, int32_t slotId, int32_t next) {
    SlotPool* pool = PoolOfSlot(table, slotId);
    SetLinkAt(pool, static_cast<int32_t>(slotId & pool->indexMask), 1, next);
}

void SetBack(CellTable* table, int32_t slotId, int32_t back) {
    SlotPool* pool = PoolOfSlot(table, slotId);
    SetLinkAt(pool, static_cast<int32_t>(slotId & pool->indexMask), 0, back);
}

uint8_t* TextOf(CellTable* table, int32_t slotId) {
    SlotPool* pool = PoolOfSlot(table, slotId);
    return SlotAddress(pool, static_cast<int32_t>(slotId & pool->indexMask)) + kSlotHeaderSize;
}

int32_t TextSizeOf(CellTable* table, int32_t slotId) { return SlotTextSize(PoolOfSlot(table, slotId)); }

// Drops a pool's free slots when they all lie above its used ones.
int32_t ShrinkPool(SlotPool* pool) {
    if (pool->freeCount == 0) return kCellNoError;
    SortFreeListDescending(pool);
    // Free numbers are distinct and below slotCount, so they fill the top of the pool exactly when
    // the lowest one equals slotCount - freeCount. With 10 slots of which 7, 8 and 9 are free, 7
    // == 10 - 3 and the pool shrinks to 7 slots; with 4, 8 and 9 free, 4 != 7 and nothing changes.
    int32_t lowestFree = FreeEntries(pool)[pool->freeCount - 1];
    if (lowestFree != pool->slotCount - pool->freeCount) return kCellNoError;
    int32_t dropped = pool->freeCount;
    pool->slotCount -= dropped;
    int32_t code = ResizeBlock(pool->slots, int64_t{pool->slotCount} * pool->slotSize);
    if (code != kCellNoError) return code;
    pool->freeCount = 0;
    pool->freeCapacity -= dropped;
    // The block keeps room for the whole capacity, so that a release never
    // writes past it.
    return ResizeBlock(pool->freeList, int64_t{pool->freeCapacity} * 4);
}

}  // namespace

SlotPool* PoolOf(CellTable* table, int poolIndex) {
    return poolIndex == kSmallPool ? &table->smallPool : &table->largePool;
}

// Every slot id without the small flag belongs to the large pool.
SlotPool* PoolOfSlot(CellTable* table, int32_t slotId) {
    return (static_cast<uint32_t>(slotId) & kSmallSlotFlag) != 0 ? &table->smallPool : &table->largePool;
}

// The product is formed in 64 bits, so a large slot number cannot overflow it.
uint8_t* SlotAddress(SlotPool* pool, int32_t slotNumber) {
    return BlockBytes(pool->slots) + int64_t{slotNumber} * pool->slotSize;
}

// Works on a pool without blocks, whose handles must then be null, and on one in use, whose slots
// are all dropped. The counters change only after both blocks have been emptied.
int32_t ResetPool(SlotPool* pool, int32_t slotSize) {
    if (pool->slots == nullptr) pool->slots = NewBlock(0);
    if (pool->freeList == nullptr) pool->freeList = NewBlock(0);
    if (pool->slots == nullptr || pool->freeList == nullptr) return kCellNoMemory;
    if (ResizeBlock(pool->slots, 0) != kCellNoError || ResizeBlock(pool->freeList, 0) != kCellNoError) {
        return kCellNoMemory;
    }
    pool->indexMask = kSlotIndexMask;
    pool->slotSize = slotSize;
    pool->slotCount = 0;
    pool->freeCapacity = 0;
    pool->freeCount = 0;
    pool->isSorted = 1;
    return kCellNoError;
}

// Clearing the handles makes a second call do nothing and lets ResetPool create new blocks.
void DisposePool(SlotPool* pool) {
    if (pool->slots != nullptr) FreeHandle(pool->slots);
    if (pool->freeList != nullptr) FreeHandle(pool->freeList);
    pool->slots = nullptr;
    pool->freeList = nullptr;
}

// slotsWanted is the number of free slots the pool should have afterwards, not the number to add:
// with 3 free and 5 wanted, 2 are added. A pool that already has enough is left alone.
int32_t GrowPool(CellTable* table, int poolIndex, int32_t slotsWanted) {
    if (poolIndex != kLargePool && poolIndex != kSmallPool) return kCellNullArgument;
    SlotPool* pool = PoolOf(table, poolIndex);
    if (pool->freeCount >= slotsWanted) return kCellNoError;
    int32_t added = slotsWanted - pool->freeCount;
    int64_t oldBytes = int64_t{pool->slotCount} * pool->slotSize;
    // A slot number has to fit under the index mask, or it would run into the flag bits of its
    // SlotId.
    if (int64_t{pool->slotCount} + added > kSlotIndexMask) return kCellNoMemory;
    int32_t code = ResizeBlock(pool->slots, oldBytes + int64_t{added} * pool->slotSize);
    if (code != kCellNoError) return code;
    // ShiftCellReferences reads the back link of each slot, used or not. Zeros keep a slot that
    // was never used from looking like the first slot of a cell.
    FillBytes(BlockBytes(pool->slots) + oldBytes, added * pool->slotSize, 0);
    int32_t firstNew = pool->slotCount;
    pool->slotCount += added;
    if (pool->freeCapacity < pool->freeCount + added) {
        code = ResizeBlock(pool->freeList, int64_t{pool->freeCount + added} * 4);
        if (code != kCellNoError) return code;
        pool->freeCapacity = pool->freeCount + added;
    }
    SortFreeListDescending(pool);
    int32_t* entries = FreeEntries(pool);
    // The new numbers are higher than all the old ones, so putting them in front keeps the list
    // descending without another sort. With 10 slots, a free list of 7, 4 and 2 slots added, the
    // list becomes 11, 10, 7, 4. The ranges may overlap, hence the copy from the back.
    std::copy_backward(entries, entries + pool->freeCount, entries + pool->freeCount + added);
    for (int32_t i = 0; i < added; ++i) entries[i] = firstNew + added - 1 - i;
    pool->freeCount += added;
    return kCellNoError;
}

int32_t TakeSlot(CellTable* table, int poolIndex, int32_t* outSlotId) {
    if (outSlotId == nullptr) return kCellNullArgument;
    SlotPool* pool = PoolOf(table, poolIndex);
    if (pool->freeCount == 0) {
        int32_t code = GrowPool(table, poolIndex, 1);
        if (code != kCellNoError) return code;
    }
    SortFreeListDescending(pool);
    int32_t slotId = FreeEntries(pool)[pool->freeCount - 1];
    pool->freeCount -= 1;
    // The flag makes PoolOfSlot find the small pool again from the id alone.
    if (poolIndex == kSmallPool) slotId = static_cast<int32_t>(static_cast<uint32_t>(slotId) + kSmallSlotFlag);
    *outSlotId = slotId;
    // The list gives memory back once at least half of it is unused: with a capacity of 8, the
    // step from 5 to 4 free slots cuts it to 4.
    if (pool->freeCapacity / 2 >= pool->freeCount) {
        pool->freeCapacity = pool->freeCount;
        return ResizeBlock(pool->freeList, int64_t{pool->freeCount} * 4);
    }
    return kCellNoError;
}

// The caller must release a slot once only and unlink it from its chain itself. The refusal here
// covers just the case that every slot of the pool is free already.
int32_t ReleaseSlot(CellTable* table, int32_t slotId) {
    SlotPool* pool = PoolOfSlot(table, slotId);
    if (pool->freeCount >= pool->slotCount) return kCellRefused;
    if (pool->freeCount >= pool->freeCapacity) {
        // Doubling keeps repeated releases from resizing each time, and the list can never need
        // more entries than the pool has slots. With 3 free slots the new capacity is 8, or 6 in a
        // pool of 6 slots.
        int32_t capacity = std::min(2 * (pool->freeCount + 1), pool->slotCount);
        int32_t code = ResizeBlock(pool->freeList, int64_t{capacity} * 4);
        if (code != kCellNoError) return code;
        pool->freeCapacity = capacity;
    }
    FreeEntries(pool)[pool->freeCount] = static_cast<int32_t>(slotId & pool->indexMask);
    pool->freeCount += 1;
    // The number was appended at the end, where TakeSlot expects the lowest one, so the list has
    // to be sorted before its next use.
    pool->isSorted = 0;
    return kCellNoError;
}

// Adds to the two counters instead of setting them, so the caller starts them at zero and can
// total several texts.
void CountSlotsFor(const CellTable* table, int64_t length, int64_t* largeSlots, int64_t* smallSlots) {
    int64_t largeText = SlotTextSize(&table->largePool);
    int64_t smallText = SlotTextSize(&table->smallPool);
    *largeSlots += length / largeText;
    // A rest below half a large slot goes into small slots, rounded up; a bigger one gets a large
    // slot of its own. If large slots held 100 bytes and small ones 20, 130 bytes would count as 1
    // large and 2 small, and 170 bytes as 2 large.
    int64_t rest = length % largeText;
    if (rest < largeText / 2) {
        *smallSlots += (rest + smallText - 1) / smallText;
    } else {
        *largeSlots += 1;
    }
}

// Makes sure that many slots are free in each pool but sets none aside. Counts beyond 32 bits are
// refused before the casts could cut them.
int32_t ReserveSlots(CellTable* table, int64_t largeSlots, int64_t smallSlots) {
    if (largeSlots > INT32_MAX || smallSlots > INT32_MAX) return kCellNoMemory;
    int32_t code = GrowPool(table, kLargePool, static_cast<int32_t>(largeSlots));
    if (code != kCellNoError) return code;
    return GrowPool(table, kSmallPool, static_cast<int32_t>(smallSlots));
}

// Reuses the cell's chain as far as it goes. A text that fits is written in place and the spare
// slots are released; a longer one fills the whole chain and then appends new slots.
int32_t WriteCellText(CellTable* table, int32_t row, int32_t column, const uint8_t* bytes, int32_t length) {
    if (length == 0) return EmptyCell(table, row, column);
    CellEntry entry = *CellAt(table, row, column);
    if (entry.firstSlot == kNoSlot) entry.textLength = 0;
    // Capacity is the full text room of the chain, not the length of the present text, so a text
    // can grow into the unused end of its last slot.
    int64_t capacity = 0;
    for (int32_t slot = entry.firstSlot; slot != kNoSlot; slot = NextOf(table, slot)) {
        capacity += TextSizeOf(table, slot);
    }
    if (length <= capacity) {
        int32_t done = 0;
        int32_t slot = entry.firstSlot;
        int32_t last = slot;
        // length is above zero here and fits the chain, so at least one slot is written and last
        // names a real slot afterwards.
        while (done < length) {
            int32_t part = std::min(length - done, TextSizeOf(table, slot));
            MoveBytes(bytes + done, TextOf(table, slot), part);
            done += part;
            last = slot;
            slot = NextOf(table, slot);
        }
        CellAt(table, row, column)->textLength = length;
        for (int32_t spare = NextOf(table, last); spare != kNoSlot;) {
            int32_t next = NextOf(table, spare);
            int32_t code = ReleaseSlot(table, spare);
            if (code != kCellNoError) return code;
            spare = next;
        }
        SetNext(table, last, kNoSlot);
        return kCellNoError;
    }
    // Only the part beyond the present chain needs new slots. They are reserved before any byte is
    // written, so a failed reservation leaves the old text as it was.
    int64_t largeSlots = 0;
    int64_t smallSlots = 0;
    CountSlotsFor(table, length - capacity, &largeSlots, &smallSlots);
    int32_t code = ReserveSlots(table, largeSlots, smallSlots);
    if (code != kCellNoError) return code;
    int32_t done = 0;
    int32_t previous = kNoSlot;
    // The text is longer than the chain's capacity, so each existing slot is filled to its end.
    // previous is then the slot to append to, or kNoSlot for a cell without a chain.
    for (int32_t slot = entry.firstSlot; slot != kNoSlot; slot = NextOf(table, slot)) {
        int32_t part = TextSizeOf(table, slot);
        MoveBytes(bytes + done, TextOf(table, slot), part);
        done += part;
        previous = slot;
    }
    int32_t first = entry.firstSlot;
    while (done < length) {
        int32_t left = length - done;
        // The choice goes by what is left at each step and need not match the reserved counts
        // exactly; TakeSlot grows a pool by one slot when it has none free.
        int poolIndex = left <= SlotTextSize(&table->smallPool) ? kSmallPool : kLargePool;
        int32_t slot = kNoSlot;
        code = TakeSlot(table, poolIndex, &slot);
        if (code != kCellNoError) return code;
        int32_t part = std::min(left, TextSizeOf(table, slot));
        MoveBytes(bytes + done, TextOf(table, slot), part);
        done += part;
        if (previous == kNoSlot) {
            first = slot;
            SetBack(table, slot, static_cast<int32_t>(CellReference(row, column)));
            // The cell owns its chain from its first slot on, so a failure
            // further down leaves no slot outside every chain and the free lists.
            *CellAt(table, row, column) = {first, done};
        } else {
            // Linking the slot and raising textLength together keeps the cell readable up to done
            // if a later TakeSlot fails.
            SetNext(table, previous, slot);
            SetBack(table, slot, previous);
            CellAt(table, row, column)->textLength = done;
        }
        // A reused slot still holds its old next link, so the chain must be ended on each pass and
        // not just after the last one.
        SetNext(table, slot, kNoSlot);
        previous = slot;
    }
    *CellAt(table, row, column) = {first, length};
    return kCellNoError;
}

// destination must have room for entry.textLength bytes; no terminator is added. A cell without
// slots copies nothing and still succeeds.
int32_t ReadCellText(CellTable* table, const CellEntry& entry, uint8_t* destination) {
    if (destination == nullptr) return kCellNullArgument;
    int32_t done = 0;
    for (int32_t slot = entry.firstSlot; slot != kNoSlot && done < entry.textLength; slot = NextOf(table, slot)) {
        int32_t part = std::min(entry.textLength - done, TextSizeOf(table, slot));
        MoveBytes(TextOf(table, slot), destination + done, part);
        done += part;
    }
    return kCellNoError;
}

// A failed release does not stop the loop: the rest of the chain is still released, the cell is
// emptied, and the first failure is returned.
int32_t EmptyCell(CellTable* table, int32_t row, int32_t column) {
    CellEntry entry = *CellAt(table, row, column);
    if (entry.firstSlot == kNoSlot || entry.textLength == 0) return kCellNoError;
    int32_t answer = kCellNoError;
    for (int32_t slot = entry.firstSlot; slot != kNoSlot;) {
        int32_t next = NextOf(table, slot);
        int32_t code = ReleaseSlot(table, slot);
        if (code != kCellNoError && answer == kCellNoError) answer = code;
        slot = next;
    }
    *CellAt(table, row, column) = {kNoSlot, 0};
    return answer;
}

// Wasted bytes are the text room of free slots; link headers and unused ends of used slots are not
// counted. Even when a condition holds, ShrinkPool leaves a pool alone if a free slot lies below a
// used one.
int32_t RunPoolTest(CellTable* table, int32_t freeSlots, int32_t wastedBytes, int32_t percent) {
    int64_t wasted = 0;
    int64_t capacity = 0;
    for (int index : {kLargePool, kSmallPool}) {
        SlotPool* pool = PoolOf(table, index);
        wasted += int64_t{pool->freeCount} * SlotTextSize(pool);
        capacity += int64_t{pool->slotCount} * SlotTextSize(pool);
    }
    // The percentage is taken of whole hundreds: a capacity of 2050 at 10 percent gives a limit of
    // 200 bytes, and below 100 bytes the limit is 0.
    bool holds = (table->largePool.freeCount > freeSlots && table->smallPool.freeCount > freeSlots) ||
                 wasted > wastedBytes || wasted > (capacity / 100) * percent;
    if (!holds) return kCellNoError;
    for (int index : {kLargePool, kSmallPool}) {
        int32_t code = ShrinkPool(PoolOf(table, index));
        if (code != kCellNoError) return code;
    }
    return kCellNoError;
}

int32_t RunEditPoolTest(CellTable* table) { return RunPoolTest(table, 16, 1024, 10); }

// Changes only the back links in the slots, not the cell entries. With from 3 and delta 1, a
// reference to row 5 becomes row 6 and one to row 2 stays.
void ShiftCellReferences(CellTable* table, bool isRow, int32_t from, int32_t delta) {
    for (int index : {kLargePool, kSmallPool}) {
        SlotPool* pool = PoolOf(table, index);
        for (int32_t number = 0; number < pool->slotCount; ++number) {
            uint32_t back = static_cast<uint32_t>(LinkAt(pool, number, 0));
            // Only a chain's first slot refers to a cell; later slots hold the id of the slot
            // before. Free slots may keep an old reference, and shifting it does no harm because
            // WriteCellText sets the back link of each slot it takes.
            if ((back & kCellReferenceFlag) == 0) continue;
            // The row is in the low 16 bits and the column above it, under the flag, which must be
            // cleared before the shift.
            int32_t row = static_cast<int32_t>(back & 0xFFFF);
            int32_t column = static_cast<int32_t>((back & ~kCellReferenceFlag) >> 16);
            if (isRow && row >= from) row += delta;
            else if (!isRow && column >= from) column += delta;
            else continue;
            SetLinkAt(pool, number, 0, static_cast<int32_t>(CellReference(row, column)));
        }
    }
}
