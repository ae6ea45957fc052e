// tests/fuzz/byte_stream_fuzz.cpp: the big-endian stream calls over a
// handle whose content is fuzz bytes. The input gives the block, then a
// program of reads, writes and measured writes at positions of its choosing;
// each call is checked against a copy of the block: a call inside the block
// moves the position by its size and reads or writes those bytes, one that
// passes either end raises kEndOfFile, or without a frame answers 0, leaves
// the position and zeroes what it reads.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <vector>

#include "core/bytes/byte_order.h"
#include "core/bytes/byte_stream.h"
#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

// The largest byte run one read or write asks for.
constexpr int32_t kMaxRun = 4096;
// Keeps at + count in the measuring pass far from overflow: at most 16777216 + 64.
constexpr int32_t kMaxMeasuredPosition = 1 << 24;

// Pairs the block under test with a model of it: copy holds the bytes the block must have, and
// position is handed to the calls by address so that they move it. The position may be negative or
// past the end; the calls have to cope with that.
struct Stream {
    Handle block;
    std::vector<uint8_t> copy;
    int32_t position = 0;

    // The sum is made in 64 bits, so a position near the top of int32_t cannot wrap round and seem
    // to fit. In a block of 10 bytes, 0 bytes at 10 fit, 2 bytes at 9 do not, and a negative count
    // never does.
    bool Holds(int64_t at, int64_t count) const {
        return count >= 0 && at >= 0 && at + count <= static_cast<int64_t>(copy.size());
    }
    // Sizes are compared first, so memcmp stays inside both buffers.
    void CheckBlock() const {
        FuzzCheck(HandleSize(block) == static_cast<int32_t>(copy.size()));
        FuzzCheck(copy.empty() || std::memcmp(HandleData(block), copy.data(), copy.size()) == 0);
    }
};

// Runs one call, protected or not, and checks how it ended.
template <typename Call>
void RunCall(Stream& stream, bool isProtected, int32_t count, Call&& call, bool* fits) {
    *fits = stream.Holds(stream.position, count);
    // Taken before the call, like fits, because the call moves the position.
    const int32_t before = stream.position;
    int32_t answer = -1;
    if (isProtected) {
        // A call that raises never assigns answer, so under protection the code alone is judged.
        int16_t code = RunProtected([&] { answer = call(); });
        FuzzCheck(code == (*fits ? kNoError : kEndOfFile));
    } else {
        answer = call();
        FuzzCheck(answer == (*fits ? count : 0));
    }
    FuzzCheck(stream.position == (*fits ? before + count : before));
}

