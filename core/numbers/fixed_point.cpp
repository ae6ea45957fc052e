// core/numbers/fixed_point.cpp: the 16.16 and 2.30 helpers of the paint layer.
#include <cmath>
#include <cstdint>

#include "core/numbers/numbers.h"

int32_t FixedRatio(int16_t a, int16_t b)
{
    if (b == 0) {
        return a > 0 ? 0x7FFFFFFF : static_cast<int32_t>(0x80000001u);
    }
    return static_cast<int32_t>((static_cast<int64_t>(a) * 65536) / b);
}

int16_t FixedRound(int32_t value)
{
    // The integer part is the floor, so that a fraction is always positive.
    return static_cast<int16_t>((static_cast<int64_t>(value) + 0x8000) >> 16);
}

int32_t FractMultiply(int32_t a, int32_t b)
{
    return static_cast<int32_t>((static_cast<int64_t>(a) * b) / (int64_t{1} << 30));
}

int32_t FractCos(int32_t angle)
{
    return static_cast<int32_t>(std::cos(angle / 65536.0) * (1 << 30));
}

int32_t FractSin(int32_t angle)
{
    return static_cast<int32_t>(std::sin(angle / 65536.0) * (1 << 30));
}
