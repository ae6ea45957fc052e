/*
 * Exercises the stream functions, which move one field between a variable and a handle's block,
 * advance a position held by the caller and answer the number of bytes moved. WriteMeasured runs a
 * writer callback twice, first with sizeOnly set to learn the length and then to store the bytes.
 * Failures are looked at in two ways: inside RunProtected a bad access raises and its code is
 * answered, while outside it the call answers 0. In the cases checked here a failed read or write
 * leaves the position where it was, so many tests compare it afterwards.
 */
#include "core/bytes/byte_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "tests/core/memory/memory_fixture.h"
#include "tests/core/bytes/text_fixture.h"

namespace {

using ByteStream = FreshMemory;

// Copies four characters into an integer as they lie in memory, so the number differs between
// hosts but its bytes do not. The text needs at least four characters.
uint32_t Code(const char* text)
{
    uint32_t code;
    std::memcpy(&code, text, 4);
    return code;
}

// One record written field by field, as every object writer does.
struct Sample {
    uint8_t flags;
    uint16_t count;
    uint32_t id;
    CoordPoint where;
    CoordRect bounds;
    uint32_t kind;
    // Written as one count byte and then the characters, with no ending zero. It must stay within
    // 255 characters for the count and the bytes to agree.
    std::string name;
};

// Hands the same position and sizeOnly to each call, so the measuring and the writing pass run the
// same statements and add up the same length. WriteMeasured depends on that agreement.
int32_t WriteSample(const Sample& sample, Handle block, int32_t* position, int16_t sizeOnly)
{
    int32_t length = StreamWriteByte(block, position, sample.flags, sizeOnly);
    length += StreamWriteBe16(block, position, sample.count, sizeOnly);
    length += StreamWriteBe32(block, position, sample.id, sizeOnly);
    length += StreamWritePoint(block, position, &sample.where, sizeOnly);
    length += StreamWriteRect(block, position, &sample.bounds, sizeOnly);
    length += StreamWriteCode(block, position, sample.kind, sizeOnly);
    length += StreamWriteByte(block, position, static_cast<uint8_t>(sample.name.size()), sizeOnly);
    length += StreamWriteBytes(block, position, static_cast<int32_t>(sample.name.size()), sample.name.data(), sizeOnly);
    return length;
}

} // namespace

TEST_F(ByteStream, MeasuresThenWritesBigEndianFields)
{
    const Sample sample{0x81, 0x1234, 0xA1B2C3D4, {-2, 300}, {10, 20, 30, 40}, Code("TEXT"), "card"};
    // The block starts with three bytes of other data and the position stands behind them, so the
    // record has to be appended without disturbing them.
    Handle block = AllocateHandle(3);
    std::memcpy(HandleData(block), "hdr", 3);
    int32_t position = 3;
    const int32_t length = WriteMeasured(block, &position, [&](Handle target, int32_t* at, int16_t sizeOnly) {
        return WriteSample(sample, target, at, sizeOnly);
    });
    EXPECT_EQ(length, 1 + 2 + 4 + 4 + 8 + 4 + 1 + 4);
    EXPECT_EQ(position, 3 + length);
    // The block grew from 3 to 31 bytes: 3 already there and 28 for the record.
    EXPECT_EQ(HandleSize(block), 3 + length);
    // The text holds zero bytes, so its length is given. -2 appears as FF FE and 300 as 01 2C. The
    // literal is split before "card" because the hex escape \x04 would otherwise take in the
    // letters c and a as digits.
    const std::string expected("hdr\x81\x12\x34\xA1\xB2\xC3\xD4\xFF\xFE\x01\x2C\x00\x0A\x00\x14\x00\x1E\x00\x28"
                               "TEXT\x04" "card",
                               3 + length);
    EXPECT_EQ(HandleText(block), expected);

    // Reading starts where writing did and takes the fields in the same order, so it must end at
    // the writer's final position.
    int32_t at = 3;
    uint8_t flags;
    uint16_t count;
    uint32_t id;
    CoordPoint where;
    CoordRect bounds;
    uint32_t kind;
    uint8_t nameLength;
    char name[4];
    EXPECT_EQ(StreamReadByte(block, &at, &flags), 1);
    EXPECT_EQ(StreamReadBe16(block, &at, &count), 2);
    EXPECT_EQ(StreamReadBe32(block, &at, &id), 4);
    EXPECT_EQ(StreamReadPoint(block, &at, &where), 4);
    EXPECT_EQ(StreamReadRect(block, &at, &bounds), 8);
    EXPECT_EQ(StreamReadCode(block, &at, &kind), 4);
    EXPECT_EQ(StreamReadByte(block, &at, &nameLength), 1);
    // The count comes from the byte just read. Four characters fill name exactly and no zero
    // follows, hence the explicit length in the comparison below.
    EXPECT_EQ(StreamReadBytes(block, &at, nameLength, name), 4);
    EXPECT_EQ(at, position);
    EXPECT_EQ(flags, 0x81);
    EXPECT_EQ(count, 0x1234);
    EXPECT_EQ(id, 0xA1B2C3D4u);
    EXPECT_EQ(where.v, -2);
    EXPECT_EQ(where.h, 300);
    EXPECT_EQ(bounds.top, 10);
    EXPECT_EQ(bounds.right, 40);
    EXPECT_EQ(kind, Code("TEXT"));
    EXPECT_EQ(std::string(name, 4), "card");
}

