#include "Runtime/GfxDevice/GfxDeviceRecreateCallbacks.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Textures/CustomRenderTexture.h"
#include "Runtime/Textures/CustomRenderTextureManager.h"
#include "Runtime/Textures/RenderTextureFormat.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"
#include "tests/Runtime/Textures/TextureTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using Zone = CustomRenderTexture::UpdateZoneInfo;

class CustomRenderTextureTest : public TextureClassTest
{
protected:
    void SetUp() override
    {
        TextureClassTest::SetUp();
        GetGraphicsCaps() = GraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderBufferSize = 1024;
        caps.npotRenderTextureSupport = 2;
        caps.has3DTextures = caps.hasRenderTo3D = true;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        RenderTexture::InitializeClass();
        CreateCustomRenderTextureManager();
    }

    void TearDown() override
    {
        RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0);
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        m_Objects.clear();
        DestroyCustomRenderTextureManager();
        RenderTexture::CleanupClass();
        TextureClassTest::TearDown();
    }

    CustomRenderTexture* MakeCustom(int width, int height, int updateMode = 0)
    {
        auto* texture = Make<CustomRenderTexture>();
        texture->SetWidth(width);
        texture->SetHeight(height);
        texture->m_UpdateMode = updateMode;
        texture->ActivateAfterLoad(0);
        return texture;
    }

    CustomRenderTextureManager& Manager() { return *GetCustomRenderTextureManager(); }
};
} // namespace

TEST_F(CustomRenderTextureTest, WithoutZonesOneZoneCoversTheTexture)
{
    CustomRenderTexture* texture = MakeCustom(256, 128);
    texture->RebuildZoneArrays();
    ASSERT_EQ(texture->DrawBatches().size(), 1u);
    EXPECT_EQ(texture->ZoneCenters()[0], Vector4f(0.5f, 0.5f, 0.5f, 0.0f));
    EXPECT_EQ(texture->ZoneSizesAndRotations()[0], Vector4f(1.0f, 1.0f, 1.0f, 0.0f));

    texture->m_UpdateZoneSpace = 1;
    texture->UpdateZones();
    texture->RebuildZoneArrays();
    EXPECT_EQ(texture->ZoneCenters()[0], Vector4f(128.0f, 64.0f, 0.5f, 0.0f));
    EXPECT_EQ(texture->ZoneSizesAndRotations()[0], Vector4f(256.0f, 128.0f, 1.0f, 0.0f));
    EXPECT_EQ(texture->GetDepthFormat(), 0);
}

TEST_F(CustomRenderTextureTest, ZonesAreBatchedBySixteenByPassAndBySwap)
{
    CustomRenderTexture* texture = MakeCustom(64, 64);
    texture->m_ShaderPass = 2;
    std::vector<Zone>& zones = texture->UpdateZones();
    zones.assign(17, Zone{});
    zones[3].passIndex = 2;
    texture->RebuildZoneArrays();
    ASSERT_EQ(texture->DrawBatches().size(), 2u);
    EXPECT_EQ(texture->DrawBatches()[0].count, 16);
    EXPECT_EQ(texture->DrawBatches()[1].count, 1);

    texture->UpdateZones()[1].needSwap = true;
    texture->UpdateZones()[2].passIndex = 1;
    texture->RebuildZoneArrays();
    std::vector<int> counts;
    for (const auto& batch : texture->DrawBatches())
        counts.push_back(batch.count);
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 1, 14}));
    EXPECT_TRUE(texture->DrawBatches()[1].swap);
    EXPECT_EQ(texture->ZonePrimitiveIDs().back(), 16.0f);
}

TEST_F(CustomRenderTextureTest, WrappedZonesAreDrawnAgainAcrossTheEdges)
{
    CustomRenderTexture* texture = MakeCustom(64, 64);
    texture->m_WrapUpdateZones = true;
    texture->UpdateZones() = {Zone{{0.95f, 0.5f, 0.5f}, {0.2f, 0.2f, 1.0f}, 0.0f, -1, false}};
    texture->RebuildZoneArrays();
    ASSERT_EQ(texture->ZoneCenters().size(), 2u);
    EXPECT_FLOAT_EQ(texture->ZoneCenters()[1].x, -0.05f);
    EXPECT_EQ(texture->ZonePrimitiveIDs()[1], 0.0f);

    texture->UpdateZones() = {Zone{{0.05f, 0.05f, 0.5f}, {0.2f, 0.2f, 1.0f}, 0.0f, -1, false}};
    texture->RebuildZoneArrays();
    EXPECT_EQ(texture->ZoneCenters().size(), 4u);
}

