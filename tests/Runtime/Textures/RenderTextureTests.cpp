#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/Services/RenderTextureDesc.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/SerializedFile/SerializedFile.h"
#include "Runtime/Storage/SerializedFile/SerializedFileFormat.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTextureFormat.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"
#include "tests/Runtime/Textures/TextureTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace
{
// The recording device, also counting resolves and remembering the last projection flip.
class RenderTargetDevice : public TextureRecordingDevice
{
public:
    void ResolveColorSurfaceInto(RenderSurfaceBase* source, RenderSurfaceBase* destination) override
    {
        resolves.push_back({source, destination});
    }
    std::vector<std::pair<RenderSurfaceBase*, RenderSurfaceBase*>> resolves;
};

class RenderTextureTest : public TextureClassTest
{
protected:
    void SetUp() override
    {
        TextureClassTest::SetUp();
        SetGfxDevice(&m_Targets);
        RenderTexture::InitializeClass();
        // Default capabilities, whatever device a test before this one detected.
        GetGraphicsCaps() = GraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderBufferSize = 1024;
        caps.npotRenderTextureSupport = 2;
        caps.hasMipMapRenderTextures = true;
        for (int code = 0; code <= kRenderTextureFormatLast; ++code)
        {
            caps.supportsRenderTextureFormat[code] = true;
            caps.msaaColorSampleCounts[code] = 0x16;
        }
        for (int& mask : caps.msaaDepthSampleCounts)
            mask = 0x16;
    }

    void TearDown() override
    {
        RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0);
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        m_Objects.clear();
        RenderTexture::CleanupClass();
        SetGfxDevice(&m_Device);
        TextureClassTest::TearDown();
    }

    RenderTexture* MakeTexture(int width, int height)
    {
        RenderTexture* texture = Make<RenderTexture>();
        texture->SetWidth(width);
        texture->SetHeight(height);
        return texture;
    }

    RenderTargetDevice m_Targets;
};
} // namespace

TEST(RenderTextureFormat, ClassifiesTheFormatCodes)
{
    struct Case
    {
        int code;
        bool depth;
        bool floating;
    };
    const Case cases[] = {{0, false, false}, {1, true, true},   {2, false, true},
                          {3, true, true},   {7, false, false}, {11, false, true},
                          {15, false, true}, {16, false, false}, {22, false, true}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(RenderTextureFormatIsDepth(c.code), c.depth) << c.code;
        EXPECT_EQ(RenderTextureFormatIsFloatingPoint(c.code), c.floating) << c.code;
    }
}

TEST(RenderTextureFormat, RestrictsTheFilterOfFormatsTheDeviceCannotFilter)
{
    GraphicsCaps saved = GetGraphicsCaps();
    GetGraphicsCaps() = GraphicsCaps();
    GraphicsCaps& caps = GetGraphicsCaps();
    struct Case
    {
        int code;
        bool halfFilter, floatFilter, depthFilter;
        int expected;
    };
    const Case cases[] = {
        {1, true, true, false, 0},  {3, true, true, false, 2}, {2, false, true, true, 0},
        {11, true, false, true, 0}, {12, true, true, true, 2}, {22, false, false, false, 2},
        {0, false, false, false, 2},
    };
    for (const Case& c : cases)
    {
        caps.hasHalfFloatFilter = c.halfFilter;
        caps.hasFloatFilter = c.floatFilter;
        caps.hasDepthTextureFilter = c.depthFilter;
        int filter = 2;
        RestrictRenderTextureFilter(&filter, c.code);
        EXPECT_EQ(filter, c.expected) << c.code;
    }
    GetGraphicsCaps() = saved;
}

