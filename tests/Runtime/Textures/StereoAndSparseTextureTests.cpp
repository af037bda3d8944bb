#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/Services/RenderTextureDesc.h"
#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/SparseTexture.h"
#include "Runtime/Textures/StereoRenderTexture.h"
#include "Runtime/Textures/TextureFormat.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"
#include "tests/Runtime/Textures/TextureTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// Pool textures as render texture objects, without surfaces.
class ObjectPoolHost final : public TempRenderTextureHost
{
public:
    std::int32_t CreateTexture(const RenderTextureDesc& desc, const char*, bool) override
    {
        auto* texture = static_cast<RenderTexture*>(ProduceObject(
            RenderTexture::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        texture->SetRenderTextureDesc(desc);
        return texture->GetInstanceID();
    }
    bool TextureExists(std::int32_t id) override { return InstanceIdToObject(id) != nullptr; }
    void DestroyTexture(std::int32_t id) override { DeleteObjectAndFree(InstanceIdToObject(id)); }
    void PrepareForReuse(std::int32_t, bool) override {}
    bool CurrentCameraPixelSize(std::int32_t&, std::int32_t&) override { return false; }
    std::int32_t DefaultColorFormat() override { return 0; }
    std::int32_t DefaultHdrColorFormat() override { return 2; }
    bool LinearColorSpace() override { return false; }
};

class StereoRenderTextureTest : public TextureClassTest
{
protected:
    void SetUp() override
    {
        TextureClassTest::SetUp();
        CreateTempRenderTexturePool(m_Host);
    }
    void TearDown() override
    {
        GetTempRenderTexturePool()->ReleaseAll();
        DestroyTempRenderTexturePool();
        TextureClassTest::TearDown();
    }

    static RenderTextureDesc Eyes(int vrUsage)
    {
        RenderTextureDesc desc;
        desc.width = 64;
        desc.height = 64;
        desc.colorFormat = 0;
        desc.depthFormat = 2;
        desc.vrUsage = vrUsage;
        desc.flags = 0x82;
        return desc;
    }

    ObjectPoolHost m_Host;
};
} // namespace

TEST_F(StereoRenderTextureTest, VrUsageOneGetsATexturePerEye)
{
    struct Case
    {
        int vrUsage;
        bool separate;
    };
    for (const Case& c : {Case{1, true}, Case{0, false}, Case{2, false}})
    {
        StereoRenderTexture eyes;
        EXPECT_TRUE(eyes.IsEmpty());
        eyes.Allocate(Eyes(c.vrUsage));
        ASSERT_FALSE(eyes.IsEmpty());
        EXPECT_EQ(eyes.GetTexture(0) != eyes.GetTexture(1), c.separate) << c.vrUsage;
        EXPECT_EQ(GetTempRenderTexturePool()->HandedOutCount(), c.separate ? 2u : 1u);
        eyes.Release();
        EXPECT_EQ(GetTempRenderTexturePool()->HandedOutCount(), 0u);
    }
}

TEST_F(StereoRenderTextureTest, DoubleAllocationAndReleaseAreReported)
{
    StereoRenderTexture eyes;
    ScopedLogCapture capture;
    eyes.Release();
    EXPECT_TRUE(capture.Contains("Can't release a temp StereoRenderTexture that is not allocated."));
    eyes.Allocate(Eyes(0));
    RenderTexture* first = eyes.GetTexture(0);
    eyes.Allocate(Eyes(1));
    EXPECT_TRUE(capture.Contains("StereoRenderTexture already allocated."));
    EXPECT_EQ(eyes.GetTexture(0), first);
    EXPECT_EQ(eyes.GetTexture(1), first);
}

TEST_F(TextureClassTest, SparseTexturesStoreTheirDescriptionButNotTheirTiles)
{
    SparseTexture* source = Make<SparseTexture>();
    source->SetDescription(1024, 1024, 11, 5);
    source->SetStoredColorSpaceNoReapply(1);
    source->GetSettings().m_WrapMode = 1;
    source->GetSettings().m_FilterMode = 2;
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*source);

    SparseTexture* copy = Make<SparseTexture>();
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(copy->DataWidth(), 1024);
    EXPECT_EQ(copy->DataHeight(), 1024);
    EXPECT_EQ(copy->MipCount(), 11);
    EXPECT_EQ(copy->Format(), 5);
    EXPECT_EQ(copy->GetStoredColorSpace(), 1);
    EXPECT_EQ(copy->GetSettings().m_WrapMode, 1);
    EXPECT_EQ(copy->GetSettings().m_FilterMode, 2);
    EXPECT_EQ(copy->TileWidth(), 1);
    EXPECT_EQ(copy->TileHeight(), 1);

    copy->UnloadFromGfxDevice(false);
    EXPECT_TRUE(m_Device.dropped.empty());
}

class SparseTextureTest : public TextureClassTest
{
protected:
    void SetUp() override
    {
        TextureClassTest::SetUp();
        GetGraphicsCaps().hasSparseTextures = 1;
        m_Device.sparseTileSize = {128, 64};
    }

    // 300 x 200 RGBA32: level 0 has 3 x 4 tiles, the last column 44 and the last row 8 wide.
    SparseTexture* MakeCreated()
    {
        SparseTexture* texture = Make<SparseTexture>();
        EXPECT_TRUE(texture->Create(300, 200, kTexFormatRGBA32, 0));
        return texture;
    }
};

