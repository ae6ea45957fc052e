// host/services_tail_data.cpp: OBUT's tail data entries. An object's tail is
// the bytes of its block after its class's fixed instance fields; stored, it
// is a big-endian 32-bit length (the data's length + 4) and the data, padded
// to an even length.
#include "core/bytes/byte_stream.h"
#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "host/host_services_internal.h"

namespace {

constexpr int32_t kTailLengthBytes = 4;

ObjectHandle Object(HostUnit unit) { return UnitPointer<HandleRecord>(unit); }
int32_t FixedSize(ObjectHandle object) { return HeaderOf(object)->classRecord->instanceSize; }
int32_t TailLength(ObjectHandle object) {
    const int32_t length = HandleSize(object) - FixedSize(object);
    return length > 0 ? length : 0;
}
int32_t RoundUpToEven(int32_t position) { return position + (position & 1); }

HostUnit ObutWriteTailData(HostUnit object, HostUnit sizeOnly, HostUnit block, HostUnit base, HostUnit position) {
    ObjectHandle owner = Object(object);
    Handle stream = UnitPointer<HandleRecord>(block);
    const auto origin = static_cast<int32_t>(base);
    const int16_t measuring = UnitFlag(sizeOnly) ? 1 : 0;
    const int32_t length = TailLength(owner);
    int32_t at = origin + static_cast<int32_t>(position);
    StreamWriteBe32(stream, &at, static_cast<uint32_t>(length + kTailLengthBytes), measuring);
    if (length > 0) {
        LockHandle(owner);
        StreamWriteBytes(stream, &at, length, static_cast<const uint8_t*>(HandleData(owner)) + FixedSize(owner),
                         measuring);
        UnlockHandle(owner);
    }
    if ((at - origin) & 1) StreamWriteByte(stream, &at, 0, measuring);
    return at - origin;
}

// The stored length is outside data: one below its own four bytes or one
// reaching past the block is damage, and the object keeps its tail.
HostUnit ObutReadTailData(HostUnit object, HostUnit block, HostUnit base, HostUnit position) {
    ObjectHandle owner = Object(object);
    Handle stream = UnitPointer<HandleRecord>(block);
    const auto origin = static_cast<int32_t>(base);
    int32_t at = origin + static_cast<int32_t>(position);
    uint32_t stored = 0;
    if (StreamReadBe32(stream, &at, &stored) == 0) return position;
    const int64_t available = static_cast<int64_t>(HandleSize(stream)) - at;
    if (stored < static_cast<uint32_t>(kTailLengthBytes) || stored - kTailLengthBytes > available) {
        RaiseFailure(kEndOfFile);
        return position;
    }
    const auto length = static_cast<int32_t>(stored - kTailLengthBytes);
    const int32_t fixed = FixedSize(owner);
    if (ResizeHandle(owner, fixed + length) != kNoError) RaiseFailure(kMemNotEnough);
    if (length > 0) {
        LockHandle(owner);
        StreamReadBytes(stream, &at, length, static_cast<uint8_t*>(HandleData(owner)) + fixed);
        UnlockHandle(owner);
    }
    return RoundUpToEven(at - origin);
}

}  // namespace

void FillObutTailEntries(ServiceSuite* suite) {
    SetSuiteEntry(suite, kObutWriteTailData, ObutWriteTailData);
    SetSuiteEntry(suite, kObutReadTailData, ObutReadTailData);
}
