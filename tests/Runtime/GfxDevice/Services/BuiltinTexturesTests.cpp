#include "Runtime/GfxDevice/Services/BuiltinTextures.h"
#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"
#include "tests/Runtime/Textures/TextureTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
// The object model with the texture classes and a recording device, as when graphics start.
class BuiltinTexturesTest : public TextureClassTest
{
protected:
    void SetUp() override
    {
        TextureClassTest::SetUp();
        GetGraphicsCaps().supportsTextureFormat[9] = true;
    }
    void TearDown() override
    {
        ReleaseBuiltinTextures();
        TextureClassTest::TearDown();
    }
    static Texture2D* Find2D(const char* name)
    {
        return dynamic_cast<Texture2D*>(FindBuiltinTexture(name));
    }
    static const std::uint8_t* Pixels(const Texture2D& texture)
    {
        return texture.GetImageData()->Data();
    }
    static std::uint32_t WordAt(const Texture2D& texture, int pixel)
    {
        const std::uint8_t* p = Pixels(texture) + pixel * 4;
        return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    }
    static int R16At(const Texture2D& texture, int pixel)
    {
        const std::uint8_t* p = Pixels(texture) + pixel * 2;
        return p[0] | p[1] << 8;
    }
};

TEST_F(BuiltinTexturesTest, PlainTexturesHaveTheirSizesFormatsAndPixels)
{
    ASSERT_TRUE(InitializeBuiltinTextures());
    struct Case
    {
        const char* name;
        int width;
        int height;
        int format;
        int colorSpace;
        std::uint32_t pixel;
    };
    const Case cases[] = {
        {"VeltaNormalMap", 4, 4, 4, 0, 0x7fff7f7fu},
        {"VeltaWhite", 4, 4, 4, 1, 0xffffffffu},
        {"VeltaBlack", 4, 4, 4, 1, 0u},
        {"VeltaRed", 4, 4, 4, 1, 0x000000ffu},
        {"VeltaGrey", 4, 4, 4, 1, 0x7f7f7f7fu},
        {"VeltaDefault2D", 16, 16, 4, 1, 0x80808080u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Texture2D* texture = Find2D(c.name);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->DataWidth(), c.width);
        EXPECT_EQ(texture->DataHeight(), c.height);
        EXPECT_EQ(texture->TextureFormat(), c.format);
        EXPECT_EQ(texture->GetStoredColorSpace(), c.colorSpace);
        EXPECT_EQ(texture->GetHideFlags(), 125u);
        EXPECT_EQ(texture->GetSettings().m_Aniso, 0);
        EXPECT_TRUE(texture->IsUploaded());
        EXPECT_EQ(WordAt(*texture, 0), c.pixel);
        EXPECT_EQ(WordAt(*texture, c.width * c.height - 1), c.pixel);
    }
    EXPECT_EQ(FindBuiltinTexture("VeltaRed")->MipCount(), 3);
    EXPECT_EQ(FindBuiltinTexture("VeltaWhite")->MipCount(), 1);
    const Texture2D* normal = Find2D("VeltaNormalMap");
    EXPECT_EQ(Pixels(*normal)[2], 0xFF);
    EXPECT_EQ(Pixels(*normal)[3], 0x7F);
}

TEST_F(BuiltinTexturesTest, RampsHaloAndAttenuationFollowTheirCurves)
{
    ASSERT_TRUE(InitializeBuiltinTextures());
    const Texture2D* ramp = Find2D("VeltaGrayscaleRamp");
    EXPECT_EQ(WordAt(*ramp, 200), 0xc8c8c8c8u);
    EXPECT_EQ(WordAt(*ramp, 256 + 17), 0x11111111u);
    EXPECT_EQ(ramp->GetSettings().m_WrapMode, 1);
    EXPECT_EQ(FindBuiltinTexture("VeltaWhite")->GetSettings().m_WrapMode, 0);

    const Texture2D* halo = GetBuiltinHaloTexture();
    ASSERT_NE(halo, nullptr);
    EXPECT_EQ(halo->TextureFormat(), 1);
    EXPECT_EQ(Pixels(*halo)[0], 0);
    EXPECT_EQ(Pixels(*halo)[63], 0);
    EXPECT_EQ(Pixels(*halo)[64 * 63], 0);
    for (int pixel : {31 * 64 + 31, 31 * 64 + 32, 32 * 64 + 31, 32 * 64 + 32})
        EXPECT_EQ(Pixels(*halo)[pixel], 255) << pixel;

    const Texture2D* attenuation = GetBuiltinAttenuationTexture();
    ASSERT_NE(attenuation, nullptr);
    EXPECT_EQ(attenuation->TextureFormat(), 9);
    EXPECT_EQ(attenuation->GetSettings().m_WrapMode, 1);
    EXPECT_EQ(R16At(*attenuation, 0), 65535);
    EXPECT_EQ(R16At(*attenuation, 1023), 0);
    EXPECT_GT(R16At(*attenuation, 100), R16At(*attenuation, 200));
}

