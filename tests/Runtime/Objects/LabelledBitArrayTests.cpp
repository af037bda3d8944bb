#include "Runtime/Objects/LabelledBitArray.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

namespace
{
TEST(LabelledBitArray, ResizeKeepsOldBitsFillsNewOnesAndClearsTheTail)
{
    LabelledBitArray bits(kMemPermanent);
    bits.Resize(40, false);
    EXPECT_EQ(bits.WordCount(), 2u);
    bits.Set(3, true);
    bits.Set(39, true);
    bits.Resize(70, true);
    EXPECT_TRUE(bits.Test(3));
    EXPECT_FALSE(bits.Test(4));
    EXPECT_TRUE(bits.Test(39));
    EXPECT_TRUE(bits.Test(40));
    EXPECT_TRUE(bits.Test(69));
    EXPECT_FALSE(bits.Test(70));
    EXPECT_EQ(bits.Words()[2], (1u << 6) - 1) << "bits above the count stay clear";

    bits.Resize(4, true);
    EXPECT_EQ(bits.Words()[0], 0x8u);
    bits.Set(100, true);
    EXPECT_FALSE(bits.Test(100));
    bits.Resize(0, true);
    EXPECT_EQ(bits.Words(), nullptr);
    EXPECT_EQ(bits.BitCount(), 0u);
}

TEST(LabelledBitArray, ClearAllClearsEveryWordAndKeepsTheCount)
{
    LabelledBitArray bits(kMemDefault);
    bits.ClearAll();
    bits.Resize(70, true);
    bits.ClearAll();
    EXPECT_EQ(bits.BitCount(), 70u);
    for (std::size_t word = 0; word < bits.WordCount(); ++word)
        EXPECT_EQ(bits.Words()[word], 0u) << word;
}
} // namespace
