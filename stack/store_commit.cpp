// stack/store_commit.cpp: commit and revert. The file is never written over
// its committed state: changed blocks, the block table and the free list go
// to free space, and the header's first 40 bytes, written last, switch the
// file to the new state in one write. Until then the old state stands. The
// places are all taken before the first write, so a full disk stops the
// commit before it has written anything; the data are flushed before the
// header that names them, and the header before the commit returns.
#include "stack/stack_internal.h"

namespace {

BlockCache* CacheOf(StackFileHandle stackFile) {
    return static_cast<BlockCache*>(HandleData(StackFileOf(stackFile)->cache));
}

// Spilled blocks are already there.
ErrorCode WriteDirtyBlocks(StackFileHandle stackFile) {
    for (int32_t slot = 0; slot < kCacheSlotCount; ++slot) {
        BlockCacheEntry& entry = CacheOf(stackFile)->slots[slot];
        if (entry.blockNumber == 0 || entry.dirty != kBlockDirty) continue;
        BlockTableEntry place = ReadTableEntry(stackFile, entry.blockNumber);
        if (ErrorCode code = FileRecordWriteAt(StackFileOf(stackFile)->file, static_cast<int32_t>(place.size),
                                               static_cast<int32_t>(place.offset), entry.buffer)) {
            return code;
        }
    }
    return kNoError;
}

// Only once the header names them are the written blocks clean; a revert
// before that drops them.
void MarkBlocksClean(StackFileHandle stackFile) {
    for (BlockCacheEntry& entry : CacheOf(stackFile)->slots) entry.dirty = 0;
}

ErrorCode WriteCommit(StackFileHandle stackFile) {
    // Room first: the rebuilt list must fit the place it is given below.
    if (ErrorCode code = EnsureFreeListRoom(stackFile)) return code;
    uint32_t tableSize = BlockSizeField(StackFileOf(stackFile)->blockTable);
    uint32_t tableAt = 0;
    if (ErrorCode code = AllocateFileSpace(stackFile, tableSize, &tableAt)) return code;
    WriteBe32(BlockBytes(StackFileOf(stackFile)->header) + kHeaderTableOffsetAt, tableAt);
    StackFileOf(stackFile)->headerChanged = 1;  // a revert reads the header again first
    uint32_t freeSize = BlockSizeField(StackFileOf(stackFile)->freeList);
    uint32_t freeAt = 0;
    if (ErrorCode code = AllocateFileSpace(stackFile, freeSize, &freeAt)) return code;
    WriteBe32(BlockBytes(StackFileOf(stackFile)->header) + kHeaderFreeListOffsetAt, freeAt);
    if (ErrorCode code = RebuildFreeList(stackFile)) return code;
    // A list that grew while rebuilt would pass its place.
    if (BlockSizeField(StackFileOf(stackFile)->freeList) != freeSize) return QRV_STORE_DAMAGE(kStoreNotStackFile);

    Handle fileRecord = StackFileOf(stackFile)->file;
    StackFileOf(stackFile)->gapsOverwritten = 1;
    if (ErrorCode code = WriteDirtyBlocks(stackFile)) return code;
    if (ErrorCode code = FileRecordWriteAt(fileRecord, static_cast<int32_t>(tableSize), static_cast<int32_t>(tableAt),
                                           StackFileOf(stackFile)->blockTable)) {
        return code;
    }
    if (ErrorCode code = FileRecordWriteAt(fileRecord, static_cast<int32_t>(freeSize), static_cast<int32_t>(freeAt),
                                           StackFileOf(stackFile)->freeList)) {
        return code;
    }
    if (ErrorCode code = FileRecordFlush(fileRecord)) return code;
    if (ErrorCode code = FileRecordWriteAt(fileRecord, kHeaderWrittenBytes, 0, StackFileOf(stackFile)->header)) {
        return code;
    }
    StackFileOf(stackFile)->gapsOverwritten = 0;
    // The header has switched the file; gap headers that could not be
    // written are written again by the revert that follows.
    if (ErrorCode code = WriteGapHeaders(stackFile)) {
        StackFileOf(stackFile)->gapsOverwritten = 1;
        return code;
    }
    return FileRecordFlush(fileRecord);
}

void ClearChangedFlags(StackFileHandle stackFile) {
    StackFile* file = StackFileOf(stackFile);
    file->headerChanged = 0;
    file->freeListChanged = 0;
    file->blockTableChanged = 0;
}

// Reads a fixed block again from the place the header records.
ErrorCode ReadFixedBlockAgain(StackFileHandle stackFile, Handle block, int32_t offsetAt, int32_t sizeAt) {
    const uint8_t* header = BlockBytes(StackFileOf(stackFile)->header);
    uint32_t offset = ReadBe32(header + offsetAt);
    uint32_t size = ReadBe32(header + sizeAt);
    if (size < kBlockUnit || size > static_cast<uint32_t>(INT32_MAX)) return QRV_STORE_DAMAGE(kStoreNotStackFile);
    uint8_t wasFatal = SetMemoryFatalMode(0);
    int16_t resized = ResizeHandle(block, static_cast<int32_t>(size));
    SetMemoryFatalMode(wasFatal);
    if (resized != kNoError) return kStoreOutOfMemory;
    return FileRecordReadAt(StackFileOf(stackFile)->file, static_cast<int32_t>(size), static_cast<int32_t>(offset),
                            block);
}

}  // namespace