TEST_F(BuiltinTexturesTest, WithoutSixteenBitTexturesTheCurvesUseEightBitAlpha)
{
    GetGraphicsCaps().supportsTextureFormat[9] = false;
    ASSERT_TRUE(InitializeBuiltinTextures());
    const Texture2D* attenuation = GetBuiltinAttenuationTexture();
    EXPECT_EQ(attenuation->TextureFormat(), 1);
    EXPECT_EQ(Pixels(*attenuation)[0], 255);
    EXPECT_EQ(Pixels(*attenuation)[1023], 0);
    const Texture2D* nh = Find2D("VeltaNHxRoughness");
    EXPECT_EQ(nh->TextureFormat(), 1);
    EXPECT_EQ(nh->GetImageData()->ImageSize(), 256 * 64);
}

TEST_F(BuiltinTexturesTest, RandomRotationsAreUnitCirclePointsFromTheFixedGenerator)
{
    ASSERT_TRUE(InitializeBuiltinTextures());
    const Texture2D* rotations = Find2D("VeltaRandomRotation");
    ASSERT_EQ(rotations->GetImageData()->ImageSize(), 16 * 16 * 4);
    // The first value of the generator: t = 0 ^ 0, w = 0x714acb3f ^ (0x714acb3f >> 19).
    const std::uint32_t w = 0x714acb3fu ^ (0x714acb3fu >> 19);
    const float angle = static_cast<float>(w & 0x7fffffu) * 1.192093e-7f * 6.2831855f;
    const std::uint8_t* first = Pixels(*rotations);
    EXPECT_NEAR(first[0], (std::cos(angle) * 0.5f + 0.5f) * 255.0f, 0.51f);
    EXPECT_NEAR(first[2], (std::sin(angle) * 0.5f + 0.5f) * 255.0f, 0.51f);
    EXPECT_EQ(first[3], first[0]);
    for (int i = 0; i < 256; ++i)
    {
        const std::uint8_t* p = Pixels(*rotations) + 4 * i;
        const float c = p[0] / 127.5f - 1.0f;
        const float s = p[2] / 127.5f - 1.0f;
        EXPECT_NEAR(c * c + s * s, 1.0f, 0.02f) << i;
        EXPECT_NEAR(p[1] + p[2], 255, 1) << i;
    }
}

TEST_F(BuiltinTexturesTest, DitherLayersCoverMoreOfTheBlockLayerByLayer)
{
    ASSERT_TRUE(InitializeBuiltinTextures());
    const Texture2D* mask = Find2D("VeltaDitherMask2D");
    ASSERT_EQ(mask->GetImageData()->ImageSize(), 256);
    EXPECT_EQ(mask->DataWidth(), 4);
    EXPECT_EQ(mask->DataHeight(), 64);
    EXPECT_EQ(mask->GetSettings().m_FilterMode, 0);
    EXPECT_EQ(mask->GetHideFlags(), 61u);
    const std::uint8_t* pixels = Pixels(*mask);
    const auto covered = [&](int layer)
    {
        int count = 0;
        for (int j = 0; j < 16; ++j)
            count += pixels[16 * layer + j] == 255 ? 1 : 0;
        return count;
    };
    EXPECT_EQ(covered(0), 0);
    EXPECT_EQ(covered(15), 16);
    // Layer 1: the one pixel whose threshold is 0; layer 14: every pixel whose threshold >= 1.
    EXPECT_EQ(covered(1), 1);
    EXPECT_EQ(pixels[16], 255);
    EXPECT_EQ(covered(14), 15);
    EXPECT_EQ(FindBuiltinTexture("VeltaDitherMask3D"), nullptr);
}

