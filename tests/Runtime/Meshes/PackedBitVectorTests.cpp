#include "Runtime/Meshes/Compression/PackedBitVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

TEST(PackedFloatVectorTest, QuantizesBetweenTheExtremes)
{
    const float values[] = {0.0f, 0.5f, 1.0f};
    PackedFloatVector vector;
    vector.PackFloats(values, 1, 4, 3, 2, false);
    EXPECT_EQ(vector.m_Range, 1.0f);
    EXPECT_EQ(vector.m_Start, 0.0f);
    ASSERT_EQ(vector.m_Data.size(), 1u);
    EXPECT_EQ(vector.m_Data[0], 0x38);
    float decoded[3];
    EXPECT_EQ(vector.UnpackFloats(decoded, 1, 4, 0, -1), 3u);
    EXPECT_FLOAT_EQ(decoded[0], 0.0f);
    EXPECT_FLOAT_EQ(decoded[1], 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(decoded[2], 1.0f);
}

TEST(PackedFloatVectorTest, BitSizeFollowsTheRange)
{
    struct Case
    {
        std::vector<float> values;
        int bits;
        bool adjust;
        int expectedBits;
    };
    const Case cases[] = {
        {{2.5f, 2.5f, 2.5f}, 8, false, 0},
        {{0.0f, 1.0f}, 30, false, 24},
        {{0.0f, 4.0f}, 16, true, 18},
        {{0.0f, 0.25f}, 16, true, 14},
    };
    for (const Case& c : cases)
    {
        PackedFloatVector vector;
        vector.PackFloats(c.values.data(), 1, 4, static_cast<int>(c.values.size()), c.bits, c.adjust);
        EXPECT_EQ(vector.m_BitSize, c.expectedBits);
        std::vector<float> decoded(c.values.size());
        vector.UnpackFloats(decoded.data(), 1, 4, 0, -1);
        for (std::size_t i = 0; i < decoded.size(); ++i)
            EXPECT_NEAR(decoded[i], c.values[i], 1e-3f);
    }
}

TEST(PackedIntVectorTest, UsesTheBitLengthOfTheLargestValue)
{
    const std::uint32_t values[] = {5, 0, 31};
    PackedIntVector vector;
    vector.PackInts(values, 3);
    EXPECT_EQ(vector.m_BitSize, 5);
    EXPECT_EQ(vector.m_Data.size(), 2u);
    std::uint32_t decoded[3];
    EXPECT_EQ(vector.UnpackInts(decoded), 3u);
    EXPECT_EQ(decoded[2], 31u);
}

TEST(PackedQuatVectorTest, IdentityKeepsItsLargestComponent)
{
    const float identity[] = {0.0f, 0.0f, 0.0f, 1.0f};
    PackedQuatVector vector;
    vector.PackQuats(identity, 1);
    ASSERT_EQ(vector.m_Data.size(), 4u);
    EXPECT_EQ(vector.m_Data[0] & 7, 3);
    // x (9 bits, since (3 + 1) mod 4 = 0) codes 0 as 255.
    EXPECT_EQ((vector.m_Data[0] >> 3) | ((vector.m_Data[1] & 0xF) << 5), 255);
    float decoded[4];
    vector.UnpackQuats(decoded);
    EXPECT_NEAR(decoded[0], 0.0f, 1.0f / 255);
    EXPECT_NEAR(decoded[3], 1.0f, 1e-4f);
}

// Counts that claim more than the bytes hold decode only the items inside the data.
TEST(PackedBitVectorTest, ShortDataDecodesOnlyWhatItHolds)
{
    PackedIntVector ints;
    ints.m_NumItems = 1000;
    ints.m_BitSize = 8;
    ints.m_Data.Resize(3);
    std::vector<std::uint32_t> intOut(1000);
    EXPECT_EQ(ints.UnpackInts(intOut.data()), 3u);
    ints.m_BitSize = 200;
    EXPECT_EQ(ints.UnpackInts(intOut.data()), 0u);

    PackedFloatVector floats;
    floats.m_NumItems = 1000;
    floats.m_BitSize = 6;
    floats.m_Data.Resize(3);
    std::vector<float> floatOut(1000);
    EXPECT_EQ(floats.UnpackFloats(floatOut.data(), 1, 4, 0, -1), 4u);

    PackedQuatVector quats;
    quats.m_NumItems = 1000;
    quats.m_Data.Resize(9);
    std::vector<float> quatOut(4000);
    EXPECT_EQ(quats.UnpackQuats(quatOut.data()), 2u);
}
