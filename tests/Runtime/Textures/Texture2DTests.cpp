#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureFormat.h"
#include "tests/Runtime/Textures/TextureTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class Texture2DTest : public TextureClassTest
{
protected:
    Texture2D* MakeTexture(int width, int height, int format = kTexFormatRGBA32, bool mips = false)
    {
        Texture2D* texture = Make<Texture2D>();
        texture->ResetToDefaults();
        EXPECT_TRUE(texture->InitStorage(width, height, format, mips ? 1 : 0, 1, -1));
        return texture;
    }
};
} // namespace

TEST_F(Texture2DTest, StorageRefusesOutOfRangeSizesAndInvalidFormats)
{
    Texture2D* texture = Make<Texture2D>();
    ScopedLogCapture capture;
    EXPECT_TRUE(texture->InitStorage(16384, 1, kTexFormatAlpha8, 0, 1, -1));
    for (int width : {16385, -1})
    {
        EXPECT_FALSE(texture->InitStorage(width, 4, kTexFormatRGBA32, 0, 1, -1));
        EXPECT_TRUE(capture.Contains("Texture has out of range width / height"));
    }
    for (int format : {0, 28, 29, 37, 40, 64, -2})
    {
        EXPECT_FALSE(texture->InitStorage(4, 4, format, 0, 1, -1)) << format;
    }
    EXPECT_TRUE(capture.Contains("TextureFormat is invalid!"));
    // The failures left the earlier storage as it was.
    EXPECT_EQ(texture->DataWidth(), 16384);
    EXPECT_EQ(texture->TextureFormat(), kTexFormatAlpha8);
}

TEST_F(Texture2DTest, DeviceSizeFollowsTheNonPowerOfTwoSupport)
{
    Texture2D* full = MakeTexture(100, 60, kTexFormatRGBA32, true);
    EXPECT_EQ(full->Width(), 100);
    EXPECT_EQ(full->MipCount(), 7);

    GetGraphicsCaps().npotSupport = 0;
    Texture2D* none = MakeTexture(100, 60, kTexFormatRGBA32, true);
    EXPECT_EQ(none->Width(), 128);
    EXPECT_EQ(none->Height(), 64);
    none->UploadToGpu();
    ASSERT_EQ(m_Device.uploads.size(), 2u);
    EXPECT_EQ(m_Device.uploads[0].width, 128);
    EXPECT_EQ(m_Device.uploads[0].id, none->GetTexID());
    EXPECT_TRUE(none->HasUnscaledTexture());
    EXPECT_EQ(none->TextureIdOf(), m_Device.uploads[1].id);
    EXPECT_NE(none->TextureIdOf(), none->GetTexID());
    EXPECT_FLOAT_EQ(none->TexelSize().first, 1.0f / 100.0f);
    EXPECT_FLOAT_EQ(none->TexelSize().second, 1.0f / 60.0f);
    EXPECT_EQ(Texture::FindTextureById(none->TextureIdOf()), none);
}

TEST_F(Texture2DTest, PaddedUsageModeUploadsOneDeviceSizedTexture)
{
    GetGraphicsCaps().npotSupport = 0;
    Texture2D* texture = MakeTexture(100, 60, kTexFormatRGBA32, true);
    texture->SetUsageMode(6);
    texture->UploadToGpu();
    ASSERT_EQ(m_Device.uploads.size(), 1u);
    EXPECT_EQ(m_Device.uploads[0].width, 128);
    EXPECT_EQ(m_Device.uploads[0].height, 64);
    EXPECT_FALSE(texture->HasUnscaledTexture());
    EXPECT_FLOAT_EQ(texture->TexelSize().first, 1.0f / 128.0f);
    EXPECT_FLOAT_EQ(texture->TexelSize().second, 1.0f / 64.0f);
}

TEST_F(Texture2DTest, MasterTextureLimitSkipsTopLevelsDownToEightTexels)
{
    struct Case
    {
        int size, limit, expectedWidth, expectedMips;
    };
    const Case cases[] = {{64, 2, 16, 5}, {16, 2, 8, 4}, {4, 2, 4, 3}};
    for (const Case& c : cases)
    {
        Texture::SetMasterTextureLimit(c.limit, false);
        m_Device.uploads.clear();
        Texture2D* texture = MakeTexture(c.size, c.size, kTexFormatRGBA32, true);
        texture->UploadToGpu();
        ASSERT_EQ(m_Device.uploads.size(), 1u);
        EXPECT_EQ(m_Device.uploads[0].width, c.expectedWidth) << c.size;
        EXPECT_EQ(m_Device.uploads[0].mipCount, c.expectedMips) << c.size;
        Texture::SetMasterTextureLimit(0, false);
    }
}

TEST_F(Texture2DTest, ImagesBeyondTheDeviceMaximumBecomeThePlaceholder)
{
    GetGraphicsCaps().maxTextureSize = 32;
    Texture2D* texture = MakeTexture(64, 64);
    texture->UploadToGpu();
    ASSERT_EQ(m_Device.uploads.size(), 1u);
    EXPECT_EQ(m_Device.uploads[0].width, 1);
    EXPECT_EQ(m_Device.uploads[0].format, kTexFormatARGB32);
    EXPECT_EQ(m_Device.uploads[0].bytes, (std::vector<std::uint8_t>{255, 128, 128, 255}));
}

