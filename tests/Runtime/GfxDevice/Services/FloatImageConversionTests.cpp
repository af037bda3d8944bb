#include "Runtime/GfxDevice/Services/FloatImageConversion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(EncodeRGB9E5, PacksSharedExponentColours)
{
    EXPECT_EQ(EncodeRGB9E5(0.0f, 0.0f, 0.0f), 0x00000000u);
    EXPECT_EQ(EncodeRGB9E5(1.0f, 1.0f, 1.0f), 0x84020100u);
    EXPECT_EQ(EncodeRGB9E5(1e9f, 0.0f, 0.0f), 0xF80001FFu);
    EXPECT_EQ(EncodeRGB9E5(0.99999f, 0.0f, 0.0f), 0x80000100u);
    EXPECT_EQ(EncodeRGB9E5(-1.0f, NAN, 0.0f), 0x00000000u);
    // 0.5 is 256 x 2^-9: exponent field 15, the other channels relative to it.
    EXPECT_EQ(EncodeRGB9E5(0.5f, 0.25f, 0.0f), (15u << 27) | (128u << 9) | 256u);
}
} // namespace
