#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/TextureFormat.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
// Restores the device's NPOT support level and compressed power-of-two flag.
class TextureFormatRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Npot = GetGraphicsCaps().npotSupport;
        m_Rounds = GetGraphicsCaps().roundsNPOTToPowerOfTwo;
    }
    void TearDown() override
    {
        GetGraphicsCaps().npotSupport = m_Npot;
        GetGraphicsCaps().roundsNPOTToPowerOfTwo = m_Rounds;
    }
    static void Device(int npot, bool compressedPowerOfTwo)
    {
        GetGraphicsCaps().npotSupport = npot;
        GetGraphicsCaps().roundsNPOTToPowerOfTwo = compressedPowerOfTwo;
    }

private:
    int m_Npot = 0;
    bool m_Rounds = false;
};

TEST_F(TextureFormatRules, FormatClassesFollowTheTables)
{
    for (int f : {0, 28, 29, 37, 40, 64, -1})
        EXPECT_FALSE(TextureFormatIsValid(f)) << f;
    for (int f : {1, 27, 30, 36, 41, 63})
        EXPECT_TRUE(TextureFormatIsValid(f)) << f;
    EXPECT_TRUE(TextureFormatIsCompressed(28));
    EXPECT_FALSE(TextureFormatIsCompressed(37));
    EXPECT_EQ(TextureFormatBlockWidth(12), 4);
    EXPECT_EQ(TextureFormatBlockWidth(30), 1);
    EXPECT_EQ(TextureFormatBlockWidth(50), 1);
    EXPECT_EQ(TextureFormatDecompressGranularity(48), 1);
    EXPECT_EQ(TextureFormatDecompressGranularity(33), 8);
    EXPECT_EQ(TextureFormatDecompressGranularity(31), 16);
    EXPECT_EQ(TextureFormatDecompressGranularity(41), 4);
    EXPECT_TRUE(TextureFormatReadPixelsSupported(1, 16));
    EXPECT_FALSE(TextureFormatReadPixelsSupported(1, 4));
    EXPECT_TRUE(TextureFormatReadPixelsSupported(17, 4));
    EXPECT_EQ(TextureFormatBytesPerPixelOrZero(12), 0);
    EXPECT_EQ(TextureFormatBytesPerPixelOrZero(23), 12);
}

TEST_F(TextureFormatRules, DeviceSizesAlignBlocksAndRoundToPowersOfTwo)
{
    const struct
    {
        int npot;
        bool compressedPowerOfTwo;
        int size;
        bool mips;
        int format;
        int expected;
    } cases[] = {
        {1, false, 100, false, 4, 100}, {0, false, 100, false, 4, 128}, {1, false, 100, true, 4, 128},
        {2, false, 30, false, 10, 32},  {0, false, 30, false, 10, 32},  {2, false, 36, false, 10, 36},
        {1, true, 36, false, 10, 64},   {2, true, 36, false, 10, 36},   {0, false, 0, false, 4, 0},
        {2, false, 0, true, 4, 0},      {2, false, 33, true, 34, 36},   {2, false, 7, false, 50, 7},
    };
    for (const auto& c : cases)
    {
        Device(c.npot, c.compressedPowerOfTwo);
        EXPECT_EQ(TextureSizeForDevice(c.size, c.mips, c.format), c.expected)
            << c.npot << " " << c.size << " " << c.format;
    }
}

TEST_F(TextureFormatRules, MipLevelDistanceCountsHalvingsOnTheLongerWay)
{
    EXPECT_EQ(MipLevelDistance(256, 256, 64, 64), 2);
    EXPECT_EQ(MipLevelDistance(256, 64, 64, 64), 2);
    EXPECT_EQ(MipLevelDistance(64, 64, 256, 256), 0);
    EXPECT_EQ(MipLevelDistance(100, 60, 50, 30), 1);
    EXPECT_EQ(MipLevelDistance(1, 1, 0, 0), 1);
}
} // namespace

// ETC and EAC images take whole 4x4 blocks: the size rule must cover every block a decoder or
// the device reads, also for sides that are not a multiple of 4.
TEST(TextureFormatSizeRules, EtcAndEacImagesCountWholeBlocks)
{
    const struct
    {
        int format;
        int blockBytes;
    } formats[] = {{34, 8}, {41, 8}, {42, 8}, {45, 8}, {46, 8}, {60, 8},
                   {43, 16}, {44, 16}, {47, 16}, {61, 16}};
    const struct
    {
        int width, height, blocks;
    } sizes[] = {{10, 6, 3 * 2}, {1, 1, 1}, {4, 4, 1}, {5, 4, 2}, {3, 9, 3}, {16, 16, 16}};
    for (const auto& f : formats)
        for (const auto& s : sizes)
            EXPECT_EQ(TextureFormatCompressedSize(s.width, s.height, f.format),
                      std::int64_t(s.blocks) * f.blockBytes)
                << s.width << "x" << s.height << " format " << f.format;
}

// Mip levels of an ETC image start where the whole blocks of the levels above end: 10x6 (six
// blocks), 5x3 (two), 2x1 and 1x1 (one each).
TEST(TextureFormatSizeRules, EtcMipChainsAddWholeBlocks)
{
    EXPECT_EQ(TextureFormatImageSizeMips(10, 6, 34, 1), 6 * 8);
    EXPECT_EQ(TextureFormatImageSizeMips(10, 6, 34, 2), (6 + 2) * 8);
    EXPECT_EQ(TextureFormatImageSizeAllMips(10, 6, 47), (6 + 2 + 1 + 1) * 16);
}
