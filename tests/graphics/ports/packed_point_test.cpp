// tests/graphics/ports/packed_point_test.cpp: packed points keep h in the low word
// and v in the high word, signs included.
#include <gtest/gtest.h>

#include "graphics/graphics.h"

TEST(PackedPoint, KeepsHInTheLowWordAndVInTheHighWordWithTheirSigns) {
    struct Row { int16_t h; int16_t v; uint32_t packed; };
    const Row rows[] = {{0, 0, 0x00000000u}, {1, 2, 0x00020001u}, {-1, 0, 0x0000FFFFu},
                        {0, -1, 0xFFFF0000u}, {-32768, 32767, 0x7FFF8000u}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.packed);
        PackedPoint packed = PackPoint(row.h, row.v);
        EXPECT_EQ(static_cast<uint32_t>(packed), row.packed);
        EXPECT_EQ(PackedH(packed), row.h);
        EXPECT_EQ(PackedV(packed), row.v);
    }
}
