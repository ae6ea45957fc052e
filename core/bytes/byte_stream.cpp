// core/bytes/byte_stream.cpp: stream reads and writes, each checked against the
// block's size before it touches a byte.
#include "core/bytes/byte_stream.h"

#include <cstring>
#include <initializer_list>

#include "core/bytes/byte_order.h"
#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/memory/memory.h"

namespace {

// The address of count bytes at *position, or null after raising when they
// do not lie inside the block: stream data is outside input.
uint8_t* CheckedAddress(Handle block, const int32_t* position, int32_t count)
{
    // Held in 64 bits so that start + count cannot wrap when both are near the 32-bit limit. A
    // null block counts as size 0.
    const int64_t start = *position;
    const int64_t size = block == nullptr ? 0 : HandleSize(block);
    // An empty range at the very end passes: start 10, count 0, size 10.
    if (count < 0 || start < 0 || start + count > size || (count > 0 && HandleData(block) == nullptr)) {
        RaiseFailure(kEndOfFile);
        return nullptr;
    }
    return static_cast<uint8_t*>(HandleData(block)) + start;
}

int32_t Covered(int32_t* position, int32_t count)
{
    *position += count;
    // Reads and real writes get here only after the range check, so a refused one leaves the
    // position alone.
    return count;
}

} // namespace

int32_t StreamReadBytes(Handle block, int32_t* position, int32_t count, void* destination)
{
    const uint8_t* source = CheckedAddress(block, position, count);
    if (source == nullptr) {
        // Clearing the destination is what gives the typed readers their zero value after a
        // failure. The test also keeps a negative count from reaching memset, where it would
        // become a huge size.
        if (count > 0) {
            std::memset(destination, 0, count);
        }
        return 0;
    }
    MoveBytes(source, destination, count);
    return Covered(position, count);
}

int32_t StreamReadBe16(Handle block, int32_t* position, uint16_t* out)
{
    uint8_t bytes[2];
    // On failure the bytes are zeros, so the decode below needs no test of its own and stores 0.
    const int32_t count = StreamReadBytes(block, position, 2, bytes);
    *out = ReadBe16(bytes);
    return count;
}

int32_t StreamReadBe32(Handle block, int32_t* position, uint32_t* out)
{
    uint8_t bytes[4];
    const int32_t count = StreamReadBytes(block, position, 4, bytes);
    *out = ReadBe32(bytes);
    return count;
}

int32_t StreamReadByte(Handle block, int32_t* position, uint8_t* out)
{
    return StreamReadBytes(block, position, 1, out);
}

// A point or rectangle is checked whole: one cut by the block's end moves
// the position by none of its fields.
int32_t StreamReadPoint(Handle block, int32_t* position, CoordPoint* out)
{
    uint8_t bytes[4];
    const int32_t count = StreamReadBytes(block, position, 4, bytes);
    *out = CoordPoint{static_cast<int16_t>(ReadBe16(bytes)), static_cast<int16_t>(ReadBe16(bytes + 2))};
    return count;
}

int32_t StreamReadRect(Handle block, int32_t* position, CoordRect* out)
{
    uint8_t bytes[8];
    const int32_t count = StreamReadBytes(block, position, 8, bytes);
    *out = CoordRect{static_cast<int16_t>(ReadBe16(bytes)), static_cast<int16_t>(ReadBe16(bytes + 2)),
                     static_cast<int16_t>(ReadBe16(bytes + 4)), static_cast<int16_t>(ReadBe16(bytes + 6))};
    return count;
}

int32_t StreamReadCode(Handle block, int32_t* position, uint32_t* out)
{
    // The four bytes go straight into the value without reordering, so on a little-endian
    // processor the number differs from what StreamReadBe32 gives for the same bytes.
    return StreamReadBytes(block, position, 4, out);
}

