#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/GI/LightCulling.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shadows/ForwardShadows.h"
#include "Runtime/Shadows/ShadowCasterCulling.h"
#include "Runtime/Shadows/ShadowMapJobHeader.h"
#include "Runtime/Shadows/ShadowMapRender.h"
#include "Runtime/Shadows/ShadowMapsByLight.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "tests/Runtime/Shadows/ShadowTestScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace ShadowTestScenes;

namespace
{
// Hands out a job for every request and remembers the bounds it was asked for.
class RecordingJobSource final : public ShadowJobSource
{
public:
    explicit RecordingJobSource(bool makeJobs) : m_MakeJobs(makeJobs) {}
    ShadowMapJobHeader* CreateShadowMapJob(const ActiveLight& light, const MinMaxAABB& bounds) override
    {
        requests.push_back(bounds);
        if (!m_MakeJobs)
            return nullptr;
        return new ShadowMapJobHeader(const_cast<SharedLightData&>(LightDataOf(light)), ShadowCullData());
    }
    std::vector<MinMaxAABB> requests;

private:
    bool m_MakeJobs;
};

class CountingDrawer final : public ShadowCasterDrawer
{
public:
    void DrawShadowCaster(const ShadowMapJobHeader&, const ShadowCasterEntry&, int) override { ++draws; }
    int draws = 0;
};

class ForwardShadowsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetGfxDevice(&m_Device);
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterTextureClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        Texture::InitializeClass();
        BuiltinShaderParamNames::Create();
        m_Settings.worldToCamera.SetIdentity();
        m_Settings.shadowDistance = 20.0f;
    }
    void TearDown() override
    {
        for (ActiveLight& record : m_Lights)
            const_cast<SharedLightData&>(LightDataOf(record)).Release();
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        Texture::CleanupClass();
        CleanupObjectModel();
        SetGfxDevice(nullptr);
    }

    // Lights live in the vector, so it is filled before records point at them.
    ActiveLight& AddLight(SharedLightData* light, std::int32_t id)
    {
        ActiveLight record;
        record.light = light;
        record.instanceId = id;
        record.type = light->m_Type;
        m_Lights.push_back(record);
        return m_Lights.back();
    }

    RenderTexture* Texture(int size)
    {
        auto* texture = static_cast<RenderTexture*>(
            ProduceObject(RenderTexture::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        texture->SetWidth(size);
        texture->SetHeight(size);
        m_Objects.push_back(texture);
        return texture;
    }

    static MinMaxAABB Box(float x, float z)
    {
        return MinMaxAABB(Vector3f(x - 1, 0, z - 1), Vector3f(x + 1, 1, z + 1));
    }

    GfxDeviceNull m_Device;
    ForwardShadowSettings m_Settings;
    std::vector<ActiveLight> m_Lights;
    std::vector<Object*> m_Objects;
};

void CountSetup(void* user)
{
    ++*static_cast<int*>(user);
}
} // namespace