TEST_F(CustomRenderTextureTest, ConsistencyConvertsZoneSpaceAndDropsBadPeriods)
{
    CustomRenderTexture* texture = MakeCustom(256, 128);
    texture->UpdateZones() = {Zone{}};
    texture->m_UpdatePeriod = -2.0f;
    texture->m_UpdateZoneSpace = 1;
    texture->CheckConsistency();
    EXPECT_EQ(texture->m_UpdatePeriod, 0.0f);
    EXPECT_EQ(texture->Zones()[0].updateZoneCenter.x, 128.0f);
    EXPECT_EQ(texture->Zones()[0].updateZoneCenter.y, 64.0f);
    EXPECT_EQ(texture->Zones()[0].updateZoneCenter.z, 0.5f);
    texture->m_UpdateZoneSpace = 0;
    texture->CheckConsistency();
    EXPECT_EQ(texture->Zones()[0].updateZoneCenter.x, 0.5f);
    EXPECT_EQ(texture->Zones()[0].updateZoneSize.y, 1.0f);
}

TEST_F(CustomRenderTextureTest, TheSecondBufferFollowsDoubleBuffering)
{
    CustomRenderTexture* texture = MakeCustom(32, 32);
    texture->SetName("Water");
    texture->m_DoubleBuffered = true;
    texture->FrameStep(0.0f);
    ASSERT_NE(texture->SecondBuffer(), nullptr);
    EXPECT_STREQ(texture->SecondBuffer()->GetName(), "Water_2");
    EXPECT_TRUE(texture->SecondBuffer()->IsCreated());
    EXPECT_EQ(texture->SecondBuffer()->DataWidth(), 32);
    RenderTexture* first = texture->SecondBuffer();
    texture->FrameStep(0.0f);
    EXPECT_EQ(texture->SecondBuffer(), first);
    texture->m_DoubleBuffered = false;
    texture->FrameStep(0.0f);
    EXPECT_EQ(texture->SecondBuffer(), nullptr);
}

TEST_F(CustomRenderTextureTest, RealTimeTexturesUpdateWhenTheirPeriodHasPassed)
{
    CustomRenderTexture* texture = MakeCustom(16, 16, 1);
    texture->m_UpdatePeriod = 0.5f;
    std::vector<float> sinceUpdate;
    for (int frame = 1; frame <= 4; ++frame)
    {
        Manager().Update(false, frame, 0.3f);
        sinceUpdate.push_back(texture->m_TimeSinceUpdate);
    }
    // Updated in frame 2 (0.6 s accumulated) and frame 4, counting from 0 again in between.
    EXPECT_FLOAT_EQ(sinceUpdate[0], 0.3f);
    EXPECT_FLOAT_EQ(sinceUpdate[1], 0.0f);
    EXPECT_FLOAT_EQ(sinceUpdate[2], 0.3f);
    EXPECT_FLOAT_EQ(sinceUpdate[3], 0.0f);
    EXPECT_EQ(Manager().RealtimeList().size(), 1u);
    EXPECT_TRUE(Manager().UpdateOnceList().empty());
}

TEST_F(CustomRenderTextureTest, TexturesReadingOthersSortAfterThem)
{
    CustomRenderTexture* c = MakeCustom(16, 16, 1);
    CustomRenderTexture* b = MakeCustom(16, 16, 1);
    CustomRenderTexture* a = MakeCustom(16, 16, 1);
    c->SetInitTexture(b);
    b->SetInitTexture(a);
    b->RefreshDependencies();
    c->RefreshDependencies();
    EXPECT_EQ(c->CollectDependencyClosure(), (std::set<std::int32_t>{a->GetInstanceID(), b->GetInstanceID()}));
    std::vector<CustomRenderTexture*> list{c, b, a};
    CustomRenderTextureManager::SortByDependencies(list);
    EXPECT_EQ(list, (std::vector<CustomRenderTexture*>{a, b, c}));

    // A cycle still ends the walk.
    a->SetInitTexture(c);
    a->RefreshDependencies();
    EXPECT_EQ(a->CollectDependencyClosure().size(), 2u);
}

TEST_F(CustomRenderTextureTest, DestroyingATextureMakesItsReadersRefresh)
{
    CustomRenderTexture* a = MakeCustom(16, 16);
    CustomRenderTexture* b = MakeCustom(16, 16);
    b->SetInitTexture(a);
    b->RefreshDependencies();
    EXPECT_EQ(a->Dependents(), (std::set<std::int32_t>{b->GetInstanceID()}));
    b->m_MaterialHash = 7;
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), a));
    DeleteObjectAndFree(a);
    EXPECT_TRUE(b->Dependencies().empty());
    EXPECT_EQ(b->m_MaterialHash, 0u);
    EXPECT_EQ(Manager().Registered(), (std::vector<CustomRenderTexture*>{b}));
}

