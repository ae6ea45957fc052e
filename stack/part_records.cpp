// stack/part_records.cpp: the chunked stored form of a part. The loops ask
// the part's classes for their tags and contents; each class handles its
// own tags and passes the others to its parent.
#include "stack/stack_internal.h"

namespace {

// Turns a part into a run of tagged chunks in a memory block and back, and stores its trailing
// data as one length-prefixed item. Writing collects the tags, has the part put each content in
// place, then fills in the header before it; a measuring pass follows the same path without
// writing headers. Reading walks the headers and hands each content to the part until a tail, a
// bad length or a refusal. The record functions answer a byte count from the caller's position,
// the item functions the next position.
int32_t RoundUpToEven(int32_t n) { return (n + 1) & ~1; }

void WriteChunkHeader(Handle block, int32_t position, uint32_t tag, uint32_t length, uint32_t version) {
    auto* at = static_cast<uint8_t*>(HandleData(block)) + position;
    WriteBe32(at, tag);
    WriteBe32(at + 4, length);
    WriteBe32(at + 8, version);
}

// The version's high half, as a signed number, names the format.
bool IsNewerFormat(uint32_t version) { return static_cast<int16_t>(version >> 16) > 256; }

// Writes one chunk; answers the bytes it took, 0 for an empty content.
int32_t WriteChunk(ObjectHandle part, uint32_t tag, bool measureOnly, Handle block, int32_t position) {
    uint32_t version = kChunkVersion;
    // The content goes 12 bytes past position, leaving room for a header that can be filled in
    // only once length and version are known.
    intptr_t length = Send(part, msgGetChunk, tag, measureOnly, block, position + kChunkHeaderSize, &version);
    if (length <= 0) return 0;
    if (!measureOnly) {
        if (!ReservePartBlock(block, position + kChunkHeaderSize)) return 0;
        WriteChunkHeader(block, position, tag, static_cast<uint32_t>(length), version);
    }
    return kChunkHeaderSize + static_cast<int32_t>(length);
}

}  // namespace

Handle CopyBlockBytes(Handle block, int32_t offset, int32_t count) {
    Handle copy = AllocateHandle(count);
    // The block is read again: allocating may have moved it.
    if (copy != nullptr && count > 0) MoveBytes(static_cast<uint8_t*>(HandleData(block)) + offset, HandleData(copy), count);
    return copy;
}

// Takes a 64-bit end so that a sum past INT32_MAX can be refused; the block grows here but never
// shrinks.
bool ReservePartBlock(Handle block, int64_t end) {
    if (block == nullptr || end < 0 || end > INT32_MAX) return false;
    if (HandleSize(block) >= end) return true;
    return ResizeHandle(block, static_cast<int32_t>(end)) == 0;
}

intptr_t WritePartRecord(ObjectHandle part, bool measureOnly, Handle block, int32_t position, intptr_t classArgument) {
    uint32_t tags[kChunkTagListSize] = {};
    Send(part, msgGetChunkTags, tags, 0, classArgument);
    int32_t at = position;
    for (uint32_t tag : tags) {
        if (tag != 0) at += WriteChunk(part, tag, measureOnly, block, at);
    }
    // Without any chunk there is no tail and the answer is 0; one chunk of 10 bytes gives 12 + 10
    // + 12 = 34.
    if (at != position) {
        if (!measureOnly) {
            if (!ReservePartBlock(block, at + kChunkHeaderSize)) return 0;
            WriteChunkHeader(block, at, kTagTail, 0, kChunkVersion);
        }
        at += kChunkHeaderSize;
    }
    return at - position;
}

intptr_t ReadPartRecord(ObjectHandle part, Handle block, int32_t position) {
    if (block == nullptr || position < 0) return 0;
    const int64_t limit = HandleSize(block);
    int64_t at = position;
    // A header must have bytes after it, so a tail ending the block is not read: that 34-byte
    // record alone in its block answers 22.
    while (at + kChunkHeaderSize < limit) {
        // Fetched again on each pass, since the class code run by Send may move the block.
        const auto* header = static_cast<const uint8_t*>(HandleData(block)) + at;
        uint32_t tag = ReadBe32(header);
        auto length = static_cast<int32_t>(ReadBe32(header + 4));
        uint32_t version = ReadBe32(header + 8);
        at += kChunkHeaderSize;
        if (IsNewerFormat(version)) return kPartRecordTooNew;
        // A stored length of 0x80000000 or more turns negative and stops here too.
        if (tag == kTagTail || length <= 0 || at + length > limit) break;
        intptr_t consumed = Send(part, msgSetChunk, tag, block, static_cast<int32_t>(at), length, version);
        if (consumed == kChunkRefused) return kPartRecordDamaged;
        if (consumed <= 0 || consumed > length) {
            // Steps back over the header, so position plus the answer points at the chunk not
            // taken.
            at -= kChunkHeaderSize;
            break;
        }
        at += consumed;
    }
    return static_cast<intptr_t>(at - position);
}

int32_t WriteTrailingDataItem(ObjectHandle part, bool measureOnly, Handle block, int32_t position) {
    int32_t length = PartOf(part)->trailingLength;
    if (!measureOnly) {
        if (!ReservePartBlock(block, static_cast<int64_t>(position) + 4 + length)) return position;
        // Taken only after the reservation, which may move the block.
        auto* at = static_cast<uint8_t*>(HandleData(block)) + position;
        // The stored length counts itself but not the padding: 5 bytes store 9 and advance 10.
        WriteBe32(at, static_cast<uint32_t>(length + 4));
        MoveBytes(PartTrailingBytes(part), at + 4, length);
    }
    return position + RoundUpToEven(length + 4);
}

int32_t ReadTrailingDataItem(ObjectHandle part, Handle block, int32_t position) {
    if (block == nullptr || position < 0) return -1;
    int64_t left = static_cast<int64_t>(HandleSize(block)) - position;
    if (left < 4) return -1;
    uint32_t n = ReadBe32(static_cast<const uint8_t*>(HandleData(block)) + position);
    // The length is outside input: an item must fit what is left.
    if (n < 4 || n > left) return -1;
    auto count = static_cast<int32_t>(n - 4);
    Handle copy = CopyBlockBytes(block, position + 4, count);
    if (copy == nullptr) return -1;
    bool stored = SetPartTrailingBytes(part, static_cast<const uint8_t*>(HandleData(copy)), count);
    FreeHandle(copy);
    if (!stored) return -1;
    // An odd item may end the block without its pad byte, putting this position one past the end.
    return position + RoundUpToEven(static_cast<int32_t>(n));
}