// Picks one of seven reads and compares its result with the copy at the old position. Values
// filled with 0xEE beforehand show whether a failed call really zeroed them. The closing
// CheckBlock proves that reading changed nothing.
void Read(Stream& stream, FuzzedDataProvider& input, bool isProtected) {
    uint8_t bytes[kMaxRun];
    std::memset(bytes, 0xEE, sizeof bytes);
    const int32_t at = stream.position;
    bool fits = false;
    switch (input.ConsumeIntegralInRange(0, 6)) {
    case 0: {
        uint16_t value = 0xEEEE;
        RunCall(stream, isProtected, 2, [&] { return StreamReadBe16(stream.block, &stream.position, &value); }, &fits);
        if (fits) FuzzCheck(value == ReadBe16(&stream.copy[at]));
        if (!fits && !isProtected) FuzzCheck(value == 0);
        break;
    }
    case 1: {
        uint32_t value = 0xEEEEEEEE;
        RunCall(stream, isProtected, 4, [&] { return StreamReadBe32(stream.block, &stream.position, &value); }, &fits);
        if (fits) FuzzCheck(value == ReadBe32(&stream.copy[at]));
        if (!fits && !isProtected) FuzzCheck(value == 0);
        break;
    }
    case 2: {
        uint8_t value = 0xEE;
        RunCall(stream, isProtected, 1, [&] { return StreamReadByte(stream.block, &stream.position, &value); }, &fits);
        if (fits) FuzzCheck(value == stream.copy[at]);
        if (!fits && !isProtected) FuzzCheck(value == 0);
        break;
    }
    case 3: {
        CoordPoint point {};
        RunCall(stream, isProtected, 4, [&] { return StreamReadPoint(stream.block, &stream.position, &point); }, &fits);
        // h is the second 16-bit field, 2 bytes in; the cast gives it its sign, so FF FE compares
        // as -2.
        if (fits) FuzzCheck(point.h == static_cast<int16_t>(ReadBe16(&stream.copy[at + 2])));
        if (!fits && !isProtected) FuzzCheck(point.v == 0 && point.h == 0);
        break;
    }
    case 4: {
        CoordRect rect {};
        RunCall(stream, isProtected, 8, [&] { return StreamReadRect(stream.block, &stream.position, &rect); }, &fits);
        if (fits) FuzzCheck(rect.right == static_cast<int16_t>(ReadBe16(&stream.copy[at + 6])));
        if (!fits && !isProtected) FuzzCheck(rect.top == 0 && rect.right == 0);
        break;
    }
    case 5: {
        uint32_t code = 0;
        RunCall(stream, isProtected, 4, [&] { return StreamReadCode(stream.block, &stream.position, &code); }, &fits);
        // Compared byte for byte in memory: a code keeps the order of the stream, where case 1
        // compares a number.
        if (fits) FuzzCheck(std::memcmp(&code, &stream.copy[at], 4) == 0);
        break;
    }
    default: {
        // Starts at -2 so that negative counts are tried too; Holds refuses them, so they must end
        // like a read past the end. A count of 0 skips the comparisons, since copy[at] may lie
        // just past the end and bytes[count - 1] before the start.
        const int32_t count = input.ConsumeIntegralInRange<int32_t>(-2, kMaxRun);
        RunCall(stream, isProtected, count,
                [&] { return StreamReadBytes(stream.block, &stream.position, count, bytes); }, &fits);
        if (fits && count > 0) FuzzCheck(std::memcmp(bytes, &stream.copy[at], count) == 0);
        if (!fits && !isProtected && count > 0) FuzzCheck(bytes[0] == 0 && bytes[count - 1] == 0);
        break;
    }
    }
    stream.CheckBlock();
}

// Tries a measuring pass or one of three real writes. The copy is changed only when the write
// fits, so the closing CheckBlock also catches a refused write that left some bytes behind.
void Write(Stream& stream, FuzzedDataProvider& input, bool isProtected) {
    const int16_t sizeOnly = input.ConsumeBool() ? 1 : 0;
    const int32_t count = input.ConsumeIntegralInRange<int32_t>(0, 64);
    std::vector<uint8_t> bytes = input.ConsumeBytes<uint8_t>(count);
    // ConsumeBytes gives fewer bytes when the input runs out; the zeros added here keep count
    // bytes readable.
    bytes.resize(count);
    const int32_t at = stream.position;
    if (sizeOnly != 0) {
        // The measuring pass writes nothing and never fails. It starts at 0
        // and counts bytes that are in memory, so its positions stay small.
        if (at < 0 || at > kMaxMeasuredPosition) return;
        FuzzCheck(StreamWriteBytes(stream.block, &stream.position, count, bytes.data(), 1) == count);
        FuzzCheck(stream.position == at + count);
        // Measuring moves the position although nothing is written, so it is put back.
        stream.position = at;
        stream.CheckBlock();
        return;
    }
    bool fits = false;
    switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0:
        RunCall(stream, isProtected, count,
                [&] { return StreamWriteBytes(stream.block, &stream.position, count, bytes.data(), 0); }, &fits);
        if (fits && count > 0) std::memcpy(&stream.copy[at], bytes.data(), count);
        break;
    case 1: {
        const CoordPoint point{-2, 0x1234};
        RunCall(stream, isProtected, 4,
                [&] { return StreamWritePoint(stream.block, &stream.position, &point, 0); }, &fits);
        // Spelled out by hand, not made with the byte order helpers, so a fault in those cannot
        // hide: -2 is FF FE.
        const uint8_t written[4] = {0xFF, 0xFE, 0x12, 0x34};
        if (fits) std::memcpy(&stream.copy[at], written, 4);
        break;
    }
    default: {
        const CoordRect rect{1, 2, 3, 4};
        RunCall(stream, isProtected, 8,
                [&] { return StreamWriteRect(stream.block, &stream.position, &rect, 0); }, &fits);
        const uint8_t written[8] = {0, 1, 0, 2, 0, 3, 0, 4};
        if (fits) std::memcpy(&stream.copy[at], written, 8);
        break;
    }
    }
    stream.CheckBlock();
}

