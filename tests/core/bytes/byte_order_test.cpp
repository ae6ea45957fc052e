/*
 * Pins down the helpers that read, write, add to and swap 16- and 32-bit values in a fixed byte
 * order, and the BoundedReader that walks a byte array with both orders. Expected results are
 * spelled out as literals or single bytes, so they do not depend on the host's own order. Only the
 * in-place swaps are checked through native integers, because a host-order value is what they
 * leave behind. Each test builds its own buffers, so no state passes between them.
 */
#include "core/bytes/byte_order.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(ByteOrder, ReadsAndWritesMostSignificantByteFirst)
{
    uint8_t bytes[8] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    EXPECT_EQ(ReadBe16(bytes), 0x1234);
    // bytes and bytes + 1 cannot both be even addresses, so one of these two reads is unaligned
    // and must still work.
    EXPECT_EQ(ReadBe16(bytes + 1), 0x3456);
    EXPECT_EQ(ReadBe32(bytes), 0x12345678u);
    EXPECT_EQ(ReadBe32(bytes + 3), 0x789ABCDEu);
    EXPECT_EQ(ReadLe32(bytes), 0x78563412u);

    uint8_t out[8] = {};
    WriteBe16(out + 1, 0xABCD);
    WriteBe32(out + 3, 0x01020304);
    // The zeros at both ends show that neither write touches a neighbouring byte.
    const uint8_t expected[8] = {0, 0xAB, 0xCD, 1, 2, 3, 4, 0};
    EXPECT_EQ(std::memcmp(out, expected, 8), 0);

    // The low half comes first: 0x3412 is stored as 12 34, then 0x7856 as 56 78.
    WriteLe32Halves(out, 0x3412, 0x7856);
    EXPECT_EQ(ReadLe32(out), 0x78563412u);
}

TEST(ByteOrder, AddsToAStoredValueAndAnswersTheSum)
{
    uint8_t bytes[4] = {0x00, 0x00, 0xFF, 0xFF};
    // 0x0000FFFF + 1 carries from the lower two bytes into the upper two.
    EXPECT_EQ(AddToBe32(bytes, 1), 0x10000u);
    EXPECT_EQ(ReadBe32(bytes), 0x10000u);
    uint8_t word[2] = {0xFF, 0xFF};
    // 0xFFFF + 2 is 0x10001; the sum is kept to 16 bits, so 1 is both answered and stored.
    EXPECT_EQ(AddToBe16(word, 2), 1);
    EXPECT_EQ(word[0], 0);
    EXPECT_EQ(word[1], 1);
}

TEST(ByteOrder, ReadsARectangleAndAnswersItsLastField)
{
    const uint8_t bytes[8] = {0, 10, 0, 20, 0, 30, 0, 40};
    uint16_t fields[4] = {};
    EXPECT_EQ(ReadBeRect(bytes, fields), 40);
    EXPECT_EQ(fields[0], 10);
    EXPECT_EQ(fields[1], 20);
    EXPECT_EQ(fields[2], 30);
}

TEST(ByteOrder, SwapsStoredRectangleToNativeValues)
{
    uint8_t bytes[8] = {0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04};
    // The answer is the first field, where ReadBeRect answers the last.
    EXPECT_EQ(SwapBeRectInPlace(bytes), 1);
    int16_t native[4];
    std::memcpy(native, bytes, sizeof native);
    EXPECT_EQ(native[0], 1);
    EXPECT_EQ(native[1], 2);
    EXPECT_EQ(native[2], 3);
    EXPECT_EQ(native[3], 4);

    uint8_t value[4] = {0x11, 0x22, 0x33, 0x44};
    EXPECT_EQ(SwapBe32InPlace(value), 0x11223344u);
    uint32_t swapped;
    std::memcpy(&swapped, value, sizeof swapped);
    EXPECT_EQ(swapped, 0x11223344u);
}

