// stack/store_compaction.cpp: compaction and compacted copies. The live
// blocks of a committed store are copied, without gaps, into a new file:
// header, free list (empty), block table, the root record, its directory
// anchor, the name tree, the ID tree and the order list, then every other
// block in number order. Block numbers and contents are kept.
//
// The copy is written to a new file of an unused name in the target's
// folder, flushed, and renamed over the target in one step, so that a
// failure at any point leaves the target as it was.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "stack/record_directory.h"
#include "stack/stack_internal.h"

namespace {

struct Copier {
    StackFileHandle source;
    StackFileHandle destination;
    Handle table = nullptr;  // the destination's block table
    uint64_t sourceLength = 0;
    uint32_t position = 0;   // where the next block goes
    std::vector<bool> copied;
};

void SetCopiedEntry(Copier& copier, uint32_t number, const BlockTableEntry& entry) {
    uint8_t* at = BlockBytes(copier.table) + kBlockHeaderSize + kTableEntrySize * number;
    WriteBe32(at + kEntrySizeAt, entry.size);
    WriteBe32(at + kEntryOffsetAt, entry.offset);
    WriteBe32(at + kEntryDirectoryAt, entry.directory);
}

// Copies block number byte for byte to the write position; with content,
// its bytes are answered there (the caller frees them).
ErrorCode CopyBlock(Copier& copier, uint32_t number, Handle* content) {
    if (content != nullptr) *content = nullptr;
    if (!IsValidBlockNumber(copier.source, number)) return kStoreBadBlockNumber;
    BlockTableEntry entry = ReadTableEntry(copier.source, number);
    if (entry.offset == kOffsetFree) return kStoreBlockNotInUse;
    if (entry.offset == kOffsetUnwritten) return kStoreNeverWritten;
    if (entry.size == 0 || entry.size % kBlockUnit != 0) return QRV_STORE_DAMAGE(kStoreBadBlockSize);
    if (uint64_t{entry.offset} + entry.size > copier.sourceLength) return QRV_STORE_DAMAGE(kStoreNotStackFile);
    if (uint64_t{copier.position} + entry.size > static_cast<uint64_t>(INT32_MAX)) return kDiskFull;
    Handle bytes = nullptr;
    if (ErrorCode code = AllocateBuffer(static_cast<int32_t>(entry.size), &bytes)) return code;
    ErrorCode code = FileRecordReadAt(StackFileOf(copier.source)->file, static_cast<int32_t>(entry.size),
                                      static_cast<int32_t>(entry.offset), bytes);
    if (code == kNoError) {
        code = FileRecordWriteAt(StackFileOf(copier.destination)->file, static_cast<int32_t>(entry.size),
                                 static_cast<int32_t>(copier.position), bytes);
    }
    if (code != kNoError) {
        FreeHandle(bytes);
        return code;
    }
    SetCopiedEntry(copier, number, {entry.size, copier.position, entry.directory});
    copier.position += entry.size;
    copier.copied[number] = true;
    if (content != nullptr) {
        *content = bytes;
    } else {
        FreeHandle(bytes);
    }
    return kNoError;
}

// A tree node by node, depth first: a node, then its leftmost child and the
// child of each entry in order.
ErrorCode CopyDirectoryTree(Copier& copier, uint32_t number, int32_t keyLength, int32_t depth) {
    if (number == 0) return kNoError;
    if (depth >= kMaxTreeDepth) return QRV_STORE_DAMAGE(kStoreBrokenTree);
    if (IsValidBlockNumber(copier.source, number) && copier.copied[number]) {
        return QRV_STORE_DAMAGE(kStoreBrokenTree);  // reached twice: the links loop
    }
    if (IsValidBlockNumber(copier.source, number) && ReadTableEntry(copier.source, number).size != kDirectoryNodeSize) {
        return QRV_STORE_DAMAGE(kStoreBadNode);
    }
    Handle node = nullptr;
    if (ErrorCode code = CopyBlock(copier, number, &node)) return code;
    const uint8_t* bytes = BlockBytes(node);
    uint32_t count = ReadBe32(bytes + kNodeCountAt);
    bool isLeaf = ReadBe32(bytes + kNodeLeafAt) != 0;
    if (count > static_cast<uint32_t>(NodeCapacity(keyLength))) {
        FreeHandle(node);
        return QRV_STORE_DAMAGE(kStoreBadNode);
    }
    std::vector<uint32_t> children;
    if (!isLeaf) {
        children.push_back(ReadBe32(bytes + kNodeFirstAt));
        for (uint32_t index = 0; index < count; ++index) {
            children.push_back(ReadBe32(bytes + kNodeEntriesAt + index * (keyLength + 4) + keyLength));
        }
    }
    FreeHandle(node);
    for (uint32_t child : children) {
        if (ErrorCode code = CopyDirectoryTree(copier, child, keyLength, depth + 1)) return code;
    }
    return kNoError;
}

ErrorCode CopyDirectory(Copier& copier, uint32_t anchor) {
    if (IsValidBlockNumber(copier.source, anchor) && ReadTableEntry(copier.source, anchor).size != kBlockUnit) {
        return QRV_STORE_DAMAGE(kStoreBadAnchor);
    }
    Handle info = nullptr;
    if (ErrorCode code = CopyBlock(copier, anchor, &info)) return code;
    uint32_t nameRoot = ReadBe32(BlockBytes(info) + kInfoNameRootAt);
    uint32_t idRoot = ReadBe32(BlockBytes(info) + kInfoIdRootAt);
    uint32_t list = ReadBe32(BlockBytes(info) + kInfoOrderListAt);
    bool isAnchor = ReadBe32(BlockBytes(info) + kBlockTypeAt) == kDirectoryInfoType;
    FreeHandle(info);
    if (!isAnchor) return QRV_STORE_DAMAGE(kStoreBadAnchor);
    if (ErrorCode code = CopyDirectoryTree(copier, nameRoot, kNameKeyLength, 0)) return code;
    if (ErrorCode code = CopyDirectoryTree(copier, idRoot, kIdKeyLength, 0)) return code;
    if (list != 0 && !(IsValidBlockNumber(copier.source, list) && copier.copied[list])) {
        if (ErrorCode code = CopyBlock(copier, list, nullptr)) return code;
    }
    return kNoError;
}

ErrorCode CopyAll(Copier& copier) {
    StackFileHandle source = copier.source;
    const uint8_t* sourceHeader = BlockBytes(StackFileOf(source)->header);
    uint32_t root = ReadBe32(sourceHeader + kHeaderRootBlockAt);
    if (ErrorCode code = CopyBlock(copier, root, nullptr)) return code;
    uint32_t anchor = ReadTableEntry(source, root).directory;
    // A root without a directory compacts to the fixed blocks and itself.
    if (anchor != 0) {
        if (ErrorCode code = CopyDirectory(copier, anchor)) return code;
    }
    // Then the rest by number. A number allocated and never written stays
    // allocated, so that the used count holds.
    uint32_t used = TableUsedCount(source);
    uint32_t capacity = TableCapacity(source);
    uint32_t seen = 0;
    for (uint32_t number = 1; number <= capacity && seen < used; ++number) {
        BlockTableEntry entry = ReadTableEntry(source, number);
        if (entry.offset == kOffsetFree) continue;
        ++seen;
        if (entry.offset == kOffsetUnwritten) {
            SetCopiedEntry(copier, number, {0, kOffsetUnwritten, entry.directory});
            continue;
        }
        if (copier.copied[number]) continue;
        if (ErrorCode code = CopyBlock(copier, number, nullptr)) return code;
    }
    return kNoError;
}

// A name for a new file in the folder of path (up to its last "\").
bool UnusedPathBeside(const char* path, char* out, size_t outSize) {
    const char* slash = std::strrchr(path, '\\');
    size_t folderLength = slash == nullptr ? 0 : static_cast<size_t>(slash - path + 1);
    for (int serial = 0; serial < 10000; ++serial) {
        int written = std::snprintf(out, outSize, "%.*sQRVC%04d.TMP", static_cast<int>(folderLength), path, serial);
        if (written < 0 || static_cast<size_t>(written) >= outSize) return false;
        if (!FileExists(out)) return true;
    }
    return false;
}

// The copy in a file of its own, flushed and still open, with its fixed
// blocks in a StackFile.
struct CompactedCopy {
    Handle record = nullptr;
    StackFileHandle stackFile = nullptr;
};

void DiscardCopy(CompactedCopy& copy) {
    if (copy.stackFile != nullptr) {
        DisposeStackFileBuffers(copy.stackFile);
        FreeHandle(copy.stackFile);
    }
    if (copy.record != nullptr) {
        if (FileRecordIsOpen(copy.record)) FileRecordClose(copy.record);
        FileRecordDelete(copy.record);
        FreeHandle(copy.record);
    }
    copy = CompactedCopy{};
}

ErrorCode MakeCompactedCopy(StackFileHandle source, const char* besidePath, CompactedCopy* copy) {
    char tempPath[sizeof(OpenFileRecord::path)];
    if (!UnusedPathBeside(besidePath, tempPath, sizeof tempPath)) return kDirectoryFull;
    if (ErrorCode code = AllocateBuffer(static_cast<int32_t>(sizeof(OpenFileRecord)), &copy->record)) return code;
    std::memcpy(static_cast<OpenFileRecord*>(HandleData(copy->record))->path, tempPath, std::strlen(tempPath) + 1);
    ErrorCode code = FileRecordCreate(copy->record);
    if (code != kNoError) {
        FreeHandle(copy->record);
        copy->record = nullptr;
        return code;
    }
    code = NewStackFile(copy->record, &copy->stackFile);
    if (code == kNoError) code = CopyLiveBlocks(source, copy->stackFile);
    // The copy is on the medium before it takes any name.
    if (code == kNoError) code = FileRecordFlush(copy->record);
    if (code != kNoError) DiscardCopy(*copy);
    return code;
}

const char* PathOf(Handle record) { return static_cast<OpenFileRecord*>(HandleData(record))->path; }

}  // namespace