TEST_F(CustomRenderTextureTest, ReinitialisingQueuesEveryTextureOnce)
{
    CustomRenderTexture* once = MakeCustom(16, 16, 2);
    CustomRenderTexture* realtime = MakeCustom(16, 16, 1);
    realtime->m_InitializationMode = 1;
    Manager().AssignLists(*realtime);
    Manager().Update(false, 1, 0.0f);
    Manager().ReinitializeAll();
    EXPECT_EQ(Manager().InitializeOnceList(), (std::vector<CustomRenderTexture*>{once}));
    EXPECT_EQ(Manager().UpdateOnceList(), (std::vector<CustomRenderTexture*>{once}));
}

TEST_F(CustomRenderTextureTest, RecreatedDeviceResourcesReleaseTargetsAndQueueTheTextures)
{
    CustomRenderTexture* once = MakeCustom(16, 16, 2);
    Manager().Update(false, 1, 0.0f);
    ASSERT_TRUE(once->IsCreated());
    ASSERT_TRUE(Manager().InitializeOnceList().empty());
    // The manager joined the device's list when it was made.
    NotifyGfxDeviceResourcesRecreated();
    EXPECT_FALSE(once->IsCreated());
    EXPECT_EQ(Manager().InitializeOnceList(), (std::vector<CustomRenderTexture*>{once}));
    EXPECT_EQ(Manager().UpdateOnceList(), (std::vector<CustomRenderTexture*>{once}));
}

namespace
{
class SliceRecordingDevice : public TextureRecordingDevice
{
public:
    void BindRenderTargets(const RenderTargetSetup& setup) override
    {
        if (setup.color[0] != nullptr && setup.color[0]->backBuffer == 0)
            slices.push_back(setup.depthSlice);
        TextureRecordingDevice::BindRenderTargets(setup);
    }
    std::vector<int> slices;
};
} // namespace

TEST_F(CustomRenderTextureTest, AVolumeUpdatesOnlyTheSlicesItsZonesTouch)
{
    SliceRecordingDevice device;
    SetGfxDevice(&device);
    auto* texture = Make<CustomRenderTexture>();
    texture->SetWidth(16);
    texture->SetHeight(16);
    texture->SetDimension(3);
    texture->SetVolumeDepth(16);
    texture->UpdateZones() = {Zone{{0.5f, 0.5f, 0.5f}, {1.0f, 1.0f, 0.25f}, 0.0f, -1, false}};
    texture->ActivateAfterLoad(0);
    Manager().Update(false, 1, 0.0f);
    EXPECT_EQ(device.slices, (std::vector<int>{6, 7, 8, 9}));
    RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0);
    for (Object* object : m_Objects)
        DeleteObjectAndFree(object);
    m_Objects.clear();
    SetGfxDevice(&m_Device);
}

TEST_F(CustomRenderTextureTest, StoredFormKeepsZonesModesAndReferences)
{
    CustomRenderTexture* source = MakeCustom(64, 32, 1);
    CustomRenderTexture* reference = MakeCustom(16, 16);
    source->SetInitTexture(reference);
    source->m_InitSource = 1;
    source->m_InitColor = ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f);
    source->m_InitializationMode = 0;
    source->m_UpdateZoneSpace = source->m_CurrentUpdateZoneSpace = 1;
    source->m_UpdatePeriod = 0.5f;
    source->m_ShaderPass = 3;
    source->m_CubemapFaceMask = 0x3;
    source->m_DoubleBuffered = true;
    source->m_WrapUpdateZones = true;
    source->UpdateZones() = {Zone{{1, 2, 3}, {4, 5, 6}, 0.5f, 2, true}, Zone{}};
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*source);

    auto* copy = Make<CustomRenderTexture>();
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(copy->DataWidth(), 64);
    EXPECT_EQ(copy->GetInitTexture(), reference);
    EXPECT_EQ(copy->m_InitSource, 1);
    EXPECT_EQ(copy->m_InitColor.b, 0.75f);
    EXPECT_EQ(copy->m_UpdateMode, 1);
    EXPECT_EQ(copy->m_InitializationMode, 0);
    EXPECT_EQ(copy->m_CurrentUpdateZoneSpace, 1);
    EXPECT_EQ(copy->m_UpdatePeriod, 0.5f);
    EXPECT_EQ(copy->m_ShaderPass, 3u);
    EXPECT_EQ(copy->m_CubemapFaceMask, 0x3u);
    EXPECT_TRUE(copy->m_DoubleBuffered);
    EXPECT_TRUE(copy->m_WrapUpdateZones);
    ASSERT_EQ(copy->Zones().size(), 2u);
    EXPECT_EQ(copy->Zones()[0].updateZoneSize.y, 5.0f);
    EXPECT_EQ(copy->Zones()[0].passIndex, 2);
    EXPECT_TRUE(copy->Zones()[0].needSwap);
    EXPECT_EQ(copy->Zones()[1].updateZoneCenter.x, 0.5f);
}
