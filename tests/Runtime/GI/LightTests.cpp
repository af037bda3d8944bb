#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GI/Light.h"
#include "Runtime/GI/LightEvents.h"
#include "Runtime/GfxDevice/Services/RenderingCommandBuffer.h"
#include "Runtime/GI/SharedLightData.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"

#include "tests/Runtime/GI/StoredFormReading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
class LightTest : public testing::Test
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

    Light* MakeLight()
    {
        Object* object = ProduceObject(Light::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        auto* light = static_cast<Light*>(object);
        light->ResetToDefaults();
        return light;
    }

    static std::vector<Light*> ListedLights()
    {
        std::vector<Light*> lights;
        for (Light* light = Light::FirstInList(); light != nullptr && lights.size() < 8;
             light = light->NextInList())
            lights.push_back(light);
        return lights;
    }

    GfxDeviceNull m_Device;
    std::vector<Object*> m_Objects;
};

// The stored layout of an older class version: the fields up to the bake output, and the
// former lightmapped flag where the version had it.
struct StoredLight
{
    int version = 8;
    float intensity = 1.0f;
    float spotAngle = 30.0f;
    float cookieSize = 10.0f;
    bool writeLightmapped = false;
    bool lightmapped = false;
    static const char* TypeName() { return "Light"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(version);
        transfer.Transfer(intensity, "m_Intensity");
        transfer.Transfer(spotAngle, "m_SpotAngle");
        transfer.Transfer(cookieSize, "m_CookieSize");
        if (writeLightmapped)
            transfer.Transfer(lightmapped, "m_ActuallyLightmapped");
        transfer.Align();
    }
};

} // namespace

TEST_F(LightTest, WritesCopyTheRecordWhileAJobHoldsItAndWriteInPlaceOtherwise)
{
    Light* light = MakeLight();
    const SharedLightData* unshared = &light->GetLightData();
    light->SetIntensity(2.0f);
    EXPECT_EQ(&light->GetLightData(), unshared); // nobody else held it: no copy

    SharedLightData* held = light->AcquireLightData();
    light->SetIntensity(-3.0f);
    EXPECT_NE(&light->GetLightData(), held);
    EXPECT_EQ(held->m_Intensity, 2.0f); // the job's snapshot is untouched
    EXPECT_EQ(light->GetLightData().m_Intensity, 0.0f); // negative intensities store 0
    EXPECT_EQ(light->GetLightData().RefCount(), 1);
    EXPECT_EQ(held->RefCount(), 1);
    held->Release();
}

// The light keeps the buffers attached to it when a write copies its record; the held record
// gets copies of its own. Before destruction the light lets go of its buffers.
TEST_F(LightTest, AttachedBuffersStayWithTheLightAcrossCopiesAndGoBeforeDestruction)
{
    Light* light = MakeLight();
    auto* buffer = new RenderingCommandBuffer("attached");
    light->GetWritableLightData().GetLightEvents().Add(kLightEventBeforeShadowMapPass, buffer, 64);
    EXPECT_EQ(light->GetLightData().GetLightEvents().EventCount(), int(kLightEventCount));
    SharedLightData* held = light->AcquireLightData();
    light->SetIntensity(2.0f);
    const RenderEventsContext& events = light->GetLightData().GetLightEvents();
    ASSERT_EQ(events.CountCommandBuffers(), 1);
    EXPECT_EQ(events.BufferAt(kLightEventBeforeShadowMapPass, 0), buffer);
    ASSERT_EQ(held->GetLightEvents().CountCommandBuffers(), 1);
    RenderingCommandBuffer* copy = held->GetLightEvents().BufferAt(kLightEventBeforeShadowMapPass, 0);
    EXPECT_NE(copy, buffer);
    EXPECT_STREQ(copy->Name(), "attached");
    held->Release();

    EXPECT_EQ(buffer->RefCount(), 2);
    light->ReleaseBeforeDestroy();
    EXPECT_EQ(buffer->RefCount(), 1);
    buffer->Release();
}