TEST(RenderTextureFormat, EstimatesColourAndDepthMemory)
{
    GraphicsCaps saved = GetGraphicsCaps();
    GetGraphicsCaps() = GraphicsCaps();
    GetGraphicsCaps().hasMipMapRenderTextures = true;
    EXPECT_EQ(EstimateRenderTextureMemory(256, 256, 1, 0, 2, 2, false), 524288u);
    EXPECT_EQ(EstimateRenderTextureMemory(64, 64, 1, 0, 0, 4, false), 64u * 64 * 4 * 6);
    EXPECT_EQ(EstimateRenderTextureMemory(64, 64, 3, 2, 1, 5, true),
              64u * 64 * 8 * 3 * 4 / 3 + 64 * 64 * 2);
    GetGraphicsCaps() = saved;
}

TEST_F(RenderTextureTest, CreationRefusesWhatTheDeviceCannotMake)
{
    struct Case
    {
        int width, height, dimension, format;
        const char* message;
    };
    const Case cases[] = {
        {0, 16, 2, 0, "width & height must be larger than 0"},
        {64, 32, 4, 0, "cube maps must be power of two and width must match height"},
        {1500, 200, 2, 0, "requested size is too large."},
        {64, 64, 2, 24, "format unsupported - 24."},
        {64, 64, 3, 0, "volume texture not supported."},
        {64, 64, 5, 0, "2DArray textures are not supported."},
        {64, 64, 6, 0, "CubeArray textures are not supported."},
        {64, 64, 4, 3, "cubemap not supported."},
    };
    GetGraphicsCaps().supportsRenderTextureFormat[24] = false;
    for (const Case& c : cases)
    {
        RenderTexture* texture = MakeTexture(c.width, c.height);
        texture->SetDimension(c.dimension);
        texture->SetFormat(c.format);
        ScopedLogCapture capture;
        EXPECT_FALSE(texture->Create()) << c.message;
        EXPECT_FALSE(texture->IsCreated());
        EXPECT_TRUE(capture.Contains(c.message)) << c.message;
    }
}

TEST_F(RenderTextureTest, APowerOfTwoTextureTooLargeShrinksUntilTheDeviceAcceptsIt)
{
    RenderTexture* texture = MakeTexture(4096, 4096);
    ScopedLogCapture capture;
    EXPECT_TRUE(texture->Create());
    EXPECT_EQ(texture->Width(), 1024);
    EXPECT_EQ(texture->Height(), 1024);
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 0u);

    GetGraphicsCaps().maxRenderBufferSize = 2;
    RenderTexture* tiny = MakeTexture(8, 8);
    EXPECT_FALSE(tiny->Create());
    EXPECT_TRUE(capture.Contains("maxRenderTextureSize(2) is too small"));
}

TEST_F(RenderTextureTest, CreatedTexturesRefuseDescriptionChanges)
{
    RenderTexture* texture = MakeTexture(64, 64);
    ASSERT_TRUE(texture->Create());
    ScopedLogCapture capture;
    texture->SetVolumeDepth(1);
    texture->SetAntiAliasing(1);
    EXPECT_EQ(capture.Count(), 0u);
    texture->SetWidth(64);
    EXPECT_TRUE(capture.Contains("Setting width of already created render texture is not supported!"));
    texture->SetDepthFormat(0);
    EXPECT_TRUE(capture.Contains("Setting depth format of already created render texture is not supported!"));
    EXPECT_EQ(texture->GetDepthFormat(), 2);
    texture->Release();
    texture->Release();
    EXPECT_FALSE(texture->IsCreated());
    texture->SetWidth(32);
    EXPECT_EQ(texture->Width(), 32);
}