TEST_F(ByteStream, SizeOnlyWritesTouchNothingButCountTheSame)
{
    Handle block = TextHandle("abcdefgh");
    int32_t position = 0;
    // While measuring, the value is not needed, so a null rectangle is accepted and still counts
    // eight bytes.
    EXPECT_EQ(StreamWriteRect(block, &position, nullptr, 1), 8);
    EXPECT_EQ(position, 8);
    EXPECT_EQ(HandleText(block), "abcdefgh");
    position = 0;
    // In a real write a null rectangle is stored as eight zero bytes.
    EXPECT_EQ(StreamWriteRect(block, &position, nullptr, 0), 8);
    EXPECT_EQ(HandleText(block), std::string(8, '\0'));
    // Position 100 is far outside the eight-byte block, yet measuring succeeds. It has to, because
    // the measuring pass runs before the block has grown.
    position = 100;
    EXPECT_EQ(StreamWriteBe32(block, &position, 7, 1), 4);
    EXPECT_EQ(position, 104);
    position = 0;
    EXPECT_EQ(StreamWritePoint(block, &position, nullptr, 1), 4);
}

TEST_F(ByteStream, ACodeIsWrittenInMemoryOrder)
{
    Handle block = AllocateHandle(4);
    int32_t position = 0;
    // Written as a big-endian number, the code would come out as "TXET" on a little-endian host.
    EXPECT_EQ(StreamWriteCode(block, &position, Code("TEXT"), 0), 4);
    EXPECT_EQ(HandleText(block), "TEXT");
}

TEST_F(ByteStream, AReaderGivenATruncatedBlockFailsCleanly)
{
    // A block cut short in the middle of its second field.
    Handle block = TextHandle(std::string("\x00\x05\x00", 3));
    int32_t position = 0;
    uint16_t first = 0;
    uint16_t second = 0xBEEF;
    // The first read takes two bytes and moves to position 2. The second finds one byte where it
    // needs two and raises, which leaves the lambda before the line that reports a failure.
    const int16_t code = RunProtected([&] {
        StreamReadBe16(block, &position, &first);
        StreamReadBe16(block, &position, &second);
        ADD_FAILURE() << "read past the block's end";
    });
    EXPECT_EQ(code, kEndOfFile);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(position, 2);
}

TEST_F(ByteStream, EveryReadOutsideTheBlockRaises)
{
    Handle block = TextHandle("abcd");
    struct Row { const char* name; int32_t position; int32_t count; };
    // The block has four bytes, so 2 + 3 passes its end by one. In the last row position plus
    // count is more than an int32_t can hold, so a check made on a plain sum could be fooled by a
    // negative result.
    const Row rows[] = {{"past the end", 2, 3}, {"at the end", 4, 1}, {"negative position", -1, 1},
                        {"negative count", 0, -1}, {"far past", 0x7FFFFFF0, 0x20}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int32_t position = row.position;
        char out[8] = {};
        EXPECT_EQ(RunProtected([&] { StreamReadBytes(block, &position, row.count, out); }), kEndOfFile);
        EXPECT_EQ(position, row.position);
    }
    int32_t position = 0;
    uint32_t value;
    // A null handle is treated like a block with nothing to read.
    EXPECT_EQ(RunProtected([&] { StreamReadBe32(nullptr, &position, &value); }), kEndOfFile);
    int32_t atEnd = 4;
    char none;
    // Zero bytes may be read at the very end, unlike the single byte in the "at the end" row.
    EXPECT_EQ(RunProtected([&] { EXPECT_EQ(StreamReadBytes(block, &atEnd, 0, &none), 0); }), kNoError);
}