TEST_F(Texture2DTest, SettersReapplyOnlyOnChange)
{
    Texture2D* texture = MakeTexture(4, 4);
    m_Device.samplers.clear();
    texture->ChangeFilterMode(0);
    texture->ChangeFilterMode(0);
    texture->ChangeAnisoLevel(3);
    texture->ChangeAnisoLevel(3);
    texture->ChangeWrapMode(1);
    texture->ChangeWrapMode(1);
    texture->ChangeMipBias(0.5f);
    texture->ChangeMipBias(0.5f);
    EXPECT_EQ(m_Device.samplers.size(), 4u);
    EXPECT_EQ(m_Device.samplers.back().settings.mipBias, 0.5f);
}

TEST_F(Texture2DTest, LoadingClampsFilterAndWrapModes)
{
    Texture2D* texture = MakeTexture(4, 4);
    texture->GetSettings().m_FilterMode = 7;
    texture->GetSettings().m_WrapMode = -3;
    texture->CheckConsistency();
    EXPECT_EQ(texture->GetSettings().m_FilterMode, 2);
    EXPECT_EQ(texture->GetSettings().m_WrapMode, 0);
}

TEST_F(Texture2DTest, RenamingLabelsTheDeviceTextureOnlyForANewName)
{
    Texture2D* texture = MakeTexture(4, 4);
    texture->SetName("Grass");
    texture->SetName("Grass");
    EXPECT_EQ(m_Device.names.size(), 1u);
    EXPECT_EQ(m_Device.names[0], std::to_string(texture->GetTexID()) + " Grass");
}

TEST_F(Texture2DTest, NonReadableTexturesGiveUpTheirTexelsAfterUpload)
{
    Texture2D* texture = MakeTexture(4, 4);
    texture->Apply(false, true);
    EXPECT_EQ(texture->GetImageData(), nullptr);
    EXPECT_TRUE(texture->IsUploaded());
    EXPECT_EQ(m_Device.uploads.back().flags, 1u);
    EXPECT_FALSE(texture->IsReloadable());
}

TEST_F(Texture2DTest, WritesAfterUploadLeaveTheSharedBytesAlone)
{
    Texture2D* texture = MakeTexture(2, 1);
    SharedTextureData* pending = texture->GetImageData();
    pending->Retain();
    std::vector<ColorRGBA32> red(2, ColorRGBA32(255, 0, 0, 255));
    texture->SetPixels32(0, red.data(), 2);
    EXPECT_NE(texture->GetImageData(), pending);
    EXPECT_EQ(pending->Data()[0], 205);
    EXPECT_EQ(texture->GetImageData()->Data()[0], 255);
    pending->Release(kMemTexture);
}

TEST_F(Texture2DTest, PixelsRoundTripThroughWholeLevels)
{
    Texture2D* texture = MakeTexture(2, 2, kTexFormatARGB32);
    const std::vector<ColorRGBA32> colors = {ColorRGBA32(1, 2, 3, 4), ColorRGBA32(5, 6, 7, 8),
                                             ColorRGBA32(9, 10, 11, 12),
                                             ColorRGBA32(13, 14, 15, 16)};
    texture->SetPixels32(0, colors.data(), 4);
    std::vector<ColorRGBA32> back(4);
    EXPECT_TRUE(texture->GetPixels32(0, back.data(), 4));
    EXPECT_EQ(back[3].r, 13);
    EXPECT_EQ(back[3].a, 16);
    EXPECT_EQ(texture->GetImageData()->Data()[0], 4); // alpha first in ARGB32
    ScopedLogCapture capture;
    EXPECT_FALSE(texture->GetPixels32(0, back.data(), 3));
    EXPECT_TRUE(capture.Contains(
        "GetPixels32 failed: insufficent pixel buffer size (3), must be at least 2 x 2"));
}

TEST_F(Texture2DTest, DestroyingReturnsBothIdsAndDropsTheDeviceTextures)
{
    GetGraphicsCaps().npotSupport = 0;
    Texture2D* texture = MakeTexture(3, 3);
    texture->UploadToGpu();
    const TextureID main = texture->GetTexID();
    const TextureID unscaled = texture->TextureIdOf();
    texture->ReleaseBeforeDestroy();
    EXPECT_EQ(Texture::FindTextureById(main), nullptr);
    EXPECT_EQ(Texture::FindTextureById(unscaled), nullptr);
    EXPECT_EQ(texture->GetTexID(), 0u);
    EXPECT_EQ(m_Device.dropped, (std::vector<TextureID>{main, unscaled}));
}

TEST_F(Texture2DTest, AnisotropicModeSetsTheLimitsForEveryTexture)
{
    Texture2D* texture = MakeTexture(4, 4);
    texture->GetSettings().m_Aniso = 8;
    m_Device.samplers.clear();
    Texture::SetAnisotropicFilteringMode(0, false);
    ASSERT_FALSE(m_Device.samplers.empty());
    EXPECT_EQ(m_Device.samplers.back().settings.anisoLevel, 1);
    Texture::SetAnisotropicFilteringMode(2, false);
    EXPECT_EQ(m_Device.samplers.back().settings.anisoLevel, 9);
    Texture::SetAnisotropicFilteringMode(1, false);
    EXPECT_EQ(m_Device.samplers.back().settings.anisoLevel, 8);
}