TEST_F(RenderTextureTest, SettersRefuseValuesOutOfRange)
{
    RenderTexture* texture = MakeTexture(64, 64);
    ScopedLogCapture capture;
    for (int samples : {0, 3, 16})
        texture->SetAntiAliasing(samples);
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 3u);
    EXPECT_TRUE(capture.Contains("Invalid antiAliasing value (must be 1, 2, 4 or 8)"));
    EXPECT_EQ(texture->GetAntiAliasing(), 1);
    texture->SetFormat(26);
    EXPECT_TRUE(capture.Contains("Invalid RenderTextureFormat!"));
    texture->SetDepthFormat(3);
    EXPECT_TRUE(capture.Contains("Invalid DepthBufferFormat!"));
    texture->SetDimension(1);
    EXPECT_TRUE(capture.Contains("Setting unsupported RenderTexture dimension 1"));
    texture->SetFormat(7);
    EXPECT_EQ(texture->GetColorFormat(), m_Targets.GetDefaultRenderTextureFormat());
}

TEST_F(RenderTextureTest, AShadowMapWithoutDepthBufferGetsSixteenBits)
{
    RenderTexture* texture = MakeTexture(64, 64);
    texture->SetFormat(3);
    texture->SetDepthFormat(0);
    ScopedLogCapture capture;
    ASSERT_TRUE(texture->Create());
    EXPECT_TRUE(capture.Contains("Changing to a 16 bit depth buffer."));
    EXPECT_EQ(capture.CountOfType(kLogTypeWarning), 1u);
    EXPECT_EQ(texture->GetDepthFormat(), 1);
    EXPECT_EQ(texture->ShadowSamplingMode(), 0);
    EXPECT_TRUE(texture->IsDepthTexture());
    EXPECT_EQ(texture->DepthSurface()->textureID, texture->GetTexID());
}

TEST_F(RenderTextureTest, MultisamplingFallsBackToSupportedCountsAndResolves)
{
    RenderTexture* texture = MakeTexture(64, 64);
    texture->SetAntiAliasing(8);
    GetGraphicsCaps().hasMultiSample = true;
    ASSERT_TRUE(texture->Create());
    EXPECT_EQ(texture->ColorSurface()->samples, 4);
    EXPECT_EQ(texture->GetAntiAliasing(), 8);
    EXPECT_EQ(texture->GpuMemoryBytes(), 8u * (64 * 64 * 4 + 64 * 64 * 4));
    ASSERT_NE(texture->ResolvedSurface(), nullptr);
    EXPECT_EQ(texture->ResolvedSurface()->textureID, texture->GetTexID());
    EXPECT_EQ(texture->ColorSurface()->textureID, 0u);

    RenderTexture* unresolved = MakeTexture(64, 64);
    unresolved->SetAntiAliasing(2);
    unresolved->SetFlagBits(RenderTexture::kFlagNoResolvedSurface, true);
    ASSERT_TRUE(unresolved->Create());
    EXPECT_EQ(unresolved->ResolvedSurface(), nullptr);
}

TEST_F(RenderTextureTest, CreationRegistersSurfacesAndIdsAndReleaseForgetsTheSurfaces)
{
    GetGraphicsCaps().hasDepthBufferSampling = true;
    RenderTexture* texture = MakeTexture(128, 64);
    ASSERT_TRUE(texture->Create());
    EXPECT_EQ(RenderTexture::FindBySurface(texture->ColorSurface()), texture);
    EXPECT_EQ(RenderTexture::FindBySurface(texture->DepthSurface()), texture);
    EXPECT_TRUE(texture->HasDepthTexture());
    EXPECT_EQ(Texture::FindTextureById(texture->GetSecondaryTexID()), texture);
    EXPECT_EQ(RenderTexture::CreatedMemoryBytes(), texture->GpuMemoryBytes());
    const RenderSurfaceBase* color = texture->ColorSurface();
    texture->Release();
    EXPECT_EQ(RenderTexture::FindBySurface(color), nullptr);
    EXPECT_EQ(RenderTexture::CreatedMemoryBytes(), 0u);
    EXPECT_EQ(Texture::FindTextureById(texture->GetTexID()), texture);
}

