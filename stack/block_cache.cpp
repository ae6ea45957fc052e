// stack/block_cache.cpp: the cache of numbered blocks of one open stack
// file. Block n's home slot is n mod 521; probing goes downward, from slot 0
// to slot 520. A changed block gets a new place in the file when it is
// written back, and its data reach that place only at the commit, so the
// committed place is never overwritten.
#include "stack/stack_internal.h"

namespace {

BlockCache* CacheOf(StackFileHandle stackFile) {
    return static_cast<BlockCache*>(HandleData(StackFileOf(stackFile)->cache));
}

int32_t HomeSlot(uint32_t number) { return static_cast<int32_t>(number % kCacheSlotCount); }
int32_t SlotBelow(int32_t slot) { return slot == 0 ? kCacheSlotCount - 1 : slot - 1; }

// Whether home slot r lies cyclically in (i, j]: the probe from r reaches j
// before i, so the entry in i may not move to j.
bool HomeBetween(int32_t i, int32_t r, int32_t j) {
    return (i <= r && r < j) || (r < j && j < i) || (j < i && i <= r);
}

void EndUse(BlockCache* cache, BlockCacheEntry& slot) {
    if (slot.useCount == 0) return;
    if (--slot.useCount == 0) --cache->slotsInUse;
}

// A slot for number that is not cached, evicting one clean block when the
// table is full.
ErrorCode FreeSlotFor(StackFileHandle stackFile, uint32_t number, int32_t* slot) {
    bool found = false;
    *slot = FindCacheSlot(stackFile, number, &found);
    if (*slot >= 0) return kNoError;
    int32_t freed = 0;
    if (EvictCleanBlocks(stackFile, 1, kPriorityDirectory, &freed) != kNoError) {
        // A table full of changes, as a batch of many parts makes: their
        // data go to their new places now, and their slots may be reused.
        if (ErrorCode code = SpillDirtyBlocks(stackFile)) return code;
        if (EvictCleanBlocks(stackFile, 1, kPriorityDirectory, &freed) != kNoError) return kStoreCacheFull;
    }
    *slot = FindCacheSlot(stackFile, number, &found);
    return *slot >= 0 ? kNoError : kStoreCacheFull;
}

// A size field the block may be written with, inside its buffer.
bool GoodBlockSize(Handle buffer, uint32_t size) {
    return size != 0 && size % kBlockUnit == 0 && size <= static_cast<uint32_t>(HandleSize(buffer));
}

}  // namespace

int32_t FindCacheSlot(StackFileHandle stackFile, uint32_t number, bool* found) {
    const BlockCache* cache = CacheOf(stackFile);
    *found = false;
    int32_t slot = HomeSlot(number);
    for (int32_t probes = 0; probes < kCacheSlotCount; ++probes, slot = SlotBelow(slot)) {
        uint32_t held = cache->slots[slot].blockNumber;
        if (held == number) {
            *found = true;
            return slot;
        }
        if (held == 0) return slot;
    }
    return -1;
}

ErrorCode DropCacheSlot(StackFileHandle stackFile, int32_t slot) {
    if (slot < 0 || slot >= kCacheSlotCount) return kStoreBadSlot;
    BlockCache* cache = CacheOf(stackFile);
    BlockCacheEntry& dropped = cache->slots[slot];
    if (dropped.blockNumber == 0) return kNoError;
    Handle buffer = dropped.buffer;
    if (dropped.useCount > 0) --cache->slotsInUse;
    dropped = BlockCacheEntry{};
    --cache->usedSlots;
    // Entries further down the probe sequence move up into the hole unless
    // their home slot lies between, so that each stays reachable from home.
    int32_t hole = slot;
    int32_t i = SlotBelow(hole);
    for (int32_t steps = 1; steps < kCacheSlotCount && cache->slots[i].blockNumber != 0; ++steps, i = SlotBelow(i)) {
        if (HomeBetween(i, HomeSlot(cache->slots[i].blockNumber), hole)) continue;
        cache->slots[hole] = cache->slots[i];
        cache->slots[i] = BlockCacheEntry{};
        hole = i;
    }
    if (buffer != nullptr) FreeHandle(buffer);
    return kNoError;
}

