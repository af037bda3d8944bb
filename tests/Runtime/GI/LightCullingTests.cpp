#include "Runtime/Core/Math/Geometry/Plane.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/GI/Light.h"
#include "Runtime/GI/LightCulling.h"
#include "Runtime/GI/SharedLightData.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class LightCullingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetGfxDevice(&m_Device);
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterLightClass();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        CleanupObjectModel();
        SetGfxDevice(nullptr);
    }

    // An enabled light of the type at the position, with a colour brightness of 1.
    Light* AddLight(LightType type, const Vector3f& position, float intensity = 1.0f, int shadows = 0)
    {
        auto* light = static_cast<Light*>(
            ProduceObject(Light::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(light);
        light->ResetToDefaults();
        SharedLightData& data = light->GetWritableLightData();
        data.m_Type = type;
        data.m_Intensity = intensity;
        data.m_Shadows.m_Type = shadows;
        Matrix4x4f frame;
        frame.SetTranslate(position);
        data.UpdateTransform(frame);
        light->RefreshLightData();
        light->AddToManager();
        return light;
    }

    // The box x, y, z in -10..10 seen from outside: six planes facing in.
    void Cull()
    {
        static const Plane box[6] = {{1, 0, 0, 10}, {-1, 0, 0, 10}, {0, 1, 0, 10},
                                     {0, -1, 0, 10}, {0, 0, 1, 10}, {0, 0, -1, 10}};
        LightCullingView view;
        view.planes = box;
        view.shadowDistance = 50.0f;
        CullLights(view, m_Active);
    }

    const void* At(std::size_t i) const { return m_Active.lights[i].light; }

    GfxDeviceNull m_Device;
    std::vector<Object*> m_Objects;
    ActiveLights m_Active;
};
} // namespace

TEST_F(LightCullingTest, MainLightIsTheBrightestShadowedCountingSixteenTimesTiesKeepTheFirst)
{
    Light* first = AddLight(kLightDirectional, Vector3f(0, 0, 0), 1.0f);
    Light* equal = AddLight(kLightDirectional, Vector3f(0, 0, 0), 1.0f);
    Light* shadowed = AddLight(kLightDirectional, Vector3f(0, 0, 0), 0.1f, 1); // 1.6
    Light* neverMain = AddLight(kLightDirectional, Vector3f(0, 0, 0), 9.0f);
    neverMain->GetWritableLightData().m_RenderMode = 2;
    Cull();
    ASSERT_TRUE(m_Active.hasMainLight);
    EXPECT_EQ(m_Active.groupCounts[0], 4);
    EXPECT_EQ(At(0), &shadowed->GetLightData());
    EXPECT_EQ(At(1), &first->GetLightData());
    EXPECT_EQ(At(2), &equal->GetLightData());
    EXPECT_TRUE(m_Active.mainLightCastsShadows);
    EXPECT_TRUE(m_Active.anyLightCastsShadows);

    shadowed->RemoveFromManager();
    neverMain->RemoveFromManager();
    Cull();
    EXPECT_EQ(At(0), &first->GetLightData()); // equal scores: the earlier light
}

TEST_F(LightCullingTest, LocalLightsNearTheViewFadeAndInactiveLightsAreLeftOut)
{
    AddLight(kLightPoint, Vector3f(0, 0, 0));                   // inside: visible
    Light* fading = AddLight(kLightPoint, Vector3f(25, 0, 0));  // range 10, 15 outside: 1.5 radii
    AddLight(kLightPoint, Vector3f(30, 0, 0));                  // 2 radii outside: dropped
    AddLight(kLightPoint, Vector3f(0, 0, 0), 0.0005f);          // too dim: not active
    Light* spot = AddLight(kLightSpot, Vector3f(0, 5, 0));
    Cull();
    EXPECT_FALSE(m_Active.hasMainLight);
    EXPECT_EQ(m_Active.groupCounts[1], 1); // visible spots
    EXPECT_EQ(m_Active.groupCounts[2], 1); // visible points
    EXPECT_EQ(m_Active.groupCounts[4], 1); // points near the view
    ASSERT_EQ(m_Active.lights.size(), 3u);
    EXPECT_EQ(At(0), &spot->GetLightData()); // visible spots come before visible points
    const ActiveLight& faded = m_Active.lights[2];
    EXPECT_EQ(faded.light, &fading->GetLightData());
    EXPECT_EQ(faded.instanceId, fading->GetInstanceID());
    EXPECT_FALSE(faded.visible);
    EXPECT_EQ(faded.boundingSphere.m_Radius, 10.0f);
}
