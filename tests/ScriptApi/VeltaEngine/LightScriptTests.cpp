#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GI/Light.h"
#include "Runtime/GI/Projector.h"
#include "Runtime/GI/SharedLightData.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "ScriptApi/VeltaEngine/Light.h"
#include "ScriptApi/VeltaEngine/Projector.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <limits>
#include <string>

// The Light and Projector script classes over their engine components.
namespace
{
using Quenix::Ref;
using ScriptLight = VeltaEngine::Light;

class LightScriptTest : public ScriptingBridgeTest
{
protected:
    void RegisterFixtureClasses() override
    {
        RegisterLightClass();
        RegisterProjectorClass();
    }
    void SetUp() override
    {
        SetGfxDevice(&m_Device);
        ScriptingBridgeTest::SetUp();
    }
    void TearDown() override
    {
        if (m_Light != nullptr)
            DeleteObjectAndFree(m_Light);
        ScriptingBridgeTest::TearDown();
        SetGfxDevice(nullptr);
    }

    Ref<ScriptLight> MakeLight()
    {
        m_Light = static_cast<Light*>(ProduceObject(Light::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Light->ResetToDefaults();
        return Ref<ScriptLight>(static_cast<ScriptLight*>(GetOrCreateManagedWrapper(m_Light)));
    }

    GfxDeviceNull m_Device;
    Light* m_Light = nullptr;
};

TEST_F(LightScriptTest, ColourIntensityAndShadowStrengthReachTheLight)
{
    Ref<ScriptLight> light = MakeLight();
    ASSERT_NE(light.Get(), nullptr);
    light->set_color(VeltaEngine::Color(0.5f, 0.25f, 1.0f, 1.0f));
    const VeltaEngine::Color colour = light->get_color();
    EXPECT_EQ(colour.r, 0.5f);
    EXPECT_EQ(colour.g, 0.25f);
    EXPECT_EQ(m_Light->GetLightData().m_Color[2], 1.0f);

    // The engine clamps both values.
    light->set_intensity(2.5f);
    EXPECT_EQ(m_Light->GetLightData().m_Intensity, 2.5f);
    light->set_intensity(-1.0f);
    EXPECT_EQ(m_Light->GetLightData().m_Intensity, 0.0f);

    // Shadow strengths outside 0..1 are clamped with a warning naming the light.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float value;
        float stored;
        const char* warning;
    };
    const Case cases[] = {
        {0.5f, 0.5f, nullptr},
        {1.5f, 1.0f, "Shadow strength 1.500000 was clamped to 0..1 range."},
        {-2.0f, 0.0f, "Shadow strength -2.000000 was clamped to 0..1 range."},
        {nan, 1.0f, "Shadow strength nan was clamped to 0..1 range."},
    };
    for (const Case& c : cases)
    {
        Logged().clear();
        light->set_shadowStrength(c.value);
        EXPECT_EQ(m_Light->GetLightData().m_Shadows.m_Strength, c.stored) << c.value;
        if (c.warning == nullptr)
        {
            EXPECT_TRUE(Logged().empty()) << c.value;
            continue;
        }
        ASSERT_EQ(Logged().size(), 1u) << c.value;
        EXPECT_EQ(Logged()[0].text, std::string(c.warning) + "\n");
        EXPECT_EQ(Logged()[0].modeFlags & 512u, 512u);
        EXPECT_EQ(Logged()[0].instanceId, m_Light->GetInstanceID());
    }

    EXPECT_EQ(RaisedBy([] { Quenix::New<ScriptLight>()->set_intensity(1); }).first, "NullReferenceException");
}

TEST_F(LightScriptTest, AProjectorsOrthographicSizeIsStoredAndClamped)
{
    auto* native =
        static_cast<Projector*>(ProduceObject(Projector::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    native->ResetToDefaults();
    Ref<VeltaEngine::Projector> projector(
        static_cast<VeltaEngine::Projector*>(GetOrCreateManagedWrapper(native)));
    ASSERT_NE(projector.Get(), nullptr);
    projector->set_orthographicSize(4.0f);
    EXPECT_EQ(native->GetOrthographicSize(), 4.0f);
    projector->set_orthographicSize(0.0f);
    EXPECT_EQ(native->GetOrthographicSize(), 1e-8f);
    DeleteObjectAndFree(native);
    EXPECT_EQ(RaisedBy([&] { projector->set_orthographicSize(1.0f); }).first, "NullReferenceException");
}
} // namespace
