#include "Runtime/Core/Utilities/FloatToHalfTable.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace
{
struct TableCase
{
    float value;
    uint16_t half;
};

class FloatToHalfByTable : public testing::TestWithParam<TableCase>
{
protected:
    void SetUp() override { FillFloatToHalfTables(); }
};

TEST_P(FloatToHalfByTable, TruncatesTheMantissaAndCopiesTheSign)
{
    EXPECT_EQ(FloatBitsToHalfByTable(std::bit_cast<uint32_t>(GetParam().value)), GetParam().half);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FloatToHalfByTable,
    testing::Values(TableCase{1.0f, 0x3c00}, TableCase{-2.0f, 0xc000}, TableCase{65504.0f, 0x7bff},
                    TableCase{65536.0f, 0x7c00}, TableCase{std::ldexp(1.0f, -24), 0x0001},
                    TableCase{std::ldexp(1.0f, -25), 0x0000},
                    TableCase{std::ldexp(1.0f, -15), 0x0200},
                    TableCase{std::ldexp(1.0f, -14), 0x0400},
                    // Truncation: 65519 would round up to 0x7bff elsewhere, 1 + 2^-11 stays 1.
                    TableCase{1.0f + std::ldexp(1.0f, -11), 0x3c00},
                    TableCase{std::numeric_limits<float>::infinity(), 0x7c00},
                    TableCase{std::bit_cast<float>(0x7fc00000u), 0x7e00},
                    TableCase{std::bit_cast<float>(0x7f800001u), 0x7c00},
                    TableCase{-0.0f, 0x8000}));
} // namespace
