#include "Runtime/Web/BitArray.h"

#include <gtest/gtest.h>

namespace
{
TEST(BitArray, WordCountRoundsUp)
{
    EXPECT_EQ(BitsToWordCount(0), 0u);
    EXPECT_EQ(BitsToWordCount(1), 1u);
    EXPECT_EQ(BitsToWordCount(32), 1u);
    EXPECT_EQ(BitsToWordCount(33), 2u);
}

TEST(BitArray, ClearCopyAndAndNotWorkWordByWord)
{
    uint32_t source[2] = {0x0000ffffu, 0x80000001u};
    uint32_t destination[3] = {0xffffffffu, 0xffffffffu, 0x12345678u};
    BitArrayAndNot(source, 2, destination);
    EXPECT_EQ(destination[0], 0xffff0000u);
    EXPECT_EQ(destination[1], 0x7ffffffeu);
    EXPECT_EQ(destination[2], 0x12345678u);

    BitArrayCopy(source, 2, destination);
    EXPECT_EQ(destination[0], source[0]);
    EXPECT_EQ(destination[1], source[1]);

    BitArrayClear(destination, 2);
    EXPECT_EQ(destination[0], 0u);
    EXPECT_EQ(destination[1], 0u);
    EXPECT_EQ(destination[2], 0x12345678u);
}
} // namespace