TEST_F(BuiltinTexturesTest, DefaultsPerDimensionFollowTheCapabilities)
{
    GetGraphicsCaps().has3DTextures = true;
    ASSERT_TRUE(InitializeBuiltinTextures());
    const TextureID default2D = FindBuiltinTexture("VeltaDefault2D")->TextureIdOf();
    EXPECT_NE(default2D, 0u);
    EXPECT_EQ(GetDefaultTextureIdForDimension(0), 0u);
    EXPECT_EQ(GetDefaultTextureIdForDimension(1), default2D);
    EXPECT_EQ(GetDefaultTextureIdForDimension(2), default2D);
    EXPECT_EQ(GetDefaultTextureIdForDimension(3), FindBuiltinTexture("VeltaDefault3D")->TextureIdOf());
    EXPECT_EQ(GetDefaultTextureIdForDimension(4),
              FindBuiltinTexture("VeltaDefaultCube")->TextureIdOf());
    EXPECT_EQ(GetDefaultTextureIdForDimension(5), 0u);
    EXPECT_EQ(GetDefaultTextureIdForDimension(6), 0u);
    EXPECT_EQ(GetDefaultTextureIdForDimension(7), 0u);
    EXPECT_EQ(GetDefaultTexEnv(4).textureID, GetDefaultTextureIdForDimension(4));
    EXPECT_EQ(GetDefaultTexEnv(4).dimension, kTexDimCube);
    ASSERT_NE(FindBuiltinTexture("VeltaDitherMask3D"), nullptr);
    EXPECT_EQ(FindBuiltinTexture("VeltaDitherMask3D")->SliceCount(), 16);
    const Cubemap* blackCube = GetBuiltinBlackCubeTexture();
    ASSERT_NE(blackCube, nullptr);
    EXPECT_EQ(blackCube->GetHideFlags(), 61u);
    EXPECT_EQ(blackCube->GetSettings().m_WrapMode, 1);
    EXPECT_EQ(blackCube->ImageCount(), 6);
}

TEST_F(BuiltinTexturesTest, TheDeviceBuiltinPropertiesGetTheirDefaults)
{
    ASSERT_TRUE(InitializeBuiltinTextures());
    const BuiltinShaderParamValues& values = m_Device.GetBuiltinParamValues();
    EXPECT_EQ(values.GetTexEnvParam(0).textureID, GetBuiltinWhiteTexture()->TextureIdOf());
    EXPECT_EQ(values.GetTexEnvParam(1).textureID, GetBuiltinBlackTextureId());
    EXPECT_EQ(values.GetTexEnvParam(8).textureID, GetBuiltinBlackCubeTextureId());
    EXPECT_EQ(values.GetTexEnvParam(8).dimension, kTexDimCube);
    EXPECT_EQ(values.GetTexEnvParam(19).textureID,
              FindBuiltinTexture("VeltaNHxRoughness")->TextureIdOf());
    // No 3D textures: property 16 has no texture and no dimension.
    EXPECT_EQ(values.GetTexEnvParam(16).textureID, 0u);
    EXPECT_EQ(values.GetTexEnvParam(16).dimension, kTexDimNone);
}

TEST_F(BuiltinTexturesTest, EveryTextureIsUploadedOnceUnderItsOwnId)
{
    ASSERT_TRUE(InitializeBuiltinTextures());
    // The eleven 2D textures of the first table and the 2D dither mask.
    const std::size_t uploads = m_Device.uploads.size();
    EXPECT_EQ(uploads, 12u);
    std::set<TextureID> ids;
    for (const TextureRecordingDevice::Upload& upload : m_Device.uploads)
        ids.insert(upload.id);
    EXPECT_EQ(ids.size(), uploads);
    EXPECT_EQ(Texture::FindTextureById(GetBuiltinBlackTextureId()), GetBuiltinBlackTexture());
    EXPECT_TRUE(InitializeBuiltinTextures());
    EXPECT_EQ(m_Device.uploads.size(), uploads);
}

TEST_F(BuiltinTexturesTest, ReleaseDestroysTheTexturesAndSkipsOnesAlreadyGone)
{
    ASSERT_TRUE(InitializeBuiltinTextures());
    Texture2D* white = GetBuiltinWhiteTexture();
    ASSERT_NE(white, nullptr);
    const TextureID whiteId = white->TextureIdOf();
    // Shutdown destroys every object first; the built-in list must not touch it again.
    DeleteObjectAndFree(white);
    EXPECT_EQ(GetBuiltinWhiteTexture(), nullptr);
    const TextureID blackId = GetBuiltinBlackTextureId();
    ReleaseBuiltinTextures();
    EXPECT_FALSE(AreBuiltinTexturesInitialized());
    EXPECT_EQ(Texture::FindTextureById(blackId), nullptr);
    EXPECT_EQ(Texture::FindTextureById(whiteId), nullptr);
}

TEST(BuiltinTextures, NothingIsMadeWithoutADevice)
{
    SetGfxDevice(nullptr);
    EXPECT_FALSE(InitializeBuiltinTextures());
    EXPECT_FALSE(AreBuiltinTexturesInitialized());
    EXPECT_EQ(GetDefaultTextureIdForDimension(2), 0u);
    EXPECT_EQ(GetBuiltinWhiteTexture(), nullptr);
}
} // namespace