ErrorCode SpillDirtyBlocks(StackFileHandle stackFile) {
    for (int32_t slot = 0; slot < kCacheSlotCount; ++slot) {
        BlockCacheEntry& entry = CacheOf(stackFile)->slots[slot];
        if (entry.blockNumber == 0 || entry.dirty != kBlockDirty) continue;
        StackFileOf(stackFile)->gapsOverwritten = 1;
        BlockTableEntry place = ReadTableEntry(stackFile, entry.blockNumber);
        if (ErrorCode code = FileRecordWriteAt(StackFileOf(stackFile)->file, static_cast<int32_t>(place.size),
                                               static_cast<int32_t>(place.offset), entry.buffer)) {
            return code;
        }
        CacheOf(stackFile)->slots[slot].dirty = kBlockSpilled;
    }
    return kNoError;
}

ErrorCode EvictCleanBlocks(StackFileHandle stackFile, int32_t bytesWanted, uint8_t highestPriority, int32_t* bytesFreed) {
    *bytesFreed = 0;
    BlockCache* cache = CacheOf(stackFile);
    if (cache->usedSlots == cache->slotsInUse) return kStoreCacheFull;
    Handle beingResized = HandleBeingResized();
    int64_t freed = 0;
    for (int32_t slot = 0; slot < kCacheSlotCount && freed < bytesWanted; ++slot) {
        cache = CacheOf(stackFile);
        const BlockCacheEntry& entry = cache->slots[slot];
        if (entry.blockNumber == 0 || entry.useCount > 0 || entry.dirty == kBlockDirty || entry.priority > highestPriority ||
            entry.buffer == beingResized) {
            continue;
        }
        freed += HandleSize(entry.buffer);
        DropCacheSlot(stackFile, slot);
    }
    *bytesFreed = static_cast<int32_t>(freed < INT32_MAX ? freed : INT32_MAX);
    return freed >= bytesWanted ? kNoError : kStoreCacheFull;
}

ErrorCode FetchBlock(StackFileHandle stackFile, uint32_t number, Handle* buffer, int32_t spareBytes, uint8_t priority) {
    *buffer = nullptr;
    if (!IsValidBlockNumber(stackFile, number)) return kStoreBadBlockNumber;
    BlockTableEntry entry = ReadTableEntry(stackFile, number);
    if (entry.offset == kOffsetFree) return kStoreBlockNotInUse;
    if (entry.offset == kOffsetUnwritten) return kStoreNeverWritten;

    bool found = false;
    int32_t slot = FindCacheSlot(stackFile, number, &found);
    if (found) {
        BlockCacheEntry& cached = CacheOf(stackFile)->slots[slot];
        if (priority > cached.priority) cached.priority = priority;
        if (cached.useCount++ == 0) ++CacheOf(stackFile)->slotsInUse;
        *buffer = cached.buffer;
        return kNoError;
    }
    if (ErrorCode code = FreeSlotFor(stackFile, number, &slot)) return code;
    if (spareBytes < 0 || uint64_t{entry.size} + static_cast<uint64_t>(spareBytes) > static_cast<uint64_t>(INT32_MAX)) {
        return QRV_STORE_DAMAGE(kStoreBadBlockSize);
    }
    Handle loaded = AllocateClearedHandle(static_cast<int32_t>(entry.size) + spareBytes);
    if (loaded == nullptr) return static_cast<ErrorCode>(LastMemoryError());
    ErrorCode code = FileRecordReadAt(StackFileOf(stackFile)->file, static_cast<int32_t>(entry.size),
                                      static_cast<int32_t>(entry.offset), loaded);
    if (code != kNoError) {
        FreeHandle(loaded);
        return code;
    }
    // The allocation may have let a purge empty slots: probe again.
    slot = FindCacheSlot(stackFile, number, &found);
    if (slot < 0) {
        FreeHandle(loaded);
        return kStoreCacheFull;
    }
    BlockCache* cache = CacheOf(stackFile);
    cache->slots[slot] = BlockCacheEntry{number, loaded, 0, priority, 1};
    ++cache->usedSlots;
    ++cache->slotsInUse;
    *buffer = loaded;
    return kNoError;
}

ErrorCode ReleaseBlock(StackFileHandle stackFile, uint32_t number) {
    if (!IsValidBlockNumber(stackFile, number)) return kStoreBadBlockNumber;
    bool found = false;
    int32_t slot = FindCacheSlot(stackFile, number, &found);
    if (!found) return kStoreMissing;
    BlockCache* cache = CacheOf(stackFile);
    EndUse(cache, cache->slots[slot]);
    return kNoError;
}