TEST_F(RenderTextureTest, StoredFormKeepsTheUnstoredFlags)
{
    RenderTexture* source = MakeTexture(96, 48);
    source->SetAntiAliasing(4);
    source->SetDepthFormat(1);
    source->SetFormat(2);
    source->SetMipMap(true);
    source->SetGenerateMips(false);
    source->SetDimension(5);
    source->SetVolumeDepth(3);
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*source);

    RenderTexture* copy = Make<RenderTexture>();
    copy->SetEyeTexture(true);
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(copy->Width(), 96);
    EXPECT_EQ(copy->Height(), 48);
    EXPECT_EQ(copy->GetAntiAliasing(), 4);
    EXPECT_EQ(copy->GetDepthFormat(), 1);
    EXPECT_EQ(copy->GetColorFormat(), 2);
    EXPECT_EQ(copy->TextureDimension(), 5);
    EXPECT_EQ(copy->GetVolumeDepth(), 3);
    EXPECT_EQ(copy->GetFlags(), RenderTexture::kFlagMipMap | RenderTexture::kFlagEyeTexture |
                                    RenderTexture::kFlagFlipProjection);
}

TEST_F(RenderTextureTest, ActivationNormalisesALoadedDescription)
{
    RenderTexture* cube = MakeTexture(64, 32);
    cube->SetDimension(4);
    cube->GetSettings().m_WrapMode = 0;
    cube->ActivateAfterLoad(0);
    EXPECT_EQ(cube->Height(), 64);
    EXPECT_EQ(cube->GetSettings().m_WrapMode, 0);

    RenderTexture* npot = MakeTexture(0, 30);
    npot->GetSettings().m_WrapMode = 0;
    npot->ActivateAfterLoad(0);
    EXPECT_EQ(npot->Width(), 1);
    EXPECT_EQ(npot->GetSettings().m_WrapMode, 1);
}

TEST_F(RenderTextureTest, ReleasingAllMakesTheBackBufferCurrentAndReleasesEveryTexture)
{
    RenderTexture* a = MakeTexture(32, 32);
    RenderTexture* b = MakeTexture(16, 16);
    a->ActivateAfterLoad(0);
    b->ActivateAfterLoad(0);
    RenderTexture::BindAsRenderTarget(a, 0, -1, 0, 0);
    ASSERT_TRUE(b->Create());
    ScopedLogCapture capture;
    ReleaseAllRenderTextures();
    EXPECT_FALSE(a->IsCreated());
    EXPECT_FALSE(b->IsCreated());
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 0u);
}

TEST_F(RenderTextureTest, BindingSetsTheViewportOfTheBoundLevelAndFlipsTheProjection)
{
    // Only a device whose texture rows start at the top draws render textures flipped.
    GetGraphicsCaps().usesTopTextureOrigin = false;
    RenderTexture::BindAsRenderTarget(MakeTexture(64, 64), 0, -1, 0, 0);
    EXPECT_FALSE(m_Targets.IsProjectionFlipped());
    GetGraphicsCaps().usesTopTextureOrigin = true;
    RenderTexture* texture = MakeTexture(512, 256);
    texture->SetMipMap(true);
    struct Case
    {
        int mip;
        int width, height;
    };
    for (const Case& c : {Case{1, 256, 128}, Case{20, 1, 1}, Case{0, 512, 256}})
    {
        RenderTexture::BindAsRenderTarget(texture, c.mip, -1, 0, 0);
        EXPECT_EQ(m_Targets.GetViewportRect().width, c.width) << c.mip;
        EXPECT_EQ(m_Targets.GetViewportRect().height, c.height) << c.mip;
    }
    EXPECT_TRUE(m_Targets.IsProjectionFlipped());
    EXPECT_EQ(RenderTexture::FindActive(0), texture);

    RenderTexture* plain = MakeTexture(64, 64);
    RenderTexture::BindAsRenderTarget(plain, 3, -1, 0, 0);
    EXPECT_EQ(m_Targets.GetViewportRect().width, 64);

    RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0);
    EXPECT_FALSE(m_Targets.IsProjectionFlipped());
    EXPECT_EQ(RenderTexture::FindActive(0), nullptr);
    GetGraphicsCaps().usesTopTextureOrigin = false;
}