TEST_F(LightTest, ConsistencyCheckClampsEachSetting)
{
    struct Case
    {
        float range, nearPlane, spotAngle;
        std::int32_t type, lightmapping;
        float expectedNear, expectedAngle;
        std::int32_t expectedLightmapping;
    };
    const Case cases[] = {
        {5.0f, 0.001f, 0.0f, kLightSpot, 3, 0.05f, 1.0f, 4},
        {50.0f, 0.001f, 180.0f, kLightSpot, 1, 0.1f, 179.0f, 1},
        {50.0f, 12.0f, 30.0f, kLightArea, 4, 10.0f, 30.0f, 2},
    };
    for (const Case& c : cases)
    {
        Light* light = MakeLight();
        SharedLightData& data = light->GetWritableLightData();
        data.m_Range = c.range;
        data.m_Shadows.m_NearPlane = c.nearPlane;
        data.m_SpotAngle = c.spotAngle;
        data.m_Type = c.type;
        data.m_Lightmapping = c.lightmapping;
        data.m_Shadows.m_Strength = 1.5f;
        data.m_Shadows.m_Bias = -1.0f;
        light->CheckConsistency();
        const SharedLightData& checked = light->GetLightData();
        EXPECT_FLOAT_EQ(checked.m_Shadows.m_NearPlane, c.expectedNear) << c.range;
        EXPECT_EQ(checked.m_SpotAngle, c.expectedAngle);
        EXPECT_EQ(checked.m_Lightmapping, c.expectedLightmapping);
        EXPECT_EQ(checked.m_Shadows.m_Strength, 1.0f);
        EXPECT_EQ(checked.m_Shadows.m_Bias, 0.0f);
    }
}

TEST_F(LightTest, DerivedValuesFollowTheSettings)
{
    Light* light = MakeLight();
    SharedLightData& data = light->GetWritableLightData();
    data.m_Type = kLightArea;
    data.m_AreaSize[0] = 2.0f;
    data.m_SpotAngle = 90.0f;
    light->SetColor(0.5f, 1.0f, 0.0f, 1.0f);
    const SharedLightData& derived = light->GetLightData();
    EXPECT_NEAR(derived.GetAreaRange(), std::sqrt(199.0f), 1e-4f);
    EXPECT_NEAR(derived.GetEffectiveRange(), std::sqrt(199.0f), 1e-4f);
    EXPECT_NEAR(derived.m_SpotCotangent, 1.0f, 1e-6f);
    EXPECT_NEAR(derived.m_SpotSecant, std::sqrt(2.0f), 1e-6f);
    EXPECT_NEAR(derived.m_FinalColor[0], 0.21404f, 1e-4f); // 0.5 in linear space
    EXPECT_EQ(derived.m_FinalColor[1], 1.0f);
    // An intensity too small to reach anywhere gives no range rather than NaN.
    light->SetIntensity(0.001f);
    EXPECT_EQ(light->GetLightData().GetAreaRange(), 0.0f);
}

TEST_F(LightTest, ListScansLightsInTheOrderTheyLastJoined)
{
    Light* a = MakeLight();
    Light* b = MakeLight();
    Light* c = MakeLight();
    a->AddToManager();
    b->AddToManager();
    c->AddToManager();
    EXPECT_EQ(ListedLights(), (std::vector<Light*>{a, b, c}));
    a->RemoveFromManager();
    a->RemoveFromManager();
    EXPECT_EQ(ListedLights(), (std::vector<Light*>{b, c}));
    a->AddToManager();
    EXPECT_EQ(ListedLights(), (std::vector<Light*>{b, c, a}));
    b->AddToManager(); // joining again moves it, never doubles it
    EXPECT_EQ(ListedLights(), (std::vector<Light*>{c, a, b}));
    DeleteObjectAndFree(c);
    m_Objects.erase(m_Objects.begin() + 2);
    EXPECT_EQ(ListedLights(), (std::vector<Light*>{a, b}));
}