ErrorCode WriteBackBlock(StackFileHandle stackFile, uint32_t number, Handle buffer) {
    if (!IsValidBlockNumber(stackFile, number)) return kStoreBadBlockNumber;
    BlockTableEntry entry = ReadTableEntry(stackFile, number);
    if (entry.offset == kOffsetFree) return kStoreBlockNotInUse;
    // A number never written gets its first place: the first save of a record.
    if (entry.offset == kOffsetUnwritten) return PlaceNewBlock(stackFile, number, buffer, kPriorityRecord);
    if (ErrorCode code = EnsureFreeListRoom(stackFile)) return code;
    WriteBe32(BlockBytes(buffer) + kBlockNumberAt, number);
    bool found = false;
    int32_t slot = FindCacheSlot(stackFile, number, &found);
    if (!found) return kStoreMissing;
    uint32_t size = BlockSizeField(buffer);
    if (!GoodBlockSize(buffer, size)) return kStoreBadBlockSize;
    uint32_t offset = 0;
    if (ErrorCode code = AllocateFileSpace(stackFile, size, &offset)) return code;
    WriteTableEntry(stackFile, number, {size, offset, entry.directory});
    StackFileOf(stackFile)->blockTableChanged = 1;

    BlockCache* cache = CacheOf(stackFile);
    BlockCacheEntry& cached = cache->slots[slot];
    if (cached.buffer != buffer) {
        // The caller built a new buffer for the block: it replaces the cached one.
        FreeHandle(cached.buffer);
        cached.buffer = buffer;
    }
    bool placeUncommitted = cached.dirty != kBlockClean;
    cached.dirty = kBlockDirty;
    EndUse(cache, cached);
    // The place it had was given since the last commit and never committed.
    if (placeUncommitted) return FreeExtentRange(stackFile, entry.size, entry.offset);
    return kNoError;
}

ErrorCode PlaceNewBlock(StackFileHandle stackFile, uint32_t number, Handle buffer, uint8_t priority) {
    if (!IsValidBlockNumber(stackFile, number)) return kStoreBadBlockNumber;
    if (ErrorCode code = EnsureFreeListRoom(stackFile)) return code;
    BlockTableEntry entry = ReadTableEntry(stackFile, number);
    if (entry.offset != kOffsetUnwritten) return kStoreBlockNotInUse;
    uint32_t size = BlockSizeField(buffer);
    if (!GoodBlockSize(buffer, size)) return kStoreBadBlockSize;
    WriteBe32(BlockBytes(buffer) + kBlockNumberAt, number);
    int32_t slot = -1;
    if (ErrorCode code = FreeSlotFor(stackFile, number, &slot)) return code;
    uint32_t offset = 0;
    if (ErrorCode code = AllocateFileSpace(stackFile, size, &offset)) return code;
    BlockCache* cache = CacheOf(stackFile);
    cache->slots[slot] = BlockCacheEntry{number, buffer, kBlockDirty, priority, 0};
    ++cache->usedSlots;
    WriteTableEntry(stackFile, number, {size, offset, entry.directory});
    StackFileOf(stackFile)->blockTableChanged = 1;
    return kNoError;
}

ErrorCode DiscardBlock(StackFileHandle stackFile, uint32_t number, Handle buffer) {
    (void)buffer;  // the cached buffer is the one thrown away
    if (!IsValidBlockNumber(stackFile, number)) return kStoreBadBlockNumber;
    BlockTableEntry entry = ReadTableEntry(stackFile, number);
    if (entry.offset == kOffsetFree || entry.offset == kOffsetUnwritten) return kStoreBlockNotInUse;
    bool found = false;
    int32_t slot = FindCacheSlot(stackFile, number, &found);
    if (!found) return kStoreMissing;
    BlockCache* cache = CacheOf(stackFile);
    EndUse(cache, cache->slots[slot]);
    return DropCacheSlot(stackFile, slot);
}

void AbandonBlock(StackFileHandle stackFile, uint32_t number) {
    bool found = false;
    int32_t slot = FindCacheSlot(stackFile, number, &found);
    if (!found) return;
    if (CacheOf(stackFile)->slots[slot].useCount > 1) {
        ReleaseBlock(stackFile, number);
    } else {
        DiscardBlock(stackFile, number, nullptr);
    }
}

int32_t SlotHolding(StackFileHandle stackFile, Handle buffer) {
    const BlockCache* cache = CacheOf(stackFile);
    for (int32_t slot = 0; slot < kCacheSlotCount; ++slot) {
        if (cache->slots[slot].blockNumber != 0 && cache->slots[slot].buffer == buffer) return slot;
    }
    return -1;
}
