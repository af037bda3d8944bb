#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture2DArray.h"
#include "Runtime/Textures/TextureCopy.h"
#include "Runtime/Textures/TextureFormat.h"
#include "tests/Runtime/Textures/TextureTestFixture.h"

#include <gtest/gtest.h>

namespace
{
class TextureCopyTest : public TextureClassTest
{
protected:
    Texture2D* Texture(int size, int format, bool mips = false)
    {
        Texture2D* texture = Make<Texture2D>();
        EXPECT_TRUE(texture->InitStorage(size, size, format, mips ? 1 : 0, 1, -1));
        return texture;
    }
};
} // namespace

TEST_F(TextureCopyTest, NullsAndSelfCopiesAreRefused)
{
    Texture2D* texture = Texture(4, kTexFormatRGBA32);
    ScopedLogCapture capture;
    EXPECT_FALSE(CopyTextureWhole(nullptr, texture));
    EXPECT_FALSE(CopyTextureWhole(texture, nullptr));
    EXPECT_FALSE(CopyTextureWhole(texture, texture));
    EXPECT_TRUE(capture.Contains("Graphics.CopyTexture called with null source texture"));
    EXPECT_TRUE(capture.Contains("Graphics.CopyTexture called with null destination texture"));
    EXPECT_TRUE(capture.Contains("Graphics.CopyTexture(Texture, Texture) called with identical "
                                 "source and destination texture."));
}

TEST_F(TextureCopyTest, WholeCopiesKeepTheCpuTexelsInStep)
{
    Texture2D* source = Texture(4, kTexFormatRGBA32);
    Texture2D* destination = Texture(4, kTexFormatRGBA32);
    source->GetImageData()->Data()[5] = 77;
    EXPECT_TRUE(CopyTextureWhole(source, destination));
    EXPECT_EQ(destination->GetImageData()->Data()[5], 77);

    Texture2D* other = Texture(4, kTexFormatAlpha8);
    ScopedLogCapture capture;
    EXPECT_FALSE(CopyTextureWhole(source, other));
    EXPECT_TRUE(capture.Contains("Graphics.CopyTexture called with mismatching texture data sizes, "
                                 "perhaps formats are incompatible? (srcsize=64 dstsize=16)"));
    // Without CPU copies the device copies alone.
    source->Apply(false, true);
    EXPECT_TRUE(CopyTextureWhole(source, other));
}

TEST_F(TextureCopyTest, ElementChecksComeInOrder)
{
    Texture2D* a = Texture(64, kTexFormatRGBA32, true);
    Texture2D* b = Make<Texture2D>();
    ASSERT_TRUE(b->InitStorage(64, 64, kTexFormatRGBA32, 1, 1, 8 - 1));
    ScopedLogCapture capture;
    EXPECT_FALSE(CopyTextureElementMip(a, 0, 7, b, 0, 0));
    EXPECT_TRUE(capture.Contains(
        "Graphics.CopyTexture called with invalid source mip level (got 7, have 7 mips)"));
    EXPECT_FALSE(CopyTextureElementMip(a, 1, 0, b, 0, 0));
    EXPECT_TRUE(capture.Contains("Graphics.CopyTexture called with invalid source element index "
                                 "(got 1, have 1 elements/layers)"));
    EXPECT_FALSE(CopyTextureElementMip(a, 0, 2, a, 0, 2));
    EXPECT_TRUE(capture.Contains("identical source and destination element (srcElement 0, srcMip "
                                 "2, dstElement 0, dstMip 2)."));
    EXPECT_FALSE(CopyTextureElementMip(a, 0, 1, b, 0, 2));
    EXPECT_TRUE(capture.Contains(
        "Graphics.CopyTexture called with mismatching sizes (src 32x32 dst 16x16)"));
}

TEST_F(TextureCopyTest, ElementCopiesOfArraysMoveOneSlice)
{
    GetGraphicsCaps().has2DArrayTextures = true;
    GetGraphicsCaps().maxTextureArraySlices = 16;
    Texture2DArray* array = Make<Texture2DArray>();
    ASSERT_TRUE(array->InitStorage(2, 2, 2, kTexFormatRGBA32, false));
    array->GetData()[0] = 9;
    EXPECT_TRUE(CopyTextureElement(array, 0, array, 1));
    EXPECT_EQ(array->GetData()[16], 9);
}

TEST_F(TextureCopyTest, RegionsMustFitTheirMipLevels)
{
    Texture2D* source = Texture(64, kTexFormatRGBA32, true);
    Texture2D* destination = Texture(64, kTexFormatRGBA32, true);
    ScopedLogCapture capture;
    EXPECT_FALSE(CopyTextureRegion(source, 0, 2, 10, 0, 8, 8, destination, 0, 0, 0, 0));
    EXPECT_TRUE(capture.Contains("Graphics.CopyTexture called with region not fitting in source "
                                 "element (srcX 10, srcY 0, srcWidth 8, srcHeight 8, srcMip 2)"));
    EXPECT_FALSE(CopyTextureRegion(source, 0, 0, -1, 0, 8, 8, destination, 0, 0, 0, 0));
    EXPECT_TRUE(capture.Contains("negative region coordinate or size"));

    // Level 2 starts after 64x64 and 32x32 levels of 4 bytes a texel; texel (10, 0) there.
    std::uint8_t* level2 = source->GetImageData()->Data() + (64 * 64 + 32 * 32) * 4;
    level2[10 * 4] = 200;
    EXPECT_TRUE(CopyTextureRegion(source, 0, 2, 10, 0, 6, 6, destination, 0, 0, 3, 1));
    EXPECT_EQ(destination->GetImageData()->Data()[(1 * 64 + 3) * 4], 200);
}

TEST_F(TextureCopyTest, CompressedRegionsCopyOnTheDeviceOnly)
{
    Texture2D* source = Texture(8, kTexFormatDXT1);
    Texture2D* destination = Texture(8, kTexFormatDXT1);
    ScopedLogCapture capture;
    EXPECT_TRUE(CopyTextureRegion(source, 0, 0, 0, 0, 4, 4, destination, 0, 0, 4, 4));
    EXPECT_TRUE(capture.Contains("Graphics.CopyTexture with a region will not copy readable texture "
                                 "data for compressed formats (source texture format 10)"));
    EXPECT_EQ(capture.CountOfType(kLogTypeWarning), 1u);
}

TEST_F(TextureCopyTest, ElementCopiesRefuseDifferentMipCounts)
{
    Texture2D* a = Make<Texture2D>();
    Texture2D* b = Make<Texture2D>();
    ASSERT_TRUE(a->InitStorage(128, 128, kTexFormatRGBA32, 1, 1, 7));
    ASSERT_TRUE(b->InitStorage(128, 128, kTexFormatRGBA32, 1, 1, 8));
    b->GetImageData()->Data()[0] = 3;
    ScopedLogCapture capture;
    EXPECT_FALSE(CopyTextureElement(a, 0, b, 0));
    EXPECT_TRUE(capture.Contains(
        "Graphics.CopyTexture called with mismatching mip counts (src 7 dst 8)"));
    EXPECT_EQ(b->GetImageData()->Data()[0], 3);
}