ErrorCode CopyLiveBlocks(StackFileHandle source, StackFileHandle destination) {
    Handle sourceTable = StackFileOf(source)->blockTable;
    uint32_t tableSize = BlockSizeField(sourceTable);
    if (tableSize == 0 || tableSize % kBlockUnit != 0) return QRV_STORE_DAMAGE(kStoreBadBlockSize);
    Handle header = nullptr;
    Handle freeList = nullptr;
    Handle table = nullptr;
    ErrorCode code = NewBlockBuffer(kHeaderBlockType, kHeaderBlockSize, 0, &header);
    StackFileOf(destination)->header = header;
    if (code == kNoError) code = NewBlockBuffer(kFreeListBlockType, kNewFreeListSize, 0, &freeList);
    StackFileOf(destination)->freeList = freeList;
    if (code == kNoError) code = NewBlockBuffer(kBlockTableType, tableSize, 0, &table);
    StackFileOf(destination)->blockTable = table;
    if (code != kNoError) return code;

    int32_t length = 0;
    if (ErrorCode failed = FileRecordSize(StackFileOf(source)->file, &length)) return failed;
    uint8_t* bytes = BlockBytes(header);
    WriteBe32(bytes + kHeaderFreeListOffsetAt, kNewFreeListOffset);
    WriteBe32(bytes + kHeaderFreeListSizeAt, kNewFreeListSize);
    WriteBe32(bytes + kHeaderTableOffsetAt, kNewTableOffset);
    WriteBe32(bytes + kHeaderTableSizeAt, tableSize);
    WriteBe32(bytes + kHeaderRootBlockAt, ReadBe32(BlockBytes(StackFileOf(source)->header) + kHeaderRootBlockAt));
    WriteBe32(BlockBytes(freeList) + kFreeCapacityAt, (kNewFreeListSize - kFreeFixedBytes) / kFreeEntrySize);
    WriteBe32(BlockBytes(table) + kTableUsedCountAt, TableUsedCount(source));
    WriteBe32(BlockBytes(table) + kTableCapacityAt, TableCapacity(source));

    Copier copier{source, destination, table, static_cast<uint64_t>(length), kNewTableOffset + tableSize,
                  std::vector<bool>(TableCapacity(source) + 1, false)};
    if (ErrorCode failed = CopyAll(copier)) return failed;

    WriteBe32(BlockBytes(header) + kHeaderFileSizeAt, copier.position);
    Handle file = StackFileOf(destination)->file;
    if (ErrorCode failed = FileRecordWriteAt(file, kHeaderBlockSize, 0, header)) return failed;
    if (ErrorCode failed = FileRecordWriteAt(file, kNewFreeListSize, kNewFreeListOffset, freeList)) return failed;
    return FileRecordWriteAt(file, static_cast<int32_t>(tableSize), kNewTableOffset, table);
}