TEST(ByteOrder, ValuesStraddlingA64KStepOfALargeBlock)
{
    std::vector<uint8_t> block(0x20000, 0);
    // The four bytes lie at 0xFFFD to 0x10000. An offset kept in 16 bits would wrap and put 0xD4
    // at the start of the block.
    WriteBe32(block.data() + 0xFFFD, 0xA1B2C3D4);
    EXPECT_EQ(block[0xFFFD], 0xA1);
    EXPECT_EQ(block[0x10000], 0xD4);
    EXPECT_EQ(ReadBe32(block.data() + 0xFFFD), 0xA1B2C3D4u);
    WriteBe16(block.data() + 0xFFFF, 0x7788);
    EXPECT_EQ(ReadBe16(block.data() + 0xFFFF), 0x7788);
    EXPECT_EQ(block[0x10000], 0x88);
}

TEST(ByteOrder, ReadsAndWritesLeastSignificantByteFirst)
{
    uint8_t bytes[4] = {};
    WriteLe16(bytes, 0xBEEF);
    EXPECT_EQ(bytes[0], 0xEF);
    EXPECT_EQ(bytes[1], 0xBE);
    EXPECT_EQ(ReadLe16(bytes), 0xBEEF);
    WriteLe16(bytes + 2, 0x1234);
    EXPECT_EQ(ReadLe32(bytes), 0x1234BEEFu);
}

TEST(BoundedReader, ReadsFieldsInOrderInBothByteOrders)
{
    const uint8_t bytes[] = {0x01, 0x12, 0x34, 0x34, 0x12, 0xDE, 0xAD, 0xBE, 0xEF, 0xEF, 0xBE, 0xAD, 0xDE};
    BoundedReader reader(bytes, sizeof bytes);
    EXPECT_EQ(reader.Byte(), 0x01);
    EXPECT_EQ(reader.Be16(), 0x1234);
    EXPECT_EQ(reader.Le16(), 0x1234);
    EXPECT_EQ(reader.Be32(), 0xDEADBEEFu);
    EXPECT_EQ(reader.Le32(), 0xDEADBEEFu);
    // The fields take 1 + 2 + 2 + 4 + 4 = 13 bytes, the whole array. Ending exactly at the end is
    // not damage.
    EXPECT_EQ(reader.Left(), 0u);
    EXPECT_FALSE(reader.IsDamaged());
}

TEST(BoundedReader, ARecordPastTheEndReadsNothingAndIsDamage)
{
    const uint8_t bytes[] = {0x12, 0x34, 0x56};
    BoundedReader reader(bytes, sizeof bytes);
    EXPECT_EQ(reader.Be16(), 0x1234);
    // One byte is left and two are needed, so the reader stays at offset 2.
    EXPECT_EQ(reader.Be16(), 0);
    EXPECT_TRUE(reader.IsDamaged());
    EXPECT_EQ(reader.Offset(), 2u);
    // Once damaged, even a read that would fit answers nothing.
    EXPECT_EQ(reader.Byte(), 0);
    EXPECT_EQ(reader.Bytes(0), nullptr);
}

TEST(BoundedReader, SeeksWithinTheBytesAndRefusesPastTheirEnd)
{
    const uint8_t bytes[] = {0x00, 0x00, 0xAB, 0xCD};
    BoundedReader reader(bytes, sizeof bytes);
    reader.Seek(2);
    EXPECT_EQ(reader.Le16(), 0xCDAB);
    // The size itself is a valid position, with nothing left to read; 5 is the first one refused.
    reader.Seek(4);
    EXPECT_FALSE(reader.IsDamaged());
    reader.Seek(5);
    EXPECT_TRUE(reader.IsDamaged());
    BoundedReader skipping(bytes, sizeof bytes);
    skipping.Skip(3);
    EXPECT_EQ(skipping.Be16(), 0);
    EXPECT_TRUE(skipping.IsDamaged());
}