int32_t StreamWriteBytes(Handle block, int32_t* position, int32_t count, const void* source, int16_t sizeOnly)
{
    // Measuring returns before the block or the source is looked at, so the block may still be too
    // small at this point.
    if (sizeOnly != 0) {
        return Covered(position, count);
    }
    // The writers never grow the block: a write past the measured end stops here.
    uint8_t* destination = CheckedAddress(block, position, count);
    if (destination == nullptr) {
        return 0;
    }
    MoveBytes(source, destination, count);
    return Covered(position, count);
}

int32_t StreamWriteBe16(Handle block, int32_t* position, uint16_t value, int16_t sizeOnly)
{
    uint8_t bytes[2];
    WriteBe16(bytes, value);
    return StreamWriteBytes(block, position, 2, bytes, sizeOnly);
}

int32_t StreamWriteBe32(Handle block, int32_t* position, uint32_t value, int16_t sizeOnly)
{
    uint8_t bytes[4];
    WriteBe32(bytes, value);
    return StreamWriteBytes(block, position, 4, bytes, sizeOnly);
}

int32_t StreamWriteByte(Handle block, int32_t* position, uint8_t value, int16_t sizeOnly)
{
    return StreamWriteBytes(block, position, 1, &value, sizeOnly);
}

// Written whole, as they are read: one that would pass the block's end
// writes none of its fields.
int32_t StreamWritePoint(Handle block, int32_t* position, const CoordPoint* point, int16_t sizeOnly)
{
    // A null point still covers four bytes, which keeps the measured and the written length equal.
    const CoordPoint written = point == nullptr ? CoordPoint{0, 0} : *point;
    uint8_t bytes[4];
    WriteBe16(bytes, static_cast<uint16_t>(written.v));
    WriteBe16(bytes + 2, static_cast<uint16_t>(written.h));
    return StreamWriteBytes(block, position, 4, bytes, sizeOnly);
}

int32_t StreamWriteRect(Handle block, int32_t* position, const CoordRect* rect, int16_t sizeOnly)
{
    const CoordRect written = rect == nullptr ? CoordRect{0, 0, 0, 0} : *rect;
    uint8_t bytes[8];
    uint8_t* at = bytes;
    // The order of this list is the stored layout, at offsets 0, 2, 4 and 6; StreamReadRect relies
    // on the same order.
    for (int16_t field : {written.top, written.left, written.bottom, written.right}) {
        WriteBe16(at, static_cast<uint16_t>(field));
        at += 2;
    }
    return StreamWriteBytes(block, position, 8, bytes, sizeOnly);
}

int32_t StreamWriteCode(Handle block, int32_t* position, uint32_t code, int16_t sizeOnly)
{
    return StreamWriteBytes(block, position, 4, &code, sizeOnly);
}

// With *position at 10 and a chain that writes a 32-bit value and a rectangle, the first pass
// measures 4 + 8 = 12, the block is sized to 22, and the position ends at 22.
int32_t WriteMeasured(Handle block, int32_t* position, StreamWriterChain chain, void* context)
{
    // Measuring starts from 0 and not from *position, so a chain whose length depends on its
    // position would fail the check after the second pass.
    int32_t measuring = 0;
    const int32_t length = chain(block, &measuring, 1, context);
    // The block is set to exactly this size, so anything stored beyond the new data is cut off;
    // the data written here becomes the block's tail.
    const int16_t resized = ResizeHandle(block, *position + length);
    if (resized != kNoError) {
        RaiseFailure(resized);
        return 0;
    }
    // The real pass advances a copy, so the caller's position moves only once both passes agree.
    int32_t writing = *position;
    const int32_t written = chain(block, &writing, 0, context);
    // The answer and the position are checked separately, since a chain adds up its own answer and
    // may miscount while its writers advance correctly. On a mismatch the block keeps its new size
    // and whatever was written, though *position is unchanged.
    if (written != length || writing != *position + length) {
        RaiseFailure(kEndOfFile);
        return 0;
    }
    *position = writing;
    return length;
}
