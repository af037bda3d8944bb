#include "ImageTestImage.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/Textures/TextureDecompression.h"

#include <gtest/gtest.h>

namespace
{
// A texture's CPU data, released when the test ends.
struct Data
{
    SharedTextureData* data;
    Data(int w, int h, TextureFormat f, int mips, int images = 1)
        : data(SharedTextureData::Create(kMemTexture, w, h, f, TextureFormatImageSizeMips(w, h, f, mips),
                                         images, mips, true, true))
    {
    }
    ~Data() { data->Release(); }
};

TEST(TextureImageExtraction, UncompressedLevelsBlitStraightFromTheData)
{
    Data texture(4, 2, kTexFormatRGB24, 1);
    for (int i = 0; i < 24; ++i)
        texture.data->Data()[i] = std::uint8_t(i);
    // Crop into a larger image: the last column and row repeat into the rest.
    TestImage destination(5, 3, kTexFormatRGBA32);
    ASSERT_TRUE(SharedTextureData::ExtractImage(*texture.data, destination, kImageBlitCrop, false, 0));
    EXPECT_EQ(destination.At<std::uint32_t>(0), 0xFF020100u);
    EXPECT_EQ(destination.At<std::uint32_t>(4), destination.At<std::uint32_t>(3));
    EXPECT_EQ(destination.At<std::uint32_t>(10 + 2), destination.At<std::uint32_t>(5 + 2));
    // A scaling mode resamples instead.
    TestImage half(2, 1, kTexFormatRGB24);
    ASSERT_TRUE(SharedTextureData::ExtractImage(*texture.data, half, kImageBlitBilinear, false, 0));
    EXPECT_EQ(half.data[0], (0 + 3 + 12 + 15) / 4);
}

TEST(TextureImageExtraction, CompressedLevelsDecodeIntoBlockAlignedImages)
{
    // DXT1 10 x 6 with two levels; level 1 (5 x 3) is decoded into 8 x 4 and its 5 x 3 part used.
    Data texture(10, 6, kTexFormatDXT1, 2);
    for (std::size_t i = 0; i < texture.data->DataSize(); ++i)
        texture.data->Data()[i] = std::uint8_t(i * 13 + 5);
    const std::uint8_t* level1 = texture.data->Data() + TextureFormatCompressedSize(10, 6, kTexFormatDXT1);
    TestImage expected(8, 4, kTexFormatRGBA32);
    ASSERT_TRUE(DecompressTextureImage(kTexFormatDXT1, kTexFormatRGBA32, 5, 3, level1, 8, 4, expected.data));
    TestImage destination(5, 3, kTexFormatRGBA32);
    ASSERT_TRUE(SharedTextureData::ExtractImage(*texture.data, destination, kImageBlitCrop, true, 0));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(destination.At<std::uint32_t>(std::size_t(y * 5 + x)),
                      expected.At<std::uint32_t>(std::size_t(y * 8 + x)))
                << x << "," << y;
}

TEST(TextureImageExtraction, FormatsWithoutADecoderLeaveTheDestination)
{
    Data texture(8, 8, 26, 1); // BC4
    TestImage destination(8, 8, kTexFormatRGBA32, {1, 2, 3, 4});
    EXPECT_FALSE(SharedTextureData::ExtractImage(*texture.data, destination, kImageBlitCrop, false, 0));
    EXPECT_EQ(destination.data[0], 1);
    EXPECT_FALSE(SharedTextureData::ExtractImage(*texture.data, destination, kImageBlitCrop, false, 3));
}

TEST(TextureImageExtraction, ConvertImageIntoCopiesBlocksOrExtractsTheNearestLevel)
{
    Data source(8, 8, kTexFormatDXT1, 2);
    for (std::size_t i = 0; i < source.data->DataSize(); ++i)
        source.data->Data()[i] = std::uint8_t(i + 1);
    // Same compressed format, half size: level 1's blocks copied unchanged.
    Data blocks(4, 4, kTexFormatDXT1, 1);
    SharedTextureData::ConvertImageInto(*source.data, *blocks.data, 0, 0, true, false);
    EXPECT_EQ(std::vector<std::uint8_t>(blocks.data->Data(), blocks.data->Data() + 8),
              std::vector<std::uint8_t>(source.data->Data() + 32, source.data->Data() + 40));
    // An uncompressed destination: decoded from the nearest level.
    Data pixels(4, 4, kTexFormatRGBA32, 1);
    SharedTextureData::ConvertImageInto(*source.data, *pixels.data, 0, 0, true, false);
    TestImage expected(4, 4, kTexFormatRGBA32);
    DecompressTextureImage(kTexFormatDXT1, kTexFormatRGBA32, 4, 4, source.data->Data() + 32, 4, 4, expected.data);
    EXPECT_EQ(std::vector<std::uint8_t>(pixels.data->Data(), pixels.data->Data() + 64),
              std::vector<std::uint8_t>(expected.data, expected.data + 64));
}
} // namespace