ErrorCode CommitStackFile(StackFileHandle stackFile) {
    if (StackFileOf(stackFile)->blockTableChanged == 0) return kNoError;
    ErrorCode code = WriteCommit(stackFile);
    if (code != kNoError) {
        RevertStackFile(stackFile);
        return code;
    }
    MarkBlocksClean(stackFile);
    ClearChangedFlags(stackFile);
    return kNoError;
}

ErrorCode RevertStackFile(StackFileHandle stackFile) {
    StackFileOf(stackFile)->firstFreeNumberFrom = 0;  // numbers taken since come back
    for (int32_t slot = 0; slot < kCacheSlotCount; ++slot) {
        if (CacheOf(stackFile)->slots[slot].blockNumber != 0 && CacheOf(stackFile)->slots[slot].dirty != 0) {
            DropCacheSlot(stackFile, slot);
            --slot;  // the drop may have moved another dirty block into this slot
        }
    }
    ErrorCode code = kNoError;
    StackFile* file = StackFileOf(stackFile);
    if (file->headerChanged != 0) {
        uint32_t sizeBefore = RecordedFileSize(stackFile);
        code = FileRecordReadAt(file->file, kHeaderBlockSize, 0, file->header);
        uint32_t sizeAfter = RecordedFileSize(stackFile);
        if (code == kNoError && sizeAfter < sizeBefore) {
            code = FileRecordShorten(StackFileOf(stackFile)->file, static_cast<int32_t>(sizeBefore - sizeAfter));
        } else if (code == kNoError && sizeAfter > sizeBefore) {
            code = FileRecordExtend(StackFileOf(stackFile)->file, static_cast<int32_t>(sizeAfter - sizeBefore));
        }
    }
    if (code == kNoError && StackFileOf(stackFile)->freeListChanged != 0) {
        DropFreeSizeIndex(stackFile);
        code = ReadFixedBlockAgain(stackFile, StackFileOf(stackFile)->freeList, kHeaderFreeListOffsetAt,
                                   kHeaderFreeListSizeAt);
    }
    if (code == kNoError && StackFileOf(stackFile)->blockTableChanged != 0) {
        code = ReadFixedBlockAgain(stackFile, StackFileOf(stackFile)->blockTable, kHeaderTableOffsetAt,
                                   kHeaderTableSizeAt);
    }
    ClearChangedFlags(stackFile);
    // What a failed commit or a spill wrote into free space took the place
    // of its gap headers: the committed file gets them back.
    if (code == kNoError && StackFileOf(stackFile)->gapsOverwritten != 0 && WriteGapHeaders(stackFile) == kNoError) {
        StackFileOf(stackFile)->gapsOverwritten = 0;
    }
    return code;
}
