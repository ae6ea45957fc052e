// stack/block_buffers.cpp: the memory buffers that hold blocks. A buffer is
// the block (its size field says how long) followed by spare bytes that the
// block does not count; a record buffer's content starts at 16.
//   OFFSET  SIZE  FIELD
//      0      4   block type
//      4      4   block size, a non-zero multiple of 512
//      8      4   reserved, 0
//     12      4   the block's own number (numbered blocks)
#include <algorithm>

#include "stack/stack_internal.h"

namespace {

uint32_t RoundUpToBlock(uint64_t bytes) {
    return static_cast<uint32_t>((bytes + kBlockUnit - 1) / kBlockUnit * kBlockUnit);
}

// A buffer must stay within what one handle holds.
bool FitsHandle(uint64_t bytes) { return bytes <= static_cast<uint64_t>(INT32_MAX); }

ErrorCode ResizeWithoutFatality(Handle buffer, int32_t size) {
    uint8_t wasFatal = SetMemoryFatalMode(0);
    int16_t code = ResizeHandle(buffer, size);
    SetMemoryFatalMode(wasFatal);
    return code == kNoError ? kNoError : kStoreOutOfMemory;
}

// The block size a read buffer can stand behind: a damaged size field
// beyond the buffer counts only what the buffer holds.
int32_t HeldBlockSize(Handle buffer) {
    return static_cast<int32_t>(std::min<uint64_t>(BlockSizeField(buffer), static_cast<uint64_t>(HandleSize(buffer))));
}

}  // namespace

uint32_t RecordBlockSize(uint32_t contentSize) {
    return RoundUpToBlock(static_cast<uint64_t>(contentSize) + kRecordBlockHeaderSize);
}

ErrorCode AllocateBuffer(int32_t size, Handle* out) {
    *out = nullptr;
    if (size < 0) return kStoreOutOfMemory;
    uint8_t wasFatal = SetMemoryFatalMode(0);
    Handle buffer = AllocateClearedHandle(size);
    SetMemoryFatalMode(wasFatal);
    if (buffer == nullptr) return kStoreOutOfMemory;
    *out = buffer;
    return kNoError;
}

ErrorCode NewBlockBuffer(uint32_t type, uint32_t blockSize, int32_t spareBytes, Handle* out) {
    *out = nullptr;
    if (spareBytes < 0 || !FitsHandle(uint64_t{blockSize} + static_cast<uint64_t>(spareBytes)) ||
        blockSize < kRecordBlockHeaderSize) {
        return kStoreOutOfMemory;
    }
    if (ErrorCode code = AllocateBuffer(static_cast<int32_t>(blockSize) + spareBytes, out)) return code;
    uint8_t* bytes = BlockBytes(*out);
    WriteBe32(bytes + kBlockTypeAt, type);
    WriteBe32(bytes + kBlockSizeAt, blockSize);
    WriteBe32(bytes + kBlockReservedAt, 0);
    return kNoError;
}

ErrorCode NewRecordBuffer(uint32_t type, uint32_t contentSize, int32_t spareBytes, Handle* out) {
    *out = nullptr;
    if (!FitsHandle(uint64_t{contentSize} + kRecordBlockHeaderSize + kBlockUnit)) return kStoreOutOfMemory;
    return NewBlockBuffer(type, RecordBlockSize(contentSize), spareBytes, out);
}

ErrorCode ResizeRecordBuffer(Handle buffer, uint32_t contentSize, int32_t spareBytes) {
    if (buffer == nullptr || spareBytes < 0) return kStoreOutOfMemory;
    uint64_t blockSize = uint64_t{contentSize} + kRecordBlockHeaderSize + kBlockUnit;
    if (!FitsHandle(blockSize + static_cast<uint64_t>(spareBytes))) return kStoreOutOfMemory;
    uint32_t newBlockSize = RecordBlockSize(contentSize);
    int32_t newSize = static_cast<int32_t>(newBlockSize) + spareBytes;
    if (ErrorCode code = ResizeWithoutFatality(buffer, newSize)) return code;
    uint8_t* bytes = BlockBytes(buffer);
    WriteBe32(bytes + kBlockSizeAt, newBlockSize);
    // Everything from the content size on is cleared; the header is kept, as
    // a content size below 16 would otherwise wipe it.
    int32_t clearFrom = contentSize < static_cast<uint32_t>(kRecordBlockHeaderSize)
                            ? kRecordBlockHeaderSize
                            : static_cast<int32_t>(contentSize);
    FillBytes(bytes + clearFrom, newSize - clearFrom, 0);
    return kNoError;
}

ErrorCode ResizeBlockBuffer(Handle buffer, uint32_t blockSize, int32_t spareBytes) {
    if (buffer == nullptr || spareBytes < 0 || blockSize < kRecordBlockHeaderSize ||
        !FitsHandle(uint64_t{blockSize} + static_cast<uint64_t>(spareBytes))) {
        return kStoreOutOfMemory;
    }
    int32_t oldSize = HandleSize(buffer);
    int32_t newSize = static_cast<int32_t>(blockSize) + spareBytes;
    if (ErrorCode code = ResizeWithoutFatality(buffer, newSize)) return code;
    uint8_t* bytes = BlockBytes(buffer);
    if (newSize > oldSize) FillBytes(bytes + oldSize, newSize - oldSize, 0);
    WriteBe32(bytes + kBlockSizeAt, blockSize);
    return kNoError;
}

ErrorCode RecordBufferInfo(Handle buffer, int32_t* contentCapacity, int32_t* contentStart, uint32_t* type) {
    if (buffer == nullptr || HandleSize(buffer) < kRecordBlockHeaderSize) {
        *contentCapacity = -1;
        *contentStart = -1;
        *type = 0;
        return kStoreOutOfMemory;
    }
    *contentCapacity = HeldBlockSize(buffer) - kRecordBlockHeaderSize;
    *contentStart = kRecordBlockHeaderSize;
    *type = ReadBe32(BlockBytes(buffer) + kBlockTypeAt);
    return kNoError;
}

ErrorCode RecordBufferSpace(Handle buffer, int32_t* contentCapacity, int32_t* spareBytes) {
    if (buffer == nullptr || HandleSize(buffer) < kRecordBlockHeaderSize) {
        *contentCapacity = -1;
        *spareBytes = -1;
        return kStoreOutOfMemory;
    }
    int32_t blockSize = HeldBlockSize(buffer);
    *contentCapacity = blockSize - kRecordBlockHeaderSize;
    *spareBytes = HandleSize(buffer) - blockSize;
    return kNoError;
}

ErrorCode DisposeBuffer(Handle buffer) {
    if (buffer == nullptr) return kStoreOutOfMemory;
    return FreeHandle(buffer) == kNoError ? kNoError : kStoreOutOfMemory;
}
