#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/Services/BuiltinTextures.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
// Records each upload the built-in textures make.
class UploadDevice : public GfxDeviceNull
{
public:
    void LoadTexture2DLevels(TextureID texture, const TextureUploadDesc& upload) override
    {
        uploads.push_back({texture, kTexDim2D, upload.width, upload.height, upload.mipCount});
    }
    void LoadTextureCubeFaces(TextureID texture, const TextureUploadDesc& upload) override
    {
        uploads.push_back({texture, kTexDimCube, upload.width, upload.height, upload.mipCount});
    }
    void LoadTexture3DLevels(TextureID texture, const TextureUploadDesc& upload) override
    {
        uploads.push_back({texture, kTexDim3D, upload.width, upload.height, upload.mipCount});
    }

    struct Upload
    {
        TextureID texture;
        TextureDimension dimension;
        int width;
        int height;
        int mips;
    };
    std::vector<Upload> uploads;
};

class BuiltinTexturesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GetGraphicsCaps() = GraphicsCaps();
        GetGraphicsCaps().supportsTextureFormat[9] = true;
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        ReleaseBuiltinTextures();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = GraphicsCaps();
    }
    static std::uint32_t WordAt(const BuiltinTexture& texture, int pixel)
    {
        const std::uint8_t* p = texture.pixels.data() + pixel * 4;
        return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    }
    static int R16At(const BuiltinTexture& texture, int pixel)
    {
        const std::uint8_t* p = texture.pixels.data() + pixel * 2;
        return p[0] | p[1] << 8;
    }

    UploadDevice m_Device;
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
        const BuiltinTexture* texture = FindBuiltinTexture(c.name);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width, c.width);
        EXPECT_EQ(texture->height, c.height);
        EXPECT_EQ(texture->format, c.format);
        EXPECT_EQ(texture->colorSpace, c.colorSpace);
        EXPECT_EQ(texture->hideFlags, 125u);
        EXPECT_EQ(WordAt(*texture, 0), c.pixel);
        EXPECT_EQ(WordAt(*texture, c.width * c.height - 1), c.pixel);
    }
    EXPECT_EQ(FindBuiltinTexture("VeltaRed")->mipCount, 3);
    EXPECT_EQ(FindBuiltinTexture("VeltaWhite")->mipCount, 1);
    const BuiltinTexture* normal = FindBuiltinTexture("VeltaNormalMap");
    EXPECT_EQ(normal->pixels[2], 0xFF);
    EXPECT_EQ(normal->pixels[3], 0x7F);
}

TEST_F(BuiltinTexturesTest, RampsHaloAndAttenuationFollowTheirCurves)
{
    ASSERT_TRUE(InitializeBuiltinTextures());
    const BuiltinTexture* ramp = FindBuiltinTexture("VeltaGrayscaleRamp");
    EXPECT_EQ(WordAt(*ramp, 200), 0xc8c8c8c8u);
    EXPECT_EQ(WordAt(*ramp, 256 + 17), 0x11111111u);
    EXPECT_TRUE(ramp->wrapClamp);

    const BuiltinTexture* halo = FindBuiltinTexture("VeltaHalo");
    EXPECT_EQ(halo->format, 1);
    EXPECT_EQ(halo->pixels[0], 0);
    EXPECT_EQ(halo->pixels[63], 0);
    EXPECT_EQ(halo->pixels[64 * 63], 0);
    for (int pixel : {31 * 64 + 31, 31 * 64 + 32, 32 * 64 + 31, 32 * 64 + 32})
        EXPECT_EQ(halo->pixels[pixel], 255) << pixel;

    const BuiltinTexture* attenuation = GetBuiltinAttenuationTexture();
    ASSERT_NE(attenuation, nullptr);
    EXPECT_EQ(attenuation->format, 9);
    EXPECT_EQ(R16At(*attenuation, 0), 65535);
    EXPECT_EQ(R16At(*attenuation, 1023), 0);
    EXPECT_GT(R16At(*attenuation, 100), R16At(*attenuation, 200));
}

TEST_F(BuiltinTexturesTest, WithoutSixteenBitTexturesTheCurvesUseEightBitAlpha)
{
    GetGraphicsCaps().supportsTextureFormat[9] = false;
    ASSERT_TRUE(InitializeBuiltinTextures());
    const BuiltinTexture* attenuation = GetBuiltinAttenuationTexture();
    EXPECT_EQ(attenuation->format, 1);
    EXPECT_EQ(attenuation->pixels[0], 255);
    EXPECT_EQ(attenuation->pixels[1023], 0);
    const BuiltinTexture* nh = FindBuiltinTexture("VeltaNHxRoughness");
    EXPECT_EQ(nh->format, 1);
    EXPECT_EQ(nh->pixels.size(), 256u * 64u);
}

