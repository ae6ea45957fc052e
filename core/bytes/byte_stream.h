// core/bytes/byte_stream.h: big-endian streams over a handle's block and a
// position the caller holds. Each routine reads the block's address from the
// handle at each call (so the handle need not be locked), adds the bytes it
// covers to the position and answers their number. No stream routine
// allocates or grows the block.
//
// Writers take a size-only flag: when it is non-zero nothing is written and
// the position and answer are those of a real write. Every writer of stored
// data runs its chain twice, measured and then for real, through
// WriteMeasured, which sizes the block in between.
//
// Stream data comes from outside (stack files, clipboard blocks, plug-in
// data): a read or write that would pass the block's end raises kEndOfFile,
// and when no frame is pushed it answers 0 with the position unchanged and
// the out value zeroed. Points and rectangles are their 16-bit fields in
// stored order; four-character codes are their four bytes in memory order.
#pragma once
#include <cstdint>
#include <type_traits>

#include "core/coords.h"

struct HandleRecord;
using Handle = HandleRecord*;

// Reads.
int32_t StreamReadBe16(Handle block, int32_t* position, uint16_t* out);
int32_t StreamReadBe32(Handle block, int32_t* position, uint32_t* out);
int32_t StreamReadBytes(Handle block, int32_t* position, int32_t count, void* destination);
int32_t StreamReadByte(Handle block, int32_t* position, uint8_t* out);
int32_t StreamReadPoint(Handle block, int32_t* position, CoordPoint* out);
int32_t StreamReadRect(Handle block, int32_t* position, CoordRect* out);
int32_t StreamReadCode(Handle block, int32_t* position, uint32_t* out);

// Writes. A null point or rectangle writes zeros.
int32_t StreamWriteBe16(Handle block, int32_t* position, uint16_t value, int16_t sizeOnly);
int32_t StreamWriteBe32(Handle block, int32_t* position, uint32_t value, int16_t sizeOnly);
int32_t StreamWriteBytes(Handle block, int32_t* position, int32_t count, const void* source, int16_t sizeOnly);
int32_t StreamWriteByte(Handle block, int32_t* position, uint8_t value, int16_t sizeOnly);
int32_t StreamWritePoint(Handle block, int32_t* position, const CoordPoint* point, int16_t sizeOnly);
int32_t StreamWriteRect(Handle block, int32_t* position, const CoordRect* rect, int16_t sizeOnly);
int32_t StreamWriteCode(Handle block, int32_t* position, uint32_t code, int16_t sizeOnly);

// Measure, then write. The chain writes at *position with the size-only flag
// it is given and answers the bytes it covered. WriteMeasured runs it
// size-only, sizes the block to *position + that length, runs it again for
// real and advances *position; answers the length. A chain whose real pass
// covers other than the measured length raises kEndOfFile (the writers stop
// it before it passes the block's end).
using StreamWriterChain = int32_t (*)(Handle block, int32_t* position, int16_t sizeOnly, void* context);
int32_t WriteMeasured(Handle block, int32_t* position, StreamWriterChain chain, void* context);
template <typename Chain>
int32_t WriteMeasured(Handle block, int32_t* position, Chain&& chain)
{
    return WriteMeasured(
        block, position,
        [](Handle target, int32_t* at, int16_t sizeOnly, void* context) -> int32_t {
            return (*static_cast<std::remove_reference_t<Chain>*>(context))(target, at, sizeOnly);
        },
        const_cast<void*>(static_cast<const void*>(&chain)));
}
