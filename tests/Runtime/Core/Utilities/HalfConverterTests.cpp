#include "Runtime/Core/Utilities/HalfConverter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <limits>

namespace
{
struct ToHalfCase
{
    float value;
    uint16_t half;
};

class FloatToHalfCases : public testing::TestWithParam<ToHalfCase>
{
};

TEST_P(FloatToHalfCases, FastPathAndExactRoutineAgree)
{
    const HalfConverter& converter = HalfConverter::Instance();
    EXPECT_EQ(converter.FloatToHalfFast(GetParam().value), GetParam().half);
    const uint16_t exact = FloatToHalf(std::bit_cast<uint32_t>(GetParam().value));
    EXPECT_EQ(exact, GetParam().half);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FloatToHalfCases,
    testing::Values(
        ToHalfCase{65504.0f, 0x7bff}, ToHalfCase{65519.0f, 0x7bff}, ToHalfCase{65520.0f, 0x7c00},
        ToHalfCase{1.0f, 0x3c00}, ToHalfCase{-2.0f, 0xc000}, ToHalfCase{0.5f, 0x3800},
        ToHalfCase{std::ldexp(1.0f, -14), 0x0400}, ToHalfCase{std::ldexp(1.0f, -24), 0x0001},
        ToHalfCase{std::ldexp(1.0f, -25), 0x0001}, ToHalfCase{std::ldexp(1.0f, -26), 0x0000},
        ToHalfCase{-0.0f, 0x0000}, ToHalfCase{-std::ldexp(1.0f, -30), 0x0000},
        ToHalfCase{1.0f + std::ldexp(1.0f, -11), 0x3c01},
        ToHalfCase{-std::ldexp(1.0f, -20), 0x8010},
        ToHalfCase{std::numeric_limits<float>::infinity(), 0x7c00},
        ToHalfCase{-std::numeric_limits<float>::infinity(), 0xfc00}, ToHalfCase{1e30f, 0x7c00}));

TEST(HalfConverter, NaNKeepsTheTopTenPayloadBits)
{
    EXPECT_EQ(FloatToHalf(0x7fc00000u), 0x7e00);
    EXPECT_EQ(FloatToHalf(0xffc00000u), 0xfe00);
    // Payload only below bit 13: becomes infinity.
    EXPECT_EQ(FloatToHalf(0x7f800001u), 0x7c00);
}

TEST(HalfConverter, OverflowRaisesTheFloatingPointOverflowFlag)
{
    std::feclearexcept(FE_OVERFLOW);
    EXPECT_EQ(FloatToHalf(std::bit_cast<uint32_t>(70000.0f)), 0x7c00);
    EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW));
}

TEST(HalfConverter, HalfToFloatSpecialValues)
{
    const HalfConverter& converter = HalfConverter::Instance();
    ASSERT_TRUE(converter.IsInitialized());
    EXPECT_EQ(converter.HalfToFloat(0x0001), std::ldexp(1.0f, -24));
    EXPECT_EQ(converter.HalfToFloat(0x03ff), std::ldexp(1023.0f, -24));
    const float negativeZero = converter.HalfToFloat(0x8000);
    EXPECT_EQ(negativeZero, 0.0f);
    EXPECT_TRUE(std::signbit(negativeZero));
    EXPECT_EQ(std::bit_cast<uint32_t>(converter.HalfToFloat(0x7e00)), 0x7fc00000u);
    EXPECT_EQ(converter.HalfToFloat(0xfc00), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(converter.HalfToFloat(0x7bff), 65504.0f);
}

TEST(HalfConverter, EveryFiniteHalfRoundTrips)
{
    const HalfConverter& converter = HalfConverter::Instance();
    for (uint32_t half = 0; half < 0x10000; ++half)
    {
        if ((half & 0x7c00) == 0x7c00 || half == 0x8000)
            continue;
        const float value = converter.HalfToFloat(static_cast<uint16_t>(half));
        ASSERT_EQ(converter.FloatToHalfFast(value), half) << std::hex << half;
    }
}
} // namespace
