#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/Services/RenderTextureDesc.h"
#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/SparseTexture.h"
#include "Runtime/Textures/StereoRenderTexture.h"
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