ErrorCode StoreCompact(RecordStoreHandle store) {
    if (store == nullptr || static_cast<RecordStore*>(HandleData(store))->rootBlock == 0) return kStoreNoStore;
    StackFileHandle stackFile = static_cast<RecordStore*>(HandleData(store))->stackFile;
    if (ErrorCode code = CommitStackFile(stackFile)) return code;
    Handle oldRecord = StackFileOf(stackFile)->file;
    // A file the store may not write is not replaced either: writing the
    // header's bytes again, unchanged, asks the file.
    if (ErrorCode code = FileRecordWriteAt(oldRecord, kHeaderWrittenBytes, 0, StackFileOf(stackFile)->header)) {
        return code;
    }
    CompactedCopy copy;
    if (ErrorCode code = MakeCompactedCopy(stackFile, PathOf(oldRecord), &copy)) return code;
    // The copy, still open, takes the stack file's name; the old file goes
    // only once the new one stands in its place.
    char stackPath[sizeof(OpenFileRecord::path)];
    std::memcpy(stackPath, PathOf(oldRecord), sizeof stackPath);
    if (ErrorCode code = FileRecordReplace(copy.record, stackPath)) {
        DiscardCopy(copy);
        return code;
    }
    OpenFileRecord* newFile = static_cast<OpenFileRecord*>(HandleData(copy.record));
    newFile->ownerWord = static_cast<OpenFileRecord*>(HandleData(oldRecord))->ownerWord;
    std::memcpy(newFile->ownerData, static_cast<OpenFileRecord*>(HandleData(oldRecord))->ownerData,
                sizeof newFile->ownerData);
    FileRecordClose(oldRecord);
    FreeHandle(oldRecord);
    DropFreeSizeIndex(stackFile);
    StackFile* file = StackFileOf(stackFile);
    FreeHandle(file->header);
    FreeHandle(file->freeList);
    FreeHandle(file->blockTable);
    StackFile* made = StackFileOf(copy.stackFile);
    file->header = made->header;
    file->freeList = made->freeList;
    file->blockTable = made->blockTable;
    file->firstFreeNumberFrom = 0;
    file->file = copy.record;
    file->headerChanged = 0;
    file->freeListChanged = 0;
    file->blockTableChanged = 0;
    FreeHandle(copy.stackFile);
    return kNoError;
}

ErrorCode StoreSaveCopy(RecordStoreHandle store, const char* path) {
    if (store == nullptr || static_cast<RecordStore*>(HandleData(store))->rootBlock == 0) return kStoreNoStore;
    if (strnlen(path, sizeof(OpenFileRecord::path)) >= sizeof(OpenFileRecord::path)) return kBadFileReference;
    StackFileHandle stackFile = static_cast<RecordStore*>(HandleData(store))->stackFile;
    // A copy over the store's own file would leave the store writing to a
    // file that no longer has a name.
    if (strcasecmp(path, PathOf(StackFileOf(stackFile)->file)) == 0) return kFileBusy;
    if (ErrorCode code = CommitStackFile(stackFile)) return code;
    CompactedCopy copy;
    if (ErrorCode code = MakeCompactedCopy(stackFile, path, &copy)) return code;
    FileRecordClose(copy.record);
    ErrorCode code = FileRecordReplace(copy.record, path);
    if (code != kNoError) {
        DiscardCopy(copy);
        return code;
    }
    DisposeStackFileBuffers(copy.stackFile);
    FreeHandle(copy.stackFile);
    FreeHandle(copy.record);
    return kNoError;
}