// Damaged blocks that ended inside a point or a rectangle (found by
// tests/fuzz/byte_stream_fuzz): the read moves nothing, with or without a frame.
TEST_F(ByteStream, APointOrRectangleCutByTheBlocksEndReadsNothing)
{
    struct Row { const char* name; const char* hex; int32_t position; bool isRect; };
    // In these rows at least one whole 16-bit field is present before the cut; seven bytes hold
    // three fields and half of the fourth. The size must therefore be checked for the whole value
    // before its first field is read.
    const Row rows[] = {
        {"a point of one field", "0005", 0, false},
        {"a point past its block's last two bytes", "aabbccdd", 2, false},
        {"a rectangle of three fields", "000100020003", 0, true},
        {"a rectangle of seven bytes", "00010002000300", 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string bytes;
        // Takes two hex digits at a time, so each row needs an even number of them.
        for (const char* at = row.hex; at[0] != '\0'; at += 2) {
            bytes += static_cast<char>(std::stoi(std::string(at, 2), nullptr, 16));
        }
        Handle block = TextHandle(bytes);
        int32_t position = row.position;
        // Starts from -1 so that a zero afterwards must have come from the call.
        CoordPoint point{-1, -1};
        CoordRect rect{-1, -1, -1, -1};
        const int32_t read = row.isRect ? StreamReadRect(block, &position, &rect) : StreamReadPoint(block, &position, &point);
        EXPECT_EQ(read, 0);
        EXPECT_EQ(position, row.position);
        EXPECT_EQ(row.isRect ? rect.right : point.h, 0) << "the value is zeroed";
        // The same read inside a frame raises instead of answering 0, and again leaves the
        // position alone.
        EXPECT_EQ(RunProtected([&] {
                      row.isRect ? StreamReadRect(block, &position, &rect) : StreamReadPoint(block, &position, &point);
                  }),
                  kEndOfFile);
        EXPECT_EQ(position, row.position);
    }
}

// The same for writes (found by tests/fuzz/byte_stream_fuzz): the fields
// that fitted were written before the raise.
TEST_F(ByteStream, APointOrRectangleThatWouldPassTheEndWritesNothing)
{
    struct Row { const char* name; int32_t position; bool isRect; };
    // The block has six bytes. A point needs four and finds two; a rectangle needs eight and finds
    // six, or one.
    const Row rows[] = {{"a point at the last two bytes", 4, false}, {"a rectangle at the last six", 0, true},
                        {"a rectangle at the last byte", 5, true}};
    const CoordPoint point{1, 2};
    const CoordRect rect{1, 2, 3, 4};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Handle block = TextHandle("abcdef");
        int32_t position = row.position;
        const int32_t written = row.isRect ? StreamWriteRect(block, &position, &rect, 0)
                                           : StreamWritePoint(block, &position, &point, 0);
        EXPECT_EQ(written, 0);
        EXPECT_EQ(position, row.position);
        EXPECT_EQ(RunProtected([&] {
                      row.isRect ? StreamWriteRect(block, &position, &rect, 0) : StreamWritePoint(block, &position, &point, 0);
                  }),
                  kEndOfFile);
        EXPECT_EQ(position, row.position);
        EXPECT_EQ(HandleText(block), "abcdef");
    }
}

TEST_F(ByteStream, WithNoFrameAFailedReadAnswersZeroAndReadsNothing)
{
    Handle block = TextHandle("ab");
    int32_t position = 1;
    uint32_t value = 0xFFFFFFFF;
    EXPECT_EQ(StreamReadBe32(block, &position, &value), 0);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(position, 1);
}

TEST_F(ByteStream, AWriterNeverPassesTheBlocksEnd)
{
    Handle block = TextHandle("xyz");
    int32_t position = 2;
    // The first of the two bytes would still fit at offset 2, but the unchanged text shows that no
    // part is stored. The unchanged size shows that a field writer does not enlarge the block.
    EXPECT_EQ(RunProtected([&] { StreamWriteBe16(block, &position, 0x4142, 0); }), kEndOfFile);
    EXPECT_EQ(HandleText(block), "xyz");
    EXPECT_EQ(HandleSize(block), 3);
}

TEST_F(ByteStream, ASecondPassLongerOrShorterThanTheMeasureRaises)
{
    Handle block = AllocateHandle(0);
    int passes = 0;
    // Measures two bytes but writes four. The block has been sized for two, so the second field
    // meets its end and raises.
    auto growing = [&](Handle target, int32_t* at, int16_t sizeOnly) {
        ++passes;
        int32_t length = StreamWriteBe16(target, at, 1, sizeOnly);
        if (sizeOnly == 0) {
            length += StreamWriteBe16(target, at, 2, sizeOnly);
        }
        return length;
    };
    int32_t position = 0;
    EXPECT_EQ(RunProtected([&] { WriteMeasured(block, &position, growing); }), kEndOfFile);
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(HandleSize(block), 2);

    // Measures four bytes but writes two. The write itself fits, so the raise has to come from the
    // two passes disagreeing.
    auto shrinking = [&](Handle target, int32_t* at, int16_t sizeOnly) {
        int32_t length = StreamWriteBe16(target, at, 1, sizeOnly);
        if (sizeOnly != 0) {
            length += StreamWriteBe16(target, at, 2, sizeOnly);
        }
        return length;
    };
    position = 0;
    EXPECT_EQ(RunProtected([&] { WriteMeasured(block, &position, shrinking); }), kEndOfFile);
    // The position is back at its start even though a field was written in the second pass.
    EXPECT_EQ(position, 0);
}