// A measured chain of a 16-bit, a 32-bit and a run of bytes at a position
// inside the block or at its end: the block is sized to hold them.
void WriteChain(Stream& stream, FuzzedDataProvider& input) {
    const auto length = input.ConsumeIntegralInRange<int32_t>(0, 32);
    std::vector<uint8_t> bytes = input.ConsumeBytes<uint8_t>(length);
    bytes.resize(length);
    // An earlier step may have left the position anywhere, so a valid one is chosen here.
    stream.position = input.ConsumeIntegralInRange<int32_t>(0, static_cast<int32_t>(stream.copy.size()));
    const int32_t at = stream.position;
    int32_t written = 0;
    int16_t code = RunProtected([&] {
        // The callback hands sizeOnly on to each call, so one chain serves both for measuring and
        // for writing, and returns 2 + 4 + length.
        written = WriteMeasured(stream.block, &stream.position, [&](Handle block, int32_t* position, int16_t sizeOnly) {
            int32_t covered = StreamWriteBe16(block, position, 0x1234, sizeOnly);
            covered += StreamWriteBe32(block, position, 0x56789ABC, sizeOnly);
            covered += StreamWriteBytes(block, position, length, bytes.data(), sizeOnly);
            return covered;
        });
    });
    // Running out of memory is the one failure accepted. The copy is then taken afresh from the
    // block, whatever state that is in, so later steps have a true model.
    if (code != kNoError) {
        FuzzCheck(code == kMemNotEnough);
        stream.copy.resize(HandleSize(stream.block));
        std::memcpy(stream.copy.data(), HandleData(stream.block), stream.copy.size());
        return;
    }
    FuzzCheck(written == 6 + length && stream.position == at + written);
    // The block must end where the chain does, even when it began in the middle: with 10 bytes, a
    // start at 4 and a length of 3, 9 bytes are written and the size becomes 13.
    stream.copy.resize(at);
    const uint8_t head[6] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    stream.copy.insert(stream.copy.end(), head, head + 6);
    stream.copy.insert(stream.copy.end(), bytes.begin(), bytes.end());
    stream.CheckBlock();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x10000) return 0;
    FuzzedDataProvider input(data, size);
    Stream stream;
    // The block's content comes from the front of the input, while the provider takes integers
    // from the back; what is left over drives the steps.
    stream.copy = input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange<size_t>(0, input.remaining_bytes()));
    stream.block = HandleFromBytes(stream.copy.data(), static_cast<int32_t>(stream.copy.size()));
    if (stream.block == nullptr) return 0;
    // Stops when the input is used up, as the provider would then return only the lowest value of
    // each range.
    for (int steps = 0; steps < 256 && input.remaining_bytes() > 0; ++steps) {
        switch (input.ConsumeIntegralInRange(0, 4)) {
        case 0: stream.position = input.ConsumeIntegral<int32_t>(); break;
        // Stays within 8 bytes of the block, so both ends are tried often; the free choice above
        // seldom lands near them.
        case 1: stream.position = input.ConsumeIntegralInRange<int32_t>(-8, static_cast<int32_t>(stream.copy.size()) + 8); break;
        case 2: Read(stream, input, input.ConsumeBool()); break;
        case 3: Write(stream, input, input.ConsumeBool()); break;
        default: WriteChain(stream, input); break;
        }
    }
    FreeHandle(stream.block);
    return 0;
}