TEST_F(BuiltinTexturesTest, RandomRotationsAreUnitCirclePointsFromTheFixedGenerator)
{
    ASSERT_TRUE(InitializeBuiltinTextures());
    const BuiltinTexture* rotations = FindBuiltinTexture("VeltaRandomRotation");
    ASSERT_EQ(rotations->pixels.size(), 16u * 16u * 4u);
    // The first value of the generator: t = 0 ^ 0, w = 0x714acb3f ^ (0x714acb3f >> 19).
    const std::uint32_t w = 0x714acb3fu ^ (0x714acb3fu >> 19);
    const float angle = static_cast<float>(w & 0x7fffffu) * 1.192093e-7f * 6.2831855f;
    const std::uint8_t* first = rotations->pixels.data();
    EXPECT_NEAR(first[0], (std::cos(angle) * 0.5f + 0.5f) * 255.0f, 0.51f);
    EXPECT_NEAR(first[2], (std::sin(angle) * 0.5f + 0.5f) * 255.0f, 0.51f);
    EXPECT_EQ(first[3], first[0]);
    for (int i = 0; i < 256; ++i)
    {
        const std::uint8_t* p = rotations->pixels.data() + 4 * i;
        const float c = p[0] / 127.5f - 1.0f;
        const float s = p[2] / 127.5f - 1.0f;
        EXPECT_NEAR(c * c + s * s, 1.0f, 0.02f) << i;
        EXPECT_NEAR(p[1] + p[2], 255, 1) << i;
    }
}

TEST_F(BuiltinTexturesTest, DitherLayersCoverMoreOfTheBlockLayerByLayer)
{
    ASSERT_TRUE(InitializeBuiltinTextures());
    const BuiltinTexture* mask = FindBuiltinTexture("VeltaDitherMask2D");
    ASSERT_EQ(mask->pixels.size(), 256u);
    EXPECT_EQ(mask->width, 4);
    EXPECT_EQ(mask->height, 64);
    EXPECT_TRUE(mask->pointFilter);
    const auto covered = [&](int layer)
    {
        int count = 0;
        for (int j = 0; j < 16; ++j)
            count += mask->pixels[16 * layer + j] == 255 ? 1 : 0;
        return count;
    };
    EXPECT_EQ(covered(0), 0);
    EXPECT_EQ(covered(15), 16);
    // Layer 1: the one pixel whose threshold is 0; layer 14: every pixel whose threshold >= 1.
    EXPECT_EQ(covered(1), 1);
    EXPECT_EQ(mask->pixels[16], 255);
    EXPECT_EQ(covered(14), 15);
    EXPECT_EQ(FindBuiltinTexture("VeltaDitherMask3D"), nullptr);
}

TEST_F(BuiltinTexturesTest, DefaultsPerDimensionFollowTheCapabilities)
{
    GetGraphicsCaps().has3DTextures = true;
    ASSERT_TRUE(InitializeBuiltinTextures());
    const TextureID default2D = FindBuiltinTexture("VeltaDefault2D")->textureID;
    EXPECT_EQ(GetDefaultTextureIdForDimension(0), 0u);
    EXPECT_EQ(GetDefaultTextureIdForDimension(1), default2D);
    EXPECT_EQ(GetDefaultTextureIdForDimension(2), default2D);
    EXPECT_EQ(GetDefaultTextureIdForDimension(3), FindBuiltinTexture("VeltaDefault3D")->textureID);
    EXPECT_EQ(GetDefaultTextureIdForDimension(4),
              FindBuiltinTexture("VeltaDefaultCube")->textureID);
    EXPECT_EQ(GetDefaultTextureIdForDimension(5), 0u);
    EXPECT_EQ(GetDefaultTextureIdForDimension(6), 0u);
    EXPECT_EQ(GetDefaultTextureIdForDimension(7), 0u);
    EXPECT_EQ(GetDefaultTexEnv(4).textureID, GetDefaultTextureIdForDimension(4));
    EXPECT_EQ(GetDefaultTexEnv(4).dimension, kTexDimCube);
    ASSERT_NE(FindBuiltinTexture("VeltaDitherMask3D"), nullptr);
    EXPECT_EQ(FindBuiltinTexture("VeltaDitherMask3D")->depth, 16);
    EXPECT_EQ(GetBuiltinBlackCubeTexture()->hideFlags, 61u);
}

TEST_F(BuiltinTexturesTest, TheDeviceBuiltinPropertiesGetTheirDefaults)
{
    ASSERT_TRUE(InitializeBuiltinTextures());
    const BuiltinShaderParamValues& values = m_Device.GetBuiltinParamValues();
    EXPECT_EQ(values.GetTexEnvParam(0).textureID, GetBuiltinWhiteTexture()->textureID);
    EXPECT_EQ(values.GetTexEnvParam(1).textureID, GetBuiltinBlackTextureId());
    EXPECT_EQ(values.GetTexEnvParam(8).textureID, GetBuiltinBlackCubeTextureId());
    EXPECT_EQ(values.GetTexEnvParam(8).dimension, kTexDimCube);
    EXPECT_EQ(values.GetTexEnvParam(19).textureID,
              FindBuiltinTexture("VeltaNHxRoughness")->textureID);
    // No 3D textures: property 16 has no texture and no dimension.
    EXPECT_EQ(values.GetTexEnvParam(16).textureID, 0u);
    EXPECT_EQ(values.GetTexEnvParam(16).dimension, kTexDimNone);
}

TEST_F(BuiltinTexturesTest, EveryTextureIsUploadedOnceUnderItsOwnId)
{
    ASSERT_TRUE(InitializeBuiltinTextures());
    const std::size_t uploads = m_Device.uploads.size();
    EXPECT_EQ(uploads, 14u);
    std::set<TextureID> ids;
    for (const UploadDevice::Upload& upload : m_Device.uploads)
        ids.insert(upload.texture);
    EXPECT_EQ(ids.size(), uploads);
    EXPECT_TRUE(InitializeBuiltinTextures());
    EXPECT_EQ(m_Device.uploads.size(), uploads);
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