TEST_F(LightTest, BinaryFormRoundTripsEveryFieldWithAlignedBools)
{
    Light* source = MakeLight();
    SharedLightData& data = source->GetWritableLightData();
    data.m_Type = kLightDirectional;
    data.m_Color[2] = 0.25f;
    data.m_Shadows.m_Type = 2;
    data.m_Shadows.m_Bias = 0.3f;
    data.m_Cookie = 0;
    data.m_DrawHalo = 1;
    data.m_LightmappingMask = 0x10001;
    data.m_CullingMask = 0x5;
    data.m_AreaSize[1] = 4.0f;
    data.m_UseColorTemperature = 1;
    dynamic_array<std::uint8_t> bytes(kMemTest);
    {
        MemoryCacheWriter writer(bytes);
        StreamWriteTransfer transfer(0);
        transfer.GetCachedWriter().InitWrite(writer);
        source->TransferWrite(transfer);
        ASSERT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    }
    // The behaviour part (reference and enabled byte, aligned) and the light's 18 fields.
    const std::size_t behaviour = 12 + 4;
    const std::size_t light = 4 + 16 + 4 * 4 + 28 + 12 + 4 + 12 + 12 + 4 + 4 + 4 + 8 + 4 + 4 + 4;
    EXPECT_EQ(bytes.size(), behaviour + light);

    Light* read = MakeLight();
    MemoryCacheReader reader(bytes);
    StreamReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    read->TransferRead(transfer);
    EXPECT_EQ(transfer.GetCachedReader().EndRead(), bytes.size());
    const SharedLightData& back = read->GetLightData();
    EXPECT_EQ(back.m_Type, kLightDirectional);
    EXPECT_EQ(back.m_Color[2], 0.25f);
    EXPECT_EQ(back.m_Shadows.m_Type, 2);
    EXPECT_EQ(back.m_Shadows.m_Bias, 0.3f);
    EXPECT_EQ(back.m_DrawHalo, 1);
    EXPECT_EQ(back.m_LightmappingMask, 0x10001);
    EXPECT_EQ(back.m_CullingMask, 0x5u);
    EXPECT_EQ(back.m_AreaSize[1], 4.0f);
    EXPECT_EQ(back.m_UseColorTemperature, 1);
}

TEST_F(LightTest, OlderDataIsUpgradedByItsVersion)
{
    struct Case
    {
        int version;
        bool writeLightmapped, lightmapped;
        float intensity, expectedIntensity, expectedCookieSize;
        std::int32_t expectedMask;
    };
    const Case cases[] = {
        // Cookie size from the spot angle; intensity doubled; bake output from the old flag.
        {2, true, true, 0.25f, 0.5f, 80.0f, 0x20002},
        {6, true, false, 1.0f, 1.0f, 7.0f, 0},
        {8, false, false, 1.0f, 1.0f, 7.0f, 0x10001},
    };
    for (const Case& c : cases)
    {
        Light* light = MakeLight();
        light->GetWritableLightData().m_LightmappingMask = 0x10001;
        light->GetWritableLightData().m_ColorTemperature = 5000.0f;
        StoredLight stored;
        stored.version = c.version;
        stored.intensity = c.intensity;
        stored.spotAngle = 40.0f;
        stored.cookieSize = 7.0f;
        stored.writeLightmapped = c.writeLightmapped;
        stored.lightmapped = c.lightmapped;
        SafeReadStoredForm(stored, *light);
        const SharedLightData& data = light->GetLightData();
        EXPECT_FLOAT_EQ(data.m_Intensity, c.expectedIntensity) << c.version;
        EXPECT_EQ(data.m_CookieSize, c.expectedCookieSize) << c.version;
        EXPECT_EQ(data.m_LightmappingMask, c.expectedMask) << c.version;
        EXPECT_EQ(data.m_ColorTemperature, c.version <= 7 ? 6570.0f : 5000.0f);
    }
}