TEST_F(SparseTextureTest, CreationTakesTheDeviceTileSizeAndTheFullMipChain)
{
    SparseTexture* texture = MakeCreated();
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_EQ(texture->TileWidth(), 128);
    EXPECT_EQ(texture->TileHeight(), 64);
    EXPECT_EQ(texture->MipCount(), 9);
    EXPECT_EQ(texture->Format(), kTexFormatRGBA32);
    ASSERT_EQ(m_Device.sparseMade.size(), 1u);
    EXPECT_EQ(m_Device.sparseMade[0], texture->TextureIdOf());
    EXPECT_FALSE(m_Device.samplers.empty());

    // Making it again drops the first device texture.
    EXPECT_TRUE(texture->Create(256, 256, kTexFormatRGBA32, 3));
    EXPECT_EQ(texture->MipCount(), 3);
    EXPECT_EQ(m_Device.dropped.size(), 1u);
    texture->UnloadFromGfxDevice(false);
    EXPECT_EQ(m_Device.dropped.size(), 2u);
    EXPECT_FALSE(texture->IsCreated());
}

TEST_F(SparseTextureTest, CreationIsRefusedWithoutSupportOrWithABadDescription)
{
    struct Case
    {
        int sparseCaps;
        int width;
        int height;
        std::int32_t format;
        const char* message;
    };
    const Case cases[] = {
        {0, 256, 256, kTexFormatRGBA32, "Sparse textures are not supported on this device"},
        {1, 0, 256, kTexFormatRGBA32, "Sparse texture size 0x256 is outside 1 to 16384"},
        {1, 256, 32768, kTexFormatRGBA32, "Sparse texture size 256x32768 is outside 1 to 16384"},
        {1, 256, 256, 999, "Invalid texture format (999) for SparseTexture"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        GetGraphicsCaps().hasSparseTextures = c.sparseCaps;
        SparseTexture* texture = Make<SparseTexture>();
        ScopedLogCapture capture;
        EXPECT_FALSE(texture->Create(c.width, c.height, c.format, 1));
        EXPECT_TRUE(capture.Contains(c.message));
        EXPECT_FALSE(texture->IsCreated());
    }
    EXPECT_TRUE(m_Device.sparseMade.empty());
}

TEST_F(SparseTextureTest, TilesAreUploadedClampedToTheLevelAndUnloaded)
{
    SparseTexture* texture = MakeCreated();
    const std::vector<std::uint8_t> pixels(128 * 64 * 4, 0x7f);
    texture->UpdateTile(2, 3, 0, pixels.data(), pixels.size()); // 44 x 8 at the corner
    texture->UpdateTile(0, 0, 8, pixels.data(), 4);             // the 1 x 1 level
    texture->UnloadTile(1, 1, 0);

    ASSERT_EQ(m_Device.sparseTiles.size(), 3u);
    const TextureRecordingDevice::SparseTile& corner = m_Device.sparseTiles[0];
    EXPECT_EQ(corner.id, texture->TextureIdOf());
    EXPECT_EQ(corner.tileX, 2);
    EXPECT_EQ(corner.tileY, 3);
    EXPECT_TRUE(corner.committed);
    EXPECT_EQ(corner.dataSize, 44 * 8 * 4);
    EXPECT_EQ(corner.rowPitch, 44 * 4);
    EXPECT_EQ(m_Device.sparseTiles[1].mip, 8);
    EXPECT_EQ(m_Device.sparseTiles[1].dataSize, 4);
    EXPECT_FALSE(m_Device.sparseTiles[2].committed);
    EXPECT_EQ(m_Device.sparseTiles[2].tileX, 1);
}

TEST_F(SparseTextureTest, BadTileCallsAreReportedAndNotSent)
{
    SparseTexture* created = MakeCreated();
    SparseTexture* notCreated = Make<SparseTexture>();
    const std::vector<std::uint8_t> pixels(128 * 64 * 4, 0);
    struct Case
    {
        SparseTexture* texture;
        int tileX;
        int tileY;
        int mip;
        std::size_t size;
        bool withData;
        const char* message;
    };
    const Case cases[] = {
        {notCreated, 0, 0, 0, pixels.size(), true,
         "SparseTexture.UpdateTile: the texture is not created"},
        {created, 0, 0, 9, pixels.size(), true, "SparseTexture.UpdateTile: mip 9 is outside 0 to 8"},
        {created, 3, 0, 0, pixels.size(), true,
         "SparseTexture.UpdateTile: tile (3, 0) is outside the 3x4 tiles of mip 0"},
        {created, 0, -1, 0, pixels.size(), true,
         "SparseTexture.UpdateTile: tile (0, -1) is outside the 3x4 tiles of mip 0"},
        {created, 2, 0, 1, pixels.size(), true,
         "SparseTexture.UpdateTile: tile (2, 0) is outside the 2x2 tiles of mip 1"},
        {created, 0, 0, 0, 128 * 64 * 4 - 1, true,
         "SparseTexture.UpdateTile: a 128x64 tile needs 32768 bytes, got 32767"},
        {created, 0, 0, 0, pixels.size(), false,
         "SparseTexture.UpdateTile: a 128x64 tile needs 32768 bytes, got 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        ScopedLogCapture capture;
        c.texture->UpdateTile(c.tileX, c.tileY, c.mip, c.withData ? pixels.data() : nullptr,
                              c.size);
        EXPECT_TRUE(capture.Contains(c.message));
    }
    ScopedLogCapture capture;
    created->UnloadTile(0, 4, 0);
    EXPECT_TRUE(capture.Contains("SparseTexture.UnloadTile: tile (0, 4) is outside"));
    EXPECT_TRUE(m_Device.sparseTiles.empty());
}