TEST_F(RenderTextureTest, BindingResolvesMultisampledTexturesThatStopBeingTargets)
{
    GetGraphicsCaps().hasMultiSample = true;
    RenderTexture* a = MakeTexture(64, 64);
    a->SetAntiAliasing(4);
    RenderTexture* b = MakeTexture(64, 64);
    RenderTexture::BindAsRenderTarget(a, 0, -1, 0, 0);
    EXPECT_TRUE(m_Targets.resolves.empty());
    RenderTexture::BindAsRenderTarget(b, 0, -1, 0, 0);
    ASSERT_EQ(m_Targets.resolves.size(), 1u);
    EXPECT_EQ(m_Targets.resolves[0].second, a->ResolvedSurface());
    RenderTexture::BindAsRenderTarget(a, 0, -1, 0, 0);
    RenderTexture::BindAsRenderTarget(a, 0, -1, 0, kBindResolveStaying);
    EXPECT_EQ(m_Targets.resolves.size(), 2u);
}

TEST_F(RenderTextureTest, AnUncreatableTextureBindsTheBackBuffer)
{
    RenderTexture* texture = MakeTexture(64, 32);
    texture->SetDimension(4);
    ScopedLogCapture capture;
    EXPECT_TRUE(RenderTexture::BindAsRenderTarget(texture, 0, -1, 0, 0));
    EXPECT_EQ(RenderTexture::FindActive(0), nullptr);
    EXPECT_FALSE(m_Targets.IsProjectionFlipped());
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
}

TEST_F(RenderTextureTest, UVFlipFollowsTheTextureOrigin)
{
    RenderTexture* texture = MakeTexture(256, 256);
    texture->SetUVFlip(false);
    EXPECT_FLOAT_EQ(texture->TexelSize().second, -1.0f / 256);
    GetGraphicsCaps().usesTopTextureOrigin = true;
    texture->SetUVFlip(true);
    EXPECT_FLOAT_EQ(texture->TexelSize().second, -1.0f / 256);
    GetGraphicsCaps().usesTopTextureOrigin = false;
    texture->SetUVFlip(true);
    EXPECT_FLOAT_EQ(texture->TexelSize().second, 1.0f / 256);
}

TEST_F(RenderTextureTest, TheSampleRenderTextureLoadsAndMakesItsSurfaces)
{
    const std::string path = std::string(VELTA_TEST_DATA_DIR) + "/../../data/textures.assets";
    std::ifstream stored(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    bytes.Resize(text.size());
    std::memcpy(bytes.data(), text.data(), text.size());
    auto* file = new SerializedFile(kMemSerialization);
    ASSERT_EQ(file->InitializeRead(std::make_unique<MemoryCacheReader>(bytes), ResourceImageGroup(), 0),
              kSerializedFileLoaded);
    auto* texture = static_cast<RenderTexture*>(
        ProduceObject(RenderTexture::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(texture);
    file->ReadObject(8, 0, false, nullptr, nullptr, *texture);
    file->Release();
    EXPECT_STREQ(texture->GetName(), "Scoreboard");
    EXPECT_EQ(texture->DataWidth(), 128);
    EXPECT_EQ(texture->DataHeight(), 64);
    EXPECT_EQ(texture->GetColorFormat(), 0);
    EXPECT_EQ(texture->GetDepthFormat(), 2);
    EXPECT_EQ(texture->GetSettings().m_WrapMode, 1);
    texture->ActivateAfterLoad(kAwakeLoadedFromFile);
    ASSERT_TRUE(texture->Create());
    ASSERT_NE(texture->ColorSurface(), nullptr);
    ASSERT_NE(texture->DepthSurface(), nullptr);
    EXPECT_EQ(texture->ColorSurface()->width, 128);
}