TEST_F(ForwardShadowsTest, ReceiversGatherPerLightAndFarLocalLightsGetNoRecord)
{
    m_Lights.reserve(4);
    ActiveLight& sun = AddLight(DownwardSun(), 1);
    SharedLightData* nearPoint = MakeLight(kLightPoint, Vector3f(0, 0, -25), Vector3f(1, 0, 0), Vector3f(0, 0, -1));
    nearPoint->m_Range = 6.0f; // 25 - 6 = 19 is within the shadow distance
    ActiveLight& point = AddLight(nearPoint, 2);
    SharedLightData* farSpot = MakeLight(kLightSpot, Vector3f(0, 0, -40), Vector3f(1, 0, 0), Vector3f(0, 0, -1));
    farSpot->m_Range = 10.0f; // 40 - 10 = 30 is beyond it
    ActiveLight& spot = AddLight(farSpot, 3);

    ForwardLoopShadows shadows(m_Settings);
    shadows.AddShadowReceiver(Box(0, 0), sun);
    shadows.AddShadowReceiver(Box(5, 5), sun);
    shadows.AddShadowReceiver(Box(0, -25), point);
    shadows.AddShadowReceiver(Box(0, -40), spot);
    ASSERT_EQ(shadows.Records().size(), 2u);
    EXPECT_EQ(shadows.Records()[0].receiverBounds, MinMaxAABB(Vector3f(-1, 0, -1), Vector3f(6, 1, 6)));
    EXPECT_EQ(shadows.Find(spot), nullptr);

    // Without a cached map the bounds grow by 0.01 before the job is asked for.
    ShadowMapsByLight cache;
    RecordingJobSource jobs(true);
    EXPECT_EQ(shadows.Prepare(nullptr, cache, jobs), nullptr);
    ASSERT_EQ(jobs.requests.size(), 2u);
    EXPECT_NEAR(jobs.requests[0].m_Min.x, -1.01f, 1e-6f);
    EXPECT_NEAR(jobs.requests[0].m_Max.z, 6.01f, 1e-6f);
}

TEST_F(ForwardShadowsTest, CachedMapsAreBoundWithoutRenderingAgain)
{
    m_Lights.reserve(1);
    ActiveLight& sun = AddLight(DownwardSun(), 11);
    ShadowMapsByLight cache;
    ShadowMapRecord stored;
    stored.texture = Texture(1024);
    stored.worldToShadow[0].SetTranslate(Vector3f(1, 2, 3));
    cache.Record(11, stored);

    ForwardLoopShadows shadows(m_Settings);
    shadows.AddMainLightReceiver(Box(0, 0));
    RecordingJobSource jobs(true);
    EXPECT_EQ(shadows.Prepare(&sun, cache, jobs), &sun);
    EXPECT_TRUE(jobs.requests.empty());
    CountingDrawer drawer;
    PassContext context;
    int setups = 0;
    shadows.Render(cache, drawer, context, &CountSetup, &setups);
    EXPECT_EQ(drawer.draws, 0);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(shadows.MainRecord().texture, stored.texture);
    EXPECT_EQ(cache.Count(), 1u);

    // Binding sets the map, its matrix and sampling offsets of half a texel.
    ASSERT_TRUE(shadows.BindForDraw(shadows.MainRecord(), context));
    const BuiltinShaderParamValues& values = m_Device.GetBuiltinParamValues();
    EXPECT_EQ(values.GetMatrixParam(kShaderMatWorldToShadow0).Get(1, 3), 2.0f);
    int offsets = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("_ShadowOffsets3", &offsets));
    EXPECT_FLOAT_EQ(values.GetVectorParam(offsets).x, 0.5f / 1024.0f);
    EXPECT_FLOAT_EQ(values.GetVectorParam(offsets).y, 0.5f / 1024.0f);
    ASSERT_TRUE(FindBuiltinVectorParam("_ShadowOffsets0", &offsets));
    EXPECT_FLOAT_EQ(values.GetVectorParam(offsets).x, -0.5f / 1024.0f);
}

TEST_F(ForwardShadowsTest, MainLightWithoutMapOrJobIsDroppedAndNothingIsRedone)
{
    m_Lights.reserve(1);
    ActiveLight& sun = AddLight(DownwardSun(), 5);
    ForwardLoopShadows shadows(m_Settings);
    ShadowMapsByLight cache;
    RecordingJobSource noJobs(false);
    EXPECT_EQ(shadows.Prepare(&sun, cache, noJobs), nullptr);
    CountingDrawer drawer;
    PassContext context;
    int setups = 0;
    shadows.Render(cache, drawer, context, &CountSetup, &setups);
    EXPECT_FALSE(shadows.ShadowsNeeded());
    EXPECT_EQ(setups, 0);
    EXPECT_FALSE(shadows.BindForDraw(shadows.MainRecord(), context));
}
